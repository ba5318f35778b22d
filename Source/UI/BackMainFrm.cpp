/*
 * Runs the application's event delivery under a net that shows an escaped exception in a message
 * box and lets the event loop continue.
 */
#include "BackMainFrm.h"

#include "AppExceptions.h"

#include <QMessageBox>
#include <new>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    setApplicationName(QStringLiteral("Notelark"));
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const EException& E) {
        ShowException(E.Message());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it.
        ShowException(EOutOfMemory().Message());
    } catch (const std::exception& E) {
        ShowException(QString::fromLocal8Bit(E.what()));
    }
    // After an exception the event is reported as not handled.
    return false;
}

void TApplication::ShowException(const QString& Message) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Notelark"), Message);
}
