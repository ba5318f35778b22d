#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QDBusServiceWatcher;
class QTimer;

// Whether the desktop has a tray to show the program's icon in, followed for the whole run: a
// panel started after the program (autostart entries race the panel at login) or restarted
// while it runs. A tray is the D-Bus status notifier watcher on the session bus, or on an X
// server the owner of the system tray selection of the default screen.
class TTrayHost : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TTrayHost(QObject* Parent = nullptr);
    ~TTrayHost() override;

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

protected:
    // A tray on an X server announces itself to all (MANAGER on the root window) and ends with
    // its selection window.
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    // The watcher is there: a tray once a host (the panel's part that draws) has registered
    // with it, which follows the watcher's start by a moment.
    void WatcherCame();
    bool HostKnown() const;
    void SetBusTray(bool Present);
    void WatchX11Tray();
    void CheckX11Tray();
    void Update(bool WasPresent);

    QDBusServiceWatcher* FWatcher = nullptr;
    QTimer* FHostPoll = nullptr;
    int FHostPollMs = 0;
    bool FBusTray = false;
    bool FX11Tray = false;
    // The system tray selection's atom on an X server; 0 elsewhere.
    unsigned FX11Selection = 0;
    unsigned FX11Manager = 0; // the MANAGER atom
    unsigned FX11Owner = 0;   // the selection owner's window while there is one
};
