#include "Core/Search/TextSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const TSearchOptions Down{soDown};
const TSearchOptions Up{};
const TSearchOptions DownWord{soDown, soWholeWord};
const TSearchOptions UpWord{soWholeWord};
const TSearchOptions DownCase{soDown, soMatchCase};

} // namespace

TEST(TextSearch, SearchInTextFollowsTheCandidateRules) {
    struct Case {
        const char16_t* Text;
        int SelStart, SelLength;
        TSearchOptions Options;
        const char16_t* Pattern;
        int Expected; // 1-based, 0 for none
    } Cases[] = {
        // Whole word: the first candidate matches and is followed by a blank.
        {u"abc abcd", 0, 0, DownWord, u"abc", 1},
        // The blank after the selection fails; the second word's first letter is skipped
        // together with that word. Without whole word the second abc is found.
        {u"abc abc", 0, 3, DownWord, u"abc", 0},
        {u"abc abc", 0, 3, Down, u"abc", 5},
        // A match must be followed by a break; the next candidate starts a word.
        {u"abcd abc", 0, 0, DownWord, u"abc", 6},
        {u"abcd", 0, 0, DownWord, u"abc", 0},
        // Up: the first candidate ends where the selection begins.
        {u"abc abc", 4, 3, Up, u"abc", 1},
        {u"abc abc", 0, 3, Up, u"abc", 0},
        {u"x abc abc", 6, 3, UpWord, u"abc", 3},
        {u"abc abc", 4, 3, UpWord, u"abc", 0},
        // The first candidate need not begin a word.
        {u"concat cat", 3, 0, DownWord, u"cat", 4},
        // Underscore and Chinese characters are breaks, before and after a word.
        {u"a_b", 0, 0, DownWord, u"b", 3},
        {u"中文b", 0, 0, DownWord, u"b", 3},
        {u"b中", 0, 0, DownWord, u"b", 1},
        {u"b_", 0, 0, DownWord, u"b", 1},
        // Letter case.
        {u"xx ABC", 0, 0, Down, u"abc", 4},
        {u"xx ABC", 0, 0, DownCase, u"abc", 0},
        {u"xx ABC abc", 0, 0, DownCase, u"abc", 8},
        {u"中文ÄBC", 0, 0, Down, u"äbc", 3},
        {u"abc ABC", 7, 0, Up, u"abc", 5},
        // Line breaks (two units each) inside the text and inside the pattern.
        {u"abc\r\nabc", 0, 3, Down, u"abc", 6},
        {u"abc\r\nabc", 0, 3, DownWord, u"abc", 6},
        {u"abc\r\nabc", 5, 3, Up, u"abc", 1},
        {u"ab\r\ncd", 0, 0, Down, u"b\r\nc", 2},
        {u"ab\r\ncd", 6, 0, Up, u"\r\n", 3},
        // Nothing to search, or no room for the pattern.
        {u"", 0, 0, Down, u"a", 0},
        {u"abc", 0, 0, Down, u"", 0},
        {u"abc", 1, 0, Down, u"abc", 0},
        {u"abc", 3, 0, Down, u"c", 0},
        {u"abc", 2, 0, Up, u"abc", 0},
        {u"abc", 99, 0, Up, u"abc", 0},
        {u"abc", -5, 0, Down, u"abc", 0},
    };
    for (const Case& C : Cases) {
        for (auto* Search : {&SearchInText, &SearchInTextStepwise})
            EXPECT_EQ(Search(QStringView(C.Text), C.SelStart, C.SelLength, C.Options,
                             QStringView(C.Pattern)),
                      C.Expected)
                << QString::fromUtf16(C.Text).toStdString() << " / "
                << QString::fromUtf16(C.Pattern).toStdString() << " from " << C.SelStart << ","
                << C.SelLength << " options " << int(C.Options.Bits())
                << (Search == &SearchInText ? "" : " stepwise");
    }
}

// The fast search finds what the candidate-by-candidate definition finds, on short texts made
// of letters in both cases, breaks of every kind and characters whose upper case is special.
TEST(TextSearch, SearchInTextAgreesWithTheStepwiseDefinition) {
    const char16_t Alphabet[] = u"aAbB _\r\n中ıßÄä\U00010428";
    const qsizetype AlphabetSize = std::size(Alphabet) - 1;
    std::mt19937 Random(20240601);
    const auto RandomText = [&](int MaxLength) {
        QString Text;
        const int Length = int(Random() % (MaxLength + 1));
        for (int I = 0; I < Length; ++I)
            Text += QChar(Alphabet[Random() % AlphabetSize]);
        return Text;
    };
    int Found = 0;
    for (int Round = 0; Round < 3000; ++Round) {
        const QString Text = RandomText(14);
        // Patterns taken from the text find something more often than random ones.
        QString Pattern = RandomText(3);
        if (Round % 2 && Text.size() > 1) {
            const int From = int(Random() % Text.size());
            Pattern = Text.mid(From, 1 + Random() % 3);
        }
        for (int Bits = 0; Bits < 8; ++Bits) {
            const TSearchOptions Options = *TSearchOptions::FromBits(Bits);
            for (int SelStart = -1; SelStart <= Text.size() + 1; ++SelStart) {
                const int SelLength = int(Random() % 3);
                const int Expected =
                    SearchInTextStepwise(Text, SelStart, SelLength, Options, Pattern);
                Found += Expected > 0;
                ASSERT_EQ(SearchInText(Text, SelStart, SelLength, Options, Pattern), Expected)
                    << Text.toStdString() << " / " << Pattern.toStdString() << " from " << SelStart
                    << "," << SelLength << " options " << Bits;
            }
        }
    }
    EXPECT_GT(Found, 10000); // the comparison was about matches, not only misses
}

