#include "ShortcutsFrm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

class TShortcutsFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void TextHasTheExactLinesAndGroups();
    void MemoIsReadOnlyButCopies();
    void TextKeepsItsMarginAtAnySize();
    void EscClosesTheModalList();
    void OpensCentredOverItsOwner();
    void SavesScreenshot();
};

void TShortcutsFormTest::TextHasTheExactLinesAndGroups() {
    const QString Text = TShortcutsForm::ShortcutText();
    QVERIFY(Text.startsWith(QStringLiteral("Ctrl+F") + QString(10, ' ') +
                            QStringLiteral("  -  查找字符串。\r\n")));
    QVERIFY(Text.endsWith(QStringLiteral("\r\nShift+Ctrl+Tab    -  显示上一页。\r\n")));
    QVERIFY(!Text.endsWith(QStringLiteral("\r\n\r\n")));

    // Six groups of 21 lines; every key column is 16 wide, the two with "或" are 15.
    const QStringList Lines = Text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(Lines.count(QString()), 5);
    QCOMPARE(Lines.size() - 5, 21);
    for (const QString& Line : Lines) {
        if (Line.isEmpty())
            continue;
        const qsizetype Separator = Line.indexOf(QStringLiteral("  -  "));
        QVERIFY2(Separator > 0, qPrintable(Line));
        QCOMPARE(Separator, Line.contains(QStringLiteral("或")) ? 15 : 16);
    }
    QVERIFY(Text.contains(QStringLiteral("F6                -  窗口保持在最顶层\r\n")));
    QVERIFY(Text.contains(QStringLiteral("Alt+0..9          -  切换页面。\r\n")));
    QVERIFY(!Text.contains(QStringLiteral("\r\n\r\n\r\n")));
}

void TShortcutsFormTest::MemoIsReadOnlyButCopies() {
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QString Shown = TShortcutsForm::ShortcutText();
    Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(Form.Memo->toPlainText(), Shown);

    Form.Memo->setFocus();
    QTest::keyClick(Form.Memo, Qt::Key_X);
    QTest::keyClick(Form.Memo, Qt::Key_Delete);
    QTest::keyClick(Form.Memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form.Memo->toPlainText(), Shown);

    QTest::keyClick(Form.Memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Form.Memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(Form.Memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), Shown.section('\n', 0, 0));
}

void TShortcutsFormTest::TextKeepsItsMarginAtAnySize() {
    TShortcutsForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    for (const QSize Size : {QSize(352, 346), QSize(700, 600), QSize(200, 150)}) {
        Form.resize(Size);
        QCoreApplication::processEvents();
        const QRect Inner = Form.Memo->contentsRect();
        const QRect Text = Form.Memo->viewport()->geometry();
        const int ScrollBarWidth = Form.Memo->verticalScrollBar()->width();
        QCOMPARE(Text.left() - Inner.left(), 4);
        QCOMPARE(Text.top() - Inner.top(), 4);
        QCOMPARE(Inner.bottom() - Text.bottom(), 4);
        QCOMPARE(Inner.right() - ScrollBarWidth - Text.right(), 4);
    }
    Form.showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(Form.Memo->viewport()->geometry().top() - Form.Memo->contentsRect().top(), 4);
}

void TShortcutsFormTest::EscClosesTheModalList() {
    QWidget Owner;
    Owner.show();
    bool Closed = false;
    QTimer::singleShot(0, [&] {
        auto* Form = Owner.findChild<TShortcutsForm*>();
        QVERIFY(Form);
        QVERIFY(QTest::qWaitForWindowExposed(Form));
        Form->Memo->setFocus();
        QTest::keyClick(Form->Memo, Qt::Key_Escape);
        Closed = !Form->isVisible();
    });
    QTimer Guard;
    Guard.setSingleShot(true);
    connect(&Guard, &QTimer::timeout, [&] {
        if (auto* Form = Owner.findChild<TShortcutsForm*>())
            Form->reject();
    });
    Guard.start(5000);
    ShowShortcutList(&Owner);
    QVERIFY(Closed);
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
