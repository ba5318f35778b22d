#pragma once

class QWidget;
class TMainPages;

// Opens the page switcher over Window (made at the first use) with Pages' titles and texts; a
// chosen page is selected in Pages, with the keyboard in its editor.
void OpenPageSwitcher(QWidget* Window, TMainPages* Pages);
