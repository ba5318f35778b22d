/*
 * Shows a fixed list of keyboard shortcuts in a two-column table, from which selected rows can be
 * copied as text. The constructor builds the table and its two actions, then FormCreate fills the
 * rows from ShortcutGroups and sets the margins. Texts are translated while the rows are filled,
 * so an open list keeps the language it was built with. ShowShortcutList runs the form modally
 * until it is closed.
 */
#include "UI/Dialogs/ShortcutsFrm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The inner margin the list keeps inside its frame at any window size.
constexpr int TableTextMargin = 4;

// The area that shows the rows is the viewport; its margins are only reachable from a subclass,
// and the table sets them anew for its (hidden) headers whenever it lays itself out.
class TShortcutsTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Remembers the margin as well as applying it, since updateGeometries needs the value to
    // restore it after a later layout.
    void SetTextMargins(int Margin) {
        FMargin = Margin;
        setViewportMargins(Margin, Margin, Margin, Margin);
    }

protected:
    void updateGeometries() override {
        // The base class has to go first: it overwrites the margins, so a value restored before
        // this call would be lost.
        QTableWidget::updateGeometries();
        if (viewportMargins() != QMargins(FMargin, FMargin, FMargin, FMargin))
            setViewportMargins(FMargin, FMargin, FMargin, FMargin);
    }

private:
    int FMargin = 0;
};

QTableWidgetItem* NewCell(const QString& Text) {
    auto* Item = new QTableWidgetItem(Text);
    // An empty text marks a gap row between groups. Without flags its cells can be neither
    // selected nor made current.
    Item->setFlags(Text.isEmpty() ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return Item;
}

} // namespace

QList<QList<TShortcutsForm::TShortcutLine>> TShortcutsForm::ShortcutGroups() {
    // Both columns are translated: a line's keys may hold a word ("或").
    const auto L = [](const char* Keys, const char* Description) {
        // tr gets a variable here, which the translation tools cannot collect, so translatable
        // texts are marked with QT_TR_NOOP where they are written. Unmarked keys such as "F3" have
        // no translation and come back unchanged.
        return TShortcutLine{tr(Keys), tr(Description)};
    };
    return {
        {
            L("Ctrl+F", QT_TR_NOOP("查找字符串。")),
            L(QT_TR_NOOP("Ctrl+H 或 Ctrl+R"), QT_TR_NOOP("替换字符串。")),
            L("F3", QT_TR_NOOP("继续查找。")),
            L("Shift+Ctrl+F", QT_TR_NOOP("在所有页面中查找。")),
        },
        {
            L(QT_TR_NOOP("Ctrl+N 或 F4"), QT_TR_NOOP("新建页面。")),
            L("Alt+Del", QT_TR_NOOP("删除页面。")),
            L("Shift+Alt+Del", QT_TR_NOOP("删除页面，不放入回收站。")),
            L("F2", QT_TR_NOOP("修改页面标题。")),
            L("Shift+Ctrl+T", QT_TR_NOOP("恢复删除的页面。")),
        },
        {
            L("Ctrl+-", QT_TR_NOOP("插入分隔行。")),
            L("Ctrl+D", QT_TR_NOOP("插入日期时间。")),
            L("Shift+Ctrl+-", QT_TR_NOOP("插入分隔行和日期时间。")),
        },
        {
            L("F6", QT_TR_NOOP("窗口保持在最顶层")),
            L("F8", QT_TR_NOOP("显示设置窗口")),
        },
        {
            L("ESC", QT_TR_NOOP("隐藏窗口。")),
            L("Ctrl+W", QT_TR_NOOP("切换是否自动换行。")),
            L(QT_TR_NOOP("Ctrl+Enter 或 Ctrl+J"), QT_TR_NOOP("对光标之前的一行字符进行计算。")),
        },
        {
            L("Alt+Left/Right", QT_TR_NOOP("切换页面。")),
            L("Alt+0..9", QT_TR_NOOP("切换页面。")),
            L("Alt+Home", QT_TR_NOOP("切换到第一页。")),
            L("Alt+End", QT_TR_NOOP("切换到最后一页。")),
            L("Alt+D", QT_TR_NOOP("弹出页面切换菜单。")),
            L("Shift+Ctrl+P", QT_TR_NOOP("切换到页面，输入标题或页中的文字筛选。")),
            L("Ctrl+Tab", QT_TR_NOOP("显示下一页。")),
            L("Shift+Ctrl+Tab", QT_TR_NOOP("显示上一页。")),
        },
    };
}

