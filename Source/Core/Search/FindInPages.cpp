#include "Core/Search/FindInPages.h"

#include "Core/Search/TextSearch.h"

namespace {

bool IsBreak(char16_t C) {
    return C == u'\r' || C == u'\n';
}

// Walks a text from one match to the next, keeping the line number: a CR LF, a lone CR and a
// lone LF each end a line.
class TLineWalker {
public:
    explicit TLineWalker(QStringView Text) : FText(Text) {}

    // The line that position Pos (at or after the previous one) is on.
    void MoveTo(qsizetype Pos) {
        for (; FPos < Pos; ++FPos) {
            const char16_t C = FText[FPos].unicode();
            if (C == u'\n' ||
                (C == u'\r' && (FPos + 1 >= FText.size() || FText[FPos + 1] != u'\n'))) {
                ++FLine;
                FLineStart = FPos + 1;
            }
        }
    }
    int Line() const { return FLine; }
    qsizetype LineStart() const { return FLineStart; }
    qsizetype LineLength() const {
        qsizetype End = FPos;
        while (End < FText.size() && !IsBreak(FText[End].unicode()))
            ++End;
        return End - FLineStart;
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
    qsizetype FLineStart = 0;
    int FLine = 1;
};

void AddPageMatches(int Page, QStringView Text, const QList<qsizetype>& Found,
                    QList<TPageMatch>& Matches) {
    TLineWalker Walker(Text);
    for (qsizetype At : Found) {
        Walker.MoveTo(At);
        Matches.append({Page, At, Walker.Line(), Walker.LineStart(), Walker.LineLength()});
    }
}

// The search itself. Pages marked in Skip are known to lack Find; pages searched to the end
// without a match are marked in Lacks (which is as long as Pages).
TFindInPagesResult Search(const QList<TPageText>& Pages, QStringView Find, bool MatchCase,
                          qsizetype MaxMatches, const QList<bool>& Skip, QList<bool>& Lacks) {
    TFindInPagesResult Result;
    if (Find.isEmpty())
        return Result;
    for (int Page = 0; Page < Pages.size(); ++Page) {
        if (!Skip.isEmpty() && Skip.at(Page)) {
            Lacks[Page] = true;
            continue;
        }
        const QString& Text = Pages.at(Page).Text;
        const QList<qsizetype> Found = FindAllText(Text, Find, MatchCase);
        Lacks[Page] = Found.isEmpty();
        AddPageMatches(Page, Text, Found, Result.Matches);
        if (Result.Matches.size() > MaxMatches) {
            Result.Matches.resize(MaxMatches);
            Result.Truncated = true;
            // What the pages after this one hold is not known.
            for (int Rest = Page + 1; Rest < Pages.size(); ++Rest)
                Lacks[Rest] = false;
            break;
        }
    }
    return Result;
}

} // namespace

TFindInPagesResult FindInPages(const QList<TPageText>& Pages, QStringView Find, bool MatchCase,
                               qsizetype MaxMatches) {
    QList<bool> Lacks(Pages.size(), false);
    return Search(Pages, Find, MatchCase, MaxMatches, {}, Lacks);
}

void TFindInPagesSession::SetPages(QList<TPageText> Pages) {
    FPages = std::move(Pages);
    FLacks.clear();
    FKnownText.clear();
}

TFindInPagesResult TFindInPagesSession::Find(const QString& Text, bool MatchCase,
                                             qsizetype MaxMatches) {
    // A page without the known text cannot hold a text that contains it.
    const bool Narrower =
        !FLacks.isEmpty() && MatchCase == FKnownCase && !FKnownText.isEmpty() &&
        (MatchCase ? Text.contains(FKnownText)
                   : UpperCaseKeepLength(Text).contains(UpperCaseKeepLength(FKnownText)));
    QList<bool> Lacks(FPages.size(), false);
    TFindInPagesResult Result =
        Search(FPages, Text, MatchCase, MaxMatches, Narrower ? FLacks : QList<bool>(), Lacks);
    FLacks = std::move(Lacks);
    FKnownText = Text;
    FKnownCase = MatchCase;
    return Result;
}
