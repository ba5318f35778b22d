#include "Platform/Core/RemoteCommand.h"
#include "Platform/Core/LocalSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Feeds the lines of Bytes to a reader; the state after the last one.
TRemoteCommandReader::TState Read(const QByteArray& Bytes, TRemoteCommand* Command = nullptr) {
    TRemoteCommandReader Reader;
    for (const QByteArray& Line : Bytes.split('\n'))
        if (!Line.isEmpty() && Reader.Feed(Line + '\n') != TRemoteCommandReader::Reading)
            break;
    if (Command)
        *Command = Reader.Command();
    return Reader.State();
}

} // namespace

TEST(RemoteCommand, TextAndTitleComeThroughWhole) {
    // Line breaks, a character outside the basic plane and a text long enough to be sent in
    // pieces, split inside a character.
    QString Long = QString(40000, QChar(u'字')) + QStringLiteral("\r\n末\n");
    const struct {
        TRemoteCommand::TVerb Verb;
        bool HasTitle;
        QString Title;
        QString Text;
    } Cases[] = {
        {TRemoteCommand::Append, true, QStringLiteral("收集箱"), QStringLiteral("a\nb\r\n😀")},
        {TRemoteCommand::Append, false, QString(), QStringLiteral("end\ncommand show")},
        {TRemoteCommand::NewPage, true, QStringLiteral("长"), Long},
        {TRemoteCommand::Show, true, QStringLiteral("x y"), QString()},
    };
    for (const auto& Case : Cases) {
        const TRemoteCommand Sent{Case.Verb, Case.HasTitle, Case.Title, Case.Text};
        const QByteArray Bytes = EncodeRemoteCommand(Sent);
        ASSERT_TRUE(IsRemoteCommandStart(Bytes));
        TRemoteCommand Got;
        ASSERT_EQ(Read(Bytes, &Got), TRemoteCommandReader::Complete);
        EXPECT_EQ(Got.Verb, Sent.Verb);
        EXPECT_EQ(Got.HasTitle, Sent.HasTitle);
        EXPECT_EQ(Got.Title, Sent.Title);
        EXPECT_EQ(Got.Text, Sent.Text);
    }
}

TEST(RemoteCommand, AnythingOffTheFormIsRefused) {
    const QByteArray Big = QByteArray(MaxRemoteTextBytes / 2 + 1, 'x').toBase64();
    const char* const Cases[] = {
        "command delete\nend\n",                    // unknown verb
        "command append\nrm -rf\nend\n",            // unknown line
        "command append\ntext ***\nend\n",          // not base64
        "command append\ntitle YQ==\ntitle Yg==\n", // a second title
        "hello\nend\n",                             // no command line first
    };
    for (const char* Case : Cases)
        EXPECT_EQ(Read(Case), TRemoteCommandReader::Malformed) << Case;
    // Text beyond the bound, however it is split.
    EXPECT_EQ(Read("command append\ntext " + Big + "\ntext " + Big + "\nend\n"),
              TRemoteCommandReader::Malformed);
    // A line without its line feed (what a peer that hung up mid-line leaves).
    TRemoteCommandReader Reader;
    Reader.Feed("command append\n");
    EXPECT_EQ(Reader.Feed("end"), TRemoteCommandReader::Malformed);
}

TEST(RemoteCommand, RepliesCarryTheErrorAndNothingElsePassesForOne) {
    QString Error = QStringLiteral("x");
    EXPECT_TRUE(DecodeRemoteReply(EncodeRemoteReply(QString()), Error));
    EXPECT_TRUE(Error.isEmpty());
    EXPECT_TRUE(DecodeRemoteReply(EncodeRemoteReply(QStringLiteral("写不进去\n")), Error));
    EXPECT_EQ(Error, QStringLiteral("写不进去\n"));
    for (const char* Line : {"", "ok", "error \n", "error ***\n", "fine\n"})
        EXPECT_FALSE(DecodeRemoteReply(Line, Error)) << Line;
}

// The server answers on the connection a command came in on; a client tells a server that
// never answers from one that is not there.
TEST(RemoteCommand, AnswerComesBackOnTheSameConnection) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath(QStringLiteral("Notelark"));
    EXPECT_EQ(AskLocalServer(Path, "command show\nend\n", 100).State, TLocalReply::NoServer);

    TLocalServer Server;
    ASSERT_TRUE(Server.Listen(Path));
    QObject::connect(&Server, &TLocalServer::LineReceived,
                     [&Server](quintptr Connection, const QByteArray& Line) {
                         if (Line == "end\n") {
                             Server.Send(Connection, "ok\n");
                             Server.HangUp(Connection);
                         } else if (Line == "silent\n") {
                             Server.HangUp(Connection);
                         }
                     });
    TLocalReply Replies[2];
    std::atomic<bool> Finished = false;
    std::thread Client([&] {
        Replies[0] = AskLocalServer(Path, "command show\nend\n", 5000);
        Replies[1] = AskLocalServer(Path, "silent\n", 5000);
        Finished = true;
    });
    const QDeadlineTimer Deadline(10000);
    while (!Finished && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Client.join();
    EXPECT_EQ(Replies[0].State, TLocalReply::Replied);
    EXPECT_EQ(Replies[0].Line, "ok\n");
    EXPECT_EQ(Replies[1].State, TLocalReply::NoReply);
}
