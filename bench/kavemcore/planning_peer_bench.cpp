// The planning road's placement against a general-purpose optimiser: for 30
// irregular roughs (hulls of 40 to 200 seeded points on a squashed sphere,
// as the planning sample makes them; the last 10 with one or two box
// inclusions) the engine's own placement of the default brilliant, and
// NLopt's COBYLA maximising the same brilliant's scale over rotation and
// shift from 16 starts, every vertex at most eps outside every side plane
// of the rough, and for each inclusion a plane (more variables) with the
// brilliant on one side and the box on the other. One thread, fixed seeds.
// Ours is the placement the program "Plan" runs: the engine's vorn search
// from its fixed start turns with the settings' default inclusion kind,
// kept clear of the inclusions of its bag by their simplified views (a
// small inclusion is the ball through its box's corners), and the peer is
// kept clear of the same balls. "PlanningYields" also prints ours kept
// clear of each inclusion's own convex body (an inclusion kind other than
// 1 and 2), a heavier stone.
// Every case takes one rough ("rough:<k>"), so that each row keeps within
// the benchmark runner's bound: "Planning_Ours" and "Planning_Peer" time
// it; "PlanningYields" runs it once both ways and prints the masses, their
// ratio (ours / peer), both times and both yields (diamond mass / rough
// mass), with the ratios as counters, and ours with the default inclusion
// kind.
#include "PlanningRoughs.h"

#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Bag.h"
#include "document/DiamondPrice.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "Marking/programs/FindDiamond.h"
#include "appraise/VornPlacement.h"
#include "scan/BodySplit.h"
#include "scan/VornRestrictionCollector.h"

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

constexpr int kClearRoughs = 20;
constexpr int kRoughsWithInclusions = 10;
constexpr int kPlanningRoughs = kClearRoughs + kRoughsWithInclusions;
constexpr int kPlanningStarts = 16;
constexpr double kPlanningEps = 1e-6;

// A box inclusion: centre and half sizes (h, h, 0.7 h), as the sample's.
struct PlanningBox {
    DEVORU centre;
    double h = 0;
    // The ball through the corners: the simplified view of a box less than
    // 0.3 wide.
    double ballRadius() const { return h * std::sqrt(2.49); }
    DEVORU corner(int k) const
    {
        const DEVORU half(h, h, 0.7 * h);
        return DEVORU(centre.x + (k & 1 ? half.x : -half.x), centre.y + (k & 2 ? half.y : -half.y),
                      centre.z + (k & 4 ? half.z : -half.z));
    }
};

struct PlanningRough {
    std::unique_ptr<POLYHEDRON_ENTRY> figure;
    std::vector<PLANE> planes;
    DEVORU centre;
    double mass = 0;
    std::vector<PlanningBox> boxes;
    BAG* environment = nullptr;  // the inclusions, as a marking panel's bag
};

// What the engine installs for the placement's restrictions.
void InstallPlanningTypes()
{
    RegisterFigureTypes();
    RegisterBagType();
    RegisterInclusionType();
    InstallInclusionGeometry();
    InstallVornRestrictionCollector();
}

// One or two boxes between a third and 0.55 of the way out along seeded
// directions of the ellipsoid, so that they lie in the way of the
// brilliant the rough holds without them; the rough's centre stays clear.
std::vector<PlanningBox> PlanningBoxes(int count, uint32_t seed)
{
    std::mt19937 words(seed);
    const auto unit = [&words] { return static_cast<double>(words()) / 4294967296.0; };
    const std::vector<DEVORU> directions = planning_sample::SquashedSpherePoints(count, seed + 1);
    std::vector<PlanningBox> boxes;
    for (const DEVORU& d : directions) {
        PlanningBox box;
        box.centre = d * (0.33 + 0.22 * unit());
        box.h = 0.04 + 0.04 * unit();
        boxes.push_back(box);
    }
    return boxes;
}

