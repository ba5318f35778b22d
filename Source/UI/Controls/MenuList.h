#pragma once

#include <QWidgetAction>

#include <functional>

class QListView;

// Many items of a menu in one scrolling list inside it. A menu makes an object, a size and a
// connection for every action it holds, and adding or removing one looks through all the others:
// a hundred thousand of them take seconds to put in and again to show. The list asks for the
// captions of the rows in view only, so that it opens at once whatever the count.
//
// The mouse and the keys work the list as they work a menu's items: a click or Enter chooses
// the row, the arrows move through the rows, Esc closes the menu.
class TMenuList : public QWidgetAction {
    Q_OBJECT
public:
    using TCaptionFunc = std::function<QString(int Row)>;

    explicit TMenuList(QObject* Parent);
    // Count rows, row I shown as Caption(I) when it comes into view.
    void SetItems(int Count, TCaptionFunc Caption);
    int Count() const;
    // The caption of row I as the list shows it.
    QString Caption(int Row) const;

Q_SIGNALS:
    // Row was chosen; the menu is closed.
    void Chosen(int Row);

protected:
    QWidget* createWidget(QWidget* Parent) override;

private:
    class TModel;
    TModel* FModel;
    void Choose(int Row, QWidget* List);
};
