/*
 * Shared helpers for the program's folder, number parsing, text encodings, file copies, autostart
 * and text conversions. A text file's encoding is told by its byte order mark alone:
 * DetectTextEncoding finds it, DecodeTextFile takes the mark off and EncodeTextFile puts it back,
 * so both directions depend on ByteOrderMark. IsLosslessText runs that whole circle to see whether
 * a file survives it. The only state kept here is the folder override, which GetAppPath reads on
 * each call.
 */
#include "Core/AppUtils.h"

#include "Core/Containers.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Autostart.h"
#include "Platform/Core/FileRead.h"
#include "Platform/Core/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace {

// Created on first use, so it is ready even for code that runs during static initialization. Empty
// means no override.
QString& AppPathOverride() {
    static QString Path;
    return Path;
}

// The running executable, symbolic links resolved (/proc/self/exe already is).
QString ExecutablePath() {
    const QString Exe = QCoreApplication::instance()
                            ? QCoreApplication::applicationFilePath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Empty when the file no longer exists at that path; the unresolved path is then used.
    const QString Real = QFileInfo(Exe).canonicalFilePath();
    return Real.isEmpty() ? Exe : Real;
}

// The digit's value, or -1 if it does not belong to the base; letters count only in base 16.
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

// The length (1 to 4) of the valid UTF-8 sequence at P, with its code point; 0 when no valid
// sequence starts there (a stray continuation byte, a cut or overlong sequence, a surrogate).
int Utf8SequenceLength(const uchar* P, qsizetype Left, char32_t& Code) {
    // P[0] is read before Left is checked, so at least one byte must remain. Code is meaningful
    // only when the result is not 0. For E4 BC 9A the lead gives 4, then 0x13C, then 0x4F1A, and
    // the length is 3.
    const uchar Lead = P[0];
    int Length = 0;
    char32_t Min = 0;
    if (Lead < 0x80) {
        Code = Lead;
        return 1;
    } else if ((Lead & 0xE0) == 0xC0) {
        Length = 2, Code = Lead & 0x1F, Min = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Length = 3, Code = Lead & 0x0F, Min = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Length = 4, Code = Lead & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    if (Left < Length)
        return 0;
    for (int I = 1; I < Length; ++I) {
        if ((P[I] & 0xC0) != 0x80)
            return 0;
        Code = (Code << 6) | (P[I] & 0x3F);
    }
    // Min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return 0;
    return Length;
}

} // namespace

// The result ends with a slash, so callers can append a name directly.
QString GetAppPath() {
    const QString& Override = AppPathOverride();
    QString Folder = Override.isEmpty() ? QFileInfo(ExecutablePath()).absolutePath() : Override;
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}

// An empty path switches back to the executable's folder.
void SetAppPathOverride(const QString& Path) {
    AppPathOverride() = Path;
}

QString PathWithDelimiter(const QString& Path) {
    QString Result = TrimBlanks(Path);
    // A blank path stays empty; adding the slash would turn it into the root folder.
    if (!Result.isEmpty() && !Result.endsWith(u'/'))
        Result += u'/';
    return Result;
}

QString GetAppSubPath(const QString& Name) {
    return PathWithDelimiter(GetAppPath() + Name);
}

// Accepts leading spaces, one sign and an optional hex prefix ($, x or 0x), then digits to the
// very end; a trailing blank makes it fail. Value may be null and is left untouched on failure.
bool IsIntStr(const QString& S, int* Value) {
    const qsizetype N = S.size();
    qsizetype I = 0;
    while (I < N && S.at(I) == u' ')
        ++I;
    bool Negative = false;
    if (I < N && (S.at(I) == u'+' || S.at(I) == u'-'))
        Negative = S.at(I++) == u'-';
    int Base = 10;
    if (I < N && (S.at(I) == u'$' || S.at(I) == u'x' || S.at(I) == u'X')) {
        Base = 16;
        ++I;
    } else if (I + 1 < N && S.at(I) == u'0' && (S.at(I + 1) == u'x' || S.at(I + 1) == u'X')) {
        Base = 16;
        I += 2;
    }
    // Refuses text with no digits, such as an empty string, "-" or "$".
    if (I == N)
        return false;
    qint64 Magnitude = 0;
    for (; I < N; ++I) {
        const int Digit = DigitValue(S.at(I), Base);
        if (Digit < 0)
            return false;
        Magnitude = Magnitude * Base + Digit;
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
        // One more than INT32_MAX is let through here because "-2147483648" is valid; without the
        // minus sign it is refused below.
        if (Magnitude > qint64(INT32_MAX) + 1)
            return false;
    }
    if (!Negative && Magnitude > INT32_MAX)
        return false;
    if (Value)
        *Value = static_cast<int>(Negative ? -Magnitude : Magnitude);
    return true;
}

