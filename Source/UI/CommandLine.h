#pragma once

#include <QCoreApplication>
#include <QStringList>

// The command line for scripts and desktop shortcuts: notelark --append [TITLE] and the
// others (see Usage). A start with such arguments hands its command to the running instance,
// starting one first when none runs, waits for the answer and ends; it opens no window itself.
class TCommandLine {
    Q_DECLARE_TR_FUNCTIONS(TCommandLine)
public:
    // Exit codes: the command went through; it failed; the arguments were wrong.
    enum TExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

    // Whether the arguments (without the program's name) are a command for this class.
    static bool IsCommandLine(const QStringList& Arguments);
    // Runs the command and returns the exit code; messages go to stdout, errors to stderr.
    static int Run(int Argc, char** Argv);

private:
    static QString Usage();
};
