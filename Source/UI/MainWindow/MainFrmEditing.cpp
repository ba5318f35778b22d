#include "UI/MainWindow/MainFrmEditing.h"

#include "Core/AppUtils.h"
#include "Core/Expr/ExprParser.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "Core/Store/LoadedText.h"
#include "UI/Application.h"
#include "UI/BaseFrm.h"
#include "UI/Controls/MenuList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/Dialogs/FindReplaceFrm.h"
#include "UI/Dialogs/FontFrm.h"
#include "UI/Dialogs/SaveEncodingChoice.h"
#include "UI/MainWindow/EditorLook.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/PageRecorder.h"
#include "UI/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Longest caption text of a custom insert item, in characters and then in pixels.
constexpr int InsertCaptionChars = 100;
constexpr int InsertCaptionWidth = 100;

// More insert texts than this are listed in the menu by a TMenuList.
constexpr int InsertMenuItemLimit = 1000;

// An insert text as its item shows it: one line, cut to the caption's length.
QString InsertItemCaption(const QString& Item, const QFontMetrics& Metrics) {
    QString Text = TrimBlanks(CommaTextToLines(Item));
    Text.replace(u'\r', u' ').replace(u'\n', u' ');
    return TruncateText(Text.left(InsertCaptionChars), Metrics, InsertCaptionWidth,
                        QStringLiteral("..."));
}

// The local files of a drop, in the order given; other URLs are no files to open.
QStringList DroppedFiles(const QMimeData* Data) {
    QStringList Files;
    if (Data && Data->hasUrls())
        for (const QUrl& Url : Data->urls())
            if (Url.isLocalFile())
                Files.append(Url.toLocalFile());
    return Files;
}

} // namespace

TMainEditing::TMainEditing(QMainWindow* Window, TMainPages* Pages, QWidget* MemoPanel,
                           const TEditingActions& Actions)
    : FWindow(Window), FPages(Pages), FMemoPanel(MemoPanel), FActions(Actions) {
    ConnectActions();
    ConnectEditActions();
    FWindow->setAcceptDrops(true);
}

void TMainEditing::ConnectActions() {
    connect(FActions.Find, &QAction::triggered, this, &TMainEditing::FindActionExecute);
    connect(FActions.FindNext, &QAction::triggered, this, &TMainEditing::FindNextActionExecute);
    connect(FActions.Replace, &QAction::triggered, this, &TMainEditing::ReplaceActionExecute);
    connect(FActions.Font, &QAction::triggered, this, &TMainEditing::FontActionExecute);
    connect(FActions.BgColor, &QAction::triggered, this, &TMainEditing::BgColorActionExecute);
    connect(FActions.WordWrap, &QAction::triggered, this, &TMainEditing::WordWrapActionExecute);
    connect(FActions.LoadFromFile, &QAction::triggered, this,
            &TMainEditing::LoadFromFileActionExecute);
    connect(FActions.SaveToFile, &QAction::triggered, this, &TMainEditing::SaveToFileActionExecute);
    connect(FActions.InsertLine, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertLineText()); });
    connect(FActions.InsertDate, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertDateText()); });
    connect(FActions.InsertLineDate, &QAction::triggered, this,
            [this] { InsertExprText(AppConfig->InsertLineDateText()); });
    connect(FActions.InsertMenu, &QMenu::aboutToShow, this, &TMainEditing::InsertMenuClick);
}

