// The list's filter over 10,000 labels (two patterns) and the flat object
// view's layout of 10,000 items.

#include "document/ObjectNames.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectView.h"
#include "mainlib/ScreenOutput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace list_view_bench {
namespace {

std::vector<std::unique_ptr<NAMED_OBJECT>> Things(int n)
{
    std::vector<std::unique_ptr<NAMED_OBJECT>> things;
    for (int i = 0; i < n; ++i) {
        // The two remainders mix names and endings independently: Model0.txt, stone1.mmd,
        // stone2.txt, Model3.mmd, and so on in a cycle of six.
        const std::string name = (i % 3 ? "stone" : "Model") + std::to_string(i) + (i % 2 ? ".mmd" : ".txt");
        things.push_back(std::make_unique<NAMED_OBJECT>(name.c_str()));
    }
    return things;
}

void BM_ListFilterOf10000Labels(benchmark::State& state)
{
    // Declared first and so destroyed last: the model is given bare pointers to these objects.
    const auto things = Things(10000);
    LIST_MODEL model;
    for (const auto& t : things)
        model.add(t.get());
    LIST_CONTROL list(nullptr, 0, 0, 200, 0, nullptr);
    list.setModel(&model);
    // Only even numbers not divisible by 3 match neither pattern. If letter case is ignored, 6667
    // of the 10,000 pass; with exact case just the 5000 .mmd names would.
    list.setFilter("model*;*.mmd");
    for (auto _ : state) {
        list.updateRows();
        benchmark::DoNotOptimize(list.getFilteredCount());
    }
    state.counters["passing"] = list.getFilteredCount();
}
BENCHMARK(BM_ListFilterOf10000Labels)->Unit(benchmark::kMillisecond);

void BM_ObjectViewLayoutOf10000Items(benchmark::State& state)
{
    // Done before the window and view exist, and outside the timed loop.
    CreateEngineFonts();
    const auto things = Things(10000);
    DesktopWindow window(0, 0, 399, 299, "view");
    OBJECT_VIEW view(&window, 0, 0, 300, 200);
    view.setFlags(OBJECT_VIEW_WRAP);
    // Items are added before timing starts, so the loop measures repeated layouts of an unchanged
    // set.
    for (const auto& t : things)
        view.addItem(t.get(), false);
    for (auto _ : state) {
        view.layout();
        benchmark::DoNotOptimize(view.contentWidth);
    }
    state.counters["rows"] = view.rowCount();
}
BENCHMARK(BM_ObjectViewLayoutOf10000Items)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace list_view_bench
