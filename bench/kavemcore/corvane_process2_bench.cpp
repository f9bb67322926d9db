// The second-generation placement process over the engine's source object
// data: one process on a generated rough (an ellipsoid hull of 102 points,
// 200 sides) with 10 red inclusions (fixed seed), run on 16 plane normals
// with "Resize" 1 (the pomarel step) and 2 (the vorn step); one thread.
// The cut-plan optimiser answers the rough's centre at scale 1 (it has no
// placement driver yet), so the set time is the process's own share.
// Counters: time per plane and the thread time of the set, pomarel and
// vorn parts per plane.
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "Marking/placement/CorvaneProcess2.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCorvaneBenchPlanes = 16;

int CorvaneBenchOptimizer(PROPERTY_SET*, DEVORU* shift, double* a, double* b)
{
    *shift = DEVORU(0, 0, 0);
    *a = 0.0;
    *b = 1.0;
    return 1;
}

struct CorvaneBenchScene {
    CorvaneBenchScene() : rough(MakeEllipsoidPolyhedron(6, 5, 4.5, 102))
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        std::mt19937_64 g(2480);
        std::uniform_real_distribution<double> unit(-0.5, 0.5);
        for (GROUP_DEFECT& d : defects) {
            const DEVORU centre(6 * unit(g), 5 * unit(g), 4.5 * unit(g));
            for (int k = 0; k < 4; ++k)
                d.addPoint(centre + DEVORU(0.05 * unit(g), 0.05 * unit(g), 0.05 * unit(g)));
            environ.add(&d, 1);
        }
        DIAMOND_PRICE* model = prototype.cloneSelf();
        model->scale(1.0 / model->size());
        stored = std::make_unique<DIAMOND_STORAGE>(model);
        data = MakeSourceObjectData();
        put("Model2", &rough);
        put("DiamondStorage1", stored.get());
        put("Environ", &environ);
        put("SourceObjectData", static_cast<ISourceObjectData*>(data));
        for (int i = 0; i < kCorvaneBenchPlanes; ++i) {
            // Normals spread over the sphere.
            const double z = 1.0 - (2.0 * i + 1.0) / kCorvaneBenchPlanes;
            const double r = std::sqrt(1.0 - z * z);
            const double a = i * 2.399963229728653;
            planes.emplace_back(DEVORU(r * std::cos(a), r * std::sin(a), z), -3.0);
        }
    }
    ~CorvaneBenchScene()
    {
        environ.clear();
        data->Release();
    }
    void put(const char* key, const void* value)
    {
        environment.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }

    POLYHEDRON_ENTRY rough;
    BRILLIANT_CUT prototype;
    GROUP_DEFECT defects[10];
    BAG environ;
    std::unique_ptr<DIAMOND_STORAGE> stored;
    SourceObjectData* data = nullptr;
    HashTable environment;
    std::vector<PLANE> planes;
};

void CorvaneProcessRun(benchmark::State& state)
{
    const DIAMOND_OPTIMIZER saved = SetDiamondOptimizer(&CorvaneBenchOptimizer);
    CorvaneBenchScene scene;
    auto* process = new CCorvaneProcess2(scene.environment);
    const int resize = static_cast<int>(state.range(0));
    const int off = 0;
    process->GetParameters()->setValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize);
    process->GetParameters()->setValue(PLACEMENT_BOUND, PROPERTY_INT, &off);
    if (!process->Init()) {
        state.SkipWithError("the process is not ready");
        process->Release();
        SetDiamondOptimizer(saved);
        return;
    }
    int runs = 0, results = 0;
    for (auto _ : state) {
        for (const PLANE& plane : scene.planes) {
            ++runs;
            if (PlacementResult* r = process->CalculateDiamond(plane)) {
                ++results;
                r->Release();
            }
        }
    }
    const double planes = runs > 0 ? runs : 1;
    state.counters["time/plane"] = benchmark::Counter(planes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["set ms/plane"] = 1000.0 * process->setTime / planes;
    state.counters["pomarel ms/plane"] = 1000.0 * process->pomarelTime / planes;
    state.counters["vorn ms/plane"] = 1000.0 * process->vornTime / planes;
    state.counters["results"] = results / planes;
    process->Release();
    SetDiamondOptimizer(saved);
}

}  // namespace

BENCHMARK(CorvaneProcessRun)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(5);
