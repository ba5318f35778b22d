#include "Core/Search/TextSearch.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace {

// The upper case of a unit that is no surrogate; one that would need a pair keeps its case.
char16_t UpperUnit(char16_t C) {
    if (C < 0x80)
        return C >= u'a' && C <= u'z' ? char16_t(C - 0x20) : C;
    const char32_t U = QChar::toUpper(char32_t(C));
    return U <= 0xFFFF ? char16_t(U) : C;
}

// The code unit at I of the upper-cased text, computed where it is needed: a page of several
// megabytes is never copied just to compare a few characters of it.
char16_t UpperAt(const char16_t* P, qsizetype N, qsizetype I) {
    const char16_t C = P[I];
    if (!QChar::isSurrogate(C))
        return UpperUnit(C);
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
    bool Upper() const { return FUpper; }
    const char16_t* Chars() const { return FChars; }
    char16_t operator[](qsizetype I) const {
        if (I < 0 || I >= FSize)
            return 0;
        return FUpper ? UpperAt(FChars, FSize, I) : FChars[I];
    }
    bool IsBreak(qsizetype I) const { return IsWordBreakChar((*this)[I]); }
    // A word character behind a break (or at the very start).
    bool IsWordStart(qsizetype I) const { return !IsBreak(I) && (I == 0 || IsBreak(I - 1)); }
    // Pattern (already in the same case) found at I.
    bool MatchesAt(qsizetype I, QStringView Pattern) const {
        for (qsizetype K = 0; K < Pattern.size(); ++K)
            if ((*this)[I + K] != Pattern[K].unicode())
                return false;
        return true;
    }

private:
    const char16_t* FChars;
    qsizetype FSize;
    bool FUpper;
};

using TUnits = QVarLengthArray<char16_t, 4>;

// The units whose upper case is Upper (no surrogate). A surrogate never upper-cases to anything
// else, any other unit only to a unit outside the surrogates. Asking every unit takes a while:
// the answers are kept.
TUnits UnitsWithUpperCase(char16_t Upper) {
    thread_local QHash<char16_t, TUnits> Known;
    auto It = Known.find(Upper);
    if (It == Known.end()) {
        TUnits Units;
        for (char32_t C = 0; C <= 0xFFFF; ++C)
            if (!QChar::isSurrogate(C) && UpperUnit(char16_t(C)) == Upper)
                Units.append(char16_t(C));
        It = Known.insert(Upper, Units);
    }
    return *It;
}

// Finds a pattern (already in the text's case) in a text, going either way. In upper case the
// text's units that can stand first in a match are found before anything is upper-cased, which
// keeps a search through megabytes of text in the range of a plain comparison.
class TFinder {
public:
    TFinder(const TSearchText& Text, QStringView Pattern) : FText(Text), FPattern(Pattern) {
        const char16_t First = Pattern[0].unicode();
        if (!Text.Upper())
            return;
        if (QChar::isSurrogate(First)) {
            FCompareAll = true;
            return;
        }
        FFirstUnits = UnitsWithUpperCase(First);
    }

