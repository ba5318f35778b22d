/*
 * Lays out and paints a scrolling row of tabs between a pick button on the left and two scroll
 * buttons on the right, and keeps the list of captions behind it. The list writes the strip's
 * selection and row start directly and then has the strip lay itself out. Changes to the row's
 * size, font or start lead to CalcVisibleTabs, which settles the first shown tab and how many
 * follow it. Painting, hit testing and tab rectangles walk that same range, so the layout must be
 * current before they run. Selecting a tab asks OnChange first and reports through OnClick
 * afterwards.
 */
#include "UI/Controls/PadTabSet.h"

#include "UI/Controls/PadTabSetAccessible.h"
#include "UI/Controls/TabSetHelper.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "UI/AppDataMod.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

namespace {

// Unscaled layout constants (plain pixels whatever the scaling).
constexpr int ButtonBottomSpace = 5; // below the pick and scroll buttons, and beside the latter
// Stays below the 10 pixels that Metrics adds to a caption at 96 pixels per inch, so there a tab
// narrower than the maximum shows its caption whole: a 50-pixel caption gets a 60-pixel tab and
// may use 51.
constexpr int CaptionPadding = 9;    // a caption may use the tab width minus this
constexpr int CaptionBottomSpace = 5;
constexpr int UpdateInterval = 1000;

const QString Ellipsis = QStringLiteral("...");

// Gives the last part of a skin picture's name; ssUp and any value without a case of its own end
// as "Up".
QString StateName(TSkinState State) {
    switch (State) {
    case ssDown:
        return QStringLiteral("Down");
    case ssHover:
        return QStringLiteral("Hover");
    case ssDisabled:
        return QStringLiteral("Disabled");
    case ssUp:
        break;
    }
    return QStringLiteral("Up");
}

// Null while there is no data module; the drawing helpers below then paint nothing.
TImageCollection* Skin() {
    return AppDataModule ? AppDataModule->ImageCollection : nullptr;
}

// Fetches a stretchable skin piece at its design size and nine-grids it into Rect.
void DrawSkinPiece(QPainter& Painter, const QRect& Rect, const QString& Name, QSize Size,
                   const QMargins& Margins) {
    const TImageCollection* Images = Skin();
    if (!Images)
        return;
    // The size asked for is the design size, not that of Rect: the nine-grid margins are counted
    // in pixels of this bitmap, and DrawNineGrid does the fitting.
    const QPixmap Bitmap = Images->GetBitmap(Name, Size.width(), Size.height());
    if (!Bitmap.isNull())
        DrawNineGrid(Painter, Rect, Bitmap, Bitmap.rect(), Margins.left(), Margins.right(),
                     Margins.top(), Margins.bottom());
}

void DrawSkinPicture(QPainter& Painter, const QRect& Rect, const QString& Name) {
    if (const TImageCollection* Images = Skin())
        Images->Draw(Painter, Rect, Name);
}

} // namespace

// ---- routines ----

void TileBitmap(QPainter& Painter, const QRect& Dest, const QPixmap& Bitmap, const QRect& Source) {
    const int W = Source.width(), H = Source.height();
    // An empty source would leave the loops below without a step forward, so they would never end.
    if (W <= 0 || H <= 0)
        return;
    const int DestRight = Dest.x() + Dest.width(), DestBottom = Dest.y() + Dest.height();
    for (int Y = Dest.y(); Y < DestBottom; Y += H) {
        // The last row and column are cropped, not squeezed: a 130-pixel source over 165 pixels
        // gives one piece of 130 and one of 35.
        const int PieceH = qMin(H, DestBottom - Y);
        for (int X = Dest.x(); X < DestRight; X += W) {
            const int PieceW = qMin(W, DestRight - X);
            Painter.drawPixmap(QRect(X, Y, PieceW, PieceH), Bitmap,
                               QRect(Source.x(), Source.y(), PieceW, PieceH));
        }
    }
}

