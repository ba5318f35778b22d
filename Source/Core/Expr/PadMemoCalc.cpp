/*
 * Turns the text before the caret into an expression and its result into text to insert.
 * GetLineBeforeCaret picks the line, and CalculateLineText evaluates it with the parser it is
 * given.
 */
#include "Core/Expr/PadMemoCalc.h"

#include "Core/Expr/ExprFunctions.h"
#include "Core/Expr/ExprParser.h"

TExprParser* SharedExprParser = nullptr;

namespace {

bool IsLineBreak(QChar C) {
    return C == u'\r' || C == u'\n';
}

} // namespace

QString GetLineBeforeCaret(const QString& Text, qsizetype CaretPos) {
    const qsizetype Caret = qBound<qsizetype>(0, CaretPos, Text.size());
    // Indexes from here on are 0-based: I is the character just before the caret.
    qsizetype I = Caret - 1;
    // With "1+2", CR LF and the caret at 5, this steps back over both breaks to index 2, and the
    // next loop then finds the start of "1+2".
    while (I >= 0 && IsLineBreak(Text.at(I)))
        --I;
    while (I >= 0 && !IsLineBreak(Text.at(I)))
        --I;
    const qsizetype Start = I + 1;
    return Text.mid(Start, Caret - Start);
}

QString CalculateLineText(const QString& Line, TExprParser& Parser) {
    QString Expr = TrimControlChars(Line);
    if (Expr.isEmpty())
        return QString();
    const bool EndsWithEquals = Expr.endsWith(u'=');
    if (EndsWithEquals)
        Expr.chop(1);
    // Runs before Insert is built, so an exception leaves the caller without partial text.
    Parser.Execute(Expr);
    QString Insert;
    if (!Line.endsWith(u' '))
        Insert += u' ';
    if (!EndsWithEquals)
        Insert += QStringLiteral("= ");
    Insert += Parser.GetResultForDisplay();
    Insert += QStringLiteral("\r\n");
    return Insert;
}
