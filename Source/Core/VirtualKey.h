#pragma once

#include "Core/Containers.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The key model of the system-wide hot keys, shared with the settings file (whose integers are
// the ordinals below) and the conversions to and from the shortcut value of the hot key editor.
// Apart from the component, so that what only stores or shows a key does not see the desktop's
// hot key service.

enum THotKeyModifier : quint8 { moShift, moControl, moAlt, moWin };
// As a number: Shift 1, Control 2, Alt 4, Win 8.
using THotKeyModifiers = TSmallSet<THotKeyModifier, 4>;

// The keys a hot key can use; the ordinals are stored in the settings file.
// clang-format off
enum TVirtualKey : quint8 {
    vkNone, vkCancel, vkBack, vkTab, vkClear, vkReturn, vkPause, vkCapital, vkEscape, vkSpace,
    vkPrior, vkNext, vkEnd, vkHome, vkLeft, vkUp, vkRight, vkDown, vkSelect, vkExecute,
    vkSnapshot, vkInsert, vkDelete, vkHelp,
    vk0, vk1, vk2, vk3, vk4, vk5, vk6, vk7, vk8, vk9,
    vkA, vkB, vkC, vkD, vkE, vkF, vkG, vkH, vkI, vkJ, vkK, vkL, vkM, vkN, vkO, vkP, vkQ, vkR,
    vkS, vkT, vkU, vkV, vkW, vkX, vkY, vkZ,
    vkNumpad0, vkNumpad1, vkNumpad2, vkNumpad3, vkNumpad4, vkNumpad5, vkNumpad6, vkNumpad7,
    vkNumpad8, vkNumpad9,
    vkMultiply, vkAdd, vkSeparator, vkSubtract, vkDecimal, vkDivide,
    vkF1, vkF2, vkF3, vkF4, vkF5, vkF6, vkF7, vkF8, vkF9, vkF10, vkF11, vkF12,
    vkF13, vkF14, vkF15, vkF16, vkF17, vkF18, vkF19, vkF20, vkF21, vkF22, vkF23, vkF24,
    vkNumlock, vkScroll, vkApps
};
// clang-format on
inline constexpr int VirtualKeyCount = vkApps + 1;

// A stored ordinal as a key; empty outside 0..102, so no table is ever indexed with it.
std::optional<TVirtualKey> VirtualKeyFromOrdinal(qint64 Ordinal);
// The key's virtual-key code (vkZ: 0x5A, vkApps: 0x5D).
quint8 VirtualKeyCode(TVirtualKey Key);
// The member name without "vk": "Z", "F5", "Numpad0", "None".
QString VirtualKeyName(TVirtualKey Key);

// "Alt_Z", "ShiftControl_F5"; a key without modifiers is its name alone ("None" for vkNone).
QString HotKeyName(THotKeyModifiers Modifiers, TVirtualKey Key);

// A shortcut value holds the virtual-key code in its low byte and these flags above it.
inline constexpr quint16 scShift = 0x2000;
inline constexpr quint16 scCtrl = 0x4000;
inline constexpr quint16 scAlt = 0x8000;

// The first key whose code equals Value; vkNone for a value with modifier flags or an unknown
// code.
TVirtualKey ShortCutToVirtualKey(quint16 Value);
// The key's code as a shortcut value without modifier flags.
quint16 VirtualKeyToShortCut(TVirtualKey Value);
