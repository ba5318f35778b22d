#include "ModalDialogs.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/InputFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class InputDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // OK follows the text while an empty value is refused; a blank is not empty.
    void OkFollowsTheText() {
        TInputForm Form;
        Form.SetData("c", "p", "", false, false);
        QVERIFY(!Form.OkButton->isEnabled());
        QTest::keyClicks(Form.ValueEdit, "a");
        QVERIFY(Form.OkButton->isEnabled());
        QTest::keyClick(Form.ValueEdit, Qt::Key_Backspace);
        QVERIFY(!Form.OkButton->isEnabled());
        QTest::keyClicks(Form.ValueEdit, " ");
        QVERIFY(Form.OkButton->isEnabled());
        Form.SetData("c", "p", "", false, true);
        QVERIFY(Form.OkButton->isEnabled());

        TInputMemoForm Memo;
        Memo.SetData("c", "p", "", false, 0);
        QVERIFY(!Memo.OkButton->isEnabled());
        QTest::keyClick(Memo.Memo, Qt::Key_Return);
        QVERIFY2(Memo.OkButton->isEnabled(), "a line break is text");
        Memo.Memo->SetText("");
        QVERIFY(!Memo.OkButton->isEnabled());
        Memo.SetData("c", "p", "", true, 0);
        QVERIFY(Memo.OkButton->isEnabled());
    }

    void InputDialogResults() {
        QString Value = "old";
        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QCOMPARE(Form->windowTitle(), "修改页面标题");
            QCOMPARE(Form->ValueEdit->text(), "old");
            QTest::keyClick(Form->ValueEdit, Qt::Key_A, Qt::ControlModifier);
            TypeText(Form->ValueEdit, " 新标题 ");
            QTest::keyClick(Form->ValueEdit, Qt::Key_Return);
        });
        QVERIFY(ShowInputDialog(nullptr, "修改页面标题", "标题:", Value, false, false));
        QCOMPARE(Value, " 新标题 ");

        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            TypeText(Form->ValueEdit, "x");
            QTest::keyClick(Form, Qt::Key_Escape);
        });
        QVERIFY(!ShowInputDialog(nullptr, "c", "p", Value, false, false));
        QCOMPARE(Value, " 新标题 ");

        WhenModalOpen<TInputForm>([](TInputForm* Form) { Form->close(); });
        QVERIFY(!ShowInputDialog(nullptr, "c", "p", Value, false, false));

        // Enter does nothing while OK is held back.
        Value.clear();
        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QTest::keyClick(Form->ValueEdit, Qt::Key_Return);
            QVERIFY(Form->isVisible());
            Form->CancelButton->click();
        });
        QVERIFY(!ShowInputDialog(nullptr, "c", "p", Value, false, false));

        WhenModalOpen<TInputForm>([](TInputForm* Form) {
            QCOMPARE(Form->ValueEdit->echoMode(), QLineEdit::Password);
            Form->OkButton->click();
        });
        Value = "secret";
        QVERIFY(ShowInputDialog(nullptr, "c", "p", Value, true, false));
        QCOMPARE(Value, "secret");
    }

    // Enter in the memo starts a line; the text comes back with CR LF and nothing added.
    void MemoDialogText() {
        QString Value;
        WhenModalOpen<TInputMemoForm>([](TInputMemoForm* Form) {
            QCOMPARE(QApplication::focusWidget(), Form->Memo);
            TypeText(Form->Memo, "第一行");
            QTest::keyClick(Form->Memo, Qt::Key_Return);
            TypeText(Form->Memo, "b c");
            QVERIFY(Form->isVisible());
            Form->OkButton->click();
        });
        QVERIFY(ShowInputMemoDialog(nullptr, "添加", "请输入自定义文本:", Value, false, 0));
        QCOMPARE(Value, "第一行\r\nb c");

        WhenModalOpen<TInputMemoForm>([](TInputMemoForm* Form) {
            QCOMPARE(Form->Memo->Text(), "第一行\r\nb c");
            QTest::keyClick(Form->Memo, Qt::Key_Escape);
        });
        QVERIFY(!ShowInputMemoDialog(nullptr, "修改", "请输入自定义文本:", Value, false, 0));
    }

    void MemoDialogResizes() {
        TInputMemoForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.size(), QSize(314, 216));
        QCOMPARE(Form.Memo->geometry(), QRect(8, 29, 298, 149));
        QCOMPARE(Form.OkButton->pos(), QPoint(147, 186));
        Form.resize(100, 100);
        QCOMPARE(Form.size(), QSize(250, 200));
        Form.resize(600, 400);
        QCOMPARE(Form.Memo->geometry(), QRect(8, 29, 584, 333));
        QCOMPARE(Form.CancelButton->geometry(), QRect(517, 370, 75, 21));
        QVERIFY(Form.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    // The memo's length limit counts CR LF units and cuts what was typed or pasted.
    void MemoMaxLength() {
        TMemo Memo;
        Memo.SetMaxLength(5);
        Memo.SetText("abc");
        Memo.Select(3, 0);
        TypeText(&Memo, "de");
        QTest::keyClick(&Memo, Qt::Key_Return);
        TypeText(&Memo, "f");
        QCOMPARE(Memo.Text(), "abcde");
        Memo.SetText("a");
        Memo.Select(1, 0);
        Memo.insertPlainText("\nxyz");
        QCOMPARE(Memo.Text(), "a\r\nxy");
        Memo.undo();
        QCOMPARE(Memo.Text(), "a");
    }
};

QTEST_MAIN(InputDialogsTest)
#include "InputDialogsTest.moc"