// A * B / C rounded to the nearest integer, halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1 /
// 2 gives -3. A zero divisor or a result out of range gives -1, which a caller cannot tell from a
// true -1.
int MulDiv(int A, int B, int C) {
    if (C == 0)
        return -1;
    // Converting A first keeps the product from overflowing int.
    const long double Exact = static_cast<long double>(A) * B / C;
    const long double Rounded = std::round(Exact);
    if (Rounded > INT32_MAX || Rounded < INT32_MIN)
        return -1;
    return static_cast<int>(Rounded);
}

// CR, LF and CRLF each end a line. Empty lines are kept, but a break at the very end adds none:
// "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList SplitLines(const QString& Text) {
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text.at(I);
        if (C != u'\r' && C != u'\n')
            continue;
        Lines.append(Text.mid(Start, I - Start));
        // Skips the LF of a CRLF pair, which would otherwise count as a second, empty line.
        if (C == u'\r' && I + 1 < N && Text.at(I + 1) == u'\n')
            ++I;
        Start = I + 1;
    }
    if (Start < N)
        Lines.append(Text.mid(Start));
    return Lines;
}

QString DecodeAnsi(QByteArrayView Bytes) {
    // Most files are valid throughout: Qt's decoder then does all the work.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
    QString Text = Decoder.decode(Bytes);
    if (!Decoder.hasError())
        return Text;
    // The first pass has put replacement characters where bytes were invalid, so the text is built
    // again from the start. Valid sequences decode as UTF-8 and each other byte becomes the
    // character of the same value: 61 FF E4 BC 9A gives "a", U+00FF and U+4F1A.
    Text.clear();
    Text.reserve(Bytes.size());
    const auto* P = reinterpret_cast<const uchar*>(Bytes.data());
    const qsizetype N = Bytes.size();
    for (qsizetype I = 0; I < N;) {
        char32_t Code = 0;
        const int Length = Utf8SequenceLength(P + I, N - I, Code);
        if (Length == 0) {
            Text += QChar(char16_t(P[I]));
            ++I;
            continue;
        }
        // Code points above U+FFFF become a surrogate pair here.
        Text += QStringView(QChar::fromUcs4(Code));
        I += Length;
    }
    return Text;
}

// Writes no byte order mark; EncodeTextFile adds one where the encoding has it.
QByteArray EncodeAnsi(const QString& Text) {
    QStringEncoder Encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    return Encoder.encode(Text);
}

TTextEncoding DetectTextEncoding(QByteArrayView Bytes) {
    // Ansi is left out of the list: its mark is empty and would match any input.
    for (const TTextEncoding Encoding :
         {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
        if (Bytes.startsWith(ByteOrderMark(Encoding)))
            return Encoding;
    return TTextEncoding::Ansi;
}

QByteArray ByteOrderMark(TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::Utf8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TTextEncoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case TTextEncoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    case TTextEncoding::Ansi:
        break;
    }
    return {};
}

QString DecodeTextFile(QByteArrayView Bytes) {
    const TTextEncoding Encoding = DetectTextEncoding(Bytes);
    // For Ansi the mark has length 0, so nothing is cut off.
    const QByteArrayView Body = Bytes.sliced(ByteOrderMark(Encoding).size());
    switch (Encoding) {
    case TTextEncoding::Ansi:
    case TTextEncoding::Utf8:
        return DecodeAnsi(Body);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        break;
    }
    // UTF-16 keeps whatever code units the file holds; the mark is already taken off, so a
    // second one is text.
    QStringDecoder Decoder(
        Encoding == TTextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Clearing the lowest bit rounds the size down to whole code units: of 5 bytes, 4 are decoded
    // and the last one is appended below as a character of its own value.
    QString Text = Decoder.decode(Body.first(Body.size() & ~qsizetype(1)));
    if (Body.size() % 2 != 0)
        Text += QChar(char16_t(uchar(Body.back())));
    return Text;
}

QByteArray EncodeTextFile(const QString& Text, TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::Ansi:
        return EncodeAnsi(Text);
    case TTextEncoding::Utf8:
        return ByteOrderMark(Encoding) + EncodeAnsi(Text);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        break;
    }
    QStringEncoder Encoder(Encoding == TTextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                              : QStringConverter::Utf16BE);
    // The encoder writes no mark unless told to, so it is put in front by hand.
    return ByteOrderMark(Encoding) + QByteArray(Encoder.encode(Text));
}

QByteArray ReadFileBytes(const QString& FileName) {
    return ReadRegularFile(FileName);
}

void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes) {
    TAtomicFileWriter Writer;
    Writer.Add(FileName, Bytes);
    Writer.Commit();
}

