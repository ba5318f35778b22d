#pragma once

#include "UI/BaseFrm.h"

class QLabel;
class QPushButton;
class TMemo;

// Asks for a text of several lines; resizable, the memo grows with the window. Enter in the
// memo starts a new line; OK can be held back while the text is empty.
class TInputMemoForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TInputMemoForm(QWidget* Owner = nullptr);

    // MaxLength 0 means no limit.
    void SetData(const QString& Caption, const QString& Prompt, const QString& Value,
                 bool AllowEmpty, int MaxLength);
    // The whole text as typed: lines separated by CR LF, no line break added at the end.
    void GetData(QString& Value) const;

    QLabel* PromptLabel;
    TMemo* Memo;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void MemoChange();

    bool FAllowEmpty = false;
};

// As ShowInputDialog, for a text of several lines.
bool ShowInputMemoDialog(QWidget* Owner, const QString& Caption, const QString& Prompt,
                         QString& Value, bool AllowEmpty = false, int MaxLength = 0);
