// Geometric simplification of a body: coplanar sides merged, small
// triangles replaced by the apex of their neighbours, back-to-back
// triangles folded, opposite sides merged.
#include "Geometry/Body.h"
#include "Geometry/BodyEditing.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace body_editing;

namespace {

// Sides found coplanar; the group holds them while the merge runs.
class COPLANAR_GROUP : public LIST_ITEM {
public:
    LIST members;
    DEVORU total{0, 0, 0};
};

struct COPLANAR_RECORD {
    DEVORU area{0, 0, 0};
    COPLANAR_GROUP* group = nullptr;
};

bool IsZero(const DEVORU& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

LIST_ITEM* PrevCyclic(const LIST& list, LIST_ITEM* item)
{
    return item->prevPtr ? item->prevPtr : list.lPtr;
}

double PlaneValue(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

// The largest distance of the side's start vertices from the plane.
double LargestDistance(const BODY_SIDE& side, const PLANE& plane)
{
    double largest = 0;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        largest = std::max(largest, std::fabs(PlaneValue(plane, RefStart(r)->position)));
    return largest;
}

// Removes every bone whose two references follow each other in the side.
void RemoveSideSpikes(BODY& body, BODY_SIDE& side)
{
    bool found = true;
    while (found && side.listSize >= 2) {
        found = false;
        for (LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
            LIST_ITEM* next = NextCyclic(side, r);
            if (next != r && RefBone(next) == RefBone(r)) {
                UnlinkItem(side, r);
                UnlinkItem(side, next);
                body.bones.deleteItem(RefBone(r));
                found = true;
                break;
            }
        }
    }
}

// Where planes a, b and c meet, told by Cramer's rule without the solve of
// PlanesIntersectionPoint: for normals of about unit length that are not
// nearly dependent, both points lie within a few roundings (relative to
// their size and the offsets, over the determinant) of the true one, far
// inside the margin taken here. Not known otherwise.
struct APEX_ESTIMATE {
    bool known = false;
    DEVORU point{0, 0, 0};
    double margin = 0;
};

bool Unitish(const DEVORU& n)
{
    const double l2 = n | n;
    return l2 >= 0.25 && l2 <= 4;
}

// Worked out in full and told known or not at the end, without a branch, so
// that the walk over the triangles need not wait for it.
APEX_ESTIMATE EstimateApex(const PLANE& a, const PLANE& b, const PLANE& c)
{
    APEX_ESTIMATE e;
    const DEVORU bc = b.normal & c.normal, ca = c.normal & a.normal, ab = a.normal & b.normal;
    const double det = a.normal | bc;
    const double inverse = -1 / det;
    e.point = (bc * a.d + ca * b.d + ab * c.d) * inverse;
    const DEVORU& p = e.point;
    const double size = std::fabs(a.d) + std::fabs(b.d) + std::fabs(c.d) + std::fabs(p.x) + std::fabs(p.y) +
                        std::fabs(p.z) + 1;
    // One division: the margin's rounding is far below its size.
    e.margin = 1e-9 * size * std::fabs(inverse);
    e.known = Unitish(a.normal) & Unitish(b.normal) & Unitish(c.normal) & (std::fabs(det) >= 1e-6);
    return e;
}

// True when the estimated apex certainly lies farther than tolerance from
// plane t. False when unsure.
bool ApexSurelyFar(const APEX_ESTIMATE& e, const PLANE& t, double tolerance)
{
    return e.known & Unitish(t.normal) & (std::fabs((t.normal | e.point) + t.d) > tolerance + 4 * e.margin);
}

double L1(const DEVORU& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

// True when the apex solved exactly certainly lies outside the triangle
// (corners c) seen along normal n, told from the estimate: the exact apex
// lies within 4 margins of it, and n | (c_i - x) x (c_j - x) moves by at
// most |n| (|c_i - x| + |c_j - x|) times the shift; the frame's products
// and this one round far inside the rest taken. False when unsure.
bool ApexSurelyOutside(const APEX_ESTIMATE& e, const DEVORU& n, const DEVORU* const c[3])
{
    if (!e.known || !Unitish(n))
        return false;
    DEVORU d[3];
    double length[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = *c[i] - e.point;
        length[i] = L1(d[i]) + 4 * e.margin;
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double turn = n | (d[i] & d[j]);
        const double rest = 2 * (4 * e.margin * (length[i] + length[j]) + 1e-12 * length[i] * length[j]);
        if (turn < -rest)
            return true;
    }
    return false;
}

// The plane-frame coordinates (u | p, w | p) of u = n.orthogonal(), w = n x u.
struct PLANE_FRAME {
    DEVORU u, w;
    explicit PLANE_FRAME(const DEVORU& n) { PlaneFrame(PLANE(n, 0), u, w); }
    DEVORU2 operator()(const DEVORU& p) const { return DEVORU2(u | p, w | p); }
};

} // namespace

void MergeCoplanarSides(BODY& body, double tolerance)
{
    for (LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        double cosine = -1;
        if (b->side0 && b->side1)
            cosine = b->side0->plane.normal | b->side1->plane.normal;
        const double scaled = 1e9 * cosine;
        b->key = scaled >= -2e9 && scaled <= 2e9 ? static_cast<int>(scaled) : -1;
    }

    std::vector<COPLANAR_RECORD> records;
    records.reserve(body.sides.listSize);
    int index = 0;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        p->key = index++;
        records.emplace_back();
        SideAreaDevoru(*static_cast<BODY_SIDE*>(p), records.back().area);
    }
    auto record = [&records](const BODY_SIDE* s) -> COPLANAR_RECORD& { return records[static_cast<size_t>(s->key)]; };
    body.bones.sortByKeyDescending();

    // Grouping: neighbours at 90 degrees or less whose vertices fit the slab.
    LIST groups;
    for (LIST_ITEM* p = body.bones.fPtr; p && p->key >= 0; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        if (!JoinsTwoSides(b))
            continue;
        BODY_SIDE* s0 = b->side0;
        BODY_SIDE* s1 = b->side1;
        COPLANAR_GROUP* g0 = record(s0).group;
        COPLANAR_GROUP* g1 = record(s1).group;
        if (g0 && g0 == g1)
            continue;
        DEVORU n = (g0 ? g0->total : record(s0).area) + (g1 ? g1->total : record(s1).area);
        if (IsZero(n))
            continue;
        n.setLength(1);
        double max = -1e100, min = 1e100;
        auto widen = [&](COPLANAR_GROUP* g, const BODY_SIDE* lone) {
            if (!g) {
                SideExtent(n, *lone, max, min);
                return;
            }
            for (const LIST_ITEM* m = g->members.fPtr; m; m = m->nextPtr)
                SideExtent(n, *static_cast<const BODY_SIDE*>(m), max, min);
        };
        widen(g0, s0);
        widen(g1, s1);
        if (!(max - min <= 2 * tolerance))
            continue;
        auto join = [&](COPLANAR_GROUP* g, BODY_SIDE* s) {
            g->total = g->total + record(s).area;
            record(s).group = g;
            UnlinkItem(body.sides, s);
            g->members.addLast(s);
        };
        if (g0 && g1) {
            g0->total = g0->total + g1->total;
            for (LIST_ITEM* m = g1->members.fPtr; m; m = m->nextPtr)
                record(static_cast<BODY_SIDE*>(m)).group = g0;
            g1->members.moveAllToEnd(g0->members);
            groups.deleteItem(g1);
        } else if (g0) {
            join(g0, s1);
        } else if (g1) {
            join(g1, s0);
        } else {
            COPLANAR_GROUP* g = new COPLANAR_GROUP;
            groups.addLast(g);
            join(g, s0);
            join(g, s1);
        }
    }

    // Merging across the bones inside a group.
    for (LIST_ITEM* p = body.bones.fPtr; p && p->key >= 0;) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        p = p->nextPtr;
        if (!JoinsTwoSides(b))
            continue;
        BODY_SIDE* s0 = b->side0;
        BODY_SIDE* s1 = b->side1;
        COPLANAR_GROUP* g = record(s0).group;
        if (!g || g != record(s1).group)
            continue;
        JoinAcross(*s0, *s1, b);
        g->members.deleteItem(s1);
        body.bones.deleteItem(b);
    }
    records.clear();

    for (LIST_ITEM* p = groups.fPtr; p; p = p->nextPtr) {
        COPLANAR_GROUP* g = static_cast<COPLANAR_GROUP*>(p);
        DEVORU n = g->total;
        n.setLength(1);
        for (LIST_ITEM* m = g->members.fPtr; m; m = m->nextPtr) {
            BODY_SIDE& s = *static_cast<BODY_SIDE*>(m);
            RemoveSideSpikes(body, s);
            double max = -1e100, min = 1e100;
            SideExtent(n, s, max, min);
            s.plane = PLANE(n, s.fPtr ? -(max + min) / 2 : 0);
        }
        g->members.moveAllToEnd(body.sides);
    }
    groups.deleteAll();

    body.removeTwoBoneVertices();

    // Every vertex met by more than two sides moves to the least-squares
    // point of their planes.
    body.vertices.forEach(KEY_NUMBER(0, 1));
    std::vector<std::vector<const BODY_SIDE*>> around(body.vertices.listSize);
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
            const int k = RefStart(r)->key;
            if (k < 0 || static_cast<size_t>(k) >= around.size())
                continue;  // a vertex outside the list
            std::vector<const BODY_SIDE*>& list = around[static_cast<size_t>(k)];
            if (std::find(list.begin(), list.end(), s) == list.end())
                list.push_back(s);
        }
    }
    std::vector<PLANE> planes;
    for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(p);
        const std::vector<const BODY_SIDE*>& list = around[static_cast<size_t>(v->key)];
        if (list.size() <= 2)
            continue;
        planes.clear();
        for (const BODY_SIDE* s : list)
            planes.push_back(s->plane);
        const POINT_RESULT best = LeastSquaresPointOfPlanes(planes.data(), static_cast<int>(planes.size()));
        if (best.valid)
            v->position = best.point;
    }
}

