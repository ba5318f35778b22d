#include "Core/Store/DataManager.h"
#include "Core/AppUtils.h"
#include "Core/Store/PageFile.h"
#include "Core/Store/PageHeadCache.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/FileRead.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Utf16Le(const QString& Text) {
    QStringEncoder Encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
}

QByteArray Utf16Be(const QString& Text) {
    QStringEncoder Encoder(QStringConverter::Utf16BE);
    return QByteArray("\xFE\xFF", 2) + QByteArray(Encoder.encode(Text));
}

void WriteRaw(const QString& FileName, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << FileName.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

QByteArray ReadRaw(const QString& FileName) {
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Every file in the folder (hidden ones too) with its bytes: a snapshot to tell what changed.
QMap<QString, QByteArray> Snapshot(const QString& Folder) {
    QMap<QString, QByteArray> Files;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System);
    while (It.hasNext()) {
        const QString FileName = It.next();
        Files.insert(FileName, ReadRaw(FileName));
    }
    return Files;
}

TPageItems Pages(const TDataManager& Store) {
    TPageItems Items;
    Store.GetPageList(Items);
    return Items;
}

QStringList Titles(const TDataManager& Store) {
    QStringList Result;
    for (const TPageItem& Item : Pages(Store))
        Result.append(Item.PageTitle);
    return Result;
}

// The first line of every page file, in page order, as the store wrote it (UTF-16 LE).
QStringList StoredIndexes(const TDataManager& Store) {
    QStringList Result;
    for (const TPageItem& Item : Pages(Store)) {
        const QByteArray Bytes = ReadRaw(Item.FileName);
        EXPECT_TRUE(Bytes.startsWith("\xFF\xFE")) << Item.FileName.toStdString();
        const QString Text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(Bytes.constData() + 2), (Bytes.size() - 2) / 2);
        Result.append(Text.section(QStringLiteral("\r\n"), 0, 0));
    }
    return Result;
}

// A page file in the store's own form.
QByteArray PageFile(const QString& Index, const QString& Title, const QString& TextLines = {}) {
    return Utf16Le(Index + u"\r\n"_s + Title + u"\r\n\r\n"_s + TextLines);
}

class DataManagerTest : public ::testing::Test {
protected:
    TTempProgramFolder Folder;

    QString DataFile(const QString& Name) const { return Folder.DataPath() + Name; }
    // Pages P0 .. P(Count-1) made through the store.
    void MakePages(int Count) {
        TDataManager Store;
        for (int I = 0; I < Count; ++I)
            Store.AddPage(QStringLiteral("P%1").arg(I));
    }
};

TEST_F(DataManagerTest, FirstPageCreatesTheFolderAndAThreeLineUtf16File) {
    TDataManager Store;
    EXPECT_TRUE(Pages(Store).isEmpty());
    EXPECT_EQ(Store.AddPage(QStringLiteral("默认页")), 0);

    const TPageItems Items = Pages(Store);
    ASSERT_EQ(Items.size(), 1);
    EXPECT_EQ(ReadRaw(Items[0].FileName), Utf16Le(QStringLiteral("0\r\n默认页\r\n\r\n")));
    EXPECT_EQ(QFileInfo(Items[0].FileName).absolutePath() + u'/', Folder.DataPath());
    static const QRegularExpression Guid(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.txt$"));
    EXPECT_TRUE(Guid.match(QFileInfo(Items[0].FileName).fileName()).hasMatch())
        << Items[0].FileName.toStdString();
    EXPECT_EQ(Store.AddPage(QStringLiteral("新建页")), 1);
}

TEST(DataManagerSort, ExchangeSortFixesTheOrderOfEqualIndexes) {
    struct Case {
        QStringList Found;
        QList<int> Indexes;
        QStringList Sorted;
    } Cases[] = {
        {{u"A"_s, u"B"_s, u"C"_s}, {1, 1, 0}, {u"C"_s, u"B"_s, u"A"_s}},
        {{u"X"_s, u"Y"_s, u"Z"_s}, {2, 0, 1}, {u"Y"_s, u"Z"_s, u"X"_s}},
        {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {2, 1, 1, 0}, {u"D"_s, u"C"_s, u"B"_s, u"A"_s}},
        {{u"A"_s, u"B"_s}, {0, 0}, {u"A"_s, u"B"_s}},
        {{u"A"_s, u"B"_s}, {7, -3}, {u"B"_s, u"A"_s}},
        {{}, {}, {}},
    };
    for (Case& C : Cases) {
        QStringList Names = C.Found;
        QList<int> Indexes = C.Indexes;
        TDataManager::SortByIndex(Names, Indexes);
        EXPECT_EQ(Names, C.Sorted) << C.Found.join(u',').toStdString();
        EXPECT_TRUE(std::is_sorted(Indexes.begin(), Indexes.end()));
    }
}

TEST_F(DataManagerTest, ReadFileIndexReadsTheFirstLineOfTheFirst16Bytes) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Ok;
        int Index;
    } Cases[] = {
        {"ansi", "3\r\nT\r\n\r\n", true, 3},
        {"leading blank", " 3\r\nT\r\n", true, 3},
        {"trailing blank", "3 \r\nT\r\n", false, 0},
        {"letters", "abc\r\n", false, 0},
        {"empty", "", false, 0},
        {"lone LF", "7\nT", true, 7},
        {"lone CR", "7\rT", true, 7},
        {"hex", "$1F\r\n", true, 31},
        {"out of range", "2147483648\r\n", false, 0},
        {"only 16 bytes", "000000000000000012\r\n", true, 0},
        {"utf16 cut to seven", Utf16Le(u"12345678\r\nT\r\n"_s), true, 1234567},
        {"utf16 negative", Utf16Le(u"-5\r\nT\r\n\r\n"_s), true, -5},
        {"utf16 odd length", QByteArray("\xFF\xFE\x35\x00\x36", 5), true, 5},
        {"utf8 mark not known here",
         "\xEF\xBB\xBF"
         "3\r\nT\r\n",
         false, 0},
        {"utf16 big endian not known here", Utf16Be(u"3\r\nT\r\n"_s), false, 0},
    };
    for (const Case& C : Cases) {
        const QString FileName = DataFile(QString::fromLatin1(C.Name) + u".txt"_s);
        WriteRaw(FileName, C.Bytes);
        int Index = 0;
        EXPECT_EQ(ReadFileIndex(FileName, Index), C.Ok) << C.Name;
        EXPECT_EQ(Index, C.Index) << C.Name;
    }
    int Index = 0;
    EXPECT_FALSE(ReadFileIndex(DataFile(u"missing.txt"_s), Index));
}

TEST_F(DataManagerTest, ScanOrdersByStoredIndexAndRewritesOnlyWhenOutOfStep) {
    // Written in the locale's encoding: a rewrite would turn them into UTF-16.
    WriteRaw(DataFile(u"x.txt"_s), "2\r\nX\r\n\r\n");
    WriteRaw(DataFile(u"y.txt"_s), "0\r\nY\r\n\r\n");
    WriteRaw(DataFile(u"z.txt"_s), "1\r\nZ\r\n\r\n");
    const auto Before = Snapshot(Folder.DataPath());
    {
        TDataManager Store;
        EXPECT_EQ(Titles(Store), QStringList({u"Y"_s, u"Z"_s, u"X"_s}));
    }
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);

    WriteRaw(DataFile(u"x.txt"_s), "7\r\nSeven\r\n\r\nbody\r\n");
    WriteRaw(DataFile(u"y.txt"_s), "5\r\nFive\r\n\r\n");
    QFile::remove(DataFile(u"z.txt"_s));
    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({u"Five"_s, u"Seven"_s}));
    EXPECT_EQ(StoredIndexes(Store), QStringList({u"0"_s, u"1"_s}));
    EXPECT_EQ(Pages(Store)[1].PageText, u"body\r\n"_s);
}

