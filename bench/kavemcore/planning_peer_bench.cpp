// The planning road's placement against a general-purpose optimiser: for 20
// irregular roughs (hulls of 40 to 200 seeded points on a squashed sphere,
// as the planning sample makes them) the engine's own placement of the
// default brilliant, and NLopt's COBYLA maximising the same brilliant's
// scale over rotation and shift from 16 starts, every vertex at most eps
// outside every side plane of the rough. One thread, fixed seeds.
// Ours is the placement the program "Plan" runs: the engine's vorn search
// from its fixed start turns.
// "Planning_Ours/20" and "Planning_Peer/20" time the 20 roughs;
// "PlanningYields" runs each rough once both ways and prints, per rough, the
// masses, their ratio (ours / peer), the times' ratio and both yields
// (diamond mass / rough mass), with the medians and worst ratios as counters.
#include "PlanningRoughs.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "Marking/programs/FindDiamond.h"
#include "appraise/VornPlacement.h"

#include <benchmark/benchmark.h>

#ifdef KAVEM_BENCH_NLOPT
#include <nlopt.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kPlanningRoughs = 20;
constexpr int kPlanningStarts = 16;
constexpr double kPlanningEps = 1e-6;

struct PlanningRough {
    std::unique_ptr<POLYHEDRON_ENTRY> figure;
    std::vector<PLANE> planes;
    DEVORU centre;
    double mass = 0;
};

// The roughs, made once: n points from 40 to 200, seeds from the sample's.
// Kept to the end of the process (the figures belong to the figure list).
const std::vector<PlanningRough>& PlanningRoughSet()
{
    static const std::vector<PlanningRough>& roughs = *[] {
        auto* out = new std::vector<PlanningRough>;
        for (int r = 0; r < kPlanningRoughs; ++r) {
            const int n = 40 + (160 * r) / (kPlanningRoughs - 1);
            POLYHEDRON* body = planning_sample::IrregularRoughBody(n, planning_sample::kIrregularSeed + uint32_t(r));
            if (!body)
                continue;
            PlanningRough rough;
            rough.figure = std::make_unique<POLYHEDRON_ENTRY>(body);
            body->computeSidePlanes();
            DEVORU sum(0, 0, 0);
            for (int i = 0; i < body->vertexCount; ++i)
                sum = sum + body->vertices[i];
            rough.centre = sum * (1.0 / std::max(1, int(body->vertexCount)));
            for (int s = 0; s < body->sideCount; ++s)
                rough.planes.push_back(body->sides[s].plane);
            rough.mass = rough.figure->placed->mass;
            out->push_back(std::move(rough));
        }
        return out;
    }();
    return roughs;
}

// The default brilliant's vertices at scale 1 and its mass.
struct PlanningCut {
    std::unique_ptr<DIAMOND_PRICE> model{MakeDefaultBrilliantModel()};
    std::vector<DEVORU> vertices;
    double mass = 0;
    PlanningCut()
    {
        model->recalculate();
        for (int i = 0; i < model->vertexCount; ++i)
            vertices.push_back(model->vertices[i]);
        mass = model->mass();
    }
};

const PlanningCut& PlanningBrilliant()
{
    static const PlanningCut cut;
    return cut;
}

// Ours: the road "Plan" takes, the find-diamond step's engine vorn search
// from its start turns with the method's default settings, the default
// brilliant at the rough's centre; no appraisal, no inclusion. The mass
// placed; 0 when nothing was placed or the result is not inside.
double PlaceOurs(const PlanningRough& rough)
{
    DIAMOND_ENTRY figure(MakeDefaultBrilliantModel());
    figure.placed->placement = BASIS(CONFORM(SPIN().setIdentity(), rough.centre, 1.0), 0);
    const FindDiamondSettings settings = DefaultFindDiamondSettings();
    if (!RunVornFromStarts(rough.figure.get(), &figure, nullptr, nullptr, &settings, nullptr, 0, nullptr))
        return 0;
    const CONFORM toRough = ~rough.figure->placed->placement;
    for (int i = 0; i < figure.model->vertexCount; ++i) {
        const DEVORU p = toRough(figure.placed->placement(figure.model->vertices[i]));
        for (const PLANE& plane : rough.planes)
            if (plane.distance(p) > kPlanningEps)
                return 0;
    }
    const double scale = figure.placed->placement.scale;
    return figure.model->mass() * scale * scale * scale;
}

#ifdef KAVEM_BENCH_NLOPT
// x: rotation vector (3), shift (3), scale.
struct PeerProblem {
    const PlanningRough* rough;
    const std::vector<DEVORU>* vertices;
};

