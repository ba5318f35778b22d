#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Where the text of pages goes when the end of the run cannot write them into their own files
// (a full disk, a folder made read-only): a rescue file outside the program folder, in
// $XDG_DATA_HOME/notelark/rescue/, or in the temporary folder when that cannot be written.

// Writes the pages (title and text, in order) into a new rescue file and returns its path;
// empty when no rescue file could be written either. Never throws.
QString WriteRescueFile(const QList<QPair<QString, QString>>& Pages);

// The rescue files written since the user was last told of them; telling is up to the caller,
// after which ForgetRescueNotice keeps them from being reported again (the files stay).
QStringList UnreportedRescueFiles();
void ForgetRescueNotice();
