#pragma once

#include <QString>
#include <QStringView>

// Token kinds. The parser tests ranges of this order, so keep it.
enum TExprToken : quint8 {
    etUnknown,
    etSymbol,
    etNumber,
    etString,
    etLParen,
    etRParen,
    etEQ,
    etNE,
    etGE,
    etLE,
    etGT,
    etLT,
    etAdd,
    etSub,
    etMul,
    etDiv,
    etMod,
    etComma,
    etEnd
};

// The tokenizer of one expression at a time. It keeps no grammar, only the kind of the previous
// token, which decides whether a '-' subtracts or starts a negative number. A zero character
// (or the real end of the text) ends the text.
class TExprScanner {
public:
    // Content of a string literal beyond this many characters is read and dropped.
    static constexpr qsizetype MaxStringLength = 512;

    TExprScanner() = default;
    virtual ~TExprScanner() = default;
    TExprScanner(const TExprScanner&) = delete;
    TExprScanner& operator=(const TExprScanner&) = delete;

    const QString& SourceText() const { return FSourceText; }
    // Starts a new scan: no current and no previous token.
    void SetSourceText(const QString& Value);
    TExprToken Token() const { return FToken; }
    const QString& TokenString() const { return FTokenString; }
    // The current token as error messages show it, in single quotes.
    QString TokenDisplayStr() const;

    void GetNextToken();
    // What GetNextToken would deliver, leaving the scanner untouched.
    void PeekNextToken(TExprToken& Token, QString& TokenString) const;
    // The current token is a symbol equal to S, ignoring the case of A to Z only.
    bool TokenSymbolIs(QStringView S) const;
    // Scans the current text again from its start.
    void Rewind();

protected:
    virtual qsizetype SkipBlanks(qsizetype Pos) const;
    // Reads one token at Pos; returns the position just after it.
    virtual qsizetype ScanToken(qsizetype Pos, TExprToken& Token, QString& TokenString) const;

private:
    char16_t CharAt(qsizetype Pos) const {
        return Pos < FSourceText.size() ? FSourceText.at(Pos).unicode() : u'\0';
    }
    qsizetype ScanNumber(qsizetype Pos, QString& TokenString) const;
    qsizetype ScanString(qsizetype Pos, QString& TokenString) const;
    [[noreturn]] void RaiseInvalidChar(qsizetype Pos) const;

    QString FSourceText;
    QString FTokenString;
    TExprToken FToken = etUnknown;
    TExprToken FPrevToken = etUnknown;
    qsizetype FSourcePtr = 0;
    qsizetype FTokenPtr = 0;
};
