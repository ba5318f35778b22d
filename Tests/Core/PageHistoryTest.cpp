#include "Core/Store/PageHistory.h"

#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr qint64 Minute = 60 * 1000;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;

// ---- the keeping rule ----

struct TKeepCase {
    const char* Name;
    // Ages of the versions (newest first) and whether each was recorded immediately.
    QList<QPair<qint64, bool>> Versions;
    QList<bool> Kept;
};

TEST(VersionsToKeep, Table) {
    // Now is a whole week past the epoch's week boundaries, so that the periods below fall as
    // written: Now - 30 s and Now - 50 s share a minute, Now - 25 h and Now - 25.5 h an hour.
    const qint64 Now = 3000 * 7 * Day;
    const QList<TKeepCase> Cases = {
        {"the newest alone", {{5 * Day, false}}, {true}},
        {"one a minute in the last day, newest of the minute",
         {{10 * 1000, false}, {30 * 1000, false}, {50 * 1000, false}, {90 * 1000, false}},
         {true, false, false, true}},
        {"immediate versions of the last day all stay",
         {{10 * 1000, false}, {20 * 1000, true}, {30 * 1000, true}, {40 * 1000, false}},
         {true, true, true, false}},
        {"immediate versions older than a day follow the hourly rule",
         {{0, false}, {25 * Hour + 10 * Minute, true}, {25 * Hour + 20 * Minute, true}},
         {true, true, false}},
        {"one an hour for a week",
         {{0, false},
          {2 * Day + 5 * Minute, false},
          {2 * Day + 35 * Minute, false},
          {2 * Day + 65 * Minute, false}},
         {true, true, false, true}},
        {"one a day until 90 days",
         {{0, false},
          {30 * Day + Hour, false},
          {30 * Day + 2 * Hour, false},
          {31 * Day + Hour, false}},
         {true, true, false, true}},
        {"one a week after 90 days",
         {{0, false}, {100 * Day, false}, {101 * Day, false}, {108 * Day, false}},
         {true, true, false, true}},
    };
    for (const TKeepCase& Case : Cases) {
        QList<THistoryStamp> Stamps;
        for (const auto& [Age, Immediate] : Case.Versions)
            Stamps.append({Now - Age, Immediate});
        EXPECT_EQ(VersionsToKeep(Stamps, Now), Case.Kept) << Case.Name;
        // Thinning what was kept again, later, keeps what the first thinning kept.
        QList<THistoryStamp> Kept;
        for (qsizetype I = 0; I < Stamps.size(); ++I)
            if (Case.Kept.at(I))
                Kept.append(Stamps.at(I));
        EXPECT_EQ(VersionsToKeep(Kept, Now), QList<bool>(Kept.size(), true)) << Case.Name;
    }
}

TEST(CompareTexts, Table) {
    struct TCase {
        const char* Old;
        const char* New;
        qint64 Added, Removed;
    };
    const TCase Cases[] = {
        {"", "", 0, 0},
        {"abc", "abc", 0, 0},
        {"hello world", "x", 1, 11}, // select all and type
        {"hello world", "hello brave world", 6, 0},
        {"aaa", "aa", 0, 1}, // prefix and suffix overlap must not count a character twice
        {"abcdef", "abXYef", 2, 2},
    };
    for (const TCase& C : Cases) {
        const TTextChange Change = CompareTexts(QString::fromUtf8(C.Old), QString::fromUtf8(C.New));
        EXPECT_EQ(Change.Added, C.Added) << C.Old << " -> " << C.New;
        EXPECT_EQ(Change.Removed, C.Removed) << C.Old << " -> " << C.New;
    }
}

// ---- the store ----

class PageHistoryTest : public ::testing::Test {
protected:
    TTempProgramFolder Folder;
    QString FileName = Folder.ProgramPath() + QStringLiteral("History.db");

