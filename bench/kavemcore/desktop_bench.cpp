// Rebuilding the visible regions of the desktop's windows: 50 windows of
// layer 1 overlapping each other across a 1024 x 768 screen.

#include "mainlib/Desktop.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/ScreenOutput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_RebuildRegionsOf50Windows(benchmark::State& state)
{
    SetScreenSize(1024, 768);
    std::vector<std::unique_ptr<DesktopWindow>> windows;
    // A staircase of cascades: each window overlaps several before it.
    for (int i = 0; i < 50; ++i) {
        const int x = (i % 10) * 80 + (i / 10) * 17;
        const int y = (i / 10) * 110 + (i % 10) * 13;
        windows.push_back(std::make_unique<DesktopWindow>(x, y, x + 239, y + 179, "w"));
    }
    for (auto _ : state) {
        RepaintDesktop();
        benchmark::DoNotOptimize(*GetDesktopFreeArea());
    }
    int visible = 0;
    for (const auto& w : windows)
        visible += CountScreenRects(w->visibleRects());
    state.counters["visible_rects"] = visible;
    state.counters["free_rects"] = CountScreenRects(GetDesktopFreeArea());
    windows.clear();
    SetScreenSize(0, 0);
}
BENCHMARK(BM_RebuildRegionsOf50Windows);

}  // namespace
