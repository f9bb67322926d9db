// Inside tests of 10^6 seeded points near the surface of the default
// brilliant (57 sides): through the distance cache at several capacities
// (below 1: the fixed bound), with the share of queries the cache
// answered; by the raw signed distance; and, with CGAL present, by its
// Side_of_triangle_mesh over the brilliant's triangles. Then the set-up of
// a pomarel context whose obstacle is merged from 10 bodies of about 300
// sides each.
#include "../../tests/common/ConvexGauge.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/DistanceCacheWalk.h"
#include "optimise/DistanceCaches.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

constexpr int POINTS = 1000000;

const POLYHEDRON& Brilliant()
{
    static const std::unique_ptr<DIAMOND_PRICE> model = [] {
        BRILLIANT_CUT prototype;
        return std::unique_ptr<DIAMOND_PRICE>(prototype.cloneSelf());
    }();
    return *model;
}

double Unit(std::mt19937_64& g)
{
    return static_cast<double>(g() >> 11) * 0x1.0p-53;
}

// Points on random sides (a random mix of the side's vertices) moved along
// the side's normal by up to 2% of the model's size either way: a third of
// them inside, the rest outside, all near the surface.
const std::vector<DEVORU>& Points()
{
    static const std::vector<DEVORU> points = [] {
        const POLYHEDRON& m = Brilliant();
        DEVORU lo = m.vertices[0], hi = m.vertices[0];
        for (int i = 1; i < m.vertexCount; ++i) {
            const DEVORU& v = m.vertices[i];
            lo = DEVORU(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = DEVORU(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        }
        const double size = abs(hi - lo);
        std::mt19937_64 g(2046);
        std::vector<DEVORU> p;
        p.reserve(POINTS);
        while (static_cast<int>(p.size()) < POINTS) {
            const POLY_SIDE& side = m.sides[g() % m.sideCount];
            const int n = SideLoopLength(side.loop) - 1;
            if (n < 3)
                continue;
            DEVORU sum(0, 0, 0);
            double weights = 0;
            for (int k = 0; k < n; ++k) {
                const double w = Unit(g);
                sum = sum + w * m.vertices[side.loop[k]];
                weights += w;
            }
            p.push_back(sum / weights + side.plane.normal * (size * 0.02 * (1.5 * Unit(g) - 0.5)));
        }
        return p;
    }();
    return points;
}

void CacheInside(benchmark::State& state)
{
    const int capacity = static_cast<int>(state.range(0));
    const std::vector<DEVORU>& points = Points();
    double misses = 0;
    int inside = 0;
    for (auto _ : state) {
        DistanceCache cache(&Brilliant(), capacity);
        misses = 0;
        inside = 0;
        for (const DEVORU& p : points) {
            inside += cache.isInside(p);
            // A miss puts the query's own entry first.
            const auto* front = static_cast<const CacheEntry*>(cache.get(0));
            misses += front->point.x == p.x && front->point.y == p.y && front->point.z == p.z;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["hit_rate"] = 1.0 - misses / POINTS;
    state.counters["inside"] = static_cast<double>(inside) / POINTS;
    state.counters["entries"] = DistanceCacheLimit(capacity);
    state.SetLabel(capacity < 1 ? "no limit: the bound" : "");
    state.SetItemsProcessed(state.iterations() * POINTS);
}
// One pass each: 10^6 queries of the largest cache take about 10 s.
BENCHMARK(CacheInside)->Arg(500)->Arg(-1)->Arg(250)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

void RawDistanceInside(benchmark::State& state)
{
    const std::vector<DEVORU>& points = Points();
    for (auto _ : state) {
        int inside = 0;
        for (const DEVORU& p : points)
            inside += PointDistanceToPolyhedron(&Brilliant(), p) < 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(RawDistanceInside)->Unit(benchmark::kMillisecond)->Iterations(2);

#ifdef KAVEM_BENCH_CGAL
typedef CGAL::Simple_cartesian<double> Kernel;
typedef CGAL::Surface_mesh<Kernel::Point_3> Mesh;

// The brilliant's sides fanned into triangles.
void BuildMesh(const POLYHEDRON& m, Mesh& mesh)
{
    std::vector<Mesh::Vertex_index> v;
    for (int i = 0; i < m.vertexCount; ++i)
        v.push_back(mesh.add_vertex(Kernel::Point_3(m.vertices[i].x, m.vertices[i].y, m.vertices[i].z)));
    for (int j = 0; j < m.sideCount; ++j) {
        const uint16_t* loop = m.sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 1; k + 1 < n; ++k)
            mesh.add_face(v[loop[0]], v[loop[k]], v[loop[k + 1]]);
    }
}

void PeerSideOfTriangleMesh(benchmark::State& state)
{
    const POLYHEDRON& m = Brilliant();
    Mesh mesh;
    BuildMesh(m, mesh);
    CGAL::Side_of_triangle_mesh<Mesh, Kernel> side(mesh);
    const std::vector<DEVORU>& points = Points();
    for (auto _ : state) {
        int inside = 0;
        for (const DEVORU& p : points)
            inside += side(Kernel::Point_3(p.x, p.y, p.z)) == CGAL::ON_BOUNDED_SIDE;
        benchmark::DoNotOptimize(inside);
    }
    // Outside the timing: how often the peer agrees with our distance sign.
    int agree = 0;
    for (const DEVORU& p : points)
        agree += (side(Kernel::Point_3(p.x, p.y, p.z)) == CGAL::ON_BOUNDED_SIDE) == (PointDistanceToPolyhedron(&m, p) < 0);
    state.counters["agree"] = static_cast<double>(agree) / POINTS;
    state.counters["faces"] = static_cast<double>(mesh.number_of_faces());
    state.SetLabel("CGAL");
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(PeerSideOfTriangleMesh)->Unit(benchmark::kMillisecond)->Iterations(2);
#endif

// A prism over a regular n-gon of radius 1 between z 0 and 1, moved by
// `at`: n + 2 sides.
std::unique_ptr<POLYHEDRON> Prism(int n, const DEVORU& at)
{
    const std::vector<uint16_t> loops = vt_test::PrismLoops(n);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p->vertices[i] = at + DEVORU(std::cos(a), std::sin(a), 0);
        p->vertices[n + i] = at + DEVORU(std::cos(a), std::sin(a), 1);
    }
    p->computeSidePlanes();
    return p;
}

void ContextSetUp(benchmark::State& state)
{
    auto model = Prism(64, DEVORU(0, 0, -10));
    for (int i = 0; i < model->vertexCount; ++i)
        model->vertices[i] = DEVORU(model->vertices[i].x * 30, model->vertices[i].y * 30, model->vertices[i].z * 20);
    model->computeSidePlanes();
    auto diamond = Prism(16, DEVORU(0, 0, -0.5));
    std::vector<std::unique_ptr<POLYHEDRON>> bodies;
    PtrArray list;
    for (int b = 0; b < 10; ++b) {
        bodies.push_back(Prism(298, DEVORU(-18 + 4 * b, 5, -0.5)));
        list.add(bodies.back().get());
    }
    int sides = 0;
    for (auto _ : state) {
        PomarelContext context;
        context.init(diamond.get(), model.get());
        context.setRestrictions(nullptr, 0, nullptr, nullptr, 0);
        context.addInclusionBodies(list);
        sides = context.obstacle ? context.obstacle->sideCount : 0;
        benchmark::DoNotOptimize(context.obstacle);
    }
    state.counters["obstacle_sides"] = sides;
}
BENCHMARK(ContextSetUp)->Unit(benchmark::kMillisecond);

}  // namespace
