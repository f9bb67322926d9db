#include "Geometry/polyhedron/PolyhedronRepair.h"

#include "Geometry/polyhedron/FacetSmoothing.h"
#include "Geometry/polyhedron/SideLoops.h"

#include "Geometry/base/Arrays.h"
#include "Geometry/base/EdgeLoops.h"
#include "Geometry/numeric/space/MinAreaTriangulation.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <memory>
#include <numeric>

namespace {

constexpr double kOnPlane = 1e-9;

// The corners within kOnPlane of the plane, one by one.
size_t CornersOnPlaneOneByOne(size_t n, const double* xs, const double* ys, const double* zs, const PLANE& plane,
                              size_t* on)
{
    const double nx = plane.normal.x, ny = plane.normal.y, nz = plane.normal.z, d = plane.d;
    size_t count = 0;
    for (size_t c = 0; c < n; ++c) {
        on[count] = c;
        count += std::fabs((nx * xs[c] + ny * ys[c] + nz * zs[c]) + d) < kOnPlane;
    }
    return count;
}

#if defined(__x86_64__)
// As above, eight corners a step, with the same operations in each lane.
__attribute__((target("avx512f"))) size_t CornersOnPlaneWidest(size_t n, const double* xs, const double* ys,
                                                               const double* zs, const PLANE& plane, size_t* on)
{
    const __m512d nx = _mm512_set1_pd(plane.normal.x), ny = _mm512_set1_pd(plane.normal.y);
    const __m512d nz = _mm512_set1_pd(plane.normal.z), d = _mm512_set1_pd(plane.d);
    const __m512d limit = _mm512_set1_pd(kOnPlane);
    size_t count = 0;
    for (size_t c = 0; c < n; c += 8) {
        const __mmask8 lanes = n - c >= 8 ? __mmask8(0xFF) : __mmask8((1u << (n - c)) - 1);
        const __m512d x = _mm512_maskz_loadu_pd(lanes, xs + c);
        const __m512d y = _mm512_maskz_loadu_pd(lanes, ys + c);
        const __m512d z = _mm512_maskz_loadu_pd(lanes, zs + c);
        const __m512d xy = _mm512_add_pd(_mm512_mul_pd(nx, x), _mm512_mul_pd(ny, y));
        const __m512d sum = _mm512_add_pd(xy, _mm512_mul_pd(nz, z));
        const __m512d value = _mm512_abs_pd(_mm512_add_pd(sum, d));
        for (unsigned hits = _mm512_mask_cmp_pd_mask(lanes, value, limit, _CMP_LT_OQ); hits; hits &= hits - 1)
            on[count++] = c + static_cast<size_t>(__builtin_ctz(hits));
    }
    return count;
}
#endif

} // namespace

size_t CornersOnPlane(size_t n, const double* xs, const double* ys, const double* zs, const PLANE& plane, size_t* on)
{
#if defined(__x86_64__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (widest)
        return CornersOnPlaneWidest(n, xs, ys, zs, plane, on);
#endif
    return CornersOnPlaneOneByOne(n, xs, ys, zs, plane, on);
}

namespace {

constexpr double kFoldTolerance = 1e-9;
constexpr double kApexDistance = 0.001;
constexpr double kSpikeTolerance = 1e-9;

// Sides whose loops the mesh views without owning them (those of the
// repair's input): a nonzero entry of borrowed. An edit stores the side's
// own loop; the one viewed is left as it is. lengths holds every side's
// BoundedSideLoopLength as the loops change.
struct BORROWED_LOOPS {
    std::vector<char> borrowed;
    std::vector<int> lengths;
};

// Stores the side's loop edited from its n corners: the corner at drop
// left out, or (drop == n) v put in after the corner at `after`. The new
// loop is closed by its first corner (0 when it is empty).
void StoreEditedLoop(FaceMesh& mesh, int side, size_t n, size_t drop, size_t after, int v, BORROWED_LOOPS* borrowed)
{
    const uint16_t* old = mesh.sides[side].loop;
    const size_t size = drop == n ? n + 1 : n - 1;
    auto* l = new uint16_t[size + 1];
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i != drop)
            l[k++] = old[i];
        if (drop == n && i == after)
            l[k++] = static_cast<uint16_t>(v);
    }
    l[size] = size == 0 ? 0 : l[0];
    const auto j = static_cast<size_t>(side);
    if (borrowed && j < borrowed->borrowed.size() && borrowed->borrowed[j])
        borrowed->borrowed[j] = 0;
    else
        delete[] mesh.sides[side].loop;
    mesh.sides[side].loop = l;
    if (borrowed && j < borrowed->lengths.size())
        borrowed->lengths[j] = BoundedSideLoopLength(l, mesh.nv);
}

