#pragma once

#include <QChar>
#include <QString>

// The locale's number and time conventions, read once from the system locale. Tests replace
// them with SetFormatSettings() to check both "." and "," as decimal separator.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar DateSeparator = u'-';
};

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& Settings);
// Back to the system locale's conventions.
void ResetFormatSettings();
