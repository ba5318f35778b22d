#pragma once

#include "Core/NotifyEvent.h"
#include "UI/Controls/PickMenu.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFontMetrics;
class QPainter;
class QPixmap;
class QTimer;
class TCustomPadTabSet;

enum TScrollBtnType { sbtLeft, sbtRight };
enum TSkinState { ssUp, ssDown, ssHover, ssDisabled };

// Asked before the selection changes; clearing AllowChange keeps the old selection.
using TTabIndexChangeEvent = std::function<void(QObject* Sender, int NewTab, bool& AllowChange)>;
// Told before a dragged tab moves, so the owner can move its own per-tab data the same way.
using TTabIndexMovedEvent = std::function<void(QObject* Sender, int OldTabIndex, int NewTabIndex)>;

// Text width in pixels, as a font or a test measures it.
using TTextWidthFunc = std::function<int(const QString&)>;

// The captions of one strip. Every change but Move lays the strip out again and repaints it.
// Indexes outside the list raise EListError "List index out of bounds (%d)".
class TTabList {
public:
    explicit TTabList(TCustomPadTabSet* TabSet) : FTabSet(TabSet) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    const QString& operator[](int Index) const;
    QStringList Strings() const;

    // Replaces caption Index.
    void Put(int Index, const QString& S);
    // Appends and returns the new index.
    int Add(const QString& S);
    // Appends all with one layout pass at the end.
    void AddStrings(const QStringList& List);
    void Clear();
    // Keeps the selection index (clamped to the new count) and raises OnClick when the
    // selected caption itself went away.
    void Delete(int Index);
    // Index may equal Count(). A selection at or after Index moves along with its caption.
    void Insert(int Index, const QString& S);
    // Only the list: no layout, no repaint, no selection change; the caller does those.
    void Move(int CurIndex, int NewIndex);

private:
    friend class TCustomPadTabSet;
    struct TItem {
        QString Caption;
        // Caption width in the strip's font, -1 until measured; follows the caption on a move.
        mutable int TextWidth = -1;
    };
    void CheckIndex(int Index, int Count) const;

    QList<TItem> FItems;
    TCustomPadTabSet* FTabSet;
};

class TPickButton;
class TScrollButton;
class TSkinButton;

// The skinned one-row page selector: a pick button at the left end (menu of all pages), the
// tabs, and two scroll buttons at the right end that shift the row when not all tabs fit.
// Geometry is designed in 96-DPI units; Qt's device-independent pixels are those units, so
// ScaleValue is 1:1 unless SetScalePixelsPerInch asks for more.
class TCustomPadTabSet : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPadTabSet(QWidget* Parent = nullptr);
    ~TCustomPadTabSet() override;

    TTabList& Tabs() { return *FTabs; }
    const TTabList& Tabs() const { return *FTabs; }
    // Copies the captions (clear, then add all) and selects the first tab, if any.
    void SetTabs(const QStringList& Captions);

    int TabIndex() const { return FTabIndex; }
    // -1 clears the selection. Outside -1 .. count - 1: EListError "Tab index out of bounds".
    // OnChange may veto; after a change OnClick follows and the tab is scrolled into view.
    void SetTabIndex(int Value);
    int FirstTabIndex() const { return FFirstTabIndex; }
    // Values outside 0 .. count - 1 are ignored.
    void SetFirstTabIndex(int Value);
    int VisibleTabCount() const { return FVisibleTabCount; }
    // While the strip is not on the screen, which tabs fit is worked out only when it is shown:
    // measuring the captions loads the fonts, which a program waiting hidden does not need.
    void SetLayoutOnlyWhenShown(bool Value) { FLayoutOnlyWhenShown = Value; }
    int MouseHoverTabIndex() const { return FMouseHoverTabIndex; }
    int DragTabIndex() const { return FDragTabIndex; }
    // A tab is being dragged (the pointer moved past the drag distance with it).
    bool Dragging() const { return FDragging && FDragTabIndex != -1; }
    // Moves the dragged tab to Target as dragging it there does (OnTabMoved first).
    void MoveDraggedTab(int Target);
    // Tab Index is shown with its caption cut short.
    bool CaptionShortened(int Index) const;

    // Shown on a right click; owned by the caller.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

    TPickButton* PickButton() const { return FPickButton; }
    TScrollButton* ScrollLeftButton() const { return FScrollLeftBtn; }
    TScrollButton* ScrollRightButton() const { return FScrollRightBtn; }

    // Repaints the strip and its three buttons.
    void Invalidate();
    // The shown tab containing Pos (left/top inclusive, right/bottom exclusive), or -1.
    int ItemAtPos(QPoint Pos) const;
    // Empty unless tab Index is shown.
    QRect ItemRect(int Index) const;
    // Caption width plus padding, capped at the largest tab width; 0 outside the list.
    int ItemWidth(int Index) const;
    // The menu of all pages, opened below the pick button; choosing one selects it.
    void PopupPickMenu();

    // Which tabs are shown, where the buttons lie and which scroll button is enabled.
    void UpdateLayout();
    void MakeTabVisible(int Index);
    // One tab toward the end / the start.
    void ScrollNext();
    void ScrollPrev();

    int ScaleValue(int X) const;
    int ScalePixelsPerInch() const { return FScalePixelsPerInch; }
    void SetScalePixelsPerInch(int Value);

    TTabIndexChangeEvent OnChange;
    TNotifyEvent OnClick;
    // A double click anywhere but on the three buttons.
    TNotifyEvent OnDblClick;
    TTabIndexMovedEvent OnTabMoved;

