#include "Platform/Gui/X11HotKeyBackend.h"

#include <QGuiApplication>
#include <QSet>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

// Windows virtual-key codes in runs whose X keysyms advance with them; a single key is a run
// of one. Every key a hot key item can name is here.
struct TKeySymRun {
    quint8 FirstCode;
    quint8 LastCode;
    quint32 FirstKeySym;
};
constexpr TKeySymRun KeySymRuns[] = {
    {0x03, 0x03, XK_Cancel},
    {0x08, 0x08, XK_BackSpace},
    {0x09, 0x09, XK_Tab},
    {0x0C, 0x0C, XK_Clear},
    {0x0D, 0x0D, XK_Return},
    {0x13, 0x13, XK_Pause},
    {0x14, 0x14, XK_Caps_Lock},
    {0x1B, 0x1B, XK_Escape},
    {0x20, 0x20, XK_space},
    {0x21, 0x21, XK_Prior},
    {0x22, 0x22, XK_Next},
    {0x23, 0x23, XK_End},
    {0x24, 0x24, XK_Home},
    {0x25, 0x25, XK_Left},
    {0x26, 0x26, XK_Up},
    {0x27, 0x27, XK_Right},
    {0x28, 0x28, XK_Down},
    {0x29, 0x29, XK_Select},
    {0x2B, 0x2B, XK_Execute},
    {0x2C, 0x2C, XK_Print},
    {0x2D, 0x2D, XK_Insert},
    {0x2E, 0x2E, XK_Delete},
    {0x2F, 0x2F, XK_Help},
    {0x30, 0x39, XK_0},
    // The unshifted symbol: the keyboard map lists letters in lower case first.
    {0x41, 0x5A, XK_a},
    {0x5D, 0x5D, XK_Menu},
    {0x60, 0x69, XK_KP_0},
    {0x6A, 0x6A, XK_KP_Multiply},
    {0x6B, 0x6B, XK_KP_Add},
    {0x6C, 0x6C, XK_KP_Separator},
    {0x6D, 0x6D, XK_KP_Subtract},
    {0x6E, 0x6E, XK_KP_Decimal},
    {0x6F, 0x6F, XK_KP_Divide},
    {0x70, 0x87, XK_F1},
    {0x90, 0x90, XK_Num_Lock},
    {0x91, 0x91, XK_Scroll_Lock},
};

using TKeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;

// Every key that carries KeySym; a keyboard without it gives none.
QList<quint8> KeyCodesOf(xcb_key_symbols_t* Symbols, xcb_keysym_t KeySym) {
    QList<quint8> Codes;
    xcb_keycode_t* List = xcb_key_symbols_get_keycode(Symbols, KeySym);
    for (const xcb_keycode_t* Code = List; Code && *Code != XCB_NO_SYMBOL; ++Code)
        Codes.append(*Code);
    std::free(List);
    return Codes;
}

// The modifier bit that NumLock sets on this server (usually Mod2); 0 when no modifier holds it.
quint16 NumLockMask(xcb_connection_t* Connection, xcb_key_symbols_t* Symbols) {
    const QList<quint8> NumLockCodes = KeyCodesOf(Symbols, XK_Num_Lock);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> Reply(
        xcb_get_modifier_mapping_reply(Connection, xcb_get_modifier_mapping(Connection), nullptr),
        &std::free);
    if (!Reply || NumLockCodes.isEmpty())
        return 0;
    const xcb_keycode_t* Codes = xcb_get_modifier_mapping_keycodes(Reply.get());
    const int PerModifier = Reply->keycodes_per_modifier;
    for (int Modifier = 0; Modifier < 8; ++Modifier)
        for (int I = 0; I < PerModifier; ++I)
            if (NumLockCodes.contains(Codes[Modifier * PerModifier + I]))
                return quint16(1u << Modifier);
    return 0;
}

quint16 XModifiersOf(quint32 Modifiers) {
    quint16 Mask = 0;
    if (Modifiers & MOD_SHIFT)
        Mask |= XCB_MOD_MASK_SHIFT;
    if (Modifiers & MOD_CONTROL)
        Mask |= XCB_MOD_MASK_CONTROL;
    if (Modifiers & MOD_ALT)
        Mask |= XCB_MOD_MASK_1;
    if (Modifiers & MOD_WIN)
        Mask |= XCB_MOD_MASK_4;
    return Mask;
}

// The number pad's digits and decimal point share their keys with the cursor keys (KP_0 with
// KP_Insert, ...); NumLock decides which one a press is.
bool NeedsNumLock(xcb_keysym_t KeySym) {
    return (KeySym >= XK_KP_0 && KeySym <= XK_KP_9) || KeySym == XK_KP_Decimal;
}

// Each lock state the grab must cover; no duplicates when the server has no NumLock. A number
// pad digit is grabbed only with NumLock on, where the key gives the digit.
QList<quint16> LockVariants(quint16 NumLock, bool NumLockOnly) {
    if (NumLock && NumLockOnly)
        return {NumLock, quint16(NumLock | XCB_MOD_MASK_LOCK)};
    QList<quint16> Variants{0, XCB_MOD_MASK_LOCK};
    if (NumLock)
        Variants << NumLock << quint16(NumLock | XCB_MOD_MASK_LOCK);
    return Variants;
}

