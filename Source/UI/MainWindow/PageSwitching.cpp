/*
 * Gathers the pages' titles and texts afresh at each call and hands them to a single switcher that
 * lives as Window's direct child.
 */
#include "UI/MainWindow/PageSwitching.h"

#include "UI/Controls/PageSwitcher.h"
#include "UI/MainWindow/MainFrmPages.h"

#include <QPointer>
#include <QWidget>

void OpenPageSwitcher(QWidget* Window, TMainPages* Pages) {
    auto* Switcher = Window->findChild<TPageSwitcher*>(QString(), Qt::FindDirectChildrenOnly);
    if (!Switcher) {
        Switcher = new TPageSwitcher(Window);
        // Connected only on creation; repeating it at each opening would run SelectPage several
        // times per choice.
        QObject::connect(Switcher, &TPageSwitcher::PageChosen, Pages, &TMainPages::SelectPage);
    }
    QStringList Titles;
    QStringList Texts;
    for (int Index = 0; Index < Pages->PageCount(); ++Index) {
        Titles.append(Pages->PageTitle(Index));
        Texts.append(Pages->PageText(Index));
    }
    Switcher->Open(Titles, Texts, Pages->PageIndex());
}
