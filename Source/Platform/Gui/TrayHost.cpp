/*
 * Tracks whether the desktop has a tray, from two sources: the status notifier watcher on the
 * session bus and the owner of the tray selection on X11. Each source has its own flag, and a
 * change after the start goes through Update, which compares Present() with its value from before
 * the change and emits the signals. Bus changes come from the service watcher, a D-Bus signal and
 * a poll timer; X11 changes come through a native event filter on Qt's own connection.
 */
#include "Platform/Gui/TrayHost.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Null without a GUI application or on another platform than X11; the callers then leave out the
// X11 half. The connection belongs to Qt, so events asked for on it reach the native event filter.
xcb_connection_t* X11Connection() {
    const auto* X11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}

// The screen number of DISPLAY ("host:display.screen"), 0 where it names none.
int DefaultScreenNumber() {
    const QByteArray Display = qgetenv("DISPLAY");
    const qsizetype Colon = Display.lastIndexOf(':');
    // The search starts after the last colon, so dots in a host name do not count: "host.lan:0.1"
    // gives 1, while ":0" has no dot there and gives 0.
    const qsizetype Dot = Display.indexOf('.', Colon + 1);
    return Colon >= 0 && Dot > Colon ? Display.mid(Dot + 1).toInt() : 0;
}

// The 0 passed to the request has the server create a name it does not know yet, so the selection
// can be watched before a tray has ever run. A failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* Connection, const QByteArray& Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, Name.size(), Name.constData()), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(Reply);
    return Atom;
}

xcb_window_t RootWindow(xcb_connection_t* Connection) {
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    // Stops at the last screen when the number is too high: with two screens, number 5 steps once.
    for (int I = DefaultScreenNumber(); I > 0 && Screens.rem > 1; --I)
        xcb_screen_next(&Screens);
    return Screens.rem ? Screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Adds Mask to the events this client hears of Window, keeping those Qt asked for.
void ListenTo(xcb_connection_t* Connection, xcb_window_t Window, uint32_t Mask) {
    xcb_get_window_attributes_reply_t* Attributes = xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, Window), nullptr);
    if (!Attributes)
        return;
    // Setting the mask replaces this connection's former one for the window, so Mask alone would
    // cut Qt off from events it relies on.
    const uint32_t Events = Attributes->your_event_mask | Mask;
    std::free(Attributes);
    xcb_change_window_attributes(Connection, Window, XCB_CW_EVENT_MASK, &Events);
    xcb_flush(Connection);
}

} // namespace

TTrayHost::TTrayHost(QObject* Parent) : QObject(Parent) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (Bus.isConnected()) {
        // An empty new owner means that the watcher has left the bus; any other is a watcher that
        // came or was replaced, whose hosts must be asked for again.
        FWatcher = new QDBusServiceWatcher(WatcherService, Bus,
                                           QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& NewOwner) {
                    if (NewOwner.isEmpty())
                        SetBusTray(false);
                    else
                        WatcherCame();
                });
        Bus.connect(WatcherService, WatcherPath, WatcherService,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(HostRegistered()));
        // A host that registers without a word is looked for a few times.
        constexpr int HostPollMs = 200;
        FHostPoll = new QTimer(this);
        FHostPoll->setInterval(HostPollMs);
        connect(FHostPoll, &QTimer::timeout, this, &TTrayHost::HostRegistered);
        // Set directly, without Update: nobody can be connected to the signals during
        // construction.
        FBusTray = HostKnown();
        if (!FBusTray && Bus.interface()->isServiceRegistered(WatcherService))
            WatcherCame();
    }
    WatchX11Tray();
}