TEST_F(DataManagerTest, EqualIndexesAreRenumberedWithTheLowerFirst) {
    // The order of A and B depends on the file system; C comes first either way and all three
    // files are rewritten.
    WriteRaw(DataFile(u"a.txt"_s), "1\r\nA\r\n\r\n");
    WriteRaw(DataFile(u"b.txt"_s), "1\r\nB\r\n\r\n");
    WriteRaw(DataFile(u"c.txt"_s), "0\r\nC\r\n\r\n");
    TDataManager Store;
    const QStringList Order = Titles(Store);
    ASSERT_EQ(Order.size(), 3);
    EXPECT_EQ(Order[0], u"C"_s);
    EXPECT_EQ(StoredIndexes(Store), QStringList({u"0"_s, u"1"_s, u"2"_s}));
}

TEST_F(DataManagerTest, OnlyVisibleTxtFilesArePages) {
    WriteRaw(DataFile(u"page.txt"_s), PageFile(u"0"_s, u"Page"_s));
    WriteRaw(DataFile(u"UPPER.TXT"_s), PageFile(u"1"_s, u"Upper"_s));
    WriteRaw(DataFile(u".hidden.txt"_s), PageFile(u"0"_s, u"Hidden"_s));
    WriteRaw(DataFile(u"notes.md"_s), PageFile(u"0"_s, u"Markdown"_s));
    // What a crash in the middle of a write leaves: complete new content under a temporary name.
    WriteRaw(DataFile(u"page.txt.Ab3xQ9"_s), PageFile(u"0"_s, u"Leftover"_s));
    QDir().mkpath(DataFile(u"folder.txt"_s));
    QDir().mkpath(DataFile(u".hidden"_s));
    WriteRaw(DataFile(u".hidden/inner.txt"_s), PageFile(u"0"_s, u"Inner"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(DataFile(u"pipe.txt"_s)).constData(), 0600), 0);
    // A link counts as what it leads to.
    WriteRaw(Folder.DataPath() + u"../elsewhere.txt"_s, PageFile(u"2"_s, u"Linked"_s));
    ASSERT_TRUE(QFile::link(Folder.DataPath() + u"../elsewhere.txt"_s, DataFile(u"linked.txt"_s)));
    ASSERT_TRUE(QFile::link(DataFile(u"missing"_s), DataFile(u"broken.txt"_s)));
    ASSERT_TRUE(QFile::link(DataFile(u"folder.txt"_s), DataFile(u"to folder.txt"_s)));

    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({u"Page"_s, u"Upper"_s, u"Linked"_s}));
}

TEST_F(DataManagerTest, ReadsEveryEncodingAndWritesUtf16Back) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Title, Text;
    } Cases[] = {
        {"utf16 le", Utf16Le(u"0\r\nTitle\r\n\r\na\r\nb\r\n"_s), u"Title"_s, u"a\r\nb\r\n"_s},
        {"utf16 be", Utf16Be(u"0\r\n标题\r\n\r\n文本\r\n"_s), u"标题"_s, u"文本\r\n"_s},
        {"utf8 with mark",
         "\xEF\xBB\xBF"
         "0\r\nT\xC3\xA9\r\n\r\n\xE4\xB8\xAD\r\n",
         u"Té"_s, u"中\r\n"_s},
        {"locale, lone breaks", "0\nT\n\nx\ry", u"T"_s, u"x\r\ny\r\n"_s},
        {"not valid in the locale", "0\r\nCaf\xE9\r\n\r\nna\xEFve\r\n", u"Café"_s, u"naïve\r\n"_s},
        {"a mark inside the text", Utf16Le(QStringLiteral("0\r\nT\r\n\r\n\uFEFFx\r\n")), u"T"_s,
         QStringLiteral("\uFEFFx\r\n")},
        {"odd utf16 length", Utf16Le(u"0\r\nT\r\n\r\nab"_s) + 'c', u"T"_s, u"abc\r\n"_s},
        {"binary", QByteArray("0\r\nT\r\n\r\n\x00\x01\xFF\xFE\x80", 13), u"T"_s,
         QString::fromLatin1(QByteArray("\x00\x01\xFF\xFE\x80\r\n", 7))},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempProgramFolder Own;
        WriteRaw(Own.DataPath() + u"page.txt"_s, C.Bytes);
        TDataManager Store;
        TPageItems Items = Pages(Store);
        ASSERT_EQ(Items.size(), 1);
        EXPECT_EQ(Items[0].PageTitle, C.Title);
        EXPECT_EQ(Items[0].PageText, C.Text);

        // Renaming to the same title rewrites the file: in UTF-16 LE, with nothing lost.
        Store.RenamePage(0, C.Title);
        EXPECT_EQ(ReadRaw(Items[0].FileName), PageFile(u"0"_s, C.Title, C.Text));
        Items = Pages(Store);
        EXPECT_EQ(Items[0].PageText, C.Text);
    }
}

TEST_F(DataManagerTest, UpdateWritesEveryLineWithCrLf) {
    TDataManager Store;
    Store.AddPage(u"P0"_s);
    Store.AddPage(u"P1"_s);
    // The text as given, and as the file ends up holding it after the head.
    const std::pair<QString, QString> Texts[] = {
        {u"a\rb"_s, u"a\r\nb\r\n"_s},
        {u"a\nb\r\nc"_s, u"a\r\nb\r\nc\r\n"_s},
        {u"a\r\nb"_s, u"a\r\nb\r\n"_s},
        {u"a\r\n"_s, u"a\r\n"_s},
        {u"a\r\n\r\n"_s, u"a\r\n\r\n"_s},
        {u"\r\n"_s, u"\r\n"_s},
        {u"\u00A0\U0001F600"_s, u"\u00A0\U0001F600\r\n"_s},
        {u""_s, u""_s},
    };
    for (const auto& [Given, InFile] : Texts) {
        Store.UpdatePage(1, u"T"_s, Given);
        EXPECT_EQ(ReadRaw(Pages(Store)[1].FileName), Utf16Le(u"1\r\nT\r\n\r\n"_s + InFile))
            << Given.toStdString();
        EXPECT_EQ(Pages(Store)[1].PageText, InFile);
    }

    // A line break in a title would move the text's first line into line 3, where it is lost.
    Store.UpdatePage(0, u"two\r\nlines"_s, u"text"_s);
    Store.RenamePage(1, u"also\ntwo"_s);
    EXPECT_EQ(Titles(Store), QStringList({u"two  lines"_s, u"also two"_s}));
    EXPECT_EQ(Pages(Store)[0].PageText, u"text\r\n"_s);
}

TEST_F(DataManagerTest, RenameReplacesOnlyTheTitle) {
    WriteRaw(DataFile(u"p.txt"_s), PageFile(u"0"_s, u"Old"_s, u"x\r\n"_s));
    TDataManager Store;
    Store.RenamePage(0, u"New"_s);
    EXPECT_EQ(ReadRaw(DataFile(u"p.txt"_s)), PageFile(u"0"_s, u"New"_s, u"x\r\n"_s));
}

