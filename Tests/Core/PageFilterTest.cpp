#include "Core/Search/PageFilter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Titles and texts of the pages the cases filter.
const QStringList Titles = {QStringLiteral("Shopping 清单"), QStringLiteral("Work"),
                            QStringLiteral("旅行 NOTES"), QStringLiteral("Café Été"),
                            QStringLiteral("Ideas")};
const QStringList Texts = {QStringLiteral("milk\r\nbread"), QStringLiteral("notes of the meeting"),
                           QStringLiteral("车票"), QStringLiteral(""),
                           QStringLiteral("shopping list for the trip: 清单")};

// As a standard vector: Qt 6.4 compares two empty lists through a null pointer, which the
// undefined-behaviour checker stops at.
std::vector<int> Filtered(TPageFilter& Filter, const QString& Typed, qsizetype* ByTitle = nullptr) {
    Filter.Filter(Typed);
    if (ByTitle)
        *ByTitle = Filter.TitleMatches();
    const QList<int> Pages = Filter.Pages();
    return {Pages.cbegin(), Pages.cend()};
}

} // namespace

TEST(PageFilter, TitleMatchesComeFirstThenTextMatches) {
    const struct {
        const char16_t* Typed;
        std::vector<int> Pages;
        qsizetype ByTitle;
    } Cases[] = {
        {u"", {0, 1, 2, 3, 4}, 5},
        {u"notes", {2, 1}, 1}, // any case; the text match goes below the
                               // title match
        {u"清单", {0, 4}, 1},  // Chinese by characters
        {u"单", {0, 4}, 1},    // one character of a word
        {u"SHOPPING", {0, 4}, 1},
        {u"ÉTÉ", {3}, 1}, // folded beyond ASCII
        {u"车", {2}, 0},
        {u"bread\r\nmilk", {}, 0},
        {u"zzz", {}, 0},
    };
    TPageFilter Filter;
    Filter.SetPages(Titles, Texts);
    for (const auto& Case : Cases) {
        qsizetype ByTitle = -1;
        // From nothing typed, and after another text, alike.
        Filter.Filter(QString());
        EXPECT_EQ(Filtered(Filter, QString::fromUtf16(Case.Typed), &ByTitle), Case.Pages)
            << QString::fromUtf16(Case.Typed).toStdString();
        EXPECT_EQ(ByTitle, Case.ByTitle) << QString::fromUtf16(Case.Typed).toStdString();
    }
}

// Typing on narrows what the last text found; any other edit searches every page again.
TEST(PageFilter, TypingOnAndDeletingGiveWhatAFreshFilterGives) {
    const QStringList Steps = {u"s"_s, u"sh"_s, u"sho"_s, u"ho"_s, u"o"_s,   u"oX"_s,
                               u"o"_s, u""_s,   u"t"_s,   u"tr"_s, u"tri"_s, u"trip"_s};
    TPageFilter Typing;
    Typing.SetPages(Titles, Texts);
    for (const QString& Typed : Steps) {
        TPageFilter Fresh;
        Fresh.SetPages(Titles, Texts);
        const std::vector<int> Expected = Filtered(Fresh, Typed);
        EXPECT_EQ(Filtered(Typing, Typed), Expected) << Typed.toStdString();
        EXPECT_EQ(Typing.TitleMatches(), Fresh.TitleMatches()) << Typed.toStdString();
    }
    // New pages start afresh, whatever was typed before.
    Typing.SetPages({QStringLiteral("trip")}, {QString()});
    EXPECT_EQ(Filtered(Typing, QStringLiteral("trip")), std::vector<int>({0}));
}
