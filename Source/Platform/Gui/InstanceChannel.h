#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running instance per user session. The first start listens on a local socket in the
// user's runtime folder; a later start connects, asks it to show its window (unless it was
// started hidden) and ends. A lock file makes "check, then listen" atomic against two starts
// at the same moment: it is held from the check until the first instance listens.
class TInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit TInstanceChannel(QObject* Parent = nullptr);
    ~TInstanceChannel() override;

    // True when another instance runs; it has then been sent the show request unless
    // SendShowRequest is false. False means this process is the first and holds the lock.
    bool HandOverToRunningInstance(bool SendShowRequest);
    // Starts listening for later starts and releases the start-up lock. False when the socket
    // could not be set up; the program then runs without the hand-over.
    bool Listen();

    static QString ServerPath();

Q_SIGNALS:
    void ShowRequested();

private:
    void AcceptConnections();

    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};
