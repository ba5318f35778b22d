/*
 * Saves page texts outside Data and keeps track of which rescue files the user has heard of.
 * WriteRescueFile tries the folders of RescueFolders in turn until one takes the file. At a later
 * start UntoldRescueFiles lists the files missing from each folder's told list, and
 * MarkRescueFilesTold adds them to it. The functions share no state in memory: the folders and
 * their lists on disk connect one run with the next.
 */
#include "RescueFile.h"

#include "AppExceptions.h"
#include "AppUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// The names of the files the user has been told about, one a line, in each rescue folder.
const QString ToldListName = QStringLiteral(".told");
// Has to match the names NewRescueName builds, with or without a number suffix, or written files
// would not be found again. The told list itself does not match.
const QString RescuePattern = QStringLiteral("notelark-rescue-*.txt");

QString NewRescueName() {
    return QStringLiteral("notelark-rescue-%1-%2.txt")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
        .arg(QCoreApplication::applicationPid());
}

QString RescueText(const TPageItems& Pages) {
    QString Text;
    for (const TPageItem& Page : Pages) {
        Text += QStringLiteral("======== %1 ========\n").arg(Page.PageTitle);
        Text += Page.PageText;
        // Ends the last line of a text that lacks a line feed, so the blank line and the next
        // heading stay apart from it. A page "A" with text "x" gives its heading, "x" and an empty
        // line.
        if (!Page.PageText.isEmpty() && !Page.PageText.endsWith('\n'))
            Text += '\n';
        Text += '\n';
    }
    return Text;
}

// A folder inside Data would turn the rescue file into a page, or put it where writing failed.
bool IsInsideData(const QString& Folder) {
    const QString Data = QDir(GetAppSubPath(QStringLiteral("Data"))).absolutePath();
    const QString Path = QDir(Folder).absolutePath();
    // The added slash limits the match to real subfolders: a sibling such as "Data2" also starts
    // with "Data" but is not inside it.
    return Path == Data || Path.startsWith(Data + '/');
}

// Makes the folder (only the user may enter it) and writes the file there.
QString WriteInto(const QString& Folder, const QByteArray& Bytes) {
    if (!QDir().mkpath(Folder))
        throw EFileError(QStringLiteral("Cannot create folder \"%1\".").arg(Folder));
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString FileName = Folder + '/' + NewRescueName();
    // Looks for a free name when this process has already written a file in the same second: the
    // second file ends in "-2.txt", the third in "-3.txt".
    for (int Number = 2; QFileInfo::exists(FileName); ++Number)
        FileName =
            Folder + '/' +
            NewRescueName().replace(QStringLiteral(".txt"), QStringLiteral("-%1.txt").arg(Number));
    WriteFileAtomic(FileName, Bytes);
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner);
    return FileName;
}

QStringList ToldFiles(const QString& Folder) {
    QFile List(Folder + '/' + ToldListName);
    // A list that is absent or cannot be opened counts as empty, so its folder's files are
    // reported as untold.
    if (!List.open(QIODevice::ReadOnly))
        return {};
    return SplitLines(QString::fromUtf8(List.readAll()));
}

} // namespace

QStringList RescueFolders() {
    QStringList Folders;
    const QString DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!DataHome.isEmpty())
        Folders.append(DataHome + QStringLiteral("/notelark/rescue"));
    Folders.append(QDir::tempPath() + QStringLiteral("/notelark-rescue-%1").arg(::getuid()));
    Folders.removeIf(IsInsideData);
    return Folders;
}

QString WriteRescueFile(const TPageItems& Pages) {
    const QByteArray Bytes = RescueText(Pages).toUtf8();
    QString Errors;
    for (const QString& Folder : RescueFolders()) {
        try {
            return WriteInto(Folder, Bytes);
        } catch (const EFileError& E) {
            // The reason is kept and the next folder gets its turn. The final exception carries
            // the messages of all folders that failed.
            Errors += E.Message() + '\n';
        }
    }
    throw EFileError(QStringLiteral("Cannot write a rescue file.\n") + Errors.trimmed());
}

QStringList UntoldRescueFiles() {
    QList<QFileInfo> Found;
    for (const QString& Folder : RescueFolders()) {
        const QStringList Told = ToldFiles(Folder);
        for (const QFileInfo& Info : QDir(Folder).entryInfoList({RescuePattern}, QDir::Files))
            if (!Told.contains(Info.fileName()))
                Found.append(Info);
    }
    // Files were collected folder by folder, so only this sort puts them in order of age across
    // folders.
    std::sort(Found.begin(), Found.end(), [](const QFileInfo& A, const QFileInfo& B) {
        return A.lastModified() < B.lastModified();
    });
    QStringList Files;
    for (const QFileInfo& Info : Found)
        Files.append(Info.absoluteFilePath());
    return Files;
}

void MarkRescueFilesTold(const QStringList& Files) {
    for (const QString& Folder : RescueFolders()) {
        QStringList Told = ToldFiles(Folder);
        const qsizetype Before = Told.size();
        // Each list holds bare file names for its own folder, so a file is recorded only where its
        // path belongs.
        for (const QString& FileName : Files)
            if (QFileInfo(FileName).absolutePath() == QDir(Folder).absolutePath())
                Told.append(QFileInfo(FileName).fileName());
        // Nothing was added for this folder, so its list is not rewritten, nor created where there
        // was none.
        if (Told.size() == Before)
            continue;
        try {
            WriteFileAtomic(Folder + '/' + ToldListName, (Told.join('\n') + '\n').toUtf8());
        } catch (const EFileError&) {
            // Told again at the next start: better than never.
        }
    }
}
