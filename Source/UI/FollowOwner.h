#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Makes a modeless dialog go away and come back with its owner window (the tray, the hot key,
// Esc, minimising), so that it is never left alone on the desktop nor found behind that window.
// The owner may even be created anew (a change of its stay-on-top band): the dialog is shown
// again above the window it belongs to, where it was, without taking the keyboard.
class TFollowOwner : public QObject {
    Q_OBJECT
public:
    // Watches Dialog's parent widget; Dialog owns the follower.
    explicit TFollowOwner(QWidget* Dialog);
    // The user opened the dialog anew: it no longer waits for the owner to come back.
    void Forget() { FHiddenWithOwner = false; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void OwnerShown();

    QWidget* FDialog;
    // Hidden because the owner window was: shown again when it comes back.
    bool FHiddenWithOwner = false;
    QPoint FPlaceWithOwner;
};
