/*
 * Stores the values of an expression tree and computes them. Evaluation works out the operands
 * first and writes each result back into its operator or call node, so the root ends up with the
 * value of the whole expression. The operand types found at that moment pick a comparison,
 * integer, floating point or string path; a pair that fits none leaves the result node as it was,
 * so types have to be checked while parsing. Links between nodes own nothing: one list per
 * expression allocates the nodes, limits their number and text, and frees them together.
 */
#include "Core/Expr/ExprNodes.h"

#include "Core/Expr/ExprErrors.h"
#include "Core/Expr/ExprFunctions.h"
#include "Core/FormatSettings.h"
#include "Platform/Core/AppExceptions.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace {

constexpr double Two63 = 9223372036854775808.0;

// Truncates toward zero; a value that does not fit into 64 bits is an invalid operation.
qint64 TruncToInt64(double Value) {
    // Written as a negated range test so that a NaN, for which both comparisons are false, throws
    // as well. -2^63 is a valid qint64, 2^63 is one too many.
    if (!(Value >= -Two63 && Value < Two63))
        throw EInvalidOp();
    return qint64(Value);
}

// Compares instead of subtracting, which could overflow for 64-bit values far apart.
template <typename T> int Compare3(T A, T B) {
    return A < B ? -1 : (A > B ? 1 : 0);
}

// Compares an Integer with a Float without rounding the Integer to a double first.
int CompareIntFloat(qint64 I, double D) {
    // Every qint64 lies below 2^63, so the Integer is the smaller one. The two range tests also
    // keep the cast below defined.
    if (D >= Two63)
        return -1;
    if (D < -Two63)
        return 1;
    const qint64 Whole = qint64(D); // exact: |D| < 2^63
    // Different whole parts decide at once: -4 against -3.5 has Whole -3, and -4 < -3 gives -1.
    if (I != Whole)
        return Compare3(I, Whole);
    // With equal whole parts the sign of the fraction decides: 3 against 3.5 compares 0 with 0.5
    // and gives -1, -3 against -3.5 compares 0 with -0.5 and gives 1.
    return Compare3(0.0, D - double(Whole)); // the fraction, computed exactly
}

int CompareNumbers(const TExprNode* L, const TExprNode* R) {
    if (L->IsIntegerType() && R->IsIntegerType())
        return Compare3(L->AsInteger(), R->AsInteger());
    if (L->IsIntegerType())
        return CompareIntFloat(L->AsInteger(), R->AsFloat());
    // The helper takes the Integer first, so the sides are swapped and the sign is turned back:
    // for 3.5 against 3 it returns -1, which becomes 1.
    if (R->IsIntegerType())
        return -CompareIntFloat(R->AsInteger(), L->AsFloat());
    return Compare3(L->AsFloat(), R->AsFloat());
}

// Reduces the operands to one three-way result that serves all six operators. Options affect
// strings only.
void EvaluateComparison(TExprNode* Result, TExprOperator Op, const TExprNode* L, const TExprNode* R,
                        TStrCompOptions Options) {
    int Cmp;
    if (L->IsNumericType() && R->IsNumericType())
        Cmp = CompareNumbers(L, R);
    else if (L->IsStringType() && R->IsStringType())
        Cmp = CompareStrings(L->AsString(), R->AsString(), Options);
    else if (L->IsBooleanType() && R->IsBooleanType())
        Cmp = Compare3(int(L->AsBoolean()), int(R->AsBoolean()));
    else
        return;
    switch (Op) {
    case eoEQ:
        Result->SetBoolean(Cmp == 0);
        break;
    case eoNE:
        Result->SetBoolean(Cmp != 0);
        break;
    case eoGT:
        Result->SetBoolean(Cmp > 0);
        break;
    case eoLT:
        Result->SetBoolean(Cmp < 0);
        break;
    case eoGE:
        Result->SetBoolean(Cmp >= 0);
        break;
    case eoLE:
        Result->SetBoolean(Cmp <= 0);
        break;
    default:
        break;
    }
}