// Corners are copied at their own size, edges and middle are tiled between them. With L and R of
// 10, a source 150 wide and a destination 185 wide, the source's middle 130 pixels cover the 165
// pixels from 10 to 175.
void DrawNineGrid(QPainter& Painter, const QRect& Dest, const QPixmap& Bitmap, const QRect& Source,
                  int L, int R, int T, int B) {
    const int SW = Source.width(), SH = Source.height();
    const int DW = Dest.width(), DH = Dest.height();
    // Parts as (left, top, right, bottom) with exclusive right and bottom, relative to the
    // rectangles' own corners.
    const auto Part = [&](QRect Within, int Left, int Top, int Right, int Bottom) {
        return QRect(Within.x() + Left, Within.y() + Top, Right - Left, Bottom - Top);
    };
    const auto Copy = [&](int SL, int ST, int SR, int SB, int DL, int DT) {
        const QRect From = Part(Source, SL, ST, SR, SB);
        if (From.width() > 0 && From.height() > 0)
            Painter.drawPixmap(QRect(Dest.x() + DL, Dest.y() + DT, From.width(), From.height()),
                               Bitmap, From);
    };
    const auto Tile = [&](int SL, int ST, int SR, int SB, int DL, int DT, int DR, int DB) {
        TileBitmap(Painter, Part(Dest, DL, DT, DR, DB), Bitmap, Part(Source, SL, ST, SR, SB));
    };
    Copy(0, 0, L, T, 0, 0);
    Copy(SW - R, 0, SW, T, DW - R, 0);
    Copy(0, SH - B, L, SH, 0, DH - B);
    Copy(SW - R, SH - B, SW, SH, DW - R, DH - B);
    Tile(L, 0, SW - R, T, L, 0, DW - R, T);
    Tile(L, SH - B, SW - R, SH, L, DH - B, DW - R, DH);
    Tile(0, T, L, SH - B, 0, T, L, DH - B);
    Tile(SW - R, T, SW, SH - B, DW - R, T, DW, DH - B);
    Tile(L, T, SW - R, SH - B, L, T, DW - R, DH - B);
}

// Returns the longest beginning of Text that fits into MaxWidth together with Suffix, or Text
// itself when it fits whole. At 10 pixels a character, "abcdef" in 55 pixels with "..." tries 3, 1
// and 2 characters and gives "ab...".
QString TruncateText(const QString& Text, const TTextWidthFunc& Width, int MaxWidth,
                     const QString& Suffix) {
    if (Text.isEmpty() || Width(Text) <= MaxWidth)
        return Text;
    // K must lie between 1 and the last index, as the units on both sides of the cut are read.
    const auto SplitsPair = [&](qsizetype K) {
        return Text.at(K - 1).isHighSurrogate() && Text.at(K).isLowSurrogate();
    };
    // Prefix lengths shorter than the text that end on a whole character.
    QList<qsizetype> Cuts;
    for (qsizetype K = 1; K < Text.size(); ++K)
        if (!SplitsPair(K))
            Cuts.append(K);
    // Longer prefixes are never narrower, so a binary search finds the same prefix as
    // dropping one character at a time, without measuring a long title thousands of times.
    qsizetype Lo = 0, Hi = Cuts.size() - 1, Best = -1;
    while (Lo <= Hi) {
        const qsizetype Mid = Lo + (Hi - Lo) / 2;
        if (Width(Text.left(Cuts[Mid]) + Suffix) <= MaxWidth) {
            // This cut fits, so it is kept while longer ones are tried; Best stays -1 when none
            // does.
            Best = Mid;
            Lo = Mid + 1;
        } else {
            Hi = Mid - 1;
        }
    }
    if (Best >= 0)
        return Text.left(Cuts[Best]) + Suffix;
    // Not even the first character with the suffix fits: shorten that form from its end.
    QString Result = Cuts.isEmpty() ? Text : Text.left(Cuts.first()) + Suffix;
    // At 10 pixels a character, "a..." in 25 pixels loses two dots and ends as "a.". The result
    // can become empty, which also ends the loop when MaxWidth is negative.
    while (!Result.isEmpty() && Width(Result) > MaxWidth) {
        const qsizetype N = Result.size();
        // A surrogate pair goes as a whole, so no half character is left at the end.
        Result.chop(
            N >= 2 && Result.at(N - 2).isHighSurrogate() && Result.at(N - 1).isLowSurrogate() ? 2
                                                                                              : 1);
    }
    return Result;
}

