// Redrawing a scroll view that holds 100 child controls (rows of a list or
// menu, each with a caption) into the window's picture in memory: the
// view's fill and paintChildren, which lists, menus and views share.

#include "mainlib/GrayImage.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 100 rows of 300 x 20 on a view 320 x height; the second argument scrolls
// to the middle.
void BM_RedrawScrollViewOf100Children(benchmark::State& state)
{
    CreateEngineFonts();
    const int viewHeight = static_cast<int>(state.range(0));
    // The rows outlive the view, which detaches them when it goes.
    std::vector<std::unique_ptr<BITMAP_CONTROL>> rows;
    SCROLL_VIEW view(nullptr, 0, 0, 320, viewHeight);
    for (int i = 0; i < 100; ++i) {
        rows.push_back(std::make_unique<BITMAP_CONTROL>(nullptr, 0, 0, 300, 20));
        rows.back()->setText(("Row " + std::to_string(i)).c_str());
        const Gr_box box{0, 20 * i, 299, 20 * i + 19};
        view.addChild(rows.back().get(), &box);
    }
    view.setContentSize(300, 2000);
    if (state.range(1))
        view.setScrollRanges(0.0, 50.0);
    GRAY_IMAGE picture(view.width(), view.height());
    IMAGE_CANVAS canvas(&picture);
    for (auto _ : state) {
        view.draw(&canvas);
        benchmark::DoNotOptimize(picture.pixels()[0]);
    }
    int shown = 0;
    for (const auto& row : rows)
        shown += BoxesMeet(row->box, view.box) ? 1 : 0;
    state.counters["children_drawn"] = shown;
}
BENCHMARK(BM_RedrawScrollViewOf100Children)->Args({400, 0})->Args({400, 1})->Args({2000, 0});

}  // namespace
