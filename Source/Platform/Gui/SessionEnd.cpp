/*
 * The signal handler writes a byte into one end of a socket pair, and a notifier on the other end
 * wakes the event loop, where ReadSignal emits SessionEnding and then QuitRequested. A commit-data
 * request emits SessionEnding alone.
 */
#include "Platform/Gui/SessionEnd.h"

#include <QScopeGuard>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// File-wide, since a signal handler is given no object. OnSignal writes to the first end and
// ReadSignal reads the second; -1 means that no pair is open.
int SignalPipe[2] = {-1, -1};

void OnSignal(int Signal) {
    const char Byte = static_cast<char>(Signal);
    // Only async-signal-safe work here; errors cannot be handled anyway.
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[0], &Byte, 1);
}

void InstallHandler(int Signal) {
    struct sigaction Action = {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    // System calls that the signal interrupts are resumed where possible instead of failing with
    // EINTR.
    Action.sa_flags = SA_RESTART;
    sigaction(Signal, &Action, nullptr);
}

} // namespace

TSessionEnd::TSessionEnd(QObject* Parent) : QObject(Parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) == 0) {
        FNotifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, &TSessionEnd::ReadSignal);
        InstallHandler(SIGTERM);
        InstallHandler(SIGHUP);
    }
    if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(App, &QGuiApplication::commitDataRequest, this, &TSessionEnd::SessionEnding,
                Qt::DirectConnection);
}

TSessionEnd::~TSessionEnd() {
    if (SignalPipe[0] < 0)
        return;
    // The default actions come back before the ends are closed, or a signal arriving in between
    // would write to a closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

void TSessionEnd::ReadSignal() {
    char Byte = 0;
    if (::read(SignalPipe[1], &Byte, 1) != 1)
        return;
    // The end is requested whatever saving does.
    const auto Quit = qScopeGuard([this] { Q_EMIT QuitRequested(); });
    Q_EMIT SessionEnding();
}
