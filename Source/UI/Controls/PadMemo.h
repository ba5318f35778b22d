#pragma once

#include <QPlainTextEdit>

#include <functional>

// A plain-text editor that talks in the program's text model: the whole text with every line
// break as CR LF, and positions counted in UTF-16 code units of that text (a line break counts
// two). The document underneath keeps one paragraph per line (or per piece of a very long line,
// below); the mapping functions translate.
//
// A text set while the editor is hidden is only kept as a string: the document is filled when
// the editor is first shown, gets keyboard input or a paste, or is used through this interface,
// which keeps hundreds of hidden pages cheap. Code that goes to document(), textCursor() or the
// other QPlainTextEdit calls directly on a hidden editor calls EnsureDocument() first.
//
// Filling the document with a long text takes a while (a tenth of a second for 5 MB). When such
// an editor is shown, it first shows only the beginning of the text and, once that has been
// painted, puts the rest in at the end in steps, between which keys and paints are handled: the
// window never waits for text that is not on the screen yet. Meanwhile Text(), TextLength() and
// Modified() tell the whole text with what was typed; keys that type or move by a character or
// a line well before the end of what is in work at once (they cannot be undone), and anything
// else (other keys, a paste, a selection set from outside, the positions) puts the rest in
// first.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* Parent = nullptr);

    // The whole text, line breaks as CR LF, every other character as typed.
    QString Text() const;
    // Replaces the whole text (CR LF, lone CR and lone LF all break lines); empties the undo
    // history and clears the modification flag.
    void SetText(const QString& Value);
    // Shows Head, the beginning of a text that is still being read, until SetText gives the
    // whole text; what was painted of the head stays where the whole text begins with it.
    // Meanwhile nothing can change the text: whatever needs more than the head (a key, a
    // paste, Text(), the positions) first calls NeedText, which must call SetText, and waits.
    void SetTextHead(const QString& Head, std::function<void()> NeedText);
    int TextLength() const;
    // Whether the text is empty; a text still being read (SetTextHead) is not, and is not
    // waited for.
    bool IsEmpty() const;

    // The selection in CR LF positions. SetSelStart collapses the selection there;
    // SetSelLength keeps its start. A position inside a CR LF counts as the end of that line.
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    void Select(int Start, int Length);
    QString SelText() const;

    // Set by edits, cleared when the text is set or the owner says it was saved.
    bool Modified() const;
    void SetModified(bool Value);
    bool CanUndo() const;

    // Most CR LF units the user can type or paste in; 0 means no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);

    // Between CR LF positions and document (cursor) positions.
    int DocPos(int CrLfPos) const;
    int CrLfPos(int DocPos) const;

    // The document's own text as it stands: U+2029 between blocks, and every position in it a
    // document position. Joins are the positions (ascending) of the separators in it that only
    // join the pieces of a long line.
    struct TDocumentText {
        QString Text;
        QList<int> Joins;

        // The page's lines, separated by U+2029: the text without the joins.
        QString Lines() const;
        // The page's text as Text() gives it; on any thread.
        QString PageText() const;
        // Occurrences found in Lines() (ascending, each Length long) as document ranges: a
        // start goes behind the joins before it, and Ends gets the ends, which take in the joins
        // an occurrence spans. Without joins Starts stays and Ends stays empty.
        void ToDocument(QList<qsizetype>& Starts, QList<qsizetype>& Ends, qsizetype Length) const;
    };
    TDocumentText DocumentText() const;

    // Fills the document with a text kept back by SetText; nothing when there is none.
    void EnsureDocument() const;

    // Replaces Cursor's selection with Text, in which CR LF, lone CR and lone LF all break lines;
    // a long line goes in as pieces. The way for any code that puts line breaks into the
    // document: the cursor's own insertText could make a break that joins pieces. GoesOn tells
    // that the last line of Text goes on in text put in later, so is long however short it is.
    void InsertPlain(QTextCursor& Cursor, QStringView Text, bool GoesOn = false);

