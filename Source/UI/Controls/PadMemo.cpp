#include "UI/Controls/PadMemo.h"

#include "Core/Expr/ExprParser.h"
#include "Core/Expr/PadMemoCalc.h"

#include "Platform/Core/AppExceptions.h"
#include "UI/Controls/MemoLayout.h"
#include "UI/MsgBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Characters of a long text that an editor shows before its document holds all of it.
constexpr qsizetype PreviewLength = 32 * 1024;
// ... and that go in at a time after that, between which keys and paints are handled.
constexpr qsizetype FillStepLength = 256 * 1024;
// Wrapped at word boundaries, a line this long without a break opportunity (base64, minified
// data) takes a noticeable while to lay out: every screen line of it scans the whole rest of
// the run for a break before it falls back to breaking anywhere, so the time grows with the
// square of the length.
constexpr int LongLineLength = 32 * 1024;
// A line longer than that goes into the document as pieces of about this many characters, each
// a block of its own, joined by breaks that are no breaks of the text: Qt lays a whole block out
// again at every edit in it and works out its character attributes at every paint, which takes
// seconds for a line of millions of characters.
constexpr qsizetype PieceLength = 4096;
// The mark of such a join: a property of the character format of the block separator before
// the piece, so that the mark goes and comes back with that separator (deletion, undo, redo)
// and never moves to another one.
constexpr int JoinProperty = QTextFormat::UserProperty + 1;

// Whether Block continues the line of the block before it.
bool ContinuesLine(const QTextBlock& Block) {
    return Block.charFormat().hasProperty(JoinProperty);
}

// Where the next piece of Line ends when it starts at Start: after a blank near the piece length
// if there is one (so that a wrapped piece of prose ends between words), never inside a
// surrogate pair.
qsizetype PieceEnd(QStringView Line, qsizetype Start, qsizetype Length) {
    qsizetype End = Start + Length;
    if (End >= Line.size())
        return Line.size();
    const qsizetype Near = Length / 4;
    if (const qsizetype Blank = Line.sliced(End - Near, Near).lastIndexOf(u' '); Blank >= 0)
        return End - Near + Blank + 1;
    if (Line.at(End - 1).isHighSurrogate())
        --End;
    return End;
}

// Whether a line from First to Last (both included) is long.
bool HasLongLine(QTextBlock First, const QTextBlock& Last) {
    for (QTextBlock Block = First; Block.isValid(); Block = Block.next()) {
        if (Block.length() > LongLineLength)
            return true;
        if (Block == Last)
            break;
    }
    return false;
}

// Whether a text has a line longer than that (a lone CR counts as no break here: a text
// taken for long by it is put right once it is in the document).
bool HasLongLine(QStringView Text) {
    qsizetype Start = 0;
    for (qsizetype Break; (Break = Text.indexOf(u'\n', Start)) >= 0; Start = Break + 1) {
        if (Break - Start > LongLineLength)
            return true;
    }
    return Text.size() - Start > LongLineLength;
}

// The document separates lines with U+2029; the program's text uses CR LF. Joins are the
// positions in Text (ascending) of the separators that join two pieces of a line: they go.
// One pass of block copies: QString::replace takes several times as long on a large page.
QString ToCrLf(const QString& Text, const QList<int>& Joins = {}) {
    const QStringView View(Text);
    const qsizetype Breaks = View.count(QChar::ParagraphSeparator);
    if (Breaks == 0)
        return Text;
    QString Result;
    Result.reserve(Text.size() + Breaks);
    auto Join = Joins.cbegin();
    qsizetype Done = 0;
    for (qsizetype At = View.indexOf(QChar::ParagraphSeparator); At >= 0;
         At = View.indexOf(QChar::ParagraphSeparator, Done)) {
        Result.append(View.sliced(Done, At - Done));
        while (Join != Joins.cend() && *Join < At)
            ++Join;
        if (Join == Joins.cend() || *Join != At)
            Result.append(CrLf);
        Done = At + 1;
    }
    Result.append(View.sliced(Done));
    return Result;
}

