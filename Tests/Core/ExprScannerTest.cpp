/*
 * Splits texts into tokens and compares them, written out as one readable line, with the expected
 * sequence. ScanAll drives a new scanner to its end token, and ScanError runs ScanAll to turn a
 * raised error into text, so both can be checked from tables. The later tests drive a scanner by
 * hand to look at its state between tokens: peeking, repeated ends, symbol matching and the change
 * to a new text. What a minus means depends on the token before it, which is why that state
 * matters.
 */
#include "Core/Expr/ExprScanner.h"
#include "ExprTestSupport.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the token's numeric value, so the order here must match the order of the TExprToken
// values; a token added in the middle of that enum needs its name at the same place.
const char* const TokenNames[] = {"?", "sym", "num", "str", "(", ")", "=", "<>", ">=", "<=",
                                  ">", "<",   "+",   "-",   "*", "/", "%", ",",  "end"};

// The tokens of Text up to the end, e.g. "num:3 - num:1".
QString ScanAll(const QString& Text) {
    TExprScanner Scanner;
    Scanner.SetSourceText(Text);
    QStringList Tokens;
    do {
        Scanner.GetNextToken();
        if (Scanner.Token() == etEnd)
            break;
        QString Token = QString::fromLatin1(TokenNames[Scanner.Token()]);
        // Only these three kinds carry text of their own; for the others the name says it all.
        if (Scanner.Token() == etSymbol || Scanner.Token() == etNumber ||
            Scanner.Token() == etString)
            Token += u':' + Scanner.TokenString();
        Tokens << Token;
    } while (Tokens.size() < 100);
    // The limit of 100 tokens ends the loop even if a scanner never reports the end, so such a
    // fault shows as a failed comparison, not a hang.
    return Tokens.join(u' ');
}

QString ScanError(const QString& Text) {
    try {
        ScanAll(Text);
    } catch (const EExprException& E) {
        return QString::number(E.ErrorCode()) + u' ' + E.Message();
    }
    // An empty result means that nothing was raised, which matches no expected error in the table.
    return QString();
}

} // namespace

TEST(ExprScanner, Tokens) {
    TFormatGuard Format;
    // A minus after a number, symbol or string is an operator; at the start, after an operator or
    // after '(' it opens a number. So `3 - -1` gives 3, the operator and -1, and `-x` gives a
    // number made of the minus alone. Malformed numbers such as 1.2.3 and 2e pass here as single
    // tokens, and it is the parser that rejects them.
    const struct {
        QString Text, Tokens;
    } Cases[] = {
        {u"3-1"_s, u"num:3 - num:1"_s},
        {u"3 - -1"_s, u"num:3 - num:-1"_s},
        {u"(-1)"_s, u"( num:-1 )"_s},
        {u"-x"_s, u"num:- sym:x"_s},
        {u"2 * -3"_s, u"num:2 * num:-3"_s},
        {u"'a'-1"_s, u"str:a - num:1"_s},
        {u"x-1"_s, u"sym:x - num:1"_s},
        {u"1e5 1E+5 1.5e-3 2e"_s, u"num:1e5 num:1E+5 num:1.5e-3 num:2e"_s},
        {u"5-3e-2"_s, u"num:5 - num:3e-2"_s},
        {u"1.2.3"_s, u"num:1.2.3"_s},
        {u"3east"_s, u"num:3e sym:ast"_s},
        {u"'it''s' '' 'a\\b'"_s, u"str:it's str: str:a\\b"_s},
        {u"a <> b a<=b a>=b a=<b"_s,
         u"sym:a <> sym:b sym:a <= sym:b sym:a >= sym:b sym:a = < sym:b"_s},
        {u"a>b a<b"_s, u"sym:a > sym:b sym:a < sym:b"_s},
        {u"+*/%,"_s, u"+ * / % ,"_s},
        {u"_a1 B_2"_s, u"sym:_a1 sym:B_2"_s},
        {u" \t\r\n 1 \r\n"_s, u"num:1"_s},
        {u""_s, u""_s},
        {QString(u"1 + 2"_s) + QChar(0) + QString(u" #"_s),
         u"num:1 + num:2"_s}, // a zero ends the text
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ScanAll(C.Text), C.Tokens) << C.Text.toStdString();
}

TEST(ExprScanner, CommaDecimalSeparator) {
    // A comma with a digit right behind it joins the number, and one followed by a space separates
    // arguments. `f(2,5, 3)` has one of each.
    TFormatGuard Format(u',');
    EXPECT_QEQ(ScanAll(u"1,5"_s), u"num:1,5"_s);
    EXPECT_QEQ(ScanAll(u"power(2, 3)"_s), u"sym:power ( num:2 , num:3 )"_s);
    EXPECT_QEQ(ScanAll(u"power(2,3)"_s), u"sym:power ( num:2,3 )"_s);
    EXPECT_QEQ(ScanAll(u"f(2,5, 3)"_s), u"sym:f ( num:2,5 , num:3 )"_s);
}