QString TruncateText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth,
                     const QString& Suffix) {
    return TruncateText(
        Text, [&](const QString& S) { return Metrics.horizontalAdvance(S); }, MaxWidth, Suffix);
}

// ---- TTabList ----

void TTabList::CheckIndex(int Index, int Limit) const {
    // Limit is exclusive: Count() for an existing item, Count() + 1 for a place to insert at.
    // Callers check before they touch the list, so a throw leaves it unchanged.
    if (Index < 0 || Index >= Limit)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

const QString& TTabList::operator[](int Index) const {
    CheckIndex(Index, Count());
    return FItems[Index].Caption;
}

QStringList TTabList::Strings() const {
    QStringList List;
    List.reserve(FItems.size());
    for (const TItem& Item : FItems)
        List.append(Item.Caption);
    return List;
}

void TTabList::Put(int Index, const QString& S) {
    CheckIndex(Index, Count());
    // A width of -1 marks the new caption as not measured yet; the next layout that needs it
    // measures it.
    FItems[Index] = {S, -1};
    FTabSet->TabsChanged();
    NotifyTabRenamed(FTabSet, Index);
    // A wider title of the selected tab can push it off the end of the row.
    if (Index == FTabSet->FTabIndex)
        FTabSet->MakeTabVisible(Index);
}

int TTabList::Add(const QString& S) {
    FItems.append({S, -1});
    FTabSet->TabsChanged();
    NotifyTabAdded(FTabSet, Count() - 1);
    return Count() - 1;
}

void TTabList::AddStrings(const QStringList& List) {
    FTabSet->setUpdatesEnabled(false);
    for (const QString& S : List)
        FItems.append({S, -1});
    FTabSet->setUpdatesEnabled(true);
    // One layout serves the whole batch, where calling Add for each caption would lay out the row
    // every time.
    FTabSet->TabsChanged();
}

void TTabList::Clear() {
    FItems.clear();
    // The selection and the row start are reset before the layout, as they would point into the
    // emptied list. Neither OnChange nor OnClick is called.
    FTabSet->FTabIndex = -1;
    FTabSet->FFirstTabIndex = 0;
    FTabSet->TabsChanged();
}

void TTabList::Delete(int Index) {
    CheckIndex(Index, Count());
    // The selection as it was before the removal goes to TabDeleted, which compares it with Index
    // and with the shorter list.
    const int Old = FTabSet->FTabIndex;
    FItems.removeAt(Index);
    FTabSet->TabDeleted(Index, Old);
    NotifyTabRemoved(FTabSet, Index);
}

void TTabList::Insert(int Index, const QString& S) {
    // Index may equal Count(), which appends.
    CheckIndex(Index, Count() + 1);
    FItems.insert(Index, {S, -1});
    // The selected tab moved one place to the right, so its index follows it; with no selection
    // (-1) the test is never true.
    if (FTabSet->FTabIndex >= Index)
        ++FTabSet->FTabIndex;
    FTabSet->TabsChanged();
    NotifyTabAdded(FTabSet, Index);
}

void TTabList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex, Count());
    CheckIndex(NewIndex, Count());
    FItems.move(CurIndex, NewIndex);
    NotifyTabsMoved(FTabSet, CurIndex, NewIndex);
}

// ---- TCustomPadTabSet: model and layout ----

TCustomPadTabSet::TCustomPadTabSet(QWidget* Parent) : QWidget(Parent), FTabs(new TTabList(this)) {
    // The paint covers every pixel, and Qt buffers it off screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive with no button pressed too, which hovering needs.
    setMouseTracking(true);
    resize(185, 25);
    // The skin is light whatever the desktop theme, so the captions stay dark unless the owner
    // says otherwise.
    QPalette Colors = palette();
    Colors.setColor(QPalette::WindowText, QColor(0x1f, 0x29, 0x33));
    setPalette(Colors);
    FPickButton = new TPickButton(this);
    FScrollLeftBtn = new TScrollButton(this, sbtLeft);
    FScrollRightBtn = new TScrollButton(this, sbtRight);
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(UpdateInterval);
    connect(FUpdateTimer, &QTimer::timeout, this, &TCustomPadTabSet::UpdateTimerTimer);
    // The buttons must exist by now, since PlaceButtons uses them without a check.
    UpdateLayout();
    new TTabSetHelper(this);
    InstallPadTabSetAccessibility();
}

