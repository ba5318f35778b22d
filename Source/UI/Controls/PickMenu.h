#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>

// The menu of all pages. However many there are, it is one column that scrolls (a menu too
// tall for the screen would otherwise spread into columns and leave pages out), it opens with
// the selected page in view, and typing the beginning of a title goes to the next
// page whose title begins with it (letters or Chinese characters, case ignored; the same letter
// again goes on to the next such page).
class TPickMenu : public QMenu {
    Q_OBJECT
public:
    // Keys typed within this time of each other make one text to look for.
    static constexpr int TypingPauseMs = 1000;

    explicit TPickMenu(QWidget* Parent);
    // Removes every page.
    void Clear();
    // Appends an item showing Caption for the page titled Title.
    QAction* AddPage(const QString& Caption, const QString& Title);
    // The item scrolled into view when the menu opens.
    void SetSelectedItem(QAction* Item) { FSelected = Item; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void Typed(const QString& Text);
    // The first page from From on (wrapping round) whose title begins with Text; -1 if none.
    int FindTitle(const QString& Text, int From) const;
    void ShowSelected();

    QStringList FTitles;
    QPointer<QAction> FSelected;
    QString FTyped;
    QElapsedTimer FSinceTyped;
};
