// FitDiamondInCrystal on the pomarel benchmark's scene: the scene's
// brilliant as a diamond figure inside the rough as a crystal figure, the
// scene's obstacles handed over by restriction builders of this file (the
// collectors over document objects are not part of this benchmark), along
// the scene's first 50 placements. Fits per second with a plain diamond
// and with a fixed-form one, which is re-formed before every search. The
// figure is put back between fits outside the timing.
#include "PomarelBenchScene.h"
#include "../../tests/kavemcore/polyfunctions/ShapeCuts.h"
#include "crystal/FigurePomarel.h"
#include "document/Figures.h"
#include "glue_vc/PtrArray.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace pomarel_bench;

Scene& TheScene()
{
    static Scene scene = MakeScene();
    return scene;
}

POLYHEDRON* Copied(const POLYHEDRON& p)
{
    auto* copy = new POLYHEDRON;
    p.copyTo(*copy);
    copy->computeSidePlanes();
    copy->ensureFacetDescription();
    return copy;
}

int ConvexBodies(PtrArray& bodies, PtrArray& sources, OBJECT*, const BASIS&, int)
{
    for (auto& body : TheScene().convex) {
        bodies.add(Copied(*body));
        sources.add(nullptr);
    }
    return bodies.getCount();
}

void PointsAndSpheres(int* sphereCount, int* pointCount, DEVORU** centres, double** radii, DEVORU** points,
                      OBJECT*, const BASIS&, int)
{
    const Scene& s = TheScene();
    *pointCount = static_cast<int>(s.points.size());
    *sphereCount = static_cast<int>(s.centres.size());
    *points = new DEVORU[s.points.size()];
    std::copy(s.points.begin(), s.points.end(), *points);
    *centres = new DEVORU[s.centres.size()];
    std::copy(s.centres.begin(), s.centres.end(), *centres);
    *radii = new double[s.radii.size()];
    std::copy(s.radii.begin(), s.radii.end(), *radii);
}

void FreeArrays(DEVORU* centres, double* radii, DEVORU* points)
{
    delete[] centres;
    delete[] radii;
    delete[] points;
}

POLYHEDRON* Obstacles(PomarelContext& context, OBJECT*, const BASIS&, int)
{
    PtrArray bodies;
    for (auto& body : TheScene().bodies)
        bodies.add(body.get());
    for (auto& body : TheScene().convex)
        bodies.add(body.get());
    context.addInclusionBodies(bodies);
    return nullptr;
}

const FIGURE_RESTRICTION_BUILDERS kSceneBuilders = {&ConvexBodies, &PointsAndSpheres, &FreeArrays, &Obstacles};

// The scene's brilliant as a cut of the test models (size 6: half size 3).
shape_cuts::ShapeCut* SceneBrilliant(bool fixedForm)
{
    const POLYHEDRON& d = *TheScene().diamond;
    std::vector<uint16_t> loops;
    for (int j = 0; j < d.sideCount; ++j) {
        const int n = SideLoopLength(d.sides[j].loop);
        loops.insert(loops.end(), d.sides[j].loop, d.sides[j].loop + n);
    }
    loops.push_back(0xFFFF);
    std::vector<DEVORU> unit(d.vertices, d.vertices + d.vertexCount);
    for (DEVORU& v : unit)
        v = v / 3.0;
    auto* cut = new shape_cuts::ShapeCut(loops, unit, false, "Brilliant");
    cut->userClass = fixedForm;
    cut->recalculate();
    return cut;
}

void FitInCrystal(benchmark::State& state)
{
    const bool fixedForm = state.range(0) != 0;
    Scene& s = TheScene();
    InstallFigureRestrictionBuilders(&kSceneBuilders);
    auto* roughCopy = new POLYHEDRON;
    s.rough->copyTo(*roughCopy);
    roughCopy->computeSidePlanes();
    POLYHEDRON_ENTRY crystal(roughCopy);
    DIAMOND_ENTRY diamond(SceneBrilliant(fixedForm));
    OBJECT holder;
    const double size = diamond.model->size();
    const int n = 50;
    int grown = 0;
    for (auto _ : state)
        for (int i = 0; i < n; ++i) {
            grown += FitDiamondInCrystal(s.placements[i], &diamond, &crystal, &holder);
            state.PauseTiming();
            diamond.model->setValue(DIAMOND_PARAMETER_SIZE, &size);
            diamond.model->recalculate();
            diamond.placed->placement = BASIS();
            state.ResumeTiming();
        }
    InstallFigureRestrictionBuilders(nullptr);
    state.counters["grown"] = static_cast<double>(grown) / static_cast<double>(state.iterations());
    state.counters["fits_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate);
    state.SetLabel(fixedForm ? "fixed-form diamond" : "plain diamond");
}
BENCHMARK(FitInCrystal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
