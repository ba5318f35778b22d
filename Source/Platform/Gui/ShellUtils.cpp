#include "Platform/Gui/ShellUtils.h"

#include "Platform/Core/ShellTarget.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

void ShellOpenDocument(const QString& FileName, QObject* Context,
                       const std::function<void()>& NotOpened) {
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Opener.isEmpty() || !QFileInfo(FileName).isFile()) {
        if (!ShellRun(FileName))
            QTimer::singleShot(0, Context, NotOpened);
        return;
    }
    // The opener, which Qt would start and forget, is asked here so that its answer is heard:
    // it ends with an error when no program could open the file.
    auto* Process = new QProcess(Context);
    Process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(Process, &QProcess::finished, Context,
                     [Process, NotOpened](int ExitCode, QProcess::ExitStatus Status) {
                         Process->deleteLater();
                         if (Status != QProcess::NormalExit || ExitCode != 0)
                             NotOpened();
                     });
    QObject::connect(Process, &QProcess::errorOccurred, Context,
                     [Process, NotOpened](QProcess::ProcessError Error) {
                         if (Error != QProcess::FailedToStart)
                             return;
                         Process->deleteLater();
                         NotOpened();
                     });
    Process->start(Opener, {QFileInfo(FileName).absoluteFilePath()});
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
