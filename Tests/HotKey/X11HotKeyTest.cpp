// The X11 hot key backend on a real X server (run by with-xvfb.sh): grabs, presses sent with
// xdotool, and combinations held by another client.
#include "Core/SysHotKey.h"
#include "Platform/Gui/DesktopHotKeys.h"
#include "Platform/Gui/X11HotKeyBackend.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 VK_Z = 0x5A;
constexpr quint8 VK_F24 = 0x87;
// NumLock's modifier under Xvfb's default keyboard map.
constexpr quint16 NumLockMod = XCB_MOD_MASK_2;

void PressKeys(const QString& Keys) {
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), Keys}), 0);
}

// A second X client, as another program holding hot keys would be.
class TOtherClient {
public:
    TOtherClient() : FConnection(xcb_connect(nullptr, nullptr)) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    }
    ~TOtherClient() { xcb_disconnect(FConnection); }

    bool Grab(xcb_keysym_t KeySym, quint16 Modifiers) {
        const xcb_keycode_t Code = KeyCode(KeySym);
        xcb_generic_error_t* Error = xcb_request_check(
            FConnection, xcb_grab_key_checked(FConnection, false, FRoot, Modifiers, Code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(Error);
        return Error == nullptr;
    }
    void Ungrab(xcb_keysym_t KeySym, quint16 Modifiers) {
        xcb_ungrab_key(FConnection, KeyCode(KeySym), FRoot, Modifiers);
        xcb_flush(FConnection);
    }

private:
    xcb_keycode_t KeyCode(xcb_keysym_t KeySym) {
        std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> Symbols(
            xcb_key_symbols_alloc(FConnection), &xcb_key_symbols_free);
        xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(Symbols.get(), KeySym);
        const xcb_keycode_t Code = Codes ? Codes[0] : 0;
        std::free(Codes);
        return Code;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot;
};

} // namespace

class X11HotKeyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<THotKeyBackend> FBackend;

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(InstallDefaultHotKeyBackend(QDir::tempPath()));
    }
    void init() { FBackend = CreateHotKeyBackend(); }
    void cleanup() { FBackend.reset(); }

    void pressFiresOnlyTheExactCombinationInAnyLockState() {
        QSignalSpy Pressed(FBackend.get(), &THotKeyBackend::HotKeyPressed);
        QVERIFY(FBackend->RegisterHotKey(7, MOD_ALT, VK_Z));
        PressKeys(QStringLiteral("alt+z"));
        QTRY_COMPARE(Pressed.count(), 1);
        QCOMPARE(Pressed.at(0).at(0).toInt(), 7);

        // A press with one more modifier is another combination. Events arrive in order, so
        // once the next Alt+Z is counted the Ctrl+Alt+Z before it has been seen.
        PressKeys(QStringLiteral("ctrl+alt+z"));
        PressKeys(QStringLiteral("alt+z"));
        QTRY_COMPARE(Pressed.count(), 2);

        for (const char* Lock : {"Num_Lock", "Caps_Lock"}) {
            PressKeys(QLatin1String(Lock));
            PressKeys(QStringLiteral("alt+z"));
        }
        QTRY_COMPARE(Pressed.count(), 4);
        PressKeys(QStringLiteral("Num_Lock"));
        PressKeys(QStringLiteral("Caps_Lock"));
        QTest::qWait(200);
        QCOMPARE(Pressed.count(), 4);
    }

    // With NumLock off the number pad's 0 key is Insert: a hot key on the digit must not fire.
    void numberPadDigitFiresOnlyWithNumLockOn() {
        constexpr quint8 VK_NUMPAD0 = 0x60;
        QSignalSpy Pressed(FBackend.get(), &THotKeyBackend::HotKeyPressed);
        QVERIFY(FBackend->RegisterHotKey(3, MOD_ALT, VK_NUMPAD0));
        PressKeys(QStringLiteral("alt+KP_Insert"));
        PressKeys(QStringLiteral("Num_Lock"));
        PressKeys(QStringLiteral("alt+KP_Insert")); // the same key, now giving the digit
        PressKeys(QStringLiteral("Num_Lock"));
        QTRY_COMPARE(Pressed.count(), 1);
        PressKeys(QStringLiteral("alt+KP_Insert"));
        QTest::qWait(200);
        QCOMPARE(Pressed.count(), 1);
        // The Insert key with NumLock off stays free for others.
        TOtherClient Other;
        QVERIFY(Other.Grab(XK_KP_Insert, XCB_MOD_MASK_1));
    }

    void unregisterReleasesEveryLockVariant() {
        QVERIFY(FBackend->RegisterHotKey(0, MOD_ALT | MOD_SHIFT, VK_Z));
        FBackend->UnregisterHotKey(0);
        TOtherClient Other;
        const quint16 Locks[] = {0, XCB_MOD_MASK_LOCK, NumLockMod, NumLockMod | XCB_MOD_MASK_LOCK};
        for (quint16 Lock : Locks)
            QVERIFY(Other.Grab(XK_z, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | Lock));
    }

    void combinationHeldElsewhereStaysUnregisteredAndLeavesNoGrab() {
        TOtherClient Other;
        // Only one lock variant is taken: the variants granted before the refusal must be
        // given back.
        QVERIFY(Other.Grab(XK_z, XCB_MOD_MASK_1 | NumLockMod));
        QVERIFY(!FBackend->RegisterHotKey(0, MOD_ALT, VK_Z));
        QVERIFY(Other.Grab(XK_z, XCB_MOD_MASK_1));
        QVERIFY(Other.Grab(XK_z, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));

        // A second backend of this program is refused like another client.
        Other.Ungrab(XK_z, XCB_MOD_MASK_1 | NumLockMod);
        Other.Ungrab(XK_z, XCB_MOD_MASK_1);
        Other.Ungrab(XK_z, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK);
        QVERIFY(FBackend->RegisterHotKey(0, MOD_ALT, VK_Z));
        const auto Second = CreateHotKeyBackend();
        QVERIFY(!Second->RegisterHotKey(0, MOD_ALT, VK_Z));
    }

    void everyKeyHasItsOwnKeySym() {
        std::set<quint32> Seen;
        for (int Ordinal = vkNone + 1; Ordinal < VirtualKeyCount; ++Ordinal) {
            const TVirtualKey Key = TVirtualKey(Ordinal);
            const quint32 KeySym = VirtualKeyCodeToKeySym(VirtualKeyCode(Key));
            QVERIFY2(KeySym != 0, qPrintable(VirtualKeyName(Key)));
            QVERIFY2(Seen.insert(KeySym).second, qPrintable(VirtualKeyName(Key)));
        }
        QCOMPARE(VirtualKeyCodeToKeySym(VirtualKeyCode(vkZ)), quint32(XK_z));
        QCOMPARE(VirtualKeyCodeToKeySym(VirtualKeyCode(vkNumpad9)), quint32(XK_KP_9));
        QCOMPARE(VirtualKeyCodeToKeySym(VirtualKeyCode(vkF24)), quint32(XK_F24));
        QCOMPARE(VirtualKeyCodeToKeySym(VirtualKeyCode(vkApps)), quint32(XK_Menu));
    }

    // The whole road: an item of the component, a key press on the desktop, its events.
    void componentItemFiresOnPress() {
        QObject Window;
        auto* SysHotKey = new TSysHotKey(&Window);
        THotKeyItem* Item = SysHotKey->HotKeys()->Add();
        Item->SetVirtualKey(vkZ);
        Item->SetModifiers({moAlt});
        QVERIFY(Item->Registered());
        QStringList Events;
        Item->OnHotKey = [&Events](QObject*) {
            Events << QStringLiteral("item");
        };
        SysHotKey->OnHotKeys = [&Events](QObject*, quint16 Index) {
            Events << QStringLiteral("component %1").arg(Index);
        };
        PressKeys(QStringLiteral("alt+z"));
        QTRY_COMPARE(Events, QStringList({u"item"_s, u"component 0"_s}));
    }

    void keysTheServerLacksCannotRegister() {
        QVERIFY(!FBackend->RegisterHotKey(0, MOD_ALT, VK_F24)); // no F24 key under Xvfb
        QVERIFY(!FBackend->RegisterHotKey(0, MOD_ALT, 0x00));
        QVERIFY(!FBackend->RegisterHotKey(0, MOD_ALT, 0xFF));
    }
};

QTEST_MAIN(X11HotKeyTest)
#include "X11HotKeyTest.moc"
