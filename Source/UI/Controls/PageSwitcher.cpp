/*
 * Text typed in the field goes through TextEdited to the model, which filters the pages and resets
 * its rows; SelectRow then puts the selection back. The keyboard stays in the field throughout,
 * and the event filter there passes the arrow and page keys on to the list. Choose turns the
 * selected row into a page index, closes the panel and emits that index. Rows and page indexes
 * differ once a filter is set, so PageAt stands between them.
 */
#include "UI/Controls/PageSwitcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

// The longest part of a matched line shown beside the title.
constexpr qsizetype ExcerptLength = 60;

// Both the shortcut test in eventFilter and KeyPressed use this set, so the two agree. Home and
// End are left out and keep moving the cursor in the field.
bool IsListKey(int Key) {
    return Key == Qt::Key_Up || Key == Qt::Key_Down || Key == Qt::Key_PageUp ||
           Key == Qt::Key_PageDown;
}

bool IsEnter(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

// Titles and Texts run in parallel: one page index is used for both. The reset makes the view drop
// its current row, so callers select one afterwards.
void TPageSwitcherModel::SetPages(const QStringList& Titles, const QStringList& Texts) {
    beginResetModel();
    FTitles = Titles;
    FTexts = Texts;
    FTyped.clear();
    FFilter.SetPages(Titles, Texts);
    endResetModel();
}

void TPageSwitcherModel::Filter(const QString& Typed) {
    beginResetModel();
    FTyped = Typed;
    FFilter.Filter(Typed);
    endResetModel();
}

int TPageSwitcherModel::PageAt(int Row) const {
    return Row >= 0 && Row < FFilter.Pages().size() ? FFilter.Pages().at(Row) : -1;
}

int TPageSwitcherModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FFilter.Pages().size());
}

// Worked out for the rows on the screen only: the filter itself never looks for lines.
QString TPageSwitcherModel::MatchedLine(int Page) const {
    const QString& Text = FTexts.at(Page);
    const qsizetype At = Text.indexOf(FTyped, 0, Qt::CaseInsensitive);
    if (At < 0)
        return {};
    // The search goes backwards from the match; on the first line it gives -1, so Start is 0. In
    // "ab\ncde" with "d" typed, At is 4, Start is 3, End becomes 6 and the result is "cde".
    const qsizetype Start = Text.lastIndexOf(QLatin1Char('\n'), At) + 1;
    qsizetype End = Text.indexOf(QLatin1Char('\n'), At);
    End = End < 0 ? Text.size() : End;
    // The cut comes before the trimming, so blanks at the line's start count towards the limit.
    return Text.sliced(Start, qMin(End - Start, ExcerptLength)).trimmed();
}

QVariant TPageSwitcherModel::data(const QModelIndex& Index, int Role) const {
    const int Page = PageAt(Index.row());
    if (Page < 0 || (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole))
        return {};
    // Counts on the filter putting its title matches before its text matches.
    if (Index.row() < FFilter.TitleMatches())
        return FTitles.at(Page);
    const QString Line = MatchedLine(Page);
    return Line.isEmpty() ? FTitles.at(Page) : FTitles.at(Page) + QStringLiteral("  —  ") + Line;
}

TPageSwitcher::TPageSwitcher(QWidget* Window)
    : QFrame(Window), FEdit(new QLineEdit(this)), FList(new QListView(this)),
      FModel(new TPageSwitcherModel(this)) {
    setObjectName(QStringLiteral("PageSwitcher"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    Layout->setSpacing(4);
    Layout->addWidget(FEdit);
    Layout->addWidget(FList);
    FEdit->setPlaceholderText(tr("输入页标题或页中的文字"));
    FEdit->setAccessibleName(tr("切换页面"));
    FList->setAccessibleName(tr("页面"));
    FList->setModel(FModel);
    FList->setUniformItemSizes(true);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click must not take the keyboard to the list: keys are handled only where the event filter
    // sits, on the field.
    FList->setFocusPolicy(Qt::NoFocus);
    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::textEdited, this, &TPageSwitcher::TextEdited);
    connect(FList, &QListView::clicked, this, &TPageSwitcher::Choose);
    // Now is null when the whole application loses the keyboard, and the panel then stays open.
    // When another widget has taken it, the focus is left there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (isVisible() && Now && !isAncestorOf(Now))
            Close(false);
    });
    hide();
}

