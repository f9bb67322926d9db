// Single-diamond placement searches: the axis-turn drivers (full, quick,
// cached) on a generated brilliant-like point model in a generated rough
// of 60 sides and 3 pockets with 0, 50 and 300 defect points, the round
// drivers (full, quick) on a 20-ring profile in the same rough, and the
// profile pair (full, quick) on a fixed value curve; each over 1000 Halton
// main axes (200 for the axis-turn drivers; a row takes no new axis after
// 15 s): median, 95th percentile and largest time per call, the failure
// count and the axes timed. The quick axis-turn driver
// on 1 to 8 threads at once, each on its own problem (the set-algorithm
// lock's cost); the ns of one rough-plane scan of the point oracle; and
// the round full search beside GLPK's simplex on the same programme
// without pockets. The whole entry optimizeDiamond on the registered
// brilliant (without and with one free parameter) in the same rough, over
// the first 200 axes, for the quick search without and with a kept
// context, the full search and fix types 1 and 2, and on 1 to 8 threads
// at once. Fixed seeds; one thread but for the thread runs.
#include "Diamond/BrilliantCut2.h"
#include "document/PropertySet.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/DiamondProblems.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/AxisTurnSearch.h"
#include "optimise/single/ProfileSearch.h"
#include "optimise/single/QuickPointSearch.h"
#include "optimise/single/QuickRoundSearch.h"
#include "optimise/single/RevolutionSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_GLPK
#include <glpk.h>
#endif

namespace {

// Main axes per driver: the axis-turn drivers take up to seconds on a
// degenerate axis, so they run over the first 200.
constexpr int kPlacementAxes = 1000;
constexpr int kAxisTurnAxes = 200;
// A row over many axes stops taking new ones after this many seconds, so
// that it stays within the runner's bound; its "axes" counter says how
// many it timed.
constexpr double kRowSeconds = 15;

double PlacementHalton(int index, int base)
{
    double f = 1, r = 0;
    for (int i = index; i > 0; i /= base) {
        f /= base;
        r += f * (i % base);
    }
    return r;
}

// A frame whose third vector is the k-th Halton direction of the upper
// half-sphere.
void PlacementFrame(int k, DEVORU* frame)
{
    const double z = 0.5 + 0.5 * PlacementHalton(k + 1, 2), phi = 2 * M_PI * PlacementHalton(k + 1, 3);
    const double r = std::sqrt(1 - z * z);
    const DEVORU u(r * std::cos(phi), r * std::sin(phi), z);
    DEVORU e1 = std::fabs(u.x) < 0.9 ? DEVORU(1, 0, 0) : DEVORU(0, 1, 0);
    e1 = e1 - (e1 | u) * u;
    e1 = e1 * (1 / std::sqrt(e1 | e1));
    const DEVORU e2(u.y * e1.z - u.z * e1.y, u.z * e1.x - u.x * e1.z, u.x * e1.y - u.y * e1.x);
    frame[0] = e1;
    frame[1] = e2;
    frame[2] = u;
}

// The rough: 60 seeded tangent planes of an ellipsoid and three box
// pockets reaching in from its surface; the defect points inside it.
struct PlacementScene {
    std::vector<PLANE> sides;
    std::vector<PLANE*> sidePointers;
    std::vector<std::vector<PLANE>> pockets;
    std::vector<std::vector<PLANE*>> pocketEntries;
    std::vector<SIDE_ENTRY> excluded;
    std::vector<DEVORU> defects;

    PlacementScene()
    {
        std::mt19937_64 g(20261230);
        std::normal_distribution<double> n(0, 1);
        for (int i = 0; i < 60; ++i) {
            DEVORU d(n(g), n(g), n(g));
            d = d * (1 / std::sqrt(d | d));
            const double radius = 1 + 0.25 * d.x * d.x;
            sides.push_back(PLANE(d, -radius));
        }
        for (PLANE& p : sides)
            sidePointers.push_back(&p);
        const DEVORU centres[3] = {DEVORU(0.9, 0.2, 0.1), DEVORU(-0.3, 0.8, -0.2), DEVORU(0.1, -0.3, -0.85)};
        pockets.resize(3);
        pocketEntries.resize(3);
        for (int b = 0; b < 3; ++b) {
            for (int k = 0; k < 3; ++k)
                for (double sign : {1.0, -1.0}) {
                    const DEVORU normal = DEVORU(k == 0, k == 1, k == 2) * -sign;
                    pockets[b].push_back(PLANE(normal, 0.12 - (normal | centres[b])));
                }
            for (PLANE& p : pockets[b])
                pocketEntries[b].push_back(&p);
            pocketEntries[b].push_back(nullptr);
            excluded.push_back(pocketEntries[b].data());
        }
        std::uniform_real_distribution<double> u(-0.6, 0.6);
        for (int i = 0; i < 300; ++i)
            defects.push_back(DEVORU(u(g), u(g), u(g)));
    }

