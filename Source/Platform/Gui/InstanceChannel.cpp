#include "InstanceChannel.h"

#include "ActivationToken.h"
#include "FolderLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray Hello = "hello\n";

// Connects to a live server; a stale socket file left by a crash refuses the connection.
bool SendTo(const QString& Path, const QByteArray& Message) {
    QLocalSocket Socket;
    Socket.connectToServer(Path);
    if (!Socket.waitForConnected(2000))
        return false;
    Socket.write(Message);
    Socket.waitForBytesWritten(2000);
    Socket.disconnectFromServer();
    if (Socket.state() != QLocalSocket::UnconnectedState)
        Socket.waitForDisconnected(1000);
    return true;
}

} // namespace

TInstanceChannel::TInstanceChannel(QObject* Parent) : QObject(Parent) {}

TInstanceChannel::~TInstanceChannel() = default;

QString TInstanceChannel::ServerPath() {
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty())
        Folder = QDir::tempPath() + QStringLiteral("/notelark-%1").arg(getuid());
    QDir().mkpath(Folder);
    return Folder + QStringLiteral("/Notelark");
}

bool TInstanceChannel::HandOverToRunningInstance(const QByteArray& Message) {
    const QString Path = ServerPath();
    FLock = std::make_unique<QLockFile>(Path + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0);
    // A start that is still setting up holds the lock for a moment; wait for it so that it
    // is found as the running instance.
    FLock->tryLock(10000);
    if (!SendTo(Path, Message))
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
    const QString Path = ServerPath();
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // Only reached when no live server answered: what is left is a crash's stale socket.
    QLocalServer::removeServer(Path);
    const bool Listening = FServer->listen(Path);
    if (Listening)
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceChannel::AcceptConnections);
    FLock.reset();
    return Listening;
}

void TInstanceChannel::StopListening() {
    if (FServer)
        FServer->close();
}

void TInstanceChannel::AcceptConnections() {
    while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        // The token stays with its connection until the show request that follows it.
        connect(Socket, &QLocalSocket::readyRead, this,
                [this, Socket, Token = QByteArray()]() mutable {
                    while (Socket->canReadLine()) {
                        const QByteArray Line = Socket->readLine();
                        if (Line == ShowRequest) {
                            const TActivationTokenScope Activation(std::exchange(Token, {}));
                            Q_EMIT ShowRequested();
                        } else {
                            Token = ActivationTokenOfLine(Line);
                        }
                    }
                });
    }
}
