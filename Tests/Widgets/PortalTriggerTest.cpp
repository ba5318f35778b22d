// The trigger the desktop portal is offered for a hot key: its notation of modifiers and key
// names (X keysym names), for every key a hot key can have.
#include "Core/SysHotKey.h"
#include "Platform/Gui/PortalHotKeyBackend.h"

#include <QSet>
#include <QtTest>

class PortalTriggerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Notation_data() {
        QTest::addColumn<uint>("Modifiers");
        QTest::addColumn<int>("Key");
        QTest::addColumn<QString>("Trigger");
        QTest::newRow("default") << uint(MOD_ALT) << int(vkZ) << "ALT+z";
        QTest::newRow("every modifier") << uint(MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_WIN)
                                        << int(vkF5) << "CTRL+ALT+SHIFT+LOGO+F5";
        QTest::newRow("key alone") << 0u << int(vkF24) << "F24";
        QTest::newRow("digit") << uint(MOD_CONTROL) << int(vk0) << "CTRL+0";
        QTest::newRow("keypad") << uint(MOD_WIN) << int(vkNumpad7) << "LOGO+KP_7";
        QTest::newRow("keypad operator") << 0u << int(vkDivide) << "KP_Divide";
        QTest::newRow("space") << uint(MOD_CONTROL) << int(vkSpace) << "CTRL+space";
        QTest::newRow("page down") << 0u << int(vkNext) << "Next";
        QTest::newRow("menu key") << 0u << int(vkApps) << "Menu";
        QTest::newRow("no key") << uint(MOD_ALT) << int(vkNone) << "";
    }
    void Notation() {
        QFETCH(uint, Modifiers);
        QFETCH(int, Key);
        QTEST(PortalTrigger(Modifiers, VirtualKeyCode(TVirtualKey(Key))), "Trigger");
    }

    // Every key of the table has a name of its own.
    void EveryKeyHasOneName() {
        QSet<QString> Names;
        for (int Key = vkCancel; Key < VirtualKeyCount; ++Key) {
            const QString Name = PortalTrigger(0, VirtualKeyCode(TVirtualKey(Key)));
            QVERIFY2(!Name.isEmpty(), qPrintable(VirtualKeyName(TVirtualKey(Key))));
            Names.insert(Name);
        }
        QCOMPARE(Names.size(), VirtualKeyCount - 1);
        QCOMPARE(PortalTrigger(0, 0xFF), QString());
    }
};

QTEST_MAIN(PortalTriggerTest)
#include "PortalTriggerTest.moc"
