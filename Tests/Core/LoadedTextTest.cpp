#include "Core/Store/LoadedText.h"

#include "Platform/Core/AppExceptions.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& Text, const char* Encoding) {
    QStringEncoder Encoder(Encoding);
    return Encoder.encode(Text);
}

struct TEncodingCase {
    const char* Text; // UTF-8 here
    const char* Encoding;
};

} // namespace

// Files from other systems come back as the text that was written, short ones included, and the
// encoding they were told to be in is the one they were written in.
TEST(LoadedText, LegacyEncodingsDecodeToTheirText) {
    const TEncodingCase Cases[] = {
        {"中文GBK编码", "GB18030"},
        {"你好", "GB18030"},
        {"会议记录：明天上午九点在三楼会议室讨论下季度的预算，请大家准时参加。", "GB18030"},
        {"繁體中文編碼測試", "Big5"},
        {"會議紀錄：明天上午九點在三樓會議室討論下一季的預算，請大家準時參加。", "Big5"},
        {"日本語のテキストです", "Shift_JIS"},
        {"こんにちは", "Shift_JIS"},
        {"明日の会議は午前九時から三階の会議室で行います。資料を準備してください。", "Shift_JIS"},
        {"Café crème brûlée – “quoted”", "windows-1252"},
        {"naïve façade", "windows-1252"},
        {"Grüße aus Köln", "windows-1252"},
    };
    for (const TEncodingCase& Case : Cases) {
        const QString Text = QString::fromUtf8(Case.Text);
        const QByteArray Bytes = Encoded(Text, Case.Encoding);
        SCOPED_TRACE(std::string(Case.Encoding) + ": " + Case.Text);
        EXPECT_EQ(DecodeLoadedText(Bytes), Text);
        EXPECT_EQ(LoadedTextEncoding(Bytes), QByteArray(Case.Encoding));
    }
}

// UTF-8 (with or without its mark), UTF-16 with its mark and plain ASCII keep the program's own
// reading, line breaks as they are.
TEST(LoadedText, UnicodeFilesReadAsBefore) {
    const QString Text = QStringLiteral("第一行\r\nline 2\rline 3\n");
    const struct {
        QByteArray Bytes;
        const char* Encoding;
    } Cases[] = {
        {Text.toUtf8(), "UTF-8"},
        {"\xEF\xBB\xBF" + Text.toUtf8(), "UTF-8"},
        {"\xFF\xFE" + Encoded(Text, "UTF-16LE"), "UTF-16LE"},
        {"\xFE\xFF" + Encoded(Text, "UTF-16BE"), "UTF-16BE"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Encoding);
        EXPECT_EQ(DecodeLoadedText(Case.Bytes), Text);
        EXPECT_EQ(LoadedTextEncoding(Case.Bytes), QByteArray(Case.Encoding));
    }
    EXPECT_EQ(DecodeLoadedText("plain ascii"), QStringLiteral("plain ascii"));
    EXPECT_EQ(DecodeLoadedText(""), QString());
}

// A file that cannot be loaded is refused before anything is made of it, in words the user
// reads: what was wrong, then the system's own words where there are any.
TEST(LoadedText, RefusedFilesSayWhyInChinese) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Fifo = Dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Big = Dir.filePath(QStringLiteral("big.txt"));
    {
        QFile File(Big);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_TRUE(File.resize(qint64(300) * 1024 * 1024)); // sparse: no disk used
    }
    const QString Locked = Dir.filePath(QStringLiteral("locked.txt"));
    {
        QFile File(Locked);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("secret");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Locked).constData(), 0), 0);

    const struct {
        QString FileName;
        QString Reason;
    } Cases[] = {
        {Dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("文件不存在")},
        {Fifo, QStringLiteral("不是普通文件")},
        {QStringLiteral("/dev/zero"), QStringLiteral("不是普通文件")},
        {Dir.path(), QStringLiteral("不是普通文件")},
        {Big, QStringLiteral("文件太大")},
        {Locked, QStringLiteral("没有读取它的权限")},
    };
    for (const auto& Case : Cases) {
        if (Case.FileName == Locked && ::geteuid() == 0)
            continue; // root reads it anyway
        SCOPED_TRACE(Case.FileName.toStdString());
        try {
            ReadLoadedTextFile(Case.FileName);
            ADD_FAILURE() << "read";
        } catch (const EFileError& Error) {
            EXPECT_TRUE(
                Error.Message().startsWith(QStringLiteral("无法打开文件“%1”：").arg(Case.FileName)))
                << Error.what();
            EXPECT_TRUE(Error.Message().contains(Case.Reason)) << Error.what();
        }
    }
}

TEST(LoadedText, ReadsAFileInItsEncoding) {
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("gbk.txt"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Encoded(QStringLiteral("中文GBK编码\r\n第二行"), "GBK"));
    File.close();
    EXPECT_EQ(ReadLoadedTextFile(FileName), QStringLiteral("中文GBK编码\r\n第二行"));
}