void BODY::collectTriangleApexes(double tolerance)
{
    std::vector<APEX_RECORD> records;
    records.reserve(sides.listSize / 8 + 16);
    // The triangles are taken a batch at a time: first every one whose apex
    // is not surely far is listed, then these are looked at closely, in the
    // same order. The listing writes each triangle's slot and moves on only
    // past the kept ones, so it runs ahead without waiting for the tests.
    struct CANDIDATE {
        BODY_SIDE* t;
        const BODY_SIDE* n[3];
        APEX_ESTIMATE estimate;
    };
    constexpr int kBatch = 64;
    CANDIDATE batch[kBatch];
    for (LIST_ITEM* p = sides.fPtr; p;) {
        int kept = 0;
        for (; p && kept < kBatch; p = p->nextPtr) {
            BODY_SIDE* t = static_cast<BODY_SIDE*>(p);
            if (t->listSize != 3)
                continue;
            const LIST_ITEM* r[3] = {t->fPtr, t->fPtr->nextPtr, t->lPtr};
            const BODY_SIDE* n[3] = {RefNeighbour(r[0]), RefNeighbour(r[1]), RefNeighbour(r[2])};
            if (!n[0] || !n[1] || !n[2] || n[0] == n[1] || n[1] == n[2] || n[0] == n[2] || n[0] == t ||
                n[1] == t || n[2] == t)
                continue;
            CANDIDATE& c = batch[kept];
            c.t = t;
            c.n[0] = n[0];
            c.n[1] = n[1];
            c.n[2] = n[2];
            c.estimate = EstimateApex(n[0]->plane, n[1]->plane, n[2]->plane);
            kept += !ApexSurelyFar(c.estimate, t->plane, tolerance);
        }
        for (int k = 0; k < kept; ++k) {
            const CANDIDATE& c = batch[k];
            BODY_SIDE* t = c.t;
            const BODY_SIDE* const* n = c.n;
            const LIST_ITEM* r[3] = {t->fPtr, t->fPtr->nextPtr, t->lPtr};
            const DEVORU* const corners[3] = {&RefStart(r[0])->position, &RefStart(r[1])->position,
                                              &RefStart(r[2])->position};
            if (ApexSurelyOutside(c.estimate, t->plane.normal, corners))
                continue;
            const POINT_RESULT meet = PlanesIntersectionPoint(n[0]->plane, n[1]->plane, n[2]->plane);
            if (!meet.valid)
                continue;
            const DEVORU& apex = meet.point;
            bool onPlanes = true;
            for (int i = 0; i < 3; ++i)
                onPlanes = onPlanes && std::fabs(PlaneValue(n[i]->plane, apex)) <= 1e-8;
            const double distance = std::fabs(PlaneValue(t->plane, apex));
            if (!onPlanes || !(distance <= tolerance))
                continue;
            // The apex must lie over the triangle (inside or on an edge).
            const PLANE_FRAME frame(t->plane.normal);
            DEVORU2 q[3];
            for (int i = 0; i < 3; ++i)
                q[i] = frame(RefStart(r[i])->position - apex);
            bool over = true;
            for (int i = 0; i < 3; ++i)
                over = over && (q[i] & q[(i + 1) % 3]) >= 0;
            if (over)
                records.push_back({distance, apex, t});
        }
    }
    SortApexRecords(records.data(), static_cast<int>(records.size()));
    for (const APEX_RECORD& record : records)
        if (record.side->listSize == 3)
            raiseTriangleToApex(*record.side, record.apex);
}

