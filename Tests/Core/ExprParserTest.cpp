#include "ExprTestSupport.h"

// Grammar, precedence, keywords and literals.
TEST(ExprParser, GrammarAndPrecedence) {
    TFormatGuard Format;
    ExpectCases({
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"2 * -3", "-6"},
        {"10 - 2 - 3", "5"},
        {"3-1", "2"},
        {"3 - -1", "4"},
        {"(-1)", "-1"},
        {"100 / 10 / 5", "2"},
        {"7 % 3", "1"},
        {"2 + 7 % 3 * 2", "4"},
        {"1 < 2 and 3 > 2", "True"},
        {"not 1 = 2", "True"},
        {"not (1 = 1) or true", "True"},
        {"true or false and false", "True"},
        {"(true or false) and false", "False"},
        {"1 + 1 = 2", "True"},
        {"'a' + 'b'", "'ab'"},
        {"upper('a')", "'A'"},
        {"UPPER('a') + Upper('b') + upper('c')", "'ABC'"},
        {"upper('a',)", "'A'"},
        {"upper('a',", "'A'"},
        {"TRUE = true", "True"},
        {"False", "False"},
        {"'B' > 'a'", "False"},
        {"((((7))))", "7"},
        {" \t7\r\n", "7"},
    });
}

TEST(ExprParser, NumberLiterals) {
    TFormatGuard Format;
    ExpectCases({
        {"2147483647 % 2", "1"},                        // Integer
        {"-2147483648 % 3", "-2"},                      // Integer
        {"2147483648 % 2", "表达式错误: 类型不匹配。"}, // Float
        {"1e3 % 2", "表达式错误: 类型不匹配。"},
        {"2147483648", "2147483648"},
        {"1e3", "1000"},
        {"5.", "5"},
        {"-.5", "-0.5"},
        {"1e-400", "0"},
        {"1.2.3", "'1.2.3' 不是有效的浮点数。"},
        {"-", "'-' 不是有效的浮点数。"},
        {"2e", "'2e' 不是有效的浮点数。"},
        {"3east", "'3e' 不是有效的浮点数。"},
        {"1e400", "'1e400' 不是有效的浮点数。"},
    });
}

TEST(ExprParser, CommaDecimalSeparator) {
    TFormatGuard Format(',');
    ExpectCases({
        {"1,5 + 1", "2,5"},
        {"power(2, 3)", "8"},
        {"power(2,3)", "表达式错误: 函数参数个数错误。"}, // one argument: 2,3
        {"10 / 4", "2,5"},
        {"1.5", "表达式错误: 表达式中出现不正确的字符 '.'。"},
    });
}

TEST(ExprParser, SyntaxErrors) {
    TFormatGuard Format;
    const struct {
        QString Expr;
        int Code;
        QString Message;
    } Cases[] = {
        {"1 2", 4004, "表达式错误: 表达式的末尾语法错误。"},
        {"1 + 2 foo", 4004, "表达式错误: 表达式的末尾语法错误。"},
        {"(1 + 2", 4006, "表达式错误: 此处 \"'(1 + 2'\" 应为 ')'。"},
        {"(1 'x'", 4006, "表达式错误: 此处 \"''x''\" 应为 ')'。"},
        {"1 +", 4008, "表达式错误: 此处 '1 +' 有语法错误。"},
        {"", 4008, "表达式错误: 此处 '' 有语法错误。"},
        {"* 2", 4008, "表达式错误: 此处 '*' 有语法错误。"},
        {"abc", 4008, "表达式错误: 此处 'abc' 有语法错误。"},
        {"upper 'a'", 4008, "表达式错误: 此处 'upper' 有语法错误。"},
        {"upper", 4008, "表达式错误: 此处 'upper' 有语法错误。"},
        {"pi", 4008, "表达式错误: 此处 'pi' 有语法错误。"},
        {"upper(", 4008, "表达式错误: 此处 'upper(' 有语法错误。"},
        {"not not true", 4008, "表达式错误: 此处 'not' 有语法错误。"},
        {"True = not False", 4008, "表达式错误: 此处 'not' 有语法错误。"},
        {"upper('a' 'b')", 4007, "表达式错误: 此处 \"''b''\" 应为 ')' 或 ','。"},
        {"chars('-', 3", 4007, "表达式错误: 此处 \"'chars('-', 3'\" 应为 ')' 或 ','。"},
        {"upper()", 4010, "表达式错误: 函数参数个数错误。"},
        {"left('a')", 4010, "表达式错误: 函数参数个数错误。"},
        {"pi(1)", 4010, "表达式错误: 函数参数个数错误。"},
        {"upper(1, 2)", 4010, "表达式错误: 函数参数个数错误。"}, // count before types
    };
    for (const auto& C : Cases) {
        EXPECT_QEQ(Calc(C.Expr), C.Message) << C.Expr.toStdString();
        EXPECT_EQ(ErrorCodeOf(C.Expr), C.Code) << C.Expr.toStdString();
    }
}

