/*
 * Evaluates expression strings and compares the printed results, where strings appear in quotes
 * and failed calculations as their message text. The date tests replace the clock with FakeClock,
 * whose counter ClockReads is shared by the whole group and reset by the fixture before each test.
 * The expected seconds therefore depend on the order of the calls within a test.
 */
#include "Core/Expr/ExprFunctions.h"
#include "ExprTestSupport.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// Case changes touch ASCII letters only, and len counts UTF-16 units, so one emoji gives 2. char
// keeps the low 16 bits: 65601 is 65536 + 65 and gives 'A', while 65536 leaves 0 and gives an
// empty string. substr counts from 1 and treats a lower start as 1 without shortening the count,
// so a start of -5 with count 2 still gives 'ab'.
TEST(ExprFunctions, TextFunctions) {
    TFormatGuard Format;
    ExpectCases({
        {u"chars('-', 80)"_s, u'\'' + QString(80, u'-') + u'\''},
        {u"chars('-', 3) + chars('ab', 2) + chars('', 5) + chars('x', 0) + chars('x', -1)"_s,
         u"'---abab'"_s},
        {u"crlf() + chars('-', 3) + crlf()"_s, u"'\r\n---\r\n'"_s},
        {u"upper('straße 9a')"_s, u"'STRAßE 9A'"_s},
        {u"lower('ÄB')"_s, u"'Äb'"_s},
        {u"trim(crlf() + ' x ' + crlf())"_s, u"'x'"_s},
        {u"trimleft('  x ')"_s, u"'x '"_s},
        {u"trimright(' x ' + char(9))"_s, u"' x'"_s},
        {u"trim(char(160) + 'x')"_s, u"'\u00A0x'"_s}, // no-break space is above 32
        {u"ascii('')"_s, u"0"_s},
        {u"ascii('A')"_s, u"65"_s},
        {u"ascii('中')"_s, u"20013"_s},
        {u"char(65)"_s, u"'A'"_s},
        {u"char(65601)"_s, u"'A'"_s},
        {u"char(0)"_s, u"''"_s},
        {u"char(65536)"_s, u"''"_s},
        {u"char(-1)"_s, u"'\uFFFF'"_s},
        {u"len('中文')"_s, u"2"_s},
        {u"len('😀')"_s, u"2"_s},
        {u"left('abc', 0)"_s, u"''"_s},
        {u"left('abc', 5)"_s, u"'abc'"_s},
        {u"left('abc', -1)"_s, u"''"_s},
        {u"right('abc', 2)"_s, u"'bc'"_s},
        {u"right('abc', 10)"_s, u"'abc'"_s},
        {u"substr('abcdef', 2, 3)"_s, u"'bcd'"_s},
        {u"substr('abcdef', 5, 10)"_s, u"'ef'"_s},
        {u"substr('abcdef', 2, -1)"_s, u"''"_s},
        {u"substr('abcdef', 0, 2)"_s, u"'ab'"_s},
        {u"substr('abcdef', -5, 2)"_s, u"'ab'"_s},
        {u"substr('abc', 1, 0)"_s, u"''"_s},
        {u"substr('abc', 4, 1)"_s, u"''"_s},
        // Integer arguments far outside 32 bits.
        {u"substr('abcdef', 2147483647 * 2147483647, 2)"_s, u"''"_s},
        {u"substr('abcdef', -2147483647 * 2147483647, 2)"_s, u"'ab'"_s},
        {u"substr('abcdef', 3, 2147483647 * 2147483647)"_s, u"'cdef'"_s},
        {u"left('abc', 2147483647 * 4)"_s, u"'abc'"_s},
        {u"right('abc', -2147483647 * 4)"_s, u"''"_s},
        {u"char(65536 * 65536 + 66)"_s, u"'B'"_s},
    });
}

