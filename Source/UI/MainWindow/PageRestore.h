#pragma once

class QWidget;
class TMainPages;

// Brings back the page most recently deleted to the desktop's trash from this program's Data
// folder, of this run or an earlier one: it returns with its title and text to the place it had
// (the end of the strip when there are fewer pages now), selected, and leaves the trash. Each use
// takes the next most recent one. With nothing to bring back, a message owned by Window says so.
void RestoreDeletedPage(QWidget* Window, TMainPages* Pages);
