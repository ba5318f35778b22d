// The page switcher in the note window: Ctrl+Shift+P opens it over the pages, typing narrows the
// list, Enter goes to the page with the keyboard in its editor, Esc goes back to where the
// user was without hiding the window.

#include "UI/Controls/PageSwitcher.h"
#include "Core/ModuleObjects.h"
#include "Core/Store/DataManager.h"
#include "ModalDialogs.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "WidgetTestSupport.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The rows the switcher shows, as the user reads them.
QStringList Rows(const TPageSwitcher* Switcher) {
    const QAbstractItemModel* Model = Switcher->List()->model();
    QStringList List;
    for (int Row = 0; Row < Model->rowCount(); ++Row)
        List.append(Model->index(Row, 0).data().toString());
    return List;
}

// A note window over pages titled and filled as given.
struct TWindowFixture {
    TTestAppFolder Folder;
    std::unique_ptr<TModuleObjects> Modules;
    std::unique_ptr<TMainForm> Window;

    explicit TWindowFixture(const QList<std::pair<QString, QString>>& Pages) {
        {
            TDataManager Store;
            for (const auto& [Title, Text] : Pages)
                Store.UpdatePage(Store.AddPage(Title), Title, Text);
        }
        Modules = std::make_unique<TModuleObjects>();
        Window = std::make_unique<TMainForm>();
        Window->show();
    }
    ~TWindowFixture() {
        Window.reset();
        Modules.reset();
    }
    TPageSwitcher* Switcher() const { return Window->findChild<TPageSwitcher*>(); }
};

} // namespace

class TPageSwitcherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void TypingNarrowsAndEnterGoesToThePage();
    void EscGoesBackToWhereTheUserWas();
};

void TPageSwitcherTest::TypingNarrowsAndEnterGoesToThePage() {
    TWindowFixture F({{QStringLiteral("Inbox"), QStringLiteral("call the bank")},
                      {QStringLiteral("购物清单"), QStringLiteral("milk")},
                      {QStringLiteral("Bank"), QStringLiteral("account")},
                      {QStringLiteral("旅行"), QStringLiteral("Milk for the trip\r\n火车票")}});
    QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
    QTest::keyClick(F.Window->Pages()->ActiveMemo(), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    TPageSwitcher* Switcher = F.Switcher();
    QVERIFY(Switcher && Switcher->isVisible());
    QCOMPARE(QApplication::focusWidget(), Switcher->FilterEdit());
    QCOMPARE(Rows(Switcher), QStringList({u"Inbox"_s, u"购物清单"_s, u"Bank"_s, u"旅行"_s}));

    // By title first, then by text, in any case; a text match shows its line.
    TypeText(Switcher->FilterEdit(), QStringLiteral("BANK"));
    QCOMPARE(Rows(Switcher), QStringList({u"Bank"_s, u"Inbox  —  call the bank"_s}));
    Switcher->FilterEdit()->clear();
    TypeText(Switcher->FilterEdit(), QStringLiteral("车"));
    QCOMPARE(Rows(Switcher), QStringList({u"旅行  —  火车票"_s}));
    Switcher->FilterEdit()->clear();
    TypeText(Switcher->FilterEdit(), QStringLiteral("milk"));
    QCOMPARE(Rows(Switcher),
             QStringList({u"购物清单  —  milk"_s, u"旅行  —  Milk for the trip"_s}));

    // The first row is chosen by Enter; Down moves to the next one.
    QTest::keyClick(Switcher->FilterEdit(), Qt::Key_Down);
    QTest::keyClick(Switcher->FilterEdit(), Qt::Key_Return);
    QVERIFY(!Switcher->isVisible());
    QCOMPARE(F.Window->Pages()->TabSet()->TabIndex(), 3);
    QTRY_COMPARE(QApplication::focusWidget(), F.Window->Pages()->PageMemo(3));

    // The page menu's command opens it too; Enter with no row changes nothing.
    F.Window->ActionByName(u"PageSwitcherAction")->trigger();
    TypeText(Switcher->FilterEdit(), QStringLiteral("nothing like it"));
    QVERIFY(Rows(Switcher).isEmpty());
    QTest::keyClick(Switcher->FilterEdit(), Qt::Key_Return);
    QVERIFY(Switcher->isVisible());
    QCOMPARE(F.Window->Pages()->TabSet()->TabIndex(), 3);
}

void TPageSwitcherTest::EscGoesBackToWhereTheUserWas() {
    TWindowFixture F({{QStringLiteral("One"), QStringLiteral("first")},
                      {QStringLiteral("Two"), QStringLiteral("second")}});
    QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
    F.Window->Pages()->SelectPage(1);
    TPadMemo* Memo = F.Window->Pages()->ActiveMemo();
    QTRY_COMPARE(QApplication::focusWidget(), Memo);
    F.Window->ActionByName(u"PageSwitcherAction")->trigger();
    TPageSwitcher* Switcher = F.Switcher();
    TypeText(Switcher->FilterEdit(), QStringLiteral("One"));
    QTest::keyClick(Switcher->FilterEdit(), Qt::Key_Escape);
    QVERIFY(!Switcher->isVisible());
    QVERIFY(F.Window->isVisible());
    QCOMPARE(F.Window->Pages()->TabSet()->TabIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), Memo);

    // The keyboard going elsewhere closes it as well.
    F.Window->ActionByName(u"PageSwitcherAction")->trigger();
    QVERIFY(Switcher->isVisible());
    Memo->setFocus();
    QVERIFY(!Switcher->isVisible());
}

QTEST_MAIN(TPageSwitcherTest)
#include "PageSwitcherTest.moc"