// The periodic refresh matters only to a strip on the screen: a hidden one never wakes the
// program, and catches up when it is shown again.
void TCustomPadTabSet::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Qt marks the widget visible before it sends this event, so the CalcVisibleTabs calls below
    // no longer put the layout off. The mark is cleared as it is read.
    if (std::exchange(FLayoutStale, false)) {
        // Never laid out yet: the row starts at the first tab, as it does for a strip that was
        // on the screen from the start.
        if (FVisibleTabCount == 0)
            FFirstTabIndex = 0;
        UpdateLayout();
        MakeTabVisible(FTabIndex);
        Invalidate();
    } else {
        UpdateTimerTimer();
    }
    FUpdateTimer->start();
}

void TCustomPadTabSet::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    FUpdateTimer->stop();
}

TCustomPadTabSet::~TCustomPadTabSet() {
    delete FTabs;
}

// Layout lengths are given for 96 pixels per inch: 26 becomes 39 at 144.
int TCustomPadTabSet::ScaleValue(int X) const {
    return MulDiv(X, FScalePixelsPerInch, 96);
}

void TCustomPadTabSet::SetScalePixelsPerInch(int Value) {
    if (Value <= 0 || Value == FScalePixelsPerInch)
        return;
    // The measured caption widths stay valid, because they depend on the widget's font and not on
    // this value.
    FScalePixelsPerInch = Value;
    FScrollLeftBtn->resize(ScaleValue(15), ScaleValue(15));
    FScrollRightBtn->resize(ScaleValue(15), ScaleValue(15));
    UpdateLayout();
    Invalidate();
}

int TCustomPadTabSet::TextWidth(const QString& Text) const {
    return fontMetrics().horizontalAdvance(Text);
}

int TCustomPadTabSet::TextHeight() const {
    return fontMetrics().height();
}

TTextWidthFunc TCustomPadTabSet::WidthFunc() const {
    return [this](const QString& S) {
        return TextWidth(S);
    };
}

// Measures a caption once and keeps the result in the item, since layout, painting and hit testing
// ask for it again and again. Whatever changes the caption or the font must set the width back to
// -1. Index is not checked here.
int TCustomPadTabSet::CaptionWidth(int Index) const {
    const TTabList::TItem& Item = FTabs->FItems[Index];
    if (Item.TextWidth < 0)
        Item.TextWidth = TextWidth(Item.Caption);
    return Item.TextWidth;
}

void TCustomPadTabSet::ForgetCaptionWidths() {
    for (const TTabList::TItem& Item : FTabs->FItems)
        Item.TextWidth = -1;
}

// The space for tabs is what the pick button's side and the two scroll buttons leave. At 96 pixels
// per inch a strip 185 wide has 185 - 26 - 35 = 124 pixels, tabs of at most 100, 10 pixels added
// to each caption and gaps of 2. A very narrow strip gives an area of 0, not a negative one.
TCustomPadTabSet::TTabMetrics TCustomPadTabSet::Metrics() const {
    const int Area = qMax(0, width() - ScaleValue(26) - (2 * ScaleValue(15) + 5));
    return {Area, qMin(ScaleValue(100), Area), ScaleValue(10), ScaleValue(2)};
}

// An index outside the list has no width. At 96 pixels per inch and with room enough, a caption of
// 150 pixels is held to a tab of 100, and DrawTab then shortens the text.
int TCustomPadTabSet::ItemWidthIn(const TTabMetrics& M, int Index) const {
    const int Width = Index >= 0 && Index < FTabs->Count() ? CaptionWidth(Index) + M.Padding : 0;
    return qMin(Width, M.Max);
}

int TCustomPadTabSet::ItemWidth(int Index) const {
    return ItemWidthIn(Metrics(), Index);
}

