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
    return Utf16Le(Index + "\r\n" + Title + "\r\n\r\n" + TextLines);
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
    EXPECT_EQ(QFileInfo(Items[0].FileName).absolutePath() + '/', Folder.DataPath());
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
        {{"A", "B", "C"}, {1, 1, 0}, {"C", "B", "A"}},
        {{"X", "Y", "Z"}, {2, 0, 1}, {"Y", "Z", "X"}},
        {{"A", "B", "C", "D"}, {2, 1, 1, 0}, {"D", "C", "B", "A"}},
        {{"A", "B"}, {0, 0}, {"A", "B"}},
        {{"A", "B"}, {7, -3}, {"B", "A"}},
        {{}, {}, {}},
    };
    for (Case& C : Cases) {
        QStringList Names = C.Found;
        QList<int> Indexes = C.Indexes;
        TDataManager::SortByIndex(Names, Indexes);
        EXPECT_EQ(Names, C.Sorted) << C.Found.join(',').toStdString();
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
        {"utf16 cut to seven", Utf16Le("12345678\r\nT\r\n"), true, 1234567},
        {"utf16 negative", Utf16Le("-5\r\nT\r\n\r\n"), true, -5},
        {"utf16 odd length", QByteArray("\xFF\xFE\x35\x00\x36", 5), true, 5},
        {"utf8 mark not known here",
         "\xEF\xBB\xBF"
         "3\r\nT\r\n",
         false, 0},
        {"utf16 big endian not known here", Utf16Be("3\r\nT\r\n"), false, 0},
    };
    for (const Case& C : Cases) {
        const QString FileName = DataFile(QString::fromLatin1(C.Name) + ".txt");
        WriteRaw(FileName, C.Bytes);
        int Index = 0;
        EXPECT_EQ(ReadFileIndex(FileName, Index), C.Ok) << C.Name;
        EXPECT_EQ(Index, C.Index) << C.Name;
    }
    int Index = 0;
    EXPECT_FALSE(ReadFileIndex(DataFile("missing.txt"), Index));
}

TEST_F(DataManagerTest, ScanOrdersByStoredIndexAndRewritesOnlyWhenOutOfStep) {
    // Written in the locale's encoding: a rewrite would turn them into UTF-16.
    WriteRaw(DataFile("x.txt"), "2\r\nX\r\n\r\n");
    WriteRaw(DataFile("y.txt"), "0\r\nY\r\n\r\n");
    WriteRaw(DataFile("z.txt"), "1\r\nZ\r\n\r\n");
    const auto Before = Snapshot(Folder.DataPath());
    {
        TDataManager Store;
        EXPECT_EQ(Titles(Store), QStringList({"Y", "Z", "X"}));
    }
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);

    WriteRaw(DataFile("x.txt"), "7\r\nSeven\r\n\r\nbody\r\n");
    WriteRaw(DataFile("y.txt"), "5\r\nFive\r\n\r\n");
    QFile::remove(DataFile("z.txt"));
    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({"Five", "Seven"}));
    EXPECT_EQ(StoredIndexes(Store), QStringList({"0", "1"}));
    EXPECT_EQ(Pages(Store)[1].PageText, "body\r\n");
}

TEST_F(DataManagerTest, EqualIndexesAreRenumberedWithTheLowerFirst) {
    // The order of A and B depends on the file system; C comes first either way and all three
    // files are rewritten.
    WriteRaw(DataFile("a.txt"), "1\r\nA\r\n\r\n");
    WriteRaw(DataFile("b.txt"), "1\r\nB\r\n\r\n");
    WriteRaw(DataFile("c.txt"), "0\r\nC\r\n\r\n");
    TDataManager Store;
    const QStringList Order = Titles(Store);
    ASSERT_EQ(Order.size(), 3);
    EXPECT_EQ(Order[0], "C");
    EXPECT_EQ(StoredIndexes(Store), QStringList({"0", "1", "2"}));
}

TEST_F(DataManagerTest, OnlyVisibleTxtFilesArePages) {
    WriteRaw(DataFile("page.txt"), PageFile("0", "Page"));
    WriteRaw(DataFile("UPPER.TXT"), PageFile("1", "Upper"));
    WriteRaw(DataFile(".hidden.txt"), PageFile("0", "Hidden"));
    WriteRaw(DataFile("notes.md"), PageFile("0", "Markdown"));
    // What a crash in the middle of a write leaves: complete new content under a temporary name.
    WriteRaw(DataFile("page.txt.Ab3xQ9"), PageFile("0", "Leftover"));
    QDir().mkpath(DataFile("folder.txt"));
    QDir().mkpath(DataFile(".hidden"));
    WriteRaw(DataFile(".hidden/inner.txt"), PageFile("0", "Inner"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(DataFile("pipe.txt")).constData(), 0600), 0);
    // A link counts as what it leads to.
    WriteRaw(Folder.DataPath() + "../elsewhere.txt", PageFile("2", "Linked"));
    ASSERT_TRUE(QFile::link(Folder.DataPath() + "../elsewhere.txt", DataFile("linked.txt")));
    ASSERT_TRUE(QFile::link(DataFile("missing"), DataFile("broken.txt")));
    ASSERT_TRUE(QFile::link(DataFile("folder.txt"), DataFile("to folder.txt")));

    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({"Page", "Upper", "Linked"}));
}

