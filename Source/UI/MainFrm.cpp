#include "MainFrm.h"

#include "AboutFrm.h"
#include "AppConfigMgr.h"
#include "AppDataMod.h"
#include "AppUtils.h"
#include "BackMainFrm.h"
#include "BaseFrm.h"
#include "ConfigFrm.h"
#include "DataManager.h"
#include "DesktopWindow.h"
#include "EditorLook.h"
#include "ExprParser.h"
#include "FindReplaceFrm.h"
#include "InputFrm.h"
#include "LayerList.h"
#include "MsgBox.h"
#include "PadMemo.h"
#include "PadMemoCalc.h"
#include "PadTabSet.h"
#include "ShellUtils.h"
#include "ShortcutsFrm.h"
#include "SysHotKey.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStringEncoder>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

TMainForm* MainForm = nullptr;

namespace {

struct TActionDef {
    QAction* TMainForm::*Member;
    const char* Name;
    const char* Category;
    const char* Caption;
    QList<QKeySequence> Shortcuts;
    bool Checkable = false;
};

QKeySequence Keys(QKeyCombination Combination) {
    return QKeySequence(Combination);
}

// Category, caption and shortcuts of every command of the window. Where a key combination
// reaches Qt in more than one form (Shift changes the minus key to an underscore, Shift+Tab
// arrives as Backtab) both forms are bound.
const QList<TActionDef>& ActionDefs() {
    using M = TMainForm;
    static const QList<TActionDef> Defs = {
        {&M::LoadFromFileAction, "LoadFromFileAction", "File", "从文件载入(&L)", {}},
        {&M::SaveToFileAction, "SaveToFileAction", "File", "另存到文件(&S)", {}},
        {&M::PrintAction, "PrintAction", "File", "打印(&P)", {Keys(Qt::CTRL | Qt::Key_P)}},
        {&M::HideAction, "HideAction", "File", "隐藏(&H)", {Keys(Qt::Key_Escape)}},
        {&M::ExitAction, "ExitAction", "File", "退出(&X)", {}},
        {&M::UndoAction, "UndoAction", "Edit", "撤销(&U)", {Keys(Qt::CTRL | Qt::Key_Z)}},
        {&M::CutAction, "CutAction", "Edit", "剪切(&X)", {Keys(Qt::CTRL | Qt::Key_X)}},
        {&M::CopyAction, "CopyAction", "Edit", "复制(&C)", {Keys(Qt::CTRL | Qt::Key_C)}},
        {&M::PasteAction, "PasteAction", "Edit", "粘贴(&P)", {Keys(Qt::CTRL | Qt::Key_V)}},
        {&M::SelectAllAction, "SelectAllAction", "Edit", "全选(&A)", {Keys(Qt::CTRL | Qt::Key_A)}},
        {&M::FindAction, "FindAction", "Edit", "查找(&F)...", {Keys(Qt::CTRL | Qt::Key_F)}},
        {&M::FindNextAction, "FindNextAction", "Edit", "查找下一个(&N)", {Keys(Qt::Key_F3)}},
        {&M::ReplaceAction,
         "ReplaceAction",
         "Edit",
         "替换(&R)...",
         {Keys(Qt::CTRL | Qt::Key_R), Keys(Qt::CTRL | Qt::Key_H)}},
        {&M::NewPageAction,
         "NewPageAction",
         "Page",
         "新建页面(&N)",
         {Keys(Qt::Key_F4), Keys(Qt::CTRL | Qt::Key_N)}},
        {&M::DeletePageAction,
         "DeletePageAction",
         "Page",
         "删除页面(&D)",
         {Keys(Qt::ALT | Qt::Key_Delete), Keys(Qt::SHIFT | Qt::ALT | Qt::Key_Delete)}},
        {&M::ChgPageTitleAction,
         "ChgPageTitleAction",
         "Page",
         "修改页面标题(&M)",
         {Keys(Qt::Key_F2)}},
        {&M::NextPageAction, "NextPageAction", "Page", "下一页", {Keys(Qt::CTRL | Qt::Key_Tab)}},
        {&M::PrevPageAction,
         "PrevPageAction",
         "Page",
         "上一页",
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}},
        {&M::FontAction, "FontAction", "Format", "字体(&F)...", {}},
        {&M::BgColorAction, "BgColorAction", "Format", "背景色(&B)...", {}},
        {&M::WordWrapAction,
         "WordWrapAction",
         "Format",
         "自动换行(&W)",
         {Keys(Qt::CTRL | Qt::Key_W)},
         true},
        {&M::InsertLineAction,
         "InsertLineAction",
         "Insert",
         "分隔行(&L)",
         {Keys(Qt::CTRL | Qt::Key_Minus)}},
        {&M::InsertDateAction,
         "InsertDateAction",
         "Insert",
         "日期时间(&D)",
         {Keys(Qt::CTRL | Qt::Key_D)}},
        {&M::InsertLineDateAction,
         "InsertLineDateAction",
         "Insert",
         "日期时间分隔行(&B)",
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus),
          Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Underscore)}},
        {&M::InsertConfigAction, "InsertConfigAction", "Insert", "插入文本设置(&C)...", {}},
        {&M::StayOnTopAction,
         "StayOnTopAction",
         "Tools",
         "窗口保持在最顶层(&T)",
         {Keys(Qt::Key_F6)},
         true},
        {&M::ConfigAction, "ConfigAction", "Tools", "设置(&O)...", {Keys(Qt::Key_F8)}},
        {&M::ReadmeAction, "ReadmeAction", "Help", "软件说明(&R)...", {}},
        {&M::HotKeyListAction, "HotKeyListAction", "Help", "快捷键列表(&S)...", {}},
        {&M::AboutAction, "AboutAction", "Help", "关于(&A)", {}},
        {&M::PopupPickMenuAction,
         "PopupPickMenuAction",
         "Misc",
         "PopupPickMenuAction",
         {Keys(Qt::ALT | Qt::Key_D)}},
    };
    return Defs;
}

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

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent) {
    MainForm = this;
    FormCreate();
}