bool InsertVertex(int x, int y, int v, FaceMesh& mesh, int side, BORROWED_LOOPS* borrowed);
bool RemoveVertex(int b, int v, int a, FaceMesh& mesh, int side, BORROWED_LOOPS* borrowed);

// An edge of a hole: it runs opposite to the side that has it.
struct HoleEdge {
    int from;
    int to;
    int side;
};
using HoleLoop = std::vector<HoleEdge>;

// A new side: a triangle or a quadrilateral.
struct NewSide {
    int loop[4];  // from vertices in running order
    int count;
    PLANE plane;
};

class Stitcher {
public:
    Stitcher(FaceMesh& mesh, std::vector<NewSide>& out, BORROWED_LOOPS* borrowed)
        : mesh_(mesh), out_(out), borrowed_(borrowed)
    {
    }

    void run(std::deque<HoleLoop> loops)
    {
        while (!loops.empty()) {
            HoleLoop loop = std::move(loops.front());
            loops.pop_front();
            close(loop, loops);
        }
    }

private:
    const DEVORU& point(int v) const { return mesh_.vertices[v]; }
    // The loop edits of RemoveLoopVertex and InsertLoopVertex.
    bool removeVertex(int b, int v, int a, int side) { return RemoveVertex(b, v, a, mesh_, side, borrowed_); }
    bool insertVertex(int x, int y, int v, int side) { return InsertVertex(x, y, v, mesh_, side, borrowed_); }
    bool onPlane(int v, int side) const
    {
        const PLANE& p = mesh_.sides[side].plane;
        return std::fabs((p.normal | point(v)) + p.d) < kOnPlane;
    }
    double length2(const HoleEdge& e) const
    {
        const DEVORU d = point(e.to) - point(e.from);
        return d | d;
    }
    // Edge indices by squared length, longest first, equal ones in order;
    // each length is worked out once. The order lasts until the next call.
    const std::vector<size_t>& byLength(const HoleLoop& loop)
    {
        std::vector<double>& lengths = lengths_;
        lengths.resize(loop.size());
        for (size_t i = 0; i < loop.size(); ++i)
            lengths[i] = length2(loop[i]);
        order_.resize(loop.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return lengths[a] > lengths[b]; });
        return order_;
    }
    void addTriangle(int a, int b, int c)
    {
        PLANE plane;
        plane.setThrough(point(a), point(b), point(c));
        out_.push_back({{a, b, c, 0}, 3, plane});
    }

    void close(HoleLoop& loop, std::deque<HoleLoop>& later)
    {
        for (;;) {
            const size_t n = loop.size();
            if (n < 3)
                return;
            if (n == 3) {
                triangle(loop);
                return;
            }
            // One pass of corner trimming; a loop it brings down to the
            // triangle or the quad rule goes there, any other goes on.
            if (trimCorners(loop, n == 4 ? 3 : 4) && (loop.size() == 3 || (n > 4 && loop.size() == 4)))
                continue;
            if (loop.size() == 4) {
                if (!quadInsert(loop))
                    quadSides(loop);
                else
                    continue;
                return;
            }
            if (!split(loop, later)) {
                triangulate(loop);
                return;
            }
        }
    }

    // Two consecutive hole edges x -> y -> z of one side: y leaves the side.
    // Stops once the loop is down to `limit` edges.
    bool trimCorners(HoleLoop& loop, size_t limit)
    {
        bool changed = false;
        for (size_t i = 0; i < loop.size() && loop.size() > limit;) {
            const size_t prev = i == 0 ? loop.size() - 1 : i - 1;
            HoleEdge& a = loop[prev];
            const HoleEdge& b = loop[i];
            if (a.side == b.side && removeVertex(a.from, a.to, b.to, a.side)) {
                a.to = b.to;
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                ++i;  // the pair of the merged edge is not looked at
            } else {
                ++i;
            }
        }
        return changed;
    }

    void triangle(const HoleLoop& loop)
    {
        const int A = loop[0].from, B = loop[1].from, C = loop[2].from;
        const int s1 = loop[0].side, s2 = loop[1].side, s3 = loop[2].side;
        // A side with two of the edges gives up the vertex between them.
        if (s2 == s3 && removeVertex(B, C, A, s2))
            return;
        if (s3 == s1 && removeVertex(C, A, B, s3))
            return;
        if (s2 == s1 && removeVertex(A, B, C, s1))
            return;
        // A vertex on the plane of the side across the opposite edge: a
        // T-junction, closed by putting it into that side.
        struct Option {
            int from, to, opposite, side;
        } options[3] = {{B, C, A, s2}, {C, A, B, s3}, {A, B, C, s1}};
        std::stable_sort(std::begin(options), std::end(options), [&](const Option& a, const Option& b) {
            return length2({a.from, a.to, 0}) > length2({b.from, b.to, 0});
        });
        for (const Option& o : options) {
            if (onPlane(o.opposite, o.side)) {
                if (insertVertex(o.to, o.from, o.opposite, o.side))
                    return;
                break;
            }
        }
        addTriangle(A, B, C);
    }

    // Stretches a side over a corner of a four-edge hole; true when the
    // loop is down to three edges.
    bool quadInsert(HoleLoop& loop)
    {
        for (size_t k : byLength(loop)) {
            const size_t before = (k + 3) % 4, after = (k + 1) % 4;
            const HoleEdge e = loop[k];
            const int R = loop[before].from, N = loop[after].to;
            const bool rOn = onPlane(R, e.side), nOn = onPlane(N, e.side);
            if (!rOn && !nOn)
                continue;
            bool useN = nOn && !rOn;
            if (rOn && nOn) {
                const DEVORU F = point(e.from), T = point(e.to);
                const double viaN = ((point(N) - F) | (point(N) - F)) + ((point(N) - T) | (point(N) - T));
                const double viaR = ((point(R) - F) | (point(R) - F)) + ((point(R) - T) | (point(R) - T));
                useN = viaN < viaR;
            }
            if (!insertVertex(e.to, e.from, useN ? N : R, e.side))
                continue;
            if (useN) {
                loop[k].to = N;
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(after));
            } else {
                loop[k].from = R;
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(before));
            }
            return true;
        }
        return false;
    }

    // One planar quadrilateral, or two triangles on the diagonal of the
    // smaller corner turn.
    void quadSides(const HoleLoop& loop)
    {
        const int A = loop[0].from, B = loop[1].from, C = loop[2].from, D = loop[3].from;
        const DEVORU a = point(A), b = point(B), c = point(C), d = point(D);
        const DEVORU cA = (a - d) & (b - a), cB = (b - a) & (c - b), cC = (c - b) & (d - c), cD = (d - c) & (a - d);
        DEVORU n = cA + cB + cC + cD;
        const double length = abs(n);
        if (length > 0) {
            n = n / length;
            double lo = n | a, hi = lo;
            for (const DEVORU& p : {b, c, d}) {
                lo = std::fmin(lo, n | p);
                hi = std::fmax(hi, n | p);
            }
            if (hi - lo < kOnPlane) {
                out_.push_back({{A, B, C, D}, 4, PLANE(n, -(hi + lo) / 2)});
                return;
            }
        }
        if (abs(cB) + abs(cD) <= abs(cA) + abs(cC)) {
            addTriangle(A, B, C);
            addTriangle(A, C, D);
        } else {
            addTriangle(A, B, D);
            addTriangle(B, C, D);
        }
    }

    // Puts a loop vertex into the side of a long edge; the loop shrinks or
    // splits. True when it did.
    bool split(HoleLoop& loop, std::deque<HoleLoop>& later)
    {
        const size_t n = loop.size();
        // The loop's corners a coordinate a row, for the plane tests of
        // every edge.
        std::vector<double>& corners = corners_;
        corners.resize(3 * n);
        double* const xs = corners.data();
        double* const ys = xs + n;
        double* const zs = ys + n;
        for (size_t c = 0; c < n; ++c) {
            const DEVORU& q = point(loop[c].from);
            xs[c] = q.x;
            ys[c] = q.y;
            zs[c] = q.z;
        }
        std::vector<size_t>& on = on_;
        on.resize(n);
        std::vector<std::pair<double, size_t>>& candidates = candidates_;
        for (size_t k : byLength(loop)) {
            const HoleEdge e = loop[k];
            const DEVORU F = point(e.from), T = point(e.to);
            const double l2 = (T - F) | (T - F);
            if (l2 == 0)
                continue;
            // onPlane for every corner: the corners on it, in order.
            const size_t count = CornersOnPlane(n, xs, ys, zs, mesh_.sides[e.side].plane, on.data());
            // Going round from the edge after e: those past k, then those
            // before it.
            candidates.clear();
            const auto hits = on.begin() + static_cast<std::ptrdiff_t>(count);
            const size_t past = static_cast<size_t>(std::upper_bound(on.begin(), hits, k) - on.begin());
            for (size_t h = 0; h < count; ++h) {
                const size_t c = on[(past + h) % count];
                if (c != k)
                    candidates.push_back({((point(loop[c].from) - F) | (T - F)) / l2 - 0.5, c});
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [t, c] : candidates) {
                const int V = loop[c].from;
                if (!insertVertex(e.to, e.from, V, e.side))
                    continue;
                const size_t before = (k + n - 1) % n, after = (k + 1) % n;
                if (c == before) {
                    loop[k].from = V;
                    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(before));
                } else if (loop[after].to == V) {
                    loop[k].to = V;
                    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(after));
                } else {
                    // Edges c .. k - 1 with the new edge F -> V form one loop;
                    // V -> T and the edges k + 1 .. c - 1 the other.
                    HoleLoop cut, kept;
                    for (size_t i = c; i != k; i = (i + 1) % n)
                        cut.push_back(loop[i]);
                    cut.push_back({e.from, V, e.side});
                    kept.push_back({V, e.to, e.side});
                    for (size_t i = (k + 1) % n; i != c; i = (i + 1) % n)
                        kept.push_back(loop[i]);
                    if (cut.size() < kept.size()) {
                        later.push_back(std::move(kept));
                        loop = std::move(cut);
                    } else {
                        later.push_back(std::move(cut));
                        loop = std::move(kept);
                    }
                }
                return true;
            }
        }
        return false;
    }

    void triangulate(const HoleLoop& loop)
    {
        const int n = static_cast<int>(loop.size());
        std::vector<DEVORU> corners;
        for (const HoleEdge& e : loop)
            corners.push_back(point(e.from));
        std::vector<INDEX_TRIPLE> triangles(static_cast<size_t>(n - 2));
        const int count = MinAreaTriangulation(n, corners.data(), triangles.data());
        for (int t = 0; t < count; ++t) {
            const int* i = triangles[static_cast<size_t>(t)].index;
            addTriangle(loop[static_cast<size_t>(i[0])].from, loop[static_cast<size_t>(i[1])].from,
                        loop[static_cast<size_t>(i[2])].from);
        }
    }

    FaceMesh& mesh_;
    std::vector<NewSide>& out_;
    BORROWED_LOOPS* borrowed_;
    // Buffers kept from one loop to the next.
    std::vector<double> lengths_, corners_;
    std::vector<size_t> order_, on_;
    std::vector<std::pair<double, size_t>> candidates_;
};

