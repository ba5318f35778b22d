/*
 * Asks the user for a text in a modal dialog, of one line or of several. Each Show function hands
 * ExecInput a setup step that fills the new form through SetData. While the user types, the
 * field's change signal runs TextChange, which reads the field through FText and enables or
 * disables OK; after OK, GetData reads the result through the same FText. A form therefore has to
 * call CreateControls before its SetData can run.
 */
#include "UI/Dialogs/InputFrm.h"

#include "UI/Controls/PadMemo.h"
#include "UI/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

// The single-line form's client area is 256 x 86 inside a border of 6 pixels.
constexpr int FormBorder = 6;

// Shows a new Form modally after Setup; Value as the input form above describes.
template <class TForm>
bool ExecInput(QWidget* Owner, QString& Value, const std::function<void(TForm&)>& Setup) {
    TModalForm<TForm> Form(new TForm(Owner));
    Setup(*Form.Get());
    // Leaving before GetData is what keeps the caller's Value unchanged when the dialog is not
    // confirmed.
    if (Form.Exec() != mrOk)
        return false;
    Form->GetData(Value);
    return true;
}

} // namespace

// ---- what both forms share ----

TCustomInputForm::TCustomInputForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(tr("输入"));
}

void TCustomInputForm::CreateControls(QWidget* Area, std::function<QString()> Text) {
    FText = std::move(Text);
    PromptLabel = new QLabel(Area);
    OkButton = new QPushButton(tr("确定"), Area);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("取消"), Area);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the new FAllowEmpty but leaves OK as it was, so each SetData ends with TextChange.
void TCustomInputForm::SetCaption(const QString& Caption, const QString& Prompt, bool AllowEmpty) {
    setWindowTitle(Caption);
    PromptLabel->setText(Prompt);
    // No layout manages the label, so it has to be resized to its new text or a long prompt would
    // be cut off.
    PromptLabel->adjustSize();
    FAllowEmpty = AllowEmpty;
}

void TCustomInputForm::TextChange() {
    // Only a text of length 0 holds OK back: a single space already enables it.
    OkButton->setEnabled(FAllowEmpty || !FText().isEmpty());
}

// ---- one line ----

TInputForm::TInputForm(QWidget* Owner) : TCustomInputForm(Owner) {
    setFixedSize(256 + 2 * FormBorder, 86 + 2 * FormBorder);
    auto* Client = new QWidget(this);
    Client->setGeometry(FormBorder, FormBorder, 256, 86);
    ValueEdit = new QLineEdit(Client);
    ValueEdit->setGeometry(5, 25, 246, 20);
    CreateControls(Client, [this] { return ValueEdit->text(); });
    PromptLabel->move(5, 6);
    // The prompt names the field for a screen reader.
    PromptLabel->setBuddy(ValueEdit);
    OkButton->setGeometry(50, 58, 75, 21);
    CancelButton->setGeometry(138, 58, 75, 21);
    connect(ValueEdit, &QLineEdit::textChanged, this, &TInputForm::TextChange);
    ValueEdit->setFocus();
}

void TInputForm::SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                         bool AsPassword, bool AllowEmpty) {
    SetCaption(Caption, Prompt, AllowEmpty);
    if (AsPassword) {
        ValueEdit->setEchoMode(QLineEdit::Password);
        ValueEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // FAllowEmpty is already set here, because setText may run TextChange through the signal. An
    // empty Value in a new field changes nothing and sends no signal, so TextChange is also called
    // directly below.
    ValueEdit->setText(Value);
    ValueEdit->selectAll();
    TextChange();
}

// ---- several lines ----

TInputMemoForm::TInputMemoForm(QWidget* Owner) : TCustomInputForm(Owner) {
    setWindowFlags(DialogWindowFlags(true));
    setMinimumSize(250, 200);
    Memo = new TMemo(this);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CreateControls(this, [this] { return Memo->Text(); });
    PromptLabel->move(8, 10);
    PromptLabel->setBuddy(Memo);
    // resizeEvent places the memo and both buttons, so all three must exist before the form gets
    // its first size event.
    resize(314, 216);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TInputMemoForm::TextChange);
    Memo->setFocus();
}

void TInputMemoForm::SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                             bool AllowEmpty, int MaxLength) {
    SetCaption(Caption, Prompt, AllowEmpty);
    Memo->SetMaxLength(MaxLength);
    Memo->SetText(Value);
    TextChange();
}

void TInputMemoForm::resizeEvent(QResizeEvent* Event) {
    // The memo keeps its distance to all four sides; the buttons stay at the lower right.
    const int W = width(), H = height();
    // At 314 x 216 the memo is 298 x 149 and ends at y = 178; the buttons start at y = 186, at x =
    // 147 and 231, and Cancel ends 8 pixels from the right edge.
    Memo->setGeometry(8, 29, W - 16, H - 67);
    OkButton->setGeometry(W - 167, H - 30, 75, 21);
    CancelButton->setGeometry(W - 83, H - 30, 75, 21);
    TBaseForm::resizeEvent(Event);
}

bool ShowInputDialog(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value,
                     bool AsPassword, bool AllowEmpty) {
    // Capturing by reference is fine because ExecInput runs the setup before it returns, and
    // before GetData writes to the same Value.
    return ExecInput<TInputForm>(Owner, Value, [&](TInputForm& Form) {
        Form.SetData(Caption, Prompt, Value, AsPassword, AllowEmpty);
    });
}

bool ShowInputMemoDialog(QWidget* Owner, const QString& Caption, const QString& Prompt,
                         QString& Value, bool AllowEmpty, int MaxLength) {
    return ExecInput<TInputMemoForm>(Owner, Value, [&](TInputMemoForm& Form) {
        Form.SetData(Caption, Prompt, Value, AllowEmpty, MaxLength);
    });
}
