#pragma once

#include <QString>

class TExprParser;

// The text side of the editor's inline calculator (Ctrl+Enter). Positions count a line break
// as two characters (CR LF), as the editor exposes its text and caret.

// The line before the caret: from the start of the caret's line up to the caret. With the caret
// at the start of a line (or after several empty lines), the nearest non-empty line above it
// together with the line breaks between it and the caret.
QString GetLineBeforeCaret(const QString& Text, qsizetype CaretPos);

// The text that Ctrl+Enter inserts at the caret for Line (as GetLineBeforeCaret gave it): an
// optional blank, "= " unless the line already ends in "=", the result for display and CR LF.
// Empty when the line is blank: then nothing is to happen. Errors of Parser.Execute (every one
// an EException) pass to the caller, which shows them; the text must then stay unchanged.
QString CalculateLineText(const QString& Line, TExprParser& Parser);

// The parser that every editor's line calculation shares; main() creates it first and destroys
// it last.
extern TExprParser* SharedExprParser;