// New sides for the loops of the open edges; may change existing loops.
std::vector<NewSide> StitchOpenEdges(const std::vector<OPEN_EDGE>& open, FaceMesh& mesh, BORROWED_LOOPS* borrowed)
{
    // Each hole edge runs opposite to the side that has it. Toggled in
    // turn, edges whose reverse is open too cancel; without such a pair
    // every edge is appended, and the last one is current, as toggling
    // leaves it.
    LIST edges, pool, loops;
    std::vector<uint64_t> keys;
    keys.reserve(open.size());
    auto key = [](int from, int to) { return uint64_t(uint32_t(from)) << 32 | uint32_t(to); };
    for (const OPEN_EDGE& h : open)
        keys.push_back(key(h.from, h.to));
    std::sort(keys.begin(), keys.end());
    const bool cancelling = std::any_of(open.begin(), open.end(), [&](const OPEN_EDGE& h) {
        return std::binary_search(keys.begin(), keys.end(), key(h.to, h.from));
    });
    for (const OPEN_EDGE& h : open) {
        if (cancelling) {
            ToggleTaggedEdge(h.to, h.from, h.side, edges, pool);
            continue;
        }
        auto* e = new EDGE_ITEM;
        e->from = h.to;
        e->to = h.from;
        e->key = h.side;
        edges.addLast(e);
    }
    if (!cancelling)
        edges.cPtr = edges.lPtr;
    ChainEdgesIntoLoops(edges, loops);
    std::deque<HoleLoop> holes;
    for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        HoleLoop hole;
        for (LIST_ITEM* e = static_cast<LIST*>(l)->fPtr; e; e = e->nextPtr) {
            const auto* edge = static_cast<EDGE_ITEM*>(e);
            hole.push_back({edge->from, edge->to, edge->key});
        }
        holes.push_back(std::move(hole));
    }
    std::vector<NewSide> sides;
    Stitcher(mesh, sides, borrowed).run(std::move(holes));
    return sides;
}

