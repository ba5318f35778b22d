#include "UI/Controls/HotKeyEdit.h"

#include "Core/VirtualKey.h"

#include <QKeyEvent>

namespace {

// Qt's keys and the virtual-key codes of the hot key table; a row with a Count covers a run of
// keys whose Qt codes and virtual-key codes advance together. Keypad rows are the keys that the
// numeric keypad reports differently; any other keypad key (Enter, or Home with NumLock off)
// is the same key as on the main block.
struct TQtKeyRow {
    int QtKey;
    int Count;
    bool Keypad;
    quint8 Code;
};
// clang-format off
constexpr TQtKeyRow QtKeyTable[] = {
    {Qt::Key_Cancel,     1,  false, 0x03},
    {Qt::Key_Backspace,  1,  false, 0x08},
    {Qt::Key_Tab,        1,  false, 0x09},
    {Qt::Key_Backtab,    1,  false, 0x09},
    {Qt::Key_Clear,      1,  false, 0x0C},
    {Qt::Key_Return,     1,  false, 0x0D},
    {Qt::Key_Enter,      1,  false, 0x0D},
    {Qt::Key_Pause,      1,  false, 0x13},
    {Qt::Key_CapsLock,   1,  false, 0x14},
    {Qt::Key_Escape,     1,  false, 0x1B},
    {Qt::Key_Space,      1,  false, 0x20},
    {Qt::Key_PageUp,     1,  false, 0x21},
    {Qt::Key_PageDown,   1,  false, 0x22},
    {Qt::Key_End,        1,  false, 0x23},
    {Qt::Key_Home,       1,  false, 0x24},
    {Qt::Key_Left,       1,  false, 0x25},
    {Qt::Key_Up,         1,  false, 0x26},
    {Qt::Key_Right,      1,  false, 0x27},
    {Qt::Key_Down,       1,  false, 0x28},
    {Qt::Key_Select,     1,  false, 0x29},
    {Qt::Key_Execute,    1,  false, 0x2B},
    {Qt::Key_Print,      1,  false, 0x2C},
    {Qt::Key_SysReq,     1,  false, 0x2C}, // Alt+Print
    {Qt::Key_Insert,     1,  false, 0x2D},
    {Qt::Key_Delete,     1,  false, 0x2E},
    {Qt::Key_Help,       1,  false, 0x2F},
    {Qt::Key_0,          10, false, 0x30},
    {Qt::Key_A,          26, false, 0x41},
    {Qt::Key_Menu,       1,  false, 0x5D},
    {Qt::Key_0,          10, true,  0x60},
    {Qt::Key_Asterisk,   1,  true,  0x6A},
    {Qt::Key_Plus,       1,  true,  0x6B},
    {Qt::Key_Comma,      1,  true,  0x6C},
    {Qt::Key_Minus,      1,  true,  0x6D},
    {Qt::Key_Period,     1,  true,  0x6E},
    {Qt::Key_Slash,      1,  true,  0x6F},
    {Qt::Key_F1,         24, false, 0x70},
    {Qt::Key_NumLock,    1,  false, 0x90},
    {Qt::Key_ScrollLock, 1,  false, 0x91},
};
// clang-format on

quint8 LookUp(int QtKey, bool Keypad) {
    for (const TQtKeyRow& Row : QtKeyTable)
        if (Row.Keypad == Keypad && QtKey >= Row.QtKey && QtKey < Row.QtKey + Row.Count)
            return quint8(Row.Code + (QtKey - Row.QtKey));
    return 0;
}

constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

quint8 QtKeyToVirtualKeyCode(int QtKey, bool Keypad) {
    const quint8 Code = Keypad ? LookUp(QtKey, true) : 0;
    return Code ? Code : LookUp(QtKey, false);
}

THotKeyEdit::THotKeyEdit(QWidget* Parent) : QLineEdit(Parent) {
    // Typing never edits the text and a middle click never pastes into it; input methods would
    // swallow the keys before they are seen.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    SetHotKey(0);
}

void THotKeyEdit::SetHotKey(quint16 Value) {
    const TVirtualKey Key = ShortCutToVirtualKey(quint8(Value));
    const quint16 Old = FHotKey;
    FHotKey = VirtualKeyToShortCut(Key);
    setText(Key == vkNone ? tr("无") : VirtualKeyName(Key));
    if (FHotKey != Old)
        Q_EMIT HotKeyChanged(FHotKey);
}

THotKeyEdit::TKeyUse THotKeyEdit::KeyUse(const QKeyEvent* Event) {
    const int Key = Event->key();
    const bool Plain = !(Event->modifiers() & HeldModifiers);
    if (Plain) {
        switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return TKeyUse::Ignore;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return TKeyUse::Clear;
        default:
            break;
        }
    }
    return QtKeyToVirtualKeyCode(Key, Event->modifiers() & Qt::KeypadModifier) ? TKeyUse::Capture
                                                                               : TKeyUse::Ignore;
}

bool THotKeyEdit::event(QEvent* Event) {
    // Keys the editor takes must not trigger a shortcut of the window first.
    if (Event->type() == QEvent::ShortcutOverride &&
        KeyUse(static_cast<QKeyEvent*>(Event)) != TKeyUse::Ignore) {
        Event->accept();
        return true;
    }
    return QLineEdit::event(Event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* Event) {
    switch (KeyUse(Event)) {
    case TKeyUse::Capture:
        SetHotKey(QtKeyToVirtualKeyCode(Event->key(), Event->modifiers() & Qt::KeypadModifier));
        break;
    case TKeyUse::Clear:
        SetHotKey(0);
        break;
    case TKeyUse::Ignore:
        Event->ignore();
        return;
    }
    Event->accept();
}
