#pragma once

#include "UI/BaseFrm.h"

class QAction;
class QTableWidget;

// A read-only list of the program's keyboard shortcuts: keys in one column, what they do in the
// other, one empty row between groups. The list is fixed: it describes the default keys and
// does not read the actual assignments.
class TShortcutsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TShortcutsForm(QWidget* Owner = nullptr);

    struct TShortcutLine {
        QString Keys;
        QString Description;
    };
    // The groups of the list, in order.
    static QList<QList<TShortcutLine>> ShortcutGroups();

    QTableWidget* Table = nullptr;
    QAction* CloseAction = nullptr;
    QAction* CopyAction = nullptr;

private:
    void FormCreate();
    void FillShortcutTable();
    void SetTableMargins();
    void CloseActionExecute();
    void CopyActionExecute();
};

// Shows the shortcut list modally over Owner; the window is gone when this returns.
void ShowShortcutList(QWidget* Owner);