// The one place that turns the layout into rectangles, so that painting and hit testing agree.
// Visit returns true to stop the walk. With 60-pixel tabs at 96 pixels per inch the first starts
// at 26 and the second at 26 + 60 + 2 = 88.
template <typename TVisit> void TCustomPadTabSet::ForEachShownTab(TVisit&& Visit) const {
    // The count can be out of date when tabs were removed and the layout was put off, so the
    // list's end limits it too.
    const int Last = qMin(FFirstTabIndex + FVisibleTabCount, FTabs->Count());
    const TTabMetrics M = Metrics();
    const int Top = ScaleValue(2);
    int Left = ScaleValue(26);
    for (int I = FFirstTabIndex; I < Last; ++I) {
        const int Width = ItemWidthIn(M, I);
        if (Visit(I, QRect(Left, Top, Width, height() - Top)))
            return;
        Left += Width + M.Gap;
    }
}

// A tab that is not shown, or an index outside the list, gives an empty rectangle.
QRect TCustomPadTabSet::ItemRect(int Index) const {
    QRect Result(0, 0, 0, 0);
    ForEachShownTab([&](int I, const QRect& Rect) {
        if (I == Index)
            Result = Rect;
        return I == Index;
    });
    return Result;
}

// Gives -1 for a point beside the shown tabs, including the gaps between them.
int TCustomPadTabSet::ItemAtPos(QPoint Pos) const {
    int Result = -1;
    ForEachShownTab([&](int I, const QRect& Rect) {
        if (Rect.contains(Pos))
            Result = I;
        return Result >= 0;
    });
    return Result;
}

// Settles FFirstTabIndex and FVisibleTabCount from the widths. In an area of 124 pixels, tabs of
// 60 with a gap of 2 add up to 62, 124 and 186, so two are shown.
void TCustomPadTabSet::CalcVisibleTabs() {
    if (FLayoutOnlyWhenShown && !isVisible()) {
        // The old range stays in force until showEvent finds this mark and lays the row out.
        FLayoutStale = true;
        return;
    }
    const int N = FTabs->Count();
    // Deleting tabs while none is selected can leave the row start past the end; start the row
    // at the last tab then, so nothing beyond the list is ever measured or painted.
    FFirstTabIndex = qBound(0, FFirstTabIndex, qMax(0, N - 1));
    const TTabMetrics M = Metrics();
    FVisibleTabCount = 0;
    int Sum = 0;
    for (int I = FFirstTabIndex; I < N; ++I) {
        Sum += ItemWidthIn(M, I) + M.Gap;
        if (Sum > M.Area)
            break;
        ++FVisibleTabCount;
    }
    if (N > 0 && FVisibleTabCount == 0)
        FVisibleTabCount = 1;
    // Room left at the right end takes back hidden tabs from the left. When the run reaches the
    // last tab, Sum already holds the widths from FFirstTabIndex to the end.
    while (FFirstTabIndex > 0 && FFirstTabIndex + FVisibleTabCount == N) {
        // With three tabs of 62 pixels each, gap included, in an area of 124, a row started at the
        // last tab takes one back and starts at the second; a third would need 186.
        const int Wider = Sum + ItemWidthIn(M, FFirstTabIndex - 1) + M.Gap;
        if (Wider > M.Area)
            break;
        Sum = Wider;
        --FFirstTabIndex;
        ++FVisibleTabCount;
    }
}

void TCustomPadTabSet::PlaceButtons() {
    const int H = height(), W = width();
    FPickButton->setGeometry(ScaleValue(2), ScaleValue(2), ScaleValue(22),
                             qMax(0, H - ScaleValue(2) - ButtonBottomSpace));
    const int S = ScaleValue(15);
    // The space beside the scroll buttons equals the space above them. In a strip of 185 by 25 at
    // 96 pixels per inch, T is (25 - 5 - 15) / 2 = 2, so the buttons start at 153 and 168.
    const int T = (H - ButtonBottomSpace - S) / 2;
    FScrollLeftBtn->setGeometry(W - 2 * S - T, T, S, S);
    FScrollRightBtn->setGeometry(W - S - T, T, S, S);
    // Both tests read the range that CalcVisibleTabs settles, so it has to run before this method.
    FScrollLeftBtn->setEnabled(FFirstTabIndex > 0);
    FScrollRightBtn->setEnabled(FFirstTabIndex + FVisibleTabCount < FTabs->Count());
}

void TCustomPadTabSet::UpdateLayout() {
    CalcVisibleTabs();
    PlaceButtons();
}

