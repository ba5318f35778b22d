/*
 * Checks how the settings class loads, repairs and saves Config.ini, using real files in a
 * temporary folder that stands in for the program folder. A typical test writes raw bytes, builds
 * a TAppConfigMgr (which loads them and adds missing keys), checks its getters, then reads the
 * file back as bytes or through a separate TMemIniFile. The manager also saves when it is
 * destroyed, so many tests keep it in an inner block and look at the file after that block.
 * ExpectSameSettings compares two managers after a round trip.
 */
#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// googletest builds a new fixture for each test, so a test starts with an empty folder. The
// override is taken back in TearDown, before Folder deletes the directory. A manager must be a
// local of the test body, so that its last save still goes to this folder.
class AppSettings : public ::testing::Test {
protected:
    void SetUp() override { SetAppPathOverride(Folder.path()); }
    void TearDown() override { SetAppPathOverride(QString()); }

    QString ConfigPath() const { return Folder.filePath(u"Config.ini"_s); }
    void WriteConfig(const QByteArray& Bytes) const { WriteFileAtomic(ConfigPath(), Bytes); }
    QByteArray ConfigBytes() const { return ReadFileBytes(ConfigPath()); }
    // Parses the file anew at each call, so it shows what is on disk at that moment and not what a
    // living manager holds in memory.
    TMemIniFile StoredIni() const { return TMemIniFile(ConfigBytes()); }
    // The odd default tells an absent key from one stored with an empty value, such as
    // "InsertCustomList=".
    QString StoredValue(const QString& Key) const {
        return StoredIni().ReadString(u"Config"_s, Key, u"<missing>"_s);
    }

    QTemporaryDir Folder;
};

// A literal with the NULs it holds.
template <size_t N> QByteArray Raw(const char (&Text)[N]) {
    // N counts the closing NUL of the literal: "a\0b" has N = 4 and gives 3 bytes. Building the
    // QByteArray from the pointer alone would stop at the first NUL.
    return QByteArray(Text, N - 1);
}

// Uses EXPECT, so one run lists all settings that differ. A setting added to the class needs a
// line here, or the round-trip tests will not notice its loss. The font and the two rectangles are
// compared whole, which covers 13 of the 32 keys.
void ExpectSameSettings(const TAppConfigMgr& A, const TAppConfigMgr& B) {
    EXPECT_EQ(A.RunOnStartup(), B.RunOnStartup());
    EXPECT_EQ(A.MinOnClose(), B.MinOnClose());
    EXPECT_EQ(A.DblClickTitleActionType(), B.DblClickTitleActionType());
    EXPECT_EQ(A.WordWrap(), B.WordWrap());
    EXPECT_EQ(A.StayOnTop(), B.StayOnTop());
    EXPECT_EQ(A.TextFont(), B.TextFont());
    EXPECT_EQ(A.BgColor(), B.BgColor());
    EXPECT_EQ(A.PromptMinToTray(), B.PromptMinToTray());
    EXPECT_EQ(A.WinBounds(), B.WinBounds());
    EXPECT_EQ(A.MonitorBounds(), B.MonitorBounds());
    EXPECT_EQ(A.WinMaximized(), B.WinMaximized());
    EXPECT_EQ(A.PageIndex(), B.PageIndex());
    EXPECT_EQ(A.HotKeyBase(), B.HotKeyBase());
    EXPECT_EQ(A.HotKeyModifiers(), B.HotKeyModifiers());
    EXPECT_EQ(A.InsertLineText(), B.InsertLineText());
    EXPECT_EQ(A.InsertDateText(), B.InsertDateText());
    EXPECT_EQ(A.InsertLineDateText(), B.InsertLineDateText());
    EXPECT_EQ(A.InsertCustomList(), B.InsertCustomList());
    EXPECT_EQ(A.PageHistory(), B.PageHistory());
    EXPECT_EQ(A.PageHistoryLimitMB(), B.PageHistoryLimitMB());
    EXPECT_EQ(A.SaveEncoding(), B.SaveEncoding());
    EXPECT_EQ(A.UiLanguage(), B.UiLanguage());
}

