#include "Platform/Gui/InstanceChannel.h"

#include "Platform/Core/FolderLock.h"
#include "Platform/Core/LocalSocket.h"
#include "Platform/Gui/ActivationToken.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray Hello = "hello\n";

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
        connect(FServer, &TLocalServer::Disconnected, this,
                [this](quintptr Connection) { FTokens.remove(Connection); });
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
    if (Line == ShowRequest) {
        const TActivationTokenScope Activation(FTokens.take(Connection));
        Q_EMIT ShowRequested();
    } else {
        FTokens.insert(Connection, ActivationTokenOfLine(Line));
    }
}
