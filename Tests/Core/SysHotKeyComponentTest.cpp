#include "Core/SysHotKey.h"
#include "FakeHotKeyBackend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window with a hot key component whose desktop is a fake.
class SysHotKeyComponent : public ::testing::Test {
protected:
    SysHotKeyComponent() {
        FPrevious = SetHotKeyBackendFactory([this] {
            auto Backend = std::make_unique<TFakeHotKeyBackend>(Log, Taken);
            Desktop = Backend.get();
            return Backend;
        });
        Owner = std::make_unique<QObject>();
        Component = new TSysHotKey(Owner.get());
    }
    ~SysHotKeyComponent() override {
        Owner.reset();
        SetHotKeyBackendFactory(FPrevious);
    }

    // The log since the last call, entries separated by ", ".
    std::string TakeLog() { return std::exchange(Log, {}).join(u", "_s).toStdString(); }

    QStringList Log;
    QSet<quint32> Taken;
    TFakeHotKeyBackend* Desktop = nullptr;
    std::unique_ptr<QObject> Owner;
    TSysHotKey* Component = nullptr;

private:
    THotKeyBackendFactory FPrevious;
};

const THotKeyModifiers Alt{moAlt};

} // namespace

TEST(SysHotKeyFlags, EachModifierHasItsDesktopFlag) {
    const struct {
        THotKeyModifiers Modifiers;
        quint32 Flags;
    } Cases[] = {
        {{}, 0},
        {{moShift}, MOD_SHIFT},
        {{moControl}, MOD_CONTROL},
        {{moAlt}, MOD_ALT},
        {{moWin}, MOD_WIN},
        {{moShift, moAlt}, 0x5},
        {{moShift, moControl, moAlt, moWin}, 0xF},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(HotKeyModifiersToFlags(Case.Modifiers), Case.Flags) << int(Case.Modifiers.Bits());
}

TEST_F(SysHotKeyComponent, OwnerMustExistAndHoldOnlyOne) {
    try {
        TSysHotKey Orphan(nullptr);
        FAIL() << "created without owner";
    } catch (const ESysHotKeyError& E) {
        EXPECT_EQ(E.Message(), u"The owner of TSysHotKey cannot be nil"_s);
    }
    try {
        new TSysHotKey(Owner.get());
        FAIL() << "second component on one owner";
    } catch (const ESysHotKeyError& E) {
        EXPECT_EQ(E.Message(), u"No more than one TSysHotKey component on a form"_s);
    }
    EXPECT_EQ(Owner->findChildren<TSysHotKey*>().size(), 1);

    // Another window may have its own; once the first is gone, its owner may get a new one.
    QObject OtherOwner;
    EXPECT_NO_THROW(new TSysHotKey(&OtherOwner));
    delete Component;
    EXPECT_NO_THROW(new TSysHotKey(Owner.get()));
}

TEST_F(SysHotKeyComponent, KeyRegistersAtOnceAndChangesReRegister) {
    THotKeyItem* Item = Component->HotKeys()->Add();
    EXPECT_TRUE(Item->Enabled());
    EXPECT_FALSE(Item->Registered()); // no key yet
    EXPECT_TRUE(TakeLog().empty());

    // The settings set the key first, then the modifiers: the key alone for a moment.
    Item->SetVirtualKey(vkZ);
    EXPECT_TRUE(Item->Registered());
    Item->SetModifiers(Alt);
    EXPECT_TRUE(Item->Registered());
    EXPECT_EQ(TakeLog(), "+0 0 5a, -0, +0 1 5a");

    // Writing the same values again asks nothing of the desktop.
    Item->SetVirtualKey(vkZ);
    Item->SetModifiers(Alt);
    EXPECT_TRUE(TakeLog().empty());

    // The id is the item's position.
    THotKeyItem* Second = Component->HotKeys()->Add();
    Second->SetModifiers({moControl, moShift});
    Second->SetVirtualKey(vkF5);
    EXPECT_EQ(TakeLog(), "+1 6 74");
    EXPECT_EQ(Second->GetDisplayName(), u"ShiftControl_F5"_s);
}

TEST_F(SysHotKeyComponent, RefusedCombinationStaysUnregisteredUntilAnotherIsChosen) {
    Taken.insert(TFakeHotKeyBackend::Combination(MOD_ALT, 0x5A));
    THotKeyItem* Item = Component->HotKeys()->Add();
    Item->SetModifiers(Alt);
    Item->SetVirtualKey(vkZ);
    EXPECT_FALSE(Item->Registered());
    EXPECT_TRUE(Item->Enabled());
    TakeLog();
    // Nothing registered, so nothing to release before the next attempt.
    Item->SetModifiers({moAlt, moShift});
    EXPECT_TRUE(Item->Registered());
    EXPECT_EQ(TakeLog(), "+0 5 5a");
}

TEST_F(SysHotKeyComponent, CombinationTheDesktopTakesBackIsUnregisteredUntilChanged) {
    THotKeyItem* Item = Component->HotKeys()->Add();
    Item->SetModifiers(Alt);
    Item->SetVirtualKey(vkZ);
    ASSERT_TRUE(Item->Registered());
    TakeLog();
    bool Fired = false;
    Item->OnHotKey = [&Fired](QObject*) {
        Fired = true;
    };

    // Ids of no item are ignored.
    Desktop->Lose(5);
    Desktop->Lose(-1);
    EXPECT_TRUE(Item->Registered());
    Desktop->Lose(0);
    EXPECT_FALSE(Item->Registered());
    EXPECT_TRUE(Item->Enabled());
    // A press the desktop sent before it changed its mind belongs to nobody.
    Desktop->Press(0);
    EXPECT_FALSE(Fired);
    // Nothing is held, so nothing is released; the next change asks again.
    Item->SetVirtualKey(vkX);
    EXPECT_EQ(TakeLog(), "+0 1 58");
    EXPECT_TRUE(Item->Registered());
}

TEST_F(SysHotKeyComponent, NoneDisablesUntilEnabledAgain) {
    THotKeyItem* Item = Component->HotKeys()->Add();
    Item->SetModifiers(Alt);
    Item->SetVirtualKey(vkZ);
    TakeLog();

    Item->SetVirtualKey(vkNone);
    EXPECT_FALSE(Item->Enabled());
    EXPECT_FALSE(Item->Registered());
    EXPECT_EQ(TakeLog(), "-0");

    // Re-enabled without a key: still nothing to register.
    Component->SetAllEnabled();
    EXPECT_TRUE(Item->Enabled());
    EXPECT_FALSE(Item->Registered());
    Item->SetVirtualKey(vkA);
    EXPECT_TRUE(Item->Registered());
    EXPECT_EQ(TakeLog(), "+0 1 41");

    // A key after vkNone does not enable the item by itself.
    Item->SetVirtualKey(vkNone);
    Item->SetVirtualKey(vkB);
    EXPECT_FALSE(Item->Enabled());
    EXPECT_FALSE(Item->Registered());

    // A number outside the key table counts as no key.
    Item->SetEnabled(true);
    Item->SetVirtualKey(TVirtualKey(200));
    EXPECT_EQ(Item->VirtualKey(), vkNone);
    EXPECT_FALSE(Item->Enabled());
}

TEST_F(SysHotKeyComponent, ChangesWhileDisabledTakeEffectWhenEnabled) {
    THotKeys* Keys = Component->HotKeys();
    Keys->Add()->SetVirtualKey(vkZ);
    Keys->Add()->SetVirtualKey(vkX);
    TakeLog();

    // As while the settings dialog is open.
    Component->SetAllDisabled();
    EXPECT_EQ(TakeLog(), "-0, -1");
    Keys->Items(0)->SetVirtualKey(vkQ);
    Keys->Items(0)->SetModifiers(Alt);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(Keys->Items(0)->Registered());

    Component->SetAllEnabled();
    EXPECT_EQ(TakeLog(), "+0 1 51, +1 0 58");
    EXPECT_TRUE(Keys->Items(0)->Registered());
    EXPECT_TRUE(Keys->Items(1)->Registered());
}

TEST_F(SysHotKeyComponent, PressFiresTheItemThenTheComponentWithItsIndex) {
    THotKeys* Keys = Component->HotKeys();
    QStringList Events;
    for (TVirtualKey Key : {vkZ, vkX}) {
        THotKeyItem* Item = Keys->Add();
        Item->SetVirtualKey(Key);
        Item->OnHotKey = [&Events, this, Key](QObject* Sender) {
            EXPECT_EQ(Sender, Component);
            Events << QStringLiteral("item %1").arg(VirtualKeyName(Key));
        };
    }
    Component->OnHotKeys = [&Events, this](QObject* Sender, quint16 Index) {
        EXPECT_EQ(Sender, Component);
        Events << QStringLiteral("component %1").arg(Index);
    };

    Desktop->Press(1);
    Desktop->Press(0);
    // Ids that belong to no registered item: out of range, or an item disabled since.
    Desktop->Press(2);
    Desktop->Press(-1);
    Keys->Items(1)->SetEnabled(false);
    Desktop->Press(1);
    EXPECT_EQ(Events.join(u", "_s).toStdString(), "item X, component 1, item Z, component 0");

    // Without an item event the component's still fires.
    Keys->Items(0)->OnHotKey = nullptr;
    Events.clear();
    Desktop->Press(0);
    EXPECT_EQ(Events.join(u", "_s).toStdString(), "component 0");
}

TEST_F(SysHotKeyComponent, HandlerMayDestroyTheWindow) {
    THotKeyItem* Item = Component->HotKeys()->Add();
    Item->SetVirtualKey(vkZ);
    bool ComponentFired = false;
    Item->OnHotKey = [this](QObject*) {
        Owner.reset();
    };
    Component->OnHotKeys = [&ComponentFired](QObject*, quint16) {
        ComponentFired = true;
    };
    TFakeHotKeyBackend* Pressed = Desktop;
    TakeLog();
    Pressed->Press(0);
    EXPECT_FALSE(ComponentFired);
    EXPECT_EQ(TakeLog(), "-0, gone");
}

TEST_F(SysHotKeyComponent, DestroyingUnregistersEveryItemBeforeTheBackendGoes) {
    THotKeys* Keys = Component->HotKeys();
    Keys->Add()->SetVirtualKey(vkZ);
    Keys->Add(); // never registered
    Keys->Add()->SetVirtualKey(vkX);
    TakeLog();
    Owner.reset();
    EXPECT_EQ(TakeLog(), "-2, -0, gone");
}

TEST_F(SysHotKeyComponent, AssignedItemsRegisterWithTheirValues) {
    THotKeys Source;
    THotKeyItem* Wanted = Source.Add();
    Wanted->SetModifiers(Alt);
    Wanted->SetVirtualKey(vkZ);
    THotKeyItem* Off = Source.Add();
    Off->SetVirtualKey(vkX);
    Off->SetEnabled(false);
    EXPECT_FALSE(Wanted->Registered()); // a collection without component registers nothing
    EXPECT_EQ(Wanted->GetDisplayName(), u"Alt_Z"_s);

    THotKeyItem* Old = Component->HotKeys()->Add();
    Old->SetVirtualKey(vkA);
    TakeLog();
    Component->SetHotKeys(Source);
    EXPECT_EQ(TakeLog(), "-0, +0 1 5a");
    THotKeys* Keys = Component->HotKeys();
    ASSERT_EQ(Keys->Count(), 2);
    EXPECT_TRUE(Keys->Items(0)->Registered());
    EXPECT_EQ(Keys->Items(0)->GetDisplayName(), u"Alt_Z"_s);
    EXPECT_FALSE(Keys->Items(1)->Enabled());
    EXPECT_FALSE(Keys->Items(1)->Registered());
    EXPECT_EQ(Keys->Items(1)->VirtualKey(), vkX);

    // Enabled first: the old key registers for a moment, then each change re-registers.
    Keys->SetItems(1, *Keys->Items(0));
    EXPECT_TRUE(Keys->Items(1)->Registered());
    EXPECT_EQ(TakeLog(), "+1 0 58, -1, +1 1 58, -1, +1 1 5a");
    EXPECT_THROW(Keys->Items(2), EListError);
}

TEST_F(SysHotKeyComponent, LoadedRegistersEnabledItemsStillUnregistered) {
    Taken.insert(TFakeHotKeyBackend::Combination(0, 0x5A));
    THotKeys* Keys = Component->HotKeys();
    Keys->Add()->SetVirtualKey(vkZ); // refused for now
    THotKeyItem* Off = Keys->Add();
    Off->SetVirtualKey(vkX);
    Off->SetEnabled(false);
    Keys->Add(); // no key
    THotKeyItem* Held = Keys->Add();
    Held->SetVirtualKey(vkY);
    Taken.clear();
    TakeLog();

    Component->Loaded();
    EXPECT_EQ(TakeLog(), "+0 0 5a");
    EXPECT_TRUE(Keys->Items(0)->Registered());
}
