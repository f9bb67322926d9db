// The facet planes between two levels of a 16-facet ring and its corner
// signals at 360 and 720 views, the ridge-point solve alone (ours and
// Eigen's LDLT on the same matrices, when Eigen is there), both ring
// drivers on a brilliant's built profiles and the whole builder run.
#include "../../tests/kavemcore/scan/FacetStone.h"
#include "../../tests/kavemcore/scan/RingZones.h"
#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "scan/FacetRings.h"
#include "scan/ProfileZones.h"

#include <benchmark/benchmark.h>

#ifdef KAVEM_BENCH_EIGEN
#include <Eigen/Cholesky>
#endif

#include <vector>

namespace facet_rings_bench {

// Measures facet ring reconstruction from single steps up to the full run. The step benchmarks
// start from Ring16, whose zone(n) gives a line profile for n views; RidgeRuns turns its runs into
// the list the plane fit takes, and RidgeSystem carries the same data on to the linear system that
// both solvers share. The driver and builder benchmarks start instead from StoneViews, the
// outlines of a whole stone over a full turn. Inputs are made before the timing loops, except the
// box body, which the builder gets afresh each time.
ringzones::FacetRing Ring16()
{
    std::vector<double> hw, hv;
    for (int j = 0; j < 16; ++j) {
        // hw repeats every 5 facets and hv every 4, so a pair could recur only after 20 and all 16
        // facets differ.
        hw.push_back(0.3 + 0.01 * ((j * 7) % 5));
        hv.push_back(1.0 + 0.02 * ((j * 3) % 4));
    }
    return ringzones::FacetRing(hw, hv);
}

void RidgeRuns(const ringzones::FacetRing& ring, int n, LIST& runs)
{
    for (const auto& [first, last] : ring.runs(n))
        runs.addLast(new RANGE_VERTEX(first, last));
}

void FacetPlanes_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto ring = Ring16();
    auto zone = ring.zone(n);
    LIST runs;
    RidgeRuns(ring, n, runs);
    for (auto _ : state) {
        // Declared inside the loop so that each iteration starts with an empty list; its
        // destruction is timed too.
        LIST planes;
        benchmark::DoNotOptimize(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, runs, planes));
    }
}
BENCHMARK(FacetPlanes_Ours)->ArgName("views")->Arg(360)->Arg(720);

void CornerSignals_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto zone = Ring16().zone(n);
    std::vector<double> s(n), c(n);
    for (auto _ : state) {
        sinusoidResidualSignal(zone->profile, s.data(), 0);
        benchmark::DoNotOptimize(centreShiftSignal(zone->profile, n <= 600 ? 4 : 5, c.data()));
    }
}
BENCHMARK(CornerSignals_Ours)->ArgName("views")->Arg(360)->Arg(720);

// The 80 x 80 system of one ridge solve on the 16-facet ring.
struct RidgeSystem {
    int size = 0;
    std::vector<double> matrix, buffer;
    std::vector<double*> rows;
    explicit RidgeSystem(int n)
    {
        const auto ring = Ring16();
        auto zone = ring.zone(n);
        LIST runs, ridges;
        RidgeRuns(ring, n, runs);
        for (LIST_ITEM* it = runs.fPtr; it; it = it->nextPtr) {
            auto* r = new FACET_RIDGE;
            r->first = static_cast<RANGE_VERTEX*>(it)->first;
            r->last = static_cast<RANGE_VERTEX*>(it)->last;
            ridges.addLast(r);
        }
        fitFacetRidges(zone->profile, 0.1, 0.9, ridges);
        LEVEL_LINES_ARRAY lines(n);
        for (int i = 0; i < n; ++i) {
            const ZONE_LINE& z = zone->profile.itemLine(i);
            LEVEL_LINES& l = lines.data[i];
            l.present = 1;
            // Each line is cut at heights 0.1 (a) and 0.9 (b). The cut lies at x + dx (level - y)
            // / dy, and the third number is minus dy times that, which needs no division: x = 1, y
            // = 0, dx = 0.5, dy = 1 at level 0.1 gives -1.05. The first two numbers do not depend
            // on the level, so a and b share them.
            l.a[0] = l.b[0] = z.dy * std::sin(z.contour->angle);
            l.a[1] = l.b[1] = z.dy * std::cos(z.contour->angle);
            l.a[2] = z.y * z.dx - z.dy * z.x - 0.1 * z.dx;
            l.b[2] = z.y * z.dx - z.dy * z.x - 0.9 * z.dx;
        }
        size = 5 * static_cast<int>(ridges.listSize);
        matrix.assign(static_cast<size_t>(size) * size, 0);
        buffer.assign(2 * static_cast<size_t>(size), 0);
        // The row pointers lead into matrix, so it must not be reallocated after this, and a
        // copied RidgeSystem would still point into its source's matrix.
        for (int i = 0; i < size; ++i)
            rows.push_back(matrix.data() + static_cast<size_t>(i) * size);
        // Called for the system it leaves behind: the benchmarks then take rows as the matrix and
        // the first size numbers of buffer as the right-hand side.
        solveRidgePoints(lines.data, n, 0.1, 0.9, ridges, rows.data(), buffer.data());
    }
};

