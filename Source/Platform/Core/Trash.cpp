#include "Platform/Core/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <unistd.h>

namespace {

QString HomeTrash() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

// The trash folders a file of Folder goes to, each with the folder that relative paths in its
// info start from (empty for the home trash, whose paths are absolute).
QList<QPair<QString, QString>> TrashFolders(const QString& Folder) {
    QList<QPair<QString, QString>> Folders{{HomeTrash(), QString()}};
    const QStorageInfo Home(QFileInfo(HomeTrash()).absolutePath());
    const QStorageInfo Volume(Folder);
    if (Volume.isValid() && Volume.rootPath() != Home.rootPath()) {
        const QString Top = Volume.rootPath();
        const QString Uid = QString::number(getuid());
        Folders.append({Top + QStringLiteral("/.Trash/") + Uid, Top});
        Folders.append({Top + QStringLiteral("/.Trash-") + Uid, Top});
    }
    return Folders;
}

// Path= and DeletionDate= of a .trashinfo file (the path percent-encoded); false when it is no
// such file.
bool ReadTrashInfo(const QString& InfoPath, const QString& Top, TTrashEntry& Entry) {
    QFile File(InfoPath);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> Lines = File.read(64 * 1024).split('\n');
    if (Lines.isEmpty() || Lines.first().trimmed() != "[Trash Info]")
        return false;
    for (const QByteArray& Raw : Lines) {
        const QByteArray Line = Raw.trimmed();
        if (Line.startsWith("Path="))
            Entry.OriginalPath = QUrl::fromPercentEncoding(Line.mid(5));
        else if (Line.startsWith("DeletionDate="))
            Entry.DeletionDate =
                QDateTime::fromString(QString::fromLatin1(Line.mid(13)), Qt::ISODate);
    }
    if (Entry.OriginalPath.isEmpty())
        return false;
    if (QFileInfo(Entry.OriginalPath).isRelative())
        Entry.OriginalPath = QDir(Top).absoluteFilePath(Entry.OriginalPath);
    return true;
}

void AddEntries(const QString& Trash, const QString& Top, QList<TTrashEntry>& Entries) {
    const QDir Info(Trash + QStringLiteral("/info"));
    const QString Suffix = QStringLiteral(".trashinfo");
    for (const QFileInfo& File : Info.entryInfoList({QLatin1Char('*') + Suffix}, QDir::Files)) {
        TTrashEntry Entry;
        Entry.InfoPath = File.filePath();
        Entry.InfoTime = File.lastModified();
        Entry.FilePath = Trash + QStringLiteral("/files/") + File.fileName().chopped(Suffix.size());
        if (ReadTrashInfo(Entry.InfoPath, Top, Entry) && QFileInfo(Entry.FilePath).isFile())
            Entries.append(Entry);
    }
}

} // namespace

bool MoveFileToTrash(const QString& FileName) {
    return QFile::moveToTrash(FileName);
}

QList<TTrashEntry> TrashEntries(const QString& Folder) {
    QList<TTrashEntry> Entries;
    for (const auto& [Trash, Top] : TrashFolders(Folder))
        AddEntries(Trash, Top, Entries);
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const TTrashEntry& A, const TTrashEntry& B) {
                         if (A.DeletionDate != B.DeletionDate)
                             return A.DeletionDate > B.DeletionDate;
                         return A.InfoTime > B.InfoTime;
                     });
    return Entries;
}

bool RemoveTrashEntry(const TTrashEntry& Entry) {
    // The file first: info without a file is left out of every listing, a file without info
    // would stay in the trash unseen.
    QFile::remove(Entry.FilePath);
    QFile::remove(Entry.InfoPath);
    return !QFileInfo::exists(Entry.FilePath) && !QFileInfo::exists(Entry.InfoPath);
}