// The characters the document turns into a line break when text is put in (a CR LF pair
// gives one break).
bool BreaksLine(char16_t C) {
    return C == u'\r' || C == u'\n' || C == QChar::ParagraphSeparator || C == 0xFDD0 || C == 0xFDD1;
}

// Text as the document will give it back: every line break as CR LF. Shares Text when it is
// that already, as page texts usually are.
QString WithCrLf(const QString& Text) {
    const auto* Chars = reinterpret_cast<const char16_t*>(Text.utf16());
    const qsizetype Size = Text.size();
    auto IsCrLf = [&](qsizetype I) {
        return Chars[I] == u'\r' && I + 1 < Size && Chars[I + 1] == u'\n';
    };
    qsizetype I = 0;
    for (; I < Size; ++I) {
        if (Chars[I] > u'\r' && Chars[I] < QChar::ParagraphSeparator)
            continue;
        if (IsCrLf(I))
            ++I;
        else if (BreaksLine(Chars[I]))
            break;
    }
    if (I == Size)
        return Text;
    QString Result = Text.left(I);
    Result.reserve(Size + 64);
    for (; I < Size; ++I) {
        if (IsCrLf(I) || BreaksLine(Chars[I])) {
            Result += CrLf;
            I += IsCrLf(I) ? 1 : 0;
        } else {
            Result += QChar(Chars[I]);
        }
    }
    return Result;
}

bool IsEnterKey(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
    // A document of our own for the layout of our own; what QPlainTextEdit gives its first
    // document (font, paint device) goes to it as well.
    auto* Doc = new QTextDocument(this);
    auto* Layout = new TMemoLayout(Doc, this);
    Layout->setPaintDevice(viewport());
    Doc->setDocumentLayout(Layout);
    Doc->setDefaultFont(font());
    setDocument(Doc);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int Pos, int Removed, int Added) {
                // Format changes (font, margins) reach a hidden editor too; text must not.
                Q_ASSERT_X(!FPending || FTrimming || FPreview || document()->isEmpty(), "TMemo",
                           "text put into a hidden editor without EnsureDocument()");
                FJoinsStale = true;
                FLastEditEnd = Pos + Added;
                FLastEditAdded = Added;
                FollowLongLines(Pos, Removed, Added);
            });
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::EnforceMaxLength);
    connect(document(), &QTextDocument::modificationChanged, this, [this](bool Changed) {
        // Putting a text in marks the document for a moment; that is no edit.
        if (Changed && !FTrimming)
            Q_EMIT ModifiedSet();
    });
}

QString TMemo::Text() const {
    AwaitRest();
    if (FPreview)
        return ToCrLf(document()->toRawText(), Joins()) + QStringView(FPendingText).sliced(FFilled);
    if (FPending)
        return FPendingText;
    // toPlainText() would turn no-break spaces into blanks: a page must come back as typed.
    return ToCrLf(document()->toRawText(), Joins());
}

const QList<int>& TMemo::Joins() const {
    if (!std::exchange(FJoinsStale, false))
        return FJoins;
    FJoins.clear();
    if (!FHasPieces)
        return FJoins;
    for (QTextBlock Block = document()->begin().next(); Block.isValid(); Block = Block.next())
        if (ContinuesLine(Block))
            FJoins.append(Block.position() - 1);
    return FJoins;
}

qsizetype TMemo::JoinsBefore(int DocPos) const {
    const QList<int>& Positions = Joins();
    return std::lower_bound(Positions.cbegin(), Positions.cend(), DocPos) - Positions.cbegin();
}

void TMemo::SetText(const QString& Value) {
    if (std::exchange(FAwaitingRest, false)) {
        FNeedText = nullptr;
        if (TakeRest(Value))
            return;
    }
    FPendingModified = false;
    EndFilling();
    if (isVisible()) {
        FPending = false;
        FPendingText.clear();
        const QScopedValueRollback Guard(FTrimming, true);
        PutPlainText(Value);
        document()->setModified(false);
        return;
    }
    FPendingText = WithCrLf(Value);
    FPending = true;
    FHasPieces = false;
    if (!document()->isEmpty()) {
        const QScopedValueRollback Guard(FTrimming, true);
        setPlainText(QString());
    }
}

