// FitDiamondInCrystal on the pomarel benchmark's scene: the scene's
// brilliant as a diamond figure inside the rough as a crystal figure, the
// scene's obstacles as a 3-D inclusion linked to the holder and gathered
// by the obstacle collectors (which also take every piece's vertices as
// points), along the scene's first 50 placements. Fits per second with a
// plain diamond and with a fixed-form one, which is re-formed before every
// search. The figure is put back between fits outside the timing.
#include "PomarelBenchScene.h"
#include "../../tests/common/InclusionLeaves.h"
#include "../../tests/kavemcore/crystal/ShapeCuts.h"
#include "scan/FigureRestrictionCollector.h"
#include "crystal/FigurePomarel.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace pomarel_bench;

Scene& TheScene()
{
    static Scene scene = MakeScene();
    return scene;
}

using inclusion_leaves::AddChild;
using inclusion_leaves::KeepBody;
using inclusion_leaves::Leaf;
using inclusion_leaves::PointLeaf;

// The inclusion's own units: ten scene units each, so that the simplified
// view (the one the fit takes) keeps the bodies as bodies rather than as
// spheres; the inclusion's placement scales them back.
constexpr double kInclusionUnits = 10;

std::unique_ptr<POLYHEDRON> InInclusionUnits(const POLYHEDRON& body)
{
    std::unique_ptr<POLYHEDRON> scaled = Copy(body);
    for (int i = 0; i < scaled->vertexCount; ++i)
        scaled->vertices[i] = scaled->vertices[i] * kInclusionUnits;
    scaled->computeSidePlanes();
    return scaled;
}

// One 3-D inclusion holding the scene's obstacles: its star prisms,
// ellipsoids, points and spheres.
INCLUSION_3D* SceneInclusion(const Scene& s)
{
    IInclusion* group = MakeInclusionGroup();
    auto add = [group](IInclusion* child) { AddChild(group, child); };
    for (const auto& body : s.bodies)
        add(Leaf(MakeNonConvexInclusion(), *InInclusionUnits(*body)));
    for (const auto& body : s.convex)
        add(Leaf(MakeConvexInclusion(), *InInclusionUnits(*body)));
    for (const DEVORU& p : s.points)
        add(PointLeaf(p * kInclusionUnits, 0));
    for (size_t i = 0; i < s.centres.size(); ++i)
        add(PointLeaf(s.centres[i] * kInclusionUnits, s.radii[i] * kInclusionUnits));
    auto* inclusion = new INCLUSION_3D;
    inclusion->setGeometry(group);
    inclusion->setPlacement(BASIS(getIdentitySpin(), DEVORU(0, 0, 0), 1 / kInclusionUnits, 0));
    return inclusion;
}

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
    SetInclusionGeometryHooks(nullptr, &KeepBody);
    InstallFigureRestrictionCollector();
    std::unique_ptr<INCLUSION_3D> obstacles(SceneInclusion(s));
    auto* roughCopy = new POLYHEDRON;
    s.rough->copyTo(*roughCopy);
    roughCopy->computeSidePlanes();
    POLYHEDRON_ENTRY crystal(roughCopy);
    DIAMOND_ENTRY diamond(SceneBrilliant(fixedForm));
    OBJECT holder;
    LinkObjects(&holder, obstacles.get());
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
    SetInclusionGeometryHooks(nullptr, nullptr);
    state.counters["grown"] = static_cast<double>(grown) / static_cast<double>(state.iterations());
    state.counters["fits_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate);
    state.SetLabel(fixedForm ? "fixed-form diamond" : "plain diamond");
}
BENCHMARK(FitInCrystal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
