#pragma once

#include "UI/BaseFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text; OK can be held back while the text is empty.
class TInputForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* Owner = nullptr);

    void SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                 bool AsPassword, bool AllowEmpty);
    // The text exactly as typed (not trimmed).
    void GetData(QString& Value) const;

    QLabel* PromptLabel;
    QLineEdit* ValueEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void ValueEditChange();

    bool FAllowEmpty = false;
};

// Shows the dialog modally; true and the new text in Value when confirmed with OK, otherwise
// false with Value untouched (Cancel, Esc, the close button).
bool ShowInputDialog(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value,
                     bool AsPassword = false, bool AllowEmpty = false);
