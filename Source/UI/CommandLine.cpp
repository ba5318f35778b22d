#include "UI/CommandLine.h"

#include "Platform/Gui/InstanceChannel.h"
#include "UI/QtTranslations.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// How long a start of the program may take to answer before the command gives up.
constexpr int StartWaitMs = 30000;

void Print(FILE* Stream, const QString& Text) {
    std::fputs(Text.toLocal8Bit().constData(), Stream);
    std::fflush(Stream);
}

// What a command line asks for, once its arguments have been read.
struct TParsed {
    bool Help = false;
    bool Version = false;
    bool ReadsInput = false; // the text comes from standard input
    TRemoteCommand Command;
    QString Error;
};

TParsed Parse(const QStringList& Args) {
    TParsed Parsed;
    const QString Option = Args.value(0);
    const QStringList Rest = Args.mid(1);
    if (Option == QLatin1String("--help") || Option == QLatin1String("--version")) {
        Parsed.Help = Option == QLatin1String("--help");
        Parsed.Version = !Parsed.Help;
        return Parsed;
    }
    if (Option == QLatin1String("--append"))
        Parsed.Command.Verb = TRemoteCommand::Append;
    else if (Option == QLatin1String("--new-page"))
        Parsed.Command.Verb = TRemoteCommand::NewPage;
    else if (Option == QLatin1String("--show"))
        Parsed.Command.Verb = TRemoteCommand::Show;
    else
        Parsed.Error = TCommandLine::tr("不认识的选项：%1").arg(Option);
    const bool Show = Parsed.Command.Verb == TRemoteCommand::Show;
    if (Parsed.Error.isEmpty() && Parsed.Command.Verb == TRemoteCommand::NewPage && Rest.isEmpty())
        Parsed.Error = TCommandLine::tr("--new-page 需要页的标题。");
    if (Parsed.Error.isEmpty() && Show && Rest.size() > 1)
        Parsed.Error = TCommandLine::tr("--show 只接受一个页标题。");
    Parsed.Command.HasTitle = !Rest.isEmpty();
    Parsed.Command.Title = Rest.value(0);
    Parsed.Command.Text = Rest.mid(1).join(QLatin1Char(' '));
    Parsed.ReadsInput = !Show && Rest.size() < 2;
    return Parsed;
}

// All of standard input, up to its end; false when it cannot be read or is more than a command
// may carry. A pipe gives what its writer has put in so far with each read (64 KB at most), so
// one read is not the whole input.
bool ReadStandardInput(QString& Text) {
    QFile Input;
    if (!Input.open(stdin, QIODevice::ReadOnly))
        return false;
    QByteArray Bytes;
    while (Bytes.size() <= MaxRemoteTextBytes) {
        const QByteArray Part = Input.read(MaxRemoteTextBytes + 1 - Bytes.size());
        if (Part.isEmpty()) {
            if (Input.error() != QFileDevice::NoError)
                return false;
            break;
        }
        Bytes += Part;
    }
    if (Bytes.size() > MaxRemoteTextBytes)
        return false;
    Text = QString::fromLocal8Bit(Bytes);
    return true;
}

// Starts the program in the background, its streams away from the caller's: a caller that
// reads this command's output must not wait for the program's end.
bool StartInstance(bool Shown) {
    QProcess Process;
    Process.setProgram(QCoreApplication::applicationFilePath());
    if (!Shown)
        Process.setArguments({QStringLiteral("/min")});
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    return Process.startDetached();
}

// Hands Command over, starting the program when none runs; the error, empty when it went.
QString Deliver(const TRemoteCommand& Command) {
    QString Error;
    TLocalReply::TState State = TInstanceChannel::SendCommand(Command, Error);
    if (State == TLocalReply::NoServer) {
        if (!StartInstance(Command.Verb == TRemoteCommand::Show))
            return TCommandLine::tr("无法启动 Notelark。");
        const QDeadlineTimer Deadline(StartWaitMs);
        while (State == TLocalReply::NoServer && !Deadline.hasExpired()) {
            QThread::msleep(100);
            State = TInstanceChannel::SendCommand(Command, Error);
        }
    }
    switch (State) {
    case TLocalReply::NoServer:
        return TCommandLine::tr("Notelark 没有在 %1 秒内启动。").arg(StartWaitMs / 1000);
    case TLocalReply::NoReply:
        return TCommandLine::tr("Notelark 没有回答，不知道命令是否完成。");
    case TLocalReply::Replied:
        break;
    }
    return Error;
}

} // namespace

bool TCommandLine::IsCommandLine(const QStringList& Arguments) {
    return !Arguments.isEmpty() && Arguments.first().startsWith(QLatin1String("--"));
}

QString TCommandLine::Usage() {
    return tr("用法：notelark [选项]\n"
              "  （不带选项）            打开 Notelark；/min 启动时不显示窗口\n"
              "  --append [标题] [文字]  把文字（没有时读标准输入）加到该页末尾；\n"
              "                          没有这个标题的页就新建一页，不给标题则加到选中的页\n"
              "  --new-page 标题 [文字]  用文字（没有时读标准输入）新建一页\n"
              "  --show [标题]           显示窗口并选中该页\n"
              "  --help                  显示这段说明\n"
              "  --version               显示版本\n"
              "退出码：0 成功，1 失败，2 参数错误。\n");
}

int TCommandLine::Run(int Argc, char** Argv) {
    QCoreApplication App(Argc, Argv);
    LoadTranslations(App, ChooseUiLanguage());
    const TParsed Parsed = Parse(QCoreApplication::arguments().mid(1));
    if (Parsed.Help) {
        Print(stdout, Usage());
        return ExitOk;
    }
    if (Parsed.Version) {
        Print(stdout, QStringLiteral("Notelark " NOTELARK_VERSION "\n"));
        return ExitOk;
    }
    if (!Parsed.Error.isEmpty()) {
        Print(stderr, Parsed.Error + QLatin1Char('\n') + tr("用 --help 查看用法。\n"));
        return ExitUsage;
    }
    TRemoteCommand Command = Parsed.Command;
    if (Parsed.ReadsInput && !ReadStandardInput(Command.Text)) {
        Print(stderr,
              tr("标准输入读不出来，或者超过了 %1 MB。\n").arg(MaxRemoteTextBytes / (1024 * 1024)));
        return ExitFailed;
    }
    const QString Error = Deliver(Command);
    if (Error.isEmpty())
        return ExitOk;
    Print(stderr, QStringLiteral("notelark: ") + Error + QLatin1Char('\n'));
    return ExitFailed;
}
