#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/PageRecorder.h"

#include "Core/AppUtils.h"
#include "Core/ModuleObjects.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Gui/ShellUtils.h"
#include "UI/Application.h"
#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/Dialogs/InputFrm.h"
#include "UI/MsgBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int WatchStartDelayMs = 500;
// Pages of this many characters and more are saved while the user goes on typing: writing
// their files takes longer than the pause between two keys.
constexpr int BackgroundSaveLength = 256 * 1024;

// A page's layer, with its editor once that is built.
class TPageLayer : public TLayer {
public:
    using TLayer::TLayer;
    TPadMemo* Memo = nullptr;
};

TPageLayer* PageLayer(TLayer* Layer) {
    return static_cast<TPageLayer*>(Layer);
}

} // namespace

TMainPages::TMainPages(QWidget* Window, QWidget* TabSetPanel, TLayerList* Layers,
                       QMenu* TabSetPopupMenu)
    : QObject(Window), FWindow(Window), FLayers(Layers),
      FRecorder(new TPageRecorder(Window, this)) {
    CreateTabSet(TabSetPanel, TabSetPopupMenu);
}

void TMainPages::CreateTabSet(QWidget* Panel, QMenu* PopupMenu) {
    FTabSet = new TPadTabSet(Panel);
    FTabSet->setObjectName(QStringLiteral("TabSet"));
    FTabSet->SetLayoutOnlyWhenShown(true);
    Panel->layout()->addWidget(FTabSet);
    FTabSet->SetPopupMenu(PopupMenu);
    FTabSet->OnClick = [this](QObject*) {
        TabSetClick();
    };
    FTabSet->OnDblClick = [this](QObject*) {
        TabSetDblClick();
    };
    FTabSet->OnTabMoved = [this](QObject*, int Old, int New) {
        TabSetTabMoved(Old, New);
    };
}

int TMainPages::PageCount() const {
    return int(FPages.size());
}

int TMainPages::PageIndex() const {
    return FTabSet->TabIndex();
}

TPadMemo* TMainPages::ActiveMemo() const {
    // The selected page's editor is built before its layer becomes the active one.
    TLayer* Layer = FLayers->ActiveLayer();
    return Layer ? PageLayer(Layer)->Memo : nullptr;
}

TPadMemo* TMainPages::PageMemo(int Index) {
    Q_ASSERT(Index >= 0 && Index < PageCount());
    return EnsureMemo(Index);
}

TPadMemo* TMainPages::ExistingPageMemo(int Index) const {
    TLayer* Layer = FPages.at(Index).Layer;
    return Layer ? PageLayer(Layer)->Memo : nullptr;
}

TLayer* TMainPages::EnsureLayer(int Index) {
    TPage& Page = FPages[Index];
    if (!Page.Layer) {
        Page.Layer = new TPageLayer(FLayers);
        // Also built for a page in the background: the page that is shown stays.
        Page.Layer->SetLayerList(FLayers, false);
    }
    return Page.Layer;
}

void TMainPages::ActivateLayer(int Index) {
    FLayers->SetActiveLayer(Index >= 0 && Index < PageCount() ? EnsureLayer(Index) : nullptr);
}

TPadMemo* TMainPages::EnsureMemo(int Index) {
    TPageLayer* Page = PageLayer(EnsureLayer(Index));
    if (Page->Memo)
        return Page->Memo;
    if (!FPages.at(Index).TextRead && !FPages.at(Index).HeadOnly)
        CompleteLoading();
    auto* Memo = new TPadMemo(Page);
    Memo->SetMemoWordWrap(FWordWrap);
    const QString Text = std::exchange(FPages[Index].PendingText, QString());
    if (FPages.at(Index).TextRead) {
        Memo->SetText(Text);
    } else {
        // The window does not wait for the rest of a long page: it is read with the other
        // texts, and whatever needs it waits for that instead.
        Memo->SetTextHead(Text, [this] { CompleteLoading(); });
    }
    Memo->setReadOnly(FPages.at(Index).Unreadable);
    // A screen reader names the editor by its page.
    Memo->setAccessibleName(PageTitle(Index));
    Memo->SetModified(false);
    Memo->InitMargins();
    Memo->show();
    connect(Memo, &TMemo::ModifiedSet, this, &TMainPages::PageModified);
    Page->Memo = Memo;
    return Memo;
}

