#pragma once

// The errors of the expression language and of its arithmetic, apart from the parser so that
// the scanner, the nodes and the functions can raise them without seeing it.
#include "Platform/Core/AppExceptions.h"

#include <QCoreApplication>
#include <QString>
#include <QStringView>
#include <initializer_list>

// A text that does not convert to the number asked for.
class EConvertError : public EException {
    using EException::EException;
};

// Integer arithmetic (a remainder by zero).
class EIntError : public EException {
    using EException::EException;
};
class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError(QCoreApplication::translate("Expr", "整数除以零。")) {}
};

// Floating point arithmetic, detected explicitly rather than by processor traps.
class EMathError : public EException {
    using EException::EException;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(QCoreApplication::translate("Expr", "浮点数除以零。")) {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(QCoreApplication::translate("Expr", "无效的浮点运算。")) {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(QCoreApplication::translate("Expr", "浮点运算溢出。")) {}
};

// Error codes of the expression language (4002 is not used).
enum TExprErrorCode : int {
    ecInvalidChar = 4001,
    ecUnterminatedString = 4003,
    ecSyntaxAtEnd = 4004,
    ecLParenExpected = 4005,
    ecRParenExpected = 4006,
    ecRParenOrCommaExpected = 4007,
    ecSyntaxError = 4008,
    ecTypeMismatch = 4009,
    ecArgCount = 4010,
    // Too deeply nested or too long to evaluate safely.
    ecTooComplex = 4011,
};

// Message texts, translated when raised; a %s is filled in by RaiseExprErrorFmt.
inline constexpr const char* SExprInvalidChar =
    QT_TRANSLATE_NOOP("Expr", "表达式中出现不正确的字符 '%s'。");
inline constexpr const char* SExprUnterminatedString =
    QT_TRANSLATE_NOOP("Expr", "字符串缺少终结符。");
inline constexpr const char* SExprSyntaxAtEnd = QT_TRANSLATE_NOOP("Expr", "表达式的末尾语法错误。");
inline constexpr const char* SExprLParenExpected =
    QT_TRANSLATE_NOOP("Expr", "此处 \"%s\" 应为 '('。");
inline constexpr const char* SExprRParenExpected =
    QT_TRANSLATE_NOOP("Expr", "此处 \"%s\" 应为 ')'。");
inline constexpr const char* SExprRParenOrCommaExpected =
    QT_TRANSLATE_NOOP("Expr", "此处 \"%s\" 应为 ')' 或 ','。");
inline constexpr const char* SExprSyntaxError = QT_TRANSLATE_NOOP("Expr", "此处 %s 有语法错误。");
inline constexpr const char* SExprTypeMismatch = QT_TRANSLATE_NOOP("Expr", "类型不匹配。");
inline constexpr const char* SExprArgCount = QT_TRANSLATE_NOOP("Expr", "函数参数个数错误。");
inline constexpr const char* SExprTooComplex = QT_TRANSLATE_NOOP("Expr", "表达式过于复杂。");

// The error of the expression language: a code and a complete message "表达式错误: ...".
class EExprException : public EException {
public:
    EExprException(int ErrorCode, const QString& Message)
        : EException(Message), FErrorCode(ErrorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// Msg and Fmt are texts of the table above, in their source form.
[[noreturn]] void RaiseExprError(int Code, const char* Msg);
// Each %s of Fmt takes the next of Args.
[[noreturn]] void RaiseExprErrorFmt(int Code, const char* Fmt,
                                    std::initializer_list<QStringView> Args);
QString FormatExprText(QStringView Fmt, std::initializer_list<QStringView> Args);

// Limits that keep a typed line from exhausting the stack or the memory.
// Brackets and function calls nested deeper than this are refused.
inline constexpr int ExprMaxNestingDepth = 256;
// Nodes in one expression (roughly one per number, name, operator or call).
inline constexpr qsizetype ExprMaxNodeCount = 100000;
