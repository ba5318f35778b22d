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
class QWindow;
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
    // The hot key was pressed: hides the window when it is shown and active, otherwise shows
    // and activates it.
    void SysHotKeyHotKeys0HotKey();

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
    TWindowBounds* FWindowBounds = nullptr;
    // The native window whose screen changes are watched, and the screen it was last on.
    QPointer<QWindow> FWatchedWindow;
    QPointer<QScreen> FScreen;
    bool FHiding = false;
    bool FBoundsApplied = false;
    bool FHotKeysSuspended = false;
    bool FHotKeyWorkedBeforeSuspension = false;

    void CreateTray();
    void CreateHotKey();
    bool HotKeyWorks() const;
    void ApplyRunOnStartup();
    void ApplyHotKey();
    void InitWindowBounds();
    void RestorePageIndex();
    TBoundsRect WorkArea() const;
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
