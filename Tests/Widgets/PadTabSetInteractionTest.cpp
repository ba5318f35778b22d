// Working the tab strip with the mouse: selecting, dragging tabs into a new order, the wheel,
// double clicks, the scroll buttons and the pick menu.

#include "PadTabSetTestStrip.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A shown strip, so that resizes, menus and mouse input behave as on screen.
struct TShownStrip : TTestStrip {
    explicit TShownStrip(std::initializer_list<int> Widths, int Width = 400) : TTestStrip(Width) {
        AddCaptions(Widths);
        show();
    }
};

QPoint TabCentre(const TCustomPadTabSet& S, int Index) {
    return S.ItemRect(Index).center();
}

// Press, moves with the left button held, release.
void Drag(QWidget* W, QPoint From, const QList<QPoint>& Path) {
    QTest::mousePress(W, Qt::LeftButton, {}, From);
    for (QPoint P : Path)
        QTest::mouseMove(W, P);
    QTest::mouseRelease(W, Qt::LeftButton, {}, Path.isEmpty() ? From : Path.last());
}

struct TMenuItem {
    QString Text;
    bool Checked;
    bool operator==(const TMenuItem&) const = default;
};

// Whether anything is drawn in the item's check column (a mark or an empty box): the column's
// pixels are not all of the item's background colour.
bool ShowsMark(QMenu* Menu, QAction* Item) {
    const QImage Image = Menu->grab().toImage();
    const QRect Row = Menu->actionGeometry(Item);
    const QRect Column(Row.left() + 1, Row.top() + 1, Row.height() - 2, Row.height() - 2);
    const QRgb Background = Image.pixel(Row.right() - 2, Row.center().y());
    for (int Y = Column.top(); Y <= Column.bottom(); ++Y)
        for (int X = Column.left(); X <= Column.right(); ++X)
            if (Image.pixel(X, Y) != Background)
                return true;
    return false;
}

// The strip as drawn, cut to Rect.
QImage Drawn(QWidget* Strip, const QRect& Rect) {
    return Strip->grab(Rect).toImage();
}

// Opens the pick menu, records what it shows and where, then chooses item Choose (-1: Esc).
struct TPickMenuRun {
    QList<TMenuItem> Items;
    QList<bool> Marked;
    QPoint TopLeft;
    bool Opened = false;

    void Run(TCustomPadTabSet& S, int Choose) {
        QTimer::singleShot(0, [this, Choose] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!Menu)
                return;
            Opened = true;
            TopLeft = Menu->geometry().topLeft();
            for (QAction* A : Menu->actions()) {
                Items.append({A->text(), A->isChecked()});
                Marked.append(ShowsMark(Menu, A));
            }
            if (Choose >= 0)
                Menu->setActiveAction(Menu->actions().at(Choose));
            QTest::keyClick(Menu, Choose >= 0 ? Qt::Key_Return : Qt::Key_Escape);
        });
        S.PopupPickMenu();
    }
};

} // namespace

class TPadTabSetInteractionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void PressSelectsOnlyTabsWithLeftButton();
    void DragReorders_data();
    void DragReorders();
    void DoubleClickOnButtonsIsDropped();
    void HoverFollowsPointer();
    void HoverEndsOnTheButtons();
    void WheelStepsOnePerNotch();
    void ScrollButtonsStepOncePerPress();
    void PickMenuListsAllPages();
    void PickMenuOfManyPagesScrollsAndFindsTypedTitles();
    void PickButtonOpensMenuOnReleaseInside();
};

void TPadTabSetInteractionTest::PressSelectsOnlyTabsWithLeftButton() {
    TShownStrip S({40, 40, 40});
    QTest::mousePress(&S, Qt::RightButton, {}, TabCentre(S, 1));
    QTest::mouseRelease(&S, Qt::RightButton, {}, TabCentre(S, 1));
    QCOMPARE(S.TabIndex(), -1);
    QTest::mouseClick(&S, Qt::LeftButton, {}, TabCentre(S, 1));
    QCOMPARE(S.TabIndex(), 1);
    QTest::mouseClick(&S, Qt::LeftButton, {}, QPoint(300, 10)); // right of the last tab
    QTest::mouseClick(&S, Qt::LeftButton, {}, QPoint(27, 1));   // above the tabs
    QCOMPARE(S.TabIndex(), 1);
    QCOMPARE(S.TakeLog(), QStringList({u"change 1"_s, u"click 1"_s}));
}

