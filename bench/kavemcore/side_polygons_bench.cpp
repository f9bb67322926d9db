// Point tests on side polygons, the side grid and exits from a non-convex
// body; with CGAL present, its polygon and AABB-tree answers to the same
// inputs beside ours.
#include "optimise/PolyhedronRays.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#ifdef KAVEM_BENCH_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

// Times the point-in-side test, the ray-against-side test, the building and walking of a side
// grid, and rays leaving a star-shaped body. The bodies are made in code: an outline becomes a
// prism, and a torus of quads serves as the larger closed mesh. Query points and ray directions
// come from generators with fixed seeds and are prepared before the timed loops. The CGAL variants
// use the same outline, point and ray builders, so their times can be set against the matching
// ones here.
constexpr double kPi = 3.14159265358979323846;

// A prism over an outline (counter-clockwise) from z = 0 to 1: bottom,
// top, then one wall per outline edge.
std::unique_ptr<POLYHEDRON> Prism(const std::vector<DEVORU2>& outline)
{
    // Corners 0 to n - 1 are the bottom and n to 2n - 1 the top, so corner i has its twin at n +
    // i. The largest index, 2n - 1, must stay below 0xFFFF, which ends the list.
    const auto n = static_cast<uint16_t>(outline.size());
    // Each side is its corner indices with the first one repeated to close the loop. For n = 4 the
    // bottom is 0 3 2 1 0, the top 4 5 6 7 4 and the first wall 0 1 5 4 0.
    std::vector<uint16_t> loops;
    loops.push_back(0);
    // The bottom runs backwards through the outline so that it, like the top and the walls, is
    // counter-clockwise seen from outside the body.
    for (uint16_t i = n - 1; i >= 1; --i)
        loops.push_back(i);
    loops.push_back(0);
    for (uint16_t i = 0; i < n; ++i)
        loops.push_back(n + i);
    loops.push_back(n);
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t j = (i + 1) % n;
        loops.insert(loops.end(), {i, j, static_cast<uint16_t>(n + j), static_cast<uint16_t>(n + i), i});
    }
    loops.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (uint16_t i = 0; i < n; ++i) {
        p->vertices[i] = DEVORU(outline[i].x, outline[i].y, 0);
        p->vertices[n + i] = DEVORU(outline[i].x, outline[i].y, 1);
    }
    // The planes depend on the corner positions, so the vertices must be filled in first.
    p->computeSidePlanes();
    return p;
}

// A regular polygon of n corners (convex), or a star of n points whose
// inner corners lie at 0.4 (concave).
std::vector<DEVORU2> Outline(int n, bool star)
{
    std::vector<DEVORU2> points;
    // A 16-point star has 32 corners, as many as the 32-gon, so the two cases differ in shape and
    // not in size. In the star, corner 1 lies at 11.25 degrees and radius 0.4, between corners 0
    // and 2 at radius 1.
    const int corners = star ? 2 * n : n;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * kPi * i / corners;
        const double r = star && (i & 1) ? 0.4 : 1.0;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// Points of the top side's plane, half of them inside the outline (by the
// polygon's own answer), the same for every run.
std::vector<DEVORU> TopPoints(SIDE_POLYGON& top, size_t count)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-1.1, 1.1);
    std::vector<DEVORU> inside;
    std::vector<DEVORU> outside;
    // Draws until both lists hold count / 2 points; whichever fills first keeps growing, and its
    // surplus is dropped below.
    while (inside.size() < count / 2 || outside.size() < count / 2) {
        const DEVORU P(coordinate(random), coordinate(random), 1);
        (SidePolygonHolds(top, P) ? inside : outside).push_back(P);
    }
    std::vector<DEVORU> points;
    for (size_t i = 0; i < count / 2; ++i) {
        // Inside and outside points alternate, so a pass over the result gives both answers equal
        // weight.
        points.push_back(inside[i]);
        points.push_back(outside[i]);
    }
    return points;
}

// The top side of the convex 32-gon prism or the 16-point star prism, as a
// copy set, with its query points.
struct TopSide {
    explicit TopSide(bool star) : prism(Prism(Outline(star ? 16 : 32, star)))
    {
        set.attach(prism.get());
        // Side 1 is the top because Prism writes the bottom loop first. The timed loops wrap their
        // index with & 4095, so this count and that mask must change together.
        points = TopPoints(*set.polygon(1), 4096);
    }
    // Declared before the set, and so destroyed after it, because the set is attached to this body
    // by raw pointer.
    std::unique_ptr<POLYHEDRON> prism;
    SidePolygonSet set;
    std::vector<DEVORU> points;
};

