#pragma once

#include <QFlags>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

enum TExprNodeKind : quint8 { nkConstant, nkFunction, nkOperator };

enum TExprOperator : quint8 {
    eoUnknown,
    eoEQ,
    eoNE,
    eoGE,
    eoLE,
    eoGT,
    eoLT,
    eoNot,
    eoAnd,
    eoOr,
    eoAdd,
    eoSub,
    eoMul,
    eoDiv,
    eoMod
};

// Integer is a signed 64-bit integer, Float an IEEE 754 double, String UTF-16 text.
enum TExprDataType : quint8 { dtUnknown, dtString, dtInteger, dtFloat, dtBoolean };

// Declared with its members in ExprFunctions.h.
enum TExprFuncType : quint8;

enum TStrCompOption : unsigned { scCaseInsensitive = 0x1 };
using TStrCompOptions = QFlags<TStrCompOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TStrCompOptions)

class TExprNode;
class TExprNodes;
using TExprNodeList = std::vector<TExprNode*>;

// Text that one expression may produce in all, its literals and every intermediate string
// result together (UTF-16 code units). Beyond it EOutOfMemory ends the evaluation instead of
// the memory of the whole program: intermediate values stay in their nodes until the next
// expression, so a cap per value alone would not bound the total.
inline constexpr qint64 ExprMaxTextLength = 16 * 1024 * 1024;

// Upper case of the letters a to z only, the one case folding the language knows.
inline char16_t ExprUpperAscii(char16_t C) {
    return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C;
}

// Size in bytes of a value of the type (a string's size depends on its length).
int DataTypeSize(TExprDataType DataType);
// Compares by UTF-16 code units (or ignoring the case of A to Z): -1, 0 or 1.
int CompareStrings(QStringView S1, QStringView S2, TStrCompOptions Options);
// 15 significant digits; fixed notation for decimal exponents -3 to 15, otherwise "1.5E-5";
// the locale's decimal separator.
QString ExprFloatToStr(double Value);

// Floating point results are checked explicitly: an infinity is an overflow, a NaN an invalid
// operation, each raised as the matching EMathError.
double CheckFloat(double Value);
double DivideFloat(double Left, double Right);

// One part of a parsed expression (a constant, an operator with its operands, or a call) and
// at the same time the place that holds its value.
class TExprNode {
public:
    explicit TExprNode(TExprNodes* ExprNodes);
    ~TExprNode();
    TExprNode(const TExprNode&) = delete;
    TExprNode& operator=(const TExprNode&) = delete;

    TExprNodeKind Kind() const { return FKind; }
    TExprOperator Operator() const { return FOperator; }
    TExprFuncType FuncType() const { return FFuncType; }
    const QString& Symbol() const { return FSymbol; }
    TExprDataType DataType() const { return FDataType; }
    // Bytes the value occupies: 8, 8, 1, (length + 1) * 2 for a string, 0 without a value.
    int DataSize() const;
    TExprNode* Left() const { return FLeft; }
    TExprNode* Right() const { return FRight; }
    // The arguments of a call; null for a call without arguments.
    const TExprNodeList* Args() const { return FArgs.get(); }
    void AddArg(TExprNode* Arg);

    void Evaluate(TStrCompOptions Options);
    static void EvaluateOperator(TExprNode* ResultNode, TExprOperator ExprOperator,
                                 TExprNode* LeftNode, TExprNode* RightNode,
                                 TStrCompOptions Options);
    static void EvaluateFunction(TExprNode* ResultNode, TExprFuncType FuncType,
                                 const TExprNodeList* ArgNodes);

    bool IsIntegerType() const { return FDataType == dtInteger; }
    bool IsFloatType() const { return FDataType == dtFloat; }
    bool IsStringType() const { return FDataType == dtString; }
    bool IsBooleanType() const { return FDataType == dtBoolean; }
    bool IsNumericType() const { return IsIntegerType() || IsFloatType(); }

    // Values by their current type; reading another type gives 0, false or an empty text.
    qint64 AsInteger() const { return IsIntegerType() ? FValue.Integer : 0; }
    double AsFloat() const { return IsFloatType() ? FValue.Float : 0; }
    bool AsBoolean() const { return IsBooleanType() && FValue.Boolean; }
    const QString& AsString() const { return FString; }
    double GetNumericValue() const;

    void SetTypeForParse(TExprDataType DataType) { FDataType = DataType; }
    void SetInteger(qint64 Value);
    void SetFloat(double Value);
    void SetBoolean(bool Value);
    // Counts the text against the expression's budget (EOutOfMemory when it is used up).
    void SetString(const QString& Value);
    // Throws EOutOfMemory unless Length more code units still fit into the budget; for results
    // that grow, before they are built.
    void CheckTextLength(qint64 Length) const;
    // DataType must be dtInteger or dtFloat. An Integer is truncated toward zero; outside the
    // 64-bit range that raises EInvalidOp.
    void SetNumbericValue(TExprDataType DataType, double Value);

    QVariant AsValue() const;
    QString AsValueString() const;
    QString AsDisplayString() const;

private:
    friend class TExprNodes;
    void EvaluateOperatorChain(TStrCompOptions Options);

    TExprNodes* FExprNodes;
    TExprNode* FNext = nullptr;
    TExprNodeKind FKind = nkConstant;
    TExprOperator FOperator = eoUnknown;
    TExprFuncType FFuncType{}; // efUnknown
    TExprDataType FDataType = dtUnknown;
    QString FSymbol;
    union {
        qint64 Integer;
        double Float;
        bool Boolean;
    } FValue{0};
    QString FString;
    TExprNode* FLeft = nullptr;
    TExprNode* FRight = nullptr;
    std::unique_ptr<TExprNodeList> FArgs;
};

// Owns every node of one expression and knows the root of its tree.
class TExprNodes {
public:
    TExprNodes() = default;
    ~TExprNodes();
    TExprNodes(const TExprNodes&) = delete;
    TExprNodes& operator=(const TExprNodes&) = delete;

    void Clear();
    // Throws EExprException (too complex) beyond ExprMaxNodeCount nodes.
    TExprNode* NewNode(TExprNodeKind NodeKind, TExprDataType DataType, TExprOperator ExprOperator,
                       TExprNode* Left, TExprNode* Right);
    TExprNode* NewFuncNode(const QString& FuncName);

    TExprNode* Root() const { return FRoot; }
    void SetRoot(TExprNode* Value) { FRoot = Value; }
    qsizetype Count() const { return FCount; }
    // The text budget (see ExprMaxTextLength); Clear renews it.
    void CheckText(qint64 Length) const;
    void UseText(qint64 Length);

private:
    TExprNode* AddNode();

    TExprNode* FNodes = nullptr;
    TExprNode* FRoot = nullptr;
    qsizetype FCount = 0;
    qint64 FTextLength = 0;
};
