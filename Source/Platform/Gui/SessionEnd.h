#pragma once

#include <QObject>

class QSocketNotifier;

// Reports the end of the desktop session: SIGTERM and SIGHUP (turned into an event of the
// main loop through a self-pipe, so nothing unsafe runs in the signal handler) and the session
// manager's commit-data request.
class TSessionEnd : public QObject {
    Q_OBJECT
public:
    explicit TSessionEnd(QObject* Parent = nullptr);
    ~TSessionEnd() override;

Q_SIGNALS:
    // The session is ending (or the program was told to end): save everything now.
    void SessionEnding();
    // After SessionEnding for a signal: the program should end.
    void QuitRequested();

private:
    void ReadSignal();

    QSocketNotifier* FNotifier = nullptr;
};