TShortcutsForm::TShortcutsForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(tr("快捷键列表"));
    setWindowFlags(DialogWindowFlags(true));
    resize(352, 346);

    // Table is declared as a plain QTableWidget, but SetTableMargins casts it back to
    // TShortcutsTable, so the object created here must stay of that class.
    auto* TheTable = new TShortcutsTable(0, 2, this);
    Table = TheTable;
    Table->setObjectName(QStringLiteral("Table"));
    Table->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setShowGrid(false);
    Table->setWordWrap(true);
    Table->horizontalHeader()->hide();
    Table->verticalHeader()->hide();
    // The keys column is as wide as its longest entry and the description takes the rest. Long
    // descriptions wrap, so no horizontal scroll bar is needed.
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    // Rows grow when a description wraps in a narrow window.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette TablePalette = Table->palette();
    // Base is the colour an item view paints behind its rows; taking the button colour makes the
    // list look like part of the dialog instead of an input field.
    TablePalette.setColor(QPalette::Base, TablePalette.color(QPalette::Button));
    Table->setPalette(TablePalette);
    // The margin around the viewport belongs to the table, so it takes the table's colour too.
    Table->setBackgroundRole(QPalette::Base);
    Table->setAutoFillBackground(true);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 3, 2, 2);
    Layout->addWidget(Table);

    CloseAction = new QAction(this);
    CloseAction->setObjectName(QStringLiteral("CloseAction"));
    CloseAction->setShortcut(Qt::Key_Escape);
    addAction(CloseAction);
    connect(CloseAction, &QAction::triggered, this, &TShortcutsForm::CloseActionExecute);

    CopyAction = new QAction(Table);
    CopyAction->setObjectName(QStringLiteral("CopyAction"));
    CopyAction->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the time the table itself has the focus. It also comes before the
    // table's own handling of the copy key, which would take only the current cell.
    CopyAction->setShortcutContext(Qt::WidgetShortcut);
    Table->addAction(CopyAction);
    connect(CopyAction, &QAction::triggered, this, &TShortcutsForm::CopyActionExecute);

    // Comes last because filling the list and setting the margins both need the finished table.
    FormCreate();
}

void TShortcutsForm::FormCreate() {
    FillShortcutTable();
    SetTableMargins();
}

void TShortcutsForm::FillShortcutTable() {
    bool FirstGroup = true;
    for (const QList<TShortcutLine>& Group : ShortcutGroups()) {
        // A gap goes before every group but the first, so none is left at the end. The first
        // group's four lines take rows 0 to 3, the gap is row 4 and the second group starts at row
        // 5; six groups with 25 lines make 30 rows.
        if (!FirstGroup) {
            const int Gap = Table->rowCount();
            Table->insertRow(Gap);
            Table->setItem(Gap, 0, NewCell(QString()));
            Table->setItem(Gap, 1, NewCell(QString()));
        }
        FirstGroup = false;
        for (const TShortcutLine& Line : Group) {
            // The row count is the index just past the last row, so inserting there appends.
            const int Row = Table->rowCount();
            Table->insertRow(Row);
            Table->setItem(Row, 0, NewCell(Line.Keys));
            Table->setItem(Row, 1, NewCell(Line.Description));
        }
    }
}

// The viewport keeps its margins through every resize, so setting them once is enough.
void TShortcutsForm::SetTableMargins() {
    static_cast<TShortcutsTable*>(Table)->SetTextMargins(TableTextMargin);
}

void TShortcutsForm::CloseActionExecute() {
    close();
}

// The selected rows as text: keys, a tab, the description, one line each.
void TShortcutsForm::CopyActionExecute() {
    QList<int> Rows;
    for (const QModelIndex& Index : Table->selectionModel()->selectedRows())
        Rows.append(Index.row());
    // The selection lists rows in the order they were picked; sorting restores the order on
    // screen. Picking row 6 and then row 1 copies row 1 first.
    std::sort(Rows.begin(), Rows.end());
    QStringList Lines;
    for (int Row : Rows)
        Lines.append(Table->item(Row, 0)->text() + u'\t' + Table->item(Row, 1)->text());
    // With nothing selected the clipboard keeps what it held.
    if (!Lines.isEmpty())
        QApplication::clipboard()->setText(Lines.join(u'\n') + u'\n');
}

void ShowShortcutList(QWidget* Owner) {
    // The form lives on the stack: exec returns once it is closed, and the form is destroyed with
    // this function.
    TShortcutsForm Form(Owner);
    Form.exec();
}
