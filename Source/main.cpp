// Notelark: start-up order, the single-instance hand-over and the end of the run.
#include "AppDataMod.h"
#include "AppExceptions.h"
#include "BackMainFrm.h"
#include "DesktopHotKeys.h"
#include "InstanceChannel.h"
#include "MainFrm.h"
#include "ModuleObjects.h"
#include "MsgBox.h"
#include "RescueFile.h"
#include "SessionEnd.h"

#include <QDir>
#include <QTimer>

#include <memory>

namespace {

// The only command-line parameter: the first one, exactly "/min", starts hidden.
bool IsMinStart(int Argc, char** Argv) {
    return Argc > 1 && QByteArray(Argv[1]) == "/min";
}

// Pages that the last run could not write went to rescue files: say where, once.
void ReportRescueFiles(QWidget* Owner) {
    const QStringList Files = UnreportedRescueFiles();
    if (Files.isEmpty())
        return;
    ForgetRescueNotice();
    MsgBox(Owner,
           QStringLiteral("上次结束时有页面无法保存，其文字已保存在：\n%1")
               .arg(QDir::toNativeSeparators(Files.join(u'\n'))),
           mtWarning, {mbOK});
}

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
    // A signal always ends the run, also while a message box or dialog is open (every event
    // loop is left), and also during the start-up error box below.
    QObject::connect(
        &SessionEnd, &TSessionEnd::QuitRequested, &App, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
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
        if (!MinStart)
            Window.show();
        QTimer::singleShot(0, &Window, [&Window] { ReportRescueFiles(&Window); });
        App.exec();
    }
    // The window goes first: it saves its pages and state into the store and the settings.
    WindowPtr.reset();
    return 0;
}
