/*
 * Searches the texts of all pages and lists the matches in a dialog that stays open beside its
 * owner window. ExecuteFindAll makes the dialog once and links it to the pages: a function
 * supplies their texts, and OnGoTo carries a chosen match back. Activating the dialog calls
 * Refresh, which hands the texts to FSession; Search then fills FResult and FillRows turns it into
 * rows. Later typing searches the same texts again after a short delay. A row's index is also its
 * index in FResult.Matches, so rows and result must be replaced together and the rows must stay
 * unsorted.
 */
#include "UI/Dialogs/FindAllFrm.h"

#include "UI/FollowOwner.h"
#include "UI/MainWindow/MainFrmPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels and the cells that NewRow passes to each item.
enum { PageColumn, LineColumn, TextColumn };

// Behind the match in the line column.
const QColor MatchColor(255, 214, 102);

// Paints the line column with the match on a coloured ground.
class TMatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the cell with its text removed, which gives the background and
    // selection; the text then follows in three parts: before, in and after the match. For "foo
    // bar baz" with Start 4 and Length 3 these are "foo ", "bar" and " baz".
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem Opt(Option);
        initStyleOption(&Opt, Index);
        const QString Text = Opt.text;
        Opt.text.clear();
        const QWidget* Widget = Opt.widget;
        QStyle* Style = Widget ? Widget->style() : QApplication::style();
        Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Widget);

        const int Start = Index.data(TFindAllDialog::MatchStartRole).toInt();
        const int Length = Index.data(TFindAllDialog::MatchLengthRole).toInt();
        const QRect Rect = Style->subElementRect(QStyle::SE_ItemViewItemText, &Opt, Widget);
        const QFontMetrics Metrics(Opt.font);
        const bool Selected = Opt.state & QStyle::State_Selected;
        const QColor Pen = Opt.palette.color(QPalette::Normal,
                                             Selected ? QPalette::HighlightedText : QPalette::Text);
        Painter->save();
        // The parts are drawn at full length without eliding, so the clip keeps a long line inside
        // its cell.
        Painter->setClipRect(Rect);
        Painter->setFont(Opt.font);
        int X = Rect.left() + 3;
        const auto Draw = [&](const QString& Part, bool Match) {
            const int Width = Metrics.horizontalAdvance(Part);
            const QRect PartRect(X, Rect.top(), Width, Rect.height());
            if (Match)
                Painter->fillRect(PartRect, MatchColor);
            // The match's ground has the same light colour in selected and unselected rows, so its
            // text is black in both instead of following the palette.
            Painter->setPen(Match ? QColor(Qt::black) : Pen);
            Painter->drawText(PartRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              Part);
            // Each part begins where the one before it ended, so the calls below must run in text
            // order.
            X += Width;
        };
        Draw(Text.left(Start), false);
        Draw(Text.mid(Start, Length), true);
        Draw(Text.mid(Start + Length), false);
        Painter->restore();
    }
};

// The part of a long line around the match, with "…" where it was cut; a tab shows as a blank.
// Start gets where the match begins in the result.
QString LineExcerpt(QStringView Line, qsizetype MatchAt, qsizetype MatchLength, int& Start) {
    // The start is cut only if the line is over 160 characters and the match lies more than 40 in.
    // With 300 characters and a match of 5 at 100, From is 60 and Length 160, so characters 60 to
    // 219 are shown with "…" at both ends, and Start is 40 + 1 = 41.
    qsizetype From = 0;
    if (MatchAt > TFindAllDialog::ContextChars && Line.size() > TFindAllDialog::MaxLineChars)
        From = MatchAt - TFindAllDialog::ContextChars;
    // A match too long for the usual 160 characters widens the excerpt: 200 characters after a
    // context of 40 give 240, so the whole match is shown.
    const qsizetype Length =
        qMax(qsizetype(TFindAllDialog::MaxLineChars), MatchAt - From + MatchLength);
    QString Shown = Line.mid(From, Length).toString();
    // One character replaces one character, so the match's offset and length still hold.
    Shown.replace(u'\t', u' ');
    Start = int(MatchAt - From);
    if (From > 0) {
        Shown.prepend(QChar(0x2026));
        // The "…" put in front moves the match one place to the right.
        ++Start;
    }
    if (From + Length < Line.size())
        Shown.append(QChar(0x2026));
    return Shown;
}

} // namespace

