// Face set planes, linking, measures and standard solids.
#include "Geometry/base/Face.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One directed face edge. lo and hi are its end points in ascending order, so two faces sharing an
// edge give equal lo and hi; face and edge tell where the link must be written.
struct EDGE_KEY {
    unsigned lo, hi;
    int face, edge;
};

bool EdgeKeyBefore(const EDGE_KEY& a, const EDGE_KEY& b)
{
    return a.lo < b.lo || (a.lo == b.lo && a.hi < b.hi);
}

int CompareEdgeKeys(const EDGE_KEY& a, const EDGE_KEY& b)
{
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    return 0;
}

// Sorts edge keys by their vertices: counted into place by the lower
// vertex, then by the higher one within each (short) run. Keys naming a
// vertex outside the set, or two equal keys (whose order the general sort
// leaves as it falls), go through the general sort instead, so the order
// is always the one it gives.
void SortEdgeKeys(EDGE_KEY* keys, uint32_t n, unsigned vertexCount)
{
    const auto before = [](const EDGE_KEY& a, const EDGE_KEY& b) { return EdgeKeyBefore(a, b); };
    bool inRange = n <= INT_MAX;
    // lo indexes the start array below and must be in range, while hi is merely compared. A
    // negative point number cast to unsigned is huge and fails here as well.
    for (uint32_t i = 0; i < n && inRange; ++i)
        inRange = keys[i].lo < vertexCount;
    if (inRange && n > 1) {
        // start[v] becomes the first slot of the keys with lo == v. Counting one place up lets the
        // running sum give this directly: lo values 0, 0, 2 with three vertices count to 0, 2, 0,
        // 1 and sum to 0, 2, 2, 3.
        std::vector<uint32_t> start(static_cast<size_t>(vertexCount) + 1, 0);
        for (uint32_t i = 0; i < n; ++i)
            ++start[keys[i].lo + 1];
        for (unsigned v = 0; v < vertexCount; ++v)
            start[v + 1] += start[v];
        std::vector<EDGE_KEY> sorted(n);
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < n; ++i)
            sorted[next[keys[i].lo]++] = keys[i];
        // keys is still untouched here, so giving up on equal keys hands the general sort the
        // input in its first order.
        bool distinct = true;
        for (unsigned v = 0; v < vertexCount && distinct; ++v) {
            const uint32_t first = start[v], count = start[v + 1] - first;
            InsertionSortRecords(sorted.data() + first, static_cast<int>(count), before);
            for (uint32_t k = first + 1; k < first + count && distinct; ++k)
                distinct = sorted[k - 1].hi != sorted[k].hi;
        }
        if (distinct) {
            std::copy(sorted.begin(), sorted.end(), keys);
            return;
        }
    }
    SortRecords(keys, static_cast<int>(n), before);
}

} // namespace

FACE& FACE::operator=(const FACE& other)
{
    if (this == &other)
        return *this;
    plane = other.plane;
    count = other.count;
    key = other.key;
    if (indices.count != other.indices.count)
        indices.resize(other.indices.count);
    if (other.indices.count > 0)
        std::memcpy(indices.data, other.indices.data, sizeof(int) * static_cast<size_t>(other.indices.count));
    return *this;
}

// Sizes the index array for c corners: c ring entries, one closing entry, c neighbour faces and c
// neighbour edges, so 4 corners take 13 ints. A count of zero or less empties the face. Callers
// and linkNeighbours fill in the entries.
void FACE::setCount(int c)
{
    const int size = c > 0 ? 3 * c + 1 : 0;
    count = c > 0 ? c : 0;
    if (indices.count != size)
        indices.resize(size);
}

