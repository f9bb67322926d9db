// The vertex search in five, seven and ten variables, the cone pivots, and
// the piece-in-polytope depth search beside GLPK's simplex on the same
// linear programme. One thread, fixed seeds.
#include "Geometry/base/VertexSearch.h"
#include "optimise/search/ConePivots.h"
#include "optimise/search/DepthSearches.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_GLPK
#include <glpk.h>
#endif

namespace {

// One tolerance serves both the oracle and the search, so they agree on what counts as a
// violation: a point at radius 1.0005 passes for inside the ball, and a point less than 0.001 deep
// in a box passes for outside it.
constexpr double kSearchEps = 1e-3;

// value = 10 + c.x with seeded positive weights; counts its calls.
template <int D>
class SeededObjective final : public VertexEvaluator<D> {
public:
    // Weights lie between 0.2 and 1, so their norm is never zero and BallBoxesOracle can divide by
    // it.
    double c[D];
    long calls = 0;

    SeededObjective()
    {
        // The dimension is part of the seed, so each D gets its own weights, the same on every
        // run.
        std::mt19937_64 g(20261230 + D);
        std::uniform_real_distribution<double> w(0.2, 1.0);
        for (double& k : c)
            k = w(g);
    }
    // The value depends on the apex alone. With ten weights of at most 1 the norm is at most about
    // 3.16, so inside the unit ball the value stays above 6.8, well over the oracle's minValue of
    // 0.
    void evaluate(CONE_VERTEX<D>& v) override
    {
        ++calls;
        v.value = 10;
        for (int k = 0; k < D; ++k)
            v.value += c[k] * CoordD(v.apex, k);
    }
};

// The ball of radius 1 about the origin through its tangent planes, less
// two boxes: one about the ball's best point for the objective, one beside
// it.
template <int D>
class BallBoxesOracle final : public SearchOracle<D> {
public:
    // Indexed by box, then by axis. The bounds are fixed in the constructor, so the oracle keeps
    // no link to the objective afterwards.
    double lo[2][D], hi[2][D];
    long calls = 0;

