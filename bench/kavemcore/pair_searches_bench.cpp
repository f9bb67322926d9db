// Two-diamond pair searches over 100 Halton slab directions in a 60-side
// rough with 3 pockets: the revolved pair of two 20-ring profiles with 0
// and 50 defect points; the same without pockets or defects beside GLPK's
// simplex on the same eight-variable programme; the turned pair of two
// 57-vertex brilliants, the slab-cell oracle's plane query on them, and the
// shaped pair of two 20-ring profiles. The value is s1 + s2. Time per call;
// value evaluations (or oracle calls) per second. One thread, fixed
// directions.
#include "Geometry/base/RandomDraws.h"
#include "optimise/pair/PairSearches.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#ifdef KAVEM_BENCH_GLPK
#include <glpk.h>
#endif

namespace {

// Stands in for the engine's value callbacks: it offers no parameter, profiles, geometry, lines or
// variants and never asks for a stop, so a search gets nothing from it but the sum of two scales.
// The calls counter is what PairBenchCounters later turns into a rate.
class PairBenchValue final : public TWO_DIAMONDS_INFO {
public:
    int hasParameter() override { return 0; }
    bool getProfiles(TWO_DIAMONDS_PROFILES*) override { return false; }
    bool getGeometry(TWO_DIAMONDS_GEOMETRY*) override { return false; }
    bool getProfileLines(TWO_DIAMONDS_PROFILE_LINES*) override { return false; }
    uint8_t addVariant(const BASIS*, const BASIS*, double, const double*, const double*) override { return 0; }
    double variantValue(const double* s1, const double* s2, const double*, const double*) override
    {
        ++calls;
        return *s1 + *s2;
    }
    uint8_t stopRequested() override { return 0; }
    uint8_t getKind() override { return 1; }
    long calls = 0;
};

// Keeps a running count and sum instead of the placements themselves, so total / found is the mean
// s1 + s2 of the delivered placements.
class PairBenchSink final : public PairResultSink {
public:
    void addPlacement(const PAIR_PLACEMENT& placement) override
    {
        ++found;
        total += placement.placement1.scale + placement.placement2.scale;
    }
    long found = 0;
    double total = 0;
};

// A brilliant-like profile of 20 points from the culet (0, 0) over the
// girdle (1, 0.43) to the table (0, 0.62).
std::vector<double> PairBenchProfile()
{
    // Points are stored flat as radius, height pairs, 40 doubles for 20 points, which is why users
    // divide size() by 2. The counts are 10 from culet to girdle, 1 at the upper girdle edge, 8
    // along the crown down to radius 0.55, and 1 closing the table on the axis.
    std::vector<double> p;
    for (int k = 0; k < 10; ++k)
        p.insert(p.end(), {k / 9.0, 0.43 * k / 9.0});
    p.insert(p.end(), {1.0, 0.46});
    for (int k = 1; k <= 8; ++k)
        p.insert(p.end(), {1.0 - 0.45 * k / 8.0, 0.46 + 0.16 * k / 8.0});
    p.insert(p.end(), {0.0, 0.62});
    return p;
}

// 1 culet, 16 pavilion, 2 x 16 girdle and 8 table vertices.
std::vector<DEVORU> PairBenchBrilliant()
{
    std::vector<DEVORU> v = {DEVORU(0, 0, 0)};
    // The turn is measured in steps of the ring: 0.5 with n = 16 rotates the ring by 11.25
    // degrees, so its points lie midway between the directions of the girdle points.
    auto ring = [&](int n, double r, double h, double turn) {
        for (int k = 0; k < n; ++k) {
            const double a = (k + turn) * 2 * std::numbers::pi / n;
            v.emplace_back(r * std::cos(a), r * std::sin(a), h);
        }
    };
    ring(16, 0.45, 0.2, 0.5);
    ring(16, 1.0, 0.43, 0);
    ring(16, 1.0, 0.46, 0);
    ring(8, 0.55, 0.62, 0);
    return v;
}

// The hull planes (n, d), inside where n.x + d <= 0, of a point set.
std::vector<double> PairBenchHullPlanes(const std::vector<DEVORU>& v)
{
    // Tries every triple of points as a candidate plane and keeps those with the whole set on one
    // side. For 57 points that is 29260 triples with up to 57 tests each, acceptable because the
    // scene is built once, before any timed loop.
    std::vector<double> planes;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                DEVORU normal = (v[j] - v[i]) & (v[k] - v[i]);
                const double length = abs(normal);
                // Coincident or collinear points span no plane, and the division below would blow
                // up on their near-zero normal.
                if (length < 1e-9)
                    continue;
                normal = normal * (1 / length);
                double d = -(normal | v[i]);
                int above = 0, below = 0;
                for (const DEVORU& p : v) {
                    const double s = (normal | p) + d;
                    above += s > 1e-9;
                    below += s < -1e-9;
                }
                // With points on both sides the plane cuts through the set, so it bounds nothing.
                // Points within 1e-9 count as lying on the plane and do not decide the side.
                if (above && below)
                    continue;
                // All the points are on the positive side here; negating both n and d keeps the
                // same plane but turns its normal outward, so that the set satisfies n.x + d <= 0.
                if (above) {
                    normal = -normal;
                    d = -d;
                }
                // Coplanar points give the same plane many times: the 8 table vertices alone yield
                // 56 triples, all (0, 0, 1, -0.62). Comparing the four numbers directly works
                // because the orientation has already been settled above.
                bool known = false;
                for (size_t q = 0; q < planes.size() && !known; q += 4)
                    known = std::fabs(planes[q] - normal.x) + std::fabs(planes[q + 1] - normal.y) +
                                std::fabs(planes[q + 2] - normal.z) + std::fabs(planes[q + 3] - d) <
                            1e-9;
                if (!known)
                    planes.insert(planes.end(), {normal.x, normal.y, normal.z, d});
            }
    return planes;
}

