// Convex cells: cuts and splits per second in four, five and ten variables
// on cells of about 200 vertices, the same cells built by qhalf from the
// same half-spaces, and the allocations per cut once the pools are warm
// (a counting allocator; must be 0). The largest inscribed disc of a
// 200-gon beside GLPK's simplex on the same Chebyshev-centre programme.
// One thread, fixed seeds.
#include "BenchInputs.h"
#include "optimise/search/CellSearch.h"
#include "optimise/search/PlanarDepths.h"

#include "CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#ifdef KAVEM_BENCH_GLPK
#include <glpk.h>
#endif

namespace {

template <int D>
class CellBenchValue final : public PointEvaluator<D> {
public:
    double value(const double* x) override
    {
        double v = 0;
        for (int k = 0; k < D; ++k)
            v += (k + 1) * x[k];
        return v;
    }
};

// Seeded tangent planes n.x - r < 0 of the ball of radius r about the
// simplex's centre (moved to the origin), enough for about 200 vertices.
template <int D>
struct CellBenchScene {
    static constexpr double kRadius = 0.15;
    std::vector<std::array<double, D + 1>> planes;
    double shift[D];

    CellBenchScene()
    {
        for (double& s : shift)
            s = 1.0 / (D + 1);
        std::mt19937_64 g(202612 + D);
        std::normal_distribution<double> n(0, 1);
        CELL_POOLS<D> pools;
        CellBenchValue<D> value;
        SEARCH_CELL<D> cell;
        cell.initSimplex(1, pools);
        cell.translate(shift, value);
        while (cell.vertices.listSize < 200) {
            std::array<double, D + 1> p;
            double length = 0;
            for (int k = 0; k < D; ++k)
                length += (p[k] = n(g)) * p[k];
            length = std::sqrt(length);
            for (int k = 0; k < D; ++k)
                p[k] /= length;
            p[D] = -kRadius;
            cell.cut(p.data(), value, pools);
            planes.push_back(p);
        }
    }

    // The simplex moved by -shift, cut by every plane: the cut count.
    size_t build(SEARCH_CELL<D>& cell, CELL_POOLS<D>& pools, CellBenchValue<D>& value) const
    {
        cell.initSimplex(1, pools);
        cell.translate(shift, value);
        for (const auto& p : planes)
            cell.cut(p.data(), value, pools);
        return planes.size();
    }
};

template <int D>
void CellCuts(benchmark::State& state)
{
    const CellBenchScene<D> scene;
    CELL_POOLS<D> pools;
    CellBenchValue<D> value;
    SEARCH_CELL<D> cell;
    scene.build(cell, pools, value);  // warms the pools
    const long before = benchAllocations.load();
    size_t cuts = 0;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        cuts += scene.build(cell, pools, value);
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
    state.counters["allocs_per_cut"] = double(benchAllocations.load() - before) / double(cuts);
    state.counters["vertices"] = cell.vertices.listSize;
    state.counters["planes"] = double(scene.planes.size());
    state.SetItemsProcessed(int64_t(cuts));
}
// Timed on this thread's CPU clock, as qhalf times itself.
BENCHMARK(CellCuts<4>)->Name("CellCuts_Ours")->ArgName("vars")->Arg(4)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(CellCuts<5>)->Name("CellCuts_Ours")->ArgName("vars")->Arg(5)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(CellCuts<10>)->Name("CellCuts")->ArgName("vars")->Arg(10)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Eight splits of the built cell by seeded planes through the origin, the
// far part released each time; only the splits are timed.
template <int D>
void CellSplits(benchmark::State& state)
{
    const CellBenchScene<D> scene;
    CELL_POOLS<D> pools;
    CellBenchValue<D> value;
    SEARCH_CELL<D> cell, target;
    std::mt19937_64 g(7 + D);
    std::normal_distribution<double> n(0, 1);
    std::vector<std::array<double, D + 1>> planes(8);
    for (auto& p : planes) {
        for (int k = 0; k < D; ++k)
            p[k] = n(g);
        p[D] = 0;
    }
    scene.build(cell, pools, value);
    for (const auto& p : planes) {
        cell.split(p.data(), value, pools, target);
        target.reset(pools);
    }
    const long before = benchAllocations.load();
    size_t splits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.build(cell, pools, value);
        state.ResumeTiming();
        for (const auto& p : planes) {
            cell.split(p.data(), value, pools, target);
            target.reset(pools);
        }
        splits += planes.size();
    }
    state.counters["allocs_per_split"] = double(benchAllocations.load() - before) / double(splits);
    state.SetItemsProcessed(int64_t(splits));
}
BENCHMARK(CellSplits<4>)->Name("CellSplits")->ArgName("vars")->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellSplits<5>)->Name("CellSplits")->ArgName("vars")->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellSplits<10>)->Name("CellSplits")->ArgName("vars")->Arg(10)->Unit(benchmark::kMicrosecond);