    explicit BallBoxesOracle(const SeededObjective<D>& objective)
    {
        double norm = 0;
        for (double k : objective.c)
            norm += k * k;
        norm = std::sqrt(norm);
        for (int k = 0; k < D; ++k) {
            // Over the unit ball c.x is largest at c divided by its length, so box 0, centred
            // there, forbids the very point the search would otherwise settle on.
            const double best = objective.c[k] / norm;
            lo[0][k] = best - 0.15;
            hi[0][k] = best + 0.15;
            // Even axes span best - 0.1 to best + 0.3, odd axes best - 0.5 to best - 0.1. On an
            // odd axis the two boxes therefore share only the strip from best - 0.15 to best -
            // 0.1.
            lo[1][k] = best - (k % 2 ? 0.5 : 0.1);
            hi[1][k] = best + (k % 2 ? -0.1 : 0.3);
        }
        // The base class depends on D, so its member is found only through this->.
        this->minValue = 0;
    }
    bool violatedPlane(const DEVORU_D<D>& p, HALF_SPACE_ITEM<D>& plane) override
    {
        ++calls;
        const double r = std::sqrt(DotD<D>(p, p));
        // Returning here also keeps the division below away from r = 0. Written as a negated
        // comparison, the test sends a NaN radius out as not violated.
        if (!(r - 1 >= kSearchEps))
            return false;
        // The plane touches the ball where the ray from the origin to p leaves it. Its value at p
        // is r - 1, so a point at radius 2 violates it by 1, while the ball itself stays on the
        // side at or below zero.
        plane.normal = p;
        for (int k = 0; k < D; ++k)
            CoordD(plane.normal, k) /= r;
        plane.offset = -1;
        return true;
    }
    bool violatedRegion(const DEVORU_D<D>& p, FORBIDDEN_REGION<D>& region) override
    {
        ++calls;
        // The first box that holds the point is the one reported; a point in both boxes gets box 0
        // alone.
        for (int b = 0; b < 2; ++b) {
            bool inside = true;
            for (int k = 0; k < D && inside; ++k)
                inside = CoordD(p, k) - lo[b][k] >= kSearchEps && hi[b][k] - CoordD(p, k) >= kSearchEps;
            if (!inside)
                continue;
            // The box becomes 2D half-spaces whose values are positive inside it: p[k] - lo[k] and
            // hi[k] - p[k]. With bounds 0.2 and 0.5, a coordinate of 0.3 gives 0.1 and 0.2.
            // Flipping these signs would forbid the outside instead.
            for (int k = 0; k < D; ++k) {
                DEVORU_D<D> n = FilledD<D>(0.0);
                CoordD(n, k) = 1;
                region.addLast(new HALF_SPACE_ITEM<D>(n, -lo[b][k]));
                CoordD(n, k) = -1;
                region.addLast(new HALF_SPACE_ITEM<D>(n, hi[b][k]));
            }
            return true;
        }
        return false;
    }
};

// One search from the simplex of half size 2, at most 800 vertices; every
// search starts with an empty pool. Counters: oracle steps and evaluated
// vertices per second.
template <int D>
void SearchVerticesBallBoxes(benchmark::State& state)
{
    SeededObjective<D> objective;
    BallBoxesOracle<D> oracle(objective);
    long found = 0;
    for (auto _ : state) {
        VERTEX_LIST<D> vertices;
        FORBIDDEN_REGION<D> planes;
        REGION_LIST regions;
        // The set-up is timed with the search, and it receives the same objective, so its
        // evaluations can enter the vertex count too.
        initSimplex(vertices, planes, 2.0, objective);
        DEVORU_D<D> point = FilledD<D>(0.0);
        found += searchVertices(800u, vertices, planes, regions, kSearchEps, oracle, objective, point);
        benchmark::DoNotOptimize(point);
    }
    // Plane and region queries each add one step, so a point put to both tests counts twice.
    state.counters["steps"] = benchmark::Counter(double(oracle.calls), benchmark::Counter::kIsRate);
    state.counters["vertices"] = benchmark::Counter(double(objective.calls), benchmark::Counter::kIsRate);
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SearchVerticesBallBoxes<5>)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchVerticesBallBoxes<7>)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchVerticesBallBoxes<10>)->Unit(benchmark::kMillisecond);

// 64 seeded half-spaces, each violated at the start apex (10, 1, ..., 1)
// of the start cone (edges minus the unit axes).
template <int D>
struct PivotCases {
    // Edge i runs from the apex towards smaller x[i].
    EDGE_CONE<D> start;
    std::vector<HALF_SPACE_D<D>> cuts;
    // Falling weights 1, 1/2, 1/3 and so on; PivotConeToward passes them as the direction, while
    // PivotConeFour does not use them.
    double c[D];

    PivotCases()
    {
        std::mt19937_64 g(7 + D);
        std::normal_distribution<double> normal;
        for (int i = 0; i < D; ++i) {
            for (int k = 0; k < D; ++k)
                start.edges[i][k] = i == k ? -1.0 : 0.0;
            start.apex[i] = i == 0 ? 10 : 1;
            c[i] = 1.0 / (i + 1);
        }
        // The count must stay a power of two equal to the mask 63 plus one, since the benchmarks
        // cycle through the cuts with n++ & 63.
        for (int n = 0; n < 64; ++n) {
            HALF_SPACE_D<D> h;
            for (double& a : h.a)
                a = normal(g);
            // A first coefficient of at least 0.1 makes the value fall along edge 0, so at least
            // that edge meets the plane: a value of 0.8 at the apex with coefficient 0.1 reaches
            // zero after 8 units.
            h.a[0] = std::fabs(h.a[0]) + 0.1;
            h.b = 0;
            // With b still 0, valueAt gives the bare product at the apex, and b then shifts it to
            // at least 0.5. A product of 4.2 and a draw of -0.3 give b = -3.4 and a value of 0.8.
            h.b = -h.valueAt(start.apex) + 0.5 + std::fabs(normal(g));
            cuts.push_back(h);
        }
    }
};

