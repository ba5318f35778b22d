#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <cstdio>

// Starts this program again as a worker with Args, lets it run for SleepMs and kills it.
// False (with the reason on stderr) when the worker did not start or ended by itself, which
// would make the kill test nothing. Output receives what the worker printed.
inline bool KillWorkerAfter(const QStringList& Args, const QProcessEnvironment& Env,
                            unsigned SleepMs, QByteArray* Output = nullptr) {
    QProcess Worker;
    Worker.setProcessEnvironment(Env);
    Worker.start(QCoreApplication::applicationFilePath(), Args);
    if (!Worker.waitForStarted()) {
        std::fprintf(stderr, "FAIL: cannot start the worker\n");
        return false;
    }
    QThread::msleep(SleepMs);
    if (Worker.state() != QProcess::Running) {
        std::fprintf(stderr, "FAIL: the worker ended by itself: %s\n",
                     Worker.readAllStandardError().constData());
        return false;
    }
    Worker.kill();
    Worker.waitForFinished();
    if (Output)
        *Output = Worker.readAllStandardOutput();
    return true;
}
