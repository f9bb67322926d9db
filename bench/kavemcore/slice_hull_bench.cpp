// The slice hull over 72 stored views of an octahedron, 50 rows, stepped
// to its end; the profile comparison of two 2,000-point contours. One
// thread.
#include "../../tests/kavemcore/scan/OctahedronViews.h"

#include "Device/CameraGeometry.h"
#include "scan/ContourProfiles.h"
#include "scan/SliceHull.h"

#include <benchmark/benchmark.h>

#include <numbers>

namespace {

// Times two steps of contour work on inputs made in code: building a slice hull from stored views
// of an octahedron, and comparing the profiles of two box outlines. Contours, levels and outlines
// are prepared once before the timed loops, so only the hull building and the comparison are
// measured.
void BM_SliceHullOverStoredViews(benchmark::State& state)
{
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList list;
    const octahedronviews::OCTAHEDRON stone;
    // Views are pi / 36, or 5 degrees, apart, so 72 of them make one full turn without repeating
    // the first.
    for (int i = 0; i < 72; ++i)
        octahedronviews::AddView(owned, list, stone, i * std::numbers::pi / 36, GetEngineCameraGeometry().cameraBase);
    std::vector<double> levels;
    // Evenly spaced from 0.01 to 0.99, which keeps the rows off both 0 and 1.
    for (int i = 0; i < 50; ++i)
        levels.push_back(0.01 + 0.98 * i / 49);
    int accepted = 0;
    for (auto _ : state) {
        LinkList used;
        BuildSliceHullFromContours(&list, 0.05, 50, levels.data(), used);
        accepted = used.getCount();
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_SliceHullOverStoredViews)->Unit(benchmark::kMillisecond);

// A box outline of 2,000 points: 500 rows up either side, 500 columns.
std::unique_ptr<CONTOUR> ProfileContour(int shift)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = 1;
    const auto px = [](int x, int y) { return PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
    // Each run stops one pixel short of the corner where the next begins, so no corner is stored
    // twice and the four runs of 500 give 2,000 points.
    for (int y = 505; y > 5; --y)
        c->points.push_back(px(300 + shift, y));
    for (int x = 300; x > -200; --x)
        c->points.push_back(px(x + shift, 5));
    for (int y = 5; y < 505; ++y)
        c->points.push_back(px(-200 + shift, y));
    for (int x = -200; x < 300; ++x)
        c->points.push_back(px(x + shift, 505));
    return c;
}

void BM_CompareContourProfiles(benchmark::State& state)
{
    // The second outline is the first moved two columns sideways, with the same rows.
    auto a = ProfileContour(0), b = ProfileContour(2);
    const PLANE holder(DEVORU(0, 0, 1), -1e9);
    double d = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareContourProfiles(*a, *b, holder, d));
    state.counters["points"] = static_cast<double>(a->points.size());
}
BENCHMARK(BM_CompareContourProfiles)->Unit(benchmark::kMicrosecond);

}  // namespace
