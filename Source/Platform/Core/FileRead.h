#pragma once

#include <QByteArray>
#include <QString>

// Reading files that may not be what their names promise: a page name can lead through a
// symbolic link to a pipe (whose open would wait for a writer) or to a device that never ends.
// Files are opened without waiting and judged on what was opened, so a file swapped for another
// kind between a check and the read is caught too.

// The largest text file the program reads into memory.
inline constexpr qint64 MaxTextFileSize = qint64(256) * 1024 * 1024;

struct TFileHead {
    bool Regular = false;  // a regular file (symbolic links followed)
    qint64 Size = 0;       // its size, for a regular file
    qint64 ModifiedNs = 0; // its time of last change, in nanoseconds
    quint64 Inode = 0;
    QByteArray Bytes; // its first bytes, for a regular file
};

// What FileName opens to, with at most MaxBytes of its beginning. Throws EFileError when it
// cannot be opened (missing included).
TFileHead ReadFileHead(const QString& FileName, qint64 MaxBytes);
// The same with all of a regular file of at most MaxSize bytes (Bytes stays empty for a larger
// one): one opening where a look at the beginning would be followed by reading the whole.
TFileHead ReadSmallFile(const QString& FileName, qint64 MaxSize = MaxTextFileSize);
// The whole of a regular file of at most MaxSize bytes. Throws EFileError, naming the file and
// the reason, for anything else: missing, unreadable, not a regular file, too large.
QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize = MaxTextFileSize);