TMainForm::~TMainForm() {
    // Nothing may escape a destructor: a page that cannot be written is reported here.
    try {
        SaveAll();
    } catch (const EException& E) {
        TApplication::ShowException(E.Message());
    }
    MainForm = nullptr;
}

void TMainForm::FormCreate() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Notelark"));
    ApplyBaseFormFont(this, 11);
    setMinimumSize(200, 150);
    resize(538, 361);
    CreatePanels();
    CreateActions();
    CreateMenus();
    CreateTray();
    ConnectActions();
    CreatePresence();
    ConnectEditingActions();
    CreateTabSet();
    LoadPages();
    SaveTimer = new QTimer(this);
    SaveTimer->setInterval(1000);
    connect(SaveTimer, &QTimer::timeout, this, &TMainForm::SaveTimerTimer);
    SaveTimer->start();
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

void TMainForm::CreateActions() {
    for (const TActionDef& Def : ActionDefs()) {
        auto* Action = new QAction(QString::fromUtf8(Def.Caption), this);
        Action->setObjectName(QString::fromLatin1(Def.Name));
        Action->setProperty("category", QString::fromLatin1(Def.Category));
        Action->setShortcuts(Def.Shortcuts);
        Action->setCheckable(Def.Checkable);
        // Every command works while the window has the focus, also those in no menu.
        addAction(Action);
        this->*Def.Member = Action;
    }
    WordWrapAction->setChecked(true);
}

QAction* TMainForm::ActionByName(const QString& Name) const {
    return findChild<QAction*>(Name, Qt::FindDirectChildrenOnly);
}

