#include "Core/SysHotKey.h"

#include <QPointer>

quint32 HotKeyModifiersToFlags(THotKeyModifiers Modifiers) {
    quint32 Flags = 0;
    if (Modifiers.Contains(moShift))
        Flags |= MOD_SHIFT;
    if (Modifiers.Contains(moControl))
        Flags |= MOD_CONTROL;
    if (Modifiers.Contains(moAlt))
        Flags |= MOD_ALT;
    if (Modifiers.Contains(moWin))
        Flags |= MOD_WIN;
    return Flags;
}

// THotKeyItem

THotKeyItem::~THotKeyItem() {
    SetEnabled(false);
    FCollection->FItems.removeOne(this);
}

void THotKeyItem::Assign(const THotKeyItem& Source) {
    SetEnabled(Source.FEnabled);
    SetModifiers(Source.FModifiers);
    SetVirtualKey(Source.FVirtualKey);
}

QString THotKeyItem::GetDisplayName() const {
    const QString Name = GetHotKeyName();
    return Name.isEmpty() ? QStringLiteral("THotKeyItem") : Name;
}

QString THotKeyItem::GetHotKeyName() const {
    return HotKeyName(FModifiers, FVirtualKey);
}

int THotKeyItem::Index() const {
    return int(FCollection->FItems.indexOf(this));
}

void THotKeyItem::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (FEnabled)
        RegisterHotKey();
    else
        UnregisterHotKey();
}

void THotKeyItem::SetModifiers(THotKeyModifiers Value) {
    if (FModifiers == Value)
        return;
    FModifiers = Value;
    ReRegisterHotKey();
}

void THotKeyItem::SetVirtualKey(TVirtualKey Value) {
    // A stray number in a key variable must not pick some code out of the table.
    Value = VirtualKeyFromOrdinal(Value).value_or(vkNone);
    if (FVirtualKey == Value)
        return;
    FVirtualKey = Value;
    if (FVirtualKey == vkNone)
        SetEnabled(false);
    ReRegisterHotKey();
}

THotKeyBackend* THotKeyItem::Backend() const {
    TSysHotKey* Owner = FCollection->Owner();
    return Owner ? Owner->FBackend.get() : nullptr;
}

void THotKeyItem::RegisterHotKey() {
    THotKeyBackend* Desktop = Backend();
    if (FRegistered || FVirtualKey == vkNone || !Desktop)
        return;
    // A refusal (the combination belongs to another program) is not reported: the item simply
    // stays unregistered.
    FRegistered = Desktop->RegisterHotKey(Index(), HotKeyModifiersToFlags(FModifiers),
                                          VirtualKeyCode(FVirtualKey));
}

void THotKeyItem::UnregisterHotKey() {
    if (!FRegistered)
        return;
    Backend()->UnregisterHotKey(Index());
    FRegistered = false;
}

void THotKeyItem::ReRegisterHotKey() {
    if (!FEnabled)
        return;
    UnregisterHotKey();
    RegisterHotKey();
}

// THotKeys

THotKeys::~THotKeys() {
    Clear();
}

THotKeyItem* THotKeys::Add() {
    FItems.append(new THotKeyItem(this));
    return FItems.last();
}

THotKeyItem* THotKeys::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[Index];
}

void THotKeys::SetItems(int Index, const THotKeyItem& Value) {
    Items(Index)->Assign(Value);
}

void THotKeys::Clear() {
    // From the end, so that every item still unregisters under the position it registered
    // with; each item takes itself out of the list.
    while (!FItems.isEmpty())
        delete FItems.last();
}

void THotKeys::Assign(const THotKeys& Source) {
    if (&Source == this)
        return;
    Clear();
    for (const THotKeyItem* Item : Source.FItems)
        Add()->Assign(*Item);
}

// TSysHotKey

QObject* TSysHotKey::CheckedOwner(QObject* AOwner) {
    if (!AOwner)
        throw ESysHotKeyError(QStringLiteral("The owner of TSysHotKey cannot be nil"));
    if (!AOwner->findChildren<TSysHotKey*>(Qt::FindDirectChildrenOnly).isEmpty())
        throw ESysHotKeyError(QStringLiteral("No more than one TSysHotKey component on a form"));
    return AOwner;
}

TSysHotKey::TSysHotKey(QObject* AOwner)
    : QObject(CheckedOwner(AOwner)), FBackend(CreateHotKeyBackend()),
      FHotKeys(std::make_unique<THotKeys>(this)) {
    connect(FBackend.get(), &THotKeyBackend::HotKeyPressed, this, &TSysHotKey::HotKeyPressed);
    connect(FBackend.get(), &THotKeyBackend::HotKeyLost, this, &TSysHotKey::HotKeyLost);
}

TSysHotKey::~TSysHotKey() {
    FHotKeys.reset();
    FBackend.reset();
}

void TSysHotKey::SetHotKeys(const THotKeys& Value) {
    FHotKeys->Assign(Value);
}

void TSysHotKey::Loaded() {
    for (int I = 0; I < FHotKeys->Count(); ++I)
        if (THotKeyItem* Item = FHotKeys->Items(I); Item->Enabled())
            Item->RegisterHotKey();
}

void TSysHotKey::SetAllEnabled() {
    for (int I = 0; I < FHotKeys->Count(); ++I)
        FHotKeys->Items(I)->SetEnabled(true);
}

void TSysHotKey::SetAllDisabled() {
    for (int I = 0; I < FHotKeys->Count(); ++I)
        FHotKeys->Items(I)->SetEnabled(false);
}

TVirtualKey TSysHotKey::ShortCutToVirtualKey(quint16 Value) {
    return ::ShortCutToVirtualKey(Value);
}

quint16 TSysHotKey::VirtualKeyToShortCut(TVirtualKey Value) {
    return ::VirtualKeyToShortCut(Value);
}

void TSysHotKey::HotKeyLost(int Id) {
    // The desktop's later word stands: the item is no longer registered, and registers again
    // the next time its key or its state changes.
    if (Id >= 0 && Id < FHotKeys->Count())
        FHotKeys->Items(Id)->FRegistered = false;
}

void TSysHotKey::HotKeyPressed(int Id) {
    // Presses reach us through the event loop: the item may have been disabled or cleared
    // since, and such a stale press belongs to nobody.
    if (Id < 0 || Id >= FHotKeys->Count() || !FHotKeys->Items(Id)->Registered())
        return;
    // The handlers may change the events or destroy the window that owns this component.
    const QPointer<TSysHotKey> Self(this);
    if (const TNotifyEvent ItemHandler = FHotKeys->Items(Id)->OnHotKey)
        ItemHandler(this);
    if (!Self)
        return;
    if (const THotKeyEvent Handler = OnHotKeys)
        Handler(this, quint16(Id));
}
