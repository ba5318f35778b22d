#include "UI/Controls/MemoLayout.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <climits>
#include <cmath>
#include <utility>

TMemoLayout::TMemoLayout(QTextDocument* Document, QPlainTextEdit* Editor)
    : QPlainTextDocumentLayout(Document), FEditor(Editor), FBlockCount(Document->blockCount()) {}

bool TMemoLayout::Wrapping() const {
    return FEditor->lineWrapMode() == QPlainTextEdit::WidgetWidth &&
           document()->defaultTextOption().wrapMode() != QTextOption::NoWrap;
}

// Qt lays a paragraph out when it is asked for its rectangle and has no lines: first here.
QRectF TMemoLayout::blockBoundingRect(const QTextBlock& Block) const {
    if (Block.isValid() && Wrapping() && Block.layout()->lineCount() == 0 && LayOut(Block))
        TellSizeChanged();
    return QPlainTextDocumentLayout::blockBoundingRect(Block);
}

void TMemoLayout::documentChanged(int From, int Removed, int Added) {
    const QTextDocument* Doc = document();
    const QTextBlock Block = Doc->findBlock(From);
    const bool InOneBlock = Doc->blockCount() == FBlockCount && Block.isValid() &&
                            Block.length() > 0 &&
                            Doc->findBlock(qMax(0, From + Removed + Added - 1)) == Block;
    if (!InOneBlock || !Wrapping()) {
        FBlockCount = Doc->blockCount();
        QPlainTextDocumentLayout::documentChanged(From, Removed, Added);
        return;
    }
    const qreal HeightBefore = blockBoundingRect(Block).height();
    if (LayOut(Block))
        TellSizeChanged();
    if (blockBoundingRect(Block).height() == HeightBefore)
        Q_EMIT updateBlock(Block);
    else
        Q_EMIT update(QRectF(0., -Doc->documentMargin(), 1000000000., 1000000000.));
}

bool TMemoLayout::ForgetLines() {
    if (!Wrapping())
        return false;
    for (QTextBlock Block = document()->begin(); Block.isValid(); Block = Block.next()) {
        Block.clearLayout();
        Block.setLineCount(Block.isVisible() ? 1 : 0);
    }
    Q_EMIT update();
    return true;
}

// The width the editor gives its text is its viewport's, as with Qt's layout; lines stand at
// the margin, one below the other, with their leading.
bool TMemoLayout::LayOut(const QTextBlock& Block) const {
    const QTextDocument* Doc = document();
    const qreal Margin = Doc->documentMargin();
    const QTextOption Option = Doc->defaultTextOption();
    qreal Width = FEditor->viewport()->width();
    if (Width <= 0)
        Width = INT_MAX;
    Width -= 2 * Margin;
    if (Option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        Width -= QFontMetrics(Block.charFormat().font()).horizontalAdvance(QChar(0x21B5));

    QTextLayout* Layout = Block.layout();
    Layout->setTextOption(Option);
    Layout->beginLayout();
    qreal Height = 0;
    for (QTextLine Line = Layout->createLine(); Line.isValid(); Line = Layout->createLine()) {
        Line.setLeadingIncluded(true);
        Line.setLineWidth(Width);
        Line.setPosition(QPointF(Margin, Height));
        Height += Line.height();
        if (Line.leading() < 0)
            Height += std::ceil(Line.leading());
    }
    Layout->endLayout();

    const int LinesBefore = Doc->lineCount();
    QTextBlock(Block).setLineCount(Block.isVisible() ? Layout->lineCount() : 0);
    return Doc->lineCount() != LinesBefore;
}

// The editor sets its scroll range from the count of screen lines, at once, as Qt's layout has
// it do: a jump to the end scrolls within that range. The editor asks for rectangles meanwhile,
// which may lay out more paragraphs; they are counted by then.
void TMemoLayout::TellSizeChanged() const {
    if (FTellingSize)
        return;
    auto* Self = const_cast<TMemoLayout*>(this);
    FTellingSize = true;
    Q_EMIT Self->documentSizeChanged(documentSize());
    FTellingSize = false;
}
