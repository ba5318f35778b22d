#include "Core/Store/RescueFile.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/FileRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder to write rescue files into. The program's own folders are made when missing and
// closed to others; folders of the user's (the program folder, home) are taken as they are.
struct TRescueFolder {
    QString Path;
    bool Own = true;
};

// The names of the files the user has been told about, one a line, in each rescue folder; in
// a folder of the user's under a name that says whose list it is.
QString ToldListName(const TRescueFolder& Folder) {
    return Folder.Own ? QStringLiteral(".told") : QStringLiteral(".notelark-rescue-told");
}
const QString RescuePattern = QStringLiteral("notelark-rescue-*.txt");
// Beside Config.ini: what an end that could write nowhere left for the next start.
const QString EndNoteName = QStringLiteral(".notelark-end-note");
constexpr qint64 MaxEndNoteSize = 64 * 1024;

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
        if (!Page.PageText.isEmpty() && !Page.PageText.endsWith(u'\n'))
            Text += u'\n';
        Text += u'\n';
    }
    return Text;
}

// A folder inside Data would turn the rescue file into a page, or put it where writing failed.
bool IsInsideData(const QString& Folder) {
    const QString Data = QDir(GetAppSubPath(QStringLiteral("Data"))).absolutePath();
    const QString Path = QDir(Folder).absolutePath();
    return Path == Data || Path.startsWith(Data + u'/');
}

// Writes the file into the folder, made first (only the user may enter it) if it is the
// program's own.
QString WriteInto(const TRescueFolder& Rescue, const QByteArray& Bytes) {
    const QString& Folder = Rescue.Path;
    if (Rescue.Own) {
        if (!QDir().mkpath(Folder))
            throw EFileError(QStringLiteral("Cannot create folder \"%1\".").arg(Folder));
        QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString FileName = Folder + u'/' + NewRescueName();
    for (int Number = 2; QFileInfo::exists(FileName); ++Number)
        FileName =
            Folder + u'/' +
            NewRescueName().replace(QStringLiteral(".txt"), QStringLiteral("-%1.txt").arg(Number));
    WriteFileAtomic(FileName, Bytes);
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner);
    return FileName;
}

QStringList ToldFiles(const TRescueFolder& Folder) {
    QFile List(Folder.Path + u'/' + ToldListName(Folder));
    if (!List.open(QIODevice::ReadOnly))
        return {};
    return SplitLines(QString::fromUtf8(List.readAll()));
}

// The folders in the order they are tried: the program's own place for them, the program
// folder (whose Config.ini shows that it can be written), the temporary folder, home.
QList<TRescueFolder> RescueFolderList() {
    QList<TRescueFolder> Folders;
    const QString DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!DataHome.isEmpty())
        Folders.append({DataHome + QStringLiteral("/notelark/rescue")});
    Folders.append({QDir(GetAppPath()).absolutePath(), false});
    Folders.append({QDir::tempPath() + QStringLiteral("/notelark-rescue-%1").arg(::getuid())});
    Folders.append({QDir::homePath(), false});
    QStringList Seen;
    Folders.removeIf([&Seen](const TRescueFolder& Folder) {
        const QString Path = QDir(Folder.Path).absolutePath();
        if (IsInsideData(Path) || Seen.contains(Path))
            return true;
        Seen.append(Path);
        return false;
    });
    return Folders;
}

// The end note of this run: open from the start on, so that an end that can write nowhere
// else can still leave word in it.
struct TEndNote {
    int Fd = -1;
    QString Earlier; // what an earlier run's end left
    bool Written = false;
    QByteArray LostText; // the text last printed, not to be printed twice
};

TEndNote& EndNote() {
    static TEndNote Note;
    return Note;
}

QString EndNoteFileName() {
    return GetAppPath() + EndNoteName;
}

void WriteAll(int Fd, const QByteArray& Bytes) {
    for (qsizetype Done = 0; Done < Bytes.size();) {
        const ssize_t Written = ::write(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return;
        Done += Written;
    }
}

// The note says when and which pages, in the user's language; the text itself is on stderr.
QByteArray EndNoteText(const TPageItems& Pages) {
    QStringList Titles;
    for (const TPageItem& Page : Pages)
        Titles.append(QCoreApplication::translate("RescueFile", "“%1”").arg(Page.PageTitle));
    return QStringLiteral("%1 %2\n")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             Titles.join(QCoreApplication::translate("RescueFile", "、")))
        .toUtf8();
}

} // namespace