// Sums the cross products of the triangle fan at corner 0; this also holds for concave rings,
// where reversed triangles subtract. The normal follows the ring by the right-hand rule, and d
// puts the plane through the mean of the corners. Faces without a usable direction get the zero
// plane.
void FACE::computePlane(const DEVORU* points)
{
    const int c = count;
    if (c <= 2) {
        plane = PLANE(DEVORU(0, 0, 0), 0);
        return;
    }
    const int* r = indices.data;
    double s = 0;
    DEVORU m(0, 0, 0);
    for (int j = 0; j < c; ++j) {
        const DEVORU& p = points[r[j]];
        s += SquaredLength(p - points[r[(j + 1) % c]]);
        m = m + p;
    }
    const DEVORU& p0 = points[r[0]];
    DEVORU n(0, 0, 0);
    for (int k = 1; k <= c - 2; ++k)
        n = n + ((points[r[k]] - p0) & (points[r[k + 1]] - p0));
    const double nn = SquaredLength(n);
    // n is twice the area long and s sums the squared edge lengths, so the test judges shape, not
    // size. A unit square has nn = 4 against 1.6e-21. Coinciding corners give 0 >= 0 and stop
    // here, before a zero vector reaches setLength.
    if (s * s * 1e-22 >= nn) {
        plane = PLANE(DEVORU(0, 0, 0), 0);
        return;
    }
    n.setLength(1);
    plane = PLANE(n, -(n | m) / c);
}

// Needs the unit normal from computePlane: the sum is twice the area vector, and its part along
// the normal gives a signed area. A ring running against the normal counts negative, and a zero
// plane gives 0.
double FACE::area(const DEVORU* points) const
{
    const int c = count;
    if (c < 3)
        return 0;
    const int* r = indices.data;
    DEVORU sum(0, 0, 0);
    for (int j = 0; j < c; ++j)
        sum = sum + (points[r[j]] & points[r[(j + 1) % c]]);
    return 0.5 * (plane.normal | sum);
}

// Area centroid over fan triangles, with fallbacks for one corner, two corners and slivers. The
// plane must be set, since the triangle weights are measured along its normal.
FACE_CENTROID FACE::centroid(const DEVORU* points) const
{
    FACE_CENTROID result;
    const int c = count;
    const int* r = indices.data;
    if (c <= 0)
        return result;
    result.valid = 1;
    if (c == 1) {
        result.point = points[r[0]];
        return result;
    }
    if (c == 2) {
        result.point = (points[r[0]] + points[r[1]]) * 0.5;
        return result;
    }
    const DEVORU& p0 = points[r[0]];
    const DEVORU& n = plane.normal;
    double perimeter = std::sqrt(SquaredLength(p0 - points[r[c - 1]]));
    for (int i = 1; i < c; ++i)
        perimeter += std::sqrt(SquaredLength(points[r[i - 1]] - points[r[i]]));
    double a = 0;
    DEVORU g(0, 0, 0);
    for (int i = 2; i < c; ++i) {
        const DEVORU& p1 = points[r[i - 1]];
        const DEVORU& p2 = points[r[i]];
        const double w = n | ((p1 - p0) & (p2 - p0));
        a += w;
        g = g + w * (p0 + p1 + p2);
    }
    if (perimeter == 0) {
        result.point = p0;
        return result;
    }
    // a is twice the area, so this catches faces too thin to divide by it, including those with a
    // zero plane. Edge midpoints weighted by edge length are averaged instead; total equals the
    // perimeter, which is nonzero here.
    if (perimeter * perimeter >= 1e9 * std::fabs(a)) {
        DEVORU sum(0, 0, 0);
        double total = 0;
        for (int i = 0; i < c; ++i) {
            const DEVORU& from = points[r[(i + c - 1) % c]];
            const DEVORU& to = points[r[i]];
            const double len = std::sqrt(SquaredLength(to - from));
            sum = sum + len * (from + to);
            total += len;
        }
        result.point = sum / (2 * total);
        return result;
    }
    result.point = g / (3 * a);
    return result;
}

bool FACE::isConvex(const DEVORU* points) const
{
    const int c = count;
    if (c < 3)
        return false;
    const PLANE_PROJECTION project = SelectPlaneProjection(plane.normal);
    DEVORU2_ARRAY ring(c);
    for (int j = 0; j < c; ++j)
        ring.data[j] = project(points[indices.data[j]]);
    // A turning number of 1 demands a single counterclockwise trip; a pentagram turns the same way
    // at its corners but goes round twice.
    return PolygonTurningNumber(ring.data, c) == 1 && IsPolygonPositiveByCornerTangent(ring.data, c);
}

