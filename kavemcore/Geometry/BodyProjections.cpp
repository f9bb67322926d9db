// Whole-body projections, support values, placements, outline clipping,
// checksums and duplicate edges.
#include "Geometry/BodyProjections.h"

#include "Geometry/BodyHelpers.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <cstring>
#include <vector>

DEVORU2_ARRAY& SideProjectedPolygon(const BODY_SIDE& side, DEVORU2_ARRAY& out)
{
    out.resize(static_cast<int>(side.listSize));
    int k = 0;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        out.data[k++] = DominantAxisProjection(side.plane.normal, RefStart(r)->position);
    return out;
}

namespace {

double Along(const DEVORU& p, const DEVORU& d)
{
    // The order of the sum affects rounding. Regrouping the terms can change the last bits, and
    // with them which of two nearly equal points wins.
    return (p.y * d.y + p.z * d.z) + p.x * d.x;
}

// The extreme of d | p over the points, a later one winning only when
// strictly beyond.
template <class Points>
SUPPORT_RESULT& Extreme(SUPPORT_RESULT& out, const Points& points, const DEVORU& d, bool largest)
{
    // Also marks that no point has been seen yet, so the first one is taken without reading value,
    // which is not set at that time.
    out.valid = 0;
    points([&](const DEVORU& p) {
        const double v = Along(p, d);
        if (!out.valid || (largest ? v > out.value : v < out.value)) {
            out.value = v;
            out.valid = 1;
        }
    });
    return out;
}

// The returned visitor holds a reference to the list, so it must be used while the list exists.
auto VertexPoints(const LIST& vertices)
{
    return [&vertices](auto&& visit) {
        for (const LIST_ITEM* v = vertices.fPtr; v; v = v->nextPtr)
            visit(static_cast<const BODY_VERTEX*>(v)->position);
    };
}

auto LastSidePoints(const BODY& body)
{
    return [&body](auto&& visit) {
        // Without a last side nothing is visited, which leaves the result not valid.
        if (const BODY_SIDE* side = static_cast<const BODY_SIDE*>(body.sides.lPtr))
            for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
                visit(RefStart(r)->position);
    };
}

} // namespace

SUPPORT_RESULT& VertexListMaxAlong(SUPPORT_RESULT& out, const LIST& vertices, const DEVORU& d)
{
    return Extreme(out, VertexPoints(vertices), d, true);
}

SUPPORT_RESULT& VertexListMinAlong(SUPPORT_RESULT& out, const LIST& vertices, const DEVORU& d)
{
    return Extreme(out, VertexPoints(vertices), d, false);
}

SUPPORT_RESULT& LastSideMaxAlong(SUPPORT_RESULT& out, const BODY& body, const DEVORU& d)
{
    return Extreme(out, LastSidePoints(body), d, true);
}

SUPPORT_RESULT& LastSideMinAlong(SUPPORT_RESULT& out, const BODY& body, const DEVORU& d)
{
    return Extreme(out, LastSidePoints(body), d, false);
}

DEVORU2_ARRAY& ProjectVertexList(const LIST& vertices, const PLACEMENT_MATRIX& placement, DEVORU2_ARRAY& out)
{
    const int n = static_cast<int>(vertices.listSize);
    if (out.count != n)
        out.resize(n);
    int i = 0;
    // The walk stops at the end of the links or of the array, whichever comes first.
    for (const LIST_ITEM* v = vertices.fPtr; v && i < n; v = v->nextPtr)
        out.data[i++] = ViewImage(placement, static_cast<const BODY_VERTEX*>(v)->position);
    return out;
}

BODY& TransformBody(BODY& body, const CONFORM& map)
{
    const PLACEMENT_MATRIX m = PlacementOfConform(map);
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        TransformPoint(static_cast<BODY_VERTEX*>(v)->position, m);
        // Leaves the last vertex current, and the loop below does the same for the sides.
        // RotateBody keeps the current items.
        body.vertices.cPtr = v;
    }
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        // The planes are mapped themselves and not recomputed from the moved corners, so a side
        // too thin to give a normal keeps a usable plane.
        TransformPlane(static_cast<BODY_SIDE*>(s)->plane, m);
        body.sides.cPtr = s;
    }
    return body;
}