    void fill(PLACEMENT_SOLVER& solver, int defectCount, bool withPockets) const
    {
        delete[] solver.planes;
        solver.planes = new PLANE*[sidePointers.size()];
        std::copy(sidePointers.begin(), sidePointers.end(), solver.planes);
        solver.planeCount = static_cast<int32_t>(sidePointers.size());
        solver.excluded = nullptr;
        solver.excludedCount = 0;
        if (withPockets) {
            solver.excluded = new SIDE_ENTRY[excluded.size()];
            std::copy(excluded.begin(), excluded.end(), solver.excluded);
            solver.excludedCount = static_cast<int32_t>(excluded.size());
        }
        solver.defects = defectCount ? const_cast<DEVORU*>(defects.data()) : nullptr;
        solver.defectCount = defectCount;
        solver.startSize = 3;
        solver.tolerance = 1e-6;
        solver.budget = 100;
    }
};

const PlacementScene& Scene()
{
    static const PlacementScene scene;
    return scene;
}

// A brilliant-like model: table octagon, girdle octagon and culet, with
// its 17 side planes (table, crown and pavilion facets).
void PlacementBrilliant(PLACEMENT_SOLVER& solver)
{
    std::vector<DEVORU> table, girdle;
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        table.push_back(DEVORU(0.55 * std::cos(a), 0.55 * std::sin(a), 0.16));
        girdle.push_back(DEVORU(std::cos(a), std::sin(a), 0));
    }
    const DEVORU culet(0, 0, -0.43);
    std::vector<DEVORU> points = table;
    points.insert(points.end(), girdle.begin(), girdle.end());
    points.push_back(culet);
    solver.pointCount = static_cast<int32_t>(points.size());
    solver.xs = new double[points.size()];
    solver.ys = new double[points.size()];
    solver.zs = new double[points.size()];
    for (size_t i = 0; i < points.size(); ++i) {
        solver.xs[i] = points[i].x;
        solver.ys[i] = points[i].y;
        solver.zs[i] = points[i].z;
    }
    std::vector<PLANE> planes = {PLANE(DEVORU(0, 0, 1), -0.16)};
    const auto through = [&](const DEVORU& a, const DEVORU& b, const DEVORU& c) {
        PLANE p;
        p.setThrough(a, b, c);
        if (p.d > 0)  // the origin inside
            p = -p;
        planes.push_back(p);
    };
    for (int k = 0; k < 8; ++k) {
        const int j = (k + 1) % 8;
        through(table[k], table[j], girdle[k]);
        through(girdle[k], girdle[j], culet);
    }
    solver.modelPlanes = new PLANE[planes.size()];
    std::copy(planes.begin(), planes.end(), solver.modelPlanes);
    solver.modelPlaneCount = static_cast<int32_t>(planes.size());
    solver.symmetry = 8;
}

std::vector<std::pair<double, double>> PlacementRings(double widen)
{
    std::vector<std::pair<double, double>> rings;
    for (int i = 0; i < 20; ++i) {
        const double z = -0.43 + 0.59 * i / 19.0;
        const double r = z < 0 ? 1 + z / 0.43 : 1 - 0.45 * z / 0.16;
        rings.push_back({std::max(0.05, r) * (1 + widen), z});
    }
    return rings;
}

void PlacementProfile(PLACEMENT_SOLVER& solver, bool pair)
{
    std::vector<CUT_SECTION> s0, s1;
    for (const auto& [r, z] : PlacementRings(0))
        s0.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
    for (const auto& [r, z] : PlacementRings(0.3))
        s1.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
    if (!pair) {
        solver.setProfile(static_cast<int>(s0.size()), s0.data());
        return;
    }
    CUT_SECTION* arrays[2] = {s0.data(), s1.data()};
    solver.setProfiles(2, static_cast<int>(s0.size()), arrays);
    solver.modelPlaneCount = solver.pointCount - 1;
}

