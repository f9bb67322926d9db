// The engine's own placement over the source object data's pomarel and the
// find-diamond step by grade class: the default brilliant in a generated
// rough (an ellipsoid hull of 102 points, 200 sides) with 10 red points,
// mask 0xFFFF, the default find-diamond steps; one thread.
#include "../../tests/common/GradingStub.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/HashTable.h"
#include "mainlib/StationSettings.h"
#include "Marking/programs/FindDiamond.h"
#include "appraise/GradeClassFitting.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Every diamond in class 1, the ranges the brilliant's values +-10 %; the
// grade answer (command 3) is 2: one run for class value 1.
class GradeClassBenchAppraiser : public vt_test::GradingStub {
public:
    // Builds a bounds table with one mass group and one quality from the diamond's current values.
    // The diamond is read here only and its pointer is not kept.
    explicit GradeClassBenchAppraiser(DIAMOND_PRICE* diamond)
    {
        std::vector<int> ids;
        std::vector<double> values;
        for (int id : OptimizationParameterIds) {
            double v = 0;
            // A parameter without a value is left out of both lists, so each id keeps its own pair
            // of bounds.
            if (!diamond->getValue(id, &v))
                continue;
            ids.push_back(id);
            // The absolute value keeps the lower bound below the upper one for negative values:
            // -40 gives -44 to -36. A value of 0 gives the empty span 0 to 0.
            values.push_back(v - 0.1 * std::fabs(v));
            values.push_back(v + 0.1 * std::fabs(v));
        }
        const int code = 1;
        const MASS_RANGE level{0, 1e9};
        SetBoundsTable(bounds, static_cast<int>(ids.size()), ids.data(), 1, &level, 1, &code, values.data(),
                       nullptr);
    }
    // Primary and secondary queries succeed and leave inout as it was. Other kinds return 0, also
    // without touching it.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_PRIMARY || kind == KIND_SECONDARY)
            return 1;
        if (kind == KIND_GRADE_ALL || kind == KIND_CUT_SELECTION) {
            inout = kind == KIND_CUT_SELECTION ? 2 : 1;
            return 1;
        }
        return 0;
    }
    double qualityValue(int) override { return 1000; }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &bounds; }

    QUALITY_BOUNDS_TABLE bounds;
};

// The inputs both benchmarks share. The prototype must stay declared before the appraiser, because
// members are built in declaration order and the appraiser's initialiser clones it.
struct GradeClassBenchScene {
    GradeClassBenchScene() : rough(MakeEllipsoidPolyhedron(6, 5, 4.5, 102)), appraiser(prototype.cloneSelf())
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        // The fixed seed repeats the same points each time a scene is built, so repetitions work
        // on equal input.
        std::mt19937_64 g(4471);
        std::uniform_real_distribution<double> unit(-0.5, 0.5);
        for (int i = 0; i < 10; ++i)
            defect.addPoint(DEVORU(6 * unit(g), 5 * unit(g), 4.5 * unit(g)));
        environ.add(&defect, 1);
        data = MakeSourceObjectData();
        // Both names lead to the same appraiser. The table holds bare addresses, so the scene must
        // outlive any use of it.
        environment.insert(reinterpret_cast<uintptr_t>("ParameterAppraiser"), reinterpret_cast<uintptr_t>(&appraiser));
        environment.insert(reinterpret_cast<uintptr_t>("IntervalAppraiser"), reinterpret_cast<uintptr_t>(&appraiser));
        // The cast to the interface comes first because an integer carries no type: a reader
        // casting it back needs the address of the interface part, which can differ from that of
        // the whole object.
        environment.insert(reinterpret_cast<uintptr_t>("SourceObjectData"),
                           reinterpret_cast<uintptr_t>(static_cast<ISourceObjectData*>(data)));
        method.settings.passes[0].parameterMask = 0xFFFF;
        start = CONFORM(SPIN().setIdentity(), DEVORU(0.5, 2.0, 0.3), 0.05);
    }
    // The bag holds the address of the member defect, so it is emptied while that member is still
    // alive.
    ~GradeClassBenchScene()
    {
        environ.clear();
        data->Release();
    }

    POLYHEDRON_ENTRY rough;
    BRILLIANT_CUT prototype;
    GradeClassBenchAppraiser appraiser;
    GROUP_DEFECT defect;
    BAG environ;
    SourceObjectData* data = nullptr;
    HashTable environment;
    FindDiamondMethod method;
    CONFORM start;
};

void SourcePlacementRun(benchmark::State& state)
{
    GradeClassBenchScene scene;
    std::unique_ptr<DIAMOND_PRICE> cut(scene.prototype.cloneSelf());
    // The steps, the axis mask and the growth flag come from the same first pass that the other
    // benchmark hands over with its settings.
    const VornPassRecord& pass = scene.method.settings.passes[0];
    PlacementRunRequest request;
    request.rough = &scene.rough;
    request.cut = cut.get();
    request.start = scene.start;
    request.inclusions = &scene.environ;
    request.target = 1;
    request.parameterAppraiser = &scene.appraiser;
    request.intervalAppraiser = &scene.appraiser;
    request.parameterMask = 0xFFFF;
    request.axisMask = pass.directionMask;
    request.startStep = pass.initialStep;
    request.minimumStep = pass.minimumStep;
    // Tests the bit of value 4: options 5 sets the flag, options 3 does not.
    request.capGrowth = (pass.options & 4) != 0;
    request.sourceData = scene.data;
    double mass = 0;
    for (auto _ : state) {
        DIAMOND_PRICE* result = nullptr;
        CONFORM placed;
        if (!RunSourcePlacement(&result, &placed, request)) {
            state.SkipWithError("no placement");
            break;
        }
        // The result belongs to this loop, so its mass is taken before it is deleted. The counter
        // shows the last iteration's mass.
        mass = result->mass();
        delete result;
    }
    state.counters["carats"] = mass;
}

// The outcome is read back from the figure itself, so each iteration starts with a fresh one. Its
// cloning and deletion are therefore part of the measured time.
void FindDiamondByGradeClassRun(benchmark::State& state)
{
    GradeClassBenchScene scene;
    // The option word outlives this function. It is saved here and put back after the loop, which
    // the error path also reaches since it leaves by break.
    const uint32_t saved = PomarelOptionWord.load();
    PomarelOptionWord = 1;
    double mass = 0;
    for (auto _ : state) {
        auto* figure = new DIAMOND_ENTRY(scene.prototype.cloneSelf());
        figure->placed->placement = BASIS(scene.start, 0);
        int noResult = 0;
        FindDiamondByGradeClass(&scene.rough, figure, &scene.environ, nullptr, &scene.method.settings, &noResult,
                                &scene.environment);
        // The figure is deleted on this path too, as break skips the deletion below.
        if (noResult) {
            delete figure;
            state.SkipWithError("no placement");
            break;
        }
        mass = figure->model->mass();
        delete figure;
    }
    PomarelOptionWord = saved;
    state.counters["carats"] = mass;
}

}  // namespace

// Each repetition enters the function anew and rebuilds the scene outside the timed loop.
BENCHMARK(SourcePlacementRun)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(5);
BENCHMARK(FindDiamondByGradeClassRun)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(5);