// The exact bytes of a fresh file: key order, CR LF and the blank line after the section all
// count. Colours are stored as signed 32-bit numbers, so -16777211 is 0xFF000005.
// InsertLineDateText is one line of the file, split here over two literals.
const char DefaultSection[] = "[Config]\r\n"
                              "RunOnStartup=True\r\n"
                              "MinOnClose=True\r\n"
                              "DblClickTitleActionType=1\r\n"
                              "WordWrap=True\r\n"
                              "StayOnTop=False\r\n"
                              "FontName=宋体\r\n"
                              "FontSize=9\r\n"
                              "FontStyle=0\r\n"
                              "FontColor=0\r\n"
                              "FontCharset=134\r\n"
                              "BgColor=-16777211\r\n"
                              "PromptMinToTray=True\r\n"
                              "WinLeft=0\r\n"
                              "WinTop=0\r\n"
                              "WinRight=0\r\n"
                              "WinBottom=0\r\n"
                              "MonitorLeft=0\r\n"
                              "MonitorTop=0\r\n"
                              "MonitorRight=0\r\n"
                              "MonitorBottom=0\r\n"
                              "WinMaximized=False\r\n"
                              "PageIndex=0\r\n"
                              "HotKeyBase=59\r\n"
                              "HotKeyModifiers=4\r\n"
                              "InsertLineText=crlf() + chars('-', 80) + crlf()\r\n"
                              "InsertDateText=date() + ' ' + time()\r\n"
                              "InsertLineDateText=crlf() + chars('-', 29) + ' ' + date() + ' ' + "
                              "time() + ' ' + chars('-', 30) + crlf()\r\n"
                              "InsertCustomList=\r\n"
                              "PageHistory=True\r\n"
                              "PageHistoryLimitMB=256\r\n"
                              "SaveEncoding=0\r\n"
                              "UiLanguage=0\r\n"
                              "\r\n";

} // namespace

// The getters checked inside the block tie the names to the stored numbers: vkZ is written as 59,
// moAlt as 4 and dctDeletePage as 1.
TEST_F(AppSettings, FirstStartWritesEveryKeyInOrder) {
    {
        TAppConfigMgr Config;
        EXPECT_TRUE(Config.LastFileError().isEmpty());
        EXPECT_TRUE(QFile::exists(ConfigPath())); // loading created the file
        EXPECT_EQ(Config.HotKeyBase(), vkZ);
        EXPECT_EQ(Config.HotKeyModifiers(), THotKeyModifiers({moAlt}));
        EXPECT_EQ(Config.DblClickTitleActionType(), dctDeletePage);
        EXPECT_EQ(Config.BgColor(), StoredWindowColor);
        EXPECT_EQ(Config.TextFont().Name, QString::fromUtf8("宋体"));
        EXPECT_TRUE(Config.InsertCustomList().isEmpty());
    }
    // Compared after the block, so the save made by the destructor is covered as well as the one
    // made by loading.
    EXPECT_EQ(ConfigBytes(), QByteArray(DefaultSection));
}

// Read at every start and written at every end: a file that already holds every setting as it
// stands is not written again (no flush to the disk for nothing).
TEST_F(AppSettings, AnUnchangedFileIsNotWrittenAgain) {
    { TAppConfigMgr First; }
    // The inode serves as the witness for a write, which does not depend on the resolution of file
    // times.
    struct stat Before;
    ASSERT_EQ(::stat(QFile::encodeName(ConfigPath()).constData(), &Before), 0);
    {
        TAppConfigMgr Again;
        EXPECT_TRUE(Again.Save());
        // Set before the second stat on purpose: the unchanged inode then also shows that a setter
        // changes memory and leaves the file alone. The destructor at the end of the block writes
        // the new value.
        Again.SetWordWrap(false);
        struct stat Unchanged;
        ASSERT_EQ(::stat(QFile::encodeName(ConfigPath()).constData(), &Unchanged), 0);
        EXPECT_EQ(Unchanged.st_ino, Before.st_ino); // replaced files get a new inode
    }
    struct stat After;
    ASSERT_EQ(::stat(QFile::encodeName(ConfigPath()).constData(), &After), 0);
    EXPECT_NE(After.st_ino, Before.st_ino);
    EXPECT_TRUE(ConfigBytes().contains("WordWrap=False\r\n"));
}

