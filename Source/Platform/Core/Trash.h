#pragma once

#include <QString>

// Moves a file to the user's trash (freedesktop layout: $XDG_DATA_HOME/Trash, or the
// .Trash-UID folder of another file system), where it can be restored from. False when the
// file is missing or no trash can take it.
bool MoveFileToTrash(const QString& FileName);
