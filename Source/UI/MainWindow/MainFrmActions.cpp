// The note window's commands: category, caption and shortcuts of every action, and the menus
// that show them.
#include "UI/MainWindow/MainFrm.h"

#include "UI/MainWindow/MainFrmEditing.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace {

// Name is the command's object name, the one name the program and its tests know it by.
struct TActionDef {
    // Used as the key for looking an action up, so each row needs its own name, and a change here
    // must also be made in every Command() call that uses it.
    const char* Name;
    // Plain identifier that is never passed through tr(); it ends up in the action's "category"
    // property.
    const char* Category;
    // Source text, not yet translated. QT_TRANSLATE_NOOP only marks it for the translation tools;
    // its "TMainForm" context must match the class whose tr() looks it up in CreateActions, or the
    // caption stays in the source language.
    const char* Caption;
    // The first entry is the primary shortcut, the one a menu shows beside the caption; later ones
    // work as alternatives. With F4 and Ctrl+N, "NewPageAction" shows F4 and answers to both. An
    // empty list means no key at all.
    QList<QKeySequence> Shortcuts;
    // Comes last with a default, so only rows for on/off commands have to mention it.
    bool Checkable = false;
};

// Turns one key press, with or without modifiers, into a sequence of a single step. A bare key
// such as Qt::Key_F3 converts to QKeyCombination implicitly, so table rows can write both forms
// the same way.
QKeySequence Keys(QKeyCombination Combination) {
    return QKeySequence(Combination);
}

// Category, caption and shortcuts of every command of the window. Where a key combination
// reaches Qt in more than one form (Shift changes the minus key to an underscore, Shift+Tab
// arrives as Backtab) both forms are bound.
const QList<TActionDef>& ActionDefs() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The captions are stored untranslated, which means the table does not depend on the
    // language in force when it is first used.
    static const QList<TActionDef> Defs = {
        {"LoadFromFileAction", "File", QT_TRANSLATE_NOOP("TMainForm", "从文件载入(&L)"), {}},
        {"SaveToFileAction", "File", QT_TRANSLATE_NOOP("TMainForm", "另存到文件(&S)"), {}},
        {"PrintAction",
         "File",
         QT_TRANSLATE_NOOP("TMainForm", "打印(&P)"),
         {Keys(Qt::CTRL | Qt::Key_P)}},
        {"HideAction", "File", QT_TRANSLATE_NOOP("TMainForm", "隐藏(&H)"), {Keys(Qt::Key_Escape)}},
        {"ExitAction", "File", QT_TRANSLATE_NOOP("TMainForm", "退出(&X)"), {}},
        {"UndoAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "撤销(&U)"),
         {Keys(Qt::CTRL | Qt::Key_Z)}},
        {"CutAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "剪切(&X)"),
         {Keys(Qt::CTRL | Qt::Key_X)}},
        {"CopyAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "复制(&C)"),
         {Keys(Qt::CTRL | Qt::Key_C)}},
        {"PasteAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "粘贴(&P)"),
         {Keys(Qt::CTRL | Qt::Key_V)}},
        {"SelectAllAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "全选(&A)"),
         {Keys(Qt::CTRL | Qt::Key_A)}},
        {"FindAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "查找(&F)..."),
         {Keys(Qt::CTRL | Qt::Key_F)}},
        {"FindNextAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "查找下一个(&N)"),
         {Keys(Qt::Key_F3)}},
        {"ReplaceAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "替换(&R)..."),
         {Keys(Qt::CTRL | Qt::Key_R), Keys(Qt::CTRL | Qt::Key_H)}},
        {"FindAllAction",
         "Edit",
         QT_TRANSLATE_NOOP("TMainForm", "在所有页面中查找(&A)..."),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}},
        {"NewPageAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "新建页面(&N)"),
         {Keys(Qt::Key_F4), Keys(Qt::CTRL | Qt::Key_N)}},
        {"DeletePageAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "删除页面(&D)"),
         {Keys(Qt::ALT | Qt::Key_Delete), Keys(Qt::SHIFT | Qt::ALT | Qt::Key_Delete)}},
        {"ChgPageTitleAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "修改页面标题(&M)"),
         {Keys(Qt::Key_F2)}},
        {"RestorePageAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "恢复删除的页面(&R)"),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}},
        {"PageSwitcherAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "切换到页面(&G)..."),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
        {"HistoryAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "页面历史(&H)..."),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_H)}},
        {"NextPageAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "下一页"),
         {Keys(Qt::CTRL | Qt::Key_Tab)}},
        {"PrevPageAction",
         "Page",
         QT_TRANSLATE_NOOP("TMainForm", "上一页"),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}},
        {"FontAction", "Format", QT_TRANSLATE_NOOP("TMainForm", "字体(&F)..."), {}},
        {"BgColorAction", "Format", QT_TRANSLATE_NOOP("TMainForm", "背景色(&B)..."), {}},
        {"WordWrapAction",
         "Format",
         QT_TRANSLATE_NOOP("TMainForm", "自动换行(&W)"),
         {Keys(Qt::CTRL | Qt::Key_W)},
         true},
        {"InsertLineAction",
         "Insert",
         QT_TRANSLATE_NOOP("TMainForm", "分隔行(&L)"),
         {Keys(Qt::CTRL | Qt::Key_Minus)}},
        {"InsertDateAction",
         "Insert",
         QT_TRANSLATE_NOOP("TMainForm", "日期时间(&D)"),
         {Keys(Qt::CTRL | Qt::Key_D)}},
        {"InsertLineDateAction",
         "Insert",
         QT_TRANSLATE_NOOP("TMainForm", "日期时间分隔行(&B)"),
         {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus),
          Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Underscore)}},
        {"InsertConfigAction", "Insert", QT_TRANSLATE_NOOP("TMainForm", "插入文本设置(&C)..."), {}},
        {"StayOnTopAction",
         "Tools",
         QT_TRANSLATE_NOOP("TMainForm", "窗口保持在最顶层(&T)"),
         {Keys(Qt::Key_F6)},
         true},
        {"ConfigAction",
         "Tools",
         QT_TRANSLATE_NOOP("TMainForm", "设置(&O)..."),
         {Keys(Qt::Key_F8)}},
        {"ReadmeAction", "Help", QT_TRANSLATE_NOOP("TMainForm", "软件说明(&R)..."), {}},
        {"HotKeyListAction", "Help", QT_TRANSLATE_NOOP("TMainForm", "快捷键列表(&S)..."), {}},
        {"AboutAction", "Help", QT_TRANSLATE_NOOP("TMainForm", "关于(&A)"), {}},
        {"PopupPickMenuAction", "Misc", "PopupPickMenuAction", {Keys(Qt::ALT | Qt::Key_D)}},
    };
    return Defs;
}

} // namespace

