#include "UI/Application.h"

#include "Platform/Core/AppExceptions.h"

#include <QMessageBox>
#include <new>

namespace {

const char* const PlatformVariable = "QT_QPA_PLATFORM";
bool WaylandPreferred = false;

} // namespace

int& TApplication::PreferNativeWayland(int& Argc) {
    // Qt itself stays on X11 under several Wayland desktops unless told: there the global key
    // grab sees no other program's keys, while the portal's shortcuts and the desktop's
    // activation only reach native windows. X11 stays the fallback where the plugin is missing.
    WaylandPreferred = !qEnvironmentVariableIsSet(PlatformVariable) &&
                       !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (WaylandPreferred)
        qputenv(PlatformVariable, "wayland;xcb");
    return Argc;
}

TApplication::TApplication(int& Argc, char** Argv) : QApplication(PreferNativeWayland(Argc), Argv) {
    // Programs started from here (the help text's viewer) choose their platform themselves.
    if (WaylandPreferred)
        qunsetenv(PlatformVariable);
    setApplicationName(QStringLiteral("Notelark"));
    setDesktopFileName(QString::fromLatin1(DesktopEntryName));
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const EException& E) {
        ShowException(E.Message());
    } catch (const std::bad_alloc&) {
        ShowException(EOutOfMemory().Message());
    } catch (const std::exception& E) {
        ShowException(QString::fromLocal8Bit(E.what()));
    }
    return false;
}

void TApplication::ShowException(const QString& Message) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Notelark"), Message);
}