// False when saving the decoded text would change the file: a lone byte FF decodes to U+00FF,
// which is written back as C3 BF.
bool IsLosslessText(const QByteArray& Bytes) {
    return EncodeTextFile(DecodeTextFile(Bytes), DetectTextEncoding(Bytes)) == Bytes;
}

// Returns the path of a copy holding exactly Bytes. For "note.txt" it tries "note.txt", "note
// (2).txt", "note (3).txt" and so on in the .originals folder beside the file.
QString KeepOriginalCopy(const QString& FileName, const QByteArray& Bytes) {
    const QFileInfo Info(FileName);
    const QString Folder = Info.absolutePath() + QStringLiteral("/.originals/");
    const QString Base = Info.completeBaseName();
    const QString Suffix = Info.suffix().isEmpty() ? QString() : u'.' + Info.suffix();
    QString Copy = Folder + Info.fileName();
    // exists() follows links and is false for a dangling one, so links are tested separately to
    // keep their names from being taken as free.
    for (int Number = 2; QFileInfo::exists(Copy) || QFileInfo(Copy).isSymLink(); ++Number) {
        QFile Existing(Copy);
        // An identical copy is reused, so repeated calls with the same bytes do not pile up files.
        // Comparing sizes first avoids reading files that cannot match.
        if (Existing.open(QIODevice::ReadOnly) && Existing.size() == Bytes.size() &&
            Existing.readAll() == Bytes)
            return Copy;
        Copy = Folder + QStringLiteral("%1 (%2)%3").arg(Base).arg(Number).arg(Suffix);
    }
    WriteFileAtomic(Copy, Bytes);
    return Copy;
}

bool DeleteToRecycleBin(const QString& FileName) {
    return MoveFileToTrash(FileName);
}

bool SetRunOnStartup(bool Enable, bool CurrentUser, const QString& Name, const QString& Param) {
    // Only the user's own autostart folder is ours to write.
    if (!CurrentUser)
        return false;
    // The name identifies the entry, so disabling must use the same one as enabling did.
    const QString EntryName = Name.isEmpty() ? QCoreApplication::applicationName() : Name;
    if (!Enable)
        return RemoveAutostartEntry(EntryName);
    QStringList Args;
    if (!Param.isEmpty())
        Args.append(Param);
    return WriteAutostartEntry(EntryName, ExecutablePath(), Args);
}

// ---- text conversions (comma text, hex) ----

// The comma-text rules are the property list's; both directions live with it.
QString LinesToCommaText(const QString& Text) {
    // A line break at the end of the text adds no empty item, as SplitLines drops it.
    return StringsToCommaText(SplitLines(Text));
}

QString CommaTextToLines(const QString& S) {
    QString Text;
    for (const QString& Line : CommaTextToStrings(S))
        Text += Line + QStringLiteral("\r\n");
    // Removes all breaks at the end, not just the last one added, so empty items at the end of the
    // list are lost: "a", "b", "" becomes "a\r\nb".
    qsizetype End = Text.size();
    while (End > 0 && (Text.at(End - 1) == u'\r' || Text.at(End - 1) == u'\n'))
        --End;
    Text.truncate(End);
    return Text;
}

QString BytesToHex(const QByteArray& Bytes) {
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

// On failure Bytes holds what was decoded before the bad pair. An empty text succeeds with empty
// Bytes.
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
    // With an odd length the last digit has no partner: the full pairs are decoded, but the result
    // is false.
    return Text.size() % 2 == 0;
}
