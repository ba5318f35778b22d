#include "UI/MainWindow/PageRestore.h"

#include "Core/Store/DeletedPages.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MsgBox.h"

#include <QCoreApplication>

void RestoreDeletedPage(QWidget* Window, TMainPages* Pages) {
    for (const TTrashEntry& Entry : DeletedPages()) {
        QString Title;
        QString Text;
        int Index = -1;
        // One that cannot be read is left where it is; the next one is tried.
        if (!ReadPageFile(Entry.FilePath, Title, Text, &Index))
            continue;
        // In the store before it leaves the trash: a page that cannot be written stays there.
        // It goes back to the place it had, where that still is one.
        Pages->AddStoredPage(Title, Text, true, Index);
        RemoveTrashEntry(Entry);
        return;
    }
    MsgBox(Window, QCoreApplication::translate("PageRestore", "回收站中没有可以恢复的页面。"),
           mtInformation, {mbOK});
}
