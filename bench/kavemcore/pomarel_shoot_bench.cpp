// The pomarel search over the default brilliant (57 sides) in an
// octahedral rough cut by two layer planes, with an obstacle merged from
// 10 non-convex bodies (300 sides each), 5 convex inclusions, 50 points
// and 5 spheres, along 1000 seeded placements moved as the placement
// search moves them (shifts of 1e-3 of the size, turns of 0.1 degrees).
// Shoots per second warm (one context) and cold (a new context per
// shoot), with and without the side grid; a brute-force reference checks
// every warm answer. The vertex pass alone is compared with CGAL's AABB
// tree over the triangulated rough and obstacle when CGAL is present.
#include "PomarelBenchScene.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Octahedron.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"
#include "optimise/PomarelShoot.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

using namespace pomarel_bench;

Scene& GriddedScene()
{
    static Scene scene = MakeScene();
    return scene;
}

Scene& PlainScene()
{
    static Scene scene = MakeScene();
    return scene;
}

// ---------------------------------------------------------------------------
// The reference: every vertex ray against every side of the rough and the
// obstacle bodies, every point and sphere against the diamond's sides, and
// every bone against the diamond's gauge along it.
double Reference(PomarelContext& context, const CONFORM& placement)
{
    const POLYHEDRON& d = *context.diamond;
    const MATRIX rotation(placement.spin), inverse(~placement.spin);
    const DEVORU& c = placement.shift;
    auto toDiamond = [&](const DEVORU& p) { return (inverse | (p - c)) / placement.scale; };
    std::vector<POLYHEDRON*> bodies{context.model};
    for (int i = 0; i < context.obstacleCount(); ++i)
        bodies.push_back(context.obstacleBody(i));
    double k = 1e6;
    for (int v = 0; v < d.vertexCount; ++v) {
        const DEVORU dir = placement.scale * (rotation | d.vertices[v]);
        double nearest = -1;
        for (POLYHEDRON* body : bodies)
            for (int s = 0; s < body->sideCount; ++s) {
                const PLANE& plane = body->sides[s].plane;
                const double along = plane.normal | dir;
                if (along <= 0)
                    continue;
                const double t = -plane.distance(c) / along;
                if (t >= 0 && (nearest < 0 || t < nearest) && SideContainsPoint(*body, s, c + dir * t))
                    nearest = t;
            }
        if (nearest < 0)
            return -1;
        k = std::min(k, nearest);
    }
    const RestrictionStore& store = context.restrictions;
    for (const RestrictionPoint& point : store.points) {
        const DEVORU q = toDiamond(point.position);
        if (point.kind == RESTRICTION_POINT) {
            k = std::min(k, vt_test::Gauge(d, q));
        } else if (point.kind == RESTRICTION_SPHERE) {
            k = std::min(k, vt_test::SphereFacePlaneFactor(d, q, point.radius / placement.scale));
        }
    }
    for (const auto& [a, b] : store.bones)
        k = std::min(k, vt_test::SegmentGauge(d, toDiamond(store.points[a].position), toDiamond(store.points[b].position)));
    return k;
}

// Outside the timing: how many answers differ from the reference by more
// than 1e-9 (relative to 1).
int Mismatches(Scene& s, const std::vector<double>& answers)
{
    PomarelContext context;
    Prepare(context, s);
    int wrong = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
        const double expected = Reference(context, s.placements[i]);
        if (expected <= 0 ? answers[i] > 0 : std::fabs(answers[i] - expected) > 1e-9 * std::max(1.0, expected))
            ++wrong;
    }
    return wrong;
}

void SelectGrid(bool grid)
{
    SetFacetDescriptionProvider(SidePolygonService());
    SetSideGridProvider(grid ? SideGridService() : nullptr);
}