void TPadTabSetInteractionTest::DragReorders_data() {
    QTest::addColumn<QList<int>>("Widths");
    QTest::addColumn<QPoint>("Press");
    QTest::addColumn<QList<QPoint>>("Path");
    QTest::addColumn<QStringList>("Events");
    QTest::addColumn<QStringList>("Order");
    QTest::addColumn<int>("Selected");

    // Five tabs 50 wide from x = 26, 52 apart: tab 2 spans 130..179, tab 3 182..231,
    // tab 4 234..283.
    const QList<int> Equal{40, 40, 40, 40, 40};
    QTest::newRow("right over two neighbours")
        << Equal << QPoint(155, 10) << QList<QPoint>{{170, 10}, {183, 10}, {200, 10}, {240, 10}}
        << QStringList{u"change 2"_s, u"click 2"_s, u"moved 2 3 [aaaa,bbbb,cccc,dddd,eeee]"_s,
                       u"moved 3 4 [aaaa,bbbb,dddd,cccc,eeee]"_s}
        << QStringList{u"aaaa"_s, u"bbbb"_s, u"dddd"_s, u"eeee"_s, u"cccc"_s} << 4;
    QTest::newRow("left over a neighbour")
        << Equal << QPoint(155, 10) << QList<QPoint>{{120, 10}}
        << QStringList{u"change 2"_s, u"click 2"_s, u"moved 2 1 [aaaa,bbbb,cccc,dddd,eeee]"_s}
        << QStringList{u"aaaa"_s, u"cccc"_s, u"bbbb"_s, u"dddd"_s, u"eeee"_s} << 1;
    QTest::newRow("nothing before the drag distance")
        << Equal << QPoint(178, 10) << QList<QPoint>{{183, 10}}
        << QStringList{u"change 2"_s, u"click 2"_s}
        << QStringList{u"aaaa"_s, u"bbbb"_s, u"cccc"_s, u"dddd"_s, u"eeee"_s} << 2;
    QTest::newRow("moves once past the drag distance")
        << Equal << QPoint(178, 10) << QList<QPoint>{{183, 10}, {188, 10}}
        << QStringList{u"change 2"_s, u"click 2"_s, u"moved 2 3 [aaaa,bbbb,cccc,dddd,eeee]"_s}
        << QStringList{u"aaaa"_s, u"bbbb"_s, u"dddd"_s, u"cccc"_s, u"eeee"_s} << 3;
    QTest::newRow("started beside the tabs")
        << Equal << QPoint(350, 10) << QList<QPoint>{{155, 10}, {100, 10}} << QStringList{}
        << QStringList{u"aaaa"_s, u"bbbb"_s, u"cccc"_s, u"dddd"_s, u"eeee"_s} << -1;

    // A 50-pixel tab (128..177) dragged left over a 100-pixel one (26..125) moves only in the
    // neighbour's leftmost 50 pixels, and does not flip back while over the wide tab.
    QTest::newRow("narrow over wide")
        << QList<int>{200, 40} << QPoint(150, 10)
        << QList<QPoint>{{120, 10}, {76, 10}, {75, 10}, {90, 10}, {126, 10}}
        << QStringList{u"change 1"_s, u"click 1"_s, u"moved 1 0 [tttttttttttttttttttt,bbbb]"_s}
        << QStringList{u"bbbb"_s, u"tttttttttttttttttttt"_s} << 0;
}

void TPadTabSetInteractionTest::DragReorders() {
    QFETCH(QList<int>, Widths);
    QFETCH(QPoint, Press);
    QFETCH(QList<QPoint>, Path);
    TTestStrip S;
    for (int I = 0; I < Widths.size(); ++I) // letters by position, 't' for the wide one
        S.Tabs().Add(QString(Widths[I] / 10, Widths[I] > 100 ? u't' : QChar(char16_t(u'a' + I))));
    S.show();
    Drag(&S, Press, Path);
    QTEST(S.TakeLog(), "Events");
    QTEST(S.Tabs().Strings(), "Order");
    QTEST(S.TabIndex(), "Selected");
}

