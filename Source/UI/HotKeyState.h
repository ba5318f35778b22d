#pragma once

#include <QString>

#include <functional>

// Whether the note window's show/hide hot key works on this desktop, so that the settings
// dialog can say so. The note window answers; where none does (a dialog on its own), the hot
// key counts as not working.
using THotKeyStateSource = std::function<bool()>;
void SetHotKeyStateSource(THotKeyStateSource Source);
bool HotKeyActive();

// The keys the desktop itself reports for the hot key, where the desktop decides them (in its
// own notation, "Alt+Z"); empty where it says nothing or no one answers.
using THotKeyTriggerSource = std::function<QString()>;
void SetHotKeyTriggerSource(THotKeyTriggerSource Source);
QString HotKeyDesktopTrigger();

// The settings dialog's line about it: that it works (with the desktop's keys where it names
// them), or how to do without it.
QString HotKeyStateText(bool Active, const QString& DesktopTrigger = {});
