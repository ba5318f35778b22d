/*
 * Checks one-way messages over a local socket: a server listens at a file path, and a sender
 * connects, writes its bytes and hangs up. Connect collects the server's signals in a TReceived,
 * and ProcessUntil runs the event loop until the awaited ones are in, so results are checked only
 * after it.
 */
#include "Platform/Core/LocalSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct TReceived {
    QList<QByteArray> Lines;
    int Hangups = 0;
};

void Connect(TLocalServer& Server, TReceived& Got) {
    QObject::connect(&Server, &TLocalServer::LineReceived,
                     [&Got](quintptr, const QByteArray& Line) { Got.Lines.append(Line); });
    QObject::connect(&Server, &TLocalServer::Disconnected, [&Got](quintptr) { ++Got.Hangups; });
}

// Gives up after five seconds, so a lost message fails the test instead of hanging it. The last
// call to Done counts what arrived in the final round.
template <typename TDone> bool ProcessUntil(TDone Done) {
    const QDeadlineTimer Deadline(5000);
    while (!Done() && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done();
}

} // namespace

TEST(LocalSocket, LinesArriveWholeAndInOrderPerSender) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath(u"Notelark"_s);
    TLocalServer Server;
    TReceived Got;
    Connect(Server, Got);
    ASSERT_TRUE(Server.Listen(Path));
    struct stat Info;
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &Info), 0);
    EXPECT_TRUE(S_ISSOCK(Info.st_mode));
    // Only the owner may read or write the socket.
    EXPECT_EQ(Info.st_mode & 0777, 0600u);

    EXPECT_TRUE(SendToLocalServer(Path, "token x\nshow\n"));
    EXPECT_TRUE(SendToLocalServer(Path, "hello\nno line feed"));
    // Both hang-ups are awaited, so the unfinished "no line feed" has had its chance to arrive and
    // is seen to be dropped.
    ASSERT_TRUE(ProcessUntil([&] { return Got.Hangups == 2; }));
    EXPECT_EQ(Got.Lines, (QList<QByteArray>{"token x\n", "show\n", "hello\n"}));

    Server.Close();
    EXPECT_FALSE(QFile::exists(Path));
    EXPECT_FALSE(SendToLocalServer(Path, "show\n"));
}

TEST(LocalSocket, NothingListeningOrAStaleFileRefusesAndIsReplaced) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath(u"Notelark"_s);
    EXPECT_FALSE(SendToLocalServer(Path, "show\n"));
    // Whatever a crash left at the path, nobody answers there.
    QFile Stale(Path);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.close();
    EXPECT_FALSE(SendToLocalServer(Path, "show\n"));

    TLocalServer Server;
    TReceived Got;
    Connect(Server, Got);
    ASSERT_TRUE(Server.Listen(Path));
    EXPECT_TRUE(SendToLocalServer(Path, "show\n"));
    ASSERT_TRUE(ProcessUntil([&] { return !Got.Lines.isEmpty(); }));
    EXPECT_EQ(Got.Lines.first(), "show\n");
    // No leftover of the private folder the socket was made in.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({u"Notelark"_s}));
}

// A Unix socket address on Linux has room for 108 bytes; this path has 205.
TEST(LocalSocket, APathTooLongForASocketIsRefused) {
    const QString Path = QStringLiteral("/tmp/") + QString(200, u'x');
    TLocalServer Server;
    EXPECT_FALSE(Server.Listen(Path));
    EXPECT_FALSE(SendToLocalServer(Path, "show\n"));
}
