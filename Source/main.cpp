#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QMainWindow Window;
    Window.setWindowTitle(QStringLiteral("Notelark"));
    Window.show();
    return App.exec();
}