// The server lets one client grab a combination several times over, the last grab replacing
// the others, and one ungrab releases it for all. Backends of this process therefore keep
// track of what they hold among themselves: a combination is never shared.
QSet<quint32>& HeldInProcess() {
    static QSet<quint32> Held;
    return Held;
}
quint32 HeldKey(quint8 KeyCode, quint16 Modifiers) {
    return quint32(KeyCode) << 16 | Modifiers;
}

} // namespace

quint32 VirtualKeyCodeToKeySym(quint8 VirtualKeyCode) {
    for (const TKeySymRun& Run : KeySymRuns)
        if (VirtualKeyCode >= Run.FirstCode && VirtualKeyCode <= Run.LastCode)
            return Run.FirstKeySym + (VirtualKeyCode - Run.FirstCode);
    return 0;
}

TX11HotKeyBackend::TX11HotKeyBackend(xcb_connection_t* Connection)
    : FConnection(Connection),
      FRoot(xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TX11HotKeyBackend::~TX11HotKeyBackend() {
    for (const TGrab& Grab : std::as_const(FGrabs))
        Ungrab(Grab);
    xcb_flush(FConnection);
}

bool TX11HotKeyBackend::RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) {
    UnregisterHotKey(Id);
    const xcb_keysym_t KeySym = VirtualKeyCodeToKeySym(VirtualKeyCode);
    if (KeySym == 0)
        return false;
    const TKeySymbols Symbols(xcb_key_symbols_alloc(FConnection), &xcb_key_symbols_free);
    if (!Symbols)
        return false;

    TGrab Grab;
    Grab.Id = Id;
    Grab.Modifiers = XModifiersOf(Modifiers);
    Grab.KeyCodes = KeyCodesOf(Symbols.get(), KeySym);
    Grab.NumLock = NumLockMask(FConnection, Symbols.get());
    Grab.NumLockOnly = NeedsNumLock(KeySym) && Grab.NumLock != 0;
    if (Grab.KeyCodes.isEmpty())
        return false;

    struct TRequest {
        quint8 KeyCode;
        quint16 Modifiers;
        xcb_void_cookie_t Cookie;
    };
    QList<TRequest> Requests;
    bool Refused = false;
    for (quint8 KeyCode : std::as_const(Grab.KeyCodes))
        for (quint16 Lock : LockVariants(Grab.NumLock, Grab.NumLockOnly)) {
            const quint16 Mask = Grab.Modifiers | Lock;
            if (HeldInProcess().contains(HeldKey(KeyCode, Mask))) {
                Refused = true;
                continue;
            }
            Requests.append({KeyCode, Mask,
                             xcb_grab_key_checked(FConnection, false, FRoot, Mask, KeyCode,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    // Every reply is collected, so that a refusal leaves none of this grab behind.
    QList<TRequest> Granted;
    for (const TRequest& Request : std::as_const(Requests)) {
        if (xcb_generic_error_t* Error = xcb_request_check(FConnection, Request.Cookie)) {
            std::free(Error);
            Refused = true;
        } else {
            Granted.append(Request);
        }
    }
    if (Refused) {
        for (const TRequest& Request : std::as_const(Granted))
            xcb_ungrab_key(FConnection, Request.KeyCode, FRoot, Request.Modifiers);
        xcb_flush(FConnection);
        return false;
    }
    for (const TRequest& Request : std::as_const(Granted))
        HeldInProcess().insert(HeldKey(Request.KeyCode, Request.Modifiers));
    FGrabs.append(Grab);
    return true;
}

void TX11HotKeyBackend::UnregisterHotKey(int Id) {
    for (qsizetype I = 0; I < FGrabs.size(); ++I)
        if (FGrabs[I].Id == Id) {
            Ungrab(FGrabs.takeAt(I));
            xcb_flush(FConnection);
            return;
        }
}

void TX11HotKeyBackend::Ungrab(const TGrab& Grab) {
    for (quint8 KeyCode : Grab.KeyCodes)
        for (quint16 Lock : LockVariants(Grab.NumLock, Grab.NumLockOnly)) {
            const quint16 Mask = Grab.Modifiers | Lock;
            xcb_ungrab_key(FConnection, KeyCode, FRoot, Mask);
            HeldInProcess().remove(HeldKey(KeyCode, Mask));
        }
}

bool TX11HotKeyBackend::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (EventType != "xcb_generic_event_t")
        return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* Press = static_cast<const xcb_key_press_event_t*>(Message);
    // Only the eight modifier bits; mouse buttons held down do not change the combination.
    const quint16 State = Press->state & 0xFF;
    // Keys typed into the program's own windows come here too, not only the grabbed ones.
    for (const TGrab& Grab : std::as_const(FGrabs))
        if ((State & ~(XCB_MOD_MASK_LOCK | Grab.NumLock)) == Grab.Modifiers &&
            (!Grab.NumLockOnly || (State & Grab.NumLock)) &&
            Grab.KeyCodes.contains(Press->detail)) {
            // The handler may open windows or dialogs: it runs from the event loop, not from
            // inside the platform's event processing.
            QMetaObject::invokeMethod(
                this, [this, Id = Grab.Id] { Q_EMIT HotKeyPressed(Id); }, Qt::QueuedConnection);
            return true;
        }
    return false;
}