// Two's complement arithmetic done on unsigned values, so that overflow wraps instead of being
// undefined.
void EvaluateIntegerArithmetic(TExprNode* Result, TExprOperator Op, qint64 L, qint64 R) {
    const quint64 A = quint64(L), B = quint64(R);
    qint64 Value;
    switch (Op) {
    case eoAdd:
        // The highest value plus 1 comes out as the lowest one.
        Value = qint64(A + B);
        break;
    case eoSub:
        Value = qint64(A - B);
        break;
    case eoMul:
        Value = qint64(A * B);
        break;
    case eoMod:
        // Has to be caught before %, where a zero divisor is undefined. The remainder takes the
        // sign of the left operand: -7 % 3 is -1.
        if (R == 0)
            throw EDivByZero();
        Value = R == -1 ? 0 : L % R; // the lowest value % -1 would trap
        break;
    default:
        return;
    }
    // A call of ABS or POWER typed Float may have produced an Integer: keep the parse type.
    if (Result->IsFloatType())
        Result->SetFloat(double(Value));
    else
        Result->SetInteger(Value);
}

// Results pass through CheckFloat or DivideFloat before they are stored, so an infinity or a NaN
// raises an error instead of spreading through the tree.
void EvaluateFloatArithmetic(TExprNode* Result, TExprOperator Op, double A, double B) {
    switch (Op) {
    case eoAdd:
        Result->SetFloat(CheckFloat(A + B));
        break;
    case eoSub:
        Result->SetFloat(CheckFloat(A - B));
        break;
    case eoMul:
        Result->SetFloat(CheckFloat(A * B));
        break;
    case eoDiv:
        Result->SetFloat(DivideFloat(A, B));
        break;
    default:
        break;
    }
}

void EvaluateArithmetic(TExprNode* Result, TExprOperator Op, const TExprNode* L,
                        const TExprNode* R) {
    if (L->IsStringType() && R->IsStringType()) {
        if (Op == eoAdd) {
            // Tested before the joined text is built, so a result that is too long costs no
            // memory. This only tests; SetString does the counting.
            Result->CheckTextLength(qint64(L->AsString().size()) + R->AsString().size());
            Result->SetString(L->AsString() + R->AsString());
        }
    } else if (L->IsIntegerType() && R->IsIntegerType() && Op != eoDiv) {
        EvaluateIntegerArithmetic(Result, Op, L->AsInteger(), R->AsInteger());
    } else if (L->IsNumericType() && R->IsNumericType()) {
        // Also takes the division of two Integers, which the branch above leaves out: 7 / 2 gives
        // 3.5.
        EvaluateFloatArithmetic(Result, Op, L->GetNumericValue(), R->GetNumericValue());
    }
}

} // namespace

// Strings and nodes without a value both give 0 here, which is why DataSize works out the size of
// a string itself.
int DataTypeSize(TExprDataType DataType) {
    switch (DataType) {
    case dtInteger:
    case dtFloat:
        return 8;
    case dtBoolean:
        return 1;
    default:
        return 0;
    }
}

// Folding goes to upper case, which matters for characters between the two alphabets: "_" sorts
// before "a" normally, but after it when case is ignored, because "a" then counts as "A".
int CompareStrings(QStringView S1, QStringView S2, TStrCompOptions Options) {
    const bool IgnoreCase = Options.testFlag(scCaseInsensitive);
    const qsizetype Count = qMin(S1.size(), S2.size());
    for (qsizetype I = 0; I < Count; ++I) {
        char16_t A = S1[I].unicode(), B = S2[I].unicode();
        if (IgnoreCase) {
            A = ExprUpperAscii(A);
            B = ExprUpperAscii(B);
        }
        if (A != B)
            return A < B ? -1 : 1;
    }
    // The common part is equal here, so the shorter text sorts first: "ab" against "abc" gives -1.
    return Compare3(S1.size(), S2.size());
}

