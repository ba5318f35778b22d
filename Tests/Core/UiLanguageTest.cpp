#include "Core/Settings/UiLanguage.h"
#include "Core/AppUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(UiLanguage, LocaleDecidesWhenNothingIsChosen) {
    const struct {
        QString Locale;
        TUiLanguage Expected;
    } Cases[] = {
        {u"zh_CN.UTF-8"_s, uiChinese},
        {u"zh_TW.Big5"_s, uiChinese},
        {u"zh"_s, uiChinese},
        {u"zh_CN.GB18030@stroke"_s, uiChinese},
        // No locale at all speaks the program's own language.
        {u"C"_s, uiChinese},
        {u"C.UTF-8"_s, uiChinese},
        {u"POSIX"_s, uiChinese},
        {QString(), uiChinese},
        {u"en_US.UTF-8"_s, uiEnglish},
        {u"de_DE@euro"_s, uiEnglish},
        {u"ja_JP"_s, uiEnglish},
        // Not Chinese merely for starting with the same letters.
        {u"zu_ZA"_s, uiEnglish},
        {u"zhx"_s, uiEnglish},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(ResolveUiLanguage(ulAuto, C.Locale), C.Expected) << C.Locale.toStdString();
        EXPECT_EQ(ResolveUiLanguage(ulChinese, C.Locale), uiChinese);
        EXPECT_EQ(ResolveUiLanguage(ulEnglish, C.Locale), uiEnglish);
    }
}

TEST(UiLanguage, MessagesLocaleFollowsThePosixOrder) {
    const QByteArray Saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "en_GB.UTF-8");
    qputenv("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(MessagesLocaleName(), u"en_GB.UTF-8"_s); // an empty LC_ALL counts as unset
    qputenv("LC_ALL", "C");
    EXPECT_EQ(MessagesLocaleName(), u"C"_s);
    qputenv("LC_ALL", Saved[0]);
    qputenv("LC_MESSAGES", Saved[1]);
    qputenv("LANG", Saved[2]);
}

// The command line reads the choice from a settings file that the running program owns: it
// must take what is there and change nothing.
TEST(UiLanguage, StoredChoiceIsReadWithoutWriting) {
    const QTemporaryDir Folder;
    const QString File = Folder.filePath(u"Config.ini"_s);
    const struct {
        QByteArray Text;
        TUiLanguageChoice Expected;
    } Cases[] = {
        {"[Config]\r\nSaveEncoding=1\r\nUiLanguage=2\r\n", ulEnglish},
        {"[Config]\nuilanguage = 1\n", ulChinese},
        {"[Config]\r\nUiLanguage=3\r\n", ulAuto},
        {"[Config]\r\nUiLanguage=-1\r\n", ulAuto},
        {"[Config]\r\nUiLanguage=English\r\n", ulAuto},
        {"[Other]\r\nUiLanguage=2\r\n", ulAuto},
        {"\xff\xfe\x00\x01garbage", ulAuto},
    };
    for (const auto& C : Cases) {
        WriteFileAtomic(File, C.Text);
        EXPECT_EQ(ReadStoredUiLanguage(File), C.Expected) << C.Text.toStdString();
        EXPECT_EQ(ReadFileBytes(File), C.Text);
    }
    EXPECT_EQ(ReadStoredUiLanguage(Folder.filePath(u"Missing.ini"_s)), ulAuto);
    EXPECT_EQ(ReadStoredUiLanguage(Folder.path()), ulAuto); // a folder, not a file
}

} // namespace