// capacity, when given, is the number of sides mesh.sides has room for
// (those past mesh.ns empty); the new sides go there when they fit, else
// into a new array, whose size capacity then tells. The new loops' lengths
// go to lengths when given.
void AppendSides(FaceMesh& mesh, const std::vector<NewSide>& added, size_t* capacity, std::vector<int>* lengths)
{
    if (added.empty())
        return;
    const size_t needed = static_cast<size_t>(mesh.ns) + added.size();
    POLY_SIDE* sides = mesh.sides;
    if (!capacity || needed > *capacity) {
        sides = new POLY_SIDE[needed]();
        std::copy(mesh.sides, mesh.sides + mesh.ns, sides);
        delete[] mesh.sides;
        mesh.sides = sides;
        if (capacity)
            *capacity = needed;
    }
    for (size_t i = 0; i < added.size(); ++i) {
        const NewSide& side = added[i];
        const auto size = static_cast<size_t>(side.count);
        auto* l = new uint16_t[size + 1];
        for (size_t k = 0; k < size; ++k)
            l[k] = static_cast<uint16_t>(side.loop[k]);
        l[size] = l[0];
        sides[mesh.ns++] = {l, added[i].plane};
        if (lengths)
            lengths->push_back(BoundedSideLoopLength(l, mesh.nv));
    }
}

