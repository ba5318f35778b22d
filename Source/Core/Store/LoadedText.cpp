#include "Core/Store/LoadedText.h"

#include "Core/AppUtils.h"
#include "Platform/Core/FileRead.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unicode/ucsdet.h>

namespace {

// The detector's confidence (0 to 100) from which its guess is taken as it is.
constexpr int32_t SureConfidence = 50;
// The detector looks at this much of a file at most: more tells it nothing new.
constexpr qsizetype DetectorBytes = 64 * 1024;

// The text of Bytes in the encoding Name; null when Name is unknown or a sequence in Bytes is
// not valid in it.
QString DecodeStrictly(QByteArrayView Bytes, const char* Name) {
    QStringDecoder Decoder(Name, QStringConverter::Flag::Stateless);
    if (!Decoder.isValid())
        return QString();
    QString Text = Decoder.decode(Bytes);
    if (Decoder.hasError())
        return QString();
    if (Text.isNull())
        Text = QStringLiteral("");
    return Text;
}

bool DecodesCleanly(QByteArrayView Bytes, const char* Name) {
    return !DecodeStrictly(Bytes, Name).isNull();
}

bool IsUtf8(QByteArrayView Bytes) {
    return DecodesCleanly(Bytes, "UTF-8");
}

// The detector's best guess among the legacy encodings that decode the bytes without a fault,
// when it is sure enough of it; empty otherwise. Unicode forms without a mark are no candidates:
// a UTF-8 file was taken before, and UTF-16 without its mark is too rare to risk the guess.
QByteArray SureDetectorGuess(QByteArrayView Bytes) {
    UErrorCode Status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> Detector(ucsdet_open(&Status),
                                                                              &ucsdet_close);
    if (U_FAILURE(Status))
        return {};
    const QByteArrayView Sample = Bytes.first(qMin(Bytes.size(), DetectorBytes));
    ucsdet_setText(Detector.get(), Sample.data(), int32_t(Sample.size()), &Status);
    int32_t Count = 0;
    const UCharsetMatch** Matches = ucsdet_detectAll(Detector.get(), &Count, &Status);
    for (int32_t I = 0; U_SUCCESS(Status) && I < Count; ++I) {
        // The matches come best first.
        if (ucsdet_getConfidence(Matches[I], &Status) < SureConfidence)
            break;
        QByteArray Name = ucsdet_getName(Matches[I], &Status);
        if (U_FAILURE(Status) || Name.startsWith("UTF-"))
            continue;
        // Latin-1's C1 controls are Windows' quotes and dashes in every such file in practice.
        if (Name == "ISO-8859-1")
            Name = "windows-1252";
        if (DecodesCleanly(Bytes, Name.constData()))
            return Name;
    }
    return {};
}

// How the bytes above 7F pair up when every such byte begins a two-byte character, as in the
// Chinese, Japanese and Korean code pages.
struct TBytePairs {
    qsizetype Pairs = 0;
    qsizetype HighTrails = 0; // pairs whose second byte is above 7F too
    bool AllGb2312 = true;    // every pair in the rows of simplified Chinese (both A1 to FE)
};

TBytePairs PairUp(QByteArrayView Bytes) {
    TBytePairs Result;
    const auto* P = reinterpret_cast<const uchar*>(Bytes.data());
    const qsizetype N = Bytes.size();
    for (qsizetype I = 0; I < N; ++I) {
        if (P[I] < 0x80)
            continue;
        const uchar Lead = P[I];
        const uchar Trail = I + 1 < N ? P[++I] : 0;
        ++Result.Pairs;
        Result.HighTrails += Trail >= 0x80;
        Result.AllGb2312 =
            Result.AllGb2312 && Lead >= 0xA1 && Lead <= 0xF7 && Trail >= 0xA1 && Trail <= 0xFE;
    }
    return Result;
}

bool IsKana(QChar C) {
    return C.unicode() >= 0x3040 && C.unicode() <= 0x30FF;
}

// Text decoded strictly (null when the bytes are not valid in the code page). One that decodes
// into the private use area took the code page's slots for characters of a user's own: no file
// from elsewhere holds those.
bool IsPlausible(const QString& Text, bool NeedsKana) {
    if (Text.isNull())
        return false; // not valid in the code page at all
    bool Kana = false;
    for (const QChar C : Text) {
        if (C.category() == QChar::Other_PrivateUse)
            return false;
        Kana = Kana || IsKana(C);
    }
    return Kana || !NeedsKana;
}

// For a text too short for the detector. A Western text's accented letters stand mostly alone
// between ASCII letters, so their "pairs" end in ASCII; the East Asian code pages' characters
// mostly end in a byte above 7F. Japanese is told by its kana (whose second bytes may well be
// ASCII), which the other code pages' texts do not decode into.
QByteArray LikelyEncoding(QByteArrayView Bytes) {
    const TBytePairs Pairs = PairUp(Bytes);
    if (Pairs.AllGb2312 && IsPlausible(DecodeStrictly(Bytes, "GB18030"), false))
        return "GB18030";
    if (IsPlausible(DecodeStrictly(Bytes, "Shift_JIS"), true))
        return "Shift_JIS";
    if (Pairs.HighTrails * 2 > Pairs.Pairs && IsPlausible(DecodeStrictly(Bytes, "Big5"), false))
        return "Big5";
    return "windows-1252";
}

QString ErrnoReason(int Code) {
    switch (Code) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("LoadedText", "文件不存在。");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("LoadedText", "没有读取它的权限。");
    case ELOOP:
        return QCoreApplication::translate("LoadedText", "符号链接太多或指向自身。");
    default:
        return QString();
    }
}

