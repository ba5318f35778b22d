#pragma once

#include "HotKeyBackend.h"

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusMessage;
class QDBusServiceWatcher;

// The trigger a desktop is asked to offer for a combination (MOD_ flags, Windows virtual-key
// code), in the desktop's shortcut notation: "ALT+z", "CTRL+SHIFT+F5"; empty for a code the
// hot keys do not know.
QString PortalTrigger(quint32 Modifiers, quint8 VirtualKeyCode);

// System-wide hot keys on Wayland, where no program may watch the keyboard of others: the
// desktop portal's global shortcuts. The program binds named shortcuts in a session and the
// desktop reports their activation; the desktop, not the program, decides the actual keys (the
// configured one is only offered as the preferred trigger) and may ask the user first.
//
// A registration succeeds at once when the portal offers the interface; binding follows
// asynchronously, and a desktop that refuses it reports HotKeyLost. Changes made in one turn of
// the event loop are sent as one new session, so a key and its modifiers set one after the other
// make one request (a desktop may show a dialog for each).
class TPortalHotKeyBackend final : public THotKeyBackend {
    Q_OBJECT
public:
    struct TShortcutName {
        QString Id;
        QString Description;
    };
    // The desktop's name and description of each hot key id.
    using TShortcutNames = std::function<TShortcutName(int Id)>;

    TPortalHotKeyBackend(QDBusConnection Bus, TShortcutNames Names);
    ~TPortalHotKeyBackend() override;

    bool RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) override;
    void UnregisterHotKey(int Id) override;

    // The portal offers global shortcuts on Bus.
    static bool PortalAvailable(QDBusConnection Bus);

    // D-Bus delivers signals to public slots only.
public Q_SLOTS:
    void Activated(const QDBusMessage& Signal);
    void SessionClosed();

private:
    // What the desktop was asked for (or is to be asked for), by hot key id.
    using TBindings = QMap<int, QString>;

    void ScheduleSync();
    void Sync();
    void CreateSession();
    void SessionCreated(uint Response, const QVariantMap& Results);
    void BindShortcuts();
    void ShortcutsBound(const TBindings& Asked, uint Response, const QVariantMap& Results);
    void CloseSession();
    // Every binding of the session is gone (the session closed, the portal went away).
    void LoseAll(const TBindings& Lost);
    // Calls Method on the portal, with Response run on the answer that the portal sends later
    // (a failed call is answered as a failed request).
    void Request(const QString& Method, QVariantList Arguments, QVariantMap Options,
                 std::function<void(uint, const QVariantMap&)> Response);
    QString NewToken();

    QDBusConnection FBus;
    TShortcutNames FNames;
    QDBusServiceWatcher* FPortalWatcher = nullptr;
    TBindings FWanted;
    TBindings FBound;
    QString FSession;
    bool FBusy = false; // a request is out; Sync runs again when its answer arrives
    bool FSyncScheduled = false;
    int FTokens = 0;
};
