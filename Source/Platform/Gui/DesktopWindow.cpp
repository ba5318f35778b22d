#include "Platform/Gui/DesktopWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* X11Connection() {
    auto* X11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* C, const char* Name) {
    TReply<xcb_intern_atom_reply_t> Reply(
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, strlen(Name), Name), nullptr), &std::free);
    return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t RootOf(xcb_connection_t* C, xcb_window_t W) {
    TReply<xcb_get_geometry_reply_t> Reply(
        xcb_get_geometry_reply(C, xcb_get_geometry(C, W), nullptr), &std::free);
    return Reply ? Reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// _NET_FRAME_EXTENTS of W: left, right, top, bottom.
bool ReadFrameExtents(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Extents, QMargins& Result) {
    TReply<xcb_get_property_reply_t> Reply(
        xcb_get_property_reply(C, xcb_get_property(C, 0, W, Extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!Reply || Reply->format != 32 || xcb_get_property_value_length(Reply.get()) != 16)
        return false;
    const auto* V = static_cast<const quint32*>(xcb_get_property_value(Reply.get()));
    Result = QMargins(int(V[0]), int(V[2]), int(V[1]), int(V[3]));
    return true;
}

bool WindowManagerSupports(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t What) {
    static const xcb_atom_t Supported = InternAtom(C, "_NET_SUPPORTED");
    TReply<xcb_get_property_reply_t> Reply(
        xcb_get_property_reply(C, xcb_get_property(C, 0, Root, Supported, XCB_ATOM_ATOM, 0, 4096),
                               nullptr),
        &std::free);
    if (!Reply || Reply->format != 32)
        return false;
    const auto* Atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(Reply.get()));
    const int Count = xcb_get_property_value_length(Reply.get()) / 4;
    return std::find(Atoms, Atoms + Count, What) != Atoms + Count;
}

// Asks the window manager to put its estimate of the frame on the window before it is mapped
// (_NET_REQUEST_FRAME_EXTENTS); false when it would not.
bool SendFrameExtentsRequest(xcb_connection_t* C, xcb_window_t W) {
    const xcb_window_t Root = RootOf(C, W);
    static const xcb_atom_t Request = InternAtom(C, "_NET_REQUEST_FRAME_EXTENTS");
    if (Root == XCB_WINDOW_NONE || Request == XCB_ATOM_NONE ||
        !WindowManagerSupports(C, Root, Request))
        return false;
    xcb_client_message_event_t Message;
    std::memset(&Message, 0, sizeof Message);
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = W;
    Message.type = Request;
    xcb_send_event(C, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(C);
    return true;
}

// The same, waiting briefly for the answer.
bool RequestFrameExtents(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Extents,
                         QMargins& Result) {
    if (!SendFrameExtentsRequest(C, W))
        return false;
    // A window manager answers within a few milliseconds; one that does not costs the start
    // this much once, and the window then comes up with its frame outside the bounds.
    constexpr int PatienceMs = 200;
    QElapsedTimer Clock;
    Clock.start();
    do {
        if (ReadFrameExtents(C, W, Extents, Result))
            return true;
        QThread::msleep(2);
    } while (Clock.elapsed() < PatienceMs);
    return false;
}

// The window manager measures in the screen's pixels, Qt's geometry in scaled ones: under a scale
// factor the two differ, and every rectangle of the window is kept in Qt's.
QMargins ToLogicalPixels(const QMargins& Device, qreal Ratio) {
    if (Ratio <= 0 || Ratio == 1)
        return Device;
    const auto Scaled = [Ratio](int V) {
        return qRound(V / Ratio);
    };
    return {Scaled(Device.left()), Scaled(Device.top()), Scaled(Device.right()),
            Scaled(Device.bottom())};
}

} // namespace

bool IsNormalState(Qt::WindowStates States) {
    return !(States & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool IsForegroundWindow(QWidget* Window) {
    xcb_connection_t* C = X11Connection();
    if (!C || !Window->isWindow() || !Window->windowHandle())
        return Window->isActiveWindow();
    static const xcb_atom_t Active = InternAtom(C, "_NET_ACTIVE_WINDOW");
    const auto W = xcb_window_t(Window->winId());
    const xcb_window_t Root = RootOf(C, W);
    TReply<xcb_get_property_reply_t> Reply(
        xcb_get_property_reply(C, xcb_get_property(C, 0, Root, Active, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // No window manager that says: Qt's own account.
    if (!Reply || Reply->format != 32 || xcb_get_property_value_length(Reply.get()) != 4)
        return Window->isActiveWindow();
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(Reply.get())) == W;
}

std::optional<QMargins> QueryFrameMargins(QWidget* Window) {
    xcb_connection_t* C = X11Connection();
    if (!C || !Window || !Window->isWindow())
        return std::nullopt;
    static const xcb_atom_t Extents = InternAtom(C, "_NET_FRAME_EXTENTS");
    if (Extents == XCB_ATOM_NONE)
        return std::nullopt;
    const auto W = xcb_window_t(Window->winId());
    QMargins Result;
    if (ReadFrameExtents(C, W, Extents, Result) ||
        (!Window->isVisible() && RequestFrameExtents(C, W, Extents, Result)))
        return ToLogicalPixels(Result, Window->devicePixelRatioF());
    return std::nullopt;
}

void AskFrameMargins(QWidget* Window) {
    xcb_connection_t* C = X11Connection();
    if (C && Window && Window->isWindow() && !Window->isVisible())
        SendFrameExtentsRequest(C, xcb_window_t(Window->winId()));
}

TWindowBounds::TWindowBounds(QWidget* Window) : QObject(Window), FWindow(Window) {}

QMargins TWindowBounds::FrameMargins() {
    // Read again while the window is mapped: the frame can change (another theme, a window
    // manager started later). Otherwise the frame on the window is whatever the window manager
    // left behind when it let go of it (often nothing), so the one learnt last stands; only a
    // window never shown asks for an estimate.
    const QWindow* Handle = FWindow->windowHandle();
    const bool Mapped = FWindow->isVisible() && Handle && Handle->isExposed();
    if (Mapped || (!FMarginsKnown && !FWindow->isVisible())) {
        if (const std::optional<QMargins> Margins = QueryFrameMargins(FWindow)) {
            FMargins = *Margins;
            FMarginsKnown = true;
        }
    }
    return FMargins;
}

QRect TWindowBounds::Bounds() {
    return FWindow->geometry().marginsAdded(FrameMargins());
}

void TWindowBounds::SetBounds(const QRect& Outer) {
    const QRect Client = Outer.marginsRemoved(FrameMargins());
    // A position asked for on Wayland would only move Qt's idea of the window, and with it the
    // screen Qt believes the window is on, away from where the compositor put it.
    if (!PositionKnown()) {
        FWindow->resize(Client.size());
        return;
    }
    // The client rectangle inside the frame: Qt then asks the window manager for static
    // gravity, which keeps the client exactly there and builds the frame around it.
    FWindow->setGeometry(Client);
}

bool TWindowBounds::PositionKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
