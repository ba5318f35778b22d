#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Find in all pages: every occurrence of a text in the titles' pages, with the line it is on.
// Page texts are the program's text model (CR LF line breaks; lone CR and LF also break lines),
// positions are UTF-16 code units of that text.

struct TPageText {
    QString Title;
    QString Text;
};

struct TPageMatch {
    int Page = 0;      // index into the searched pages
    qsizetype Pos = 0; // first unit of the match in the page text
    int Line = 0;      // 1-based line number of the match
    qsizetype LineStart = 0;
    qsizetype LineLength = 0; // without the line break
};

struct TFindInPagesResult {
    QList<TPageMatch> Matches;
    // More matches exist than were asked for; the search stopped there.
    bool Truncated = false;
};

// The occurrences of Find in Pages, page by page and from the start of each text, not
// overlapping; at most MaxMatches of them (Truncated tells that more exist). Without MatchCase
// the texts are compared in upper case, as the find command does.
TFindInPagesResult FindInPages(const QList<TPageText>& Pages, QStringView Find, bool MatchCase,
                               qsizetype MaxMatches);

// Remembers which pages were found not to hold a text, so that a longer text typed on top of it
// (which holds it) skips those pages. Forgets everything when the pages or the option change.
class TFindInPagesSession {
public:
    // New page texts: nothing known about them yet.
    void SetPages(QList<TPageText> Pages);
    const QList<TPageText>& Pages() const { return FPages; }
    TFindInPagesResult Find(const QString& Text, bool MatchCase, qsizetype MaxMatches);

private:
    QList<TPageText> FPages;
    // Pages known not to hold FKnownText (with FKnownCase); empty when nothing is known.
    QList<bool> FLacks;
    QString FKnownText;
    bool FKnownCase = false;
};