void BODY::raiseTriangleToApex(BODY_SIDE& triangle, const DEVORU& apex)
{
    if (triangle.listSize != 3)
        return;
    LIST_ITEM* r[3] = {triangle.fPtr, triangle.fPtr->nextPtr, triangle.lPtr};
    BODY_SIDE* n[3];
    LIST_ITEM* twin[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = RefNeighbour(r[i]);
        twin[i] = RefTwin(r[i]);
        if (!n[i] || n[i] == &triangle || !n[i]->contains(twin[i]))
            return;
    }
    if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2])
        return;
    // No neighbour may turn over: the triangle it gains runs from the
    // edge's second vertex (as the neighbour walks it) to the apex and back
    // to its first, that is the edge as the triangle walks it, then the
    // apex; it must face the neighbour's way.
    for (int i = 0; i < 3; ++i) {
        const DEVORU& a = RefStart(r[i])->position;
        const DEVORU& b = RefEnd(r[i])->position;
        if (!((((b - a) & (apex - a)) | n[i]->plane.normal) >= 0))
            return;
    }

    BODY_VERTEX* top = new BODY_VERTEX(apex);
    vertices.addLast(top);
    triangle.forget();
    sides.deleteItem(&triangle);
    for (int i = 0; i < 3; ++i) {
        BODY_SIDE* to = n[(i + 1) % 3];
        to->cPtr = twin[(i + 1) % 3];
        to->insertAfter(r[i]);
        RefSide(r[i]) = to;
        SetRefStart(r[i], top);
    }
}

