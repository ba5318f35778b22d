#pragma once

#include "Core/BoundsRect.h"

// Where the note window goes: its remembered bounds carried over to the work area of the
// monitor it is shown on. All rectangles are outer bounds in screen coordinates with exclusive
// Right and Bottom (TBoundsRect).

// Zero or negative width or height; the all-zero default counts as empty.
bool IsEmptyRect(const TBoundsRect& R);

// SavedBounds, recorded while SavedMonitor was the work area of the window's monitor, mapped
// onto WorkArea: kept as they are on the same work area, otherwise scaled by the ratio of the
// sizes, with a window that sat on the bottom edge (within 100 pixels) kept on it. The result
// always keeps part of the window within reach: its left edge no further right than the work
// area's right edge, its right edge no further left than the work area's left edge, and the
// same for top and bottom. Current comes back unchanged when any rectangle is empty (nothing
// remembered yet, or a damaged value).
TBoundsRect MapWindowBounds(const TBoundsRect& SavedMonitor, const TBoundsRect& WorkArea,
                            const TBoundsRect& SavedBounds, const TBoundsRect& Current);

// 800 x 600 in the bottom right corner of WorkArea: the place of a first start.
TBoundsRect DefaultWindowBounds(const TBoundsRect& WorkArea);

// Bounds moved, keeping their size, so that the window lies within WorkArea; a window larger
// than WorkArea is cut to its size first.
TBoundsRect FitIntoWorkArea(const TBoundsRect& Bounds, const TBoundsRect& WorkArea);

// Where a shown window goes: the remembered bounds mapped onto WorkArea (Current when nothing
// usable is remembered), then fully on WorkArea, whatever was stored.
TBoundsRect PlaceOnWorkArea(const TBoundsRect& WorkArea, const TBoundsRect& SavedMonitor,
                            const TBoundsRect& SavedBounds, const TBoundsRect& Current);

// The bounds a normal (not maximised) window starts with: the remembered bounds mapped onto
// WorkArea, or the default place when nothing is remembered, made fully visible.
TBoundsRect InitialWindowBounds(const TBoundsRect& WorkArea, const TBoundsRect& SavedMonitor,
                                const TBoundsRect& SavedBounds);

// What is recorded of a window whose position the desktop does not tell (Wayland): the work
// area and bounds to store. The size is Current's, at the place remembered so far (with the
// work area it was remembered against), so no invented position replaces a real one; with
// nothing usable remembered, the size sits in the bottom right corner of WorkArea, where a
// first start puts the window.
struct TRecordedPlacement {
    TBoundsRect Monitor;
    TBoundsRect Bounds;
};
TRecordedPlacement RecordSizeOnly(const TBoundsRect& SavedMonitor, const TBoundsRect& SavedBounds,
                                  const TBoundsRect& WorkArea, const TBoundsRect& Current);
