/*
 * Exercises the INI settings manager on real files in a temporary folder. Most tests write bytes,
 * load them, perhaps set a value, save, and compare the file or the typed lookups with what is
 * expected. The manager holds sections in memory between load and save, and a save combines them
 * with whatever the file contains at that moment, so the order of writing, loading, setting and
 * saving decides the result. The conversion tests leave the file out and go from SetString
 * straight to the typed getters.
 */
#include "Core/AppUtils.h"
#include "Core/FormatSettings.h"
#include "Core/Settings/BaseConfigMgr.h"
#include "Platform/Core/AppExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The manager's protected interface, opened for the tests.
class TTestConfig : public TBaseConfigMgr {
public:
    using TBaseConfigMgr::FindSection;
    using TBaseConfigMgr::GetBoolean;
    using TBaseConfigMgr::GetInteger;
    using TBaseConfigMgr::GetString;
    using TBaseConfigMgr::LoadFromIniFile;
    using TBaseConfigMgr::SaveToIniFile;
    using TBaseConfigMgr::SetBoolean;
    using TBaseConfigMgr::SetInteger;
    using TBaseConfigMgr::SetString;
};

// GoogleTest builds a new fixture for each test, so none sees another's file or settings. Within
// one test the rows of a table share the file and the manager.
class IniConfig : public ::testing::Test {
protected:
    QString FileName() const { return Folder.filePath(u"Test.ini"_s); }
    void WriteFile(const QByteArray& Bytes) const { WriteFileAtomic(FileName(), Bytes); }
    QByteArray FileBytes() const { return ReadFileBytes(FileName()); }
    // Loads the text (written in the locale's encoding) and saves it back.
    QString Normalised(const QString& Text) {
        // The bytes carry no mark, so the manager takes them to be in the locale's encoding and
        // saves them in it, which is what DecodeAnsi needs below.
        WriteFile(EncodeAnsi(Text));
        Config.LoadFromIniFile(FileName());
        Config.SaveToIniFile(FileName());
        return DecodeAnsi(FileBytes());
    }

    QTemporaryDir Folder;
    TTestConfig Config;
};

} // namespace

