#pragma once

#include "Core/Search/PageFilter.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QPointer>

class QLineEdit;
class QListView;

// The pages as the switcher lists them for the filter's result: a title match shows the title,
// a text match the title and the line that matched.
class TPageSwitcherModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void SetPages(const QStringList& Titles, const QStringList& Texts);
    void Filter(const QString& Typed);
    // The page shown in Row, or -1.
    int PageAt(int Row) const;
    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    TPageFilter FFilter;
    QStringList FTitles;
    QStringList FTexts;
    QString FTyped;
    QString MatchedLine(int Page) const;
};

// The page switcher: a small panel over the note window with a field to type in and the list
// of pages it narrows (TPageFilter). Enter (or a click) chooses the page; Esc closes the panel
// and gives the keyboard back to where it was; so does the keyboard leaving it.
class TPageSwitcher : public QFrame {
    Q_OBJECT
public:
    explicit TPageSwitcher(QWidget* Window);

    // Opens over the window with every page listed and Current's row selected.
    void Open(const QStringList& Titles, const QStringList& Texts, int Current);
    QLineEdit* FilterEdit() const { return FEdit; }
    QListView* List() const { return FList; }

Q_SIGNALS:
    // The user chose page Index; the panel has closed.
    void PageChosen(int Index);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* FEdit;
    QListView* FList;
    TPageSwitcherModel* FModel;
    // Where the keyboard was before the panel opened.
    QPointer<QWidget> FFocusBefore;

    void Place();
    void TextEdited(const QString& Text);
    void SelectRow(int Row);
    void Choose();
    void Close(bool RestoreFocus);
    bool KeyPressed(const QKeyEvent* Event);
};
