// The note window's commands: category, caption and shortcuts of every action, and the menus
// that show them.
#include "UI/MainWindow/MainFrm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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
        {&M::PrintAction,
         "PrintAction",
         "File",
         "打印(&P)",
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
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
        {&M::FindAllAction,
         "FindAllAction",
         "Edit",
         "在所有页面中查找(&A)...",
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}},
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
        {&M::RestorePageAction,
         "RestorePageAction",
         "Page",
         "恢复删除的页面(&R)",
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}},
        {&M::PageSwitcherAction,
         "PageSwitcherAction",
         "Page",
         "切换到页面(&G)...",
         {Keys(Qt::CTRL | Qt::Key_P)}},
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

} // namespace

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
    Edit->addAction(FindAllAction);
    Edit->addSeparator();
    Edit->addAction(SelectAllAction);

    QMenu* Page = Bar->addMenu(QStringLiteral("页面(&P)"));
    Page->addActions({NewPageAction, DeletePageAction});
    Page->addSeparator();
    Page->addAction(ChgPageTitleAction);
    Page->addSeparator();
    Page->addAction(PageSwitcherAction);
    Page->addSeparator();
    Page->addAction(RestorePageAction);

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
