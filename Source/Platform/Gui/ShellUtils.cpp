#include "ShellUtils.h"

#include "AppUtils.h"

#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

bool OpenUrl(const QUrl& Url) {
    return !Url.isEmpty() && QDesktopServices::openUrl(Url);
}

} // namespace

bool ShellRun(const QString& FileName, const QString& Params, const QString& Directory,
              int ShowCmd) {
    Q_UNUSED(Params);
    Q_UNUSED(ShowCmd);
    return OpenUrl(ShellTargetUrl(FileName, Directory));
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