TEST_F(DataManagerTest, MoveAndRemoveRenumberEveryFile) {
    struct Case {
        const char* Name;
        void (*Operation)(TDataManager&);
        QStringList Titles;
    } Cases[] = {
        {"move 0 to 2", [](TDataManager& S) { S.MovePage(0, 2); }, {u"P1"_s, u"P2"_s, u"P0"_s}},
        {"move 2 to 0", [](TDataManager& S) { S.MovePage(2, 0); }, {u"P2"_s, u"P0"_s, u"P1"_s}},
        {"remove 1", [](TDataManager& S) { S.RemovePage(1, false); }, {u"P0"_s, u"P2"_s}},
        {"remove 0 to the trash",
         [](TDataManager& S) { S.RemovePage(0, true); },
         {u"P1"_s, u"P2"_s}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempProgramFolder Own;
        MakePages(3);
        {
            TDataManager Store;
            C.Operation(Store);
            EXPECT_EQ(Titles(Store), C.Titles);
        }
        // What the next start finds: the same pages in the same order, numbered 0 to n-1.
        TDataManager Store;
        EXPECT_EQ(Titles(Store), C.Titles);
        QStringList Expected;
        for (int I = 0; I < C.Titles.size(); ++I)
            Expected.append(QString::number(I));
        EXPECT_EQ(StoredIndexes(Store), Expected);
        EXPECT_EQ(QDir(Own.DataPath()).entryList(QDir::Files).size(), C.Titles.size());
    }
}

TEST_F(DataManagerTest, RemovedToTheTrashCanBeRestored) {
    MakePages(2);
    TDataManager Store;
    const QString FileName = Pages(Store)[0].FileName;
    Store.RemovePage(0, true);
    const QString Trashed = Folder.DataHome() + u"/Trash/files/"_s + QFileInfo(FileName).fileName();
    EXPECT_EQ(ReadRaw(Trashed), PageFile(u"0"_s, u"P0"_s));
    EXPECT_FALSE(QFile::exists(FileName));
}

TEST_F(DataManagerTest, IndexesOutOfRangeChangeNothing) {
    MakePages(3);
    TDataManager Store;
    const auto Before = Snapshot(Folder.DataPath());
    Store.MovePage(1, 1);
    Store.MovePage(0, 3);
    Store.MovePage(-1, 0);
    Store.RemovePage(-1, false);
    Store.RemovePage(3, true);
    Store.UpdatePage(3, u"T"_s, u"x"_s);
    Store.UpdatePage(-1, u"T"_s, u"x"_s);
    Store.RenamePage(3, u"T"_s);
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);
    EXPECT_EQ(Titles(Store), QStringList({u"P0"_s, u"P1"_s, u"P2"_s}));
}

TEST_F(DataManagerTest, FilesOfFewerThanThreeLinesKeepAllTheirText) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } Cases[] = {
        {"one line", "hello", u"hello\r\n"_s},
        {"one line that reads as an index", "2024\r\n", u"2024\r\n"_s},
        {"two lines", Utf16Le(u"0\r\nTitle"_s), u"0\r\nTitle\r\n"_s},
        {"empty", "", u""_s},
        {"only a mark", "\xFF\xFE", u""_s},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempProgramFolder Own;
        WriteRaw(Own.DataPath() + u"short.txt"_s, C.Bytes);
        TDataManager Store;
        ASSERT_EQ(Pages(Store).size(), 1);
        EXPECT_EQ(Pages(Store)[0].PageTitle, u"short"_s);
        EXPECT_EQ(Pages(Store)[0].PageText, C.Text);

        // Renumbering (a new first page moved in front) and renaming keep the text.
        Store.AddPage(u"First"_s);
        Store.MovePage(1, 0);
        Store.RenamePage(1, u"Named"_s);
        const TPageItems Items = Pages(Store);
        EXPECT_EQ(Items[1].PageTitle, u"Named"_s);
        EXPECT_EQ(Items[1].PageText, C.Text);
        EXPECT_EQ(ReadRaw(Items[1].FileName), PageFile(u"1"_s, u"Named"_s, C.Text));
    }
}

// Files the store did not write: whatever their form, every line reaches the page, the first
// rewrite (a renumbering beside another page, a keystroke saved, a rename) keeps all of it, and
// the original bytes stay in Data/.originals.
TEST_F(DataManagerTest, ForeignFilesKeepEveryLineAndTheirOriginal) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Title, Text;
        bool Foreign;
    } Cases[] = {
        {"first line no index", "shopping list\nmilk\neggs\nbread\n", u"my notes"_s,
         u"shopping list\r\nmilk\r\neggs\r\nbread\r\n"_s, true},
        {"first line starts with a number", "2 apples\r\nmilk\r\n\r\n", u"my notes"_s,
         u"2 apples\r\nmilk\r\n\r\n"_s, true},
        {"utf-16, first line no index", Utf16Le(u"Title\r\nmilk\r\n\r\neggs\r\n"_s), u"my notes"_s,
         u"Title\r\nmilk\r\n\r\neggs\r\n"_s, true},
        {"index, but line 3 not empty", "0\r\nTitle\r\nmore\r\nrest", u"Title"_s,
         u"more\r\nrest\r\n"_s, true},
        {"utf-8 with one stray byte",
         "0\r\n\xE6\xA0\x87\xE9\xA2\x98\r\n\r\n\xE4\xB8\xAD\xE6\x96\x87\xFF!\r\n",
         QStringLiteral("标题"), QStringLiteral("中文\u00FF!\r\n"), true},
        {"store form with lone line feeds", Utf16Le(u"0\nT\n\nx\n"_s), u"T"_s, u"x\r\n"_s, true},
        {"the store's own", PageFile(u"0"_s, u"Own"_s, u"x\r\n"_s), u"Own"_s, u"x\r\n"_s, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (const bool Beside : {false, true}) {
            SCOPED_TRACE(Beside ? "beside another page" : "alone");
            TTempProgramFolder Own;
            const QString FileName = Own.DataPath() + u"my notes.txt"_s;
            const QString Original = Own.DataPath() + u".originals/my notes.txt"_s;
            WriteRaw(FileName, C.Bytes);
            if (Beside)
                WriteRaw(Own.DataPath() + u"{00000000-0000-0000-0000-000000000000}.txt"_s,
                         PageFile(u"0"_s, u"Existing"_s));
            TDataManager Store;
            TPageItems Items = Pages(Store);
            const qsizetype At =
                std::find_if(Items.begin(), Items.end(),
                             [&](const TPageItem& I) { return I.FileName == FileName; }) -
                Items.begin();
            ASSERT_LT(At, Items.size());
            EXPECT_EQ(Items[At].PageTitle, C.Title);
            EXPECT_EQ(Items[At].PageText, C.Text);
            if (C.Foreign) { // untouched until the first rewrite
                EXPECT_EQ(ReadRaw(FileName) == C.Bytes, !Beside);
            }

            // A keystroke saved: the text as the editor has it, one character more.
            Store.UpdatePage(int(At), C.Title, C.Text + u"!"_s);
            EXPECT_EQ(ReadRaw(FileName),
                      PageFile(QString::number(At), C.Title, C.Text + u"!\r\n"_s));
            EXPECT_EQ(QFile::exists(Original), C.Foreign);
            if (C.Foreign) {
                EXPECT_EQ(ReadRaw(Original), C.Bytes);
            }
            EXPECT_EQ(QDir(Own.DataPath() + u".originals"_s).entryList(QDir::Files).size(),
                      C.Foreign ? 1 : 0);
            // The copy is hidden: the next start finds the same pages.
            EXPECT_EQ(Pages(TDataManager()).size(), Items.size());
        }
    }
}

