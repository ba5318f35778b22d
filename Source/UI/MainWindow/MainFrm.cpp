#include "UI/MainWindow/MainFrm.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/RescueFile.h"
#include "Platform/Gui/DesktopWindow.h"
#include "Platform/Gui/ShellUtils.h"
#include "UI/Application.h"
#include "UI/BaseFrm.h"
#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/AboutFrm.h"
#include "UI/Dialogs/ConfigFrm.h"
#include "UI/Dialogs/FindAllFrm.h"
#include "UI/Dialogs/ShortcutsFrm.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/MainFrmPresence.h"
#include "UI/MainWindow/PageRestore.h"
#include "UI/MainWindow/PageSwitching.h"
#include "UI/MsgBox.h"
#include "UI/StartupNotices.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

TMainForm* MainForm = nullptr;

namespace {

QFrame* NewPanel(QWidget* Parent, const char* Name, const QColor& Colour, int BorderWidth) {
    auto* Panel = new QFrame(Parent);
    Panel->setObjectName(QString::fromLatin1(Name));
    Panel->setAutoFillBackground(true);
    QPalette Palette = Panel->palette();
    Palette.setColor(QPalette::Window, Colour);
    Panel->setPalette(Palette);
    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    Layout->setSpacing(0);
    return Panel;
}

} // namespace

TMainForm::TMainForm(bool ShownAtStart, QWidget* Parent) : QMainWindow(Parent) {
    MainForm = this;
    FormCreate(ShownAtStart);
}

TMainForm::~TMainForm() {
    SaveAllAtEnd();
    MainForm = nullptr;
}

void TMainForm::FormCreate(bool ShownAtStart) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Notelark"));
    ApplyBaseFormFont(this, 11);
    setMinimumSize(200, 150);
    resize(538, 361);
    // Placing the window needs the frame the window manager will put around it: asked now, the
    // answer comes while the window is built instead of holding up its showing.
    if (ShownAtStart)
        AskFrameMargins(this);
    CreatePanels();
    CreateActions();
    CreateMenus();
    FPages = new TMainPages(this, TabSetPanel, LayerList, TabSetPopupMenu);
    FPresence = new TMainPresence(this, FPages, ExitAction, StayOnTopAction);
    TrayPopupMenu = FPresence->TrayPopupMenu();
    TrayPopShowMainFormItem = FPresence->TrayPopShowMainFormItem();
    SysHotKey = FPresence->SysHotKey();
    ConnectActions();
    ConnectEditingActions();
    FPages->LoadPages();
    // The save timer runs while a page has unsaved edits: an idle program never wakes up.
    SaveTimer = new QTimer(this);
    SaveTimer->setInterval(1000);
    connect(SaveTimer, &QTimer::timeout, this, &TMainForm::SaveTimerTimer);
    connect(FPages, &TMainPages::PageModified, SaveTimer, [this] {
        if (!SaveTimer->isActive())
            SaveTimer->start();
    });
    ApplyConfig();
}

void TMainForm::CreatePanels() {
    Panel1 = NewPanel(this, "Panel1", QColor(0x77, 0x77, 0x77), 1);
    TabSetPanel = NewPanel(Panel1, "TabSetPanel", palette().color(QPalette::Window), 0);
    TabSetPanel->setFixedHeight(25);
    MemoPanel = NewPanel(Panel1, "MemoPanel", Qt::white, 1);
    Panel1->layout()->addWidget(TabSetPanel);
    Panel1->layout()->addWidget(MemoPanel);
    LayerList = new TLayerList(MemoPanel);
    LayerList->setObjectName(QStringLiteral("LayerList"));
    MemoPanel->layout()->addWidget(LayerList);
    setCentralWidget(Panel1);
}

