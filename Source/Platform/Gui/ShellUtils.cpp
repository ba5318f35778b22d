#include "ShellUtils.h"

#include "AppUtils.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace {

bool OpenUrl(const QUrl& Url) {
    return !Url.isEmpty() && QDesktopServices::openUrl(Url);
}

} // namespace

bool ShellRun(const QString& FileName, const QString& Params, const QString& Directory,
              int ShowCmd) {
    Q_UNUSED(ShowCmd);
    const QUrl Url = ShellTargetUrl(FileName, Directory);
    // Parameters go to a program, started in the working folder. Without any, even an
    // executable file is opened as a document (a text file may carry the execute bit).
    const QFileInfo Program(Url.isLocalFile() && !Params.isEmpty() ? Url.toLocalFile() : QString());
    if (Program.isFile() && Program.isExecutable())
        return QProcess::startDetached(Program.absoluteFilePath(), QProcess::splitCommand(Params),
                                       Directory);
    return OpenUrl(Url);
}

bool ShellOpen(const QString& Target) {
    return OpenUrl(ShellTargetUrl(Target));
}

bool SendMail(const QString& Address) {
    return ShellOpen(MailToUrl(Address));
}

void SetStayOnTop(QWidget* Window, bool Value) {
    if (!Window || Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == Value)
        return;
    // Flags changed through the widget make its native window anew, which the desktop gives the
    // keyboard without Qt taking it for the active window: keys then went to the menu bar. The
    // native window takes the hint as it is.
    if (QWindow* Handle = Window->windowHandle()) {
        Qt::WindowFlags Flags = Window->windowFlags();
        Flags.setFlag(Qt::WindowStaysOnTopHint, Value);
        Window->overrideWindowFlags(Flags);
        Handle->setFlags(Flags);
        return;
    }
    const bool WasVisible = Window->isVisible();
    Window->setWindowFlag(Qt::WindowStaysOnTopHint, Value);
    if (WasVisible) {
        Window->show();
        Window->activateWindow();
    }
}

void GetMousePos(QPoint& Pos) {
    Pos = QCursor::pos();
}

void HideAppWindowFromTaskbar() {}