double PlacementCurve(const double* lambda, double s, PARAMETRIC_DIAMOND*)
{
    return s * s * s * (1 + 0.4 * *lambda - 0.6 * *lambda * *lambda);
}

// Runs call once per Halton axis and reports the per-call times and the
// failures.
template <class Call>
void PlacementTimes(benchmark::State& state, PLACEMENT_SOLVER& solver, const Call& call, int axes = kPlacementAxes)
{
    std::vector<double> ms;
    int failures = 0;
    for (auto _ : state) {
        ms.clear();
        failures = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < axes && std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() <
                                        kRowSeconds;
             ++k) {
            PlacementFrame(k, solver.frame);
            const auto start = std::chrono::steady_clock::now();
            failures += call(k) ? 0 : 1;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["axes"] = static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["failures"] = failures;
}

void ClearPlacementSolver(PLACEMENT_SOLVER& solver)
{
    solver.defects = nullptr;
}

void BM_AxisTurn(benchmark::State& state)
{
    const int driver = static_cast<int>(state.range(0)), defects = static_cast<int>(state.range(1));
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, defects, true);
    PlacementBrilliant(solver);
    solver.budget = driver == 0 ? 2000 : 100;
    PlacementTimes(state, solver, [&](int) {
        PLACEMENT out;
        if (driver == 0)
            return placeAxisTurn(solver, out) > 0;
        if (driver == 1)
            return placeAxisTurnQuick(solver, out) > 0;
        SCAN_CONTEXT context;
        const bool placed = placeAxisTurnCached(solver, context, out);
        context.state.reset();
        return placed;
    }, kAxisTurnAxes);
    ClearPlacementSolver(solver);
}
BENCHMARK(BM_AxisTurn)
    ->ArgNames({"driver", "defects"})
    ->ArgsProduct({{0, 1, 2}, {0, 50, 300}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// --- The entry

// The registered brilliant of girdle size 0.8 as the entry's diamond; with
// a parameter, one that the scan steps over (the cut stays as it is).
class PlacementEntryDiamond final : public PARAMETRIC_DIAMOND {
public:
    explicit PlacementEntryDiamond(int parameters) : count_(parameters)
    {
        BRILLIANT_CUT2 prototype;
        cut_.reset(prototype.cloneSelf());
        cut_->scale(0.8 / cut_->size());
        cut_->recalculate();
        parametricCut_ = cut_.get();
    }
    int setParameters(const double*) override { return 1; }
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return count_; }
    double evaluate(const double* t, double s) override { return evaluateMass(t, s); }
    double evaluateMass(const double* t, double s) override
    {
        const double x = count_ > 0 ? *t : 0;
        return s * s * s * (1 + 0.4 * x - 0.6 * x * x);
    }

private:
    int count_;
    std::unique_ptr<DIAMOND_PRICE> cut_;
};

// One problem of the entry over the scene: its 60 sides, 3 pockets, the
// six box sides, the defect points and a frame of its own.
struct PlacementEntryProblem {
    PlacementEntryProblem(int parameters, int defects, int mode) : diamond(parameters)
    {
        const PlacementScene& scene = Scene();
        for (PLANE* p : scene.sidePointers)
            entries.push_back({p, nullptr});
        for (const auto& pocket : scene.pocketEntries)
            entries.push_back(pocket);
        const DEVORU normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const DEVORU& n : normals)
            box.push_back(PLANE(n, -1.3));
        for (PLANE& p : box)
            entries.push_back({&p, nullptr});
        for (auto& e : entries)
            sides.push_back(e.data());
        flags.searchKind = mode == 2 ? 1 : 2;
        flags.startSize = 3;
        flags.tolerance = 1e-4;
        set.addPointer(PROBLEM_DIAMOND_FLAGS, "flags", &flags);
        set.addPointer(PROBLEM_MODEL, "model planes", sides.data());
        set.addInt(PROBLEM_SIDE_COUNT, "model planes N", static_cast<int>(entries.size()) - 6);
        set.addPointer(PROBLEM_MAIN_AXIS, "main axis", frame);
        set.addPointer(PROBLEM_DIAMOND, "diamond object", &diamond);
        set.addInt(PROBLEM_DIAMOND_FORM, "diamond index", 5);
        if (defects > 0) {
            set.addPointer(PROBLEM_DEFECT, "defect point", const_cast<DEVORU*>(scene.defects.data()));
            set.addInt(PROBLEM_DEFECT_COUNT, "defect point cnt", defects);
        }
        if (mode >= 3)
            set.addInt(PROBLEM_FIXED_TYPE, "fix type", mode - 2);
        keptContext = mode == 1;
        if (keptContext)
            set.addPointer(PROBLEM_SCAN_CONTEXT, "context", nullptr);
    }
    // One call on axis k; a kept context is primed by a first, untimed
    // call on the same axis.
    template <class Timer>
    bool run(int k, Timer& timer)
    {
        PlacementFrame(k, frame);
        SCAN_CONTEXT* context = nullptr;
        if (keptContext) {
            context = MakeEmptyScanContext();
            set.setValue(PROBLEM_SCAN_CONTEXT, PROPERTY_POINTER, &context);
            DEVORU shift(0, 0, 0);
            double a = 0, b = 0;
            optimizeDiamond(&set, &shift, &a, &b);
        }
        DEVORU shift(0, 0, 0);
        double a = 0, b = 0;
        timer.start();
        const bool placed = optimizeDiamond(&set, &shift, &a, &b) == 1;
        timer.stop();
        if (context) {
            void* none = nullptr;
            set.setValue(PROBLEM_SCAN_CONTEXT, PROPERTY_POINTER, &none);
            FreeScanContext(context);
        }
        return placed;
    }

    PlacementEntryDiamond diamond;
    std::vector<PLANE> box;
    std::vector<std::vector<PLANE*>> entries;
    std::vector<SIDE_ENTRY> sides;
    DIAMOND_FLAGS flags{};
    DEVORU frame[3];
    PROPERTY_SET set;
    bool keptContext = false;
};

