#pragma once

#include <QString>

class QUrl;

// What the shell opens for a text the user gave (a link in a page, a command's target), before
// the desktop is asked: the program's core and its desktop side both need it.

// S without the blanks and control characters (codes 0 to 32) at its ends.
QString TrimBlanks(const QString& S);
// The address SendMail opens: Address trimmed, "mailto:" put in front unless it starts with it.
QString MailToUrl(const QString& Address);
// What the shell opens for Target (trimmed): a URL with a scheme as it is, "www." addresses as
// http, anything else as a local file (relative to Directory, or to the current folder when
// that is empty). Empty when Target is empty or names a file that does not exist.
QUrl ShellTargetUrl(const QString& Target, const QString& Directory = {});
