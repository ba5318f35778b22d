/*
 * Holds the program's settings as typed fields and moves them to and from one section of an ini
 * file. VisitSettings pairs each key with its field, and TReader and TWriter are the two visitors
 * that run through it, so loading and saving share the same keys. ToStored and FromStored
 * translate between fields and stored integers. The constructor sets defaults before it loads,
 * because a rejected value leaves its field untouched; the destructor saves. File errors are
 * caught in AccessFile and kept until the caller asks for them.
 */
#include "Core/Settings/AppConfigMgr.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"

#include <algorithm>
#include <utility>

TAppConfigMgr* AppConfig = nullptr;

namespace {

const QString ConfigSection = QStringLiteral("Config");

// The top byte 0xFF marks a system colour, whose index (0 to 30) sits in the low 24 bits; a top
// byte of 0 marks a plain colour.
constexpr quint32 SystemColorFlag = 0xFF000000u;
constexpr int LastSystemColor = 30;

// The stored integer of a field, and the field of a stored integer (false when the integer
// names nothing the field can hold).
qint32 ToStored(qint32 Value) {
    // The enums and byte fields arrive here by implicit conversion to qint32; sets take the
    // template below.
    return Value;
}
template <typename TEnum, int N> qint32 ToStored(TSmallSet<TEnum, N> Value) {
    return Value.Bits();
}

// Field is written only when the value is in range, a rule the overloads for enums and sets share
// and TReader::Ordinal relies on.
bool FromStored(qint32 Value, TDblClickTitleActionType& Field) {
    if (Value < dctNoAction || Value > dctChgPageTitle)
        return false;
    Field = TDblClickTitleActionType(Value);
    return true;
}

bool FromStored(qint32 Value, TSaveEncoding& Field) {
    if (Value < seUtf8 || Value > seUtf16)
        return false;
    Field = TSaveEncoding(Value);
    return true;
}

bool FromStored(qint32 Value, TUiLanguageChoice& Field) {
    if (Value < ulAuto || Value > ulEnglish)
        return false;
    Field = TUiLanguageChoice(Value);
    return true;
}

bool FromStored(qint32 Value, TVirtualKey& Field) {
    const std::optional<TVirtualKey> Key = VirtualKeyFromOrdinal(Value);
    if (Key)
        Field = *Key;
    return Key.has_value();
}

template <typename TEnum, int N> bool FromStored(qint32 Value, TSmallSet<TEnum, N>& Field) {
    // An integer that FromBits refuses gives an empty optional, and Field stays as it was.
    const auto Set = TSmallSet<TEnum, N>::FromBits(Value);
    if (Set)
        Field = *Set;
    return Set.has_value();
}

// The font's character set and style are bytes: whatever the stored integer, they keep its low
// 8 bits (of the style, bits 0 to 3 mean something).
bool FromStored(qint32 Value, quint8& Field) {
    Field = quint8(Value & 0xFF);
    return true;
}

bool FromStored(qint32 Value, TFontStyles& Field) {
    Field = *TFontStyles::FromBits(Value & 0xFF);
    return true;
}

bool IsValidFontSize(qint64 Value) {
    return Value >= MinFontSize && Value <= MaxFontSize;
}

} // namespace

// ---- colours and rectangles ----

bool IsValidStoredColor(qint64 Value) {
    // Checked before the cast below, which would otherwise cut a wider value down to 32 bits and
    // might make it look valid.
    if (Value < INT32_MIN || Value > INT32_MAX)
        return false;
    const quint32 Bits = quint32(qint32(Value));
    // The unsigned subtraction wraps, so one comparison tests both flag and index: 0xFF00001E
    // gives 30 and passes, 0xFF00001F gives 31 and fails, 0x01000000 wraps to 0x02000000 and
    // fails.
    return (Bits & 0xFF000000u) == 0 || Bits - SystemColorFlag <= quint32(LastSystemColor);
}