DEVORU PeerRotate(const double* a, const DEVORU& v)
{
    const double angle = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (angle < 1e-15)
        return v;
    const DEVORU k(a[0] / angle, a[1] / angle, a[2] / angle);
    const double c = std::cos(angle), s = std::sin(angle);
    const double kv = k.x * v.x + k.y * v.y + k.z * v.z;
    const DEVORU cross(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
    return v * c + cross * s + k * (kv * (1 - c));
}

double PeerObjective(unsigned, const double* x, double* grad, void*)
{
    if (grad)
        return -x[6];
    return -x[6];
}

// One constraint a vertex: its largest distance outside the side planes,
// less eps.
void PeerConstraints(unsigned m, double* result, unsigned, const double* x, double*, void* data)
{
    const auto* p = static_cast<const PeerProblem*>(data);
    for (unsigned i = 0; i < m; ++i) {
        const DEVORU v = PeerRotate(x, (*p->vertices)[i] * x[6]) + DEVORU(x[3], x[4], x[5]);
        double worst = -1e300;
        for (const PLANE& plane : p->rough->planes)
            worst = std::max(worst, plane.distance(v));
        result[i] = worst - kPlanningEps;
    }
}

// The peer: COBYLA from 16 seeded starts; the largest feasible mass.
double PlacePeer(const PlanningRough& rough, uint32_t seed)
{
    const PlanningCut& cut = PlanningBrilliant();
    PeerProblem problem{&rough, &cut.vertices};
    const unsigned m = static_cast<unsigned>(cut.vertices.size());
    std::mt19937 words(seed);
    const auto unit = [&words] { return static_cast<double>(words()) / 4294967296.0; };
    double best = 0;
    for (int start = 0; start < kPlanningStarts; ++start) {
        nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, 7);
        const double lower[7] = {-4, -4, -4, rough.centre.x - 2, rough.centre.y - 2, rough.centre.z - 2, 0};
        const double upper[7] = {4, 4, 4, rough.centre.x + 2, rough.centre.y + 2, rough.centre.z + 2, 2};
        nlopt_set_lower_bounds(opt, lower);
        nlopt_set_upper_bounds(opt, upper);
        nlopt_set_min_objective(opt, &PeerObjective, nullptr);
        std::vector<double> tolerances(m, 0.0);
        nlopt_add_inequality_mconstraint(opt, m, &PeerConstraints, &problem, tolerances.data());
        nlopt_set_xtol_rel(opt, 1e-7);
        nlopt_set_maxeval(opt, 800);
        double x[7] = {3 * (unit() - 0.5),
                       3 * (unit() - 0.5),
                       3 * (unit() - 0.5),
                       rough.centre.x,
                       rough.centre.y,
                       rough.centre.z,
                       0.01};
        double value = 0;
        nlopt_optimize(opt, x, &value);
        nlopt_destroy(opt);
        // COBYLA ends a hair outside: the largest scale of its placement
        // that is inside, by bisection (a smaller brilliant about the same
        // origin stays inside once that origin is).
        std::vector<double> c(m);
        const auto inside = [&](double scale) {
            double y[7];
            std::copy(x, x + 7, y);
            y[6] = scale;
            PeerConstraints(m, c.data(), 7, y, nullptr, &problem);
            return *std::max_element(c.begin(), c.end()) <= 0;
        };
        double low = 0, high = x[6];
        if (inside(high))
            low = high;
        else
            for (int k = 0; k < 50; ++k) {
                const double mid = 0.5 * (low + high);
                (inside(mid) ? low : high) = mid;
            }
        if (low > 0 && inside(low))
            best = std::max(best, cut.mass * low * low * low);
    }
    return best;
}
#endif

void Planning_Ours(benchmark::State& state)
{
    const auto& roughs = PlanningRoughSet();
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (const PlanningRough& rough : roughs)
            total += PlaceOurs(rough);
    }
    state.counters["carats"] = total;
}

void Planning_Peer(benchmark::State& state)
{
#ifdef KAVEM_BENCH_NLOPT
    const auto& roughs = PlanningRoughSet();
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (size_t r = 0; r < roughs.size(); ++r)
            total += PlacePeer(roughs[r], 7000 + uint32_t(r));
    }
    state.counters["carats"] = total;
#else
    state.SkipWithError("NLopt (libnlopt-dev) is not installed");
#endif
}

double PlanningMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void PlanningYields(benchmark::State& state)
{
#ifdef KAVEM_BENCH_NLOPT
    const auto& roughs = PlanningRoughSet();
    std::vector<double> massRatios, timeRatios, oursYields, peerYields;
    for (auto _ : state) {
        massRatios.clear();
        timeRatios.clear();
        oursYields.clear();
        peerYields.clear();
        std::printf("rough  sides  rough ct   ours ct    peer ct    mass ratio  time ratio  yield ours  yield peer\n");
        for (size_t r = 0; r < roughs.size(); ++r) {
            using clock = std::chrono::steady_clock;
            const auto t0 = clock::now();
            const double ours = PlaceOurs(roughs[r]);
            const auto t1 = clock::now();
            const double peer = PlacePeer(roughs[r], 7000 + uint32_t(r));
            const auto t2 = clock::now();
            const double oursTime = std::chrono::duration<double>(t1 - t0).count();
            const double peerTime = std::chrono::duration<double>(t2 - t1).count();
            massRatios.push_back(peer > 0 ? ours / peer : 0);
            timeRatios.push_back(peerTime > 0 ? oursTime / peerTime : 0);
            oursYields.push_back(ours / roughs[r].mass);
            peerYields.push_back(peer / roughs[r].mass);
            std::printf("%5zu  %5zu  %9.6f  %9.6f  %9.6f  %10.4f  %10.4f  %10.4f  %10.4f\n", r, roughs[r].planes.size(),
                        roughs[r].mass, ours, peer, massRatios.back(), timeRatios.back(), oursYields.back(),
                        peerYields.back());
        }
    }
    state.counters["mass_ratio_median"] = PlanningMedian(massRatios);
    state.counters["mass_ratio_worst"] =
        massRatios.empty() ? 0 : *std::min_element(massRatios.begin(), massRatios.end());
    state.counters["time_ratio_median"] = PlanningMedian(timeRatios);
    state.counters["time_ratio_worst"] =
        timeRatios.empty() ? 0 : *std::max_element(timeRatios.begin(), timeRatios.end());
    state.counters["yield_ours_median"] = PlanningMedian(oursYields);
    state.counters["yield_peer_median"] = PlanningMedian(peerYields);
#else
    state.SkipWithError("NLopt (libnlopt-dev) is not installed");
#endif
}

}  // namespace

BENCHMARK(Planning_Ours)->ArgName("roughs")->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Planning_Peer)->ArgName("roughs")->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlanningYields)->Unit(benchmark::kMillisecond)->Iterations(1);
