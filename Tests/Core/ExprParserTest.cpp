/*
 * Runs expression texts through the parser and compares the displayed result or the error message,
 * and in places the error code, with a fixed expectation. Calc catches the exception and returns
 * its message, so results and failures can share one table. ExpectCases sends its whole table
 * through one parser, while Calc and ErrorCodeOf make a new one when given only a text. A
 * TFormatGuard has to exist before the parsing it should affect, because the decimal separator
 * changes how digits, dots and commas are split.
 */
#include "ExprTestSupport.h"

using namespace Qt::StringLiterals;

// Grammar, precedence, keywords and literals.
TEST(ExprParser, GrammarAndPrecedence) {
    TFormatGuard Format;
    // Several cases change their result if the grouping changes. In `true or false and false` the
    // and goes first and gives True, where left to right would give False. In `2 + 7 % 3 * 2`, %
    // and * share one level: 1, then 2, then 4. `not 1 = 2` negates the whole comparison, yet in
    // `not (1 = 1) or true` the not ends before the or, since covering both would give False.
    ExpectCases({
        {u"1 + 2 * 3"_s, u"7"_s},
        {u"(1 + 2) * 3"_s, u"9"_s},
        {u"2 * -3"_s, u"-6"_s},
        {u"10 - 2 - 3"_s, u"5"_s},
        {u"3-1"_s, u"2"_s},
        {u"3 - -1"_s, u"4"_s},
        {u"(-1)"_s, u"-1"_s},
        {u"100 / 10 / 5"_s, u"2"_s},
        {u"7 % 3"_s, u"1"_s},
        {u"2 + 7 % 3 * 2"_s, u"4"_s},
        {u"1 < 2 and 3 > 2"_s, u"True"_s},
        {u"not 1 = 2"_s, u"True"_s},
        {u"not (1 = 1) or true"_s, u"True"_s},
        {u"true or false and false"_s, u"True"_s},
        {u"(true or false) and false"_s, u"False"_s},
        {u"1 + 1 = 2"_s, u"True"_s},
        {u"'a' + 'b'"_s, u"'ab'"_s},
        {u"upper('a')"_s, u"'A'"_s},
        {u"UPPER('a') + Upper('b') + upper('c')"_s, u"'ABC'"_s},
        {u"upper('a',)"_s, u"'A'"_s},
        {u"upper('a',"_s, u"'A'"_s},
        {u"TRUE = true"_s, u"True"_s},
        {u"False"_s, u"False"_s},
        {u"'B' > 'a'"_s, u"False"_s},
        {u"((((7))))"_s, u"7"_s},
        {u" \t7\r\n"_s, u"7"_s},
    });
}

TEST(ExprParser, NumberLiterals) {
    TFormatGuard Format;
    // The minus belongs to the literal, so -2147483648 still fits a 32-bit Integer and takes %,
    // while 2147483648 is one too large, becomes a Float and is refused. An exponent makes a Float
    // too, even for the whole value 1e3. A value too small for a double becomes 0, but one too
    // large is an error.
    ExpectCases({
        {u"2147483647 % 2"_s, u"1"_s},                        // Integer
        {u"-2147483648 % 3"_s, u"-2"_s},                      // Integer
        {u"2147483648 % 2"_s, u"表达式错误: 类型不匹配。"_s}, // Float
        {u"1e3 % 2"_s, u"表达式错误: 类型不匹配。"_s},
        {u"2147483648"_s, u"2147483648"_s},
        {u"1e3"_s, u"1000"_s},
        {u"5."_s, u"5"_s},
        {u"-.5"_s, u"-0.5"_s},
        {u"1e-400"_s, u"0"_s},
        {u"1.2.3"_s, u"'1.2.3' 不是有效的浮点数。"_s},
        {u"-"_s, u"'-' 不是有效的浮点数。"_s},
        {u"2e"_s, u"'2e' 不是有效的浮点数。"_s},
        {u"3east"_s, u"'3e' 不是有效的浮点数。"_s},
        {u"1e400"_s, u"'1e400' 不是有效的浮点数。"_s},
    });
}

