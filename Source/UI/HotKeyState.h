#pragma once

#include <QString>

#include <functional>

// Whether the note window's show/hide hot key works on this desktop, so that the settings
// dialog can say so. The note window answers; where none does (a dialog on its own), the hot
// key counts as not working.
using THotKeyStateSource = std::function<bool()>;
void SetHotKeyStateSource(THotKeyStateSource Source);
bool HotKeyActive();

// The settings dialog's line about it: that it works, or how to do without it.
QString HotKeyStateText(bool Active);
