#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "Platform/Core/RemoteCommand.h"

#include "Platform/Core/LocalSocket.h"

class TLocalServer;
class TFolderLock;

// One running instance per program folder, and one per user session. The first start listens
// on a local socket in the user's runtime folder; a later start connects, asks it to show its
// window (unless it was started hidden) and ends. Beside that, every instance holds a lock on
// its program folder for its whole run: two starts that cannot reach each other's socket (two
// sessions of one user with different runtime folders, a runtime folder that cannot be written)
// still never run on the same pages and settings. A lock file in the runtime folder makes
// "check, then listen" atomic against two starts at the same moment.
class TInstanceChannel : public QObject {
    Q_OBJECT
public:
    enum TStartOutcome {
        First,      // this process runs the program folder; Listen next
        HandedOver, // another instance runs and has been told (show request or hello)
        FolderBusy  // another process holds the program folder and cannot be reached
    };

    explicit TInstanceChannel(QObject* Parent = nullptr);
    ~TInstanceChannel() override;

    // Settles whether this process runs ProgramFolder, before it touches any file there. When
    // the folder is held by a process whose socket does not answer (it is still starting, or
    // ending, or runs in another session), waits up to WaitMs for it to answer or to let go.
    TStartOutcome Start(bool SendShowRequest, const QString& ProgramFolder, int WaitMs = 10000);
    // Starts listening for later starts and releases the start-up lock; the folder lock stays
    // until this object is destroyed. False when the socket could not be set up; the program
    // then runs without the hand-over (the folder lock still keeps a second start away).
    bool Listen();
    // Later starts get no answer any more: they wait for the folder lock instead of handing
    // over to a program that is ending.
    void StopListening();

    // Runs the commands later starts hand over (TRemoteCommand); returns the error to answer
    // with, empty when the command went through. Without a handler every command fails.
    using TCommandHandler = std::function<QString(const TRemoteCommand&)>;
    void SetCommandHandler(TCommandHandler Handler) { FCommandHandler = std::move(Handler); }

    // Hands Command to the running instance and returns its answer: Replied with the error
    // (empty when it went through), or NoServer when none runs, or NoReply.
    static TLocalReply::TState SendCommand(const TRemoteCommand& Command, QString& Error,
                                           int ReplyTimeoutMs = 60000);

    static QString ServerPath();

Q_SIGNALS:
    void ShowRequested();

private:
    bool HandOverToRunningInstance(const QByteArray& Message);
    void LineReceived(quintptr Connection, const QByteArray& Line);
    void CommandLineReceived(quintptr Connection, const QByteArray& Line);
    QString RunCommand(quintptr Connection, const TRemoteCommand& Command);

    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<TFolderLock> FFolderLock;
    TLocalServer* FServer = nullptr;
    // The activation token each connection sent, until its show request.
    QHash<quintptr, QByteArray> FTokens;
    // The commands being received, per connection.
    QHash<quintptr, TRemoteCommandReader> FCommands;
    TCommandHandler FCommandHandler;
};