void ShootWarm(benchmark::State& state)
{
    const bool grid = state.range(0) != 0;
    SelectGrid(grid);
    Scene& s = grid ? GriddedScene() : PlainScene();
    std::vector<double> answers(s.placements.size());
    PomarelContext context;
    Prepare(context, s);
    for (auto _ : state)
        for (size_t i = 0; i < s.placements.size(); ++i)
            answers[i] = context.shoot(s.placements[i], 0);
    state.counters["mismatches"] = Mismatches(s, answers);
    state.counters["obstacle_sides"] = context.obstacle ? context.obstacle->sideCount : 0;
    state.counters["bones"] = static_cast<double>(context.restrictions.bones.size());
    state.counters["k_first"] = answers.front();
    state.SetLabel(grid ? "warm, grid" : "warm, no grid");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.placements.size()));
    SelectGrid(true);
}
BENCHMARK(ShootWarm)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void ShootCold(benchmark::State& state)
{
    const bool grid = state.range(0) != 0;
    SelectGrid(grid);
    Scene& s = grid ? GriddedScene() : PlainScene();
    const int n = 50;
    std::vector<double> answers(n);
    for (auto _ : state)
        for (int i = 0; i < n; ++i) {
            PomarelContext context;
            Prepare(context, s);
            answers[i] = context.shoot(s.placements[i], 0);
        }
    std::vector<double> warm(n);
    {
        PomarelContext context;
        Prepare(context, s);
        for (int i = 0; i < n; ++i)
            warm[i] = context.shoot(s.placements[i], 0);
    }
    int differ = 0;
    for (int i = 0; i < n; ++i)
        differ += std::fabs(warm[i] - answers[i]) > 1e-12;
    state.counters["differ_from_warm"] = differ;
    state.SetLabel(grid ? "cold, grid" : "cold, no grid");
    state.SetItemsProcessed(state.iterations() * n);
    SelectGrid(true);
}
BENCHMARK(ShootCold)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The global vertex pass alone over the rough and the obstacle.
void VertexPass(benchmark::State& state)
{
    SelectGrid(true);
    Scene& s = GriddedScene();
    PomarelContext context;
    Prepare(context, s);
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const CONFORM& placement : s.placements) {
            context.vertexDone.assign(context.vertexCount, 0);
            sum += context.shootVertices(placement, 1e6, 0, true);
        }
    }
    state.counters["mean_k"] = sum / PLACEMENTS;
    state.SetItemsProcessed(state.iterations() * PLACEMENTS);
}
BENCHMARK(VertexPass)->Unit(benchmark::kMillisecond);

#ifdef KAVEM_BENCH_CGAL
void PeerVertexPass(benchmark::State& state)
{
    typedef CGAL::Simple_cartesian<double> Kernel;
    typedef Kernel::Triangle_3 Triangle;
    typedef std::vector<Triangle>::iterator Iterator;
    typedef CGAL::AABB_triangle_primitive<Kernel, Iterator> Primitive;
    typedef CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>> Tree;
    Scene& s = GriddedScene();
    auto point = [](const DEVORU& p) { return Kernel::Point_3(p.x, p.y, p.z); };
    std::vector<Triangle> triangles;
    // Convex sides fanned from their first vertex; the stars' caps from
    // their centres (they are star-shaped about them), walls split.
    auto addBody = [&](const POLYHEDRON& body, const DEVORU* centre, double height) {
        for (int side = 0; side < body.sideCount; ++side) {
            const uint16_t* loop = body.sides[side].loop;
            const int n = SideLoopLength(loop) - 1;
            if (centre && n > 4) {
                const DEVORU fan = *centre + DEVORU(0, 0, body.vertices[loop[0]].z - centre->z);
                for (int k = 0; k < n; ++k)
                    triangles.emplace_back(point(fan), point(body.vertices[loop[k]]), point(body.vertices[loop[k + 1]]));
            } else {
                for (int k = 1; k + 1 < n; ++k)
                    triangles.emplace_back(point(body.vertices[loop[0]]), point(body.vertices[loop[k]]),
                                           point(body.vertices[loop[k + 1]]));
            }
        }
        (void)height;
    };
    addBody(*s.rough, nullptr, 0);
    for (size_t b = 0; b < s.bodies.size(); ++b)
        addBody(*s.bodies[b], &s.bodyCentres[b], 0);
    for (auto& body : s.convex)
        addBody(*body, nullptr, 0);
    Tree tree(triangles.begin(), triangles.end());
    tree.accelerate_distance_queries();
    const POLYHEDRON& d = *s.diamond;
    std::vector<double> peer(PLACEMENTS);
    for (auto _ : state) {
        for (int i = 0; i < PLACEMENTS; ++i) {
            const CONFORM& placement = s.placements[i];
            const MATRIX rotation(placement.spin);
            double k = 1e6;
            for (int v = 0; v < d.vertexCount; ++v) {
                const DEVORU dir = placement.scale * (rotation | d.vertices[v]);
                const auto hit = tree.first_intersection(Kernel::Ray_3(point(placement.shift), Kernel::Vector_3(dir.x, dir.y, dir.z)));
                if (!hit)
                    continue;
                if (const Kernel::Point_3* at = boost::get<Kernel::Point_3>(&hit->first)) {
                    const DEVORU p(at->x(), at->y(), at->z());
                    k = std::min(k, abs(p - placement.shift) / abs(dir));
                }
            }
            peer[i] = k;
        }
    }
    // Outside the timing: agreement with our global vertex pass.
    PomarelContext context;
    Prepare(context, s);
    int agree = 0;
    for (int i = 0; i < PLACEMENTS; ++i) {
        context.vertexDone.assign(context.vertexCount, 0);
        agree += std::fabs(context.shootVertices(s.placements[i], 1e6, 0, true) - peer[i]) <= 1e-9;
    }
    state.counters["agree"] = static_cast<double>(agree) / PLACEMENTS;
    state.counters["triangles"] = static_cast<double>(triangles.size());
    state.SetLabel("CGAL");
    state.SetItemsProcessed(state.iterations() * PLACEMENTS);
}
BENCHMARK(PeerVertexPass)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
