#include "UI/MainWindow/RemoteCommands.h"

#include "Platform/Core/AppExceptions.h"
#include "UI/Controls/PadMemo.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/MainFrmPresence.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// Line breaks of any kind as LF, as the editor's document takes them.
QString WithLineFeeds(QString Text) {
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Text;
}

} // namespace

QString TRemoteCommands::Run(TMainForm& Window, const TRemoteCommand& Command) {
    try {
        switch (Command.Verb) {
        case TRemoteCommand::Append:
            return Append(*Window.Pages(), Command.Title, Command.Text);
        case TRemoteCommand::NewPage:
            return NewPage(*Window.Pages(), Command.Title, Command.Text);
        case TRemoteCommand::Show:
            return Show(Window, Command.Title);
        }
    } catch (const EException& E) {
        return E.Message();
    }
    return {};
}

int TRemoteCommands::FindPage(const TMainPages& Pages, const QString& Title) {
    for (int Index = 0; Index < Pages.PageCount(); ++Index)
        if (Pages.PageTitle(Index) == Title)
            return Index;
    return -1;
}

void TRemoteCommands::AppendToMemo(TPadMemo* Memo, const QString& Text) {
    Memo->EnsureDocument();
    // A cursor of its own: the user's caret, selection and typing go on undisturbed.
    QTextCursor Cursor(Memo->document());
    Cursor.movePosition(QTextCursor::End);
    QString Insert = WithLineFeeds(Text);
    if (!Cursor.atBlockStart())
        Insert.prepend(QLatin1Char('\n'));
    Cursor.beginEditBlock();
    Memo->InsertPlain(Cursor, Insert);
    Cursor.endEditBlock();
}

// A title becomes line 2 of the page's file: a line break in it would make the file another
// page's, and what follows it the text.
QString TRemoteCommands::CheckTitle(const QString& Title) {
    if (Title.trimmed().isEmpty())
        return tr("页的标题不能为空。");
    for (const QChar C : Title)
        if (C.category() == QChar::Other_Control || C == QChar::LineSeparator ||
            C == QChar::ParagraphSeparator)
            return tr("页的标题里不能有换行或控制字符。");
    return {};
}

QString TRemoteCommands::Append(TMainPages& Pages, const QString& Title, const QString& Text) {
    const int Index = Title.isEmpty() ? Pages.PageIndex() : FindPage(Pages, Title);
    if (Index < 0 && !Title.isEmpty())
        return NewPage(Pages, Title, Text);
    if (Index < 0)
        return tr("没有选中的页。");
    TPadMemo* Memo = Pages.PageMemo(Index);
    if (Memo->isReadOnly())
        return tr("页“%1”的文件读不出来，不能添加文字。").arg(Pages.PageTitle(Index));
    if (Text.isEmpty())
        return {};
    AppendToMemo(Memo, Text);
    // Written at once rather than by the next save tick: the caller learns whether it is kept.
    const QString Failure = Pages.WriteModifiedPages();
    return Memo->Modified() ? Failure : QString();
}

QString TRemoteCommands::NewPage(TMainPages& Pages, const QString& Title, const QString& Text) {
    const QString Wrong = CheckTitle(Title);
    if (!Wrong.isEmpty())
        return Wrong;
    // The store keeps CR LF line breaks.
    QString Stored = WithLineFeeds(Text);
    Stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // In the background: the page the user is on stays selected.
    Pages.AddStoredPage(Title, Stored, false);
    return {};
}

QString TRemoteCommands::Show(TMainForm& Window, const QString& Title) {
    if (!Title.isEmpty()) {
        const int Index = FindPage(*Window.Pages(), Title);
        if (Index < 0)
            return tr("没有标题为“%1”的页。").arg(Title);
        Window.Pages()->SelectPage(Index);
    }
    Window.Presence()->ShowRequested();
    return {};
}
