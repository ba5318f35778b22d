#pragma once

#include "DataManager.h"

#include <QString>
#include <QStringList>

// When pages cannot be written to Data at the end of a run (a full or read-only disk) and the
// program must end all the same (the session ends, SIGTERM), their texts go to a rescue file
// outside Data, and the next start tells the user where it is.
//
// Rescue files live in $XDG_DATA_HOME/notelark/rescue/ or, when that cannot be written, in
// notelark-rescue-UID/ in the temporary folder; both are readable by the user alone. A rescue
// file is plain UTF-8 text (any editor opens it): for each page a heading line with its title,
// then its text.

// Writes the pages (PageTitle and PageText of each; the other fields are not used) into a new
// rescue file, whole or not at all, and returns its full path. Tries the folders in the order
// above; throws EFileError when no folder takes the file. Never writes inside Data.
QString WriteRescueFile(const TPageItems& Pages);
// The folders rescue files are written to, in the order they are tried.
QStringList RescueFolders();
// Rescue files the user has not been told about yet, oldest first.
QStringList UntoldRescueFiles();
// Records that the user has been told about these files, so that the next start does not tell
// again. Failures are silent: the user is then told once more.
void MarkRescueFilesTold(const QStringList& Files);
