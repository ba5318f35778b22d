#pragma once

#include "Core/BoundsRect.h"
#include "Core/Settings/BaseConfigMgr.h"
#include "Core/Settings/UiLanguage.h"
#include "Core/VirtualKey.h"

#include <QRect>
#include <QString>
#include <QStringList>

// The user's settings, kept in Config.ini beside the program, section "Config".

enum TDblClickTitleActionType : quint8 { dctNoAction, dctDeletePage, dctChgPageTitle };

// The encoding a page is saved to a file in (File > save to file): UTF-8 without a byte-order
// mark and with LF line breaks, as Linux programs expect, or the page files' own UTF-16
// little-endian with a mark and CR LF line breaks.
enum TSaveEncoding : quint8 { seUtf8, seUtf16 };

// A colour as the settings file stores it: 0x00BBGGRR (red in the low byte), or 0xFF000000 plus
// a system colour number (0xFF000005, written -16777211, is the window background).
using TStoredColor = qint32;
inline constexpr TStoredColor StoredBlack = 0;
inline constexpr TStoredColor StoredWindowColor = TStoredColor(0xFF000005u);
// Plain colours and the system colour numbers 0 to 30.
bool IsValidStoredColor(qint64 Value);
bool IsSystemColor(TStoredColor Color);
// The system colour number of a system colour.
int SystemColorIndex(TStoredColor Color);
// A plain colour as 0xRRGGBB (QColor::fromRgb takes it) and back.
quint32 StoredColorToRgb(TStoredColor Color);
TStoredColor RgbToStoredColor(quint32 Rgb);

enum TFontStyle : quint8 { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// As a number: bold 1, italic 2, underline 4, strike-out 8. Stored as a byte whose upper four
// bits mean nothing but are kept.
using TFontStyles = TSmallSet<TFontStyle, 8>;

// The note font as stored; the window maps it to its own font and colour.
struct TTextFont {
    QString Name = QStringLiteral("宋体");
    qint32 Size = 9; // points
    TFontStyles Style;
    TStoredColor Color = StoredBlack;
    quint8 Charset = 134; // Windows character-set number (GB2312); informative only here
    bool operator==(const TTextFont&) const = default;
};
// Point sizes a font can be stored with; others fall back to the default.
inline constexpr qint32 MinFontSize = 1;
inline constexpr qint32 MaxFontSize = 1638;

class TAppConfigMgr : public TBaseConfigMgr {
public:
    // Defaults, then Load. A Config.ini that cannot be read or written never makes this throw:
    // the settings stay in memory and LastFileError() says what went wrong.
    TAppConfigMgr();
    // Save; a failure is silent here.
    ~TAppConfigMgr() override;

    // Reads Config.ini (writing it back normalised, or creating it) and takes the settings
    // from it; values that are missing or do not convert keep their current value. False when
    // the file could not be read or written (see LastFileError); the settings are read from
    // whatever was loaded.
    bool Load();
    // Stores the settings into the section "Config" and writes Config.ini, keeping its other
    // keys and sections. False, with nothing written, when that failed (see LastFileError).
    bool Save();
    // The message of the last failed Load or Save, ready to show; empty after a success.
    const QString& LastFileError() const { return FLastFileError; }
    // The message of the first failed Load or Save of the run, handed out once: the user is
    // told once that the settings cannot be kept, not at every save. Empty when nothing failed
    // or it was handed out already.
    QString TakeFailureToReport();
    // True, once, when Config.ini held something but no settings at all (damage, another
    // program's file) and the defaults are in use; KeptCopy is then where its original was
    // kept, or empty when no copy could be made (the file was then not rewritten either).
    bool TakeUnreadableNotice(QString& KeptCopy);
    // GetAppPath() + "Config.ini".
    static QString ConfigFileName();

