#pragma once

#include "Core/Search/TextSearch.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

class QAction;
class QFrame;
class QMenu;
class QTimer;
class TMainPages;
class TMainPresence;
class TLayerList;
class TPadMemo;
class TFindDialog;
class TPadTabSet;
class TReplaceDialog;
class TSearchDialog;
class TSysHotKey;

// The note window: pages under a tab strip, the commands, the tray icon. It builds the window,
// its commands and menus, and wires its parts: the pages (TMainPages), the window's presence on
// the desktop (TMainPresence) and the editing commands.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // ShownAtStart: the window is shown as soon as it is built.
    explicit TMainForm(bool ShownAtStart = false, QWidget* Parent = nullptr);
    ~TMainForm() override;

    void ShowMainForm();
    // A second start's show request: the window comes to the front with the keyboard.
    void ShowRequested();
    void HideMainForm();
    // Writes what the window keeps: modified pages, placement, the selected page.
    void SaveAll();
    // The desktop session is ending: save everything and write the settings at once; pages that
    // cannot be written go to a rescue file. Shows nothing and never throws.
    void EndSession();

    QAction* ActionByName(const QString& Name) const;

    // ---- window, tray and placement: what the settings command calls ----
    // Writes or removes the autostart entry, then registers the hot key, both from AppConfig.
    void ApplySystemConfig();
    // Switches every hot key on (registering it) or off, e.g. while a dialog edits them.
    void EnableHotKeys(bool Value);
    // The hot key was pressed: hides the window when it is shown and active, otherwise shows
    // and activates it.
    void SysHotKeyHotKeys0HotKey();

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
    QTimer* SaveTimer = nullptr;
    TLayerList* LayerList = nullptr;
    TSysHotKey* SysHotKey = nullptr;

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
    QAction* FindAllAction = nullptr;
    QAction* RestorePageAction = nullptr;
    QAction* PageSwitcherAction = nullptr;

    // The pages: caption i of the strip, layer i, the editor on it and stored page i are one page.
    TMainPages* Pages() const { return FPages; }
    TPadTabSet* TabSet() const;
    TPadMemo* ActiveMemo() const;
    int PageCount() const;
    TPadMemo* PageMemo(int Index);
    void SaveModifiedPages();
    void InitAllMargins();
    void SetAllWordWrap(bool Value);
    // The first showing places the window by the stored bounds.
    void setVisible(bool Visible) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    // Last search (find and replace dialogs).
    QString FFindText;
    QString FReplaceText;
    TMainPages* FPages = nullptr;
    TMainPresence* FPresence = nullptr;

    void FormCreate(bool ShownAtStart);
    void CreatePanels();
    // The command table and the menus (in their own file).
    void CreateActions();
    void CreateMenus();
    void ConnectActions();
    void ApplyConfig();
    // SaveAll at the end of the run: nothing shown, unwritable pages rescued.
    void SaveAllAtEnd();

    void ExitActionExecute();
    void ReadmeActionExecute();
    void SaveTimerTimer();
    // ---- editing commands ----
public:
    // The note font with its colour, and the background colour: every editor takes them from
    // MemoPanel. An invalid Color is the desktop's own colour for text fields.
    void SetMemoPanelFont(const QFont& Font, const QColor& TextColor);
    void SetMemoPanelColor(const QColor& Color);
    // The note font, the background colour and word wrap (the command's check mark and every
    // editor) as AppConfig holds them; for the settings applied at start.
    void ApplyEditorConfig();

private:
    // Options of the last search; empty at start.
    TSearchOptions FSearchOptions;
    // Created when first opened, then only hidden.
    TFindDialog* FindDialog = nullptr;
    TReplaceDialog* ReplaceDialog = nullptr;
    QColor FMemoTextColor;
    QColor FMemoBgColor;
    // Where the open and save dialogs start next; the home folder until one was used.
    QString FLastFileFolder;
    // The insert texts the Insert menu's items were built from.
    QStringList FInsertMenuList;
    bool FInsertMenuBuilt = false;
    // The focused editor whose state enables the standard edit actions.
    QList<QMetaObject::Connection> FEditTargetConnections;
    bool FClipboardKnown = false;
    bool FClipboardHasText = false;
    // Receives the application's focus and clipboard signals. Being a member, it goes before
    // the window's widget part, whose destruction still moves the focus.
    QObject FAppSignalContext;

    void ConnectEditingActions();
    // The settings commands.
    void ConfigActionExecute();
    void InsertConfigActionExecute();
    void FindActionExecute();
    void FindNextActionExecute();
    void ReplaceActionExecute();
    void FindDialogFind();
    void ReplaceDialogFind();
    void ReplaceDialogReplace(bool All);
    // The search text and options of a dialog become those of the last search.
    void TakeSearch(const TSearchDialog& Dialog, bool Down);
    void OpenSearchDialog(TSearchDialog* Dialog);
    void DoFind();
    void DoReplace();
    void DoReplaceAll();
    bool CanReplaceInDocument(const TPadMemo* Memo, qsizetype TextLength, qsizetype Count) const;
    void ReplaceInDocument(TPadMemo* Memo, const QString& Text, const QList<qsizetype>& Found);
    static void ReplaceWholeDocument(TPadMemo* Memo, const QString& Text);
    void ShowNotFound();
    void FontActionExecute();
    void BgColorActionExecute();
    void WordWrapActionExecute();
    void UpdateMemoPanelPalette();
    void ApplyTextFontAndColor();
    void LoadFromFileActionExecute();
    void SaveToFileActionExecute();
    // Asks for a text file to open or to save to; empty when cancelled.
    QString ChooseTextFile(bool Save);
    void LoadFileAsNewPage(const QString& FileName);
    // Files dropped anywhere on the window (the window's filter of every event passes them).
    bool FileDropEvent(QObject* Watched, QEvent* Event);
    void HandleDropFiles(const QStringList& FileNames);
    void InsertExprText(const QString& Text);
    void InsertMenuClick();
    void BuildInsertMenu();
    void InsertCustomItemClick(int Index);
    TPadMemo* FocusedMemo() const;
    void EditTargetChanged();
    void UpdateEditActions();
};

// The one note window of the run; null before it is created and after it is destroyed.
extern TMainForm* MainForm;
