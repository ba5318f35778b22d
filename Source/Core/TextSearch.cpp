#include "TextSearch.h"

namespace {

// The code unit at I of the upper-cased text, computed where it is needed: a page of several
// megabytes is never copied just to compare a few characters of it.
char16_t UpperAt(const char16_t* P, qsizetype N, qsizetype I) {
    const char16_t C = P[I];
    if (C < 0x80)
        return C >= u'a' && C <= u'z' ? char16_t(C - 0x20) : C;
    if (!QChar::isSurrogate(C)) {
        const char32_t U = QChar::toUpper(char32_t(C));
        return U <= 0xFFFF ? char16_t(U) : C;
    }
    // A mapping that left its plane would change the length: such a pair keeps its case.
    if (QChar::isHighSurrogate(C) && I + 1 < N && QChar::isLowSurrogate(P[I + 1])) {
        const char32_t U = QChar::toUpper(QChar::surrogateToUcs4(C, P[I + 1]));
        return U > 0xFFFF ? QChar::highSurrogate(U) : C;
    }
    if (QChar::isLowSurrogate(C) && I > 0 && QChar::isHighSurrogate(P[I - 1])) {
        const char32_t U = QChar::toUpper(QChar::surrogateToUcs4(P[I - 1], C));
        return U > 0xFFFF ? QChar::lowSurrogate(U) : C;
    }
    return C;
}

// A text as the search sees it: upper-cased or not, and 0 (the terminator) outside it.
class TSearchText {
public:
    TSearchText(QStringView Text, bool Upper)
        : FChars(reinterpret_cast<const char16_t*>(Text.utf16())), FSize(Text.size()),
          FUpper(Upper) {}

    qsizetype Size() const { return FSize; }
    char16_t operator[](qsizetype I) const {
        if (I < 0 || I >= FSize)
            return 0;
        return FUpper ? UpperAt(FChars, FSize, I) : FChars[I];
    }
    // Pattern (already in the same case) found at I.
    bool MatchesAt(qsizetype I, QStringView Pattern) const {
        for (qsizetype K = 0; K < Pattern.size(); ++K)
            if ((*this)[I + K] != Pattern[K].unicode())
                return false;
        return true;
    }
    // The first match of Pattern at or behind From, -1 when there is none.
    qsizetype IndexOf(QStringView Pattern, qsizetype From) const {
        if (!FUpper)
            return QStringView(FChars, FSize).indexOf(Pattern, From);
        const char16_t First = Pattern[0].unicode();
        for (qsizetype I = From; I + Pattern.size() <= FSize; ++I)
            if ((*this)[I] == First && MatchesAt(I, Pattern))
                return I;
        return -1;
    }

private:
    const char16_t* FChars;
    qsizetype FSize;
    bool FUpper;
};

QString PatternInCase(QStringView Pattern, bool MatchCase) {
    return MatchCase ? Pattern.toString() : UpperCaseKeepLength(Pattern);
}

// Moves Pos (1-based) onto the start of the next word in the search direction; false when the
// candidates run out first.
bool SkipToWordStart(const TSearchText& Text, qsizetype& Pos, qsizetype& Count, int Direction) {
    // Forward: the rest of the word Pos is in, then the breaks. Backward: the breaks, then the
    // word, and one step back onto its first character.
    while (Count > 0 && IsWordBreakChar(Text[Pos - 1]) != (Direction == 1)) {
        Pos += Direction;
        --Count;
    }
    while (Count > 0 && IsWordBreakChar(Text[Pos - 1]) != (Direction == -1)) {
        Pos += Direction;
        --Count;
    }
    const bool Found = Count > 0;
    if (Direction == -1) {
        ++Pos;
        ++Count;
    }
    return Found;
}

} // namespace

QString UpperCaseKeepLength(QStringView S) {
    const TSearchText Upper(S, true);
    QString Result(S.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < S.size(); ++I)
        Result[I] = QChar(Upper[I]);
    return Result;
}

int SearchInText(QStringView Text, int SelStart, int SelLength, TSearchOptions Options,
                 QStringView Pattern) {
    const qsizetype N = Text.size();
    const qsizetype M = Pattern.size();
    if (N == 0 || M == 0)
        return 0;
    int Direction;
    qsizetype Start, Count;
    if (Options.Contains(soDown)) {
        Direction = 1;
        Start = qsizetype(SelStart) + SelLength;
        Count = N - Start - M + 1;
        if (Count < 0 || Start + Count > N)
            return 0;
    } else {
        Direction = -1;
        Start = qsizetype(SelStart) - M;
        Count = Start + 1;
    }
    if (Start < 0 || Start > N)
        return 0;

    const bool MatchCase = Options.Contains(soMatchCase);
    const bool WholeWord = Options.Contains(soWholeWord);
    const TSearchText Chars(Text, !MatchCase);
    const QString Wanted = PatternInCase(Pattern, MatchCase);
    if (!WholeWord && Direction == 1) {
        // The same first match as the loop below, found faster.
        const qsizetype At = Chars.IndexOf(Wanted, Start);
        return At >= 0 && At < Start + Count ? int(At + 1) : 0;
    }
    qsizetype Pos = Start + 1;
    while (Count > 0) {
        if (WholeWord && Pos != Start + 1 && !SkipToWordStart(Chars, Pos, Count, Direction))
            return 0;
        if (Chars.MatchesAt(Pos - 1, Wanted) &&
            (!WholeWord || Count == 0 || IsWordBreakChar(Chars[Pos - 1 + M])))
            return int(Pos);
        Pos += Direction;
        --Count;
    }
    return 0;
}

bool SameSearchText(QStringView A, QStringView B, bool MatchCase) {
    if (A.size() != B.size())
        return false;
    return MatchCase ? A == B : UpperCaseKeepLength(A) == UpperCaseKeepLength(B);
}

QString ReplaceAllText(QStringView Text, QStringView Find, QStringView Replace, bool MatchCase,
                       bool& Changed) {
    Changed = false;
    if (Find.isEmpty())
        return Text.toString();
    const TSearchText Chars(Text, !MatchCase);
    const QString Wanted = PatternInCase(Find, MatchCase);
    QString Result;
    qsizetype Done = 0;
    for (qsizetype At = Chars.IndexOf(Wanted, 0); At >= 0;
         At = Chars.IndexOf(Wanted, At + Find.size())) {
        if (Result.isNull())
            Result.reserve(Text.size() + qMax<qsizetype>(Replace.size() - Find.size(), 0) * 16);
        Changed = Changed || Text.sliced(At, Find.size()) != Replace;
        Result.append(Text.sliced(Done, At - Done)).append(Replace);
        Done = At + Find.size();
    }
    if (Result.isNull())
        return Text.toString();
    Result.append(Text.sliced(Done));
    return Result;
}
