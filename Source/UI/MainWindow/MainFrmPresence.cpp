#include "UI/MainWindow/MainFrmPresence.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/SysHotKey.h"
#include "Core/WindowPlacement.h"
#include "Platform/Gui/ActivationToken.h"
#include "Platform/Gui/DesktopWindow.h"
#include "Platform/Gui/ShellUtils.h"
#include "Platform/Gui/TrayHost.h"
#include "UI/AppDataMod.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/HotKeyState.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MainWindow/PageRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// How long a hidden window waits for a tray (or the hot key) before it is shown for want of a
// way back: a panel started at login along with the program, or one restarting.
constexpr int LateTrayWaitMs = 3000;
// How long a compositor may take to give the keyboard to a window it was asked to activate.
constexpr int ActivationWaitMs = 500;
// Room left at each edge of a screen whose bars are not known, in logical pixels: a panel and a
// title bar.
constexpr int BarMargin = 48;

} // namespace

TMainPresence::TMainPresence(QMainWindow* Window, TMainPages* Pages, QAction* ExitAction,
                             QAction* StayOnTopAction)
    : QObject(Window), FWindow(Window), FPages(Pages), FExitAction(ExitAction),
      FStayOnTopAction(StayOnTopAction) {
    CreateTray();
    CreateHotKey();
    FWindowBounds = new TWindowBounds(Window);
    connect(FStayOnTopAction, &QAction::triggered, this, &TMainPresence::StayOnTopActionExecute);
    FReachTimer = new QTimer(this);
    FReachTimer->setSingleShot(true);
    FReachTimer->setInterval(LateTrayWaitMs);
    connect(FReachTimer, &QTimer::timeout, this, &TMainPresence::CheckReachability);
    // A start hidden ("/min") with neither tray nor hot key would leave nothing to find.
    ScheduleReachabilityCheck();
}

TMainPresence::~TMainPresence() {
    SetHotKeyStateSource({});
    SetHotKeyTriggerSource({});
    SetHotKeyProbe({});
    delete FTrayPopupMenu;
}

void TMainPresence::CreateTray() {
    FTrayPopupMenu = new QMenu;
    FTrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    FTrayPopShowMainFormItem = FTrayPopupMenu->addAction(tr("显示主窗口(&S)"));
    FTrayPopShowMainFormItem->setObjectName(QStringLiteral("TrayPopShowMainFormItem"));
    FTrayPopupMenu->addSeparator();
    FTrayPopupMenu->addAction(FExitAction);
    connect(FTrayPopShowMainFormItem, &QAction::triggered, this,
            &TMainPresence::TrayPopShowMainFormItemClick);
    connect(FTrayPopupMenu, &QMenu::aboutToShow, this, &TMainPresence::UpdateTrayMenu);
    FWindow->setWindowIcon(AppDataModule ? AppDataModule->AppIcon() : QIcon());

    FTrayHost = new TTrayHost(this);
    connect(FTrayHost, &TTrayHost::Appeared, this, &TMainPresence::ShowTrayIcon);
    connect(FTrayHost, &TTrayHost::PresenceChanged, this, [this](bool Present) {
        if (Present)
            ReturnToTray();
        else
            ScheduleReachabilityCheck();
    });
    if (FTrayHost->Present())
        ShowTrayIcon();
}

void TMainPresence::ShowTrayIcon() {
    if (FTrayIcon) {
        FTrayIcon->hide();
        FTrayIcon->show();
        return;
    }
    FTrayIcon = new QSystemTrayIcon(this);
    FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    FTrayIcon->setIcon(FWindow->windowIcon());
    FTrayIcon->setToolTip(QStringLiteral("Notelark"));
    FTrayIcon->setContextMenu(FTrayPopupMenu);
    FTrayIcon->show();
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, &TMainPresence::TrayIconActivated);
}

bool TMainPresence::TrayShown() const {
    return FTrayIcon && FTrayHost->Present();
}

