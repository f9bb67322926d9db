// Inside tests of 100,000 points against a 1,000-triangle prism: the own
// distance alone, the plain inside test and the cached one (capacity -1
// and 64), for points of a random walk near the surface and for uniform
// points in the box around it (fixed seeds). "per_point" is the time per
// point, "hit_rate" the share of points a cache entry answered. The
// "Points" rows time the unlimited cache for 10^3 to 10^5 points. With
// CGAL the AABB tree's side test on the same triangles is the reference.
#include "../../tests/common/ConvexGauge.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/SurfaceTesters.h"
#include "optimise/PolyhedronTriangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_CGAL
#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

// Compares ways of telling whether points lie inside one triangulated prism. The model is built
// once and shared, while the points are regenerated from fixed seeds before timing, so runs with
// equal settings see equal points. SurfaceBenchRun drives the engine's variants and makes a new
// tester in each pass, so set-up is timed and a cache starts empty. Its testers ask through a
// counting distance, and the points that never reached that distance give the hit rate.
constexpr int kSurfaceBenchCorners = 251;  // 4n - 4 = 1000 triangles

// A prism over a regular 251-gon of radius 1, height 1, triangulated.
const POLYHEDRON& SurfaceBenchModel()
{
    static const std::unique_ptr<POLYHEDRON> model = [] {
        const int n = kSurfaceBenchCorners;
        const std::vector<uint16_t> loops = vt_test::PrismLoops(n);
        POLYHEDRON prism(loops.data());
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            // Corner i lies on the bottom and n + i straight above it. The caps give 2 x 249
            // triangles and the 251 walls two each: 498 + 502 = 1000.
            prism.vertices[i] = DEVORU(std::cos(a), std::sin(a), 0);
            prism.vertices[n + i] = DEVORU(std::cos(a), std::sin(a), 1);
        }
        // The planes derive from the corners, so this has to follow the loop that sets them.
        prism.computeSidePlanes();
        return std::unique_ptr<POLYHEDRON>(TriangulatePolyhedron(prism));
    }();
    return *model;
}

std::vector<DEVORU> SurfaceBenchPoints(bool walk, size_t count)
{
    std::mt19937_64 random(walk ? 17 : 29);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<DEVORU> points;
    points.reserve(count);
    DEVORU p(1.0, 0, 0.5);
    for (size_t i = 0; i < count; ++i) {
        if (walk) {
            // Each step moves at most 0.01 along an axis, so successive points are close
            // neighbours, the case in which a cache can help.
            p = p + DEVORU(unit(random), unit(random), unit(random)) * 0.01;
            // Kept near the side wall.
            const double r = std::hypot(p.x, p.y);
            // A point that strays is put back at radius 1 with its height kept: (1.06, 0, z)
            // becomes (1, 0, z). One step cannot bring r near zero, so the division holds.
            if (std::fabs(r - 1) > 0.05)
                p = DEVORU(p.x / r, p.y / r, p.z);
            // Staying 0.1 away from both caps, while at most about 0.05 from the wall, keeps the
            // wall the nearest surface.
            p.z = std::clamp(p.z, 0.1, 0.9);
        } else {
            // The box is 3 x 3 x 3 around a prism of volume about 3.14, so roughly 12% of these
            // points fall inside.
            p = DEVORU(1.5 * unit(random), 1.5 * unit(random), 0.5 + 1.5 * unit(random));
        }
        points.push_back(p);
    }
    return points;
}

// Counts the distances it computes.
class SurfaceBenchCounting final : public SurfaceDistance {
public:
    explicit SurfaceBenchCounting(long* calls) : calls_(calls) {}
    int version() override { return 1; }
    void SetModel(const POLYHEDRON* model) override { inner_.SetModel(model); }
    // Adds the number of points, not of calls, so the total compares directly with the points
    // asked, even for batches.
    bool Distance(double* out, const DEVORU* points, int count) override
    {
        *calls_ += count;
        return inner_.Distance(out, points, count);
    }
    // The object deletes itself, so it must come from new and not be used afterwards.
    void Free() override { delete this; }

private:
    // Not owned: the counter belongs to the caller and has to outlive this object.
    long* calls_;
    OwnSurfaceDistance inner_;
};

