// The tab strip with 1,000 pages: the layout pass, a full paint, and the worst scroll.

#include "UI/AppDataMod.h"
#include "UI/BaseFrm.h"
#include "UI/Controls/PadTabSet.h"

#include "WidgetBenchMain.h"
#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageCount = 1000;

QStringList Captions() {
    const QStringList Words{u"购物清单"_s, u"Notes"_s,      u"工作计划与周报汇总"_s, u"Ideas"_s,
                            u"读书笔记"_s, u"Calculator"_s, u"会议记录"_s,           u"Travel"_s};
    QStringList List;
    for (int I = 0; I < PageCount; ++I)
        List << QStringLiteral("%1 %2").arg(Words[I % Words.size()]).arg(I);
    return List;
}

struct TBenchStrip {
    TPadTabSet Strip;
    TBenchStrip() {
        ApplyBaseFormFont(&Strip);
        Strip.resize(800, 25);
        Strip.SetTabs(Captions());
        Strip.SetTabIndex(PageCount / 2);
    }
};

void BM_LayoutPass(benchmark::State& State) {
    TBenchStrip B;
    for (auto _ : State)
        B.Strip.UpdateLayout();
    benchmark::DoNotOptimize(B.Strip.VisibleTabCount());
}
BENCHMARK(BM_LayoutPass);

// A font change measures the shown captions afresh.
void BM_LayoutAfterFontChange(benchmark::State& State) {
    TBenchStrip B;
    const QFont Fonts[] = {BaseFormFont(12), BaseFormFont(13)};
    int I = 0;
    for (auto _ : State)
        B.Strip.setFont(Fonts[++I % 2]);
    benchmark::DoNotOptimize(B.Strip.VisibleTabCount());
}
BENCHMARK(BM_LayoutAfterFontChange);

void BM_FullPaint(benchmark::State& State) {
    TBenchStrip B;
    QImage Image(B.Strip.size(), QImage::Format_RGB32);
    B.Strip.render(&Image); // first paint decodes the skin pictures
    for (auto _ : State)
        B.Strip.render(&Image);
    benchmark::DoNotOptimize(Image.bits());
}
BENCHMARK(BM_FullPaint);

// Selecting the last page from the first scrolls one tab at a time through all of them.
void BM_SelectFarTab(benchmark::State& State) {
    TBenchStrip B;
    int I = 0;
    for (auto _ : State)
        B.Strip.SetTabIndex(++I % 2 ? PageCount - 1 : 0);
    benchmark::DoNotOptimize(B.Strip.FirstTabIndex());
}
BENCHMARK(BM_SelectFarTab);

// Start-up: a caption per stored page, one at a time as the main window adds them.
void BM_AddCaptions(benchmark::State& State) {
    const QStringList List = Captions();
    for (auto _ : State) {
        TPadTabSet Strip;
        ApplyBaseFormFont(&Strip);
        Strip.resize(800, 25);
        for (const QString& S : List)
            Strip.Tabs().Add(S);
        benchmark::DoNotOptimize(Strip.VisibleTabCount());
    }
}
BENCHMARK(BM_AddCaptions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks<TAppDataModule>(argc, argv);
}