void BODY::foldOppositeTriangles(double tolerance)
{
    std::vector<DEVORU2> polygon;
    for (LIST_ITEM* p = sides.fPtr; p;) {
        BODY_SIDE* f = static_cast<BODY_SIDE*>(p);
        BODY_SIDE* gone = nullptr;  // the other side deleted with f, if any
        bool folded = false;
        for (LIST_ITEM* g = f->listSize == 3 ? f->fPtr : nullptr; g; g = g->nextPtr) {
            BODY_SIDE* h = RefNeighbour(g);
            if (!h || h == f)
                continue;
            const DEVORU& nf = f->plane.normal;
            const DEVORU& nh = h->plane.normal;
            if (!(std::fabs(nf.x + nh.x) < tolerance && std::fabs(nf.y + nh.y) < tolerance &&
                  std::fabs(nf.z + nh.z) < tolerance && std::fabs(f->plane.d + h->plane.d) < tolerance))
                continue;
            LIST_ITEM* gTwin = RefTwin(g);
            if (!h->contains(gTwin))
                continue;
            BODY_BONE* gBone = RefBone(g);
            LIST_ITEM* f1 = NextCyclic(*f, g);
            LIST_ITEM* f2 = NextCyclic(*f, f1);
            LIST_ITEM* h2 = NextCyclic(*h, gTwin);

            if (h->listSize == 3 && RefStart(f2) == RefEnd(h2)) {
                // One triangle seen from both sides: along each other edge
                // H's bone takes F's place in F's other neighbour.
                LIST_ITEM* h1 = NextCyclic(*h, h2);
                LIST_ITEM* pairs[2][2] = {{f1, h1}, {f2, h2}};
                bool sound = true;
                for (auto& pair : pairs) {
                    if (RefBone(pair[0]) == RefBone(pair[1]))
                        continue;
                    BODY_SIDE* x = RefNeighbour(pair[0]);
                    sound = sound && x && x != f && x != h && x->contains(RefTwin(pair[0]));
                }
                if (!sound)
                    continue;
                f->forget();
                h->forget();
                bones.deleteItem(gBone);
                for (auto& pair : pairs) {
                    BODY_BONE* fb = RefBone(pair[0]);
                    if (fb != RefBone(pair[1])) {
                        LIST_ITEM* fTwin = RefTwin(pair[0]);
                        BODY_SIDE* x = RefNeighbour(pair[0]);
                        x->cPtr = fTwin;
                        x->insertBefore(pair[1]);
                        UnlinkItem(*x, fTwin);
                        RefSide(pair[1]) = x;
                    }
                    bones.deleteItem(fb);
                }
                gone = h;
                folded = true;
                break;
            }

            if (!(SideArea(*h) * 0.999 > SideArea(*f)))
                continue;
            // The polygon H becomes: its vertices from g on, then F's vertex
            // opposite g.
            const PLANE_FRAME frame(nh);
            polygon.clear();
            for (LIST_ITEM* r = gTwin;;) {
                polygon.push_back(frame(RefEnd(r)->position));
                r = NextCyclic(*h, r);
                if (r == gTwin)
                    break;
            }
            polygon.push_back(frame(RefEnd(f1)->position));
            const int count = static_cast<int>(polygon.size());
            if (PolygonTurningNumber(polygon.data(), count) != 1 ||
                !IsPolygonPositiveByCornerTangent(polygon.data(), count))
                continue;
            LIST_ITEM* f1Twin = RefTwin(f1);
            const bool bordersH = RefNeighbour(f1) == h;
            if (bordersH && PrevCyclic(*h, gTwin) != f1Twin)
                continue;
            f->forget();
            h->cPtr = gTwin;
            if (bordersH) {
                UnlinkItem(*h, f1Twin);
                h->cPtr = gTwin;
                h->insertAfter(f2);
                bones.deleteItem(RefBone(f1));
            } else {
                h->insertAfter(f1);
                h->insertAfter(f2);
                RefSide(f1) = h;
            }
            RefSide(f2) = h;
            UnlinkItem(*h, gTwin);
            bones.deleteItem(gBone);
            folded = true;
            break;
        }
        if (!folded) {
            p = p->nextPtr;
            continue;
        }
        // Go on after the side before f (and before the other side gone
        // with it); from the start when there is none.
        LIST_ITEM* before = f->prevPtr;
        if (gone && before == gone)
            before = gone->prevPtr;
        if (gone)
            sides.deleteItem(gone);
        sides.deleteItem(f);
        p = before ? before->nextPtr : sides.fPtr;
    }
}

