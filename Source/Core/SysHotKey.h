#pragma once

#include "Core/Containers.h"
#include "Core/NotifyEvent.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/HotKeyBackend.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// System-wide hot keys: the key model shared with the settings file (whose integers are the
// ordinals below) and the conversions to and from the shortcut value of the hot key editor.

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

// The component: a collection of hot keys, each registered with the desktop while it is enabled
// and has a key, each firing its own event when pressed anywhere on the desktop.

class TSysHotKey;
class THotKeys;

// The component cannot be created (no owner, or its owner already has one).
class ESysHotKeyError : public EException {
    using EException::EException;
};

using THotKeyEvent = std::function<void(QObject* Sender, quint16 HotKeyIndex)>;

// MOD_SHIFT, MOD_CONTROL, MOD_ALT and MOD_WIN for the modifiers present, or-ed together.
quint32 HotKeyModifiersToFlags(THotKeyModifiers Modifiers);

// One key combination. Registered exactly while it is enabled, has a key other than vkNone and
// the desktop accepted it; the hot key id is its position in the collection. Items are created
// by THotKeys::Add and destroyed with their collection.
class THotKeyItem final {
public:
    THotKeyItem(const THotKeyItem&) = delete;
    THotKeyItem& operator=(const THotKeyItem&) = delete;

    // Enabled, Modifiers and VirtualKey of Source, in that order, through their setters.
    void Assign(const THotKeyItem& Source);
    // The hot key name, e.g. "Alt_Z".
    QString GetDisplayName() const;
    QString GetHotKeyName() const;

    THotKeys* Collection() const { return FCollection; }
    int Index() const;

    bool Enabled() const { return FEnabled; }
    // Registers when switched on, unregisters when switched off.
    void SetEnabled(bool Value);
    THotKeyModifiers Modifiers() const { return FModifiers; }
    // Takes effect at once on an enabled item.
    void SetModifiers(THotKeyModifiers Value);
    TVirtualKey VirtualKey() const { return FVirtualKey; }
    // Takes effect at once on an enabled item; vkNone (or a value outside the key table) also
    // disables the item, which a later key alone does not undo.
    void SetVirtualKey(TVirtualKey Value);
    bool Registered() const { return FRegistered; }

    // Fired with the component as Sender when the combination is pressed.
    TNotifyEvent OnHotKey;

private:
    friend class THotKeys;
    friend class TSysHotKey;

    explicit THotKeyItem(THotKeys* Collection) : FCollection(Collection) {}
    ~THotKeyItem();

    THotKeyBackend* Backend() const;
    void RegisterHotKey();
    void UnregisterHotKey();
    void ReRegisterHotKey();

    THotKeys* FCollection;
    bool FEnabled = true;
    THotKeyModifiers FModifiers;
    bool FRegistered = false;
    TVirtualKey FVirtualKey = vkNone;
};

// The component's hot keys. A collection without a component (to be copied into one with
// TSysHotKey::SetHotKeys) registers nothing.
class THotKeys final {
public:
    explicit THotKeys(TSysHotKey* SysHotKey = nullptr) : FSysHotKey(SysHotKey) {}
    ~THotKeys();
    THotKeys(const THotKeys&) = delete;
    THotKeys& operator=(const THotKeys&) = delete;

    TSysHotKey* Owner() const { return FSysHotKey; }
    // A new item at the end: enabled, no modifiers, vkNone.
    THotKeyItem* Add();
    int Count() const { return int(FItems.size()); }
    // EListError for an index outside the collection.
    THotKeyItem* Items(int Index) const;
    void SetItems(int Index, const THotKeyItem& Value);
    // Destroys the items from the last to the first, each unregistering.
    void Clear();
    // Replaces the items with copies of Source's (their events are not copied).
    void Assign(const THotKeys& Source);

private:
    friend class THotKeyItem;

    TSysHotKey* FSysHotKey;
    QList<THotKeyItem*> FItems; // owned
};

// The component. Owned by its window (the QObject parent), of which it must be the only one.
// The desktop's hot key service comes from CreateHotKeyBackend(): one backend per component,
// which takes the place of a hidden window receiving the hot key messages.
class TSysHotKey : public QObject {
    Q_OBJECT
public:
    // ESysHotKeyError "The owner of TSysHotKey cannot be nil" for a null owner, "No more than
    // one TSysHotKey component on a form" when the owner already has one.
    explicit TSysHotKey(QObject* AOwner);
    // Unregisters every item before the backend goes.
    ~TSysHotKey() override;

    THotKeys* HotKeys() const { return FHotKeys.get(); }
    // The desktop's service behind the items (never null).
    THotKeyBackend* Backend() const { return FBackend.get(); }
    // Copies Value's items.
    void SetHotKeys(const THotKeys& Value);

    // Registers every enabled item; for items set up before their registration was wanted.
    void Loaded();
    // Enabled true / false on every item, in collection order.
    void SetAllEnabled();
    void SetAllDisabled();

    static TVirtualKey ShortCutToVirtualKey(quint16 Value);
    static quint16 VirtualKeyToShortCut(TVirtualKey Value);

    // Fired for every press, after the item's own OnHotKey, with the item's position.
    THotKeyEvent OnHotKeys;

private:
    friend class THotKeyItem;

    static QObject* CheckedOwner(QObject* AOwner);
    void HotKeyPressed(int Id);
    void HotKeyLost(int Id);

    std::unique_ptr<THotKeyBackend> FBackend;
    std::unique_ptr<THotKeys> FHotKeys;
};