TEST_F(DataManagerTest, RenameAndRenumberKeepTheOriginalBeforeTheFirstRewrite) {
    const QByteArray Foreign = "shopping list\nmilk\n";
    WriteRaw(DataFile(u"list.txt"_s), Foreign);
    TDataManager Store;
    Store.RenamePage(0, u"List"_s);
    EXPECT_EQ(ReadRaw(DataFile(u"list.txt"_s)),
              PageFile(u"0"_s, u"List"_s, u"shopping list\r\nmilk\r\n"_s));
    EXPECT_EQ(ReadRaw(DataFile(u".originals/list.txt"_s)), Foreign);
    Store.AddPage(u"Second"_s);
    Store.MovePage(1, 0); // renumbers a file the store wrote: no second copy
    EXPECT_EQ(QDir(DataFile(u".originals"_s)).entryList(QDir::Files), QStringList({u"list.txt"_s}));
    EXPECT_EQ(Pages(Store)[1].PageText, u"shopping list\r\nmilk\r\n"_s);
}

// A name ending in .txt that leads to a pipe or a device is no page: reading it would hang the
// start or never end. A page above 256 MB is left alone, never read, and the user is told.
TEST_F(DataManagerTest, OnlyRegularFilesOfASaneSizeArePages) {
    WriteRaw(DataFile(u"page.txt"_s), PageFile(u"0"_s, u"Page"_s));
    const QByteArray Pipe = QFile::encodeName(DataFile(u".pipe"_s));
    ASSERT_EQ(::mkfifo(Pipe.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(DataFile(u".pipe"_s), DataFile(u"to pipe.txt"_s)));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, DataFile(u"zero.txt"_s)));
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, DataFile(u"null.txt"_s)));
    QFile Big(DataFile(u"big.txt"_s));
    ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Big.write("0\r\nBig\r\n\r\n") > 0);
    ASSERT_TRUE(Big.resize(257 * 1024 * 1024)); // sparse: costs no disk space
    Big.close();

    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({u"Page"_s}));
    ASSERT_EQ(Store.ScanNotices().size(), 1);
    EXPECT_TRUE(Store.ScanNotices()[0].contains(DataFile(u"big.txt"_s)));
    EXPECT_EQ(QFileInfo(DataFile(u"big.txt"_s)).size(), 257 * 1024 * 1024);
    Store.AddPage(u"New"_s);
    Store.MovePage(1, 0);
    EXPECT_TRUE(QFileInfo(DataFile(u"zero.txt"_s)).isSymLink());
    EXPECT_EQ(QFileInfo(DataFile(u"big.txt"_s)).size(), 257 * 1024 * 1024);
    ASSERT_TRUE(Big.open(QIODevice::ReadOnly));
    EXPECT_EQ(Big.read(8), "0\r\nBig\r\n");
    int Index = 0;
    EXPECT_FALSE(ReadFileIndex(DataFile(u"to pipe.txt"_s), Index));
    EXPECT_THROW(ReadFileBytes(DataFile(u"zero.txt"_s)), EFileError);
    EXPECT_THROW(ReadFileBytes(DataFile(u"big.txt"_s)), EFileError);
}

// What a crash between writing and renaming leaves: the store's temporary files, named after a
// page with six letters or digits added, holding UTF-16 with the mark (or nothing yet). Those
// go at the next start; everything else stays.
TEST_F(DataManagerTest, StartRemovesExactlyTheStoresLeftovers) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Removed;
    } Cases[] = {
        {"{0F1E2D3C-0000-0000-0000-000000000000}.txt.Ab3xQ9",
         PageFile(u"4"_s, u"Gone"_s, u"secret"_s), true},
        {"my notes.txt.zzzzzz", PageFile(u"0"_s, u"Mine"_s), true},
        {"UPPER.TXT.000000", "", true},
        {"notes.txt.backup", "a backup in UTF-8", false},
        {"notes.txt.Ab3xQ", PageFile(u"0"_s, u"Five letters"_s), false},
        {"notes.txt.Ab3xQ99", PageFile(u"0"_s, u"Seven letters"_s), false},
        {"notes.md.Ab3xQ9", PageFile(u"0"_s, u"Not a page's"_s), false},
        {"notes.txt.Ab-xQ9", PageFile(u"0"_s, u"A hyphen"_s), false},
        {".hidden.txt.Ab3xQ9", PageFile(u"0"_s, u"Hidden"_s), false},
    };
    for (const Case& C : Cases)
        WriteRaw(DataFile(QString::fromUtf8(C.Name)), C.Bytes);
    ASSERT_TRUE(QFile::link(DataFile(u"notes.txt.backup"_s), DataFile(u"link.txt.Ab3xQ9"_s)));
    QDir().mkpath(DataFile(u"folder.txt.Ab3xQ9"_s));
    {
        TDataManager Store;
        EXPECT_TRUE(Pages(Store).isEmpty());
    }
    for (const Case& C : Cases) {
        EXPECT_EQ(!QFile::exists(DataFile(QString::fromUtf8(C.Name))), C.Removed) << C.Name;
        if (!C.Removed) {
            EXPECT_EQ(ReadRaw(DataFile(QString::fromUtf8(C.Name))), C.Bytes) << C.Name;
        }
    }
    EXPECT_TRUE(QFileInfo(DataFile(u"link.txt.Ab3xQ9"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo(DataFile(u"folder.txt.Ab3xQ9"_s)).isDir());
}

TEST_F(DataManagerTest, DataThatIsAFileYieldsNoPageAndAClearError) {
    WriteRaw(Folder.ProgramPath() + u"Data"_s, "not a folder");
    TDataManager Store;
    EXPECT_TRUE(Pages(Store).isEmpty());
    try {
        Store.AddPage(u"Page"_s);
        FAIL() << "AddPage wrote into a file";
    } catch (const EFileError& E) {
        EXPECT_TRUE(E.Message().contains(Folder.DataPath())) << E.what();
    }
    // The page that could not be written is not kept: the next one gets index 0 again.
    EXPECT_TRUE(Pages(Store).isEmpty());
    EXPECT_EQ(ReadRaw(Folder.ProgramPath() + u"Data"_s), "not a folder");
}

TEST_F(DataManagerTest, ReadOnlyFolderStillLoadsAndRefusesWrites) {
    WriteRaw(DataFile(u"a.txt"_s), PageFile(u"7"_s, u"Seven"_s));
    WriteRaw(DataFile(u"b.txt"_s), PageFile(u"5"_s, u"Five"_s));
    const auto Before = Snapshot(Folder.DataPath());
    TReadOnlyFolder ReadOnly(Folder.DataPath());
    if (!ReadOnly.Ok())
        GTEST_SKIP() << "cannot make a folder read-only here";

    TDataManager Store; // its renumbering fails, quietly
    EXPECT_EQ(Titles(Store), QStringList({u"Five"_s, u"Seven"_s}));
    try {
        Store.UpdatePage(1, u"Seven"_s, u"text"_s);
        FAIL() << "UpdatePage reported nothing";
    } catch (const EFileError& E) {
        EXPECT_TRUE(E.Message().contains(DataFile(u"a.txt"_s))) << E.what();
    }
    EXPECT_THROW(Store.MovePage(0, 1), EFileError);
    EXPECT_THROW(Store.AddPage(u"New"_s), EFileError);
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);
}

TEST_F(DataManagerTest, UnreadablePageRaisesAFileError) {
    MakePages(2);
    TDataManager Store;
    QFile::remove(Pages(Store)[1].FileName);
    TPageItems Items;
    EXPECT_THROW(Store.GetPageList(Items), EFileError);
    EXPECT_THROW(Store.RenamePage(1, u"T"_s), EFileError);
}

} // namespace