void TMainPresence::CreateHotKey() {
    FSysHotKey = new TSysHotKey(this);
    THotKeyItem* HotKey = FSysHotKey->HotKeys()->Add();
    HotKey->OnHotKey = [this](QObject*) {
        ToggleWindowByHotKey();
    };
    SetHotKeyStateSource([this] { return HotKeyWorks(); });
    SetHotKeyTriggerSource([this] { return FSysHotKey->Backend()->DesktopTrigger(0); });
    // A trial of its own, beside the component (whose keys the settings dialog has released).
    SetHotKeyProbe([](quint32 Modifiers, quint8 Code) -> std::optional<bool> {
        const std::unique_ptr<THotKeyBackend> Trial = CreateHotKeyBackend();
        if (!Trial->SettlesAtOnce())
            return std::nullopt;
        const bool Works = Trial->RegisterHotKey(0, Modifiers, Code);
        if (Works)
            Trial->UnregisterHotKey(0);
        return Works;
    });
    // Queued: the component takes the loss in first.
    connect(
        FSysHotKey->Backend(), &THotKeyBackend::HotKeyLost, this,
        [this] {
            TellHotKeyNotWorking();
            ScheduleReachabilityCheck();
        },
        Qt::QueuedConnection);
}

// While the settings dialog has the hot keys switched off, it asks how things stood before.
bool TMainPresence::HotKeyWorks() const {
    return FHotKeysSuspended ? FHotKeyWorkedBeforeSuspension
                             : FSysHotKey->HotKeys()->Items(0)->Registered();
}

void TMainPresence::ShowMainForm() {
    FShownForLackOfWay = false;
    EnsureWindowBounds();
    if (FWindow->isMinimized())
        FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMinimized);
    FWindow->setEnabled(true);
    if (!FWindow->isMaximized())
        PlaceByRememberedBounds();
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    FPages->FocusActiveMemo();
    SaveWindowBounds();
}

void TMainPresence::ShowRequested() {
    const bool Covered = FWindow->isVisible() && !FWindow->isMinimized() && !IsInForeground();
    // Without a token from the launcher (a compositor's key binding passes none) the compositor
    // would keep the keyboard where it is.
    if (Covered && !ActivationTokenGiven() &&
        QGuiApplication::platformName() == QLatin1String("wayland")) {
        ShowAnew();
        return;
    }
    ShowMainForm();
    // A compositor may only mark the window as wanting attention, or keep it on another
    // workspace: then it is shown anew.
    QTimer::singleShot(ActivationWaitMs, this, [this] {
        if (FWindow->isVisible() && !FWindow->isMinimized() && !IsInForeground() &&
            !QApplication::activeModalWidget())
            ShowAnew();
    });
}

void TMainPresence::ShowAnew() {
    // Never from under one of its dialogs.
    if (QApplication::activeModalWidget()) {
        ShowMainForm();
        return;
    }
    SaveWindowBounds();
    FWindow->hide();
    ShowMainForm();
}

void TMainPresence::HideMainForm() {
    // Minimising below reports a change of state, which must not hide the window once more.
    const QScopedValueRollback Hiding(FHiding, true);
    SaveWindowBounds();
    if (HiddenWindowReachable()) {
        FWindow->hide();
        FWindow->setEnabled(false);
    } else {
        MinimiseInsteadOfHiding();
    }
    FPages->SaveModifiedPages();
    FPages->Recorder()->Leave();
    // The prompt points at the tray icon: it waits for a tray to show it in.
    if (AppConfig->PromptMinToTray() && TrayShown()) {
        // The desktop keeps a balloon up for some seconds at least; Qt's own balloon, drawn
        // where no notification service runs, would vanish after a time-out in milliseconds.
        constexpr int BalloonMs = 10000;
        FTrayIcon->showMessage(tr("提示"), tr("点击此处图标即可再次打开 Notelark 窗口。"),
                               QSystemTrayIcon::Information, BalloonMs);
        AppConfig->SetPromptMinToTray(false);
    }
}

void TMainPresence::ScheduleReachabilityCheck() {
    FReachTimer->start();
}

void TMainPresence::CheckReachability() {
    if (FWindow->isVisible() || HiddenWindowReachable())
        return;
    EnsureWindowBounds();
    if (!FWindow->isMaximized())
        PlaceByRememberedBounds();
    FWindow->setEnabled(true);
    {
        const QScopedValueRollback Hiding(FHiding, true);
        // Mapped first: a window manager may map a window that starts out minimised as a
        // normal one all the same.
        FWindow->show();
        FWindow->showMinimized();
    }
    FShownForLackOfWay = true;
    qApp->installEventFilter(this);
}

