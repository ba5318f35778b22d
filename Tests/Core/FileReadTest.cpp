#include "Platform/Core/FileRead.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray Utf16Le(const QString& Text) {
    QByteArray Bytes("\xFF\xFE");
    Bytes.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return Bytes;
}

QString Repeated(const QString& Piece, qsizetype Units) {
    QString Text;
    while (Text.size() < Units)
        Text += Piece;
    Text.truncate(Units);
    return Text;
}

void Write(const QString& FileName, const QByteArray& Bytes) {
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

bool Terminated(const QString& Text) {
    return Text.constData()[Text.size()] == QChar(0);
}

} // namespace

// Texts read one after another share large blocks of memory: each must still read exactly as
// its file decodes, end in a terminating 0, and change on its own.
TEST(FileRead, TextsInSharedBlocksReadAsDecodedAndChangeAlone) {
    QTemporaryDir Folder;
    struct Case {
        QByteArray Bytes;
        bool StraightIn; // read into the blocks, not handed back as bytes
    };
    QList<Case> Cases = {
        {Utf16Le(QStringLiteral("0\r\n标题\r\n\r\n文本\r\n")), true},
        {Utf16Le(QString()), true},                   // the mark alone
        {Utf16Le(QStringLiteral("ab")) + 'c', false}, // odd length
        {QByteArray(), false},                        // empty
        {"0\r\nplain ANSI\r\n\r\nx\r\n", false},      // no mark
        {"\xEF\xBB\xBF"
         "0\r\nT\xC3\xA9\r\n",
         false},                                                       // UTF-8 with its mark
        {Utf16Le(QString(QChar(0xD800)) + QStringLiteral("x")), true}, // a lone surrogate
        {Utf16Le(Repeated(QStringLiteral("长页面 long page\r\n"), 300000)), true}, // its own block
    };
    // Enough ordinary pages to fill more than one block.
    for (int I = 0; I < 150; ++I)
        Cases.append({Utf16Le(Repeated(QStringLiteral("%1 页 page\r\n").arg(I), 5000 + I)), true});

    auto Blocks = std::make_unique<TTextBlocks>();
    QList<QString> Texts;
    for (qsizetype I = 0; I < Cases.size(); ++I) {
        SCOPED_TRACE(I);
        const QString Name = Folder.filePath(QStringLiteral("%1.txt").arg(I));
        Write(Name, Cases[I].Bytes);
        QString Text;
        const TFileHead Head = ReadSmallUtf16File(Name, *Blocks, Text, 16);
        EXPECT_TRUE(Head.Regular);
        EXPECT_EQ(Head.Size, Cases[I].Bytes.size());
        EXPECT_EQ(!Text.isNull(), Cases[I].StraightIn);
        if (Text.isNull()) {
            EXPECT_EQ(Head.Bytes, Cases[I].Bytes);
            Text = DecodeTextFile(Head.Bytes);
        } else {
            EXPECT_EQ(Head.Bytes, Cases[I].Bytes.first(qMin<qsizetype>(16, Cases[I].Bytes.size())));
            EXPECT_TRUE(Terminated(Text));
        }
        EXPECT_EQ(Text, DecodeTextFile(Cases[I].Bytes));
        Texts.append(Text);
    }

    // Changing one text leaves its neighbours in the block as they were.
    Texts[10] += QStringLiteral("added");
    Texts[11].replace(0, 1, QStringLiteral("!"));
    Texts[12].clear();
    for (const qsizetype I : {9, 13, 14})
        EXPECT_EQ(Texts[I], DecodeTextFile(Cases[I].Bytes)) << I;
    EXPECT_TRUE(Texts[10].endsWith(QStringLiteral("added")));
    EXPECT_TRUE(Terminated(Texts[10]));

    // A text outlives the reader that made it.
    const QString Last = Texts.last();
    Texts.clear();
    Blocks.reset();
    EXPECT_EQ(Last, DecodeTextFile(Cases.last().Bytes));
}

TEST(FileRead, SharedTailIsTheRestOfTheTextAndChangesAlone) {
    const QString Whole = QStringLiteral("0\r\n标题\r\n\r\n文本\r\n");
    for (const QString& Source : {Whole, QString::fromRawData(Whole.constData(), Whole.size())}) {
        QString Copy = Source;
        QString Tail = SharedTail(Copy, 9);
        EXPECT_EQ(Tail, QStringLiteral("文本\r\n"));
        EXPECT_TRUE(Terminated(Tail));
        Tail.append(QStringLiteral("more"));
        EXPECT_EQ(Copy, Whole);
        EXPECT_EQ(SharedTail(Copy, Copy.size()), QString());
    }
}

TEST(FileRead, OnlyRegularFilesAreRead) {
    QTemporaryDir Folder;
    TTextBlocks Blocks;
    QString Text;
    EXPECT_FALSE(ReadSmallUtf16File(Folder.path(), Blocks, Text, 16).Regular);
    EXPECT_TRUE(Text.isNull());
    EXPECT_THROW(ReadSmallUtf16File(Folder.filePath(u"missing.txt"_s), Blocks, Text, 16),
                 EFileError);

    // A link is followed unless links are refused (a file only the program writes).
    QFile Real(Folder.filePath(u"real"_s));
    ASSERT_TRUE(Real.open(QIODevice::WriteOnly) && Real.write("text") == 4);
    Real.close();
    ASSERT_TRUE(QFile::link(Folder.filePath(u"real"_s), Folder.filePath(u"link"_s)));
    EXPECT_EQ(ReadRegularFile(Folder.filePath(u"link"_s)), "text");
    EXPECT_EQ(ReadRegularFile(Folder.filePath(u"real"_s), 4, TLinks::Refuse), "text");
    EXPECT_THROW(ReadRegularFile(Folder.filePath(u"link"_s), 4, TLinks::Refuse), EFileError);
    EXPECT_THROW(ReadRegularFile(Folder.filePath(u"real"_s), 3, TLinks::Refuse), EFileError);
}
