#include "Trash.h"

#include <QFile>

bool MoveFileToTrash(const QString& FileName) {
    return QFile::moveToTrash(FileName);
}
