#include "RescueFile.h"

#include "AppExceptions.h"
#include "AppUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The list of rescue files not reported yet, one path per line, kept in each rescue folder.
const QString NoticeFileName = QStringLiteral(".unreported");

QStringList RescueFolders() {
    const QString Data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QStringList Folders;
    if (!Data.isEmpty())
        Folders.append(Data + QStringLiteral("/notelark/rescue"));
    Folders.append(QDir::tempPath() + QStringLiteral("/notelark-rescue"));
    return Folders;
}

QByteArray RescueText(const QList<QPair<QString, QString>>& Pages) {
    QString Text = QStringLiteral("Notelark 无法保存到页面文件的文字（%1）\r\n")
                       .arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    for (const auto& [Title, PageText] : Pages)
        Text += QStringLiteral("\r\n===== %1 =====\r\n%2\r\n").arg(Title, PageText);
    return "\xEF\xBB\xBF" + Text.toUtf8();
}

QStringList ReadNotice(const QString& Folder) {
    QFile File(Folder + u'/' + NoticeFileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool TryWrite(const QString& Folder, const QByteArray& Bytes, QString& Written) {
    try {
        if (!QDir().mkpath(Folder))
            return false;
        QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString Stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        const QString FileName = Folder + QStringLiteral("/rescue-%1.txt").arg(Stamp);
        WriteFileAtomic(FileName, Bytes);
        Written = FileName;
        const QStringList Notice = ReadNotice(Folder) << FileName;
        WriteFileAtomic(Folder + u'/' + NoticeFileName, Notice.join(u'\n').toUtf8());
        return true;
    } catch (const EException&) {
        // A rescue file without its notice still holds the text; the next folder is tried only
        // when the text itself could not be written.
        return !Written.isEmpty();
    }
}

} // namespace

QString WriteRescueFile(const QList<QPair<QString, QString>>& Pages) {
    if (Pages.isEmpty())
        return QString();
    const QByteArray Bytes = RescueText(Pages);
    for (const QString& Folder : RescueFolders()) {
        QString Written;
        if (TryWrite(Folder, Bytes, Written))
            return Written;
    }
    return QString();
}

QStringList UnreportedRescueFiles() {
    QStringList Files;
    for (const QString& Folder : RescueFolders())
        for (const QString& File : ReadNotice(Folder))
            if (QFile::exists(File))
                Files.append(File);
    return Files;
}

void ForgetRescueNotice() {
    for (const QString& Folder : RescueFolders())
        QFile::remove(Folder + u'/' + NoticeFileName);
}