void TMainPages::LoadPages() {
    const TPageItems Pages = TakeStartPages();
    // Selecting each page as it comes would build its editor; the first one is selected below.
    // The shown page's editor takes no key until the rest of its text is there. That is read
    // with the other texts once the window is on the screen: read at once, on the other
    // processor, it made the window itself come later on a machine of two; a key typed as the
    // window shows waits for the read instead (a few tens of milliseconds for 10 MB).
    for (const TPageItem& Item : Pages) {
        AddPageView(Item.PageTitle, Item.PageText, false, Item.TextRead);
        FPages.last().HeadOnly = Item.HeadOnly;
    }
    if (FTabSet->Tabs().Count() == 0)
        AddDefaultPage();
    SelectPage(0);
    // A window shown at start reads the other texts once it is on the screen (WindowShown).
    QTimer::singleShot(0, this, [this] {
        if (!FWindow->isVisible())
            StartReadingTexts();
    });
    // Watching a thousand files costs a call for each: not before the window is up. A change
    // made before the watch begins shows in the check that sets it up.
    QTimer::singleShot(WatchStartDelayMs, this, &TMainPages::CheckOutsideChanges);
}

// The page's layer waits until the page is first selected or used: a thousand pages at start
// cost a thousand captions, not a thousand widgets.
void TMainPages::AddPageView(const QString& PageTitle, const QString& PageText, bool Select,
                             bool TextRead, int At) {
    if (At < 0 || At > PageCount())
        At = PageCount();
    FPages.insert(At, {nullptr, PageText, TextRead});
    FUnreadCount += TextRead ? 0 : 1;
    FTabSet->Tabs().Insert(At, PageTitle);
    if (Select)
        SelectPage(At);
}

void TMainPages::CreatePage(const QString& PageTitle, const QString& PageText) {
    CompleteLoading();
    // The store first: a page whose file cannot be created never shows up as a tab whose
    // text would then have nowhere to go.
    DataMgr->AddPage(PageTitle);
    AddPageView(PageTitle, PageText);
}

void TMainPages::AddDefaultPage() {
    CreatePage(tr("默认页"), QString());
}

void TMainPages::SelectPage(int Index) {
    if (Index < 0 || Index >= FTabSet->Tabs().Count())
        return;
    if (Index == FTabSet->TabIndex())
        TabSetClick();
    else
        FTabSet->SetTabIndex(Index); // raises OnClick
}

void TMainPages::SelectPageAt(int Index, int CaretPos, int SelLength) {
    if (Index < 0 || Index >= PageCount())
        return;
    SelectPage(Index);
    TPadMemo* Memo = PageMemo(Index);
    const int Start = qBound(0, CaretPos, Memo->TextLength());
    Memo->SetSelStart(Start);
    Memo->SetSelLength(qBound(0, SelLength, Memo->TextLength() - Start));
    Memo->ensureCursorVisible();
    FocusActiveMemo();
}

QString TMainPages::PageTitle(int Index) const {
    return FTabSet->Tabs()[Index];
}

QString TMainPages::PageText(int Index) {
    if (!FPages.at(Index).TextRead)
        CompleteLoading();
    const TPadMemo* Memo = ExistingPageMemo(Index);
    return Memo ? Memo->Text() : FPages.at(Index).PendingText;
}