// Returns a new[] array that the caller owns. An empty vector still gives a one-element
// allocation, so the result is never null, but that element holds no value from the vector.
template <class T>
T* PairBenchCopy(const std::vector<T>& values)
{
    T* out = new T[values.size() ? values.size() : 1];
    for (size_t k = 0; k < values.size(); ++k)
        out[k] = values[k];
    return out;
}

// Holds the input shared by the pair benchmarks, built once and then read through a const
// reference. The pointers in pockets refer to this object's own pocketPlanes, so a copied scene
// would still point into the original.
struct PairBenchScene {
    std::vector<PLANE> rough;
    std::vector<PLANE> pocketPlanes;
    // Four plane pointers and a closing null. The null is needed because fill passes on just
    // data() and the number of pockets, with no plane count per pocket.
    std::vector<std::array<const PLANE*, 5>> pockets;
    std::vector<DEVORU> defects;
    std::vector<DEVORU> directions;
    std::vector<double> profile, lines, change;
    int lineCount = 0;
    std::vector<DEVORU> brilliant, reflected;
    std::vector<double> brilliantPlanes, reflectedPlanes;

    PairBenchScene()
    {
        HALTON_SPHERE_SOURCE sides(2, 3);
        for (int k = 0; k < 60; ++k) {
            DEVORU n;
            sides.next(n);
            // With inside at n.x + d <= 0, each side is the half-space n.x <= 5, so the sides all
            // touch the sphere of radius 5 around the origin.
            rough.emplace_back(n, -5.0);
        }
        // Unit vectors towards the corners of a regular tetrahedron; they sum to zero, so four
        // planes at equal distance along them close a bounded pocket.
        const DEVORU tetra[4] = {DEVORU(1, 1, 1) * (1 / std::sqrt(3.0)), DEVORU(1, -1, -1) * (1 / std::sqrt(3.0)),
                                 DEVORU(-1, 1, -1) * (1 / std::sqrt(3.0)), DEVORU(-1, -1, 1) * (1 / std::sqrt(3.0))};
        pocketPlanes.reserve(12);
        const DEVORU centres[3] = {DEVORU(4, 0, 0.5), DEVORU(-1, 3.8, -1), DEVORU(0.5, -1, -3.9)};
        // Each plane evaluates to m.(c - x) + 0.4, which is +0.4 at the centre c: the normals
        // point into the pocket, the reverse of the rough's sides. A point is clear of the pocket
        // as soon as one of its four planes gives a value <= 0.
        for (const DEVORU& c : centres)
            for (const DEVORU& m : tetra)
                pocketPlanes.emplace_back(-m, (m | c) + 0.4);
        // The addresses are taken after all twelve planes are in place; adding planes later could
        // reallocate the vector and leave these pointers dangling.
        for (int p = 0; p < 3; ++p)
            pockets.push_back({&pocketPlanes[4 * p], &pocketPlanes[4 * p + 1], &pocketPlanes[4 * p + 2],
                               &pocketPlanes[4 * p + 3], nullptr});
        HALTON_GENERATOR inside(2, 3, 5);
        // Draws outside the unit ball are dropped and the rest scaled by 3, so the 50 defects lie
        // within 3 of the origin, well inside the sides at distance 5.
        while (defects.size() < 50) {
            DEVORU p;
            inside.cube(p);
            if ((p | p) <= 1)
                defects.push_back(p * 3.0);
        }
        HALTON_SPHERE_SOURCE slab(2, 3);
        for (int k = 0; k < 100; ++k) {
            DEVORU d;
            slab.next(d);
            directions.push_back(d);
        }
        profile = PairBenchProfile();
        double* made = nullptr;
        // The call allocates made and sets lineCount; each line takes three doubles. The vector
        // takes a copy, after which the array is released here.
        ProfileSegmentLines(static_cast<int>(profile.size() / 2), profile.data(), lineCount, made);
        lines.assign(made, made + 3 * lineCount);
        delete[] made;
        // One (radius, height) change per profile point. Points up to height 0.46 stay fixed and
        // the crown moves in proportion to its height above that: the table at 0.62 gets 0.5 *
        // 0.16 = 0.08.
        for (size_t j = 0; j < profile.size(); j += 2)
            change.insert(change.end(), {0.0, profile[j + 1] > 0.46 ? 0.5 * (profile[j + 1] - 0.46) : 0.0});
        brilliant = PairBenchBrilliant();
        brilliantPlanes = PairBenchHullPlanes(brilliant);
        for (const DEVORU& v : brilliant)
            reflected.push_back(v * -1.0);
        reflectedPlanes = brilliantPlanes;
        // Reflecting a solid through the origin negates its normals and keeps d, since (-n).(-x) +
        // d = n.x + d. The table plane (0, 0, 1, -0.62) becomes (0, 0, -1, -0.62), which bounds z
        // >= -0.62.
        for (size_t q = 0; q < reflectedPlanes.size(); q += 4)
            for (int c = 0; c < 3; ++c)
                reflectedPlanes[q + c] = -reflectedPlanes[q + c];
    }

