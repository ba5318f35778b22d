#pragma once

#include "Core/Expr/ExprParser.h"
#include "Core/FormatSettings.h"
#include "Platform/Core/AppExceptions.h"

#include <QString>
#include <gtest/gtest.h>

// Compares as UTF-8 so that a failure shows readable text.
#define EXPECT_QEQ(Actual, Expected)                                                               \
    EXPECT_EQ(QString(Actual).toStdString(), QString(Expected).toStdString())

// Runs one expression: its result for display, or the message of the error it raised.
inline QString Calc(TExprParser& Parser, const QString& Expr) {
    try {
        Parser.Execute(Expr);
        return Parser.GetResultForDisplay();
    } catch (const EException& E) {
        return E.Message();
    }
}

inline QString Calc(const QString& Expr) {
    TExprParser Parser;
    return Calc(Parser, Expr);
}

// The code of the expression error Expr raises; 0 when it raises none (or another kind).
inline int ErrorCodeOf(const QString& Expr) {
    TExprParser Parser;
    try {
        Parser.Execute(Expr);
    } catch (const EExprException& E) {
        return E.ErrorCode();
    } catch (const EException&) {
    }
    return 0;
}

// Fixed separators for the test's duration; the system's again afterwards.
class TFormatGuard {
public:
    explicit TFormatGuard(QChar Decimal = u'.', QChar Time = u':') {
        TFormatSettings Settings;
        Settings.DecimalSeparator = Decimal;
        Settings.TimeSeparator = Time;
        SetFormatSettings(Settings);
    }
    ~TFormatGuard() { ResetFormatSettings(); }
    TFormatGuard(const TFormatGuard&) = delete;
    TFormatGuard& operator=(const TFormatGuard&) = delete;
};

struct TExprCase {
    QString Expr;
    QString Expected; // result for display, or the error message
};

inline void ExpectCases(std::initializer_list<TExprCase> Cases) {
    TExprParser Parser; // one parser for all, as the editor shares one
    for (const TExprCase& C : Cases)
        EXPECT_QEQ(Calc(Parser, C.Expr), C.Expected) << C.Expr.toStdString();
}