void TMainPages::AddStoredPage(const QString& PageTitle, const QString& PageText, bool Select,
                               int At) {
    CompleteLoading();
    const int Index = DataMgr->AddPage(PageTitle);
    try {
        DataMgr->UpdatePage(Index, PageTitle, PageText);
    } catch (const EException&) {
        // A page whose text could not be written is not brought back half.
        DataMgr->RemovePage(Index, false);
        throw;
    }
    if (At < 0 || At >= Index) {
        AddPageView(PageTitle, PageText, Select);
        return;
    }
    QString Failure;
    try {
        DataMgr->MovePage(Index, At);
    } catch (const EException& E) {
        // The store has the page at its place all the same (its files are renumbered later):
        // shown there too, so that tabs and stored pages stay in step.
        Failure = E.Message();
    }
    AddPageView(PageTitle, PageText, Select, true, At);
    if (!Failure.isEmpty())
        throw EFileError(Failure);
}

void TMainPages::TabSetClick() {
    FRecorder->Leave();
    const int Index = FTabSet->TabIndex();
    if (Index < 0 || Index >= PageCount()) {
        ActivateLayer(Index);
        return;
    }
    // No editor before the window is on the screen: building one loads the fonts, which a
    // program that starts hidden in the tray has no use for yet. WindowShown() builds it.
    if (!FWindow->isVisible()) {
        ActivateLayer(Index);
        return;
    }
    // Built before its layer is activated, so that the activation focuses it.
    TPadMemo* Memo = EnsureMemo(Index);
    ActivateLayer(Index);
    Memo->InitMargins();
    // The layer may have been the active one already (a new page is active from the start):
    // the editor still gets the keyboard.
    FocusActiveMemo();
}

void TMainPages::WindowShown() {
    FRecorder->Start();
    if (!ActiveMemo())
        TabSetClick();
    // Reading the other texts now would take the processor from painting the window.
    QWindow* Handle = FWindow->windowHandle();
    if (FUnreadCount == 0 || FReading.valid() || !Handle)
        return;
    if (Handle->isExposed())
        QTimer::singleShot(0, this, &TMainPages::StartReadingTexts);
    else
        Handle->installEventFilter(this);
}

bool TMainPages::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Expose && Watched == FWindow->windowHandle() &&
        FWindow->windowHandle()->isExposed()) {
        Watched->removeEventFilter(this);
        // The window paints itself on this event; the reading begins once that is done. A
        // window never exposed gets its texts from the first look at outside changes.
        QTimer::singleShot(0, this, &TMainPages::StartReadingTexts);
    }
    return QObject::eventFilter(Watched, Event);
}

QStringList TMainPages::UnreadFileNames() const {
    QStringList FileNames;
    for (int I = 0; I < PageCount(); ++I)
        if (!FPages.at(I).TextRead)
            FileNames.append(DataMgr->FileNames().at(I));
    return FileNames;
}

void TMainPages::StartReadingTexts() {
    if (FUnreadCount == 0 || FReading.valid())
        return;
    FReading = std::async(std::launch::async, [this, FileNames = UnreadFileNames()] {
        TDataManager::TPageFiles Files = TDataManager::ReadPageFiles(FileNames);
        QMetaObject::invokeMethod(this, &TMainPages::CompleteLoading, Qt::QueuedConnection);
        return Files;
    });
}