TEST(ExprScanner, Errors) {
    TFormatGuard Format;
    // In `'it''` the last two quotes stand for one quote inside the string, which therefore is
    // still open at the end. The emoji takes two UTF-16 units and must be reported whole, not as
    // half a pair.
    const struct {
        QString Text, Error;
    } Cases[] = {
        {u"#"_s, u"4001 表达式错误: 表达式中出现不正确的字符 '#'。"_s},
        {u".5"_s, u"4001 表达式错误: 表达式中出现不正确的字符 '.'。"_s},
        {u"\"a\""_s, u"4001 表达式错误: 表达式中出现不正确的字符 '\"'。"_s},
        {u"1 + 中"_s, u"4001 表达式错误: 表达式中出现不正确的字符 '中'。"_s},
        {u"😀"_s, u"4001 表达式错误: 表达式中出现不正确的字符 '😀'。"_s},
        {u"'abc"_s, u"4003 表达式错误: 字符串缺少终结符。"_s},
        {u"'it''"_s, u"4003 表达式错误: 字符串缺少终结符。"_s},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ScanError(C.Text), C.Error) << C.Text.toStdString();
}

TEST(ExprScanner, StringLiteralKeepsFirst512Characters) {
    // The doubled quote counts as one character: 511 letters and the quote make 512. The 100
    // letters after it are dropped, but scanning still goes on to the closing quote, or the number
    // 1 would not follow.
    const QString Content = QString(511, u'a') + u"''"_s + QString(100, u'b');
    EXPECT_QEQ(ScanAll(u'\'' + Content + u"' 1"_s), u"str:"_s + QString(511, u'a') + u"' num:1"_s);
}

TEST(ExprScanner, EndRepeatsAndDisplayForms) {
    TExprScanner Scanner;
    Scanner.SetSourceText(u"abc 'x''y' 1 +"_s);
    Scanner.GetNextToken();
    EXPECT_QEQ(Scanner.TokenDisplayStr(), u"'abc'"_s);
    EXPECT_TRUE(Scanner.TokenSymbolIs(u"ABC"));
    // The whole symbol has to match, not just its beginning.
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"AB"));
    Scanner.GetNextToken();
    EXPECT_QEQ(Scanner.TokenDisplayStr(), u"''x''y''"_s);
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"x'y")); // a string is not a symbol
    Scanner.GetNextToken();
    Scanner.GetNextToken();
    for (int I = 0; I < 3; ++I) {
        Scanner.GetNextToken();
        EXPECT_EQ(Scanner.Token(), etEnd);
        // At the end there is no token to show, so the display form is the entire source text in
        // quotes.
        EXPECT_QEQ(Scanner.TokenDisplayStr(), u"'abc 'x''y' 1 +'"_s);
    }
}

TEST(ExprScanner, SymbolMatchFoldsOnlyAsciiLetters) {
    TExprScanner Scanner;
    for (const char* Text : {"AND", "And", "and"}) {
        Scanner.SetSourceText(QLatin1StringView(Text));
        Scanner.GetNextToken();
        EXPECT_TRUE(Scanner.TokenSymbolIs(u"AND")) << Text;
    }
    Scanner.SetSourceText(u"_"_s);
    Scanner.GetNextToken();
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"\x7F")); // '_' + 32: no folding beyond a to z
}

TEST(ExprScanner, PeekLeavesTheScannerAlone) {
    TExprScanner Scanner;
    Scanner.SetSourceText(u"upper ( 'a' )"_s);
    Scanner.GetNextToken();
    TExprToken Next = etUnknown;
    // Starts with old text to show that peeking overwrites it, even for a token that has none.
    QString NextString = u"old"_s;
    Scanner.PeekNextToken(Next, NextString);
    EXPECT_EQ(Next, etLParen);
    EXPECT_TRUE(NextString.isEmpty());
    EXPECT_EQ(Scanner.Token(), etSymbol);
    EXPECT_QEQ(Scanner.TokenString(), u"upper"_s);
    // The peeked token is still the next one to be read.
    Scanner.GetNextToken();
    EXPECT_EQ(Scanner.Token(), etLParen);
}

TEST(ExprScanner, EveryTextStartsWithoutPreviousToken) {
    TExprScanner Scanner;
    Scanner.SetSourceText(u"1 2"_s);
    Scanner.GetNextToken();
    Scanner.GetNextToken();
    // The last token was a number, and a minus after a number is an operator. Unless the new text
    // clears that memory, -5 would come out as an operator first.
    Scanner.SetSourceText(u"-5"_s);
    Scanner.GetNextToken();
    EXPECT_EQ(Scanner.Token(), etNumber);
    EXPECT_QEQ(Scanner.TokenString(), u"-5"_s);
}
