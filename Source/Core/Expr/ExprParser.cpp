/*
 * Turns the text of an expression into a tree of typed nodes by recursive descent and then
 * evaluates it. The precedence rules run from OR, the loosest, through AND, NOT, comparisons, sums
 * and products down to single operands; each starts on its first token and leaves the token after
 * its last one current. Types are checked while the tree grows, so a mismatch is reported even in
 * a part that evaluation would skip. Number literals are converted here too, with the locale's
 * decimal separator. The result getters read the root, and only after a run that ended without an
 * exception.
 */
#include "Core/Expr/ExprParser.h"

#include "Core/Expr/ExprFunctions.h"
#include "Core/FormatSettings.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <string>

#include <QCoreApplication>

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit, so AppendDigits can narrow them to char
// without loss.
bool IsDigit(QChar C) {
    return C >= u'0' && C <= u'9';
}

// Optional "-", then decimal digits, within the signed 32-bit range.
bool IsInt32Literal(QStringView Text, qint64& Value) {
    const bool Negative = Text.startsWith(u'-');
    const QStringView Digits = Text.mid(Negative ? 1 : 0);
    if (Digits.isEmpty())
        return false;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    const qint64 Limit = Negative ? 2147483648LL : 2147483647LL;
    qint64 Result = 0;
    for (QChar C : Digits) {
        if (!IsDigit(C))
            return false;
        // The limit is tested after each digit, so Result stays far inside 64 bits however long
        // the text is.
        Result = Result * 10 + (C.unicode() - u'0');
        if (Result > Limit)
            return false;
    }
    // Written on success only; after false the caller must not read it.
    Value = Negative ? -Result : Result;
    return true;
}

// Moves Pos past the digits and returns their number, so 0 tells the caller that digits are
// missing.
qsizetype AppendDigits(QStringView Text, qsizetype& Pos, std::string& Ascii) {
    const qsizetype Start = Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos]))
        Ascii += char(Text[Pos++].unicode());
    return Pos - Start;
}

// Beyond the range of a double a number is refused; below it it becomes zero or subnormal.
bool ConvertOutOfRange(const std::string& Ascii, double& Value) {
    // The C locale keeps "." as the decimal point whatever locale the process uses. It is created
    // on the first call and then kept.
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const double Result = strtod_l(Ascii.c_str(), nullptr, CLocale);
    // 1E400 becomes infinity and is refused, while 1E-400 becomes 0 and is accepted. from_chars
    // reports both with the same error, hence this second conversion.
    if (std::isinf(Result))
        return false;
    Value = Result;
    return true;
}

// The locale's number form: [-]digits[<separator>digits][(E|e)[+|-]digits], with digits on at
// least one side of the separator.
bool TextToFloat(QStringView Text, QChar Separator, double& Value) {
    // The number is rebuilt with "." because from_chars knows no other separator. With a comma as
    // the separator, "-,5E+3" becomes "-0.5e+3", which is -500.
    std::string Ascii;
    Ascii.reserve(size_t(Text.size()) + 2);
    qsizetype Pos = 0;
    if (Text.startsWith(u'-')) {
        Ascii += '-';
        ++Pos;
    }
    const qsizetype Whole = AppendDigits(Text, Pos, Ascii);
    qsizetype Fraction = 0;
    if (Pos < Text.size() && Text[Pos] == Separator) {
        ++Pos;
        std::string Digits = Whole == 0 ? "0." : ".";
        Fraction = AppendDigits(Text, Pos, Digits);
        // A separator without digits after it is dropped, so "1," is read as 1.
        if (Fraction > 0)
            Ascii += Digits;
    }
    // Refuses a lone sign or separator.
    if (Whole + Fraction == 0)
        return false;
    if (Pos < Text.size() && (Text[Pos] == u'E' || Text[Pos] == u'e')) {
        Ascii += 'e';
        ++Pos;
        if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-'))
            Ascii += char(Text[Pos++].unicode());
        // The exponent needs at least one digit: "1E" and "1E+" are refused.
        if (AppendDigits(Text, Pos, Ascii) == 0)
            return false;
    }
    // Whatever is left over, such as a second separator, makes the whole text invalid.
    if (Pos != Text.size())
        return false;
    const char* Begin = Ascii.data();
    const auto [End, Ec] = std::from_chars(Begin, Begin + Ascii.size(), Value);
    if (Ec == std::errc::result_out_of_range)
        return ConvertOutOfRange(Ascii, Value);
    return Ec == std::errc() && End == Begin + Ascii.size();
}

} // namespace