TEST_F(DataManagerTest, ReadsEveryEncodingAndWritesUtf16Back) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Title, Text;
    } Cases[] = {
        {"utf16 le", Utf16Le("0\r\nTitle\r\n\r\na\r\nb\r\n"), "Title", "a\r\nb\r\n"},
        {"utf16 be", Utf16Be("0\r\n标题\r\n\r\n文本\r\n"), "标题", "文本\r\n"},
        {"utf8 with mark",
         "\xEF\xBB\xBF"
         "0\r\nT\xC3\xA9\r\n\r\n\xE4\xB8\xAD\r\n",
         "Té", "中\r\n"},
        {"locale, lone breaks", "0\nT\n\nx\ry", "T", "x\r\ny\r\n"},
        {"not valid in the locale", "0\r\nCaf\xE9\r\n\r\nna\xEFve\r\n", "Café", "naïve\r\n"},
        {"a mark inside the text", Utf16Le(QStringLiteral("0\r\nT\r\n\r\n\uFEFFx\r\n")), "T",
         QStringLiteral("\uFEFFx\r\n")},
        {"odd utf16 length", Utf16Le("0\r\nT\r\n\r\nab") + 'c', "T", "abc\r\n"},
        {"binary", QByteArray("0\r\nT\r\n\r\n\x00\x01\xFF\xFE\x80", 13), "T",
         QString::fromLatin1(QByteArray("\x00\x01\xFF\xFE\x80\r\n", 7))},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempProgramFolder Own;
        WriteRaw(Own.DataPath() + "page.txt", C.Bytes);
        TDataManager Store;
        TPageItems Items = Pages(Store);
        ASSERT_EQ(Items.size(), 1);
        EXPECT_EQ(Items[0].PageTitle, C.Title);
        EXPECT_EQ(Items[0].PageText, C.Text);

        // Renaming to the same title rewrites the file: in UTF-16 LE, with nothing lost.
        Store.RenamePage(0, C.Title);
        EXPECT_EQ(ReadRaw(Items[0].FileName), PageFile("0", C.Title, C.Text));
        Items = Pages(Store);
        EXPECT_EQ(Items[0].PageText, C.Text);
    }
}

TEST_F(DataManagerTest, UpdateWritesEveryLineWithCrLf) {
    TDataManager Store;
    Store.AddPage("P0");
    Store.AddPage("P1");
    Store.UpdatePage(1, "T", "a\rb");
    EXPECT_EQ(ReadRaw(Pages(Store)[1].FileName), Utf16Le("1\r\nT\r\n\r\na\r\nb\r\n"));
    EXPECT_EQ(Pages(Store)[1].PageText, "a\r\nb\r\n");

    Store.UpdatePage(1, "T", "");
    EXPECT_EQ(ReadRaw(Pages(Store)[1].FileName), Utf16Le("1\r\nT\r\n\r\n"));

    // A line break in a title would move the text's first line into line 3, where it is lost.
    Store.UpdatePage(0, "two\r\nlines", "text");
    Store.RenamePage(1, "also\ntwo");
    EXPECT_EQ(Titles(Store), QStringList({"two  lines", "also two"}));
    EXPECT_EQ(Pages(Store)[0].PageText, "text\r\n");
}

TEST_F(DataManagerTest, RenameReplacesOnlyTheTitle) {
    WriteRaw(DataFile("p.txt"), PageFile("0", "Old", "x\r\n"));
    TDataManager Store;
    Store.RenamePage(0, "New");
    EXPECT_EQ(ReadRaw(DataFile("p.txt")), PageFile("0", "New", "x\r\n"));
}

TEST_F(DataManagerTest, MoveAndRemoveRenumberEveryFile) {
    struct Case {
        const char* Name;
        void (*Operation)(TDataManager&);
        QStringList Titles;
    } Cases[] = {
        {"move 0 to 2", [](TDataManager& S) { S.MovePage(0, 2); }, {"P1", "P2", "P0"}},
        {"move 2 to 0", [](TDataManager& S) { S.MovePage(2, 0); }, {"P2", "P0", "P1"}},
        {"remove 1", [](TDataManager& S) { S.RemovePage(1, false); }, {"P0", "P2"}},
        {"remove 0 to the trash", [](TDataManager& S) { S.RemovePage(0, true); }, {"P1", "P2"}},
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
    const QString Trashed = Folder.DataHome() + "/Trash/files/" + QFileInfo(FileName).fileName();
    EXPECT_EQ(ReadRaw(Trashed), PageFile("0", "P0"));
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
    Store.UpdatePage(3, "T", "x");
    Store.UpdatePage(-1, "T", "x");
    Store.RenamePage(3, "T");
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);
    EXPECT_EQ(Titles(Store), QStringList({"P0", "P1", "P2"}));
}

