// Start-up cost of many page editors and the cost of one key press in a very large page.

#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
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
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&Memo, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&Memo, &Release);
        QCoreApplication::processEvents();
    }
    State.SetLabel(State.range(0) ? "word wrap" : "no wrap");
}
BENCHMARK(BM_TypeKeyIn5MBPage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
