#include "UI/QtTranslations.h"

#include "Core/AppUtils.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QStringList TranslationFolders() {
    return {GetAppSubPath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

} // namespace

bool LoadQtTranslations(QCoreApplication& App) {
    // The program's language, whatever the desktop's locale says.
    const QLocale Chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    auto* Translator = new QTranslator(&App);
    for (const QString& Folder : TranslationFolders())
        if (!Folder.isEmpty() &&
            Translator->load(Chinese, QStringLiteral("qtbase"), QStringLiteral("_"), Folder)) {
            App.installTranslator(Translator);
            return true;
        }
    delete Translator;
    return false;
}