// range(0): 0 the convex 32-gon, 1 the 16-point star (triangles).
void SidePolygonContainsPerCall(benchmark::State& state)
{
    const bool star = state.range(0) != 0;
    TopSide side(star);
    // The polygon is looked up once here, which leaves only the containment test in the timed
    // loop.
    SIDE_POLYGON* top = side.set.polygon(1);
    const std::vector<DEVORU>& points = side.points;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SidePolygonContains(top, points[i]));
        i = (i + 1) & 4095;
    }
    state.SetLabel(star ? "star, triangles" : "convex, edges");
}

void IntersectRayWithSetSidePerCall(benchmark::State& state)
{
    const bool star = state.range(0) != 0;
    TopSide side(star);
    const std::vector<DEVORU>& points = side.points;
    size_t i = 0;
    double t = 0;
    for (auto _ : state) {
        // Starts half a unit below the query point and goes straight up, so the ray meets the
        // top's plane at that point. Half of the rays therefore hit the side and half pass outside
        // its outline.
        const DEVORU origin(points[i].x, points[i].y, 0.5);
        benchmark::DoNotOptimize(IntersectRayWithSetSide(&t, side.set, 1, DEVORU(0, 0, 1), origin));
        i = (i + 1) & 4095;
    }
    state.SetLabel(star ? "star, triangles" : "convex, edges");
}

#ifdef KAVEM_BENCH_CGAL
typedef CGAL::Simple_cartesian<double> Kernel;

void CgalBoundedSidePerCall(benchmark::State& state)
{
    const bool star = state.range(0) != 0;
    const TopSide side(star);
    CGAL::Polygon_2<Kernel> polygon;
    // Rebuilds the outline that TopSide used; star and corner count must match its constructor, or
    // the queries would no longer be split evenly.
    for (const DEVORU2& p : Outline(star ? 16 : 32, star))
        polygon.push_back(Kernel::Point_2(p.x, p.y));
    std::vector<Kernel::Point_2> queries;
    for (const DEVORU& P : side.points)
        queries.emplace_back(P.x, P.y);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(polygon.bounded_side(queries[i]));
        i = (i + 1) & 4095;
    }
    state.SetLabel(star ? "CGAL star" : "CGAL convex");
}
BENCHMARK(CgalBoundedSidePerCall)->Arg(0)->Arg(1);
#endif

BENCHMARK(SidePolygonContainsPerCall)->Arg(0)->Arg(1);
BENCHMARK(IntersectRayWithSetSidePerCall)->Arg(0)->Arg(1);

// A closed torus of about `sides` quads.
std::unique_ptr<POLYHEDRON> Torus(int sides)
{
    // About twice as many columns as rows. 5000 sides give 100 by 50 exactly; 500 give 31 by 16,
    // which is 496, so the counters report the real side count.
    const int columns = std::max(4, static_cast<int>(std::sqrt(2.0 * sides)));
    const int rows = std::max(3, sides / columns);
    std::vector<uint16_t> loops;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The modulo joins the last row and column to the first, which closes the surface.
            // There are as many vertices as sides, so rows * columns must stay below 0xFFFF; the
            // largest run has 316 * 158 = 49928.
            const auto at = [&](int rr, int cc) { return static_cast<uint16_t>((rr % rows) * columns + cc % columns); };
            loops.insert(loops.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c), at(r, c)});
        }
    loops.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Corners of one row share a height and lie on a circle about the z axis, so each quad
            // is a flat trapezoid and has a true plane.
            const double u = 2 * kPi * c / columns;
            const double v = 2 * kPi * r / rows;
            p->vertices[r * columns + c] =
                DEVORU((2 + 0.5 * std::cos(v)) * std::cos(u), (2 + 0.5 * std::cos(v)) * std::sin(u), 0.5 * std::sin(v));
        }
    p->computeSidePlanes();
    return p;
}

