#include "AppUtils.h"

#include "AppExceptions.h"
#include "AtomicFile.h"
#include "Autostart.h"
#include "Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <cmath>

namespace {

QString& AppPathOverride() {
    static QString Path;
    return Path;
}

// The running executable, symbolic links resolved (/proc/self/exe already is).
QString ExecutablePath() {
    const QString Exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : QFileInfo("/proc/self/exe").symLinkTarget();
    const QString Real = QFileInfo(Exe).canonicalFilePath();
    return Real.isEmpty() ? Exe : Real;
}

int DigitValue(QChar C, int Base) {
    const char16_t U = C.unicode();
    if (U >= '0' && U <= '9')
        return U - '0';
    if (Base == 16 && U >= 'a' && U <= 'f')
        return U - 'a' + 10;
    if (Base == 16 && U >= 'A' && U <= 'F')
        return U - 'A' + 10;
    return -1;
}

} // namespace

QString GetAppPath() {
    const QString& Override = AppPathOverride();
    QString Folder = Override.isEmpty() ? QFileInfo(ExecutablePath()).absolutePath() : Override;
    if (!Folder.endsWith('/'))
        Folder += '/';
    return Folder;
}

void SetAppPathOverride(const QString& Path) {
    AppPathOverride() = Path;
}

QString TrimBlanks(const QString& S) {
    qsizetype Begin = 0, End = S.size();
    while (Begin < End && S.at(Begin).unicode() <= 32)
        ++Begin;
    while (End > Begin && S.at(End - 1).unicode() <= 32)
        --End;
    return S.mid(Begin, End - Begin);
}

QString PathWithDelimiter(const QString& Path) {
    QString Result = TrimBlanks(Path);
    if (!Result.isEmpty() && !Result.endsWith('/'))
        Result += '/';
    return Result;
}

QString GetAppSubPath(const QString& Name) {
    return PathWithDelimiter(GetAppPath() + Name);
}

bool IsIntStr(const QString& S, int* Value) {
    const qsizetype N = S.size();
    qsizetype I = 0;
    while (I < N && S.at(I) == ' ')
        ++I;
    bool Negative = false;
    if (I < N && (S.at(I) == '+' || S.at(I) == '-'))
        Negative = S.at(I++) == '-';
    int Base = 10;
    if (I < N && (S.at(I) == '$' || S.at(I) == 'x' || S.at(I) == 'X')) {
        Base = 16;
        ++I;
    } else if (I + 1 < N && S.at(I) == '0' && (S.at(I + 1) == 'x' || S.at(I + 1) == 'X')) {
        Base = 16;
        I += 2;
    }
    if (I == N)
        return false;
    qint64 Magnitude = 0;
    for (; I < N; ++I) {
        const int Digit = DigitValue(S.at(I), Base);
        if (Digit < 0)
            return false;
        Magnitude = Magnitude * Base + Digit;
        if (Magnitude > qint64(INT32_MAX) + 1)
            return false;
    }
    if (!Negative && Magnitude > INT32_MAX)
        return false;
    if (Value)
        *Value = static_cast<int>(Negative ? -Magnitude : Magnitude);
    return true;
}

int MulDiv(int A, int B, int C) {
    if (C == 0)
        return -1;
    const long double Exact = static_cast<long double>(A) * B / C;
    const long double Rounded = std::round(Exact);
    if (Rounded > INT32_MAX || Rounded < INT32_MIN)
        return -1;
    return static_cast<int>(Rounded);
}

QStringList SplitLines(const QString& Text) {
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text.at(I);
        if (C != '\r' && C != '\n')
            continue;
        Lines.append(Text.mid(Start, I - Start));
        if (C == '\r' && I + 1 < N && Text.at(I + 1) == '\n')
            ++I;
        Start = I + 1;
    }
    if (Start < N)
        Lines.append(Text.mid(Start));
    return Lines;
}

QString DecodeAnsi(const QByteArray& Bytes) {
    // A code page knows no byte-order mark: bytes that look like one stay text.
    QStringDecoder Decoder(QStringDecoder::System, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return Decoder.decode(Bytes);
}

QByteArray EncodeAnsi(const QString& Text) {
    QStringEncoder Encoder(QStringEncoder::System, QStringConverter::Flag::Stateless);
    return Encoder.encode(Text);
}

QByteArray ReadFileBytes(const QString& FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, File.errorString()));
    return Bytes;
}

void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes) {
    TAtomicFileWriter Writer;
    Writer.Add(FileName, Bytes);
    Writer.Commit();
}

bool DeleteToRecycleBin(const QString& FileName) {
    return MoveFileToTrash(FileName);
}

bool SetRunOnStartup(bool Enable, bool CurrentUser, const QString& Name, const QString& Param) {
    // Only the user's own autostart folder is ours to write.
    if (!CurrentUser)
        return false;
    const QString EntryName = Name.isEmpty() ? QCoreApplication::applicationName() : Name;
    if (!Enable)
        return RemoveAutostartEntry(EntryName);
    QStringList Args;
    if (!Param.isEmpty())
        Args.append(Param);
    return WriteAutostartEntry(EntryName, ExecutablePath(), Args);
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
    if (QDir::isRelativePath(Path))
        Path = QDir(Directory.isEmpty() ? QDir::currentPath() : Directory).absoluteFilePath(Path);
    if (!QFileInfo::exists(Path))
        return {};
    return QUrl::fromLocalFile(Path);
}

// ---- text conversions (comma text, hex) ----
