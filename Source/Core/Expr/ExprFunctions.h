#pragma once

#include "Core/Expr/ExprNodes.h"

#include <QString>
#include <QStringView>

enum TExprFuncType : quint8 {
    efUnknown,
    efUpper,
    efLower,
    efSubStr,
    efTrim,
    efTrimLeft,
    efTrimRight,
    efAscii,
    efChar,
    efLeft,
    efRight,
    efLen,
    efChars,
    efCrLf,
    efDate,
    efTime,
    efNow,
    efAbs,
    efPi,
    efRound,
    efPower,
    efSqrt,
    efFloor,
    efTrunc
};

// The local date and time as DATE, TIME and NOW read it.
struct TExprDateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
using TExprClock = TExprDateTime (*)();
// Tests put a clock of their own in place; null restores the computer's.
void SetExprClock(TExprClock Clock);

// Removes leading and/or trailing characters whose code is 32 or less (blanks, line breaks and
// other control characters).
QString TrimControlChars(const QString& S, bool Leading = true, bool Trailing = true);

// The built-in functions: names, types, argument checks and evaluation. Never instantiated.
class TExprFunctions {
public:
    TExprFunctions() = delete;

    // The name in capitals; empty for efUnknown.
    static QString GetFunctionName(TExprFuncType FuncType);
    // Matches ignoring the case of A to Z; efUnknown when no function has the name.
    static TExprFuncType GetFunctionType(QStringView FuncName);
    static bool FunctionExists(QStringView FuncName);
    static TExprDataType GetFuncDataType(TExprFuncType FuncType);
    // Raises 4010 for a wrong argument count, then 4009 for an argument of the wrong type.
    // ArgNodes null means no arguments.
    static void CheckTypeForFunction(TExprFuncType FuncType, const TExprNodeList* ArgNodes);
    // Computes the call into ResultNode from the evaluated arguments.
    static void EvaluateFunction(TExprNode* ResultNode, TExprFuncType FuncType,
                                 const TExprNodeList* ArgNodes);
};
