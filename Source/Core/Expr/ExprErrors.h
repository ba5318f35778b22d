#pragma once

// The errors of the expression language and of its arithmetic, apart from the parser so that
// the scanner, the nodes and the functions can raise them without seeing it.
#include "Platform/Core/AppExceptions.h"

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
    EDivByZero() : EIntError(QStringLiteral("整数除以零。")) {}
};

// Floating point arithmetic, detected explicitly rather than by processor traps.
class EMathError : public EException {
    using EException::EException;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(QStringLiteral("浮点数除以零。")) {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(QStringLiteral("无效的浮点运算。")) {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(QStringLiteral("浮点运算溢出。")) {}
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

// Message texts; a %s is filled in by RaiseExprErrorFmt.
inline constexpr QStringView SExprInvalidChar = u"表达式中出现不正确的字符 '%s'。";
inline constexpr QStringView SExprUnterminatedString = u"字符串缺少终结符。";
inline constexpr QStringView SExprSyntaxAtEnd = u"表达式的末尾语法错误。";
inline constexpr QStringView SExprLParenExpected = u"此处 \"%s\" 应为 '('。";
inline constexpr QStringView SExprRParenExpected = u"此处 \"%s\" 应为 ')'。";
inline constexpr QStringView SExprRParenOrCommaExpected = u"此处 \"%s\" 应为 ')' 或 ','。";
inline constexpr QStringView SExprSyntaxError = u"此处 %s 有语法错误。";
inline constexpr QStringView SExprTypeMismatch = u"类型不匹配。";
inline constexpr QStringView SExprArgCount = u"函数参数个数错误。";
inline constexpr QStringView SExprTooComplex = u"表达式过于复杂。";

// The error of the expression language: a code and a complete message "表达式错误: ...".
class EExprException : public EException {
public:
    EExprException(int ErrorCode, const QString& Message)
        : EException(Message), FErrorCode(ErrorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

[[noreturn]] void RaiseExprError(int Code, QStringView Msg);
// Each %s of Fmt takes the next of Args.
[[noreturn]] void RaiseExprErrorFmt(int Code, QStringView Fmt,
                                    std::initializer_list<QStringView> Args);
QString FormatExprText(QStringView Fmt, std::initializer_list<QStringView> Args);

// Limits that keep a typed line from exhausting the stack or the memory.
// Brackets and function calls nested deeper than this are refused.
inline constexpr int ExprMaxNestingDepth = 256;
// Nodes in one expression (roughly one per number, name, operator or call).
inline constexpr qsizetype ExprMaxNodeCount = 100000;
