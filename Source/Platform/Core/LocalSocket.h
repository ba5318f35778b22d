#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The single-instance hand-over runs over a Unix domain socket that only this user can reach.
// Plain sockets: a networking library would cost every run a megabyte and a dozen libraries
// for these few lines.

// Sends Message to the server listening at Path and hangs up; false when none answers there
// (no socket, or one left behind by a crash) within TimeoutMs.
bool SendToLocalServer(const QString& Path, const QByteArray& Message, int TimeoutMs = 2000);

// Sends Message to the server at Path and waits up to ReplyTimeoutMs for one line in answer.
struct TLocalReply {
    enum TState {
        NoServer, // nobody (of this user) answers at Path: nothing was sent
        NoReply,  // sent, but the server hung up or kept silent
        Replied
    };
    TState State = NoServer;
    QByteArray Line; // the answer, with its line feed
};
TLocalReply AskLocalServer(const QString& Path, const QByteArray& Message, int ReplyTimeoutMs);

// Listens at Path and hands on what its peers send, line by line. Peers of another user are
// turned away even where the socket's folder would let them connect.
class TLocalServer : public QObject {
    Q_OBJECT
public:
    explicit TLocalServer(QObject* Parent = nullptr);
    ~TLocalServer() override;
    TLocalServer(const TLocalServer&) = delete;
    TLocalServer& operator=(const TLocalServer&) = delete;

    // Replaces whatever is at Path (a crash's stale socket) with a socket only this user may
    // use. False when the socket cannot be set up.
    bool Listen(const QString& Path);
    // Takes no more peers and removes the socket; open connections still deliver their lines.
    void Close();
    // Sends Bytes (a short answer) to the peer Connection; false when it has gone.
    bool Send(quintptr Connection, const QByteArray& Bytes);
    // Hangs up on the peer Connection; Disconnected follows.
    void HangUp(quintptr Connection);

Q_SIGNALS:
    // One line, with its line feed, from the peer Connection.
    void LineReceived(quintptr Connection, const QByteArray& Line);
    // Connection has hung up; nothing more comes from it.
    void Disconnected(quintptr Connection);

private:
    struct TPeer {
        QSocketNotifier* Notifier = nullptr;
        QByteArray Pending;
    };
    void AcceptPeers();
    void ReadPeer(int Fd);
    void DropPeer(int Fd);

    int FListenFd = -1;
    QString FPath;
    QSocketNotifier* FListenNotifier = nullptr;
    QHash<int, TPeer> FPeers;
};
