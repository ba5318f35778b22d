// The page store with 1,000 pages of 4,096 characters: start-up (scan and page list, or scan
// and titles with the texts read later, also with the titles kept from the last start), saving a
// page of one million characters, and the two operations that rewrite every page file.
// Run from a Release build: DataManagerBench --benchmark_repetitions=5

#include "Core/AppUtils.h"
#include "Core/Store/DataManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

constexpr int PageCount = 1000;

QString Text(qsizetype Characters) {
    const QString Line =
        QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.\r\n");
    QString Result;
    while (Result.size() < Characters)
        Result += Line;
    Result.truncate(Characters);
    return Result;
}

const QString& PageText() {
    static const QString T = Text(4096);
    return T;
}

void AddFullPage(TDataManager& Store) {
    const int Index = Store.AddPage(QStringLiteral("Page"));
    Store.UpdatePage(Index, QStringLiteral("Page"), PageText());
}

void BM_ScanAndPageList(benchmark::State& State) {
    for (auto _ : State) {
        TDataManager Store;
        TPageItems Items;
        Store.GetPageList(Items);
        benchmark::DoNotOptimize(Items.data());
        if (Items.size() != PageCount)
            State.SkipWithError("wrong page count");
    }
}

// What a start costs the store's thread: the scan, every title and the shown page's text; and
// the texts of the other pages, read once the window is up.
void BM_ScanAndStartPages(benchmark::State& State) {
    for (auto _ : State) {
        TDataManager Store;
        TPageItems Items;
        Store.GetStartPages(Items, 0);
        benchmark::DoNotOptimize(Items.data());
        if (Items.size() != PageCount)
            State.SkipWithError("wrong page count");
    }
}

// The same for pages left alone since the last start, whose positions and titles it kept.
void BM_ScanAndStartPagesFromKeptHeads(benchmark::State& State) {
    timespec HourAgo[2];
    clock_gettime(CLOCK_REALTIME, &HourAgo[0]);
    HourAgo[0].tv_sec -= 3600;
    HourAgo[1] = HourAgo[0];
    const TDataManager Store;
    for (const QString& FileName : Store.FileNames())
        ::utimensat(AT_FDCWD, QFile::encodeName(FileName).constData(), HourAgo, 0);
    TDataManager(); // keeps the heads
    BM_ScanAndStartPages(State);
}

void BM_ReadTextsLater(benchmark::State& State) {
    TDataManager Store;
    for (auto _ : State) {
        TDataManager::TPageFiles Files = TDataManager::ReadPageFiles(Store.FileNames());
        benchmark::DoNotOptimize(Files.data());
    }
}

void BM_UpdateOneMillionCharacters(benchmark::State& State) {
    TDataManager Store;
    const QString Big = Text(1 << 20);
    for (auto _ : State)
        Store.UpdatePage(0, QStringLiteral("Big"), Big);
    Store.UpdatePage(0, QStringLiteral("Page"), PageText());
}

void BM_RemoveFirstPage(benchmark::State& State) {
    TDataManager Store;
    for (auto _ : State) {
        Store.RemovePage(0, false);
        State.PauseTiming();
        AddFullPage(Store);
        State.ResumeTiming();
    }
}

void BM_MoveFirstPageToLast(benchmark::State& State) {
    TDataManager Store;
    for (auto _ : State)
        Store.MovePage(0, PageCount - 1);
}

// For comparison: the same rewrite of every file with a flush and rename per file, as a
// plain one-file-at-a-time atomic write does it.
void BM_RewriteEveryFileOneByOne(benchmark::State& State) {
    TDataManager Store;
    TPageItems Items;
    Store.GetPageList(Items);
    for (auto _ : State)
        for (const TPageItem& Item : Items)
            WriteFileAtomic(Item.FileName, ReadFileBytes(Item.FileName));
}

BENCHMARK(BM_ScanAndPageList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndStartPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndStartPagesFromKeptHeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextsLater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateOneMillionCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFirstPageToLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteEveryFileOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir Folder;
    SetAppPathOverride(Folder.path());
    {
        TDataManager Store;
        for (int I = 0; I < PageCount; ++I)
            AddFullPage(Store);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