protected:
    // Caption measurement in the strip's font; tests override it for exact widths.
    virtual int TextWidth(const QString& Text) const;
    virtual int TextHeight() const;

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

    void DrawBackground(QPainter& Painter, const QRect& Rect) const;
    void DrawTab(QPainter& Painter, const QRect& Rect, const QString& Caption,
                 TSkinState State) const;
    void DrawPickButton(QPainter& Painter, const QRect& Rect, TSkinState State) const;
    void DrawScrollButton(QPainter& Painter, const QRect& Rect, TScrollBtnType ButtonType,
                          TSkinState State) const;

private:
    friend class TTabList;
    friend class TSkinButton;
    friend class TPickButton;
    friend class TScrollButton;

    // The scaled sizes one layout or paint pass works with, computed once per pass.
    struct TTabMetrics {
        int Area; // width available to tabs
        int Max;  // largest tab width
        int Padding;
        int Gap;
    };
    TTabMetrics Metrics() const;
    int ItemWidthIn(const TTabMetrics& M, int Index) const;
    int CaptionWidth(int Index) const;
    TTextWidthFunc WidthFunc() const;
    // Calls Visit(Index, Rect) for each shown tab from left to right until it returns true.
    template <typename TVisit> void ForEachShownTab(TVisit&& Visit) const;
    void CalcVisibleTabs();
    void PlaceButtons();
    void UpdateTimerTimer();
    // No tab is under the pointer any more.
    void ClearHoverTab();
    void TabsChanged();
    void TabDeleted(int Index, int OldTabIndex);
    void ForgetCaptionWidths();
    void SelectAt(QPoint Pos);
    void DragOver(QPoint Pos);
    void EndDrag();

    TTabList* FTabs;
    int FTabIndex = -1;
    int FFirstTabIndex = 0;
    int FVisibleTabCount = 0;
    bool FLayoutOnlyWhenShown = false;
    bool FLayoutStale = false;
    int FMouseHoverTabIndex = -1;
    int FDragTabIndex = -1;
    TPickButton* FPickButton;
    TScrollButton* FScrollLeftBtn;
    TScrollButton* FScrollRightBtn;
    QTimer* FUpdateTimer;

    int FScalePixelsPerInch = 96;
    QPointer<QMenu> FPopupMenu;
    // Left-button press that may become a drag; the drag begins past the drag distance.
    bool FDragArmed = false;
    bool FDragging = false;
    QPoint FPressPos;
    int FWheelRemainder = 0;
};

// The class the main window creates.
class TPadTabSet : public TCustomPadTabSet {
    Q_OBJECT
public:
    using TCustomPadTabSet::TCustomPadTabSet;
};

// What the pick and scroll buttons share: the owning strip and hover tracking (repainted when
// the pointer comes or goes).
class TSkinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSkinButton(TCustomPadTabSet* TabSet);

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    bool MouseInControl() const { return FMouseInControl; }
    void SetMouseInControl(bool Value);

    TCustomPadTabSet* FTabSet;

private:
    bool FMouseInControl = false;
};

// Left-end button: its menu lists every page.
class TPickButton : public TSkinButton {
    Q_OBJECT
public:
    explicit TPickButton(TCustomPadTabSet* TabSet);
    // Rebuilds the menu (current captions, the selected one checked) and opens it below the
    // button; the chosen page becomes the strip's selection.
    void PopupPickMenu();
    QMenu* PickMenu() const { return FPickMenu; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TPickMenu* FPickMenu;
};

// Right-end buttons: one step toward the first or the last tab per press.
class TScrollButton : public TSkinButton {
    Q_OBJECT
public:
    TScrollButton(TCustomPadTabSet* TabSet, TScrollBtnType ButtonType);
    TScrollBtnType ButtonType() const { return FButtonType; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TScrollBtnType FButtonType;
};

// Nine-grid drawing of Source (a part of Bitmap) into Dest: corners copied 1:1, edges and centre
// tiled, never stretched. Margins larger than the rectangles make later parts overlap earlier
// ones; parts of zero or negative size draw nothing.
void DrawNineGrid(QPainter& Painter, const QRect& Dest, const QPixmap& Bitmap, const QRect& Source,
                  int Left, int Right, int Top, int Bottom);
// Fills Dest with unstretched copies of Source, starting at Dest's top-left corner and cut at
// its right and bottom edges.
void TileBitmap(QPainter& Painter, const QRect& Dest, const QPixmap& Bitmap, const QRect& Source);
// Text shortened to MaxWidth pixels: the longest prefix that fits followed by Suffix; when
// even one character with the suffix does not fit, that short form loses characters from its
// end until it fits or nothing is left. A surrogate pair is never split.
QString TruncateText(const QString& Text, const TTextWidthFunc& Width, int MaxWidth,
                     const QString& Suffix);
QString TruncateText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth,
                     const QString& Suffix);