// The start reads each page file once, in the scan; a file changed by another program between
// the scan and the page list must still show up as changed, never pass as the version shown.
TEST_F(DataManagerTest, PageChangedAfterTheScanShowsAsChangedOutside) {
    MakePages(3);
    TDataManager Store;
    const QString File = Store.FileNames().at(1);
    WriteRaw(File, Utf16Le(u"1\r\nP1\r\n\r\nwritten by another program\r\n"_s));
    const TPageItems AtStart = Pages(Store);
    ASSERT_EQ(AtStart.size(), 3);
    EXPECT_EQ(AtStart[1].PageText, QString());
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    EXPECT_EQ(Store.OutsideChange(1), ocChanged);
    EXPECT_EQ(Store.OutsideChange(2), ocNone);
    // Read again, it is the other program's version, and known from then on.
    TPageItem Again;
    Store.ReadPage(1, Again);
    EXPECT_EQ(Again.PageText, u"written by another program\r\n"_s);
    EXPECT_EQ(Store.OutsideChange(1), ocNone);
    EXPECT_EQ(Pages(Store)[1].PageText, u"written by another program\r\n"_s);
}

// A start reads titles from the first bytes of the files and the texts later: whatever a file
// holds, the start gives the title a whole read gives, and the text read later is the same.
TEST_F(DataManagerTest, StartPagesTellTheTitlesOfAWholeReadAndTheTextsComeLater) {
    const QString Long = QString(u"长文本 long text\r\n"_s).repeated(40); // well past the head
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool ReadAtStart;  // the head tells no title
        bool Last = false; // no index: placed after the shown page, and given its index
    };
    const TCase Cases[] = {
        {"a store page", PageFile(u"0"_s, u"Title"_s, Long), false},
        {"a title longer than the head", PageFile(u"0"_s, QString(u"t"_s).repeated(300), Long),
         true},
        {"no index", Utf16Le(u"no index\r\nnot a title\r\n\r\n"_s + Long), false, true},
        {"a lone LF in the title", Utf16Le(u"0\r\nti\ntle\r\n\r\n"_s + Long), true},
        {"a lone CR in the index", Utf16Le(u"0\rx\r\nTitle\r\n\r\n"_s + Long), true},
        {"a lone LF in the text", Utf16Le(u"0\r\nTitle\r\n\r\n"_s + Long + u"a\nb\r\n"_s), false},
        {"a third line that is not empty", Utf16Le(u"0\r\nTitle\r\nthird\r\n"_s + Long), false},
        {"two lines only", Utf16Le(u"0\r\n"_s + QString(u"x"_s).repeated(400)), true},
        {"a title ending with the head",
         Utf16Le(u"0\r\n"_s + QString(u"h"_s).repeated(250) + u"\r\n"_s), true},
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + (u"0\r\nUTF-8 标题\r\n\r\n"_s + Long).toUtf8(),
         true},
        {"UTF-16 big-endian", Utf16Be(u"0\r\nBig\r\n\r\n"_s + Long), true},
        {"a short page", PageFile(u"0"_s, u"Short"_s, u"short text\r\n"_s), true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The page under test comes first (last without an index); the start shows the other.
        const int At = Case.Last ? 1 : 0;
        const int Shown = 1 - At;
        QDir(Folder.DataPath()).removeRecursively();
        WriteRaw(DataFile(u"a.txt"_s), Case.Bytes);
        WriteRaw(DataFile(u"b.txt"_s), PageFile(QString::number(Shown), u"Shown"_s, Long));
        TDataManager Store;
        TPageItems Start;
        Store.GetStartPages(Start, Shown);
        ASSERT_EQ(Start.size(), 2);
        const TPageItem Whole = Pages(TDataManager()).at(At);
        EXPECT_EQ(Start[At].PageTitle, Whole.PageTitle);
        EXPECT_EQ(Start[At].TextRead, Case.ReadAtStart);
        EXPECT_TRUE(Start[Shown].TextRead);
        EXPECT_EQ(Start[Shown].PageText, Long);
        if (Start[At].TextRead)
            EXPECT_EQ(Start[At].PageText, Whole.PageText);
        else
            Store.AddPageFiles(TDataManager::ReadPageFiles({Start[At].FileName}));
        TPageItem Later;
        Store.ReadPage(At, Later);
        EXPECT_EQ(Later.PageTitle, Whole.PageTitle);
        EXPECT_EQ(Later.PageText, Whole.PageText);
        EXPECT_EQ(Store.OutsideChange(At), ocNone);
        // One without an index gets its place written down beside another page.
        if (!Case.Last) {
            EXPECT_EQ(ReadRaw(DataFile(u"a.txt"_s)), Case.Bytes);
        }
    }
}

// A long page shown at start comes with only the beginning of its text, which the window shows
// until the whole text is read with the others: never more than the file's own text begins with,
// never half a character or half a line break; a page the head cannot tell is read whole.
TEST_F(DataManagerTest, ALongShownPageStartsWithTheBeginningOfItsText) {
    using namespace Qt::StringLiterals;
    const QString Lines = u"第 1 行 of a long page\r\n"_s.repeated(30000);
    const QString OneLine = u"x"_s.repeated(300000) + u"\r\n"_s;
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool HeadOnly;
    };
    const TCase Cases[] = {
        {"many lines", PageFile(u"0"_s, u"Big"_s, Lines), true},
        {"one line", PageFile(u"0"_s, u"Big"_s, OneLine), true},
        {"one line of surrogate pairs",
         PageFile(u"0"_s, u"Big"_s, u"😀"_s.repeated(150000) + u"\r\n"_s), true},
        {"a CR LF at the end of the head",
         PageFile(u"0"_s, u"Big"_s, u"y"_s.repeated(32756) + u"\r\n"_s + OneLine), true},
        {"a third line that is not empty", Utf16Le(u"0\r\nBig\r\nthird\r\n"_s + Lines), true},
        {"no index", Utf16Le(u"no index\r\nBig\r\n\r\n"_s + Lines), false},
        {"UTF-8", "\xEF\xBB\xBF" + (u"0\r\nBig\r\n\r\n"_s + Lines).toUtf8(), false},
        {"short enough to read at once",
         PageFile(u"0"_s, u"Small"_s, u"z"_s.repeated(200000) + u"\r\n"_s), false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QDir(Folder.DataPath()).removeRecursively();
        WriteRaw(DataFile(u"a.txt"_s), Case.Bytes);
        const TPageItem Whole = Pages(TDataManager()).at(0);
        TDataManager Store;
        TPageItems Start;
        Store.GetStartPages(Start, 0);
        ASSERT_EQ(Start.size(), 1);
        EXPECT_EQ(Start[0].PageTitle, Whole.PageTitle);
        EXPECT_EQ(Start[0].HeadOnly, Case.HeadOnly);
        if (!Case.HeadOnly) {
            EXPECT_TRUE(Start[0].TextRead);
            EXPECT_EQ(Start[0].PageText, Whole.PageText);
            continue;
        }
        const QString Head = Start[0].PageText;
        EXPECT_FALSE(Start[0].TextRead);
        EXPECT_GT(Head.size(), 1000);
        EXPECT_TRUE(Whole.PageText.startsWith(Head));
        EXPECT_FALSE(Head.back().isHighSurrogate());
        EXPECT_NE(Head.back(), u'\r');
        Store.AddPageFiles(TDataManager::ReadPageFiles({Start[0].FileName}));
        TPageItem Later;
        Store.ReadPage(0, Later);
        EXPECT_EQ(Later.PageText, Whole.PageText);
        EXPECT_EQ(Store.OutsideChange(0), ocNone);
    }
    // Only the shown page comes with its head; another long page waits with its title.
    WriteRaw(DataFile(u"a.txt"_s), PageFile(u"0"_s, u"Big"_s, Lines));
    WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"Other"_s, Lines));
    TDataManager Store;
    TPageItems Start;
    Store.GetStartPages(Start, 1);
    ASSERT_EQ(Start.size(), 2);
    EXPECT_FALSE(Start[0].HeadOnly);
    EXPECT_TRUE(Start[0].PageText.isEmpty());
    EXPECT_TRUE(Start[1].HeadOnly);
    EXPECT_TRUE(Lines.startsWith(Start[1].PageText));
}