void TMainForm::CreateMenus() {
    QMenuBar* Bar = menuBar();
    QMenu* File = Bar->addMenu(QStringLiteral("文件(&F)"));
    File->addActions({LoadFromFileAction, SaveToFileAction});
    File->addSeparator();
    File->addAction(PrintAction);
    PrintAction->setVisible(false);
    File->addSeparator();
    File->addAction(HideAction);
    File->addSeparator();
    File->addAction(ExitAction);

    QMenu* Edit = Bar->addMenu(QStringLiteral("编辑(&E)"));
    Edit->addAction(UndoAction);
    Edit->addSeparator();
    Edit->addActions({CutAction, CopyAction, PasteAction});
    Edit->addSeparator();
    Edit->addActions({FindAction, FindNextAction, ReplaceAction});
    Edit->addSeparator();
    Edit->addAction(SelectAllAction);

    QMenu* Page = Bar->addMenu(QStringLiteral("页面(&P)"));
    Page->addActions({NewPageAction, DeletePageAction});
    Page->addSeparator();
    Page->addAction(ChgPageTitleAction);

    QMenu* Format = Bar->addMenu(QStringLiteral("格式(&O)"));
    Format->addActions({FontAction, BgColorAction});
    Format->addSeparator();
    Format->addAction(WordWrapAction);

    InsertMenu = Bar->addMenu(QStringLiteral("插入(&I)"));
    InsertMenu->setObjectName(QStringLiteral("InsertMenu"));
    InsertMenu->addActions({InsertLineAction, InsertDateAction, InsertLineDateAction});
    InsertN1Item = InsertMenu->addSeparator();
    InsertN1Item->setObjectName(QStringLiteral("InsertN1Item"));
    InsertN2Item = InsertMenu->addSeparator();
    InsertN2Item->setObjectName(QStringLiteral("InsertN2Item"));
    InsertMenu->addAction(InsertConfigAction);

    QMenu* Tools = Bar->addMenu(QStringLiteral("工具(&T)"));
    Tools->addAction(StayOnTopAction);
    Tools->addSeparator();
    Tools->addAction(ConfigAction);

    QMenu* Help = Bar->addMenu(QStringLiteral("帮助(&H)"));
    Help->addActions({ReadmeAction, HotKeyListAction});
    Help->addSeparator();
    Help->addAction(AboutAction);

    TabSetPopupMenu = new QMenu(this);
    TabSetPopupMenu->setObjectName(QStringLiteral("TabSetPopupMenu"));
    TabSetPopupMenu->addActions({NewPageAction, DeletePageAction});
    TabSetPopupMenu->addSeparator();
    TabSetPopupMenu->addAction(ChgPageTitleAction);
}

void TMainForm::CreateTray() {
    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    TrayPopShowMainFormItem = TrayPopupMenu->addAction(QStringLiteral("显示主窗口(&S)"));
    TrayPopShowMainFormItem->setObjectName(QStringLiteral("TrayPopShowMainFormItem"));
    TrayPopupMenu->addSeparator();
    TrayPopupMenu->addAction(ExitAction);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    const QIcon Icon = AppDataModule ? AppDataModule->AppIcon() : QIcon();
    TrayIcon->setIcon(Icon);
    setWindowIcon(Icon);
    TrayIcon->setToolTip(QStringLiteral("Notelark"));
    TrayIcon->setContextMenu(TrayPopupMenu);
    TrayIcon->show();
}

