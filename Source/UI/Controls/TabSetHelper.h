#pragma once

#include <QObject>
#include <QPoint>

class QTimer;
class TCustomPadTabSet;
class TScrollButton;

// What makes a long row of tabs easier to work: the full title as a tooltip on a tab whose
// caption is cut short, a scroll button that repeats while it is held, and a tab dragged onto a
// scroll button or an end of the strip that scrolls the row and comes along to the newly shown
// end. It watches the strip's and the buttons' events and leaves them to their own handling.
class TTabSetHelper : public QObject {
    Q_OBJECT
public:
    // Held this long, a scroll button starts repeating, then steps at RepeatMs.
    static constexpr int RepeatDelayMs = 400;
    static constexpr int RepeatMs = 100;
    // A tab dragged to an end scrolls a step this often.
    static constexpr int DragScrollMs = 250;

    explicit TTabSetHelper(TCustomPadTabSet* TabSet);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool ShowTabToolTip(QEvent* Event);
    void StripMouseEvent(QEvent* Event);
    // Which: 0 the left scroll button, 1 the right one.
    void ButtonMouseEvent(int Which, QEvent* Event);
    void RepeatScroll();
    // -1 over the left end, 1 over the right end (the scroll buttons), 0 elsewhere.
    int EdgeAt(QPoint Pos) const;
    void DragScroll();

    TCustomPadTabSet* FTabSet;
    // Left and right, kept here: they are watched until the strip's very end.
    TScrollButton* FScrollButtons[2];
    QTimer* FRepeatTimer;
    int FHeldButton = -1;
    QTimer* FDragScrollTimer;
    QPoint FDragPos;
};
