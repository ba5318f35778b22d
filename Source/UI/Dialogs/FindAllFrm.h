#pragma once

#include "Core/Search/FindInPages.h"
#include "UI/BaseFrm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TFollowOwner;
class TMainPages;

// Find in all pages: a modeless dialog whose list shows every match of the search text in every
// page, one row per match (page title, line number, the line with the match highlighted), and
// follows the text as it is typed. Enter or a double click on a row asks for that match
// (OnGoTo); Enter in the search field takes the selected row, the first one at first.
//
// The texts are taken whenever the dialog becomes the active window: while it is, nobody can
// edit a page, so every keystroke searches the same texts without asking the editors again.
// It opens beside the note window, and goes and comes back with it.
class TFindAllDialog : public TBaseForm {
    Q_OBJECT
public:
    // Rows shown at most; past that a note says that there are more.
    static constexpr int MaxRows = 500;
    // Typing waits this long for the next key before searching.
    static constexpr int TypingDelayMs = 120;
    // Characters of a long line shown before the match.
    static constexpr int ContextChars = 40;
    static constexpr int MaxLineChars = 160;

    // Data roles of the line column: where the match is in the shown text.
    enum { MatchStartRole = Qt::UserRole + 1, MatchLengthRole };

    using TPagesFunc = std::function<QList<TPageText>()>;
    TFindAllDialog(QWidget* Owner, TPagesFunc Pages);

    QLineEdit* FindEdit = nullptr;
    QCheckBox* MatchCaseCheck = nullptr;
    QTreeWidget* ResultList = nullptr;
    QLabel* NoteLabel = nullptr;

    // Shows the dialog or brings it forward, with the search text selected for typing over.
    void Execute();
    // Takes the pages' texts again and searches at once.
    void Refresh();
    // The match of a row.
    const TPageMatch& RowMatch(int Row) const { return FResult.Matches.at(Row); }

Q_SIGNALS:
    // The user chose a match: page Page, Length units from Pos in its text.
    void OnGoTo(int Page, int Pos, int Length);

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Search();
    void FillRows();
    QTreeWidgetItem* NewRow(const TPageMatch& Match) const;
    void GoToRow(QTreeWidgetItem* Item);
    void PlaceBesideOwner();

    TPagesFunc FPages;
    TFindInPagesSession FSession;
    TFindInPagesResult FResult;
    // The length of the text the rows were found for.
    int FFoundLength = 0;
    QTimer* FTypingTimer = nullptr;
    TFollowOwner* FFollowOwner = nullptr;
    bool FPlaced = false;
};

// Opens the note window's find-in-all-pages dialog (made at the first use): a chosen match
// selects its page in Pages, with the match selected and the keyboard in the editor.
void ExecuteFindAll(QWidget* Window, TMainPages* Pages);