void BODY::mergeOppositeSides(double tolerance)
{
    for (LIST_ITEM* p = bones.fPtr; p;) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        p = p->nextPtr;
        if (!JoinsTwoSides(b))
            continue;
        BODY_SIDE* s0 = b->side0;
        BODY_SIDE* s1 = b->side1;
        const DEVORU sum = s0->plane.normal + s1->plane.normal;
        if (!(std::fabs(sum.x) + std::fabs(sum.y) + std::fabs(sum.z) <= 0.00001))
            continue;
        const double f = LargestDistance(*s0, s1->plane);
        const double l = LargestDistance(*s1, s0->plane);
        BODY_SIDE* keep;
        BODY_SIDE* drop;
        if (f >= l && l <= tolerance) {
            keep = s0;
            drop = s1;
        } else if (f < l && f <= tolerance) {
            keep = s1;
            drop = s0;
        } else {
            continue;
        }
        JoinAcross(*keep, *drop, b);
        sides.deleteItem(drop);
        bones.deleteItem(b);
        if (SideArea(*keep) < 0)
            keep->plane = -keep->plane;
    }
}

namespace {

// The two ends of the edge a four-edged side collapses to: the neighbours
// across references pair and pair + 2 meet along it, A where they meet the
// neighbour between them (across pair + 1), B where they meet the one across
// pair + 3.
struct QUAD_COLLAPSE {
    bool valid = false;
    double distance = 0;
    DEVORU a{0, 0, 0};
    DEVORU b{0, 0, 0};
};

// Twice the vector area of a closed polygon.
DEVORU LoopArea(const DEVORU* points, int n)
{
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + (points[i] & points[(i + 1) % n]);
    return sum;
}

// Where the quad's neighbours meet for the pairing, and whether collapsing
// there keeps every neighbour facing its way; the ends' larger distance
// from the quad's plane.
QUAD_COLLAPSE FindQuadCollapse(const BODY_SIDE& quad, int pair)
{
    QUAD_COLLAPSE found;
    if (quad.listSize != 4)
        return found;
    const BODY_SIDE* n[4];
    DEVORU v[4];
    int i = 0;
    for (const LIST_ITEM* p = quad.fPtr; p; p = p->nextPtr, ++i) {
        n[i] = RefNeighbour(p);
        v[i] = RefStart(p)->position;
    }
    for (int j = 0; j < 4; ++j)
        for (int k = j + 1; k < 4; ++k)
            if (!n[j] || !n[k] || n[j] == n[k] || n[j] == &quad || n[k] == &quad)
                return found;
    // Rotated so that the new edge joins neighbours 0 and 2.
    const BODY_SIDE* m[4];
    DEVORU q[4];
    for (int j = 0; j < 4; ++j) {
        m[j] = n[(j + pair) % 4];
        q[j] = v[(j + pair) % 4];
    }
    const POINT_RESULT a = PlanesIntersectionPoint(m[0]->plane, m[1]->plane, m[2]->plane);
    const POINT_RESULT b = PlanesIntersectionPoint(m[2]->plane, m[3]->plane, m[0]->plane);
    if (!a.valid || !b.valid)
        return found;
    for (const BODY_SIDE* s : {m[0], m[1], m[2]})
        if (!(std::fabs(PlaneValue(s->plane, a.point)) <= 1e-8))
            return found;
    for (const BODY_SIDE* s : {m[2], m[3], m[0]})
        if (!(std::fabs(PlaneValue(s->plane, b.point)) <= 1e-8))
            return found;
    // A quad whose neighbours meet in one point has no edge to become.
    if (!(abs(b.point - a.point) > 1e-9))
        return found;
    // What each neighbour gains, walked its way: the new path from the end
    // of its old edge round to the start; it must face the neighbour's way.
    const DEVORU& A = a.point;
    const DEVORU& B = b.point;
    const DEVORU gain0[4] = {q[1], A, B, q[0]};
    const DEVORU gain1[3] = {q[2], A, q[1]};
    const DEVORU gain2[4] = {q[3], B, A, q[2]};
    const DEVORU gain3[3] = {q[0], B, q[3]};
    if (!((LoopArea(gain0, 4) | m[0]->plane.normal) >= 0) || !((LoopArea(gain1, 3) | m[1]->plane.normal) >= 0) ||
        !((LoopArea(gain2, 4) | m[2]->plane.normal) >= 0) || !((LoopArea(gain3, 3) | m[3]->plane.normal) >= 0))
        return found;
    found.valid = true;
    found.distance = std::max(std::fabs(PlaneValue(quad.plane, A)), std::fabs(PlaneValue(quad.plane, B)));
    found.a = A;
    found.b = B;
    return found;
}

struct QUAD_RECORD {
    double distance;
    int pair;
    BODY_SIDE* side;
};

} // namespace

