// Images of inner points through the table of the default brilliant, on one
// thread, at 1, 2 and 3 reflections. "space" is the odometer's full range
// sum of sideCount^k (k = 1..n) per second, so its growth shows against
// sideCount^n; "paths" is the number of paths found per call.
#include "GeometryModels/BrilliantCut.h"
#include "crystal/ImagePaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void TraceThroughTable(benchmark::State& state)
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> stone(prototype.cloneSelf());
    int table = 0;
    for (int k = 1; k < stone->sideCount; ++k)
        if (stone->sides[k].plane.normal.z > stone->sides[table].plane.normal.z)
            table = k;
    const DEVORU centre = stone->vertexCentre();
    std::vector<DEVORU> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(centre + DEVORU(0.02 * (i % 3 - 1), 0.03 * (i % 4 - 1.5), 0.01 * (i - 5)));
    const int count = static_cast<int>(points.size());
    std::unique_ptr<ImageTarget[]> targets(new ImageTarget[points.size()]);
    for (int i = 0; i < count; ++i)
        targets[i].point = &points[i];
    const int n = static_cast<int>(state.range(0));
    const DEVORU inside(0.1, 0.05, 1);
    double space = 0, power = 1;
    for (int k = 1; k <= n; ++k)
        space += power *= stone->sideCount;
    long paths = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            targets[i].clear();
        TraceImagePaths(targets.get(), count, *stone, inside / abs(inside), table, n);
        paths = 0;
        for (int i = 0; i < count; ++i)
            for (const ImagePath* p = targets[i].paths; p; p = p->next)
                ++paths;
    }
    state.counters["space"] = benchmark::Counter(space, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["sides"] = stone->sideCount;
}
BENCHMARK(TraceThroughTable)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