// The roughs, made once: n points from 40 to 200, seeds from the sample's.
// Kept to the end of the process (the figures belong to the figure list).
const std::vector<PlanningRough>& PlanningRoughSet()
{
    static const std::vector<PlanningRough>& roughs = *[] {
        InstallPlanningTypes();
        auto* out = new std::vector<PlanningRough>;
        for (int r = 0; r < kPlanningRoughs; ++r) {
            const bool clear = r < kClearRoughs;
            const int i = clear ? r : r - kClearRoughs;
            const int last = (clear ? kClearRoughs : kRoughsWithInclusions) - 1;
            const int n = 40 + (160 * i) / last;
            const uint32_t seed = planning_sample::kIrregularSeed + uint32_t(r) + (clear ? 0 : 1000);
            POLYHEDRON* body = planning_sample::IrregularRoughBody(n, seed);
            if (!body)
                continue;
            PlanningRough rough;
            if (!clear) {
                rough.boxes = PlanningBoxes(1 + i % 2, seed);
                rough.environment = static_cast<BAG*>(NewRootBag());
                for (const PlanningBox& box : rough.boxes) {
                    const std::unique_ptr<POLYHEDRON> solid(planning_sample::InclusionBody(box.centre, box.h));
                    IInclusion* geometry = MakeConvexInclusion();
                    static_cast<PolyhedronInclusion*>(geometry)->setPolyhedron(solid.get());
                    auto* inclusion = new INCLUSION_3D();  // linked to the figures
                    inclusion->setGeometry(geometry);
                    rough.environment->add(inclusion, 1);
                }
            }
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

// True when some axis separates the convex body (its vertices, side
// normals and edges) from the box by at least -eps: the separating-axis
// test, exact for two convex bodies.
bool ClearOfBox(const POLYHEDRON& body, const PlanningBox& box)
{
    std::vector<DEVORU> axes = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    for (int s = 0; s < body.sideCount; ++s) {
        axes.push_back(body.sides[s].plane.normal);
        const uint16_t* loop = body.sides[s].loop;
        const int length = SideLoopLength(loop);
        for (int j = 0; j < length; ++j) {
            const DEVORU edge = body.vertices[loop[(j + 1) % length]] - body.vertices[loop[j]];
            for (int a = 0; a < 3; ++a)
                axes.push_back(edge & axes[size_t(a)]);
        }
    }
    for (const DEVORU& axis : axes) {
        const double length = std::sqrt(axis | axis);
        if (length < 1e-12)
            continue;
        const DEVORU a = axis * (1 / length);
        double lo = 1e300, hi = -1e300, boxLo = 1e300, boxHi = -1e300;
        for (int i = 0; i < body.vertexCount; ++i) {
            lo = std::min(lo, body.vertices[i] | a);
            hi = std::max(hi, body.vertices[i] | a);
        }
        for (int k = 0; k < 8; ++k) {
            boxLo = std::min(boxLo, box.corner(k) | a);
            boxHi = std::max(boxHi, box.corner(k) | a);
        }
        if (boxLo - hi >= -kPlanningEps || lo - boxHi >= -kPlanningEps)
            return true;
    }
    return false;
}

// An inclusion kind other than 1 and 2: each inclusion restricts by its
// convex view, its own body when that is convex.
constexpr int kOwnBodyInclusionKind = 3;

// The settings' default inclusion kind, which restricts by the simplified
// views.
int DefaultInclusionKind() { return DefaultFindDiamondSettings().words[VORN_WORD_INCLUSION_OPTIONS]; }

// Ours: the road "Plan" takes, the find-diamond step's engine vorn search
// from its start turns with the method's default settings, the default
// brilliant at the rough's centre, kept clear of the inclusions of the
// rough's bag, taken by the inclusion kind given; no appraisal. The mass
// placed; 0 when nothing was placed or the result is not inside or not clear
// of the boxes (a placement clear of a ball is clear of its box).
double PlaceOurs(const PlanningRough& rough, int inclusionKind = DefaultInclusionKind())
{
    DIAMOND_ENTRY figure(MakeDefaultBrilliantModel());
    figure.placed->placement = BASIS(CONFORM(SPIN().setIdentity(), rough.centre, 1.0), 0);
    FindDiamondSettings settings = DefaultFindDiamondSettings();
    if (rough.environment)
        settings.words[VORN_WORD_KIND] = 1;
    settings.words[VORN_WORD_INCLUSION_OPTIONS] = inclusionKind;
    if (!RunVornFromStarts(rough.figure.get(), &figure, rough.environment, nullptr, &settings, nullptr, 0, nullptr))
        return 0;
    const CONFORM toRough = ~rough.figure->placed->placement;
    POLYHEDRON placed;
    figure.model->copyTo(placed);
    for (int i = 0; i < placed.vertexCount; ++i) {
        const DEVORU p = toRough(figure.placed->placement(figure.model->vertices[i]));
        placed.vertices[i] = p;
        for (const PLANE& plane : rough.planes)
            if (plane.distance(p) > kPlanningEps)
                return 0;
    }
    placed.computeSidePlanes();
    for (const PlanningBox& box : rough.boxes)
        if (!ClearOfBox(placed, box))
            return 0;
    const double scale = figure.placed->placement.scale;
    return figure.model->mass() * scale * scale * scale;
}

#ifdef KAVEM_BENCH_NLOPT
// x: rotation vector (3), shift (3), scale, then for each box a plane
// (normal n, 3, not unit, and offset d) with the brilliant on its negative
// side and the box on its positive.
constexpr unsigned kPeerBase = 7;

struct PeerProblem {
    const PlanningRough* rough;
    const std::vector<DEVORU>* vertices;
    // Each box's plane keeps the ball through its corners beyond it.
    bool balls;
};

unsigned PeerVariables(const PlanningRough& rough) { return kPeerBase + 4 * unsigned(rough.boxes.size()); }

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

double PeerObjective(unsigned, const double* x, double*, void*) { return -x[6]; }

// One constraint a vertex (its largest distance outside the side planes,
// less eps), then for each box one a vertex and one a corner (the
// distance on the wrong side of its plane, less eps / 2).
void PeerConstraints(unsigned m, double* result, unsigned, const double* x, double*, void* data)
{
    const auto* p = static_cast<const PeerProblem*>(data);
    const size_t count = p->vertices->size();
    std::vector<DEVORU> placed(count);
    for (size_t i = 0; i < count; ++i)
        placed[i] = PeerRotate(x, (*p->vertices)[i] * x[6]) + DEVORU(x[3], x[4], x[5]);
    unsigned at = 0;
    for (size_t i = 0; i < count && at < m; ++i) {
        double worst = -1e300;
        for (const PLANE& plane : p->rough->planes)
            worst = std::max(worst, plane.distance(placed[i]));
        result[at++] = worst - kPlanningEps;
    }
    for (size_t b = 0; b < p->rough->boxes.size(); ++b) {
        const double* w = x + kPeerBase + 4 * b;
        const double length = std::max(1e-12, std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]));
        const DEVORU n(w[0] / length, w[1] / length, w[2] / length);
        for (size_t i = 0; i < count && at < m; ++i)
            result[at++] = (n | placed[i]) - w[3] - 0.5 * kPlanningEps;
        const PlanningBox& box = p->rough->boxes[b];
        for (int k = 0; k < 8 && at < m; ++k)
            result[at++] = (p->balls ? w[3] - (n | box.centre) + box.ballRadius() : w[3] - (n | box.corner(k))) -
                           0.5 * kPlanningEps;
    }
}

unsigned PeerConstraintCount(const PlanningRough& rough, size_t vertices)
{
    return unsigned(vertices + rough.boxes.size() * (vertices + 8));
}

// The peer: COBYLA from 16 seeded starts, each box's plane starting
// between the rough's centre and the box; the largest feasible mass. The
// evaluations allowed grow with the variables. Kept clear of what the
// default inclusion kind restricts by: the balls of the simplified views.
double PlacePeer(const PlanningRough& rough, uint32_t seed)
{
    const PlanningCut& cut = PlanningBrilliant();
    const int kind = DefaultInclusionKind();
    PeerProblem problem{&rough, &cut.vertices, kind == 1 || kind == 2};
    const unsigned variables = PeerVariables(rough);
    const unsigned m = PeerConstraintCount(rough, cut.vertices.size());
    std::mt19937 words(seed);
    const auto unit = [&words] { return static_cast<double>(words()) / 4294967296.0; };
    double best = 0;
    std::vector<double> lower(variables, -2), upper(variables, 2), x(variables), c(m);
    const DEVORU& o = rough.centre;
    const double base[2][kPeerBase] = {{-4, -4, -4, o.x - 2, o.y - 2, o.z - 2, 0},
                                       {4, 4, 4, o.x + 2, o.y + 2, o.z + 2, 2}};
    std::copy(base[0], base[0] + kPeerBase, lower.begin());
    std::copy(base[1], base[1] + kPeerBase, upper.begin());
    for (int start = 0; start < kPlanningStarts; ++start) {
        nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, variables);
        nlopt_set_lower_bounds(opt, lower.data());
        nlopt_set_upper_bounds(opt, upper.data());
        nlopt_set_min_objective(opt, &PeerObjective, nullptr);
        std::vector<double> tolerances(m, 0.0);
        nlopt_add_inequality_mconstraint(opt, m, &PeerConstraints, &problem, tolerances.data());
        nlopt_set_xtol_rel(opt, 1e-7);
        nlopt_set_maxeval(opt, int(800 * variables / kPeerBase));
        const double first[kPeerBase] = {
            3 * (unit() - 0.5), 3 * (unit() - 0.5), 3 * (unit() - 0.5), o.x, o.y, o.z, 0.01};
        std::copy(first, first + kPeerBase, x.begin());
        for (size_t b = 0; b < rough.boxes.size(); ++b) {
            const PlanningBox& box = rough.boxes[b];
            DEVORU n = box.centre - o;
            n = n * (1 / std::max(1e-12, std::sqrt(n | n)));
            const double support =
                problem.balls ? box.ballRadius() : box.h * (std::abs(n.x) + std::abs(n.y) + 0.7 * std::abs(n.z));
            double* w = x.data() + kPeerBase + 4 * b;
            w[0] = n.x;
            w[1] = n.y;
            w[2] = n.z;
            w[3] = (n | box.centre) - support - 1e-3;
        }
        double value = 0;
        nlopt_optimize(opt, x.data(), &value);
        nlopt_destroy(opt);
        // COBYLA ends a hair outside: the largest scale of its placement
        // that is inside, by bisection (a smaller brilliant about the same
        // origin stays inside, and on its side of each plane, once that
        // origin is).
        const auto inside = [&](double scale) {
            std::vector<double> y = x;
            y[6] = scale;
            PeerConstraints(m, c.data(), variables, y.data(), nullptr, &problem);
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

// The rough of a row, state.range(0): one a row, so that every row (the
// peer takes up to 8 s on a rough with two inclusions) stays within the
// runner's bound.
std::pair<size_t, size_t> PlanningGroup(const benchmark::State& state, size_t roughs)
{
    const size_t first = std::min(roughs, size_t(state.range(0)));
    return {first, std::min(roughs, first + 1)};
}

void PlanningGroups(benchmark::internal::Benchmark* b)
{
    b->ArgName("rough");
    for (int r = 0; r < kPlanningRoughs; ++r)
        b->Arg(r);
}

void Planning_Ours(benchmark::State& state)
{
    const auto& roughs = PlanningRoughSet();
    const auto [first, end] = PlanningGroup(state, roughs.size());
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (size_t r = first; r < end; ++r)
            total += PlaceOurs(roughs[r]);
    }
    state.counters["carats"] = total;
}

void Planning_Peer(benchmark::State& state)
{
#ifdef KAVEM_BENCH_NLOPT
    const auto& roughs = PlanningRoughSet();
    const auto [first, end] = PlanningGroup(state, roughs.size());
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (size_t r = first; r < end; ++r)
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
    const auto [first, end] = PlanningGroup(state, roughs.size());
    std::vector<double> massRatios, timeRatios, oursYields, peerYields;
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        oursTotal = peerTotal = 0;
        massRatios.clear();
        timeRatios.clear();
        oursYields.clear();
        peerYields.clear();
        std::printf("rough  sides  boxes  rough ct   ours ct    peer ct    mass ratio  ours s   peer s   yield ours  "
                    "yield peer  ours ct (own bodies)\n");
        for (size_t r = first; r < end; ++r) {
            using clock = std::chrono::steady_clock;
            const auto t0 = clock::now();
            const double ours = PlaceOurs(roughs[r]);
            const auto t1 = clock::now();
            const double peer = PlacePeer(roughs[r], 7000 + uint32_t(r));
            const auto t2 = clock::now();
            const double oursTime = std::chrono::duration<double>(t1 - t0).count();
            const double peerTime = std::chrono::duration<double>(t2 - t1).count();
            oursTotal += oursTime;
            peerTotal += peerTime;
            massRatios.push_back(peer > 0 ? ours / peer : 0);
            timeRatios.push_back(peerTime > 0 ? oursTime / peerTime : 0);
            oursYields.push_back(ours / roughs[r].mass);
            peerYields.push_back(peer / roughs[r].mass);
            const double ownBodies = roughs[r].boxes.empty() ? ours : PlaceOurs(roughs[r], kOwnBodyInclusionKind);
            std::printf("%5zu  %5zu  %5zu  %9.6f  %9.6f  %9.6f  %10.4f  %7.3f  %7.3f  %10.4f  %10.4f  %9.6f\n", r,
                        roughs[r].planes.size(), roughs[r].boxes.size(), roughs[r].mass, ours, peer, massRatios.back(),
                        oursTime, peerTime, oursYields.back(), peerYields.back(), ownBodies);
        }
    }
    state.counters["mass_ratio_median"] = PlanningMedian(massRatios);
    state.counters["mass_ratio_worst"] =
        massRatios.empty() ? 0 : *std::min_element(massRatios.begin(), massRatios.end());
    state.counters["time_ratio_median"] = PlanningMedian(timeRatios);
    state.counters["time_ratio_total"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
    state.counters["time_ratio_worst"] =
        timeRatios.empty() ? 0 : *std::max_element(timeRatios.begin(), timeRatios.end());
    state.counters["yield_ours_median"] = PlanningMedian(oursYields);
    state.counters["yield_peer_median"] = PlanningMedian(peerYields);
#else
    state.SkipWithError("NLopt (libnlopt-dev) is not installed");
#endif
}

}  // namespace

BENCHMARK(Planning_Ours)->Apply(PlanningGroups)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Planning_Peer)->Apply(PlanningGroups)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlanningYields)->Apply(PlanningGroups)->Unit(benchmark::kMillisecond)->Iterations(1);
