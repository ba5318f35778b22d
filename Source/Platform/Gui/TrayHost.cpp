#include "TrayHost.h"

#include <QByteArray>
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

xcb_connection_t* X11Connection() {
    const auto* X11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}

// The screen number of DISPLAY ("host:display.screen"), 0 where it names none.
int DefaultScreenNumber() {
    const QByteArray Display = qgetenv("DISPLAY");
    const qsizetype Colon = Display.lastIndexOf(':');
    const qsizetype Dot = Display.indexOf('.', Colon + 1);
    return Colon >= 0 && Dot > Colon ? Display.mid(Dot + 1).toInt() : 0;
}

xcb_atom_t TraySelection(xcb_connection_t* Connection) {
    // The selection belongs to the default screen's number.
    const QByteArray Name =
        QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(DefaultScreenNumber());
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, Name.size(), Name.constData()), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(Reply);
    return Atom;
}

} // namespace

TTrayHost::TTrayHost(QObject* Parent) : QObject(Parent) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (Bus.isConnected()) {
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
        FBusTray = HostKnown();
        if (!FBusTray && Bus.interface()->isServiceRegistered(WatcherService))
            WatcherCame();
    }
    if (xcb_connection_t* Connection = X11Connection()) {
        FX11Selection = TraySelection(Connection);
        // A selection owner that comes or goes tells only those who asked the X server for
        // XFixes events; a look every few seconds costs one round trip and nothing more.
        constexpr int X11PollMs = 2000;
        FX11Poll = new QTimer(this);
        FX11Poll->setInterval(X11PollMs);
        connect(FX11Poll, &QTimer::timeout, this, &TTrayHost::CheckX11Tray);
        FX11Poll->start();
        CheckX11Tray();
    }
}

void TTrayHost::WatcherCame() {
    if (HostKnown())
        SetBusTray(true);
    else
        FHostPoll->start();
}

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
    const QDBusMessage Reply = QDBusConnection::sessionBus().call(Get, QDBus::Block, PatienceMs);
    return Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
           Reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void TTrayHost::SetBusTray(bool Present) {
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
    const bool Owned = Reply && Reply->owner != XCB_WINDOW_NONE;
    std::free(Reply);
    if (Owned == FX11Tray)
        return;
    const bool WasPresent = Present();
    FX11Tray = Owned;
    Update(WasPresent);
}

void TTrayHost::Update(bool WasPresent) {
    if (Present() == WasPresent)
        return;
    if (Present())
        Q_EMIT Appeared();
    Q_EMIT PresenceChanged(Present());
}
