/*
 * Implements the built-in functions of the expression language around one table that holds each
 * function's name, argument letters and result type. A name is first resolved to its
 * TExprFuncType, then CheckTypeForFunction compares the arguments with the table, and only then
 * may EvaluateFunction run, because evaluation reads arguments without checking their number or
 * type again. Evaluation splits into a numeric and a text branch, both of which write into the
 * result node. The date functions read the time through one replaceable clock pointer shared by
 * the whole process.
 */
#include "Core/Expr/ExprFunctions.h"

#include "Core/Expr/ExprErrors.h"
#include "Core/FormatSettings.h"
#include "Platform/Core/AppExceptions.h"

#include <cmath>
#include <ctime>
#include <numbers>
#include <string_view>

namespace {

struct TFuncInfo {
    QStringView Name;
    // One letter per argument: S a String, I an Integer, N an Integer or a Float.
    std::string_view Args;
    // The type announced before evaluation. ABS and POWER are listed as dtFloat, yet
    // EvaluateNumeric passes dtInteger for them when their arguments are integers.
    TExprDataType DataType;
};

// Indexed by TExprFuncType.
constexpr TFuncInfo FuncTable[] = {
    {u"", "", dtUnknown},          {u"UPPER", "S", dtString},  {u"LOWER", "S", dtString},
    {u"SUBSTR", "SII", dtString},  {u"TRIM", "S", dtString},   {u"TRIMLEFT", "S", dtString},
    {u"TRIMRIGHT", "S", dtString}, {u"ASCII", "S", dtInteger}, {u"CHAR", "I", dtString},
    {u"LEFT", "SI", dtString},     {u"RIGHT", "SI", dtString}, {u"LEN", "S", dtInteger},
    {u"CHARS", "SI", dtString},    {u"CRLF", "", dtString},    {u"DATE", "", dtString},
    {u"TIME", "", dtString},       {u"NOW", "", dtString},     {u"ABS", "N", dtFloat},
    {u"PI", "", dtFloat},          {u"ROUND", "N", dtInteger}, {u"POWER", "NN", dtFloat},
    {u"SQRT", "N", dtFloat},       {u"FLOOR", "N", dtInteger}, {u"TRUNC", "N", dtInteger},
};
// Catches a missing or surplus row, but not two rows in the wrong order. A function added after
// efTrunc also needs the loop bound in GetFunctionType moved.
static_assert(std::size(FuncTable) == efTrunc + 1);

bool ArgFits(char Kind, const TExprNode* Arg) {
    switch (Kind) {
    case 'S':
        return Arg->IsStringType();
    case 'I':
        return Arg->IsIntegerType();
    default:
        return Arg->IsNumericType();
    }
}

// ---- Text ----

QString UpperAscii(QString S) {
    for (QChar& C : S)
        C = QChar(ExprUpperAscii(C.unicode()));
    return S;
}

QString LowerAscii(QString S) {
    // Only A to Z change, by the fixed distance of 32 (65 becomes 97); a letter such as É stays as
    // it is.
    for (QChar& C : S)
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + 32);
    return S;
}

// Arguments are 64-bit: limit them before they become positions.
qsizetype ClampCount(qint64 Count, qsizetype Length) {
    // For a text of 5 characters, -3 becomes 0 and 99 becomes 5. Clamping comes before the cast,
    // so a large count cannot wrap where qsizetype is narrower.
    return qsizetype(qBound<qint64>(0, Count, Length));
}

// Start counts from 1. A start below 1 moves to 1 without shortening Count, so SUBSTR('hello', -2,
// 3) gives 'hel'; a start of 6 gives an empty text.
QString SubStr(const QString& S, qint64 Start, qint64 Count) {
    const qsizetype Length = S.size();
    if (Start < 1)
        Start = 1;
    if (Start > Length)
        return QString();
    return S.mid(qsizetype(Start - 1), ClampCount(Count, Length));
}

QString Chars(const TExprNode* Result, const QString& S, qint64 Count) {
    if (Count <= 0 || S.isEmpty())
        return QString();
    // Dividing the limit avoids multiplying first, which could overflow for a huge Count. The
    // empty text has already returned, so the divisor is not zero.
    if (Count > ExprMaxTextLength / S.size())
        throw EOutOfMemory();
    Result->CheckTextLength(S.size() * Count);
    return S.repeated(qsizetype(Count));
}

QString CharText(qint64 Code) {
    // Only the low 16 bits count: 65601 is 65536 + 65 and gives 'A', while 65536 leaves 0 and
    // gives an empty text.
    const auto Unit = char16_t(quint64(Code) & 0xFFFF);
    return Unit == 0 ? QString() : QString(QChar(Unit));
}

// ---- Date and time ----

TExprClock& CustomClock() {
    static TExprClock Clock = nullptr;
    return Clock;
}

// Re-reading the time zone costs more than the rest of a calculation, so a changed system zone
// is picked up within a second rather than on every call.
void RefreshTimeZone() {
    static time_t LastRefresh = 0;
    timespec Now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
    if (LastRefresh == 0 || Now.tv_sec != LastRefresh) {
        // Called explicitly because localtime_r is not required to reread the time zone itself.
        tzset();
        LastRefresh = Now.tv_sec;
    }
}