// Pages are taken in by their position, which the store and this class change together: every
// command that moves, adds or removes pages calls this first.
void TMainPages::CompleteLoading() {
    if (FUnreadCount == 0)
        return;
    Q_ASSERT(PageCount() == DataMgr->FileNames().size());
    DataMgr->AddPageFiles(FReading.valid() ? FReading.get()
                                           : TDataManager::ReadPageFiles(UnreadFileNames()));
    QString Failure;
    for (int I = 0; I < PageCount(); ++I) {
        TPage& Page = FPages[I];
        if (Page.TextRead)
            continue;
        TPageItem Item;
        try {
            DataMgr->ReadPage(I, Item);
            if (Item.PageTitle != PageTitle(I))
                FTabSet->Tabs().Put(I, Item.PageTitle);
        } catch (const EException& E) {
            // Gone or unreadable since the start read its title: as at start, the program
            // stops rather than run with a page it could not read.
            Page.Unreadable = true;
            Failure = E.Message();
        }
        Page.TextRead = true;
        if (TPadMemo* Memo = ExistingPageMemo(I)) {
            // Showing the head of its text so far.
            Memo->setReadOnly(Page.Unreadable);
            Memo->SetText(Item.PageText);
        } else {
            Page.PendingText = Item.PageText;
        }
    }
    FUnreadCount = 0;
    if (!Failure.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [Failure] {
                TApplication::ShowException(Failure);
                QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
}

void TMainPages::FocusActiveMemo() {
    if (TPadMemo* Memo = ActiveMemo())
        Memo->setFocus(Qt::OtherFocusReason);
}

// Another program's version in the way of the write is kept beside the page first, by the rule
// for outside changes; then the page's text goes in.
bool TMainPages::StorePage(int Index, const QString& Text) {
    const auto Replacing = FRecorder->BeforeSave(Index, Text);
    if (!DataMgr->UpdatePage(Index, FTabSet->Tabs()[Index], Text, Replacing)) {
        TakeOutsideVersion(Index);
        if (!DataMgr->UpdatePage(Index, FTabSet->Tabs()[Index], Text, Replacing))
            return false;
    }
    FRecorder->Saved(Index);
    return true;
}

QString TMainPages::WriteModifiedPages(bool InBackground) {
    QString Failure = FinishBackgroundSave(!InBackground);
    for (int I = 0; I < PageCount(); ++I) {
        TPadMemo* Memo = ExistingPageMemo(I);
        if (!Memo || !Memo->Modified())
            continue;
        // A long page waits for the next tick while another is being written.
        if (InBackground && Memo->TextLength() >= BackgroundSaveLength) {
            if (!DataMgr->WriteUnderWay())
                SaveInBackground(I, Memo);
            continue;
        }
        try {
            // Not written: another program keeps changing the file; tried again next time.
            if (StorePage(I, Memo->Text()))
                Memo->SetModified(false);
        } catch (const EException& E) {
            // The page keeps its flag and is tried again on the next tick.
            if (Failure.isEmpty())
                Failure = E.Message();
        }
    }
    return Failure;
}

// A long page is written on a thread of its own, so that typing goes on meanwhile: from its
// text as it is now, one write at a time. It counts as saved from now on; edits made meanwhile
// flag it again for the next tick, and a write that does not go through flags it too.
void TMainPages::SaveInBackground(int Index, TPadMemo* Memo) {
    const QPointer<TMainPages> Self(this);
    const QString Text = Memo->Text();
    const bool Started = DataMgr->UpdatePageInBackground(
        Index, FTabSet->Tabs()[Index], Text,
        [Self] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [Self] {
                    if (Self)
                        Self->BackgroundSaveDone();
                },
                Qt::QueuedConnection);
        },
        FRecorder->BeforeSave(Index, Text));
    if (Started) {
        FSavingMemo = Memo;
        Memo->SetModified(false);
    }
}

void TMainPages::BackgroundSaveDone() {
    if (!FSavingMemo && !DataMgr->WriteUnderWay())
        return;
    // The write told it was done as its last step: taken in at once, so that the copy of the
    // text it wrote goes now, not with the next save. Reported by the next tick of the save
    // timer, as a failure there would be.
    if (const QString Failure = FinishBackgroundSave(true); !Failure.isEmpty())
        FBackgroundFailure = Failure;
}

QString TMainPages::FinishBackgroundSave(bool Wait) {
    if (!DataMgr->WriteUnderWay() || (!Wait && !DataMgr->WriteFinished()))
        return std::exchange(FBackgroundFailure, QString());
    const TDataManager::TWriteResult Result = DataMgr->TakeWriteResult();
    TPadMemo* Memo = std::exchange(FSavingMemo, nullptr);
    if (Result.Written) {
        if (const int Index = int(DataMgr->FileNames().indexOf(Result.FileName)); Index >= 0)
            FRecorder->Saved(Index);
        return std::exchange(FBackgroundFailure, QString());
    }
    if (Memo)
        Memo->SetModified(true);
    // Another program's version in the way is kept beside the page, as StorePage does; the
    // page's text follows with the next save.
    if (const int Index = int(DataMgr->FileNames().indexOf(Result.FileName));
        Result.Failure.isEmpty() && Index >= 0)
        TakeOutsideVersion(Index);
    return Result.Failure.isEmpty() ? std::exchange(FBackgroundFailure, QString()) : Result.Failure;
}

