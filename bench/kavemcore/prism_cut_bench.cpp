// The model cut by contour prisms, worst first with lazily re-measured
// excesses, against cutting by every violated prism in a fixed order: a
// 500-side convex model and 200 prisms of 128-point contours (fixed seed),
// one thread and four. Hulls of point sets against qconvex, with the plane
// sets compared.
#include "BenchInputs.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "scan/ContourPrism.h"
#include "scan/PointHull.h"
#include "scan/PrismCut.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <numbers>

namespace {

using MESH = std::unique_ptr<FaceMesh, void (*)(FaceMesh*)>;

struct PRISM_SCENE {
    std::unique_ptr<POLYHEDRON> model;
    std::vector<MESH> prisms;
    std::vector<FaceMesh*> meshes;
};

// A round model of about 500 sides and 200 prisms of slightly wavy
// 128-point outlines seen from random directions, some cutting into it.
const PRISM_SCENE& Scene()
{
    static const PRISM_SCENE scene = [] {
        PRISM_SCENE s;
        s.model.reset(MakeEllipsoidPolyhedron(1.0, 1.0, 1.0, 252));
        std::mt19937_64 random(17);
        for (int k = 0; k < 200; ++k) {
            const double radius = 0.9 + 0.15 * bench::Unit(random);
            const double phase = 2 * std::numbers::pi * bench::Unit(random);
            std::vector<DEVORU2> outline;
            for (int i = 0; i < 128; ++i) {
                const double a = 2 * std::numbers::pi * i / 128;
                const double r = radius * (1 + 0.03 * std::cos(5 * a + phase));
                outline.emplace_back(r * std::cos(a), r * std::sin(a));
            }
            MESH mesh(MakeEmptyFaceMesh(), DeleteFaceMesh);
            AddContourPrismPiece(*mesh, outline, 5);
            const double z = 2 * bench::Unit(random) - 1, phi = 2 * std::numbers::pi * bench::Unit(random);
            const DEVORU axis(std::sqrt(1 - z * z) * std::cos(phi), std::sqrt(1 - z * z) * std::sin(phi), z);
            SPIN turn;
            turn.setRotation(DEVORU(1, 0, 0), axis);
            for (int v = 0; v < mesh->nv; ++v)
                mesh->vertices[v] = turn(mesh->vertices[v]);
            mesh->computePlanes();
            s.meshes.push_back(mesh.get());
            s.prisms.push_back(std::move(mesh));
        }
        return s;
    }();
    return scene;
}

constexpr double kTolerance = 1e-3;

void BM_PrismCutWorstFirst(benchmark::State& state)
{
    const PRISM_SCENE& s = Scene();
    PRISM_CUT_STATS stats;
    for (auto _ : state) {
        stats = PRISM_CUT_STATS();
        std::unique_ptr<POLYHEDRON> cut(
            CutModelByContourPrisms(*s.model, static_cast<int>(s.meshes.size()), s.meshes.data(), kTolerance, &stats));
        benchmark::DoNotOptimize(cut.get());
    }
    state.counters["intersections"] = stats.intersections;
    state.counters["evaluations"] = static_cast<double>(stats.evaluations);
}

// Every prism in array order, cut when it is passed by more than the
// tolerance over the current mesh.
void BM_PrismCutInOrder(benchmark::State& state)
{
    const PRISM_SCENE& s = Scene();
    int intersections = 0;
    long long evaluations = 0;
    for (auto _ : state) {
        intersections = 0, evaluations = 0;
        MESH mesh(MakeFaceMesh(*s.model), DeleteFaceMesh);
        for (const FaceMesh* prism : s.meshes) {
            PRISM_EDGES edges;
            edges.init(*prism, 0);
            double excess = 0;
            for (int v = 0; v < mesh->nv; ++v)
                excess = std::max(excess, PrismSignedDistance(edges, mesh->vertices[v]));
            evaluations += mesh->nv;
            if (excess <= kTolerance * kTolerance)
                continue;
            FaceMesh* cut = MakeEmptyFaceMesh();
            IntersectFaceMeshes(*mesh, *prism, *cut);
            mesh.reset(cut);
            ++intersections;
        }
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["intersections"] = intersections;
    state.counters["evaluations"] = static_cast<double>(evaluations);
}

// qconvex's facets ("n Qt": normal and offset per triangle), or empty.
std::vector<PLANE> QconvexPlanes(const std::vector<DEVORU>& points)
{
    std::vector<PLANE> planes;
    if (!bench::Installed("qconvex"))
        return planes;
    const std::filesystem::path path = bench::Scratch("prism_hull_points.txt");
    {
        std::ofstream out(path);
        out.precision(17);
        out << "3\n" << points.size() << "\n";
        for (const DEVORU& p : points)
            out << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    FILE* pipe = ::popen(("qconvex n Qt < '" + path.string() + "' 2>/dev/null").c_str(), "r");
    int dimension = 0, count = 0;
    if (pipe && std::fscanf(pipe, "%d %d", &dimension, &count) == 2 && dimension == 4 && count > 0) {
        PLANE p;
        while (static_cast<int>(planes.size()) < count &&
               std::fscanf(pipe, "%lf %lf %lf %lf", &p.normal.x, &p.normal.y, &p.normal.z, &p.d) == 4)
            planes.push_back(p);
    }
    if (pipe)
        ::pclose(pipe);
    std::filesystem::remove(path);
    return planes;
}

// Our hull timed per run; the peer's time, the ratio and the share of its
// planes we have too (normal and offset within 1e-7) as counters.
void HullAgainstQconvex(benchmark::State& state, size_t n, bool sphere)
{
    const std::vector<DEVORU> points = bench::Cloud(n, sphere);
    RECORD32_BUFFER ours;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HullPlanesOfPoints(points.data(), static_cast<int>(points.size()), ours);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        total += took;
    }
    state.counters["planes"] = ours.count;
    const std::vector<PLANE> peer = QconvexPlanes(points);
    if (peer.empty()) {
        state.counters["qconvex_planes"] = 0;
        return;
    }
    std::vector<PLANE> mine(ours.data, ours.data + ours.count);
    size_t matched = 0;
    for (const PLANE& p : peer)
        matched += std::any_of(mine.begin(), mine.end(), [&](const PLANE& q) {
            return abs(p.normal - q.normal) < 1e-7 && std::fabs(p.d - q.d) < 1e-7;
        });
    state.counters["qconvex_planes"] = static_cast<double>(peer.size());
    state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(peer.size());
    const auto start = bench::ChildrenSeconds();
    const std::vector<PLANE> again = QconvexPlanes(points);
    const double theirs = bench::ChildrenSeconds() - start;
    state.counters["qconvex_s"] = theirs;
    state.counters["ours_s"] = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = theirs > 0 ? total / static_cast<double>(state.iterations()) / theirs : 0;
}

void BM_PointHullCloud(benchmark::State& state) { HullAgainstQconvex(state, 100000, false); }
void BM_PointHullSphere(benchmark::State& state) { HullAgainstQconvex(state, 10000, true); }
void BM_QconvexCloud(benchmark::State& state) { bench::TimeQconvex(state, bench::Cloud(100000, false)); }
void BM_QconvexSphere(benchmark::State& state) { bench::TimeQconvex(state, bench::Cloud(10000, true)); }

}  // namespace

BENCHMARK(BM_PrismCutWorstFirst)->Threads(1)->Threads(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrismCutInOrder)->Threads(1)->Threads(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PointHullCloud)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointHullSphere)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QconvexCloud)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QconvexSphere)->UseManualTime()->Unit(benchmark::kMillisecond);