void TPageSwitcher::Open(const QStringList& Titles, const QStringList& Texts, int Current) {
    // If the panel is already open, the widget remembered the first time is kept.
    if (!isVisible())
        FFocusBefore = QApplication::focusWidget();
    FModel->SetPages(Titles, Texts);
    // Clearing in code emits no textEdited, so Filter does not run and the row selected next stays
    // selected.
    FEdit->clear();
    SelectRow(qMax(0, Current));
    Place();
    show();
    raise();
    FEdit->setFocus(Qt::ShortcutFocusReason);
}

void TPageSwitcher::Place() {
    const QWidget* Window = parentWidget();
    // A window of 1000 x 600 gives a panel of 500 x 400 at x = 250. In one 300 wide, the minimum
    // of 320 yields to 284, leaving 8 on either side.
    const int Width = qMin(Window->width() - 16, qMax(320, Window->width() / 2));
    const int Height = qMin(Window->height() - 16, qMax(200, Window->height() * 2 / 3));
    setGeometry((Window->width() - Width) / 2, 8, Width, Height);
}

void TPageSwitcher::TextEdited(const QString& Text) {
    FModel->Filter(Text);
    SelectRow(0);
}

void TPageSwitcher::SelectRow(int Row) {
    // With no rows the index is invalid; setting it clears the selection, and Choose then does
    // nothing.
    const QModelIndex Index = FModel->index(Row, 0);
    FList->setCurrentIndex(Index);
    if (Index.isValid())
        FList->scrollTo(Index);
}

void TPageSwitcher::Choose() {
    // Read before Close, which empties the model and with it the link from row to page.
    const int Page = FModel->PageAt(FList->currentIndex().row());
    if (Page < 0)
        return;
    Close(false);
    Q_EMIT PageChosen(Page);
}

void TPageSwitcher::Close(bool RestoreFocus) {
    // Emptied: the panel holds no copy of the pages' texts while it is closed.
    FModel->SetPages({}, {});
    hide();
    // The pointer is null if that widget has been destroyed in the meantime.
    if (RestoreFocus && FFocusBefore)
        FFocusBefore->setFocus(Qt::OtherFocusReason);
}

bool TPageSwitcher::KeyPressed(const QKeyEvent* Event) {
    const int Key = Event->key();
    if (Key == Qt::Key_Escape) {
        Close(true);
    } else if (IsEnter(Key)) {
        Choose();
    } else if (IsListKey(Key)) {
        // The list takes the arrows and pages as if it had the keyboard itself.
        QKeyEvent Copy(QEvent::KeyPress, Key, Event->modifiers());
        QApplication::sendEvent(FList, &Copy);
    } else {
        // Left to the field, which edits its text with the key.
        return false;
    }
    return true;
}

bool TPageSwitcher::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FEdit && Event->type() == QEvent::ShortcutOverride) {
        // Esc would hide the window and Enter, the arrows are the panel's: no shortcut of the
        // window takes them while the field has the keyboard.
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Escape || IsEnter(Key) || IsListKey(Key)) {
            // Accepting only keeps the key from the shortcuts; Qt then sends it as a KeyPress,
            // which the test below hands to KeyPressed.
            Event->accept();
            return true;
        }
    }
    if (Watched == FEdit && Event->type() == QEvent::KeyPress)
        return KeyPressed(static_cast<QKeyEvent*>(Event));
    return QFrame::eventFilter(Watched, Event);
}
