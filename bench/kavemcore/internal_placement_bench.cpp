// One placement run with the engine's own pomarel: the default brilliant
// in a generated rough (an ellipsoid hull of 102 points, 200 sides) with 10
// red points, all parameters free within a tenth of their values, the
// default find-diamond steps; one thread. Counts the pomarel calls.
#include "../../tests/common/GradingStub.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "Marking/programs/FindDiamond.h"
#include "appraise/GradeClassFitting.h"
#include "scan/InternalPlacementRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Every parameter id maps to itself and every diamond is in class 1; the
// ranges are the brilliant's values +-10 %.
class BenchAppraiser : public vt_test::GradingStub {
public:
    explicit BenchAppraiser(DIAMOND_PRICE* diamond)
    {
        std::vector<int> ids;
        std::vector<double> values;
        for (int id : OptimizationParameterIds) {
            double v = 0;
            // An id the diamond has no value for is left out of both lists, which keeps exactly
            // two values, low then high, for each id.
            if (!diamond->getValue(id, &v))
                continue;
            ids.push_back(id);
            // The absolute value keeps the low end below the high one for negative parameters: -40
            // gives -44 to -36. A value of 0 gives the range 0 to 0, which leaves no room to move.
            values.push_back(v - 0.1 * std::fabs(v));
            values.push_back(v + 0.1 * std::fabs(v));
        }
        const int code = 1;
        const MASS_RANGE level{0, 1e9};
        SetBoundsTable(bounds, static_cast<int>(ids.size()), ids.data(), 1, &level, 1, &code, values.data(),
                       nullptr);
    }
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        // Leaving inout untouched while reporting success is what maps an id to itself.
        if (kind == KIND_PRIMARY || kind == KIND_SECONDARY)
            return 1;
        if (kind == KIND_GRADE_ALL) {
            // This has to agree with the class code in the bounds table and with the target of the
            // request, both also 1.
            inout = 1;
            return 1;
        }
        return 0;
    }
    double qualityValue(int) override { return 1000; }
    // The table remains a member of the appraiser, so the pointer is good only while the appraiser
    // lives.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &bounds; }

    QUALITY_BOUNDS_TABLE bounds;
};

void InternalPlacementRun(benchmark::State& state)
{
    POLYHEDRON_ENTRY rough(MakeEllipsoidPolyhedron(6, 5, 4.5, 102));
    std::mt19937_64 g(4471);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    GROUP_DEFECT defect;
    // Each coordinate is at most half the matching ellipsoid number, so even the extreme corner
    // gives 3 x 0.25 = 0.75 in the ellipsoid equation, below 1.
    for (int i = 0; i < 10; ++i)
        defect.addPoint(DEVORU(6 * unit(g), 5 * unit(g), 4.5 * unit(g)));
    BAG environ;
    environ.add(&defect, 1);

    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> cut(prototype.cloneSelf());
    // The ranges are read from the cut here, once, so they stay centred on its starting values
    // during the runs.
    BenchAppraiser appraiser(cut.get());
    const FindDiamondSettings defaults = DefaultFindDiamondSettings();
    const PlacementSettings& pass = defaults.passes[0];

    InternalPlacementRequest request;
    request.rough = &rough;
    request.cut = cut.get();
    request.start = CONFORM(SPIN().setIdentity(), DEVORU(0.5, 2.0, 0.3), 0.05);
    request.inclusions = &environ;
    request.target = 1;
    request.parameterAppraiser = &appraiser;
    request.intervalAppraiser = &appraiser;
    request.parameterMask = 0xFFFF;
    request.axisMask = pass.directionMask;
    request.startStep = pass.initialStep;
    request.minimumStep = pass.minimumStep;
    // Tests one bit of the options: 6 gives true, 3 gives false.
    request.capGrowth = (pass.options & 4) != 0;
    // Never reset between iterations; the counter divides the sum by the iteration count, so 1200
    // calls in 3 iterations show as 400.
    long long calls = 0;
    request.pomarelCalls = &calls;

    double mass = 0;
    for (auto _ : state) {
        DIAMOND_PRICE* result = nullptr;
        CONFORM placed;
        if (!RunInternalPlacement(&result, &placed, request)) {
            // SkipWithError does not leave the loop by itself, hence the break; the clean-up after
            // the loop still runs.
            state.SkipWithError("no placement");
            break;
        }
        // Read before the delete, since the result belongs to this loop and is freed in every
        // iteration.
        mass = result->mass();
        delete result;
    }
    // The bag was given the address of a local, so it is emptied before the function ends.
    environ.clear();
    state.counters["inscriptions"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["carats"] = mass;
}

}  // namespace

BENCHMARK(InternalPlacementRun)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(5);
