#include "UI/Dialogs/InputFrm.h"

#include "UI/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The form's client area is 256 x 86 inside a border of 6 pixels.
constexpr int FormBorder = 6;

} // namespace

TInputForm::TInputForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(QStringLiteral("输入"));
    setFixedSize(256 + 2 * FormBorder, 86 + 2 * FormBorder);
    auto* Client = new QWidget(this);
    Client->setGeometry(FormBorder, FormBorder, 256, 86);

    PromptLabel = new QLabel(Client);
    PromptLabel->move(5, 6);
    ValueEdit = new QLineEdit(Client);
    ValueEdit->setGeometry(5, 25, 246, 20);
    // The prompt names the field for a screen reader.
    PromptLabel->setBuddy(ValueEdit);
    OkButton = new QPushButton(QStringLiteral("确定"), Client);
    OkButton->setGeometry(50, 58, 75, 21);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), Client);
    CancelButton->setGeometry(138, 58, 75, 21);

    connect(ValueEdit, &QLineEdit::textChanged, this, &TInputForm::ValueEditChange);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ValueEdit->setFocus();
}

void TInputForm::SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                         bool AsPassword, bool AllowEmpty) {
    setWindowTitle(Caption);
    PromptLabel->setText(Prompt);
    PromptLabel->adjustSize();
    FAllowEmpty = AllowEmpty;
    if (AsPassword) {
        ValueEdit->setEchoMode(QLineEdit::Password);
        ValueEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    ValueEdit->setText(Value);
    ValueEdit->selectAll();
    ValueEditChange();
}

void TInputForm::GetData(QString& Value) const {
    Value = ValueEdit->text();
}

void TInputForm::ValueEditChange() {
    OkButton->setEnabled(FAllowEmpty || !ValueEdit->text().isEmpty());
}

bool ShowInputDialog(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value,
                     bool AsPassword, bool AllowEmpty) {
    TModalForm<TInputForm> Form(new TInputForm(Owner));
    Form->SetData(Caption, Prompt, Value, AsPassword, AllowEmpty);
    if (Form.Exec() != mrOk)
        return false;
    Form->GetData(Value);
    return true;
}
