// Imported cuts sharing one prototype (an ellipsoid stone of about 80 sides
// at size 6.0): geometry, recalculation and clones on one thread, then
// shape changes and clones of models of one holder from 1 to 8 threads
// (scaling only; the machine may have fewer cores).
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<IMPORTED_CUT> Cut()
{
    std::unique_ptr<POLYHEDRON> shape(MakeEllipsoidPolyhedron(1.0, 0.8, 0.6, 42));
    auto* user = new USERDIAMOND;
    user->setFromPolyhedron(shape.get(), nullptr, true, false, false);
    user->setSizeSingle(6.0f);
    return std::unique_ptr<IMPORTED_CUT>(ImportedCutOfUserDiamond(user));
}

IMPORTED_CUT& Shared()
{
    static std::unique_ptr<IMPORTED_CUT> cut = Cut();
    return *cut;
}

void BM_InitVertex(benchmark::State& state)
{
    std::unique_ptr<DIAMOND_PRICE> m(Shared().cloneSelf());
    const double size = 6.5;
    m->setValueById(1, &size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->initVertex());
    }
}

void BM_Recalculate(benchmark::State& state)
{
    std::unique_ptr<DIAMOND_PRICE> m(Shared().cloneSelf());
    for (auto _ : state) {
        m->recalculate();
    }
}

void BM_CloneSelf(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<DIAMOND_PRICE> copy(Shared().cloneSelf());
        benchmark::DoNotOptimize(copy.get());
    }
}

void BM_CloneCutting(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<DIAMOND_PRICE> copy(Shared().cloneCutting());
        benchmark::DoNotOptimize(copy.get());
    }
}

// Each thread changes the crown height of its own model of the shared
// holder (a copy on write) and clones it.
void BM_SetValueAndCloneThreads(benchmark::State& state)
{
    std::unique_ptr<DIAMOND_PRICE> m(Shared().cloneCutting());
    double v = 0.1;
    for (auto _ : state) {
        v = v > 0.2 ? 0.1 : v + 0.01;
        m->setValueById(38, &v);
        std::unique_ptr<DIAMOND_PRICE> copy(m->cloneSelf());
        benchmark::DoNotOptimize(copy.get());
    }
}

}  // namespace

BENCHMARK(BM_InitVertex);
BENCHMARK(BM_Recalculate);
BENCHMARK(BM_CloneSelf);
BENCHMARK(BM_CloneCutting);
BENCHMARK(BM_SetValueAndCloneThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