long PeakKilobytes()
{
    // Linux gives ru_maxrss in kilobytes. It never falls during the process, so a small run after
    // a large one would still show the large one's peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// range(0): sides of the torus.
void SideGridBuild(benchmark::State& state)
{
    const auto torus = Torus(static_cast<int>(state.range(0)));
    double kept = 0;
    for (auto _ : state) {
        // A new grid for each pass, so every build starts from nothing.
        SideGrid grid;
        benchmark::DoNotOptimize(grid.build(torus.get(), SIDE_GRID_TARGET_CELLS));
        state.PauseTiming();
        // Adds up the grid's pointer table and its lists with the clock stopped. Each pass starts
        // the sum afresh, so the counter describes one grid.
        kept = static_cast<double>(grid.cellCount) * sizeof(uint16_t*);
        for (int c = 0; c < grid.cellCount; ++c)
            for (const uint16_t* list = grid.cell(c); list; list = nullptr) {
                // A list ends where its first entry comes again; an empty cell has a null list and
                // is skipped. For 7 9 12 7 the length is 3, and the closing entry makes it 4
                // entries, or 8 bytes.
                int length = 1;
                while (list[length] != list[0])
                    ++length;
                kept += (length + 1) * sizeof(uint16_t);
            }
        state.ResumeTiming();
    }
    state.counters["sides"] = torus->sideCount;
    state.counters["grid_kB"] = kept / 1024;
    // The process's peak so far, which the build's working lists raise.
    state.counters["peak_rss_kB"] = static_cast<double>(PeakKilobytes());
}
BENCHMARK(SideGridBuild)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void SideGridTraversePerRay(benchmark::State& state)
{
    const auto torus = Torus(5000);
    SideGrid grid;
    grid.build(torus.get(), SIDE_GRID_TARGET_CELLS);
    std::vector<uint32_t> cells(grid.traverseCapacity());
    std::mt19937_64 random(11);
    std::normal_distribution<double> normal;
    std::vector<DEVORU> dirs(1024);
    // Three independent normal values give directions spread evenly over the sphere; their lengths
    // vary.
    for (DEVORU& d : dirs)
        d = DEVORU(normal(random), normal(random), normal(random));
    // The torus's centre in cell units from the grid's corner. One divisor serves all three axes,
    // which relies on cubic cells and leaves the ray directions valid unscaled.
    const DEVORU start = (DEVORU(0, 0, 0) - grid.origin) / grid.cellSize.x;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.traverse(cells.data(), static_cast<int>(cells.size()), start, dirs[i]));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(SideGridTraversePerRay);

// Rays from the star prism's centre in fixed directions of the plane
// z = 0.5 (each leaves through one wall).
std::vector<DEVORU> StarRays(size_t count)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> angle(0, 2 * kPi);
    std::vector<DEVORU> dirs;
    for (size_t i = 0; i < count; ++i) {
        const double a = angle(random);
        // The slight rise keeps rays off the horizontal. The farthest corner is at distance 1, so
        // a ray from height 0.5 leaves at 0.55 or lower, through a wall and not the top.
        dirs.emplace_back(std::cos(a), std::sin(a), 0.05);
    }
    return dirs;
}

void ShootRaysOutPerRay(benchmark::State& state)
{
    const auto star = Prism(Outline(16, true));
    // The order lives outside the timed loop, so each call begins with the arrangement the
    // previous one left.
    std::vector<int> order(star->sideCount);
    std::iota(order.begin(), order.end(), 0);
    const std::vector<DEVORU> dirs = StarRays(1024);
    std::vector<double> t(dirs.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ShootRaysOut(t.data(), star.get(), order.data(), dirs.data(),
                                              static_cast<int>(dirs.size()), DEVORU(0, 0, 0.5)));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dirs.size()));
}
BENCHMARK(ShootRaysOutPerRay);

#ifdef KAVEM_BENCH_CGAL
void CgalFirstIntersectionPerRay(benchmark::State& state)
{
    typedef Kernel::Triangle_3 Triangle;
    typedef std::vector<Triangle>::iterator Iterator;
    typedef CGAL::AABB_triangle_primitive<Kernel, Iterator> Primitive;
    typedef CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>> Tree;
    // The star prism as triangles: walls split in two, top and bottom
    // fanned from their centres (the star is star-shaped about them).
    const std::vector<DEVORU2> outline = Outline(16, true);
    const size_t n = outline.size();
    std::vector<Triangle> triangles;
    for (size_t i = 0; i < n; ++i) {
        const DEVORU2& a = outline[i];
        const DEVORU2& b = outline[(i + 1) % n];
        const Kernel::Point_3 a0(a.x, a.y, 0), b0(b.x, b.y, 0), a1(a.x, a.y, 1), b1(b.x, b.y, 1);
        // Each outline edge gives four triangles, two for its wall and one in each fan, all turned
        // to face outwards; 32 edges make 128.
        triangles.emplace_back(a0, b0, b1);
        triangles.emplace_back(a0, b1, a1);
        triangles.emplace_back(Kernel::Point_3(0, 0, 0), b0, a0);
        triangles.emplace_back(Kernel::Point_3(0, 0, 1), a1, b1);
    }
    // The tree's primitives hold iterators into the vector, so it must be complete before this and
    // stay unchanged while the tree is used.
    Tree tree(triangles.begin(), triangles.end());
    tree.accelerate_distance_queries();
    const std::vector<DEVORU> dirs = StarRays(1024);
    const Kernel::Point_3 origin(0, 0, 0.5);
    for (auto _ : state)
        for (const DEVORU& d : dirs)
            benchmark::DoNotOptimize(tree.first_intersection(Kernel::Ray_3(origin, Kernel::Vector_3(d.x, d.y, d.z))));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dirs.size()));
}
BENCHMARK(CgalFirstIntersectionPerRay);
#endif

}  // namespace
