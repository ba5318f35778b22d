#pragma once

#include <QObject>

class QDBusServiceWatcher;
class QTimer;

// Whether the desktop has a tray to show the program's icon in, followed for the whole run: a
// panel started after the program (autostart entries race the panel at login) or restarted
// while it runs. A tray is the D-Bus status notifier watcher on the session bus, or on an X
// server the owner of the system tray selection of the default screen.
class TTrayHost : public QObject {
    Q_OBJECT
public:
    explicit TTrayHost(QObject* Parent = nullptr);

    bool Present() const { return FBusTray || FX11Tray; }
    // The D-Bus watcher is there (the one a tray icon registers with).
    bool BusTrayPresent() const { return FBusTray; }

Q_SIGNALS:
    // A tray came: at first, after none, or anew after it restarted.
    void Appeared();
    // Present() changed.
    void PresenceChanged(bool Present);

    // D-Bus delivers signals to public slots only.
public Q_SLOTS:
    void HostRegistered();

private:
    // The watcher is there: a tray once a host (the panel's part that draws) has registered
    // with it, which follows the watcher's start by a moment.
    void WatcherCame();
    bool HostKnown() const;
    void SetBusTray(bool Present);
    void CheckX11Tray();
    void Update(bool WasPresent);

    QDBusServiceWatcher* FWatcher = nullptr;
    QTimer* FX11Poll = nullptr;
    QTimer* FHostPoll = nullptr;
    int FHostPollMs = 0;
    bool FBusTray = false;
    bool FX11Tray = false;
    // The system tray selection's atom on an X server; 0 elsewhere.
    unsigned FX11Selection = 0;
};
