#pragma once

class QCoreApplication;

// The program speaks Simplified Chinese; so do the pieces Qt draws itself (the editors' context
// menus, the file, font and colour dialogs, standard buttons), through Qt's own translations.
// Looked for beside the program first ("translations"), then where Qt keeps them. False when
// none was found: those pieces stay in English.
bool LoadQtTranslations(QCoreApplication& App);