// Has to run before anything that calls Command(): CreateMenus, EditingActions and ConnectActions
// all look up the actions made here. It connects nothing itself; FormCreate does that later.
void TMainForm::CreateActions() {
    for (const TActionDef& Def : ActionDefs()) {
        // The window as parent both owns the action and makes it a direct child, the only place
        // where ActionByName searches.
        auto* Action = new QAction(tr(Def.Caption), this);
        Action->setObjectName(QString::fromLatin1(Def.Name));
        Action->setProperty("category", QString::fromLatin1(Def.Category));
        Action->setShortcuts(Def.Shortcuts);
        Action->setCheckable(Def.Checkable);
        // Every command works while the window has the focus, also those in no menu.
        addAction(Action);
    }
    // The mark is set before FormCreate creates TMainEditing, so that object is not there yet to
    // react to the change.
    Command(u"WordWrapAction")->setChecked(true);
}

// Returns null for an unknown name. Searching direct children only keeps out actions owned by the
// menus: the separators "InsertN1Item" and "InsertN2Item" belong to the insert menu and are not
// found here.
QAction* TMainForm::ActionByName(QStringView Name) const {
    return findChild<QAction*>(Name.toString(), Qt::FindDirectChildrenOnly);
}

// For names that are known to be in the table; callers use the result without a null check. The
// assertion works only in builds with Qt's asserts enabled, so a misspelt name elsewhere comes
// back as null.
QAction* TMainForm::Command(QStringView Name) const {
    QAction* Action = ActionByName(Name);
    Q_ASSERT_X(Action, "TMainForm::Command", "a name that is no row of the command table");
    return Action;
}

