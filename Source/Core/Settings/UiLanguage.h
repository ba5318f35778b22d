#pragma once

#include <QString>

// The language of the interface. The texts in the sources are Chinese and stay the interface
// for Chinese locales and for the C/POSIX locale; every other locale gets the English
// translation. The settings dialog can override the locale.

enum TUiLanguageChoice : quint8 { ulAuto, ulChinese, ulEnglish };
enum TUiLanguage : quint8 { uiChinese, uiEnglish };

// The language of a locale name as the environment gives it ("zh_CN.UTF-8", "en_US", "C").
TUiLanguage LanguageOfLocale(const QString& LocaleName);
// The locale that decides the language of messages: LC_ALL, LC_MESSAGES, LANG, the first one set.
QString MessagesLocaleName();
// The language for Choice: the choice itself, or for ulAuto the language of the locale.
TUiLanguage ResolveUiLanguage(TUiLanguageChoice Choice, const QString& LocaleName);
// The choice stored in the settings file FileName, read without writing anything (the command
// line uses it while the running program owns the file); ulAuto when the file, the key or its
// value is missing or damaged.
TUiLanguageChoice ReadStoredUiLanguage(const QString& FileName);
