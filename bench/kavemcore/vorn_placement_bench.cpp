// One vorn placement task with the default pass records over the pomarel
// benchmark's scene: a brilliant of size 1 at the centre of the cut
// octahedral rough, with the star prisms, ellipsoids, points and spheres
// as its restrictions. Wall time per task and the final weight, which must
// be the same on every run.
#include "../../tests/common/VornSettings.h"
#include "PomarelBenchScene.h"
#include "appraise/VornPlacement.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace pomarel_bench;

Scene& TheScene()
{
    static Scene scene = MakeScene();
    return scene;
}

// The scene's restrictions, as copies, in the rough's frame (the rough
// figure has the identity placement).
void SceneRestrictions(VornRestrictions& out, OBJECT*, const BASIS&, int)
{
    Scene& s = TheScene();
    for (auto& body : s.bodies)
        out.inclusionPolyhedra.push_back(Copy(*body));
    for (auto& body : s.convex) {
        out.convexBodies.push_back(Copy(*body).release());
        out.convexSources.push_back(nullptr);
    }
    out.points = s.points;
    out.sphereCentres = s.centres;
    out.sphereRadii = s.radii;
}

double PlaceOnce()
{
    Scene& s = TheScene();
    POLYHEDRON_ENTRY rough(Copy(*s.rough).release());
    BRILLIANT_CUT prototype;
    DIAMOND_PRICE* model = prototype.cloneSelf();
    model->scale(1.0 / model->size());
    DIAMOND_ENTRY figure(model);
    OBJECT holder;
    const VornSettings settings = vt_test::DefaultVornSettings();
    VornPlacementTask task(&rough, &figure, &holder, &settings, nullptr, 1, nullptr);
    while (task.step() != 1) {
    }
    return figure.model->mass();
}

void VornPlacementTaskToTheEnd(benchmark::State& state)
{
    SetFacetDescriptionProvider(SidePolygonService());
    SetVornRestrictionCollector(SceneRestrictions);
    const double first = PlaceOnce();
    bool same = true;
    for (auto _ : state)
        same = same && PlaceOnce() == first;
    SetVornRestrictionCollector(nullptr);
    state.counters["weight"] = first;
    state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(VornPlacementTaskToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