struct PlacementEntryTimer {
    std::chrono::steady_clock::time_point begin;
    double ms = 0;
    void start() { begin = std::chrono::steady_clock::now(); }
    void stop() { ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count(); }
};

// Modes: 0 quick, 1 quick with a kept context, 2 full, 3 and 4 fix types
// 1 and 2 at the rough's centre. One free parameter scans its steps
// whatever the search kind (modes 0 to 2).
void BM_OptimizeDiamond(benchmark::State& state)
{
    PlacementEntryProblem problem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                  static_cast<int>(state.range(2)));
    std::vector<double> ms;
    int failures = 0;
    for (auto _ : state) {
        ms.clear();
        failures = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < kAxisTurnAxes &&
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() < kRowSeconds;
             ++k) {
            PlacementEntryTimer timer;
            failures += problem.run(k, timer) ? 0 : 1;
            ms.push_back(timer.ms);
        }
    }
    state.counters["axes"] = static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["failures"] = failures;
}
void OptimizeDiamondCases(benchmark::internal::Benchmark* b)
{
    for (int defects : {0, 50, 300}) {
        for (int mode = 0; mode < 5; ++mode)
            b->Args({0, defects, mode});
        for (int mode = 0; mode < 3; ++mode)
            b->Args({1, defects, mode});
    }
}
BENCHMARK(BM_OptimizeDiamond)
    ->ArgNames({"parameter", "defects", "mode"})
    ->Apply(OptimizeDiamondCases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The quick entry on N threads at once, each on its own problem.
void BM_OptimizeDiamondThreads(benchmark::State& state)
{
    PlacementEntryProblem problem(0, 50, 0);
    int failures = 0, calls = 0;
    for (auto _ : state) {
        PlacementEntryTimer timer;
        failures += problem.run(calls % 50, timer) ? 0 : 1;
        ++calls;
    }
    state.counters["failures"] = failures;
}
// Four calls a thread (about 0.3 s each), so that eight threads keep
// within the row bound on a loaded machine.
BENCHMARK(BM_OptimizeDiamondThreads)->Iterations(4)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The quick driver on N threads at once, each on a problem of its own:
// only retried searches take the set-algorithm lock, so the time per call
// shows what waiting for it costs.
void BM_AxisTurnQuickThreads(benchmark::State& state)
{
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 50, true);
    PlacementBrilliant(solver);
    int failures = 0, calls = 0;
    for (auto _ : state) {
        PlacementFrame(calls % 50, solver.frame);
        PLACEMENT out;
        failures += placeAxisTurnQuick(solver, out) > 0 ? 0 : 1;
        ++calls;
    }
    state.counters["failures"] = failures;
    ClearPlacementSolver(solver);
}
// Ten calls a thread (about 0.1 s each), for the same bound.
BENCHMARK(BM_AxisTurnQuickThreads)->Iterations(10)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Revolution(benchmark::State& state)
{
    const int driver = static_cast<int>(state.range(0));
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 0, true);
    PlacementProfile(solver, false);
    solver.budget = 2000;
    PlacementTimes(state, solver, [&](int) {
        PLACEMENT out;
        return (driver == 0 ? placeRevolution(solver, out) : placeRevolutionQuick(solver, out)) > 0;
    });
}
BENCHMARK(BM_Revolution)->ArgName("quick")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Profile(benchmark::State& state)
{
    const int driver = static_cast<int>(state.range(0));
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 0, true);
    PlacementProfile(solver, true);
    solver.valueCallback = &PlacementCurve;
    solver.budget = 2000;
    PlacementTimes(state, solver, [&](int) {
        PLACEMENT out;
        return (driver == 0 ? placeProfile(solver, out) : placeProfileQuick(solver, out)) > 0;
    });
}
BENCHMARK(BM_Profile)->ArgName("quick")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One findViolatedPlane: every rough plane against its octant's points.
void BM_AxisTurnPlaneScan(benchmark::State& state)
{
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 0, false);
    PlacementBrilliant(solver);
    AxisTurnOracle oracle(solver);
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    std::vector<std::array<double, 5>> points(256);
    for (auto& p : points)
        p = {0.8 + u(g), u(g), u(g) * 0.2, u(g) * 0.2, u(g) * 0.2};
    size_t k = 0;
    for (auto _ : state) {
        double plane[6];
        benchmark::DoNotOptimize(oracle.findViolatedPlane(points[k++ & 255].data(), plane));
    }
}
BENCHMARK(BM_AxisTurnPlaneScan);