// ---------------------------------------------------------------------------------------------

TExprParser::TExprParser()
    : FScanner(std::make_unique<TExprScanner>()), FExprNodes(std::make_unique<TExprNodes>()) {}

TExprParser::~TExprParser() = default;

void TExprParser::Execute(const QString& ExprText) {
    // Lowered before anything can throw, so a failed run does not leave the getters reading a tree
    // that is half built or was freed by Clear.
    FHasResult = false;
    try {
        FExprNodes->Clear();
        // An exception skips the decrement in ParseExpression, so a failed run can leave a count
        // behind.
        FDepth = 0;
        FScanner->SetSourceText(ExprText);
        FScanner->GetNextToken();
        FExprNodes->SetRoot(ParseExpression());
        // Parsing stops at the first token that cannot continue the expression, such as the 2 in
        // "1 2". Without this test the rest would be ignored.
        if (FScanner->Token() != etEnd)
            RaiseExprError(ecSyntaxAtEnd, SExprSyntaxAtEnd);
        FExprNodes->Root()->Evaluate(FStrCompOptions);
    } catch (const std::bad_alloc&) {
        // Gives a failed allocation the same exception type as a used-up text budget.
        throw EOutOfMemory();
    }
    FHasResult = true;
}

QString TExprParser::GetResultAsString() const {
    return FHasResult ? FExprNodes->Root()->AsValueString() : QString();
}

QString TExprParser::GetResultForDisplay() const {
    return FHasResult ? FExprNodes->Root()->AsDisplayString() : QString();
}

// Without a result this is an invalid QVariant, which differs from the empty string of a node
// without a value.
QVariant TExprParser::GetResultValue() const {
    return FHasResult ? FExprNodes->Root()->AsValue() : QVariant();
}

// Names the current token in the message, so it has to be called before the scanner moves on. Fmt
// takes that one argument.
void TExprParser::RaiseAtToken(int Code, const char* Fmt) const {
    RaiseExprErrorFmt(Code, Fmt, {FScanner->TokenDisplayStr()});
}

TExprNode* TExprParser::NewConstant(TExprDataType DataType) {
    return FExprNodes->NewNode(nkConstant, DataType, eoUnknown, nullptr, nullptr);
}

TExprNode* TExprParser::NewOperator(TExprOperator Operator, TExprDataType DataType, TExprNode* Left,
                                    TExprNode* Right) {
    return FExprNodes->NewNode(nkOperator, DataType, Operator, Left, Right);
}

// Brackets and call arguments are the only way back into this rule, so counting here bounds
// the depth of the recursion (and of evaluation, see TExprNode::Evaluate).
TExprNode* TExprParser::ParseExpression() {
    if (FDepth >= ExprMaxNestingDepth)
        RaiseExprError(ecTooComplex, SExprTooComplex);
    ++FDepth;
    TExprNode* Node = ParseOr();
    --FDepth;
    return Node;
}

