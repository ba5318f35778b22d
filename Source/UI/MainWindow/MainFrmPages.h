#pragma once

#include "Core/Store/DataManager.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <future>

class QFileSystemWatcher;
class QKeyEvent;
class QTimer;
class QMenu;
class QWidget;
class TLayer;
class TLayerList;
class TPadMemo;
class TPadTabSet;
class TPageRecorder;

// The pages of the note window. Caption i of the tab strip, page i's layer in the layer list,
// the editor on that layer and page i of the store are one page, and this class keeps the four
// in step: it builds the pages at start, creates, deletes, renames, reorders and selects them,
// hands edited text to the store, and handles the page keys.
//
// Layers and editors are built when their page is first selected or used, so a start with
// hundreds of pages costs one of each; until then the page's text waits here. Selecting a page
// always goes through TabSetClick, which builds the editor before its layer becomes the active
// one, so the keyboard lands in the editor that is shown.
//
// At start only the text of the page shown first is read; the others are read on a thread of
// their own once the window is on the screen (at once for a start in the tray), and taken in
// by CompleteLoading. Whatever needs a text that has not come yet, or changes the order of
// the pages, completes the loading first, waiting for the thread or reading the files itself.
class TMainPages : public QObject {
    Q_OBJECT
public:
    // Window: the owner of the page dialogs and of the keyboard focus; the strip is created in
    // TabSetPanel, the layers are added to Layers.
    TMainPages(QWidget* Window, QWidget* TabSetPanel, TLayerList* Layers, QMenu* TabSetPopupMenu);

    TPadTabSet* TabSet() const { return FTabSet; }
    // What puts the pages' states into the page history.
    TPageRecorder* Recorder() const { return FRecorder; }
    int PageCount() const;
    // The editor of the selected page; null when no page is selected.
    TPadMemo* ActiveMemo() const;
    // The editor of page Index, built if need be; Index must be a page.
    TPadMemo* PageMemo(int Index);

    // Builds the pages from the store; an empty store gets the default page. Selects page 0.
    void LoadPages();
    // A new last page, stored first and then shown, selected and focused.
    void CreatePage(const QString& PageTitle, const QString& PageText);
    // Hands every modified editor's text to the store. A page that cannot be written keeps its
    // flag for the next try; the first failure is thrown, once, until a save succeeds again.
    void SaveModifiedPages();
    // Writes the modified pages and returns the first failure's message (empty when all went);
    // reports nothing. InBackground: long pages are written on a thread of their own (their
    // failures come with a later call); otherwise every write is over when it returns.
    QString WriteModifiedPages(bool InBackground = false);
    // The title and text of every page whose edits are not in the store yet, in page order.
    TPageItems UnsavedPages() const;
    // The unsaved edits are kept elsewhere: no page counts as modified any more.
    void MarkAllSaved();
    bool HasUnsavedPages() const;

    void InitAllMargins();
    void SetAllWordWrap(bool Value);

    // Selects page Index (ignored outside the pages) and gives its editor the keyboard.
    void SelectPage(int Index);
    // The same, with the caret at CaretPos of the page's text (CR LF positions, clamped to it)
    // and SelLength units from there selected, as a found text is.
    void SelectPageAt(int Index, int CaretPos, int SelLength = 0);
    // Title and text of page Index, whether its editor has been built or not.
    QString PageTitle(int Index) const;
    QString PageText(int Index);
    // Gives page Index a new title, in the store and on its caption.
    void RenamePage(int Index, const QString& Title);
    // A page brought back (from the trash, or another program's version of a page): stored
    // with its title and text first, then shown at position At (the end of the strip when At is
    // no place before the end), selected and focused unless Select is false. Throws when the
    // store cannot take it, and then nothing is added.
    void AddStoredPage(const QString& PageTitle, const QString& PageText, bool Select = true,
                       int At = -1);
    int PageIndex() const;
    // Gives the selected page's editor the keyboard.
    void FocusActiveMemo();
    // The window came on the screen: the selected page gets its editor if it has none yet.
    void WindowShown();