void TMemo::SetTextHead(const QString& Head, std::function<void()> NeedText) {
    SetText(QString());
    FPendingText = WithCrLf(Head);
    FPending = true;
    FAwaitingRest = true;
    FNeedText = std::move(NeedText);
    if (isVisible())
        ShowText();
}

void TMemo::AwaitRest() const {
    if (!FAwaitingRest || !FNeedText)
        return;
    // A copy: SetText, which the call ends in, lets go of the function.
    const std::function<void()> NeedText = FNeedText;
    NeedText();
    Q_ASSERT_X(!FAwaitingRest, "TMemo", "the whole text did not come");
}

bool TMemo::TakeRest(const QString& Value) {
    if (!FPreview)
        return false;
    QString Whole = WithCrLf(Value);
    if (!Whole.startsWith(QStringView(FPendingText).first(FFilled)))
        return false;
    FPendingText = std::move(Whole);
    // The first paint found nothing to put in yet.
    if (FFillQueued)
        QTimer::singleShot(0, this, &TMemo::FillStep);
    return true;
}

void TMemo::EnsureDocument() const {
    AwaitRest();
    if (FPending)
        const_cast<TMemo*>(this)->FillDocument();
}

void TMemo::FillDocument() {
    if (FPreview) {
        AppendPending(FPendingText.size());
        return;
    }
    FPending = false;
    const QString Pending = std::move(FPendingText);
    FPendingText.clear();
    const QScopedValueRollback Guard(FTrimming, true);
    PutPlainText(Pending);
    document()->setModified(FPendingModified);
}

// The rest of the text goes in at the end of the document, after whatever was typed into the
// beginning meanwhile, up to Upto in the pending text.
void TMemo::AppendPending(qsizetype Upto) {
    {
        const QScopedValueRollback Guard(FTrimming, true);
        const bool Modified = document()->isModified();
        // A caret put at the end of what is in stays there, before the rest.
        const QTextCursor Caret = textCursor();
        const int Anchor = Caret.anchor(), Position = Caret.position();
        QTextCursor End(document());
        End.movePosition(QTextCursor::End);
        End.beginEditBlock();
        InsertPlain(End, QStringView(FPendingText).sliced(FFilled, Upto - FFilled));
        End.endEditBlock();
        document()->setModified(Modified);
        FFilled = Upto;
        if (textCursor().position() != Position || textCursor().anchor() != Anchor) {
            QTextCursor Kept(document());
            Kept.setPosition(Anchor);
            Kept.setPosition(Position, QTextCursor::KeepAnchor);
            setTextCursor(Kept);
        }
    }
    if (FFilled < FPendingText.size())
        return;
    const bool WasModified = Modified();
    EndFilling();
    FPending = false;
    FPendingText.clear();
    const QScopedValueRollback Guard(FTrimming, true);
    document()->setModified(WasModified);
}

void TMemo::FillStep() {
    if (!FPreview || FAwaitingRest)
        return;
    if (FPendingText.size() - FFilled <= FillStepLength) {
        FillDocument();
        return;
    }
    // A step ends after a line break if there is one in it; in a long line, anywhere but inside
    // a surrogate pair or a CR LF (a long line goes in as pieces, so it is not laid out again at
    // every step).
    qsizetype End = FPendingText.lastIndexOf(u'\n', FFilled + FillStepLength) + 1;
    if (End <= FFilled) {
        End = FFilled + FillStepLength;
        const QChar Last = FPendingText.at(End - 1);
        if (Last.isHighSurrogate() || Last == u'\r')
            --End;
    }
    AppendPending(End);
    QTimer::singleShot(0, this, &TMemo::FillStep);
}

void TMemo::EndFilling() {
    if (!std::exchange(FPreview, false))
        return;
    FFilled = 0;
    FFillQueued = false;
    document()->setUndoRedoEnabled(true);
}

