/*
 * Keeps a stack of panels in one rectangle with at most one of them active. Attach and Detach keep
 * the list's FLayers and each layer's FLayerList in step, and SetActiveLayer is where a layer
 * becomes the active one: stepping, attaching, deleting and a plain show() on a layer all lead
 * there. It hides the old layer, then sizes, shows and focuses the new one before raising
 * OnLayerChanged. Sizes flow downwards, from the list's rectangle less its border to the layers,
 * and from there to their children.
 */
#include "UI/Controls/LayerList.h"

#include "Platform/Core/AppExceptions.h"

#include <QChildEvent>
#include <QPainter>

namespace {

// A border too wide for the rectangle gives an empty size instead of a negative one: 10 x 10 with
// a border of 8 would be -6 x -6 and becomes 0 x 0.
QRect Shrunk(const QRect& Rect, int Border) {
    const QRect R = Rect.adjusted(Border, Border, -Border, -Border);
    return QRect(R.topLeft(), R.size().expandedTo(QSize(0, 0)));
}

// A child counts as focusable unless it or a widget between it and the layer was hidden on
// purpose: children that are simply not shown yet become visible with their window.
bool CanTakeFocus(const QWidget* Child, const QWidget* Layer) {
    // The TabFocus bit is required, so a child that takes focus by click alone is passed over.
    if (!Child->isEnabled() || !(Child->focusPolicy() & Qt::TabFocus))
        return false;
    for (const QWidget* W = Child; W && W != Layer; W = W->parentWidget())
        if (W->isHidden() && W->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLayer

TLayer::TLayer(QWidget* Parent) : QWidget(Parent) {
    // paintEvent fills the whole layer, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide, so that showing the parent does not show the layer along with it.
    setVisible(false);
}

TLayer::~TLayer() {
    // Runs before QWidget's destructor deletes the children. The list forgets this layer and may
    // activate another one at once.
    if (FLayerList)
        FLayerList->Detach(this);
}

int TLayer::LayerIndex() const {
    // Looked up on each call instead of stored, so it stays right when layers are moved or
    // removed.
    return FLayerList ? int(FLayerList->FLayers.indexOf(this)) : -1;
}

void TLayer::SetLayerIndex(int Value) {
    if (FLayerList)
        FLayerList->MoveLayer(this, Value);
}

void TLayer::SetBorderWidth(int Value) {
    Value = qMax(0, Value);
    if (Value == FBorderWidth)
        return;
    FBorderWidth = Value;
    AlignChildren();
    update();
}

void TLayer::SetLayerList(TLayerList* List, bool Activate) {
    if (List == FLayerList)
        return;
    // The old list lets go first and, if this was its active layer, activates its first remaining
    // one.
    if (FLayerList)
        FLayerList->Detach(this);
    if (List)
        List->Attach(this, Activate);
}

QWidget* TLayer::FirstChild() const {
    for (QObject* Child : children())
        if (Child->isWidgetType())
            return static_cast<QWidget*>(Child);
    return nullptr;
}

void TLayer::setVisible(bool Visible) {
    // Whoever shows a layer means to see it: that is the list's activation.
    if (Visible && FLayerList && FLayerList->FActiveLayer != this && !FLayerList->FDestroying) {
        // SetActiveLayer calls show(), which comes back here; by then FActiveLayer is this layer,
        // so the second call goes on to QWidget.
        FLayerList->SetActiveLayer(this);
        return;
    }
    QWidget::setVisible(Visible);
}

bool TLayer::event(QEvent* Event) {
    // The child may be half-built on ChildAdded; giving it a geometry is safe at that point.
    if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildPolished)
        AlignChild(static_cast<QChildEvent*>(Event)->child());
    return QWidget::event(Event);
}

void TLayer::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().color(backgroundRole()));
}

void TLayer::resizeEvent(QResizeEvent* Event) {
    AlignChildren();
    QWidget::resizeEvent(Event);
}

QRect TLayer::ChildRect() const {
    return Shrunk(rect(), FBorderWidth);
}

// Each child widget gets the full rectangle, so several direct children would lie on top of each
// other. Child windows such as dialogs keep their own geometry.
void TLayer::AlignChild(QObject* Child) {
    if (!Child || !Child->isWidgetType())
        return;
    auto* W = static_cast<QWidget*>(Child);
    if (!W->isWindow())
        W->setGeometry(ChildRect());
}

void TLayer::AlignChildren() {
    for (QObject* Child : children())
        AlignChild(Child);
}

// ---------------------------------------------------------------------------------------------
// TLayerList

TLayerList::TLayerList(QWidget* Parent) : QWidget(Parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    resize(80, 80);
}

TLayerList::~TLayerList() {
    // Tearing down activates nothing: whoever listens to OnLayerChanged may be half destroyed
    // by now (the list usually dies with its window).
    FDestroying = true;
    FActiveLayer = nullptr;
    // Each delete shortens FLayers through ~TLayer and Detach, which ends the loop. It must happen
    // here: QWidget's destructor would delete the layers only after FLayers is gone.
    while (!FLayers.isEmpty())
        delete FLayers.last();
}

int TLayerList::LayerIndex() const {
    return FActiveLayer ? int(FLayers.indexOf(FActiveLayer)) : -1;
}

