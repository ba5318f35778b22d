/*
 * Turns trouble noted elsewhere (rescue files, an unreadable or unwritable Config.ini, a busy
 * folder) into warning boxes or lines on stderr. ScheduleStartupNotices queues one callback that
 * runs the notices in a fixed order, and they return early when there is nothing to tell.
 * TDisplayGuard works before that, while the application object is built: its message handler and
 * its destructor share the held messages and the previous handler through two function-level
 * statics.
 */
#include "UI/StartupNotices.h"

#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/RescueFile.h"
#include "UI/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void PrintLine(const QString& Line) {
    std::fprintf(stderr, "notelark: %s\n", Line.toLocal8Bit().constData());
    // GuardHandler leaves through _exit right after printing, which skips the flushing of stdio
    // buffers.
    std::fflush(stderr);
}

QString NativeList(const QStringList& Files) {
    QStringList Lines;
    for (const QString& FileName : Files)
        Lines.append(QDir::toNativeSeparators(FileName));
    return Lines.join(u'\n');
}

// A hidden note window makes no owner: the box would be hidden or disabled with it.
QWidget* VisibleOwner(QWidget* Owner) {
    return Owner && Owner->isVisible() ? Owner : nullptr;
}

void TellRescueFiles(QWidget* Owner) {
    const QStringList Files = UntoldRescueFiles();
    if (Files.isEmpty())
        return;
    MsgBox(VisibleOwner(Owner),
           QCoreApplication::translate(
               "StartupNotices",
               "上次结束时有页面未能写入 Data 文件夹，它们的文字保存在：\n\n%1\n\n"
               "请打开这些文件，把需要的内容复制回页面。")
               .arg(NativeList(Files)),
           mtWarning, {mbOK});
    // Marked after the box, so an end of the process before this point leaves the files to be told
    // at the next start. The list that was shown is marked, not a new query: a file that appeared
    // meanwhile stays untold.
    MarkRescueFilesTold(Files);
}

void TellUnrescuedEnd(QWidget* Owner) {
    const QString Note = TakeEarlierEndNote();
    if (Note.isEmpty())
        return;
    MsgBox(VisibleOwner(Owner),
           QCoreApplication::translate(
               "StartupNotices",
               "上次结束时有页面既未能写入 Data 文件夹，也没有任何文件夹能存放救援文件"
               "（时间和页面：%1）。\n\n它们的文字只输出到了标准错误输出"
               "（stderr），可能还在桌面会话的日志中。")
               .arg(Note),
           mtWarning, {mbOK});
}

// KeptCopy is filled by the call in the condition. An empty one means that no copy was made, and
// the box then says that the original is unchanged.
void TellUnreadableConfig(QWidget* Owner) {
    QString KeptCopy;
    if (!AppConfig || !AppConfig->TakeUnreadableNotice(KeptCopy))
        return;
    const QString Original =
        KeptCopy.isEmpty()
            ? QCoreApplication::translate("StartupNotices", "原来的文件没有改动。")
            : QCoreApplication::translate("StartupNotices", "原来的文件已保存为：\n%1")
                  .arg(QDir::toNativeSeparators(KeptCopy));
    // Both arguments go into one arg call, which fills %1 and %2 in a single pass: a path that
    // itself contains "%2" is not filled again.
    MsgBox(VisibleOwner(Owner),
           QCoreApplication::translate(
               "StartupNotices", "无法从设置文件 %1 中读出任何设置，现在使用的是默认设置。\n\n%2")
               .arg(QDir::toNativeSeparators(TAppConfigMgr::ConfigFileName()), Original),
           mtWarning, {mbOK});
}

QStringList& HeldMessages() {
    static QStringList Messages;
    return Messages;
}

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler Handler = nullptr;
    return Handler;
}

// Other messages are formatted at once, because the context is valid only during this call. A
// fatal one ends the process here, so the held messages are dropped with it. In main the
// translations are installed later, so this text appears in Chinese.
void GuardHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type != QtFatalMsg) {
        HeldMessages().append(qFormatLogMessage(Type, Context, Message));
        return;
    }
    const QByteArray Display = qgetenv("DISPLAY");
    PrintLine(
        QCoreApplication::translate(
            "StartupNotices", "无法连接到图形显示（DISPLAY=%1）。Notelark 需要在桌面会话中运行。")
            .arg(Display.isEmpty() ? QCoreApplication::translate("StartupNotices", "未设置")
                                   : QString::fromLocal8Bit(Display)));
    ::_exit(1);
}

} // namespace

void ScheduleStartupNotices(QWidget* Owner, const QStringList& Notices) {
    // Owner as context cancels the timer when the window dies first. The QPointer covers a later
    // death: a box runs its own event loop, and the next notice then sees null.
    QTimer::singleShot(0, Owner, [Window = QPointer<QWidget>(Owner), Notices] {
        TellRescueFiles(Window);
        TellUnrescuedEnd(Window);
        TellUnreadableConfig(Window);
        for (const QString& Notice : Notices)
            MsgBox(VisibleOwner(Window), Notice, mtWarning, {mbOK});
        ReportConfigFailure(Window);
    });
}

// Taking the failure also clears it, so the call at start and the one at the end of main cannot
// both report it.
void ReportConfigFailure(QWidget* Owner, bool Quiet) {
    if (!AppConfig)
        return;
    const QString Failure = AppConfig->TakeFailureToReport();
    if (Failure.isEmpty())
        return;
    const QString Message =
        QCoreApplication::translate(
            "StartupNotices", "无法保存设置文件 %1：\n%2\n\n本次运行中对设置的更改不会被保存。")
            .arg(QDir::toNativeSeparators(TAppConfigMgr::ConfigFileName()), Failure);
    // The message has line breaks for the box; in a log they become spaces, so that it stays one
    // line.
    if (Quiet)
        PrintLine(QString(Message).replace(u'\n', u' '));
    else
        MsgBox(VisibleOwner(Owner), Message, mtError, {mbOK});
}

void ReportFolderBusy(const QString& Folder, bool Quiet) {
    const QString Message =
        QCoreApplication::translate(
            "StartupNotices",
            "另一个 Notelark 正在使用文件夹“%1”（它可能仍在启动，或运行在另一个桌面会话中），"
            "无法把这次启动交给它。为了不覆盖它的笔记，本次启动已结束，没有改动任何文件。")
            .arg(QDir::toNativeSeparators(Folder));
    PrintLine(Message);
    if (!Quiet)
        MsgBox(nullptr, Message, mtError, {mbOK});
}

// The previous handler has one shared place, so two guards must not overlap: the second would
// store GuardHandler as the handler to restore.
TDisplayGuard::TDisplayGuard() {
    PreviousHandler() = qInstallMessageHandler(GuardHandler);
}

TDisplayGuard::~TDisplayGuard() {
    // Restored first, so that a message arriving from here on goes to the normal handler and not
    // into the list being emptied. The held ones are printed directly, as they are formatted
    // already.
    qInstallMessageHandler(PreviousHandler());
    for (const QString& Message : std::exchange(HeldMessages(), {}))
        std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
}
