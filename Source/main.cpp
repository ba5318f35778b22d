// Notelark: start-up order, the single-instance hand-over and the end of the run.
#include "AppConfigMgr.h"
#include "AppDataMod.h"
#include "AppExceptions.h"
#include "BackMainFrm.h"
#include "DataManager.h"
#include "ExprParser.h"
#include "InstanceChannel.h"
#include "MainFrm.h"
#include "PadMemoCalc.h"
#include "SessionEnd.h"
#include "X11HotKeyBackend.h"

#include <memory>

namespace {

// The only command-line parameter: the first one, exactly "/min", starts hidden.
bool IsMinStart(int Argc, char** Argv) {
    return Argc > 1 && QByteArray(Argv[1]) == "/min";
}

// The objects that live for the whole run. They come into being before the note window and
// go after it, in reverse order: the settings are written last, with everything the window
// stored into them while it was destroyed.
class TModuleObjects {
public:
    TModuleObjects() {
        FExprParser = std::make_unique<TExprParser>();
        SharedExprParser = FExprParser.get();
        FDataMgr = std::make_unique<TDataManager>();
        DataMgr = FDataMgr.get();
        FAppConfig = std::make_unique<TAppConfigMgr>();
        AppConfig = FAppConfig.get();
    }
    ~TModuleObjects() {
        AppConfig = nullptr;
        FAppConfig.reset();
        DataMgr = nullptr;
        FDataMgr.reset();
        SharedExprParser = nullptr;
        FExprParser.reset();
    }

private:
    std::unique_ptr<TExprParser> FExprParser;
    std::unique_ptr<TDataManager> FDataMgr;
    std::unique_ptr<TAppConfigMgr> FAppConfig;
};

} // namespace

int main(int argc, char* argv[]) {
    const bool MinStart = IsMinStart(argc, argv);
    TApplication App(argc, argv);

    // Before anything touches the pages or the settings: a second start only hands over, so
    // it never rewrites files that the running instance owns.
    TInstanceChannel Instance;
    if (Instance.HandOverToRunningInstance(!MinStart))
        return 0;

    TModuleObjects Modules;
    InstallDefaultHotKeyBackend();
    TAppDataModule DataModule;
    TSessionEnd SessionEnd;
    std::unique_ptr<TMainForm> WindowPtr;
    try {
        WindowPtr = std::make_unique<TMainForm>();
    } catch (const EException& E) {
        // The pages could not be read: better to stop than to run with pages missing and
        // save over them later.
        TApplication::ShowException(E.Message());
        return 1;
    }
    {
        TMainForm& Window = *WindowPtr;
        Instance.Listen();
        QObject::connect(&Instance, &TInstanceChannel::ShowRequested, &Window,
                         &TMainForm::ShowMainForm);
        QObject::connect(&SessionEnd, &TSessionEnd::SessionEnding, &Window, &TMainForm::EndSession);
        QObject::connect(&SessionEnd, &TSessionEnd::QuitRequested, &App, &QApplication::quit,
                         Qt::QueuedConnection);
        if (!MinStart)
            Window.show();
        App.exec();
    }
    // The window goes first: it saves its pages and state into the store and the settings.
    WindowPtr.reset();
    return 0;
}