void TCustomPadTabSet::UpdateTimerTimer() {
    const int Old = FVisibleTabCount;
    CalcVisibleTabs();
    if (FVisibleTabCount != Old)
        Invalidate();
}

void TCustomPadTabSet::TabsChanged() {
    UpdateLayout();
    Invalidate();
}

void TCustomPadTabSet::Invalidate() {
    update();
    FPickButton->update();
    FScrollLeftBtn->update();
    FScrollRightBtn->update();
}

void TCustomPadTabSet::SetTabs(const QStringList& Captions) {
    FTabs->Clear();
    FTabs->AddStrings(Captions);
    // With nothing selected, SetTabIndex(0) counts as a change and calls OnChange and OnClick; if
    // OnChange refuses, no tab is selected.
    FTabIndex = -1;
    if (FTabs->Count() > 0)
        SetTabIndex(0);
    else
        Invalidate();
}

void TCustomPadTabSet::SetFirstTabIndex(int Value) {
    if (Value < 0 || Value >= FTabs->Count())
        return;
    // Only a wish: the layout moves the start back to the left when the tabs from here on leave
    // room for earlier ones.
    FFirstTabIndex = Value;
    UpdateLayout();
    Invalidate();
}

void TCustomPadTabSet::MakeTabVisible(int Index) {
    const int N = FTabs->Count();
    if (Index < 0 || Index >= N ||
        (FFirstTabIndex <= Index && Index < FFirstTabIndex + FVisibleTabCount))
        return;
    // One step at a time, so the row ends exactly where stepping with the scroll button would
    // leave it; the buttons are placed once at the end.
    while (Index >= FFirstTabIndex + FVisibleTabCount) {
        ++FFirstTabIndex;
        // This cannot undo the step for good: tabs are taken back from the left only when the row
        // already reaches the last tab, and then Index is in it.
        CalcVisibleTabs();
    }
    // Also needed when the layout is put off and the count stays 0: for Index 3 the loop above
    // runs on to 4, and this one comes back to 3.
    while (Index < FFirstTabIndex) {
        --FFirstTabIndex;
        CalcVisibleTabs();
    }
    PlaceButtons();
    Invalidate();
}

void TCustomPadTabSet::ScrollNext() {
    const int N = FTabs->Count();
    if (N <= 0)
        return;
    FFirstTabIndex = qMin(FFirstTabIndex + 1, N - 1);
    UpdateLayout();
    Invalidate();
}

void TCustomPadTabSet::ScrollPrev() {
    if (FTabs->Count() <= 0)
        return;
    FFirstTabIndex = qMax(FFirstTabIndex - 1, 0);
    UpdateLayout();
    Invalidate();
}

// Selects a tab, or none with -1. The current index returns before the range check and calls no
// handler; any other index outside the list throws.
void TCustomPadTabSet::SetTabIndex(int Value) {
    if (Value == FTabIndex)
        return;
    if (Value < -1 || Value >= FTabs->Count())
        throw EListError(QStringLiteral("Tab index out of bounds"));
    bool AllowChange = true;
    // The handler still sees the old selection in the strip and can refuse the new one by clearing
    // AllowChange.
    if (OnChange)
        OnChange(this, Value, AllowChange);
    if (!AllowChange)
        return;
    // Nothing to cancel here: Qt closes open pop-ups by itself and a press on the strip ends
    // with its own release.
    NotifyTabSelected(this, std::exchange(FTabIndex, Value), Value);
    // FTabIndex already holds the new value here, so the handler can read it.
    if (OnClick)
        OnClick(this);
    // An index of -1, or one that is past the end because OnClick removed tabs, is ignored there.
    MakeTabVisible(Value);
    Invalidate();
}