// Needs both CreateActions and CreateMenus to have run, because it reads FInsertMenu as well as
// the commands. The two separators are looked up through that menu, as they are its children and
// not the window's.
TEditingActions TMainForm::EditingActions() const {
    // Designated initialisers must follow the order in which TEditingActions declares its members;
    // a new entry has to go in at the matching position.
    return {
        .Find = Command(u"FindAction"),
        .FindNext = Command(u"FindNextAction"),
        .Replace = Command(u"ReplaceAction"),
        .Font = Command(u"FontAction"),
        .BgColor = Command(u"BgColorAction"),
        .WordWrap = Command(u"WordWrapAction"),
        .LoadFromFile = Command(u"LoadFromFileAction"),
        .SaveToFile = Command(u"SaveToFileAction"),
        .InsertLine = Command(u"InsertLineAction"),
        .InsertDate = Command(u"InsertDateAction"),
        .InsertLineDate = Command(u"InsertLineDateAction"),
        .Undo = Command(u"UndoAction"),
        .Cut = Command(u"CutAction"),
        .Copy = Command(u"CopyAction"),
        .Paste = Command(u"PasteAction"),
        .SelectAll = Command(u"SelectAllAction"),
        .InsertMenu = FInsertMenu,
        .InsertN1Item = FInsertMenu->findChild<QAction*>(QStringLiteral("InsertN1Item")),
        .InsertN2Item = FInsertMenu->findChild<QAction*>(QStringLiteral("InsertN2Item")),
    };
}

// Runs after CreateActions and before FormCreate builds TMainPages, which is handed
// FTabSetPopupMenu. Menus share the window's actions instead of copying them, so disabling
// "NewPageAction" greys it in the page menu and the tab menu alike.
void TMainForm::CreateMenus() {
    // Items by command name; an empty name is a separator.
    const auto Fill = [this](QMenu* Menu, std::initializer_list<QStringView> Names) {
        for (QStringView Name : Names) {
            // An entry written as {} is a default QStringView, which is empty. The list
            // {u"FontAction", u"BgColorAction", {}, u"WordWrapAction"} therefore gives two items,
            // a line and a third item.
            if (Name.isEmpty())
                Menu->addSeparator();
            else
                Menu->addAction(Command(Name));
        }
        // Handing the menu back lets a caller create, fill and store it in one expression.
        return Menu;
    };
    QMenuBar* Bar = menuBar();
    Fill(Bar->addMenu(tr("文件(&F)")), {u"LoadFromFileAction",
                                        u"SaveToFileAction",
                                        {},
                                        u"PrintAction",
                                        {},
                                        u"HideAction",
                                        {},
                                        u"ExitAction"});
    // Hiding the action also switches off its Ctrl+P shortcut. The separators on both sides of it
    // then meet, and QMenu draws neighbouring separators as one by default.
    Command(u"PrintAction")->setVisible(false);
    Fill(Bar->addMenu(tr("编辑(&E)")), {u"UndoAction",
                                        {},
                                        u"CutAction",
                                        u"CopyAction",
                                        u"PasteAction",
                                        {},
                                        u"FindAction",
                                        u"FindNextAction",
                                        u"ReplaceAction",
                                        u"FindAllAction",
                                        {},
                                        u"SelectAllAction"});
    // "NextPageAction" and "PrevPageAction" are in no menu; their keys work because CreateActions
    // adds every action to the window itself.
    Fill(Bar->addMenu(tr("页面(&P)")), {u"NewPageAction",
                                        u"DeletePageAction",
                                        {},
                                        u"ChgPageTitleAction",
                                        {},
                                        u"PageSwitcherAction",
                                        {},
                                        u"RestorePageAction",
                                        u"HistoryAction"});
    Fill(Bar->addMenu(tr("格式(&O)")), {u"FontAction", u"BgColorAction", {}, u"WordWrapAction"});

    // Filled in display order: the fixed commands first, then the two named separators, then the
    // settings command.
    FInsertMenu = Fill(Bar->addMenu(tr("插入(&I)")),
                       {u"InsertLineAction", u"InsertDateAction", u"InsertLineDateAction"});
    FInsertMenu->setObjectName(QStringLiteral("InsertMenu"));
    // The user's insert texts go between these two.
    FInsertMenu->addSeparator()->setObjectName(QStringLiteral("InsertN1Item"));
    // EditingActions finds both separators by these object names, so the names must stay the same
    // in both places. With nothing between them they show as a single line.
    FInsertMenu->addSeparator()->setObjectName(QStringLiteral("InsertN2Item"));
    FInsertMenu->addAction(Command(u"InsertConfigAction"));

    Fill(Bar->addMenu(tr("工具(&T)")), {u"StayOnTopAction", {}, u"ConfigAction"});
    Fill(Bar->addMenu(tr("帮助(&H)")), {u"ReadmeAction", u"HotKeyListAction", {}, u"AboutAction"});

    // Not part of the menu bar, so the window is given as parent to own it.
    FTabSetPopupMenu = Fill(
        new QMenu(this),
        {u"NewPageAction", u"DeletePageAction", {}, u"ChgPageTitleAction", {}, u"HistoryAction"});
    FTabSetPopupMenu->setObjectName(QStringLiteral("TabSetPopupMenu"));
}