BODY& RotateBody(BODY& body, const SPIN& spin)
{
    DEVORU r0, r1, r2;
    // The axes are worked out once and shared by all points and planes.
    spin.getAxes(r0, r1, r2);
    const MATRIX rows(r0, r1, r2);
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr)
        RotatePoint(static_cast<BODY_VERTEX*>(v)->position, rows);
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        RotatePlane(static_cast<BODY_SIDE*>(s)->plane, rows);
    return body;
}

BODY& ClipBodyByOutline(BODY& body, const LIST& segments, double minLength)
{
    for (const LIST_ITEM* p = segments.fPtr; p; p = p->nextPtr) {
        const PLANE_SEGMENT_ITEM* s = static_cast<const PLANE_SEGMENT_ITEM*>(p);
        // Written as a negated comparison so that a segment whose length is not a number is
        // skipped too.
        if (!(L1Norm2(s->b - s->a) >= minLength))
            continue;
        LINE2 line;
        line.setThrough(s->a, s->b);
        // With a z component of 0 in the normal the plane stands upright over the line. The
        // segment from (0, 0) to (2, 0) keeps the part with y >= 0.
        const PLANE plane(DEVORU(line.normal.x, line.normal.y, 0), line.c);
        // Each cut works on what the earlier ones left, so the result is the common part of all
        // the half-spaces.
        CutBodyByMarkedPlane(&body, &plane, 0);
    }
    return body;
}

namespace {

// Adds the 32-bit words of the doubles to sum.
void AddWords(uint32_t& sum, const double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        uint32_t words[2];
        // Copies the bits without conversion, so the slightest change of a value shows, and 0.0
        // and -0.0 count as different. Being a plain sum, the result does not depend on the order
        // of words or items: a reordered list gives the same checksum.
        std::memcpy(words, &values[i], sizeof words);
        sum += words[0];
        sum += words[1];
    }
}

} // namespace

uint32_t BodyVertexChecksum(const BODY& body)
{
    uint32_t sum = 0;
    for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        const DEVORU& p = static_cast<const BODY_VERTEX*>(v)->position;
        const double values[3] = {p.x, p.y, p.z};
        AddWords(sum, values, 3);
    }
    return sum;
}

uint32_t BodySideKeyChecksum(const BODY& body)
{
    uint32_t sum = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        sum += static_cast<uint32_t>(s->key);
    return sum;
}

uint32_t BodySidePlaneChecksum(const BODY& body)
{
    uint32_t sum = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const PLANE& q = static_cast<const BODY_SIDE*>(s)->plane;
        const double values[4] = {q.normal.x, q.normal.y, q.normal.z, q.d};
        AddWords(sum, values, 4);
    }
    return sum;
}

int CountDuplicateDirectedEdges(BODY& body)
{
    body.vertices.forEach(KEY_NUMBER(0, 1));
    // 64-bit codes keep the two vertex numbers apart for any vertex count.
    std::vector<uint64_t> codes;
    // In a closed body each bone is walked by two sides. This is only a reservation, and other
    // bodies may give more or fewer codes.
    codes.reserve(2 * static_cast<size_t>(body.bones.listSize));
    // The start number fills the low half of the code and the end number the high half, so edge 3
    // to 5 and edge 5 to 3 differ. The opposite walks of two neighbouring sides are therefore not
    // repeats.
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr)
            codes.push_back(static_cast<uint32_t>(RefStart(r)->key) |
                            static_cast<uint64_t>(static_cast<uint32_t>(RefEnd(r)->key)) << 32);
    if (codes.size() < 2)
        return 0;
    // Sorting brings equal codes together, so comparing neighbours is enough to find the repeats.
    SortRecords(codes.data(), static_cast<int>(codes.size()), [](uint64_t a, uint64_t b) { return a < b; }, 48);
    int repeats = 0;
    for (size_t i = 1; i < codes.size(); ++i)
        repeats += codes[i] == codes[i - 1];
    return repeats;
}
