/*
 * Shows a page's recorded versions and the deleted pages in two tabs, and brings either back
 * through the main window's pages. The constructor builds both tabs, then asks the history for its
 * lists, which arrive in callbacks. List rows match FVersions and FDeleted by position, so those
 * are stored before a row is selected. Selecting a version requests its text; once that arrives,
 * it is compared with the page's present text and kept in FShownText with its FShownId, which the
 * restore and new page commands check before acting.
 */
#include "UI/Dialogs/HistoryFrm.h"

#include "Platform/Core/AppExceptions.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/PageRecorder.h"
#include "UI/MsgBox.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <dtl/dtl.hpp>

#include <vector>

namespace {

// Beyond this many characters in either text, the difference is not worked out: the version is
// shown as it is.
constexpr qsizetype MaxDiffChars = 1024 * 1024;

const QString CrLf = QStringLiteral("\r\n");

// "a\r\nb\r\n" gives "a" and "b", and an empty text gives no lines at all. Only one trailing empty
// piece is dropped, so a blank line at the end of the page survives.
std::vector<QString> Lines(const QString& Text) {
    QStringList List = Text.split(CrLf);
    // A page's text ends with a line break: no empty line after it.
    if (!List.isEmpty() && List.last().isEmpty())
        List.removeLast();
    return {List.cbegin(), List.cend()};
}

// Words of letters and digits stay whole; every other character (a Chinese one, a space, a
// sign) is a word of its own.
std::vector<QString> Words(const QString& Line) {
    std::vector<QString> Words;
    const auto IsWordChar = [](QChar C) {
        // Characters from 0x2E80 up never join a word, so Japanese kana are split one by one as
        // well, not just Han characters.
        return C.isLetterOrNumber() && C.script() != QChar::Script_Han && C.unicode() < 0x2E80;
    };
    // "ab1 中文" becomes "ab1", " ", "中", "文". End starts one past At, so every round moves forward,
    // and the words joined together give the line back.
    for (qsizetype At = 0; At < Line.size();) {
        qsizetype End = At + 1;
        if (IsWordChar(Line.at(At)))
            while (End < Line.size() && IsWordChar(Line.at(End)))
                ++End;
        Words.push_back(Line.mid(At, End - At));
        At = End;
    }
    return Words;
}

// Compares A (before) with B (after), element by element: deleted elements are only in A, added
// ones only in B. The huge mode has to be chosen before compose, which does the work. The sequence
// is returned by value because Diff is local.
template <typename TSeq> auto Edits(const TSeq& A, const TSeq& B) {
    dtl::Diff<QString, TSeq> Diff(A, B);
    Diff.onHuge();
    Diff.compose();
    return Diff.getSes().getSequence();
}

// The line colours are the pale background of a whole line, the word colours the stronger marks
// drawn inside it.
const char* const AddedLine = "#e6ffec";
const char* const AddedWord = "#abf2bc";
const char* const RemovedLine = "#ffebe9";
const char* const RemovedWord = "#ffb3ad";

// Takes plain text and escapes it here. Both values go into one arg call, so a "%1" within the
// text is not taken for a placeholder.
QString Span(const QString& Text, const char* Colour) {
    return QStringLiteral("<span style=\"background:%1\">%2</span>")
        .arg(QLatin1String(Colour), Text.toHtmlEscaped());
}

// Body must already be HTML, with its text escaped by the caller; a null Colour means an unchanged
// line. The pre-wrap style keeps runs of spaces, and an empty line gets a non-breaking space so
// that it keeps its height.
QString LineHtml(const QString& Body, const char* Colour, bool Removed) {
    const QString Style =
        QStringLiteral("white-space:pre-wrap;margin:0;") +
        (Colour ? QStringLiteral("background:%1;").arg(QLatin1String(Colour)) : QString()) +
        (Removed ? QStringLiteral("text-decoration:line-through;") : QString());
    return QStringLiteral("<div style=\"%1\">%2</div>")
        .arg(Style, Body.isEmpty() ? QStringLiteral("&nbsp;") : Body);
}

// A removed line and the added line that took its place, with the words that differ marked.
QPair<QString, QString> MarkWords(const QString& Removed, const QString& Added) {
    QString Old, New;
    // For "total 5" against "total 6", "total" and the space go to both sides unmarked, "5" is
    // marked in Old and "6" in New.
    for (const auto& [Word, Info] : Edits(Words(Removed), Words(Added))) {
        if (Info.type == dtl::SES_DELETE)
            Old += Span(Word, RemovedWord);
        else if (Info.type == dtl::SES_ADD)
            New += Span(Word, AddedWord);
        else {
            Old += Word.toHtmlEscaped();
            New += Word.toHtmlEscaped();
        }
    }
    return {Old, New};
}

// One run of removed lines followed by added ones: paired line by line for their words.
void AppendChange(QString& Html, QStringList& Removed, QStringList& Added) {
    // Pairing is by position alone. With three lines removed and one added, the first removed line
    // is compared with the added one and the other two are shown as wholly removed.
    for (qsizetype I = 0; I < qMax(Removed.size(), Added.size()); ++I) {
        if (I < Removed.size() && I < Added.size()) {
            const auto [Old, New] = MarkWords(Removed.at(I), Added.at(I));
            Html += LineHtml(Old, RemovedLine, true);
            Html += LineHtml(New, AddedLine, false);
        } else if (I < Removed.size()) {
            Html += LineHtml(Removed.at(I).toHtmlEscaped(), RemovedLine, true);
        } else {
            Html += LineHtml(Added.at(I).toHtmlEscaped(), AddedLine, false);
        }
    }
    // Emptied for the caller's next change. With both lists empty the function adds nothing, so it
    // can be called before every unchanged line.
    Removed.clear();
    Added.clear();
}

} // namespace

