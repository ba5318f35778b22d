#include "Platform/Core/ShellTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString TrimBlanks(const QString& S) {
    qsizetype Begin = 0, End = S.size();
    // Comparing code units trims tabs and line feeds (9 and 10) too, while a no-break space (160)
    // stays.
    while (Begin < End && S.at(Begin).unicode() <= 32)
        ++Begin;
    while (End > Begin && S.at(End - 1).unicode() <= 32)
        --End;
    return S.mid(Begin, End - Begin);
}

QString MailToUrl(const QString& Address) {
    const QString Trimmed = TrimBlanks(Address);
    return Trimmed.startsWith(QStringLiteral("mailto:")) ? Trimmed
                                                         : QStringLiteral("mailto:") + Trimmed;
}

QUrl ShellTargetUrl(const QString& Target, const QString& Directory) {
    const QString Text = TrimBlanks(Target);
    if (Text.isEmpty())
        return {};
    // A scheme of one letter would be a drive, not a scheme; file: URLs are checked like paths.
    const QUrl Url(Text, QUrl::TolerantMode);
    if (Url.isValid() && Url.scheme().size() > 1 && !Url.isLocalFile())
        return Url;
    if (Text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + Text, QUrl::TolerantMode);
    QString Path = Url.isLocalFile() ? Url.toLocalFile() : Text;
    // With Directory "/srv/a", "b.txt" is looked up as "/srv/a/b.txt"; an absolute path ignores
    // Directory.
    if (QDir::isRelativePath(Path))
        Path = QDir(Directory.isEmpty() ? QDir::currentPath() : Directory).absoluteFilePath(Path);
    if (!QFileInfo::exists(Path))
        return {};
    return QUrl::fromLocalFile(Path);
}
