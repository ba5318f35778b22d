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

class IniConfig : public ::testing::Test {
protected:
    QString FileName() const { return Folder.filePath("Test.ini"); }
    void WriteFile(const QByteArray& Bytes) const { WriteFileAtomic(FileName(), Bytes); }
    QByteArray FileBytes() const { return ReadFileBytes(FileName()); }
    // Loads the text (written in the locale's encoding) and saves it back.
    QString Normalised(const QString& Text) {
        WriteFile(EncodeAnsi(Text));
        Config.LoadFromIniFile(FileName());
        Config.SaveToIniFile(FileName());
        return DecodeAnsi(FileBytes());
    }

    QTemporaryDir Folder;
    TTestConfig Config;
};

} // namespace

TEST_F(IniConfig, MissingFileGivesDefaultsAndAnEmptyFile) {
    Config.LoadFromIniFile(FileName());
    EXPECT_TRUE(QFile::exists(FileName()));
    EXPECT_TRUE(FileBytes().isEmpty());
    EXPECT_EQ(Config.FindSection("Config"), nullptr);
    EXPECT_EQ(Config.GetString("Config", "FontName", "dflt"), "dflt");
    EXPECT_EQ(Config.GetInteger("Config", "FontSize", 9), 9);
    EXPECT_TRUE(Config.GetBoolean("Config", "WordWrap", true));
}

TEST_F(IniConfig, NamesIgnoreCaseAndKeepTheirSpelling) {
    const QString Saved = Normalised("[config]\r\nwordwrap = false\r\n");
    EXPECT_FALSE(Config.GetBoolean("Config", "WordWrap", true));
    EXPECT_EQ(Saved, "[config]\r\nwordwrap=false\r\n\r\n");
}

TEST_F(IniConfig, TextIsNormalisedOnLoadAndSave) {
    struct Case {
        const char* What;
        QString Text;
        QString Saved;
    } Cases[] = {
        {"comments, blanks and lines before the first section go",
         "orphan=1\n; note\r\n\r\n  [ A ]  \r\n  k1 =  v 1  \r\n;k2=2\n\tk3=3\t\r\n",
         "[A]\r\nk1=v 1\r\nk3=3\r\n\r\n"},
        {"a repeated header continues its section", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"a line without '=' becomes a key with an empty value", "[A]\nfoo\nbar=\n",
         "[A]\r\nfoo=\r\nbar=\r\n\r\n"},
        {"a repeated key keeps its first value once", "[A]\nk=first\nK=second\nj=3\n",
         "[A]\r\nk=first\r\nj=3\r\n\r\n"},
        {"a section without keys stays in the file as it is", "[Empty]\n[A]\nk=1\n",
         "[Empty]\r\n\r\n[A]\r\nk=1\r\n\r\n"},
        {"only the first '=' ends the name", "[A]\nk = a = b\n=v\n",
         "[A]\r\nk=a = b\r\n=v\r\n\r\n"},
        {"every kind of line break", "[A]\rx=1\r\ny=2\nz=3", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n\r\n"},
        {"stray characters in front of the first header are read past", "\x01zz[A]\nk=1\n",
         "[A]\r\nk=1\r\n\r\n"},
        {"... only there: later such lines are keys", "[A]\nzz[B]\n", "[A]\r\nzz[B]=\r\n\r\n"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Normalised(C.Text), C.Saved) << C.What;
}

TEST_F(IniConfig, SectionsWithoutKeysAreNotLoaded) {
    Normalised("[Empty]\n[A]\nk=1\n");
    EXPECT_EQ(Config.FindSection("Empty"), nullptr);
    ASSERT_NE(Config.FindSection("a"), nullptr);
}

TEST_F(IniConfig, SaveReplacesHeldSectionsAndKeepsOthers) {
    WriteFile("[Config]\r\nold=1\r\n[Other]\r\nx=1\r\n");
    Config.LoadFromIniFile(FileName());
    WriteFile("[Config]\r\nold=1\r\nadded=elsewhere\r\n[Other]\r\nx=2\r\n[New]\r\ny=3\r\n");
    Config.SetString("Config", "Key", "v");
    Config.SaveToIniFile(FileName());
    // Each section the manager holds is written whole from memory, after those only the file has.
    EXPECT_EQ(DecodeAnsi(FileBytes()),
              "[New]\r\ny=3\r\n\r\n[Config]\r\nold=1\r\nKey=v\r\n\r\n[Other]\r\nx=1\r\n\r\n");
}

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
        WriteFile(C.Mark + QByteArray(Encoder.encode(Text)));
        Config.LoadFromIniFile(FileName());
        EXPECT_EQ(Config.GetString("Config", "FontName", ""), QString::fromUtf8("宋体"));
        Config.SetString("Config", "New", QString::fromUtf8("新"));
        Config.SaveToIniFile(FileName());
        QStringEncoder Again(C.Encoding);
        EXPECT_EQ(FileBytes(), C.Mark + QByteArray(Again.encode(Saved))) << C.Mark.toHex().data();
    }
}