// While the rest of a long text goes in, a key that types, deletes or moves the caret by a
// character or a line, well before the end of what is in, needs no more of it: it works where
// the caret is, and the rest comes after. Any other key waits for the whole text.
bool TMemo::KeyNeedsWholeText(const QKeyEvent* Event) const {
    if (!FPreview)
        return true;
    if (Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return true;
    static const int LocalKeys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return,
                                    Qt::Key_Enter,     Qt::Key_Left,   Qt::Key_Right,
                                    Qt::Key_Up,        Qt::Key_Down};
    const QString Typed = Event->text();
    const bool Local =
        (!Typed.isEmpty() && Typed.front().isPrint()) ||
        std::find(std::begin(LocalKeys), std::end(LocalKeys), Event->key()) != std::end(LocalKeys);
    return !Local || !WellBeforeLoadedEnd();
}

bool TMemo::WellBeforeLoadedEnd() const {
    const QTextCursor Cursor = textCursor();
    return document()->findBlock(Cursor.selectionEnd()).next().next().isValid();
}

void TMemo::ShowText() {
    if (!FPending || FPreview)
        return;
    if (FPendingText.size() <= PreviewLength && !FAwaitingRest) {
        FillDocument();
        return;
    }
    // Enough for the largest screen; a surrogate pair or a CR LF is not cut in two.
    qsizetype Cut = qMin(PreviewLength, FPendingText.size());
    if (Cut < FPendingText.size()) {
        if (FPendingText.at(Cut - 1).isHighSurrogate() || FPendingText.at(Cut - 1) == u'\r')
            --Cut;
        // Cut after a line break if there is one, so that what follows starts a line of its
        // own.
        if (const qsizetype Break = FPendingText.lastIndexOf(u'\n', Cut - 1); Break > 0)
            Cut = Break + 1;
    }
    const QScopedValueRollback Guard(FTrimming, true);
    // The head of a long line goes in as pieces, like the rest of it will.
    PutPlainText(FPendingText.first(Cut), Cut > 0 && FPendingText.at(Cut - 1) != u'\n');
    document()->setModified(false);
    // What is typed before the whole text is in cannot be undone: the steps that put the
    // rest in would be undone with it.
    document()->setUndoRedoEnabled(false);
    FFilled = Cut;
    FPreview = true;
}

int TMemo::TextLength() const {
    AwaitRest();
    if (FPreview) {
        const QTextDocument* Doc = document();
        return Doc->characterCount() - 1 + Doc->blockCount() - 1 - 2 * int(Joins().size()) +
               int(FPendingText.size() - FFilled);
    }
    if (FPending)
        return int(FPendingText.size());
    const QTextDocument* Doc = document();
    return Doc->characterCount() - 1 + Doc->blockCount() - 1 - 2 * int(Joins().size());
}

bool TMemo::IsEmpty() const {
    if (FAwaitingRest)
        return false;
    return FPending ? TextLength() == 0 : document()->isEmpty();
}

int TMemo::SelStart() const {
    EnsureDocument();
    return CrLfPos(textCursor().selectionStart());
}

void TMemo::SetSelStart(int Value) {
    Select(Value, 0);
}

int TMemo::SelLength() const {
    EnsureDocument();
    const QTextCursor Cursor = textCursor();
    return CrLfPos(Cursor.selectionEnd()) - CrLfPos(Cursor.selectionStart());
}

void TMemo::SetSelLength(int Value) {
    Select(SelStart(), Value);
}

void TMemo::Select(int Start, int Length) {
    EnsureDocument();
    QTextCursor Cursor = textCursor();
    Cursor.setPosition(DocPos(Start));
    Cursor.setPosition(DocPos(Start + qMax(Length, 0)), QTextCursor::KeepAnchor);
    setTextCursor(Cursor);
}

QString TMemo::SelText() const {
    EnsureDocument();
    const QTextCursor Cursor = textCursor();
    const int Start = Cursor.selectionStart();
    const QList<int>& All = Joins();
    QList<int> Inside;
    for (auto At = std::lower_bound(All.cbegin(), All.cend(), Start);
         At != All.cend() && *At < Cursor.selectionEnd(); ++At)
        Inside.append(*At - Start);
    return ToCrLf(Cursor.selectedText(), Inside);
}

bool TMemo::Modified() const {
    if (FPreview)
        return FPendingModified || document()->isModified();
    return FPending ? FPendingModified : document()->isModified();
}