void TMainForm::ConnectActions() {
    connect(ExitAction, &QAction::triggered, this, &TMainForm::ExitActionExecute);
    connect(ReadmeAction, &QAction::triggered, this, &TMainForm::ReadmeActionExecute);
    connect(ConfigAction, &QAction::triggered, this, &TMainForm::ConfigActionExecute);
    connect(InsertConfigAction, &QAction::triggered, this, &TMainForm::InsertConfigActionExecute);
    connect(HotKeyListAction, &QAction::triggered, this, [this] { ShowShortcutList(this); });
    connect(AboutAction, &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(HideAction, &QAction::triggered, this, &TMainForm::HideActionExecute);
    connect(TrayPopShowMainFormItem, &QAction::triggered, this,
            &TMainForm::TrayPopShowMainFormItemClick);
    connect(TrayPopupMenu, &QMenu::aboutToShow, this, &TMainForm::UpdateTrayMenu);
    connect(NextPageAction, &QAction::triggered, this, &TMainForm::NextPageActionExecute);
    connect(PrevPageAction, &QAction::triggered, this, &TMainForm::PrevPageActionExecute);
    connect(NewPageAction, &QAction::triggered, this, &TMainForm::NewPageActionExecute);
    connect(DeletePageAction, &QAction::triggered, this, &TMainForm::DeletePageActionExecute);
    connect(ChgPageTitleAction, &QAction::triggered, this, &TMainForm::ChgPageTitleActionExecute);
    connect(PopupPickMenuAction, &QAction::triggered, this, &TMainForm::PopupPickMenuActionExecute);
    // The window sees every key before the focused control does (the page keys).
    qApp->installEventFilter(this);
}

void TMainForm::ShowMainForm() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    setEnabled(true);
    if (!isMaximized())
        SetWindowBounds(MapWindowBounds(AppConfig->MonitorBounds(), WorkArea(),
                                        AppConfig->WinBounds(), WindowBounds()));
    show();
    raise();
    activateWindow();
    if (TPadMemo* Memo = ActiveMemo())
        Memo->setFocus();
    SaveWindowBounds();
}

void TMainForm::HideMainForm() {
    // Minimising below reports a change of state, which must not hide the window once more.
    const QScopedValueRollback Hiding(FHiding, true);
    SaveWindowBounds();
    const bool ToTray = HiddenWindowReachable();
    if (ToTray) {
        hide();
        setEnabled(false);
    } else if (!isMinimized()) {
        // Nothing would bring a hidden window back but a second start: keep its taskbar entry.
        showMinimized();
    }
    SaveModifiedPages();
    // The prompt points at the tray icon: it waits for a tray to show it in.
    if (AppConfig->PromptMinToTray() && QSystemTrayIcon::isSystemTrayAvailable()) {
        // The desktop keeps a balloon up for some seconds at least; Qt's own balloon, drawn
        // where no notification service runs, would vanish after a time-out in milliseconds.
        constexpr int BalloonMs = 10000;
        TrayIcon->showMessage(QStringLiteral("提示"),
                              QStringLiteral("点击此处图标即可再次打开 Notelark 窗口。"),
                              QSystemTrayIcon::Information, BalloonMs);
        AppConfig->SetPromptMinToTray(false);
    }
}

void TMainForm::SaveAll() {
    // Placement and page index are kept also when a page cannot be written.
    const auto SaveState = qScopeGuard([this] {
        SaveWindowBounds();
        SavePageIndex();
    });
    SaveModifiedPages();
}

void TMainForm::EndSession() {
    const auto SaveConfig = qScopeGuard([] { AppConfig->Save(); });
    SaveAll();
}

void TMainForm::UpdateTrayMenu() {
    TrayPopShowMainFormItem->setText(isVisible() ? QStringLiteral("隐藏主窗口(&S)")
                                                 : QStringLiteral("显示主窗口(&S)"));
}

// ---- window, tray and placement ----

void TMainForm::CreatePresence() {
    SysHotKey = new TSysHotKey(this);
    THotKeyItem* HotKey = SysHotKey->HotKeys()->Add();
    HotKey->OnHotKey = [this](QObject*) {
        SysHotKeyHotKeys0HotKey();
    };
    FWindowBounds = new TWindowBounds(this);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TMainForm::TrayIconActivated);
    connect(StayOnTopAction, &QAction::triggered, this, &TMainForm::StayOnTopActionExecute);
}

void TMainForm::ApplyConfig() {
    ApplyRunOnStartup();
    ApplyHotKey();
    ApplyTextFontAndColor();
    WordWrapAction->setChecked(AppConfig->WordWrap());
    StayOnTopAction->setChecked(AppConfig->StayOnTop());
    SetAllWordWrap(WordWrapAction->isChecked());
    SetStayOnTop(this, StayOnTopAction->isChecked());
    InitWindowBounds();
    RestorePageIndex();
}

void TMainForm::ApplySystemConfig() {
    ApplyRunOnStartup();
    ApplyHotKey();
}

