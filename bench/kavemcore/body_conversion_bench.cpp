// Polyhedron to body and back, the cut by 50 planes, the face mesh's
// conversions and plane cut, and the two optimal polygon triangulations.
#include "Geometry/Body.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/SideTriangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// A convex sphere of quads between rings and triangles at the poles:
// columns meridians, rows rings; 2 rows columns + columns bones.
std::unique_ptr<POLYHEDRON> BodyBenchSphere(int rows, int columns)
{
    std::vector<uint16_t> loops;
    const int south = rows * columns, north = south + 1;
    auto at = [&](int i, int j) { return static_cast<uint16_t>(i * columns + j % columns); };
    for (int j = 0; j < columns; ++j)
        loops.insert(loops.end(), {static_cast<uint16_t>(south), at(0, j + 1), at(0, j), static_cast<uint16_t>(south)});
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < columns; ++j)
            loops.insert(loops.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), at(i, j)});
    for (int j = 0; j < columns; ++j)
        loops.insert(loops.end(), {at(rows - 1, j), at(rows - 1, j + 1), static_cast<uint16_t>(north), at(rows - 1, j)});
    loops.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    const double pi = std::acos(-1.0);
    for (int i = 0; i < rows; ++i) {
        const double theta = -pi / 2 + pi * (i + 1) / (rows + 1);
        for (int j = 0; j < columns; ++j) {
            const double phi = 2 * pi * j / columns;
            p->vertices[at(i, j)] = DEVORU(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta));
        }
    }
    p->vertices[south] = DEVORU(0, 0, -1);
    p->vertices[north] = DEVORU(0, 0, 1);
    p->computeSidePlanes();
    return p;
}

// range(0): bones, about; the sphere has rows = 3/4 columns.
std::unique_ptr<POLYHEDRON> BodyBenchSphereOfBones(int64_t bones)
{
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(bones) / 1.5));
    return BodyBenchSphere(columns * 3 / 4, columns);
}

void PolyhedronBodyRoundTrip(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    for (auto _ : state) {
        BODY body;
        PolyhedronToBody(*sphere, body);
        const std::unique_ptr<POLYHEDRON> back(BodyToPolyhedron(body));
        benchmark::DoNotOptimize(back->boneCount);
    }
    state.counters["bones"] = sphere->boneCount;
    state.SetItemsProcessed(state.iterations() * sphere->boneCount);
}

void PolyhedronCutBy50Planes(benchmark::State& state)
{
    const auto sphere = BodyBenchSphereOfBones(state.range(0));
    std::mt19937_64 g(2718);
    std::normal_distribution<double> normal;
    std::vector<PLANE> planes;
    while (planes.size() < 50) {
        const DEVORU n(normal(g), normal(g), normal(g));
        const double length = std::sqrt(n | n);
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
    mesh.initFromPolyhedron(*sphere);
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
        const double r = radius(g), a = 2 * pi * k / n;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

template <TRIPLE_BUFFER& (*Triangulate)(const DEVORU2*, int, TRIPLE_BUFFER&)>
void OptimalTriangulation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<DEVORU2> star = BodyBenchStar(n);
    TRIPLE_BUFFER triangles;
    for (auto _ : state) {
        Triangulate(star.data(), n, triangles);
        benchmark::DoNotOptimize(triangles.count);
    }
}

}  // namespace

BENCHMARK(PolyhedronBodyRoundTrip)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(PolyhedronCutBy50Planes)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceMeshRoundTrip)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceMeshPlaneCut)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OptimalTriangulation, TriangulatePolygonQuality)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OptimalTriangulation, OptimalTriangulationMaxMinArea)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