void RidgeSolve_Ours(benchmark::State& state)
{
    RidgeSystem s(static_cast<int>(state.range(0)));
    std::vector<double> x(s.size);
    for (auto _ : state) {
        // Factorisation and solve are both inside the loop, as in the Eigen counterpart.
        const LDLT solver(static_cast<unsigned>(s.size), s.rows.data());
        benchmark::DoNotOptimize(solver.solve(s.buffer.data(), x.data()));
    }
}
BENCHMARK(RidgeSolve_Ours)->ArgName("views")->Arg(360)->Arg(720);

#ifdef KAVEM_BENCH_EIGEN
void RidgeSolve_Peer(benchmark::State& state)
{
    RidgeSystem s(static_cast<int>(state.range(0)));
    Eigen::MatrixXd m(s.size, s.size);
    // Reads just the lower triangle and mirrors it, so m is symmetric whatever the upper half of
    // rows holds.
    for (int i = 0; i < s.size; ++i)
        for (int j = 0; j <= i; ++j)
            m(i, j) = m(j, i) = s.rows[i][j];
    const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(s.buffer.data(), s.size);
    Eigen::VectorXd x(s.size);
    for (auto _ : state) {
        const Eigen::LDLT<Eigen::MatrixXd> d(m);
        x = d.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(RidgeSolve_Peer)->ArgName("views")->Arg(360)->Arg(720);
#endif

std::unique_ptr<STORED_PROJECTION_SET> StoneViews(int n)
{
    const auto vertices = facetstone::StoneVertices(facetstone::StonePlanes());
    auto views = std::make_unique<STORED_PROJECTION_SET>(n, PLANE(DEVORU(0, 0, 1), -0.1));
    // Views are evenly spaced over the full turn: 360 of them lie 1 degree apart, 720 half a
    // degree.
    for (int i = 0; i < n; ++i) {
        const std::vector<DEVORU2> p = facetstone::StoneView(vertices, 2 * facetstone::kPi * i / n);
        views->setEntry(i, 2 * facetstone::kPi * i / n, static_cast<int>(p.size()), p.data());
    }
    return views;
}

void RingDrivers_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto views = StoneViews(n);
    RECON_SET rs(*views, PLANE(DEVORU(0, 0, 1), -0.1), 0);
    double low, high, middle;
    measureHeights(rs, low, high, middle);
    ZONE_PROFILE a, b;
    buildProfile(a, rs, CONSTANT_LEVEL(middle), CONSTANT_LEVEL(high), 2.5e-5);
    buildProfile(b, rs, CONSTANT_LEVEL(low), CONSTANT_LEVEL(middle), 2.5e-5);
    for (auto _ : state) {
        LIST list1, list2, list3;
        // list1 goes empty into the upper driver and then on to the lower one, so the order of the
        // two calls matters.
        reconstructUpperRing(a, list1, list2);
        reconstructLowerRing(b, list3, list1);
        benchmark::DoNotOptimize(list1.listSize + list2.listSize);
    }
}
BENCHMARK(RingDrivers_Ours)->ArgName("views")->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

void FacetRingBuilder_Ours(benchmark::State& state)
{
    auto views = StoneViews(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BODY body;
        MakeBoxBody(body, 1.5, 1.5, 1.5);
        benchmark::DoNotOptimize(BuildFacetRingCuts(*views, PLANE(DEVORU(0, 0, 1), -0.1), body).cuts);
    }
}
BENCHMARK(FacetRingBuilder_Ours)->ArgName("views")->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace facet_rings_bench
