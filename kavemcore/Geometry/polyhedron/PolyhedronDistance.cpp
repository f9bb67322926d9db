/*
 * Finds the surface feature of a polyhedron or body nearest to a point, with a signed squared
 * distance, and computes volume and centroid from triangles. FindNearest does the search for both
 * shapes: POLYHEDRON_FEATURES walks array indices and BODY_FEATURES walks linked lists behind the
 * same calls, so a change to the search reaches both. The centroid path runs from
 * PolyhedronCentroid through the installed triangulator into TRIANGLE_PAGES and on to
 * VolumeAndCentroid. The triangulator pointer is the shared mutable state here, and it is atomic.
 */
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "glue_vc/HookTable.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/PlanePrimitives.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<POLYHEDRON_TRIANGULATOR> gTriangulator{nullptr};

double DistancePlaneValue(const PLANE& plane, const DEVORU& p)
{
    // A true distance when the normal has unit length; negative below the plane.
    return (plane.normal | p) + plane.d;
}

// Whether q, lying in the plane, is inside the loop of points that each(f)
// hands to f in order.
template <class EACH_POINT>
bool InsideLoop(const PLANE& plane, const DEVORU& q, std::vector<DEVORU2>& buffer, EACH_POINT each)
{
    // The loop and q are expressed in the same two plane directions, which turns the question into
    // a 2D point in polygon test. The caller's buffer is cleared, not reallocated, between sides.
    DEVORU e1, e2;
    supplement_reper(plane.normal, e1, e2);
    buffer.clear();
    each([&](const DEVORU& v) { buffer.emplace_back(v | e1, v | e2); });
    if (buffer.empty())
        return false;
    return PointInPolygon2D(DEVORU2(q | e1, q | e2), buffer.data(), static_cast<int>(buffer.size()));
}

// The polyhedron's features by index.
struct POLYHEDRON_FEATURES {
    const POLYHEDRON& poly;

    typedef int BONE;
    typedef int VERTEX;
    typedef int SIDE;

    // Handles are array indices, and -1 ends a walk because 0 is a valid index.
    BONE firstBone() const { return poly.boneCount ? 0 : -1; }
    BONE nextBone(BONE b) const { return b + 1 < poly.boneCount ? b + 1 : -1; }
    static bool valid(int handle) { return handle >= 0; }
    VERTEX startVertex(BONE b) const { return poly.bones[b].first; }
    VERTEX endVertex(BONE b) const { return poly.bones[b].second; }
    const DEVORU& position(VERTEX v) const { return poly.vertices[v]; }
    // The sum of the plane values of the bone's sides at p.
    double sideSum(BONE b, const DEVORU& p) const
    {
        const POLY_BONE& bone = poly.bones[b];
        double sum = 0;
        // A side index at or past sideCount marks a missing side and adds nothing; with both
        // missing the sum is 0, which FindNearest treats as outside.
        if (bone.firstSide < poly.sideCount)
            sum += DistancePlaneValue(poly.sides[bone.firstSide].plane, p);
        if (bone.secondSide < poly.sideCount)
            sum += DistancePlaneValue(poly.sides[bone.secondSide].plane, p);
        return sum;
    }
    SIDE firstSide() const { return poly.sideCount ? 0 : -1; }
    SIDE nextSide(SIDE s) const { return s + 1 < poly.sideCount ? s + 1 : -1; }
    const PLANE& plane(SIDE s) const { return poly.sides[s].plane; }
    bool inside(SIDE s, const DEVORU& q, std::vector<DEVORU2>& buffer) const
    {
        const uint16_t* loop = poly.sides[s].loop;
        const int n = SideLoopLength(loop) - 1;
        return InsideLoop(plane(s), q, buffer, [&](auto f) {
            for (int i = 0; i < n; ++i)
                f(poly.vertices[loop[i]]);
        });
    }
};

// The body's features by their list items.
struct BODY_FEATURES {
    const BODY& body;

    typedef const BODY_BONE* BONE;
    typedef const BODY_VERTEX* VERTEX;
    typedef const BODY_SIDE* SIDE;

    BONE firstBone() const { return static_cast<BONE>(body.bones.fPtr); }
    static BONE nextBone(BONE b) { return static_cast<BONE>(b->nextPtr); }
    static bool valid(const void* handle) { return handle != nullptr; }
    static VERTEX startVertex(BONE b) { return b->vertex0; }
    static VERTEX endVertex(BONE b) { return b->vertex1; }
    static const DEVORU& position(VERTEX v) { return v->position; }
    static double sideSum(BONE b, const DEVORU& p)
    {
        // Any positive value will do: FindNearest reads just the sign, so the distance stays
        // unsigned.
        if (!b->side0 || !b->side1)
            return 1;
        return DistancePlaneValue(b->side0->plane, p) + DistancePlaneValue(b->side1->plane, p);
    }
    SIDE firstSide() const { return static_cast<SIDE>(body.sides.fPtr); }
    static SIDE nextSide(SIDE s) { return static_cast<SIDE>(s->nextPtr); }
    static const PLANE& plane(SIDE s) { return s->plane; }
    static bool inside(SIDE s, const DEVORU& q, std::vector<DEVORU2>& buffer)
    {
        return InsideLoop(s->plane, q, buffer, [&](auto f) {
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr)
                f(RefStart(r)->position);
        });
    }
};

