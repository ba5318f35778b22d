// Notelark: start-up order, the single-instance hand-over and the end of the run.
#include "BackMainFrm.h"
#include "InstanceChannel.h"
#include "MainFrm.h"
#include "SessionEnd.h"

#include <memory>

namespace {

// The only command-line parameter: the first one, exactly "/min", starts hidden.
bool IsMinStart(int Argc, char** Argv) {
    return Argc > 1 && QByteArray(Argv[1]) == "/min";
}

} // namespace

int main(int argc, char* argv[]) {
    const bool MinStart = IsMinStart(argc, argv);
    TApplication App(argc, argv);

    // Before anything touches the pages or the settings: a second start only hands over.
    TInstanceChannel Instance;
    if (Instance.HandOverToRunningInstance(!MinStart))
        return 0;

    auto Window = std::make_unique<TMainForm>();
    Instance.Listen();
    QObject::connect(&Instance, &TInstanceChannel::ShowRequested, Window.get(),
                     &TMainForm::ShowMainForm);
    TSessionEnd SessionEnd;
    QObject::connect(&SessionEnd, &TSessionEnd::SessionEnding, Window.get(),
                     &TMainForm::EndSession);
    QObject::connect(&SessionEnd, &TSessionEnd::QuitRequested, &App, &QApplication::quit,
                     Qt::QueuedConnection);

    if (!MinStart)
        Window->show();
    App.exec();

    // The window first: it saves its pages and state into the store and the settings.
    Window.reset();
    return 0;
}