// Takes digits and exponent from to_chars and places the separator itself. 1234.5 yields
// "1.23450000000000e+03", so Digits is 12345 and E is 4: four digits go before the separator, one
// after it. The rounding lets 0.1 + 0.2 appear as 0.3.
QString ExprFloatToStr(double Value) {
    // Zero would lose all its digits when trailing zeros are stripped below. Negative zero leaves
    // here too, without a sign.
    if (Value == 0)
        return QStringLiteral("0");
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // "d.dddddddddddddde+XX": the value correctly rounded to 15 significant digits.
    char Buffer[32];
    const auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof(Buffer), std::fabs(Value),
                                         std::chars_format::scientific, 14);
    Q_UNUSED(Ec);
    const char* ExpMark = std::find(Buffer, End, 'e');
    int Exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(ExpMark + 1 + (ExpMark[1] == '+'), End, Exponent);
    QString Digits;
    Digits.reserve(15);
    for (const char* P = Buffer; P < ExpMark; ++P)
        if (*P != '.')
            Digits += QLatin1Char(*P);
    // The first digit of a nonzero value is not 0, so at least one digit remains.
    while (Digits.endsWith(u'0'))
        Digits.chop(1);

    const QChar Separator = FormatSettings().DecimalSeparator;
    const int E = Exponent + 1; // the value is 0.d1d2... x 10^E
    QString Result;
    if (Value < 0)
        Result += u'-';
    if (E >= -3 && E <= 15) {
        // 0.00012 has the exponent -4, so E is -3: three zeros follow the separator, then the
        // digits 12.
        if (E <= 0) {
            Result += u'0';
            Result += Separator;
            Result += QString(-E, u'0');
            Result += Digits;
        } else if (Digits.size() <= E) {
            // The digits end at or before the place of the separator: 100000 has the single digit
            // 1 and E = 6, so five zeros are added and no separator.
            Result += Digits;
            Result += QString(E - Digits.size(), u'0');
        } else {
            Result += QStringView(Digits).left(E);
            Result += Separator;
            Result += QStringView(Digits).mid(E);
        }
    } else {
        Result += Digits.at(0);
        if (Digits.size() > 1) {
            Result += Separator;
            Result += QStringView(Digits).mid(1);
        }
        Result += u'E';
        Result += QString::number(E - 1);
    }
    return Result;
}

double CheckFloat(double Value) {
    if (std::isinf(Value))
        throw EOverflow();
    if (std::isnan(Value))
        throw EInvalidOp();
    return Value;
}