void PivotConeFour(benchmark::State& state)
{
    const PivotCases<4> cases;
    size_t n = 0;
    for (auto _ : state) {
        // The pivot works on the cone it is pointed at, so each pass starts from a fresh copy; the
        // copy is part of the measured time.
        EDGE_CONE<4> cone = cases.start;
        benchmark::DoNotOptimize(pivotCone(&cone, cases.cuts[n++ & 63]));
        benchmark::DoNotOptimize(cone);
    }
}
BENCHMARK(PivotConeFour);

template <int D>
void PivotConeToward(benchmark::State& state)
{
    const PivotCases<D> cases;
    size_t n = 0;
    for (auto _ : state) {
        EDGE_CONE<D> cone = cases.start;
        benchmark::DoNotOptimize(pivotConeToward(&cone, cases.cuts[n++ & 63], cases.c));
        benchmark::DoNotOptimize(cone);
    }
}
BENCHMARK(PivotConeToward<6>);
BENCHMARK(PivotConeToward<8>);

// A model of 60 tangent planes of the unit ball (n.p - 1 <= 0) and 16
// seeded pieces of 8 planes each, octahedra of half size 0.6 about centres
// within 1.2 of the origin.
struct DepthScene {
    std::vector<PLANE> model;
    std::vector<std::vector<PLANE>> pieces;
    // Null-terminated lists of pointers into the planes held by pieces. Copying a DepthScene would
    // leave the copy's pointers aimed at the source, and changing pieces after construction can
    // leave them dangling.
    std::vector<std::vector<const PLANE*>> piecePointers;

    DepthScene()
    {
        const double golden = M_PI * (3 - std::sqrt(5.0));
        for (int i = 0; i < 60; ++i) {
            // The half step keeps z between -0.983 and 0.983, so no normal falls on a pole and r
            // is never zero.
            const double z = 1 - (i + 0.5) * 2 / 60;
            const double r = std::sqrt(1 - z * z);
            model.push_back(PLANE(DEVORU(r * std::cos(golden * i), r * std::sin(golden * i), z), -1));
        }
        std::mt19937_64 g(60);
        std::uniform_real_distribution<double> u(-1.2, 1.2);
        for (int k = 0; k < 16; ++k) {
            const DEVORU centre(u(g), u(g), u(g) * 0.5);
            std::vector<PLANE> piece;
            for (int s = 0; s < 8; ++s) {
                // The three bits of s choose the signs, so s = 5 gives (1, -1, 1) / sqrt(3).
                const DEVORU n = DEVORU(s & 1 ? 1 : -1, s & 2 ? 1 : -1, s & 4 ? 1 : -1) / std::sqrt(3.0);
                // Piece planes are positive inside, the opposite of the model planes: at the
                // centre each one reads 0.6. Values of opposite faces add up to 1.2, so no point
                // is deeper than 0.6.
                piece.push_back(PLANE(-n, (n | centre) + 0.6));
            }
            pieces.push_back(piece);
        }
        // A separate pass over the stored pieces, because the local piece above is copied on
        // push_back and its own planes are gone after each turn.
        for (const auto& piece : pieces) {
            std::vector<const PLANE*> ptrs;
            for (const PLANE& p : piece)
                ptrs.push_back(&p);
            ptrs.push_back(nullptr);
            piecePointers.push_back(ptrs);
        }
    }
};

// Ordered t, x, y, z. Since a depth is at most 0.6, the limit of 3 on t never decides the answer.
const double kDepthStartPoint[4] = {3, 3, 3, 3};

#ifdef KAVEM_BENCH_GLPK
constexpr const char* kDepthOursName = "PieceDepthInPolytope_Ours";
#else
constexpr const char* kDepthOursName = "PieceDepthInPolytope";
#endif

