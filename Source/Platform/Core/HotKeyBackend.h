#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Modifier flags of a hot key as the settings have always described them (the values of the
// Windows API, so a combination reads the same everywhere in the program).
inline constexpr quint32 MOD_ALT = 0x1;
inline constexpr quint32 MOD_CONTROL = 0x2;
inline constexpr quint32 MOD_SHIFT = 0x4;
inline constexpr quint32 MOD_WIN = 0x8;

// The desktop's service for system-wide hot keys. Each hot key component owns one backend, so
// ids only have to be unique within that component (its item positions).
class THotKeyBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Claims the combination (MOD_ flags, Windows virtual-key code) for Id. False when the
    // desktop refuses it: taken by another program, a key this keyboard lacks, no backend.
    virtual bool RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) = 0;
    // Releases Id's combination; nothing happens for an id that is not registered.
    virtual void UnregisterHotKey(int Id) = 0;
    // The keys the desktop itself reports for Id, in its own words ("Alt+Z"), where the desktop
    // decides them; empty where it says nothing. Kept while the key is released for a moment.
    virtual QString DesktopTrigger(int /*Id*/) const { return {}; }
    // The desktop offers hot keys at all: a refused registration means the key is taken.
    virtual bool ServiceAvailable() const { return true; }
    // A registration's answer is final (a desktop may otherwise settle it later).
    virtual bool SettlesAtOnce() const { return true; }
    // Opens the desktop's own place for changing the keys, where it has one; false otherwise.
    virtual bool OpenDesktopSettings() { return false; }

Q_SIGNALS:
    // A registered combination was pressed. Delivered from the event loop, never from inside
    // a register call.
    void HotKeyPressed(int Id);
    // A desktop that settles a registration later (it may ask the user first) refused Id's
    // combination after all, or took it back: Id is no longer registered.
    void HotKeyLost(int Id);
    // What DesktopTrigger reports has changed.
    void DesktopTriggerChanged();
};

using THotKeyBackendFactory = std::function<std::unique_ptr<THotKeyBackend>()>;

// The desktop's backend for a new hot key component. Never null: where no backend is installed
// (no display, a desktop without one) every registration fails quietly.
std::unique_ptr<THotKeyBackend> CreateHotKeyBackend();

// Installed by the UI layer at start-up and by tests; returns the factory it replaces. An
// empty factory stands for "no backend".
THotKeyBackendFactory SetHotKeyBackendFactory(THotKeyBackendFactory Factory);
