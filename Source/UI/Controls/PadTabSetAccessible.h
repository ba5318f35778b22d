#pragma once

class TCustomPadTabSet;

// The tab strip as assistive technology sees it: a page tab list whose children are page tabs
// named by their titles, with the selected one marked and a select action on each. The strip
// draws its tabs itself, so without this a screen reader would find nothing there.
//
// The strip tells of its changes through the functions below; each costs one check while no
// assistive technology listens.

// Registers the interface for every tab strip (once; later calls do nothing).
void InstallPadTabSetAccessibility();

// The selection moved from tab OldIndex to tab NewIndex (either may be -1).
void NotifyTabSelected(TCustomPadTabSet* TabSet, int OldIndex, int NewIndex);
// Tab Index has a new title.
void NotifyTabRenamed(TCustomPadTabSet* TabSet, int Index);
// Tab Index was added or removed.
void NotifyTabAdded(TCustomPadTabSet* TabSet, int Index);
void NotifyTabRemoved(TCustomPadTabSet* TabSet, int Index);
// The tabs from First to Last (in either order) changed places.
void NotifyTabsMoved(TCustomPadTabSet* TabSet, int First, int Last);
