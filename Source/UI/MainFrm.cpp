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

// ---- editing commands ----

namespace {

const QString TextFileFilter = QStringLiteral("Text Files(*.txt);;All Files(*.*)");
// Longest caption text of a custom insert item, in characters and then in pixels.
constexpr int InsertCaptionChars = 100;
constexpr int InsertCaptionWidth = 100;

// The local files of a drop, in the order given; other URLs are no files to open.
QStringList DroppedFiles(const QMimeData* Data) {
    QStringList Files;
    if (Data && Data->hasUrls())
        for (const QUrl& Url : Data->urls())
            if (Url.isLocalFile())
                Files.append(Url.toLocalFile());
    return Files;
}

// A text file as saved from a page: UTF-16 little-endian after FF FE, the text as it is.
QByteArray EncodeUtf16LEFile(const QString& Text) {
    QStringEncoder Encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
}

// The whole file, refusing what is no regular file: reading a pipe or a device would hang the
// window or never end.
QByteArray ReadTextFileBytes(const QString& FileName) {
    if (QFileInfo::exists(FileName) && !QFileInfo(FileName).isFile())
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(FileName));
    return ReadFileBytes(FileName);
}

} // namespace

void TMainForm::ConnectEditingActions() {
    connect(FindAction, &QAction::triggered, this, &TMainForm::FindActionExecute);
    connect(FindNextAction, &QAction::triggered, this, &TMainForm::FindNextActionExecute);
    connect(ReplaceAction, &QAction::triggered, this, &TMainForm::ReplaceActionExecute);
    connect(FontAction, &QAction::triggered, this, &TMainForm::FontActionExecute);
    connect(BgColorAction, &QAction::triggered, this, &TMainForm::BgColorActionExecute);
    connect(WordWrapAction, &QAction::triggered, this, &TMainForm::WordWrapActionExecute);
    connect(LoadFromFileAction, &QAction::triggered, this, &TMainForm::LoadFromFileActionExecute);
    connect(SaveToFileAction, &QAction::triggered, this, &TMainForm::SaveToFileActionExecute);
    connect(InsertLineAction, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertLineText()); });
    connect(InsertDateAction, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertDateText()); });
    connect(InsertLineDateAction, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertLineDateText()); });
    connect(InsertMenu, &QMenu::aboutToShow, this, &TMainForm::InsertMenuClick);

    // The standard edit actions work on the focused editor and follow its state.
    const auto OnTarget = [this](void (QPlainTextEdit::*Command)()) {
        return [this, Command] {
            if (TPadMemo* Memo = FocusedMemo())
                (Memo->*Command)();
        };
    };
    connect(UndoAction, &QAction::triggered, this, OnTarget(&QPlainTextEdit::undo));
    connect(CutAction, &QAction::triggered, this, OnTarget(&QPlainTextEdit::cut));
    connect(CopyAction, &QAction::triggered, this, OnTarget(&QPlainTextEdit::copy));
    connect(PasteAction, &QAction::triggered, this, OnTarget(&QPlainTextEdit::paste));
    connect(SelectAllAction, &QAction::triggered, this, OnTarget(&QPlainTextEdit::selectAll));
    connect(qApp, &QApplication::focusChanged, &FAppSignalContext, [this] { EditTargetChanged(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &FAppSignalContext, [this] {
        FClipboardKnown = false;
        UpdateEditActions();
    });
    UpdateEditActions();

    setAcceptDrops(true);
}

// Searching.

void TMainForm::FindActionExecute() {
    if (!ActiveMemo())
        return;
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        connect(FindDialog, &TFindDialog::OnFind, this, &TMainForm::FindDialogFind);
    }
    FindDialog->Execute();
}

void TMainForm::ReplaceActionExecute() {
    if (!ActiveMemo())
        return;
    if (!ReplaceDialog) {
        ReplaceDialog = new TReplaceDialog(this);
        connect(ReplaceDialog, &TReplaceDialog::OnFind, this, &TMainForm::ReplaceDialogFind);
        connect(ReplaceDialog, &TReplaceDialog::OnReplace, this, &TMainForm::ReplaceDialogReplace);
    }
    ReplaceDialog->Execute();
}

void TMainForm::FindNextActionExecute() {
    if (!ActiveMemo())
        return;
    if (FFindText.isEmpty())
        FindActionExecute();
    else
        DoFind();
}

void TMainForm::FindDialogFind() {
    TakeSearch(*FindDialog, FindDialog->Down());
    DoFind();
}

// Searches from the replace dialog always go toward the end.
void TMainForm::ReplaceDialogFind() {
    TakeSearch(*ReplaceDialog, true);
    DoFind();
}