    // A problem along direction D; the caller frees it with its layout's
    // clean-up.
    void fill(PAIR_PROBLEM& p, const DEVORU& D, bool withPockets, bool withDefects) const
    {
        // Clears the whole problem first, so whatever is not set below, such as pockets or defects
        // that were not asked for, stays zero or null.
        p = PAIR_PROBLEM{};
        // Just the array of pointers is new for each problem; the planes it points to remain in
        // the scene, which therefore has to outlive the problem.
        auto* planes = new const PLANE*[rough.size()];
        for (size_t k = 0; k < rough.size(); ++k)
            planes[k] = &rough[k];
        p.planes = planes;
        p.planeCount = static_cast<int32_t>(rough.size());
        if (withPockets) {
            auto* pieces = new const PLANE* const*[pockets.size()];
            for (size_t k = 0; k < pockets.size(); ++k)
                pieces[k] = pockets[k].data();
            p.pieces = pieces;
            p.pieceCount = static_cast<int32_t>(pockets.size());
        }
        if (withDefects) {
            // Lent directly from the scene's vector, unlike the plane and pocket arrays made with
            // new in this method.
            p.defects = defects.data();
            p.defectCount = static_cast<int32_t>(defects.size());
        }
        p.tolerance = 1e-6;
        p.startSize = 12;
        p.budget = 2000;
        p.slabWidth = 0.3;
        p.slabDirection = D;
        DEVORU e1, e2;
        supplement_reper(D, e1, e2);
        // Both models start from the same frame, whose third axis is the slab direction.
        for (DEVORU* frame : {p.frame1, p.frame2}) {
            frame[0] = e1;
            frame[1] = e2;
            frame[2] = D;
        }
    }
};

