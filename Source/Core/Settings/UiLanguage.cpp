/*
 * Settles whether the interface is Chinese or English: a stored explicit choice wins, and the
 * automatic one, which also stands in for an unusable setting, leaves it to the locale name.
 */
#include "Core/Settings/UiLanguage.h"

#include "Core/AppUtils.h"
#include "Core/Settings/BaseConfigMgr.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/FileRead.h"

TUiLanguage LanguageOfLocale(const QString& LocaleName) {
    // "C", "POSIX" and their ".UTF-8" forms, or nothing at all: the program's own language.
    const QString Name = LocaleName.section(u'.', 0, 0).section(u'@', 0, 0);
    if (Name.isEmpty() || Name == u"C" || Name == u"POSIX")
        return uiChinese;
    // The underscore matters: "zh_TW" is Chinese, while a longer code that merely begins with "zh"
    // is not.
    return Name == u"zh" || Name.startsWith(u"zh_") ? uiChinese : uiEnglish;
}

QString MessagesLocaleName() {
    for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString Value = qEnvironmentVariable(Variable);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (!Value.isEmpty())
            return Value;
    }
    return QString();
}

TUiLanguage ResolveUiLanguage(TUiLanguageChoice Choice, const QString& LocaleName) {
    switch (Choice) {
    case ulChinese:
        return uiChinese;
    case ulEnglish:
        return uiEnglish;
    case ulAuto:
        break;
    }
    return LanguageOfLocale(LocaleName);
}

TUiLanguageChoice ReadStoredUiLanguage(const QString& FileName) {
    QByteArray Bytes;
    try {
        Bytes = ReadRegularFile(FileName);
    } catch (const EException&) {
        return ulAuto;
    }
    const QString Text =
        TMemIniFile(Bytes).ReadString(QStringLiteral("Config"), QStringLiteral("UiLanguage"), {});
    int Value = ulAuto;
    // Checked before the cast, so a stored 3 gives ulAuto and not a value outside the enumeration.
    if (!IsIntStr(Text, &Value) || Value < ulAuto || Value > ulEnglish)
        return ulAuto;
    return TUiLanguageChoice(Value);
}
