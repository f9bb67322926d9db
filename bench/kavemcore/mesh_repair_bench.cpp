// Repair of a scan-like mesh with holes, ours against admesh filling the
// holes of the same mesh as STL, and the mesh intersection of a convex
// model with contour prisms on one and on four threads.
//
// RepairHoles: a noisy torus of 250 x 40 triangulated quads (20000 sides)
// less ten holes, one of them a strip of 249 quads (500 edges). Both warm
// in process, the CPU time of this thread for the repair alone: ours
// RepairPolyhedron, the peer admesh's library on the same mesh written as
// binary STL and read before its clock starts, repaired as `admesh` repairs
// by default: every check and repair it has (exact and nearby edge checks,
// two nearby passes, unconnected facets, hole filling, normal directions
// and values), as ours closes and then cleans.
//
// MeshIntersection: a convex model of 500 tangent planes of the unit
// sphere intersected with 200 prisms over seeded 128-point star polygons,
// each run as a task to its end; the time per intersection on the wall
// clock, the prisms shared out among 1 or 4 threads.
#include "BenchInputs.h"

#include "../../tests/common/ConvexGauge.h"

#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"

#include <benchmark/benchmark.h>

#ifdef KAVEM_BENCH_ADMESH
#include <admesh/stl.h>
#endif

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kRepairAround = 250, kRepairRings = 40;

// The noisy torus's triangles less the holes, as index triples.
std::vector<std::array<uint32_t, 3>> RepairMeshTriangles()
{
    auto vertex = [](int i, int j) {
        return static_cast<uint32_t>((i % kRepairAround) * kRepairRings + j % kRepairRings);
    };
    // Quads left out: the strip of row 0, then nine small patches.
    auto missing = [](int i, int j) {
        if (j == 0 && i < 249)
            return true;
        for (int h = 0; h < 9; ++h) {
            const int i0 = 20 + 25 * h, j0 = 8 + 3 * (h % 8), w = 1 + h % 2, t = 1 + (h / 2) % 2;
            if (i >= i0 && i < i0 + w && j >= j0 && j < j0 + t)
                return true;
        }
        return false;
    };
    std::vector<std::array<uint32_t, 3>> triangles;
    for (int i = 0; i < kRepairAround; ++i)
        for (int j = 0; j < kRepairRings; ++j) {
            if (missing(i, j))
                continue;
            const uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    return triangles;
}

std::vector<DEVORU> RepairMeshPoints()
{
    std::mt19937_64 g(285);
    std::vector<DEVORU> points;
    for (int i = 0; i < kRepairAround; ++i)
        for (int j = 0; j < kRepairRings; ++j) {
            const double u = 2 * M_PI * i / kRepairAround, v = 2 * M_PI * j / kRepairRings;
            const double r = 1 + 0.01 * (2 * bench::Unit(g) - 1), ring = 3 + r * std::cos(v);
            points.emplace_back(ring * std::cos(u), ring * std::sin(u), r * std::sin(v));
        }
    return points;
}

std::unique_ptr<POLYHEDRON> RepairMesh()
{
    std::vector<uint16_t> loops;
    for (const auto& t : RepairMeshTriangles())
        loops.insert(loops.end(), {static_cast<uint16_t>(t[0]), static_cast<uint16_t>(t[1]),
                                   static_cast<uint16_t>(t[2]), static_cast<uint16_t>(t[0])});
    loops.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    const std::vector<DEVORU> points = RepairMeshPoints();
    for (int i = 0; i < p->vertexCount; ++i)
        p->vertices[i] = points[static_cast<size_t>(i)];
    p->computeSidePlanes();
    return p;
}

void RepairHoles_Ours(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> mesh = RepairMesh();
    int sides = 0;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        POLYHEDRON out;
        RepairPolyhedron(*mesh, out);
        state.SetIterationTime(bench::ThreadSeconds() - start);
        sides = out.sideCount;
    }
    state.counters["in_sides"] = mesh->sideCount;
    state.counters["out_sides"] = sides;
}