void TMainPresence::ReturnToTray() {
    if (!FShownForLackOfWay || !HiddenWindowReachable() || QApplication::activeModalWidget())
        return;
    FShownForLackOfWay = false;
    qApp->removeEventFilter(this);
    FWindow->hide();
    FWindow->setEnabled(false);
}

bool TMainPresence::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (FShownForLackOfWay && (Type == QEvent::KeyPress || Type == QEvent::MouseButtonPress) &&
        Watched->isWidgetType() && static_cast<QWidget*>(Watched)->window() == FWindow) {
        FShownForLackOfWay = false;
        qApp->removeEventFilter(this);
    }
    return QObject::eventFilter(Watched, Event);
}

void TMainPresence::TellHotKeyNotWorking() {
    if (!std::exchange(FHotKeyNoticeDue, false))
        return;
    const QString Text =
        tr("显示/隐藏主窗口的热键未能生效，可能已被其他程序占用：可在设置中另选一个。");
    if (TrayShown()) {
        constexpr int BalloonMs = 10000;
        FTrayIcon->showMessage(tr("提示"), Text, QSystemTrayIcon::Warning, BalloonMs);
        return;
    }
    // A line at the foot of the window, gone with the message.
    QStatusBar* Status = FWindow->statusBar();
    connect(Status, &QStatusBar::messageChanged, Status, [Status](const QString& Message) {
        if (Message.isEmpty())
            Status->hide();
    });
    constexpr int StatusMs = 15000;
    Status->show();
    Status->showMessage(Text, StatusMs);
}

void TMainPresence::MinimiseInsteadOfHiding() {
    if (!FWindow->isMinimized())
        FWindow->showMinimized();
}

void TMainPresence::UpdateTrayMenu() {
    FTrayPopShowMainFormItem->setText(FWindow->isVisible() ? tr("隐藏主窗口(&S)")
                                                           : tr("显示主窗口(&S)"));
}

void TMainPresence::ApplySystemConfig() {
    ApplyRunOnStartup();
    ApplyHotKey();
}

void TMainPresence::ApplyRunOnStartup() {
    // Written or removed at every start, so the entry follows the program when it moves.
    SetRunOnStartup(AppConfig->RunOnStartup(), true, QStringLiteral("Notelark"),
                    QStringLiteral("/min"));
}

void TMainPresence::ApplyHotKey() {
    THotKeyItem* HotKey = FSysHotKey->HotKeys()->Items(0);
    HotKey->SetVirtualKey(AppConfig->HotKeyBase());
    HotKey->SetModifiers(AppConfig->HotKeyModifiers());
    // A key taken at start is told once, when the window and the tray are there to tell it.
    if (HotKey->VirtualKey() != vkNone && !HotKey->Registered() &&
        FSysHotKey->Backend()->ServiceAvailable())
        QTimer::singleShot(0, this, &TMainPresence::TellHotKeyNotWorking);
    else if (HotKey->Registered())
        ReturnToTray();
}

void TMainPresence::EnableHotKeys(bool Value) {
    if (!Value && !FHotKeysSuspended)
        FHotKeyWorkedBeforeSuspension = HotKeyWorks();
    FHotKeysSuspended = !Value;
    if (Value)
        FSysHotKey->SetAllEnabled();
    else
        FSysHotKey->SetAllDisabled();
}

void TMainPresence::ApplyWindowConfig() {
    FStayOnTopAction->setChecked(AppConfig->StayOnTop());
    SetStayOnTop(FWindow, FStayOnTopAction->isChecked());
    // The placement waits for the window to be shown: placing it makes the native window,
    // whose layout measures the menus and loads the fonts, all of which a program waiting
    // hidden in the tray does without.
    RestorePageIndex();
}

void TMainPresence::EnsureWindowBounds() {
    if (std::exchange(FBoundsApplied, true))
        return;
    InitWindowBounds();
}

// Empty while the desktop has no screen at all (a Wayland compositor whose last output went
// away): nothing is placed or recorded then.
TBoundsRect TMainPresence::WorkArea() const {
    const QScreen* Screen = FWindow->screen();
    return Screen ? TBoundsRect::FromQRect(Screen->availableGeometry()) : TBoundsRect();
}

