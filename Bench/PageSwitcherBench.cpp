// The page switcher over 5,000 pages of 2,000 characters each: the filter per keystroke as a
// word is typed letter by letter (words found in one title, in one page's text only, nowhere),
// the first letter on its own (every page searched), the switcher from a key event to its
// rows, and opening it (the titles and texts folded).

#include "Core/Search/PageFilter.h"
#include "UI/Controls/PageSwitcher.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>

#include "SampleNotes.h"
#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int PageCount = 5000;
constexpr qsizetype PageChars = 2000;

struct TSample {
    QStringList Titles;
    QStringList Texts;
};

// Mixed Latin and Chinese notes; page 3,700 is titled "Needle list", page 4,200 holds
// "haystack" in its text, nothing holds "zzqzzq".
const TSample& Sample() {
    static const TSample Pages = [] {
        const QString Page = SampleNoteText(PageChars);
        TSample List;
        for (int I = 0; I < PageCount; ++I) {
            List.Titles.append(I == 3700 ? QStringLiteral("Needle list")
                                         : QStringLiteral("笔记 %1 notes").arg(I));
            List.Texts.append(I == 4200 ? Page + QStringLiteral("haystack\r\n") : Page);
        }
        return List;
    }();
    return Pages;
}

const QString Words[] = {QStringLiteral("needle"), QStringLiteral("haystack"),
                         QStringLiteral("zzqzzq")};
const char* const WordLabels[] = {"in one title", "in one text", "nowhere"};

// The time per keystroke of a word of Letters typed per iteration, labelled by the word.
void PerKeystroke(benchmark::State& State, qsizetype Letters) {
    State.counters["per_keystroke"] =
        benchmark::Counter(double(Letters), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
    State.SetLabel(WordLabels[State.range(0)]);
}

// A word typed letter by letter: the time per keystroke.
void BM_FilterTypedWord(benchmark::State& State) {
    const QString& Word = Words[State.range(0)];
    TPageFilter Filter;
    Filter.SetPages(Sample().Titles, Sample().Texts);
    for (auto _ : State) {
        for (qsizetype N = 1; N <= Word.size(); ++N) {
            Filter.Filter(Word.left(N));
            benchmark::DoNotOptimize(Filter.Pages().size());
        }
        State.PauseTiming();
        Filter.Filter(QString());
        State.ResumeTiming();
    }
    PerKeystroke(State, Word.size());
}
BENCHMARK(BM_FilterTypedWord)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One text with nothing known from an earlier one: every title and text is searched.
void BM_FilterFromScratch(benchmark::State& State) {
    const QString Typed[] = {QStringLiteral("z"), QStringLiteral("zzqzzq"), QStringLiteral("会")};
    const char* Labels[] = {"one letter found nowhere", "a word found nowhere",
                            "one character found everywhere"};
    TPageFilter Filter;
    Filter.SetPages(Sample().Titles, Sample().Texts);
    for (auto _ : State) {
        State.PauseTiming();
        Filter.Filter(QString());
        State.ResumeTiming();
        Filter.Filter(Typed[State.range(0)]);
        benchmark::DoNotOptimize(Filter.Pages().size());
    }
    State.SetLabel(Labels[State.range(0)]);
}
BENCHMARK(BM_FilterFromScratch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The switcher over a shown window.
struct TShownSwitcher {
    QMainWindow Window;
    TPageSwitcher Switcher{&Window};
    TShownSwitcher() {
        Window.resize(800, 600);
        Window.show();
    }
    void Open() { Switcher.Open(Sample().Titles, Sample().Texts, 0); }
};

// The switcher: a key event in its field to the rows it shows, letter by letter.
void BM_SwitcherKeystroke(benchmark::State& State) {
    TShownSwitcher Shown;
    const QString& Word = Words[State.range(0)];
    for (auto _ : State) {
        State.PauseTiming();
        Shown.Open();
        State.ResumeTiming();
        for (const QChar C : Word) {
            QKeyEvent Key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(C));
            QApplication::sendEvent(Shown.Switcher.FilterEdit(), &Key);
        }
    }
    PerKeystroke(State, Word.size());
}
BENCHMARK(BM_SwitcherKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Opening: the titles and texts handed over and folded, every page listed.
void BM_SwitcherOpen(benchmark::State& State) {
    TShownSwitcher Shown;
    for (auto _ : State)
        Shown.Open();
}
BENCHMARK(BM_SwitcherOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