// The setters move their settings away from the defaults. A key that were dropped by the save
// would come back as its default and fail the comparison.
TEST_F(AppSettings, EverySettingSurvivesSaveAndLoad) {
    TAppConfigMgr Config;
    Config.SetRunOnStartup(false);
    Config.SetMinOnClose(false);
    Config.SetDblClickTitleActionType(dctChgPageTitle);
    Config.SetWordWrap(false);
    Config.SetStayOnTop(true);
    // TextFont() gives a reference that can be assigned to, so the whole font is replaced at once,
    // in the order name, size, style, colour, character set.
    Config.TextFont() = {QString::fromUtf8("Noto Sans CJK SC 黑体"),
                         14,
                         {fsBold, fsStrikeOut},
                         RgbToStoredColor(0x123456),
                         0};
    Config.SetBgColor(RgbToStoredColor(0xFFEEDD));
    Config.SetPromptMinToTray(false);
    // A monitor to the left of the main one has negative coordinates, so the sign has to survive
    // the file.
    Config.SetWinBounds({-1920, 10, -1000, 610});
    Config.SetMonitorBounds({-1920, 0, 0, 1040});
    Config.SetWinMaximized(true);
    Config.SetPageIndex(7);
    Config.SetHotKeyBase(vkF12);
    Config.SetHotKeyModifiers({moControl, moWin});
    Config.SetInsertLineText(u"'=' + chars('=', 10)"_s);
    Config.SetInsertDateText(QString::fromUtf8("'日期: ' + date()"));
    Config.SetInsertLineDateText(u"time() + '\t'"_s);
    // Entries chosen to strain the joining and splitting of the list: one that is itself comma
    // text with a line break and quotes, one outside ASCII, an empty one, and one with a comma
    // that must not become two entries.
    Config.SetInsertCustomList({u"date()"_s, LinesToCommaText(u"'a b'\r\n\"q\", x"_s),
                                QString::fromUtf8("'中文'"), u""_s, u"a,b"_s});
    Config.SetSaveEncoding(seUtf16);
    Config.SetUiLanguage(ulEnglish);
    ASSERT_TRUE(Config.Save());
    // Loaded while Config is still alive, so this reads what Save wrote and owes nothing to the
    // destructor.
    TAppConfigMgr Reloaded;
    ExpectSameSettings(Reloaded, Config);
    // Stored with the documented encodings, not just readable by this program.
    EXPECT_EQ(StoredValue(u"FontStyle"_s), u"9"_s);
    // The stored colour has red in its low byte: RGB 0x123456 becomes 0x563412, written as
    // 5649426.
    EXPECT_EQ(StoredValue(u"FontColor"_s), QString::number(0x563412));
    EXPECT_EQ(StoredValue(u"HotKeyBase"_s), u"87"_s);
    // The modifiers are added up as bits: moControl is 2 and moWin is 8, which gives 10.
    EXPECT_EQ(StoredValue(u"HotKeyModifiers"_s), u"10"_s);
    EXPECT_EQ(StoredValue(u"WinLeft"_s), u"-1920"_s);
    EXPECT_EQ(StoredValue(u"DblClickTitleActionType"_s), u"2"_s);
    EXPECT_EQ(StoredValue(u"SaveEncoding"_s), u"1"_s);
    EXPECT_EQ(StoredValue(u"UiLanguage"_s), u"2"_s);
}