// The round full search without pockets, and GLPK on max s subject to
// n.t + s (sigma r_i + c z_i) <= -d.
void BM_RevolutionProgramme(benchmark::State& state)
{
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 0, false);
    PlacementProfile(solver, false);
    solver.budget = 2000;
    PlacementFrame(3, solver.frame);
    double size = 0;
    for (auto _ : state) {
        PLACEMENT out;
        benchmark::DoNotOptimize(placeRevolution(solver, out));
        size = out.a;
    }
    state.counters["size"] = size;
}
BENCHMARK(BM_RevolutionProgramme)->Unit(benchmark::kMicrosecond);

#ifdef KAVEM_BENCH_GLPK
void BM_RevolutionProgrammeGlpk(benchmark::State& state)
{
    PLACEMENT_SOLVER solver;
    Scene().fill(solver, 0, false);
    PlacementProfile(solver, false);
    PlacementFrame(3, solver.frame);
    const DEVORU u = solver.frame[2];
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0}, rhs;
    int row = 0;
    for (int j = 0; j < solver.planeCount; ++j) {
        const PLANE& p = *solver.planes[j];
        double sigma, c;
        roundPlaneCircle(p.normal, u, sigma, c);
        for (int i = 0; i < solver.pointCount; ++i) {
            ++row;
            const double coefficients[4] = {p.normal.x, p.normal.y, p.normal.z, sigma * solver.xs[i] + c * solver.ys[i]};
            for (int k = 0; k < 4; ++k) {
                ia.push_back(row);
                ja.push_back(k + 1);
                ar.push_back(coefficients[k]);
            }
            rhs.push_back(-p.d);
        }
    }
    double size = 0;
    for (auto _ : state) {
        glp_prob* lp = glp_create_prob();
        glp_set_obj_dir(lp, GLP_MAX);
        glp_add_rows(lp, row);
        for (int r = 1; r <= row; ++r)
            glp_set_row_bnds(lp, r, GLP_UP, 0, rhs[r - 1]);
        glp_add_cols(lp, 4);
        for (int k = 1; k <= 3; ++k)
            glp_set_col_bnds(lp, k, GLP_FR, 0, 0);
        glp_set_col_bnds(lp, 4, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, 4, 1);
        glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
        glp_smcp parm;
        glp_init_smcp(&parm);
        parm.msg_lev = GLP_MSG_OFF;
        glp_simplex(lp, &parm);
        size = glp_get_obj_val(lp);
        glp_delete_prob(lp);
    }
    state.counters["size"] = size;
}
BENCHMARK(BM_RevolutionProgrammeGlpk)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