TExprDateTime SystemClock() {
    RefreshTimeZone();
    const time_t Now = time(nullptr);
    tm Local{};
    localtime_r(&Now, &Local);
    // The tm structure counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday,
            Local.tm_hour,        Local.tm_min,     Local.tm_sec};
}

TExprDateTime ReadClock() {
    return CustomClock() ? CustomClock()() : SystemClock();
}

// Pads on the left and never cuts: 7 at width 2 gives 07, while 12345 at width 4 stays whole.
void AppendPadded(QString& Text, int Value, int Width) {
    const QString Digits = QString::number(Value);
    for (qsizetype I = Digits.size(); I < Width; ++I)
        Text += u'0';
    Text += Digits;
}

void AppendDate(QString& Text, const TExprDateTime& T) {
    AppendPadded(Text, T.Year, 4);
    Text += u'-';
    AppendPadded(Text, T.Month, 2);
    Text += u'-';
    AppendPadded(Text, T.Day, 2);
}

void AppendTime(QString& Text, const TExprDateTime& T) {
    const QChar Separator = FormatSettings().TimeSeparator;
    AppendPadded(Text, T.Hour, 2);
    Text += Separator;
    AppendPadded(Text, T.Minute, 2);
    Text += Separator;
    AppendPadded(Text, T.Second, 2);
}

QString DateTimeText(TExprFuncType FuncType) {
    // Read once, so the date and time of NOW belong to the same moment even across midnight.
    const TExprDateTime T = ReadClock();
    QString Text;
    // Ten characters of date, a blank and eight of time.
    Text.reserve(19);
    if (FuncType != efTime)
        AppendDate(Text, T);
    if (FuncType == efNow)
        Text += u' ';
    if (FuncType != efDate)
        AppendTime(Text, T);
    return Text;
}

// ---- Numbers ----

double RoundHalfEven(double X) {
    // A tie goes to the even neighbour, where std::round alone would go away from zero. Half of
    // 2.5 is 1.25, which rounds to 1 and doubles to 2; half of 3.5 is 1.75, which gives 4.
    if (std::fabs(X - std::trunc(X)) == 0.5)
        return 2.0 * std::round(X / 2.0);
    return std::round(X);
}

// Repeated squaring; a square is taken only when a later step needs it, so an overflow here
// always means the result overflows.
double IntPower(double Base, quint32 Exponent) {
    // For 3^5 the exponent bits are 101: Result becomes 3, Base goes to 9 and then 81, and Result
    // ends as 243. Exponent 0 gives 1 for every base.
    double Result = 1;
    while (Exponent != 0) {
        if (Exponent & 1)
            Result = CheckFloat(Result * Base);
        Exponent >>= 1;
        if (Exponent != 0)
            Base = CheckFloat(Base * Base);
    }
    return Result;
}

double Power(double X, double Y) {
    // Whole exponents take this path so that negative bases work, as in (-2)^3 = -8. The bound
    // keeps the cast to quint32 in range. A negative exponent inverts the result: 2^-2 is 1/4.
    if (Y == std::trunc(Y) && std::fabs(Y) <= 2147483647.0) {
        const double P = IntPower(X, quint32(std::fabs(Y)));
        return Y < 0 ? DivideFloat(1, P) : P;
    }
    if (X == 0)
        return 0;
    if (X < 0)
        throw EInvalidOp();
    // e^(y ln x), computed by pow: the naive form loses the last digits (2^0.5 would show as
    // 1.41421356237309).
    return CheckFloat(std::pow(X, Y));
}

double SquareRoot(double X) {
    // Tested first because std::sqrt would return NaN instead of throwing.
    if (X < 0)
        throw EInvalidOp();
    return std::sqrt(X);
}

void EvaluateNumeric(TExprNode* Result, TExprFuncType FuncType, const TExprNodeList& Args) {
    const TExprNode* Arg = Args.front();
    const double X = Arg->GetNumericValue();
    switch (FuncType) {
    case efAbs:
        Result->SetNumbericValue(Arg->DataType(), std::fabs(X));
        break;
    case efRound:
        Result->SetNumbericValue(dtInteger, RoundHalfEven(X));
        break;
    case efTrunc:
        // X is handed over with its fraction, whose removal is left to SetNumbericValue. FLOOR
        // must reduce it beforehand, since -2.5 has to become -3.
        Result->SetNumbericValue(dtInteger, X);
        break;
    case efFloor:
        Result->SetNumbericValue(dtInteger, std::floor(X));
        break;
    case efSqrt:
        Result->SetNumbericValue(dtFloat, SquareRoot(X));
        break;
    case efPower: {
        const TExprNode* YArg = Args.at(1);
        // A single float argument is enough to make the result a float.
        const bool BothInteger = Arg->IsIntegerType() && YArg->IsIntegerType();
        Result->SetNumbericValue(BothInteger ? dtInteger : dtFloat,
                                 Power(X, YArg->GetNumericValue()));
        break;
    }
    default:
        break;
    }
}