void TMainForm::ApplyRunOnStartup() {
    // Written or removed at every start, so the entry follows the program when it moves.
    SetRunOnStartup(AppConfig->RunOnStartup(), true, QStringLiteral("Notelark"),
                    QStringLiteral("/min"));
}

void TMainForm::ApplyHotKey() {
    THotKeyItem* HotKey = SysHotKey->HotKeys()->Items(0);
    HotKey->SetVirtualKey(AppConfig->HotKeyBase());
    HotKey->SetModifiers(AppConfig->HotKeyModifiers());
}

void TMainForm::EnableHotKeys(bool Value) {
    if (Value)
        SysHotKey->SetAllEnabled();
    else
        SysHotKey->SetAllDisabled();
}

TBoundsRect TMainForm::WorkArea() const {
    return TBoundsRect::FromQRect(screen()->availableGeometry());
}

TBoundsRect TMainForm::WindowBounds() {
    return TBoundsRect::FromQRect(FWindowBounds->Bounds());
}

void TMainForm::SetWindowBounds(const TBoundsRect& Bounds) {
    FWindowBounds->SetBounds(Bounds.ToQRect());
}

void TMainForm::InitWindowBounds() {
    const TBoundsRect Area = WorkArea();
    if (AppConfig->WinMaximized()) {
        // The default place stays the size the window is restored to.
        SetWindowBounds(DefaultWindowBounds(Area));
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        SetWindowBounds(
            InitialWindowBounds(Area, AppConfig->MonitorBounds(), AppConfig->WinBounds()));
    }
    WatchScreen();
}

void TMainForm::SaveWindowBounds() {
    AppConfig->SetWinMaximized(isMaximized());
    if (isVisible() && IsNormalState(windowState()))
        AppConfig->SetWinBounds(WindowBounds());
    AppConfig->SetMonitorBounds(WorkArea());
}

void TMainForm::RestorePageIndex() {
    int Index = 0;
    if (AppConfig->PageIndex() >= 0) {
        Index = AppConfig->PageIndex();
        if (Index >= FTabSet->Tabs().Count())
            Index = 0;
    }
    FTabSet->SetTabIndex(Index);
}

void TMainForm::SavePageIndex() {
    AppConfig->SetPageIndex(FTabSet->TabIndex());
}

// A hidden window comes back through the tray icon, the hot key or a second start. Where
// there is neither tray nor hot key (a desktop without a tray, a hot key taken or impossible)
// the second start alone is easily forgotten: the window is minimised instead, so its taskbar
// entry stays.
bool TMainForm::HiddenWindowReachable() const {
    return QSystemTrayIcon::isSystemTrayAvailable() || SysHotKey->HotKeys()->Items(0)->Registered();
}

void TMainForm::ToggleMainForm() {
    // Never hide the window from under one of its dialogs.
    if (QApplication::activeModalWidget())
        return;
    if (isVisible())
        HideMainForm();
    else
        ShowMainForm();
}

void TMainForm::TrayIconActivated(QSystemTrayIcon::ActivationReason Reason) {
    // The right button opens the tray menu by itself.
    if (Reason == QSystemTrayIcon::Trigger)
        TrayIconMouseDown();
    else if (Reason == QSystemTrayIcon::DoubleClick)
        TrayIconDblClick();
}

void TMainForm::TrayIconMouseDown() {
    ToggleMainForm();
}

// A double click follows its first click: the window toggles twice.
void TMainForm::TrayIconDblClick() {
    ToggleMainForm();
}

void TMainForm::SysHotKeyHotKeys0HotKey() {
    if (QApplication::activeModalWidget())
        return;
    // A window that is shown but covered comes to the front instead of going away.
    if (isVisible() && IsForegroundWindow(this))
        HideMainForm();
    else
        ShowMainForm();
}

void TMainForm::StayOnTopActionExecute() {
    const bool Placed = isVisible() && IsNormalState(windowState());
    const TBoundsRect Bounds = WindowBounds();
    SetStayOnTop(this, StayOnTopAction->isChecked());
    // Qt puts a window it had to create anew where it believes the frame was, not knowing the
    // frame yet: place it again by its bounds.
    if (Placed)
        SetWindowBounds(Bounds);
    AppConfig->SetStayOnTop(StayOnTopAction->isChecked());
}

