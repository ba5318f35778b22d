#include "Core/Expr/ExprNodes.h"
#include "ExprTestSupport.h"

using namespace Qt::StringLiterals;

TEST(ExprValues, OperatorsPerTypePair) {
    TFormatGuard Format;
    ExpectCases({
        // Integer with Integer: 64-bit, wrapping without an error.
        {u"2147483647 * 2147483647 * 4"_s, u"-17179869180"_s},
        {u"-2147483648 * -2147483648 * 2"_s, u"-9223372036854775808"_s},
        {u"-2147483648 * -2147483648 * 2 - 1"_s, u"9223372036854775807"_s},
        {u"-2147483648 * -2147483648 * 2 % -1"_s, u"0"_s},
        {u"-7 % 2"_s, u"-1"_s},
        {u"7 % -2"_s, u"1"_s},
        {u"7 / 2"_s, u"3.5"_s},
        {u"6 / 3"_s, u"2"_s},
        // Mixed and Float.
        {u"1 + 0.5"_s, u"1.5"_s},
        {u"0.1 * 3"_s, u"0.3"_s},
        {u"0.1 + 0.2"_s, u"0.3"_s},
        {u"1 = 1.0"_s, u"True"_s},
        {u"2 > 1.5"_s, u"True"_s},
        {u"1.5 < 2"_s, u"True"_s},
        {u"2 >= 2.0"_s, u"True"_s},
        {u"2 <= 1.9"_s, u"False"_s},
        {u"1 <> 1.0"_s, u"False"_s},
        // An Integer beyond 2^53 is compared exactly, not rounded to a double first.
        {u"2097152 * 2097152 * 2048 + 1 = 9007199254740992.0"_s, u"False"_s},
        {u"2097152 * 2097152 * 2048 + 1 > 9007199254740992.0"_s, u"True"_s},
        {u"9007199254740992.0 < 2097152 * 2097152 * 2048 + 1"_s, u"True"_s},
        {u"-2147483648 * -2147483648 * 2 = -9223372036854775808.0"_s, u"True"_s},
        // Strings by UTF-16 code units; Booleans with = and <> only.
        {u"'abc' < 'abd'"_s, u"True"_s},
        {u"'ab' < 'abc'"_s, u"True"_s},
        {u"'a' = 'A'"_s, u"False"_s},
        {u"'a' <> 'A'"_s, u"True"_s},
        {u"'～' > '😀'"_s, u"True"_s}, // U+FF5E against a surrogate pair starting D83D
        {u"'x' + ''"_s, u"'x'"_s},
        {u"'' + ''"_s, u"''"_s},
        {u"true = true"_s, u"True"_s},
        {u"true <> false"_s, u"True"_s},
        // ABS and POWER may turn out Integer inside a Float-typed operator.
        {u"abs(-5) + 1"_s, u"6"_s},
        {u"abs(-5) * 2"_s, u"10"_s},
        {u"abs(-5) - 0.5"_s, u"4.5"_s},
        {u"power(2, 10) + 1"_s, u"1025"_s},
        {u"abs(-5) = 5"_s, u"True"_s},
        // Alone they keep the Integer (through a double, so the last digit goes); inside an
        // operator typed Float the result is a Float.
        {u"abs(-2147483647 * 2147483647)"_s, u"4611686014132420608"_s},
        {u"abs(-2147483647 * 2147483647) * 1"_s, u"4.61168601413242E18"_s},
        {u"power(2, 62)"_s, u"4611686018427387904"_s},
        {u"power(2, 62) - 1"_s, u"4.61168601842739E18"_s},
    });
}

TEST(ExprValues, ShortCircuit) {
    TFormatGuard Format;
    ExpectCases({
        {u"false and 1 / 0 = 1"_s, u"False"_s},
        {u"true or 1 / 0 = 1"_s, u"True"_s},
        {u"true and 1 / 0 = 1"_s, u"浮点数除以零。"_s},
        {u"false or 1 / 0 = 1"_s, u"浮点数除以零。"_s},
        {u"false and 1 / 0 = 1 or true"_s, u"True"_s},
    });
}