TEST(TextSearch, IsWordBreakCharIsFalseOnlyForAsciiLettersAndDigits) {
    for (char16_t C = 0; C < 0x80; ++C)
        EXPECT_EQ(IsWordBreakChar(C), !QChar::isLetterOrNumber(C)) << int(C);
    for (char16_t C : {u'_', u'\r', u'\n', u'\0', u'中', u'é', char16_t(0xD800)})
        EXPECT_TRUE(IsWordBreakChar(C)) << int(C);
}

TEST(TextSearch, UpperCaseKeepsEveryPosition) {
    struct Case {
        const char16_t* Text;
        const char16_t* Upper;
    } Cases[] = {
        {u"abc中文", u"ABC中文"}, {u"straße", u"STRAßE"},           // no growth to SS
        {u"ıäÿ", u"IÄŸ"},         {u"\U00010428x", u"\U00010400X"}, // a surrogate pair stays a pair
        {u"\xD801", u"\xD801"},                                     // a lone surrogate is kept
    };
    for (const Case& C : Cases)
        EXPECT_EQ(UpperCaseKeepLength(QStringView(C.Text)), QString::fromUtf16(C.Upper))
            << QString::fromUtf16(C.Text).toStdString();
}

TEST(TextSearch, ReplaceAllScansForwardWithoutOverlaps) {
    struct Case {
        const char16_t* Text;
        const char16_t* Find;
        const char16_t* Replace;
        bool MatchCase;
        const char16_t* Result;
        bool Changed;
        bool WholeWord = false;
    } Cases[] = {
        {u"xXx", u"x", u"y", false, u"yyy", true},
        {u"xXx", u"x", u"y", true, u"yXy", true},
        {u"a", u"a", u"a", false, u"a", false},
        {u"aAa", u"a", u"a", false, u"aaa", true},
        {u"aaaa a", u"aa", u"b", true, u"bb a", true},
        {u"中文中", u"中", u"zhong", true, u"zhong文zhong", true},
        {u"a\r\nb\r\n", u"\r\n", u" ", true, u"a b ", true},
        {u"abc", u"d", u"e", false, u"abc", false},
        {u"abc", u"", u"e", false, u"abc", false},
        {u"ab", u"abc", u"e", false, u"ab", false},
        {u"", u"a", u"b", false, u"", false},
        // Whole word: a part of a longer word stays; underscore and Chinese end words.
        {u"dog hotdog dog", u"dog", u"cat", false, u"cat hotdog cat", true, true},
        {u"dog condog", u"dog", u"cat", false, u"cat condog", true, true},
        {u"Dog dogs DOG", u"dog", u"cat", false, u"cat dogs cat", true, true},
        {u"Dog dogs DOG", u"dog", u"cat", true, u"Dog dogs DOG", false, true},
        {u"dogdog dog", u"dog", u"cat", true, u"dogdog cat", true, true},
        {u"a_dog 中dog\r\ndog1", u"dog", u"cat", true, u"a_cat 中cat\r\ndog1", true, true},
        {u"x dog x dogs", u" dog", u" cat", true, u"x cat x dogs", true, true},
        {u"hotdog", u"dog", u"cat", true, u"hotdog", false, true},
    };
    for (const Case& C : Cases) {
        const QStringView Text(C.Text), Find(C.Find), Replace(C.Replace);
        const QList<qsizetype> Found = FindAllText(Text, Find, C.MatchCase, C.WholeWord);
        EXPECT_EQ(ReplaceFoundText(Text, Found, Find.size(), Replace), QString::fromUtf16(C.Result))
            << Text.toString().toStdString();
        EXPECT_EQ(ReplaceChangesText(Text, Found, Find.size(), Replace), C.Changed)
            << Text.toString().toStdString();
    }
}

TEST(TextSearch, SameSearchTextComparesInUpperCaseUnlessMatchCase) {
    EXPECT_TRUE(SameSearchText(u"ABC", u"abc", false));
    EXPECT_FALSE(SameSearchText(u"ABC", u"abc", true));
    EXPECT_TRUE(SameSearchText(u"abc", u"abc", true));
    EXPECT_FALSE(SameSearchText(u"abc", u"abcd", false));
    EXPECT_FALSE(SameSearchText(u"ß", u"SS", false));
}
