// The "Contour" trace of the old defect panel: the outline of a 500-side
// model (a prism over a 498-gon, raised to cross the grid's border) seen
// along a scene's view axis, at resolution 4 (513 x 513 pixels). Time per
// contour, one thread.
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "scan/defects/ContourModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The prism over the n-gon of radius 1 in y, z, from x -1 to 1.
POLYHEDRON* ContourBenchPrism(int n)
{
    std::vector<uint16_t> loops;
    for (int i = n - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(n - 1));
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(n + i));
    loops.push_back(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int v : {i, j, n + j, n + i, i})
            loops.push_back(static_cast<uint16_t>(v));
    }
    loops.push_back(0xFFFF);
    auto* prism = new POLYHEDRON(loops.data());
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        prism->vertices[i] = DEVORU(-1, std::cos(a), std::sin(a));
        prism->vertices[n + i] = DEVORU(1, std::cos(a), std::sin(a));
    }
    prism->computeSidePlanes();
    return prism;
}

void BM_ContourModelTrace(benchmark::State& state)
{
    std::unique_ptr<POLYHEDRON_ENTRY> model(new POLYHEDRON_ENTRY(ContourBenchPrism(498)));
    model->placed->placement.shift = DEVORU(0, 0.8, 0);
    SCENE_PANEL scene;
    size_t points = 0;
    for (auto _ : state) {
        std::unique_ptr<CONTOUR> contour(MakeModelContour(model.get(), &scene));
        if (!contour) {
            state.SkipWithError("no contour traced");
            return;
        }
        points = contour->points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["sides"] = model->placed->polyhedron->sideCount;
}

}  // namespace

BENCHMARK(BM_ContourModelTrace)->Unit(benchmark::kMillisecond);
