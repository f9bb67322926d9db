// Stone models from 8, 16 and 32 photo contours of one fixed stone (about
// 900 points each), by the default plan and with a preview of 3: the whole
// build, the time per intersection and the process's peak memory; qhalf
// on the same half-spaces (the contour bodies are convex), after the same
// contour bodies made by our code. Two crossed
// 2,000-side prisms: the mesh intersection beside CGAL's corefinement of
// the same bodies as triangle meshes, and the convex intersection (one
// prism cut by the other's planes) beside qhalf on their planes. One
// thread, CPU seconds of this thread.
#include "BenchInputs.h"
#include "CgalCorefine.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PolyhedronTools.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "glue_vc/PtrArray.h"
#include "scan/ContourModel.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The photo contour of the square stone |X|, |Y| <= 150 from row 250 to
// the picture's bottom, seen at angle a, traced up the right.
std::unique_ptr<CONTOUR> StoneContour(double a)
{
    const double w = 150 * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
    const auto l = static_cast<int16_t>(std::lround(255.5 - w)), r = static_cast<int16_t>(std::lround(255.5 + w));
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = 1;
    const PIXEL_POINT corners[] = {{r, 511}, {r, 250}, {l, 250}, {l, 511}};
    c->points = {corners[0]};
    for (const PIXEL_POINT& to : corners) {
        PIXEL_POINT p = c->points.back();
        while (p.x != to.x || p.y != to.y) {
            p.x = static_cast<int16_t>(p.x + (to.x > p.x) - (to.x < p.x));
            p.y = static_cast<int16_t>(p.y + (to.y > p.y) - (to.y < p.y));
            c->points.push_back(p);
        }
    }
    auto* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -a), DEVORU(0, 0, 0), 256, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    return c;
}

std::vector<std::unique_ptr<CONTOUR>> StoneContours(int n)
{
    std::vector<std::unique_ptr<CONTOUR>> out;
    for (int k = 0; k < n; ++k)
        out.push_back(StoneContour(k * M_PI / n));
    return out;
}

double PeakMegabytes()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_maxrss) / 1024.0;
}

