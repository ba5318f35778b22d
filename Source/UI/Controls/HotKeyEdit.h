#pragma once

#include <QLineEdit>

// The virtual-key code of a key as Qt reports it, Keypad when the key came from the numeric
// keypad (Qt::KeypadModifier); 0 for a key the hot key table does not know.
quint8 QtKeyToVirtualKeyCode(int QtKey, bool Keypad);

// An editor for the base key of a hot key: it captures one plain key and shows its name. Held
// modifiers are ignored, as the modifiers are chosen elsewhere. Plain Tab, Return, Enter and
// Escape keep their meaning in the dialog and plain Backspace and Delete clear the editor; with
// any modifier held, these are captured too (Ctrl+Delete chooses Delete).
class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* Parent = nullptr);

    // A shortcut value without modifier flags: the key's virtual-key code, 0 when cleared.
    quint16 HotKey() const { return FHotKey; }
    // Modifier flags in Value are dropped.
    void SetHotKey(quint16 Value);

Q_SIGNALS:
    // The key changed, by a key press or SetHotKey.
    void HotKeyChanged(quint16 Value);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    enum class TKeyUse { Ignore, Clear, Capture };
    static TKeyUse KeyUse(const QKeyEvent* Event);

    quint16 FHotKey = 0;
};
