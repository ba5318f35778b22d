// The tab strip under the mouse and the wheel: selecting, dragging, scrolling, the pick menu and
// the buttons.
#include "UI/Controls/PadTabSet.h"

#include "UI/Controls/TabSetHelper.h"

#include "Core/AppUtils.h"
#include "UI/AppDataMod.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr int PickMenuCaptionWidth = 200;
constexpr int WheelNotch = 120;

const QString Ellipsis = QStringLiteral("...");

bool InsideWidget(const QWidget* Widget, QPoint Pos) {
    return Widget->rect().contains(Pos);
}

} // namespace

// ---- mouse ----

void TCustomPadTabSet::SelectAt(QPoint Pos) {
    const int Index = ItemAtPos(Pos);
    if (Index != -1)
        SetTabIndex(Index);
}

void TCustomPadTabSet::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton)
        return;
    FPressPos = Event->position().toPoint();
    FDragArmed = true;
    FDragging = false;
    SelectAt(FPressPos);
}

void TCustomPadTabSet::mouseDoubleClickEvent(QMouseEvent* Event) {
    const QPoint Pos = Event->position().toPoint();
    for (const QWidget* Button :
         {static_cast<QWidget*>(FPickButton), static_cast<QWidget*>(FScrollLeftBtn),
          static_cast<QWidget*>(FScrollRightBtn)})
        if (Button->geometry().contains(Pos))
            return;
    if (Event->button() != Qt::LeftButton)
        return;
    // A double click never starts a drag.
    FDragArmed = false;
    SelectAt(Pos);
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomPadTabSet::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint Pos = Event->position().toPoint();
    const int Hover = ItemAtPos(Pos);
    if (Hover != FMouseHoverTabIndex) {
        FMouseHoverTabIndex = Hover;
        Invalidate();
    }
    if (!FDragArmed || !(Event->buttons() & Qt::LeftButton))
        return;
    if (!FDragging) {
        if ((Pos - FPressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        FDragging = true;
        // The tab that was pressed is the one dragged, wherever the pointer is once it has
        // moved far enough; and only when the press selected it (OnChange may have refused).
        const int Pressed = ItemAtPos(FPressPos);
        FDragTabIndex = Pressed != -1 && Pressed == FTabIndex ? Pressed : -1;
        if (FDragTabIndex != -1)
            setCursor(Qt::ClosedHandCursor);
    }
    DragOver(Pos);
}

void TCustomPadTabSet::DragOver(QPoint Pos) {
    if (FDragTabIndex == -1)
        return;
    const int Target = ItemAtPos(Pos);
    if (Target < 0 || Target == FDragTabIndex)
        return;
    // Where the dragged tab would lie after the move: with tabs of different widths this keeps
    // the tab from flipping back and forth while the pointer stays over a wider neighbour.
    const QRect Dragged = ItemRect(FDragTabIndex), Over = ItemRect(Target);
    const int W = Dragged.width();
    const int Left = Target < FDragTabIndex ? Over.x() : Over.x() + Over.width() - W;
    if (!QRect(Left, Dragged.y(), W, Dragged.height()).contains(Pos))
        return;
    MoveDraggedTab(Target);
}

void TCustomPadTabSet::MoveDraggedTab(int Target) {
    if (FDragTabIndex == -1 || Target < 0 || Target >= FTabs->Count() || Target == FDragTabIndex)
        return;
    if (OnTabMoved)
        OnTabMoved(this, FDragTabIndex, Target);
    FTabs->Move(FDragTabIndex, Target);
    FTabIndex = Target;
    FDragTabIndex = Target;
    Invalidate();
}

void TCustomPadTabSet::EndDrag() {
    if (FDragging && FDragTabIndex != -1)
        unsetCursor();
    FDragArmed = false;
    FDragging = false;
}

void TCustomPadTabSet::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton)
        EndDrag();
}

void TCustomPadTabSet::leaveEvent(QEvent*) {
    ClearHoverTab();
}

void TCustomPadTabSet::ClearHoverTab() {
    if (FMouseHoverTabIndex == -1)
        return;
    FMouseHoverTabIndex = -1;
    Invalidate();
}

