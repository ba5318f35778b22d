#include "Platform/Gui/InstanceChannel.h"

#include "Platform/Core/FolderLock.h"
#include "Platform/Core/LocalSocket.h"
#include "Platform/Gui/ActivationToken.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray Hello = "hello\n";

} // namespace

TInstanceChannel::TInstanceChannel(QObject* Parent) : QObject(Parent) {}

TInstanceChannel::~TInstanceChannel() = default;

QString TInstanceChannel::ServerPath() {
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty()) {
        // Only this user's: a start of the command line checks that whoever answers on the
        // socket is this user before it sends anything.
        Folder = QDir::tempPath() + QStringLiteral("/notelark-%1").arg(getuid());
        ::mkdir(QFile::encodeName(Folder).constData(), S_IRWXU);
    }
    return Folder + QStringLiteral("/Notelark");
}

bool TInstanceChannel::HandOverToRunningInstance(const QByteArray& Message) {
    const QString Path = ServerPath();
    FLock = std::make_unique<QLockFile>(Path + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0);
    // A start that is still setting up holds the lock for a moment; wait for it so that it
    // is found as the running instance.
    FLock->tryLock(10000);
    // A socket left by a crash refuses the connection.
    if (!SendToLocalServer(Path, Message))
        return false;
    FLock.reset();
    return true;
}

TInstanceChannel::TStartOutcome TInstanceChannel::Start(bool SendShowRequest,
                                                        const QString& ProgramFolder, int WaitMs) {
    // The token goes first: an instance that knows no tokens skips the line and still shows.
    const QByteArray Message = SendShowRequest ? ActivationTokenLine() + ShowRequest : Hello;
    FFolderLock = std::make_unique<TFolderLock>(ProgramFolder);
    QDeadlineTimer Deadline(WaitMs);
    for (;;) {
        if (HandOverToRunningInstance(Message))
            return HandedOver;
        if (FFolderLock->TryLock() != TFolderLock::Busy)
            return First;
        // Someone we cannot reach holds the folder. Let other starts of this session through
        // while waiting, and ask again: it may be about to listen, or about to end.
        FLock.reset();
        if (Deadline.hasExpired())
            return FolderBusy;
        QThread::msleep(200);
    }
}

bool TInstanceChannel::Listen() {
    FServer = new TLocalServer(this);
    // Only reached when no live server answered: what is there is a crash's stale socket.
    const bool Listening = FServer->Listen(ServerPath());
    if (Listening) {
        connect(FServer, &TLocalServer::LineReceived, this, &TInstanceChannel::LineReceived);
        connect(FServer, &TLocalServer::Disconnected, this, [this](quintptr Connection) {
            FTokens.remove(Connection);
            FCommands.remove(Connection);
        });
    }
    FLock.reset();
    return Listening;
}

void TInstanceChannel::StopListening() {
    if (FServer)
        FServer->Close();
}

// The token stays with its connection until the show request that follows it.
void TInstanceChannel::LineReceived(quintptr Connection, const QByteArray& Line) {
    if (FCommands.contains(Connection) || IsRemoteCommandStart(Line)) {
        CommandLineReceived(Connection, Line);
    } else if (Line == ShowRequest) {
        const TActivationTokenScope Activation(FTokens.take(Connection));
        Q_EMIT ShowRequested();
    } else {
        FTokens.insert(Connection, ActivationTokenOfLine(Line));
    }
}

// Every line of a command is checked as it comes; a command runs only once it is whole, and a
// malformed one is answered and hung up on without running.
void TInstanceChannel::CommandLineReceived(quintptr Connection, const QByteArray& Line) {
    TRemoteCommandReader& Reader = FCommands[Connection];
    switch (Reader.Feed(Line)) {
    case TRemoteCommandReader::Reading:
        return;
    case TRemoteCommandReader::Malformed:
        FCommands.remove(Connection);
        FServer->Send(Connection, EncodeRemoteReply(tr("命令格式不对，没有执行。")));
        FServer->HangUp(Connection);
        return;
    case TRemoteCommandReader::Complete:
        break;
    }
    const TRemoteCommand Command = FCommands.take(Connection).Command();
    const QString Error = RunCommand(Connection, Command);
    FServer->Send(Connection, EncodeRemoteReply(Error));
    FServer->HangUp(Connection);
}

QString TInstanceChannel::RunCommand(quintptr Connection, const TRemoteCommand& Command) {
    if (!FCommandHandler)
        return tr("程序还没有准备好，请稍后再试。");
    // A show command brings the window up with the token sent before it, as a show request does.
    const TActivationTokenScope Activation(FTokens.take(Connection));
    return FCommandHandler(Command);
}

TLocalReply::TState TInstanceChannel::SendCommand(const TRemoteCommand& Command, QString& Error,
                                                  int ReplyTimeoutMs) {
    const QByteArray Token =
        Command.Verb == TRemoteCommand::Show ? ActivationTokenLine() : QByteArray();
    const TLocalReply Reply =
        AskLocalServer(ServerPath(), Token + EncodeRemoteCommand(Command), ReplyTimeoutMs);
    if (Reply.State == TLocalReply::Replied && !DecodeRemoteReply(Reply.Line, Error))
        return TLocalReply::NoReply;
    return Reply.State;
}