// The standard edit actions work on the focused editor and follow its state.
void TMainEditing::ConnectEditActions() {
    const auto OnTarget = [this](void (QPlainTextEdit::*Command)()) {
        return [this, Command] {
            if (TPadMemo* Memo = FocusedMemo())
                (Memo->*Command)();
        };
    };
    connect(FActions.Undo, &QAction::triggered, this, OnTarget(&QPlainTextEdit::undo));
    connect(FActions.Cut, &QAction::triggered, this, OnTarget(&QPlainTextEdit::cut));
    connect(FActions.Copy, &QAction::triggered, this, OnTarget(&QPlainTextEdit::copy));
    connect(FActions.Paste, &QAction::triggered, this, OnTarget(&QPlainTextEdit::paste));
    connect(FActions.SelectAll, &QAction::triggered, this, OnTarget(&QPlainTextEdit::selectAll));
    connect(qApp, &QApplication::focusChanged, this, [this] { EditTargetChanged(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        FClipboardKnown = false;
        UpdateEditActions();
    });
    UpdateEditActions();
}

// Searching.

void TMainEditing::FindActionExecute() {
    if (!FPages->ActiveMemo())
        return;
    if (!FFindDialog) {
        FFindDialog = new TFindDialog(FWindow);
        connect(FFindDialog, &TFindDialog::OnFind, this, &TMainEditing::FindDialogFind);
    }
    OpenSearchDialog(FFindDialog);
}

void TMainEditing::ReplaceActionExecute() {
    if (!FPages->ActiveMemo())
        return;
    if (!FReplaceDialog) {
        FReplaceDialog = new TReplaceDialog(FWindow);
        connect(FReplaceDialog, &TReplaceDialog::OnFind, this, &TMainEditing::ReplaceDialogFind);
        connect(FReplaceDialog, &TReplaceDialog::OnReplace, this,
                &TMainEditing::ReplaceDialogReplace);
    }
    OpenSearchDialog(FReplaceDialog);
}

// A dialog that opens starts with the text searched for last, whichever dialog that was in; one
// that is open already keeps what the user has typed into it.
void TMainEditing::OpenSearchDialog(TSearchDialog* Dialog) {
    if (!Dialog->isVisible() && !FFindText.isEmpty())
        Dialog->FindEdit->setText(FFindText);
    Dialog->Execute();
}

void TMainEditing::FindNextActionExecute() {
    if (!FPages->ActiveMemo())
        return;
    if (FFindText.isEmpty())
        FindActionExecute();
    else
        DoFind();
}

void TMainEditing::FindDialogFind() {
    TakeSearch(*FFindDialog, FFindDialog->Down());
    DoFind();
}

// Searches from the replace dialog always go toward the end.
void TMainEditing::ReplaceDialogFind() {
    TakeSearch(*FReplaceDialog, true);
    DoFind();
}

void TMainEditing::ReplaceDialogReplace(bool All) {
    TakeSearch(*FReplaceDialog, true);
    FReplaceText = FReplaceDialog->ReplaceText();
    if (All)
        DoReplaceAll();
    else
        DoReplace();
}

void TMainEditing::TakeSearch(const TSearchDialog& Dialog, bool Down) {
    FFindText = Dialog.FindText();
    FSearchOptions = {};
    if (Down)
        FSearchOptions.Include(soDown);
    if (Dialog.MatchCase())
        FSearchOptions.Include(soMatchCase);
    if (Dialog.WholeWord())
        FSearchOptions.Include(soWholeWord);
}

void TMainEditing::DoFind() {
    TPadMemo* Memo = FPages->ActiveMemo();
    if (!Memo)
        return;
    const int Pos =
        SearchInText(Memo->Text(), Memo->SelStart(), Memo->SelLength(), FSearchOptions, FFindText);
    if (Pos < 1)
        ShowNotFound();
    else
        Memo->Select(Pos - 1, int(FFindText.size()));
}

void TMainEditing::DoReplace() {
    TPadMemo* Memo = FPages->ActiveMemo();
    if (!Memo)
        return;
    if (Memo->SelLength() > 0 &&
        SameSearchText(Memo->SelText(), FFindText, FSearchOptions.Contains(soMatchCase)))
        Memo->SetMemoSelText(FReplaceText, true);
    DoFind();
}

void TMainEditing::DoReplaceAll() {
    TPadMemo* Memo = FPages->ActiveMemo();
    if (!Memo)
        return;
    // Where the replacement keeps every line in its place, the search runs on the document's
    // own lines, which the document then changes in place; otherwise on the page's text, which
    // goes back into the document whole.
    const bool InDocument = CanReplaceInDocument(Memo);
    const TMemo::TDocumentText Doc = InDocument ? Memo->DocumentText() : TMemo::TDocumentText();
    const QString Text = InDocument ? Doc.Lines() : Memo->Text();
    QList<qsizetype> Found = FindAllText(Text, FFindText, FSearchOptions.Contains(soMatchCase),
                                         FSearchOptions.Contains(soWholeWord));
    if (!ReplaceChangesText(Text, Found, FFindText.size(), FReplaceText)) {
        ShowNotFound();
        return;
    }
    // The page as it was goes to the history first. Then one edit that one Ctrl+Z takes back
    // whole; the caret at the start, saved with the next tick.
    TPageRecorder* Recorder = FPages->Recorder();
    if (InDocument) {
        Recorder->RecordNow(FPages->PageIndex(), [Doc] { return Doc.PageText(); });
        QList<qsizetype> Ends;
        Doc.ToDocument(Found, Ends, FFindText.size());
        ReplaceInDocument(Memo, Doc.Text, Found, Ends);
    } else {
        Recorder->RecordNow(FPages->PageIndex(), [Text] { return Text; });
        ReplaceWholeDocument(Memo, ReplaceFoundText(Text, Found, FFindText.size(), FReplaceText));
    }
    Memo->Select(0, 0);
    Memo->SetModified(true);
}

// Setting a new text lays out the whole page again, a quarter of a second for five million
// characters; changes in the document itself cost less, a line at a time. Line breaks in the
// texts would join or split lines, which only a new text gets right.
bool TMainEditing::CanReplaceInDocument(const TPadMemo* Memo) const {
    const auto HasBreak = [](const QString& S) {
        return std::any_of(S.cbegin(), S.cend(), [](QChar C) {
            return C == u'\r' || C == u'\n' || C == QChar::ParagraphSeparator || C == u'\uFDD0' ||
                   C == u'\uFDD1';
        });
    };
    return Memo->isVisible() && !HasBreak(FFindText) && !HasBreak(FReplaceText);
}

// The occurrences from Starts to Ends (or FFindText long when Ends is empty) in the document's
// own text Text replaced in the document, as one edit. The occurrences in one block go as one
// change of the stretch from the first to the last, together with one that reaches into the
// block across the join of two pieces of a line: a page with hundreds of thousands of them takes
// as many changes as it has lines. A change that starts where its block does leaves the
// document one piece of text fewer to cut and to keep, so a short beginning of the block goes in
// again with it.
void TMainEditing::ReplaceInDocument(TPadMemo* Memo, const QString& Text,
                                     const QList<qsizetype>& Starts, const QList<qsizetype>& Ends) {
    constexpr qsizetype ShortStart = 256;
    const QStringView Chars(Text);
    const auto EndOf = [&](qsizetype I) {
        return Ends.isEmpty() ? Starts[I] + FFindText.size() : Ends[I];
    };
    const auto BlockStart = [Chars](qsizetype Pos) {
        return Chars.lastIndexOf(QChar::ParagraphSeparator, Pos) + 1;
    };
    QTextCursor Cursor(Memo->document());
    Cursor.beginEditBlock();
    // A plain text has one character format; asking the cursor at every change would cost a
    // search of the document each time.
    Cursor.setPosition(int(Starts.back()));
    const QTextCharFormat Format = Cursor.charFormat();
    for (qsizetype Last = Starts.size() - 1; Last >= 0;) {
        qsizetype First = Last;
        qsizetype Start = BlockStart(Starts[Last]);
        while (First > 0 && EndOf(First - 1) >= Start) {
            if (Starts[--First] < Start)
                Start = BlockStart(Starts[First]);
        }
        const qsizetype From = Starts[First] - Start <= ShortStart ? Start : Starts[First];
        const qsizetype To = EndOf(Last);
        QString Replacement;
        Replacement.reserve(To - From + (Last - First + 1) * FReplaceText.size());
        Replacement += Chars.sliced(From, Starts[First] - From);
        Replacement += FReplaceText;
        for (qsizetype I = First + 1; I <= Last; ++I) {
            Replacement += Chars.sliced(EndOf(I - 1), Starts[I] - EndOf(I - 1));
            Replacement += FReplaceText;
        }
        Cursor.setPosition(int(From));
        Cursor.setPosition(int(To), QTextCursor::KeepAnchor);
        Cursor.insertText(Replacement, Format);
        Last = First - 1;
    }
    Cursor.endEditBlock();
}

// The editor's whole text replaced by Text as one edit, so that the old text is one undo away.
void TMainEditing::ReplaceWholeDocument(TPadMemo* Memo, const QString& Text) {
    Memo->EnsureDocument();
    QTextCursor Cursor(Memo->document());
    Cursor.beginEditBlock();
    Cursor.select(QTextCursor::Document);
    Memo->InsertPlain(Cursor, Text);
    Cursor.endEditBlock();
}

// A search started in the find or replace dialog reports there, so that the keyboard goes back
// to the dialog and not to the note window, where the next Esc would hide everything.
void TMainEditing::ShowNotFound() {
    QWidget* Searching = QApplication::activeWindow();
    if (Searching != FFindDialog && Searching != FReplaceDialog)
        Searching = nullptr;
    const QPointer<QWidget> Back = Searching;
    MsgBox(Searching ? Searching : FWindow, tr("找不到“%1”").arg(FFindText), mtInformation, {mbOK},
           0);
    if (Back && Back->isVisible())
        Back->activateWindow();
}

// Format and view.

void TMainEditing::SetMemoPanelFont(const QFont& Font, const QColor& TextColor) {
    FMemoPanel->setFont(Font);
    FMemoTextColor = TextColor;
    UpdateMemoPanelPalette();
    FPages->InitAllMargins();
}

void TMainEditing::SetMemoPanelColor(const QColor& Color) {
    FMemoBgColor = Color;
    UpdateMemoPanelPalette();
}

// The panel, the layers and the editors all paint their background in the Base role; only the
// roles set here are the panel's own, the rest follow the desktop.
void TMainEditing::UpdateMemoPanelPalette() {
    QPalette Palette;
    if (FMemoBgColor.isValid())
        Palette.setColor(QPalette::Base, FMemoBgColor);
    if (FMemoTextColor.isValid())
        Palette.setColor(QPalette::Text, FMemoTextColor);
    FMemoPanel->setBackgroundRole(QPalette::Base);
    FMemoPanel->setPalette(Palette);
}

void TMainEditing::ApplyEditorConfig() {
    ApplyTextFontAndColor();
    FActions.WordWrap->setChecked(AppConfig->WordWrap());
    FPages->SetAllWordWrap(AppConfig->WordWrap());
}

// The note font and background colour from AppConfig onto FMemoPanel, whose font and colour every
// editor takes (step of the settings applied at start).
void TMainEditing::ApplyTextFontAndColor() {
    const TTextFont& Stored = AppConfig->TextFont();
    SetMemoPanelFont(TextFontToQFont(Stored),
                     StoredColorToQColor(Stored.Color, FWindow->palette()));
    // The window colour follows the desktop, also when its theme changes later.
    const TStoredColor Bg = AppConfig->BgColor();
    SetMemoPanelColor(Bg == StoredWindowColor ? QColor()
                                              : StoredColorToQColor(Bg, FWindow->palette()));
}

void TMainEditing::FontActionExecute() {
    const QPalette& Colors = FMemoPanel->palette();
    TModalForm<TFontForm> Dialog(new TFontForm(
        FWindow, FMemoPanel->font(), Colors.color(QPalette::Text), Colors.color(QPalette::Base)));
    if (Dialog.Exec() != QDialog::Accepted)
        return;
    const QFont Font = Dialog->SelectedFont();
    const QColor Color = Dialog->SelectedColor();
    SetMemoPanelFont(Font, Color);
    QFontToTextFont(Font, AppConfig->TextFont());
    AppConfig->TextFont().Color = QColorToStoredColor(Color);
}

void TMainEditing::BgColorActionExecute() {
    TModalForm<QColorDialog> Dialog(
        new QColorDialog(FMemoPanel->palette().color(QPalette::Base), FWindow));
    Dialog->setWindowTitle(tr("颜色"));
    if (Dialog.Exec() != QDialog::Accepted)
        return;
    const QColor Color = Dialog->selectedColor();
    SetMemoPanelColor(Color);
    AppConfig->SetBgColor(QColorToStoredColor(Color));
}

// The action has toggled its check mark already.
void TMainEditing::WordWrapActionExecute() {
    const bool Wrap = FActions.WordWrap->isChecked();
    FPages->SetAllWordWrap(Wrap);
    AppConfig->SetWordWrap(Wrap);
}

// Files.

// The dialogs start in the folder used last, at first in the user's home folder (not in the
// folder the program happened to be started from).
QString TMainEditing::ChooseTextFile(bool Save) {
    const QString Title = Save ? tr("另存为") : tr("打开");
    QString Chosen;
    for (;;) {
        const QString Start = !Chosen.isEmpty()            ? Chosen
                              : !FLastFileFolder.isEmpty() ? FLastFileFolder
                                                           : QDir::homePath();
        // "*" and not "*.*": here a file's name need not have a dot.
        TModalForm<QFileDialog> Dialog(
            new QFileDialog(FWindow, Title, Start, tr("文本文件(*.txt);;所有文件(*)")));
        Dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        Dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The question before overwriting is asked below, in the program's language.
        Dialog->setOption(QFileDialog::DontConfirmOverwrite);
        if (Save) {
            Dialog->setDefaultSuffix(QStringLiteral("txt"));
            TSaveEncodingChoice::Offer(*Dialog.Get());
        }
        if (Dialog.Exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
            return QString();
        if (Save)
            TSaveEncodingChoice::Take(*Dialog.Get());
        Chosen = Dialog->selectedFiles().constFirst();
        FLastFileFolder = QFileInfo(Chosen).absolutePath();
        if (!Save || !QFileInfo::exists(Chosen))
            return Chosen;
        const QString Question = tr("%1 已存在。\n要替换它吗？").arg(QFileInfo(Chosen).fileName());
        if (MsgBox(FWindow, Question, mtConfirmation, {mbYes, mbNo}, 1) == mrYes)
            return Chosen;
    }
}

void TMainEditing::LoadFromFileActionExecute() {
    if (!FPages->ActiveMemo())
        return;
    const QString FileName = ChooseTextFile(false);
    if (!FileName.isEmpty())
        LoadFileAsNewPage(FileName);
}

// The file is read before the page is made, so that one that cannot be read (no regular file,
// too large, not readable) leaves no empty page behind. The page is named after the file.
void TMainEditing::LoadFileAsNewPage(const QString& FileName) {
    const QString Text = ReadLoadedTextFile(FileName);
    const QFileInfo Info(FileName);
    const QString Title =
        Info.completeBaseName().isEmpty() ? Info.fileName() : Info.completeBaseName();
    FPages->CreatePage(Title, QString());
    TPadMemo* Memo = FPages->ActiveMemo();
    if (!Memo)
        return;
    Memo->SetText(Text);
    Memo->SetModified(true);
}

void TMainEditing::SaveToFileActionExecute() {
    TPadMemo* Memo = FPages->ActiveMemo();
    if (!Memo)
        return;
    const QString FileName = ChooseTextFile(true);
    if (!FileName.isEmpty())
        WriteFileAtomic(FileName,
                        TSaveEncodingChoice::Encode(Memo->Text(), AppConfig->SaveEncoding()));
}

bool TMainEditing::FileDropEvent(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return false;
    if (!Watched->isWidgetType() || static_cast<QWidget*>(Watched)->window() != FWindow)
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
void TMainEditing::HandleDropFiles(const QStringList& FileNames) {
    try {
        for (const QString& FileName : FileNames)
            LoadFileAsNewPage(FileName);
    } catch (const EException& E) {
        TApplication::ShowException(E.Message());
    }
}

// Insert commands.

// A text that is no valid expression is inserted as it is.
void TMainEditing::InsertExprText(const QString& Text) {
    TPadMemo* Memo = FPages->ActiveMemo();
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

// The items follow the list as it is when the menu opens; a list of many thousand texts takes a
// while to turn into items, so they are built again only when the list has changed.
void TMainEditing::InsertMenuClick() {
    const QStringList& List = AppConfig->InsertCustomList();
    if (FInsertMenuBuilt && List == FInsertMenuList)
        return;
    BuildInsertMenu();
    FInsertMenuList = List;
    FInsertMenuBuilt = true;
}

// The user's insert texts between the two separators: as items, or, more than a menu shows
// quickly, in one list that builds only the captions in view.
void TMainEditing::BuildInsertMenu() {
    const QList<QAction*> Items = FActions.InsertMenu->actions();
    const qsizetype First = Items.indexOf(FActions.InsertN1Item);
    const qsizetype Last = Items.indexOf(FActions.InsertN2Item);
    for (qsizetype I = First + 1; I < Last; ++I)
        delete Items[I];
    const QStringList& List = AppConfig->InsertCustomList();
    const QFontMetrics Metrics(FWindow->font());
    if (List.size() > InsertMenuItemLimit) {
        auto* Rows = new TMenuList(FWindow);
        Rows->setObjectName(QStringLiteral("InsertList"));
        // The menu's caption without its mnemonic mark, which a list shows as it is.
        Rows->SetItems(int(List.size()), [List, Metrics](int I) {
            return QStringLiteral("%1 %2").arg(QString::number(I + 1),
                                               InsertItemCaption(List[I], Metrics));
        });
        connect(Rows, &TMenuList::Chosen, this, &TMainEditing::InsertCustomItemClick);
        FActions.InsertMenu->insertAction(FActions.InsertN2Item, Rows);
        return;
    }
    for (int I = 0; I < List.size(); ++I) {
        const QString Text = InsertItemCaption(List[I], Metrics);
        auto* Item =
            new QAction(QStringLiteral("&%1 %2").arg(QString::number(I + 1), Text), FWindow);
        Item->setData(I);
        connect(Item, &QAction::triggered, this, [this, I] { InsertCustomItemClick(I); });
        FActions.InsertMenu->insertAction(FActions.InsertN2Item, Item);
    }
}

// The full text is evaluated, line breaks included; only the caption was shortened.
void TMainEditing::InsertCustomItemClick(int Index) {
    const QStringList& List = AppConfig->InsertCustomList();
    if (Index >= 0 && Index < List.size())
        InsertExprText(CommaTextToLines(List[Index]));
}

// Standard edit actions.

TPadMemo* TMainEditing::FocusedMemo() const {
    auto* Memo = qobject_cast<TPadMemo*>(QApplication::focusWidget());
    return Memo && Memo->window() == FWindow ? Memo : nullptr;
}

void TMainEditing::EditTargetChanged() {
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

void TMainEditing::UpdateEditActions() {
    TPadMemo* Memo = FocusedMemo();
    const bool HasSelection = Memo && Memo->textCursor().hasSelection();
    FActions.Undo->setEnabled(Memo && Memo->CanUndo());
    FActions.Cut->setEnabled(HasSelection);
    FActions.Copy->setEnabled(HasSelection);
    if (Memo && !FClipboardKnown) {
        // Asked only when an editor needs it: the clipboard's owner may be another program.
        const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
        FClipboardHasText = Data && Data->hasText();
        FClipboardKnown = true;
    }
    FActions.Paste->setEnabled(Memo && FClipboardHasText);
    FActions.SelectAll->setEnabled(Memo && !Memo->IsEmpty());
}