TEST_F(DataManagerTest, FilesOfFewerThanThreeLinesKeepAllTheirText) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } Cases[] = {
        {"one line", "hello", "hello\r\n"},
        {"one line that reads as an index", "2024\r\n", "2024\r\n"},
        {"two lines", Utf16Le("0\r\nTitle"), "0\r\nTitle\r\n"},
        {"empty", "", ""},
        {"only a mark", "\xFF\xFE", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempProgramFolder Own;
        WriteRaw(Own.DataPath() + "short.txt", C.Bytes);
        TDataManager Store;
        ASSERT_EQ(Pages(Store).size(), 1);
        EXPECT_EQ(Pages(Store)[0].PageTitle, "short");
        EXPECT_EQ(Pages(Store)[0].PageText, C.Text);

        // Renumbering (a new first page moved in front) and renaming keep the text.
        Store.AddPage("First");
        Store.MovePage(1, 0);
        Store.RenamePage(1, "Named");
        const TPageItems Items = Pages(Store);
        EXPECT_EQ(Items[1].PageTitle, "Named");
        EXPECT_EQ(Items[1].PageText, C.Text);
        EXPECT_EQ(ReadRaw(Items[1].FileName), PageFile("1", "Named", C.Text));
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
        {"first line no index", "shopping list\nmilk\neggs\nbread\n", "my notes",
         "shopping list\r\nmilk\r\neggs\r\nbread\r\n", true},
        {"first line starts with a number", "2 apples\r\nmilk\r\n\r\n", "my notes",
         "2 apples\r\nmilk\r\n\r\n", true},
        {"utf-16, first line no index", Utf16Le("Title\r\nmilk\r\n\r\neggs\r\n"), "my notes",
         "Title\r\nmilk\r\n\r\neggs\r\n", true},
        {"index, but line 3 not empty", "0\r\nTitle\r\nmore\r\nrest", "Title", "more\r\nrest\r\n",
         true},
        {"utf-8 with one stray byte",
         "0\r\n\xE6\xA0\x87\xE9\xA2\x98\r\n\r\n\xE4\xB8\xAD\xE6\x96\x87\xFF!\r\n",
         QStringLiteral("标题"), QStringLiteral("中文\u00FF!\r\n"), true},
        {"store form with lone line feeds", Utf16Le("0\nT\n\nx\n"), "T", "x\r\n", true},
        {"the store's own", PageFile("0", "Own", "x\r\n"), "Own", "x\r\n", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (const bool Beside : {false, true}) {
            SCOPED_TRACE(Beside ? "beside another page" : "alone");
            TTempProgramFolder Own;
            const QString FileName = Own.DataPath() + "my notes.txt";
            const QString Original = Own.DataPath() + ".originals/my notes.txt";
            WriteRaw(FileName, C.Bytes);
            if (Beside)
                WriteRaw(Own.DataPath() + "{00000000-0000-0000-0000-000000000000}.txt",
                         PageFile("0", "Existing"));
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
            Store.UpdatePage(int(At), C.Title, C.Text + "!");
            EXPECT_EQ(ReadRaw(FileName), PageFile(QString::number(At), C.Title, C.Text + "!\r\n"));
            EXPECT_EQ(QFile::exists(Original), C.Foreign);
            if (C.Foreign) {
                EXPECT_EQ(ReadRaw(Original), C.Bytes);
            }
            EXPECT_EQ(QDir(Own.DataPath() + ".originals").entryList(QDir::Files).size(),
                      C.Foreign ? 1 : 0);
            // The copy is hidden: the next start finds the same pages.
            EXPECT_EQ(Pages(TDataManager()).size(), Items.size());
        }
    }
}

TEST_F(DataManagerTest, RenameAndRenumberKeepTheOriginalBeforeTheFirstRewrite) {
    const QByteArray Foreign = "shopping list\nmilk\n";
    WriteRaw(DataFile("list.txt"), Foreign);
    TDataManager Store;
    Store.RenamePage(0, "List");
    EXPECT_EQ(ReadRaw(DataFile("list.txt")), PageFile("0", "List", "shopping list\r\nmilk\r\n"));
    EXPECT_EQ(ReadRaw(DataFile(".originals/list.txt")), Foreign);
    Store.AddPage("Second");
    Store.MovePage(1, 0); // renumbers a file the store wrote: no second copy
    EXPECT_EQ(QDir(DataFile(".originals")).entryList(QDir::Files), QStringList({"list.txt"}));
    EXPECT_EQ(Pages(Store)[1].PageText, "shopping list\r\nmilk\r\n");
}

// A name ending in .txt that leads to a pipe or a device is no page: reading it would hang the
// start or never end. A page above 256 MB is left alone, never read, and the user is told.
TEST_F(DataManagerTest, OnlyRegularFilesOfASaneSizeArePages) {
    WriteRaw(DataFile("page.txt"), PageFile("0", "Page"));
    const QByteArray Pipe = QFile::encodeName(DataFile(".pipe"));
    ASSERT_EQ(::mkfifo(Pipe.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(DataFile(".pipe"), DataFile("to pipe.txt")));
    ASSERT_TRUE(QFile::link("/dev/zero", DataFile("zero.txt")));
    ASSERT_TRUE(QFile::link("/dev/null", DataFile("null.txt")));
    QFile Big(DataFile("big.txt"));
    ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Big.write("0\r\nBig\r\n\r\n") > 0);
    ASSERT_TRUE(Big.resize(257 * 1024 * 1024)); // sparse: costs no disk space
    Big.close();

    TDataManager Store;
    EXPECT_EQ(Titles(Store), QStringList({"Page"}));
    ASSERT_EQ(Store.ScanNotices().size(), 1);
    EXPECT_TRUE(Store.ScanNotices()[0].contains(DataFile("big.txt")));
    EXPECT_EQ(QFileInfo(DataFile("big.txt")).size(), 257 * 1024 * 1024);
    Store.AddPage("New");
    Store.MovePage(1, 0);
    EXPECT_TRUE(QFileInfo(DataFile("zero.txt")).isSymLink());
    EXPECT_EQ(QFileInfo(DataFile("big.txt")).size(), 257 * 1024 * 1024);
    ASSERT_TRUE(Big.open(QIODevice::ReadOnly));
    EXPECT_EQ(Big.read(8), "0\r\nBig\r\n");
    int Index = 0;
    EXPECT_FALSE(ReadFileIndex(DataFile("to pipe.txt"), Index));
    EXPECT_THROW(ReadFileBytes(DataFile("zero.txt")), EFileError);
    EXPECT_THROW(ReadFileBytes(DataFile("big.txt")), EFileError);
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
        {"{0F1E2D3C-0000-0000-0000-000000000000}.txt.Ab3xQ9", PageFile("4", "Gone", "secret"),
         true},
        {"my notes.txt.zzzzzz", PageFile("0", "Mine"), true},
        {"UPPER.TXT.000000", "", true},
        {"notes.txt.backup", "a backup in UTF-8", false},
        {"notes.txt.Ab3xQ", PageFile("0", "Five letters"), false},
        {"notes.txt.Ab3xQ99", PageFile("0", "Seven letters"), false},
        {"notes.md.Ab3xQ9", PageFile("0", "Not a page's"), false},
        {"notes.txt.Ab-xQ9", PageFile("0", "A hyphen"), false},
        {".hidden.txt.Ab3xQ9", PageFile("0", "Hidden"), false},
    };
    for (const Case& C : Cases)
        WriteRaw(DataFile(C.Name), C.Bytes);
    ASSERT_TRUE(QFile::link(DataFile("notes.txt.backup"), DataFile("link.txt.Ab3xQ9")));
    QDir().mkpath(DataFile("folder.txt.Ab3xQ9"));
    {
        TDataManager Store;
        EXPECT_TRUE(Pages(Store).isEmpty());
    }
    for (const Case& C : Cases) {
        EXPECT_EQ(!QFile::exists(DataFile(C.Name)), C.Removed) << C.Name;
        if (!C.Removed) {
            EXPECT_EQ(ReadRaw(DataFile(C.Name)), C.Bytes) << C.Name;
        }
    }
    EXPECT_TRUE(QFileInfo(DataFile("link.txt.Ab3xQ9")).isSymLink());
    EXPECT_TRUE(QFileInfo(DataFile("folder.txt.Ab3xQ9")).isDir());
}

