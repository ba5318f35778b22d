#pragma once

#include "Core/Settings/UiLanguage.h"

class QCoreApplication;

// The interface language of this run: the choice in Config.ini (read, never written, so that a
// command line can use it while the running program owns the file), else the locale.
TUiLanguage ChooseUiLanguage();

// Installs the translations of Language into App. The program's texts are Chinese in the
// sources; English comes from the .qm compiled into the program. Chinese also brings Qt's own
// translations, for the pieces Qt draws itself (the editors' context menus, the file, font and
// colour dialogs, standard buttons), looked for beside the program first ("translations"),
// then where Qt keeps them; in English those pieces need none. False when a translation was
// not found: those texts stay in the language of their source.
bool LoadTranslations(QCoreApplication& App, TUiLanguage Language);

// The language LoadTranslations last installed (Chinese before it ran).
TUiLanguage CurrentUiLanguage();
