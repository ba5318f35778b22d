#pragma once

#include "Platform/Core/Trash.h"

#include <QList>
#include <QString>

// Pages deleted to the desktop's trash (Alt+Del), as this and earlier runs left them there.

// The trash entries whose original place was a page file of this program's Data folder, the
// most recently deleted first.
QList<TTrashEntry> DeletedPages();

// Title and text of a page file as the store reads them: line 2 and the lines from 4 on, each
// followed by CR LF; a file of fewer than three lines is an untitled page of all its lines.
// Index receives the position line 1 gives (-1 when it gives none). False when the file cannot
// be read.
bool ReadPageFile(const QString& FileName, QString& Title, QString& Text, int* Index = nullptr);