void ContourModelBuild(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::unique_ptr<CONTOUR>> contours = StoneContours(n);
    PtrArray in;
    for (const auto& c : contours)
        in.add(c.get());
    auto drop = [](void*, POLYHEDRON*, int) { return 0; };
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        CONTOUR_MODEL_BUILDER* b = MakeContourModelBuilder(in, drop, nullptr, static_cast<int>(state.range(1)), 4.0, 1,
                                                           nullptr, 0, nullptr, nullptr);
        while (b->step() != 1) {
        }
        delete b;
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
    state.counters["per_intersection"] = benchmark::Counter(static_cast<double>(state.iterations()) * (n - 1),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(ContourModelBuild)
    ->Name("ContourModel_Ours")
    ->ArgNames({"contours", "preview"})
    ->ArgsProduct({{8, 16, 32}, {0, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The peer starts from the same contours: their bodies are made by our
// code, as the builder makes them, and that time (the median of five
// makings, this thread's CPU) is added to each of qhalf's runs.
void ContourModelPeer(benchmark::State& state)
{
    const std::vector<std::unique_ptr<CONTOUR>> contours = StoneContours(static_cast<int>(state.range(0)));
    std::vector<PLANE> planes;
    std::vector<double> makings;
    for (int run = 0; run < 5; ++run) {
        planes.clear();
        const double start = bench::ThreadSeconds();
        for (const auto& c : contours) {
            std::unique_ptr<FaceMesh> body(MakeContourBody(*c, nullptr, 4.0, 0, 1, nullptr, nullptr, nullptr));
            for (int j = 0; body && j < body->ns; ++j)
                planes.push_back(body->sides[j].plane);
        }
        makings.push_back(bench::ThreadSeconds() - start);
    }
    std::nth_element(makings.begin(), makings.begin() + 2, makings.end());
    state.counters["bodies_ms"] = makings[2] * 1e3;
    bench::TimeQhalf(state, planes, DEVORU(0, 0, -100), makings[2]);
}
// The preview changes nothing for the peer: its rows stand beside both of
// ours.
BENCHMARK(ContourModelPeer)
    ->Name("ContourModel_Peer")
    ->ArgNames({"contours", "preview"})
    ->ArgsProduct({{8, 16, 32}, {0, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// A prism of 1,998 sides about the origin plus its caps, turned by the spin.
std::unique_ptr<FaceMesh> RoundPrism(const SPIN& spin)
{
    CONTOUR_POLYGON circle;
    circle.count = 1998;
    for (int i = 0; i <= circle.count; ++i) {
        const double a = 2 * M_PI * (i % circle.count) / circle.count;
        circle.points.push_back(DEVORU2(std::cos(a), std::sin(a)));
    }
    auto mesh = std::make_unique<FaceMesh>();
    InitContourPrism(*mesh, BASIS(spin, DEVORU(0, 0, 0), 1, 0), circle, 1.5, nullptr);
    return mesh;
}

struct CrossedPrisms {
    std::unique_ptr<FaceMesh> a = RoundPrism(SPIN(DEVORU(0, 0, 1), 0));
    std::unique_ptr<FaceMesh> b = RoundPrism(SPIN(DEVORU(0, 0, 1), M_PI / 2));
};

void IntersectByMesh(benchmark::State& state)
{
    const CrossedPrisms prisms;
    const std::unique_ptr<POLYHEDRON> a(FaceMeshToPolyhedron(prisms.a.get())), b(FaceMeshToPolyhedron(prisms.b.get()));
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        std::unique_ptr<POLYHEDRON> common(IntersectPolyhedraByMesh(*a, *b));
        state.SetIterationTime(bench::ThreadSeconds() - start);
        benchmark::DoNotOptimize(common.get());
    }
    state.counters["sides"] = a->sideCount;
}
BENCHMARK(IntersectByMesh)->Name("IntersectPolyhedraByMesh_Ours")->Unit(benchmark::kMillisecond)->UseManualTime();

// The body's sides as triangle fans (each side is convex).
bench::TriangleMesh Triangles(const POLYHEDRON& body)
{
    bench::TriangleMesh mesh;
    for (int i = 0; i < body.vertexCount; ++i)
        mesh.points.insert(mesh.points.end(), {body.vertices[i].x, body.vertices[i].y, body.vertices[i].z});
    for (int s = 0; s < body.sideCount; ++s) {
        const uint16_t* loop = body.sides[s].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int j = 1; j + 1 < n; ++j)
            mesh.triangles.insert(mesh.triangles.end(), {loop[0], loop[j], loop[j + 1]});
    }
    return mesh;
}

void IntersectPeer(benchmark::State& state)
{
    const CrossedPrisms prisms;
    const std::unique_ptr<POLYHEDRON> a(FaceMeshToPolyhedron(prisms.a.get())), b(FaceMeshToPolyhedron(prisms.b.get()));
    const bench::TriangleMesh first = Triangles(*a), second = Triangles(*b);
    std::size_t faces = 0;
    for (auto _ : state) {
        const double took = bench::CgalIntersectionSeconds(first, second, faces);
        if (took < 0) {
            state.SkipWithError("CGAL's corefinement is not built in or failed");
            break;
        }
        state.SetIterationTime(took);
    }
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(IntersectPeer)->Name("IntersectPolyhedraByMesh_Peer")->Unit(benchmark::kMillisecond)->UseManualTime();

void IntersectConvex(benchmark::State& state)
{
    const CrossedPrisms prisms;
    const std::unique_ptr<POLYHEDRON> a(FaceMeshToPolyhedron(prisms.a.get())), b(FaceMeshToPolyhedron(prisms.b.get()));
    b->computeSidePlanes();
    std::vector<PLANE> planes;
    for (int j = 0; j < b->sideCount; ++j)
        planes.push_back(b->sides[j].plane);
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        std::unique_ptr<POLYHEDRON> common(CutPolyhedron(*a, static_cast<int>(planes.size()), planes.data()));
        state.SetIterationTime(bench::ThreadSeconds() - start);
        benchmark::DoNotOptimize(common.get());
    }
}
BENCHMARK(IntersectConvex)->Name("IntersectConvex_Ours")->Unit(benchmark::kMillisecond)->UseManualTime();

void IntersectConvexPeer(benchmark::State& state)
{
    const CrossedPrisms prisms;
    std::vector<PLANE> planes;
    for (const FaceMesh* m : {prisms.a.get(), prisms.b.get()})
        for (int j = 0; j < m->ns; ++j)
            planes.push_back(m->sides[j].plane);
    bench::TimeQhalf(state, planes, DEVORU(0, 0, 0));
}
BENCHMARK(IntersectConvexPeer)
    ->Name("IntersectConvex_Peer")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
