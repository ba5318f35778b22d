#pragma once

#include <QList>
#include <QWidget>

class TLayerList;

// One stacked panel of a TLayerList. Its child widgets fill it, less BorderWidth on every side.
// The list governs its geometry and visibility: showing a layer makes it the active one.
class TLayer : public QWidget {
    Q_OBJECT
public:
    explicit TLayer(QWidget* Parent = nullptr);
    ~TLayer() override;

    // Position in the list, -1 when not attached. Writing moves the layer within its list and
    // throws EListError for a position outside it.
    int LayerIndex() const;
    void SetLayerIndex(int Value);

    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

    TLayerList* LayerList() const { return FLayerList; }
    // Attaches the layer to List (appended last, made active unless Activate is false); nullptr
    // detaches it.
    void SetLayerList(TLayerList* List, bool Activate = true);

    // The first child widget (the page's editor in the program), nullptr when there is none.
    QWidget* FirstChild() const;

    void setVisible(bool Visible) override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    friend class TLayerList;
    QRect ChildRect() const;
    void AlignChild(QObject* Child);
    void AlignChildren();

    TLayerList* FLayerList = nullptr;
    int FBorderWidth = 0;
};

// A container that stacks any number of layers in the same rectangle and shows exactly one,
// the active layer. Only that layer is visible, so hundreds of layers cost little. It knows
// nothing of what the layers carry.
class TLayerList : public QWidget {
    Q_OBJECT
public:
    explicit TLayerList(QWidget* Parent = nullptr);
    ~TLayerList() override;

    TLayer* ActiveLayer() const { return FActiveLayer; }
    // Makes Layer the visible, focused one; a layer of another list is ignored; nullptr hides
    // every layer (without OnLayerChanged).
    void SetActiveLayer(TLayer* Layer);
    int LayerIndex() const;
    // An index outside the list leaves no active layer; it is no error.
    void SetLayerIndex(int Index);
    int LayerCount() const { return int(FLayers.size()); }
    // Throws EListError "List index out of bounds (%d)" for an index outside the list.
    TLayer* GetLayer(int Index) const;

    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

    // A new last layer, visible and active, owned by the list.
    TLayer* NewLayer();
    // The stepping family: each returns whether the step was possible and changes nothing
    // when it was not.
    bool FirstLayer();
    bool LastLayer();
    bool NextLayer();
    bool PrevLayer();
    bool CanNextLayer() const;
    bool CanPrevLayer() const;
    // Destroys the active layer (the first remaining one becomes active).
    bool DeleteCurLayer();

Q_SIGNALS:
    // After another layer became active.
    void OnLayerChanged(TLayerList* Sender);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    friend class TLayer;
    QRect LayerRect() const;
    void Attach(TLayer* Layer, bool Activate);
    void Detach(TLayer* Layer);
    void MoveLayer(TLayer* Layer, int NewIndex);
    static void FocusFirstChild(TLayer* Layer);

    QList<TLayer*> FLayers;
    TLayer* FActiveLayer = nullptr;
    int FBorderWidth = 0;
    bool FDestroying = false;
};
