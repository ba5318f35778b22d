/*
 * Gives Qt's accessibility layer a list interface for a tab strip and, on demand, a child
 * interface for a tab position. The factory creates the list when Qt asks about a strip; the list
 * registers children as they are requested and keeps their ids. Names, bounds and states are not
 * stored here but read from the strip at the time of asking, and an action goes back to it as a
 * selection. In the other direction, the notify functions send events naming a tab by its index,
 * so the strip must already hold its new state when receivers read it back.
 */
#include "UI/Controls/PadTabSetAccessible.h"

#include "UI/Controls/PadTabSet.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>

namespace {

class TPadTabSetAccessible;

// One tab; it stands for a position in the strip, so it reads whatever tab is there now.
class TPadTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TPadTabAccessible(TPadTabSetAccessible* List, int Index) : FList(List), FIndex(Index) {}

    bool isValid() const override;
    // A tab has no QObject through which Qt could find its interface, so child() registers it
    // explicitly and works with the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override {
        // The cast matters: the result travels as void*, and the action base lies at a different
        // address from the first base.
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Selecting the tab is what a press does, and what "select" names.
    QStringList actionNames() const override { return {pressAction(), SelectAction()}; }
    void doAction(const QString& Name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    static QString SelectAction() { return QStringLiteral("select"); }

private:
    // Not owned. The list deletes its registered tabs in its destructor, so this pointer does not
    // outlive its target.
    TPadTabSetAccessible* FList;
    int FIndex;
    TCustomPadTabSet* TabSet() const;
};

class TPadTabSetAccessible : public QAccessibleWidget {
public:
    explicit TPadTabSetAccessible(TCustomPadTabSet* TabSet)
        : QAccessibleWidget(TabSet, QAccessible::PageTabList) {}
    ~TPadTabSetAccessible() override {
        for (const QAccessible::Id Id : std::as_const(FTabIds))
            QAccessible::deleteAccessibleInterface(Id);
    }

    TCustomPadTabSet* TabSet() const { return static_cast<TCustomPadTabSet*>(widget()); }
    int childCount() const override { return TabSet()->Tabs().Count(); }
    QAccessibleInterface* child(int Index) const override {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        // Made once per position and kept: assistive technology knows a child by its identity.
        if (Index >= FTabIds.size() || !FTabIds.at(Index)) {
            // Grows but never shrinks. If position 3 is asked for first, the size becomes 4 and
            // slots 0 to 2 hold 0; asking for 1 later keeps size 4 and fills that slot.
            FTabIds.resize(std::max<qsizetype>(FTabIds.size(), Index + 1));
            FTabIds[Index] = QAccessible::registerAccessibleInterface(
                new TPadTabAccessible(const_cast<TPadTabSetAccessible*>(this), Index));
        }
        return QAccessible::accessibleInterface(FTabIds.at(Index));
    }
    // A kept interface whose position now lies past the last tab gives -1, as does one that was
    // never registered here.
    int indexOfChild(const QAccessibleInterface* Child) const override {
        for (int Index = 0; Index < FTabIds.size(); ++Index)
            if (FTabIds.at(Index) && QAccessible::accessibleInterface(FTabIds.at(Index)) == Child)
                return Index < childCount() ? Index : -1;
        return -1;
    }
    // Takes screen coordinates. Where no shown tab lies, ItemAtPos gives -1, which child() turns
    // into null.
    QAccessibleInterface* childAt(int X, int Y) const override {
        const int Index = TabSet()->ItemAtPos(TabSet()->mapFromGlobal(QPoint(X, Y)));
        return child(Index);
    }
    QString text(QAccessible::Text Kind) const override {
        QString Text = QAccessibleWidget::text(Kind);
        if (Kind == QAccessible::Name && Text.isEmpty())
            Text = QCoreApplication::translate("TPadTabSet", "页面");
        return Text;
    }

private:
    // Indexed by tab position; 0 marks one not asked for yet. Mutable because the const child()
    // fills it.
    mutable QList<QAccessible::Id> FTabIds;
};

bool TPadTabAccessible::isValid() const {
    // The order matters: childCount() goes through the widget, so the list must be known to have
    // one first.
    return FList->isValid() && FIndex < FList->childCount();
}

QWindow* TPadTabAccessible::window() const {
    return FList->window();
}

QAccessibleInterface* TPadTabAccessible::parent() const {
    return FList;
}

TCustomPadTabSet* TPadTabAccessible::TabSet() const {
    return FList->TabSet();
}

QString TPadTabAccessible::text(QAccessible::Text Kind) const {
    if (Kind != QAccessible::Name || !isValid())
        return {};
    // The full caption, even where the strip paints it shortened. The check above keeps a stale
    // position from raising EListError.
    return TabSet()->Tabs()[FIndex];
}

QRect TPadTabAccessible::rect() const {
    if (!isValid())
        return {};
    const QRect Rect = TabSet()->ItemRect(FIndex);
    // ItemRect is relative to the strip, so only the corner is mapped: a tab at (30, 0) in a strip
    // at (100, 200) reports (130, 200) with its size unchanged. A tab that is not shown stays
    // empty instead of gaining a screen position.
    return Rect.isEmpty() ? QRect() : QRect(TabSet()->mapToGlobal(Rect.topLeft()), Rect.size());
}

QAccessible::State TPadTabAccessible::state() const {
    QAccessible::State State;
    if (!isValid()) {
        State.invalid = true;
        return State;
    }
    State.selectable = true;
    State.focusable = true;
    State.selected = FIndex == TabSet()->TabIndex();
    // Keyboard focus belongs to the strip as a whole, so it is reported on the selected tab alone.
    State.focused = State.selected && TabSet()->hasFocus();
    // Scrolled out of the row.
    State.offscreen = TabSet()->ItemRect(FIndex).isEmpty();
    State.invisible = !TabSet()->isVisible();
    return State;
}

// Takes the same route as a click, so OnChange can still refuse the selection. A position that no
// longer exists is ignored.
void TPadTabAccessible::doAction(const QString& Name) {
    if (isValid() && (Name == pressAction() || Name == SelectAction()))
        TabSet()->SetTabIndex(FIndex);
}

// Returning null for other objects lets Qt go on to its remaining factories.
QAccessibleInterface* Factory(const QString&, QObject* Object) {
    auto* TabSet = qobject_cast<TCustomPadTabSet*>(Object);
    return TabSet ? new TPadTabSetAccessible(TabSet) : nullptr;
}

void SendEvent(TCustomPadTabSet* TabSet, QAccessible::Event Type, int Child) {
    QAccessibleEvent Event(TabSet, Type);
    Event.setChild(Child);
    QAccessible::updateAccessibility(&Event);
}

void SendSelectedState(TCustomPadTabSet* TabSet, int Index) {
    if (Index < 0 || Index >= TabSet->Tabs().Count())
        return;
    // Marks which flag changed, not its new value; a receiver learns that from state(), which
    // compares with the current TabIndex.
    QAccessible::State Changed;
    Changed.selected = true;
    QAccessibleStateChangeEvent Event(TabSet, Changed);
    Event.setChild(Index);
    QAccessible::updateAccessibility(&Event);
}

} // namespace