const PairBenchScene& PairScene()
{
    // Built on the first call. The benchmarks call this ahead of their timed loops, so the
    // construction does not enter the measurements.
    static const PairBenchScene scene;
    return scene;
}

// Gives both models the same 20-point profile, but in separate arrays, so that no two pointers in
// the problem share an allocation. Expects p to have come from fill, which would otherwise clear
// these fields again.
void PairBenchLines(const PairBenchScene& s, PAIR_PROBLEM& p)
{
    p.lines.count1 = p.lines.count2 = static_cast<intptr_t>(s.profile.size() / 2);
    p.lines.lineCount1 = p.lines.lineCount2 = s.lineCount;
    p.lines.profile1 = PairBenchCopy(s.profile);
    p.lines.profile2 = PairBenchCopy(s.profile);
    p.lines.lines1 = PairBenchCopy(s.lines);
    p.lines.lines2 = PairBenchCopy(s.lines);
}

void PairBenchGeometry(const PairBenchScene& s, PAIR_PROBLEM& p)
{
    TWO_DIAMONDS_GEOMETRY& g = p.geometry;
    // Symmetry 8 fits both models: a turn of 45 degrees moves the 16-point rings by two steps and
    // the 8-point ring by one, mapping each onto itself.
    g.symmetry1 = g.symmetry2 = 8;
    g.vertexCount1 = g.vertexCount2 = static_cast<intptr_t>(s.brilliant.size());
    g.sideCount1 = g.sideCount2 = static_cast<intptr_t>(s.brilliantPlanes.size() / 4);
    // Model 1 takes the reflected vertices, so its planes must be the reflected ones too; model 2
    // takes the unreflected pair.
    g.vertices1 = PairBenchCopy(s.reflected);
    g.vertices2 = PairBenchCopy(s.brilliant);
    g.sidePlanes1 = PairBenchCopy(s.reflectedPlanes);
    g.sidePlanes2 = PairBenchCopy(s.brilliantPlanes);
}

// The two averages have different bases: found is per run, while s1+s2 is per delivered placement.
// A run that delivers nothing lowers the first and leaves the second unchanged.
void PairBenchCounters(benchmark::State& state, const PairBenchValue& value, const PairBenchSink& sink, long runs)
{
    state.counters["evaluations/s"] = benchmark::Counter(static_cast<double>(value.calls), benchmark::Counter::kIsRate);
    state.counters["found"] = runs ? static_cast<double>(sink.found) / runs : 0;
    state.counters["s1+s2"] = sink.found ? sink.total / sink.found : 0;
}

void BM_PlaceRevolvedPair(benchmark::State& state)
{
    const PairBenchScene& s = PairScene();
    const bool pockets = state.range(0) != 0, defects = state.range(1) != 0;
    PairBenchValue info;
    PairBenchSink sink;
    long runs = 0;
    size_t next = 0;
    for (auto _ : state) {
        // Building and freeing the problem fall inside the timed loop. The evaluator is
        // constructed after the layout has been filled in, and it is still alive when the problem
        // is freed.
        PAIR_PROBLEM p;
        s.fill(p, s.directions[next++ % s.directions.size()], pockets, defects);
        PairBenchLines(s, p);
        PairValue value(&p, &info);
        p.pointEvaluator8 = &value;
        placeRevolvedPair(p, sink);
        FreeRevolvedPairProblem(p);
        ++runs;
    }
    PairBenchCounters(state, info, sink, runs);
}
// The arguments are pockets, then defects. The {0, 0} case is the one to set beside the GLPK row.
BENCHMARK(BM_PlaceRevolvedPair)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

