// The tab strip's captions, selection and layout: which tabs are shown, where tabs and
// buttons lie, and what the strip tells its owner.

#include "PadTabSetTestStrip.h"
#include "Platform/Core/AppExceptions.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QRect ButtonRect(const QWidget* W) {
    return W->geometry();
}

// Shown run and scroll button states in one comparable line.
QString RowState(const TCustomPadTabSet& S) {
    // A scroll button is expected to be enabled exactly when tabs are hidden on its side. With
    // five tabs, "first 0 shown 4" therefore goes with left off and right on.
    return QStringLiteral("first %1 shown %2 left %3 right %4")
        .arg(S.FirstTabIndex())
        .arg(S.VisibleTabCount())
        .arg(S.ScrollLeftButton()->isEnabled() ? u"on"_s : u"off"_s)
        .arg(S.ScrollRightButton()->isEnabled() ? u"on"_s : u"off"_s);
}

// Turns a thrown list error into its message so that it can be compared. If Action finishes
// normally the result is a null string, which differs from every expected message; an exception of
// another type is not caught here.
QString ErrorOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const EListError& E) {
        return E.Message();
    }
    return QString();
}

} // namespace

// Qt Test calls the private slots one by one and runs a slot with a matching _data function once
// per table row. Each test builds its own strip, so no selection, scroll position or log carries
// over between tests or rows.
class TPadTabSetModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void WorkedExample();
    void Geometry_data();
    void Geometry();
    void SelectionRules();
    void SelectingScrollsTabIntoView();
    void DeletionKeepsIndexAndTellsOwner_data();
    void DeletionKeepsIndexAndTellsOwner();
    void InsertAndClear();
    void ListIndexErrors();
    void WideningBringsHiddenTabsBack();
    void DeletingWithoutSelectionNeverShowsMissingTabs();
};

void TPadTabSetModelTest::WorkedExample() {
    TTestStrip S(400, 25);
    S.AddCaptions({40, 120, 60, 90, 30});
    QCOMPARE(S.TakeLog(), QStringList());
    QList<int> Widths;
    for (int I = 0; I < 5; ++I)
        Widths << S.ItemWidth(I);
    // A tab is its caption plus 10 pixels, capped at 100: 40 gives 50, 120 would give 130 and is
    // cut, and 90 just reaches the cap.
    QCOMPARE(Widths, QList<int>({50, 100, 70, 100, 40}));
    // Tabs start at x = 26 with 2 pixels between them. The first four need 52 + 102 + 72 + 102 =
    // 328 of the 339 pixels available; the fifth would bring that to 370.
    QCOMPARE(RowState(S), QStringLiteral("first 0 shown 4 left off right on"));
    // The left edge is 26 + 52 + 102 = 180. A QRect made from two points includes both corners, so
    // a right edge of 249 means a width of 70.
    QCOMPARE(S.ItemRect(2), QRect(QPoint(180, 2), QPoint(249, 24)));
    // A tab that is scrolled out of the row has an empty rectangle, which is how callers can tell
    // it from a shown one.
    QCOMPARE(S.ItemRect(4), QRect(0, 0, 0, 0));
    QCOMPARE(S.ItemAtPos(QPoint(180, 2)), 2);
    QCOMPARE(S.ItemAtPos(QPoint(250, 10)), -1); // right edge is exclusive, then the gap
    QCOMPARE(S.ItemAtPos(QPoint(180, 1)), -1);

    // The row moves no further than needed: leaving out tab 0 frees 52 pixels, and 370 - 52 = 318
    // fits, so tabs 1 to 4 are shown.
    S.SetTabIndex(4);
    // The change event comes before the index is set, because its handler may still refuse; the
    // click event comes afterwards and already reads the new index.
    QCOMPARE(S.TakeLog(), QStringList({u"change 4"_s, u"click 4"_s}));
    QCOMPARE(S.TabIndex(), 4);
    QCOMPARE(RowState(S), QStringLiteral("first 1 shown 4 left on right off"));
    QCOMPARE(S.ItemRect(0), QRect(0, 0, 0, 0));
    QCOMPARE(S.ItemRect(1).left(), 26);
}