// A Wayland compositor tells no program where its bars are: the work area is the whole output,
// and a window as large would have its title under a bar (the compositor places it).
TBoundsRect TMainPresence::ClearOfBars(const TBoundsRect& Bounds) const {
    if (TWindowBounds::PositionKnown())
        return Bounds;
    const TBoundsRect Area = WorkArea();
    const TBoundsRect Inner{Area.Left + BarMargin, Area.Top + BarMargin, Area.Right - BarMargin,
                            Area.Bottom - BarMargin};
    return IsEmptyRect(Inner) ? Bounds : FitIntoWorkArea(Bounds, Inner);
}

TBoundsRect TMainPresence::WindowBounds() {
    return TBoundsRect::FromQRect(FWindowBounds->Bounds());
}

void TMainPresence::SetWindowBounds(const TBoundsRect& Bounds) {
    FWindowBounds->SetBounds(Bounds.ToQRect());
}

void TMainPresence::PlaceByRememberedBounds() {
    const TBoundsRect Area = WorkArea();
    if (!IsEmptyRect(Area))
        SetWindowBounds(ClearOfBars(PlaceOnWorkArea(Area, AppConfig->MonitorBounds(),
                                                    AppConfig->WinBounds(), WindowBounds())));
}

void TMainPresence::InitWindowBounds() {
    const TBoundsRect Area = WorkArea();
    if (IsEmptyRect(Area)) {
        WatchScreen();
        return;
    }
    if (AppConfig->WinMaximized()) {
        // The default place stays the size the window is restored to.
        SetWindowBounds(FitIntoWorkArea(DefaultWindowBounds(Area), Area));
        FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
    } else {
        SetWindowBounds(ClearOfBars(
            InitialWindowBounds(Area, AppConfig->MonitorBounds(), AppConfig->WinBounds())));
    }
    WatchScreen();
}

void TMainPresence::SaveWindowBounds() {
    // Never shown in this run: what was recorded before stands.
    if (!FBoundsApplied)
        return;
    AppConfig->SetWinMaximized(FWindow->isMaximized());
    const TBoundsRect Area = WorkArea();
    if (IsEmptyRect(Area))
        return;
    const bool Placed = FWindow->isVisible() && IsNormalState(FWindow->windowState());
    if (!TWindowBounds::PositionKnown()) {
        SaveWindowSize(Placed, Area);
        return;
    }
    // The bounds and the work area they were measured against go together, or neither: bounds
    // kept from an earlier run belong to that run's monitor and scale.
    if (!Placed)
        return;
    AppConfig->SetWinBounds(WindowBounds());
    AppConfig->SetMonitorBounds(Area);
}

// Where the desktop keeps positions to itself, the size is all there is to learn; the place
// recorded before stays, with the work area it belongs to.
void TMainPresence::SaveWindowSize(bool Placed, const TBoundsRect& Area) {
    if (!Placed)
        return;
    const TRecordedPlacement Recorded =
        RecordSizeOnly(AppConfig->MonitorBounds(), AppConfig->WinBounds(), Area, WindowBounds());
    AppConfig->SetMonitorBounds(Recorded.Monitor);
    AppConfig->SetWinBounds(Recorded.Bounds);
}

void TMainPresence::RestorePageIndex() {
    int Index = 0;
    if (AppConfig->PageIndex() >= 0) {
        Index = AppConfig->PageIndex();
        if (Index >= FPages->PageCount())
            Index = 0;
    }
    FPages->SelectPage(Index);
}

void TMainPresence::SavePageIndex() {
    AppConfig->SetPageIndex(FPages->PageIndex());
}

// A hidden window comes back through the tray icon, the hot key or a second start. Where
// there is neither tray nor hot key (a desktop without a tray, a hot key taken or impossible)
// the second start alone is easily forgotten: the window is minimised instead, so its taskbar
// entry stays.
bool TMainPresence::HiddenWindowReachable() const {
    return TrayShown() || FSysHotKey->HotKeys()->Items(0)->Registered();
}

void TMainPresence::ToggleMainForm() {
    // Never hide the window from under one of its dialogs.
    if (QApplication::activeModalWidget())
        return;
    if (FWindow->isVisible() && !FWindow->isMinimized())
        HideMainForm();
    else
        ShowMainForm();
}

void TMainPresence::TrayIconActivated(QSystemTrayIcon::ActivationReason Reason) {
    // The right button opens the tray menu by itself.
    if (Reason == QSystemTrayIcon::Trigger)
        TrayIconMouseDown();
    else if (Reason == QSystemTrayIcon::DoubleClick)
        TrayIconDblClick();
}