    bool MatchesAt(qsizetype I) const {
        return I >= 0 && I + FPattern.size() <= FText.Size() && FText.MatchesAt(I, FPattern);
    }
    // The first match at or behind From, -1 when there is none.
    qsizetype IndexOf(qsizetype From) const {
        const qsizetype Last = FText.Size() - FPattern.size();
        if (!FText.Upper())
            return From > Last ? -1 : View().indexOf(FPattern, qMax<qsizetype>(From, 0));
        if (FCompareAll) {
            for (qsizetype I = qMax<qsizetype>(From, 0); I <= Last; ++I)
                if (FText.MatchesAt(I, FPattern))
                    return I;
            return -1;
        }
        for (qsizetype I = NextStart(qMax<qsizetype>(From, 0)); I >= 0 && I <= Last;
             I = NextStart(I + 1))
            if (FText.MatchesAt(I, FPattern))
                return I;
        return -1;
    }
    // The last match starting at or before From, -1 when there is none.
    qsizetype LastIndexOf(qsizetype From) const {
        From = qMin(From, FText.Size() - FPattern.size());
        if (From < 0)
            return -1;
        if (!FText.Upper())
            return View().lastIndexOf(FPattern, From);
        for (qsizetype I = From; I >= 0; --I)
            if (CanStart(I) && FText.MatchesAt(I, FPattern))
                return I;
        return -1;
    }

private:
    QStringView View() const { return QStringView(FText.Chars(), FText.Size()); }
    // The first place at or behind From where a unit that can start a match stands, -1 when
    // there is none. Each such unit is looked for with the library's vectorised character
    // search, and where it was found is kept: forward searches ask with growing positions, so
    // a page is read about once per unit, not once per candidate.
    qsizetype NextStart(qsizetype From) const {
        if (FNext.isEmpty()) {
            FNext.resize(FFirstUnits.size());
            FNextFrom.resize(FFirstUnits.size());
            std::fill(FNextFrom.begin(), FNextFrom.end(), qsizetype(-1));
        }
        qsizetype Best = -1;
        for (qsizetype K = 0; K < FFirstUnits.size(); ++K) {
            qsizetype& Next = FNext[K];
            const bool Known =
                FNextFrom[K] >= 0 && FNextFrom[K] <= From && (Next < 0 || Next >= From);
            if (!Known) {
                Next = View().indexOf(QChar(FFirstUnits[K]), From);
                FNextFrom[K] = From;
            }
            if (Next >= 0 && (Best < 0 || Next < Best))
                Best = Next;
        }
        return Best;
    }
    bool CanStart(qsizetype I) const {
        if (FCompareAll)
            return true;
        const char16_t C = FText.Chars()[I];
        for (char16_t U : FFirstUnits)
            if (C == U)
                return true;
        return false;
    }

    const TSearchText& FText;
    QStringView FPattern;
    TUnits FFirstUnits;
    bool FCompareAll = false;
    // Where NextStart last found each of FFirstUnits (-1: nowhere behind), and from where.
    mutable QVarLengthArray<qsizetype, 4> FNext;
    mutable QVarLengthArray<qsizetype, 4> FNextFrom;
};

struct TCandidates {
    qsizetype Start; // 0-based
    qsizetype Count;
    int Direction;
};

// Where a search begins and how many places it may try: going down the first candidate is right
// behind the selection, going up it ends where the selection begins. None when there is nothing
// to try.
std::optional<TCandidates> Candidates(qsizetype N, qsizetype M, int SelStart, int SelLength,
                                      TSearchOptions Options) {
    if (N == 0 || M == 0)
        return std::nullopt;
    TCandidates Range;
    if (Options.Contains(soDown)) {
        Range = {qsizetype(SelStart) + SelLength, 0, 1};
        Range.Count = N - Range.Start - M + 1;
    } else {
        Range = {qsizetype(SelStart) - M, 0, -1};
        Range.Count = Range.Start + 1;
    }
    if (Range.Count <= 0 || Range.Start < 0 || Range.Start > N)
        return std::nullopt;
    return Range;
}

QString PatternInCase(QStringView Pattern, bool MatchCase) {
    return MatchCase ? Pattern.toString() : UpperCaseKeepLength(Pattern);
}

// Whole word: every candidate after the first starts at a word start, reached by skipping the
// rest of the word (or the breaks) the previous candidate was in; so the first candidate may
// sit inside a word, and the word start right after it is passed over going down, the first
// word of the text going up. Matches are candidates followed by a break. (0-based positions.)
qsizetype FindWholeWord(const TSearchText& Text, const TFinder& Finder, qsizetype M,
                        qsizetype First, int Direction) {
    const auto Accepted = [&](qsizetype At) {
        return Text.IsBreak(At + M);
    };
    if (Finder.MatchesAt(First) && Accepted(First))
        return First;
    if (Direction == 1) {
        for (qsizetype At = Finder.IndexOf(First + 2); At >= 0; At = Finder.IndexOf(At + 1))
            if (Text.IsWordStart(At) && Accepted(At))
                return At;
    } else {
        for (qsizetype At = Finder.LastIndexOf(First - 1); At >= 1; At = Finder.LastIndexOf(At - 1))
            if (Text.IsWordStart(At) && Accepted(At))
                return At;
    }
    return -1;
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
    const auto Range = Candidates(Text.size(), Pattern.size(), SelStart, SelLength, Options);
    if (!Range)
        return 0;
    const bool MatchCase = Options.Contains(soMatchCase);
    const TSearchText Chars(Text, !MatchCase);
    const QString Wanted = PatternInCase(Pattern, MatchCase);
    const TFinder Finder(Chars, Wanted);
    qsizetype At;
    if (Options.Contains(soWholeWord))
        At = FindWholeWord(Chars, Finder, Pattern.size(), Range->Start, Range->Direction);
    else if (Range->Direction == 1)
        At = Finder.IndexOf(Range->Start);
    else
        At = Finder.LastIndexOf(Range->Start);
    return int(At + 1);
}

