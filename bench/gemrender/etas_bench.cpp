// The light-cone engine on the test brilliant, on one thread, medians of 10
// runs: the facet entry over the crown at depths 3, 5 and 9, and the view's
// rebuild against its cached redraw.
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/Picture.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/etas/EtasTrace.h"
#include "gemrender/etas/EtasView.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include "Brilliant.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

// Every crown facet facing an eye 600 above: cones per second and the
// edges the cones take from the pool per pass. The pool is warm after the
// first pass; each pass gives the edges back.
void BM_EtasEnterFacet(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    if (!brilliant) {
        state.SkipWithError(error.c_str());
        return;
    }
    ProjectedStone stone;
    ProjectStone(*brilliant, CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1), stone);
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    const CIsotropicCrystal diamond;
    EtasSettings settings;
    settings.maxDepth = int(state.range(0));
    const DEVORU eye(0, 0, 600), table(0, 0, 1);
    std::vector<int> crown;
    for (int i = 0; i < stone.facetCount; ++i) {
        const ProjectedFacet& f = stone.facets[i];
        if ((f.normal | table) >= 0.1736 && (f.normal | eye) + f.offset >= 0.01)
            crown.push_back(i);
    }
    RList pool;
    // No minimum area: on a stone of girdle radius 1 the objective's 2 would
    // stop every reflection and leave the depth nothing to do.
    const EtasTrace trace{settings, stone, planes, DEVORU(0, 0, -1), pool, false, 0.01, 0};
    ConeList cones;
    long long made = 0, taken = 0;
    for (auto _ : state) {
        for (int f : crown)
            EtasEnterFacet(trace, diamond, f, eye, cones);
        made += cones.count;
        state.PauseTiming();
        for (Cone* c = cones.First(); c; c = ConeList::Next(c)) {
            taken += c->flashOutline.count;
            TarlList::MoveAllTo(c->flashOutline, pool);
        }
        cones.Clear();
        state.ResumeTiming();
    }
    state.counters["cones"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
    state.counters["poolEdges"] = benchmark::Counter(double(taken), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_EtasEnterFacet)
    ->ArgName("depth")->Arg(3)->Arg(5)->Arg(9)
    ->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

namespace {

// The light-cone view of the test brilliant (first depth 2, tilt pass on,
// the render pass's settings) into a recording picture: a rebuild (two
// traces, pairing and statistics) against a cached redraw, which must not
// trace at all.
void BM_EtasDrawCones(benchmark::State& state)
{
    const bool rebuild = state.range(0) != 0;
    std::string error;
    const std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    if (!brilliant) {
        state.SkipWithError(error.c_str());
        return;
    }
    const CONFORM identity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);
    const CIsotropicCrystal diamond;
    RenderBody body(CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 3.25), brilliant.get(), &diamond);
    TestLight lighting(8);
    Camera camera{600, 0, 0};
    Scene1 scene;
    scene.SetRenderBody(&body);
    scene.SetLighting(&lighting);
    scene.SetCamera(&camera);
    scene.SetFirstDepth(2);
    ETAS_par& e = *scene.GetEtasParams();
    e.minIntensity = 0.005;
    e.lightMode = 0;
    e.tiltPass = 1;
    e.drawCircles = 1;
    e.tiltAngle = 2;
    e.weightExponent = 0;
    e.sizeWeighting = 0;
    e.defocus = 0;
    e.observerDistance = camera.eyeDistance;
    e.maxDepth = 3;
    ProjectedStone stone;
    ProjectStone(*brilliant, body.placement, stone);
    {
        Picture first;
        EtasDrawCones(scene, stone, identity, first);
    }
    const uint64_t before = EtasRebuildCount();
    for (auto _ : state) {
        e.recompute = rebuild ? 1 : 0;
        Picture picture;
        EtasDrawCones(scene, stone, identity, picture);
        benchmark::DoNotOptimize(picture.ChunkCount());
    }
    const uint64_t traced = EtasRebuildCount() - before;
    if (!rebuild && traced != 0)
        state.SkipWithError("a cached redraw traced");
    state.counters["rebuilds"] = benchmark::Counter(double(traced), benchmark::Counter::kAvgIterations);
    state.counters["cones"] = double(scene.GetAuxList()->count);
}

}  // namespace

BENCHMARK(BM_EtasDrawCones)
    ->ArgName("rebuild")->Arg(1)->Arg(0)
    ->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