void TMainForm::ReplaceDialogReplace(bool All) {
    TakeSearch(*ReplaceDialog, true);
    FReplaceText = ReplaceDialog->ReplaceText();
    if (All)
        DoReplaceAll();
    else
        DoReplace();
}

void TMainForm::TakeSearch(const TSearchDialog& Dialog, bool Down) {
    FFindText = Dialog.FindText();
    FSearchOptions = {};
    if (Down)
        FSearchOptions.Include(soDown);
    if (Dialog.MatchCase())
        FSearchOptions.Include(soMatchCase);
    if (Dialog.WholeWord())
        FSearchOptions.Include(soWholeWord);
}

void TMainForm::DoFind() {
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    const int Pos =
        SearchInText(Memo->Text(), Memo->SelStart(), Memo->SelLength(), FSearchOptions, FFindText);
    if (Pos < 1)
        ShowNotFound();
    else
        Memo->Select(Pos - 1, int(FFindText.size()));
}

void TMainForm::DoReplace() {
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    if (Memo->SelLength() > 0 &&
        SameSearchText(Memo->SelText(), FFindText, FSearchOptions.Contains(soMatchCase)))
        Memo->SetMemoSelText(FReplaceText, true);
    DoFind();
}

void TMainForm::DoReplaceAll() {
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    const QString Text = Memo->Text();
    const QList<qsizetype> Found =
        FindAllText(Text, FFindText, FSearchOptions.Contains(soMatchCase));
    if (!ReplaceChangesText(Text, Found, FFindText.size(), FReplaceText)) {
        ShowNotFound();
        return;
    }
    // The whole text is new: not undoable, the caret at the start, and saved with the next tick.
    if (CanReplaceInDocument(Memo, Text.size(), Found.size())) {
        ReplaceInDocument(Memo, Text, Found);
        Memo->Select(0, 0);
    } else {
        Memo->SetText(ReplaceFoundText(Text, Found, FFindText.size(), FReplaceText));
    }
    Memo->SetModified(true);
}

// Setting a new text lays out the whole page again, a quarter of a second for five million
// characters; a few thousand replacements made in the document itself cost a fraction of that.
// Line breaks in the texts would join or split lines, which only a new text gets right.
bool TMainForm::CanReplaceInDocument(const TPadMemo* Memo, qsizetype TextLength,
                                     qsizetype Count) const {
    // About what one replacement costs against laying out one character.
    constexpr qsizetype ReplacementCost = 80;
    const auto HasBreak = [](const QString& S) {
        return std::any_of(S.cbegin(), S.cend(), [](QChar C) {
            return C == u'\r' || C == u'\n' || C == QChar::ParagraphSeparator || C == u'\uFDD0' ||
                   C == u'\uFDD1';
        });
    };
    return Memo->isVisible() && Count * ReplacementCost < TextLength && !HasBreak(FFindText) &&
           !HasBreak(FReplaceText);
}

// The occurrences Found (CR LF positions of Text, none across a line break) replaced in the
// document, as one edit without undo.
void TMainForm::ReplaceInDocument(TPadMemo* Memo, const QString& Text,
                                  const QList<qsizetype>& Found) {
    // A document position is the CR LF position less one for every line break before it.
    QList<int> DocPositions;
    DocPositions.reserve(Found.size());
    qsizetype Counted = 0, Breaks = 0;
    for (qsizetype At : Found) {
        Breaks += QStringView(Text).sliced(Counted, At - Counted).count(u'\n');
        Counted = At;
        DocPositions.append(int(At - Breaks));
    }
    Memo->EnsureDocument();
    QTextDocument* Document = Memo->document();
    Document->setUndoRedoEnabled(false); // also empties the undo history
    QTextCursor Cursor(Document);
    Cursor.beginEditBlock();
    for (qsizetype I = DocPositions.size() - 1; I >= 0; --I) {
        Cursor.setPosition(DocPositions[I]);
        Cursor.setPosition(DocPositions[I] + int(FFindText.size()), QTextCursor::KeepAnchor);
        Cursor.insertText(FReplaceText);
    }
    Cursor.endEditBlock();
    Document->setUndoRedoEnabled(true);
}

void TMainForm::ShowNotFound() {
    MsgBox(this, QStringLiteral("找不到“%1”").arg(FFindText), mtInformation, {mbOK}, 0);
}

// Format and view.

void TMainForm::SetMemoPanelFont(const QFont& Font, const QColor& TextColor) {
    MemoPanel->setFont(Font);
    FMemoTextColor = TextColor;
    UpdateMemoPanelPalette();
    InitAllMargins();
}