void TPadTabSetModelTest::Geometry_data() {
    QTest::addColumn<int>("Width");
    QTest::addColumn<int>("Height");
    QTest::addColumn<int>("Ppi");
    QTest::addColumn<QList<int>>("Captions");
    QTest::addColumn<int>("Shown");
    QTest::addColumn<QRect>("FirstTab");
    QTest::addColumn<QRect>("Pick");
    QTest::addColumn<QRect>("Left");
    QTest::addColumn<QRect>("Right");

    // At 96 DPI: tabs 23 high at (26, 2); pick 22 x 18 at (2, 2); scroll buttons 15 x 15 at
    // y = 2, 32 and 17 pixels from the right edge.
    QTest::newRow("empty") << 185 << 25 << 96 << QList<int>{} << 0 << QRect(0, 0, 0, 0)
                           << QRect(2, 2, 22, 18) << QRect(153, 2, 15, 15) << QRect(168, 2, 15, 15);
    // 500 characters measure 5000 pixels, yet the cap keeps the tab at 100.
    QTest::newRow("one caption far wider than the strip")
        << 400 << 25 << 96 << QList<int>{5000} << 1 << QRect(26, 2, 100, 23) << QRect(2, 2, 22, 18)
        << QRect(368, 2, 15, 15) << QRect(383, 2, 15, 15);
    // The parts around the tabs take 61 pixels (400 - 339), more than the whole strip has. The tab
    // shrinks to width 0 but still counts as shown.
    QTest::newRow("no room for tabs still shows one")
        << 60 << 25 << 96 << QList<int>{40, 40} << 1 << QRect(26, 2, 0, 23) << QRect(2, 2, 22, 18)
        << QRect(28, 2, 15, 15) << QRect(43, 2, 15, 15);
    // Offsets and padding grow by half, 26 to 39 and 10 to 15, but the test strip's text measure
    // ignores the DPI. A caption of 40 therefore gives a tab of 40 + 15 = 55.
    QTest::newRow("150 percent") << 600 << 38 << 144 << QList<int>{40, 40} << 2
                                 << QRect(39, 3, 55, 35) << QRect(3, 3, 33, 30)
                                 << QRect(549, 5, 23, 23) << QRect(572, 5, 23, 23);
}

void TPadTabSetModelTest::Geometry() {
    QFETCH(int, Width);
    QFETCH(int, Height);
    QFETCH(int, Ppi);
    QFETCH(QList<int>, Captions);
    TTestStrip S(Width, Height);
    S.SetScalePixelsPerInch(Ppi);
    for (int W : Captions)
        S.Tabs().Add(QString(W / 10, u'x'));
    // QTEST compares with the named column of the current row, which is why the expected columns
    // are not fetched above.
    QTEST(S.VisibleTabCount(), "Shown");
    QTEST(S.ItemRect(0), "FirstTab");
    QTEST(ButtonRect(S.PickButton()), "Pick");
    QTEST(ButtonRect(S.ScrollLeftButton()), "Left");
    QTEST(ButtonRect(S.ScrollRightButton()), "Right");
    if (Captions.isEmpty()) {
        QCOMPARE(S.TabIndex(), -1);
        QCOMPARE(RowState(S), QStringLiteral("first 0 shown 0 left off right off"));
        for (QPoint P : {QPoint(0, 0), QPoint(30, 10), QPoint(100, 24)})
            QCOMPARE(S.ItemAtPos(P), -1);
    }
    // The missing room also limits tabs outside the shown run, so the second tab has width 0 as
    // well.
    if (Width == 60)
        QCOMPARE(S.ItemWidth(1), 0);
}

void TPadTabSetModelTest::SelectionRules() {
    TTestStrip S;
    S.AddCaptions({40, 40, 40});
    S.SetTabIndex(1);
    S.TakeLog();

    S.SetTabIndex(1);
    QCOMPARE(S.TakeLog(), QStringList()); // no change, no events

    // With three tabs the valid range is -1 to 2, where -1 means no selection. A bad index must
    // throw before any event is sent or the selection moves.
    for (int Bad : {-2, 3, 100}) {
        QCOMPARE(ErrorOf([&] { S.SetTabIndex(Bad); }), QStringLiteral("Tab index out of bounds"));
        QCOMPARE(S.TabIndex(), 1);
    }
    QCOMPARE(S.TakeLog(), QStringList());

    // With Refuse set the handler clears Allow, so the change is announced, the old index stays
    // and no click follows.
    S.Refuse = true;
    S.SetTabIndex(2);
    QCOMPARE(S.TakeLog(), QStringList({u"change 2"_s}));
    QCOMPARE(S.TabIndex(), 1);
    S.Refuse = false;

    S.SetTabIndex(-1);
    QCOMPARE(S.TakeLog(), QStringList({u"change -1"_s, u"click -1"_s}));

    // Filling the strip selects tab 0 and reports it like a selection by index. Emptying it below
    // drops the selection without an event.
    S.SetTabs({u"x"_s, u"y"_s});
    QCOMPARE(S.TakeLog(), QStringList({u"change 0"_s, u"click 0"_s}));
    QCOMPARE(S.Tabs().Strings(), QStringList({u"x"_s, u"y"_s}));
    S.SetTabs({});
    QCOMPARE(S.TabIndex(), -1);
    QCOMPARE(S.TakeLog(), QStringList());
}

