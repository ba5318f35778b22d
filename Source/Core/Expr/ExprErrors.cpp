/*
 * Turns an error code and a message text into an EExprException, translating the text, filling its
 * placeholders and putting the common prefix in front. Both public raisers end in Raise, so no
 * call returns.
 */
#include "Core/Expr/ExprErrors.h"

QString FormatExprText(QStringView Fmt, std::initializer_list<QStringView> Args) {
    QString Result;
    Result.reserve(Fmt.size());
    auto Arg = Args.begin();
    for (qsizetype I = 0; I < Fmt.size(); ++I) {
        // Inserted text is not scanned again, and a %s left without an argument is copied as it
        // stands.
        if (Fmt[I] == u'%' && I + 1 < Fmt.size() && Fmt[I + 1] == u's' && Arg != Args.end()) {
            Result += *Arg++;
            ++I;
        } else {
            Result += Fmt[I];
        }
    }
    return Result;
}

namespace {

QString Translated(const char* Text) {
    return QCoreApplication::translate("Expr", Text);
}

[[noreturn]] void Raise(int Code, QStringView Msg) {
    throw EExprException(
        Code, FormatExprText(QCoreApplication::translate("Expr", "表达式错误: %s"), {Msg}));
}

} // namespace

void RaiseExprError(int Code, const char* Msg) {
    Raise(Code, Translated(Msg));
}

void RaiseExprErrorFmt(int Code, const char* Fmt, std::initializer_list<QStringView> Args) {
    Raise(Code, FormatExprText(Translated(Fmt), Args));
}