void TMainPresence::TrayIconMouseDown() {
    ToggleMainForm();
}

// A double click follows its first click: the window toggles twice.
void TMainPresence::TrayIconDblClick() {
    ToggleMainForm();
}

void TMainPresence::TrayPopShowMainFormItemClick() {
    ToggleMainForm();
}

void TMainPresence::ToggleWindowByHotKey() {
    if (QApplication::activeModalWidget())
        return;
    // A window that is shown but covered comes to the front instead of going away.
    const bool Shown = FWindow->isVisible() && !FWindow->isMinimized();
    if (Shown && IsInForeground())
        HideMainForm();
    else if (Shown && QGuiApplication::platformName() == QLatin1String("wayland"))
        // No program may take the keyboard on Wayland, and the window may not even know it has
        // it (it can lose its activation when a dialog closes): mapped anew, it is focused.
        ShowAnew();
    else
        ShowMainForm();
}

// The note window, or one of its own dialogs (find, replace) that the user works in, is the
// desktop's active window.
bool TMainPresence::IsInForeground() const {
    const QWidget* Active = QApplication::activeWindow();
    if (Active && Active != FWindow && Active->parentWidget() &&
        Active->parentWidget()->window() == FWindow)
        return true;
    return IsForegroundWindow(FWindow);
}

void TMainPresence::StayOnTopActionExecute() {
    const bool Placed = FWindow->isVisible() && IsNormalState(FWindow->windowState());
    const TBoundsRect Bounds = WindowBounds();
    SetStayOnTop(FWindow, FStayOnTopAction->isChecked());
    // Qt puts a window it had to create anew where it believes the frame was, not knowing the
    // frame yet: place it again by its bounds.
    if (Placed)
        SetWindowBounds(Bounds);
    AppConfig->SetStayOnTop(FStayOnTopAction->isChecked());
}

void TMainPresence::WindowShown() {
    UpdateTrayMenu();
    WatchScreen();
}

void TMainPresence::WindowStateChanged(QEvent* Event) {
    // Minimising sends the window to the tray.
    if (FWindow->isMinimized() && !FHiding &&
        !(static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized))
        HideMainForm();
}

void TMainPresence::WindowClosing(QCloseEvent* Event) {
    if (AppConfig->MinOnClose()) {
        // The close button only hides the window: no saving, no balloon. Where nothing would
        // bring a hidden window back, it is minimised like every other way of hiding.
        if (HiddenWindowReachable()) {
            Event->accept();
        } else {
            Event->ignore();
            const QScopedValueRollback Hiding(FHiding, true);
            MinimiseInsteadOfHiding();
        }
        return;
    }
    // Otherwise the program ends as by the exit command, the window still up, so that its
    // placement is recorded as it is now.
    Event->ignore();
    FExitAction->trigger();
}

// The native window can be created anew (a change of the stay-on-top band); follow it.
void TMainPresence::WatchScreen() {
    QWindow* Window = FWindow->windowHandle();
    if (!Window || Window == FWatchedWindow)
        return;
    FWatchedWindow = Window;
    FScreen = Window->screen();
    connect(Window, &QWindow::screenChanged, this, &TMainPresence::ScreenChanged);
}

// Qt reports a change of monitor only once the window is on the new one, so "before" records
// the placement as it now is, on the new monitor, and "after" puts the window back within its
// work area. Moving to a monitor of the same scale is no change of DPI and moves nothing.
void TMainPresence::ScreenChanged(QScreen* NewScreen) {
    QScreen* OldScreen = FScreen;
    FScreen = NewScreen;
    if (!OldScreen || !NewScreen ||
        (OldScreen->devicePixelRatio() == NewScreen->devicePixelRatio() &&
         OldScreen->logicalDotsPerInch() == NewScreen->logicalDotsPerInch()))
        return;
    FormBeforeMonitorDpiChanged();
    FormAfterMonitorDpiChanged();
}

void TMainPresence::FormBeforeMonitorDpiChanged() {
    SaveWindowBounds();
}

void TMainPresence::FormAfterMonitorDpiChanged() {
    if (FWindow->isVisible() && IsNormalState(FWindow->windowState()))
        PlaceByRememberedBounds();
}
