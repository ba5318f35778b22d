/*
 * Keeps one table of key codes and names, indexed by TVirtualKey's value, and answers the
 * conversions between ordinal, code, name and shortcut value from it. The table is built on first
 * use and only read afterwards. Lookups by key go through InfoOf, which bounds the index; the way
 * back from a code is a linear search.
 */
#include "Core/VirtualKey.h"

#include <array>

namespace {

struct TKeyInfo {
    quint8 Code = 0;
    QString Name;
};
using TKeyTable = std::array<TKeyInfo, VirtualKeyCount>;

TKeyTable BuildKeyTable() {
    TKeyTable Table;
    int Ordinal = 0;
    // The running Ordinal is the slot, so the order of the Add calls must follow TVirtualKey
    // exactly; a new key goes in at the same place in both.
    auto Add = [&](quint8 Code, QString Name) {
        Table[size_t(Ordinal++)] = {Code, std::move(Name)};
    };
    // Runs of keys whose codes and names advance together.
    auto AddRun = [&](quint8 FirstCode, int Count, const auto& NameOf) {
        for (int I = 0; I < Count; ++I)
            Add(quint8(FirstCode + I), NameOf(I));
    };
    const struct {
        quint8 Code;
        const char* Name;
    } Singles[] = {{0x00, "None"},     {0x03, "Cancel"}, {0x08, "Back"},   {0x09, "Tab"},
                   {0x0C, "Clear"},    {0x0D, "Return"}, {0x13, "Pause"},  {0x14, "Capital"},
                   {0x1B, "Escape"},   {0x20, "Space"},  {0x21, "Prior"},  {0x22, "Next"},
                   {0x23, "End"},      {0x24, "Home"},   {0x25, "Left"},   {0x26, "Up"},
                   {0x27, "Right"},    {0x28, "Down"},   {0x29, "Select"}, {0x2B, "Execute"},
                   {0x2C, "Snapshot"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2F, "Help"}};
    for (const auto& Key : Singles)
        Add(Key.Code, QString::fromLatin1(Key.Name));
    AddRun(0x30, 10, [](int I) -> QString { return QString::number(I); });
    AddRun(0x41, 26, [](int I) -> QString { return QString(QChar('A' + I)); });
    AddRun(0x60, 10,
           [](int I) -> QString { return QStringLiteral("Numpad") + QString::number(I); });
    const char* const Operators[] = {"Multiply", "Add",     "Separator",
                                     "Subtract", "Decimal", "Divide"};
    for (int I = 0; I < 6; ++I)
        Add(quint8(0x6A + I), QString::fromLatin1(Operators[I]));
    AddRun(0x70, 24, [](int I) -> QString { return u'F' + QString::number(I + 1); });
    Add(0x90, QStringLiteral("Numlock"));
    Add(0x91, QStringLiteral("Scroll"));
    // Out of code order because vkApps is the last enumerator.
    Add(0x5D, QStringLiteral("Apps"));
    // Checks the number of entries only; two swapped entries would pass.
    Q_ASSERT(Ordinal == VirtualKeyCount);
    return Table;
}

const TKeyTable& KeyTable() {
    static const TKeyTable Table = BuildKeyTable();
    return Table;
}

const TKeyInfo& InfoOf(TVirtualKey Key) {
    // An enumeration variable can hold any byte; such a value reads as vkNone.
    return KeyTable()[size_t(Key) < size_t(VirtualKeyCount) ? size_t(Key) : 0];
}

} // namespace

std::optional<TVirtualKey> VirtualKeyFromOrdinal(qint64 Ordinal) {
    // Tested in 64 bits before the cast: 256 narrowed to quint8 would pass for vkNone.
    if (Ordinal < 0 || Ordinal >= VirtualKeyCount)
        return std::nullopt;
    return TVirtualKey(Ordinal);
}

quint8 VirtualKeyCode(TVirtualKey Key) {
    return InfoOf(Key).Code;
}

QString VirtualKeyName(TVirtualKey Key) {
    return InfoOf(Key).Name;
}

QString HotKeyName(THotKeyModifiers Modifiers, TVirtualKey Key) {
    // Indexed by the THotKeyModifier value, so both must keep the same order.
    static const char* const Words[] = {"Shift", "Control", "Alt", "Win"};
    QString Name;
    for (THotKeyModifier M : {moShift, moControl, moAlt, moWin})
        if (Modifiers.Contains(M))
            Name += QLatin1String(Words[M]);
    return Name.isEmpty() ? VirtualKeyName(Key) : Name + u'_' + VirtualKeyName(Key);
}

TVirtualKey ShortCutToVirtualKey(quint16 Value) {
    const TKeyTable& Table = KeyTable();
    // The whole 16-bit value is compared, so scAlt + 0x5A (0x805A) matches no 8-bit code and gives
    // vkNone.
    for (size_t I = 0; I < Table.size(); ++I)
        if (Table[I].Code == Value)
            return TVirtualKey(I);
    return vkNone;
}

quint16 VirtualKeyToShortCut(TVirtualKey Value) {
    return VirtualKeyCode(Value);
}
