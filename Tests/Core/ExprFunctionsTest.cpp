#include "Core/Expr/ExprFunctions.h"
#include "ExprTestSupport.h"

#include <QDateTime>

TEST(ExprFunctions, TextFunctions) {
    TFormatGuard Format;
    ExpectCases({
        {"chars('-', 80)", '\'' + QString(80, '-') + '\''},
        {"chars('-', 3) + chars('ab', 2) + chars('', 5) + chars('x', 0) + chars('x', -1)",
         "'---abab'"},
        {"crlf() + chars('-', 3) + crlf()", "'\r\n---\r\n'"},
        {"upper('straße 9a')", "'STRAßE 9A'"},
        {"lower('ÄB')", "'Äb'"},
        {"trim(crlf() + ' x ' + crlf())", "'x'"},
        {"trimleft('  x ')", "'x '"},
        {"trimright(' x ' + char(9))", "' x'"},
        {"trim(char(160) + 'x')", "'\u00A0x'"}, // no-break space is above 32
        {"ascii('')", "0"},
        {"ascii('A')", "65"},
        {"ascii('中')", "20013"},
        {"char(65)", "'A'"},
        {"char(65601)", "'A'"},
        {"char(0)", "''"},
        {"char(65536)", "''"},
        {"char(-1)", "'\uFFFF'"},
        {"len('中文')", "2"},
        {"len('😀')", "2"},
        {"left('abc', 0)", "''"},
        {"left('abc', 5)", "'abc'"},
        {"left('abc', -1)", "''"},
        {"right('abc', 2)", "'bc'"},
        {"right('abc', 10)", "'abc'"},
        {"substr('abcdef', 2, 3)", "'bcd'"},
        {"substr('abcdef', 5, 10)", "'ef'"},
        {"substr('abcdef', 2, -1)", "''"},
        {"substr('abcdef', 0, 2)", "'ab'"},
        {"substr('abcdef', -5, 2)", "'ab'"},
        {"substr('abc', 1, 0)", "''"},
        {"substr('abc', 4, 1)", "''"},
        // Integer arguments far outside 32 bits.
        {"substr('abcdef', 2147483647 * 2147483647, 2)", "''"},
        {"substr('abcdef', -2147483647 * 2147483647, 2)", "'ab'"},
        {"substr('abcdef', 3, 2147483647 * 2147483647)", "'cdef'"},
        {"left('abc', 2147483647 * 4)", "'abc'"},
        {"right('abc', -2147483647 * 4)", "''"},
        {"char(65536 * 65536 + 66)", "'B'"},
    });
}

TEST(ExprFunctions, NumericFunctions) {
    TFormatGuard Format;
    ExpectCases({
        {"abs(-5)", "5"},
        {"abs(-2.5)", "2.5"},
        {"pi()", "3.14159265358979"},
        {"pi() = 3.141592653589793", "True"},
        {"round(2.5)", "2"},
        {"round(3.5)", "4"},
        {"round(-2.5)", "-2"},
        {"round(0.5)", "0"},
        {"round(1.5)", "2"},
        {"round(-2.7)", "-3"},
        {"round(7)", "7"},
        {"trunc(-2.7)", "-2"},
        {"trunc(1e19)", "无效的浮点运算。"},
        {"round(-1e19)", "无效的浮点运算。"},
        {"floor(-2.5)", "-3"},
        {"floor(2.5)", "2"},
        {"floor(1e10)", "10000000000"}, // beyond 32 bits: the true floor
        {"floor(1e19)", "无效的浮点运算。"},
        {"sqrt(9)", "3"},
        {"sqrt(9) / 2", "1.5"},
        {"sqrt(2)", "1.4142135623731"},
        {"sqrt(-1)", "无效的浮点运算。"},
        {"power(2, 10)", "1024"},
        {"power(2, 0.5)", "1.4142135623731"},
        {"power(2, -1)", "0"},
        {"power(2.0, -1)", "0.5"},
        {"power(0, 0)", "1"},
        {"power(0, 0.5)", "0"},
        {"power(-2, 3)", "-8"},
        {"power(-8, 1/3)", "无效的浮点运算。"},
        {"power(0, -1)", "浮点数除以零。"},
        {"power(10, 19)", "无效的浮点运算。"},
        {"power(10, 400)", "浮点运算溢出。"},
        {"power(0.5, 2000)", "0"},
        {"power(10, 4294967296.0)", "浮点运算溢出。"},
    });
}

TEST(ExprFunctions, NamesTypesAndChecks) {
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"trimLeft"), efTrimLeft);
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"TRIMLEFTX"), efUnknown);
    EXPECT_EQ(TExprFunctions::GetFunctionType(u"ſqrt"), efUnknown); // long s: no Unicode folding
    EXPECT_FALSE(TExprFunctions::FunctionExists(u""));
    EXPECT_QEQ(TExprFunctions::GetFunctionName(efPower), "POWER");
    EXPECT_QEQ(TExprFunctions::GetFunctionName(efUnknown), "");
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efAbs), dtFloat);
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efFloor), dtInteger);
    EXPECT_EQ(TExprFunctions::GetFuncDataType(efUnknown), dtUnknown);
}

namespace {

int ClockReads = 0;

// 13 January 2023, 21:05:07, one second later at every read.
TExprDateTime FakeClock() {
    const int Second = 7 + ClockReads++;
    return {2023, 1, 13, 21, 5, Second};
}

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
    TFormatGuard Format('.', ':');
    EXPECT_QEQ(Calc("now()"), "'2023-01-13 21:05:07'");
    EXPECT_QEQ(Calc("date()"), "'2023-01-13'");
    EXPECT_QEQ(Calc("time()"), "'21:05:09'");
    TFormatGuard Dots(',', '.');
    EXPECT_QEQ(Calc("now()"), "'2023-01-13 21.05.10'");
}

TEST_F(ExprDateTime, EveryCallReadsTheClock) {
    TFormatGuard Format;
    EXPECT_QEQ(Calc("time() = time()"), "False");
    EXPECT_EQ(ClockReads, 2);
}

TEST(ExprDateTimeSystem, MatchesTheSystemClock) {
    TFormatGuard Format;
    TExprParser Parser;
    const QDateTime Before = QDateTime::currentDateTime();
    Parser.Execute("date() + ' ' + time()");
    const QDateTime After = QDateTime::currentDateTime();
    const QString Result = Parser.GetResultAsString();
    EXPECT_TRUE(Result == Before.toString("yyyy-MM-dd HH:mm:ss") ||
                Result == After.toString("yyyy-MM-dd HH:mm:ss"))
        << Result.toStdString();
}