void TMainForm::ConnectActions() {
    connect(ExitAction, &QAction::triggered, this, &TMainForm::ExitActionExecute);
    connect(ReadmeAction, &QAction::triggered, this, &TMainForm::ReadmeActionExecute);
    connect(ConfigAction, &QAction::triggered, this, &TMainForm::ConfigActionExecute);
    connect(InsertConfigAction, &QAction::triggered, this, &TMainForm::InsertConfigActionExecute);
    connect(HotKeyListAction, &QAction::triggered, this, [this] { ShowShortcutList(this); });
    connect(AboutAction, &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(HideAction, &QAction::triggered, FPresence, &TMainPresence::HideMainForm);
    TMainPages* P = FPages;
    connect(NextPageAction, &QAction::triggered, P, &TMainPages::NextPageActionExecute);
    connect(PrevPageAction, &QAction::triggered, P, &TMainPages::PrevPageActionExecute);
    connect(NewPageAction, &QAction::triggered, P, &TMainPages::NewPageActionExecute);
    connect(DeletePageAction, &QAction::triggered, P, &TMainPages::DeletePageActionExecute);
    connect(ChgPageTitleAction, &QAction::triggered, P, &TMainPages::ChgPageTitleActionExecute);
    connect(PopupPickMenuAction, &QAction::triggered, P, &TMainPages::PopupPickMenuActionExecute);
    connect(FindAllAction, &QAction::triggered, this, [this] { ExecuteFindAll(this, FPages); });
    connect(RestorePageAction, &QAction::triggered, this,
            [this] { RestoreDeletedPage(this, FPages); });
    connect(PageSwitcherAction, &QAction::triggered, this,
            [this] { OpenPageSwitcher(this, FPages); });
    // The window sees every key before the focused control does (the page keys).
    qApp->installEventFilter(this);
}

void TMainForm::ApplyConfig() {
    FPresence->ApplySystemConfig();
    ApplyTextFontAndColor();
    WordWrapAction->setChecked(AppConfig->WordWrap());
    SetAllWordWrap(WordWrapAction->isChecked());
    FPresence->ApplyWindowConfig();
}

// ---- what the rest of the program calls ----

void TMainForm::ShowMainForm() {
    FPresence->ShowMainForm();
}

void TMainForm::ShowRequested() {
    FPresence->ShowRequested();
}

void TMainForm::HideMainForm() {
    FPresence->HideMainForm();
}

void TMainForm::ApplySystemConfig() {
    FPresence->ApplySystemConfig();
}

void TMainForm::EnableHotKeys(bool Value) {
    FPresence->EnableHotKeys(Value);
}

void TMainForm::SysHotKeyHotKeys0HotKey() {
    FPresence->SysHotKeyHotKeys0HotKey();
}

TPadTabSet* TMainForm::TabSet() const {
    return FPages->TabSet();
}

TPadMemo* TMainForm::ActiveMemo() const {
    return FPages->ActiveMemo();
}

int TMainForm::PageCount() const {
    return FPages->PageCount();
}

TPadMemo* TMainForm::PageMemo(int Index) {
    return FPages->PageMemo(Index);
}

void TMainForm::SaveModifiedPages() {
    FPages->SaveModifiedPages();
}

void TMainForm::InitAllMargins() {
    FPages->InitAllMargins();
}

void TMainForm::SetAllWordWrap(bool Value) {
    FPages->SetAllWordWrap(Value);
}

void TMainForm::SaveAll() {
    // Placement and page index are kept also when a page cannot be written.
    const auto SaveState = qScopeGuard([this] {
        FPresence->SaveWindowBounds();
        FPresence->SavePageIndex();
    });
    SaveModifiedPages();
}

// The last save of the run cannot ask anybody: what cannot go into its page file goes into a
// rescue file, which the next start points out.
void TMainForm::SaveAllAtEnd() {
    FPresence->SaveWindowBounds();
    FPresence->SavePageIndex();
    if (FPages->WriteModifiedPages().isEmpty()) {
        ForgetUnrescuedPages();
        return;
    }
    try {
        WriteRescueFile(FPages->UnsavedPages());
        FPages->MarkAllSaved();
        ForgetUnrescuedPages();
    } catch (const EException& E) {
        // Nowhere left to write: the text goes where a session's log keeps it.
        ReportUnrescuedPages(FPages->UnsavedPages(), E.Message());
    }
}

void TMainForm::EndSession() {
    SaveAllAtEnd();
    AppConfig->Save();
}

// ---- commands ----

// The hot key is off while the dialog may change it, and back on whatever happens.
void TMainForm::ConfigActionExecute() {
    EnableHotKeys(false);
    const auto Restore = qScopeGuard([this] { EnableHotKeys(true); });
    if (!ShowConfigDialog(this, TConfigForm::GeneralPage))
        return;
    AppConfig->Save();
    ReportConfigFailure(this);
    ApplySystemConfig();
}

void TMainForm::InsertConfigActionExecute() {
    ShowConfigDialog(this, TConfigForm::InsertTextPage);
}

// Nothing typed may be lost on the way out: while a page cannot be written, the program stays.
void TMainForm::ExitActionExecute() {
    const QString Failure = FPages->WriteModifiedPages();
    if (!Failure.isEmpty()) {
        QStringList Titles;
        for (const TPageItem& Page : FPages->UnsavedPages())
            Titles.append(QStringLiteral("“%1”").arg(Page.PageTitle));
        // Also when exiting from the tray: the user sees the pages that are still open.
        ShowMainForm();
        MsgBox(this,
               QStringLiteral("下列页面无法保存，Notelark 没有退出：\n%1\n\n%2")
                   .arg(Titles.join(QStringLiteral("\n")), Failure),
               mtError, {mbOK});
        return;
    }
    // Recorded while the window is still up: quitting closes it first, and a hidden window has
    // no place to record.
    FPresence->SaveWindowBounds();
    QApplication::quit();
}

void TMainForm::ReadmeActionExecute() {
    const QString FileName = GetAppPath() + QStringLiteral("Readme.txt");
    ShellOpenDocument(FileName, this, [this, FileName] {
        const QString Text =
            QFileInfo::exists(FileName)
                ? QStringLiteral("无法打开软件说明“%1”：没有可以打开文本文件的程序。")
                : QStringLiteral("找不到软件说明“%1”。");
        MsgBox(this, Text.arg(FileName), mtError, {mbOK});
    });
}

void TMainForm::SaveTimerTimer() {
    // A page that could not be written is tried again on the next tick.
    const auto StopWhenSaved = qScopeGuard([this] {
        if (!FPages->HasUnsavedPages())
            SaveTimer->stop();
    });
    SaveModifiedPages();
}

// ---- the window's own events ----

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (FileDropEvent(Watched, Event))
        return true;
    // A key event travels from the focused control up to the window; look at it once, where
    // it starts.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* Widget = static_cast<QWidget*>(Watched);
        QWidget* Focus = QApplication::focusWidget();
        if (Widget->window() == this && (Widget == Focus || (!Focus && Widget == this)))
            FPages->FormKeyDown(static_cast<QKeyEvent*>(Event));
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange)
        FPresence->WindowStateChanged(Event);
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    FPresence->WindowClosing(Event);
}

void TMainForm::setVisible(bool Visible) {
    // Every way of showing the window places it first, the first time.
    if (Visible && FPresence)
        FPresence->EnsureWindowBounds();
    QMainWindow::setVisible(Visible);
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // The show event comes before the window is asked onto the screen. The shown page's editor
    // and the tray menu are built right after that instead: while the window manager frames
    // and maps the window, which it paints once that is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible())
                return;
            FPages->WindowShown();
            FPresence->WindowShown();
        },
        Qt::QueuedConnection);
}
