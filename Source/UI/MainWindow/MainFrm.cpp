#include "UI/MainWindow/MainFrm.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/RescueFile.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Gui/DesktopWindow.h"
#include "Platform/Gui/ShellUtils.h"
#include "UI/Application.h"
#include "UI/BaseFrm.h"
#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/AboutFrm.h"
#include "UI/Dialogs/ConfigFrm.h"
#include "UI/Dialogs/FindAllFrm.h"
#include "UI/Dialogs/HistoryFrm.h"
#include "UI/Dialogs/ShortcutsFrm.h"
#include "UI/MainWindow/MainFrmEditing.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/MainFrmPresence.h"
#include "UI/MainWindow/PageRecorder.h"
#include "UI/MainWindow/PageRestore.h"
#include "UI/MainWindow/PageSwitching.h"
#include "UI/MsgBox.h"
#include "UI/QtTranslations.h"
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
    FormCreate(ShownAtStart);
}

TMainForm::~TMainForm() {
    SaveAllAtEnd();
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
    FPages = new TMainPages(this, FTabSetPanel, FLayerList, FTabSetPopupMenu);
    FPresence =
        new TMainPresence(this, FPages, Command(u"ExitAction"), Command(u"StayOnTopAction"));
    FEditing = std::make_unique<TMainEditing>(this, FPages, FMemoPanel, EditingActions());
    ConnectActions();
    FPages->LoadPages();
    // The save timer runs while a page has unsaved edits: an idle program never wakes up.
    FSaveTimer = new QTimer(this);
    FSaveTimer->setObjectName(QStringLiteral("SaveTimer"));
    FSaveTimer->setInterval(1000);
    connect(FSaveTimer, &QTimer::timeout, this, &TMainForm::SaveTimerTimer);
    connect(FPages, &TMainPages::PageModified, FSaveTimer, [this] {
        if (!FSaveTimer->isActive())
            FSaveTimer->start();
    });
    FPresence->ApplySystemConfig();
    FEditing->ApplyEditorConfig();
    FPresence->ApplyWindowConfig();
}

void TMainForm::CreatePanels() {
    FPanel1 = NewPanel(this, "Panel1", QColor(0x77, 0x77, 0x77), 1);
    FTabSetPanel = NewPanel(FPanel1, "TabSetPanel", palette().color(QPalette::Window), 0);
    FTabSetPanel->setFixedHeight(25);
    FMemoPanel = NewPanel(FPanel1, "MemoPanel", Qt::white, 1);
    FPanel1->layout()->addWidget(FTabSetPanel);
    FPanel1->layout()->addWidget(FMemoPanel);
    FLayerList = new TLayerList(FMemoPanel);
    FLayerList->setObjectName(QStringLiteral("LayerList"));
    FMemoPanel->layout()->addWidget(FLayerList);
    setCentralWidget(FPanel1);
}

void TMainForm::ConnectActions() {
    const auto On = [this](QStringView Name, const auto* Receiver, auto Slot) {
        connect(Command(Name), &QAction::triggered, Receiver, Slot);
    };
    On(u"ExitAction", this, &TMainForm::ExitActionExecute);
    On(u"ReadmeAction", this, &TMainForm::ReadmeActionExecute);
    On(u"ConfigAction", this, &TMainForm::ConfigActionExecute);
    On(u"InsertConfigAction", this, &TMainForm::InsertConfigActionExecute);
    On(u"HotKeyListAction", this, [this] { ShowShortcutList(this); });
    On(u"AboutAction", this, [this] { ShowAboutBox(this); });
    On(u"HideAction", FPresence, &TMainPresence::HideMainForm);
    On(u"FindAllAction", this, [this] { ExecuteFindAll(this, FPages); });
    On(u"RestorePageAction", this, [this] { RestoreDeletedPage(this, FPages); });
    On(u"PageSwitcherAction", this, [this] { OpenPageSwitcher(this, FPages); });
    On(u"HistoryAction", this, [this] { ShowPageHistory(this, FPages, FPages->PageIndex()); });
    On(u"NextPageAction", FPages, &TMainPages::NextPageActionExecute);
    On(u"PrevPageAction", FPages, &TMainPages::PrevPageActionExecute);
    On(u"NewPageAction", FPages, &TMainPages::NewPageActionExecute);
    On(u"DeletePageAction", FPages, &TMainPages::DeletePageActionExecute);
    On(u"ChgPageTitleAction", FPages, &TMainPages::ChgPageTitleActionExecute);
    On(u"PopupPickMenuAction", FPages, &TMainPages::PopupPickMenuActionExecute);
    // The window sees every key before the focused control does (the page keys).
    qApp->installEventFilter(this);
}

void TMainForm::SaveAll() {
    // Placement and page index are kept also when a page cannot be written.
    const auto SaveState = qScopeGuard([this] {
        FPresence->SaveWindowBounds();
        FPresence->SavePageIndex();
    });
    FPages->SaveModifiedPages();
}

// The last save of the run cannot ask anybody: what cannot go into its page file goes into a
// rescue file, which the next start points out.
void TMainForm::SaveAllAtEnd() {
    FPresence->SaveWindowBounds();
    FPresence->SavePageIndex();
    const bool Written = FPages->WriteModifiedPages().isEmpty();
    FPages->Recorder()->Finish();
    if (Written) {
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
    FPresence->EnableHotKeys(false);
    const auto Restore = qScopeGuard([this] { FPresence->EnableHotKeys(true); });
    if (!ShowConfigDialog(this, TConfigForm::GeneralPage))
        return;
    AppConfig->Save();
    ReportConfigFailure(this);
    FPresence->ApplySystemConfig();
    FPages->Recorder()->ApplyConfig();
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
            Titles.append(tr("“%1”").arg(Page.PageTitle));
        // Also when exiting from the tray: the user sees the pages that are still open.
        FPresence->ShowMainForm();
        MsgBox(this,
               tr("下列页面无法保存，Notelark 没有退出：\n%1\n\n%2")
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
    // The English readme where the interface is English and the readme is there; the Chinese
    // one is the program's own and always comes with it.
    const QString English = GetAppPath() + QStringLiteral("Readme_en.txt");
    const QString FileName = CurrentUiLanguage() == uiEnglish && QFileInfo::exists(English)
                                 ? English
                                 : GetAppPath() + QStringLiteral("Readme.txt");
    ShellOpenDocument(FileName, this, [this, FileName] {
        const QString Text = QFileInfo::exists(FileName)
                                 ? tr("无法打开软件说明“%1”：没有可以打开文本文件的程序。")
                                 : tr("找不到软件说明“%1”。");
        MsgBox(this, Text.arg(FileName), mtError, {mbOK});
    });
}

void TMainForm::SaveTimerTimer() {
    // A page that could not be written is tried again on the next tick.
    const auto StopWhenSaved = qScopeGuard([this] {
        if (!FPages->HasUnsavedPages())
            FSaveTimer->stop();
    });
    FPages->SaveModifiedPages();
}

// ---- the window's own events ----

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (FEditing->FileDropEvent(Watched, Event))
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
