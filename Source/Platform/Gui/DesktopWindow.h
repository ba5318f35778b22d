#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

// The outer bounds of a top-level window (its frame included) and placing it by them. Qt's
// frameGeometry() is of no use for this on X11: before the first map it knows no frame at all,
// and while the window manager is still building the frame after a show it can read, and keep,
// a frame of nothing. The frame is taken from the window manager itself instead, and the window
// is placed by its client rectangle, which the window manager then leaves where it is.
class TWindowBounds : public QObject {
    Q_OBJECT
public:
    // For Window, which must outlive this object (make it the parent).
    explicit TWindowBounds(QWidget* Window);

    // The window's outer rectangle in screen coordinates; its position means nothing where
    // PositionKnown() is false.
    QRect Bounds();
    // Places the window so that its frame fills Outer. Works on a hidden window too; it takes
    // effect when the window is shown. Where positions are unknown only the size is applied.
    void SetBounds(const QRect& Outer);
    // The desktop tells programs where their windows are and lets them place them. Wayland does
    // neither: the compositor places windows, and a window's position as Qt reports it is
    // whatever was last asked for.
    static bool PositionKnown();
    // The window manager's frame around the client area; nothing where it does not say.
    QMargins FrameMargins();

private:
    QWidget* FWindow;
    QMargins FMargins;
    bool FMarginsKnown = false;
};

// The desktop's active window is Window (the window manager's own word on X11, where Qt learns
// of a lost focus only after a delay).
bool IsForegroundWindow(QWidget* Window);

// Neither minimised, maximised nor full screen (whether active or not).
bool IsNormalState(Qt::WindowStates States);

// The frame the window manager puts around Window, as it says: the frame it has while it is
// mapped; for a window never shown, the window manager's estimate, asked for. Nothing when no
// window manager says (no X11, none running, or one that ignores the request).
std::optional<QMargins> QueryFrameMargins(QWidget* Window);
// Asks for that estimate without waiting, for a window about to be shown: asked early, while
// the window is being built, it is there by the time QueryFrameMargins looks.
void AskFrameMargins(QWidget* Window);