    // The answer of one of the history's queries.
    template <typename T, typename TAsk> static T Ask(TPageHistory& History, TAsk Query) {
        std::optional<T> Result;
        QObject Context;
        Query(&Context, [&Result](const T& Value) { Result = Value; });
        History.Flush();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Result.has_value());
        return Result.value_or(T());
    }
    static THistoryVersions Versions(TPageHistory& History, const QString& Key) {
        return Ask<THistoryVersions>(
            History, [&](QObject* C, auto Done) { History.Versions(Key, C, Done); });
    }
    static QString Text(TPageHistory& History, qint64 Id) {
        return Ask<QString>(History,
                            [&](QObject* C, auto Done) { History.VersionText(Id, C, Done); });
    }
    static THistoryDeletedPages Deleted(TPageHistory& History) {
        return Ask<THistoryDeletedPages>(
            History, [&](QObject* C, auto Done) { History.DeletedPages(C, Done); });
    }
    // A count from the closed database, read as any SQLite client would.
    qint64 Count(const QString& Sql) const {
        qint64 N = -1;
        {
            QSqlDatabase Db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            Db.setDatabaseName(FileName);
            if (Db.open()) {
                QSqlQuery Q(Db);
                if (Q.exec(Sql) && Q.next())
                    N = Q.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return N;
    }
    QStringList MovedAside() const {
        return QDir(Folder.ProgramPath())
            .entryList({QStringLiteral("History.db.damaged-*")},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

const QString PageA = QStringLiteral("{A}.txt");
const QString PageB = QStringLiteral("{B}.txt");

TEST_F(PageHistoryTest, VersionsSurviveARestartNewestFirstWithTheirChanges) {
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() - Hour;
    {
        TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
        History.Record(PageA, QStringLiteral("Notes"), QStringLiteral("hello world"), false, T0);
        // The same state again is no new version.
        History.Record(PageA, QStringLiteral("Notes"), QStringLiteral("hello world"), false,
                       T0 + 2 * Minute);
        History.Record(PageA, QStringLiteral("Notes"), QString(), true, T0 + 4 * Minute);
        // Another page with a text that is stored already.
        History.Record(PageB, QStringLiteral("Other"), QStringLiteral("hello world"), false,
                       T0 + 5 * Minute);
        // A new title alone is a new state.
        History.Record(PageA, QStringLiteral("Renamed"), QString(), false, T0 + 6 * Minute);
    }
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 3);
    EXPECT_EQ(List[0].Title, QStringLiteral("Renamed"));
    EXPECT_EQ(List[1].TimeMs, T0 + 4 * Minute);
    EXPECT_EQ(List[2].TimeMs, T0);
    EXPECT_EQ(List[2].Length, 11);
    // Against the emptied page, the version before it has all of the text more.
    EXPECT_EQ(List[2].Added, 11);
    EXPECT_EQ(List[2].Removed, 0);
    EXPECT_EQ(Text(History, List[2].Id), QStringLiteral("hello world"));
    EXPECT_EQ(Text(History, List[0].Id), QString());
    History.Flush();
    // "hello world" and the empty text, each once.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM texts")), 2);
}

// The state before a restore is recorded at once; when it was the newest version already (saved
// a moment before), the restored state recorded within the same minute must not thin it away.
TEST_F(PageHistoryTest, AStateRecordedAgainBeforeABigChangeOutlivesTheMinuteRule) {
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() / Minute * Minute - Hour;
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    History.Record(PageA, QStringLiteral("T"), QString(), false, T0 + 1000);
    History.Record(PageA, QStringLiteral("T"), QString(), true, T0 + 2000);
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("restored"), false, T0 + 3000);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 2);
    EXPECT_EQ(Text(History, List[1].Id), QString());
}

TEST_F(PageHistoryTest, ALargeTextComesBackWhole) {
    QString Big;
    Big.reserve(5'000'001);
    for (int I = 0; I < 5'000'001; ++I)
        Big.append(QChar(u'a' + I % 26));
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    History.Record(PageA, QStringLiteral("Big"), Big, false);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 1);
    EXPECT_EQ(Text(History, List[0].Id), Big);
}

