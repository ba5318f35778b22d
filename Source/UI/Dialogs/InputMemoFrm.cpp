/*
 * Asks for a text of several lines in a modal, resizable dialog. ShowInputMemoDialog fills the
 * form with SetData, runs it and, after OK, takes the text back with GetData. In between, each
 * change of the memo runs MemoChange, which decides from FAllowEmpty and the text length whether
 * OK can be pressed.
 */
#include "UI/Dialogs/InputMemoFrm.h"

#include "UI/Controls/PadMemo.h"
#include "UI/MsgBox.h"

#include <QLabel>
#include <QPushButton>

TInputMemoForm::TInputMemoForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowFlags(DialogWindowFlags(true));
    setWindowTitle(QStringLiteral("输入"));
    setMinimumSize(250, 200);

    PromptLabel = new QLabel(this);
    PromptLabel->move(8, 10);
    Memo = new TMemo(this);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The prompt names the editor for a screen reader.
    PromptLabel->setBuddy(Memo);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    resize(314, 216);

    connect(Memo, &QPlainTextEdit::textChanged, this, &TInputMemoForm::MemoChange);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Memo->setFocus();
}

void TInputMemoForm::SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                             bool AllowEmpty, int MaxLength) {
    setWindowTitle(Caption);
    PromptLabel->setText(Prompt);
    PromptLabel->adjustSize();
    Memo->SetMaxLength(MaxLength);
    // Set before SetText, whose change signal may already run MemoChange; the direct call at the
    // end settles OK even if no signal comes.
    FAllowEmpty = AllowEmpty;
    Memo->SetText(Value);
    MemoChange();
}

void TInputMemoForm::GetData(QString& Value) const {
    Value = Memo->Text();
}

void TInputMemoForm::resizeEvent(QResizeEvent* Event) {
    // The memo keeps its distance to all four sides; the buttons stay at the lower right.
    const int W = width(), H = height();
    // At the minimum size of 250 x 200 the memo is 234 x 133 and the buttons stand at x = 83 and
    // 167, y = 170.
    Memo->setGeometry(8, 29, W - 16, H - 67);
    OkButton->setGeometry(W - 167, H - 30, 75, 21);
    CancelButton->setGeometry(W - 83, H - 30, 75, 21);
    TBaseForm::resizeEvent(Event);
}

void TInputMemoForm::MemoChange() {
    OkButton->setEnabled(FAllowEmpty || Memo->TextLength() > 0);
}

bool ShowInputMemoDialog(QWidget* Owner, const QString& Caption, const QString& Prompt,
                         QString& Value, bool AllowEmpty, int MaxLength) {
    TModalForm<TInputMemoForm> Form(new TInputMemoForm(Owner));
    Form->SetData(Caption, Prompt, Value, AllowEmpty, MaxLength);
    // Any other result returns before Value is written.
    if (Form.Exec() != mrOk)
        return false;
    Form->GetData(Value);
    return true;
}
