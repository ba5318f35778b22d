#pragma once

#include <QString>

// An exclusive lock on a folder for as long as this object lives (flock on the folder itself):
// nothing is written into the folder, and the lock goes with the process, so a crash leaves no
// stale lock behind. Processes that hold the folder open through a fork keep no lock after exec.
class TFolderLock {
public:
    enum TState {
        Locked,     // this object holds the lock
        Busy,       // another process (or another lock object) holds it
        Unavailable // the folder cannot be locked here (cannot be opened, no locks on its file
                    // system); nothing can be guarded then
    };

    explicit TFolderLock(QString Folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Tries once, without waiting.
    TState TryLock();
    const QString& Folder() const { return FFolder; }

private:
    QString FFolder;
    int FFd = -1;
    bool FLocked = false;
};
