#include "AtomicFile.h"

#include "AppExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void RaiseFileError(const char* What, const QString& FileName, int Error) {
    throw EFileError(
        QStringLiteral("%1 \"%2\". %3")
            .arg(QLatin1String(What), FileName, QString::fromLocal8Bit(std::strerror(Error))));
}

// The file a write to FileName should replace: symbolic links are followed, so a page kept
// elsewhere through a link stays there and the link stays a link.
QString ResolveTarget(const QString& FileName) {
    QFileInfo Info(FileName);
    for (int Hops = 0; Hops < 40 && Info.isSymLink(); ++Hops)
        Info.setFile(Info.symLinkTarget());
    return Info.isSymLink() ? FileName : Info.absoluteFilePath();
}

QByteArray RandomSuffix() {
    static const char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray Suffix(".XXXXXX");
    for (qsizetype I = 1; I < Suffix.size(); ++I)
        Suffix[I] = Chars[QRandomGenerator::global()->bounded(int(sizeof(Chars) - 1))];
    return Suffix;
}

// A new temporary file beside Target with the permissions the target has (or a new file gets).
int CreateTempFile(const QByteArray& Target, QByteArray& TempName) {
    struct stat Old;
    const bool HadTarget = ::stat(Target.constData(), &Old) == 0 && S_ISREG(Old.st_mode);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        TempName = Target + RandomSuffix();
        const int Fd = ::open(TempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            if (HadTarget)
                ::fchmod(Fd, Old.st_mode & 07777);
            return Fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int Fd, const char* Data, qsizetype Size) {
    while (Size > 0) {
        const ssize_t Done = ::write(Fd, Data, static_cast<size_t>(Size));
        if (Done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Done;
        Size -= Done;
    }
    return true;
}

// Makes the renames themselves survive a power failure; a failure here loses nothing (the old
// content would come back whole), so it is not reported.
void SyncFolders(const std::set<QByteArray>& Folders) {
    for (const QByteArray& Folder : Folders) {
        const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            ::fsync(Fd);
            ::close(Fd);
        }
    }
}

} // namespace

TAtomicFileWriter::~TAtomicFileWriter() {
    DiscardFrom(0);
}

void TAtomicFileWriter::Add(const QString& FileName, const QByteArray& Bytes) {
    const QString Target = ResolveTarget(FileName);
    const QString Folder = QFileInfo(Target).absolutePath();
    if (!QDir().mkpath(Folder))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". The folder \"%2\" cannot be "
                                        "created.")
                             .arg(FileName, Folder));
    TPending Pending{FileName, QFile::encodeName(Target), {}, -1};
    // A read-only page stays as it is, as it would if it were written in place.
    if (::access(Pending.Target.constData(), F_OK) == 0 &&
        ::access(Pending.Target.constData(), W_OK) != 0)
        RaiseFileError("Cannot create file", FileName, errno);
    Pending.Fd = CreateTempFile(Pending.Target, Pending.TempName);
    if (Pending.Fd < 0)
        RaiseFileError("Cannot create file", FileName, errno);
    if (!WriteAll(Pending.Fd, Bytes.constData(), Bytes.size())) {
        const int Error = errno;
        ::close(Pending.Fd);
        ::unlink(Pending.TempName.constData());
        RaiseFileError("Cannot write file", FileName, Error);
    }
    // Start the write-back now so that Commit's waits overlap.
    ::sync_file_range(Pending.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    FPending.push_back(std::move(Pending));
}

void TAtomicFileWriter::Commit() {
    std::set<QByteArray> Folders;
    for (std::size_t I = 0; I < FPending.size(); ++I) {
        TPending& P = FPending[I];
        int Error = ::fdatasync(P.Fd) == 0 ? 0 : errno;
        if (::close(std::exchange(P.Fd, -1)) != 0 && Error == 0)
            Error = errno;
        if (Error == 0 && ::rename(P.TempName.constData(), P.Target.constData()) != 0)
            Error = errno;
        if (Error != 0) {
            const QString FileName = P.FileName;
            DiscardFrom(I);
            SyncFolders(Folders);
            RaiseFileError("Cannot write file", FileName, Error);
        }
        P.TempName.clear();
        Folders.insert(P.Target.left(P.Target.lastIndexOf('/')));
    }
    FPending.clear();
    SyncFolders(Folders);
}

void TAtomicFileWriter::DiscardFrom(std::size_t First) {
    for (std::size_t I = First; I < FPending.size(); ++I) {
        if (FPending[I].Fd >= 0)
            ::close(FPending[I].Fd);
        if (!FPending[I].TempName.isEmpty())
            ::unlink(FPending[I].TempName.constData());
    }
    FPending.clear();
}