// Versions are recorded against a page's newest one piece by piece, and the pieces the two share
// are stored once more as they are: an edit where one piece of a large text ends counts, and
// comes back, as one anywhere else.
TEST_F(PageHistoryTest, TheChangesOfALargePageAreCountedAcrossItsPieces) {
    constexpr qsizetype Piece = 2 * 1024 * 1024; // as the history stores texts
    QString Big;
    Big.reserve(5'000'000);
    for (int I = 0; I < 5'000'000; ++I)
        Big.append(QChar(u'a' + I % 26));
    struct TCase {
        const char* Name;
        QString Newer;
        qint64 Added, Removed; // of the older version, against the newer one
    };
    const QList<TCase> Cases = {
        {"inserted where a piece ends", QString(Big).insert(Piece - 1, QStringLiteral("XYZ")), 0,
         3},
        {"removed across a piece's end", QString(Big).remove(2 * Piece - 2, 4), 4, 0},
        {"replaced at the end", QString(Big).replace(Big.size() - 5, 5, QStringLiteral("#")), 5, 1},
        {"replaced in the middle, the length kept",
         QString(Big).replace(Piece + 5, 3, QStringLiteral("XYZ")), 3, 3},
        {"replaced where a piece starts, the length kept",
         QString(Big).replace(2 * Piece, 1, QStringLiteral("#")), 1, 1},
        {"all replaced", QStringLiteral("x"), Big.size(), 1},
    };
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() - Hour;
    const auto KeyOf = [](qsizetype I) {
        return QStringLiteral("{P%1}.txt").arg(I);
    };
    {
        TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
        for (qsizetype I = 0; I < Cases.size(); ++I) {
            History.Record(KeyOf(I), QStringLiteral("Big"), Big, true, T0);
            History.Record(KeyOf(I), QStringLiteral("Big"), Cases.at(I).Newer, true, T0 + 1000);
        }
    }
    // Read back by a new run: what is stored, not what the recording run kept in memory.
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    for (qsizetype I = 0; I < Cases.size(); ++I) {
        const THistoryVersions List = Versions(History, KeyOf(I));
        ASSERT_EQ(List.size(), 2) << Cases.at(I).Name;
        EXPECT_EQ(List[0].Length, Cases.at(I).Newer.size()) << Cases.at(I).Name;
        EXPECT_EQ(List[1].Added, Cases.at(I).Added) << Cases.at(I).Name;
        EXPECT_EQ(List[1].Removed, Cases.at(I).Removed) << Cases.at(I).Name;
        EXPECT_TRUE(Text(History, List[0].Id) == Cases.at(I).Newer) << Cases.at(I).Name;
        EXPECT_TRUE(Text(History, List[1].Id) == Big) << Cases.at(I).Name;
    }
}

// When the keeping rule takes a version away, the one before it tells its change against the
// version that follows it now.
TEST_F(PageHistoryTest, AfterThinningAVersionsChangeIsAgainstItsNewNeighbour) {
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() / Minute * Minute - Hour;
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("a"), false, T0 + 1000);
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("ab"), false, T0 + Minute + 1000);
    // The same minute as "ab": "ab" goes.
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("abcd"), false, T0 + Minute + 9000);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 2);
    EXPECT_EQ(Text(History, List[1].Id), QStringLiteral("a"));
    EXPECT_EQ(List[1].Added, 0);
    EXPECT_EQ(List[1].Removed, 3);
}

