/*
 * Builds entries in a temporary trash folder, lists them with DeletedPages() and reads page files
 * back with ReadPageFile(). The entries come from two sources: TDataManager::RemovePage() with its
 * second argument true, and PutInTrash(), which writes names, paths and dates of the test's
 * choice. Every test has its own TTempProgramFolder, created before anything else because the
 * store and the trash paths depend on it.
 */
#include "Core/Store/DeletedPages.h"

#include "Core/Store/DataManager.h"
#include "TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Trash(const TTempProgramFolder& Folder) {
    return Folder.DataHome() + QStringLiteral("/Trash/");
}

// A trash entry as a desktop writes it: the file under files/, its info under info/.
void PutInTrash(const TTempProgramFolder& Folder, const QString& Name, const QByteArray& Path,
                const QByteArray& Date, const QByteArray& Content = "x") {
    QDir().mkpath(Trash(Folder) + u"files"_s);
    QDir().mkpath(Trash(Folder) + u"info"_s);
    // Both files are flushed and closed only when File and Info go out of scope, so an entry is
    // complete once this helper has returned. A failed ASSERT here leaves the helper, not the
    // calling test.
    QFile File(Trash(Folder) + u"files/"_s + Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    QFile Info(Trash(Folder) + u"info/"_s + Name + u".trashinfo"_s);
    ASSERT_TRUE(Info.open(QIODevice::WriteOnly));
    Info.write("[Trash Info]\nPath=" + Path + "\nDeletionDate=" + Date + "\n");
}

QStringList Names(const QList<TTrashEntry>& Entries) {
    QStringList List;
    for (const TTrashEntry& Entry : Entries)
        List.append(QFileInfo(Entry.FilePath).fileName());
    return List;
}

} // namespace

// Pages deleted with the program (the real trash call) come back newest first; other files in
// the trash are not pages of this program.
TEST(DeletedPages, PagesOfThisDataFolderNewestFirst) {
    TTempProgramFolder Folder;
    TDataManager Store;
    Store.AddPage(QStringLiteral("first"));
    Store.AddPage(QStringLiteral("second"));
    Store.UpdatePage(1, QStringLiteral("second"), QStringLiteral("two"));
    const QString Data = QDir(Folder.DataPath()).absolutePath();
    // The two foreign entries are dated 2099, so they would head the list if they slipped through.
    // One has the wrong folder, the other the right folder but not the .txt ending.
    PutInTrash(Folder, u"other.txt"_s, "/elsewhere/Data/other.txt", "2099-01-01T00:00:00");
    PutInTrash(Folder, u"notes.doc"_s, QFile::encodeName(Data) + "/notes.doc",
               "2099-01-01T00:00:00");
    PutInTrash(Folder, u"old.txt"_s, QFile::encodeName(Data) + "/old.txt", "2000-01-01T00:00:00");
    // Index 1 goes first so that index 0 still means "first" afterwards. That makes "first" the
    // newest deletion.
    Store.RemovePage(1, true);
    // A gap this short usually stays within one second, so the order expected below cannot rest on
    // whole-second dates alone.
    QThread::msleep(20);
    Store.RemovePage(0, true);
    const QList<TTrashEntry> Pages = DeletedPages();
    ASSERT_EQ(Pages.size(), 3);
    EXPECT_EQ(Names(Pages).last(), u"old.txt"_s);
    QString Title, Text;
    ASSERT_TRUE(ReadPageFile(Pages.at(0).FilePath, Title, Text));
    EXPECT_EQ(Title, u"first"_s);
    EXPECT_EQ(Text, u""_s);
    ASSERT_TRUE(ReadPageFile(Pages.at(1).FilePath, Title, Text));
    EXPECT_EQ(Title, u"second"_s);
    EXPECT_EQ(Text, u"two\r\n"_s);

    // Pages is a snapshot: it still holds the paths after the removal, while a new listing drops
    // from 3 to 2.
    EXPECT_TRUE(RemoveTrashEntry(Pages.at(0)));
    EXPECT_FALSE(QFileInfo::exists(Pages.at(0).FilePath));
    EXPECT_FALSE(QFileInfo::exists(Pages.at(0).InfoPath));
    EXPECT_EQ(DeletedPages().size(), 2);
}

TEST(DeletedPages, InfoIsReadAsDesktopsWriteIt) {
    TTempProgramFolder Folder;
    QDir().mkpath(Folder.DataPath());
    const QByteArray Data = QFile::encodeName(QDir(Folder.DataPath()).absolutePath());
    // A percent-encoded name; an entry whose file is gone and a broken info are skipped.
    PutInTrash(Folder, u"a b.txt"_s, Data + "/a%20b.txt", "2020-05-01T10:00:00");
    // This entry and the broken one are newer than the valid one, so either would show up ahead of
    // it if it were not skipped.
    PutInTrash(Folder, u"gone.txt"_s, Data + "/gone.txt", "2021-05-01T10:00:00");
    QFile::remove(Trash(Folder) + u"files/gone.txt"_s);
    PutInTrash(Folder, u"bad.txt"_s, Data + "/bad.txt", "2022-05-01T10:00:00");
    QFile Bad(Trash(Folder) + u"info/bad.txt.trashinfo"_s);
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    Bad.write("not an info file\n");
    Bad.close();
    const QList<TTrashEntry> Pages = DeletedPages();
    // The name comes from the file under files/, with a plain space, although Path has %20.
    ASSERT_EQ(Names(Pages), QStringList{u"a b.txt"_s});
    EXPECT_EQ(Pages.at(0).DeletionDate, QDateTime(QDate(2020, 5, 1), QTime(10, 0)));
}

TEST(DeletedPages, ReadPageFileTakesAShortFileAsAllText) {
    TTempProgramFolder Folder;
    const QString Name = Folder.Root() + u"/short.txt"_s;
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("one\ntwo");
    File.close();
    // Title starts non-empty to prove that the call clears it.
    QString Title = u"x"_s, Text;
    ASSERT_TRUE(ReadPageFile(Name, Title, Text));
    EXPECT_EQ(Title, u""_s);
    // Each bare \n becomes \r\n, and the unterminated last line gets one too.
    EXPECT_EQ(Text, u"one\r\ntwo\r\n"_s);
    EXPECT_FALSE(ReadPageFile(Folder.Root() + u"/missing.txt"_s, Title, Text));
}

// A deleted page tells the place it had; a file without an index tells none.
TEST(DeletedPages, APageFileTellsItsPlace) {
    TTempProgramFolder Folder;
    // The first case is UTF-16 with a byte order mark; its lengths are given because the zero
    // bytes would otherwise end the literals. "5\nT\n" yields -1 despite its number, as it has
    // only two lines.
    const struct {
        QByteArray Bytes;
        int Index;
    } Cases[] = {
        {QByteArray("\xFF\xFE", 2) + QByteArray("2\0\r\0\n\0T\0\r\0\n\0\r\0\n\0", 16), 2},
        {"note\nmore\nlines\n", -1},
        {"-1\nT\n\n", -1},
        {"5\nT\n", -1},
    };
    for (const auto& C : Cases) {
        const QString File = Folder.ProgramPath() + u"page.txt"_s;
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(C.Bytes);
        Out.close();
        QString Title, Text;
        // 99 is no expected result, so a call that leaves Index untouched fails.
        int Index = 99;
        ASSERT_TRUE(ReadPageFile(File, Title, Text, &Index));
        EXPECT_EQ(Index, C.Index) << C.Bytes.toStdString();
    }
}