#ifdef KAVEM_BENCH_ADMESH
void RepairHoles_Peer(benchmark::State& state)
{
    const auto triangles = RepairMeshTriangles();
    const std::vector<DEVORU> points = RepairMeshPoints();
    STL_MESH mesh;
    mesh.resize(static_cast<uint32_t>(points.size()), static_cast<uint32_t>(triangles.size()));
    for (size_t i = 0; i < points.size(); ++i)
        mesh.vertices[i] = STL_VERTEX_T<float>{float(points[i].x), float(points[i].y), float(points[i].z)};
    for (size_t k = 0; k < triangles.size(); ++k)
        mesh.facets[k] = STL_FACET_T<float>{{triangles[k][0], triangles[k][1], triangles[k][2]}, {0, 0, 1}};
    const std::filesystem::path path = bench::Scratch("holes.stl");
    if (!SaveStlBinary(path.c_str(), 5, "holes", &mesh)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    std::string name = path.string();
    int facets = 0;
    for (auto _ : state) {
        stl_file stl{};
        stl_open(&stl, name.data());
        if (stl_get_error(&stl)) {
            stl_close(&stl);
            state.SkipWithError("admesh cannot read the file");
            break;
        }
        // What `admesh` does without options, without its report: all
        // repairs, nearby edges over two passes at its default tolerance.
        const double start = bench::ThreadSeconds();
        stl_repair(&stl, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0);
        state.SetIterationTime(bench::ThreadSeconds() - start);
        facets = stl.stats.number_of_facets;
        stl_close(&stl);
    }
    std::filesystem::remove(path);
    state.counters["in_sides"] = static_cast<double>(triangles.size());
    state.counters["out_sides"] = facets;
}
#endif

// The unit sphere's convex model of 500 seeded tangent planes.
std::unique_ptr<FaceMesh> ConvexModel()
{
    std::vector<PLANE> planes;
    for (const DEVORU& n : bench::Cloud(500, true))
        planes.emplace_back(n, -1);
    std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    POLYHEDRON cube(loops.data());
    const double s = 2;
    const DEVORU corners[8] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                               {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
    std::copy(corners, corners + 8, cube.vertices);
    cube.computeSidePlanes();
    const std::unique_ptr<POLYHEDRON> model(CutPolyhedron(cube, static_cast<int>(planes.size()), planes.data()));
    return std::unique_ptr<FaceMesh>(MakeFaceMesh(*model));
}

// Prisms through the model over seeded 128-point star polygons, each along
// its own direction.
std::vector<std::unique_ptr<FaceMesh>> ContourPrisms(int count)
{
    std::mt19937_64 g(128);
    std::vector<std::unique_ptr<FaceMesh>> prisms;
    const std::vector<DEVORU> directions = bench::Cloud(static_cast<size_t>(count), true);
    for (const DEVORU& d : directions) {
        const DEVORU other = std::fabs(d.x) < 0.9 ? DEVORU(1, 0, 0) : DEVORU(0, 1, 0);
        DEVORU e1 = d & other;
        e1 = e1 / abs(e1);
        const DEVORU e2 = d & e1;
        const DEVORU centre = (e1 * (2 * bench::Unit(g) - 1) + e2 * (2 * bench::Unit(g) - 1)) * 0.4;
        constexpr int n = 128;
        const std::vector<uint16_t> loops = vt_test::PrismLoops(n);
        POLYHEDRON prism(loops.data());
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = 0.5 * (1 + 0.3 * (2 * bench::Unit(g) - 1));
            const DEVORU p = centre + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a));
            prism.vertices[i] = p - d * 2;
            prism.vertices[n + i] = p + d * 2;
        }
        prism.computeSidePlanes();
        prisms.emplace_back(MakeFaceMesh(prism));
    }
    return prisms;
}

void MeshIntersection(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const std::unique_ptr<FaceMesh> model = ConvexModel();
    const std::vector<std::unique_ptr<FaceMesh>> prisms = ContourPrisms(200);
    auto run = [&](size_t first) {
        for (size_t k = first; k < prisms.size(); k += static_cast<size_t>(threads)) {
            FaceMesh* result = nullptr;
            const std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*model, *prisms[k], &result));
            while (task->step() != 1) {
            }
            benchmark::DoNotOptimize(result->ns);
            DeleteFaceMesh(result);
        }
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(run, static_cast<size_t>(t));
        run(0);
        for (std::thread& w : workers)
            w.join();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / static_cast<double>(prisms.size()));
    }
    state.counters["model_sides"] = model->ns;
}

}  // namespace

BENCHMARK(RepairHoles_Ours)->ArgName("sides")->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime();
#ifdef KAVEM_BENCH_ADMESH
BENCHMARK(RepairHoles_Peer)->ArgName("sides")->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
// Two passes over the 200 prisms: each takes seconds on one thread.
BENCHMARK(MeshIntersection)->ArgName("threads")->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();
