#include "UI/Controls/TabSetHelper.h"

#include "UI/Controls/PadTabSet.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

TTabSetHelper::TTabSetHelper(TCustomPadTabSet* TabSet)
    : QObject(TabSet),
      FTabSet(TabSet), FScrollButtons{TabSet->ScrollLeftButton(), TabSet->ScrollRightButton()},
      FRepeatTimer(new QTimer(this)), FDragScrollTimer(new QTimer(this)) {
    connect(FRepeatTimer, &QTimer::timeout, this, &TTabSetHelper::RepeatScroll);
    FDragScrollTimer->setInterval(DragScrollMs);
    connect(FDragScrollTimer, &QTimer::timeout, this, &TTabSetHelper::DragScroll);
    TabSet->installEventFilter(this);
    for (TScrollButton* Button : FScrollButtons)
        Button->installEventFilter(this);
}

bool TTabSetHelper::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FTabSet) {
        if (Event->type() == QEvent::ToolTip)
            return ShowTabToolTip(Event);
        StripMouseEvent(Event);
    } else {
        // Also while the strip is being destroyed (a button hears of its own end): nothing of
        // the strip or the button is asked here.
        for (int Which = 0; Which < 2; ++Which)
            if (Watched == FScrollButtons[Which])
                ButtonMouseEvent(Which, Event);
    }
    return false;
}

// ---- the full title of a shortened tab ----

bool TTabSetHelper::ShowTabToolTip(QEvent* Event) {
    const auto* Help = static_cast<QHelpEvent*>(Event);
    const int Index = FTabSet->ItemAtPos(Help->pos());
    if (Index >= 0 && FTabSet->CaptionShortened(Index))
        QToolTip::showText(Help->globalPos(), FTabSet->Tabs()[Index], FTabSet,
                           FTabSet->ItemRect(Index));
    else
        QToolTip::hideText();
    return true;
}

// ---- a held scroll button ----

void TTabSetHelper::ButtonMouseEvent(int Which, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if ((Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        // The press itself scrolls one step (the button's own handling); holding repeats.
        FHeldButton = Which;
        FRepeatTimer->start(RepeatDelayMs);
    } else if (Type == QEvent::MouseButtonRelease || Type == QEvent::Hide) {
        FRepeatTimer->stop();
        FHeldButton = -1;
    }
}

void TTabSetHelper::RepeatScroll() {
    // A button that reached the end is disabled and hears no release: stop there.
    if (FHeldButton < 0 || !FScrollButtons[FHeldButton]->isEnabled()) {
        FRepeatTimer->stop();
        return;
    }
    FRepeatTimer->setInterval(RepeatMs);
    if (FScrollButtons[FHeldButton]->ButtonType() == sbtRight)
        FTabSet->ScrollNext();
    else
        FTabSet->ScrollPrev();
}

// ---- a tab dragged to an end ----

int TTabSetHelper::EdgeAt(QPoint Pos) const {
    if (Pos.x() < FTabSet->PickButton()->geometry().right())
        return -1;
    if (Pos.x() >= FTabSet->ScrollLeftButton()->x())
        return 1;
    return 0;
}

void TTabSetHelper::StripMouseEvent(QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease) {
        FDragScrollTimer->stop();
        return;
    }
    if (Event->type() != QEvent::MouseMove)
        return;
    FDragPos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    if (!FTabSet->Dragging() || EdgeAt(FDragPos) == 0) {
        FDragScrollTimer->stop();
    } else if (!FDragScrollTimer->isActive()) {
        DragScroll();
        FDragScrollTimer->start();
    }
}

void TTabSetHelper::DragScroll() {
    const int Edge = FTabSet->Dragging() ? EdgeAt(FDragPos) : 0;
    if (Edge == 0) {
        FDragScrollTimer->stop();
        return;
    }
    // The row moves a step, and the dragged tab goes to the end that was scrolled into view.
    if (Edge > 0) {
        FTabSet->ScrollNext();
        FTabSet->MoveDraggedTab(FTabSet->FirstTabIndex() + FTabSet->VisibleTabCount() - 1);
    } else {
        FTabSet->ScrollPrev();
        FTabSet->MoveDraggedTab(FTabSet->FirstTabIndex());
    }
}