TEST_F(DataManagerTest, DataThatIsAFileYieldsNoPageAndAClearError) {
    WriteRaw(Folder.ProgramPath() + "Data", "not a folder");
    TDataManager Store;
    EXPECT_TRUE(Pages(Store).isEmpty());
    try {
        Store.AddPage("Page");
        FAIL() << "AddPage wrote into a file";
    } catch (const EFileError& E) {
        EXPECT_TRUE(E.Message().contains(Folder.DataPath())) << E.what();
    }
    // The page that could not be written is not kept: the next one gets index 0 again.
    EXPECT_TRUE(Pages(Store).isEmpty());
    EXPECT_EQ(ReadRaw(Folder.ProgramPath() + "Data"), "not a folder");
}

TEST_F(DataManagerTest, ReadOnlyFolderStillLoadsAndRefusesWrites) {
    WriteRaw(DataFile("a.txt"), PageFile("7", "Seven"));
    WriteRaw(DataFile("b.txt"), PageFile("5", "Five"));
    const auto Before = Snapshot(Folder.DataPath());
    TReadOnlyFolder ReadOnly(Folder.DataPath());
    if (!ReadOnly.Ok())
        GTEST_SKIP() << "cannot make a folder read-only here";

    TDataManager Store; // its renumbering fails, quietly
    EXPECT_EQ(Titles(Store), QStringList({"Five", "Seven"}));
    try {
        Store.UpdatePage(1, "Seven", "text");
        FAIL() << "UpdatePage reported nothing";
    } catch (const EFileError& E) {
        EXPECT_TRUE(E.Message().contains(DataFile("a.txt"))) << E.what();
    }
    EXPECT_THROW(Store.MovePage(0, 1), EFileError);
    EXPECT_THROW(Store.AddPage("New"), EFileError);
    EXPECT_EQ(Snapshot(Folder.DataPath()), Before);
}