TEST_F(IniConfig, DamagedBytesLoadWithoutHarm) {
    QByteArray Binary;
    for (int I = 0; I < 4096; ++I)
        Binary.append(char((I * 7919 + 13) % 256));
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
        Config.SetString("A", "k", "v");
        Config.SaveToIniFile(FileName());
        TTestConfig Reloaded;
        Reloaded.LoadFromIniFile(FileName());
        EXPECT_EQ(Reloaded.GetString("A", "k", ""), "v");
    }
}

TEST_F(IniConfig, IntegerConversion) {
    struct Case {
        QString Text;
        qint32 Value;
    } Cases[] = {
        {"12", 12},    {" 12", 12}, {"-16777211", -16777211}, {"$1F", 31}, {"0x10", 16},
        {"12abc", -1}, {"", -1},    {"99999999999", -1},      {"1.5", -1}, {"abc", -1},
    };
    for (const Case& C : Cases) {
        Config.SetString("S", "K", C.Text);
        EXPECT_EQ(Config.GetInteger("S", "K", -1), C.Value) << C.Text.toStdString();
    }
    Config.SetInteger("S", "K", -16777211);
    EXPECT_EQ(Config.GetString("S", "K", ""), "-16777211");
}

TEST_F(IniConfig, BooleanConversion) {
    struct Case {
        QChar Separator;
        QString Text;
        int Value; // -1: the default
    } Cases[] = {
        {'.', "1", 1},    {'.', "0", 0},    {'.', "true", 1}, {'.', "FALSE", 0},
        {'.', "yes", -1}, {'.', "", -1},    {'.', "-2", 1},   {'.', "0.0", 0},
        {'.', "0.5", 1},  {'.', "0,5", -1}, {',', "0,5", 1},  {',', "0.5", -1},
        {'.', "$0", 0},   {'.', "1e3", -1}, {'.', ".", -1},   {'.', "99999999999", 1},
    };
    for (const Case& C : Cases) {
        TFormatSettings Settings;
        Settings.DecimalSeparator = C.Separator;
        SetFormatSettings(Settings);
        Config.SetString("S", "K", C.Text);
        for (bool Default : {false, true}) {
            const bool Expected = C.Value < 0 ? Default : C.Value == 1;
            EXPECT_EQ(Config.GetBoolean("S", "K", Default), Expected) << C.Text.toStdString();
        }
    }
    ResetFormatSettings();
    Config.SetBoolean("S", "K", true);
    EXPECT_EQ(Config.GetString("S", "K", ""), "True");
    Config.SetBoolean("S", "K", false);
    EXPECT_EQ(Config.GetString("S", "K", ""), "False");
}

TEST_F(IniConfig, KeyNamesWithEqualsAreRejected) {
    EXPECT_THROW(Config.SetString("S", "a=b", "v"), EListError);
}

TEST_F(IniConfig, FileErrorsReachTheCallerAndWriteNothing) {
    ASSERT_TRUE(QDir().mkdir(FileName())); // a folder where the file should be
    EXPECT_THROW(Config.LoadFromIniFile(FileName()), EFileError);
    Config.SetString("S", "K", "v");
    EXPECT_THROW(Config.SaveToIniFile(FileName()), EFileError);
    EXPECT_TRUE(QFileInfo(FileName()).isDir());
}