#ifdef KAVEM_BENCH_GLPK
// The same programme as the revolved pair without pockets or defects:
// every rough plane against every profile point of both models, and the
// slab.
double PairGlpkSolve(const PairBenchScene& s, const DEVORU& D, const glp_smcp& parm)
{
    PAIR_PROBLEM p;
    s.fill(p, D, false, false);
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MAX);
    glp_add_cols(lp, 8);
    // Columns 1 and 5 are the scales, bounded to 0..12; columns 2-4 and 6-8 are the two positions.
    // GLP_UP ignores the lower bound, so positions may be negative and are held from below by the
    // rough's rows.
    for (int c = 1; c <= 8; ++c)
        glp_set_col_bnds(lp, c, c == 1 || c == 5 ? GLP_DB : GLP_UP, c == 1 || c == 5 ? 0 : 0, p.startSize);
    glp_set_obj_coef(lp, 1, 1);
    glp_set_obj_coef(lp, 5, 1);
    const int points = static_cast<int>(s.profile.size() / 2);
    // 2 models * 20 points * 60 planes + 1 slab row = 2401 rows.
    glp_add_rows(lp, 2 * points * p.planeCount + 1);
    int row = 1;
    // GLPK reads these arrays from index 1, so nine elements hold the eight entries of the slab
    // row.
    int ind[9];
    double val[9];
    for (int k = 0; k < p.planeCount; ++k) {
        const PLANE& plane = *p.planes[k];
        // A ring of radius r at height h around D reaches at most c * h + sigma * r along the
        // plane's normal, which makes the constraint linear in scale and position. With D along
        // the normal, c = 1 and sigma = 0, so a table point gives 0.62 * s + n.x <= 5. The fmax
        // keeps rounding in c * c from producing the root of a negative number.
        const double c = plane.normal | D, sigma = std::sqrt(std::fmax(0.0, 1 - c * c));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < points; ++j) {
                const int o = 4 * i;
                ind[1] = o + 1;
                val[1] = c * s.profile[2 * j + 1] + sigma * s.profile[2 * j];
                ind[2] = o + 2;
                val[2] = plane.normal.x;
                ind[3] = o + 3;
                val[3] = plane.normal.y;
                ind[4] = o + 4;
                val[4] = plane.normal.z;
                glp_set_mat_row(lp, row, 4, ind, val);
                glp_set_row_bnds(lp, row++, GLP_UP, 0, -plane.d);
            }
    }
    double m1 = -1e300, m2 = 1e300;
    for (int j = 0; j < points; ++j) {
        m1 = std::fmax(m1, s.profile[2 * j + 1]);
        m2 = std::fmin(m2, s.profile[2 * j + 1]);
    }
    // States s1 * m1 + D.x1 <= s2 * m2 + D.x2 - 0.3: the top of model 1 along D stays at least the
    // slab width below the bottom of model 2. For this profile m1 = 0.62 and m2 = 0.
    const double slab[8] = {m1, D.x, D.y, D.z, -m2, -D.x, -D.y, -D.z};
    for (int c = 0; c < 8; ++c) {
        ind[c + 1] = c + 1;
        val[c + 1] = slab[c];
    }
    glp_set_mat_row(lp, row, 8, ind, val);
    glp_set_row_bnds(lp, row, GLP_UP, 0, -p.slabWidth);
    glp_simplex(lp, &parm);
    const double objective = glp_get_obj_val(lp);
    glp_delete_prob(lp);
    FreeRevolvedPairProblem(p);
    return objective;
}

void BM_GlpkRevolvedPairProgramme(benchmark::State& state)
{
    const PairBenchScene& s = PairScene();
    glp_smcp parm;
    // Fills in the defaults, so it has to precede the message setting, which it would otherwise
    // overwrite.
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    double total = 0;
    long runs = 0;
    size_t next = 0;
    for (auto _ : state) {
        total += PairGlpkSolve(s, s.directions[next++ % s.directions.size()], parm);
        ++runs;
    }
    state.counters["s1+s2"] = runs ? total / runs : 0;
}
BENCHMARK(BM_GlpkRevolvedPairProgramme)->Unit(benchmark::kMillisecond);
#endif

