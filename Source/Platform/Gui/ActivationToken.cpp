#include "Platform/Gui/ActivationToken.h"

#include <algorithm>

namespace {

const char* const TokenVariable = "XDG_ACTIVATION_TOKEN";
const QByteArray LinePrefix = "token ";

// Tokens are short printable words; anything else is not passed on (nor into the environment).
bool IsPlainToken(const QByteArray& Token) {
    constexpr qsizetype MaxLength = 512;
    return !Token.isEmpty() && Token.size() <= MaxLength &&
           std::all_of(Token.begin(), Token.end(), [](char C) { return C > ' ' && C < 0x7F; });
}

} // namespace

QByteArray ActivationTokenLine() {
    const QByteArray Token = qgetenv(TokenVariable);
    if (!IsPlainToken(Token))
        return {};
    return QByteArray(LinePrefix).append(Token).append('\n');
}

bool ActivationTokenGiven() {
    return IsPlainToken(qgetenv(TokenVariable));
}

QByteArray ActivationTokenOfLine(const QByteArray& Line) {
    if (!Line.startsWith(LinePrefix) || !Line.endsWith('\n'))
        return {};
    const QByteArray Token = Line.mid(LinePrefix.size()).chopped(1);
    return IsPlainToken(Token) ? Token : QByteArray();
}

TActivationTokenScope::TActivationTokenScope(const QByteArray& Token) : FToken(Token) {
    if (!FToken.isEmpty())
        qputenv(TokenVariable, FToken);
}

TActivationTokenScope::~TActivationTokenScope() {
    // Whether used or not, it is not left for programs started later.
    if (!FToken.isEmpty())
        qunsetenv(TokenVariable);
}