QString THistoryForm::TimeText(qint64 TimeMs, const QDateTime& Now) {
    const QDateTime Time = QDateTime::fromMSecsSinceEpoch(TimeMs);
    // Counts calendar dates, not spans of 24 hours: 23:50 seen at 00:10 is already yesterday. A
    // time dated after Now gives a negative count and falls through to the full date.
    const qint64 Days = Time.date().daysTo(Now.date());
    const QString Clock = Time.toString(QStringLiteral("HH:mm"));
    if (Days == 0)
        return tr("今天 ") + Clock;
    if (Days == 1)
        return tr("昨天 ") + Clock;
    return Time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString THistoryForm::DifferenceHtml(const QString& Current, const QString& Text) {
    if (Current.size() > MaxDiffChars || Text.size() > MaxDiffChars) {
        QString Html;
        for (const QString& Line : Lines(Text))
            Html += LineHtml(Line.toHtmlEscaped(), nullptr, false);
        return Html;
    }
    QString Html;
    QStringList Removed, Added;
    // Current is the "before" side, so deletions are lines only the page has now. From "a", "b" to
    // "a", "c", line "a" is written plain, "b" and "c" are collected, and they come out as one
    // pair.
    for (const auto& [Line, Info] : Edits(Lines(Current), Lines(Text))) {
        if (Info.type == dtl::SES_DELETE) {
            // A removal after additions starts a new change.
            if (!Added.isEmpty())
                AppendChange(Html, Removed, Added);
            Removed.append(Line);
        } else if (Info.type == dtl::SES_ADD) {
            Added.append(Line);
        } else {
            // Pending changes are written before the unchanged line, which keeps the output in the
            // order of the text.
            AppendChange(Html, Removed, Added);
            Html += LineHtml(Line.toHtmlEscaped(), nullptr, false);
        }
    }
    // A change at the very end has no unchanged line after it to write it out.
    AppendChange(Html, Removed, Added);
    return Html;
}

// Needs a valid page index and a history that is not null; ShowPageHistory checks both. The page
// is remembered by key, since its index may change while the window is open.
THistoryForm::THistoryForm(QWidget* Owner, TMainPages* Pages, int PageIndex)
    : TBaseForm(Owner), FPages(Pages), FRecorder(Pages->Recorder()),
      FHistory(Pages->Recorder()->History()), FKey(TPageRecorder::KeyOf(PageIndex)) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowFlags(DialogWindowFlags(true));
    setWindowTitle(tr("页面历史 - %1").arg(Pages->PageTitle(PageIndex)));
    resize(760, 520);
    Tabs = new QTabWidget(this);
    Tabs->addTab(CreateVersionsTab(), tr("页面版本(&V)"));
    Tabs->addTab(CreateDeletedTab(), tr("已删除的页面"));
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    Buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Tabs);
    Layout->addWidget(Buttons);
    // The requests come last because their callbacks fill widgets that the two tab functions
    // create.
    FHistory->Versions(FKey, this, [this](const THistoryVersions& V) { ShowVersions(V); });
    FHistory->DeletedPages(this, [this](const THistoryDeletedPages& P) { ShowDeleted(P); });
}

