#pragma once

#include "UI/BaseFrm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMemo;

// What the two input dialogs share: a prompt above the text, OK and Cancel, and OK held back
// while the text is empty unless an empty text is allowed.
class TCustomInputForm : public TBaseForm {
    Q_OBJECT
public:
    // The text exactly as typed (not trimmed).
    void GetData(QString& Value) const { Value = FText(); }

    QLabel* PromptLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    explicit TCustomInputForm(QWidget* Owner);

    // The prompt and the buttons on Area, made after the text field (whose text Text gives)
    // so that the keyboard goes from the field to OK and Cancel; the form places them.
    void CreateControls(QWidget* Area, std::function<QString()> Text);
    void SetCaption(const QString& Caption, const QString& Prompt, bool AllowEmpty);
    void TextChange();

private:
    std::function<QString()> FText;
    bool FAllowEmpty = false;
};

// Asks for one line of text.
class TInputForm : public TCustomInputForm {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* Owner = nullptr);

    void SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                 bool AsPassword, bool AllowEmpty);

    QLineEdit* ValueEdit;
};

// Asks for a text of several lines; resizable, the memo grows with the window. Enter in the
// memo starts a new line. The text comes back with lines separated by CR LF, no line break
// added at the end.
class TInputMemoForm : public TCustomInputForm {
    Q_OBJECT
public:
    explicit TInputMemoForm(QWidget* Owner = nullptr);

    // MaxLength 0 means no limit.
    void SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                 bool AllowEmpty, int MaxLength);

    TMemo* Memo;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

// Shows the dialog modally; true and the new text in Value when confirmed with OK, otherwise
// false with Value untouched (Cancel, Esc, the close button).
bool ShowInputDialog(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value,
                     bool AsPassword = false, bool AllowEmpty = false);
// The same for a text of several lines.
bool ShowInputMemoDialog(QWidget* Owner, const QString& Caption, const QString& Prompt,
                         QString& Value, bool AllowEmpty = false, int MaxLength = 0);
