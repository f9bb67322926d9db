// The vertex-cone search as the optimiser runs it: the prism set-up (lo 0,
// hi 1), sector cuts, then the branching search with at most 800 cones and
// eps 0.001, against 200 seeded random half-spaces around an inner point.
#include "Geometry/numeric/VertexCones.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <deque>

namespace {

constexpr double EPS = 0.001;
constexpr int MAX_COUNT = 800;
constexpr int SECTORS = 6;

double Dot(const DEVORU6& a, const DEVORU6& b)
{
    double s = 0;
    for (int k = 0; k < 6; ++k)
        s += a.v[k] * b.v[k];
    return s;
}

class Objective final : public CONE_VALUE {
public:
    DEVORU6 c{1, 0.5, 0.3, 0.2, 0.1, 1};
    void evaluate(VERTEX_CONE& cone) override { cone.value = 10 + Dot(c, cone.apex); }
};

// 200 half-spaces, each at a seeded distance in [0.2, 0.6] from the inner
// point (0.3, 0.1, 0, 0, 0, 0.5) along a seeded direction. mode 0 reports
// the first violated one as a plane; 1 and 2 report it as a one-plane
// forbidden region (nearest exit, every plane).
class HalfSpaces final : public CONSTRAINT_ORACLE {
public:
    std::deque<CUT_PLANE6> planes;

    explicit HalfSpaces(int mode) : mode_(mode)
    {
        std::mt19937_64 g(20261218);
        std::normal_distribution<double> normal;
        std::uniform_real_distribution<double> distance(0.2, 0.6);
        const DEVORU6 inner(0.3, 0.1, 0, 0, 0, 0.5);
        for (int k = 0; k < 200; ++k) {
            DEVORU6 n;
            for (double& x : n.v)
                x = normal(g);
            n.scale(1 / std::sqrt(Dot(n, n)));
            planes.emplace_back(n, -(Dot(n, inner) + distance(g)));
        }
        useAllPlanes = mode == 2;
        minValue = 0;
    }

    bool violatedPlane(const DEVORU6& point, CUT_PLANE6& plane) override
    {
        if (mode_ != 0)
            return false;
        const CUT_PLANE6* h = firstViolated(point);
        if (!h)
            return false;
        plane.normal = h->normal;
        plane.offset = h->offset;
        return true;
    }
    bool violatedRegion(const DEVORU6& point, CUT_PLANE6_LIST& region) override
    {
        if (mode_ == 0)
            return false;
        const CUT_PLANE6* h = firstViolated(point);
        if (!h)
            return false;
        region.addLast(new CUT_PLANE6(h->normal, h->offset));
        return true;
    }

private:
    int mode_;
    const CUT_PLANE6* firstViolated(const DEVORU6& point) const
    {
        for (const CUT_PLANE6& h : planes)
            if (h.valueAt(point) >= EPS)
                return &h;
        return nullptr;
    }
};

// The prism set-up, then sector cuts for Arg sectors (none for Arg 1: the
// set-up alone).
void PrismSetUp(benchmark::State& state)
{
    Objective objective;
    const int sectors = static_cast<int>(state.range(0));
    for (auto _ : state) {
        VERTEX_CONE_LIST cones;
        CUT_PLANE6_LIST planes;
        MakePrismCones(cones, planes, 1, objective, 0, 1);
        AddSectorCuts(cones, planes, sectors, EPS, objective);
        benchmark::DoNotOptimize(cones.listSize);
    }
}
BENCHMARK(PrismSetUp)->Arg(1)->Arg(SECTORS)->Unit(benchmark::kMicrosecond);

// The search alone; the set-up is outside the timing. Arg: 0 plane cuts,
// 1 region cuts to the nearest exit, 2 region cuts to every plane.
void SearchHalfSpaces(benchmark::State& state)
{
    Objective objective;
    HalfSpaces oracle(static_cast<int>(state.range(0)));
    int64_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            VERTEX_CONE_LIST cones;
            CUT_PLANE6_LIST planes;
            REGION_LIST regions;
            MakePrismCones(cones, planes, 1, objective, 0, 1);
            AddSectorCuts(cones, planes, SECTORS, EPS, objective);
            DEVORU6 result(0.0);
            state.ResumeTiming();
            found += SearchCones(MAX_COUNT, cones, planes, regions, EPS, oracle, objective, result);
            benchmark::DoNotOptimize(result);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SearchHalfSpaces)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
