#pragma once

#include "Platform/Core/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>
#include <QList>

struct xcb_connection_t;

// The X keysym of a Windows virtual-key code, as the hot keys know them; 0 for any other code.
quint32 VirtualKeyCodeToKeySym(quint8 VirtualKeyCode);

// System-wide hot keys on an X server: a passive grab of the key on the root window, in every
// state of NumLock and CapsLock so that neither lock silences the hot key (a number pad digit
// only with NumLock on: with it off the key is a cursor key).
class TX11HotKeyBackend final : public THotKeyBackend, public QAbstractNativeEventFilter {
public:
    // Connection must outlive the backend (it is the application's own).
    explicit TX11HotKeyBackend(xcb_connection_t* Connection);
    ~TX11HotKeyBackend() override;

    bool RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) override;
    void UnregisterHotKey(int Id) override;

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    struct TGrab {
        int Id = 0;
        quint16 Modifiers = 0;    // X modifier mask without the locks
        quint16 NumLock = 0;      // NumLock's modifier bit when the grab was made
        bool NumLockOnly = false; // a number pad digit: only with NumLock on
        QList<quint8> KeyCodes;
    };

    void Ungrab(const TGrab& Grab);

    xcb_connection_t* FConnection;
    quint32 FRoot;
    QList<TGrab> FGrabs;
};