void TMainForm::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    // Minimising sends the window to the tray.
    if (Event->type() == QEvent::WindowStateChange && isMinimized() && !FHiding &&
        !(static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized))
        HideMainForm();
}

// The native window can be created anew (a change of the stay-on-top band); follow it.
void TMainForm::WatchScreen() {
    QWindow* Window = windowHandle();
    if (!Window || Window == FWatchedWindow)
        return;
    FWatchedWindow = Window;
    FScreen = Window->screen();
    connect(Window, &QWindow::screenChanged, this, &TMainForm::ScreenChanged);
}

// Qt reports a change of monitor only once the window is on the new one, so "before" records
// the placement as it now is, on the new monitor, and "after" puts the window back within its
// work area. Moving to a monitor of the same scale is no change of DPI and moves nothing.
void TMainForm::ScreenChanged(QScreen* NewScreen) {
    QScreen* OldScreen = FScreen;
    FScreen = NewScreen;
    if (!OldScreen || !NewScreen ||
        (OldScreen->devicePixelRatio() == NewScreen->devicePixelRatio() &&
         OldScreen->logicalDotsPerInch() == NewScreen->logicalDotsPerInch()))
        return;
    FormBeforeMonitorDpiChanged();
    FormAfterMonitorDpiChanged();
}

void TMainForm::FormBeforeMonitorDpiChanged() {
    SaveWindowBounds();
}

void TMainForm::FormAfterMonitorDpiChanged() {
    if (isVisible() && IsNormalState(windowState()))
        SetWindowBounds(MapWindowBounds(AppConfig->MonitorBounds(), WorkArea(),
                                        AppConfig->WinBounds(), WindowBounds()));
}

// The hot key is off while the dialog may change it, and back on whatever happens.
void TMainForm::ConfigActionExecute() {
    EnableHotKeys(false);
    const auto Restore = qScopeGuard([this] { EnableHotKeys(true); });
    if (!ShowConfigDialog(this, TConfigForm::GeneralPage))
        return;
    if (!AppConfig->Save())
        MsgBox(this, AppConfig->LastFileError(), mtError, {mbOK});
    ApplySystemConfig();
}

void TMainForm::InsertConfigActionExecute() {
    ShowConfigDialog(this, TConfigForm::InsertTextPage);
}

void TMainForm::ExitActionExecute() {
    QApplication::quit();
}

void TMainForm::ReadmeActionExecute() {
    ShellRun(GetAppPath() + QStringLiteral("Readme.txt"), QString(), QString(), SW_SHOW);
}

void TMainForm::HideActionExecute() {
    HideMainForm();
}

void TMainForm::TrayPopShowMainFormItemClick() {
    ToggleMainForm();
}

void TMainForm::SaveTimerTimer() {
    SaveModifiedPages();
}

// ---- pages ----

// Editors are built when their page is first shown or used: a start with hundreds of pages
// then costs one editor, and a page never opened keeps its text as the store gave it.
namespace {
const char* const PendingTextProperty = "PendingPageText";
}

TPadMemo* TMainForm::ActiveMemo() const {
    TLayer* Layer = LayerList->ActiveLayer();
    return Layer ? EnsurePageMemo(Layer) : nullptr;
}

int TMainForm::PageCount() const {
    return LayerList->LayerCount();
}

TPadMemo* TMainForm::PageMemo(int Index) const {
    Q_ASSERT(Index >= 0 && Index < PageCount());
    return EnsurePageMemo(LayerList->GetLayer(Index));
}

TPadMemo* TMainForm::ExistingPageMemo(int Index) const {
    return static_cast<TPadMemo*>(LayerList->GetLayer(Index)->FirstChild());
}