// Loading creates the missing file with no bytes in it instead of failing. An unknown section is a
// null pointer to FindSection, while the getters answer with the default they are given.
TEST_F(IniConfig, MissingFileGivesDefaultsAndAnEmptyFile) {
    Config.LoadFromIniFile(FileName());
    EXPECT_TRUE(QFile::exists(FileName()));
    EXPECT_TRUE(FileBytes().isEmpty());
    EXPECT_EQ(Config.FindSection(u"Config"_s), nullptr);
    EXPECT_EQ(Config.GetString(u"Config"_s, u"FontName"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(Config.GetInteger(u"Config"_s, u"FontSize"_s, 9), 9);
    EXPECT_TRUE(Config.GetBoolean(u"Config"_s, u"WordWrap"_s, true));
}

// The default is true, so a false answer proves that the key was found despite the different case.
TEST_F(IniConfig, NamesIgnoreCaseAndKeepTheirSpelling) {
    const QString Saved = Normalised(u"[config]\r\nwordwrap = false\r\n"_s);
    EXPECT_FALSE(Config.GetBoolean(u"Config"_s, u"WordWrap"_s, true));
    EXPECT_EQ(Saved, u"[config]\r\nwordwrap=false\r\n\r\n"_s);
}

// The rows also fix the saved form: CR LF after every line, no blanks around the first '=', and an
// empty line after each section, even an empty one. "k = a = b" is cut at the first '=' into the
// name "k" and the value "a = b"; "=v" has an empty name and still survives.
TEST_F(IniConfig, TextIsNormalisedOnLoadAndSave) {
    struct Case {
        const char* What;
        QString Text;
        QString Saved;
    } Cases[] = {
        {"comments, blanks and lines before the first section go",
         u"orphan=1\n; note\r\n\r\n  [ A ]  \r\n  k1 =  v 1  \r\n;k2=2\n\tk3=3\t\r\n"_s,
         u"[A]\r\nk1=v 1\r\nk3=3\r\n\r\n"_s},
        {"a repeated header continues its section", u"[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n"_s,
         u"[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n"_s},
        {"a line without '=' becomes a key with an empty value", u"[A]\nfoo\nbar=\n"_s,
         u"[A]\r\nfoo=\r\nbar=\r\n\r\n"_s},
        {"a repeated key keeps its first value once", u"[A]\nk=first\nK=second\nj=3\n"_s,
         u"[A]\r\nk=first\r\nj=3\r\n\r\n"_s},
        {"a section without keys stays in the file as it is", u"[Empty]\n[A]\nk=1\n"_s,
         u"[Empty]\r\n\r\n[A]\r\nk=1\r\n\r\n"_s},
        {"only the first '=' ends the name", u"[A]\nk = a = b\n=v\n"_s,
         u"[A]\r\nk=a = b\r\n=v\r\n\r\n"_s},
        {"every kind of line break", u"[A]\rx=1\r\ny=2\nz=3"_s,
         u"[A]\r\nx=1\r\ny=2\r\nz=3\r\n\r\n"_s},
        {"stray characters in front of the first header are read past",
         QString::fromUtf8("\x01zz[A]\nk=1\n"), u"[A]\r\nk=1\r\n\r\n"_s},
        {"... only there: later such lines are keys", u"[A]\nzz[B]\n"_s,
         u"[A]\r\nzz[B]=\r\n\r\n"_s},
    };
    // Each load must drop what the row before left in memory: the [B] of the second row would
    // otherwise turn up in the third row's file.
    for (const Case& C : Cases)
        EXPECT_EQ(Normalised(C.Text), C.Saved) << C.What;
}

// Such a section survives a save only because the file still has it; code that looks it up must
// expect null.
TEST_F(IniConfig, SectionsWithoutKeysAreNotLoaded) {
    Normalised(u"[Empty]\n[A]\nk=1\n"_s);
    EXPECT_EQ(Config.FindSection(u"Empty"_s), nullptr);
    ASSERT_NE(Config.FindSection(u"a"_s), nullptr);
}

TEST_F(IniConfig, SaveReplacesHeldSectionsAndKeepsOthers) {
    WriteFile("[Config]\r\nold=1\r\n[Other]\r\nx=1\r\n");
    Config.LoadFromIniFile(FileName());
    // Stands for another program changing the file after the load. On saving, "added" is lost and
    // x goes back to 1, because [Config] and [Other] are held in memory, while [New] is known only
    // to the file and stays.
    WriteFile("[Config]\r\nold=1\r\nadded=elsewhere\r\n[Other]\r\nx=2\r\n[New]\r\ny=3\r\n");
    Config.SetString(u"Config"_s, u"Key"_s, u"v"_s);
    Config.SaveToIniFile(FileName());
    // Each section the manager holds is written whole from memory, after those only the file has.
    EXPECT_EQ(DecodeAnsi(FileBytes()),
              u"[New]\r\ny=3\r\n\r\n[Config]\r\nold=1\r\nKey=v\r\n\r\n[Other]\r\nx=1\r\n\r\n"_s);
}

// The encoding belongs to the last load: one manager goes from UTF-8 to UTF-16 and must follow
// each time. The row without a mark needs a locale whose encoding is UTF-8.
TEST_F(IniConfig, FileIsWrittenInTheEncodingItWasReadIn) {
    const QString Text = QString::fromUtf8("[Config]\r\nFontName=宋体\r\n");
    const QString Saved = QString::fromUtf8("[Config]\r\nFontName=宋体\r\nNew=新\r\n\r\n");
    struct Case {
        QStringConverter::Encoding Encoding;
        QByteArray Mark;
    } Cases[] = {
        {QStringConverter::Utf8, ""}, // no mark: the locale's encoding
        {QStringConverter::Utf8, "\xEF\xBB\xBF"},
        {QStringConverter::Utf16LE, "\xFF\xFE"},
        {QStringConverter::Utf16BE, "\xFE\xFF"},
    };
    for (const Case& C : Cases) {
        QStringEncoder Encoder(C.Encoding);
        // The encoder writes no mark unless asked to, so the row's own is put in front.
        WriteFile(C.Mark + QByteArray(Encoder.encode(Text)));
        Config.LoadFromIniFile(FileName());
        EXPECT_EQ(Config.GetString(u"Config"_s, u"FontName"_s, u""_s), QString::fromUtf8("宋体"));
        // A value outside ASCII, so that text added after the load has to pass through the file's
        // encoding too.
        Config.SetString(u"Config"_s, u"New"_s, QString::fromUtf8("新"));
        Config.SaveToIniFile(FileName());
        QStringEncoder Again(C.Encoding);
        EXPECT_EQ(FileBytes(), C.Mark + QByteArray(Again.encode(Saved))) << C.Mark.toHex().data();
    }
}

TEST_F(IniConfig, DamagedBytesLoadWithoutHarm) {
    QByteArray Binary;
    // Repeatable noise: 7919 is odd, so every run of 256 steps gives each byte value once, zero
    // and line breaks included.
    for (int I = 0; I < 4096; ++I)
        Binary.append(char((I * 7919 + 13) % 256));
    // The length 15 takes in the literal's own closing zero: after the two bytes of the mark 13
    // are left, six whole units and one stray byte.
    const QByteArray Cases[] = {
        Binary,
        "[A]\nk=a\0b\n\0\0\0\n[\0]\n\0=\0\n" + Binary,
        QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0", 15), // UTF-16 with an odd byte count
        QByteArray("\xFE\xFF", 2),
        "[A]\n" + QByteArray(100000, 'x') + "=" + QByteArray(100000, 'y'),
    };
    for (const QByteArray& Bytes : Cases) {
        WriteFile(Bytes);
        Config.LoadFromIniFile(FileName());
        Config.SetString(u"A"_s, u"k"_s, u"v"_s);
        Config.SaveToIniFile(FileName());
        // A second manager, so that the value must come from the file and not from memory. What
        // else survives of the damaged bytes is left open.
        TTestConfig Reloaded;
        Reloaded.LoadFromIniFile(FileName());
        EXPECT_EQ(Reloaded.GetString(u"A"_s, u"k"_s, u""_s), u"v"_s);
    }
}

// The default -1 marks a refused text, so no row stores a real -1. "$1F" is hexadecimal, 16 + 15 =
// 31; "12abc" is refused whole, not read as 12.
TEST_F(IniConfig, IntegerConversion) {
    struct Case {
        QString Text;
        qint32 Value;
    } Cases[] = {
        {u"12"_s, 12},  {u" 12"_s, 12},         {u"-16777211"_s, -16777211},
        {u"$1F"_s, 31}, {u"0x10"_s, 16},        {u"12abc"_s, -1},
        {u""_s, -1},    {u"99999999999"_s, -1}, {u"1.5"_s, -1},
        {u"abc"_s, -1},
    };
    for (const Case& C : Cases) {
        Config.SetString(u"S"_s, u"K"_s, C.Text);
        EXPECT_EQ(Config.GetInteger(u"S"_s, u"K"_s, -1), C.Value) << C.Text.toStdString();
    }
    Config.SetInteger(u"S"_s, u"K"_s, -16777211);
    EXPECT_EQ(Config.GetString(u"S"_s, u"K"_s, u""_s), u"-16777211"_s);
}

// A number is true unless it is zero, and it is read with the current decimal separator: "0,5" is
// true with a comma but gives the default with a point. "99999999999" counts here, though
// GetInteger refuses it.
TEST_F(IniConfig, BooleanConversion) {
    struct Case {
        QChar Separator;
        QString Text;
        int Value; // -1: the default
    } Cases[] = {
        {u'.', u"1"_s, 1},           {u'.', u"0"_s, 0},    {u'.', u"true"_s, 1},
        {u'.', u"FALSE"_s, 0},       {u'.', u"yes"_s, -1}, {u'.', u""_s, -1},
        {u'.', u"-2"_s, 1},          {u'.', u"0.0"_s, 0},  {u'.', u"0.5"_s, 1},
        {u'.', u"0,5"_s, -1},        {u',', u"0,5"_s, 1},  {u',', u"0.5"_s, -1},
        {u'.', u"$0"_s, 0},          {u'.', u"1e3"_s, -1}, {u'.', u"."_s, -1},
        {u'.', u"99999999999"_s, 1},
    };
    for (const Case& C : Cases) {
        TFormatSettings Settings;
        Settings.DecimalSeparator = C.Separator;
        SetFormatSettings(Settings);
        Config.SetString(u"S"_s, u"K"_s, C.Text);
        // Trying both defaults tells a converted value from a fallback: "1" must be true under
        // each, "yes" must follow the default.
        for (bool Default : {false, true}) {
            const bool Expected = C.Value < 0 ? Default : C.Value == 1;
            EXPECT_EQ(Config.GetBoolean(u"S"_s, u"K"_s, Default), Expected) << C.Text.toStdString();
        }
    }
    // The separator is set outside the manager and would carry over into later tests. A failed
    // EXPECT does not leave the loop, so this is still reached.
    ResetFormatSettings();
    Config.SetBoolean(u"S"_s, u"K"_s, true);
    EXPECT_EQ(Config.GetString(u"S"_s, u"K"_s, u""_s), u"True"_s);
    Config.SetBoolean(u"S"_s, u"K"_s, false);
    EXPECT_EQ(Config.GetString(u"S"_s, u"K"_s, u""_s), u"False"_s);
}

// Since the first '=' ends a name, "a=b" with the value "v" would be read back as "a" with "b=v".
TEST_F(IniConfig, KeyNamesWithEqualsAreRejected) {
    EXPECT_THROW(Config.SetString(u"S"_s, u"a=b"_s, u"v"_s), EListError);
}

TEST_F(IniConfig, FileErrorsReachTheCallerAndWriteNothing) {
    // A folder at the path makes both reading and writing fail, and its survival at the end shows
    // that the failed save did not replace it.
    ASSERT_TRUE(QDir().mkdir(FileName())); // a folder where the file should be
    EXPECT_THROW(Config.LoadFromIniFile(FileName()), EFileError);
    Config.SetString(u"S"_s, u"K"_s, u"v"_s);
    EXPECT_THROW(Config.SaveToIniFile(FileName()), EFileError);
    EXPECT_TRUE(QFileInfo(FileName()).isDir());
}
