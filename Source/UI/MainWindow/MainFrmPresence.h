#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QCloseEvent;
class QEvent;
class QMainWindow;
class QMenu;
class QScreen;
class QTimer;
class QWindow;
class TTrayHost;
class TMainPages;
class TSysHotKey;
class TWindowBounds;
struct TBoundsRect;

// The note window's presence on the desktop: shown or hidden to the tray, the tray icon and its
// menu, the system-wide hot key, the window's placement on the work area of its monitor, and
// what a change of monitor or the close button does to it.
class TMainPresence : public QObject {
    Q_OBJECT
public:
    // Window is the note window; ExitAction and StayOnTopAction are its commands that this
    // class serves (the tray menu's last item, the stay-on-top state).
    TMainPresence(QMainWindow* Window, TMainPages* Pages, QAction* ExitAction,
                  QAction* StayOnTopAction);
    ~TMainPresence() override;

    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
    QMenu* TrayPopupMenu() const { return FTrayPopupMenu; }
    QAction* TrayPopShowMainFormItem() const { return FTrayPopShowMainFormItem; }
    TSysHotKey* SysHotKey() const { return FSysHotKey; }

    void ShowMainForm();
    void HideMainForm();
    // A second start asked for the window: it comes to the front with the keyboard, on the
    // current workspace, whether it was hidden, minimised, covered or elsewhere.
    void ShowRequested();
    // The hot key was pressed: hides the window when it is shown and active, otherwise shows
    // and activates it.
    void ToggleWindowByHotKey();

    // Writes or removes the autostart entry, then registers the hot key, both from AppConfig.
    void ApplySystemConfig();
    void EnableHotKeys(bool Value);
    // Stay on top and the page shown, as AppConfig holds them (at start).
    void ApplyWindowConfig();
    // Places the window by the stored bounds the first time it is about to be shown.
    void EnsureWindowBounds();
    // Records placement and the selected page into AppConfig.
    void SaveWindowBounds();
    void SavePageIndex();

    // Hooks of the window's own events.
    void WindowShown();
    void WindowStateChanged(QEvent* Event);
    // The close button: hides the window or ends the program by the MinOnClose setting.
    void WindowClosing(QCloseEvent* Event);
    void UpdateTrayMenu();

protected:
    // Notes input to a window shown for want of a way back: then it is the user's.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QMainWindow* FWindow;
    TMainPages* FPages;
    QAction* FExitAction;
    QAction* FStayOnTopAction;
    // The tray menu has no parent window: it must open while the note window is hidden and
    // disabled.
    QMenu* FTrayPopupMenu = nullptr;
    QAction* FTrayPopShowMainFormItem = nullptr;
    QSystemTrayIcon* FTrayIcon = nullptr;
    TSysHotKey* FSysHotKey = nullptr;
    TTrayHost* FTrayHost = nullptr;
    // Waits a moment before the window is shown for want of a way back (a tray that is slow
    // to come, or restarting).
    QTimer* FReachTimer = nullptr;
    TWindowBounds* FWindowBounds = nullptr;
    // The native window whose screen changes are watched, and the screen it was last on.
    QPointer<QWindow> FWatchedWindow;
    QPointer<QScreen> FScreen;
    bool FHiding = false;
    bool FBoundsApplied = false;
    bool FHotKeysSuspended = false;
    bool FHotKeyWorkedBeforeSuspension = false;
    // The window was shown (minimised where the desktop can) only because nothing else would
    // have brought it back; untouched since, it goes back to the tray when one comes.
    bool FShownForLackOfWay = false;
    // A hot key that does not work is told once a run.
    bool FHotKeyNoticeDue = true;

    void CreateTray();
    // The tray icon, made once a tray is there (made earlier, Qt would never use a tray that
    // comes later), and shown anew to a tray that restarted.
    void ShowTrayIcon();
    bool TrayShown() const;
    // Shows a hidden window that nothing would bring back, after a moment's wait.
    void ScheduleReachabilityCheck();
    void CheckReachability();
    // A tray or the hot key has come: a window shown for want of them goes back.
    void ReturnToTray();
    // Hidden, minimised, elsewhere or covered: taken off the screen and shown anew, which a
    // compositor treats as a new window and puts, focused, on the current workspace.
    void ShowAnew();
    void TellHotKeyNotWorking();
    void CreateHotKey();
    bool HotKeyWorks() const;
    void ApplyRunOnStartup();
    void ApplyHotKey();
    void InitWindowBounds();
    void RestorePageIndex();
    TBoundsRect WorkArea() const;
    // Bounds kept clear of bars the desktop does not tell about.
    TBoundsRect ClearOfBars(const TBoundsRect& Bounds) const;
    TBoundsRect WindowBounds();
    void SetWindowBounds(const TBoundsRect& Bounds);
    void SaveWindowSize(bool Placed, const TBoundsRect& Area);
    // The remembered bounds mapped onto the current work area, fully on it.
    void PlaceByRememberedBounds();
    bool HiddenWindowReachable() const;
    bool IsInForeground() const;
    // Where nothing would bring a hidden window back, it is minimised instead.
    void MinimiseInsteadOfHiding();
    void ToggleMainForm();
    void TrayIconActivated(QSystemTrayIcon::ActivationReason Reason);
    void TrayIconMouseDown();
    void TrayIconDblClick();
    void TrayPopShowMainFormItemClick();
    void StayOnTopActionExecute();
    void WatchScreen();
    void ScreenChanged(QScreen* NewScreen);
    void FormBeforeMonitorDpiChanged();
    void FormAfterMonitorDpiChanged();
};
