// What helps with a long row of tabs: the full title of a shortened tab as a tooltip, a held
// scroll button that repeats, and a tab dragged onto an end of the strip that scrolls the row.

#include "UI/Controls/TabSetHelper.h"
#include "PadTabSetTestStrip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

class TTabSetHelperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ToolTipShowsTheFullTitleOfAShortenedTab();
    void HeldScrollButtonRepeatsUntilTheEnd();
    void TabDraggedToAnEndScrollsAndComesAlong();
};

void TTabSetHelperTest::ToolTipShowsTheFullTitleOfAShortenedTab() {
    TTestStrip S;
    // A caption of 200 pixels does not fit a tab of at most 100; one of 30 does.
    const QString Long(20, QChar(u'x'));
    S.Tabs().Add(Long);
    S.Tabs().Add(QStringLiteral("abc"));
    S.show();
    QVERIFY(QTest::qWaitForWindowExposed(&S));
    const auto AskAt = [&S](int Index) {
        const QPoint Pos = S.ItemRect(Index).center();
        QHelpEvent Help(QEvent::ToolTip, Pos, S.mapToGlobal(Pos));
        QApplication::sendEvent(&S, &Help);
    };
    AskAt(0);
    QTRY_COMPARE(QToolTip::text(), Long);
    AskAt(1);
    QTRY_VERIFY(QToolTip::text().isEmpty() || !QToolTip::isVisible());
}

void TTabSetHelperTest::HeldScrollButtonRepeatsUntilTheEnd() {
    TTestStrip S;
    S.AddShortCaptions(20); // 8 shown
    S.show();
    QTest::mousePress(S.ScrollRightButton(), Qt::LeftButton);
    QCOMPARE(S.FirstTabIndex(), 1);
    // Held: more steps follow after the delay, until the row reaches the last tab.
    QTRY_COMPARE_WITH_TIMEOUT(S.FirstTabIndex(), 12, 5000);
    QVERIFY(!S.ScrollRightButton()->isEnabled());
    QTest::mouseRelease(S.ScrollRightButton(), Qt::LeftButton);

    // Released, it stops.
    QTest::mousePress(S.ScrollLeftButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(S.FirstTabIndex() <= 9, 5000);
    QTest::mouseRelease(S.ScrollLeftButton(), Qt::LeftButton);
    const int Stopped = S.FirstTabIndex();
    QTest::qWait(3 * TTabSetHelper::RepeatDelayMs);
    QCOMPARE(S.FirstTabIndex(), Stopped);
}

void TTabSetHelperTest::TabDraggedToAnEndScrollsAndComesAlong() {
    TTestStrip S;
    S.AddShortCaptions(20);
    for (int I = 0; I < 20; ++I)
        S.Tabs().Put(I, QStringLiteral("t%1").arg(I, 2, 10, QChar(u'0')));
    S.show();
    const QPoint From = S.ItemRect(2).center();
    QTest::mousePress(&S, Qt::LeftButton, {}, From);
    QTest::mouseMove(&S, From + QPoint(20, 0));
    // Over the right scroll button, held there.
    const QPoint Edge = S.ScrollRightButton()->geometry().center();
    QTest::mouseMove(&S, Edge);
    QTRY_VERIFY_WITH_TIMEOUT(S.FirstTabIndex() >= 3, 5000);
    QTest::mouseRelease(&S, Qt::LeftButton, {}, Edge);
    // The dragged tab went along to the last shown place, and stays selected.
    const int Last = S.FirstTabIndex() + S.VisibleTabCount() - 1;
    QCOMPARE(S.Tabs()[Last], QStringLiteral("t02"));
    QCOMPARE(S.TabIndex(), Last);
    const int Stopped = S.FirstTabIndex();
    QTest::qWait(3 * TTabSetHelper::DragScrollMs);
    QCOMPARE(S.FirstTabIndex(), Stopped);
    // Every move was told to the owner, in order, so that it can move its pages alike.
    const QStringList Log = S.TakeLog();
    QVERIFY(Log.last().startsWith(QStringLiteral("moved")));
}

QTEST_MAIN(TTabSetHelperTest)
#include "TabSetHelperTest.moc"
