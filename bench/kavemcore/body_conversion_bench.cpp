// Polyhedron to body and back, the cut by 50 planes, the face mesh's
// conversions and plane cut, the two optimal polygon triangulations, and
// the least-area triangulation of a hole in space.
#include "Geometry/Body.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/space/MinAreaTriangulation.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/SideTriangulation.h"
#include "BenchSphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// range(0): bones, about; the sphere has rows = 3/4 columns.
std::unique_ptr<POLYHEDRON> BodyBenchSphereOfBones(int64_t bones)
{
    // A grid of 3/4 c rows by c columns has about 2 * 3/4 c * c = 1.5 c * c bones, hence the root.
    // 15000 gives 100 columns and 75 rows; 30000 gives 141 and 105.
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(bones) / 1.5));
    return BodyBenchSphere(columns * 3 / 4, columns);
}

void PolyhedronBodyRoundTrip(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    for (auto _ : state) {
        // The body is made anew each time, so its construction and release are timed along with
        // the two conversions.
        BODY body;
        PolyhedronToBody(*sphere, body);
        const std::unique_ptr<POLYHEDRON> back(BodyToPolyhedron(body));
        benchmark::DoNotOptimize(back->boneCount);
    }
    // The true count is reported, since the argument is only approximate.
    state.counters["bones"] = sphere->boneCount;
    state.SetItemsProcessed(state.iterations() * sphere->boneCount);
}

void PolyhedronCutBy50Planes(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    // The fixed seed gives the same 50 planes for every size of sphere, so the times can be
    // compared.
    std::mt19937_64 g(2718);
    std::normal_distribution<double> normal;
    std::vector<PLANE> planes;
    while (planes.size() < 50) {
        // Three normal draws, once scaled to unit length, give directions spread evenly over the
        // sphere. Very short vectors are dropped, as dividing by their length would be
        // ill-conditioned.
        const DEVORU n(normal(g), normal(g), normal(g));
        const double length = std::sqrt(n | n);
        // With a unit normal, the offset puts each plane at distance 0.9 from the origin.
        if (length > 1e-3)
            planes.emplace_back(n / length, -0.9);
    }
    int sides = 0;
    for (auto _ : state) {
        const std::unique_ptr<POLYHEDRON> cut(CutPolyhedron(*sphere, 50, planes.data()));
        sides = cut->sideCount;
        benchmark::DoNotOptimize(sides);
    }
    state.counters["bones"] = sphere->boneCount;
    state.counters["sides_after"] = sides;
    state.SetItemsProcessed(state.iterations() * sphere->boneCount);
}

// Polyhedron to mesh, mesh to body, body to mesh and mesh to polyhedron
// (with its check).
void FaceMeshRoundTrip(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    for (auto _ : state) {
        FaceMesh mesh;
        mesh.initFromPolyhedron(*sphere);
        BODY body;
        FaceMeshToBody(mesh, body);
        // Refills the mesh that the body was made from, so the last step converts the result of
        // the round trip and not the starting mesh.
        BodyToFaceMesh(body, mesh);
        const std::unique_ptr<POLYHEDRON> back(FaceMeshToPolyhedron(&mesh));
        benchmark::DoNotOptimize(back->boneCount);
    }
    state.counters["bones"] = sphere->boneCount;
    state.SetItemsProcessed(state.iterations() * sphere->boneCount);
}

void FaceMeshPlaneCut(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    FaceMesh mesh;
    // Converted once outside the loop: only the cut, and the release of its result, is timed.
    mesh.initFromPolyhedron(*sphere);
    // The normal is already of unit length: 0.1296 + 0.2304 + 0.64 = 1.
    const PLANE plane(DEVORU(0.36, 0.48, 0.8), -0.3);
    int sides = 0;
    for (auto _ : state) {
        const std::unique_ptr<FaceMesh> cut(CutFaceMeshByPlane(mesh, plane));
        sides = cut->ns;
        benchmark::DoNotOptimize(sides);
    }
    state.counters["bones"] = sphere->boneCount;
    state.counters["sides_after"] = sides;
    state.SetItemsProcessed(state.iterations() * sphere->boneCount);
}

// A star-shaped polygon of n points, radii jittered with a fixed seed.
std::vector<DEVORU2> BodyBenchStar(int n)
{
    std::mt19937_64 g(31415);
    std::uniform_real_distribution<double> radius(0.6, 1.0);
    std::vector<DEVORU2> points;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k) {
        // The angle grows steadily with k and the radius stays positive, so the outline runs
        // counter-clockwise and never crosses itself, however the radii fall.
        const double r = radius(g), a = 2 * pi * k / n;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// The triangulator is a template argument, so one body serves both methods; anything passed must
// have exactly this signature.
template <TRIPLE_BUFFER& (*Triangulate)(const DEVORU2*, int, TRIPLE_BUFFER&)>
void OptimalTriangulation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> star = BodyBenchStar(n);
    // One buffer serves all iterations, so each call must replace the triangles of the call
    // before.
    TRIPLE_BUFFER triangles;
    for (auto _ : state) {
        Triangulate(star.data(), n, triangles);
        benchmark::DoNotOptimize(triangles.count);
    }
}

// A hole of range(0) corners like a torus mesh's long strip: a circle of
// radius 4 with 1 % noise, a little off the plane z = 0.156 (range(1) 0)
// or in z = 0 (range(1) 1), where every split ties to a rounding.
void LeastAreaTriangulation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool flat = state.range(1) != 0;
    std::mt19937_64 g(250);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<DEVORU> corners;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k) {
        // The radius stays between 3.99 and 4.01.
        const double r = 4 + 0.01 * noise(g), a = 2 * pi * k / n;
        // The flat case draws no noise for z, so from the second corner on its radii differ from
        // those of the other case, though the seed is the same.
        corners.emplace_back(r * std::cos(a), r * std::sin(a), flat ? 0.0 : 0.156 + 0.0016 * noise(g));
    }
    // A polygon of n corners splits into n - 2 triangles, 248 for 250 corners. The caller provides
    // the room, and n must be at least 3.
    std::vector<INDEX_TRIPLE> triangles(static_cast<size_t>(n - 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(MinAreaTriangulation(n, corners.data(), triangles.data()));
}

}  // namespace

// Bone counts double from step to step, so a time that also doubles shows linear cost.
BENCHMARK(PolyhedronBodyRoundTrip)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(PolyhedronCutBy50Planes)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceMeshRoundTrip)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceMeshPlaneCut)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
// Corner counts grow fourfold: a step costs about 16 times more for a quadratic method and 64
// times more for a cubic one.
BENCHMARK_TEMPLATE(OptimalTriangulation, TriangulatePolygonQuality)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OptimalTriangulation, OptimalTriangulationMaxMinArea)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
// The names label range(0) and range(1) in the report; the two runs differ only in whether the
// corners share a plane.
BENCHMARK(LeastAreaTriangulation)->ArgNames({"corners", "flat"})->Args({250, 0})->Args({250, 1})->Unit(benchmark::kMillisecond);