TFindAllDialog::TFindAllDialog(QWidget* Owner, TPagesFunc Pages)
    : TBaseForm(Owner), FPages(std::move(Pages)) {
    setObjectName(QStringLiteral("FindAllDialog"));
    setWindowTitle(tr("在所有页面中查找"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 360);

    auto* Main = new QVBoxLayout(this);
    auto* Row = new QHBoxLayout;
    auto* Label = new QLabel(tr("查找内容(&N):"), this);
    FindEdit = new QLineEdit(this);
    Label->setBuddy(FindEdit);
    MatchCaseCheck = new QCheckBox(tr("区分大小写"), this);
    Row->addWidget(Label);
    Row->addWidget(FindEdit, 1);
    Row->addWidget(MatchCaseCheck);
    Main->addLayout(Row);

    ResultList = new QTreeWidget(this);
    ResultList->setColumnCount(3);
    ResultList->setHeaderLabels({tr("页面"), tr("行"), tr("内容")});
    ResultList->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring up to MaxRows rows.
    ResultList->setUniformRowHeights(true);
    ResultList->setAllColumnsShowFocus(true);
    ResultList->setItemDelegateForColumn(TextColumn, new TMatchDelegate(ResultList));
    ResultList->header()->setStretchLastSection(true);
    ResultList->setColumnWidth(PageColumn, 120);
    ResultList->setColumnWidth(LineColumn, 50);
    Main->addWidget(ResultList, 1);

    NoteLabel = new QLabel(this);
    Main->addWidget(NoteLabel);

    FTypingTimer = new QTimer(this);
    FTypingTimer->setSingleShot(true);
    FTypingTimer->setInterval(TypingDelayMs);
    connect(FTypingTimer, &QTimer::timeout, this, &TFindAllDialog::Search);
    // Each change of the text restarts the single-shot timer: three keys typed 50 ms apart lead to
    // one search, 120 ms after the third. The check box below has no such wait and searches at
    // once.
    connect(FindEdit, &QLineEdit::textChanged, FTypingTimer, qOverload<>(&QTimer::start));
    connect(MatchCaseCheck, &QCheckBox::toggled, this, &TFindAllDialog::Search);
    connect(ResultList, &QTreeWidget::itemDoubleClicked, this, &TFindAllDialog::GoToRow);
    // Both widgets are filtered so that eventFilter sees Enter and the arrow keys before they do.
    FindEdit->installEventFilter(this);
    ResultList->installEventFilter(this);
    FFollowOwner = new TFollowOwner(this);
}

// Does no search itself: once the window becomes active, event() gets WindowActivate and refreshes
// the rows. A dialog that is already visible is brought forward but not moved.
void TFindAllDialog::Execute() {
    FFollowOwner->Forget();
    const QWidget* Owner = parentWidget();
    // Where the user put it stays, as long as it leaves the note window free.
    if (Owner && !isVisible() && (!FPlaced || frameGeometry().intersects(Owner->frameGeometry())))
        PlaceBesideOwner();
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

// Beside the note window where the screen has room for it (right, then left), else below or
// above it: the list and the page a match is shown in are seen together. Where nothing fits,
// below the window as far as the screen allows. The window manager lets the user move it on.
void TFindAllDialog::PlaceBesideOwner() {
    const QWidget* Owner = parentWidget();
    const QRect Window = Owner->frameGeometry();
    const QRect Screen = Owner->screen()->availableGeometry();
    // The dialog's frame is not known before it was first shown: the owner's is like it.
    const QWidget* Framed = isVisible() || FPlaced ? static_cast<const QWidget*>(this) : Owner;
    const QRect Inner = Framed->geometry(), Outer = Framed->frameGeometry();
    // The size with the window frame, since the positions are compared by outer edges. With a
    // frame of 8 at the left, right and bottom and 31 at the top, 560 x 360 becomes 576 x 399.
    const QSize Size =
        size().grownBy(QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                                Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()));
    const auto OnScreen = [&](QPoint TopLeft) {
        const QRect Rect(TopLeft, Size);
        return Rect.translated(
            qBound(Screen.left() - Rect.left(), 0, qMax(0, Screen.right() - Rect.right())),
            qBound(Screen.top() - Rect.top(), 0, qMax(0, Screen.bottom() - Rect.bottom())));
    };
    // In order of preference; the loop takes the first one that fits. QRect's right() and bottom()
    // are the last pixels inside, hence the + 1: a window at 100 with a width of 300 has right()
    // 399, and the dialog starts at 400.
    const QPoint Candidates[] = {
        {Window.right() + 1, Window.top()},
        {Window.left() - Size.width(), Window.top()},
        {Window.left(), Window.bottom() + 1},
        {Window.left(), Window.top() - Size.height()},
    };
    QRect Place = OnScreen(Candidates[2]);
    for (const QPoint& TopLeft : Candidates) {
        const QRect Rect = OnScreen(TopLeft);
        if (Screen.contains(Rect) && !Rect.intersects(Window)) {
            Place = Rect;
            break;
        }
    }
    // For a window, move() places the corner of the frame, which suits the outer size used above.
    move(Place.topLeft());
    // From now on Execute keeps the dialog's position unless it overlaps the owner, and the
    // dialog's own frame is measured instead of the owner's.
    FPlaced = true;
}

// Without a pages function the session gets an empty list, as calling an empty std::function would
// throw.
void TFindAllDialog::Refresh() {
    FSession.SetPages(FPages ? FPages() : QList<TPageText>());
    Search();
}

bool TFindAllDialog::event(QEvent* Event) {
    // The pages may have changed while another window was active.
    if (Event->type() == QEvent::WindowActivate)
        Refresh();
    return TBaseForm::event(Event);
}

bool TFindAllDialog::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress)
        return TBaseForm::eventFilter(Watched, Event);
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    const bool Enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (Watched == FindEdit && Enter) {
        // The rows must be those of the text as it stands now, not of a key ago.
        if (FTypingTimer->isActive()) {
            // Search runs directly here, so the rows are up to date before the current one is
            // taken below. That is then the first row, or null when nothing was found, which
            // GoToRow ignores.
            FTypingTimer->stop();
            Search();
        }
        GoToRow(ResultList->currentItem());
        return true;
    }
    // The event sent to the list passes through this filter again, now with ResultList as Watched.
    // As the key is not Enter, it falls through to the base class and reaches the list.
    if (Watched == FindEdit && (Key == Qt::Key_Down || Key == Qt::Key_Up)) {
        // The arrows move through the rows while the text stays ready for typing.
        QApplication::sendEvent(ResultList, Event);
        return true;
    }
    if (Watched == ResultList && Enter) {
        GoToRow(ResultList->currentItem());
        return true;
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TFindAllDialog::Search() {
    // A search may also come from the check box, Enter or Refresh while the timer runs; stopping
    // it saves a second search for the same text.
    FTypingTimer->stop();
    const QString Text = FindEdit->text();
    FResult = FSession.Find(Text, MatchCaseCheck->isChecked(), MaxRows);
    // Kept with the result because the field may change before the next search, while the rows and
    // GoToRow still need the length that was searched for.
    FFoundLength = int(Text.size());
    FillRows();
}

void TFindAllDialog::FillRows() {
    // Painting is held back while the rows are replaced, so the emptied list does not show in
    // between.
    ResultList->setUpdatesEnabled(false);
    ResultList->clear();
    QList<QTreeWidgetItem*> Rows;
    Rows.reserve(FResult.Matches.size());
    for (const TPageMatch& Match : FResult.Matches)
        Rows.append(NewRow(Match));
    ResultList->addTopLevelItems(Rows);
    // Makes the first match the one that Enter in the search field goes to.
    if (!Rows.isEmpty())
        ResultList->setCurrentItem(Rows.first());
    ResultList->setUpdatesEnabled(true);

    // Truncation is checked first because the row count would then be the limit and not the number
    // of matches. An empty search text gets no note instead of "not found".
    if (FResult.Truncated)
        NoteLabel->setText(tr("匹配太多，只显示前 %1 个。请输入更长的查找内容。").arg(MaxRows));
    else if (FindEdit->text().isEmpty())
        NoteLabel->clear();
    else if (Rows.isEmpty())
        NoteLabel->setText(tr("找不到“%1”").arg(FindEdit->text()));
    else
        NoteLabel->setText(tr("找到 %1 处。").arg(Rows.size()));
}

// Match.Page and the offsets refer to the texts in FSession, so rows must be built before SetPages
// replaces those texts.
QTreeWidgetItem* TFindAllDialog::NewRow(const TPageMatch& Match) const {
    const QList<TPageText>& Pages = FSession.Pages();
    const TPageText& Page = Pages.at(Match.Page);
    const QStringView Line = QStringView(Page.Text).sliced(Match.LineStart, Match.LineLength);
    // Turns the position in the page into one in the line. With LineStart 100, LineLength 20 and
    // Pos 115 the match is at 15; a search text of 8 then leaves min(8, 20 - 15) = 5 characters to
    // highlight.
    const qsizetype MatchAt = Match.Pos - Match.LineStart;
    // A match runs on to the line's end at most.
    const qsizetype Shown = qMin(qsizetype(FFoundLength), Line.size() - MatchAt);
    int Start = 0;
    const QString Excerpt = LineExcerpt(Line, MatchAt, Shown, Start);
    auto* Item = new QTreeWidgetItem({Page.Title, QString::number(Match.Line), Excerpt});
    Item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
    Item->setData(TextColumn, MatchStartRole, Start);
    Item->setData(TextColumn, MatchLengthRole, int(Shown));
    Item->setToolTip(PageColumn, Page.Title);
    // A screen reader reads the row as one sentence rather than three bare cells.
    Item->setData(PageColumn, Qt::AccessibleTextRole,
                  tr("%1，第 %2 行，%3").arg(Page.Title).arg(Match.Line).arg(Excerpt));
    return Item;
}

// Accepts null, as currentItem() gives it for an empty list. The row is translated through
// FResult, and the signal carries the full searched length, not the part highlighted within the
// line. The dialog stays open.
void TFindAllDialog::GoToRow(QTreeWidgetItem* Item) {
    if (!Item)
        return;
    const int Row = ResultList->indexOfTopLevelItem(Item);
    if (Row < 0 || Row >= FResult.Matches.size())
        return;
    const TPageMatch& Match = FResult.Matches.at(Row);
    Q_EMIT OnGoTo(Match.Page, int(Match.Pos), FFoundLength);
}

void ExecuteFindAll(QWidget* Window, TMainPages* Pages) {
    // The window's children serve as the record of whether the dialog exists: it is made with
    // Window as parent, found again here and destroyed with it.
    auto* Dialog = Window->findChild<TFindAllDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!Dialog) {
        // Runs at every Refresh, so it reads the pages as they are then. A text's place in the
        // list is its page index, which comes back through OnGoTo. The pointer is captured at the
        // first call, so Pages must live as long as the dialog can ask for texts.
        Dialog = new TFindAllDialog(Window, [Pages] {
            QList<TPageText> Texts;
            Texts.reserve(Pages->PageCount());
            for (int I = 0; I < Pages->PageCount(); ++I)
                Texts.append({Pages->PageTitle(I), Pages->PageText(I)});
            return Texts;
        });
        // Window is the context object, so the connection ends when it is destroyed and the
        // captured pointer is not used after that.
        QObject::connect(Dialog, &TFindAllDialog::OnGoTo, Window,
                         [Window, Pages](int Page, int Pos, int Length) {
                             Window->raise();
                             Window->activateWindow();
                             Pages->SelectPageAt(Page, Pos, Length);
                         });
    }
    Dialog->Execute();
}
