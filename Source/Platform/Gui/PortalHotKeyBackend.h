#pragma once

#include "Platform/Core/HotKeyBackend.h"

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
//
// Desktops differ in where they take the shortcuts from: some only from the session's creation,
// others only from the bind request, and some open their shortcut settings at every bind. The
// shortcuts go with both; a session that already holds them all after its creation is not
// asked to bind at all. Every session carries the same handle token (one per program folder),
// since a desktop may file the keys under it: a new token would forget the user's choice.
class TPortalHotKeyBackend final : public THotKeyBackend {
    Q_OBJECT
public:
    struct TShortcutName {
        QString Id;
        QString Description;
    };
    // The desktop's name and description of each hot key id.
    using TShortcutNames = std::function<TShortcutName(int Id)>;

    // SessionToken: the session handle token, letters, digits and "_" only.
    TPortalHotKeyBackend(QDBusConnection Bus, TShortcutNames Names, QString SessionToken);
    ~TPortalHotKeyBackend() override;

    bool RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) override;
    void UnregisterHotKey(int Id) override;
    QString DesktopTrigger(int Id) const override;
    bool ServiceAvailable() const override { return FPortalSeen; }
    bool SettlesAtOnce() const override { return false; }
    // Asks the desktop to bind the shortcuts of the open session once more: a desktop that
    // decides the keys itself then shows its place for changing them.
    bool OpenDesktopSettings() override;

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
    // What the new session already holds decides whether it is asked to bind.
    void ListShortcuts();
    bool HoldsAll(const TBindings& Asked, const QVariant& Shortcuts) const;
    void BindShortcuts();
    // Takes the desktop's answer (a list of shortcuts): what of Asked it holds is bound, the
    // rest is lost; the keys it names are kept for DesktopTrigger.
    void TakeShortcuts(const TBindings& Asked, const QVariant& Shortcuts);
    void TakeTriggers(const QVariant& Shortcuts);
    // The shortcuts of the bindings, as the portal takes them: a(sa{sv}).
    QVariant ShortcutList(const TBindings& Bindings) const;
    // Closes the session; a new one (under the same token) waits until the portal has let go.
    void CloseSession();
    // Every binding of the session is gone (the session closed, the portal went away).
    void LoseAll(const TBindings& Lost);
    // Calls Method on the portal, with Response run on the answer that the portal sends later
    // (a failed call is answered as a failed request).
    void Request(const QString& Method, QVariantList Arguments, QVariantMap Options,
                 std::function<void(uint, const QVariantMap&)> Response);
    QString NewRequestToken();

    QDBusConnection FBus;
    TShortcutNames FNames;
    QString FSessionToken;
    // The keys the desktop named, by hot key id.
    QMap<int, QString> FTriggers;
    QDBusServiceWatcher* FPortalWatcher = nullptr;
    TBindings FWanted;
    TBindings FBound;
    QString FSession;
    bool FBusy = false; // a request is out; Sync runs again when its answer arrives
    bool FSyncScheduled = false;
    bool FPortalSeen = false; // the portal answered the last registration
    bool FClosing = false;    // a session is being closed; a new one waits for it
    int FTokens = 0;
};
