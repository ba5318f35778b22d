#include "MainFrm.h"

#include "AboutFrm.h"
#include "AppConfigMgr.h"
#include "AppUtils.h"
#include "BackMainFrm.h"
#include "BaseFrm.h"
#include "ShellUtils.h"
#include "ShortcutsFrm.h"
#include "SysHotKey.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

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
    SaveAll();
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
    SaveTimer = new QTimer(this);
    SaveTimer->setInterval(1000);
    connect(SaveTimer, &QTimer::timeout, this, &TMainForm::SaveTimerTimer);
    SaveTimer->start();
}

void TMainForm::CreatePanels() {
    Panel1 = NewPanel(this, "Panel1", QColor(0x77, 0x77, 0x77), 1);
    TabSetPanel = NewPanel(Panel1, "TabSetPanel", palette().color(QPalette::Window), 0);
    TabSetPanel->setFixedHeight(25);
    MemoPanel = NewPanel(Panel1, "MemoPanel", Qt::white, 1);
    Panel1->layout()->addWidget(TabSetPanel);
    Panel1->layout()->addWidget(MemoPanel);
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
    QIcon Icon(QStringLiteral(":/Icons/AppIcon32.png"));
    if (Icon.isNull())
        Icon = style()->standardIcon(QStyle::SP_FileIcon);
    TrayIcon->setIcon(Icon);
    setWindowIcon(Icon);
    TrayIcon->setToolTip(QStringLiteral("Notelark"));
    TrayIcon->setContextMenu(TrayPopupMenu);
    TrayIcon->show();
}

void TMainForm::ConnectActions() {
    connect(ExitAction, &QAction::triggered, this, &TMainForm::ExitActionExecute);
    connect(ReadmeAction, &QAction::triggered, this, &TMainForm::ReadmeActionExecute);
    connect(HotKeyListAction, &QAction::triggered, this, [this] { ShowShortcutList(this); });
    connect(AboutAction, &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(HideAction, &QAction::triggered, this, &TMainForm::HideActionExecute);
    connect(TrayPopShowMainFormItem, &QAction::triggered, this,
            &TMainForm::TrayPopShowMainFormItemClick);
    connect(TrayPopupMenu, &QMenu::aboutToShow, this, &TMainForm::UpdateTrayMenu);
}

void TMainForm::ShowMainForm() {
    if (isMinimized())
        showNormal();
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TMainForm::HideMainForm() {
    hide();
    setEnabled(false);
}

void TMainForm::SaveAll() {}

void TMainForm::EndSession() {
    SaveAll();
}

void TMainForm::UpdateTrayMenu() {
    TrayPopShowMainFormItem->setText(isVisible() ? QStringLiteral("隐藏主窗口(&S)")
                                                 : QStringLiteral("显示主窗口(&S)"));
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
    if (QApplication::activeModalWidget())
        return;
    if (isVisible())
        HideMainForm();
    else
        ShowMainForm();
}

void TMainForm::SaveTimerTimer() {}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // With MinOnClose the close button only hides the window: no saving, no balloon.
    if (!AppConfig->MinOnClose())
        ExitActionExecute();
    Event->accept();
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    UpdateTrayMenu();
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
}