// A text read after the start is the file as it is then, and the store knows the file in
// that state; a file gone by then is reported when its page is read.
TEST_F(DataManagerTest, TextsReadAfterTheStartAreTheFilesAsTheyAreThen) {
    const QString Long = QString(u"x"_s).repeated(600) + u"\r\n"_s;
    WriteRaw(DataFile(u"a.txt"_s), PageFile(u"0"_s, u"A"_s, Long));
    WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"B"_s, Long));
    WriteRaw(DataFile(u"c.txt"_s), PageFile(u"2"_s, u"C"_s, Long));
    TDataManager Store;
    TPageItems Start;
    Store.GetStartPages(Start, 0);
    ASSERT_EQ(Start.size(), 3);
    ASSERT_FALSE(Start[1].TextRead);
    ASSERT_FALSE(Start[2].TextRead);
    WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"B changed"_s, u"changed meanwhile\r\n"_s));
    QFile::remove(DataFile(u"c.txt"_s));
    Store.AddPageFiles(TDataManager::ReadPageFiles({Start[1].FileName, Start[2].FileName}));
    TPageItem Changed;
    Store.ReadPage(1, Changed);
    EXPECT_EQ(Changed.PageTitle, u"B changed"_s);
    EXPECT_EQ(Changed.PageText, u"changed meanwhile\r\n"_s);
    EXPECT_EQ(Store.OutsideChange(1), ocNone);
    TPageItem Gone;
    EXPECT_THROW(Store.ReadPage(2, Gone), EFileError);
}

// Titles and file names in page order, as a start gives them.
QStringList StartOrder(int ShownIndex) {
    TDataManager Store;
    TPageItems Start;
    Store.GetStartPages(Start, ShownIndex);
    QStringList Result;
    for (const TPageItem& Item : Start)
        Result.append(QFileInfo(Item.FileName).fileName() + u": "_s + Item.PageTitle);
    return Result;
}

// The time of last change an hour back (or at Ns): a file long left alone.
void SetModified(const QString& FileName, qint64 Ns = -1) {
    timespec Times[2];
    if (Ns < 0) {
        clock_gettime(CLOCK_REALTIME, &Times[1]);
        Times[1].tv_sec -= 3600;
    } else {
        Times[1] = {time_t(Ns / 1000000000), long(Ns % 1000000000)};
    }
    Times[0] = Times[1];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(FileName).constData(), Times, 0), 0);
}

// A page file as another program or an earlier run left it an hour ago.
void WriteLeftAlone(const QString& FileName, const QByteArray& Bytes) {
    WriteRaw(FileName, Bytes);
    SetModified(FileName);
}

qint64 ModifiedNs(const QString& FileName) {
    struct stat Info;
    EXPECT_EQ(::stat(QFile::encodeName(FileName).constData(), &Info), 0);
    return qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
}

// A start takes the positions and titles of files unchanged since the last start from what
// that start kept; whatever happened to the files or to what was kept, it gives what the files
// say.
TEST_F(DataManagerTest, AStartFromTheHeadsKeptLastTimeGivesWhatTheFilesSay) {
    const QString Long = QString(u"long text 长文本\r\n"_s).repeated(40); // well past the head
    const QString Kept = Folder.ProgramPath() + u"PageHeads.cache"_s;
    const auto ReplaceB = [&](const QByteArray& Bytes, bool SameTime) {
        const qint64 Was = ModifiedNs(DataFile(u"b.txt"_s));
        WriteRaw(DataFile(u"new"_s), Bytes);
        if (SameTime)
            SetModified(DataFile(u"new"_s), Was);
        ASSERT_TRUE(std::rename(QFile::encodeName(DataFile(u"new"_s)).constData(),
                                QFile::encodeName(DataFile(u"b.txt"_s)).constData()) == 0);
    };
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    };
    const TCase Cases[] = {
        {"nothing changed",
         [] {
         }},
        {"a title changed in place, same size",
         [&] {
             WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"X"_s, Long));
         }},
        {"another file of the same size and time",
         [&] {
             ReplaceB(PageFile(u"1"_s, u"Y"_s, Long), true);
         }},
        {"a page moved to the end",
         [&] {
             WriteLeftAlone(DataFile(u"b.txt"_s), PageFile(u"7"_s, u"B"_s, Long));
         }},
        {"a page gone",
         [&] {
             QFile::remove(DataFile(u"b.txt"_s));
         }},
        {"a page added",
         [&] {
             WriteLeftAlone(DataFile(u"d.txt"_s), PageFile(u"3"_s, u"D"_s, Long));
         }},
        {"a page now short",
         [&] {
             WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"Short"_s));
         }},
        {"the kept heads damaged",
         [&] {
             WriteRaw(Kept, QByteArray(300, '\x7F'));
         }},
        {"the kept heads cut short",
         [&] {
             WriteRaw(Kept, ReadRaw(Kept).first(100));
         }},
        {"the kept heads with more after them",
         [&] {
             WriteRaw(Kept, ReadRaw(Kept) + QByteArray(8, '\0'));
         }},
        {"a folder where the heads are kept",
         [&] {
             QFile::remove(Kept);
             QDir().mkpath(Kept);
         }},
    };
    const auto ForgetKept = [&] {
        QDir(Kept).removeRecursively();
        QFile::remove(Kept);
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QDir(Folder.DataPath()).removeRecursively();
        ForgetKept();
        for (const char* Page : {"a", "b", "c"})
            WriteLeftAlone(DataFile(QString::fromLatin1(Page) + u".txt"_s),
                           PageFile(QString::number(Page[0] - 'a'),
                                    QString::fromLatin1(Page).toUpper(), Long));
        StartOrder(0); // keeps the heads
        ASSERT_TRUE(QFileInfo(Kept).isDir() || !ReadRaw(Kept).isEmpty());
        Case.Change();
        const QStringList Start = StartOrder(0);
        StartOrder(0); // and a start after the one that saw the change
        const QStringList Again = StartOrder(0);
        ForgetKept();
        const QStringList Truth = StartOrder(0);
        EXPECT_EQ(Start, Truth);
        EXPECT_EQ(Again, Truth);
    }
}

// A kept head counts for the file that is still the same (size, time and file): the start
// believes it, and the text read later gives what the file holds. A file changed within the
// file system's coarse clock of the last start could look the same, so it is not kept.
TEST_F(DataManagerTest, AKeptHeadIsTakenForAFileThatLooksUnchangedTheTextTellsTheRest) {
    const QString Long = QString(u"x"_s).repeated(600) + u"\r\n"_s;
    for (const bool LeftAlone : {true, false}) {
        SCOPED_TRACE(LeftAlone ? "left alone for long" : "changed just before the start");
        QDir(Folder.DataPath()).removeRecursively();
        WriteRaw(DataFile(u"a.txt"_s), PageFile(u"0"_s, u"A"_s, Long));
        WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"B"_s, Long));
        if (LeftAlone)
            SetModified(DataFile(u"b.txt"_s));
        StartOrder(0);
        // Rewritten in place as a tool that keeps the time would.
        const qint64 Was = ModifiedNs(DataFile(u"b.txt"_s));
        WriteRaw(DataFile(u"b.txt"_s), PageFile(u"1"_s, u"Z"_s, Long));
        SetModified(DataFile(u"b.txt"_s), Was);
        TDataManager Store;
        TPageItems Start;
        Store.GetStartPages(Start, 0);
        ASSERT_EQ(Start.size(), 2);
        EXPECT_EQ(Start[1].PageTitle, LeftAlone ? u"B"_s : u"Z"_s);
        Store.AddPageFiles(TDataManager::ReadPageFiles({Start[1].FileName}));
        TPageItem Later;
        Store.ReadPage(1, Later);
        EXPECT_EQ(Later.PageTitle, u"Z"_s);
    }
}

