/*
 * Takes a non-blocking exclusive flock on the folder's own descriptor, which is opened on the
 * first try and kept until destruction.
 */
#include "Platform/Core/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFolderLock::TFolderLock(QString Folder) : FFolder(std::move(Folder)) {}

TFolderLock::~TFolderLock() {
    if (FFd >= 0)
        ::close(FFd); // releases the lock
}

TFolderLock::TState TFolderLock::TryLock() {
    if (FLocked)
        return Locked;
    // After Busy the descriptor stays open, so a later try only repeats the flock.
    if (FFd < 0)
        FFd = ::open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0)
        return Unavailable;
    if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
        FLocked = true;
        return Locked;
    }
    return errno == EWOULDBLOCK ? Busy : Unavailable;
}