bool IsSystemColor(TStoredColor Color) {
    // Looks at the flag alone; whether the index is within range is the concern of
    // IsValidStoredColor.
    return (quint32(Color) & 0xFF000000u) == SystemColorFlag;
}

int SystemColorIndex(TStoredColor Color) {
    // Meaningful only when IsSystemColor holds: 0xFF000005 gives 5, while a plain colour would
    // just return its own 24 bits.
    return int(quint32(Color) & 0x00FFFFFFu);
}

quint32 StoredColorToRgb(TStoredColor Color) {
    const quint32 Bgr = quint32(Color) & 0x00FFFFFFu;
    // Swaps the lowest and third bytes and keeps the middle one: 0x112233 becomes 0x332211. The
    // top byte is already masked off, so a system colour would have its index swapped as if it
    // were a colour.
    return ((Bgr & 0xFF) << 16) | (Bgr & 0xFF00) | ((Bgr >> 16) & 0xFF);
}

TStoredColor RgbToStoredColor(quint32 Rgb) {
    // The swap is its own inverse, so the same function serves both ways. The result has a top
    // byte of 0 and therefore never counts as a system colour.
    return TStoredColor(StoredColorToRgb(TStoredColor(Rgb)));
}

// ---- reading and writing the keys ----

class TAppConfigMgr::TReader {
public:
    explicit TReader(TAppConfigMgr& Config) : FConfig(Config) {}

    void Bool(const QString& Key, bool& Field) {
        // The field's current value is handed over as the fallback, which is why defaults must be
        // set before reading.
        Field = FConfig.GetBoolean(ConfigSection, Key, Field);
    }
    // Without IsValid any integer is accepted; with it, a refused value leaves the field as it
    // was.
    void Int(const QString& Key, qint32& Field, bool (*IsValid)(qint64) = nullptr) {
        const qint32 Value = FConfig.GetInteger(ConfigSection, Key, Field);
        if (!IsValid || IsValid(Value))
            Field = Value;
    }
    // Integers that do not name a value of the field leave it as it is.
    template <typename T> void Ordinal(const QString& Key, T& Field) {
        // The result of FromStored can be ignored, since a refused integer has not touched Field.
        FromStored(FConfig.GetInteger(ConfigSection, Key, ToStored(Field)), Field);
    }
    void Text(const QString& Key, QString& Field) {
        Field = FConfig.GetString(ConfigSection, Key, Field);
    }
    // A damaged value (odd length, a character that is no hex digit) keeps the field.
    void HexList(const QString& Key, QStringList& Field) {
        QByteArray Bytes;
        if (HexToBytes(FConfig.GetString(ConfigSection, Key, QString()), Bytes))
            Field = CommaTextToStrings(DecodeAnsi(Bytes));
    }

private:
    TAppConfigMgr& FConfig;
};

class TAppConfigMgr::TWriter {
public:
    explicit TWriter(TAppConfigMgr& Config) : FConfig(Config) {}

    void Bool(const QString& Key, bool Field) { FConfig.SetBoolean(ConfigSection, Key, Field); }
    // The validator is accepted but unused, so that VisitSettings can make the same call on either
    // visitor.
    void Int(const QString& Key, qint32 Field, bool (*)(qint64) = nullptr) {
        FConfig.SetInteger(ConfigSection, Key, Field);
    }
    template <typename T> void Ordinal(const QString& Key, T Field) {
        FConfig.SetInteger(ConfigSection, Key, ToStored(Field));
    }
    void Text(const QString& Key, const QString& Field) {
        FConfig.SetString(ConfigSection, Key, Field);
    }
    void HexList(const QString& Key, const QStringList& Field) {
        // Runs the steps of TReader::HexList in reverse: list to comma text, to ANSI bytes, to hex
        // digits. A change to one side needs the matching change in the other.
        FConfig.SetString(ConfigSection, Key, BytesToHex(EncodeAnsi(StringsToCommaText(Field))));
    }

private:
    TAppConfigMgr& FConfig;
};