    // Watches the page files for other programs' changes (from shortly after LoadPages on).
    void WatchPageFiles();
    // Takes in what other programs did to the page files: a page changed outside is reloaded
    // when it has no unsaved edits and the other version keeps all of its text, and otherwise
    // kept beside it as a new page; a page whose file was deleted is written again from the
    // window; a text file put into Data becomes a new last page.
    void CheckOutsideChanges();

    // The page keys of the window (Alt+digit, Alt+arrows, Alt+Home/End): true when the key
    // selected a page. The key still goes on to the focused control.
    bool FormKeyDown(const QKeyEvent* Event);

    // The page commands.
    void NextPageActionExecute();
    void PrevPageActionExecute();
    void NewPageActionExecute();
    void DeletePageActionExecute();
    void ChgPageTitleActionExecute();
    void PopupPickMenuActionExecute();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

Q_SIGNALS:
    // A page has edits that are not in the store yet.
    void PageModified();

private:
    // A page beside its caption: its layer, built when the page is first selected or used, and
    // until its editor takes it, the text the store gave for it.
    struct TPage {
        TLayer* Layer = nullptr;
        QString PendingText;
        bool TextRead = true; // false until CompleteLoading has taken the text in
        // TextRead false: PendingText is the beginning of the text, which the editor shows
        // until the whole text comes.
        bool HeadOnly = false;
        // Its file could not be read then: shown empty and read-only, never written.
        bool Unreadable = false;
    };

    QWidget* FWindow;
    TLayerList* FLayers;
    QList<TPage> FPages;
    TPadTabSet* FTabSet = nullptr;
    TPageRecorder* FRecorder;
    bool FWordWrap = true;
    // A page that could not be saved is reported once, not on every tick of the save timer.
    bool FSaveErrorShown = false;
    QFileSystemWatcher* FWatcher = nullptr;
    // Changes come in bursts (a write, then a rename): they are looked at once it is over.
    QTimer* FWatchDelay = nullptr;
    // The texts not read at start, while they are being read.
    std::future<TDataManager::TPageFiles> FReading;
    // The editor whose text is being written in the background, and what went wrong with the
    // last such write, until it is reported.
    QPointer<TPadMemo> FSavingMemo;
    QString FBackgroundFailure;
    qsizetype FUnreadCount = 0;

    void CreateTabSet(QWidget* Panel, QMenu* PopupMenu);
    // At: the page's position, the end when it is none.
    void AddPageView(const QString& PageTitle, const QString& PageText, bool Select = true,
                     bool TextRead = true, int At = -1);
    QStringList UnreadFileNames() const;
    void StartReadingTexts();
    // Takes in the texts not read at start (see above); nothing once they are all there.
    void CompleteLoading();
    void AddDefaultPage();
    TLayer* EnsureLayer(int Index);
    TPadMemo* EnsureMemo(int Index);
    // Shows page Index's layer; none for an index outside the pages.
    void ActivateLayer(int Index);
    // The editor of page Index if it has been built, else null.
    TPadMemo* ExistingPageMemo(int Index) const;
    void RemovePageView(int PageIndex);
    void RemovePageAt(int PageIndex, bool RemoveToRecycle);
    // The one place where a page becomes the active one: the strip's selection changed.
    void TabSetClick();
    void TabSetDblClick();
    void TabSetTabMoved(int OldTabIndex, int NewTabIndex);
    // Writes page Index's text; false when another program's version is still in the way.
    bool StorePage(int Index, const QString& Text);
    void TakeOutsideVersion(int PageIndex);
    void WriteOwnVersion(int PageIndex);
    void SaveInBackground(int Index, TPadMemo* Memo);
    void BackgroundSaveDone();
    // Takes in the result of the write in the background (waiting for it when Wait): the
    // failure to report, also one kept from before; empty when there is none.
    QString FinishBackgroundSave(bool Wait);
};
