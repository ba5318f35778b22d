#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the page switcher shows for a typed text: the pages whose title holds it, in page
// order, then the pages whose text holds it (and whose title does not), in page order. Case is
// ignored (by Unicode case folding, so that also letters beyond ASCII match); Chinese matches
// by characters, as any text does. An empty text lists every page by title.
//
// The titles and texts are folded once, when the filter is given them; a key then costs one
// search through what is left. Typing on (a text that holds the last one) searches only the
// pages the last text matched.
class TPageFilter {
public:
    void SetPages(const QStringList& Titles, const QStringList& Texts);
    // Filters by Typed; the result is in Pages() and TitleMatches().
    void Filter(const QString& Typed);
    // Page indexes, title matches first.
    const QList<int>& Pages() const { return FPages; }
    // How many of Pages() matched by their title.
    qsizetype TitleMatches() const { return FTitleMatches; }
    qsizetype PageCount() const { return FTitles.size(); }

private:
    QStringList FTitles; // folded
    QStringList FTexts;  // folded
    QString FLastTyped;  // folded
    QList<int> FPages;
    qsizetype FTitleMatches = 0;
};
