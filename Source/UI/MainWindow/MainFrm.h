#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringView>

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QTimer;
class TLayerList;
class TMainEditing;
class TMainPages;
class TMainPresence;
struct TEditingActions;

// The note window: pages under a tab strip, the commands, the tray icon. It builds the window,
// its commands and menus, and wires its parts: the pages (TMainPages), the window's presence on
// the desktop (TMainPresence) and the editing commands (TMainEditing).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // ShownAtStart: the window is shown as soon as it is built.
    explicit TMainForm(bool ShownAtStart = false, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Writes what the window keeps: modified pages, placement, the selected page.
    void SaveAll();
    // The desktop session is ending: save everything and write the settings at once; pages that
    // cannot be written go to a rescue file. Shows nothing and never throws.
    void EndSession();

    // A command by its object name, the name of its row in the command table; null when there
    // is none.
    QAction* ActionByName(QStringView Name) const;

    // The window's parts. The pages: caption i of the strip, layer i, the editor on it and
    // stored page i are one page.
    TMainPages* Pages() const { return FPages; }
    TMainPresence* Presence() const { return FPresence; }
    TMainEditing* Editing() const { return FEditing.get(); }

    // The first showing places the window by the stored bounds.
    void setVisible(bool Visible) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    QFrame* FPanel1 = nullptr;
    QFrame* FTabSetPanel = nullptr;
    QFrame* FMemoPanel = nullptr;
    QMenu* FTabSetPopupMenu = nullptr;
    QMenu* FInsertMenu = nullptr;
    QTimer* FSaveTimer = nullptr;
    TLayerList* FLayerList = nullptr;
    TMainPages* FPages = nullptr;
    TMainPresence* FPresence = nullptr;
    // Not a child: it goes before the window's widget part, whose destruction still moves the
    // focus that the editing commands follow.
    std::unique_ptr<TMainEditing> FEditing;

    void FormCreate(bool ShownAtStart);
    void CreatePanels();
    // The command table and the menus (in their own file).
    void CreateActions();
    void CreateMenus();
    // The command of that name, which the command table has made.
    QAction* Command(QStringView Name) const;
    TEditingActions EditingActions() const;
    void ConnectActions();
    // SaveAll at the end of the run: nothing shown, unwritable pages rescued.
    void SaveAllAtEnd();

    void ExitActionExecute();
    void ReadmeActionExecute();
    // The settings commands.
    void ConfigActionExecute();
    void InsertConfigActionExecute();
    void SaveTimerTimer();
};
