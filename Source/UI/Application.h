#pragma once

#include <QApplication>

// The application object. Closing or hiding the note window never ends the program: only the
// exit command, the close button with MinOnClose off and the end of the session do. It is also
// the last resort for errors: an exception that escapes an event handler is shown in a message
// box and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;

    // Shows an error message over the active window (or none).
    static void ShowException(const QString& Message);

    // The name of the installed desktop entry (notelark.desktop): compositors and portals know
    // the program by it.
    static constexpr const char* DesktopEntryName = "notelark";

private:
    // Before Qt picks its platform: native Wayland wherever a Wayland display is there and the
    // user has not chosen otherwise (QT_QPA_PLATFORM=xcb runs it through XWayland). Returns Argc.
    static int& PreferNativeWayland(int& Argc);
};