void TMainPages::SaveModifiedPages() {
    const QString Failure = WriteModifiedPages(true);
    if (Failure.isEmpty()) {
        FSaveErrorShown = false;
    } else if (!FSaveErrorShown) {
        FSaveErrorShown = true;
        throw EFileError(Failure);
    }
}

TPageItems TMainPages::UnsavedPages() const {
    TPageItems Pages;
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I); Memo && Memo->Modified())
            Pages.append({I, QString(), FTabSet->Tabs()[I], Memo->Text()});
    return Pages;
}

bool TMainPages::HasUnsavedPages() const {
    if (DataMgr->WriteUnderWay())
        return true;
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I); Memo && Memo->Modified())
            return true;
    return false;
}

void TMainPages::MarkAllSaved() {
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I))
            Memo->SetModified(false);
}

// Editors not built yet take the current state when they are built.
void TMainPages::InitAllMargins() {
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I))
            Memo->InitMargins();
}

void TMainPages::SetAllWordWrap(bool Value) {
    FWordWrap = Value;
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I))
            Memo->SetMemoWordWrap(Value);
}

void TMainPages::NextPageActionExecute() {
    const int Count = FTabSet->Tabs().Count();
    if (Count > 0)
        SelectPage(FTabSet->TabIndex() < Count - 1 ? FTabSet->TabIndex() + 1 : 0);
}

void TMainPages::PrevPageActionExecute() {
    const int Count = FTabSet->Tabs().Count();
    if (Count > 0)
        SelectPage(FTabSet->TabIndex() > 0 ? FTabSet->TabIndex() - 1 : Count - 1);
}

