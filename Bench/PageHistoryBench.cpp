// The page history: recording a version of a 20,000-character and a 5-million-character page
// (the time from the call to its commit on the history's thread; the edit at the page's start
// keeps its length, the one in its middle does not), opening the history of a page
// with 1,000 versions (its list, the newest version's text and its differences from the page),
// and the size of the database after a simulated year of use (20 pages, 50 edits a day each,
// the keeping rule applied as it goes; reported as the counter DbMB).
// Run from a Release build: PageHistoryBench --benchmark_repetitions=5

#include "Core/Store/PageHistory.h"
#include "UI/Dialogs/HistoryFrm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr qint64 DayMs = 24 * 3600 * 1000;

// Lines of words as people write them; Seed picks the words.
QString Words(qsizetype Characters, quint32 Seed) {
    static const QStringList Vocabulary =
        QStringLiteral(
            "the of and to in is that for it as was with be by on not he this are or his from at "
            "which but have an they you were her she there one all we their can has been if more "
            "when will would who so no 会议 记录 今天 明天 需要 完成 项目 问题 客户 电话 邮件 修改")
            .split(QLatin1Char(' '));
    QRandomGenerator Random(Seed);
    QString Text;
    Text.reserve(Characters + 100);
    while (Text.size() < Characters) {
        for (int W = 0; W < 10; ++W)
            Text += Vocabulary.at(Random.bounded(int(Vocabulary.size()))) + QLatin1Char(' ');
        Text += QStringLiteral("\r\n");
    }
    Text.truncate(Characters);
    return Text;
}

template <typename T, typename TAsk> T Ask(TPageHistory& History, TAsk Query) {
    std::optional<T> Result;
    QObject Context;
    Query(&Context, [&Result](const T& Value) { Result = Value; });
    History.Flush();
    QCoreApplication::processEvents();
    return Result.value_or(T());
}

void BM_RecordVersion(benchmark::State& State) {
    QTemporaryDir Dir;
    TPageHistory History(Dir.filePath(QStringLiteral("History.db")),
                         TPageHistory::DefaultLimitBytes);
    QString Text = Words(State.range(0), 1);
    History.Record(QStringLiteral("page"), QStringLiteral("T"), Text, false);
    History.Flush();
    quint32 N = 0;
    for (auto _ : State) {
        // A small edit: a distinct text each time, as a real edit makes. It is the editor's
        // work, not the history's: made with the clock stopped (the text is shared with the
        // history's last one, so the edit copies it whole).
        State.PauseTiming();
        if (State.range(1) == 0)
            Text.replace(0, 10, QStringLiteral("%1").arg(++N, 10));
        else
            Text.insert(Text.size() / 2, QStringLiteral("%1").arg(++N, 10));
        State.ResumeTiming();
        History.Record(QStringLiteral("page"), QStringLiteral("T"), Text, true);
        History.Flush();
    }
    State.SetLabel(State.range(1) == 0 ? "10 characters replaced at the start"
                                       : "10 characters inserted in the middle");
}
BENCHMARK(BM_RecordVersion)
    ->Args({20'000, 0})
    ->Args({20'000, 1})
    ->Args({5'000'000, 0})
    ->Args({5'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenHistoryOf1000Versions(benchmark::State& State) {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("History.db"));
    const qint64 Now = QDateTime::currentMSecsSinceEpoch();
    QString Text = Words(20'000, 2);
    {
        TPageHistory History(File, TPageHistory::DefaultLimitBytes);
        for (int I = 0; I < 1000; ++I) {
            Text.replace(Text.size() / 2, 10, QStringLiteral("%1").arg(I, 10));
            // Immediate versions of the last day: the keeping rule keeps all of them.
            History.Record(QStringLiteral("page"), QStringLiteral("T"), Text, true,
                           Now - DayMs / 2 + I * 1000);
        }
    }
    const QString Current = Text + QStringLiteral("one more line\r\n");
    for (auto _ : State) {
        TPageHistory History(File, TPageHistory::DefaultLimitBytes);
        const auto List = Ask<THistoryVersions>(History, [&](QObject* C, auto Done) {
            History.Versions(QStringLiteral("page"), C, Done);
        });
        const QString Newest = Ask<QString>(History, [&](QObject* C, auto Done) {
            History.VersionText(List.value(0).Id, C, Done);
        });
        benchmark::DoNotOptimize(THistoryForm::DifferenceHtml(Current, Newest));
        if (List.size() != 1000)
            State.SkipWithError("not 1,000 versions");
    }
}
BENCHMARK(BM_OpenHistoryOf1000Versions)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20 pages of about 8,000 characters; each edit changes a line somewhere in the page. The edits
// of a day fall between 08:00 and 18:00.
void BM_SimulatedYear(benchmark::State& State) {
    constexpr int Pages = 20, EditsPerDay = 50, Days = 365;
    for (auto _ : State) {
        QTemporaryDir Dir;
        const QString File = Dir.filePath(QStringLiteral("History.db"));
        const qint64 Start = QDateTime::currentMSecsSinceEpoch() - Days * DayMs;
        QList<QString> Texts;
        for (int P = 0; P < Pages; ++P)
            Texts.append(Words(8000, quint32(P)));
        QRandomGenerator Random(3);
        {
            TPageHistory History(File, TPageHistory::DefaultLimitBytes);
            for (int Day = 0; Day < Days; ++Day, History.Flush())
                // Waited for day by day: each queued version holds its own text.
                for (int E = 0; E < EditsPerDay; ++E)
                    for (int P = 0; P < Pages; ++P) {
                        QString& Text = Texts[P];
                        const qsizetype At = Random.bounded(int(Text.size() - 60));
                        Text.replace(At, 40, Words(40, Random.generate()));
                        const qint64 Time =
                            Start + Day * DayMs + 8 * 3600'000 + E * (10 * 3600'000 / EditsPerDay);
                        History.Record(QStringLiteral("p%1").arg(P), QStringLiteral("T"), Text,
                                       false, Time + P * 1000);
                    }
        }
        State.counters["DbMB"] = double(QFileInfo(File).size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_SimulatedYear)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