void TMemo::SetModified(bool Value) {
    if (FPreview && !Value)
        document()->setModified(false);
    if (!FPending) {
        document()->setModified(Value);
        return;
    }
    const bool Set = Value && !FPendingModified;
    FPendingModified = Value;
    if (Set)
        Q_EMIT ModifiedSet();
}

bool TMemo::CanUndo() const {
    return !FPending && document()->isUndoAvailable();
}

void TMemo::SetMaxLength(int Value) {
    FMaxLength = qMax(Value, 0);
}

int TMemo::DocPos(int CrLfPos) const {
    EnsureDocument();
    if (CrLfPos <= 0)
        return 0;
    // Block k starts at CR LF position (document position + k - 2 x the joins before it: each
    // line break above is one unit longer, each join one unit shorter): find the last block
    // starting at or before CrLfPos, then step into it, stopping at its end.
    const QTextDocument* Doc = document();
    const auto BlockStart = [&](int Number) {
        const int Position = Doc->findBlockByNumber(Number).position();
        return Position + Number - 2 * int(JoinsBefore(Position));
    };
    int Lo = 0, Hi = Doc->blockCount() - 1;
    while (Lo < Hi) {
        const int Mid = (Lo + Hi + 1) / 2;
        if (BlockStart(Mid) <= CrLfPos)
            Lo = Mid;
        else
            Hi = Mid - 1;
    }
    const QTextBlock Block = Doc->findBlockByNumber(Lo);
    return Block.position() + qMin(CrLfPos - BlockStart(Lo), Block.length() - 1);
}

int TMemo::CrLfPos(int DocPos) const {
    EnsureDocument();
    const QTextDocument* Doc = document();
    DocPos = qBound(0, DocPos, Doc->characterCount() - 1);
    return DocPos + Doc->findBlock(DocPos).blockNumber() - 2 * int(JoinsBefore(DocPos));
}

TMemo::TDocumentText TMemo::DocumentText() const {
    EnsureDocument();
    return {document()->toRawText(), Joins()};
}

QString TMemo::TDocumentText::Lines() const {
    if (Joins.isEmpty())
        return Text;
    QString Result;
    Result.reserve(Text.size() - Joins.size());
    qsizetype Done = 0;
    for (const int At : Joins) {
        Result += QStringView(Text).sliced(Done, At - Done);
        Done = At + 1;
    }
    Result += QStringView(Text).sliced(Done);
    return Result;
}

QString TMemo::TDocumentText::PageText() const {
    return ToCrLf(Text, Joins);
}

void TMemo::TDocumentText::ToDocument(QList<qsizetype>& Starts, QList<qsizetype>& Ends,
                                      qsizetype Length) const {
    Ends.clear();
    if (Joins.isEmpty())
        return;
    Ends.resize(Starts.size());
    // Join K stands in Lines() before the character at Joins[K] - K.
    const auto InLines = [this](qsizetype K) {
        return Joins[K] - K;
    };
    qsizetype BeforeStart = 0, BeforeEnd = 0;
    for (qsizetype I = 0; I < Starts.size(); ++I) {
        const qsizetype End = Starts[I] + Length;
        while (BeforeStart < Joins.size() && InLines(BeforeStart) <= Starts[I])
            ++BeforeStart;
        while (BeforeEnd < Joins.size() && InLines(BeforeEnd) < End)
            ++BeforeEnd;
        Starts[I] += BeforeStart;
        Ends[I] = End + BeforeEnd;
    }
}

