// Find in all pages over 1,000 pages of 20,000 characters each: one keystroke's search through
// every page, a word typed letter by letter as the dialog runs it, and the dialog itself from a
// key to the rows it shows.

#include "Core/Search/FindInPages.h"
#include "UI/Dialogs/FindAllFrm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include "SampleNotes.h"
#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int PageCount = 1000;
constexpr qsizetype PageChars = 20'000;

// Pages of mixed Latin and Chinese lines; page 700 holds "needle" once, near its end.
const QList<TPageText>& SamplePages() {
    static const QList<TPageText> Pages = [] {
        const QString Page = SampleNoteText(PageChars);
        QList<TPageText> List;
        for (int I = 0; I < PageCount; ++I) {
            QString Text = Page;
            if (I == 700)
                Text += QStringLiteral("the needle 在这里\r\n");
            List.append({QStringLiteral("Page %1").arg(I), Text});
        }
        return List;
    }();
    return Pages;
}

void Label(benchmark::State& State, const char* What) {
    State.SetLabel(std::string(State.range(0) ? "match case, " : "any case, ") + What);
}

// One search through every page: a word found once, a word found nowhere, and a letter found
// everywhere (the search stops at the rows shown).
void BM_FindInPages(benchmark::State& State) {
    const QString Find[] = {QStringLiteral("needle"), QStringLiteral("haystack"),
                            QStringLiteral("e")};
    const char* What[] = {"one match", "no match", "rows capped at 500"};
    const QString& Text = Find[State.range(1)];
    for (auto _ : State)
        benchmark::DoNotOptimize(FindInPages(SamplePages(), Text, State.range(0) != 0, 500));
    Label(State, What[State.range(1)]);
}
BENCHMARK(BM_FindInPages)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// "needle" typed one letter at a time into the dialog: the time per keystroke.
void BM_TypeWord(benchmark::State& State) {
    const QString Word = QStringLiteral("needle");
    TFindInPagesSession Session;
    for (auto _ : State) {
        State.PauseTiming();
        Session.SetPages(SamplePages());
        State.ResumeTiming();
        for (qsizetype N = 1; N <= Word.size(); ++N)
            benchmark::DoNotOptimize(Session.Find(Word.left(N), State.range(0) != 0, 500));
    }
    State.counters["per_keystroke"] =
        benchmark::Counter(double(Word.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
    Label(State, "6 keystrokes");
}
BENCHMARK(BM_TypeWord)->ArgsProduct({{0, 1}})->Unit(benchmark::kMillisecond);

// The dialog: the text as it stands after a keystroke, searched and shown as rows (Enter in the
// field searches at once instead of waiting for the next key).
void BM_DialogKeystroke(benchmark::State& State) {
    TFindAllDialog Dialog(nullptr, [] { return SamplePages(); });
    Dialog.Refresh();
    const QString Find[] = {QStringLiteral("needle"), QStringLiteral("haystack"),
                            QStringLiteral("e")};
    for (auto _ : State) {
        State.PauseTiming();
        // Nothing known from an earlier text: every page is searched.
        Dialog.FindEdit->clear();
        Dialog.Refresh();
        Dialog.FindEdit->setText(Find[State.range(0)]);
        State.ResumeTiming();
        QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(Dialog.FindEdit, &Enter);
    }
    const char* What[] = {"one row", "no row", "500 rows"};
    State.SetLabel(What[State.range(0)]);
}
BENCHMARK(BM_DialogKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
