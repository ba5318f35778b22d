/*
 * Picks a program's page files out of the trash by their recorded original path, and reads one
 * page file into title, text and position. DeletedPages keeps the order TrashEntries gives.
 * ReadPageFile works on its own, with no state shared between them.
 */
#include "Core/Store/DeletedPages.h"

#include "Core/AppUtils.h"
#include "Core/Store/DataManager.h"
#include "Platform/Core/AppExceptions.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder in the forms a trash may have recorded it: as the program names it, and with
// symbolic links resolved.
QStringList FolderForms(const QString& Folder) {
    QStringList Forms{QDir::cleanPath(QFileInfo(Folder).absoluteFilePath())};
    const QString Canonical = QFileInfo(Folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the absolute form then stands
    // alone.
    if (!Canonical.isEmpty() && !Forms.contains(Canonical))
        Forms.append(Canonical);
    return Forms;
}

bool IsPageOf(const TTrashEntry& Entry, const QStringList& Folders) {
    const QFileInfo Original(Entry.OriginalPath);
    // The parent folder must match exactly, so a file from a subfolder is left out.
    return Original.fileName().endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) &&
           Folders.contains(QDir::cleanPath(Original.absolutePath()));
}

} // namespace

QList<TTrashEntry> DeletedPages() {
    const QString Data = GetAppSubPath(QStringLiteral("Data"));
    const QStringList Folders = FolderForms(Data);
    QList<TTrashEntry> Pages;
    for (const TTrashEntry& Entry : TrashEntries(Data))
        if (IsPageOf(Entry, Folders))
            Pages.append(Entry);
    return Pages;
}

bool ReadPageFile(const QString& FileName, QString& Title, QString& Text, int* Index) {
    QStringList Lines;
    try {
        Lines = SplitLines(DecodeTextFile(ReadFileBytes(FileName)));
    } catch (const EFileError&) {
        // Nothing has been assigned yet: Title, Text and Index keep the caller's values.
        return false;
    }
    const qsizetype TextFrom = Lines.size() >= 3 ? 3 : 0;
    // A first line of -4 parses but still gives -1; a two-line file gives -1 unparsed.
    if (Index && !(TextFrom && IsIntStr(Lines.at(0), Index) && *Index >= 0))
        *Index = -1;
    Title = TextFrom ? Lines.at(1) : QString();
    Text.clear();
    for (qsizetype I = TextFrom; I < Lines.size(); ++I)
        Text += Lines.at(I) + QStringLiteral("\r\n");
    return true;
}
