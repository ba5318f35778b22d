/*
 * Checks the shortcut list window by reading its table, sending it keys and measuring it on
 * screen. Most tests build a TShortcutsForm on the stack, show it and wait until it is exposed
 * before they look at it, since positions and sizes count only once the window is laid out. The
 * modal test goes through ShowShortcutList instead and drives the form from timers. Rows turns the
 * table into strings, so content and the absence of changes can be compared as plain lists.
 */
#include "UI/Dialogs/ShortcutsFrm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TShortcutsFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ListsEveryShortcutInAlignedColumns();
    void ListIsReadOnlyButCopies();
    void TextKeepsItsMarginAtAnySize();
    void EscClosesTheModalList();
    void OpensCentredOverItsOwner();
    void SavesScreenshot();
};

namespace {

// Every row of the table as "keys | description"; a gap between groups as an empty string.
QStringList Rows(const QTableWidget* Table) {
    QStringList Result;
    for (int Row = 0; Row < Table->rowCount(); ++Row) {
        // Both cells of a row need an item, gap rows too: item() returns null for a cell that was
        // never set.
        const QString Keys = Table->item(Row, 0)->text(), What = Table->item(Row, 1)->text();
        Result.append(Keys.isEmpty() && What.isEmpty() ? QString() : Keys + u" | "_s + What);
    }
    return Result;
}

} // namespace

void TShortcutsFormTest::ListsEveryShortcutInAlignedColumns() {
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    const QStringList Shown = Rows(Form.Table);
    QCOMPARE(Shown.first(), QStringLiteral("Ctrl+F | 查找字符串。"));
    QCOMPARE(Shown.last(), QStringLiteral("Shift+Ctrl+Tab | 显示上一页。"));
    QCOMPARE(Shown.count(QString()), 5); // six groups
    QVERIFY(!Shown.contains(QStringLiteral(" | ")));
    for (const char* Row : {"Ctrl+H 或 Ctrl+R | 替换字符串。", "Shift+Ctrl+F | 在所有页面中查找。",
                            "Ctrl+N 或 F4 | 新建页面。", "Alt+Del | 删除页面。",
                            "Shift+Alt+Del | 删除页面，不放入回收站。", "F2 | 修改页面标题。",
                            "Shift+Ctrl+T | 恢复删除的页面。", "F6 | 窗口保持在最顶层",
                            "Ctrl+Enter 或 Ctrl+J | 对光标之前的一行字符进行计算。",
                            "Alt+0..9 | 切换页面。", "Alt+D | 弹出页面切换菜单。"})
        QVERIFY2(Shown.contains(QString::fromUtf8(Row)), Row);

    // Every description starts at the same place, right of the widest key, which is shown whole.
    const QFontMetrics Metrics(Form.Table->font());
    const int DescriptionLeft = Form.Table->visualRect(Form.Table->model()->index(0, 1)).left();
    for (int Row = 0; Row < Form.Table->rowCount(); ++Row) {
        QCOMPARE(Form.Table->visualRect(Form.Table->model()->index(Row, 1)).left(),
                 DescriptionLeft);
        // Strictly less, so the key text fits with room to spare and is not cut short.
        QVERIFY(Metrics.horizontalAdvance(Form.Table->item(Row, 0)->text()) <
                Form.Table->columnWidth(0));
    }
}

void TShortcutsFormTest::ListIsReadOnlyButCopies() {
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    const QStringList Before = Rows(Form.Table);
    Form.Table->setFocus();
    Form.Table->setCurrentCell(0, 0);
    // In an editable table these keys could start an edit or clear a cell; the rows must come out
    // as they went in.
    for (const Qt::Key Key : {Qt::Key_X, Qt::Key_Delete, Qt::Key_F2, Qt::Key_Return})
        QTest::keyClick(Form.Table, Key);
    QTest::keyClick(Form.Table, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Rows(Form.Table), Before);

    // The keys above may have moved the selection, so it is set afresh: row 0, then Shift+Down
    // adds row 1. The copy has a tab between the columns and a newline after each row, the last
    // included.
    Form.Table->clearSelection();
    Form.Table->selectRow(0);
    QTest::keyClick(Form.Table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Form.Table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Ctrl+F\t查找字符串。\nCtrl+H 或 Ctrl+R\t替换字符串。\n"));
}

void TShortcutsFormTest::TextKeepsItsMarginAtAnySize() {
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    for (const QSize Size : {QSize(352, 346), QSize(700, 600), QSize(200, 150)}) {
        Form.resize(Size);
        QCoreApplication::processEvents();
        const QRect Inner = Form.Table->contentsRect();
        const QRect Text = Form.Table->viewport()->geometry();
        const int ScrollBarWidth = Form.Table->verticalScrollBar()->width();
        QCOMPARE(Text.left() - Inner.left(), 4);
        QCOMPARE(Text.top() - Inner.top(), 4);
        QCOMPARE(Inner.bottom() - Text.bottom(), 4);
        // The scroll bar's width comes off at each size. With an inner right edge of 339 and a bar
        // 16 wide, the text must end at 319.
        QCOMPARE(Inner.right() - ScrollBarWidth - Text.right(), 4);
    }
    Form.showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(Form.Table->viewport()->geometry().top() - Form.Table->contentsRect().top(), 4);
}

void TShortcutsFormTest::EscClosesTheModalList() {
    QWidget Owner;
    Owner.show();
    bool Closed = false;
    // ShowShortcutList returns only after the list is closed, so the key press is queued before
    // the call and runs while the list is open.
    QTimer::singleShot(0, [&] {
        auto* Form = Owner.findChild<TShortcutsForm*>();
        QVERIFY(Form);
        QVERIFY(QTest::qWaitForWindowExposed(Form));
        Form->Table->setFocus();
        QTest::keyClick(Form->Table, Qt::Key_Escape);
        Closed = !Form->isVisible();
    });
    // A failed check leaves only the lambda above, with the list still open. After five seconds
    // this rejects it, so the test fails on Closed instead of hanging.
    QTimer Guard;
    Guard.setSingleShot(true);
    connect(&Guard, &QTimer::timeout, [&] {
        if (auto* Form = Owner.findChild<TShortcutsForm*>())
            Form->reject();
    });
    Guard.start(5000);
    ShowShortcutList(&Owner);
    QVERIFY(Closed);
    // The call must leave no form behind under the owner.
    QVERIFY(!Owner.findChild<TShortcutsForm*>());
}

void TShortcutsFormTest::OpensCentredOverItsOwner() {
    QWidget Owner;
    Owner.setGeometry(100, 80, 800, 600);
    Owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Owner));
    TShortcutsForm Form(&Owner);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    const QPoint Offset = Form.frameGeometry().center() - Owner.frameGeometry().center();
    // The horizontal and vertical offsets are added: 2 and -2 pass, 3 and 2 do not.
    QVERIFY2(Offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(Offset.x()).arg(Offset.y())));
}

// Set NOTELARK_SCREENSHOT_DIR to keep a picture of the window for a look.
void TShortcutsFormTest::SavesScreenshot() {
    const QString Dir = qEnvironmentVariable("NOTELARK_SCREENSHOT_DIR");
    if (Dir.isEmpty())
        QSKIP("NOTELARK_SCREENSHOT_DIR not set");
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("shortcut-list.png"))));
}

QTEST_MAIN(TShortcutsFormTest)
#include "ShortcutsFrmTest.moc"
