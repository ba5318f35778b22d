/*
 * Cuts an expression into tokens on demand, one for each GetNextToken, and stores no token list. A
 * step moves the current kind into FPrevToken, skips blanks and passes the position to ScanToken,
 * which returns the position after the token. FTokenPtr and FSourcePtr then enclose the token for
 * error messages. The scanning helpers work on positions and report through their out parameters,
 * so the cursor moves only in GetNextToken and Rewind. A new text has to come in through
 * SetSourceText, which resets this state.
 */
#include "Core/Expr/ExprScanner.h"

#include "Core/Expr/ExprErrors.h"
#include "Core/Expr/ExprNodes.h"
#include "Core/FormatSettings.h"

namespace {

bool IsDigit(char16_t C) {
    return C >= u'0' && C <= u'9';
}

bool IsLetter(char16_t C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

bool IsNameChar(char16_t C) {
    return IsLetter(C) || IsDigit(C) || C == u'_';
}

// A '-' after one of these ends an operand and so subtracts; anywhere else it signs a number.
bool EndsOperand(TExprToken Token) {
    return Token == etString || Token == etNumber || Token == etSymbol || Token == etRParen;
}

// Gives etUnknown for '<', '>', '-' and the quote, so that ScanToken goes on to the tests that
// need context or a following character.
TExprToken SingleCharToken(char16_t C) {
    switch (C) {
    case u'(':
        return etLParen;
    case u')':
        return etRParen;
    case u'*':
        return etMul;
    case u'+':
        return etAdd;
    case u'/':
        return etDiv;
    case u'%':
        return etMod;
    case u',':
        return etComma;
    case u'=':
        return etEQ;
    default:
        return etUnknown;
    }
}

} // namespace

void TExprScanner::SetSourceText(const QString& Value) {
    FSourceText = Value;
    Rewind();
}

void TExprScanner::Rewind() {
    FTokenString.clear();
    FToken = etUnknown;
    FPrevToken = etUnknown;
    FSourcePtr = 0;
    FTokenPtr = 0;
}

QString TExprScanner::TokenDisplayStr() const {
    // Both positions are equal before the first token and at the end of the text. There is no
    // token to show then, so the whole text is quoted.
    const QString Text =
        FTokenPtr == FSourcePtr ? FSourceText : FSourceText.mid(FTokenPtr, FSourcePtr - FTokenPtr);
    return u'\'' + Text + u'\'';
}

void TExprScanner::GetNextToken() {
    // Has to happen before the scan, because ScanToken reads FPrevToken to classify a '-'.
    FPrevToken = FToken;
    // ScanString appends to this string and operators leave it alone, so old text would otherwise
    // survive into the new token.
    FTokenString.clear();
    FTokenPtr = SkipBlanks(FSourcePtr);
    FSourcePtr = ScanToken(FTokenPtr, FToken, FTokenString);
}

void TExprScanner::PeekNextToken(TExprToken& Token, QString& TokenString) const {
    Token = etUnknown;
    TokenString.clear();
    ScanToken(SkipBlanks(FSourcePtr), Token, TokenString);
}

bool TExprScanner::TokenSymbolIs(QStringView S) const {
    if (FToken != etSymbol || FTokenString.size() != S.size())
        return false;
    for (qsizetype I = 0; I < S.size(); ++I)
        if (ExprUpperAscii(FTokenString.at(I).unicode()) != ExprUpperAscii(S.at(I).unicode()))
            return false;
    return true;
}

qsizetype TExprScanner::SkipBlanks(qsizetype Pos) const {
    // The lower bound of 1 keeps a zero character from being skipped. CharAt also gives zero past
    // the end, which stops the loop there.
    for (char16_t C = CharAt(Pos); C >= 1 && C <= 32; C = CharAt(Pos))
        ++Pos;
    return Pos;
}

qsizetype TExprScanner::ScanToken(qsizetype Pos, TExprToken& Token, QString& TokenString) const {
    const char16_t C = CharAt(Pos);
    if (C == u'\0') {
        Token = etEnd; // the position stays, so the end is delivered again and again
        return Pos;
    }
    Token = SingleCharToken(C);
    if (Token != etUnknown)
        return Pos + 1;
    const char16_t Next = CharAt(Pos + 1);
    if (C == u'<' || C == u'>') {
        if (Next == u'=') {
            Token = C == u'<' ? etLE : etGE;
            return Pos + 2;
        }
        if (C == u'<' && Next == u'>') {
            Token = etNE;
            return Pos + 2;
        }
        Token = C == u'<' ? etLT : etGT;
        return Pos + 1;
    }
    // In "5-3" the previous token is a number, so this is etSub and 3 follows as its own token. In
    // "5*-3" it is etMul, so "-3" is scanned as one number.
    if (C == u'-' && EndsOperand(FPrevToken)) {
        Token = etSub;
        return Pos + 1;
    }
    if (C == u'-' || IsDigit(C)) {
        Token = etNumber;
        return ScanNumber(Pos, TokenString);
    }
    if (C == u'\'') {
        Token = etString;
        return ScanString(Pos, TokenString);
    }
    if (IsLetter(C) || C == u'_') {
        qsizetype End = Pos + 1;
        while (IsNameChar(CharAt(End)))
            ++End;
        Token = etSymbol;
        TokenString = FSourceText.mid(Pos, End - Pos);
        return End;
    }
    // Reached by a character that starts no token, such as a leading '.' or a letter outside A to
    // Z, since IsLetter knows ASCII only.
    RaiseInvalidChar(Pos);
}

// The scanner only collects the characters a number may consist of; the parser's conversion
// decides whether they form one.
qsizetype TExprScanner::ScanNumber(qsizetype Pos, QString& TokenString) const {
    const char16_t Separator = FormatSettings().DecimalSeparator.unicode();
    qsizetype End = Pos + 1;
    for (;;) {
        const char16_t C = CharAt(End);
        // A sign belongs to the number only directly after an exponent letter: "1E-5" is one
        // token, while "1-5" stops after the 1.
        if (C == u'+' || C == u'-') {
            const char16_t Before = CharAt(End - 1);
            if (Before != u'E' && Before != u'e')
                break;
        } else if (!IsDigit(C) && C != u'E' && C != u'e' && C != Separator) {
            break;
        }
        ++End;
    }
    // Under a comma separator "power(2, 3)" must keep its arguments apart.
    if (Separator == u',' && End - Pos > 1 && CharAt(End - 1) == u',' && CharAt(End) == u' ')
        --End;
    TokenString = FSourceText.mid(Pos, End - Pos);
    return End;
}

// Appends the content without its outer quotes and returns the position after the closing one. For
// 'it''s' the second quote is followed by another, so one is kept and the result is it's.
qsizetype TExprScanner::ScanString(qsizetype Pos, QString& TokenString) const {
    qsizetype P = Pos + 1;
    for (;;) {
        const char16_t C = CharAt(P);
        if (C == u'\0')
            RaiseExprError(ecUnterminatedString, SExprUnterminatedString);
        if (C == u'\'') {
            if (CharAt(P + 1) != u'\'')
                return P + 1;
            ++P; // a doubled quote stands for one
        }
        // Only the storing stops at the limit. The loop reads on, so the closing quote is still
        // found and the next token starts in the right place.
        if (TokenString.size() < MaxStringLength)
            TokenString += QChar(C);
        ++P;
    }
}

void TExprScanner::RaiseInvalidChar(qsizetype Pos) const {
    // Show a character outside the basic plane whole, not half of its surrogate pair.
    const qsizetype Length =
        QChar::isHighSurrogate(CharAt(Pos)) && QChar::isLowSurrogate(CharAt(Pos + 1)) ? 2 : 1;
    RaiseExprErrorFmt(ecInvalidChar, SExprInvalidChar, {QStringView(FSourceText).mid(Pos, Length)});
}