namespace {

// NOT has no right operand, so a null right side passes.
void CheckLogical(const TExprNode* Node) {
    const bool Fits =
        Node->Left()->IsBooleanType() && (!Node->Right() || Node->Right()->IsBooleanType());
    if (!Fits)
        RaiseExprError(ecTypeMismatch, SExprTypeMismatch);
}

// Integer and Float may be mixed, and Booleans can only be tested for equality. 1 < 2 < 3 fails
// here, because its left side 1 < 2 is a Boolean and 3 is a number.
void CheckComparison(const TExprNode* Node) {
    const TExprNode* L = Node->Left();
    const TExprNode* R = Node->Right();
    const bool Fits = (L->IsNumericType() && R->IsNumericType()) ||
                      (L->IsStringType() && R->IsStringType()) ||
                      (L->IsBooleanType() && R->IsBooleanType() &&
                       (Node->Operator() == eoEQ || Node->Operator() == eoNE));
    if (!Fits)
        RaiseExprError(ecTypeMismatch, SExprTypeMismatch);
}

// Gives an arithmetic node its type from its operands.
void CheckArithmetic(TExprNode* Node) {
    const TExprNode* L = Node->Left();
    const TExprNode* R = Node->Right();
    const TExprOperator Op = Node->Operator();
    if (L->IsNumericType() && R->IsNumericType()) {
        // Must agree with EvaluateArithmetic, which divides two Integers as floating point: 6 / 3
        // is the Float 2.
        const bool Float = L->IsFloatType() || R->IsFloatType() || Op == eoDiv;
        // The remainder exists for two Integers only; the floating point path has no case for it.
        if (Op == eoMod && Float)
            RaiseExprError(ecTypeMismatch, SExprTypeMismatch);
        Node->SetTypeForParse(Float ? dtFloat : dtInteger);
    } else if (L->IsStringType() && R->IsStringType() && Op == eoAdd) {
        Node->SetTypeForParse(dtString);
    } else {
        RaiseExprError(ecTypeMismatch, SExprTypeMismatch);
    }
}

} // namespace

TExprNode* TExprParser::ParseOr() {
    return ParseBinary(&TExprParser::ParseAnd, eoOr, eoOr);
}

TExprNode* TExprParser::ParseAnd() {
    return ParseBinary(&TExprParser::ParseNot, eoAnd, eoAnd);
}

// NOT binds more loosely than a comparison, so NOT 1 = 2 negates 1 = 2. Its operand is a
// comparison and not another NOT, which keeps this rule from calling itself; a second NOT needs
// brackets.
TExprNode* TExprParser::ParseNot() {
    if (!FScanner->TokenSymbolIs(u"NOT"))
        return ParseComparison();
    FScanner->GetNextToken();
    TExprNode* Node = NewOperator(eoNot, dtBoolean, ParseComparison(), nullptr);
    CheckLogical(Node);
    return Node;
}

TExprNode* TExprParser::ParseComparison() {
    return ParseBinary(&TExprParser::ParseAdditive, eoEQ, eoLT);
}

TExprNode* TExprParser::ParseAdditive() {
    return ParseBinary(&TExprParser::ParseMultiplicative, eoAdd, eoSub);
}

TExprNode* TExprParser::ParseMultiplicative() {
    return ParseBinary(&TExprParser::ParsePrimary, eoMul, eoMod);
}

// One precedence level: operands of the next tighter level joined, left to right, by the
// operators First to Last. Each node is type-checked as soon as it is built.
TExprNode* TExprParser::ParseBinary(TExprNode* (TExprParser::*ParseOperand)(), TExprOperator First,
                                    TExprOperator Last) {
    TExprNode* Left = (this->*ParseOperand)();
    // The node built so far becomes the left operand of the next one: 10-4-3 is grouped as
    // (10-4)-3 and gives 3.
    for (TExprOperator Op = CurrentOperator(); Op >= First && Op <= Last; Op = CurrentOperator()) {
        FScanner->GetNextToken();
        TExprNode* Right = (this->*ParseOperand)();
        if (Op == eoAnd || Op == eoOr) {
            Left = NewOperator(Op, dtBoolean, Left, Right);
            CheckLogical(Left);
        } else if (Op <= eoLT) {
            Left = NewOperator(Op, dtBoolean, Left, Right);
            CheckComparison(Left);
        } else {
            // The type stays unknown until CheckArithmetic derives it from the operands.
            Left = NewOperator(Op, dtUnknown, Left, Right);
            CheckArithmetic(Left);
        }
    }
    return Left;
}