TEST(ExprParser, CommaDecimalSeparator) {
    TFormatGuard Format(u',');
    ExpectCases({
        {u"1,5 + 1"_s, u"2,5"_s},
        {u"power(2, 3)"_s, u"8"_s},
        {u"power(2,3)"_s, u"表达式错误: 函数参数个数错误。"_s}, // one argument: 2,3
        {u"10 / 4"_s, u"2,5"_s},
        {u"1.5"_s, u"表达式错误: 表达式中出现不正确的字符 '.'。"_s},
    });
}

TEST(ExprParser, SyntaxErrors) {
    TFormatGuard Format;
    const struct {
        QString Expr;
        int Code;
        // For codes 4006 to 4008 the message quotes the token that did not fit, or the whole text
        // once the input has run out: `* 2` names '*', but `1 +` names '1 +'.
        QString Message;
    } Cases[] = {
        {u"1 2"_s, 4004, u"表达式错误: 表达式的末尾语法错误。"_s},
        {u"1 + 2 foo"_s, 4004, u"表达式错误: 表达式的末尾语法错误。"_s},
        {u"(1 + 2"_s, 4006, u"表达式错误: 此处 \"'(1 + 2'\" 应为 ')'。"_s},
        {u"(1 'x'"_s, 4006, u"表达式错误: 此处 \"''x''\" 应为 ')'。"_s},
        {u"1 +"_s, 4008, u"表达式错误: 此处 '1 +' 有语法错误。"_s},
        {u""_s, 4008, u"表达式错误: 此处 '' 有语法错误。"_s},
        {u"* 2"_s, 4008, u"表达式错误: 此处 '*' 有语法错误。"_s},
        {u"abc"_s, 4008, u"表达式错误: 此处 'abc' 有语法错误。"_s},
        {u"upper 'a'"_s, 4008, u"表达式错误: 此处 'upper' 有语法错误。"_s},
        {u"upper"_s, 4008, u"表达式错误: 此处 'upper' 有语法错误。"_s},
        {u"pi"_s, 4008, u"表达式错误: 此处 'pi' 有语法错误。"_s},
        {u"upper("_s, 4008, u"表达式错误: 此处 'upper(' 有语法错误。"_s},
        {u"not not true"_s, 4008, u"表达式错误: 此处 'not' 有语法错误。"_s},
        {u"True = not False"_s, 4008, u"表达式错误: 此处 'not' 有语法错误。"_s},
        {u"upper('a' 'b')"_s, 4007, u"表达式错误: 此处 \"''b''\" 应为 ')' 或 ','。"_s},
        {u"chars('-', 3"_s, 4007, u"表达式错误: 此处 \"'chars('-', 3'\" 应为 ')' 或 ','。"_s},
        {u"upper()"_s, 4010, u"表达式错误: 函数参数个数错误。"_s},
        {u"left('a')"_s, 4010, u"表达式错误: 函数参数个数错误。"_s},
        {u"pi(1)"_s, 4010, u"表达式错误: 函数参数个数错误。"_s},
        {u"upper(1, 2)"_s, 4010, u"表达式错误: 函数参数个数错误。"_s}, // count before types
    };
    // Message and code come from two separate runs, each with a new parser.
    for (const auto& C : Cases) {
        EXPECT_QEQ(Calc(C.Expr), C.Message) << C.Expr.toStdString();
        EXPECT_EQ(ErrorCodeOf(C.Expr), C.Code) << C.Expr.toStdString();
    }
}

TEST(ExprParser, TypeMismatchesAreFoundBeforeEvaluation) {
    // Types follow from operators and functions, not from values: `7 / 1` and `abs(-5)` count as
    // Float, so % refuses them although the values are whole. `1 / 0 + 'a'` proves the order:
    // evaluating first would raise the division error, which is no EExprException, and ErrorCodeOf
    // would return 0.
    for (const char* Expr :
         {"'a' + 1",      "'a' - 'b'",        "'a' * 'b'",       "1 + true",
          "True < False", "'a' = 1",          "1 < 2 < 3",       "7.0 % 2",
          "7 % 2.0",      "7 / 1 % 2",        "abs(-5) % 2",     "power(2, 2) % 2",
          "not 1",        "1 and true",       "true or 1",       "upper(1)",
          "left(1, 2)",   "left('abc', 1.0)", "chars('-', '3')", "sqrt('4')",
          "1 / 0 + 'a'",  "date() > 1"})
        EXPECT_EQ(ErrorCodeOf(QString::fromUtf8(Expr)), 4009) << Expr;
}

