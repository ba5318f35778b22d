#include "ShortcutsFrm.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The inner margin the text keeps inside the memo at any window size.
constexpr int MemoTextMargin = 4;

// The text area of a plain text edit is its viewport; its margins are only reachable from a
// subclass.
class TShortcutsMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void SetTextMargins(int Margin) { setViewportMargins(Margin, Margin, Margin, Margin); }
};

struct TShortcutLine {
    const char* Keys; // padded to one column width, the padding is part of the text
    const char* Description;
};

// One inner list per group; the groups are separated by an empty line.
const std::initializer_list<std::initializer_list<TShortcutLine>> ShortcutGroups = {
    {
        {"Ctrl+F          ", "查找字符串。"},
        {"Ctrl+H 或 Ctrl+R", "替换字符串。"},
        {"F3              ", "继续查找。"},
    },
    {
        {"Ctrl+N 或 F4    ", "新建页面。"},
        {"Alt+Del         ", "删除页面。"},
        {"F2              ", "修改页面标题。"},
    },
    {
        {"Ctrl+-          ", "插入分隔行。"},
        {"Ctrl+D          ", "插入日期时间。"},
        {"Shift+Ctrl+-    ", "插入分隔行和日期时间。"},
    },
    {
        {"F6              ", "窗口保持在最顶层"},
        {"F8              ", "显示设置窗口"},
    },
    {
        {"ESC             ", "隐藏窗口。"},
        {"Ctrl+W          ", "切换是否自动换行。"},
        {"Ctrl+Enter      ", "对光标之前的一行字符进行计算。"},
    },
    {
        {"Alt+Left/Right  ", "切换页面。"},
        {"Alt+0..9        ", "切换页面。"},
        {"Alt+Home        ", "切换到第一页。"},
        {"Alt+End         ", "切换到最后一页。"},
        {"Alt+D           ", "弹出页面切换菜单。"},
        {"Ctrl+Tab        ", "显示下一页。"},
        {"Shift+Ctrl+Tab  ", "显示上一页。"},
    },
};

} // namespace

TShortcutsForm::TShortcutsForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(QStringLiteral("快捷键列表"));
    setWindowFlags(DialogWindowFlags(true));
    resize(352, 346);

    auto* TheMemo = new TShortcutsMemo(this);
    Memo = TheMemo;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo->setReadOnly(true);
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette MemoPalette = Memo->palette();
    MemoPalette.setColor(QPalette::Base, MemoPalette.color(QPalette::Button));
    Memo->setPalette(MemoPalette);
    // The margin around the viewport belongs to the memo, so it takes the memo's colour too.
    Memo->setBackgroundRole(QPalette::Base);
    Memo->setAutoFillBackground(true);
    Memo->document()->setDocumentMargin(0);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 3, 2, 2);
    Layout->addWidget(Memo);

    CloseAction = new QAction(this);
    CloseAction->setObjectName(QStringLiteral("CloseAction"));
    CloseAction->setShortcut(Qt::Key_Escape);
    addAction(CloseAction);
    connect(CloseAction, &QAction::triggered, this, &TShortcutsForm::CloseActionExecute);

    FormCreate();
}

QString TShortcutsForm::ShortcutText() {
    QString Text;
    bool FirstGroup = true;
    for (const auto& Group : ShortcutGroups) {
        if (!FirstGroup)
            Text += QStringLiteral("\r\n");
        FirstGroup = false;
        for (const TShortcutLine& Line : Group)
            Text += QStringLiteral("%1  -  %2\r\n")
                        .arg(QString::fromUtf8(Line.Keys), QString::fromUtf8(Line.Description));
    }
    return Text;
}

void TShortcutsForm::FormCreate() {
    FillShortcutText();
    SetMemoMargins();
}

void TShortcutsForm::FillShortcutText() {
    Memo->setPlainText(ShortcutText());
}

// The viewport keeps its margins through every resize, so setting them once is enough.
void TShortcutsForm::SetMemoMargins() {
    static_cast<TShortcutsMemo*>(Memo)->SetTextMargins(MemoTextMargin);
}

void TShortcutsForm::CloseActionExecute() {
    close();
}

void ShowShortcutList(QWidget* Owner) {
    TShortcutsForm Form(Owner);
    Form.exec();
}
