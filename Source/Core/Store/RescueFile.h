#pragma once

#include "Core/Store/DataManager.h"

#include <QString>
#include <QStringList>

// When pages cannot be written to Data at the end of a run (a full or read-only disk) and the
// program must end all the same (the session ends, SIGTERM), their texts go to a rescue file
// outside Data, and the next start tells the user where it is.
//
// Rescue files live in $XDG_DATA_HOME/notelark/rescue/ or, when that cannot be written, in
// the program folder (beside Config.ini), in notelark-rescue-UID/ in the temporary folder or in
// the home folder; each file is readable by the user alone. A rescue file is plain UTF-8 text
// (any editor opens it): for each page a heading line with its title, then its text.
//
// When no folder takes one, the text goes to stderr in full (a session's log keeps it), the
// program ends with an error, and the next start says so: through a note file in the program
// folder, opened at the start while the folder could still be written.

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

// The pages could go nowhere: prints their text (the same text only once) with Why, and notes
// for the next start which pages were lost and when. PagesLostAtEnd() is true from then on.
void ReportUnrescuedPages(const TPageItems& Pages, const QString& Why);
// A later try saved them after all: the note goes, and PagesLostAtEnd() is false.
void ForgetUnrescuedPages();
bool PagesLostAtEnd();
// At the start, once the program folder is this process's: reads what an earlier run's end
// noted and keeps the note file open for this run's end.
void OpenEndNote();
// What an earlier run's end noted (when, which pages), handed out once; the note is emptied
// where it can be written, or told again at the next start.
QString TakeEarlierEndNote();
// At a normal end: the note file goes unless it holds a note.
void CloseEndNote();
