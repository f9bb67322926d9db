// The local placement search over the pomarel benchmark's scene (the
// default brilliant in the cut octahedral rough with its obstacles), run
// to its end from a diamond of radius 0.5: trial moves per second and the
// final scale, the same on every run. Line crossings of the rough and of a
// 300-side star prism per line, compared with CGAL's AABB tree
// all_intersections over the triangulated bodies when CGAL is present.
#include "PomarelBenchScene.h"
#include "crystal/LineCrossings.h"
#include "crystal/LocalPlacement.h"
#include "crystal/VornMoves.h"
#include "optimise/PomarelShoot.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// Built on the first call and then shared by every benchmark here. It is handed out as mutable, so
// a change made by one run would carry over into the next.
Scene& TheScene()
{
    static Scene scene = MakeScene();
    return scene;
}

// Both fields stay zero when the starting diamond cannot grow.
struct Run {
    double scale = 0;
    long long trials = 0;
};

// One search: grow, then the local task with every single and pair code.
Run LocalSearch(Scene& s)
{
    PomarelContext pomarel;
    Prepare(pomarel, s);
    int codes[128];
    // The single codes fill the first n entries and the pair codes follow directly, so both
    // builders must together fit in the 128 entries.
    const int n = BuildDirectionCodes(codes, 0x3F);
    BuildPairDirectionCodes(codes + n, 0x3F);
    VornContext context;
    context.current = BASIS(s.placements[0], 0);
    // Must follow the assignment of current, which would otherwise overwrite the starting scale.
    context.current.scale = 0.5;
    context.step = 0.05;
    context.moveUnit = 1.0;
    context.momentum = 0.5;
    context.fitCallback = &PomarelFit;
    // The context keeps plain pointers to pomarel and codes; both are declared before it and so
    // outlive it.
    context.fitContext = &pomarel;
    context.directionCodes = codes;
    Run run;
    if (!context.grow())
        return run;
    LocalPlacementTask task(&context, 0.001, 2.0, false);
    task.step();
    // The size is split between two placements, so neither scale alone is the result: 1.1 over a
    // base of 0.5 means 0.55.
    run.scale = context.current.scale * context.base.scale;
    run.trials = task.trials;
    return run;
}