void TMainForm::SetMemoPanelColor(const QColor& Color) {
    FMemoBgColor = Color;
    UpdateMemoPanelPalette();
}

// The panel, the layers and the editors all paint their background in the Base role; only the
// roles set here are the panel's own, the rest follow the desktop.
void TMainForm::UpdateMemoPanelPalette() {
    QPalette Palette;
    if (FMemoBgColor.isValid())
        Palette.setColor(QPalette::Base, FMemoBgColor);
    if (FMemoTextColor.isValid())
        Palette.setColor(QPalette::Text, FMemoTextColor);
    MemoPanel->setBackgroundRole(QPalette::Base);
    MemoPanel->setPalette(Palette);
}

void TMainForm::ApplyEditorConfig() {
    ApplyTextFontAndColor();
    WordWrapAction->setChecked(AppConfig->WordWrap());
    SetAllWordWrap(AppConfig->WordWrap());
}

// The note font and background colour from AppConfig onto MemoPanel, whose font and colour every
// editor takes (step of the settings applied at start).
void TMainForm::ApplyTextFontAndColor() {
    const TTextFont& Stored = AppConfig->TextFont();
    SetMemoPanelFont(TextFontToQFont(Stored), StoredColorToQColor(Stored.Color, palette()));
    // The window colour follows the desktop, also when its theme changes later.
    const TStoredColor Bg = AppConfig->BgColor();
    SetMemoPanelColor(Bg == StoredWindowColor ? QColor() : StoredColorToQColor(Bg, palette()));
}

void TMainForm::FontActionExecute() {
    TModalForm<QFontDialog> Dialog(new QFontDialog(MemoPanel->font(), this));
    Dialog->setWindowTitle(QStringLiteral("字体"));
    if (Dialog.Exec() != QDialog::Accepted)
        return;
    const QFont Font = Dialog->selectedFont();
    SetMemoPanelFont(Font, FMemoTextColor);
    QFontToTextFont(Font, AppConfig->TextFont());
}

void TMainForm::BgColorActionExecute() {
    TModalForm<QColorDialog> Dialog(
        new QColorDialog(MemoPanel->palette().color(QPalette::Base), this));
    Dialog->setWindowTitle(QStringLiteral("颜色"));
    if (Dialog.Exec() != QDialog::Accepted)
        return;
    const QColor Color = Dialog->selectedColor();
    SetMemoPanelColor(Color);
    AppConfig->SetBgColor(QColorToStoredColor(Color));
}

// The action has toggled its check mark already.
void TMainForm::WordWrapActionExecute() {
    const bool Wrap = WordWrapAction->isChecked();
    SetAllWordWrap(Wrap);
    AppConfig->SetWordWrap(Wrap);
}

// Files.

QString TMainForm::ChooseTextFile(bool Save) {
    const QString Title = Save ? QStringLiteral("另存为") : QStringLiteral("打开");
    QString Chosen;
    for (;;) {
        TModalForm<QFileDialog> Dialog(new QFileDialog(this, Title, Chosen, TextFileFilter));
        Dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        Dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The question before overwriting is asked below, in the program's language.
        Dialog->setOption(QFileDialog::DontConfirmOverwrite);
        if (Save)
            Dialog->setDefaultSuffix(QStringLiteral("txt"));
        if (Dialog.Exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
            return QString();
        Chosen = Dialog->selectedFiles().constFirst();
        if (!Save || !QFileInfo::exists(Chosen))
            return Chosen;
        const QString Question =
            QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(Chosen).fileName());
        if (MsgBox(this, Question, mtConfirmation, {mbYes, mbNo}, 1) == mrYes)
            return Chosen;
    }
}

void TMainForm::LoadFromFileActionExecute() {
    if (!ActiveMemo())
        return;
    const QString FileName = ChooseTextFile(false);
    if (!FileName.isEmpty())
        LoadFileAsNewPage(FileName);
}

// The page is created and stored before the file is read: when reading fails it stays, empty.
void TMainForm::LoadFileAsNewPage(const QString& FileName) {
    NewPageActionExecute();
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    Memo->SetText(DecodeTextFile(ReadTextFileBytes(FileName)));
    Memo->SetModified(true);
}

void TMainForm::SaveToFileActionExecute() {
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    const QString FileName = ChooseTextFile(true);
    if (!FileName.isEmpty())
        WriteFileAtomic(FileName, EncodeUtf16LEFile(Memo->Text()));
}