TTrayHost::~TTrayHost() {
    // The filter is installed only once there is a selection atom, and the application may already
    // be gone here.
    if (FX11Selection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TTrayHost::WatchX11Tray() {
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return;
    // The selection belongs to the default screen's number.
    FX11Selection = Atom(Connection, QByteArrayLiteral("_NET_SYSTEM_TRAY_S") +
                                         QByteArray::number(DefaultScreenNumber()));
    FX11Manager = Atom(Connection, QByteArrayLiteral("MANAGER"));
    if (FX11Selection == XCB_ATOM_NONE)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    // A new tray announces itself with a MANAGER message to the root window, which reaches only
    // clients listening for structure events there. Listening starts before the first check, so a
    // tray arriving in between is not missed.
    if (const xcb_window_t Root = RootWindow(Connection))
        ListenTo(Connection, Root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    CheckX11Tray();
}

bool TTrayHost::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (EventType != "xcb_generic_event_t")
        return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    // The top bit marks events sent by another client, as the MANAGER message is: a client
    // message, 33, then arrives as 161.
    switch (Event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto* Client = static_cast<const xcb_client_message_event_t*>(Message);
        if (Client->type == FX11Manager && Client->format == 32 &&
            Client->data.data32[1] == FX11Selection)
            CheckX11Tray();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (FX11Owner &&
            static_cast<const xcb_destroy_notify_event_t*>(Message)->window == FX11Owner)
            CheckX11Tray();
        break;
    default:
        break;
    }
    // Qt still has to handle every event seen here.
    return false;
}

// A watcher can be on the bus before a host has registered with it, so a first "no" only starts
// the poll.
void TTrayHost::WatcherCame() {
    if (HostKnown())
        SetBusTray(true);
    else
        FHostPoll->start();
}

// Runs on the watcher's signal and on each poll tick. At 200 ms a tick, the poll gives up after 50
// misses; a later signal still leads here.
void TTrayHost::HostRegistered() {
    constexpr int PollLimitMs = 10000;
    if (HostKnown()) {
        FHostPoll->stop();
        FHostPollMs = 0;
        SetBusTray(true);
    } else if ((FHostPollMs += FHostPoll->interval()) >= PollLimitMs) {
        FHostPoll->stop();
        FHostPollMs = 0;
    }
}

// Qt's tray icon uses the watcher only where it says a host is registered, and asks once.
bool TTrayHost::HostKnown() const {
    QDBusMessage Get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    Get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    constexpr int PatienceMs = 1000;
    // Blocks the calling thread for up to a second. An error, a timeout or an empty reply counts
    // as no host.
    const QDBusMessage Reply = QDBusConnection::sessionBus().call(Get, QDBus::Block, PatienceMs);
    return Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
           Reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void TTrayHost::SetBusTray(bool Present) {
    // Taken before the flag changes, since Update needs the earlier state. The Appeared below
    // never doubles the one in Update, which needs WasPresent to be false.
    const bool WasPresent = this->Present();
    FBusTray = Present;
    Update(WasPresent);
    // A watcher that restarted while another tray stayed knows no items: the icon registers
    // anew all the same.
    if (Present && WasPresent)
        Q_EMIT Appeared();
}

void TTrayHost::CheckX11Tray() {
    xcb_connection_t* Connection = X11Connection();
    if (!Connection || FX11Selection == XCB_ATOM_NONE)
        return;
    xcb_get_selection_owner_reply_t* Reply = xcb_get_selection_owner_reply(
        Connection, xcb_get_selection_owner(Connection, FX11Selection), nullptr);
    const xcb_window_t Owner = Reply ? Reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(Reply);
    const bool Owned = Owner != XCB_WINDOW_NONE;
    // Its end comes as the end of its window.
    if (Owned && Owner != FX11Owner)
        ListenTo(Connection, Owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Stored even when FX11Tray stays as it is: a tray that takes over from another has a new
    // window, and its destruction is the one to wait for.
    FX11Owner = Owner;
    if (Owned == FX11Tray)
        return;
    const bool WasPresent = Present();
    FX11Tray = Owned;
    Update(WasPresent);
}

// WasPresent must be read before the caller changes its flag. Appeared comes ahead of
// PresenceChanged, and only when a tray has come.
void TTrayHost::Update(bool WasPresent) {
    if (Present() == WasPresent)
        return;
    if (Present())
        Q_EMIT Appeared();
    Q_EMIT PresenceChanged(Present());
}
