/*
 * Resolves the interface language from the stored setting and the system's messages locale, then
 * installs one translator for it: Qt's own Chinese strings for uiChinese, the program's embedded
 * English otherwise.
 */
#include "UI/QtTranslations.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

TUiLanguage InstalledLanguage = uiChinese;

QStringList TranslationFolders() {
    // Searched in order, so a file in the program's own folder wins over the Qt installation's.
    return {GetAppSubPath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool LoadQtChinese(QCoreApplication& App) {
    const QLocale Chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    auto* Translator = new QTranslator(&App);
    for (const QString& Folder : TranslationFolders())
        if (!Folder.isEmpty() &&
            Translator->load(Chinese, QStringLiteral("qtbase"), QStringLiteral("_"), Folder)) {
            App.installTranslator(Translator);
            return true;
        }
    // No folder had a loadable file; undeleted, the unused translator would stay App's child until
    // exit.
    delete Translator;
    return false;
}

bool LoadProgramEnglish(QCoreApplication& App) {
    auto* Translator = new QTranslator(&App);
    if (Translator->load(QStringLiteral(":/i18n/notelark_en.qm"))) {
        App.installTranslator(Translator);
        return true;
    }
    delete Translator;
    return false;
}

} // namespace

TUiLanguage ChooseUiLanguage() {
    return ResolveUiLanguage(ReadStoredUiLanguage(TAppConfigMgr::ConfigFileName()),
                             MessagesLocaleName());
}

bool LoadTranslations(QCoreApplication& App, TUiLanguage Language) {
    // Set before loading, so CurrentUiLanguage gives the requested language even when this returns
    // false.
    InstalledLanguage = Language;
    return Language == uiChinese ? LoadQtChinese(App) : LoadProgramEnglish(App);
}

TUiLanguage CurrentUiLanguage() {
    return InstalledLanguage;
}
