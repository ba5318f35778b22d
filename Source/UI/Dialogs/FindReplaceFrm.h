#pragma once

#include "UI/BaseFrm.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TFollowOwner;

// What the find and replace dialogs share: the search text, match case, whole word, the find
// next and cancel buttons. Both are modeless and only hidden when closed, so that they keep
// their text and options from one opening to the next; the buttons that search are available
// only while there is a text to search for. An open dialog goes away and comes back with its
// owner window, so it is never left alone on the desktop nor found behind that window.
class TSearchDialog : public TBaseForm {
    Q_OBJECT
public:
    QLineEdit* FindEdit = nullptr;
    QCheckBox* MatchCaseCheck = nullptr;
    QCheckBox* WholeWordCheck = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* CancelButton = nullptr;

    QString FindText() const;
    bool MatchCase() const;
    bool WholeWord() const;
    // Shows the dialog, or brings it forward when it is open already, with the search text
    // selected for typing over.
    void Execute();

Q_SIGNALS:
    // The find next button.
    void OnFind();

protected:
    TSearchDialog(QWidget* Owner, const QString& Caption);
    // Adds a labelled line edit as the next row of the fields.
    QLineEdit* AddField(const QString& Caption);
    QPushButton* AddButton(const QString& Caption);
    // Below the fields, left of the buttons; holds the check boxes.
    QHBoxLayout* OptionsRow() const { return FOptions; }
    // The Tab key's order: the text fields, the options (the check boxes, then Extra), the
    // buttons; each dialog calls it once its controls are all there.
    void OrderTabs(const QList<QWidget*>& ExtraOptions = {});

private:
    void UpdateButtons();

    QGridLayout* FFields = nullptr;
    QHBoxLayout* FOptions = nullptr;
    QVBoxLayout* FButtons = nullptr;
    QList<QPushButton*> FSearchButtons;
    QList<QLineEdit*> FFieldEdits;
    TFollowOwner* FFollowOwner = nullptr;
};

// The find dialog: search text, direction (down at first), match case, whole word, find next.
class TFindDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* Owner);

    QRadioButton* UpRadio = nullptr;
    QRadioButton* DownRadio = nullptr;

    bool Down() const;
};

// The replace dialog: search text, replacement, match case, whole word, find next, replace and
// replace all.
class TReplaceDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* Owner);

    QLineEdit* ReplaceEdit = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;

    QString ReplaceText() const;

Q_SIGNALS:
    // The replace button (All false) or the replace all button (All true).
    void OnReplace(bool All);
};