QWidget* THistoryForm::CreateVersionsTab() {
    auto* Tab = new QWidget(this);
    VersionList = new QListWidget(Tab);
    VersionList->setObjectName(QStringLiteral("VersionList"));
    VersionView = new QTextBrowser(Tab);
    VersionView->setObjectName(QStringLiteral("VersionView"));
    auto* Split = new QSplitter(Tab);
    Split->addWidget(VersionList);
    Split->addWidget(VersionView);
    // The splitter shares its width in this proportion, a third for the list and the rest for the
    // text.
    Split->setSizes({250, 500});
    RestoreButton = new QPushButton(tr("恢复此版本(&R)"), Tab);
    NewPageButton = new QPushButton(tr("作为新页面打开(&N)"), Tab);
    CopyButton = new QPushButton(tr("复制(&C)"), Tab);
    auto* Row = new QHBoxLayout;
    Row->addWidget(RestoreButton);
    Row->addWidget(NewPageButton);
    Row->addWidget(CopyButton);
    Row->addStretch();
    auto* Layout = new QVBoxLayout(Tab);
    Layout->addWidget(Split);
    Layout->addLayout(Row);
    for (QPushButton* B : {RestoreButton, NewPageButton, CopyButton}) {
        // Push buttons in a dialog are auto-default, so Enter in the list could otherwise trigger
        // one of these commands. They stay disabled until a version's text has come.
        B->setAutoDefault(false);
        B->setEnabled(false);
    }
    connect(VersionList, &QListWidget::currentRowChanged, this, &THistoryForm::VersionSelected);
    connect(RestoreButton, &QPushButton::clicked, this, &THistoryForm::RestoreVersion);
    connect(NewPageButton, &QPushButton::clicked, this, &THistoryForm::OpenAsNewPage);
    connect(CopyButton, &QPushButton::clicked, this, &THistoryForm::CopyVersion);
    return Tab;
}

QWidget* THistoryForm::CreateDeletedTab() {
    auto* Tab = new QWidget(this);
    DeletedList = new QListWidget(Tab);
    DeletedList->setObjectName(QStringLiteral("DeletedList"));
    DeletedView = new QTextBrowser(Tab);
    DeletedView->setObjectName(QStringLiteral("DeletedView"));
    auto* Split = new QSplitter(Tab);
    Split->addWidget(DeletedList);
    Split->addWidget(DeletedView);
    Split->setSizes({250, 500});
    BringBackButton = new QPushButton(tr("恢复为页面(&B)"), Tab);
    BringBackButton->setAutoDefault(false);
    BringBackButton->setEnabled(false);
    auto* Row = new QHBoxLayout;
    Row->addWidget(BringBackButton);
    Row->addStretch();
    auto* Layout = new QVBoxLayout(Tab);
    Layout->addWidget(Split);
    Layout->addLayout(Row);
    connect(DeletedList, &QListWidget::currentRowChanged, this, &THistoryForm::DeletedSelected);
    connect(BringBackButton, &QPushButton::clicked, this, &THistoryForm::BringBackDeleted);
    return Tab;
}

void THistoryForm::ShowVersions(const THistoryVersions& Versions) {
    // Stored before the list is filled: setCurrentRow below runs VersionSelected, which looks the
    // row up here.
    FVersions = Versions;
    const QDateTime Now = QDateTime::currentDateTime();
    VersionList->clear();
    for (qsizetype I = 0; I < Versions.size(); ++I) {
        const THistoryVersion& V = Versions.at(I);
        QString Line = tr("%1    %2 字").arg(TimeText(V.TimeMs, Now)).arg(V.Length);
        // The first row is the newest version and has no newer one to be counted against.
        if (I > 0)
            Line += QStringLiteral("    +%1 −%2").arg(V.Added).arg(V.Removed);
        VersionList->addItem(Line);
    }
    if (Versions.isEmpty())
        VersionView->setPlainText(tr("这个页面还没有记录的版本。"));
    else
        VersionList->setCurrentRow(0);
    VersionList->setFocus();
}

// The pointer leads into FVersions and holds only until ShowVersions replaces it. The range check
// also covers row -1, when nothing is selected.
const THistoryVersion* THistoryForm::SelectedVersion() const {
    const int Row = VersionList->currentRow();
    return Row >= 0 && Row < FVersions.size() ? &FVersions.at(Row) : nullptr;
}

void THistoryForm::VersionSelected() {
    const THistoryVersion* V = SelectedVersion();
    // Until the new text arrives, FShownText still belongs to the version shown before.
    for (QPushButton* B : {RestoreButton, NewPageButton, CopyButton})
        B->setEnabled(false);
    if (!V)
        return;
    // Copied for the callback, because V may no longer be valid by then.
    const qint64 Id = V->Id;
    FHistory->VersionText(Id, this, [this, Id](const QString& Text) {
        // Another version may have been selected meanwhile.
        const THistoryVersion* Now = SelectedVersion();
        if (!Now || Now->Id != Id)
            return;
        // Looked up when the text arrives, not when it was asked for. If the page is gone, the
        // version is compared with an empty text, so all its lines appear as added; it can still
        // be copied or opened as a new page, but not restored.
        const int Index = PageIndex();
        FShownText = Text;
        FShownId = Id;
        VersionView->setHtml(
            DifferenceHtml(Index >= 0 ? FPages->PageText(Index) : QString(), Text));
        RestoreButton->setEnabled(Index >= 0);
        NewPageButton->setEnabled(true);
        CopyButton->setEnabled(true);
        Q_EMIT VersionShown();
    });
}

