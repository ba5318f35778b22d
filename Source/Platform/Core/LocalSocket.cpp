#include "Platform/Core/LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A peer that sends this much without a line feed is no start of this program.
constexpr qsizetype MaxLineLength = 64 * 1024;

bool ToAddress(const QString& Path, sockaddr_un& Address) {
    const QByteArray Encoded = QFile::encodeName(Path);
    std::memset(&Address, 0, sizeof(Address));
    Address.sun_family = AF_UNIX;
    if (Encoded.isEmpty() || size_t(Encoded.size()) >= sizeof(Address.sun_path))
        return false;
    std::memcpy(Address.sun_path, Encoded.constData(), size_t(Encoded.size()));
    return true;
}

// A socket file descriptor that closes itself unless released.
class TFd {
public:
    explicit TFd(int Fd) : FFd(Fd) {}
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

bool WriteAll(int Fd, const QByteArray& Bytes) {
    qsizetype Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Sent =
            ::send(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done), MSG_NOSIGNAL);
        if (Sent < 0 && errno == EINTR)
            continue;
        if (Sent <= 0)
            return false;
        Done += Sent;
    }
    return true;
}

bool PeerIsThisUser(int Fd) {
    ucred Credentials{};
    socklen_t Length = sizeof(Credentials);
    return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Credentials, &Length) == 0 &&
           Credentials.uid == ::geteuid();
}

// A socket connected to the server at Path, or -1. A server of another user (one that took the
// path in a folder it could write) is hung up on before anything is sent to it.
int ConnectToLocalServer(const QString& Path, int TimeoutMs) {
    sockaddr_un Address;
    if (!ToAddress(Path, Address))
        return -1;
    TFd Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (Socket.Get() < 0)
        return -1;
    // Bounds the wait of connect (a server whose queue is full) and of send alike.
    const timeval Timeout{TimeoutMs / 1000, (TimeoutMs % 1000) * 1000};
    ::setsockopt(Socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &Timeout, sizeof(Timeout));
    int Result;
    do
        Result =
            ::connect(Socket.Get(), reinterpret_cast<const sockaddr*>(&Address), sizeof(Address));
    while (Result != 0 && errno == EINTR);
    if (Result != 0 || !PeerIsThisUser(Socket.Get()))
        return -1;
    return Socket.Release();
}

// One line from Fd, read until its line feed, the peer's hang-up or the socket's timeout.
QByteArray ReadLine(int Fd) {
    QByteArray Line;
    char Buffer[1024];
    while (!Line.endsWith('\n') && Line.size() <= MaxLineLength) {
        const ssize_t Got = ::recv(Fd, Buffer, sizeof(Buffer), 0);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            break;
        Line.append(Buffer, Got);
    }
    const qsizetype End = Line.indexOf('\n');
    return End < 0 ? QByteArray() : Line.first(End + 1);
}

} // namespace

bool SendToLocalServer(const QString& Path, const QByteArray& Message, int TimeoutMs) {
    const TFd Socket(ConnectToLocalServer(Path, TimeoutMs));
    return Socket.Get() >= 0 && WriteAll(Socket.Get(), Message);
}

TLocalReply AskLocalServer(const QString& Path, const QByteArray& Message, int ReplyTimeoutMs) {
    const TFd Socket(ConnectToLocalServer(Path, 2000));
    TLocalReply Reply;
    if (Socket.Get() < 0)
        return Reply;
    Reply.State = TLocalReply::NoReply;
    if (!WriteAll(Socket.Get(), Message))
        return Reply;
    const timeval Timeout{ReplyTimeoutMs / 1000, (ReplyTimeoutMs % 1000) * 1000};
    ::setsockopt(Socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof(Timeout));
    Reply.Line = ReadLine(Socket.Get());
    if (!Reply.Line.isEmpty())
        Reply.State = TLocalReply::Replied;
    return Reply;
}

TLocalServer::TLocalServer(QObject* Parent) : QObject(Parent) {}

TLocalServer::~TLocalServer() {
    Close();
    for (auto It = FPeers.begin(); It != FPeers.end(); ++It) {
        delete It->Notifier;
        ::close(It.key());
    }
}

bool TLocalServer::Listen(const QString& Path) {
    Close();
    sockaddr_un Address;
    if (!ToAddress(Path, Address))
        return false;
    // Bound in a folder of its own (0700) and made user-only there, then moved into place:
    // at no moment can another user connect to it.
    QTemporaryDir Private(Path + QStringLiteral(".XXXXXX"));
    sockaddr_un Bound;
    const QString BoundPath = Private.filePath(QStringLiteral("s"));
    if (!Private.isValid() || !ToAddress(BoundPath, Bound))
        return false;
    TFd Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (Socket.Get() < 0 ||
        ::bind(Socket.Get(), reinterpret_cast<const sockaddr*>(&Bound), sizeof(Bound)) != 0 ||
        ::chmod(Bound.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(Socket.Get(), 16) != 0 ||
        ::rename(Bound.sun_path, Address.sun_path) != 0)
        return false;
    FListenFd = Socket.Release();
    FPath = Path;
    FListenNotifier = new QSocketNotifier(FListenFd, QSocketNotifier::Read, this);
    connect(FListenNotifier, &QSocketNotifier::activated, this, &TLocalServer::AcceptPeers);
    return true;
}

void TLocalServer::Close() {
    if (FListenFd < 0)
        return;
    delete FListenNotifier;
    FListenNotifier = nullptr;
    ::close(FListenFd);
    FListenFd = -1;
    QFile::remove(FPath);
}

bool TLocalServer::Send(quintptr Connection, const QByteArray& Bytes) {
    const int Fd = int(Connection);
    if (!FPeers.contains(Fd))
        return false;
    // The peers' sockets do not block; an answer this short fits into the socket's buffer.
    return ::send(Fd, Bytes.constData(), size_t(Bytes.size()), MSG_NOSIGNAL) == Bytes.size();
}

void TLocalServer::HangUp(quintptr Connection) {
    DropPeer(int(Connection));
}

void TLocalServer::AcceptPeers() {
    for (;;) {
        const int Fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (Fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: no one else waiting
        }
        if (!PeerIsThisUser(Fd)) {
            ::close(Fd);
            continue;
        }
        TPeer& Peer = FPeers[Fd];
        Peer.Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
        connect(Peer.Notifier, &QSocketNotifier::activated, this, [this, Fd] { ReadPeer(Fd); });
    }
}

void TLocalServer::ReadPeer(int Fd) {
    char Buffer[4096];
    for (;;) {
        const ssize_t Got = ::recv(Fd, Buffer, sizeof(Buffer), 0);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (Got <= 0) {
            DropPeer(Fd);
            return;
        }
        QByteArray& Pending = FPeers[Fd].Pending;
        Pending.append(Buffer, Got);
        qsizetype End;
        while ((End = Pending.indexOf('\n')) >= 0) {
            const QByteArray Line = Pending.first(End + 1);
            Pending.remove(0, End + 1);
            Q_EMIT LineReceived(quintptr(Fd), Line);
            if (!FPeers.contains(Fd))
                return;
        }
        if (Pending.size() > MaxLineLength) {
            DropPeer(Fd);
            return;
        }
    }
}

void TLocalServer::DropPeer(int Fd) {
    const auto It = FPeers.find(Fd);
    if (It == FPeers.end())
        return;
    // Deleted later: this may run inside the notifier's own signal.
    It->Notifier->setEnabled(false);
    It->Notifier->deleteLater();
    FPeers.erase(It);
    ::close(Fd);
    Q_EMIT Disconnected(quintptr(Fd));
}