void FACE::planeCoordinates(const DEVORU* points, DEVORU2* out) const
{
    if (count <= 0)
        return;
    const DEVORU u = plane.normal.orthogonal();
    const DEVORU v = plane.normal & u;
    for (int j = 0; j < count; ++j) {
        const DEVORU& p = points[indices.data[j]];
        out[j] = DEVORU2(u | p, v | p);
    }
}

void FACE::projectToPlane2D(const DEVORU* points, DEVORU2_ARRAY& out) const
{
    out.resize(count);
    planeCoordinates(points, out.data);
}

void FACE::projectAxis2D(const DEVORU* points, DEVORU2_ARRAY& out) const
{
    out.resize(count);
    for (int j = 0; j < count; ++j)
        out.data[j] = DominantAxisProjection(plane.normal, points[indices.data[j]]);
}

FACE_ARRAY& FACE_ARRAY::assign(const FACE_ARRAY& other)
{
    if (&other == this)
        return *this;
    if (count != other.count)
        resize(other.count);
    for (int i = 0; i < count; ++i)
        data[i] = other.data[i];
    return *this;
}

void FACE_SET::setPoints(const ARRAY_VIEW<DEVORU>& view)
{
    if (points.count != view.count)
        points.resize(view.count);
    for (int i = 0; i < view.count; ++i)
        points.data[i] = view.data[i];
}

void FACE_SET::clear()
{
    points.resize(0);
    faces.resize(0);
}

FACE_SET& FACE_SET::computePlanes()
{
    for (int i = 0; i < faces.count; ++i)
        faces.data[i].computePlane(points.data);
    return *this;
}

// Closes the rings and pairs directed edges that run opposite ways between the same points. Edges
// go into two lists by direction, both lists are sorted, and one merge pass links the matches. An
// edge without an opposite partner keeps -1 in both link arrays.
FACE_SET& FACE_SET::linkNeighbours()
{
    const uint32_t capacity = 4u * static_cast<uint32_t>(faces.count);
    GROWABLE_ARRAY<EDGE_KEY> forward(capacity, 0);
    GROWABLE_ARRAY<EDGE_KEY> backward(capacity, 0);
    for (int i = 0; i < faces.count; ++i) {
        FACE& f = faces.data[i];
        const int c = f.count;
        if (c <= 0)
            continue;
        int* r = f.indices.data;
        r[c] = r[0];
        for (int j = 0; j < c; ++j) {
            const unsigned s = static_cast<unsigned>(r[j]);
            const unsigned t = static_cast<unsigned>(r[j + 1]);
            // Triangle 0, 1, 2 puts 0-1 and 1-2 in forward and 2-0 as (0, 2) in backward; its
            // neighbour across 0-1 runs from 1 to 0 and lands in backward with the same key. An
            // edge from a point to itself has lo == hi, which no forward key equals.
            if (s < t)
                *forward.addNew() = EDGE_KEY{s, t, i, j};
            else
                *backward.addNew() = EDGE_KEY{t, s, i, j};
        }
        // Clears the links of an earlier run, so that edges left unpaired below read as open.
        for (int k = c + 1; k <= 3 * c; ++k)
            r[k] = -1;
    }
    SortEdgeKeys(forward.data, forward.count, static_cast<unsigned>(points.count));
    SortEdgeKeys(backward.data, backward.count, static_cast<unsigned>(points.count));
    uint32_t a = 0, b = 0;
    while (a < forward.count && b < backward.count) {
        const EDGE_KEY& fk = forward.data[a];
        const EDGE_KEY& bk = backward.data[b];
        const int order = CompareEdgeKeys(fk, bk);
        // A match uses up one key of both lists. With two forward edges and one backward edge on
        // the same points, one forward edge stays open.
        if (order == 0) {
            FACE& ff = faces.data[fk.face];
            FACE& bf = faces.data[bk.face];
            ff.neighbours()[fk.edge] = bk.face;
            ff.neighbourEdges()[fk.edge] = bk.edge;
            bf.neighbours()[bk.edge] = fk.face;
            bf.neighbourEdges()[bk.edge] = fk.edge;
            ++a;
            ++b;
        } else if (order < 0) {
            ++a;
        } else {
            ++b;
        }
    }
    return *this;
}

