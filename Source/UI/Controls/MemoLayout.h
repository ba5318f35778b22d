#pragma once

#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

// The layout of an editor's document, which lays the paragraphs out itself while the editor
// wraps its lines, and otherwise is Qt's plain-text layout unchanged.
//
// Qt's layout keeps the width of the widest line, for the range of the horizontal scroll bar.
// When the paragraph that holds it gets narrower (a key typed at its start can do that), Qt
// looks through every paragraph of the document for the new widest one, which gives each
// paragraph a layout object that it keeps: about 300 bytes a line, 18 MB for a page of 60,000
// lines, all at once on one key. A wrapping editor has no horizontal scroll bar, so here the
// search is left out; line breaks, heights, the count of screen lines and what is repainted stay
// as Qt's.
class TMemoLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    TMemoLayout(QTextDocument* Document, QPlainTextEdit* Editor);

    QRectF blockBoundingRect(const QTextBlock& Block) const override;
    // The editor's width changed: while it wraps, every paragraph's lines go, as Qt's layout
    // would have them go, but without giving a paragraph that has no layout object one (Qt's
    // would, for every line of the page); true then. False when Qt's layout is to do it.
    bool ForgetLines();

protected:
    void documentChanged(int From, int Removed, int Added) override;

private:
    QPlainTextEdit* FEditor;
    // The paragraphs as Qt's layout last counted them: a change that keeps the count and stays
    // in one paragraph is laid out here, any other goes to Qt's layout.
    int FBlockCount = 1;
    mutable bool FTellingSize = false;

    bool Wrapping() const;
    // Lays Block out as Qt's layout would; true when the document's count of screen lines
    // changed with it.
    bool LayOut(const QTextBlock& Block) const;
    void TellSizeChanged() const;
};