// round sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. Integer results must fit 64
// bits, so 1e19 fails. Output shows 15 significant digits, yet comparison uses the full value, as
// the two pi() cases show. power with two integers gives an integer, hence power(2, -1) is 0 but
// power(2.0, -1) is 0.5. The exponent 4294967296.0 must not be cut to 32 bits, which would leave 0
// and a result of 1.
TEST(ExprFunctions, NumericFunctions) {
    TFormatGuard Format;
    ExpectCases({
        {u"abs(-5)"_s, u"5"_s},
        {u"abs(-2.5)"_s, u"2.5"_s},
        {u"pi()"_s, u"3.14159265358979"_s},
        {u"pi() = 3.141592653589793"_s, u"True"_s},
        {u"round(2.5)"_s, u"2"_s},
        {u"round(3.5)"_s, u"4"_s},
        {u"round(-2.5)"_s, u"-2"_s},
        {u"round(0.5)"_s, u"0"_s},
        {u"round(1.5)"_s, u"2"_s},
        {u"round(-2.7)"_s, u"-3"_s},
        {u"round(7)"_s, u"7"_s},
        {u"trunc(-2.7)"_s, u"-2"_s},
        {u"trunc(1e19)"_s, u"无效的浮点运算。"_s},
        {u"round(-1e19)"_s, u"无效的浮点运算。"_s},
        {u"floor(-2.5)"_s, u"-3"_s},
        {u"floor(2.5)"_s, u"2"_s},
        {u"floor(1e10)"_s, u"10000000000"_s}, // beyond 32 bits: the true floor
        {u"floor(1e19)"_s, u"无效的浮点运算。"_s},
        {u"sqrt(9)"_s, u"3"_s},
        {u"sqrt(9) / 2"_s, u"1.5"_s},
        {u"sqrt(2)"_s, u"1.4142135623731"_s},
        {u"sqrt(-1)"_s, u"无效的浮点运算。"_s},
        {u"power(2, 10)"_s, u"1024"_s},
        {u"power(2, 0.5)"_s, u"1.4142135623731"_s},
        {u"power(2, -1)"_s, u"0"_s},
        {u"power(2.0, -1)"_s, u"0.5"_s},
        {u"power(0, 0)"_s, u"1"_s},
        {u"power(0, 0.5)"_s, u"0"_s},
        {u"power(-2, 3)"_s, u"-8"_s},
        {u"power(-8, 1/3)"_s, u"无效的浮点运算。"_s},
        {u"power(0, -1)"_s, u"浮点数除以零。"_s},
        {u"power(10, 19)"_s, u"无效的浮点运算。"_s},
        {u"power(10, 400)"_s, u"浮点运算溢出。"_s},
        {u"power(0.5, 2000)"_s, u"0"_s},
        {u"power(10, 4294967296.0)"_s, u"浮点运算溢出。"_s},
    });
}

TEST(ExprFunctions, NamesTypesAndChecks) {
    // Lookup ignores ASCII case but needs the whole name: one extra letter makes it unknown.
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"trimLeft"), efTrimLeft);
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"TRIMLEFTX"), efUnknown);
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"ſqrt"), efUnknown); // long s: no Unicode folding
    EXPECT_FALSE(TExprFunctions::FunctionExists(u""));
    EXPECT_QEQ(TExprFunctions::GetFunctionName(efPower), u"POWER"_s);
    EXPECT_QEQ(TExprFunctions::GetFunctionName(efUnknown), u""_s);
    // abs is typed as float even though abs(-5) prints 5.
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efAbs), dtFloat);
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efFloor), dtInteger);
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efUnknown), dtUnknown);
}

namespace {

int ClockReads = 0;

// 13 January 2023, 21:05:07, one second later at every read.
TExprDateTime FakeClock() {
    // The first read after a reset gives second 07. The 54th would give 60, so a test must stay
    // below that.
    const int Second = 7 + ClockReads++;
    return {2023, 1, 13, 21, 5, Second};
}

// Installs the fake clock for each test and takes it out again, so that tests outside this fixture
// do not run on the fixed date.
class ExprDateTime : public ::testing::Test {
protected:
    void SetUp() override {
        ClockReads = 0;
        SetExprClock(FakeClock);
    }
    void TearDown() override { SetExprClock(nullptr); }
};

} // namespace

TEST_F(ExprDateTime, FormatsWithTheLocaleTimeSeparator) {
    TFormatGuard Format(u'.', u':');
    EXPECT_QEQ(Calc(u"now()"_s), u"'2023-01-13 21:05:07'"_s);
    // This call uses up the read at second 08 without showing it, which is why time() below prints
    // 09.
    EXPECT_QEQ(Calc(u"date()"_s), u"'2023-01-13'"_s);
    EXPECT_QEQ(Calc(u"time()"_s), u"'21:05:09'"_s);
    // The second argument replaces the colons of the time; the dashes of the date stay.
    TFormatGuard Dots(u',', u'.');
    EXPECT_QEQ(Calc(u"now()"_s), u"'2023-01-13 21.05.10'"_s);
}

TEST_F(ExprDateTime, EveryCallReadsTheClock) {
    TFormatGuard Format;
    // The left side reads 07 and the right side 08, so they differ.
    EXPECT_QEQ(Calc(u"time() = time()"_s), u"False"_s);
    EXPECT_EQ(ClockReads, 2);
}

// A suite name of its own is needed because GoogleTest does not allow TEST and TEST_F in the same
// suite.
TEST(ExprDateTimeSystem, MatchesTheSystemClock) {
    TFormatGuard Format;
    TExprParser Parser;
    const QDateTime Before = QDateTime::currentDateTime();
    Parser.Execute(u"date() + ' ' + time()"_s);
    const QDateTime After = QDateTime::currentDateTime();
    const QString Result = Parser.GetResultAsString();
    // The second may turn while the expression runs, so the result may match the time taken before
    // or the one taken after.
    EXPECT_TRUE(Result == Before.toString(u"yyyy-MM-dd HH:mm:ss"_s) ||
                Result == After.toString(u"yyyy-MM-dd HH:mm:ss"_s))
        << Result.toStdString();
}