bool InsertVertex(int x, int y, int v, FaceMesh& mesh, int side, BORROWED_LOOPS* borrowed)
{
    if (side < 0 || side >= mesh.ns || !mesh.sides[side].loop)
        return false;
    // The loop is looked at in place; it is copied only when it changes.
    const uint16_t* l = mesh.sides[side].loop;
    const size_t n = static_cast<size_t>(SideLoopLength(l) - 1);
    size_t at = n;
    bool hasV = false;
    for (size_t i = 0; i < n; ++i) {
        if (l[i] == x && l[(i + 1) % n] == y)
            at = i;
        hasV = hasV || l[i] == v;
    }
    if (at == n)
        return false;
    size_t drop = n;
    if (hasV) {
        if (l[(at + n - 1) % n] == v)
            drop = at;
        else if (l[(at + 2) % n] == v)
            drop = (at + 1) % n;
        else
            return false;
    }
    StoreEditedLoop(mesh, side, n, drop, at, v, borrowed);
    return true;
}

bool RemoveVertex(int b, int v, int a, FaceMesh& mesh, int side, BORROWED_LOOPS* borrowed)
{
    if (side < 0 || side >= mesh.ns || !mesh.sides[side].loop)
        return false;
    const uint16_t* l = mesh.sides[side].loop;
    const size_t n = static_cast<size_t>(SideLoopLength(l) - 1);
    for (size_t i = 0; i < n; ++i) {
        if (l[i] == a && l[(i + 1) % n] == v && l[(i + 2) % n] == b) {
            StoreEditedLoop(mesh, side, n, (i + 1) % n, n, 0, borrowed);
            return true;
        }
    }
    return false;
}

