/*
 * Narrows a list of pages to those that hold a typed text, title matches first. SetPages folds
 * titles and texts into lists that share one index, and Filter compares the folded typed text with
 * them, reusing its previous result when it can.
 */
#include "Core/Search/PageFilter.h"

#include <algorithm>
#include <numeric>

void TPageFilter::SetPages(const QStringList& Titles, const QStringList& Texts) {
    FTitles.clear();
    FTexts.clear();
    for (const QString& Title : Titles)
        FTitles.append(Title.toCaseFolded());
    // The loop runs over the titles: a title without a text gets an empty one, and surplus texts
    // are ignored.
    for (qsizetype Index = 0; Index < Titles.size(); ++Index)
        FTexts.append(Texts.value(Index).toCaseFolded());
    FLastTyped.clear();
    FPages.resize(FTitles.size());
    std::iota(FPages.begin(), FPages.end(), 0);
    FTitleMatches = FPages.size();
}

void TPageFilter::Filter(const QString& Typed) {
    const QString Folded = Typed.toCaseFolded();
    QList<int> Candidates;
    if (!FLastTyped.isEmpty() && Folded.contains(FLastTyped)) {
        // What the longer text matches, the shorter one matched too.
        Candidates = FPages;
        // FPages lists title matches before text matches, so sorting brings back page order.
        std::sort(Candidates.begin(), Candidates.end());
    } else {
        Candidates.resize(FTitles.size());
        std::iota(Candidates.begin(), Candidates.end(), 0);
    }
    FLastTyped = Folded;
    FPages.clear();
    if (Folded.isEmpty()) {
        FPages = Candidates;
        FTitleMatches = FPages.size();
        return;
    }
    // Case-sensitive search in folded text: Qt's fastest (a vectorised scan for one
    // character, a skipping search for more).
    QList<int> ByText;
    for (const int Index : Candidates) {
        if (FTitles.at(Index).contains(Folded))
            FPages.append(Index);
        else if (FTexts.at(Index).contains(Folded))
            ByText.append(Index);
    }
    // Counted before the text matches are appended.
    FTitleMatches = FPages.size();
    FPages.append(ByText);
}