TEST(ExprParser, ReusedParserStartsEveryTextAfresh) {
    TFormatGuard Format;
    TExprParser Parser;
    EXPECT_QEQ(Calc(Parser, u"1 +"_s), u"表达式错误: 此处 '1 +' 有语法错误。"_s);
    EXPECT_EQ(Parser.GetResultAsString(), u""_s); // no result after a failure
    EXPECT_QEQ(Calc(Parser, u"-5 + 1"_s), u"-4"_s);
    // This failure leaves a number as the last token read. If the parser remembered it, the minus
    // of the next text would be taken as a subtraction instead of the sign of -5.
    EXPECT_QEQ(Calc(Parser, u"1 2"_s), u"表达式错误: 表达式的末尾语法错误。"_s);
    EXPECT_QEQ(Calc(Parser, u"-5"_s), u"-5"_s);
}

TEST(ExprParser, ResultAsStringAndForDisplay) {
    TFormatGuard Format;
    TExprParser Parser;
    const struct {
        // AsString is the bare text, while ForDisplay puts quotes around a string and doubles
        // those inside it, so an empty string shows as ''.
        QString Expr, AsString, ForDisplay;
    } Cases[] = {
        {u"'it''s'"_s, u"it's"_s, u"'it''s'"_s},
        {u"'' + ''"_s, u""_s, u"''"_s},
        {u"3"_s, u"3"_s, u"3"_s},
        {u"1 = 1"_s, u"True"_s, u"True"_s},
        {u"7 / 2"_s, u"3.5"_s, u"3.5"_s},
        {u"crlf()"_s, u"\r\n"_s, u"'\r\n'"_s},
    };
    for (const auto& C : Cases) {
        // Called without Calc, so an unexpected exception fails the test instead of being compared
        // as text.
        Parser.Execute(C.Expr);
        EXPECT_EQ(Parser.GetResultAsString(), C.AsString) << C.Expr.toStdString();
        EXPECT_EQ(Parser.GetResultForDisplay(), C.ForDisplay) << C.Expr.toStdString();
    }
}

TEST(ExprParser, CaseInsensitiveOption) {
    TExprParser Parser;
    EXPECT_QEQ(Calc(Parser, u"'abc' = 'ABC'"_s), u"False"_s);
    Parser.SetStrCompOptions(scCaseInsensitive);
    EXPECT_QEQ(Calc(Parser, u"'abc' = 'ABC'"_s), u"True"_s);
    EXPECT_QEQ(Calc(Parser, u"'ä' = 'Ä'"_s), u"False"_s); // only A to Z fold
    // The underscore is 95, between 'A' (65) and 'a' (97), so folding to lower case would turn
    // this result into False.
    EXPECT_QEQ(Calc(Parser, u"'_' > 'a'"_s), u"True"_s);  // compared as upper case
}

// Limits that keep a pasted or generated line from taking the program down.
TEST(ExprParser, NestingAndSizeLimits) {
    const QString TooComplex = u"表达式错误: 表达式过于复杂。"_s;
    EXPECT_QEQ(Calc(QString(200, u'(') + u"1"_s + QString(200, u')')), u"1"_s);
    EXPECT_QEQ(Calc(QString(100000, u'(') + u"1"_s + QString(100000, u')')), TooComplex);
    // Nothing closes these parentheses, so 4011 must be raised while they are still being opened;
    // reaching the end first would give 4006.
    EXPECT_EQ(ErrorCodeOf(QString(257, u'(') + u"1"_s), 4011);
    EXPECT_QEQ(Calc(QString(u"abs("_s).repeated(5000) + u"1"_s), TooComplex);
    EXPECT_QEQ(Calc(QString(u"not ("_s).repeated(5000) + u"true"_s), TooComplex);

    // Long flat expressions are fine up to the node limit (one node per number and operator).
    EXPECT_QEQ(Calc(u"1"_s + QString(u"+1"_s).repeated(40000)), u"40001"_s);
    EXPECT_QEQ(Calc(u"true"_s + QString(u" and true"_s).repeated(30000)), u"True"_s);
    // 50001 numbers and 50000 operators make 100001 nodes, against 80001 in the sum accepted
    // above.
    EXPECT_QEQ(Calc(u"0"_s + QString(u"+1"_s).repeated(50000)), TooComplex);
}