// Needs linkNeighbours first. A linked edge is met from both of its faces, hence the halving: a
// tetrahedron has 12 face edges, so 6 linked and none open.
void FACE_SET::countEdges(int& linked, int& open) const
{
    linked = 0;
    open = 0;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        for (int j = 0; j < f.count; ++j) {
            if (f.neighbours()[j] == -1)
                ++open;
            else
                ++linked;
        }
    }
    linked /= 2;
}

double FACE_SET::area() const
{
    double sum = 0;
    for (int i = 0; i < faces.count; ++i)
        sum += faces.data[i].area(points.data);
    return sum;
}

// Adds the pyramids from the origin to the faces. cross runs against the ring, and its sign
// cancels the minus in d, so outward normals yield a positive volume. For a box with half sizes 1,
// a face gives -1 * -8 = 8, and 48 / 6 = 8.
double FACE_SET::volume() const
{
    double sum = 0;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        const int* r = f.indices.data;
        DEVORU cross(0, 0, 0);
        for (int j = 0; j < f.count; ++j)
            cross = cross + (points.data[r[(j + 1) % f.count]] & points.data[r[j]]);
        sum += f.plane.d * (f.plane.normal | cross);
    }
    return sum / 6;
}

// Weights the tetrahedra from the origin over a fan of each face by signed volume, without using
// the planes. The origin is the fourth corner and adds nothing to the sum, hence the division by 4
// * v. A zero total leaves valid at its default.
FACE_CENTROID FACE_SET::centroid() const
{
    FACE_CENTROID result;
    double v = 0;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        if (f.count <= 2)
            continue;
        const int* r = f.indices.data;
        const DEVORU& p0 = points.data[r[0]];
        for (int k = 2; k < f.count; ++k) {
            const DEVORU& p1 = points.data[r[k - 1]];
            const DEVORU& p2 = points.data[r[k]];
            const double w = ((p0 & p1) | p2) / 6;
            v += w;
            sum = sum + w * (p0 + p1 + p2);
        }
    }
    if (v != 0) {
        result.point = sum / (4 * v);
        result.valid = 1;
    }
    return result;
}

// a, b and c are half sizes about the origin. The negated test also rejects NaN, leaving an empty
// set.
FACE_SET& FACE_SET::makeBox(double a, double b, double c)
{
    clear();
    if (!(a > 0 && b > 0 && c > 0))
        return *this;
    points.resize(8);
    // Bits of the corner number choose the signs, 4 for x, 2 for y and 1 for z, so corner 5 is (a,
    // -b, c). The rings below run counterclockwise seen from outside and match planes by position.
    const DEVORU corners[8] = {DEVORU(-a, -b, -c), DEVORU(-a, -b, c), DEVORU(-a, b, -c), DEVORU(-a, b, c),
                               DEVORU(a, -b, -c),  DEVORU(a, -b, c),  DEVORU(a, b, -c),  DEVORU(a, b, c)};
    for (int i = 0; i < 8; ++i)
        points.data[i] = corners[i];
    static const int rings[6][4] = {{0, 1, 3, 2}, {1, 0, 4, 5}, {4, 0, 2, 6},
                                    {4, 6, 7, 5}, {6, 2, 3, 7}, {1, 5, 7, 3}};
    const PLANE planes[6] = {PLANE(DEVORU(-1, 0, 0), -a), PLANE(DEVORU(0, -1, 0), -b),
                             PLANE(DEVORU(0, 0, -1), -c), PLANE(DEVORU(1, 0, 0), -a),
                             PLANE(DEVORU(0, 1, 0), -b),  PLANE(DEVORU(0, 0, 1), -c)};
    faces.resize(6);
    for (int i = 0; i < 6; ++i) {
        FACE& f = faces.data[i];
        f.setCount(4);
        for (int j = 0; j < 4; ++j)
            f.indices.data[j] = rings[i][j];
        f.plane = planes[i];
    }
    return linkNeighbours();
}