// The list is joined to comma text, turned into bytes and written as hex digits. For date() and
// time() the 2C in the middle is the comma: 646174652829, 2C, 74696D652829. An expression with
// spaces is quoted when it becomes comma text, and its quotes are doubled when the list is joined.
TEST_F(AppSettings, CustomListIsStoredAsHexOfItsCommaText) {
    struct Case {
        QStringList List;
        QString Stored;
    } Cases[] = {
        {{u"date()"_s}, u"646174652829"_s},
        {{u"date()"_s, u"time()"_s}, u"6461746528292C74696D652829"_s},
        {{LinesToCommaText(u"'abc' + date()"_s)},
         BytesToHex(R"x("""'abc' + date()""")x")}, // quoted once per level
        {{}, u""_s},
        {{QString::fromUtf8("é")}, u"C3A9"_s}, // the locale's encoding
    };
    // The passes share one file, so a manager starts with the list of the pass before. The empty
    // list comes after a filled one and therefore has to overwrite stored text, not just leave a
    // default.
    for (const Case& C : Cases) {
        TAppConfigMgr Config;
        Config.SetInsertCustomList(C.List);
        ASSERT_TRUE(Config.Save());
        EXPECT_EQ(StoredValue(u"InsertCustomList"_s), C.Stored);
    }
}

TEST_F(AppSettings, ForeignKeysAndSectionsAreKept) {
    // Config is not the first section, and WordWrap stands behind an unknown key, out of its usual
    // place. A rewrite that sorted or rebuilt the file would show in the checks below.
    WriteConfig("[Other]\r\na=1\r\n[Config]\r\nZed=1\r\nWordWrap=False\r\n");
    {
        TAppConfigMgr Config;
        EXPECT_FALSE(Config.WordWrap());
    }
    const TMemIniFile Ini = StoredIni();
    EXPECT_EQ(Ini.SectionNames().size(), 2);
    EXPECT_EQ(Ini.ReadString(u"Other"_s, u"a"_s, u""_s), u"1"_s);
    // Keys of the file first, in their order; the missing ones follow in table order.
    const QStringList Keys = Ini.KeyNames(u"Config"_s);
    // The 32 known keys and the foreign Zed. With Zed at 0 and WordWrap at 1, the other 31 fill 2
    // to 32, which puts the last five at 28 to 32. A new setting changes this count and the tail
    // compared below.
    ASSERT_EQ(Keys.size(), 33);
    EXPECT_EQ(Keys.mid(0, 4),
              QStringList({u"Zed"_s, u"WordWrap"_s, u"RunOnStartup"_s, u"MinOnClose"_s}));
    // WordWrap belongs between these two in table order; it is passed over here because the file
    // already had it.
    EXPECT_EQ(Keys.mid(4, 2), QStringList({u"DblClickTitleActionType"_s, u"StayOnTop"_s}));
    // The keys added in later versions come last, the newest at the end.
    EXPECT_EQ(Keys.mid(28),
              QStringList({u"InsertCustomList"_s, u"PageHistory"_s, u"PageHistoryLimitMB"_s,
                           u"SaveEncoding"_s, u"UiLanguage"_s}));
}

TEST_F(AppSettings, DamagedFileGivesDefaultsKeyByKey) {
    QByteArray Binary;
    // Fixed noise, the same at each run. As 7919 is odd, 256 steps in a row give each byte value
    // once, so the 4096 bytes hold each value 16 times, line ends, NULs and '=' included.
    for (int I = 0; I < 4096; ++I)
        Binary.append(char((I * 7919 + 13) % 256));
    using TCheck = std::function<void(const TAppConfigMgr&)>;
    // What names the case in a failure message, Bytes is the whole file, and Check looks at the
    // manager that loaded it. The loop below adds the checks that the cases have in common.
    struct Case {
        const char* What;
        QByteArray Bytes;
        TCheck Check;
    } Cases[] = {
        {"binary", "[Config]\n" + Binary,
         [](const TAppConfigMgr& C) {
             EXPECT_TRUE(C.WordWrap());
         }},
        {"NULs", Raw("[Config]\nWordWrap=\0False\nFontName=Ari\0al\n"),
         [](const TAppConfigMgr& C) {
             // The NUL in front of the word does not keep it from being read as False, while in
             // the font name the NUL is kept as one of six characters.
             EXPECT_FALSE(C.WordWrap());
             EXPECT_EQ(C.TextFont().Name, QString::fromLatin1("Ari\0al", 6));
         }},
        {"odd-length custom list", "[Config]\nInsertCustomList=64617465282\n",
         [](const TAppConfigMgr& C) {
             // Eleven digits do not make whole bytes, so the value is dropped as a whole and not
             // read up to the last full pair.
             EXPECT_TRUE(C.InsertCustomList().isEmpty());
         }},
        {"non-hex custom list", "[Config]\nInsertCustomList=6461ZZ\n",
         [](const TAppConfigMgr& C) {
             // The valid start 6461 is not kept as "da": one bad pair empties the list.
             EXPECT_TRUE(C.InsertCustomList().isEmpty());
         }},
        {"custom list with a NUL byte", "[Config]\nInsertCustomList=610062\n",
         [](const TAppConfigMgr& C) {
             // The bytes are 61 00 62. The NUL separates entries as a blank would, which gives "a"
             // and "b".
             EXPECT_EQ(C.InsertCustomList(), QStringList({u"a"_s, u"b"_s}));
         }},
        {"huge numbers",
         "[Config]\nHotKeyBase=99999999999\nPageIndex=99999999999\nFontSize=2147483647\n"
         "WinLeft=-2147483648\n",
         [](const TAppConfigMgr& C) {
             // 99999999999 does not fit in 32 bits and gives the default. The font size does fit
             // but lies above the accepted maximum of 1638, while WinLeft has no range of its own
             // and keeps even the smallest 32-bit number.
             EXPECT_EQ(C.HotKeyBase(), vkZ);
             EXPECT_EQ(C.PageIndex(), 0);
             EXPECT_EQ(C.TextFont().Size, 9);
             EXPECT_EQ(C.WinBounds().Left, INT32_MIN);
         }},
        {"negative numbers",
         "[Config]\nHotKeyBase=-1\nHotKeyModifiers=-4\nDblClickTitleActionType=-1\n"
         "FontCharset=-1\nFontSize=-9\nPageIndex=-3\n",
         [](const TAppConfigMgr& C) {
             EXPECT_EQ(C.HotKeyBase(), vkZ);
             // Negative bits are refused as a whole and not masked: -4 would otherwise leave
             // higher bits set.
             EXPECT_EQ(C.HotKeyModifiers(), THotKeyModifiers({moAlt}));
             EXPECT_EQ(C.DblClickTitleActionType(), dctDeletePage);
             EXPECT_EQ(C.TextFont().Charset, 255); // the low byte of -1
             EXPECT_EQ(C.TextFont().Size, 9);
             EXPECT_EQ(C.PageIndex(), -3); // the window ignores pages it does not have
         }},
        {"just out of range",
         "[Config]\nHotKeyBase=103\nHotKeyModifiers=16\nDblClickTitleActionType=3\n"
         "FontStyle=16\nFontCharset=256\nFontSize=0\nFontColor=-16777185\nBgColor=305419896\n"
         "SaveEncoding=2\nUiLanguage=3\n",
         [](const TAppConfigMgr& C) {
             // Most values here lie one step past the last accepted one and belong to the case
             // "just in range" below: 103 and 102 for the key, 16 and 15 for the modifiers, 3 and
             // 2 for the title action. Change both cases together when a range grows.
             EXPECT_EQ(C.SaveEncoding(), seUtf8);
             EXPECT_EQ(C.UiLanguage(), ulAuto);
             EXPECT_EQ(C.HotKeyBase(), vkZ);
             EXPECT_EQ(C.HotKeyModifiers(), THotKeyModifiers({moAlt}));
             EXPECT_EQ(C.DblClickTitleActionType(), dctDeletePage);
             // The font's style and character set are bytes: they keep the low 8 bits.
             EXPECT_EQ(C.TextFont().Style.Bits(), 16);
             // 16 is the first bit above the four named styles. It is kept as stored but switches
             // none of them on.
             EXPECT_FALSE(C.TextFont().Style.Contains(fsBold));
             EXPECT_EQ(C.TextFont().Charset, 0);
             EXPECT_EQ(C.TextFont().Size, 9);
             // -16777185 is 0xFF00001F, one above the last system colour accepted, 0xFF00001E. The
             // background value is 0x12345678, whose high byte is neither 00 nor FF.
             EXPECT_EQ(C.TextFont().Color, StoredBlack);
             EXPECT_EQ(C.BgColor(), StoredWindowColor);
         }},
        {"history size limit out of range", "[Config]\nPageHistory=False\nPageHistoryLimitMB=15\n",
         [](const TAppConfigMgr& C) {
             // A bad limit costs only itself: PageHistory next to it keeps the False that was
             // read.
             EXPECT_FALSE(C.PageHistory());
             EXPECT_EQ(C.PageHistoryLimitMB(), 256);
         }},
        {"font style and character set beyond a byte", "[Config]\nFontStyle=258\nFontCharset=390\n",
         [](const TAppConfigMgr& C) {
             // 258 is 256 + 2, and its low byte 2 is italic. 390 is 256 + 134, which leaves 134.
             EXPECT_EQ(C.TextFont().Style, TFontStyles({fsItalic}));
             EXPECT_EQ(C.TextFont().Charset, 134);
         }},
        {"just in range",
         "[Config]\nHotKeyBase=102\nHotKeyModifiers=15\nDblClickTitleActionType=2\n"
         "FontStyle=15\nFontCharset=0\nFontSize=1638\nFontColor=-16777186\nBgColor=16777215\n",
         [](const TAppConfigMgr& C) {
             EXPECT_EQ(C.HotKeyBase(), vkApps);
             EXPECT_EQ(C.HotKeyModifiers().Bits(), 15);
             EXPECT_EQ(C.DblClickTitleActionType(), dctChgPageTitle);
             EXPECT_EQ(C.TextFont().Style.Bits(), 15);
             EXPECT_EQ(C.TextFont().Charset, 0);
             EXPECT_EQ(C.TextFont().Size, 1638);
             // -16777186 written as an unsigned 32-bit number.
             EXPECT_EQ(C.TextFont().Color, TStoredColor(0xFF00001E));
             EXPECT_EQ(C.BgColor(), 0xFFFFFF);
         }},
        {"missing section", "[Other]\nWordWrap=False\n",
         [](const TAppConfigMgr& C) {
             EXPECT_TRUE(C.WordWrap());
         }},
        {"repeated keys and sections",
         "[Config]\nWordWrap=False\nWordWrap=True\n[config]\nStayOnTop=1\n",
         [](const TAppConfigMgr& C) {
             // Of two equal keys the first one counts. The second section differs only in case and
             // is still read, so StayOnTop=1 takes effect.
             EXPECT_FALSE(C.WordWrap());
             EXPECT_TRUE(C.StayOnTop());
         }},
        {"lines without '='", "[Config]\nWordWrap\nHotKeyBase\n",
         [](const TAppConfigMgr& C) {
             EXPECT_TRUE(C.WordWrap());
             EXPECT_EQ(C.HotKeyBase(), vkZ);
         }},
        {"numbers and words as Booleans", "[Config]\nWordWrap=0\nMinOnClose=yes\nStayOnTop=TRUE\n",
         [](const TAppConfigMgr& C) {
             // StayOnTop is the telling one for case: its default is False, so True can only come
             // from reading "TRUE". In the same way WordWrap, True by default, shows that 0 means
             // False.
             EXPECT_FALSE(C.WordWrap());
             EXPECT_TRUE(C.MinOnClose());
             EXPECT_TRUE(C.StayOnTop());
         }},
        {"modifier bits", "[Config]\nHotKeyModifiers=6\n",
         [](const TAppConfigMgr& C) {
             // 6 is 2 + 4, Control and Alt.
             EXPECT_EQ(C.HotKeyModifiers(), THotKeyModifiers({moControl, moAlt}));
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // The manager of the previous pass is gone by now, so its last save cannot overwrite these
        // bytes.
        WriteConfig(C.Bytes);
        TAppConfigMgr Config;
        // Damaged content is no file error: reading and rewriting both worked.
        EXPECT_TRUE(Config.LastFileError().isEmpty());
        C.Check(Config);
        // Values that were replaced or cut to a byte are written in their new form. The second
        // load has to agree with that form, or the settings would drift from start to start.
        ASSERT_TRUE(Config.Save());
        TAppConfigMgr Reloaded; // what was saved reads back the same
        ExpectSameSettings(Reloaded, Config);
    }
}

TEST_F(AppSettings, TextKeysKeepTheirCharactersInAMarkedFile) {
    QStringEncoder Encoder(QStringConverter::Utf16LE);
    // The encoder writes no byte order mark by default, so FF FE is put in front by hand.
    WriteConfig("\xFF\xFE" + QByteArray(Encoder.encode(
                                 QString::fromUtf8("[Config]\r\nInsertDateText=日期\r\n"))));
    {
        TAppConfigMgr Config;
        EXPECT_EQ(Config.InsertDateText(), QString::fromUtf8("日期"));
    }
    // The missing keys made a rewrite necessary, and it kept the encoding of the file.
    // SaveEncoding stands at its default, seUtf8, here and has no say in it.
    EXPECT_TRUE(ConfigBytes().startsWith("\xFF\xFE"));
    EXPECT_EQ(StoredValue(u"InsertDateText"_s), QString::fromUtf8("日期"));
}

// A value in another encoding (a font name in GBK) is no valid text here: its bytes become
// characters of their own, which the rewrite keeps, and the file as it was stays beside.
TEST_F(AppSettings, ValuesInAnotherEncodingLoseNoByte) {
    const QByteArray Gbk = "\xCB\xCE\xCC\xE5"; // 宋体
    // The second value is valid UTF-8 in the same file. The bad font name must not drag it into
    // the byte-by-byte reading.
    const QByteArray Stored =
        "[Config]\r\nFontName=" + Gbk + "\r\nInsertDateText=\xE6\x97\xA5" + "\r\n";
    WriteConfig(Stored);
    {
        TAppConfigMgr Config;
        // Each of the four bytes becomes the character with the same number, so the name has four
        // characters and not two.
        EXPECT_EQ(Config.TextFont().Name, QString::fromLatin1(Gbk));
        EXPECT_EQ(Config.InsertDateText(), QStringLiteral("日"));
    }
    EXPECT_EQ(ReadFileBytes(Folder.filePath(u".originals/Config.ini"_s)), Stored);
    // The rewritten file holds those characters as text; turning them back to Latin-1 gives the
    // four original bytes.
    EXPECT_EQ(StoredValue(u"FontName"_s).toLatin1(), Gbk);
    EXPECT_EQ(StoredValue(u"InsertDateText"_s), QStringLiteral("日"));
    // Once rewritten the file is valid text: no further copy.
    { TAppConfigMgr Again; }
    EXPECT_EQ(QDir(Folder.filePath(u".originals"_s)).entryList(QDir::Files).size(), 1);
}

// Bytes in front of the section are read past; a file that still gives no setting at all is
// kept aside before it is rewritten, and the user is to be told once that the defaults are in
// use and where the original is.
TEST_F(AppSettings, AFileWithoutSettingsIsKeptAndTold) {
    const QByteArray Section = "[Config]\r\nWordWrap=False\r\n";
    // Read and Told are separate because both can be false: an empty or blank file gives no
    // setting, but it also had nothing to lose. Behind a stray UTF-16 mark the ASCII bytes are
    // taken in pairs, so the section name is not found.
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Read; // WordWrap=False was read
        bool Told;
    } Cases[] = {
        {"two stray bytes before the section", "\xC3\x28" + Section, true, false},
        {"a stray mark and a character", "\xEF\xBBx" + Section, true, false},
        {"a stray UTF-16 mark", "\xFF\xFE" + Section, false, true},
        {"text, but no section", "WordWrap=False\r\n", false, true},
        {"another program's section only", "[Other]\r\nWordWrap=False\r\n", false, true},
        {"an empty file", "", false, false},
        {"blank lines only", "\r\n \r\n", false, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Clears the copy of the pass before, so that a copy found below belongs to this case and
        // has the plain name.
        QDir(Folder.filePath(u".originals"_s)).removeRecursively();
        WriteConfig(C.Bytes);
        TAppConfigMgr Config;
        // The default is True and the files say False, so WordWrap is the opposite of Read.
        EXPECT_EQ(Config.WordWrap(), !C.Read);
        QString Copy;
        EXPECT_EQ(Config.TakeUnreadableNotice(Copy), C.Told);
        EXPECT_FALSE(Config.TakeUnreadableNotice(Copy)); // once
        if (C.Told) {
            EXPECT_EQ(Copy, Folder.filePath(u".originals/Config.ini"_s));
            // The copy must hold the bytes as they were before the rewrite, stray marks included.
            EXPECT_EQ(ReadFileBytes(Copy), C.Bytes);
        }
    }
}

// Config.ini in a folder's place, or a folder that cannot be written: the first failure is
// handed out to be told, and no later one.
TEST_F(AppSettings, AFailureIsReportedOnce) {
    // A directory under the file's name makes both reading and replacing fail, whatever rights the
    // user running the tests has.
    ASSERT_TRUE(QDir().mkdir(ConfigPath()));
    TAppConfigMgr Config;
    // The failure comes from the constructor, before any call to Save, and its text names the
    // path.
    const QString First = Config.TakeFailureToReport();
    EXPECT_TRUE(First.contains(ConfigPath())) << First.toStdString();
    EXPECT_EQ(Config.TakeFailureToReport(), u""_s);
    Config.SetWordWrap(false);
    // A second real failure, so that the empty answer below shows it being held back and not
    // merely absent.
    EXPECT_FALSE(Config.Save());
    EXPECT_EQ(Config.TakeFailureToReport(), u""_s);

    ASSERT_TRUE(QDir().rmdir(ConfigPath()));
    // With the directory gone a new manager can write, and then it has nothing to hand out.
    TAppConfigMgr Fine;
    EXPECT_TRUE(Fine.Save());
    EXPECT_EQ(Fine.TakeFailureToReport(), u""_s);
}

TEST_F(AppSettings, UnwritableFolderNeverStopsTheProgram) {
    // The program folder lies below a plain file, so nothing can be created there.
    QFile Blocker(Folder.filePath(u"file"_s));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    // A path that leads through a plain file cannot be created even by root, which changed
    // permission bits would not ensure.
    SetAppPathOverride(Folder.filePath(u"file/sub"_s));
    // Held by pointer so that the destructor, with its own failing save, can be run inside the
    // last check.
    auto Config = std::make_unique<TAppConfigMgr>();
    EXPECT_FALSE(Config->LastFileError().isEmpty());
    EXPECT_TRUE(Config->WordWrap());
    Config->SetWordWrap(false);
    EXPECT_FALSE(Config->Save());
    EXPECT_FALSE(Config->WordWrap()); // still in memory
    EXPECT_NO_THROW(Config.reset());
}

// The failed load leaves the defaults in use. Saving those over whatever stands there would
// destroy it, so Save has to refuse, and the directory must still be there afterwards.
TEST_F(AppSettings, UnreadableFileIsNeverOverwritten) {
    ASSERT_TRUE(QDir().mkdir(ConfigPath()));
    TAppConfigMgr Config;
    EXPECT_FALSE(Config.LastFileError().isEmpty());
    EXPECT_TRUE(Config.WordWrap());
    EXPECT_FALSE(Config.Save());
    EXPECT_TRUE(QFileInfo(ConfigPath()).isDir());
}

TEST_F(AppSettings, ReadOnlyFolderKeepsTheLoadedSettings) {
    const QByteArray Stored = "[Config]\nWordWrap=False\n";
    WriteConfig(Stored);
    const QByteArray Folder8 = QFile::encodeName(Folder.path());
    // The immutable flag stops even root from creating or renaming entries in the folder, while
    // the file in it stays readable. Setting it needs privileges and a file system that supports
    // it; without them the test is skipped.
    if (system(QByteArray("chattr +i '" + Folder8 + "' 2>/dev/null").constData()) != 0)
        GTEST_SKIP() << "cannot make the folder read-only here";
    // The results are kept here and checked after the flag is removed. Nothing between the two
    // chattr calls may leave the test early: the temporary folder could not be deleted while the
    // flag is set.
    bool SaveFailed = false;
    QString Error;
    {
        TAppConfigMgr Config;
        Error = Config.LastFileError();
        // The load has an error, since the missing keys could not be written, and still gives the
        // value it read.
        EXPECT_FALSE(Config.WordWrap());
        Config.SetStayOnTop(true);
        SaveFailed = !Config.Save();
    }
    // Read after the block, so the attempt made by the destructor is covered too.
    EXPECT_EQ(ConfigBytes(), Stored); // neither the load nor the saves touched it
    ASSERT_EQ(system(QByteArray("chattr -i '" + Folder8 + "'").constData()), 0);
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_TRUE(SaveFailed);
    // The same folder without the flag: loading and saving work again, which ties the failures
    // above to the flag.
    TAppConfigMgr Writable;
    EXPECT_TRUE(Writable.Save());
    EXPECT_TRUE(Writable.LastFileError().isEmpty());
}
