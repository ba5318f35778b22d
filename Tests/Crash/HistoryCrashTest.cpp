// Kills a process that keeps recording page versions with SIGKILL at random moments (fixed
// seed) and checks after each kill that the history opens with every version whose recording
// had finished, each text whole, and goes on recording in the next run.
//
// NotelarkHistoryCrashTest                       runs the test
// NotelarkHistoryCrashTest --worker FILE SEED    records into the database FILE until killed

#include "Core/Store/PageHistory.h"
#include "KillWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>
#include <random>

namespace {

constexpr int KillCount = 20;
constexpr qint64 TimeBudgetMs = 50'000;
constexpr unsigned Seed = 20261216;
constexpr int PageCount = 5;

QString PageKey(unsigned Generation) {
    return QStringLiteral("{P%1}.txt").arg(Generation % PageCount);
}

// A version's text: numbered lines and a last line that counts them, so a cut is always seen.
QString VersionText(unsigned Generation, int LineCount) {
    QString Text;
    for (int I = 0; I < LineCount; ++I)
        Text += QStringLiteral("line %1 of generation %2, some words to fill the line up\r\n")
                    .arg(I)
                    .arg(Generation);
    return Text + QStringLiteral("END %1\r\n").arg(LineCount);
}

// Records versions one after the other; prints the generation of each once it is committed.
int RunWorker(const QString& FileName, unsigned WorkerSeed) {
    std::mt19937 Rng(WorkerSeed);
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    QObject::connect(&History, &TPageHistory::Notice, [](const QString& Message) {
        std::fprintf(stderr, "notice: %s\n", qPrintable(Message));
    });
    for (unsigned Generation = WorkerSeed;; ++Generation) {
        // Immediate versions: the keeping rule keeps every one of them for a day.
        History.Record(PageKey(Generation), QStringLiteral("Page"),
                       VersionText(Generation, 10 + int(Rng() % 2000)), true);
        History.Flush();
        std::printf("%u\n", Generation);
        std::fflush(stdout);
        QCoreApplication::processEvents();
    }
}

// Blocks until the history answers a query.
template <typename T, typename TAsk> T Ask(TPageHistory& History, TAsk Query) {
    std::optional<T> Result;
    QObject Context;
    Query(&Context, [&Result](const T& Value) { Result = Value; });
    History.Flush();
    QCoreApplication::processEvents();
    return Result.value_or(T());
}

// Checks the history after a kill: every committed generation is there, every text whole.
int CheckHistory(const QString& FileName, const QSet<unsigned>& Committed, int& Versions) {
    int Faults = 0;
    int Notices = 0;
    TPageHistory History(FileName, TPageHistory::DefaultLimitBytes);
    QObject::connect(&History, &TPageHistory::Notice, [&Notices] { ++Notices; });
    static const QRegularExpression Generation(QStringLiteral("of generation (\\d+),"));
    QSet<unsigned> Found;
    Versions = 0;
    for (int Page = 0; Page < PageCount; ++Page) {
        const THistoryVersions List = Ask<THistoryVersions>(History, [&](QObject* C, auto Done) {
            History.Versions(PageKey(unsigned(Page)), C, Done);
        });
        for (const THistoryVersion& V : List) {
            ++Versions;
            const QString Text = Ask<QString>(
                History, [&](QObject* C, auto Done) { History.VersionText(V.Id, C, Done); });
            const QStringList Lines = Text.chopped(2).split(QStringLiteral("\r\n"));
            const auto Match = Generation.match(Text);
            if (!Text.endsWith(QStringLiteral("\r\n")) || !Match.hasMatch() ||
                Lines.last() != QStringLiteral("END %1").arg(Lines.size() - 1) ||
                Text.size() != V.Length) {
                std::fprintf(stderr, "FAIL: version %lld is not whole\n", V.Id);
                ++Faults;
                continue;
            }
            Found.insert(Match.captured(1).toUInt());
        }
    }
    for (unsigned G : Committed)
        if (!Found.contains(G)) {
            std::fprintf(stderr, "FAIL: committed generation %u is missing\n", G);
            ++Faults;
        }
    QCoreApplication::processEvents();
    if (Notices > 0) {
        std::fprintf(stderr, "FAIL: the database was not taken as it was\n");
        ++Faults;
    }
    return Faults;
}

int RunTest() {
    QTemporaryDir Root;
    if (!Root.isValid())
        return 2;
    const QString FileName = Root.path() + QStringLiteral("/History.db");
    std::mt19937 Rng(Seed);
    QElapsedTimer Clock;
    Clock.start();
    QSet<unsigned> Committed;
    int Kills = 0, Faults = 0, Versions = 0;
    while (Kills < KillCount && Clock.elapsed() < TimeBudgetMs) {
        const QString Start = QString::number(Rng() % 1'000'000 * 1000);
        const unsigned SleepMs = 100 + Rng() % 400;
        QByteArray Output;
        if (!KillWorkerAfter({QStringLiteral("--worker"), FileName, Start},
                             QProcessEnvironment::systemEnvironment(), SleepMs, &Output))
            return 1;
        ++Kills;
        // Only whole lines: a number cut by the kill was not printed in full.
        const QList<QByteArray> Lines = Output.split('\n');
        for (qsizetype I = 0; I + 1 < Lines.size(); ++I)
            Committed.insert(Lines.at(I).toUInt());
        Faults += CheckHistory(FileName, Committed, Versions);
    }
    std::printf("%d kills in %lld ms; %lld versions committed, %d in the history; %d faults\n",
                Kills, Clock.elapsed(), qint64(Committed.size()), Versions, Faults);
    return Faults == 0 && Kills >= 10 && !Committed.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() == 4 && Args[1] == QStringLiteral("--worker"))
        return RunWorker(Args[2], Args[3].toUInt());
    return RunTest();
}
