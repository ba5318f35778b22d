#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's autostart entries (freedesktop): $XDG_CONFIG_HOME/autostart/NAME.desktop, run by
// the desktop when the user logs in.

// Where the entry Name lives; empty when Name cannot be a file name (empty, "/" in it).
QString AutostartEntryPath(const QString& Name);

// One argument in the form the Exec key wants, before the key's own string escapes: quoted in
// double quotes (with ", `, $ and \ escaped) when Quote is set or the argument holds a reserved
// character; a literal % is doubled, as it would otherwise start a field code.
QString QuoteExecArg(const QString& Arg, bool Quote = false);
// A value as the desktop entry format stores it: \, newline, tab and CR escaped.
QString EscapeDesktopValue(const QString& Value);

// The entry's text: Exec is the quoted program path followed by the arguments. Empty when a
// part holds a control character that an entry cannot carry.
QByteArray AutostartEntryContent(const QString& Name, const QString& Program,
                                 const QStringList& Args);

// Writes the entry (whole or not at all); false when it could not be written.
bool WriteAutostartEntry(const QString& Name, const QString& Program, const QStringList& Args);
// Removes the entry; true when no entry is left, whether there was one or not.
bool RemoveAutostartEntry(const QString& Name);