void TPadTabSetModelTest::SelectingScrollsTabIntoView() {
    // Twenty tabs 40 wide; with gaps 42 each, 8 fit into 339 pixels.
    TTestStrip S;
    S.AddShortCaptions(20);
    QCOMPARE(RowState(S), QStringLiteral("first 0 shown 8 left off right on"));

    // Tab 15 becomes the last one shown, 8 to 15. Selecting tab 3 afterwards makes it the first
    // one shown, since it lies left of the row.
    S.SetTabIndex(15);
    QCOMPARE(RowState(S), QStringLiteral("first 8 shown 8 left on right on"));
    S.SetTabIndex(3);
    QCOMPARE(RowState(S), QStringLiteral("first 3 shown 8 left on right on"));

    S.SetFirstTabIndex(12);
    QCOMPARE(RowState(S), QStringLiteral("first 12 shown 8 left on right off"));
    // Starting at 13 would leave seven tabs and a free place at the end, so the row returns to 12.
    S.ScrollNext(); // the back-fill pulls the row back at once
    QCOMPARE(RowState(S), QStringLiteral("first 12 shown 8 left on right off"));
    S.SetFirstTabIndex(20); // ignored
    S.SetFirstTabIndex(-1);
    QCOMPARE(S.FirstTabIndex(), 12);

    S.SetFirstTabIndex(0);
    S.ScrollPrev();
    QCOMPARE(RowState(S), QStringLiteral("first 0 shown 8 left off right on"));
    S.ScrollNext();
    QCOMPARE(RowState(S), QStringLiteral("first 1 shown 8 left on right on"));

    // Renaming the selected last tab to a wider title keeps it in view.
    S.SetTabIndex(19);
    QCOMPARE(RowState(S), QStringLiteral("first 12 shown 8 left on right off"));
    // The new title makes the tab 90 + 10 = 100 wide. Tabs 14 to 18 and the wide one take 5 * 42 +
    // 102 = 312 pixels; adding tab 13 would need 354, so the row now starts at 14.
    S.Tabs().Put(19, QString(9, u'w'));
    QVERIFY(!S.ItemRect(19).isEmpty());
    QCOMPARE(RowState(S), QStringLiteral("first 14 shown 6 left on right off"));
}

void TPadTabSetModelTest::DeletionKeepsIndexAndTellsOwner_data() {
    QTest::addColumn<int>("Count");
    QTest::addColumn<int>("Selected");
    QTest::addColumn<int>("Deleted");
    QTest::addColumn<int>("NewIndex");
    QTest::addColumn<QStringList>("Events");
    // Deleting the selected tab is reported by a click event alone, without a change event, so the
    // owner cannot refuse it.
    QTest::newRow("selected last tab") << 3 << 2 << 2 << 1 << QStringList{u"click 1"_s};
    QTest::newRow("only tab") << 1 << 0 << 0 << -1 << QStringList{u"click -1"_s};
    QTest::newRow("selected middle tab") << 4 << 1 << 1 << 1 << QStringList{u"click 1"_s};
    // The index keeps its number when an earlier tab goes. After tab 0 is deleted, index 2 names
    // the caption that stood at 3, and no event is sent.
    QTest::newRow("before the selection") << 4 << 2 << 0 << 2 << QStringList{};
    QTest::newRow("after the selection") << 4 << 1 << 3 << 1 << QStringList{};
    QTest::newRow("no selection") << 3 << -1 << 1 << -1 << QStringList{};
}

void TPadTabSetModelTest::DeletionKeepsIndexAndTellsOwner() {
    QFETCH(int, Count);
    QFETCH(int, Selected);
    QFETCH(int, Deleted);
    TTestStrip S;
    // Captions of growing length keep the tabs distinct.
    for (int I = 0; I < Count; ++I)
        S.Tabs().Add(QString(I + 1, u'x'));
    S.SetTabIndex(Selected);
    S.TakeLog();
    S.Tabs().Delete(Deleted);
    QTEST(S.TabIndex(), "NewIndex");
    QTEST(S.TakeLog(), "Events");
    QCOMPARE(S.Tabs().Count(), Count - 1);
}