void TCustomPadTabSet::wheelEvent(QWheelEvent* Event) {
    Event->accept();
    FMouseHoverTabIndex = -1;
    const int Delta = Event->angleDelta().y();
    if (Delta == 0) {
        Invalidate();
        return;
    }
    // One step per notch: a notched wheel sends a notch at a time, a touchpad sends small
    // deltas that add up. A burst of several notches in one event still moves one step.
    if ((Delta > 0) != (FWheelRemainder > 0))
        FWheelRemainder = 0;
    FWheelRemainder += Delta;
    if (qAbs(FWheelRemainder) < WheelNotch) {
        Invalidate();
        return;
    }
    FWheelRemainder = 0;
    if (Delta < 0)
        ScrollNext();
    else
        ScrollPrev();
}

void TCustomPadTabSet::contextMenuEvent(QContextMenuEvent* Event) {
    if (!FPopupMenu) {
        Event->ignore();
        return;
    }
    // The menu's commands act on the selected page: the tab pointed at becomes it first.
    if (Event->reason() == QContextMenuEvent::Mouse)
        SelectAt(Event->pos());
    FPopupMenu->exec(Event->globalPos());
}

void TCustomPadTabSet::PopupPickMenu() {
    FPickButton->PopupPickMenu();
}

// ---- buttons ----

TSkinButton::TSkinButton(TCustomPadTabSet* TabSet) : QWidget(TabSet), FTabSet(TabSet) {
    Q_ASSERT(TabSet);
    setMouseTracking(true);
}

void TSkinButton::SetMouseInControl(bool Value) {
    if (FMouseInControl == Value)
        return;
    FMouseInControl = Value;
    update();
}

// The pointer came straight from a tab: the strip sees no move and no leave for that, but its
// tab is no longer under the pointer.
void TSkinButton::enterEvent(QEnterEvent*) {
    FTabSet->ClearHoverTab();
}

void TSkinButton::leaveEvent(QEvent*) {
    SetMouseInControl(false);
}

void TSkinButton::mouseMoveEvent(QMouseEvent* Event) {
    SetMouseInControl(InsideWidget(this, Event->position().toPoint()));
}

TPickButton::TPickButton(TCustomPadTabSet* TabSet)
    : TSkinButton(TabSet), FPickMenu(new TPickMenu(this)) {
    setToolTip(QCoreApplication::translate("TPadTabSet", "标签列表"));
}

void TPickButton::PopupPickMenu() {
    FPickMenu->Clear();
    FPickMenu->setFont(FTabSet->font());
    const TTabList& Tabs = FTabSet->Tabs();
    const TTextWidthFunc Width = FTabSet->WidthFunc();
    for (int I = 0; I < Tabs.Count(); ++I) {
        QString Caption = TruncateText(Tabs[I], Width, PickMenuCaptionWidth, Ellipsis);
        // An ampersand is text here, not a keyboard accelerator.
        QAction* Item = FPickMenu->AddPage(Caption.replace(u'&', QStringLiteral("&&")), Tabs[I]);
        Item->setData(I);
        // Only the selected page carries a mark: a checkable item that is not checked would
        // show an empty box in front of every other page.
        if (I == FTabSet->TabIndex()) {
            Item->setCheckable(true);
            Item->setChecked(true);
            FPickMenu->SetSelectedItem(Item);
        }
    }
    const QAction* Chosen = FPickMenu->exec(mapToGlobal(QPoint(0, height())));
    // Handled after the menu has closed, so an error in a selection handler reaches the
    // caller instead of unwinding through the menu.
    if (Chosen) {
        const int Index = Chosen->data().toInt();
        if (Index < FTabSet->Tabs().Count())
            FTabSet->SetTabIndex(Index);
    }
}

void TPickButton::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    FTabSet->DrawPickButton(Painter, rect(), MouseInControl() ? ssHover : ssUp);
}

void TPickButton::mousePressEvent(QMouseEvent* Event) {
    // Taken here so the press never reaches the strip.
    Event->accept();
}

void TPickButton::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && InsideWidget(this, Event->position().toPoint()))
        PopupPickMenu();
}

TScrollButton::TScrollButton(TCustomPadTabSet* TabSet, TScrollBtnType ButtonType)
    : TSkinButton(TabSet), FButtonType(ButtonType) {
    resize(TabSet->ScaleValue(15), TabSet->ScaleValue(15));
}

void TScrollButton::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    const TSkinState State = !isEnabled() ? ssDisabled : MouseInControl() ? ssHover : ssUp;
    FTabSet->DrawScrollButton(Painter, rect(), FButtonType, State);
}

void TScrollButton::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton)
        return;
    if (FButtonType == sbtRight)
        FTabSet->ScrollNext();
    else
        FTabSet->ScrollPrev();
}

void TScrollButton::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
}