TEST(ExprValues, ArithmeticErrors) {
    TFormatGuard Format;
    ExpectCases({
        {u"1 / 0"_s, u"浮点数除以零。"_s},
        {u"1.5 / 0"_s, u"浮点数除以零。"_s},
        {u"-1 / 0.0"_s, u"浮点数除以零。"_s},
        {u"0 / 0"_s, u"无效的浮点运算。"_s},
        {u"7 % 0"_s, u"整数除以零。"_s},
        {u"1e308 * 10"_s, u"浮点运算溢出。"_s},
        {u"1e300 * 1e300"_s, u"浮点运算溢出。"_s},
        {u"1e308 + 1e308"_s, u"浮点运算溢出。"_s},
        {u"-1e308 - 1e308"_s, u"浮点运算溢出。"_s},
        {u"1e308 / 0.1"_s, u"浮点运算溢出。"_s},
        {u"1e-300 * 1e-300"_s, u"0"_s}, // underflow is no error
        {u"abs(-2147483648 * -2147483648 * 2)"_s, u"无效的浮点运算。"_s},
    });
    // Arithmetic errors are not expression errors but share their base.
    TExprParser Parser;
    EXPECT_THROW(Parser.Execute(u"1 / 0"_s), EZeroDivide);
    EXPECT_THROW(Parser.Execute(u"7 % 0"_s), EDivByZero);
    EXPECT_THROW(Parser.Execute(u"1.2.3"_s), EConvertError);
}

TEST(ExprValues, FloatToText) {
    TFormatGuard Format;
    const struct {
        double Value;
        QString Text;
    } Cases[] = {
        {1.0 / 3, u"0.333333333333333"_s},
        {2.0 / 3, u"0.666666666666667"_s},
        {0.1 + 0.2, u"0.3"_s},
        {1e14, u"100000000000000"_s},
        {1e15, u"1E15"_s},
        {999999999999999.0, u"999999999999999"_s},
        {999999999999999.9, u"1E15"_s}, // rounding carries into the next power of ten
        {0.0001, u"0.0001"_s},
        {0.00001, u"1E-5"_s},
        {-1.5e-5, u"-1.5E-5"_s},
        {0.000999999999999999999, u"0.001"_s},
        {123456789012345678.0, u"1.23456789012346E17"_s},
        {1e-300, u"1E-300"_s},
        {-2.5, u"-2.5"_s},
        {2.0, u"2"_s},
        {0.0, u"0"_s},
        {-0.0, u"0"_s},
        {3.141592653589793, u"3.14159265358979"_s},
        {1.7976931348623157e308, u"1.79769313486232E308"_s},
        {4.9406564584124654e-324, u"4.94065645841247E-324"_s},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(ExprFloatToStr(C.Value), C.Text) << C.Value;

    TFormatGuard Comma(u',');
    EXPECT_QEQ(ExprFloatToStr(0.5), u"0,5"_s);
    EXPECT_QEQ(ExprFloatToStr(-1.25e-7), u"-1,25E-7"_s);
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
        {u"len(chars('x', 16000000))"_s, u"16000000"_s},
        {u"len(chars('x', 16777216))"_s, u"内存不足。"_s}, // the literal counts too
        {u"len(chars('x', 16777216) + 'y')"_s, u"内存不足。"_s},
        {u"len(chars('x', 16777000)) + len(upper(chars('x', 1000)))"_s, u"内存不足。"_s},
        {u"len(chars('x', 8000000)) + len(chars('y', 8000000))"_s, u"16000000"_s},
        {u"chars('ab', 2147483647 * 4)"_s, u"内存不足。"_s},
        {u"chars('ab', 2147483647 * 2147483647)"_s, u"内存不足。"_s},
    });
}
