#include "Core/WindowPlacement.h"

#include "Core/AppUtils.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int DefaultWidth = 800;
constexpr int DefaultHeight = 600;
// A window whose bottom edge was this close to the bottom of the work area stays on it.
constexpr qint64 NearBottomDistance = 100;

// Stored values come from a file that may be damaged: differences are taken in 64 bits and
// cut to the integer range, so no value makes the arithmetic overflow.
int Clamped(qint64 Value) {
    return int(std::clamp<qint64>(Value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int Width(const TBoundsRect& R) {
    return Clamped(qint64(R.Right) - R.Left);
}

int Height(const TBoundsRect& R) {
    return Clamped(qint64(R.Bottom) - R.Top);
}

// Edge, measured from the saved work area's origin, scaled from the saved size to the new one
// and measured from the new origin again. Measuring from the origins keeps a window on its own
// monitor where monitors sit side by side; on a monitor at (0, 0) it is plain scaling.
int ScaleEdge(int Edge, int SavedOrigin, int SavedSize, int Origin, int Size) {
    return Clamped(qint64(Origin) + MulDiv(Clamped(qint64(Edge) - SavedOrigin), Size, SavedSize));
}

} // namespace

bool IsEmptyRect(const TBoundsRect& R) {
    return qint64(R.Right) <= R.Left || qint64(R.Bottom) <= R.Top;
}

TBoundsRect MapWindowBounds(const TBoundsRect& SavedMonitor, const TBoundsRect& WorkArea,
                            const TBoundsRect& SavedBounds, const TBoundsRect& Current) {
    if (IsEmptyRect(SavedMonitor) || IsEmptyRect(WorkArea) || IsEmptyRect(SavedBounds))
        return Current;
    TBoundsRect R = SavedBounds;
    if (!(WorkArea == SavedMonitor)) {
        const int SavedW = Width(SavedMonitor), SavedH = Height(SavedMonitor);
        const int W = Width(WorkArea), H = Height(WorkArea);
        R.Left = ScaleEdge(SavedBounds.Left, SavedMonitor.Left, SavedW, WorkArea.Left, W);
        R.Top = ScaleEdge(SavedBounds.Top, SavedMonitor.Top, SavedH, WorkArea.Top, H);
        R.Right = ScaleEdge(SavedBounds.Right, SavedMonitor.Left, SavedW, WorkArea.Left, W);
        R.Bottom = ScaleEdge(SavedBounds.Bottom, SavedMonitor.Top, SavedH, WorkArea.Top, H);
        if (std::abs(qint64(SavedBounds.Bottom) - SavedMonitor.Bottom) <= NearBottomDistance)
            R.Bottom = WorkArea.Bottom;
    }
    R.Left = std::min(R.Left, WorkArea.Right);
    R.Top = std::min(R.Top, WorkArea.Bottom);
    R.Right = std::max(R.Right, WorkArea.Left);
    R.Bottom = std::max(R.Bottom, WorkArea.Top);
    return R;
}

TBoundsRect DefaultWindowBounds(const TBoundsRect& WorkArea) {
    return {Clamped(qint64(WorkArea.Right) - DefaultWidth),
            Clamped(qint64(WorkArea.Bottom) - DefaultHeight), WorkArea.Right, WorkArea.Bottom};
}

TBoundsRect FitIntoWorkArea(const TBoundsRect& Bounds, const TBoundsRect& WorkArea) {
    // A window larger than the work area would keep its title bar or its edges out of reach.
    const qint64 W = std::min(qint64(Bounds.Right) - Bounds.Left, qint64(Width(WorkArea)));
    const qint64 H = std::min(qint64(Bounds.Bottom) - Bounds.Top, qint64(Height(WorkArea)));
    qint64 Left = Bounds.Left, Top = Bounds.Top;
    if (Bounds.Left + W > WorkArea.Right)
        Left = WorkArea.Right - W;
    if (Bounds.Left < WorkArea.Left)
        Left = WorkArea.Left;
    if (Bounds.Top + H > WorkArea.Bottom)
        Top = WorkArea.Bottom - H;
    if (Bounds.Top < WorkArea.Top)
        Top = WorkArea.Top;
    return {Clamped(Left), Clamped(Top), Clamped(Left + W), Clamped(Top + H)};
}

TBoundsRect PlaceOnWorkArea(const TBoundsRect& WorkArea, const TBoundsRect& SavedMonitor,
                            const TBoundsRect& SavedBounds, const TBoundsRect& Current) {
    const TBoundsRect Mapped = MapWindowBounds(SavedMonitor, WorkArea, SavedBounds, Current);
    return IsEmptyRect(WorkArea) ? Mapped : FitIntoWorkArea(Mapped, WorkArea);
}

TBoundsRect InitialWindowBounds(const TBoundsRect& WorkArea, const TBoundsRect& SavedMonitor,
                                const TBoundsRect& SavedBounds) {
    return PlaceOnWorkArea(WorkArea, SavedMonitor, SavedBounds, DefaultWindowBounds(WorkArea));
}

TRecordedPlacement RecordSizeOnly(const TBoundsRect& SavedMonitor, const TBoundsRect& SavedBounds,
                                  const TBoundsRect& WorkArea, const TBoundsRect& Current) {
    const int W = Width(Current), H = Height(Current);
    if (IsEmptyRect(SavedMonitor) || IsEmptyRect(SavedBounds))
        return {WorkArea,
                {Clamped(qint64(WorkArea.Right) - W), Clamped(qint64(WorkArea.Bottom) - H),
                 WorkArea.Right, WorkArea.Bottom}};
    return {SavedMonitor,
            {SavedBounds.Left, SavedBounds.Top, Clamped(qint64(SavedBounds.Left) + W),
             Clamped(qint64(SavedBounds.Top) + H)}};
}