// Each edge of the side's loop (length counting the closing repeat) takes
// out the reverse edge waiting in the table, or else waits there itself.
void PairLoopEdges(OPEN_EDGE_TABLE& table, const uint16_t* loop, int length, int side)
{
    for (int k = 0; k + 1 < length; ++k) {
        const int x = loop[k], y = loop[k + 1];
        table.reach(std::max(x, y));
        if (!table.take(y, x))
            table.add({x, y, side});
    }
}

// Closes the loops of the table's edges (the mesh gains the new sides) and
// cleans the mesh as body, as PairSideEdges does past the last side.
void CloseAndClean(FaceMesh& mesh, OPEN_EDGE_TABLE& table, const double* smoothing, BORROWED_LOOPS* borrowed,
                   size_t* capacity, BODY& body)
{
    std::vector<int>* lengths = borrowed && borrowed->lengths.size() == static_cast<size_t>(mesh.ns)
                                    ? &borrowed->lengths
                                    : nullptr;
    AppendSides(mesh, StitchOpenEdges(table.takeAll(), mesh, borrowed), capacity, lengths);

    if (lengths)
        FaceMeshToBody(mesh, body, lengths->data());
    else
        FaceMeshToBody(mesh, body);
    body.foldOppositeTriangles(kFoldTolerance);
    body.collectTriangleApexes(kApexDistance);
    if (smoothing && (smoothing[0] != 0 || smoothing[1] != 0)) {
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, smoothing[0], smoothing[1], smoothing[2], smoothing[3]);
    }
    body.cleanSideBoundaries(kSpikeTolerance);
    body.splitPinchedSides();
    body.removeDegenerateSides();
    body.removeBridgeBones();
    body.removeTwoBoneVertices();
    body.orientSides();
}

// The cleaned body into the mesh, emptied as it is read; past 65535
// elements of a kind the "Model contains" line is printed and false
// answered.
bool CleanBodyToMesh(BODY& body, FaceMesh& mesh)
{
    if (BodyToFaceMesh(body, mesh, true))
        return true;
    error_printf("Model contains %d verts %d bones %d sides ( max is 65535 )\n",
                 static_cast<int>(body.vertices.listSize), static_cast<int>(body.bones.listSize),
                 static_cast<int>(body.sides.listSize));
    return false;
}

