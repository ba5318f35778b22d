/*
 * Drives the one-line input dialog, the memo input dialog and the memo's length limit with
 * simulated keys and clicks. Forms are either built directly and filled through SetData, or opened
 * by ShowInputDialog and ShowInputMemoDialog, which return only once the dialog has closed. For
 * those calls a handler is queued with WhenModalOpen beforehand; it checks the open form and then
 * ends it. Value goes in as the starting text and comes back as the result, and later steps reuse
 * it, so the steps inside a test depend on their order.
 */
#include "ModalDialogs.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/InputFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class InputDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // OK follows the text while an empty value is refused; a blank is not empty.
    void OkFollowsTheText() {
        TInputForm Form;
        Form.SetData(u"c"_s, u"p"_s, u""_s, false, false);
        QVERIFY(!Form.OkButton->isEnabled());
        QTest::keyClicks(Form.ValueEdit, u"a"_s);
        QVERIFY(Form.OkButton->isEnabled());
        QTest::keyClick(Form.ValueEdit, Qt::Key_Backspace);
        QVERIFY(!Form.OkButton->isEnabled());
        QTest::keyClicks(Form.ValueEdit, u" "_s);
        QVERIFY(Form.OkButton->isEnabled());
        // The last argument now allows an empty value, so the same empty text that disabled OK at
        // the start leaves it enabled.
        Form.SetData(u"c"_s, u"p"_s, u""_s, false, true);
        QVERIFY(Form.OkButton->isEnabled());

        TInputMemoForm Memo;
        Memo.SetData(u"c"_s, u"p"_s, u""_s, false, 0);
        QVERIFY(!Memo.OkButton->isEnabled());
        QTest::keyClick(Memo.Memo, Qt::Key_Return);
        QVERIFY2(Memo.OkButton->isEnabled(), "a line break is text");
        Memo.Memo->SetText(u""_s);
        QVERIFY(!Memo.OkButton->isEnabled());
        // The memo form takes its allow-empty flag as the fourth argument; in the one-line form
        // the fourth switches to password display and the fifth allows empty text.
        Memo.SetData(u"c"_s, u"p"_s, u""_s, true, 0);
        QVERIFY(Memo.OkButton->isEnabled());
    }

    void InputDialogResults() {
        QString Value = u"old"_s;
        // Queued before ShowInputDialog, because that call blocks until this handler has ended the
        // form.
        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QCOMPARE(Form->windowTitle(), u"修改页面标题"_s);
            QCOMPARE(Form->ValueEdit->text(), u"old"_s);
            // Ctrl+A selects "old" so that the typing replaces it; without it the old text would
            // still be part of the result.
            QTest::keyClick(Form->ValueEdit, Qt::Key_A, Qt::ControlModifier);
            TypeText(Form->ValueEdit, u" 新标题 "_s);
            QTest::keyClick(Form->ValueEdit, Qt::Key_Return);
        });
        QVERIFY(ShowInputDialog(nullptr, u"修改页面标题"_s, u"标题:"_s, Value, false, false));
        // The blanks at both ends must survive: the dialog hands back what was typed, untrimmed.
        QCOMPARE(Value, u" 新标题 "_s);

        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            TypeText(Form->ValueEdit, u"x"_s);
            QTest::keyClick(Form, Qt::Key_Escape);
        });
        QVERIFY(!ShowInputDialog(nullptr, u"c"_s, u"p"_s, Value, false, false));
        // The typed x is dropped on Escape, and the caller's variable keeps what it held before.
        QCOMPARE(Value, u" 新标题 "_s);

        WhenModalOpen<TInputForm>([](TInputForm* Form) { Form->close(); });
        QVERIFY(!ShowInputDialog(nullptr, u"c"_s, u"p"_s, Value, false, false));

        // Enter does nothing while OK is held back.
        Value.clear();
        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QTest::keyClick(Form->ValueEdit, Qt::Key_Return);
            // Still visible after Enter means that the key did not accept the form. The handler
            // then has to cancel, or the blocked call would never return.
            QVERIFY(Form->isVisible());
            Form->CancelButton->click();
        });
        QVERIFY(!ShowInputDialog(nullptr, u"c"_s, u"p"_s, Value, false, false));

        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QCOMPARE(Form->ValueEdit->echoMode(), QLineEdit::Password);
            Form->OkButton->click();
        });
        // Setting Value after queuing the handler is in time, as the handler runs only once the
        // form is open.
        Value = u"secret"_s;
        QVERIFY(ShowInputDialog(nullptr, u"c"_s, u"p"_s, Value, true, false));
        QCOMPARE(Value, u"secret"_s);
    }

    // Enter in the memo starts a line; the text comes back with CR LF and nothing added.
    void MemoDialogText() {
        QString Value;
        WhenModalOpen<TInputMemoForm>([](TInputMemoForm* Form) {
            QCOMPARE(QApplication::focusWidget(), Form->Memo);
            TypeText(Form->Memo, u"第一行"_s);
            QTest::keyClick(Form->Memo, Qt::Key_Return);
            TypeText(Form->Memo, u"b c"_s);
            QVERIFY(Form->isVisible());
            Form->OkButton->click();
        });
        QVERIFY(ShowInputMemoDialog(nullptr, u"添加"_s, u"请输入自定义文本:"_s, Value, false, 0));
        QCOMPARE(Value, u"第一行\r\nb c"_s);

        WhenModalOpen<TInputMemoForm>([](TInputMemoForm* Form) {
            // The result of the first dialog is the input of this one, so the CR LF break is
            // checked going in as well as coming out.
            QCOMPARE(Form->Memo->Text(), u"第一行\r\nb c"_s);
            QTest::keyClick(Form->Memo, Qt::Key_Escape);
        });
        QVERIFY(!ShowInputMemoDialog(nullptr, u"修改"_s, u"请输入自定义文本:"_s, Value, false, 0));
    }

    void MemoDialogResizes() {
        TInputMemoForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.size(), QSize(314, 216));
        QCOMPARE(Form.Memo->geometry(), QRect(8, 29, 298, 149));
        QCOMPARE(Form.OkButton->pos(), QPoint(147, 186));
        // 100 x 100 is below the form's minimum, so the size stops at 250 x 200.
        Form.resize(100, 100);
        QCOMPARE(Form.size(), QSize(250, 200));
        Form.resize(600, 400);
        // The memo keeps its margins: 8 on each side, so 600 - 16 = 584, and 38 below, so 400 - 29
        // - 38 = 333. The first size gives 314 - 16 = 298 and 216 - 29 - 38 = 149 in the same way.
        QCOMPARE(Form.Memo->geometry(), QRect(8, 29, 584, 333));
        QCOMPARE(Form.CancelButton->geometry(), QRect(517, 370, 75, 21));
        QVERIFY(Form.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    // The memo's length limit counts CR LF units and cuts what was typed or pasted.
    void MemoMaxLength() {
        TMemo Memo;
        Memo.SetMaxLength(5);
        Memo.SetText(u"abc"_s);
        Memo.Select(3, 0);
        // "abc" and "de" fill the limit of 5, so the line break and the f that follow are both
        // refused.
        TypeText(&Memo, u"de"_s);
        QTest::keyClick(&Memo, Qt::Key_Return);
        TypeText(&Memo, u"f"_s);
        QCOMPARE(Memo.Text(), u"abcde"_s);
        Memo.SetText(u"a"_s);
        Memo.Select(1, 0);
        // The \n counts as two units: a, CR, LF, x and y make 5 and the z is cut. One undo then
        // takes back the insertion together with its cut.
        Memo.insertPlainText(u"\nxyz"_s);
        QCOMPARE(Memo.Text(), u"a\r\nxy"_s);
        Memo.undo();
        QCOMPARE(Memo.Text(), u"a"_s);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for its meta-object to be built.
QTEST_MAIN(InputDialogsTest)
#include "InputDialogsTest.moc"
