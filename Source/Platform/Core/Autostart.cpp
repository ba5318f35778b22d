/*
 * Builds, writes and removes the desktop entry that starts a program at login. Text passes two
 * layers in a fixed order: each argument is first quoted for the Exec key, then the joined line is
 * escaped as a desktop entry value. Failures come back as an empty result or false, and file
 * errors from the atomic writer are caught here.
 */
#include "Platform/Core/Autostart.h"

#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/AtomicFile.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Characters that make the desktop entry format demand quoting of an argument.
bool IsReservedInExec(QChar C) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(C);
}

// Characters a desktop entry value cannot carry even escaped.
bool HasUnstorableControl(const QString& Value) {
    for (QChar C : Value)
        if (C.unicode() < 32 && C != u'\n' && C != u'\t' && C != u'\r')
            return true;
    return Value.contains(QChar(0x7F));
}

} // namespace

QString AutostartEntryPath(const QString& Name) {
    // A slash would make the path point into some other folder.
    if (Name.isEmpty() || Name.contains(u'/'))
        return {};
    const QString Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (Config.isEmpty())
        return {};
    return Config + QStringLiteral("/autostart/") + Name + QStringLiteral(".desktop");
}

QString QuoteExecArg(const QString& Arg, bool Quote) {
    // An empty argument must become "" or it would vanish from the command line.
    if (!Quote)
        Quote = Arg.isEmpty() || std::any_of(Arg.begin(), Arg.end(), IsReservedInExec);
    QString Result;
    Result.reserve(Arg.size() + 8);
    if (Quote)
        Result += u'"';
    for (QChar C : Arg) {
        // A percent sign is doubled but does not itself force quotes: 50% becomes 50%%, and a$b
        // becomes "a\$b".
        if (Quote && (C == u'"' || C == u'`' || C == u'$' || C == u'\\'))
            Result += u'\\';
        else if (C == u'%')
            Result += u'%';
        Result += C;
    }
    if (Quote)
        Result += u'"';
    return Result;
}

QString EscapeDesktopValue(const QString& Value) {
    QString Result;
    Result.reserve(Value.size() + 8);
    for (QChar C : Value) {
        switch (C.unicode()) {
        case '\\':
            Result += QStringLiteral("\\\\");
            break;
        case '\n':
            Result += QStringLiteral("\\n");
            break;
        case '\t':
            Result += QStringLiteral("\\t");
            break;
        case '\r':
            Result += QStringLiteral("\\r");
            break;
        default:
            Result += C;
        }
    }
    return Result;
}

QByteArray AutostartEntryContent(const QString& Name, const QString& Program,
                                 const QStringList& Args) {
    // Quoting leaves control characters in place, so checking the finished Exec below covers the
    // program and its arguments.
    QString Exec = QuoteExecArg(Program, true);
    for (const QString& Arg : Args)
        Exec += u' ' + QuoteExecArg(Arg);
    if (HasUnstorableControl(Name) || HasUnstorableControl(Exec))
        return {};
    // Both values go in with one arg call, so a %2 inside Name is not taken for a placeholder.
    // Escaping comes after quoting: a backslash in an argument is two after QuoteExecArg and four
    // in the file.
    const QString Text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(EscapeDesktopValue(Name), EscapeDesktopValue(Exec));
    return Text.toUtf8();
}

bool WriteAutostartEntry(const QString& Name, const QString& Program, const QStringList& Args) {
    const QString Path = AutostartEntryPath(Name);
    const QByteArray Content = AutostartEntryContent(Name, Program, Args);
    if (Path.isEmpty() || Content.isEmpty())
        return false;
    try {
        TAtomicFileWriter Writer;
        Writer.Add(Path, Content);
        Writer.Commit();
    } catch (const EFileError&) {
        // Unwinding has already destroyed Writer, which removes a temporary file left uncommitted.
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const QString& Name) {
    const QString Path = AutostartEntryPath(Name);
    if (Path.isEmpty())
        return false;
    // The result is ignored because removing a missing entry also fails; what exists afterwards
    // decides.
    QFile::remove(Path);
    return !QFile::exists(Path);
}
