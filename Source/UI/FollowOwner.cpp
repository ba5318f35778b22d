#include "UI/FollowOwner.h"

#include <QEvent>
#include <QWidget>

TFollowOwner::TFollowOwner(QWidget* Dialog) : QObject(Dialog), FDialog(Dialog) {
    if (QWidget* Owner = Dialog->parentWidget())
        Owner->installEventFilter(this);
}

bool TFollowOwner::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FDialog->parentWidget()) {
        if (Event->type() == QEvent::Hide && FDialog->isVisible()) {
            FHiddenWithOwner = true;
            FPlaceWithOwner = FDialog->pos();
            FDialog->hide();
        } else if (Event->type() == QEvent::Show && FHiddenWithOwner) {
            FHiddenWithOwner = false;
            // Once the owner is on screen and has taken the keyboard, which stays there.
            QMetaObject::invokeMethod(this, &TFollowOwner::OwnerShown, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void TFollowOwner::OwnerShown() {
    const QWidget* Owner = FDialog->parentWidget();
    if (!Owner || !Owner->isVisible())
        return;
    FDialog->setAttribute(Qt::WA_ShowWithoutActivating);
    // Where it was: shown anew, the window manager's frame would push it down by its height.
    FDialog->move(FPlaceWithOwner);
    FDialog->show();
    FDialog->raise();
    FDialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
}