// A history written by the first version of the program: SHA-256 keys, qCompress pieces, no
// changes kept with the versions.
TEST_F(PageHistoryTest, AHistoryOfTheFirstLayoutOpensAndGoesOn) {
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() - Hour;
    {
        QSqlDatabase Db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        Db.setDatabaseName(FileName);
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        for (const char* Sql :
             {"PRAGMA application_id = 1313622856",
              "CREATE TABLE texts(id INTEGER PRIMARY KEY, hash BLOB NOT NULL UNIQUE, length "
              "INTEGER NOT NULL)",
              "CREATE TABLE chunks(text INTEGER NOT NULL, seq INTEGER NOT NULL, data BLOB NOT "
              "NULL, PRIMARY KEY(text, seq))",
              "CREATE TABLE versions(id INTEGER PRIMARY KEY, page TEXT NOT NULL, time INTEGER NOT "
              "NULL, immediate INTEGER NOT NULL, title TEXT NOT NULL, text INTEGER NOT NULL)",
              "CREATE TABLE deleted(page TEXT PRIMARY KEY, time INTEGER NOT NULL)"})
            ASSERT_TRUE(Q.exec(QString::fromLatin1(Sql))) << Sql;
        const QStringList Texts = {QStringLiteral("one two three"), QStringLiteral("one three")};
        for (qsizetype I = 0; I < Texts.size(); ++I) {
            const QByteArray Raw(reinterpret_cast<const char*>(Texts.at(I).utf16()),
                                 Texts.at(I).size() * 2);
            Q.prepare(QStringLiteral("INSERT INTO texts VALUES (?, ?, ?)"));
            Q.addBindValue(I + 1);
            Q.addBindValue(QCryptographicHash::hash(Raw, QCryptographicHash::Sha256));
            Q.addBindValue(Texts.at(I).size());
            ASSERT_TRUE(Q.exec());
            Q.prepare(QStringLiteral("INSERT INTO chunks VALUES (?, 0, ?)"));
            Q.addBindValue(I + 1);
            Q.addBindValue(qCompress(Raw));
            ASSERT_TRUE(Q.exec());
            Q.prepare(QStringLiteral("INSERT INTO versions(page, time, immediate, title, text) "
                                     "VALUES (?, ?, 1, 'Old', ?)"));
            Q.addBindValue(PageA);
            Q.addBindValue(T0 + I * 1000);
            Q.addBindValue(I + 1);
            ASSERT_TRUE(Q.exec());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    History.Open();
    // The newest state again is no new version, though it was stored under the old key.
    History.Record(PageA, QStringLiteral("Old"), QStringLiteral("one three"), false, T0 + 2000);
    History.Record(PageA, QStringLiteral("Old"), QStringLiteral("one two three four"), false,
                   T0 + 3000);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 3);
    EXPECT_EQ(Text(History, List[0].Id), QStringLiteral("one two three four"));
    EXPECT_EQ(Text(History, List[1].Id), QStringLiteral("one three"));
    EXPECT_EQ(Text(History, List[2].Id), QStringLiteral("one two three"));
    // Judged by the ends the two have in common: "one t" and nothing at the end.
    EXPECT_EQ(List[1].Added, 4);
    EXPECT_EQ(List[1].Removed, 13);
    EXPECT_EQ(List[2].Added, 4);
    EXPECT_EQ(List[2].Removed, 0);
    EXPECT_TRUE(MovedAside().isEmpty());
}

// The check of the whole file runs at the delayed open: a file whose header is sound but whose
// insides are damaged is moved aside there, with one message, and the history goes on.
TEST_F(PageHistoryTest, ADatabaseDamagedInsideIsMovedAsideWhenItIsOpened) {
    QRandomGenerator Random(11);
    {
        TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
        for (int I = 0; I < 20; ++I) {
            QString Text;
            for (int C = 0; C < 4000; ++C)
                Text.append(QChar(char16_t(0x4E00 + Random.bounded(0x5000))));
            History.Record(QStringLiteral("{P%1}.txt").arg(I), QStringLiteral("T"), Text, true);
        }
    }
    {
        QFile F(FileName);
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_GT(F.size(), 16 * 4096);
        // The pages after the first (which holds the header and the tables' roots).
        F.seek(4096);
        F.write(QByteArray(8 * 4096, '\xA5'));
    }
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    int Notices = 0;
    QObject::connect(&History, &TPageHistory::Notice, [&Notices] { ++Notices; });
    History.Open();
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("after"), false);
    const THistoryVersions List = Versions(History, PageA);
    ASSERT_EQ(List.size(), 1);
    EXPECT_EQ(Text(History, List[0].Id), QStringLiteral("after"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices, 1);
    EXPECT_EQ(MovedAside().size(), 1);
}

TEST_F(PageHistoryTest, DeletedPagesAreListedForThirtyDaysAndTheirHistoryFollowsThemBack) {
    const qint64 Now = QDateTime::currentMSecsSinceEpoch();
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    History.Record(PageA, QStringLiteral("Gone"), QStringLiteral("old"), false, Now - 2 * Hour);
    History.Record(PageA, QStringLiteral("Gone"), QStringLiteral("last"), true, Now - Hour);
    History.PageDeleted(PageA, Now - Hour);
    History.Record(PageB, QStringLiteral("Long gone"), QStringLiteral("x"), true, Now - 40 * Day);
    History.PageDeleted(PageB, Now - 31 * Day);
    const THistoryDeletedPages List = Deleted(History);
    ASSERT_EQ(List.size(), 1);
    EXPECT_EQ(List[0].Key, PageA);
    EXPECT_EQ(List[0].Title, QStringLiteral("Gone"));
    EXPECT_EQ(List[0].Text, QStringLiteral("last"));
    EXPECT_TRUE(Versions(History, PageB).isEmpty());

    History.PageRestored(PageA, QStringLiteral("{C}.txt"));
    EXPECT_TRUE(Deleted(History).isEmpty());
    EXPECT_EQ(Versions(History, QStringLiteral("{C}.txt")).size(), 2);
}

TEST_F(PageHistoryTest, TheSizeLimitThinsTheOldestButKeepsEachPagesNewest) {
    TPageHistory History(FileName, 400 * 1024);
    QRandomGenerator Random(7);
    const qint64 T0 = QDateTime::currentMSecsSinceEpoch() - Hour;
    // Random text does not compress: 40 versions of 20 KB each are about 1.6 MB.
    for (int I = 0; I < 40; ++I) {
        QString Text;
        for (int C = 0; C < 10'000; ++C)
            Text.append(QChar(char16_t(0x4E00 + Random.bounded(0x5000))));
        History.Record(I % 2 ? PageA : PageB, QString(), Text, true, T0 + I * 1000);
    }
    const THistoryVersions A = Versions(History, PageA);
    const THistoryVersions B = Versions(History, PageB);
    ASSERT_FALSE(A.isEmpty());
    ASSERT_FALSE(B.isEmpty());
    EXPECT_EQ(A[0].TimeMs, T0 + 39 * 1000);
    EXPECT_EQ(B[0].TimeMs, T0 + 38 * 1000);
    EXPECT_LT(A.size() + B.size(), 40);
    History.Flush();
    EXPECT_LE(Count(QStringLiteral("SELECT sum(length(data)) FROM chunks")), 400 * 1024);
}

// What is in the database's place when the program starts: each time the pages' history goes on
// in a new database, and the user hears of it once.
TEST_F(PageHistoryTest, ADamagedForeignOrFolderDatabaseIsMovedAsideOnce) {
    const auto Garbage = [this] {
        QFile F(FileName);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray(8192, 'x'));
    };
    const auto Foreign = [this] {
        {
            QSqlDatabase Db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            Db.setDatabaseName(FileName);
            ASSERT_TRUE(Db.open());
            QSqlQuery(Db).exec(QStringLiteral("CREATE TABLE songs(name TEXT)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    };
    const auto AFolder = [this] {
        ASSERT_TRUE(QDir().mkpath(FileName + QStringLiteral("/x")));
    };
    const QList<QPair<const char*, std::function<void()>>> Cases = {
        {"garbage", Garbage}, {"foreign", Foreign}, {"folder", AFolder}};
    for (const auto& [Name, Make] : Cases) {
        for (const QString& Old : MovedAside()) {
            QDir(Folder.ProgramPath() + Old).removeRecursively();
            QFile::remove(Folder.ProgramPath() + Old);
        }
        QFile::remove(FileName);
        Make();
        TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
        int Notices = 0;
        QObject::connect(&History, &TPageHistory::Notice, [&Notices] { ++Notices; });
        History.Record(PageA, QStringLiteral("T"), QStringLiteral("kept"), false);
        ASSERT_EQ(Versions(History, PageA).size(), 1) << Name;
        QCoreApplication::processEvents();
        EXPECT_EQ(Notices, 1) << Name;
        EXPECT_EQ(MovedAside().size(), 1) << Name;
        EXPECT_TRUE(History.Enabled()) << Name;
    }
}

TEST_F(PageHistoryTest, AnUnwritablePlaceTurnsHistoryOffWithOneMessage) {
    TReadOnlyFolder ReadOnly(Folder.ProgramPath());
    if (!ReadOnly.Ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    int Notices = 0;
    QObject::connect(&History, &TPageHistory::Notice, [&Notices] { ++Notices; });
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("a"), false);
    History.Record(PageA, QStringLiteral("T"), QStringLiteral("b"), false);
    EXPECT_TRUE(Versions(History, PageA).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(History.Enabled());
    EXPECT_EQ(Notices, 1);
}

} // namespace
