// Opening the Insert menu with a very long list of the user's own insert texts: the first
// opening after the list changed, and the openings after that.

#include "BenchNoteWindow.h"
#include "Core/Settings/AppConfigMgr.h"

#include <QMenu>

#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// Count insert texts of about 120 characters, each one shortened in its caption.
QStringList CustomList(int Count) {
    QStringList List;
    List.reserve(Count);
    for (int I = 0; I < Count; ++I)
        List << LinesToCommaText(QStringLiteral("date() + ' %1 ' + chars('-', 100)").arg(I));
    return List;
}

// The note window whose Insert menu is opened and closed as a click on it would.
class TWindow : public TBenchNoteWindow {
public:
    void OpenInsertMenu() {
        auto* Menu = Window().findChild<QMenu*>(QStringLiteral("InsertMenu"));
        Menu->popup(Window().mapToGlobal(QPoint(10, 10)));
        Menu->hide();
    }
};

void BM_OpenInsertMenuAfterChange(benchmark::State& State) {
    TWindow W;
    const QStringList Lists[] = {CustomList(int(State.range(0))),
                                 CustomList(int(State.range(0)) + 1)};
    int I = 0;
    for (auto _ : State) {
        State.PauseTiming();
        AppConfig->SetInsertCustomList(Lists[++I % 2]);
        State.ResumeTiming();
        W.OpenInsertMenu();
    }
}
BENCHMARK(BM_OpenInsertMenuAfterChange)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_OpenInsertMenuAgain(benchmark::State& State) {
    TWindow W;
    AppConfig->SetInsertCustomList(CustomList(int(State.range(0))));
    W.OpenInsertMenu();
    for (auto _ : State)
        W.OpenInsertMenu();
}
BENCHMARK(BM_OpenInsertMenuAgain)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<>(argc, argv);
}
