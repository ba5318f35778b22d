#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Moves a file to the user's trash (freedesktop layout: $XDG_DATA_HOME/Trash, or the
// .Trash-UID folder of another file system), where it can be restored from. False when the
// file is missing or no trash can take it.
bool MoveFileToTrash(const QString& FileName);

// One file in the trash: the file itself under files/, what info/ recorded of it.
struct TTrashEntry {
    QString FilePath;     // the trashed file
    QString InfoPath;     // its .trashinfo
    QString OriginalPath; // absolute path it had before
    QDateTime DeletionDate;
    QDateTime InfoTime; // when the info was written, finer than DeletionDate's seconds
};

// The entries of every trash a file of Folder can have gone to (the home trash and, on another
// file system, that one's .Trash/UID and .Trash-UID), newest first. Entries whose info cannot be
// read or whose file is gone are left out.
QList<TTrashEntry> TrashEntries(const QString& Folder);
// Removes an entry's file and its info; true when both are gone.
bool RemoveTrashEntry(const TTrashEntry& Entry);
