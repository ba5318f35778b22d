// Notelark: start-up order, the single-instance hand-over and the end of the run.
#include "Core/AppUtils.h"
#include "Core/ModuleObjects.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "Core/Store/RescueFile.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/MemoryUse.h"
#include "Platform/Gui/DesktopHotKeys.h"
#include "Platform/Gui/InstanceChannel.h"
#include "Platform/Gui/SessionEnd.h"
#include "UI/AppDataMod.h"
#include "UI/Application.h"
#include "UI/CommandLine.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPresence.h"
#include "UI/MainWindow/RemoteCommands.h"
#include "UI/QtTranslations.h"
#include "UI/StartupNotices.h"

#include <QDBusConnection>
#include <QScopeGuard>

#include <future>
#include <memory>

namespace {

// The only command-line parameter: the first one, exactly "/min", starts hidden.
bool IsMinStart(int Argc, char** Argv) {
    return Argc > 1 && QByteArray(Argv[1]) == "/min";
}

// The menus and the tray icon use the session bus first, and wait for the connection: with no
// bus address in the environment, libdbus asks dbus-launch for one, tens of milliseconds. Made
// on a thread of its own, the connection comes while the window is built.
std::future<void> ConnectSessionBus() {
#if defined(__SANITIZE_ADDRESS__)
    // Starting dbus-launch forks the process. Under AddressSanitizer (GCC 12), whose allocator
    // is not made ready for a fork as glibc's malloc is, a child forked while another thread
    // allocates can hang before it runs dbus-launch. A sanitizer build therefore connects here
    // on the main thread, before the store's thread starts.
    QDBusConnection::sessionBus();
    return {};
#else
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#endif
}

std::unique_ptr<TApplication> CreateApplication(int& Argc, char** Argv) {
    const TDisplayGuard NoDisplayEndsCleanly;
    return std::make_unique<TApplication>(Argc, Argv);
}

} // namespace

int main(int argc, char* argv[]) {
    // A command for the running instance needs no display of its own.
    if (argc > 1 && TCommandLine::IsCommandLine({QString::fromLocal8Bit(argv[1])}))
        return TCommandLine::Run(argc, argv);
    const bool MinStart = IsMinStart(argc, argv);
    ReturnLargeBlocksToSystem();
    const std::unique_ptr<TApplication> AppPtr = CreateApplication(argc, argv);
    TApplication& App = *AppPtr;
    const std::future<void> SessionBus = ConnectSessionBus();
    LoadTranslations(App, ChooseUiLanguage());

    // Before anything touches the pages or the settings: a second start only hands over, so
    // it never rewrites files that the running instance owns. The program folder stays locked
    // until Instance goes, after the settings have been written.
    TInstanceChannel Instance;
    switch (Instance.Start(!MinStart, GetAppPath())) {
    case TInstanceChannel::HandedOver:
        return 0;
    case TInstanceChannel::FolderBusy:
        ReportFolderBusy(GetAppPath(), MinStart);
        return 1;
    case TInstanceChannel::First:
        break;
    }
    // While the program folder is this process's: an end that can write nowhere else still
    // leaves word for the next start.
    OpenEndNote();
    const auto CloseNote = qScopeGuard(CloseEndNote);
    TModuleObjects Modules;
    InstallDefaultHotKeyBackend(GetAppPath());
    TAppDataModule DataModule;
    TSessionEnd SessionEnd;
    // A signal always ends the run, also while a message box or dialog is open (every event
    // loop is left), and also during the start-up error box below.
    bool EndedBySignal = false;
    QObject::connect(
        &SessionEnd, &TSessionEnd::QuitRequested, &App,
        [&EndedBySignal] {
            EndedBySignal = true;
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    std::unique_ptr<TMainForm> WindowPtr;
    try {
        WindowPtr = std::make_unique<TMainForm>(!MinStart);
    } catch (const EException& E) {
        // The pages could not be read: better to stop than to run with pages missing and
        // save over them later.
        TApplication::ShowException(E.Message());
        return 1;
    }
    {
        TMainForm& Window = *WindowPtr;
        // Listening is the sign that this instance is ready: a later start that comes while
        // the pages still load waits for it (up to its limit) instead of handing over early.
        Instance.SetCommandHandler([&Window](const TRemoteCommand& Command) {
            return TRemoteCommands::Run(Window, Command);
        });
        Instance.Listen();
        QObject::connect(&Instance, &TInstanceChannel::ShowRequested, Window.Presence(),
                         &TMainPresence::ShowRequested);
        QObject::connect(&SessionEnd, &TSessionEnd::SessionEnding, &Window, &TMainForm::EndSession);
        if (!MinStart)
            Window.show();
        ScheduleStartupNotices(&Window, DataMgr->ScanNotices());
        App.exec();
    }
    // A start from now on waits for the folder instead of handing over to a program that ends.
    Instance.StopListening();
    // The window goes first: it saves its pages and state into the store and the settings.
    WindowPtr.reset();
    // Written here once more (the settings write themselves when they go) so that a failure
    // can still be told; at the end of the session nothing may hold the end up.
    AppConfig->Save();
    ReportConfigFailure(nullptr, EndedBySignal);
    // Text that went nowhere but to stderr: the end is no success.
    return PagesLostAtEnd() ? 1 : 0;
}