void TPadTabSetInteractionTest::DoubleClickOnButtonsIsDropped() {
    TShownStrip S({40, 40});
    const QPoint Points[] = {S.PickButton()->geometry().center(),
                             S.ScrollLeftButton()->geometry().center(),
                             S.ScrollRightButton()->geometry().center()};
    for (QPoint P : Points) {
        QTest::mouseDClick(&S, Qt::LeftButton, {}, P);
        QTest::mouseRelease(&S, Qt::LeftButton, {}, P);
    }
    QCOMPARE(S.TakeLog(), QStringList());

    for (QPoint P : {TabCentre(S, 1), QPoint(300, 10)}) {
        QTest::mouseDClick(&S, Qt::LeftButton, {}, P);
        QTest::mouseRelease(&S, Qt::LeftButton, {}, P);
    }
    QCOMPARE(S.TakeLog(), QStringList({u"change 1"_s, u"click 1"_s, u"dblclick"_s, u"dblclick"_s}));
}

void TPadTabSetInteractionTest::HoverFollowsPointer() {
    TShownStrip S({40, 40});
    HoverAt(&S, TabCentre(S, 1));
    QCOMPARE(S.MouseHoverTabIndex(), 1);
    HoverAt(&S, QPoint(300, 10));
    QCOMPARE(S.MouseHoverTabIndex(), -1);
    HoverAt(&S, TabCentre(S, 0));
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(&S, &Leave);
    QCOMPARE(S.MouseHoverTabIndex(), -1);
}

// Straight from a tab onto a button of the strip: the tab is drawn as it is without the
// pointer, whichever button it was.
void TPadTabSetInteractionTest::HoverEndsOnTheButtons() {
    TAppDataModule Skin;
    TShownStrip S({40, 40, 40, 40, 40, 40, 40, 40, 40});
    QVERIFY(QTest::qWaitForWindowExposed(&S));
    const QRect Tab = S.ItemRect(0);
    const QImage Plain = Drawn(&S, Tab);
    for (QWidget* Button :
         {static_cast<QWidget*>(S.PickButton()), static_cast<QWidget*>(S.ScrollRightButton())}) {
        QTest::mouseMove(&S, Tab.center());
        QTRY_VERIFY(Drawn(&S, Tab) != Plain);
        QTest::mouseMove(Button, Button->rect().center());
        QTRY_COMPARE(Drawn(&S, Tab), Plain);
    }
}

void TPadTabSetInteractionTest::WheelStepsOnePerNotch() {
    // Twenty tabs 40 wide, 8 shown at a time.
    TTestStrip S;
    S.AddShortCaptions(20);
    S.show();
    const struct {
        QList<int> Deltas;
        int First;
    } Cases[] = {
        {{-120}, 1},         // toward the user: toward the end
        {{120}, 0},          // away: toward the start
        {{120}, 0},          // already at the start
        {{-360}, 1},         // a burst of notches is still one step
        {{-60, -50}, 1},     // not a notch yet
        {{-10}, 2},          // now it is
        {{-60, 60, -60}, 2}, // turning back starts counting again
        {{0}, 2},            // no vertical turn at all
    };
    for (const auto& C : Cases) {
        HoverAt(&S, TabCentre(S, S.FirstTabIndex()));
        for (int D : C.Deltas)
            WheelAt(&S, QPoint(100, 10), D);
        QCOMPARE(S.FirstTabIndex(), C.First);
        QCOMPARE(S.MouseHoverTabIndex(), -1);
    }
    S.SetFirstTabIndex(12); // the row reaches the last tab
    WheelAt(&S, QPoint(100, 10), -120);
    QCOMPARE(S.FirstTabIndex(), 12);
    QCOMPARE(S.TabIndex(), -1);
}

void TPadTabSetInteractionTest::ScrollButtonsStepOncePerPress() {
    TTestStrip S;
    S.AddShortCaptions(20);
    S.show();
    QTest::mouseClick(S.ScrollRightButton(), Qt::LeftButton);
    QCOMPARE(S.FirstTabIndex(), 1);
    // The second press of a double click counts as a press.
    QTest::mouseDClick(S.ScrollRightButton(), Qt::LeftButton);
    QTest::mouseRelease(S.ScrollRightButton(), Qt::LeftButton);
    QCOMPARE(S.FirstTabIndex(), 2);
    QTest::mouseClick(S.ScrollRightButton(), Qt::RightButton);
    QCOMPARE(S.FirstTabIndex(), 2);
    QTest::mouseClick(S.ScrollLeftButton(), Qt::LeftButton);
    QCOMPARE(S.FirstTabIndex(), 1);
    QCOMPARE(S.TakeLog(), QStringList());
}