void LocalPlacementToTheEnd(benchmark::State& state)
{
    // Installed before TheScene(), whose first call builds the scene.
    SetFacetDescriptionProvider(SidePolygonService());
    Scene& s = TheScene();
    // An untimed reference run. The timed runs are compared with it by exact equality, so the
    // slightest difference in scale or trial count turns the same counter to 0; its own trials are
    // left out of the rate.
    const Run first = LocalSearch(s);
    long long trials = 0;
    bool same = true;
    for (auto _ : state) {
        const Run run = LocalSearch(s);
        trials += run.trials;
        same = same && run.scale == first.scale && run.trials == first.trials;
    }
    state.counters["trials/s"] = benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
    state.counters["scale"] = first.scale;
    state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(LocalPlacementToTheEnd)->Unit(benchmark::kMillisecond);

constexpr int LINES = 2000;

// Entry i of one list belongs with entry i of the other.
struct Lines {
    std::vector<DEVORU> origins, directions;
};

// Lines through points of the box [-1, 1]^3 (about the body) in random
// directions, seed 2171.
Lines MakeLines(const DEVORU& centre)
{
    std::mt19937_64 g(2171);
    Lines lines;
    for (int i = 0; i < LINES; ++i) {
        // The factor 0.2 applies to the offset alone: a draw of 0.75 on one axis moves the origin
        // 0.1 from the centre.
        lines.origins.push_back(centre + DEVORU(2 * Unit(g) - 1, 2 * Unit(g) - 1, 2 * Unit(g) - 1) * 0.2);
        DEVORU d(Unit(g) - 0.5, Unit(g) - 0.5, Unit(g) - 0.5);
        // A direction close to zero defines no line, so the z axis replaces it. Other directions
        // keep their length, so line parameters are not distances.
        if (abs(d) < 1e-3)
            d = DEVORU(0, 0, 1);
        lines.directions.push_back(d);
    }
    return lines;
}

// The pointer is borrowed from the scene. Use the same index for BodyCentre, or the lines gather
// about the other body.
POLYHEDRON* Body(Scene& s, int which)
{
    return which == 0 ? s.rough.get() : s.bodies[0].get();
}

DEVORU BodyCentre(Scene& s, int which)
{
    return which == 0 ? DEVORU(0, 0, 0) : s.bodyCentres[0] + DEVORU(0, 0, 0.06);
}

void LineCrossingsPerLine(benchmark::State& state)
{
    SetFacetDescriptionProvider(SidePolygonService());
    Scene& s = TheScene();
    POLYHEDRON* body = Body(s, static_cast<int>(state.range(0)));
    const Lines lines = MakeLines(BodyCentre(s, static_cast<int>(state.range(0))));
    std::vector<double> t;
    size_t crossings = 0;
    for (auto _ : state) {
        // Reset on every pass, so the counter after the loop describes one pass over the lines and
        // not the sum of all passes.
        crossings = 0;
        for (int i = 0; i < LINES; ++i) {
            // Cleared for each line so that its size counts this line's crossings alone, while the
            // capacity is reused.
            t.clear();
            IntersectLineWithPolyhedron(t, body, lines.origins[i], lines.directions[i]);
            crossings += t.size();
        }
        benchmark::DoNotOptimize(crossings);
    }
    state.counters["crossings/line"] = static_cast<double>(crossings) / LINES;
    state.counters["sides"] = body->sideCount;
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(LineCrossingsPerLine)->Arg(0)->Arg(1);

#ifdef KAVEM_BENCH_CGAL
void PeerLineCrossingsPerLine(benchmark::State& state)
{
    typedef CGAL::Simple_cartesian<double> Kernel;
    typedef Kernel::Triangle_3 Triangle;
    typedef std::vector<Triangle>::iterator Iterator;
    typedef CGAL::AABB_triangle_primitive<Kernel, Iterator> Primitive;
    typedef CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>> Tree;
    typedef Tree::Intersection_and_primitive_id<Kernel::Line_3>::Type Hit;
    Scene& s = TheScene();
    const int which = static_cast<int>(state.range(0));
    POLYHEDRON* body = Body(s, which);
    auto point = [](const DEVORU& p) { return Kernel::Point_3(p.x, p.y, p.z); };
    // Convex sides fanned from their first vertex, the star's caps from its
    // centre line.
    std::vector<Triangle> triangles;
    for (int side = 0; side < body->sideCount; ++side) {
        const uint16_t* loop = body->sides[side].loop;
        // The loop holds one entry more than the side has corners, so loop[n] can still be read
        // and closes the ring.
        const int n = SideLoopLength(loop) - 1;
        // A star cap is not convex, so a fan from one of its corners could leave the outline.
        // Fanning from the centre line gives n triangles, 300 for a cap of 300 corners, and takes
        // the height from the first corner, which needs a level cap.
        if (which == 1 && n > 4) {
            const DEVORU& c = s.bodyCentres[0];
            const DEVORU fan(c.x, c.y, body->vertices[loop[0]].z);
            for (int k = 0; k < n; ++k)
                triangles.emplace_back(point(fan), point(body->vertices[loop[k]]), point(body->vertices[loop[k + 1]]));
        } else {
            // A convex side gives n - 2 triangles, so a quadrilateral gives 2.
            for (int k = 1; k + 1 < n; ++k)
                triangles.emplace_back(point(body->vertices[loop[0]]), point(body->vertices[loop[k]]),
                                       point(body->vertices[loop[k + 1]]));
        }
    }
    // The tree refers to the triangles through iterators, so the vector must not change from here
    // on.
    Tree tree(triangles.begin(), triangles.end());
    // Without this call the tree would be built at the first query, inside the timed loop.
    tree.build();
    const Lines lines = MakeLines(BodyCentre(s, which));
    std::vector<Hit> hits;
    size_t crossings = 0;
    for (auto _ : state) {
        crossings = 0;
        for (int i = 0; i < LINES; ++i) {
            hits.clear();
            const DEVORU& o = lines.origins[i];
            const DEVORU& d = lines.directions[i];
            tree.all_intersections(Kernel::Line_3(point(o), Kernel::Vector_3(d.x, d.y, d.z)),
                                   std::back_inserter(hits));
            // Hits count triangles, not points: a line through an edge shared by two triangles
            // adds 2.
            crossings += hits.size();
        }
        benchmark::DoNotOptimize(crossings);
    }
    state.counters["crossings/line"] = static_cast<double>(crossings) / LINES;
    state.counters["triangles"] = static_cast<double>(triangles.size());
    state.SetLabel("CGAL");
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(PeerLineCrossingsPerLine)->Arg(0)->Arg(1);
#endif

}  // namespace

