#pragma once

#include "BaseFrm.h"

class QAction;
class QPlainTextEdit;

// A read-only list of the program's keyboard shortcuts. The list is fixed text: it describes
// the default keys and does not read the actual assignments.
class TShortcutsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TShortcutsForm(QWidget* Owner = nullptr);

    // The whole list, lines ended by CR LF, one empty line between groups.
    static QString ShortcutText();

    QPlainTextEdit* Memo = nullptr;
    QAction* CloseAction = nullptr;

private:
    void FormCreate();
    void FillShortcutText();
    void SetMemoMargins();
    void CloseActionExecute();
};

// Shows the shortcut list modally over Owner; the window is gone when this returns.
void ShowShortcutList(QWidget* Owner);