// Which handle counts depends on kind: a bone hit also fills vertex, and a side hit leaves the
// earlier bone and vertex in place.
template <class FEATURES>
struct NEAREST {
    int kind = FEATURE_NONE;
    typename FEATURES::BONE bone{};
    typename FEATURES::VERTEX vertex{};
    typename FEATURES::SIDE side{};
    double distance = 0;
};

// The search of both twins: bones in order for the nearest vertex or bone
// (an exact hit answers at once), then the sides whose planes lie nearer
// and whose loops hold the projection, then the sign.
template <class FEATURES>
NEAREST<FEATURES> FindNearest(const FEATURES& f, const DEVORU& p)
{
    NEAREST<FEATURES> best;
    double bestS = 0;
    for (auto b = f.firstBone(); FEATURES::valid(b); b = f.nextBone(b)) {
        const DEVORU& a = f.position(f.startVertex(b));
        const DEVORU& c = f.position(f.endVertex(b));
        const DEVORU e = c - a;
        const double len = e | e;
        if (len == 0)
            continue;
        const DEVORU w = p - a;
        const double t = w | e;
        double s;
        int kind;
        // t / len is the position of the foot along the bone. With a = (0, 0, 0), c = (4, 0, 0)
        // and p = (1, 2, 0), t is 4 and len 16, so the foot lies on the bone and s = 5 - 16 / 16 =
        // 4. Otherwise the end vertex on that side is nearest.
        if (t > 0 && t < len) {
            s = (w | w) - t * t / len;
            kind = FEATURE_BONE;
        } else {
            const DEVORU d = t > 0 ? p - c : w;
            s = d | d;
            kind = FEATURE_VERTEX;
        }
        // The strict comparison lets the first bone in order win a tie.
        if (best.kind == FEATURE_NONE || s < bestS) {
            best.kind = kind;
            best.bone = b;
            best.vertex = t > 0 ? f.endVertex(b) : f.startVertex(b);
            bestS = s;
        }
        if (s == 0) {
            best.distance = 0;
            return best;
        }
    }
    if (best.kind == FEATURE_NONE)
        return best;

    std::vector<DEVORU2> buffer;
    buffer.reserve(16);
    for (auto s = f.firstSide(); FEATURES::valid(s) && bestS != 0; s = f.nextSide(s)) {
        const PLANE& plane = f.plane(s);
        const double v = DistancePlaneValue(plane, p);
        // Rejects by plane distance before the costlier loop test. On equality the earlier bone,
        // vertex or side stays.
        if (v * v >= bestS)
            continue;
        const double nn = plane.normal | plane.normal;
        const DEVORU q = nn > 0 ? p - plane.normal * (v / nn) : p;
        if (f.inside(s, q, buffer)) {
            best.kind = FEATURE_SIDE;
            best.side = s;
            bestS = v * v;
        }
    }

    // The squared distance has lost its sign, so it is taken from the planes at the feature found.
    // At the centre of a box from -1 to 1 the bones give 2 and the first side gives v = -1, so the
    // answer is -1.
    double sign = 0;
    if (best.kind == FEATURE_SIDE) {
        sign = DistancePlaneValue(f.plane(best.side), p);
    } else if (best.kind == FEATURE_BONE) {
        sign = f.sideSum(best.bone, p);
    } else {
        // The bone at the vertex most nearly along the direction to p.
        double bound = 2.0;
        bool chosen = false;
        typename FEATURES::BONE along{};
        const DEVORU& v = f.position(best.vertex);
        const DEVORU w = p - v;
        for (auto b = f.firstBone(); FEATURES::valid(b); b = f.nextBone(b)) {
            DEVORU e;
            if (f.startVertex(b) == best.vertex)
                e = f.position(f.endVertex(b)) - v;
            else if (f.endVertex(b) == best.vertex)
                e = f.position(f.startVertex(b)) - v;
            else
                continue;
            const double len = e | e;
            if (len == 0)
                continue;
            const double t = w | e;
            // The squared cosine between bone and direction to p, at most 1, so the starting bound
            // of 2 admits a first bone. No bone here leans towards p, or a point on it would be
            // nearer than the vertex; the smallest square therefore belongs to the bone turned
            // least away. bestS is not 0, since an exact hit has already returned.
            const double r = t * t / (len * bestS);
            if (r < bound) {
                bound = r;
                along = b;
                chosen = true;
            }
        }
        if (chosen)
            sign = f.sideSum(along, p);
    }
    best.distance = sign < 0 ? -bestS : bestS;
    return best;
}

}  // namespace

