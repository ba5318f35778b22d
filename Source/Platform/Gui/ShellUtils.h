#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// The desktop side of the shell helpers: opening files, addresses and mail through the desktop's
// default applications, and the window helpers.

// Show commands of the original shell calls; the desktop decides how a program shows itself,
// so they are accepted and ignored.
constexpr int SW_SHOW = 5;

// Runs FileName: given Params, an executable file is started with them (split as a shell
// would, quotes kept together) in the working folder Directory; anything else is opened with
// its default application (the desktop's default for a file, a URL with its scheme's handler),
// which takes no parameters. A relative FileName is taken relative to Directory. ShowCmd is
// ignored: the desktop decides how a program shows itself. False when the file does not exist or
// nothing could start or open it.
bool ShellRun(const QString& FileName, const QString& Params = {}, const QString& Directory = {},
              int ShowCmd = SW_SHOW);
// Opens the file FileName with the desktop's default application for it. The desktop's opener
// tells only when it is done whether a program took the file: NotOpened then runs on the main
// thread, as long as Context lives, when none did (no program for the file's type, the file
// missing, no opener at all).
void ShellOpenDocument(const QString& FileName, QObject* Context,
                       const std::function<void()>& NotOpened);
// Opens Target (trimmed: a URL, a "www." address or a file) as ShellRun does.
bool ShellOpen(const QString& Target);
// Opens the mail program for Address (see MailToUrl).
bool SendMail(const QString& Address);

// Puts Window into or out of the always-on-top band. A window that was shown stays shown (Qt
// has to re-create it to change the band) and is activated; a hidden one stays hidden.
void SetStayOnTop(QWidget* Window, bool Value);
// The mouse position in screen coordinates.
void GetMousePos(QPoint& Pos);