// The page keys: only with exactly Alt held (no Shift, no Ctrl, no mouse button).
bool TMainPages::FormKeyDown(const QKeyEvent* Event) {
    const int Count = FTabSet->Tabs().Count();
    if (Count == 0 || Event->modifiers() != Qt::AltModifier ||
        QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const int Index = FTabSet->TabIndex();
    int NewIndex = -1;
    switch (Event->key()) {
    case Qt::Key_End:
        NewIndex = Count - 1;
        break;
    case Qt::Key_Home:
        NewIndex = 0;
        break;
    case Qt::Key_Left:
        NewIndex = Index > 0 ? Index - 1 : Count - 1;
        break;
    case Qt::Key_Right:
        NewIndex = Index < Count - 1 ? Index + 1 : 0;
        break;
    case Qt::Key_0:
        NewIndex = 9;
        break;
    default:
        if (Event->key() >= Qt::Key_1 && Event->key() <= Qt::Key_9)
            NewIndex = Event->key() - Qt::Key_1;
        break;
    }
    if (NewIndex < 0 || NewIndex >= Count)
        return false;
    SelectPage(NewIndex);
    return true;
}

// ---- page commands ----

void TMainPages::RemovePageView(int PageIndex) {
    if (PageIndex < 0 || PageIndex >= FTabSet->Tabs().Count())
        return;
    delete FPages.takeAt(PageIndex).Layer;
    // Deleting the selected caption raises OnClick, which activates the page now selected.
    FTabSet->Tabs().Delete(PageIndex);
}

void TMainPages::RemovePageAt(int PageIndex, bool RemoveToRecycle) {
    CompleteLoading();
    FRecorder->Deleting(PageIndex);
    RemovePageView(PageIndex);
    DataMgr->RemovePage(PageIndex, RemoveToRecycle);
}

void TMainPages::NewPageActionExecute() {
    const QString Base = tr("新建页");
    QString Title = Base;
    const QStringList Captions = FTabSet->Tabs().Strings();
    for (int N = 1; Captions.contains(Title); ++N)
        Title = QStringLiteral("%1(%2)").arg(Base).arg(N);
    CreatePage(Title, QString());
}

void TMainPages::DeletePageActionExecute() {
    const int Index = FTabSet->TabIndex();
    if (Index < 0)
        return;
    TPadMemo* Memo = ActiveMemo();
    // What goes to the trash, or is destroyed for good, is the text the user sees: the last
    // keys typed may not have been saved yet.
    if (Memo && Memo->Modified() && StorePage(Index, Memo->Text()))
        Memo->SetModified(false);
    const bool HasText = Memo && Memo->TextLength() > 0;
    const bool ShiftDown = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const bool ToRecycle = !ShiftDown && HasText;
    if (HasText) {
        const QString Question = tr("确实删除页面 “%1” 吗？").arg(FTabSet->Tabs()[Index]);
        if (MsgBox(FWindow, Question, mtConfirmation, {mbYes, mbNo}) != mrYes)
            return;
    }
    RemovePageAt(FTabSet->TabIndex(), ToRecycle);
    if (FTabSet->Tabs().Count() == 0)
        AddDefaultPage();
    FocusActiveMemo();
}

void TMainPages::ChgPageTitleActionExecute() {
    const int Index = FTabSet->TabIndex();
    if (Index < 0)
        return;
    CompleteLoading();
    QString Value = FTabSet->Tabs()[Index];
    if (!ShowInputDialog(FWindow, tr("修改页面标题"), tr("标题:"), Value, false, false))
        return;
    RenamePage(Index, Value);
}

void TMainPages::RenamePage(int Index, const QString& Title) {
    DataMgr->RenamePage(Index, Title);
    FTabSet->Tabs().Put(Index, Title);
    FRecorder->Saved(Index);
    if (TPadMemo* Memo = ExistingPageMemo(Index))
        Memo->setAccessibleName(Title);
}

void TMainPages::PopupPickMenuActionExecute() {
    FTabSet->PopupPickMenu();
}

void TMainPages::TabSetDblClick() {
    QPoint Pos;
    GetMousePos(Pos);
    const int Index = FTabSet->ItemAtPos(FTabSet->mapFromGlobal(Pos));
    if (Index < 0 || Index >= FTabSet->Tabs().Count()) {
        NewPageActionExecute();
        return;
    }
    switch (AppConfig->DblClickTitleActionType()) {
    case dctDeletePage:
        DeletePageActionExecute();
        break;
    case dctChgPageTitle:
        ChgPageTitleActionExecute();
        break;
    case dctNoAction:
        break;
    }
}

void TMainPages::TabSetTabMoved(int OldTabIndex, int NewTabIndex) {
    CompleteLoading();
    FPages.move(OldTabIndex, NewTabIndex);
    try {
        DataMgr->MovePage(OldTabIndex, NewTabIndex);
    } catch (const EException& E) {
        // The store has moved its entry all the same; let the strip move its caption too, so
        // that tabs, layers and stored pages stay in step, and report the error afterwards.
        QMetaObject::invokeMethod(
            this, [Message = E.Message()] { TApplication::ShowException(Message); },
            Qt::QueuedConnection);
    }
}

// ---- other programs' changes ----

void TMainPages::WatchPageFiles() {
    if (!FWatcher) {
        FWatcher = new QFileSystemWatcher(this);
        FWatchDelay = new QTimer(this);
        FWatchDelay->setSingleShot(true);
        FWatchDelay->setInterval(300);
        connect(FWatchDelay, &QTimer::timeout, this, &TMainPages::CheckOutsideChanges);
        connect(FWatcher, &QFileSystemWatcher::fileChanged, FWatchDelay,
                qOverload<>(&QTimer::start));
        connect(FWatcher, &QFileSystemWatcher::directoryChanged, FWatchDelay,
                qOverload<>(&QTimer::start));
    }
    // A file replaced by a rename drops out of the watch: watch what is there now.
    QStringList Paths = DataMgr->FileNames();
    if (!Paths.isEmpty())
        Paths.append(QFileInfo(Paths.first()).absolutePath());
    const QStringList Watched = FWatcher->files() + FWatcher->directories();
    const QSet<QString> Known(Watched.cbegin(), Watched.cend());
    Paths.removeIf(
        [&Known](const QString& Path) { return Known.contains(Path) || !QFileInfo::exists(Path); });
    if (!Paths.isEmpty())
        FWatcher->addPaths(Paths);
}

void TMainPages::CheckOutsideChanges() {
    CompleteLoading();
    for (int I = 0; I < PageCount(); ++I) {
        if (FPages.at(I).Unreadable)
            continue;
        switch (DataMgr->OutsideChange(I)) {
        case ocNone:
            break;
        case ocChanged:
            TakeOutsideVersion(I);
            break;
        case ocDeleted:
            WriteOwnVersion(I);
            break;
        }
    }
    // Text files put into Data join as last pages; the selected page stays the selected one.
    for (const TPageItem& Item : DataMgr->TakeNewFiles())
        AddPageView(Item.PageTitle, Item.PageText, false);
    WatchPageFiles();
}

// The page's own version is never dropped for another program's: that one is taken in only
// when it holds all of the page's text and is newer. Otherwise both stay: the page keeps its
// text (written back into its file) and the other version becomes a page of its own.
void TMainPages::TakeOutsideVersion(int PageIndex) {
    const bool Older = DataMgr->OlderThanKnown(PageIndex);
    TPageItem Outside;
    try {
        DataMgr->ReadPage(PageIndex, Outside);
    } catch (const EException&) {
        return; // in the middle of being written, or unreadable now: looked at again later
    }
    const QString Title = FTabSet->Tabs()[PageIndex];
    const QString Own = PageText(PageIndex);
    if (Outside.PageTitle == Title && Outside.PageText == Own)
        return;
    TPadMemo* Memo = ExistingPageMemo(PageIndex);
    const bool Unsaved = Memo && Memo->Modified();
    if (Unsaved || Older || !TDataManager::KeepsAllOf(Outside.PageText, Own)) {
        try {
            // An emptied file holds nothing to keep.
            if (!Outside.PageText.isEmpty())
                AddStoredPage(tr("%1（外部修改）").arg(Outside.PageTitle), Outside.PageText, false);
        } catch (const EException&) {
            // The page's own text must not stay in the window only, unflagged.
            if (!Unsaved)
                PageMemo(PageIndex)->SetModified(true);
            throw;
        }
        // Unsaved edits go in with the next save.
        if (!Unsaved)
            WriteOwnVersion(PageIndex);
        return;
    }
    FRecorder->RecordNow(PageIndex);
    if (Outside.PageTitle != Title)
        FTabSet->Tabs().Put(PageIndex, Outside.PageTitle);
    if (!Memo) {
        FPages[PageIndex].PendingText = Outside.PageText;
        return;
    }
    const int Caret = Memo->SelStart();
    Memo->SetText(Outside.PageText);
    Memo->SetModified(false);
    Memo->SetSelStart(qMin(Caret, Memo->TextLength()));
}

// The page as the window has it goes back to the disk (its file was deleted, or holds another
// program's version now kept beside it); when that fails it waits as an unsaved page for the
// save timer, which reports it or keeps another change beside it.
void TMainPages::WriteOwnVersion(int PageIndex) {
    bool Written = false;
    try {
        Written = DataMgr->UpdatePage(PageIndex, FTabSet->Tabs()[PageIndex], PageText(PageIndex));
    } catch (const EException&) {
        // Left to the save timer, as said.
    }
    if (!Written)
        PageMemo(PageIndex)->SetModified(true);
    else if (TPadMemo* Memo = ExistingPageMemo(PageIndex))
        Memo->SetModified(false);
}
