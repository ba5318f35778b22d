#include "Core/Expr/ExprScanner.h"
#include "ExprTestSupport.h"

#include <QStringList>

namespace {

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
        if (Scanner.Token() == etSymbol || Scanner.Token() == etNumber ||
            Scanner.Token() == etString)
            Token += u':' + Scanner.TokenString();
        Tokens << Token;
    } while (Tokens.size() < 100);
    return Tokens.join(u' ');
}

QString ScanError(const QString& Text) {
    try {
        ScanAll(Text);
    } catch (const EExprException& E) {
        return QString::number(E.ErrorCode()) + u' ' + E.Message();
    }
    return QString();
}

} // namespace

TEST(ExprScanner, Tokens) {
    TFormatGuard Format;
    const struct {
        QString Text, Tokens;
    } Cases[] = {
        {"3-1", "num:3 - num:1"},
        {"3 - -1", "num:3 - num:-1"},
        {"(-1)", "( num:-1 )"},
        {"-x", "num:- sym:x"},
        {"2 * -3", "num:2 * num:-3"},
        {"'a'-1", "str:a - num:1"},
        {"x-1", "sym:x - num:1"},
        {"1e5 1E+5 1.5e-3 2e", "num:1e5 num:1E+5 num:1.5e-3 num:2e"},
        {"5-3e-2", "num:5 - num:3e-2"},
        {"1.2.3", "num:1.2.3"},
        {"3east", "num:3e sym:ast"},
        {"'it''s' '' 'a\\b'", "str:it's str: str:a\\b"},
        {"a <> b a<=b a>=b a=<b", "sym:a <> sym:b sym:a <= sym:b sym:a >= sym:b sym:a = < sym:b"},
        {"a>b a<b", "sym:a > sym:b sym:a < sym:b"},
        {"+*/%,", "+ * / % ,"},
        {"_a1 B_2", "sym:_a1 sym:B_2"},
        {" \t\r\n 1 \r\n", "num:1"},
        {"", ""},
        {QString("1 + 2") + QChar(0) + QString(" #"), "num:1 + num:2"}, // a zero ends the text
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ScanAll(C.Text), C.Tokens) << C.Text.toStdString();
}

TEST(ExprScanner, CommaDecimalSeparator) {
    TFormatGuard Format(',');
    EXPECT_QEQ(ScanAll("1,5"), "num:1,5");
    EXPECT_QEQ(ScanAll("power(2, 3)"), "sym:power ( num:2 , num:3 )");
    EXPECT_QEQ(ScanAll("power(2,3)"), "sym:power ( num:2,3 )");
    EXPECT_QEQ(ScanAll("f(2,5, 3)"), "sym:f ( num:2,5 , num:3 )");
}

TEST(ExprScanner, Errors) {
    TFormatGuard Format;
    const struct {
        QString Text, Error;
    } Cases[] = {
        {"#", "4001 表达式错误: 表达式中出现不正确的字符 '#'。"},
        {".5", "4001 表达式错误: 表达式中出现不正确的字符 '.'。"},
        {"\"a\"", "4001 表达式错误: 表达式中出现不正确的字符 '\"'。"},
        {"1 + 中", "4001 表达式错误: 表达式中出现不正确的字符 '中'。"},
        {"😀", "4001 表达式错误: 表达式中出现不正确的字符 '😀'。"},
        {"'abc", "4003 表达式错误: 字符串缺少终结符。"},
        {"'it''", "4003 表达式错误: 字符串缺少终结符。"},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ScanError(C.Text), C.Error) << C.Text.toStdString();
}

TEST(ExprScanner, StringLiteralKeepsFirst512Characters) {
    const QString Content = QString(511, 'a') + "''" + QString(100, 'b');
    EXPECT_QEQ(ScanAll('\'' + Content + "' 1"), "str:" + QString(511, 'a') + "' num:1");
}

TEST(ExprScanner, EndRepeatsAndDisplayForms) {
    TExprScanner Scanner;
    Scanner.SetSourceText("abc 'x''y' 1 +");
    Scanner.GetNextToken();
    EXPECT_QEQ(Scanner.TokenDisplayStr(), "'abc'");
    EXPECT_TRUE(Scanner.TokenSymbolIs(u"ABC"));
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"AB"));
    Scanner.GetNextToken();
    EXPECT_QEQ(Scanner.TokenDisplayStr(), "''x''y''");
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"x'y")); // a string is not a symbol
    Scanner.GetNextToken();
    Scanner.GetNextToken();
    for (int I = 0; I < 3; ++I) {
        Scanner.GetNextToken();
        EXPECT_EQ(Scanner.Token(), etEnd);
        EXPECT_QEQ(Scanner.TokenDisplayStr(), "'abc 'x''y' 1 +'");
    }
}

TEST(ExprScanner, SymbolMatchFoldsOnlyAsciiLetters) {
    TExprScanner Scanner;
    for (const char* Text : {"AND", "And", "and"}) {
        Scanner.SetSourceText(Text);
        Scanner.GetNextToken();
        EXPECT_TRUE(Scanner.TokenSymbolIs(u"AND")) << Text;
    }
    Scanner.SetSourceText("_");
    Scanner.GetNextToken();
    EXPECT_FALSE(Scanner.TokenSymbolIs(u"\x7F")); // '_' + 32: no folding beyond a to z
}

TEST(ExprScanner, PeekLeavesTheScannerAlone) {
    TExprScanner Scanner;
    Scanner.SetSourceText("upper ( 'a' )");
    Scanner.GetNextToken();
    TExprToken Next = etUnknown;
    QString NextString = "old";
    Scanner.PeekNextToken(Next, NextString);
    EXPECT_EQ(Next, etLParen);
    EXPECT_TRUE(NextString.isEmpty());
    EXPECT_EQ(Scanner.Token(), etSymbol);
    EXPECT_QEQ(Scanner.TokenString(), "upper");
    Scanner.GetNextToken();
    EXPECT_EQ(Scanner.Token(), etLParen);
}

TEST(ExprScanner, EveryTextStartsWithoutPreviousToken) {
    TExprScanner Scanner;
    Scanner.SetSourceText("1 2");
    Scanner.GetNextToken();
    Scanner.GetNextToken();
    Scanner.SetSourceText("-5");
    Scanner.GetNextToken();
    EXPECT_EQ(Scanner.Token(), etNumber);
    EXPECT_QEQ(Scanner.TokenString(), "-5");
}
