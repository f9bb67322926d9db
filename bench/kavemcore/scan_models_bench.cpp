// The clustered model and the facet smoothing of scan-like bodies: a cube
// of side 4 whose faces are grids of small triangles (about 5,000 and
// 20,000 sides), every vertex jittered by up to 0.002 along its direction
// from the centre (fixed seed). The clustered model cuts a box of side 5.
// No outside program builds these models, so there is no peer.
#include "../../tests/kavemcore/scan/ScanBodies.h"

#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FacetSmoothing.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "scan/ScanModels.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<POLYHEDRON> ScanBenchBody(int sides)
{
    return sides <= 6000 ? scanbodies::GridCube(4, 20, 21, 21, 0.002, 17) : scanbodies::GridCube(4, 41, 41, 41, 0.002, 17);
}

void ClusteredModel(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> complex = ScanBenchBody(static_cast<int>(state.range(0)));
    const std::unique_ptr<POLYHEDRON> box = scanbodies::GridCube(5, 1, 1, 1);
    const PLACED_POLYHEDRON complexModel(complex.get(), BASIS()), simpleModel(box.get(), BASIS());
    PROPERTY_SET parameters;
    parameters.addDouble(MODEL_EPS_MAXIMUM, "epsMaximum", 4, 0.01);
    parameters.addDouble(MODEL_EPS_VOLUME, "epsVolume", 4, 0.01);
    parameters.addDouble(MODEL_EPS_BEGIN, "epsBegin", 4, 0.002);
    parameters.addDouble(MODEL_EPS_STEP, "epsStep", 4, 0.002);
    parameters.addDouble(MODEL_EPS_END, "epsEnd", 4, 0.006);
    int sides = 0;
    for (auto _ : state) {
        std::unique_ptr<PLACED_POLYHEDRON> result(BuildClusteredModel(&complexModel, &simpleModel, &parameters));
        sides = result->polyhedron->sideCount;
        delete result->polyhedron;
    }
    state.counters["complex"] = complex->sideCount;
    state.counters["result"] = sides;
}

void SmoothFacets(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> complex = ScanBenchBody(static_cast<int>(state.range(0)));
    int sides = 0;
    for (auto _ : state) {
        BODY body;
        PolyhedronToBody(*complex, body);
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1.002);
        sides = static_cast<int>(body.sides.listSize);
    }
    state.counters["complex"] = complex->sideCount;
    state.counters["result"] = sides;
}

}  // namespace

BENCHMARK(ClusteredModel)->ArgName("sides")->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothFacets)->ArgName("sides")->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
