#include "AppUtils.h"

#include "AppExceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace {

QString& AppPathOverride() {
    static QString Path;
    return Path;
}

QString ExecutableFolder() {
    QString Exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QFileInfo("/proc/self/exe").symLinkTarget();
    const QString Real = QFileInfo(Exe).canonicalFilePath();
    return QFileInfo(Real.isEmpty() ? Exe : Real).absolutePath();
}

bool IsBlankOrControl(QChar C) {
    return C.unicode() <= 32;
}

} // namespace

QString GetAppPath() {
    const QString& Override = AppPathOverride();
    QString Folder = Override.isEmpty() ? ExecutableFolder() : Override;
    if (!Folder.endsWith('/'))
        Folder += '/';
    return Folder;
}

void SetAppPathOverride(const QString& Path) {
    AppPathOverride() = Path;
}

QString PathWithDelimiter(const QString& Path) {
    qsizetype Begin = 0, End = Path.size();
    while (Begin < End && IsBlankOrControl(Path.at(Begin)))
        ++Begin;
    while (End > Begin && IsBlankOrControl(Path.at(End - 1)))
        --End;
    QString Result = Path.mid(Begin, End - Begin);
    if (!Result.isEmpty() && !Result.endsWith('/'))
        Result += '/';
    return Result;
}

QString GetAppSubPath(const QString& Name) {
    return PathWithDelimiter(GetAppPath() + Name);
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
    QStringDecoder Decoder(QStringDecoder::System);
    return Decoder.decode(Bytes);
}

QByteArray EncodeAnsi(const QString& Text) {
    QStringEncoder Encoder(QStringEncoder::System);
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
    const QFileInfo Info(FileName);
    if (!QDir().mkpath(Info.absolutePath()))
        throw EFileError(QStringLiteral("Cannot create folder \"%1\".").arg(Info.absolutePath()));
    QSaveFile File(FileName);
    File.setDirectWriteFallback(false);
    if (!File.open(QIODevice::WriteOnly))
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    // QSaveFile can report success after a short write on a full disk: check every step.
    const bool Written = File.write(Bytes) == Bytes.size() && File.flush();
    if (!Written) {
        const QString Reason = File.errorString();
        File.cancelWriting();
        File.commit();
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, Reason));
    }
    if (!File.commit())
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, File.errorString()));
}

// ---- text conversions (comma text, hex) ----

// The comma-text rules are the property list's; both directions live with it.
#include "Containers.h"

QString LinesToCommaText(const QString& Text) { return StringsToCommaText(SplitLines(Text)); }

QString CommaTextToLines(const QString& S) {
    QString Text;
    for (const QString& Line : CommaTextToStrings(S))
        Text += Line + QStringLiteral("\r\n");
    qsizetype End = Text.size();
    while (End > 0 && (Text.at(End - 1) == '\r' || Text.at(End - 1) == '\n'))
        --End;
    Text.truncate(End);
    return Text;
}

QString BytesToHex(const QByteArray& Bytes) { return QString::fromLatin1(Bytes.toHex().toUpper()); }

bool HexToBytes(const QString& Text, QByteArray& Bytes) {
    auto Digit = [](QChar C) -> int {
        const char16_t U = C.unicode();
        if (U >= '0' && U <= '9')
            return U - '0';
        if (U >= 'A' && U <= 'F')
            return U - 'A' + 10;
        if (U >= 'a' && U <= 'f')
            return U - 'a' + 10;
        return -1;
    };
    Bytes.clear();
    Bytes.reserve(Text.size() / 2);
    for (qsizetype I = 0; I + 1 < Text.size(); I += 2) {
        const int High = Digit(Text.at(I)), Low = Digit(Text.at(I + 1));
        if (High < 0 || Low < 0)
            return false;
        Bytes.append(char(High * 16 + Low));
    }
    return Text.size() % 2 == 0;
}