    bool RunOnStartup() const { return FRunOnStartup; }
    void SetRunOnStartup(bool Value) { FRunOnStartup = Value; }
    bool MinOnClose() const { return FMinOnClose; }
    void SetMinOnClose(bool Value) { FMinOnClose = Value; }
    TDblClickTitleActionType DblClickTitleActionType() const { return FDblClickTitleActionType; }
    void SetDblClickTitleActionType(TDblClickTitleActionType Value) {
        FDblClickTitleActionType = Value;
    }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    bool StayOnTop() const { return FStayOnTop; }
    void SetStayOnTop(bool Value) { FStayOnTop = Value; }
    // The font object itself: callers change its fields.
    TTextFont& TextFont() { return FTextFont; }
    const TTextFont& TextFont() const { return FTextFont; }
    TStoredColor BgColor() const { return FBgColor; }
    void SetBgColor(TStoredColor Value) { FBgColor = Value; }
    bool PromptMinToTray() const { return FPromptMinToTray; }
    void SetPromptMinToTray(bool Value) { FPromptMinToTray = Value; }
    const TBoundsRect& WinBounds() const { return FWinBounds; }
    void SetWinBounds(const TBoundsRect& Value) { FWinBounds = Value; }
    const TBoundsRect& MonitorBounds() const { return FMonitorBounds; }
    void SetMonitorBounds(const TBoundsRect& Value) { FMonitorBounds = Value; }
    bool WinMaximized() const { return FWinMaximized; }
    void SetWinMaximized(bool Value) { FWinMaximized = Value; }
    qint32 PageIndex() const { return FPageIndex; }
    void SetPageIndex(qint32 Value) { FPageIndex = Value; }
    TVirtualKey HotKeyBase() const { return FHotKeyBase; }
    void SetHotKeyBase(TVirtualKey Value) { FHotKeyBase = Value; }
    THotKeyModifiers HotKeyModifiers() const { return FHotKeyModifiers; }
    void SetHotKeyModifiers(THotKeyModifiers Value) { FHotKeyModifiers = Value; }
    const QString& InsertLineText() const { return FInsertLineText; }
    void SetInsertLineText(const QString& Value) { FInsertLineText = Value; }
    const QString& InsertDateText() const { return FInsertDateText; }
    void SetInsertDateText(const QString& Value) { FInsertDateText = Value; }
    const QString& InsertLineDateText() const { return FInsertLineDateText; }
    void SetInsertLineDateText(const QString& Value) { FInsertLineDateText = Value; }
    // One item per user insert text, each the comma text of its lines (LinesToCommaText).
    const QStringList& InsertCustomList() const { return FInsertCustomList; }
    void SetInsertCustomList(const QStringList& Value) { FInsertCustomList = Value; }
    // The page history: on or off, and the size its database is kept within.
    bool PageHistory() const { return FPageHistory; }
    void SetPageHistory(bool Value) { FPageHistory = Value; }
    qint32 PageHistoryLimitMB() const { return FPageHistoryLimitMB; }
    void SetPageHistoryLimitMB(qint32 Value) { FPageHistoryLimitMB = Value; }
    static bool IsValidHistoryLimit(qint64 MB) { return MB >= 16 && MB <= 65536; }
    // The encoding chosen when a page was last saved to a file.
    TSaveEncoding SaveEncoding() const { return FSaveEncoding; }
    void SetSaveEncoding(TSaveEncoding Value) { FSaveEncoding = Value; }
    // The interface language the user chose; it takes effect at the next start.
    TUiLanguageChoice UiLanguage() const { return FUiLanguage; }
    void SetUiLanguage(TUiLanguageChoice Value) { FUiLanguage = Value; }

private:
    class TReader;
    class TWriter;
    template <typename TVisitor> void VisitSettings(TVisitor& Visitor);
    void SetDefaults();
    void ReadSettings();
    void WriteSettings();
    template <typename TAccess> bool AccessFile(TAccess Access);
    void NoteUnreadable(const QByteArray& Original);

    bool FRunOnStartup;
    bool FMinOnClose;
    TDblClickTitleActionType FDblClickTitleActionType;
    bool FWordWrap;
    bool FStayOnTop;
    TTextFont FTextFont;
    TStoredColor FBgColor;
    bool FPromptMinToTray;
    TBoundsRect FWinBounds;
    TBoundsRect FMonitorBounds;
    bool FWinMaximized;
    qint32 FPageIndex;
    TVirtualKey FHotKeyBase;
    THotKeyModifiers FHotKeyModifiers;
    TSaveEncoding FSaveEncoding;
    TUiLanguageChoice FUiLanguage;
    QString FInsertLineText;
    QString FInsertDateText;
    QString FInsertLineDateText;
    QStringList FInsertCustomList;
    bool FPageHistory;
    qint32 FPageHistoryLimitMB;
    QString FLastFileError;
    QString FFailureToReport;
    bool FFailureReported = false;
    bool FUnreadable = false;
    QString FUnreadableCopy;
};

// The program's settings for the whole run; main() creates it before any window and destroys it
// after the last one.
extern TAppConfigMgr* AppConfig;
