/*
 * Pins the agreement between a key's position in TVirtualKey, its key code, its name and its
 * shortcut value, then the modifier set that joins a key to form a hot key name. Sample rows fix
 * exact values, and a sweep over the whole enumeration proves that codes and names are unique and
 * that conversion to a shortcut and back loses nothing. The remaining tests cover input that must
 * be refused or fall back to vkNone.
 */
#include "Core/VirtualKey.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

TEST(VirtualKeys, CodesAndNamesRunInStep) {
    struct Case {
        TVirtualKey Key;
        int Ordinal;
        quint8 Code;
        const char* Name;
    } Cases[] = {
        {vkNone, 0, 0x00, "None"},
        {vkCancel, 1, 0x03, "Cancel"},
        {vkExecute, 19, 0x2B, "Execute"},
        {vkHelp, 23, 0x2F, "Help"},
        {vk0, 24, 0x30, "0"},
        {vk9, 33, 0x39, "9"},
        {vkA, 34, 0x41, "A"},
        {vkZ, 59, 0x5A, "Z"},
        {vkNumpad0, 60, 0x60, "Numpad0"},
        {vkNumpad9, 69, 0x69, "Numpad9"},
        {vkMultiply, 70, 0x6A, "Multiply"},
        {vkDivide, 75, 0x6F, "Divide"},
        {vkF1, 76, 0x70, "F1"},
        {vkF24, 99, 0x87, "F24"},
        {vkNumlock, 100, 0x90, "Numlock"},
        {vkScroll, 101, 0x91, "Scroll"},
        {vkApps, 102, 0x5D, "Apps"},
    };
    // Rows sit at the ends of runs, so a key added or dropped inside one shows up: vkA to vkZ
    // spans 25 ordinals (34 to 59) and 25 codes (0x41 to 0x5A). Ordinals don't follow code order
    // throughout: vkApps is last at 102 with code 0x5D.
    for (const Case& C : Cases) {
        EXPECT_EQ(int(C.Key), C.Ordinal) << C.Name;
        EXPECT_EQ(VirtualKeyCode(C.Key), C.Code) << C.Name;
        EXPECT_EQ(VirtualKeyName(C.Key), QLatin1String(C.Name));
    }
    // Every key has its own code and name, so a shortcut maps back to the key it came from.
    std::set<int> Codes;
    std::set<QString> Names;
    for (int I = 0; I < VirtualKeyCount; ++I) {
        const TVirtualKey Key = TVirtualKey(I);
        Codes.insert(VirtualKeyCode(Key));
        Names.insert(VirtualKeyName(Key));
        EXPECT_EQ(ShortCutToVirtualKey(VirtualKeyToShortCut(Key)), Key) << I;
    }
    // A set drops duplicates, so its size reaches the key count only if no two keys share a value.
    EXPECT_EQ(Codes.size(), size_t(VirtualKeyCount));
    EXPECT_EQ(Names.size(), size_t(VirtualKeyCount));
}

TEST(VirtualKeys, ShortCutConversion) {
    EXPECT_EQ(ShortCutToVirtualKey(0x5A), vkZ);
    EXPECT_EQ(ShortCutToVirtualKey(0), vkNone);
    // A modifier bit makes the value more than a plain key, so it gives vkNone rather than vkZ.
    EXPECT_EQ(ShortCutToVirtualKey(scCtrl | 0x5A), vkNone);
    EXPECT_EQ(ShortCutToVirtualKey(scShift | scAlt | 0x70), vkNone);
    EXPECT_EQ(ShortCutToVirtualKey(0x5D), vkApps);
    EXPECT_EQ(ShortCutToVirtualKey(0x01), vkNone); // a code outside the table
    EXPECT_EQ(VirtualKeyToShortCut(vkF24), 0x87);
    EXPECT_EQ(VirtualKeyToShortCut(vkNumlock), 0x90);
}

TEST(VirtualKeys, StoredOrdinalsAreChecked) {
    EXPECT_EQ(VirtualKeyFromOrdinal(0), vkNone);
    EXPECT_EQ(VirtualKeyFromOrdinal(59), vkZ);
    EXPECT_EQ(VirtualKeyFromOrdinal(102), vkApps);
    // The range check must come before any narrowing: 256 cut to a byte would be 0 and pass as
    // vkNone.
    for (qint64 Bad : {qint64(-1), qint64(103), qint64(255), qint64(256), qint64(1) << 40})
        EXPECT_FALSE(VirtualKeyFromOrdinal(Bad).has_value()) << Bad;
    // A byte that names no key (possible in an enumeration variable) is read as vkNone.
    EXPECT_EQ(VirtualKeyName(TVirtualKey(200)), u"None"_s);
}

TEST(HotKeyModifiers, BitsAndNames) {
    EXPECT_EQ(THotKeyModifiers({moShift}).Bits(), 1);
    EXPECT_EQ(THotKeyModifiers({moControl}).Bits(), 2);
    EXPECT_EQ(THotKeyModifiers({moAlt}).Bits(), 4);
    EXPECT_EQ(THotKeyModifiers({moWin}).Bits(), 8);
    EXPECT_EQ(THotKeyModifiers::FromBits(6), THotKeyModifiers({moControl, moAlt}));
    EXPECT_FALSE(THotKeyModifiers::FromBits(16).has_value());
    // Masking instead of refusing would turn -4 into 12, which is moAlt with moWin.
    EXPECT_FALSE(THotKeyModifiers::FromBits(-4).has_value());

    EXPECT_EQ(HotKeyName({moAlt}, vkZ), u"Alt_Z"_s);
    EXPECT_EQ(HotKeyName({moShift, moControl}, vkF5), u"ShiftControl_F5"_s);
    EXPECT_EQ(HotKeyName({}, vkNone), u"None"_s);
    EXPECT_EQ(HotKeyName({}, vkF5), u"F5"_s);
    // Names follow bit order, Shift first and Win last, whatever order the modifiers are listed
    // in.
    EXPECT_EQ(HotKeyName({moWin, moAlt, moControl, moShift}, vkApps), u"ShiftControlAltWin_Apps"_s);
}