void TCustomPadTabSet::TabDeleted(int Index, int OldTabIndex) {
    const int N = FTabs->Count();
    // Keeps the index where it can. With the last of three tabs selected and deleted, N is 2 and
    // the selection goes to 1; an emptied list gives -1.
    FTabIndex = OldTabIndex < N ? OldTabIndex : N - 1;
    if (N > 0 && FFirstTabIndex + FVisibleTabCount == N && FFirstTabIndex > 0)
        --FFirstTabIndex;
    // The captions after the deleted one moved into its place with other widths: count the
    // shown tabs afresh before deciding whether the selection is still in view.
    CalcVisibleTabs();
    MakeTabVisible(FTabIndex);
    UpdateLayout();
    Invalidate();
    // Deleting the selected tab is reported as a new selection, without asking OnChange; after the
    // last tab has gone the handler finds -1.
    if (Index == OldTabIndex && OnClick)
        OnClick(this);
}

bool TCustomPadTabSet::CaptionShortened(int Index) const {
    const QRect Rect = ItemRect(Index);
    // Uses the same limit as DrawTab, so the answer matches what is painted. The empty rectangle
    // of a tab that is not shown ends the test before the list's index check could throw.
    return !Rect.isEmpty() && TextWidth((*FTabs)[Index]) > Rect.width() - CaptionPadding;
}

// ---- painting ----

void TCustomPadTabSet::DrawBackground(QPainter& Painter, const QRect& Rect) const {
    DrawSkinPiece(Painter, Rect, QStringLiteral("Background\\TabSet_Background"), QSize(150, 25),
                  QMargins(10, 1, 10, 5));
}

void TCustomPadTabSet::DrawTab(QPainter& Painter, const QRect& Rect, const QString& Caption,
                               TSkinState State) const {
    DrawSkinPiece(Painter, Rect, QStringLiteral("Tab\\TabSet_Tab_") + StateName(State),
                  QSize(60, 23), QMargins(10, 11, 10, 11));
    if (Caption.isEmpty())
        return;
    const QString Shown =
        TruncateText(Caption, WidthFunc(), Rect.width() - CaptionPadding, Ellipsis);
    // Centres the text, one pixel to the right: 50 pixels of text in a 60-pixel tab at 26 start at
    // 5 + 26 + 1 = 32.
    const int X = (Rect.width() - TextWidth(Shown)) / 2 + Rect.x() + 1;
    const int Y = ScaleValue(2) + (Rect.height() - CaptionBottomSpace - TextHeight()) / 2;
    // drawText takes the baseline at a point, not the top of the text, hence the ascent.
    Painter.drawText(QPoint(X, Y + Painter.fontMetrics().ascent()), Shown);
}

void TCustomPadTabSet::DrawPickButton(QPainter& Painter, const QRect& Rect,
                                      TSkinState State) const {
    DrawSkinPicture(Painter, Rect,
                    QStringLiteral("PickButton\\TabSet_PickButton_") +
                        StateName(State == ssHover ? ssHover : ssUp));
}

void TCustomPadTabSet::DrawScrollButton(QPainter& Painter, const QRect& Rect,
                                        TScrollBtnType ButtonType, TSkinState State) const {
    const QString Direction =
        ButtonType == sbtLeft ? QStringLiteral("Left") : QStringLiteral("Right");
    // A pressed button is drawn as Up, since only the Disabled and Hover states are passed on.
    const TSkinState Shown = State == ssDisabled || State == ssHover ? State : ssUp;
    DrawSkinPicture(
        Painter, Rect,
        QStringLiteral("ScrollButton\\TabSet_Scroll%1Button_%2").arg(Direction, StateName(Shown)));
}

void TCustomPadTabSet::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    DrawBackground(Painter, rect());
    // Captions are measured with the widget's own font, so they must be painted with the same one
    // to fit.
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::WindowText));
    ForEachShownTab([&](int I, const QRect& Rect) {
        // The selected tab keeps its Down look under the mouse, as the selection is tested first.
        const TSkinState State = I == FTabIndex             ? ssDown
                                 : I == FMouseHoverTabIndex ? ssHover
                                                            : ssUp;
        DrawTab(Painter, Rect, FTabs->FItems[I].Caption, State);
        return false;
    });
}

void TCustomPadTabSet::resizeEvent(QResizeEvent*) {
    UpdateLayout();
    Invalidate();
}

void TCustomPadTabSet::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange) {
        // The widths come from the old font and must go before the layout, which would otherwise
        // reuse them.
        ForgetCaptionWidths();
        UpdateLayout();
        Invalidate();
    }
    QWidget::changeEvent(Event);
}