int THistoryForm::PageIndex() const {
    for (int I = 0; I < FPages->PageCount(); ++I)
        if (TPageRecorder::KeyOf(I) == FKey)
            return I;
    return -1;
}

// The page's state before the restore becomes a version first: a restore goes back the same way.
void THistoryForm::RestoreVersion() {
    const THistoryVersion* V = SelectedVersion();
    const int Index = PageIndex();
    if (!V || V->Id != FShownId || Index < 0)
        return;
    // Has to come before the rename and SetText, which overwrite the title and text it records.
    FRecorder->RecordNow(Index);
    TPadMemo* Memo = FPages->PageMemo(Index);
    if (FPages->PageTitle(Index) != V->Title)
        FPages->RenamePage(Index, V->Title);
    Memo->SetText(FShownText);
    // Set after the text, so the restored page counts as changed whatever state SetText leaves.
    Memo->SetModified(true);
    FPages->SelectPage(Index);
    accept();
}

void THistoryForm::OpenAsNewPage() {
    const THistoryVersion* V = SelectedVersion();
    if (!V || V->Id != FShownId)
        return;
    try {
        FPages->AddStoredPage(V->Title, FShownText);
        // Reached only when the page was added; after an error the window stays open with the
        // version still selected.
        accept();
    } catch (const EException& E) {
        MsgBox(this, E.Message(), mtError, {mbOK});
    }
}

void THistoryForm::CopyVersion() {
    // Works on a copy, since replace changes the string in place and FShownText must keep its CR
    // LF breaks for the other commands.
    QString Text = FShownText;
    QGuiApplication::clipboard()->setText(Text.replace(CrLf, QStringLiteral("\n")));
}

void THistoryForm::ShowDeleted(const THistoryDeletedPages& Pages) {
    // As with the versions, stored first because selecting row 0 makes DeletedSelected read it.
    FDeleted = Pages;
    const QDateTime Now = QDateTime::currentDateTime();
    DeletedList->clear();
    for (const THistoryDeletedPage& P : Pages)
        DeletedList->addItem(QStringLiteral("%1    %2").arg(P.Title, TimeText(P.DeletedMs, Now)));
    if (Pages.isEmpty())
        DeletedView->setPlainText(
            tr("最近 %1 天内没有删除的页面。").arg(TPageHistory::DeletedDays));
    else
        DeletedList->setCurrentRow(0);
}

void THistoryForm::DeletedSelected() {
    const int Row = DeletedList->currentRow();
    BringBackButton->setEnabled(Row >= 0 && Row < FDeleted.size());
    // The text came with the list, so it is shown at once without a request. The line breaks are
    // changed in a temporary copy, and BringBackDeleted still passes on the stored text.
    if (BringBackButton->isEnabled())
        DeletedView->setPlainText(
            QString(FDeleted.at(Row).Text).replace(CrLf, QStringLiteral("\n")));
}

// The page comes back as a new last page, and its history goes with it.
void THistoryForm::BringBackDeleted() {
    const int Row = DeletedList->currentRow();
    if (Row < 0 || Row >= FDeleted.size())
        return;
    const THistoryDeletedPage& Page = FDeleted.at(Row);
    try {
        FPages->AddStoredPage(Page.Title, Page.Text);
    } catch (const EException& E) {
        MsgBox(this, E.Message(), mtError, {mbOK});
        // Leaves before PageRestored, so the history is not handed over to a page that was never
        // added.
        return;
    }
    // The key is taken after the page is added: with five pages before, the new one is at index 5,
    // which is the count of six less one.
    FHistory->PageRestored(Page.Key, TPageRecorder::KeyOf(FPages->PageCount() - 1));
    accept();
}

void ShowPageHistory(QWidget* Owner, TMainPages* Pages, int PageIndex) {
    TPageHistory* History = Pages->Recorder()->History();
    // An index out of range is ignored silently, while a disabled history is explained to the
    // user.
    if (PageIndex < 0 || PageIndex >= Pages->PageCount())
        return;
    if (!History || !History->Enabled()) {
        MsgBox(Owner, THistoryForm::tr("页面历史已关闭。可以在“设置”中打开它。"), mtInformation,
               {mbOK});
        return;
    }
    // Created only after the checks, because the constructor uses the history and the page's title
    // straight away.
    TModalForm<THistoryForm> Form(new THistoryForm(Owner, Pages, PageIndex));
    Form->exec();
}