bool TRIANGLE_PAGES::set(int t, uint32_t a, uint32_t b, uint32_t c)
{
    // The limit is 1024 * 1024 = 1048576 triangles. Triangle 2500 goes to page 2, slot 452.
    if (t < 0 || t >= PAGE_COUNT * PAGE_SIZE)
        return false;
    TRIANGLE*& page = pages[t / PAGE_SIZE];
    // A new page is uninitialised, and triangle() checks nothing, so read back just those
    // triangles that were set.
    if (!page)
        page = new TRIANGLE[PAGE_SIZE];
    uint32_t* slot = page[t % PAGE_SIZE];
    slot[0] = a;
    slot[1] = b;
    slot[2] = c;
    return true;
}

void TRIANGLE_PAGES::clear()
{
    for (TRIANGLE*& page : pages) {
        delete[] page;
        // Nulling the pointer lets set() fill the table again and makes a second clear, as in the
        // destructor, harmless.
        page = nullptr;
    }
}

void SetPolyhedronTriangulator(POLYHEDRON_TRIANGULATOR triangulator)
{
    gTriangulator.store(triangulator);
}

const HookEntry kHookPolyhedronTriangulator("PolyhedronTriangulator", [] { return gTriangulator.load() != nullptr; });

int TriangulateToPages(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages)
{
    // Loaded once, so the null test and the call see the same function even if another thread
    // installs a new one meanwhile.
    const POLYHEDRON_TRIANGULATOR triangulate = gTriangulator.load();
    return triangulate ? triangulate(polyhedron, pages) : -1;
}

double VolumeAndCentroid(int count, const TRIANGLE_PAGES& pages, const DEVORU* vertices, int vertexCount,
                         DEVORU& centroid)
{
    // A negative vertexCount becomes 0, which leaves out every triangle instead of wrapping to a
    // huge limit.
    const uint32_t limit = vertexCount > 0 ? static_cast<uint32_t>(vertexCount) : 0;
    double volume = 0;
    DEVORU sum(0, 0, 0);
    for (int t = 0; t < count; ++t) {
        const uint32_t* tri = pages.triangle(t);
        if (tri[0] >= limit || tri[1] >= limit || tri[2] >= limit)
            continue;
        const DEVORU& p0 = vertices[tri[0]];
        const DEVORU& p1 = vertices[tri[1]];
        const DEVORU& p2 = vertices[tri[2]];
        const double v = ((p0 & p1) | p2) / 6;
        volume += v;
        // A tetrahedron's centroid is the mean of its four corners, the origin adding nothing,
        // hence v / 4. For the unit points on x, y and z, v is 1/6 and the centroid (1/4, 1/4,
        // 1/4). With all triangles reversed the volume turns negative, but the centroid stays, as
        // the signs cancel.
        sum = sum + (p0 + p1 + p2) * (v / 4);
    }
    if (volume != 0) {
        centroid = sum / volume;
        return volume;
    }
    DEVORU mean(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
        mean = mean + vertices[i];
    centroid = vertexCount > 0 ? mean / vertexCount : mean;
    return 0;
}

void PolyhedronCentroid(const POLYHEDRON& polyhedron, DEVORU& centroid)
{
    TRIANGLE_PAGES pages;
    const int count = TriangulateToPages(polyhedron, pages);
    // A failed triangulation (-1) becomes 0 triangles, which leads to the vertex mean.
    VolumeAndCentroid(count > 0 ? count : 0, pages, polyhedron.vertices, polyhedron.vertexCount, centroid);
}

int NearestPolyhedronFeature(const POLYHEDRON* polyhedron, const DEVORU& p, double* distance, int* index)
{
    if (!polyhedron)
        return FEATURE_NONE;
    const NEAREST<POLYHEDRON_FEATURES> nearest = FindNearest(POLYHEDRON_FEATURES{*polyhedron}, p);
    if (nearest.kind == FEATURE_NONE)
        return FEATURE_NONE;
    *distance = nearest.distance;
    *index = nearest.kind == FEATURE_SIDE   ? nearest.side
             : nearest.kind == FEATURE_BONE ? nearest.bone
                                            : nearest.vertex;
    return nearest.kind;
}

int PointPolyhedronDistance(const POLYHEDRON* polyhedron, const DEVORU& point, double* distance, int* index)
{
    return NearestPolyhedronFeature(polyhedron, point, distance, index);
}

double PointDistanceToPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& point)
{
    double distance = 0;
    int index = 0;
    // The 0 returned here equals that of a point on the surface; callers that must tell them apart
    // need the feature kind.
    if (PointPolyhedronDistance(polyhedron, point, &distance, &index) == FEATURE_NONE)
        return 0;
    return distance;
}

int NearestBodyFeature(const BODY& body, const DEVORU& point, double* distance)
{
    const NEAREST<BODY_FEATURES> nearest = FindNearest(BODY_FEATURES{body}, point);
    if (nearest.kind != FEATURE_NONE)
        *distance = nearest.distance;
    return nearest.kind;
}