void TPadTabSetModelTest::InsertAndClear() {
    TTestStrip S;
    S.AddCaptions({40, 40, 40});
    S.SetTabIndex(1);
    S.TakeLog();
    // Inserting at or before the selected index moves the index up by one, so the same caption
    // stays selected. Inserting at 5, the end of a list of five, leaves it alone.
    S.Tabs().Insert(1, QStringLiteral("new"));
    QCOMPARE(S.TabIndex(), 2);
    S.Tabs().Insert(0, QStringLiteral("new"));
    QCOMPARE(S.TabIndex(), 3);
    S.Tabs().Insert(5, QStringLiteral("end"));
    QCOMPARE(S.TabIndex(), 3);
    QCOMPARE(S.Tabs()[3], QStringLiteral("bbbb"));
    S.Tabs().Put(3, QStringLiteral("renamed"));
    QCOMPARE(S.Tabs()[3], QStringLiteral("renamed"));
    // "renamed" has 7 characters: 70 + 10 = 80.
    QCOMPARE(S.ItemWidth(3), 80);
    QCOMPARE(S.TakeLog(), QStringList());

    S.SetFirstTabIndex(2);
    // Unlike deleting the only tab, which reports "click -1", clearing the list drops the
    // selection silently.
    S.Tabs().Clear();
    QCOMPARE(S.TabIndex(), -1);
    QCOMPARE(RowState(S), QStringLiteral("first 0 shown 0 left off right off"));
    QCOMPARE(S.TakeLog(), QStringList());
}

void TPadTabSetModelTest::ListIndexErrors() {
    TTestStrip S;
    S.AddCaptions({40, 40});
    // Each message carries the offending index. Insert accepts an index equal to the count, so 3
    // is the first bad one for two tabs, while the target of a move must be an existing index.
    const struct {
        const char* What;
        std::function<void()> Action;
        QString Message;
    } Cases[] = {
        {"read", [&] { (void)S.Tabs()[2]; }, u"List index out of bounds (2)"_s},
        {"put", [&] { S.Tabs().Put(-1, u"x"_s); }, u"List index out of bounds (-1)"_s},
        {"delete", [&] { S.Tabs().Delete(5); }, u"List index out of bounds (5)"_s},
        {"insert", [&] { S.Tabs().Insert(3, u"x"_s); }, u"List index out of bounds (3)"_s},
        {"move", [&] { S.Tabs().Move(0, 2); }, u"List index out of bounds (2)"_s},
    };
    for (const auto& C : Cases)
        QVERIFY2(ErrorOf(C.Action) == C.Message, C.What);
    // A failed call must leave the list as it was.
    QCOMPARE(S.Tabs().Strings(), QStringList({u"aaaa"_s, u"bbbb"_s}));
}

void TPadTabSetModelTest::WideningBringsHiddenTabsBack() {
    TTestStrip S;
    S.AddShortCaptions(20);
    S.SetTabIndex(19);
    QCOMPARE(RowState(S), QStringLiteral("first 12 shown 8 left on right off"));
    S.show(); // a hidden widget gets its resize events only when shown
    QVERIFY(QTest::qWaitForWindowExposed(&S));
    S.resize(600, 25); // 539 pixels hold 12 tabs
    QCOMPARE(RowState(S), QStringLiteral("first 8 shown 12 left on right off"));
    // All twenty tabs need 20 * 42 = 840 pixels and 939 are available, so the row goes back to tab
    // 0.
    S.resize(1000, 25);
    QCOMPARE(RowState(S), QStringLiteral("first 0 shown 20 left off right off"));
}

void TPadTabSetModelTest::DeletingWithoutSelectionNeverShowsMissingTabs() {
    // 185 pixels hold one 100-pixel tab; with no selection, deleting an earlier tab would
    // leave the row starting past the last tab.
    TTestStrip S(185, 25);
    S.AddCaptions({200, 200, 200});
    S.SetFirstTabIndex(2);
    QCOMPARE(RowState(S), QStringLiteral("first 2 shown 1 left on right off"));
    // The start index 2 is past the end once two tabs remain, so the row must be pulled back to 1
    // even though no selection moves it.
    S.Tabs().Delete(0);
    QCOMPARE(RowState(S), QStringLiteral("first 1 shown 1 left on right off"));
    QCOMPARE(S.ItemRect(1), QRect(26, 2, 100, 23));
    // Grabbing the widget runs its painting over the corrected row.
    QVERIFY(!S.grab().isNull());
}

QTEST_MAIN(TPadTabSetModelTest)
#include "PadTabSetModelTest.moc"
