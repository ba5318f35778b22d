/*
 * Checks the memo's calculator in its two steps: GetLineBeforeCaret picks the text to calculate,
 * and CalculateLineText evaluates it with a parser and returns only what is to be inserted after
 * it. Errors come out as exceptions with a message for the user.
 */
#include "Core/Expr/PadMemoCalc.h"
#include "ExprTestSupport.h"

using namespace Qt::StringLiterals;

// A caret at the start of a line takes the line above, line break included, and goes back over
// empty lines to one with text. Positions outside the text are clamped: 99 acts as the end, -1 as
// the start.
TEST(PadMemoCalc, LineBeforeCaret) {
    const struct {
        QString Text;
        qsizetype Caret;
        QString Line;
    } Cases[] = {
        {u""_s, 0, u""_s},
        {u"1+2"_s, 3, u"1+2"_s},
        {u"1+2"_s, 1, u"1"_s},
        {u"1+2"_s, 0, u""_s},
        {u"a\r\n1+2"_s, 6, u"1+2"_s},
        {u"a\r\n1+2"_s, 3, u"a\r\n"_s},        // start of the second line: the line above
        {u"a\r\n1+2\r\nb"_s, 8, u"1+2\r\n"_s}, // start of the last line
        {u"1+2\r\n\r\n\r\n"_s, 9, u"1+2\r\n\r\n\r\n"_s},
        {u"\r\n\r\n"_s, 4, u"\r\n\r\n"_s},
        {u"x\r\n\r\n"_s, 2, u"x\r"_s}, // between CR and LF
        {u"1+2"_s, 99, u"1+2"_s},
        {u"1+2"_s, -1, u""_s},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(GetLineBeforeCaret(C.Text, C.Caret), C.Line)
            << C.Text.toStdString() << " @" << C.Caret;
}

// Only the missing part is added: "1+2 =" lacks " 3", "1+2 " lacks "= 3". A blank line gives
// nothing.
TEST(PadMemoCalc, InsertedText) {
    TFormatGuard Format;
    TExprParser Parser;
    const struct {
        QString Line, Insert;
    } Cases[] = {
        {u"1+2"_s, u" = 3\r\n"_s},      {u"1+2 ="_s, u" 3\r\n"_s},
        {u"1+2 = "_s, u"3\r\n"_s},      {u"1+2 "_s, u"= 3\r\n"_s},
        {u"10/4"_s, u" = 2.5\r\n"_s},   {u"upper('ab')"_s, u" = 'AB'\r\n"_s},
        {u"1+2\r\n"_s, u" = 3\r\n"_s}, // caret on the empty line below
        {u"\t 1+2\t"_s, u" = 3\r\n"_s}, {u""_s, u""_s},
        {u" \t\r\n"_s, u""_s},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(CalculateLineText(C.Line, Parser), C.Insert) << C.Line.toStdString();
}

TEST(PadMemoCalc, ErrorsReachTheCaller) {
    TFormatGuard Format;
    TExprParser Parser;
    const struct {
        QString Line, Message;
    } Cases[] = {
        {u"1+"_s, u"表达式错误: 此处 '1+' 有语法错误。"_s},
        {u"="_s, u"表达式错误: 此处 '' 有语法错误。"_s},
        {u"1+2=="_s, u"表达式错误: 此处 '1+2=' 有语法错误。"_s},
        {u"1/0"_s, u"浮点数除以零。"_s},
    };
    for (const auto& C : Cases) {
        try {
            CalculateLineText(C.Line, Parser);
            ADD_FAILURE() << "no error for " << C.Line.toStdString();
        } catch (const EException& E) {
            EXPECT_QEQ(E.Message(), C.Message) << C.Line.toStdString();
        }
    }
    // The same parser must still work after the failures above.
    EXPECT_QEQ(CalculateLineText(u"-5 + 1"_s, Parser), u" = -4\r\n"_s);
}