// The count is for one pass; the flag multiplies it by the iterations, and inverting gives time
// per point: 100,000 points in 50 ms show as 0.5 microseconds.
void SurfaceBenchPerPoint(benchmark::State& state, size_t count)
{
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// kind: 0 own distance, 1 plain, 2 cached.
void SurfaceBenchRun(benchmark::State& state, int kind, int capacity, bool walk, size_t count)
{
    const POLYHEDRON& model = SurfaceBenchModel();
    const std::vector<DEVORU> points = SurfaceBenchPoints(walk, count);
    long calls = 0, inside = 0;
    for (auto _ : state) {
        if (kind == 0) {
            OwnSurfaceDistance distance;
            distance.SetModel(&model);
            double d = 0;
            for (const DEVORU& p : points) {
                distance.Distance(&d, &p, 1);
                // A negative distance counts as inside.
                inside += d < 0;
            }
            // Every point computed a distance here, so the hit rate comes out as 0.
            calls += static_cast<long>(points.size());
            continue;
        }
        auto* tester = new OwnSurfaceInside(new SurfaceBenchCounting(&calls), kind == 2, capacity);
        tester->SetModel(&model);
        for (const DEVORU& p : points) {
            bool out = false;
            tester->Inside(&out, &p, 1);
            inside += out;
        }
        tester->Free();
    }
    benchmark::DoNotOptimize(inside);
    SurfaceBenchPerPoint(state, points.size());
    const double asked = static_cast<double>(points.size()) * static_cast<double>(state.iterations());
    // Both totals run over all passes. If 20,000 of 100,000 points per pass needed a distance, the
    // rate is 0.8.
    state.counters["hit_rate"] = asked > 0 ? 1.0 - static_cast<double>(calls) / asked : 0;
}

void BM_OwnDistance(benchmark::State& state) { SurfaceBenchRun(state, 0, -1, state.range(0), 100000); }
void BM_PlainInside(benchmark::State& state) { SurfaceBenchRun(state, 1, -1, state.range(0), 100000); }
void BM_CachedInside(benchmark::State& state)
{
    SurfaceBenchRun(state, 2, static_cast<int>(state.range(1)), state.range(0), 100000);
}
// Here the argument is the number of points, not the walk flag; the points are always a walk.
void BM_CachedInsidePoints(benchmark::State& state)
{
    SurfaceBenchRun(state, 2, -1, true, static_cast<size_t>(state.range(0)));
}

#ifdef KAVEM_BENCH_CGAL
void BM_CgalSide(benchmark::State& state)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<K::Point_3>;
    const POLYHEDRON& model = SurfaceBenchModel();
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vertices;
    // Added in model order, so vertices[i] matches corner i and the side loops can index it
    // directly.
    for (int i = 0; i < model.vertexCount; ++i)
        vertices.push_back(mesh.add_vertex(K::Point_3(model.vertices[i].x, model.vertices[i].y, model.vertices[i].z)));
    for (int s = 0; s < model.sideCount; ++s) {
        // Three entries suffice because the model is already triangulated.
        const uint16_t* loop = model.sides[s].loop;
        mesh.add_face(vertices[loop[0]], vertices[loop[1]], vertices[loop[2]]);
    }
    const std::vector<DEVORU> points = SurfaceBenchPoints(state.range(0), 100000);
    long inside = 0;
    for (auto _ : state) {
        // Made anew in each pass, so building the tree is timed with the queries, as SetModel is
        // for the engine's testers.
        CGAL::Side_of_triangle_mesh<Mesh, K> side(mesh);
        // A point exactly on the surface is not counted as inside.
        for (const DEVORU& p : points)
            inside += side(K::Point_3(p.x, p.y, p.z)) == CGAL::ON_BOUNDED_SIDE;
    }
    benchmark::DoNotOptimize(inside);
    SurfaceBenchPerPoint(state, points.size());
}
BENCHMARK(BM_CgalSide)->ArgName("walk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK(BM_OwnDistance)->ArgName("walk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInside)->ArgName("walk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedInside)->ArgNames({"walk", "capacity"})->ArgsProduct({{1, 0}, {-1, 64}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedInsidePoints)->ArgName("points")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