// Moving the points and planes keeps the links, which depend on point numbers alone.
FACE_SET& FACE_SET::makeOrientedBox(const ORIENTED_BOX& box)
{
    makeBox(box.halfSizes.x, box.halfSizes.y, box.halfSizes.z);
    const PLACEMENT_MATRIX placement = PlacementOfSpin(box.rotation, 1, box.centre);
    for (int i = 0; i < points.count; ++i)
        TransformPoint(points.data[i], placement);
    for (int i = 0; i < faces.count; ++i)
        TransformPlane(faces.data[i].plane, placement);
    return *this;
}

namespace {

void SetTriangles(FACE_SET& set, const int (*rings)[3], int n)
{
    set.faces.resize(n);
    for (int i = 0; i < n; ++i) {
        FACE& f = set.faces.data[i];
        f.setCount(3);
        for (int j = 0; j < 3; ++j)
            f.indices.data[j] = rings[i][j];
    }
    set.computePlanes();
    set.linkNeighbours();
}

} // namespace

FACE_SET& FACE_SET::makeTetrahedron(double a)
{
    clear();
    if (!(a > 0))
        return *this;
    points.resize(4);
    points.data[0] = DEVORU(a, -a, a);
    points.data[1] = DEVORU(a, a, -a);
    points.data[2] = DEVORU(-a, a, a);
    points.data[3] = DEVORU(-a, -a, -a);
    static const int rings[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    SetTriangles(*this, rings, 4);
    return *this;
}

FACE_SET& FACE_SET::makeOctahedron(double r)
{
    clear();
    if (!(r > 0))
        return *this;
    points.resize(6);
    points.data[0] = DEVORU(0, 0, -r);
    points.data[1] = DEVORU(0, -r, 0);
    points.data[2] = DEVORU(-r, 0, 0);
    points.data[3] = DEVORU(0, 0, r);
    points.data[4] = DEVORU(0, r, 0);
    points.data[5] = DEVORU(r, 0, 0);
    static const int rings[8][3] = {{0, 1, 2}, {0, 2, 4}, {0, 4, 5}, {0, 5, 1},
                                    {3, 2, 1}, {3, 4, 2}, {3, 5, 4}, {3, 1, 5}};
    SetTriangles(*this, rings, 8);
    return *this;
}

// Unit directions stretched by a, b and c lie on the ellipsoid with these semi-axes; their hull
// becomes the face set.
FACE_SET& FACE_SET::makeFromDirections(int n, double a, double b, double c, SPHERE_SOURCE& source)
{
    clear();
    if (n <= 0)
        return *this;
    DEVORU_ARRAY directions(n);
    for (int i = 0; i < n; ++i) {
        DEVORU d;
        source.next(d);
        directions.data[i] = DEVORU(d.x * a, d.y * b, d.z * c);
    }
    ConvexHullFaces(directions.data, n, *this);
    return *this;
}

FACE_SET& FACE_SET::makeEllipsoid(int n, double a, double b, double c)
{
    HALTON_SPHERE_SOURCE source(2, 3);
    return makeFromDirections(n, a, b, c, source);
}

// Leaves plane.d as it is, which holds for a pure rotation about the origin; a matrix that scales
// or shears would put the planes off the points.
FACE_SET& FACE_SET::rotate(const MATRIX& m)
{
    for (int i = 0; i < points.count; ++i)
        MulMatrixDevoru(points.data[i], m, points.data[i]);
    for (int i = 0; i < faces.count; ++i)
        MulMatrixDevoru(faces.data[i].plane.normal, m, faces.data[i].plane.normal);
    return *this;
}

FACE_SET& FACE_SET::swap(FACE_SET& other)
{
    SwapArrays(points, other.points);
    SwapArrays<FACE>(faces, other.faces);
    return *this;
}
