#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QFrame;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The note window: pages under a tab strip, the commands, the tray icon.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    void ShowMainForm();
    void HideMainForm();
    // Writes what the window keeps: modified pages, placement, the selected page.
    void SaveAll();
    // The desktop session is ending: save everything and write the settings at once.
    void EndSession();

    QAction* ActionByName(const QString& Name) const;

    // Components, named as the rest of the program refers to them.
    QFrame* Panel1 = nullptr;
    QFrame* TabSetPanel = nullptr;
    QFrame* MemoPanel = nullptr;
    QMenu* TabSetPopupMenu = nullptr;
    QMenu* TrayPopupMenu = nullptr;
    QMenu* InsertMenu = nullptr;
    QAction* InsertN1Item = nullptr;
    QAction* InsertN2Item = nullptr;
    QAction* TrayPopShowMainFormItem = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;
    QTimer* SaveTimer = nullptr;

    QAction* LoadFromFileAction = nullptr;
    QAction* SaveToFileAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* HideAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* ReplaceAction = nullptr;
    QAction* NewPageAction = nullptr;
    QAction* DeletePageAction = nullptr;
    QAction* ChgPageTitleAction = nullptr;
    QAction* NextPageAction = nullptr;
    QAction* PrevPageAction = nullptr;
    QAction* FontAction = nullptr;
    QAction* BgColorAction = nullptr;
    QAction* WordWrapAction = nullptr;
    QAction* InsertLineAction = nullptr;
    QAction* InsertDateAction = nullptr;
    QAction* InsertLineDateAction = nullptr;
    QAction* InsertConfigAction = nullptr;
    QAction* StayOnTopAction = nullptr;
    QAction* ConfigAction = nullptr;
    QAction* ReadmeAction = nullptr;
    QAction* HotKeyListAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* PopupPickMenuAction = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void CreatePanels();
    void CreateActions();
    void CreateMenus();
    void CreateTray();
    void ConnectActions();
    void UpdateTrayMenu();

    void ExitActionExecute();
    void ReadmeActionExecute();
    void HideActionExecute();
    void TrayPopShowMainFormItemClick();
    void SaveTimerTimer();
};

// The one note window of the run; null before it is created and after it is destroyed.
extern TMainForm* MainForm;