void TMemo::keyPressEvent(QKeyEvent* Event) {
    // A key held with Alt is a command (a menu, a page key), never text. Alt with Ctrl is left
    // alone: some layouts type characters that way.
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    if ((Mods & Qt::AltModifier) && !(Mods & Qt::ControlModifier) && !Event->text().isEmpty()) {
        Event->ignore();
        return;
    }
    // Where a line is held in pieces, Enter makes its break itself (TypeText), and the keys
    // that work by character first step off a join.
    if (FHasPieces && IsEnterKey(Event->key()) &&
        !(Mods & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        Event->accept();
        TypeText(QStringLiteral("\n"));
        return;
    }
    if (FHasPieces) {
        const bool Extend = Mods & Qt::ShiftModifier;
        switch (Event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Left:
            StepOverJoins(true, Extend && Event->key() == Qt::Key_Left);
            break;
        case Qt::Key_Delete:
        case Qt::Key_Right:
            StepOverJoins(false, Extend && Event->key() == Qt::Key_Right);
            break;
        default:
            break;
        }
    }
    // Shift+Enter would put a U+2028 line separator into the text, which looks like a line
    // break but is none in the page file: make it a plain Enter.
    if (IsEnterKey(Event->key()) && (Event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent Plain(Event->type(), Event->key(), Event->modifiers() & ~Qt::ShiftModifier,
                        Event->text(), Event->isAutoRepeat(), ushort(Event->count()));
        QPlainTextEdit::keyPressEvent(&Plain);
        Event->setAccepted(Plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}

bool TMemo::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        AwaitRest();
        if (KeyNeedsWholeText(static_cast<QKeyEvent*>(Event)))
            EnsureDocument();
        break;
    case QEvent::InputMethod:
        AwaitRest();
        if (!FPreview || !WellBeforeLoadedEnd())
            EnsureDocument();
        break;
    case QEvent::ContextMenu:
        EnsureDocument();
        break;
    case QEvent::FocusIn:
        ShowText();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(Event);
}

// Text typed or pasted at the caret, as one edit; where the document holds pieces of a line,
// Enter comes here too: a new separator must not take the join mark from the character format
// at the caret.
void TMemo::TypeText(const QString& Text) {
    QTextCursor Cursor = textCursor();
    Cursor.beginEditBlock();
    InsertPlain(Cursor, Text);
    Cursor.endEditBlock();
    setTextCursor(Cursor);
    ensureCursorVisible();
}

void TMemo::StepOverJoins(bool Backward, bool Extend) {
    QTextCursor Cursor = textCursor();
    if (Cursor.hasSelection() && !Extend)
        return;
    const QTextCursor::MoveMode Mode = Extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    bool Moved = false;
    if (Backward) {
        while (Cursor.atBlockStart() && ContinuesLine(Cursor.block())) {
            Cursor.setPosition(Cursor.position() - 1, Mode);
            Moved = true;
        }
    } else {
        while (Cursor.atBlockEnd() && ContinuesLine(Cursor.block().next())) {
            Cursor.setPosition(Cursor.position() + 1, Mode);
            Moved = true;
        }
    }
    if (Moved)
        setTextCursor(Cursor);
}

void TMemo::insertFromMimeData(const QMimeData* Source) {
    EnsureDocument();
    // Only plain text is ever pasted here, and it is taken as text alone: with no program
    // owning the X clipboard, Qt 6.4's text control crashes on the clipboard's empty data
    // object when it looks for formats.
    if (Source && Source->hasText())
        TypeText(Source->text());
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    const QTextCursor Cursor = textCursor();
    const QList<int>& All = Joins();
    const auto Join = std::lower_bound(All.cbegin(), All.cend(), Cursor.selectionStart());
    if (Join == All.cend() || *Join >= Cursor.selectionEnd())
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* Data = new QMimeData;
    Data->setText(SelText().replace(CrLf, QStringLiteral("\n")));
    return Data;
}

void TMemo::InsertPlain(QTextCursor& Cursor, QStringView Text, bool GoesOn) {
    Cursor.removeSelectedText();
    if (!FHasPieces && !GoesOn && !HasLongLine(Text)) {
        Cursor.insertText(Text.toString());
        return;
    }
    // Breaks of the text never carry the join mark, whatever the format at the cursor has.
    QTextCharFormat Format = Cursor.charFormat();
    Format.clearProperty(JoinProperty);
    const QTextBlockFormat BlockFormat = Cursor.blockFormat();
    for (qsizetype Start = 0;;) {
        qsizetype End = Start;
        while (End < Text.size() && !BreaksLine(Text[End].unicode()))
            ++End;
        InsertLine(Cursor, Text.sliced(Start, End - Start), Format, GoesOn && End == Text.size());
        if (End == Text.size())
            break;
        Cursor.insertBlock(BlockFormat, Format);
        Start =
            End + (Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n' ? 2 : 1);
    }
}

void TMemo::InsertLine(QTextCursor& Cursor, QStringView Line, const QTextCharFormat& Format,
                       bool Long) {
    const qsizetype Before = Cursor.positionInBlock();
    if (!Long && Before + Line.size() <= LongLineLength) {
        Cursor.insertText(Line.toString(), Format);
        return;
    }
    QTextCharFormat Join = Format;
    Join.setProperty(JoinProperty, true);
    FHasPieces = true;
    qsizetype Start = 0;
    // The first piece fills up the block the line goes into.
    qsizetype Length = qMax<qsizetype>(PieceLength - Before, 0);
    while (Start < Line.size()) {
        const qsizetype End = Length > 0 ? PieceEnd(Line, Start, Length) : Start;
        Cursor.insertText(Line.sliced(Start, End - Start).toString(), Format);
        if (End < Line.size())
            Cursor.insertBlock(Cursor.blockFormat(), Join);
        Start = End;
        Length = PieceLength;
    }
}

void TMemo::showEvent(QShowEvent* Event) {
    ShowText();
    QPlainTextEdit::showEvent(Event);
}

// A new width lays every line out again. QPlainTextEdit would have the document's layout give
// every paragraph a layout object on the way (some 300 bytes a line); ours leaves those that have
// none alone, and QPlainTextEdit is only told of a new height, for its scroll bars.
void TMemo::resizeEvent(QResizeEvent* Event) {
    auto* Layout = qobject_cast<TMemoLayout*>(document()->documentLayout());
    if (Event->oldSize().width() != Event->size().width() && Layout && Layout->ForgetLines()) {
        QResizeEvent SameWidth(Event->size(),
                               QSize(Event->size().width(), Event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&SameWidth);
        return;
    }
    QPlainTextEdit::resizeEvent(Event);
}

void TMemo::paintEvent(QPaintEvent* Event) {
    QPlainTextEdit::paintEvent(Event);
    // The beginning is on the screen now: the rest follows in steps as soon as nothing else
    // waits.
    if (FPreview && !FFillQueued) {
        FFillQueued = true;
        QTimer::singleShot(0, this, &TMemo::FillStep);
    }
}

// Runs before the document lays out the change, so that a long line is never laid out word
// by word. Only the lines the change touched are looked at, unless one may have stopped being
// long while the document breaks lines anywhere.
void TMemo::FollowLongLines(int Pos, int Removed, int Added) {
    const QTextDocument* Doc = document();
    const QTextBlock First = Doc->findBlock(Pos);
    const QTextBlock Last = Doc->findBlock(Pos + Added);
    if (wordWrapMode() != QTextOption::WrapAnywhere) {
        if (HasLongLine(First, Last))
            BreakLinesAnywhere();
        return;
    }
    // Typing into a line shortens none; a removal or a new line break may have.
    if (Removed == 0 && First == Last)
        return;
    if (!HasLongLine(First, Last) && !HasLongLine(Doc->begin(), Doc->lastBlock()))
        setWordWrapMode(FWordWrapMode);
}

void TMemo::BreakLinesAnywhere() {
    if (wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    FWordWrapMode = wordWrapMode();
    setWordWrapMode(QTextOption::WrapAnywhere);
}

// setPlainText lays the text out before the document tells of the change, and lays a long line
// out several times over: such a text goes in the way typed text does.
void TMemo::PutPlainText(const QString& Value, bool GoesOn) {
    FHasPieces = false;
    if (!GoesOn && !HasLongLine(Value)) {
        setPlainText(Value);
        return;
    }
    setPlainText(QString());
    QTextDocument* Doc = document();
    const bool Undo = Doc->isUndoRedoEnabled();
    Doc->setUndoRedoEnabled(false);
    QTextCursor Cursor(Doc);
    Cursor.beginEditBlock();
    InsertPlain(Cursor, Value, GoesOn);
    Cursor.endEditBlock();
    Doc->setUndoRedoEnabled(Undo);
    moveCursor(QTextCursor::Start);
}

void TMemo::EnforceMaxLength() {
    if (FMaxLength <= 0 || FTrimming)
        return;
    int Excess = TextLength() - FMaxLength;
    if (Excess <= 0)
        return;
    const QScopedValueRollback Guard(FTrimming, true);
    // Cut the tail of what was just typed or pasted, as much as the limit demands.
    const QTextDocument* Doc = document();
    const int Start = qMax(FLastEditEnd - FLastEditAdded, 0);
    int Pos = FLastEditEnd;
    while (Excess > 0 && Pos > Start) {
        --Pos;
        if (Doc->characterAt(Pos) != QChar::ParagraphSeparator)
            Excess -= 1;
        else if (!ContinuesLine(Doc->findBlock(Pos + 1)))
            Excess -= 2;
    }
    if (Pos > Start && Doc->characterAt(Pos - 1).isHighSurrogate())
        --Pos;
    QTextCursor Cursor(document());
    Cursor.setPosition(Pos);
    Cursor.setPosition(FLastEditEnd, QTextCursor::KeepAnchor);
    Cursor.joinPreviousEditBlock();
    Cursor.removeSelectedText();
    Cursor.endEditBlock();
}

// ---------------------------------------------------------------------------------------------
// TPadMemo

TPadMemo::TPadMemo(QWidget* Parent) : TMemo(Parent) {
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    SetMemoWordWrap(true);
}

void TPadMemo::InitMargins() {
    // Changing the margin lays the whole document out again: only when it differs.
    if (document()->documentMargin() != MemoMargin)
        document()->setDocumentMargin(MemoMargin);
}

void TPadMemo::SetMemoSelText(const QString& S, bool CanUndo) {
    EnsureDocument();
    QTextCursor Cursor = textCursor();
    if (CanUndo) {
        Cursor.beginEditBlock();
        InsertPlain(Cursor, S);
        Cursor.endEditBlock();
    } else {
        document()->setUndoRedoEnabled(false);
        InsertPlain(Cursor, S);
        document()->setUndoRedoEnabled(true);
        SetModified(true);
    }
    setTextCursor(Cursor);
    ensureCursorVisible();
}

void TPadMemo::SetMemoWordWrap(bool Value) {
    setLineWrapMode(Value ? LineWrapMode::WidgetWidth : LineWrapMode::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    InitMargins();
}

bool TPadMemo::MemoWordWrap() const {
    return lineWrapMode() != LineWrapMode::NoWrap;
}

// The text of Block's line from its start to Block's end; Block goes back to the line's first
// block.
static QString LineUpTo(QTextBlock& Block) {
    QStringList Pieces{Block.text()};
    while (ContinuesLine(Block)) {
        Block = Block.previous();
        Pieces.prepend(Block.text());
    }
    return Pieces.join(QString());
}

QString TPadMemo::GetLineBeforeCaret() const {
    // Works on the lines near the caret only; the result is what a scan of the whole CR LF
    // text backwards from the caret gives.
    EnsureDocument();
    const int Pos = textCursor().selectionStart();
    QTextBlock Block = document()->findBlock(Pos);
    QString Before = Block.text().left(Pos - Block.position());
    if (ContinuesLine(Block)) {
        Block = Block.previous();
        Before.prepend(LineUpTo(Block));
    }
    if (!Before.isEmpty())
        return Before;
    QString Breaks, Line;
    QTextBlock Above = Block.previous();
    for (; Above.isValid(); Above = Above.previous()) {
        Line = LineUpTo(Above);
        if (!Line.isEmpty())
            break;
        Breaks += CrLf;
    }
    return Above.isValid() ? Line + CrLf + Breaks : Breaks;
}

void TPadMemo::CalculateLine() {
    if (!SharedExprParser)
        return;
    QString Insert;
    try {
        Insert = CalculateLineText(GetLineBeforeCaret(), *SharedExprParser);
    } catch (const EException& E) {
        MsgBox(window(), E.Message(), mtInformation, {mbOK}, 0);
        return;
    }
    if (!Insert.isEmpty())
        SetMemoSelText(Insert, true);
}

void TPadMemo::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const bool CtrlOnly =
        (Mods & Qt::ControlModifier) && !(Mods & (Qt::AltModifier | Qt::MetaModifier));
    if (CtrlOnly && (IsEnterKey(Event->key()) || Event->key() == Qt::Key_J)) {
        Event->accept();
        CalculateLine();
        return;
    }
    TMemo::keyPressEvent(Event);
}