void EvaluateText(TExprNode* Result, TExprFuncType FuncType, const TExprNodeList& Args) {
    const QString& S = Args.front()->AsString();
    // Reads an argument only when called, so functions with one argument never touch index 1.
    const auto Int = [&Args](size_t I) {
        return Args.at(I)->AsInteger();
    };
    switch (FuncType) {
    case efUpper:
        Result->SetString(UpperAscii(S));
        break;
    case efLower:
        Result->SetString(LowerAscii(S));
        break;
    case efSubStr:
        Result->SetString(SubStr(S, Int(1), Int(2)));
        break;
    case efTrim:
        Result->SetString(TrimControlChars(S, true, true));
        break;
    case efTrimLeft:
        Result->SetString(TrimControlChars(S, true, false));
        break;
    case efTrimRight:
        Result->SetString(TrimControlChars(S, false, true));
        break;
    case efAscii:
        // The code of the first UTF-16 unit; an empty text gives 0.
        Result->SetInteger(S.isEmpty() ? 0 : S.at(0).unicode());
        break;
    case efLeft:
        // Without the clamp a negative count would make QString::left return the whole text
        // instead of none.
        Result->SetString(S.left(ClampCount(Int(1), S.size())));
        break;
    case efRight:
        Result->SetString(S.right(ClampCount(Int(1), S.size())));
        break;
    case efLen:
        Result->SetInteger(S.size());
        break;
    case efChars:
        Result->SetString(Chars(Result, S, Int(1)));
        break;
    default:
        break;
    }
}

} // namespace

void SetExprClock(TExprClock Clock) {
    CustomClock() = Clock;
}

QString TrimControlChars(const QString& S, bool Leading, bool Trailing) {
    qsizetype Start = 0, End = S.size();
    // Comparing Start with End keeps both loops inside the text; one made up only of blanks ends
    // with the two equal and gives an empty result.
    while (Leading && Start < End && S.at(Start).unicode() <= 32)
        ++Start;
    while (Trailing && End > Start && S.at(End - 1).unicode() <= 32)
        --End;
    return S.mid(Start, End - Start);
}

QString TExprFunctions::GetFunctionName(TExprFuncType FuncType) {
    return FuncTable[FuncType].Name.toString();
}

TExprFuncType TExprFunctions::GetFunctionType(QStringView FuncName) {
    for (int F = efUpper; F <= efTrunc; ++F) {
        const QStringView Name = FuncTable[F].Name;
        // Equal length makes indexing FuncName safe below and stops TRIM from matching the start
        // of TRIMLEFT. Only the input is raised to capitals, so table names must be stored in
        // capitals.
        if (Name.size() != FuncName.size())
            continue;
        qsizetype I = 0;
        while (I < Name.size() && ExprUpperAscii(FuncName[I].unicode()) == Name[I].unicode())
            ++I;
        if (I == Name.size())
            return TExprFuncType(F);
    }
    return efUnknown;
}

bool TExprFunctions::FunctionExists(QStringView FuncName) {
    return GetFunctionType(FuncName) != efUnknown;
}

TExprDataType TExprFunctions::GetFuncDataType(TExprFuncType FuncType) {
    return FuncTable[FuncType].DataType;
}

void TExprFunctions::CheckTypeForFunction(TExprFuncType FuncType, const TExprNodeList* ArgNodes) {
    if (FuncType == efUnknown)
        return;
    const std::string_view Kinds = FuncTable[FuncType].Args;
    const size_t Count = ArgNodes ? ArgNodes->size() : 0;
    // The count is settled before the types because the loop below uses one index for both the
    // letters and the arguments.
    if (Count != size_t(Kinds.size()))
        RaiseExprError(ecArgCount, SExprArgCount);
    for (size_t I = 0; I < Count; ++I)
        if (!ArgFits(Kinds[I], (*ArgNodes)[I]))
            RaiseExprError(ecTypeMismatch, SExprTypeMismatch);
}

// ArgNodes may be null only for functions without arguments; the other branches dereference it.
void TExprFunctions::EvaluateFunction(TExprNode* ResultNode, TExprFuncType FuncType,
                                      const TExprNodeList* ArgNodes) {
    switch (FuncType) {
    case efUnknown:
        break;
    case efCrLf:
        ResultNode->SetString(QStringLiteral("\r\n"));
        break;
    case efDate:
    case efTime:
    case efNow:
        ResultNode->SetString(DateTimeText(FuncType));
        break;
    case efPi:
        ResultNode->SetNumbericValue(dtFloat, std::numbers::pi);
        break;
    case efChar:
        ResultNode->SetString(CharText(ArgNodes->front()->AsInteger()));
        break;
    case efAbs:
    case efRound:
    case efPower:
    case efSqrt:
    case efFloor:
    case efTrunc:
        EvaluateNumeric(ResultNode, FuncType, *ArgNodes);
        break;
    // The remaining functions all take a text first. A new function without a case here also lands
    // in EvaluateText, which leaves the result node untouched for types it does not list.
    default:
        EvaluateText(ResultNode, FuncType, *ArgNodes);
        break;
    }
}
