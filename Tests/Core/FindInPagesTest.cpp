#include "Core/Search/FindInPages.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

QList<TPageText> Pages(std::initializer_list<const char16_t*> Texts) {
    QList<TPageText> List;
    for (const char16_t* Text : Texts)
        List.append({QStringLiteral("Page %1").arg(List.size()), QString::fromUtf16(Text)});
    return List;
}

// Page, line, the line's text and the match's place in it, for each row.
struct Row {
    int Page;
    int Line;
    QString LineText;
    qsizetype InLine;
    bool operator==(const Row&) const = default;
};

QList<Row> Rows(const QList<TPageText>& List, const TFindInPagesResult& Result) {
    QList<Row> Out;
    for (const TPageMatch& M : Result.Matches)
        Out.append({M.Page, M.Line, List.at(M.Page).Text.mid(M.LineStart, M.LineLength),
                    M.Pos - M.LineStart});
    return Out;
}

} // namespace

TEST(FindInPages, OneRowPerMatchWithItsLine) {
    const auto List = Pages({u"alpha\r\nbeta Beta\r\n", u"none here", u"x\ry\nz beta\r\n\r\nbeta"});
    const auto Result = FindInPages(List, u"beta", false, 100);
    EXPECT_FALSE(Result.Truncated);
    // Every kind of line break counts; two matches on one line are two rows.
    const QList<Row> Expected = {{0, 2, u"beta Beta"_s, 0},
                                 {0, 2, u"beta Beta"_s, 5},
                                 {2, 3, u"z beta"_s, 2},
                                 {2, 5, u"beta"_s, 0}};
    EXPECT_EQ(Rows(List, Result), Expected);
    const QList<Row> CaseRows = {{0, 2, u"beta Beta"_s, 5}};
    EXPECT_EQ(Rows(List, FindInPages(List, u"Beta", true, 100)), CaseRows);
    EXPECT_TRUE(FindInPages(List, u"", false, 100).Matches.isEmpty());
}

TEST(FindInPages, StopsAtTheRowsAskedFor) {
    const auto List = Pages({u"a a a", u"a a", u"a"});
    auto Result = FindInPages(List, u"a", true, 4);
    EXPECT_TRUE(Result.Truncated);
    ASSERT_EQ(Result.Matches.size(), 4);
    EXPECT_EQ(Result.Matches.last().Page, 1);
    Result = FindInPages(List, u"a", true, 6);
    EXPECT_FALSE(Result.Truncated);
    EXPECT_EQ(Result.Matches.size(), 6);
}

// Typing on top of a text skips the pages that lacked it; the rows must be those of a fresh
// search whatever was typed before (shorter, longer, other case, after a capped search).
TEST(FindInPages, SessionGivesTheRowsOfAFreshSearch) {
    std::mt19937 Random(7);
    const QString Letters = QStringLiteral("abAB\r\n ");
    QList<TPageText> List;
    for (int P = 0; P < 30; ++P) {
        QString Text;
        for (int I = 0; I < 60; ++I)
            Text += Letters[Random() % Letters.size()];
        List.append({QString(), Text});
    }
    TFindInPagesSession Session;
    Session.SetPages(List);
    for (int Step = 0; Step < 400; ++Step) {
        QString Find;
        for (int I = 0, N = 1 + Random() % 3; I < N; ++I)
            Find += Letters[Random() % 4];
        const bool MatchCase = Random() % 2;
        const qsizetype Max = Random() % 2 ? 1000 : 5;
        const auto Fresh = FindInPages(List, Find, MatchCase, Max);
        const auto Typed = Session.Find(Find, MatchCase, Max);
        ASSERT_EQ(Rows(List, Typed), Rows(List, Fresh)) << Find.toStdString();
        ASSERT_EQ(Typed.Truncated, Fresh.Truncated);
    }
}
