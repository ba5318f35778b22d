/*
 * Keeps one set of separators for the whole program, filled from the system locale on the first
 * read after start or reset, unless SetFormatSettings has supplied one.
 */
#include "Core/FormatSettings.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

namespace {

QChar FirstNonDigit(const QString& Text, QChar Fallback) {
    for (QChar C : Text)
        if (!C.isDigit() && !C.isSpace())
            return C;
    return Fallback;
}

TFormatSettings FromSystemLocale() {
    const QLocale Locale = QLocale::system();
    TFormatSettings Result;
    const QString Decimal = Locale.decimalPoint();
    // A separator is a single QChar here, so a locale whose decimal point is longer falls back to
    // '.'.
    Result.DecimalSeparator = Decimal.size() == 1 ? Decimal.at(0) : QChar(u'.');
    Result.TimeSeparator =
        FirstNonDigit(Locale.toString(QTime(1, 2, 3), QLocale::ShortFormat), u':');
    Result.DateSeparator =
        FirstNonDigit(Locale.toString(QDate(2001, 2, 3), QLocale::ShortFormat), u'-');
    return Result;
}

// An empty optional means not read yet. Resetting ends the life of the value that FormatSettings
// returned by reference, so do not keep that reference across a reset.
std::optional<TFormatSettings>& Current() {
    static std::optional<TFormatSettings> Settings;
    return Settings;
}

} // namespace

const TFormatSettings& FormatSettings() {
    auto& Settings = Current();
    if (!Settings)
        Settings = FromSystemLocale();
    return *Settings;
}

void SetFormatSettings(const TFormatSettings& Settings) {
    Current() = Settings;
}

void ResetFormatSettings() {
    Current().reset();
}