Q_SIGNALS:
    // The modification flag went from cleared to set.
    void ModifiedSet();

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void insertFromMimeData(const QMimeData* Source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Document positions (ascending) of the separators that join two pieces of a line.
    const QList<int>& Joins() const;
    qsizetype JoinsBefore(int DocPos) const;
    // One line (no breaks) at Cursor, in pieces when it is long.
    void InsertLine(QTextCursor& Cursor, QStringView Line, const QTextCharFormat& Format,
                    bool Long);
    // The caret moves off a join to where the key finds the character it works on: before the
    // join for Backspace and Left, after it for Delete and Right.
    void StepOverJoins(bool Backward, bool Extend);
    void TypeText(const QString& Text);
    void EnforceMaxLength();
    // A document with a very long block (one typed long, not put in as pieces) breaks lines
    // anywhere, not only between words, for as long as it has one (see LongLineLength); the
    // editor's wrapping stays as it is set.
    void FollowLongLines(int Pos, int Removed, int Added);
    void BreakLinesAnywhere();
    // setPlainText; a text with a long line (or whose last line GoesOn) goes in as pieces.
    void PutPlainText(const QString& Value, bool GoesOn = false);
    // The editor comes into view: the document is filled, or shows the beginning of a long
    // text until it is.
    void ShowText();
    void FillDocument();
    void AppendPending(qsizetype Upto);
    void FillStep();
    void EndFilling();
    bool KeyNeedsWholeText(const QKeyEvent* Event) const;
    // Has the owner give the whole text when only its head is there (SetTextHead).
    void AwaitRest() const;
    // SetText while the head is shown: true when the whole text begins with what the document
    // holds, which then stays, and the rest goes in behind it in steps.
    bool TakeRest(const QString& Value);
    bool WellBeforeLoadedEnd() const;

    // The text set while hidden, line breaks already as the document will read them back.
    mutable QString FPendingText;
    mutable bool FPending = false;
    // The document holds only the beginning of the pending text, up to FFilled, and the rest is
    // going in.
    mutable bool FPreview = false;
    qsizetype FFilled = 0;
    bool FFillQueued = false;
    bool FPendingModified = false;
    // Only the head of the text is known yet (SetTextHead).
    bool FAwaitingRest = false;
    std::function<void()> FNeedText;
    int FMaxLength = 0;
    int FLastEditEnd = 0;
    int FLastEditAdded = 0;
    bool FTrimming = false;
    // Whether the document may hold pieces of a line; Joins() is worked out again after every
    // change.
    bool FHasPieces = false;
    mutable QList<int> FJoins;
    mutable bool FJoinsStale = false;
    // How lines break when no line is long.
    QTextOption::WrapMode FWordWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

// The editor of one page: no frame, a 4-pixel margin round the text, word wrap that also
// chooses the scroll bars, replacements that undo in one step, and the line calculation on
// Ctrl+Enter (and Ctrl+J), which never inserts a bare line break.
class TPadMemo : public TMemo {
    Q_OBJECT
public:
    // Evaluates an expression and returns the result as shown to the user; throws EException
    // (with a message ready to show) when the expression is bad.

    explicit TPadMemo(QWidget* Parent = nullptr);

    static constexpr int MemoMargin = 4;
    void InitMargins();
    // Replaces the selection (or inserts at the caret) with S; the caret ends after it. With
    // CanUndo one Ctrl+Z takes the whole replacement back; without it the undo history is
    // emptied. Sets the modification flag.
    void SetMemoSelText(const QString& S, bool CanUndo);
    // Wrapping shows only the vertical scroll bar, not wrapping both.
    void SetMemoWordWrap(bool Value);
    bool MemoWordWrap() const;

    // The text before the caret (or the selection) that the calculation takes: the caret's
    // line up to it, or, from the start of a line, the nearest non-empty line above together
    // with the line breaks in between. CR LF line breaks.
    QString GetLineBeforeCaret() const;
    // Evaluates the line before the caret and inserts " = result" and a line break; errors
    // are shown in a message box and change nothing.
    // The program's shared parser does the work (none before start-up made it).
    void CalculateLine();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};