// Another program's version of a page file is never written over unseen: whatever it did to the
// file since the store last wrote or read it (even keeping its size and setting its time back),
// the write is refused and the file left as that program made it. Once the store has read that
// version, its own goes in.
TEST_F(DataManagerTest, AWriteNeverReplacesAVersionTheStoreHasNotSeen) {
    const QByteArray Theirs = PageFile(u"0"_s, u"A"_s, u"ALPHA\r\n"_s);
    struct TCase {
        const char* Name;
        std::function<void(const QString&)> Change;
        bool Refused;
    };
    const TCase Cases[] = {
        {"rewritten in place, same size, time set back",
         [&](const QString& File) {
             const qint64 Was = ModifiedNs(File);
             WriteRaw(File, Theirs);
             SetModified(File, Was);
         },
         true},
        {"another file renamed over it, same size and time",
         [&](const QString& File) {
             const qint64 Was = ModifiedNs(File);
             WriteRaw(File + u".new"_s, Theirs);
             SetModified(File + u".new"_s, Was);
             ASSERT_EQ(::rename(QFile::encodeName(File + u".new"_s).constData(),
                                QFile::encodeName(File).constData()),
                       0);
         },
         true},
        {"deleted", [](const QString& File) { QFile::remove(File); }, false},
        {"only its time changed", [](const QString& File) { SetModified(File); }, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QDir(Folder.DataPath()).removeRecursively();
        TDataManager Store;
        Store.AddPage(u"A"_s);
        ASSERT_TRUE(Store.UpdatePage(0, u"A"_s, u"alpha"_s));
        const QString File = Store.FileNames().at(0);
        Case.Change(File);
        EXPECT_EQ(Store.UpdatePage(0, u"A"_s, u"alpha WORD1"_s), !Case.Refused);
        if (!Case.Refused) {
            EXPECT_EQ(ReadRaw(File), PageFile(u"0"_s, u"A"_s, u"alpha WORD1\r\n"_s));
            continue;
        }
        EXPECT_EQ(ReadRaw(File), Theirs);
        EXPECT_EQ(QDir(Folder.DataPath()).entryList(QDir::Files),
                  QStringList{QFileInfo(File).fileName()});
        TPageItem Seen;
        Store.ReadPage(0, Seen);
        EXPECT_EQ(Seen.PageText, u"ALPHA\r\n"_s);
        EXPECT_TRUE(Store.UpdatePage(0, u"A"_s, u"alpha WORD1"_s));
        EXPECT_EQ(ReadRaw(File), PageFile(u"0"_s, u"A"_s, u"alpha WORD1\r\n"_s));
    }
}

// A rename or renumbering takes the file as it is, so another program's version is not lost,
// and it still shows as a change that the window has not taken in.
TEST_F(DataManagerTest, ARenameKeepsAnUnseenVersionAndItStillShowsAsChanged) {
    MakePages(2);
    TDataManager Store;
    Pages(Store);
    const QString File = Store.FileNames().at(1);
    WriteRaw(File, PageFile(u"1"_s, u"P1"_s, u"theirs\r\n"_s));
    Store.RenamePage(1, u"Named"_s);
    EXPECT_EQ(ReadRaw(File), PageFile(u"1"_s, u"Named"_s, u"theirs\r\n"_s));
    EXPECT_EQ(Store.OutsideChange(1), ocChanged);
    EXPECT_FALSE(Store.UpdatePage(1, u"Named"_s, u"mine"_s));
    Store.MovePage(1, 0);
    EXPECT_EQ(ReadRaw(File), PageFile(u"0"_s, u"Named"_s, u"theirs\r\n"_s));
    EXPECT_EQ(Store.OutsideChange(0), ocChanged);
}

// An old copy put back (a sync tool keeps the time of what it copies) is older than what the
// store wrote; a newer version is not.
TEST_F(DataManagerTest, AnOldCopyPutBackIsOlderThanTheStoresVersion) {
    MakePages(1);
    TDataManager Store;
    Pages(Store);
    const QString File = Store.FileNames().at(0);
    WriteRaw(DataFile(u"old copy"_s), PageFile(u"0"_s, u"P0"_s, u"old\r\n"_s));
    SetModified(DataFile(u"old copy"_s));
    ASSERT_TRUE(Store.UpdatePage(0, u"P0"_s, u"new"_s));
    EXPECT_FALSE(Store.OlderThanKnown(0));
    ASSERT_EQ(::rename(QFile::encodeName(DataFile(u"old copy"_s)).constData(),
                       QFile::encodeName(File).constData()),
              0);
    EXPECT_TRUE(Store.OlderThanKnown(0));
    WriteRaw(File, PageFile(u"0"_s, u"P0"_s, u"newer\r\n"_s));
    EXPECT_FALSE(Store.OlderThanKnown(0));
}

TEST(DataManagerOutside, AVersionKeepsAllOfAnotherWhenItOnlyAdded) {
    const struct {
        const char *Outside, *Own;
        bool Keeps;
    } Cases[] = {
        {"one changed", "one", true}, {"alpha WORD1", "alpha WORD1", true},
        {"a b c", "", true},          {"alpha", "alpha WORD1", false}, // an old copy
        {"ALPHA", "alpha", false},    {"", "alpha", false},
        {"ba", "ab", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TDataManager::KeepsAllOf(QString::fromUtf8(C.Outside), QString::fromUtf8(C.Own)),
                  C.Keeps)
            << C.Outside << " / " << C.Own;
}

// A text file without an index, at start or put into Data while the program runs, is a page
// titled by its name after the pages that have their places; the others keep theirs, also
// across a start and after a page is added behind it.
TEST_F(DataManagerTest, AFileWithoutAnIndexIsALastPageTitledByItsName) {
    MakePages(2);
    WriteRaw(DataFile(u"Shopping list.txt"_s), "milk\neggs\n");
    {
        TDataManager Store;
        EXPECT_EQ(Titles(Store), QStringList({u"P0"_s, u"P1"_s, u"Shopping list"_s}));
        EXPECT_EQ(ReadRaw(DataFile(u"Shopping list.txt"_s)),
                  PageFile(u"2"_s, u"Shopping list"_s, u"milk\r\neggs\r\n"_s));
        EXPECT_EQ(ReadRaw(DataFile(u".originals/Shopping list.txt"_s)), "milk\neggs\n");

        // Put in while the store runs; known files and hidden ones are no new pages.
        WriteRaw(DataFile(u"To do.txt"_s), "call\n");
        WriteRaw(DataFile(u".hidden.txt"_s), "x\n");
        const TPageItems Added = Store.TakeNewFiles();
        ASSERT_EQ(Added.size(), 1);
        EXPECT_EQ(Added[0].PageIndex, 3);
        EXPECT_EQ(Added[0].PageTitle, u"To do"_s);
        EXPECT_EQ(Added[0].PageText, u"call\r\n"_s);
        EXPECT_TRUE(Store.TakeNewFiles().isEmpty());
        EXPECT_EQ(Store.FileNames().size(), 4);
        // It may still be being written: left as it is until a page comes after it.
        EXPECT_EQ(ReadRaw(DataFile(u"To do.txt"_s)), "call\n");
        Store.AddPage(u"After"_s);
        EXPECT_EQ(ReadRaw(DataFile(u"To do.txt"_s)), PageFile(u"3"_s, u"To do"_s, u"call\r\n"_s));
    }
    EXPECT_EQ(Titles(TDataManager()),
              QStringList({u"P0"_s, u"P1"_s, u"Shopping list"_s, u"To do"_s, u"After"_s}));
}

// Kept heads that are not what this program wrote, or that do not give each page a position
// of its own, never decide the order and never make the start renumber the files; a kept file
// that is a link, pipe or device does not hold the start up.
TEST_F(DataManagerTest, KeptHeadsThatDoNotFitChangeNothing) {
    const QString Long = QString(u"long text\r\n"_s).repeated(60); // well past the head
    const QString Kept = Folder.ProgramPath() + u"PageHeads.cache"_s;
    // Heads kept for a.txt, b.txt and c.txt at these positions, as a start would keep them.
    const auto KeepPositions = [&](std::initializer_list<int> Positions) {
        QFile::remove(Kept);
        TPageHeadCache Heads(Kept);
        int Page = 0;
        for (const int Position : Positions) {
            const QString Name = QString(QChar('a' + Page++)) + u".txt"_s;
            Heads.Note(Name, ReadFileHead(DataFile(Name), 0), Position, u"lie"_s);
        }
        Heads.Save();
    };
    struct TCase {
        const char* Name;
        std::function<void()> Keep;
    };
    const TCase Cases[] = {
        {"every position 0",
         [&] {
             KeepPositions({0, 0, 0});
         }},
        {"two at one position",
         [&] {
             KeepPositions({2, 1, 2});
         }},
        {"a gap",
         [&] {
             KeepPositions({0, 1, 5});
         }},
        {"a negative position",
         [&] {
             KeepPositions({-1, 0, 1});
         }},
        {"the order reversed, one byte changed since",
         [&] {
             KeepPositions({2, 1, 0});
             QByteArray Bytes = ReadRaw(Kept);
             Bytes[Bytes.size() / 2] = char(Bytes[Bytes.size() / 2] ^ 1);
             WriteRaw(Kept, Bytes);
         }},
        {"a link to good heads",
         [&] {
             KeepPositions({2, 1, 0});
             QFile::rename(Kept, Kept + u".real"_s);
             QFile::link(Kept + u".real"_s, Kept);
         }},
        {"a link to /dev/zero",
         [&] {
             QFile::link(u"/dev/zero"_s, Kept);
         }},
        {"a pipe",
         [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(Kept).constData(), 0600), 0);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QDir(Folder.DataPath()).removeRecursively();
        QFile::remove(Kept);
        QFile::remove(Kept + u".real"_s);
        for (const char* Page : {"a", "b", "c"})
            WriteLeftAlone(DataFile(QString::fromLatin1(Page) + u".txt"_s),
                           PageFile(QString::number(Page[0] - 'a'),
                                    QString::fromLatin1(Page).toUpper(), Long));
        const auto Files = Snapshot(Folder.DataPath());
        Case.Keep();
        const QStringList Expected{u"a.txt: A"_s, u"b.txt: B"_s, u"c.txt: C"_s};
        EXPECT_EQ(StartOrder(0), Expected);
        EXPECT_EQ(StartOrder(0), Expected); // and with what that start kept
        EXPECT_EQ(Snapshot(Folder.DataPath()), Files);
    }
}

// A long page is written on a thread of its own while the window goes on: the file is replaced
// whole, one write at a time, and whatever else touches the file waits for it, so that a newer
// text is never overwritten by an older one.
TEST_F(DataManagerTest, AWriteInTheBackgroundIsWholeAndTheNewestTextWins) {
    const QString Long = QString(QStringLiteral("line of a long page\r\n")).repeated(50'000);
    TDataManager Store;
    Store.AddPage(u"Long"_s);
    const QString File = Store.FileNames().at(0);
    std::atomic<int> DoneCalls{0};
    ASSERT_TRUE(
        Store.UpdatePageInBackground(0, u"Long"_s, Long + u"older"_s, [&] { ++DoneCalls; }));
    EXPECT_TRUE(Store.WriteUnderWay());
    // One at a time: a second one is refused until the first one's result is taken.
    EXPECT_FALSE(Store.UpdatePageInBackground(0, u"Long"_s, Long + u"other"_s, {}));
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    // A write of the same page from the window waits for the one under way: its text wins.
    ASSERT_TRUE(Store.UpdatePage(0, u"Long"_s, Long + u"newest"_s));
    EXPECT_EQ(DoneCalls, 1);
    EXPECT_EQ(ReadRaw(File), PageFile(u"0"_s, u"Long"_s, Long + u"newest\r\n"_s));
    const TDataManager::TWriteResult Result = Store.TakeWriteResult();
    EXPECT_EQ(Result.FileName, File);
    EXPECT_TRUE(Result.Written);
    EXPECT_FALSE(Store.WriteUnderWay());
    EXPECT_TRUE(Store.TakeWriteResult().FileName.isEmpty());

    // The file counts as known as written: no outside change, and the next write goes in.
    ASSERT_TRUE(Store.UpdatePageInBackground(0, u"Long"_s, Long, {}));
    EXPECT_TRUE(Store.TakeWriteResult().Written);
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    EXPECT_EQ(ReadRaw(File), PageFile(u"0"_s, u"Long"_s, Long));
    EXPECT_EQ(QDir(Folder.DataPath()).entryList(QDir::Files),
              QStringList{QFileInfo(File).fileName()});
}

TEST_F(DataManagerTest, AWriteInTheBackgroundLeavesAnotherProgramsVersionAndReportsFailures) {
    MakePages(1);
    {
        TDataManager Store;
        Pages(Store); // as the window takes them at start
        const QString File = Store.FileNames().at(0);
        const QByteArray Theirs = PageFile(u"0"_s, u"P0"_s, u"THEIRS\r\n"_s);
        WriteRaw(File, Theirs);
        ASSERT_TRUE(Store.UpdatePageInBackground(0, u"P0"_s, u"mine"_s, {}));
        const TDataManager::TWriteResult Result = Store.TakeWriteResult();
        EXPECT_FALSE(Result.Written);
        EXPECT_TRUE(Result.Failure.isEmpty());
        EXPECT_EQ(ReadRaw(File), Theirs);
        TPageItem Seen;
        Store.ReadPage(0, Seen);
        // The store ends only once the write is over, which then holds the text whole.
        ASSERT_TRUE(Store.UpdatePageInBackground(0, u"P0"_s, u"mine"_s, {}));
        EXPECT_TRUE(Store.WriteUnderWay());
    }
    TDataManager Store;
    EXPECT_EQ(Pages(Store).at(0).PageText, u"mine\r\n"_s);
    TReadOnlyFolder ReadOnly(Folder.DataPath());
    if (!ReadOnly.Ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    ASSERT_TRUE(Store.UpdatePageInBackground(0, u"P0"_s, u"mine"_s, {}));
    const TDataManager::TWriteResult Result = Store.TakeWriteResult();
    EXPECT_FALSE(Result.Written);
    EXPECT_TRUE(Result.Failure.contains(Store.FileNames().at(0))) << Result.Failure.toStdString();
}