// Belongs before a strip's interface is first requested, since Qt caches the one it finds for an
// object.
void InstallPadTabSetAccessibility() {
    static const bool Installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(Installed);
}

// Moving from 2 to 0 sends a state change for 2, one for 0, then a selection event for 0. Clearing
// the selection from 0 sends only the state change for 0.
void NotifyTabSelected(TCustomPadTabSet* TabSet, int OldIndex, int NewIndex) {
    if (!QAccessible::isActive())
        return;
    SendSelectedState(TabSet, OldIndex);
    SendSelectedState(TabSet, NewIndex);
    if (NewIndex >= 0)
        SendEvent(TabSet, QAccessible::Selection, NewIndex);
}

void NotifyTabRenamed(TCustomPadTabSet* TabSet, int Index) {
    if (QAccessible::isActive())
        SendEvent(TabSet, QAccessible::NameChanged, Index);
}

void NotifyTabAdded(TCustomPadTabSet* TabSet, int Index) {
    if (QAccessible::isActive())
        SendEvent(TabSet, QAccessible::ObjectCreated, Index);
}

// The interface kept for this position stays registered, and serves whichever tab takes the
// position next.
void NotifyTabRemoved(TCustomPadTabSet* TabSet, int Index) {
    if (QAccessible::isActive())
        SendEvent(TabSet, QAccessible::ObjectDestroyed, Index);
}

void NotifyTabsMoved(TCustomPadTabSet* TabSet, int First, int Last) {
    if (!QAccessible::isActive())
        return;
    // A tab stands for its position: every position in between now holds another title.
    for (int Index = std::min(First, Last); Index <= std::max(First, Last); ++Index)
        SendEvent(TabSet, QAccessible::NameChanged, Index);
    // No child is set, so this event concerns the strip itself. Moving between 4 and 1 thus gives
    // name changes for 1, 2, 3 and 4, then one reorder.
    QAccessibleEvent Reorder(TabSet, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&Reorder);
}
