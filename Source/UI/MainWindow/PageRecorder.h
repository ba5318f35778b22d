#pragma once

#include "Core/Store/PageFile.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class QWidget;
class TMainPages;
class TPageHistory;

// Decides when a page's state becomes a version in the page history, and hands it to the
// history (TPageHistory, which does the work on its own thread). A version is the page as saved:
// recorded once the page has had no save for a minute, when the user leaves the page or the
// window, and at the end of the run; at once, whatever the time since the last one, before a save
// that removes much of the page, before replace-all, before the page takes another program's
// version, before a restore and before the page is deleted. The history drops a state that is
// the page's newest version already.
//
// Each place in the window that matters calls one function here with the page's position.
class TPageRecorder : public QObject {
    Q_OBJECT
public:
    TPageRecorder(QWidget* Window, TMainPages* Pages);

    // The window is on the screen: the history opens, if it is on in the settings.
    void Start();
    // The settings changed: the history goes on or off, its size limit changes.
    void ApplyConfig();
    // Null while history is off.
    TPageHistory* History() const { return FHistory; }
    // The key the history knows page Index by: its file's name, which stays while it moves.
    static QString KeyOf(int Index);

    // A save of Text is about to replace the page's stored state: what the store is to call
    // with the file's content just before it writes over it (see TDataManager::UpdatePage),
    // on the thread that writes. A save that removes more than 200 characters or a tenth of
    // the page records the stored state first. Empty while history is off.
    TReplacing BeforeSave(int Index, const QString& Text);
    // The page's file holds a new state (a save, a new title): it becomes a version once the
    // page has had no save for a minute, read from the file then.
    void Saved(int Index);
    // Records the page as the window has it now, at once (before a big change).
    void RecordNow(int Index);
    // The same with the text the page has now, as MakeText makes it: on the history's thread,
    // so that a big page's text is not copied while the window waits.
    void RecordNow(int Index, std::function<QString()> MakeText);
    // The page is about to be deleted: recorded, and listed among the deleted pages.
    void Deleting(int Index);
    // The user left the page or the window: the states waiting for their minute are recorded.
    void Leave();
    // The end of the run: Leave, and wait for the history to write everything.
    void Finish();

private:
    // A page saved since its last version: its file, and when.
    struct TWaiting {
        QString FileName;
        qint64 SavedMs = 0;
    };
    QWidget* FWindow;
    TMainPages* FPages;
    TPageHistory* FHistory = nullptr;
    bool FStarted = false;
    // No page's text is kept here: a page of megabytes would be in memory twice. A state to be
    // recorded is read from the page's file, or comes from the store as it writes over it.
    QHash<QString, TWaiting> FWaiting;
    QTimer* FIdleCheck;

    void RecordWaiting(bool OnlyIdle);
    void ShowNotice(const QString& Message);
};