// The keys in the order of a newly written file; reading and writing both go through here.
template <typename TVisitor> void TAppConfigMgr::VisitSettings(TVisitor& V) {
    // The key strings are the file format: renaming one makes the value stored under the old name
    // unread.
    V.Bool(QStringLiteral("RunOnStartup"), FRunOnStartup);
    V.Bool(QStringLiteral("MinOnClose"), FMinOnClose);
    V.Ordinal(QStringLiteral("DblClickTitleActionType"), FDblClickTitleActionType);
    V.Bool(QStringLiteral("WordWrap"), FWordWrap);
    V.Bool(QStringLiteral("StayOnTop"), FStayOnTop);
    V.Text(QStringLiteral("FontName"), FTextFont.Name);
    V.Int(QStringLiteral("FontSize"), FTextFont.Size, IsValidFontSize);
    V.Ordinal(QStringLiteral("FontStyle"), FTextFont.Style);
    V.Int(QStringLiteral("FontColor"), FTextFont.Color, IsValidStoredColor);
    V.Ordinal(QStringLiteral("FontCharset"), FTextFont.Charset);
    V.Int(QStringLiteral("BgColor"), FBgColor, IsValidStoredColor);
    V.Bool(QStringLiteral("PromptMinToTray"), FPromptMinToTray);
    // The rectangles and the page index have no validator, so whatever integer is read reaches the
    // field; users of these fields must not assume a sensible position or an existing page.
    V.Int(QStringLiteral("WinLeft"), FWinBounds.Left);
    V.Int(QStringLiteral("WinTop"), FWinBounds.Top);
    V.Int(QStringLiteral("WinRight"), FWinBounds.Right);
    V.Int(QStringLiteral("WinBottom"), FWinBounds.Bottom);
    V.Int(QStringLiteral("MonitorLeft"), FMonitorBounds.Left);
    V.Int(QStringLiteral("MonitorTop"), FMonitorBounds.Top);
    V.Int(QStringLiteral("MonitorRight"), FMonitorBounds.Right);
    V.Int(QStringLiteral("MonitorBottom"), FMonitorBounds.Bottom);
    V.Bool(QStringLiteral("WinMaximized"), FWinMaximized);
    V.Int(QStringLiteral("PageIndex"), FPageIndex);
    // Base key and modifiers are checked separately, so a refused base keeps its default beside
    // modifiers taken from the file.
    V.Ordinal(QStringLiteral("HotKeyBase"), FHotKeyBase);
    V.Ordinal(QStringLiteral("HotKeyModifiers"), FHotKeyModifiers);
    V.Text(QStringLiteral("InsertLineText"), FInsertLineText);
    V.Text(QStringLiteral("InsertDateText"), FInsertDateText);
    V.Text(QStringLiteral("InsertLineDateText"), FInsertLineDateText);
    V.HexList(QStringLiteral("InsertCustomList"), FInsertCustomList);
    // Keys of later versions go last: readers that do not know them keep ignoring them.
    V.Bool(QStringLiteral("PageHistory"), FPageHistory);
    V.Int(QStringLiteral("PageHistoryLimitMB"), FPageHistoryLimitMB, IsValidHistoryLimit);
    V.Ordinal(QStringLiteral("SaveEncoding"), FSaveEncoding);
    V.Ordinal(QStringLiteral("UiLanguage"), FUiLanguage);
}

// ---- TAppConfigMgr ----

TAppConfigMgr::TAppConfigMgr() {
    // Must come before Load, which uses the current field values as fallbacks.
    SetDefaults();
    Load();
}

TAppConfigMgr::~TAppConfigMgr() {
    try {
        // AccessFile handles only EException, and WriteSettings runs outside it; an exception of
        // another kind leaving a destructor would end the program.
        Save();
    } catch (...) {
        // Nothing can be reported at the very end of the run.
    }
}

QString TAppConfigMgr::ConfigFileName() {
    return GetAppPath() + QStringLiteral("Config.ini");
}