void TPadTabSetInteractionTest::PickMenuListsAllPages() {
    TShownStrip S({40, 250, 40});
    S.Tabs().Add(QStringLiteral("R&D"));
    S.SetTabIndex(2);
    S.TakeLog();

    TPickMenuRun Menu;
    Menu.Run(S, 0);
    QVERIFY(Menu.Opened);
    // 200 pixels: 17 characters and "..." for the 25-character caption.
    const QList<TMenuItem> Expected{{u"aaaa"_s, false},
                                    {QString(17, u'b') + u"..."_s, false},
                                    {u"cccc"_s, true},
                                    {u"R&&D"_s, false}};
    QCOMPARE(Menu.Items, Expected);
    // Only the selected page shows a mark; the others show no empty box either.
    QCOMPARE(Menu.Marked, QList<bool>({false, false, true, false}));
    QCOMPARE(Menu.TopLeft, S.PickButton()->mapToGlobal(QPoint(0, S.PickButton()->height())));
    QCOMPARE(S.TabIndex(), 0);
    QCOMPARE(S.TakeLog(), QStringList({u"change 0"_s, u"click 0"_s}));

    TPickMenuRun Cancelled;
    Cancelled.Run(S, -1);
    QVERIFY(Cancelled.Opened);
    QCOMPARE(S.TabIndex(), 0);
    QCOMPARE(S.TakeLog(), QStringList());
}

// Far more pages than the screen is high: one column that scrolls, opened with the selected
// page in view; typing the beginning of a title (letters, Chinese) goes to that page,
// End to the last one.
void TPadTabSetInteractionTest::PickMenuOfManyPagesScrollsAndFindsTypedTitles() {
    TShownStrip S({});
    for (int I = 0; I < 300; ++I)
        S.Tabs().Add(I == 200   ? QStringLiteral("Zebra")
                     : I == 250 ? QStringLiteral("中文标题")
                                : QStringLiteral("Page %1").arg(I + 1));
    S.SetTabIndex(150);
    const auto Open = [&S](const std::function<void(QMenu*)>& Keys) {
        // Once the menu has scrolled to the selected page.
        QTimer::singleShot(100, [Keys] {
            if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                Keys(Menu);
        });
        S.PopupPickMenu();
    };
    qsizetype Marked = -1;
    bool InView = false;
    QSet<int> Columns;
    Open([&](QMenu* Menu) {
        const QList<QAction*> Items = Menu->actions();
        const auto Checked = std::find_if(Items.cbegin(), Items.cend(),
                                          [](const QAction* Item) { return Item->isChecked(); });
        Marked = Checked - Items.cbegin();
        InView = Checked != Items.cend() && Menu->rect().contains(Menu->actionGeometry(*Checked));
        for (QAction* Item : Menu->actions())
            Columns.insert(Menu->actionGeometry(Item).left());
        QTest::keyClicks(Menu, QStringLiteral("zeb"));
        QTest::keyClick(Menu, Qt::Key_Return);
    });
    QCOMPARE(Marked, 150);
    QVERIFY(InView);
    QCOMPARE(Columns.size(), 1);
    QCOMPARE(S.TabIndex(), 200);

    Open([](QMenu* Menu) {
        // As an input method hands Chinese over.
        QInputMethodEvent Commit;
        Commit.setCommitString(QStringLiteral("中文"));
        QApplication::sendEvent(Menu, &Commit);
        QTest::keyClick(Menu, Qt::Key_Return);
    });
    QCOMPARE(S.TabIndex(), 250);
    Open([](QMenu* Menu) {
        QTest::keyClick(Menu, Qt::Key_End);
        QTest::keyClick(Menu, Qt::Key_Return);
    });
    QCOMPARE(S.TabIndex(), 299);
}

void TPadTabSetInteractionTest::PickButtonOpensMenuOnReleaseInside() {
    TShownStrip S({40});
    QWidget* Pick = S.PickButton();
    bool Opened = false;
    const auto CloseMenu = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* Menu = QApplication::activePopupWidget()) {
                Opened = true;
                Menu->close();
            }
        });
    };
    CloseMenu();
    QTest::mousePress(Pick, Qt::LeftButton);
    QTest::mouseRelease(Pick, Qt::LeftButton, {}, QPoint(40, 5)); // outside
    QCoreApplication::processEvents();
    QVERIFY(!Opened);
    QTest::mousePress(Pick, Qt::LeftButton);
    CloseMenu();
    QTest::mouseRelease(Pick, Qt::LeftButton);
    QVERIFY(Opened);
    QCOMPARE(S.TabIndex(), -1);
}

QTEST_MAIN(TPadTabSetInteractionTest)
#include "PadTabSetInteractionTest.moc"