QString LoadErrorMessage(const QString& FileName, const EFileReadError& Error) {
    using R = EFileReadError;
    const bool Reading = Error.Reason() == R::CannotRead;
    QString Why;
    switch (Error.Reason()) {
    case R::NotRegular:
        Why = QCoreApplication::translate("LoadedText", "它不是普通文件，而是文件夹、设备或管道。");
        break;
    case R::TooLarge:
        Why = QCoreApplication::translate("LoadedText", "文件太大，超过 %1 MB。")
                  .arg(MaxTextFileSize / (1024 * 1024));
        break;
    case R::CannotOpen:
    case R::CannotRead:
        Why = ErrnoReason(Error.ErrorCode());
        break;
    }
    QString Message = (Reading ? QCoreApplication::translate("LoadedText", "无法读取文件“%1”")
                               : QCoreApplication::translate("LoadedText", "无法打开文件“%1”"))
                          .arg(FileName);
    Message += Why.isEmpty() ? QCoreApplication::translate("LoadedText", "。")
                             : QCoreApplication::translate("LoadedText", "：") + Why;
    if (Error.ErrorCode() != 0)
        Message += QCoreApplication::translate("LoadedText", "\n系统信息：%1")
                       .arg(QString::fromLocal8Bit(std::strerror(Error.ErrorCode())));
    return Message;
}

} // namespace

QByteArray LoadedTextEncoding(QByteArrayView Bytes) {
    switch (DetectTextEncoding(Bytes)) {
    case TTextEncoding::Utf16LE:
        return "UTF-16LE";
    case TTextEncoding::Utf16BE:
        return "UTF-16BE";
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::Ansi:
        break;
    }
    if (IsUtf8(Bytes))
        return "UTF-8";
    const QByteArray Sure = SureDetectorGuess(Bytes);
    return Sure.isEmpty() ? LikelyEncoding(Bytes) : Sure;
}

QString DecodeLoadedText(QByteArrayView Bytes) {
    const QByteArray Encoding = LoadedTextEncoding(Bytes);
    // The Unicode forms keep the program's own reading: a stray byte stays a character of its own.
    if (Encoding.startsWith("UTF-"))
        return DecodeTextFile(Bytes);
    QStringDecoder Decoder(Encoding.constData(), QStringConverter::Flag::Stateless);
    return Decoder.decode(Bytes);
}

QString ReadLoadedTextFile(const QString& FileName) {
    QByteArray Bytes;
    try {
        Bytes = ReadRegularFile(FileName);
    } catch (const EFileReadError& Error) {
        throw EFileError(LoadErrorMessage(FileName, Error));
    }
    return DecodeLoadedText(Bytes);
}
