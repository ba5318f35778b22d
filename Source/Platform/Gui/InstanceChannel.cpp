#include "InstanceChannel.h"

#include "ActivationToken.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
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

bool TInstanceChannel::HandOverToRunningInstance(bool SendShowRequest) {
    const QString Path = ServerPath();
    FLock = std::make_unique<QLockFile>(Path + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0);
    // A start that is still setting up holds the lock for a moment; wait for it so that it
    // is found as the running instance.
    const bool Locked = FLock->tryLock(10000);
    // The token goes first: an instance that knows no tokens skips the line and still shows.
    const bool Running =
        SendTo(Path, SendShowRequest ? ActivationTokenLine() + ShowRequest : Hello);
    if (Running || !Locked) {
        FLock.reset();
        return Running;
    }
    return false;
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
