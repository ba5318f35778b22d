// Find next and replace all in a very large page: the text search alone, and the whole command
// as the note window runs it from its dialogs (the editor's text, the search, the selection or
// the new text in the editor).

#include "BenchNoteWindow.h"
#include "Core/AppUtils.h"
#include "Core/ModuleObjects.h"
#include "Core/Search/TextSearch.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/FindReplaceFrm.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype PageChars = 5'000'000;

// A page of mixed Latin and Chinese lines, about CharCount UTF-16 code units, with the word
// "needle" once, near the end.
const QString& SamplePage() {
    static const QString Text = [] {
        const QString Lines[] = {
            QStringLiteral("Meeting notes: budget 1200*3 = 3600, call back on Friday\r\n"),
            QStringLiteral("今天的会议记录：预算需要重新计算，下周一之前提交给财务部门。\r\n"),
            QStringLiteral("\r\n"),
            QStringLiteral("- item\twith a tab and some more words to wrap around the edge\r\n"),
        };
        QString Page;
        Page.reserve(PageChars + 100);
        for (int I = 0; Page.size() < PageChars - 100; ++I)
            Page += Lines[I % 4];
        Page += QStringLiteral("the needle 在这里\r\n");
        return Page;
    }();
    return Text;
}

TSearchOptions OptionsOf(const benchmark::State& State) {
    TSearchOptions Options{soDown};
    if (State.range(0))
        Options.Include(soMatchCase);
    if (State.range(1))
        Options.Include(soWholeWord);
    return Options;
}

void Label(benchmark::State& State) {
    State.SetLabel(std::string(State.range(0) ? "match case" : "any case") +
                   (State.range(1) ? ", whole word" : ""));
}

// The search from the start of the page to the one match near its end.
void BM_SearchInText(benchmark::State& State) {
    const QString& Text = SamplePage();
    const TSearchOptions Options = OptionsOf(State);
    for (auto _ : State)
        benchmark::DoNotOptimize(SearchInText(Text, 0, 0, Options, u"needle"));
    Label(State);
}
BENCHMARK(BM_SearchInText)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The new text of a replace all of a word that occurs about 30 000 times.
void BM_ReplaceAllText(benchmark::State& State) {
    const QString& Text = SamplePage();
    for (auto _ : State) {
        const QList<qsizetype> Found = FindAllText(Text, u"budget", State.range(0) != 0);
        benchmark::DoNotOptimize(ReplaceFoundText(Text, Found, 6, u"预算"));
    }
    Label(State);
}
BENCHMARK(BM_ReplaceAllText)->ArgsProduct({{0, 1}, {0}})->Unit(benchmark::kMillisecond);

// The note window with one shown page holding the sample text.
class TWindow : public TBenchNoteWindow {
public:
    TWindow() {
        Window().resize(800, 600);
        // The shown page's editor is built once the window has been shown.
        QCoreApplication::processEvents();
        Memo().SetText(SamplePage());
        QCoreApplication::processEvents();
    }
    TPadMemo& Memo() { return *Window().Pages()->ActiveMemo(); }
    template <class TDialog> TDialog* Open(QAction* Action) {
        Action->trigger();
        return Window().findChild<TDialog*>();
    }
};

void SetOptions(TSearchDialog* Dialog, const benchmark::State& State, const QString& Find) {
    Dialog->FindEdit->setText(Find);
    Dialog->MatchCaseCheck->setChecked(State.range(0) != 0);
    Dialog->WholeWordCheck->setChecked(State.range(1) != 0);
}

// Find next from the start of the page, through the find dialog's button.
void BM_FindNextCommand(benchmark::State& State) {
    TWindow W;
    auto* Find = W.Open<TFindDialog>(W.Window().ActionByName(u"FindAction"));
    SetOptions(Find, State, QStringLiteral("needle"));
    for (auto _ : State) {
        State.PauseTiming();
        W.Memo().Select(0, 0);
        State.ResumeTiming();
        Find->FindNextButton->click();
    }
    if (W.Memo().SelLength() != 6)
        State.SkipWithError("needle not found");
    Label(State);
}
BENCHMARK(BM_FindNextCommand)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The sample page as one line: its line breaks as two blanks. The editor holds such a line in
// pieces.
const QString& SampleLine() {
    static const QString Line =
        QString(SamplePage()).replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    return Line;
}

// Replace all through the replace dialog's button, of a word that occurs about 30 000 times or
// of a letter that occurs about 320 000 times, in the sample page or in the same text as one
// line; the editor then shows the result.
void BM_ReplaceAllCommand(benchmark::State& State) {
    TWindow W;
    auto* Replace = W.Open<TReplaceDialog>(W.Window().ActionByName(u"ReplaceAction"));
    const QString Find = State.range(1) ? QStringLiteral("e") : QStringLiteral("budget");
    const QString& Page = State.range(2) ? SampleLine() : SamplePage();
    SetOptions(Replace, State, Find);
    Replace->WholeWordCheck->setChecked(false);
    Replace->ReplaceEdit->setText(QStringLiteral("预算"));
    for (auto _ : State) {
        State.PauseTiming();
        W.Memo().SetText(Page);
        QCoreApplication::processEvents();
        State.ResumeTiming();
        Replace->ReplaceAllButton->click();
        QCoreApplication::processEvents();
    }
    if (W.Memo().Text().contains(Find))
        State.SkipWithError("not replaced");
    State.SetLabel(std::string(State.range(0) ? "match case" : "any case") +
                   (State.range(1) ? ", 320 000 matches" : ", 30 000 matches") +
                   (State.range(2) ? ", one line" : ""));
}
BENCHMARK(BM_ReplaceAllCommand)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
