#pragma once

#include "Core/NotifyEvent.h"
#include "Core/VirtualKey.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/HotKeyBackend.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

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
