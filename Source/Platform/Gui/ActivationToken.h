#pragma once

#include <QByteArray>

// The desktop's permission to bring a window to the front. On Wayland a program cannot raise
// its own window; a launcher or the compositor's shortcut hands the program it starts a token
// (XDG_ACTIVATION_TOKEN) instead. A second start passes its token on to the running instance,
// whose window then comes to the front with it.

// The line that carries this process's token to another one ("token TOKEN\n"); empty when the
// process was given none or one that is not a plain token.
QByteArray ActivationTokenLine();

// This process holds a token now (given at its start, or handed on by a second start).
bool ActivationTokenGiven();

// The token of such a line; empty for any other line or a malformed token.
QByteArray ActivationTokenOfLine(const QByteArray& Line);

// Hands Token to the next activation of one of this program's windows while the object lives
// (Qt's Wayland platform takes it from the environment, as on a first start). Nothing happens
// for an empty token.
class TActivationTokenScope {
public:
    explicit TActivationTokenScope(const QByteArray& Token);
    ~TActivationTokenScope();
    TActivationTokenScope(const TActivationTokenScope&) = delete;
    TActivationTokenScope& operator=(const TActivationTokenScope&) = delete;

private:
    QByteArray FToken;
};