QStringList RescueFolders() {
    QStringList Folders;
    for (const TRescueFolder& Folder : RescueFolderList())
        Folders.append(Folder.Path);
    return Folders;
}

QString WriteRescueFile(const TPageItems& Pages) {
    const QByteArray Bytes = RescueText(Pages).toUtf8();
    QString Errors;
    for (const TRescueFolder& Folder : RescueFolderList()) {
        try {
            return WriteInto(Folder, Bytes);
        } catch (const EFileError& E) {
            Errors += E.Message() + u'\n';
        }
    }
    throw EFileError(QStringLiteral("Cannot write a rescue file.\n") + Errors.trimmed());
}

QStringList UntoldRescueFiles() {
    QList<QFileInfo> Found;
    for (const TRescueFolder& Folder : RescueFolderList()) {
        const QStringList Told = ToldFiles(Folder);
        for (const QFileInfo& Info : QDir(Folder.Path).entryInfoList({RescuePattern}, QDir::Files))
            if (!Told.contains(Info.fileName()))
                Found.append(Info);
    }
    std::sort(Found.begin(), Found.end(), [](const QFileInfo& A, const QFileInfo& B) {
        return A.lastModified() < B.lastModified();
    });
    QStringList Files;
    for (const QFileInfo& Info : Found)
        Files.append(Info.absoluteFilePath());
    return Files;
}

void MarkRescueFilesTold(const QStringList& Files) {
    for (const TRescueFolder& Folder : RescueFolderList()) {
        QStringList Told = ToldFiles(Folder);
        const qsizetype Before = Told.size();
        for (const QString& FileName : Files)
            if (QFileInfo(FileName).absolutePath() == QDir(Folder.Path).absolutePath())
                Told.append(QFileInfo(FileName).fileName());
        if (Told.size() == Before)
            continue;
        try {
            WriteFileAtomic(Folder.Path + u'/' + ToldListName(Folder),
                            (Told.join(u'\n') + u'\n').toUtf8());
        } catch (const EFileError&) {
            // Told again at the next start: better than never.
        }
    }
}

void ReportUnrescuedPages(const TPageItems& Pages, const QString& Why) {
    TEndNote& Note = EndNote();
    const QByteArray Text = RescueText(Pages).toUtf8();
    if (Text != Note.LostText) {
        Note.LostText = Text;
        const QByteArray Head =
            QCoreApplication::translate(
                "RescueFile", "notelark: 页面未能写入 Data 文件夹，也没有任何文件夹能存放救援文件"
                              "（%1）。页面的文字如下：\n")
                .arg(QString(Why).replace(u'\n', u' '))
                .toUtf8();
        WriteAll(STDERR_FILENO, Head + Text);
    }
    // A short note in one write at the start of a file opened long ago: nothing else can be
    // written now.
    const QByteArray Bytes = EndNoteText(Pages);
    if (Note.Fd >= 0 && ::ftruncate(Note.Fd, 0) == 0 &&
        ::pwrite(Note.Fd, Bytes.constData(), size_t(Bytes.size()), 0) == Bytes.size()) {
        ::fsync(Note.Fd);
        Note.Written = true;
    }
}

void ForgetUnrescuedPages() {
    TEndNote& Note = EndNote();
    Note.LostText.clear();
    if (Note.Written && Note.Fd >= 0 && ::ftruncate(Note.Fd, 0) == 0)
        Note.Written = false;
}

bool PagesLostAtEnd() {
    return !EndNote().LostText.isEmpty();
}

void OpenEndNote() {
    TEndNote& Note = EndNote();
    const QString FileName = EndNoteFileName();
    try {
        Note.Earlier =
            QString::fromUtf8(ReadRegularFile(FileName, MaxEndNoteSize, TLinks::Refuse)).trimmed();
    } catch (const EFileError&) {
        // None, or nothing this program wrote.
    }
    Note.Fd = ::open(QFile::encodeName(FileName).constData(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
}

QString TakeEarlierEndNote() {
    TEndNote& Note = EndNote();
    // Emptied only where it can be written: otherwise the next start tells once more.
    if (!Note.Earlier.isEmpty() && Note.Fd >= 0 && ::ftruncate(Note.Fd, 0) == 0)
        Note.Written = false;
    return std::exchange(Note.Earlier, QString());
}

void CloseEndNote() {
    TEndNote& Note = EndNote();
    if (Note.Fd < 0)
        return;
    struct stat Info;
    if (!Note.Written && ::fstat(Note.Fd, &Info) == 0 && Info.st_size == 0)
        QFile::remove(EndNoteFileName());
    ::close(Note.Fd);
    Note.Fd = -1;
}