// Runs with pockets and without defects. It differs from the revolved case in its layout,
// evaluator slot and clean-up, and these three must be changed together.
void BM_PlaceTurnedPair(benchmark::State& state)
{
    const PairBenchScene& s = PairScene();
    PairBenchValue info;
    PairBenchSink sink;
    long runs = 0;
    size_t next = 0;
    for (auto _ : state) {
        PAIR_PROBLEM p;
        s.fill(p, s.directions[next++ % s.directions.size()], true, false);
        PairBenchGeometry(s, p);
        PairTurnValue<10> value(&p, &info);
        p.pointEvaluator10 = &value;
        placeTurnedPair(p, sink);
        FreeTurnedPairProblem(p);
        ++runs;
    }
    PairBenchCounters(state, info, sink, runs);
}
BENCHMARK(BM_PlaceTurnedPair)->Unit(benchmark::kMillisecond);

void BM_TwoModelSlabPlaneQuery(benchmark::State& state)
{
    const PairBenchScene& s = PairScene();
    // Sized in full before any oracle is built, so the problems do not move in memory while
    // oracles are constructed from them.
    std::vector<PAIR_PROBLEM> problems(s.directions.size());
    std::vector<TwoModelSlabOracle*> oracles;
    for (size_t k = 0; k < s.directions.size(); ++k) {
        s.fill(problems[k], s.directions[k], false, false);
        PairBenchGeometry(s, problems[k]);
        oracles.push_back(new TwoModelSlabOracle(problems[k]));
    }
    HALTON_GENERATOR draws(2, 3, 5);
    std::vector<DEVORU_D<9>> points;
    // The query points are drawn before the loop, so the timer covers the oracle rather than the
    // generator.
    for (int k = 0; k < 256; ++k) {
        DEVORU a, b;
        draws.cube(a);
        draws.cube(b);
        points.push_back(DEVORU_D<9>(2 + a.x, a.y, 2 * a.z, 2 * b.x, 2 + b.y, b.z, 2 * a.x, 2 * b.y, b.x));
    }
    HALF_SPACE_ITEM<9> plane;
    long calls = 0, found = 0;
    size_t next = 0;
    for (auto _ : state) {
        // One counter steps through 100 oracles and 256 points, so a pairing recurs only after
        // 6400 calls. Summing the results gives the share of queries that report a plane.
        found += oracles[next % oracles.size()]->violatedPlane(points[next % points.size()], plane);
        ++next;
        ++calls;
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["violated"] = calls ? static_cast<double>(found) / calls : 0;
    for (size_t k = 0; k < oracles.size(); ++k) {
        // The oracle goes first, while the problem it was built from still exists.
        delete oracles[k];
        FreeTurnedPairProblem(problems[k]);
    }
}
BENCHMARK(BM_TwoModelSlabPlaneQuery);

void BM_PlaceRevolvedPairShapes(benchmark::State& state)
{
    const PairBenchScene& s = PairScene();
    PairBenchValue info;
    PairBenchSink sink;
    long runs = 0;
    size_t next = 0;
    for (auto _ : state) {
        PAIR_PROBLEM p;
        s.fill(p, s.directions[next++ % s.directions.size()], true, false);
        // This layout passes raw profiles with a change per point instead of segment lines. The
        // change arrays match the profiles in length, two doubles for each of the 20 points.
        p.profiles.count1 = p.profiles.count2 = static_cast<intptr_t>(s.profile.size() / 2);
        p.profiles.profile1 = PairBenchCopy(s.profile);
        p.profiles.profile2 = PairBenchCopy(s.profile);
        p.profiles.change1 = PairBenchCopy(s.change);
        p.profiles.change2 = PairBenchCopy(s.change);
        PairShapeValue value(&p, &info);
        p.pointEvaluator10 = &value;
        placeRevolvedPairShapes(p, sink);
        FreeShapePairProblem(p);
        ++runs;
    }
    PairBenchCounters(state, info, sink, runs);
}
BENCHMARK(BM_PlaceRevolvedPairShapes)->Unit(benchmark::kMillisecond);

}  // namespace