TEST_F(DataManagerTest, UnreadablePageRaisesAFileError) {
    MakePages(2);
    TDataManager Store;
    QFile::remove(Pages(Store)[1].FileName);
    TPageItems Items;
    EXPECT_THROW(Store.GetPageList(Items), EFileError);
    EXPECT_THROW(Store.RenamePage(1, "T"), EFileError);
}

} // namespace

// The start reads each page file once, in the scan; a file changed by another program between
// the scan and the page list must still show up as changed, never pass as the version shown.
TEST_F(DataManagerTest, PageChangedAfterTheScanShowsAsChangedOutside) {
    MakePages(3);
    TDataManager Store;
    const QString File = Store.FileNames().at(1);
    WriteRaw(File, Utf16Le("1\r\nP1\r\n\r\nwritten by another program\r\n"));
    const TPageItems AtStart = Pages(Store);
    ASSERT_EQ(AtStart.size(), 3);
    EXPECT_EQ(AtStart[1].PageText, QString());
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    EXPECT_EQ(Store.OutsideChange(1), ocChanged);
    EXPECT_EQ(Store.OutsideChange(2), ocNone);
    // Read again, it is the other program's version, and known from then on.
    TPageItem Again;
    Store.ReadPage(1, Again);
    EXPECT_EQ(Again.PageText, "written by another program\r\n");
    EXPECT_EQ(Store.OutsideChange(1), ocNone);
    EXPECT_EQ(Pages(Store)[1].PageText, "written by another program\r\n");
}

// A start reads titles from the first bytes of the files and the texts later: whatever a file
// holds, the start gives the title a whole read gives, and the text read later is the same.
TEST_F(DataManagerTest, StartPagesTellTheTitlesOfAWholeReadAndTheTextsComeLater) {
    const QString Long = QString("长文本 long text\r\n").repeated(40); // well past the head
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool ReadAtStart;  // the head tells no title
        bool Last = false; // no index: placed after the shown page, and given its index
    };
    const TCase Cases[] = {
        {"a store page", PageFile("0", "Title", Long), false},
        {"a title longer than the head", PageFile("0", QString("t").repeated(300), Long), true},
        {"no index", Utf16Le("no index\r\nnot a title\r\n\r\n" + Long), false, true},
        {"a lone LF in the title", Utf16Le("0\r\nti\ntle\r\n\r\n" + Long), true},
        {"a lone CR in the index", Utf16Le("0\rx\r\nTitle\r\n\r\n" + Long), true},
        {"a lone LF in the text", Utf16Le("0\r\nTitle\r\n\r\n" + Long + "a\nb\r\n"), false},
        {"a third line that is not empty", Utf16Le("0\r\nTitle\r\nthird\r\n" + Long), false},
        {"two lines only", Utf16Le("0\r\n" + QString("x").repeated(400)), true},
        {"a title ending with the head", Utf16Le("0\r\n" + QString("h").repeated(250) + "\r\n"),
         true},
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + ("0\r\nUTF-8 标题\r\n\r\n" + Long).toUtf8(), true},
        {"UTF-16 big-endian", Utf16Be("0\r\nBig\r\n\r\n" + Long), true},
        {"a short page", PageFile("0", "Short", "short text\r\n"), true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The page under test comes first (last without an index); the start shows the other.
        const int At = Case.Last ? 1 : 0;
        const int Shown = 1 - At;
        QDir(Folder.DataPath()).removeRecursively();
        WriteRaw(DataFile("a.txt"), Case.Bytes);
        WriteRaw(DataFile("b.txt"), PageFile(QString::number(Shown), "Shown", Long));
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
            EXPECT_EQ(ReadRaw(DataFile("a.txt")), Case.Bytes);
        }
    }
}