// A mesh over the input polyhedron's vertices and loops, without copies
// (a damaged loop is left out, as a copy leaves it); the loops the
// stitching stores and the sides array are its own and freed with it. The
// array has room for an eighth more sides (and 64), where the hole sides
// mostly fit. The input's bones are not looked at.
class INPUT_VIEW {
public:
    // Each loop's edges go to the table as PairSideEdges puts them, side
    // by side, as the loop is viewed.
    INPUT_VIEW(const POLYHEDRON& in, OPEN_EDGE_TABLE& table)
    {
        // The input's arrays are named only once nothing here can throw:
        // the mesh would free them.
        const int ns = in.sideCount;
        borrowed.borrowed.assign(static_cast<size_t>(ns), 1);
        borrowed.lengths.assign(static_cast<size_t>(ns), 0);
        capacity = static_cast<size_t>(ns) + static_cast<size_t>(ns) / 8 + 64;
        std::unique_ptr<POLY_SIDE[]> sides(new POLY_SIDE[capacity]());
        for (int j = 0; j < ns; ++j) {
            sides[j].plane = in.sides[j].plane;
            uint16_t* const loop = in.sides[j].loop;
            if (const int length = BoundedSideLoopLength(loop, in.vertexCount)) {
                sides[j].loop = loop;
                borrowed.lengths[static_cast<size_t>(j)] = length;
                PairLoopEdges(table, loop, length, j);
            }
        }
        mesh.sides = sides.release();
        mesh.ns = ns;
        mesh.nv = in.vertexCount;
        mesh.vertices = in.vertexCount ? in.vertices : nullptr;
    }
    INPUT_VIEW(const INPUT_VIEW&) = delete;
    INPUT_VIEW& operator=(const INPUT_VIEW&) = delete;
    ~INPUT_VIEW() { release(); }
    void release()
    {
        for (int j = 0; j < mesh.ns; ++j)
            if (static_cast<size_t>(j) >= borrowed.borrowed.size() || !borrowed.borrowed[static_cast<size_t>(j)])
                delete[] mesh.sides[j].loop;
        delete[] mesh.sides;
        mesh.clear();
        borrowed.borrowed.clear();
        borrowed.lengths.clear();
    }

    FaceMesh mesh;
    BORROWED_LOOPS borrowed;
    size_t capacity = 0;
};

}  // namespace

bool InsertLoopVertex(int x, int y, int v, FaceMesh& mesh, int side)
{
    return InsertVertex(x, y, v, mesh, side, nullptr);
}

bool RemoveLoopVertex(int b, int v, int a, FaceMesh& mesh, int side)
{
    return RemoveVertex(b, v, a, mesh, side, nullptr);
}

OPEN_EDGE_TABLE::OPEN_EDGE_TABLE(int vertexCount)
{
    if (vertexCount > 0)
        reach(vertexCount - 1);
}

void OPEN_EDGE_TABLE::grow(int v)
{
    const auto needed = static_cast<size_t>(v) + 1;
    if (first_.size() < needed) {
        first_.resize(needed, -1);
        last_.resize(needed, -1);
    }
}

std::vector<OPEN_EDGE> OPEN_EDGE_TABLE::takeAll()
{
    std::vector<OPEN_EDGE> all;
    all.reserve(waiting_);
    for (size_t v = 0; v < first_.size(); ++v) {
        for (int e = first_[v]; e >= 0; e = entries_[static_cast<size_t>(e)].next)
            all.push_back(entries_[static_cast<size_t>(e)].edge);
        first_[v] = last_[v] = -1;
    }
    entries_.clear();
    free_ = -1;
    waiting_ = 0;
    return all;
}

bool PairSideEdges(FaceMesh& mesh, OPEN_EDGE_TABLE& table, int side, const double* smoothing)
{
    if (mesh.ns <= 0)
        return true;
    if (side < mesh.ns) {
        if (const uint16_t* loop = mesh.sides[side].loop)
            PairLoopEdges(table, loop, SideLoopLength(loop), side);
        return true;
    }
    BODY body;
    CloseAndClean(mesh, table, smoothing, nullptr, nullptr, body);
    return CleanBodyToMesh(body, mesh);
}

void RepairPolyhedron(const POLYHEDRON& in, POLYHEDRON& out)
{
    FaceMesh result;
    if (in.sideCount == 0) {
        // Nothing to pair: a copy.
        result.initFromPolyhedron(in);
    } else {
        // The input is read in place; the stitching's loops are the view's.
        OPEN_EDGE_TABLE table(in.vertexCount);
        INPUT_VIEW view(in, table);
        BODY body;
        CloseAndClean(view.mesh, table, nullptr, &view.borrowed, &view.capacity, body);
        view.release();
        // The input stands when the result cannot be held in 16-bit counts.
        if (!CleanBodyToMesh(body, result)) {
            in.copyTo(out);
            return;
        }
    }
    if (!result.moveInto(out))
        in.copyTo(out);
}
