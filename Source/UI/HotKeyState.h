#pragma once

#include <QString>

#include <functional>
#include <optional>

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

// Tries a combination (MOD_ flags, Windows virtual-key code) on the desktop at once, as the
// user sets it in the settings: whether it would work. Nothing where the desktop settles hot
// keys later (it may ask the user first) or no one answers.
using THotKeyProbe = std::function<std::optional<bool>(quint32 Modifiers, quint8 VirtualKeyCode)>;
void SetHotKeyProbe(THotKeyProbe Probe);
std::optional<bool> ProbeHotKey(quint32 Modifiers, quint8 VirtualKeyCode);

// The settings dialog's line about it: that it works (with the desktop's keys where it names
// them), or how to do without it.
QString HotKeyStateText(bool Active, const QString& DesktopTrigger = {});
