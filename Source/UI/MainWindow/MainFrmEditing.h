#pragma once

#include "Core/Search/TextSearch.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QEvent;
class QFont;
class QMainWindow;
class QMenu;
class QWidget;
class TFindDialog;
class TMainPages;
class TPadMemo;
class TReplaceDialog;
class TSearchDialog;

// The note window's commands that this class serves, and the part of the Insert menu it fills.
struct TEditingActions {
    QAction* Find = nullptr;
    QAction* FindNext = nullptr;
    QAction* Replace = nullptr;
    QAction* Font = nullptr;
    QAction* BgColor = nullptr;
    QAction* WordWrap = nullptr;
    QAction* LoadFromFile = nullptr;
    QAction* SaveToFile = nullptr;
    QAction* InsertLine = nullptr;
    QAction* InsertDate = nullptr;
    QAction* InsertLineDate = nullptr;
    // The standard edit actions, on the focused editor.
    QAction* Undo = nullptr;
    QAction* Cut = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* SelectAll = nullptr;
    // The user's insert texts go between the two separators.
    QMenu* InsertMenu = nullptr;
    QAction* InsertN1Item = nullptr;
    QAction* InsertN2Item = nullptr;
};

// The note window's editing commands: search and replace, the note font and colours, files
// loaded, saved and dropped as pages, the insert commands and the standard edit actions.
class TMainEditing : public QObject {
    Q_OBJECT
public:
    // Window is the note window, the owner of the dialogs; every editor takes its font and
    // colours from MemoPanel.
    TMainEditing(QMainWindow* Window, TMainPages* Pages, QWidget* MemoPanel,
                 const TEditingActions& Actions);

    // The note font with its colour, and the background colour: every editor takes them from
    // MemoPanel. An invalid Color is the desktop's own colour for text fields.
    void SetMemoPanelFont(const QFont& Font, const QColor& TextColor);
    void SetMemoPanelColor(const QColor& Color);
    // The note font, the background colour and word wrap (the command's check mark and every
    // editor) as AppConfig holds them; for the settings applied at start.
    void ApplyEditorConfig();
    // Files dropped anywhere on the window: the window's filter of every event passes each
    // event here first; true when it was a drop of files, taken.
    bool FileDropEvent(QObject* Watched, QEvent* Event);

private:
    QMainWindow* FWindow;
    TMainPages* FPages;
    QWidget* FMemoPanel;
    TEditingActions FActions;
    // Last search (find and replace dialogs) and its options; empty at start.
    QString FFindText;
    QString FReplaceText;
    TSearchOptions FSearchOptions;
    // Created when first opened, then only hidden.
    TFindDialog* FFindDialog = nullptr;
    TReplaceDialog* FReplaceDialog = nullptr;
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

    void ConnectActions();
    void ConnectEditActions();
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
    bool CanReplaceInDocument(const TPadMemo* Memo) const;
    void ReplaceInDocument(TPadMemo* Memo, const QString& Text, const QList<qsizetype>& Starts,
                           const QList<qsizetype>& Ends);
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
    void HandleDropFiles(const QStringList& FileNames);
    void InsertExprText(const QString& Text);
    void InsertMenuClick();
    void BuildInsertMenu();
    void InsertCustomItemClick(int Index);
    TPadMemo* FocusedMemo() const;
    void EditTargetChanged();
    void UpdateEditActions();
};
