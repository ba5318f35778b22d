#pragma once

#include "Core/Containers.h"

#include <QList>
#include <QString>
#include <QStringView>

// Find and replace on a page's text: the whole text with CR LF line breaks, positions in UTF-16
// code units.

enum TSearchOption : quint8 { soDown, soMatchCase, soWholeWord };
using TSearchOptions = TSmallSet<TSearchOption, 3>;

// False exactly for the ASCII letters and digits: the underscore, line breaks, every non-ASCII
// character (Chinese included) and the terminator 0 all end a word.
constexpr bool IsWordBreakChar(char16_t C) {
    return !((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9'));
}

// Upper case that keeps the length: every code point by its one-to-one mapping (a pair of
// surrogates stays a pair; "ß" stays "ß"), so positions in the result are positions in S.
QString UpperCaseKeepLength(QStringView S);

// The 1-based position of the first match of Pattern in Text, 0 when there is none. The search
// starts behind the selection (SelStart, SelLength) going down, or with a match ending where the
// selection begins going up. Without soMatchCase both texts are compared in upper case. With
// soWholeWord every match must be followed by a word break, and every candidate after the first
// must begin a word; the first candidate need not.
int SearchInText(QStringView Text, int SelStart, int SelLength, TSearchOptions Options,
                 QStringView Pattern);

// The same result found candidate by candidate: the definition SearchInText keeps to, with
// SkipToWordStart moving a whole-word search from one word start to the next. Slow on long texts.
int SearchInTextStepwise(QStringView Text, int SelStart, int SelLength, TSearchOptions Options,
                         QStringView Pattern);

// A and B equal, or equal in upper case without MatchCase.
bool SameSearchText(QStringView A, QStringView B, bool MatchCase);

// Every occurrence of Find in Text, scanning from the start, occurrences not overlapping (the
// scan goes on behind each one); without MatchCase they are found in upper case. With WholeWord
// only occurrences that cut no word in two count.
QList<qsizetype> FindAllText(QStringView Text, QStringView Find, bool MatchCase,
                             bool WholeWord = false);
// Whether replacing the occurrences Found (FindLength units each) by Replace changes Text: it
// does not when every one of them equals Replace exactly.
bool ReplaceChangesText(QStringView Text, const QList<qsizetype>& Found, qsizetype FindLength,
                        QStringView Replace);
// Text with the occurrences Found replaced by Replace.
QString ReplaceFoundText(QStringView Text, const QList<qsizetype>& Found, qsizetype FindLength,
                         QStringView Replace);
