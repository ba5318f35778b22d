#include "Core/Expr/ExprNodes.h"
#include "ExprTestSupport.h"

TEST(ExprValues, OperatorsPerTypePair) {
    TFormatGuard Format;
    ExpectCases({
        // Integer with Integer: 64-bit, wrapping without an error.
        {"2147483647 * 2147483647 * 4", "-17179869180"},
        {"-2147483648 * -2147483648 * 2", "-9223372036854775808"},
        {"-2147483648 * -2147483648 * 2 - 1", "9223372036854775807"},
        {"-2147483648 * -2147483648 * 2 % -1", "0"},
        {"-7 % 2", "-1"},
        {"7 % -2", "1"},
        {"7 / 2", "3.5"},
        {"6 / 3", "2"},
        // Mixed and Float.
        {"1 + 0.5", "1.5"},
        {"0.1 * 3", "0.3"},
        {"0.1 + 0.2", "0.3"},
        {"1 = 1.0", "True"},
        {"2 > 1.5", "True"},
        {"1.5 < 2", "True"},
        {"2 >= 2.0", "True"},
        {"2 <= 1.9", "False"},
        {"1 <> 1.0", "False"},
        // An Integer beyond 2^53 is compared exactly, not rounded to a double first.
        {"2097152 * 2097152 * 2048 + 1 = 9007199254740992.0", "False"},
        {"2097152 * 2097152 * 2048 + 1 > 9007199254740992.0", "True"},
        {"9007199254740992.0 < 2097152 * 2097152 * 2048 + 1", "True"},
        {"-2147483648 * -2147483648 * 2 = -9223372036854775808.0", "True"},
        // Strings by UTF-16 code units; Booleans with = and <> only.
        {"'abc' < 'abd'", "True"},
        {"'ab' < 'abc'", "True"},
        {"'a' = 'A'", "False"},
        {"'a' <> 'A'", "True"},
        {"'～' > '😀'", "True"}, // U+FF5E against a surrogate pair starting D83D
        {"'x' + ''", "'x'"},
        {"'' + ''", "''"},
        {"true = true", "True"},
        {"true <> false", "True"},
        // ABS and POWER may turn out Integer inside a Float-typed operator.
        {"abs(-5) + 1", "6"},
        {"abs(-5) * 2", "10"},
        {"abs(-5) - 0.5", "4.5"},
        {"power(2, 10) + 1", "1025"},
        {"abs(-5) = 5", "True"},
        // Alone they keep the Integer (through a double, so the last digit goes); inside an
        // operator typed Float the result is a Float.
        {"abs(-2147483647 * 2147483647)", "4611686014132420608"},
        {"abs(-2147483647 * 2147483647) * 1", "4.61168601413242E18"},
        {"power(2, 62)", "4611686018427387904"},
        {"power(2, 62) - 1", "4.61168601842739E18"},
    });
}

TEST(ExprValues, ShortCircuit) {
    TFormatGuard Format;
    ExpectCases({
        {"false and 1 / 0 = 1", "False"},
        {"true or 1 / 0 = 1", "True"},
        {"true and 1 / 0 = 1", "浮点数除以零。"},
        {"false or 1 / 0 = 1", "浮点数除以零。"},
        {"false and 1 / 0 = 1 or true", "True"},
    });
}

TEST(ExprValues, ArithmeticErrors) {
    TFormatGuard Format;
    ExpectCases({
        {"1 / 0", "浮点数除以零。"},
        {"1.5 / 0", "浮点数除以零。"},
        {"-1 / 0.0", "浮点数除以零。"},
        {"0 / 0", "无效的浮点运算。"},
        {"7 % 0", "整数除以零。"},
        {"1e308 * 10", "浮点运算溢出。"},
        {"1e300 * 1e300", "浮点运算溢出。"},
        {"1e308 + 1e308", "浮点运算溢出。"},
        {"-1e308 - 1e308", "浮点运算溢出。"},
        {"1e308 / 0.1", "浮点运算溢出。"},
        {"1e-300 * 1e-300", "0"}, // underflow is no error
        {"abs(-2147483648 * -2147483648 * 2)", "无效的浮点运算。"},
    });
    // Arithmetic errors are not expression errors but share their base.
    TExprParser Parser;
    EXPECT_THROW(Parser.Execute("1 / 0"), EZeroDivide);
    EXPECT_THROW(Parser.Execute("7 % 0"), EDivByZero);
    EXPECT_THROW(Parser.Execute("1.2.3"), EConvertError);
}

TEST(ExprValues, FloatToText) {
    TFormatGuard Format;
    const struct {
        double Value;
        QString Text;
    } Cases[] = {
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"}, // rounding carries into the next power of ten
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-5, "-1.5E-5"},
        {0.000999999999999999999, "0.001"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e-300, "1E-300"},
        {-2.5, "-2.5"},
        {2.0, "2"},
        {0.0, "0"},
        {-0.0, "0"},
        {3.141592653589793, "3.14159265358979"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ExprFloatToStr(C.Value), C.Text) << C.Value;

    TFormatGuard Comma(',');
    EXPECT_QEQ(ExprFloatToStr(0.5), "0,5");
    EXPECT_QEQ(ExprFloatToStr(-1.25e-7), "-1,25E-7");
}

TEST(ExprValues, CompareStrings) {
    EXPECT_EQ(CompareStrings(u"", u"", {}), 0);
    EXPECT_EQ(CompareStrings(u"a", u"", {}), 1);
    EXPECT_EQ(CompareStrings(u"B", u"a", {}), -1);
    EXPECT_EQ(CompareStrings(u"B", u"a", scCaseInsensitive), 1);
    EXPECT_EQ(CompareStrings(u"Straße", u"STRAßE", scCaseInsensitive), 0);
}

// All text of one expression together is bounded, not only each value.
TEST(ExprValues, TextBudget) {
    TFormatGuard Format;
    ExpectCases({
        {"len(chars('x', 16000000))", "16000000"},
        {"len(chars('x', 16777216))", "内存不足。"}, // the literal counts too
        {"len(chars('x', 16777216) + 'y')", "内存不足。"},
        {"len(chars('x', 16777000)) + len(upper(chars('x', 1000)))", "内存不足。"},
        {"len(chars('x', 8000000)) + len(chars('y', 8000000))", "16000000"},
        {"chars('ab', 2147483647 * 4)", "内存不足。"},
        {"chars('ab', 2147483647 * 2147483647)", "内存不足。"},
    });
}
