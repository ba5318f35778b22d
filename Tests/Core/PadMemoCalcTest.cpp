#include "Core/Expr/PadMemoCalc.h"
#include "ExprTestSupport.h"

TEST(PadMemoCalc, LineBeforeCaret) {
    const struct {
        QString Text;
        qsizetype Caret;
        QString Line;
    } Cases[] = {
        {"", 0, ""},
        {"1+2", 3, "1+2"},
        {"1+2", 1, "1"},
        {"1+2", 0, ""},
        {"a\r\n1+2", 6, "1+2"},
        {"a\r\n1+2", 3, "a\r\n"},        // start of the second line: the line above
        {"a\r\n1+2\r\nb", 8, "1+2\r\n"}, // start of the last line
        {"1+2\r\n\r\n\r\n", 9, "1+2\r\n\r\n\r\n"},
        {"\r\n\r\n", 4, "\r\n\r\n"},
        {"x\r\n\r\n", 2, "x\r"}, // between CR and LF
        {"1+2", 99, "1+2"},
        {"1+2", -1, ""},
    };
    for (const auto& C : Cases)
        EXPECT_QEQ(GetLineBeforeCaret(C.Text, C.Caret), C.Line)
            << C.Text.toStdString() << " @" << C.Caret;
}

TEST(PadMemoCalc, InsertedText) {
    TFormatGuard Format;
    TExprParser Parser;
    const struct {
        QString Line, Insert;
    } Cases[] = {
        {"1+2", " = 3\r\n"},      {"1+2 =", " 3\r\n"},
        {"1+2 = ", "3\r\n"},      {"1+2 ", "= 3\r\n"},
        {"10/4", " = 2.5\r\n"},   {"upper('ab')", " = 'AB'\r\n"},
        {"1+2\r\n", " = 3\r\n"}, // caret on the empty line below
        {"\t 1+2\t", " = 3\r\n"}, {"", ""},
        {" \t\r\n", ""},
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
        {"1+", "表达式错误: 此处 '1+' 有语法错误。"},
        {"=", "表达式错误: 此处 '' 有语法错误。"},
        {"1+2==", "表达式错误: 此处 '1+2=' 有语法错误。"},
        {"1/0", "浮点数除以零。"},
    };
    for (const auto& C : Cases) {
        try {
            CalculateLineText(C.Line, Parser);
            ADD_FAILURE() << "no error for " << C.Line.toStdString();
        } catch (const EException& E) {
            EXPECT_QEQ(E.Message(), C.Message) << C.Line.toStdString();
        }
    }
    EXPECT_QEQ(CalculateLineText("-5 + 1", Parser), " = -4\r\n");
}