bool TMainForm::FileDropEvent(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return false;
    if (!Watched->isWidgetType() || static_cast<QWidget*>(Watched)->window() != this)
        return false;
    auto* Drop = static_cast<QDropEvent*>(Event);
    const QStringList Files = DroppedFiles(Drop->mimeData());
    if (Files.isEmpty() || !(Drop->possibleActions() & Qt::CopyAction))
        return false;
    // A copy, never a move: the source must keep its files.
    Drop->setDropAction(Qt::CopyAction);
    Drop->accept();
    // Opened once the drop is over, so that the source is not kept waiting by an error box.
    if (Type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, Files] { HandleDropFiles(Files); }, Qt::QueuedConnection);
    return true;
}

// Each file becomes a new, selected page, in the order given; the first that cannot be read
// stops the rest.
void TMainForm::HandleDropFiles(const QStringList& FileNames) {
    try {
        for (const QString& FileName : FileNames)
            LoadFileAsNewPage(FileName);
    } catch (const EException& E) {
        TApplication::ShowException(E.Message());
    }
}

// Insert commands.

// A text that is no valid expression is inserted as it is.
void TMainForm::InsertExprText(const QString& Text) {
    TPadMemo* Memo = ActiveMemo();
    if (!Memo)
        return;
    QString Result;
    try {
        TExprParser Parser;
        Parser.Execute(Text);
        Result = Parser.GetResultAsString();
    } catch (const std::exception&) {
        Result = Text;
    }
    Memo->SetMemoSelText(Result, true);
}

void TMainForm::InsertMenuClick() {
    BuildInsertMenu();
}

// The user's insert texts between the two separators, rebuilt each time the menu opens.
void TMainForm::BuildInsertMenu() {
    const QList<QAction*> Items = InsertMenu->actions();
    const qsizetype First = Items.indexOf(InsertN1Item);
    const qsizetype Last = Items.indexOf(InsertN2Item);
    for (qsizetype I = First + 1; I < Last; ++I)
        delete Items[I];
    const QStringList& List = AppConfig->InsertCustomList();
    const QFontMetrics Metrics(font());
    for (int I = 0; I < List.size(); ++I) {
        QString Text = TrimBlanks(CommaTextToLines(List[I]));
        Text.replace('\r', ' ').replace('\n', ' ');
        Text = TruncateText(Text.left(InsertCaptionChars), Metrics, InsertCaptionWidth,
                            QStringLiteral("..."));
        auto* Item = new QAction(QStringLiteral("&%1 %2").arg(QString::number(I + 1), Text), this);
        Item->setData(I);
        connect(Item, &QAction::triggered, this, [this, I] { InsertCustomItemClick(I); });
        InsertMenu->insertAction(InsertN2Item, Item);
    }
}

// The full text is evaluated, line breaks included; only the caption was shortened.
void TMainForm::InsertCustomItemClick(int Index) {
    const QStringList& List = AppConfig->InsertCustomList();
    if (Index >= 0 && Index < List.size())
        InsertExprText(CommaTextToLines(List[Index]));
}

// Standard edit actions.

TPadMemo* TMainForm::FocusedMemo() const {
    auto* Memo = qobject_cast<TPadMemo*>(QApplication::focusWidget());
    return Memo && Memo->window() == this ? Memo : nullptr;
}

void TMainForm::EditTargetChanged() {
    for (const QMetaObject::Connection& Connection : FEditTargetConnections)
        disconnect(Connection);
    FEditTargetConnections.clear();
    if (TPadMemo* Memo = FocusedMemo()) {
        const auto Update = [this] {
            UpdateEditActions();
        };
        FEditTargetConnections = {
            connect(Memo, &QPlainTextEdit::selectionChanged, this, Update),
            connect(Memo, &QPlainTextEdit::undoAvailable, this, Update),
            connect(Memo, &QPlainTextEdit::textChanged, this, Update),
        };
    }
    UpdateEditActions();
}

void TMainForm::UpdateEditActions() {
    TPadMemo* Memo = FocusedMemo();
    const bool HasSelection = Memo && Memo->textCursor().hasSelection();
    UndoAction->setEnabled(Memo && Memo->CanUndo());
    CutAction->setEnabled(HasSelection);
    CopyAction->setEnabled(HasSelection);
    if (Memo && !FClipboardKnown) {
        // Asked only when an editor needs it: the clipboard's owner may be another program.
        const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
        FClipboardHasText = Data && Data->hasText();
        FClipboardKnown = true;
    }
    PasteAction->setEnabled(Memo && FClipboardHasText);
    SelectAllAction->setEnabled(Memo && Memo->TextLength() > 0);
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
