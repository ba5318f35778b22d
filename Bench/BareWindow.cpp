// The floor for Notelark's resident cost: a bare Qt window with a tray icon and nothing else,
// titled like the note window so that the same probes find it. "/min" starts it hidden.
#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QSystemTrayIcon>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    App.setQuitOnLastWindowClosed(false);
    QMainWindow Window;
    Window.setWindowTitle(QStringLiteral("Notelark"));
    Window.resize(800, 600);
    QSystemTrayIcon Tray(App.style()->standardIcon(QStyle::SP_FileIcon));
    Tray.show();
    if (argc < 2 || QByteArray(argv[1]) != "/min")
        Window.show();
    return App.exec();
}