// qhalf on the simplex's facets and the same planes, about the origin.
template <int D>
void CellCutsPeer(benchmark::State& state)
{
    const CellBenchScene<D> scene;
    std::ostringstream text;
    text.precision(17);
    text << D << " 1\n";
    for (int k = 0; k < D; ++k)
        text << "0 ";
    text << "\n" << D + 1 << "\n" << scene.planes.size() + D + 1 << "\n";
    // x[i] >= 0 and the sum at most 1, moved by -shift
    for (int i = 0; i < D; ++i) {
        for (int k = 0; k < D; ++k)
            text << (k == i ? -1 : 0) << ' ';
        text << -scene.shift[i] << '\n';
    }
    double sum = 0;
    for (int k = 0; k < D; ++k) {
        text << "1 ";
        sum += scene.shift[k];
    }
    text << sum - 1 << '\n';
    for (const auto& p : scene.planes) {
        for (int k = 0; k <= D; ++k)
            text << p[k] << ' ';
        text << '\n';
    }
    bench::TimeQhullTool(state, "qhalf", text.str());
    state.SetItemsProcessed(int64_t(state.iterations() * scene.planes.size()));
}
BENCHMARK(CellCutsPeer<4>)->Name("CellCuts_Peer")->ArgName("vars")->Arg(4)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(CellCutsPeer<5>)->Name("CellCuts_Peer")->ArgName("vars")->Arg(5)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

// The 200 tangent lines of the ellipse x^2/4 + y^2 = 1 about (0.3, -0.2),
// inside <= 0: the largest disc has a radius of about 1.
std::vector<REGION_LINE> DiscBenchPolygon()
{
    std::vector<REGION_LINE> lines;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200;
        const double px = 0.3 + 2 * std::cos(a), py = -0.2 + std::sin(a);
        double nx = std::cos(a) / 2, ny = std::sin(a);
        const double length = std::hypot(nx, ny);
        nx /= length, ny /= length;
        lines.push_back({nx, ny, -(nx * px + ny * py)});
    }
    return lines;
}

#ifdef KAVEM_BENCH_GLPK
constexpr const char* kDiscOursName = "InscribedDisc_Ours";
#else
constexpr const char* kDiscOursName = "InscribedDisc";
#endif

void InscribedDiscOurs(benchmark::State& state)
{
    const std::vector<REGION_LINE> polygon = DiscBenchPolygon();
    const std::vector<std::vector<REGION_LINE>> holes;
    const LineLists lists(holes, polygon);
    double x = 0, y = 0, r = 0;
    for (auto _ : state) {
        if (!fitInscribedDisc(lists, 10, 1e-9, x, y, r)) {
            state.SkipWithError("no disc");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["radius"] = r;
}
BENCHMARK(InscribedDiscOurs)->Name(kDiscOursName)->ArgName("sides")->Arg(200)->Unit(benchmark::kMicrosecond);

#ifdef KAVEM_BENCH_GLPK
// Maximise r subject to n.(x, y) + r <= -c for every line.
double GlpkDisc(const std::vector<REGION_LINE>& polygon, const glp_smcp& parm)
{
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MAX);
    glp_add_cols(lp, 3);
    glp_set_col_bnds(lp, 1, GLP_FR, 0, 0);
    glp_set_col_bnds(lp, 2, GLP_FR, 0, 0);
    glp_set_col_bnds(lp, 3, GLP_LO, 0, 0);
    glp_set_obj_coef(lp, 3, 1);
    glp_add_rows(lp, int(polygon.size()));
    const int ind[4] = {0, 1, 2, 3};
    int row = 1;
    for (const REGION_LINE& l : polygon) {
        const double val[4] = {0, l.nx, l.ny, 1};
        glp_set_mat_row(lp, row, 3, ind, val);
        glp_set_row_bnds(lp, row++, GLP_UP, 0, -l.c);
    }
    glp_simplex(lp, &parm);
    const double r = glp_get_obj_val(lp);
    glp_delete_prob(lp);
    return r;
}

void InscribedDisc_Peer(benchmark::State& state)
{
    const std::vector<REGION_LINE> polygon = DiscBenchPolygon();
    const std::vector<std::vector<REGION_LINE>> holes;
    const LineLists lists(holes, polygon);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    double x = 0, y = 0, r = 0;
    if (!fitInscribedDisc(lists, 10, 1e-9, x, y, r) || std::fabs(r - GlpkDisc(polygon, parm)) > 1e-6) {
        state.SkipWithError("the inscribed disc and GLPK disagree");
        return;
    }
    double sum = 0;
    for (auto _ : state)
        sum += GlpkDisc(polygon, parm);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(InscribedDisc_Peer)->ArgName("sides")->Arg(200)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
