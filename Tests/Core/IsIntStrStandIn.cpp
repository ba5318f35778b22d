#include "AppUtils.h"

// Until the utility unit's own IsIntStr is linked in, the settings tests use this one. It is
// weak, so the real definition replaces it without a clash; delete this file once that is in.
__attribute__((weak)) bool IsIntStr(const QString& S, int* Value) {
    qsizetype I = 0;
    while (I < S.size() && S.at(I) == ' ')
        ++I;
    const bool Negative = I < S.size() && S.at(I) == '-';
    if (I < S.size() && (S.at(I) == '-' || S.at(I) == '+'))
        ++I;
    QString Digits = S.mid(I);
    int Base = 10;
    for (const char* Prefix : {"$", "0x", "0X", "x", "X"}) {
        if (Digits.startsWith(QLatin1String(Prefix))) {
            Digits.remove(0, qsizetype(strlen(Prefix)));
            Base = 16;
            break;
        }
    }
    bool Ok = !Digits.isEmpty() && !Digits.startsWith('+') && !Digits.startsWith('-');
    const qlonglong Magnitude = Ok ? Digits.toLongLong(&Ok, Base) : 0;
    const qlonglong Result = Negative ? -Magnitude : Magnitude;
    if (!Ok || Result < INT32_MIN || Result > INT32_MAX)
        return false;
    if (Value)
        *Value = int(Result);
    return true;
}