void TAppConfigMgr::SetDefaults() {
    FRunOnStartup = true;
    FMinOnClose = true;
    FDblClickTitleActionType = dctDeletePage;
    FWordWrap = true;
    FStayOnTop = false;
    FTextFont = TTextFont();
    FBgColor = StoredWindowColor;
    FPromptMinToTray = true;
    FWinBounds = TBoundsRect();
    FMonitorBounds = TBoundsRect();
    FWinMaximized = false;
    FPageIndex = 0;
    FHotKeyBase = vkZ;
    FHotKeyModifiers = THotKeyModifiers{moAlt};
    // The insert texts are kept as expressions; nothing here evaluates them.
    FInsertLineText = QStringLiteral("crlf() + chars('-', 80) + crlf()");
    FInsertDateText = QStringLiteral("date() + ' ' + time()");
    FInsertLineDateText = QStringLiteral(
        "crlf() + chars('-', 29) + ' ' + date() + ' ' + time() + ' ' + chars('-', 30) + crlf()");
    FInsertCustomList.clear();
    FPageHistory = true;
    FPageHistoryLimitMB = 256;
    FSaveEncoding = seUtf8;
    FUiLanguage = ulAuto;
}

void TAppConfigMgr::ReadSettings() {
    TReader Reader(*this);
    VisitSettings(Reader);
}

void TAppConfigMgr::WriteSettings() {
    TWriter Writer(*this);
    VisitSettings(Writer);
}

template <typename TAccess> bool TAppConfigMgr::AccessFile(TAccess Access) {
    try {
        Access();
    } catch (const EException& E) {
        FLastFileError = E.Message();
        // The first failure is the one kept for the user. Later ones only update FLastFileError,
        // and once a failure has been taken no further one is queued.
        if (!FFailureReported && FFailureToReport.isEmpty())
            FFailureToReport = FLastFileError;
        return false;
    }
    // A success clears the last error but not FFailureToReport, so an earlier failure can still be
    // reported.
    FLastFileError.clear();
    return true;
}

QString TAppConfigMgr::TakeFailureToReport() {
    if (FFailureToReport.isEmpty())
        return {};
    // Set only when a message is really handed out; asking while there is none does not use up the
    // single report.
    FFailureReported = true;
    return std::exchange(FFailureToReport, QString());
}

bool TAppConfigMgr::Load() {
    TIniConfigIO IO(ConfigFileName());
    const bool Loaded = AccessFile([&] { LoadFromIO(IO); });
    // A blank file is not worth a notice; one with text but without the section is. IO.Original()
    // is read only after LoadFromIO has run.
    if (!FindSection(ConfigSection) && !DecodeTextFile(IO.Original()).trimmed().isEmpty())
        NoteUnreadable(IO.Original());
    // Runs even after a failed load, and Loaded still tells the caller about the file access
    // alone.
    ReadSettings();
    return Loaded;
}

// A file that says something, but no setting: the defaults are in use, and the user is to
// learn where the file's original is (a copy was kept before it was rewritten, else it was
// left as it is).
void TAppConfigMgr::NoteUnreadable(const QByteArray& Original) {
    FUnreadable = true;
    try {
        FUnreadableCopy = KeepOriginalCopy(ConfigFileName(), Original);
    } catch (const EFileError&) {
        // An empty name tells the caller of TakeUnreadableNotice that no copy was kept.
        FUnreadableCopy.clear();
    }
}

bool TAppConfigMgr::TakeUnreadableNotice(QString& KeptCopy) {
    KeptCopy = FUnreadableCopy;
    // Reading the flag also resets it, so the notice is given once; KeptCopy is overwritten even
    // when the answer is false.
    return std::exchange(FUnreadable, false);
}

bool TAppConfigMgr::Save() {
    // The fields must be put into the section first, as SaveToIniFile is given only the file name.
    WriteSettings();
    return AccessFile([this] { SaveToIniFile(ConfigFileName()); });
}