TEST(ExprParser, TypeMismatchesAreFoundBeforeEvaluation) {
    for (const char* Expr :
         {"'a' + 1",      "'a' - 'b'",        "'a' * 'b'",       "1 + true",
          "True < False", "'a' = 1",          "1 < 2 < 3",       "7.0 % 2",
          "7 % 2.0",      "7 / 1 % 2",        "abs(-5) % 2",     "power(2, 2) % 2",
          "not 1",        "1 and true",       "true or 1",       "upper(1)",
          "left(1, 2)",   "left('abc', 1.0)", "chars('-', '3')", "sqrt('4')",
          "1 / 0 + 'a'",  "date() > 1"})
        EXPECT_EQ(ErrorCodeOf(Expr), 4009) << Expr;
}

TEST(ExprParser, ReusedParserStartsEveryTextAfresh) {
    TFormatGuard Format;
    TExprParser Parser;
    EXPECT_QEQ(Calc(Parser, "1 +"), "表达式错误: 此处 '1 +' 有语法错误。");
    EXPECT_EQ(Parser.GetResultAsString(), ""); // no result after a failure
    EXPECT_QEQ(Calc(Parser, "-5 + 1"), "-4");
    EXPECT_QEQ(Calc(Parser, "1 2"), "表达式错误: 表达式的末尾语法错误。");
    EXPECT_QEQ(Calc(Parser, "-5"), "-5");
}

TEST(ExprParser, ResultAsStringAndForDisplay) {
    TFormatGuard Format;
    TExprParser Parser;
    const struct {
        QString Expr, AsString, ForDisplay;
    } Cases[] = {
        {"'it''s'", "it's", "'it''s'"}, {"'' + ''", "", "''"},   {"3", "3", "3"},
        {"1 = 1", "True", "True"},      {"7 / 2", "3.5", "3.5"}, {"crlf()", "\r\n", "'\r\n'"},
    };
    for (const auto& C : Cases) {
        Parser.Execute(C.Expr);
        EXPECT_EQ(Parser.GetResultAsString(), C.AsString) << C.Expr.toStdString();
        EXPECT_EQ(Parser.GetResultForDisplay(), C.ForDisplay) << C.Expr.toStdString();
    }
}

TEST(ExprParser, CaseInsensitiveOption) {
    TExprParser Parser;
    EXPECT_QEQ(Calc(Parser, "'abc' = 'ABC'"), "False");
    Parser.SetStrCompOptions(scCaseInsensitive);
    EXPECT_QEQ(Calc(Parser, "'abc' = 'ABC'"), "True");
    EXPECT_QEQ(Calc(Parser, "'ä' = 'Ä'"), "False"); // only A to Z fold
    EXPECT_QEQ(Calc(Parser, "'_' > 'a'"), "True");  // compared as upper case
}

// Limits that keep a pasted or generated line from taking the program down.
TEST(ExprParser, NestingAndSizeLimits) {
    const QString TooComplex = "表达式错误: 表达式过于复杂。";
    EXPECT_QEQ(Calc(QString(200, '(') + "1" + QString(200, ')')), "1");
    EXPECT_QEQ(Calc(QString(100000, '(') + "1" + QString(100000, ')')), TooComplex);
    EXPECT_EQ(ErrorCodeOf(QString(257, '(') + "1"), 4011);
    EXPECT_QEQ(Calc(QString("abs(").repeated(5000) + "1"), TooComplex);
    EXPECT_QEQ(Calc(QString("not (").repeated(5000) + "true"), TooComplex);

    // Long flat expressions are fine up to the node limit (one node per number and operator).
    EXPECT_QEQ(Calc("1" + QString("+1").repeated(40000)), "40001");
    EXPECT_QEQ(Calc("true" + QString(" and true").repeated(30000)), "True");
    EXPECT_QEQ(Calc("0" + QString("+1").repeated(50000)), TooComplex);
}