// A text read after the start is the file as it is then, and the store knows the file in
// that state; a file gone by then is reported when its page is read.
TEST_F(DataManagerTest, TextsReadAfterTheStartAreTheFilesAsTheyAreThen) {
    const QString Long = QString("x").repeated(600) + "\r\n";
    WriteRaw(DataFile("a.txt"), PageFile("0", "A", Long));
    WriteRaw(DataFile("b.txt"), PageFile("1", "B", Long));
    WriteRaw(DataFile("c.txt"), PageFile("2", "C", Long));
    TDataManager Store;
    TPageItems Start;
    Store.GetStartPages(Start, 0);
    ASSERT_EQ(Start.size(), 3);
    ASSERT_FALSE(Start[1].TextRead);
    ASSERT_FALSE(Start[2].TextRead);
    WriteRaw(DataFile("b.txt"), PageFile("1", "B changed", "changed meanwhile\r\n"));
    QFile::remove(DataFile("c.txt"));
    Store.AddPageFiles(TDataManager::ReadPageFiles({Start[1].FileName, Start[2].FileName}));
    TPageItem Changed;
    Store.ReadPage(1, Changed);
    EXPECT_EQ(Changed.PageTitle, "B changed");
    EXPECT_EQ(Changed.PageText, "changed meanwhile\r\n");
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
        Result.append(QFileInfo(Item.FileName).fileName() + ": " + Item.PageTitle);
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
    const QString Long = QString("long text 长文本\r\n").repeated(40); // well past the head
    const QString Kept = Folder.ProgramPath() + "PageHeads.cache";
    const auto ReplaceB = [&](const QByteArray& Bytes, bool SameTime) {
        const qint64 Was = ModifiedNs(DataFile("b.txt"));
        WriteRaw(DataFile("new"), Bytes);
        if (SameTime)
            SetModified(DataFile("new"), Was);
        ASSERT_TRUE(std::rename(QFile::encodeName(DataFile("new")).constData(),
                                QFile::encodeName(DataFile("b.txt")).constData()) == 0);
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
             WriteRaw(DataFile("b.txt"), PageFile("1", "X", Long));
         }},
        {"another file of the same size and time",
         [&] {
             ReplaceB(PageFile("1", "Y", Long), true);
         }},
        {"a page moved to the end",
         [&] {
             WriteLeftAlone(DataFile("b.txt"), PageFile("7", "B", Long));
         }},
        {"a page gone",
         [&] {
             QFile::remove(DataFile("b.txt"));
         }},
        {"a page added",
         [&] {
             WriteLeftAlone(DataFile("d.txt"), PageFile("3", "D", Long));
         }},
        {"a page now short",
         [&] {
             WriteRaw(DataFile("b.txt"), PageFile("1", "Short"));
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
            WriteLeftAlone(DataFile(QString(Page) + ".txt"),
                           PageFile(QString::number(Page[0] - 'a'), QString(Page).toUpper(), Long));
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
    const QString Long = QString("x").repeated(600) + "\r\n";
    for (const bool LeftAlone : {true, false}) {
        SCOPED_TRACE(LeftAlone ? "left alone for long" : "changed just before the start");
        QDir(Folder.DataPath()).removeRecursively();
        WriteRaw(DataFile("a.txt"), PageFile("0", "A", Long));
        WriteRaw(DataFile("b.txt"), PageFile("1", "B", Long));
        if (LeftAlone)
            SetModified(DataFile("b.txt"));
        StartOrder(0);
        // Rewritten in place as a tool that keeps the time would.
        const qint64 Was = ModifiedNs(DataFile("b.txt"));
        WriteRaw(DataFile("b.txt"), PageFile("1", "Z", Long));
        SetModified(DataFile("b.txt"), Was);
        TDataManager Store;
        TPageItems Start;
        Store.GetStartPages(Start, 0);
        ASSERT_EQ(Start.size(), 2);
        EXPECT_EQ(Start[1].PageTitle, LeftAlone ? "B" : "Z");
        Store.AddPageFiles(TDataManager::ReadPageFiles({Start[1].FileName}));
        TPageItem Later;
        Store.ReadPage(1, Later);
        EXPECT_EQ(Later.PageTitle, "Z");
    }
}

// Another program's version of a page file is never written over unseen: whatever it did to the
// file since the store last wrote or read it (even keeping its size and setting its time back),
// the write is refused and the file left as that program made it. Once the store has read that
// version, its own goes in.
TEST_F(DataManagerTest, AWriteNeverReplacesAVersionTheStoreHasNotSeen) {
    const QByteArray Theirs = PageFile("0", "A", "ALPHA\r\n");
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
             WriteRaw(File + ".new", Theirs);
             SetModified(File + ".new", Was);
             ASSERT_EQ(::rename(QFile::encodeName(File + ".new").constData(),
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
        Store.AddPage("A");
        ASSERT_TRUE(Store.UpdatePage(0, "A", "alpha"));
        const QString File = Store.FileNames().at(0);
        Case.Change(File);
        EXPECT_EQ(Store.UpdatePage(0, "A", "alpha WORD1"), !Case.Refused);
        if (!Case.Refused) {
            EXPECT_EQ(ReadRaw(File), PageFile("0", "A", "alpha WORD1\r\n"));
            continue;
        }
        EXPECT_EQ(ReadRaw(File), Theirs);
        EXPECT_EQ(QDir(Folder.DataPath()).entryList(QDir::Files),
                  QStringList{QFileInfo(File).fileName()});
        TPageItem Seen;
        Store.ReadPage(0, Seen);
        EXPECT_EQ(Seen.PageText, "ALPHA\r\n");
        EXPECT_TRUE(Store.UpdatePage(0, "A", "alpha WORD1"));
        EXPECT_EQ(ReadRaw(File), PageFile("0", "A", "alpha WORD1\r\n"));
    }
}

// A rename or renumbering takes the file as it is, so another program's version is not lost,
// and it still shows as a change that the window has not taken in.
TEST_F(DataManagerTest, ARenameKeepsAnUnseenVersionAndItStillShowsAsChanged) {
    MakePages(2);
    TDataManager Store;
    Pages(Store);
    const QString File = Store.FileNames().at(1);
    WriteRaw(File, PageFile("1", "P1", "theirs\r\n"));
    Store.RenamePage(1, "Named");
    EXPECT_EQ(ReadRaw(File), PageFile("1", "Named", "theirs\r\n"));
    EXPECT_EQ(Store.OutsideChange(1), ocChanged);
    EXPECT_FALSE(Store.UpdatePage(1, "Named", "mine"));
    Store.MovePage(1, 0);
    EXPECT_EQ(ReadRaw(File), PageFile("0", "Named", "theirs\r\n"));
    EXPECT_EQ(Store.OutsideChange(0), ocChanged);
}

// An old copy put back (a sync tool keeps the time of what it copies) is older than what the
// store wrote; a newer version is not.
TEST_F(DataManagerTest, AnOldCopyPutBackIsOlderThanTheStoresVersion) {
    MakePages(1);
    TDataManager Store;
    Pages(Store);
    const QString File = Store.FileNames().at(0);
    WriteRaw(DataFile("old copy"), PageFile("0", "P0", "old\r\n"));
    SetModified(DataFile("old copy"));
    ASSERT_TRUE(Store.UpdatePage(0, "P0", "new"));
    EXPECT_FALSE(Store.OlderThanKnown(0));
    ASSERT_EQ(::rename(QFile::encodeName(DataFile("old copy")).constData(),
                       QFile::encodeName(File).constData()),
              0);
    EXPECT_TRUE(Store.OlderThanKnown(0));
    WriteRaw(File, PageFile("0", "P0", "newer\r\n"));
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
        EXPECT_EQ(TDataManager::KeepsAllOf(QString(C.Outside), QString(C.Own)), C.Keeps)
            << C.Outside << " / " << C.Own;
}

// A text file without an index, at start or put into Data while the program runs, is a page
// titled by its name after the pages that have their places; the others keep theirs, also
// across a start and after a page is added behind it.
TEST_F(DataManagerTest, AFileWithoutAnIndexIsALastPageTitledByItsName) {
    MakePages(2);
    WriteRaw(DataFile("Shopping list.txt"), "milk\neggs\n");
    {
        TDataManager Store;
        EXPECT_EQ(Titles(Store), QStringList({"P0", "P1", "Shopping list"}));
        EXPECT_EQ(ReadRaw(DataFile("Shopping list.txt")),
                  PageFile("2", "Shopping list", "milk\r\neggs\r\n"));
        EXPECT_EQ(ReadRaw(DataFile(".originals/Shopping list.txt")), "milk\neggs\n");

        // Put in while the store runs; known files and hidden ones are no new pages.
        WriteRaw(DataFile("To do.txt"), "call\n");
        WriteRaw(DataFile(".hidden.txt"), "x\n");
        const TPageItems Added = Store.TakeNewFiles();
        ASSERT_EQ(Added.size(), 1);
        EXPECT_EQ(Added[0].PageIndex, 3);
        EXPECT_EQ(Added[0].PageTitle, "To do");
        EXPECT_EQ(Added[0].PageText, "call\r\n");
        EXPECT_TRUE(Store.TakeNewFiles().isEmpty());
        EXPECT_EQ(Store.FileNames().size(), 4);
        // It may still be being written: left as it is until a page comes after it.
        EXPECT_EQ(ReadRaw(DataFile("To do.txt")), "call\n");
        Store.AddPage("After");
        EXPECT_EQ(ReadRaw(DataFile("To do.txt")), PageFile("3", "To do", "call\r\n"));
    }
    EXPECT_EQ(Titles(TDataManager()), QStringList({"P0", "P1", "Shopping list", "To do", "After"}));
}

// Kept heads that are not what this program wrote, or that do not give each page a position
// of its own, never decide the order and never make the start renumber the files; a kept file
// that is a link, pipe or device does not hold the start up.
TEST_F(DataManagerTest, KeptHeadsThatDoNotFitChangeNothing) {
    const QString Long = QString("long text\r\n").repeated(60); // well past the head
    const QString Kept = Folder.ProgramPath() + "PageHeads.cache";
    // Heads kept for a.txt, b.txt and c.txt at these positions, as a start would keep them.
    const auto KeepPositions = [&](std::initializer_list<int> Positions) {
        QFile::remove(Kept);
        TPageHeadCache Heads(Kept);
        int Page = 0;
        for (const int Position : Positions) {
            const QString Name = QString(QChar('a' + Page++)) + ".txt";
            Heads.Note(Name, ReadFileHead(DataFile(Name), 0), Position, "lie");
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
             QFile::rename(Kept, Kept + ".real");
             QFile::link(Kept + ".real", Kept);
         }},
        {"a link to /dev/zero",
         [&] {
             QFile::link("/dev/zero", Kept);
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
        QFile::remove(Kept + ".real");
        for (const char* Page : {"a", "b", "c"})
            WriteLeftAlone(DataFile(QString(Page) + ".txt"),
                           PageFile(QString::number(Page[0] - 'a'), QString(Page).toUpper(), Long));
        const auto Files = Snapshot(Folder.DataPath());
        Case.Keep();
        const QStringList Expected{"a.txt: A", "b.txt: B", "c.txt: C"};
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
    Store.AddPage("Long");
    const QString File = Store.FileNames().at(0);
    std::atomic<int> DoneCalls{0};
    ASSERT_TRUE(Store.UpdatePageInBackground(0, "Long", Long + "older", [&] { ++DoneCalls; }));
    EXPECT_TRUE(Store.WriteUnderWay());
    // One at a time: a second one is refused until the first one's result is taken.
    EXPECT_FALSE(Store.UpdatePageInBackground(0, "Long", Long + "other", {}));
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    // A write of the same page from the window waits for the one under way: its text wins.
    ASSERT_TRUE(Store.UpdatePage(0, "Long", Long + "newest"));
    EXPECT_EQ(DoneCalls, 1);
    EXPECT_EQ(ReadRaw(File), PageFile("0", "Long", Long + "newest\r\n"));
    const TDataManager::TWriteResult Result = Store.TakeWriteResult();
    EXPECT_EQ(Result.FileName, File);
    EXPECT_TRUE(Result.Written);
    EXPECT_FALSE(Store.WriteUnderWay());
    EXPECT_TRUE(Store.TakeWriteResult().FileName.isEmpty());

    // The file counts as known as written: no outside change, and the next write goes in.
    ASSERT_TRUE(Store.UpdatePageInBackground(0, "Long", Long, {}));
    EXPECT_TRUE(Store.TakeWriteResult().Written);
    EXPECT_EQ(Store.OutsideChange(0), ocNone);
    EXPECT_EQ(ReadRaw(File), PageFile("0", "Long", Long));
    EXPECT_EQ(QDir(Folder.DataPath()).entryList(QDir::Files),
              QStringList{QFileInfo(File).fileName()});
}

TEST_F(DataManagerTest, AWriteInTheBackgroundLeavesAnotherProgramsVersionAndReportsFailures) {
    MakePages(1);
    {
        TDataManager Store;
        Pages(Store); // as the window takes them at start
        const QString File = Store.FileNames().at(0);
        const QByteArray Theirs = PageFile("0", "P0", "THEIRS\r\n");
        WriteRaw(File, Theirs);
        ASSERT_TRUE(Store.UpdatePageInBackground(0, "P0", "mine", {}));
        const TDataManager::TWriteResult Result = Store.TakeWriteResult();
        EXPECT_FALSE(Result.Written);
        EXPECT_TRUE(Result.Failure.isEmpty());
        EXPECT_EQ(ReadRaw(File), Theirs);
        TPageItem Seen;
        Store.ReadPage(0, Seen);
        // The store ends only once the write is over, which then holds the text whole.
        ASSERT_TRUE(Store.UpdatePageInBackground(0, "P0", "mine", {}));
        EXPECT_TRUE(Store.WriteUnderWay());
    }
    TDataManager Store;
    EXPECT_EQ(Pages(Store).at(0).PageText, "mine\r\n");
    TReadOnlyFolder ReadOnly(Folder.DataPath());
    if (!ReadOnly.Ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    ASSERT_TRUE(Store.UpdatePageInBackground(0, "P0", "mine", {}));
    const TDataManager::TWriteResult Result = Store.TakeWriteResult();
    EXPECT_FALSE(Result.Written);
    EXPECT_TRUE(Result.Failure.contains(Store.FileNames().at(0))) << Result.Failure.toStdString();
}