void BODY::collapseSmallQuads(double tolerance)
{
    std::vector<QUAD_RECORD> records;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* quad = static_cast<BODY_SIDE*>(p);
        if (quad->listSize != 4)
            continue;
        int best = -1;
        double distance = 0;
        for (int pair = 0; pair < 2; ++pair) {
            const QUAD_COLLAPSE c = FindQuadCollapse(*quad, pair);
            if (c.valid && c.distance <= tolerance && (best < 0 || c.distance < distance)) {
                best = pair;
                distance = c.distance;
            }
        }
        if (best >= 0)
            records.push_back({distance, best, quad});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const QUAD_RECORD& x, const QUAD_RECORD& y) { return x.distance < y.distance; });
    for (const QUAD_RECORD& record : records)
        collapseQuadToEdge(*record.side, record.pair);
}

bool BODY::collapseQuadToEdge(BODY_SIDE& quad, int pair)
{
    const QUAD_COLLAPSE c = FindQuadCollapse(quad, pair & 1);
    if (!c.valid)
        return false;
    LIST_ITEM* r[4];
    int i = 0;
    for (LIST_ITEM* p = quad.fPtr; p; p = p->nextPtr, ++i)
        r[(i + 4 - (pair & 1)) % 4] = p;
    BODY_SIDE* n[4];
    LIST_ITEM* twin[4];
    for (int j = 0; j < 4; ++j) {
        n[j] = RefNeighbour(r[j]);
        twin[j] = RefTwin(r[j]);
        if (!n[j]->contains(twin[j]))
            return false;
    }

    BODY_VERTEX* a = new BODY_VERTEX(c.a);
    BODY_VERTEX* b = new BODY_VERTEX(c.b);
    vertices.addLast(a);
    vertices.addLast(b);
    // The new edge: A to B along neighbour 0, back along neighbour 2.
    BODY_BONE* edge = new BODY_BONE(a, b);
    edge->side0 = n[0];
    edge->side1 = n[2];
    bones.addLast(edge);
    quad.forget();
    sides.deleteItem(&quad);
    n[0]->cPtr = twin[0];
    n[0]->insertAfter(&edge->ref0);
    n[2]->cPtr = twin[2];
    n[2]->insertAfter(&edge->ref1);
    // Each old edge now runs from the new end next to it to its own end
    // vertex and borders the next neighbour instead of the quad.
    for (int j = 0; j < 4; ++j) {
        BODY_SIDE* to = n[(j + 1) % 4];
        to->cPtr = j == 3 ? &edge->ref0 : j == 1 ? &edge->ref1 : twin[(j + 1) % 4];
        to->insertAfter(r[j]);
        RefSide(r[j]) = to;
        SetRefStart(r[j], j < 2 ? a : b);
    }
    return true;
}
