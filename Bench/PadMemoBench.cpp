// Start-up cost of many page editors, the cost of one key press in a very large page, and of one
// key press while the page history records versions on its own thread.

#include "Core/Store/PageHistory.h"
#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A page of mixed Latin and Chinese lines, about CharCount UTF-16 code units.
QString SamplePage(qsizetype CharCount) {
    const QString Lines[] = {
        QStringLiteral("Meeting notes: budget 1200*3 = 3600, call back on Friday\r\n"),
        QStringLiteral("今天的会议记录：预算需要重新计算，下周一之前提交给财务部门。\r\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("- item\twith a tab and some more words to wrap around the edge\r\n"),
    };
    QString Text;
    Text.reserve(CharCount + 100);
    for (int I = 0; Text.size() < CharCount; ++I)
        Text += Lines[I % 4];
    return Text;
}

// One "a" typed into Memo, with the repaint it causes.
void TypeKey(TPadMemo& Memo) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&Memo, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&Memo, &Release);
    QCoreApplication::processEvents();
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Builds the pages as the note window does at start: one layer and one editor per page while
// the window is still hidden, then shows the window. The page texts are loaded before the clock
// starts (that is the store's work); heap_MB is what the editors add to them.
void BM_Startup200Editors(benchmark::State& State) {
    const QString Page = SamplePage(20000);
    double HeapDelta = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::vector<QString> Texts;
        for (int I = 0; I < 200; ++I)
            Texts.push_back(QString(Page.constData(), Page.size()));
        const size_t HeapBefore = HeapInUse();
        State.ResumeTiming();

        auto Window = std::make_unique<QWidget>();
        Window->resize(800, 600);
        auto* Layers = new TLayerList(Window.get());
        Layers->resize(800, 600);
        for (const QString& Text : Texts) {
            auto* Memo = new TPadMemo(Layers->NewLayer());
            Memo->SetMemoWordWrap(true);
            Memo->SetText(Text);
            Memo->SetModified(false);
            Memo->InitMargins();
            Memo->show();
        }
        Layers->SetLayerIndex(0);
        Window->show();
        QCoreApplication::processEvents();

        State.PauseTiming();
        Texts.clear();
        HeapDelta = double(HeapInUse()) - double(HeapBefore);
        Window.reset();
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["heap_MB"] = HeapDelta / (1024.0 * 1024.0);
}
BENCHMARK(BM_Startup200Editors)->Unit(benchmark::kMillisecond)->Iterations(10);

// One character typed into a shown 5-million-character page, including the repaint it causes.
void BM_TypeKeyIn5MBPage(benchmark::State& State) {
    TPadMemo Memo;
    Memo.resize(800, 600);
    Memo.SetMemoWordWrap(State.range(0) != 0);
    Memo.SetText(SamplePage(5'000'000));
    Memo.show();
    Memo.Select(Memo.TextLength() / 2, 0);
    QCoreApplication::processEvents();
    for (auto _ : State) {
        TypeKey(Memo);
    }
    State.SetLabel(State.range(0) ? "word wrap" : "no wrap");
}
BENCHMARK(BM_TypeKeyIn5MBPage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One character typed into a shown 20,000-character page, with its repaint, while the page
// history is idle (0) or records one version after the other of a 20,000-character page (1) or
// of a 5-million-character page (2), as fast as it can. Compare the three: typing must not
// wait for the history.
void BM_TypeKeyWhileRecording(benchmark::State& State) {
    TPadMemo Memo;
    Memo.resize(800, 600);
    Memo.SetMemoWordWrap(true);
    Memo.SetText(SamplePage(20'000));
    Memo.show();
    Memo.Select(Memo.TextLength() / 2, 0);
    QCoreApplication::processEvents();
    QTemporaryDir Dir;
    TPageHistory History(Dir.filePath(QStringLiteral("History.db")),
                         TPageHistory::DefaultLimitBytes);
    std::atomic<bool> Stop = false;
    std::atomic<int> Recorded = 0;
    std::thread Feeder;
    if (State.range(0) != 0) {
        const qsizetype Size = State.range(0) == 1 ? 20'000 : 5'000'000;
        Feeder = std::thread([&History, &Stop, &Recorded, Size] {
            QString Text = SamplePage(Size);
            while (!Stop) {
                Text.replace(0, 10, QStringLiteral("%1").arg(Recorded.load(), 10));
                History.Record(QStringLiteral("page"), QStringLiteral("T"), Text, true);
                History.Flush();
                ++Recorded;
            }
        });
        while (Recorded == 0) // the history's database is open and recording
            std::this_thread::yield();
    }
    for (auto _ : State) {
        TypeKey(Memo);
    }
    Stop = true;
    if (Feeder.joinable())
        Feeder.join();
    State.counters["versions"] = Recorded.load();
    const char* const Labels[] = {"history idle", "recording 20 KB pages", "recording 5 MB pages"};
    State.SetLabel(Labels[State.range(0)]);
}
BENCHMARK(BM_TypeKeyWhileRecording)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
