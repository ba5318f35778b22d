#pragma once

#include "Core/Expr/ExprErrors.h"
#include "Core/Expr/ExprNodes.h"
#include "Core/Expr/ExprScanner.h"

#include <QString>
#include <QVariant>
#include <memory>

// Parses an expression into a typed tree, checks every operator and call before anything is
// computed, then evaluates it. Reusable: each Execute replaces the previous tree.
class TExprParser {
public:
    TExprParser();
    ~TExprParser();
    TExprParser(const TExprParser&) = delete;
    TExprParser& operator=(const TExprParser&) = delete;

    // Parses and evaluates ExprText. Throws EExprException for syntax and type errors,
    // EConvertError for a malformed number, the arithmetic errors of evaluation (EMathError,
    // EIntError) and EOutOfMemory for a result too large to hold. Every one is an EException.
    void Execute(const QString& ExprText);
    // The result as plain text; empty when the last Execute failed.
    QString GetResultAsString() const;
    // The same, but a string result in single quotes with inner quotes doubled.
    QString GetResultForDisplay() const;
    QVariant GetResultValue() const;

    TStrCompOptions StrCompOptions() const { return FStrCompOptions; }
    void SetStrCompOptions(TStrCompOptions Value) { FStrCompOptions = Value; }

private:
    TExprNode* ParseExpression();
    TExprNode* ParseOr();
    TExprNode* ParseAnd();
    TExprNode* ParseNot();
    TExprNode* ParseComparison();
    TExprNode* ParseAdditive();
    TExprNode* ParseMultiplicative();
    TExprNode* ParsePrimary();
    TExprNode* ParseBinary(TExprNode* (TExprParser::*ParseOperand)(), TExprOperator First,
                           TExprOperator Last);
    TExprOperator CurrentOperator() const;
    TExprNode* ParseFunctionCall();
    TExprNode* NewNumberNode(const QString& Text);
    TExprNode* NewConstant(TExprDataType DataType);
    TExprNode* NewOperator(TExprOperator Operator, TExprDataType DataType, TExprNode* Left,
                           TExprNode* Right);
    [[noreturn]] void RaiseAtToken(int Code, const char* Fmt) const;

    // Declared first so that it is destroyed last: the node store goes first.
    std::unique_ptr<TExprScanner> FScanner;
    std::unique_ptr<TExprNodes> FExprNodes;
    TStrCompOptions FStrCompOptions;
    int FDepth = 0;
    bool FHasResult = false;
};