TPadMemo* TMainForm::EnsurePageMemo(TLayer* Layer) const {
    if (auto* Memo = static_cast<TPadMemo*>(Layer->FirstChild()))
        return Memo;
    auto* Memo = new TPadMemo(Layer);
    Memo->SetMemoWordWrap(WordWrapAction->isChecked());
    Memo->SetText(Layer->property(PendingTextProperty).toString());
    Layer->setProperty(PendingTextProperty, QVariant());
    Memo->SetModified(false);
    Memo->InitMargins();
    Memo->show();
    return Memo;
}

void TMainForm::CreateTabSet() {
    FTabSet = new TPadTabSet(TabSetPanel);
    FTabSet->setObjectName(QStringLiteral("TabSet"));
    TabSetPanel->layout()->addWidget(FTabSet);
    FTabSet->SetPopupMenu(TabSetPopupMenu);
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

void TMainForm::LoadPages() {
    TPageItems Pages;
    DataMgr->GetPageList(Pages);
    // Selecting each page as it comes would build its editor; the first one is selected below.
    for (const TPageItem& Item : Pages)
        AddPageView(Item.PageTitle, Item.PageText, false);
    if (FTabSet->Tabs().Count() == 0)
        AddDefaultPage();
    if (FTabSet->Tabs().Count() > 0)
        FTabSet->SetTabIndex(0);
}

void TMainForm::AddPageView(const QString& PageTitle, const QString& PageText, bool Select) {
    FTabSet->Tabs().Add(PageTitle);
    TLayer* Layer = LayerList->NewLayer();
    Layer->setProperty(PendingTextProperty, PageText);
    if (Select)
        FTabSet->SetTabIndex(FTabSet->Tabs().Count() - 1);
}

void TMainForm::CreatePage(const QString& PageTitle, const QString& PageText) {
    // The store first: a page whose file cannot be created never shows up as a tab whose
    // text would then have nowhere to go.
    DataMgr->AddPage(PageTitle);
    AddPageView(PageTitle, PageText);
    if (isVisible() && ActiveMemo())
        ActiveMemo()->setFocus();
}

void TMainForm::AddDefaultPage() {
    CreatePage(QStringLiteral("默认页"), QString());
}

void TMainForm::SaveModifiedPages() {
    QString Failure;
    for (int I = 0; I < PageCount(); ++I) {
        TPadMemo* Memo = ExistingPageMemo(I);
        if (!Memo || !Memo->Modified())
            continue;
        try {
            DataMgr->UpdatePage(I, FTabSet->Tabs()[I], Memo->Text());
            Memo->SetModified(false);
        } catch (const EException& E) {
            // The page keeps its flag and is tried again on the next tick.
            if (Failure.isEmpty())
                Failure = E.Message();
        }
    }
    if (Failure.isEmpty()) {
        FSaveErrorShown = false;
    } else if (!FSaveErrorShown) {
        FSaveErrorShown = true;
        throw EFileError(Failure);
    }
}

// Editors not built yet take the current state when they are built.
void TMainForm::InitAllMargins() {
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I))
            Memo->InitMargins();
}

void TMainForm::SetAllWordWrap(bool Value) {
    for (int I = 0; I < PageCount(); ++I)
        if (TPadMemo* Memo = ExistingPageMemo(I))
            Memo->SetMemoWordWrap(Value);
}

void TMainForm::TabSetClick() {
    LayerList->SetLayerIndex(FTabSet->TabIndex());
    if (TPadMemo* Memo = ActiveMemo())
        Memo->InitMargins();
}

void TMainForm::NextPageActionExecute() {
    const int Count = FTabSet->Tabs().Count();
    if (Count > 0)
        FTabSet->SetTabIndex(FTabSet->TabIndex() < Count - 1 ? FTabSet->TabIndex() + 1 : 0);
}

void TMainForm::PrevPageActionExecute() {
    const int Count = FTabSet->Tabs().Count();
    if (Count > 0)
        FTabSet->SetTabIndex(FTabSet->TabIndex() > 0 ? FTabSet->TabIndex() - 1 : Count - 1);
}