double DivideFloat(double Left, double Right) {
    // Sorted out before dividing, because CheckFloat would see only the infinity of 1/0 and report
    // an overflow.
    if (Right == 0) {
        if (Left == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return CheckFloat(Left / Right);
}

// ---------------------------------------------------------------------------------------------

TExprNode::TExprNode(TExprNodes* ExprNodes) : FExprNodes(ExprNodes) {}

TExprNode::~TExprNode() = default;

int TExprNode::DataSize() const {
    // Capped at INT_MAX so that the size of a very long text does not wrap.
    return FDataType == dtString ? int(qMin<qsizetype>((FString.size() + 1) * 2, INT_MAX))
                                 : DataTypeSize(FDataType);
}

// The list is created with the first argument, which keeps Args() null for a call without any.
void TExprNode::AddArg(TExprNode* Arg) {
    if (!FArgs)
        FArgs = std::make_unique<TExprNodeList>();
    FArgs->push_back(Arg);
}

// A constant already holds its value. A call has its arguments evaluated in order before the
// function runs, so a function cannot leave one out the way AND and OR can.
void TExprNode::Evaluate(TStrCompOptions Options) {
    switch (FKind) {
    case nkConstant:
        break;
    case nkFunction:
        if (FArgs)
            for (TExprNode* Arg : *FArgs)
                Arg->Evaluate(Options);
        EvaluateFunction(this, FFuncType, FArgs.get());
        break;
    case nkOperator:
        if (FOperator != eoUnknown)
            EvaluateOperatorChain(Options);
        break;
    }
}

// A long sum such as 1+2+3+... is a tree that leans to the left as deep as the sum is long.
// Walking that left spine in a loop keeps the stack depth bound to the nesting of brackets and
// calls, which the parser limits, instead of to the length of the expression.
void TExprNode::EvaluateOperatorChain(TStrCompOptions Options) {
    // Filled from the top down and read backward. For 1+2+3 it holds the outer + and then the
    // inner one, with Bottom at 1; the loop below computes 1+2 first and then 3+3.
    QVarLengthArray<TExprNode*, 16> Spine;
    TExprNode* Bottom = this;
    while (Bottom->FKind == nkOperator && Bottom->FOperator != eoUnknown) {
        Spine.append(Bottom);
        Bottom = Bottom->FLeft;
    }
    // Bottom is a constant, a call or an operator of unknown kind here, so this call cannot walk
    // the same spine again.
    Bottom->Evaluate(Options);
    for (auto It = Spine.crbegin(); It != Spine.crend(); ++It) {
        TExprNode* Node = *It;
        switch (Node->FOperator) {
        // The operand of NOT is its left side, which is already computed; its right side is null.
        case eoNot:
            break;
        case eoAnd: // the right side runs only when it can change the result
            if (Node->FLeft->AsBoolean())
                Node->FRight->Evaluate(Options);
            break;
        case eoOr:
            if (!Node->FLeft->AsBoolean())
                Node->FRight->Evaluate(Options);
            break;
        default:
            Node->FRight->Evaluate(Options);
            break;
        }
        EvaluateOperator(Node, Node->FOperator, Node->FLeft, Node->FRight, Options);
    }
}

void TExprNode::EvaluateOperator(TExprNode* ResultNode, TExprOperator ExprOperator,
                                 TExprNode* LeftNode, TExprNode* RightNode,
                                 TStrCompOptions Options) {
    switch (ExprOperator) {
    case eoNot:
        if (LeftNode->IsBooleanType())
            ResultNode->SetBoolean(!LeftNode->AsBoolean());
        break;
    case eoAnd:
        // After a false left side the right node has not been evaluated. && does not read it then,
        // and || below does the same after a true left side.
        if (LeftNode->IsBooleanType())
            ResultNode->SetBoolean(LeftNode->AsBoolean() && RightNode->AsBoolean());
        break;
    case eoOr:
        if (LeftNode->IsBooleanType())
            ResultNode->SetBoolean(LeftNode->AsBoolean() || RightNode->AsBoolean());
        break;
    case eoEQ:
    case eoNE:
    case eoGE:
    case eoLE:
    case eoGT:
    case eoLT:
        EvaluateComparison(ResultNode, ExprOperator, LeftNode, RightNode, Options);
        break;
    case eoAdd:
    case eoSub:
    case eoMul:
    case eoDiv:
    case eoMod:
        EvaluateArithmetic(ResultNode, ExprOperator, LeftNode, RightNode);
        break;
    case eoUnknown:
        break;
    }
}

void TExprNode::EvaluateFunction(TExprNode* ResultNode, TExprFuncType FuncType,
                                 const TExprNodeList* ArgNodes) {
    TExprFunctions::EvaluateFunction(ResultNode, FuncType, ArgNodes);
}

// Integers beyond 2^53 may be rounded here. A String or Boolean gives 0.
double TExprNode::GetNumericValue() const {
    if (IsIntegerType())
        return double(FValue.Integer);
    return AsFloat();
}

// The setters change type and value together, because the type tells which union member may be
// read.
void TExprNode::SetInteger(qint64 Value) {
    FDataType = dtInteger;
    FValue.Integer = Value;
}

void TExprNode::SetFloat(double Value) {
    FDataType = dtFloat;
    FValue.Float = Value;
}

void TExprNode::SetBoolean(bool Value) {
    FDataType = dtBoolean;
    FValue.Boolean = Value;
}

void TExprNode::SetString(const QString& Value) {
    // Charged first, so a refused text leaves the old type and value in place. Overwriting a text
    // gives nothing back to the budget.
    FExprNodes->UseText(Value.size());
    FDataType = dtString;
    FString = Value;
}

void TExprNode::CheckTextLength(qint64 Length) const {
    FExprNodes->CheckText(Length);
}

void TExprNode::SetNumbericValue(TExprDataType DataType, double Value) {
    Q_ASSERT_X(DataType == dtInteger || DataType == dtFloat, "SetNumbericValue",
               "a number is stored as Integer or Float");
    // Truncation throws before the node is changed. 2.9 is stored as 2 and -2.9 as -2.
    if (DataType == dtInteger)
        SetInteger(TruncToInt64(Value));
    else
        SetFloat(Value);
}

QVariant TExprNode::AsValue() const {
    switch (FDataType) {
    case dtString:
        return FString;
    case dtInteger:
        return QVariant::fromValue(FValue.Integer);
    case dtFloat:
        return FValue.Float;
    case dtBoolean:
        return FValue.Boolean;
    // A node without a value gives an empty text, not an invalid QVariant.
    default:
        return QString();
    }
}

QString TExprNode::AsValueString() const {
    switch (FDataType) {
    case dtString:
        return FString;
    case dtInteger:
        return QString::number(FValue.Integer);
    case dtFloat:
        return ExprFloatToStr(FValue.Float);
    case dtBoolean:
        return FValue.Boolean ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QString();
    }
}

// Puts quotes around strings only and doubles the quotes inside: it's becomes 'it''s'.
QString TExprNode::AsDisplayString() const {
    if (!IsStringType())
        return AsValueString();
    QString Quoted = FString;
    Quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + Quoted + u'\'';
}

// ---------------------------------------------------------------------------------------------

TExprNodes::~TExprNodes() {
    Clear();
}

// Follows the allocation list and not the tree, so deep trees need no recursion and nodes that
// never got a parent are freed too. Node pointers taken earlier dangle afterwards.
void TExprNodes::Clear() {
    while (FNodes) {
        TExprNode* Next = FNodes->FNext;
        delete FNodes;
        FNodes = Next;
    }
    FRoot = nullptr;
    FCount = 0;
    FTextLength = 0;
}

void TExprNodes::CheckText(qint64 Length) const {
    // FTextLength stays within the limit, so this difference is never negative, while adding
    // Length to it could overflow. A text that fills the budget exactly still fits.
    if (Length > ExprMaxTextLength - FTextLength)
        throw EOutOfMemory();
}

void TExprNodes::UseText(qint64 Length) {
    CheckText(Length);
    FTextLength += Length;
}

TExprNode* TExprNodes::AddNode() {
    if (FCount >= ExprMaxNodeCount)
        RaiseExprError(ecTooComplex, SExprTooComplex);
    auto* Node = new TExprNode(this);
    // Linked in at once, so the node is freed by Clear even if parsing fails before it joins the
    // tree.
    Node->FNext = FNodes;
    FNodes = Node;
    ++FCount;
    return Node;
}

TExprNode* TExprNodes::NewNode(TExprNodeKind NodeKind, TExprDataType DataType,
                               TExprOperator ExprOperator, TExprNode* Left, TExprNode* Right) {
    TExprNode* Node = AddNode();
    Node->FKind = NodeKind;
    Node->FDataType = DataType;
    Node->FOperator = ExprOperator;
    Node->FLeft = Left;
    Node->FRight = Right;
    return Node;
}

TExprNode* TExprNodes::NewFuncNode(const QString& FuncName) {
    TExprNode* Node = AddNode();
    Node->FKind = nkFunction;
    Node->FFuncType = TExprFunctions::GetFunctionType(FuncName);
    // Known before any argument is parsed, which lets the parser check the operators around a call
    // without running it.
    Node->FDataType = TExprFunctions::GetFuncDataType(Node->FFuncType);
    Node->FSymbol = FuncName;
    return Node;
}