void TLayerList::SetActiveLayer(TLayer* Layer) {
    if ((Layer && Layer->FLayerList != this) || Layer == FActiveLayer)
        return;
    if (FActiveLayer)
        FActiveLayer->hide();
    // Must be set before show(): TLayer::setVisible would otherwise call back into this method
    // without end.
    FActiveLayer = Layer;
    if (!Layer)
        return;
    Layer->setGeometry(LayerRect());
    Layer->show();
    Layer->raise();
    FocusFirstChild(Layer);
    Q_EMIT OnLayerChanged(this);
}

void TLayerList::SetLayerIndex(int Index) {
    SetActiveLayer(Index >= 0 && Index < LayerCount() ? FLayers.at(Index) : nullptr);
}

TLayer* TLayerList::GetLayer(int Index) const {
    if (Index < 0 || Index >= LayerCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FLayers.at(Index);
}

void TLayerList::SetBorderWidth(int Value) {
    Value = qMax(0, Value);
    if (Value == FBorderWidth)
        return;
    FBorderWidth = Value;
    for (TLayer* Layer : std::as_const(FLayers))
        Layer->setGeometry(LayerRect());
}

TLayer* TLayerList::NewLayer() {
    // The layer is activated, and OnLayerChanged raised, before the caller gets the pointer;
    // handlers see it without children, and there is nothing to focus yet.
    auto* Layer = new TLayer(this);
    Layer->SetLayerList(this);
    return Layer;
}

bool TLayerList::FirstLayer() {
    if (FLayers.isEmpty())
        return false;
    SetLayerIndex(0);
    return true;
}

bool TLayerList::LastLayer() {
    if (FLayers.isEmpty())
        return false;
    SetLayerIndex(LayerCount() - 1);
    return true;
}

bool TLayerList::NextLayer() {
    if (!CanNextLayer())
        return false;
    SetLayerIndex(LayerIndex() + 1);
    return true;
}

bool TLayerList::PrevLayer() {
    if (!CanPrevLayer())
        return false;
    SetLayerIndex(LayerIndex() - 1);
    return true;
}

bool TLayerList::CanNextLayer() const {
    // Without an active layer LayerIndex is -1, so in a list that is not empty NextLayer goes to
    // layer 0, while PrevLayer is not possible. An empty list compares -1 with -1 and allows
    // neither.
    return LayerIndex() < LayerCount() - 1;
}

bool TLayerList::CanPrevLayer() const {
    return LayerIndex() > 0;
}

bool TLayerList::DeleteCurLayer() {
    if (!FActiveLayer)
        return false;
    // ~TLayer detaches the layer, which activates the first remaining one, not a neighbour:
    // deleting layer 2 of 0 to 2 leaves layer 0 active. OnLayerChanged is raised during the
    // delete.
    delete FActiveLayer;
    return true;
}

void TLayerList::resizeEvent(QResizeEvent* Event) {
    // Hidden layers only note their new size; they lay out when they are shown.
    const QRect Rect = LayerRect();
    for (TLayer* Layer : std::as_const(FLayers))
        Layer->setGeometry(Rect);
    QWidget::resizeEvent(Event);
}

QRect TLayerList::LayerRect() const {
    return Shrunk(rect(), FBorderWidth);
}

void TLayerList::Attach(TLayer* Layer, bool Activate) {
    // Set before activation, as SetActiveLayer ignores a layer whose FLayerList is not this list.
    Layer->FLayerList = this;
    FLayers.append(Layer);
    if (Layer->parentWidget() != this)
        Layer->setParent(this);
    if (Activate)
        SetActiveLayer(Layer);
    else
        Layer->setGeometry(LayerRect());
}

void TLayerList::Detach(TLayer* Layer) {
    Layer->FLayerList = nullptr;
    // Removed before FirstLayer runs, which could otherwise choose this same layer again.
    FLayers.removeOne(Layer);
    if (Layer != FActiveLayer)
        return;
    // Cleared first so that SetActiveLayer does not call hide() on the layer that is leaving,
    // which may be in its destructor.
    FActiveLayer = nullptr;
    if (!FDestroying)
        FirstLayer();
}

void TLayerList::MoveLayer(TLayer* Layer, int NewIndex) {
    if (NewIndex < 0 || NewIndex > LayerCount() - 1)
        throw EListError(QStringLiteral("%1 is an invalid LayerIndex value. LayerIndex must be "
                                        "between 0 and %2")
                             .arg(NewIndex)
                             .arg(LayerCount() - 1));
    // The layers between shift by one: moving 0 to 2 turns the order 0, 1, 2 into 1, 2, 0. The
    // active layer stays active under its new index, and OnLayerChanged is not raised.
    FLayers.move(FLayers.indexOf(Layer), NewIndex);
    Layer->update();
}

void TLayerList::FocusFirstChild(TLayer* Layer) {
    // Searches all descendants, not just direct children, so a field nested in a page can get the
    // focus.
    QList<QWidget*> Candidates = Layer->findChildren<QWidget*>();
    Candidates.removeIf([Layer](const QWidget* W) { return !CanTakeFocus(W, Layer); });
    if (Candidates.isEmpty())
        return;
    // Several candidates: the window's focus chain gives their tab order.
    QWidget* First = Candidates.first();
    if (Candidates.size() > 1) {
        // The focus chain is a ring, so the walk ends back at the layer; if it meets no candidate,
        // the first one found is kept.
        for (QWidget* W = Layer->nextInFocusChain(); W != Layer; W = W->nextInFocusChain()) {
            if (Candidates.contains(W)) {
                First = W;
                break;
            }
        }
    }
    First->setFocus(Qt::OtherFocusReason);
}