// The page keys: only with exactly Alt held (no Shift, no Ctrl, no mouse button). The key
// still goes on to the focused control.
bool TMainForm::FormKeyDown(const QKeyEvent* Event) {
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
    FTabSet->SetTabIndex(NewIndex);
    return true;
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (FileDropEvent(Watched, Event))
        return true;
    // A key event travels from the focused control up to the window; look at it once, where
    // it starts.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* Widget = static_cast<QWidget*>(Watched);
        QWidget* Focus = QApplication::focusWidget();
        if (Widget->window() == this && (Widget == Focus || (!Focus && Widget == this)))
            FormKeyDown(static_cast<QKeyEvent*>(Event));
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// ---- page commands ----

void TMainForm::RemovePageView(int PageIndex) {
    if (PageIndex < 0 || PageIndex >= FTabSet->Tabs().Count())
        return;
    delete LayerList->GetLayer(PageIndex);
    FTabSet->Tabs().Delete(PageIndex);
}

void TMainForm::RemovePageAt(int PageIndex, bool RemoveToRecycle) {
    RemovePageView(PageIndex);
    DataMgr->RemovePage(PageIndex, RemoveToRecycle);
}

void TMainForm::NewPageActionExecute() {
    const QString Base = QStringLiteral("新建页");
    QString Title = Base;
    const QStringList Captions = FTabSet->Tabs().Strings();
    for (int N = 1; Captions.contains(Title); ++N)
        Title = QStringLiteral("%1(%2)").arg(Base).arg(N);
    CreatePage(Title, QString());
}

void TMainForm::DeletePageActionExecute() {
    const int Index = FTabSet->TabIndex();
    if (Index < 0)
        return;
    TPadMemo* Memo = ActiveMemo();
    const bool HasText = Memo && Memo->TextLength() > 0;
    const bool ShiftDown = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const bool ToRecycle = !ShiftDown && HasText;
    if (HasText) {
        const QString Question =
            QStringLiteral("确实删除页面 “%1” 吗？").arg(FTabSet->Tabs()[Index]);
        if (MsgBox(this, Question, mtConfirmation, {mbYes, mbNo}) != mrYes)
            return;
    }
    RemovePageAt(FTabSet->TabIndex(), ToRecycle);
    if (FTabSet->Tabs().Count() == 0)
        AddDefaultPage();
}

void TMainForm::ChgPageTitleActionExecute() {
    const int Index = FTabSet->TabIndex();
    if (Index < 0)
        return;
    QString Value = FTabSet->Tabs()[Index];
    if (!ShowInputDialog(this, QStringLiteral("修改页面标题"), QStringLiteral("标题:"), Value,
                         false, false))
        return;
    DataMgr->RenamePage(Index, Value);
    FTabSet->Tabs().Put(Index, Value);
}

void TMainForm::PopupPickMenuActionExecute() {
    FTabSet->PopupPickMenu();
}

void TMainForm::TabSetDblClick() {
    QPoint Pos;
    GetMousePos(Pos);
    const int Index = FTabSet->ItemAtPos(FTabSet->mapFromGlobal(Pos));
    if (Index < 0 || Index >= FTabSet->Tabs().Count()) {
        NewPageAction->trigger();
        return;
    }
    switch (AppConfig->DblClickTitleActionType()) {
    case dctDeletePage:
        DeletePageAction->trigger();
        break;
    case dctChgPageTitle:
        ChgPageTitleAction->trigger();
        break;
    case dctNoAction:
        break;
    }
}

void TMainForm::TabSetTabMoved(int OldTabIndex, int NewTabIndex) {
    LayerList->GetLayer(OldTabIndex)->SetLayerIndex(NewTabIndex);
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

void TMainForm::closeEvent(QCloseEvent* Event) {
    // With MinOnClose the close button only hides the window: no saving, no balloon.
    if (AppConfig->MinOnClose()) {
        Event->accept();
        return;
    }
    // Otherwise the program ends as by the exit command, the window still up, so that its
    // placement is recorded as it is now.
    ExitActionExecute();
    Event->ignore();
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    UpdateTrayMenu();
    WatchScreen();
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
}
