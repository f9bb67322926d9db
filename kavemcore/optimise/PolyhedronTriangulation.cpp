/*
 * Sides are split into triangles, either as a plain list in pages or as a new polyhedron built
 * from that list. For each side the loop normal decides the way: triangles and convex loops are
 * fanned, other loops go to ear clipping. The polyhedron form then gives each triangle a closed
 * loop, and makes bones and planes from those loops in that order.
 */
#include "optimise/PolyhedronTriangulation.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <algorithm>

namespace {

// Constructing the one static instance registers the triangulator during static initialisation,
// before main; the setter's parameter type picks the overload.
struct Installer {
    Installer() { SetPolyhedronTriangulator(TriangulatePolyhedron); }
};
const Installer gInstaller;

}  // namespace

namespace {

// The loop's normal by Newell's sum: its length is twice the loop's area,
// its direction the one the loop turns about.
DEVORU LoopNormal(const DEVORU* v, const uint16_t* loop, int n)
{
    // For the unit square (0,0), (1,0), (1,1), (0,1) the cross products add up to z = 2, twice its
    // area.
    DEVORU normal(0, 0, 0);
    for (int i = 0; i < n; ++i)
        normal = normal + (v[loop[i]] & v[loop[(i + 1) % n]]);
    return normal;
}

// True when no corner turns against the loop's normal.
bool LoopIsConvex(const DEVORU* v, const uint16_t* loop, int n, const DEVORU& normal)
{
    for (int i = 0; i < n; ++i) {
        const DEVORU& a = v[loop[(i + n - 1) % n]];
        const DEVORU& b = v[loop[i]];
        const DEVORU& c = v[loop[(i + 1) % n]];
        // A straight corner gives zero and still counts as convex; only a negative turn fails.
        if ((((b - a) & (c - b)) | normal) < 0)
            return false;
    }
    return true;
}

}  // namespace

int TriangulatePolyhedron(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages)
{
    int count = 0;
    TRIPLE_BUFFER ears;
    // The count is both the next free slot in pages and the result, and it moves on only after a
    // successful store.
    auto add = [&](int a, int b, int c) {
        if (!pages.set(count, a, b, c))
            return false;
        ++count;
        return true;
    };
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const uint16_t* loop = polyhedron.sides[s].loop;
        // The loop length includes the closing index, so a quadrilateral has five entries and n is
        // 4.
        const int n = SideLoopLength(loop) - 1;
        bool inside = true;
        for (int i = 0; i < n; ++i)
            inside = inside && loop[i] < polyhedron.vertexCount;
        if (!inside || n < 3)
            continue;
        const DEVORU normal = LoopNormal(polyhedron.vertices, loop, n);
        bool fitted = true;
        if (n == 3 || LoopIsConvex(polyhedron.vertices, loop, n, normal)) {
            // A loop of n corners gives n - 2 triangles; five corners give (0 1 2), (0 2 3) and (0
            // 3 4).
            for (int k = 2; k < n && fitted; ++k)
                fitted = add(loop[0], loop[k - 1], loop[k]);
        } else {
            // A fan from a corner could leave the side: its ears stay inside.
            ears.setCount(0);
            // The ear buffer is shared by all sides and is emptied first, so that triangles of an
            // earlier side are not added again.
            EarClipLoop(polyhedron.vertices, loop, n, normal, ears);
            for (uint32_t t = 0; t < ears.count && fitted; ++t)
                fitted = add(ears.data[t].index[0], ears.data[t].index[1], ears.data[t].index[2]);
        }
        // A partial list is never handed out: the pages are emptied along with the failure answer.
        if (!fitted) {
            pages.clear();
            return -1;
        }
    }
    return count;
}

POLYHEDRON* TriangulatePolyhedron(const POLYHEDRON& polyhedron)
{
    TRIANGLE_PAGES pages;
    const int count = TriangulatePolyhedron(polyhedron, pages);
    constexpr int kLimit = 0xFFFF;
    if (count < 0 || count > kLimit)
        return nullptr;
    // A closed surface of n triangles has 3n / 2 bones; an open one up to 3n.
    const int boneRoom = std::min(3 * count, kLimit);
    auto* copy = new POLYHEDRON(polyhedron.vertexCount, boneRoom, count);
    std::copy(polyhedron.vertices, polyhedron.vertices + polyhedron.vertexCount, copy->vertices);
    for (int t = 0; t < count; ++t) {
        const uint32_t* corners = pages.triangle(t);
        // The fourth entry repeats the first to close the loop.
        copy->sides[t].loop = new uint16_t[4]{static_cast<uint16_t>(corners[0]), static_cast<uint16_t>(corners[1]),
                                              static_cast<uint16_t>(corners[2]), static_cast<uint16_t>(corners[0])};
    }
    // Bones are derived from the loops, so all loops must be in place; a negative answer means the
    // copy is unusable and it is deleted.
    if (copy->makeBones() < 0) {
        delete copy;
        return nullptr;
    }
    copy->computeSidePlanes();
    return copy;
}

bool IsTriangulated(const POLYHEDRON& polyhedron)
{
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const uint16_t* loop = polyhedron.sides[s].loop;
        // Four entries stand for three corners and the closing index.
        if (!loop || SideLoopLength(loop) != 4 || loop[0] == loop[1] || loop[0] == loop[2])
            return false;
    }
    return true;
}