double OursDepth(const DepthScene& scene, size_t k)
{
    // The depth slot starts far below any real depth, so a result left unwritten cannot pass for
    // an overlap.
    double result[4] = {-1e9, 0, 0, 0};
    pieceDepthInPolytope(60, scene.model.data(), scene.piecePointers[k].data(), kDepthStartPoint, 1e-5, result);
    return result[0];
}

void PieceDepthInPolytopeOurs(benchmark::State& state)
{
    const DepthScene scene;
    size_t n = 0;
    for (auto _ : state) {
        double result[4] = {-1e9, 0, 0, 0};
        // The literal 60 must match the number of model planes DepthScene builds; the Arg given at
        // registration is not read.
        pieceDepthInPolytope(60, scene.model.data(), scene.piecePointers[n++ & 15].data(), kDepthStartPoint, 1e-5,
                             result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(PieceDepthInPolytopeOurs)->Name(kDepthOursName)->Arg(60)->Unit(benchmark::kMicrosecond);

#ifdef KAVEM_BENCH_GLPK
// The same programme: maximise t subject to t - (n.p + d) <= 0 for the
// piece, n.p + d <= 0 for the model, every variable at most the start
// point and free below.
double GlpkDepth(const DepthScene& scene, size_t k, const glp_smcp& parm)
{
    const std::vector<PLANE>& piece = scene.pieces[k];
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MAX);
    // GLPK counts rows and columns from 1, which is why element 0 of ind and val is a filler.
    // Column 1 is t, columns 2 to 4 are the point.
    glp_add_cols(lp, 4);
    for (int c = 1; c <= 4; ++c)
        glp_set_col_bnds(lp, c, GLP_UP, 0, kDepthStartPoint[c - 1]);
    glp_set_obj_coef(lp, 1, 1);
    glp_add_rows(lp, int(piece.size() + scene.model.size()));
    const int ind[5] = {0, 1, 2, 3, 4};
    int row = 1;
    for (const PLANE& p : piece) {
        // The row t - n.p <= d says that t may not exceed the plane's value, so maximising t
        // yields the smallest of the eight values at the best point.
        const double val[5] = {0, 1, -p.normal.x, -p.normal.y, -p.normal.z};
        glp_set_mat_row(lp, row, 4, ind, val);
        glp_set_row_bnds(lp, row++, GLP_UP, 0, p.d);
    }
    for (const PLANE& p : scene.model) {
        const double val[5] = {0, 0, p.normal.x, p.normal.y, p.normal.z};
        glp_set_mat_row(lp, row, 4, ind, val);
        glp_set_row_bnds(lp, row++, GLP_UP, 0, -p.d);
    }
    glp_simplex(lp, &parm);
    const double depth = glp_get_obj_val(lp);
    // The problem is built and freed within the call, so the peer's time covers that work as well
    // as the simplex.
    glp_delete_prob(lp);
    return depth;
}

void PieceDepthInPolytope_Peer(benchmark::State& state)
{
    const DepthScene scene;
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // Both sides must answer the same depths (where the piece overlaps).
    int overlapping = 0;
    // This check runs before the timed loop. Depths at or below zero mean no overlap and are not
    // compared.
    for (size_t k = 0; k < 16; ++k) {
        const double peer = GlpkDepth(scene, k, parm);
        overlapping += peer > 0;
        if (peer > 0 && std::fabs(OursDepth(scene, k) - peer) > 1e-3) {
            state.SkipWithError("the depth search and GLPK disagree");
            return;
        }
    }
    size_t n = 0;
    double sum = 0;
    for (auto _ : state)
        sum += GlpkDepth(scene, n++ & 15, parm);
    benchmark::DoNotOptimize(sum);
    state.counters["overlapping"] = overlapping;
}
BENCHMARK(PieceDepthInPolytope_Peer)->Arg(60)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
