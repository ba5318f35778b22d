#include "Core/Expr/ExprErrors.h"

QString FormatExprText(QStringView Fmt, std::initializer_list<QStringView> Args) {
    QString Result;
    Result.reserve(Fmt.size());
    auto Arg = Args.begin();
    for (qsizetype I = 0; I < Fmt.size(); ++I) {
        if (Fmt[I] == u'%' && I + 1 < Fmt.size() && Fmt[I + 1] == u's' && Arg != Args.end()) {
            Result += *Arg++;
            ++I;
        } else {
            Result += Fmt[I];
        }
    }
    return Result;
}

void RaiseExprError(int Code, QStringView Msg) {
    throw EExprException(Code, FormatExprText(u"表达式错误: %s", {Msg}));
}

void RaiseExprErrorFmt(int Code, QStringView Fmt, std::initializer_list<QStringView> Args) {
    RaiseExprError(Code, FormatExprText(Fmt, Args));
}