// The binary operator the current token stands for; eoUnknown for any other token.
TExprOperator TExprParser::CurrentOperator() const {
    switch (FScanner->Token()) {
    case etEQ:
        return eoEQ;
    case etNE:
        return eoNE;
    case etGE:
        return eoGE;
    case etLE:
        return eoLE;
    case etGT:
        return eoGT;
    case etLT:
        return eoLT;
    case etAdd:
        return eoAdd;
    case etSub:
        return eoSub;
    case etMul:
        return eoMul;
    case etDiv:
        return eoDiv;
    case etMod:
        return eoMod;
    case etSymbol:
        // AND and OR reach the parser as ordinary symbols, so they are told apart by their text.
        if (FScanner->TokenSymbolIs(u"AND"))
            return eoAnd;
        if (FScanner->TokenSymbolIs(u"OR"))
            return eoOr;
        return eoUnknown;
    default:
        return eoUnknown;
    }
}

TExprNode* TExprParser::ParsePrimary() {
    TExprNode* Node = nullptr;
    switch (FScanner->Token()) {
    case etSymbol: {
        TExprToken Next;
        QString NextString;
        // Looks ahead without consuming: a function name counts as a call only when "(" follows
        // it.
        FScanner->PeekNextToken(Next, NextString);
        if (Next == etLParen && TExprFunctions::FunctionExists(FScanner->TokenString())) {
            Node = ParseFunctionCall();
        } else if (FScanner->TokenSymbolIs(u"TRUE") || FScanner->TokenSymbolIs(u"FALSE")) {
            Node = NewConstant(dtBoolean);
            Node->SetBoolean(FScanner->TokenSymbolIs(u"TRUE"));
        } else {
            RaiseAtToken(ecSyntaxError, SExprSyntaxError);
        }
        break;
    }
    case etNumber:
        Node = NewNumberNode(FScanner->TokenString());
        break;
    case etString:
        Node = NewConstant(dtString);
        // Counts the literal against the text budget, so parsing alone can already use it up.
        Node->SetString(FScanner->TokenString());
        break;
    case etLParen:
        FScanner->GetNextToken();
        // Brackets get no node of their own; the shape of the tree keeps the grouping.
        Node = ParseExpression();
        if (FScanner->Token() != etRParen)
            RaiseAtToken(ecRParenExpected, SExprRParenExpected);
        break;
    default:
        RaiseAtToken(ecSyntaxError, SExprSyntaxError);
    }
    // No case steps past the last token of its operand; this one step does it for constants,
    // brackets and calls alike.
    FScanner->GetNextToken();
    return Node;
}

// Leaves the closing parenthesis (or the end of the text) as the current token.
TExprNode* TExprParser::ParseFunctionCall() {
    // Copied now, because the scanner holds another token by the time the node is created.
    const QString Name = FScanner->TokenString();
    FScanner->GetNextToken();
    if (FScanner->Token() != etLParen)
        RaiseAtToken(ecLParenExpected, SExprLParenExpected);
    FScanner->GetNextToken();
    TExprNode* Node = FExprNodes->NewFuncNode(Name);
    // A comma right before ")" or the end of the text ends the list without another argument.
    if (FScanner->Token() != etRParen) {
        do {
            Node->AddArg(ParseExpression());
            if (FScanner->Token() == etComma)
                FScanner->GetNextToken();
            else if (FScanner->Token() != etRParen)
                RaiseAtToken(ecRParenOrCommaExpected, SExprRParenOrCommaExpected);
        } while (FScanner->Token() != etRParen && FScanner->Token() != etEnd);
    }
    // Runs after the list is complete. The argument types are known by then, since each argument
    // was checked as it was built.
    TExprFunctions::CheckTypeForFunction(Node->FuncType(), Node->Args());
    return Node;
}

// Literals outside 32 bits become Float although Integer arithmetic has 64 bits: 2147483648 is a
// Float, while 2147483647 + 1 is the Integer 2147483648.
TExprNode* TExprParser::NewNumberNode(const QString& Text) {
    qint64 IntValue;
    if (IsInt32Literal(Text, IntValue)) {
        TExprNode* Node = NewConstant(dtInteger);
        Node->SetInteger(IntValue);
        return Node;
    }
    double FloatValue;
    if (!TextToFloat(Text, FormatSettings().DecimalSeparator, FloatValue))
        throw EConvertError(
            FormatExprText(QCoreApplication::translate("Expr", "'%s' 不是有效的浮点数。"), {Text}));
    TExprNode* Node = NewConstant(dtFloat);
    Node->SetFloat(FloatValue);
    return Node;
}