namespace {

bool SkipToWordStart(const TSearchText& Text, qsizetype& Pos, qsizetype& Count, int Direction) {
    // Forward: the rest of the word Pos is in, then the breaks. Backward: the breaks, then the
    // word, and one step back onto its first character.
    while (Count > 0 && Text.IsBreak(Pos - 1) != (Direction == 1)) {
        Pos += Direction;
        --Count;
    }
    while (Count > 0 && Text.IsBreak(Pos - 1) != (Direction == -1)) {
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

int SearchInTextStepwise(QStringView Text, int SelStart, int SelLength, TSearchOptions Options,
                         QStringView Pattern) {
    const auto Range = Candidates(Text.size(), Pattern.size(), SelStart, SelLength, Options);
    if (!Range)
        return 0;
    const qsizetype M = Pattern.size();
    const qsizetype Start = Range->Start;
    const int Direction = Range->Direction;
    qsizetype Count = Range->Count;
    const bool MatchCase = Options.Contains(soMatchCase);
    const bool WholeWord = Options.Contains(soWholeWord);
    const TSearchText Chars(Text, !MatchCase);
    const QString Wanted = PatternInCase(Pattern, MatchCase);
    qsizetype Pos = Start + 1; // 1-based from here on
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

namespace {

// The occurrence at At (Length units) cuts no word in two: at each of its ends a break stands on
// one side at least (the text's own ends count as breaks).
bool CutsNoWord(const TSearchText& Chars, qsizetype At, qsizetype Length) {
    const auto Edge = [&Chars](qsizetype Before) {
        return Chars.IsBreak(Before) || Chars.IsBreak(Before + 1);
    };
    return Edge(At - 1) && Edge(At + Length - 1);
}

} // namespace

QList<qsizetype> FindAllText(QStringView Text, QStringView Find, bool MatchCase, bool WholeWord) {
    QList<qsizetype> Found;
    if (Find.isEmpty())
        return Found;
    const TSearchText Chars(Text, !MatchCase);
    const QString Wanted = PatternInCase(Find, MatchCase);
    const TFinder Finder(Chars, Wanted);
    qsizetype At = Finder.IndexOf(0);
    while (At >= 0) {
        // A part of a longer word is no occurrence: the scan goes on right behind its start.
        if (WholeWord && !CutsNoWord(Chars, At, Find.size())) {
            At = Finder.IndexOf(At + 1);
            continue;
        }
        Found.append(At);
        At = Finder.IndexOf(At + Find.size());
    }
    return Found;
}

bool ReplaceChangesText(QStringView Text, const QList<qsizetype>& Found, qsizetype FindLength,
                        QStringView Replace) {
    return std::any_of(Found.cbegin(), Found.cend(),
                       [&](qsizetype At) { return Text.sliced(At, FindLength) != Replace; });
}

QString ReplaceFoundText(QStringView Text, const QList<qsizetype>& Found, qsizetype FindLength,
                         QStringView Replace) {
    QString Result;
    Result.reserve(Text.size() + Found.size() * (Replace.size() - FindLength));
    qsizetype Done = 0;
    for (qsizetype At : Found) {
        Result.append(Text.sliced(Done, At - Done)).append(Replace);
        Done = At + FindLength;
    }
    return Result.append(Text.sliced(Done));
}
