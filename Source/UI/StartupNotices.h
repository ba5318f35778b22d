#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the program owes the user around its start and its end, each said once: rescue files
// of an earlier run, page files too large to load, a Config.ini that cannot be read or written, a
// program folder held by an instance that cannot be reached, a missing display.

// Shown once the event loop runs (the note window is up by then): rescue files not told yet
// (marked as told afterwards), an earlier end that could not rescue pages, a Config.ini whose
// settings could not be read (the defaults are in use), the store's Notices, and a Config.ini that
// failed at start. Owner is the note window; the boxes go over it while it is visible.
void ScheduleStartupNotices(QWidget* Owner, const QStringList& Notices);
// Tells the user, once per run, that Config.ini cannot be written: a message box over Owner
// (the screen when null), or only a line on stderr when Quiet (the session is ending and
// nothing may hold the end up). Nothing when nothing failed or the user was told already.
void ReportConfigFailure(QWidget* Owner, bool Quiet = false);
// A second start whose program folder is held by an instance it cannot reach: a line on
// stderr, and a message box unless Quiet (a "/min" start ends silently).
void ReportFolderBusy(const QString& Folder, bool Quiet);

// While it lives, a failure to open the display (Qt's fatal error while the application object
// is built) ends the process with one line on stderr and exit code 1, not an abort. Other
// messages of that time are printed when it ends, as they would have been.
class TDisplayGuard {
public:
    TDisplayGuard();
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};
