/*
 * Finds how far a placement's scale can grow about its shift by running a set of bounding methods
 * in turn, each lowering the best factor so far. PomarelContext::shoot drives them in methodOrder
 * and stops once the factor no longer exceeds the asked bound L; a second, global vertex round may
 * follow. Rays start at the shift and are not normalised, so a ray parameter is directly a scale
 * factor. Whatever side, point, bone or inclusion decided a bound is moved to the front of its
 * order, so these orders live in the context and carry over between searches. They affect speed,
 * and they are also why a search writes to the context.
 */
#include "optimise/PomarelShoot.h"

#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PomarelContext.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "optimise/SurfaceTesters.h"
#include "mainlib/Timers.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Doubles as the starting bound and as the answer for nothing met. It matches the 1e-6 cut in
// ShootPointFromCentre, since 1 / 1e-6 is 1e6.
constexpr double kNoBound = 1e6;
// A bound must fall by more than this to count as an improvement in shoot, which keeps rounding
// noise from reordering the methods.
constexpr double kBetter = 1e-14;

// The diamond frame of a placement: world = shift + scale * R p.
struct Frame {
    explicit Frame(const CONFORM& placement)
        : rotation(placement.spin), inverse(~placement.spin), shift(placement.shift), scale(placement.scale)
    {
    }
    // Leaves out the shift, because the result is used as a ray direction from the shift. The
    // length is kept on purpose: at t = 1 the ray reaches the vertex where the placement puts it,
    // and at t = 1.5 where it would be after growing the scale by half.
    DEVORU direction(const DEVORU& p) const { return scale * (rotation | p); }
    // Undoes the placement, so the scale must not be zero. With no rotation, scale 2 and shift
    // (1,0,0), the world point (5,0,0) becomes (2,0,0).
    DEVORU toDiamond(const DEVORU& world) const { return (inverse | (world - shift)) / scale; }

    MATRIX rotation;
    MATRIX inverse;
    DEVORU shift;
    double scale;
};

// Holds the searching thread for the length of a search (debug builds).
class SearchOwner {
public:
    explicit SearchOwner(std::atomic<std::thread::id>& owner) : owner_(owner)
    {
#ifndef NDEBUG
        // A default-constructed id stands for no thread, so the context counts as free exactly
        // while searchingThread holds it.
        const std::thread::id none;
        assert(owner_.load() == none && "a pomarel context serves one search at a time");
        owner_.store(std::this_thread::get_id());
#endif
    }
    ~SearchOwner()
    {
#ifndef NDEBUG
        assert(owner_.load() == std::this_thread::get_id());
        owner_.store(std::thread::id());
#endif
    }
    SearchOwner(const SearchOwner&) = delete;
    SearchOwner& operator=(const SearchOwner&) = delete;

private:
    std::atomic<std::thread::id>& owner_;
};

// Runs one method between its timer's stopwatch start and stop.
class MethodWatch {
public:
    explicit MethodWatch(int method) : timer_(PomarelMethodTimer(method))
    {
        // Methods without a timer, such as method 4, give null here and run untimed.
        if (timer_)
            watch_.start(timer_, 0);
    }
    ~MethodWatch()
    {
        if (timer_)
            watch_.stop();
    }
    MethodWatch(const MethodWatch&) = delete;
    MethodWatch& operator=(const MethodWatch&) = delete;

private:
    NAMED_TIMER* timer_;
    STOPWATCH watch_;
};

// The sides a vertex ray may meet: the model's (0 .. S-1), then each
// obstacle body's, numbered on.
struct RayBody {
    POLYHEDRON* body;
    SidePolygonSet* polygons;
    int first;
};

// Gives the model and the obstacle bodies one shared side numbering, which is also the numbering
// stored in the vertex candidate lists. With 100 model sides and an obstacle of 20, the numbers
// 100 to 119 are the obstacle's. The bodies and polygon sets are borrowed from the context, so an
// object must not outlive a change of either.
class RaySides {
public:
    explicit RaySides(PomarelContext& context)
    {
        if (context.model && context.model->sideCount > 0)
            model_ = {context.model, &context.modelPolygons, 0};
        total_ = context.model ? context.model->sideCount : 0;
        for (int i = 0; i < context.obstacleCount(); ++i) {
            POLYHEDRON* body = context.obstacleBody(i);
            if (!body || body->sideCount == 0)
                continue;
            obstacles_.push_back({body, context.obstacleSidePolygons(i), total_});
            total_ += body->sideCount;
        }
        tested_.assign(total_, 0);
    }

    int total() const { return total_; }
    const RayBody& model() const { return model_; }
    const std::vector<RayBody>& obstacles() const { return obstacles_; }
    bool isObstacle(int side) const { return side >= model_.first + (model_.body ? model_.body->sideCount : 0); }

    // 1 when the ray leaves through the side (t >= 0, inside its polygon).
    int test(double* t, int side, const DEVORU& dir, const DEVORU& origin) const
    {
        // A number that belongs to no body ends as no hit, so a stored candidate beyond the
        // present total is ignored.
        const RayBody* owner = model_.body && side < model_.body->sideCount ? &model_ : nullptr;
        for (const RayBody& body : obstacles_)
            if (!owner && side >= body.first && side < body.first + body.body->sideCount)
                owner = &body;
        if (!owner || !owner->polygons)
            return 0;
        return IntersectRayWithSetSide(t, *owner->polygons, side - owner->first, dir, origin);
    }

    // A fresh round of "tested" marks.
    void newRound()
    {
        // Raising the round number unmarks all sides without touching the array. Only when the
        // counter wraps to 0 must the marks really be cleared, as old marks could then equal a new
        // round.
        if (++round_ == 0) {
            std::fill(tested_.begin(), tested_.end(), 0);
            round_ = 1;
        }
    }
    bool markTested(int side)
    {
        // Marks and round both start at 0, so before the first newRound each side would already
        // look tested. Call newRound before relying on this.
        if (side < 0 || side >= total_ || tested_[side] == round_)
            return false;
        tested_[side] = round_;
        return true;
    }

private:
    RayBody model_{nullptr, nullptr, 0};
    std::vector<RayBody> obstacles_;
    int total_ = 0;
    std::vector<uint32_t> tested_;
    uint32_t round_ = 0;
};

// The nearest hit of a vertex ray so far.
struct VertexHit {
    double t = -1;
    int side = -1;
    void offer(double at, int s)
    {
        // The first offer is taken whatever its t, later ones only when strictly nearer: offers of
        // 3, 5 and 2 leave 2, and a tie keeps the earlier side.
        if (side < 0 || at < t) {
            t = at;
            side = s;
        }
    }
};

// Every side of the body the ray may meet, once each, through the body's
// grid when it has one. Answers 1 and *t for a hit at or below L (the
// early end), else 0 with the nearest hit offered to hit.
int ShootThroughBody(double* early, const RaySides& sides, RaySides& marks, const RayBody& body, const DEVORU& c,
                     const DEVORU& dir, double L, VertexHit& hit)
{
    // Answers true only for a hit at or below L, which ends the whole search. The marks matter
    // because a side can be listed in several grid cells and may already have been tried as a
    // candidate.
    auto testOne = [&](int local) {
        const int side = body.first + local;
        if (!marks.markTested(side))
            return false;
        double t;
        if (!sides.test(&t, side, dir, c))
            return false;
        if (t <= L) {
            *early = t;
            hit.side = side;
            hit.t = t;
            return true;
        }
        hit.offer(t, side);
        return false;
    };
    SideGrid* grid = PolyhedronSideGrid(body.body);
    if (!grid || !grid->cells) {
        for (int s = 0; s < body.body->sideCount; ++s)
            if (testOne(s))
                return 1;
        return 0;
    }
    const DEVORU start((c.x - grid->origin.x) / grid->cellSize.x, (c.y - grid->origin.y) / grid->cellSize.y,
                       (c.z - grid->origin.z) / grid->cellSize.z);
    // Origin and direction are divided by the same cell sizes, so the ray is expressed in cell
    // units while its parameter t keeps its meaning.
    const DEVORU step(dir.x / grid->cellSize.x, dir.y / grid->cellSize.y, dir.z / grid->cellSize.z);
    std::vector<uint32_t> cells(grid->traverseCapacity());
    const int n = grid->traverse(cells.data(), static_cast<int>(cells.size()), start, step);
    for (int i = 0; i < n; ++i) {
        const uint16_t* list = grid->cell(static_cast<int>(cells[i]));
        if (!list)
            continue;
        // A cell's list ends where its first entry comes again: 7 3 9 7 stands for the sides 7, 3
        // and 9. The k == 0 test lets the first entry through before that comparison can end the
        // loop.
        for (int k = 0; k == 0 || list[k] != list[0]; ++k)
            if (testOne(list[k]))
                return 1;
    }
    return 0;
}

double SlabValue(const DEVORU& normal, const DEVORU& p) { return normal | p; }

// Points added after the diamond orders were sized (bone ends of bodies
// added later) get identity side orders; the diamond's bone order follows
// its bone count.
void SizeSearchOrders(RestrictionStore& store, int diamondSides, int diamondBones)
{
    // Orders of the wrong length belong to a different side count and would index wrongly, so they
    // are emptied and rebuilt below. Orders that still fit are kept, with what earlier searches
    // moved to their front.
    for (std::vector<int32_t>& order : store.pointSideOrders)
        if (static_cast<int>(order.size()) != diamondSides)
            order.clear();
    store.pointSideOrders.resize(store.points.size());
    for (std::vector<int32_t>& order : store.pointSideOrders)
        if (order.empty())
            for (int s = 0; s < diamondSides; ++s)
                order.push_back(s);
    if (static_cast<int>(store.diamondBoneOrder.size()) != diamondBones) {
        store.diamondBoneOrder.resize(diamondBones);
        for (int e = 0; e < diamondBones; ++e)
            store.diamondBoneOrder[e] = e;
    }
    // Resets both the bone and the point order, and the per-bone clearances with them, so it runs
    // only when the counts no longer agree.
    if (store.boneOrder.size() != store.bones.size() || store.pointOrder.size() != store.points.size())
        store.resize();
}

}  // namespace

// ---------------------------------------------------------------------------

NAMED_TIMER* PomarelMethodTimer(int method)
{
    // Registered in the order the timer panel lists them.
    static NAMED_TIMER bones("Vorn: NonConvexBones");
    static NAMED_TIMER local("Vorn: Method3abc");
    static NAMED_TIMER global("Vorn: Method3abc Global");
    static NAMED_TIMER points("Vorn: NonConvexVertex");
    static NAMED_TIMER convex("Vorn: Convex");
    static NAMED_TIMER testers("Vorn: Inside nonconvex");
    switch (method) {
    case 0: return &bones;
    case 1: return &local;
    case 2: return &points;
    case 3: return &convex;
    case 5: return &testers;
    case 6: return &global;
    default: return nullptr;
    }
}

// Finds the factor by which the diamond must be scaled about its origin to reach p, given in the
// diamond's frame. The ray along p leaves through a side at t, and the answer is 1 / t: with a
// side at x = 1 and p = (2,0,0), t is 0.5 and the factor 2. sideOrder must hold sideCount valid
// side numbers. The deciding side moves to its front, which shootBones later reads.
int ShootPointFromCentre(double* out, POLYHEDRON* diamond, const DEVORU& p, int sideOrder[])
{
    // A point at the origin is inside the diamond at whatever scale, and a zero direction could
    // not be shot.
    if ((p | p) == 0) {
        *out = 0;
        return 1;
    }
    const DEVORU origin(0, 0, 0);
    for (int j = 0; j < diamond->sideCount; ++j) {
        double t;
        if (!IntersectRayForward(&t, diamond, sideOrder[j], p, origin))
            continue;
        *out = t > 1e-6 ? 1 / t : kNoBound;
        RotateRightByOne(sideOrder, j);
        return 1;
    }
    *out = kNoBound;
    return 0;
}

// As for a point, but the side has to stop one radius short of the centre. Position and radius
// must both be in the diamond's frame. A sphere that covers the diamond's origin answers -1.
int ShootSphereFromCentre(double* out, POLYHEDRON* diamond, const DEVORU& p, double radius, int sideOrder[])
{
    const double length = abs(p);
    if (length < 1e-6 || length < radius) {
        *out = -1;
        return 1;
    }
    const DEVORU origin(0, 0, 0);
    for (int j = 0; j < diamond->sideCount; ++j) {
        const int side = sideOrder[j];
        double t;
        if (!IntersectRayForward(&t, diamond, side, p, origin))
            continue;
        // Moves the hit from the centre to the sphere's near side. For a side at x = 1, p =
        // (3,0,0) and radius 1, g is 3 and t is 1/3; t becomes 1/3 * 3 / 2 = 0.5, so the factor is
        // 2.
        const double g = diamond->sides[side].plane.normal | p;
        if (std::fabs(g - radius) > 1e-6)
            t = t * g / (g - radius);
        *out = std::fabs(t) > 1e-5 ? 1 / t : kNoBound;
        RotateRightByOne(sideOrder, j);
        return 1;
    }
    *out = kNoBound;
    return 0;
}

// Writes x as alpha * v0 + beta * v1 by solving the two dot-product equations. Scaled by k, the
// edge is where alpha + beta = k, so the sum is the factor. For v0 = (1,0,0), v1 = (0,1,0) and x =
// (1,2,0) this gives 1 + 2 = 3. The callers skip edges whose gram is near zero, as it is the
// divisor.
int RayEdgeDistance(double* out, const DEVORU& x, const BONE_GEOMETRY* edge, POLYHEDRON* diamond)
{
    const DEVORU& v0 = diamond->vertices[edge->first];
    const DEVORU& v1 = diamond->vertices[edge->second];
    const double u = v0 | x;
    const double v = v1 | x;
    const double alpha = (u * edge->bb - v * edge->ab) / edge->gram;
    const double beta = (v * edge->aa - u * edge->ab) / edge->gram;
    // A negative weight puts x outside the wedge between the two end rays, where the growing edge
    // never passes.
    if (alpha < 0 || beta < 0)
        return 0;
    *out = alpha + beta;
    return 1;
}

int SegmentEdgeDistance(double* out, const DEVORU& p, const DEVORU& q, DEVORU* crossing, const BONE_GEOMETRY* edge,
                        POLYHEDRON* diamond)
{
    // The plane has no offset because it passes through the diamond's origin as well as the edge.
    // Both points must therefore be in the diamond's frame.
    const double a = edge->normal | p;
    const double b = edge->normal | q;
    // Requires the ends strictly on opposite sides; a segment that only touches the plane or lies
    // in it gives no crossing. This also keeps a - b from being zero. With a = 1 and b = -3 the
    // crossing lies a quarter of the way from p to q.
    if (!(a * b < 0))
        return 0;
    const DEVORU x = p + (q - p) * (a / (a - b));
    if (crossing)
        *crossing = x;
    return RayEdgeDistance(out, x, edge, diamond);
}

// Looks for a side plane that has the whole segment in front of it and answers the widest such
// gap. A result of 0 or more proves that the segment does not cut the placed diamond; a negative
// one proves nothing. Values below -1 are reported as -1.
double SegmentSeparation(const DEVORU& p, const DEVORU& q, POLYHEDRON* placed, const uint8_t nonHullSides[])
{
    double best = -1;
    for (int s = 0; s < placed->sideCount; ++s) {
        // A plane with diamond vertices in front of it does not bound the diamond, so a gap to it
        // separates nothing.
        if (nonHullSides && nonHullSides[s])
            continue;
        const PLANE& plane = placed->sides[s].plane;
        best = std::max(best, std::min(plane.distance(p), plane.distance(q)));
    }
    return best;
}

// The -1 for differing vertex counts tells shootBones that clearances from the older copy cannot
// be carried over.
double MaxVertexShift(const POLYHEDRON& a, const POLYHEDRON& b)
{
    if (a.vertexCount != b.vertexCount)
        return -1;
    double most = 0;
    for (int i = 0; i < a.vertexCount; ++i)
        most = std::max(most, abs(a.vertices[i] - b.vertices[i]));
    return most;
}

void MarkNonHullSides(std::vector<uint8_t>& nonHullSides, const POLYHEDRON& diamond)
{
    std::vector<uint8_t> marks(diamond.sideCount, 0);
    bool any = false;
    for (int s = 0; s < diamond.sideCount; ++s)
        for (int v = 0; v < diamond.vertexCount && !marks[s]; ++v)
            if (diamond.sides[s].plane.distance(diamond.vertices[v]) >= 1e-6)
                marks[s] = 1, any = true;
    // Without a marked side the vector is left as it was, so an empty one means that all sides
    // bound the hull.
    if (any)
        nonHullSides.swap(marks);
}

// ---------------------------------------------------------------------------

double PomarelContext::shoot(const CONFORM& placement, double L)
{
    SearchOwner owner(searchingThread);
    if (diamond) {
        PolyhedronSidePolygons(diamond);
        SizeSearchOrders(restrictions, diamond->sideCount, diamond->boneCount);
    }
    // Shared by the local and the global vertex round of this search, so the second can skip the
    // vertices that the first tested in full.
    vertexDone.assign(vertexCount, 0);
    double best = kNoBound;
    for (int i = 0; i < 6 && best - L > kBetter; ++i) {
        const int method = methodOrder[i];
        double value = best;
        {
            MethodWatch watch(method);
            switch (method) {
            case 0: value = shootBones(placement, best, L); break;
            case 1: value = shootVertices(placement, best, L, false); break;
            case 2: value = shootPoints(placement, best, L); break;
            case 3: value = shootConvexInclusions(placement, best, L); break;
            case 4:
                // A shift outside the model allows no growth, which is expressed by answering the
                // bound L itself.
                if (modelTester && !modelTester->isInside(placement.shift))
                    value = L;
                break;
            case 5: value = checkTesters(placement, best, L); break;
            default: GetPrintFunction()("Methods 7a is %i\n", method); break;
            }
        }
        // Rotating at i touches only the entries up to i, so the methods still to run keep their
        // places and none is skipped or repeated.
        if (best - value > kBetter) {
            RotateRightByOne(methodOrder, i);
            best = value;
        }
    }
    bool obstacleSides = false;
    for (int i = 0; i < obstacleCount(); ++i)
        obstacleSides = obstacleSides || (obstacleBody(i) && obstacleBody(i)->sideCount > 0);
    // The local round may settle a vertex on a remembered side, or on an obstacle side without
    // trying the model. When obstacles exist, the vertices not yet done are therefore shot again
    // against all the sides their rays may meet.
    if (best - L > kBetter && obstacleSides) {
        MethodWatch watch(6);
        const double value = shootVertices(placement, best, L, true);
        if (best - value > kBetter)
            best = value;
    }
    vertexDone.clear();
    return best;
}

// Shoots a ray from the shift through each placed diamond vertex, first at the sides remembered
// for that vertex, then through the obstacles and the model. In the local round a vertex that
// already has a hit skips the later passes; in the global round it does not. Answers early with
// the first hit at or below L, and -1 for an invalid placement.
double PomarelContext::shootVertices(const CONFORM& placement, double best, double L, bool global)
{
    if (!diamond || vertexCount == 0)
        return best;
    const Frame frame(placement);
    const DEVORU& c = placement.shift;
    RaySides sides(*this);
    // A section region must contain the shift, so lying in front of one of its planes makes the
    // placement invalid.
    if ((flags & 1) && !sides.obstacles().empty())
        for (const RayBody& body : sides.obstacles())
            for (int s = 0; s < body.body->sideCount; ++s)
                if (body.body->sides[s].plane.distance(c) > 0)
                    return -1;
    if (static_cast<int>(vertexDone.size()) != vertexCount)
        vertexDone.assign(vertexCount, 0);
    std::vector<VertexHit> hits(vertexCount);
    std::vector<DEVORU> dirs(vertexCount);
    for (int v = 0; v < vertexCount; ++v)
        dirs[v] = frame.direction(diamond->vertices[v]);

    // After a vertex's tests: its nearest side first in its list, and the
    // bound.
    auto settle = [&](int i, int v) {
        if (hits[v].side < 0)
            return;
        UpdateCandidateList(&vertexCandidates[v], &candidateCounts[v], candidateCapacity, hits[v].side);
        if (hits[v].t < best) {
            best = hits[v].t;
            RotateRightByOne(vertexOrder.data(), i);
        }
    };
    auto endEarly = [&](int i, int v) {
        UpdateCandidateList(&vertexCandidates[v], &candidateCounts[v], candidateCapacity, hits[v].side);
        RotateRightByOne(vertexOrder.data(), i);
        return hits[v].t;
    };

    // Candidate pass.
    for (int i = 0; i < vertexCount; ++i) {
        const int v = vertexOrder[i];
        if (vertexDone[v])
            continue;
        CandidateList& list = vertexCandidates[v];
        for (int j = 0; j < candidateCounts[v]; ++j) {
            double t;
            if (!sides.test(&t, list.items[j], dirs[v], c))
                continue;
            if (t <= L) {
                RotateRightByOne(list.items, j);
                RotateRightByOne(vertexOrder.data(), i);
                return t;
            }
            hits[v].offer(t, list.items[j]);
        }
        settle(i, v);
    }

    // Obstacle pass, then model pass: every side the ray's cells hold.
    auto pass = [&](bool obstaclePass, double* result) {
        for (int i = 0; i < vertexCount; ++i) {
            const int v = vertexOrder[i];
            // When this skips a vertex in the model pass, its done flag stays 0, which is what
            // leaves it to the global round.
            if (vertexDone[v] || (!global && hits[v].side >= 0))
                continue;
            sides.newRound();
            // Candidates of this pass's kind were already tried in the candidate pass and their
            // hits offered, so they are marked to avoid a second test.
            for (int j = 0; j < candidateCounts[v]; ++j)
                if (sides.isObstacle(vertexCandidates[v].items[j]) == obstaclePass)
                    sides.markTested(vertexCandidates[v].items[j]);
            double early;
            if (obstaclePass) {
                for (const RayBody& body : sides.obstacles())
                    if (ShootThroughBody(&early, sides, sides, body, c, dirs[v], L, hits[v])) {
                        *result = endEarly(i, v);
                        return true;
                    }
            } else if (ShootThroughBody(&early, sides, sides, sides.model(), c, dirs[v], L, hits[v])) {
                *result = endEarly(i, v);
                return true;
            }
            settle(i, v);
            // A vertex that gets this far has been through the obstacle pass too, so it is
            // finished. If its ray met no side at all, the shift is not enclosed by the model and
            // the placement is refused.
            if (!obstaclePass) {
                vertexDone[v] = 1;
                if (hits[v].side < 0) {
                    RotateRightByOne(vertexOrder.data(), i);
                    *result = -1;
                    return true;
                }
            }
        }
        return false;
    };
    double result;
    if (!sides.obstacles().empty() && pass(true, &result))
        return result;
    if (sides.model().body && pass(false, &result))
        return result;
    return best;
}

// Bounds the factor by the single points and the spheres. Bone ends are left to shootBones, which
// tests them together with their bones. Sphere radii are divided by the scale because the test
// runs in the diamond's frame.
double PomarelContext::shootPoints(const CONFORM& placement, double best, double L)
{
    RestrictionStore& store = restrictions;
    if (store.points.empty() || !diamond)
        return best;
    SizeSearchOrders(store, diamond->sideCount, diamond->boneCount);
    const Frame frame(placement);
    for (size_t i = 0; i < store.pointOrder.size(); ++i) {
        const int index = store.pointOrder[i];
        const RestrictionPoint& point = store.points[index];
        if (point.kind == RESTRICTION_BONE_END)
            continue;
        const DEVORU p = frame.toDiamond(point.position);
        double value;
        int* order = store.pointSideOrders[index].data();
        const int hit = point.kind == RESTRICTION_SPHERE
                            ? ShootSphereFromCentre(&value, diamond, p, point.radius / placement.scale, order)
                            : ShootPointFromCentre(&value, diamond, p, order);
        if (hit && value < best) {
            best = value;
            RotateRightByOne(store.pointOrder.data(), static_cast<int>(i));
        }
        if (best <= L)
            break;
    }
    return best;
}

// Answers L as soon as one tester does not report the shift as outside, and moves that tester to
// the front. The order is rebuilt whenever the number of testers has changed.
double PomarelContext::checkTesters(const CONFORM& placement, double best, double L)
{
    const int n = testers.getCount();
    if (static_cast<int>(testerOrder.size()) != n) {
        testerOrder.resize(n);
        for (int i = 0; i < n; ++i)
            testerOrder[i] = i;
    }
    for (int i = 0; i < n; ++i) {
        TesterEntry* entry = testers.entry(testerOrder[i]);
        if (entry && entry->tester && !entry->tester->isOutside(placement.shift)) {
            RotateRightByOne(testerOrder.data(), i);
            return L;
        }
    }
    return best;
}

POLYHEDRON* PomarelContext::placeDiamondCopy(int buffer, const CONFORM& placement)
{
    std::unique_ptr<POLYHEDRON>& copy = restrictions.placedCopies[buffer & 1];
    if (!diamond)
        return copy.get();
    // Only the counts are compared, since the vertices are rewritten below in any case. The
    // nonHullSides marks are not, and stay until forgetPlacedCopies empties them.
    if (!copy || copy->vertexCount != diamond->vertexCount || copy->sideCount != diamond->sideCount) {
        copy = std::make_unique<POLYHEDRON>();
        diamond->copyTo(*copy);
        if (restrictions.nonHullSides.empty())
            MarkNonHullSides(restrictions.nonHullSides, *diamond);
    }
    for (int v = 0; v < diamond->vertexCount; ++v)
        copy->vertices[v] = placement(diamond->vertices[v]);
    // The planes copied from the diamond no longer fit the moved vertices, and SegmentSeparation
    // measures against them.
    copy->computeSidePlanes();
    return copy.get();
}

// Bounds the factor by the restriction bones. A bone is dropped early if it clears the diamond at
// the best factor so far, or lies outside a slab around it; otherwise its ends are shot, and then
// its crossings with the diamond's edges. Two placed copies with one clearance per bone let the
// next search reuse this one's separations.
double PomarelContext::shootBones(const CONFORM& placement, double best, double L)
{
    RestrictionStore& store = restrictions;
    if (store.bones.empty() || !diamond || diamond->sideCount == 0)
        return best;
    CONFORM scaled = placement;
    // The copy has the largest size still in question, so a bone clear of it cannot lower best.
    // With best at 1e5 or more nothing useful has bounded it yet, and the pruning is left out.
    scaled.scale *= best;
    const bool prune = best < 1e5;
    const int oldBuffer = store.currentBuffer & 1;
    const int newBuffer = 1 - oldBuffer;
    POLYHEDRON* copy = nullptr;
    double shift = -1;
    if (prune) {
        for (std::vector<double>& clearance : store.clearance)
            clearance.resize(store.bones.size(), -1);
        if (!store.placedCopies[oldBuffer]) {
            placeDiamondCopy(oldBuffer, scaled);
            // These clearances belong to no earlier placement. The -1 forces a fresh measurement
            // for each bone.
            std::fill(store.clearance[oldBuffer].begin(), store.clearance[oldBuffer].end(), -1);
        }
        copy = placeDiamondCopy(newBuffer, scaled);
        shift = MaxVertexShift(*store.placedCopies[oldBuffer], *copy);
    }
    const uint8_t* nonHull = store.nonHullSides.empty() ? nullptr : store.nonHullSides.data();

    const PLANE& base = diamond->sides[0].plane;
    // At factor best the diamond is taken to lie between best * m and best * h along side 0's
    // normal. With h = 0.2, m = -0.5 and best = 3 the slab runs from -1.5 to 0.6, and a bone with
    // both ends above or both below is skipped. Both limits are recomputed when best falls.
    const double h = -base.d;
    double m = kNoBound;
    for (int v = 0; v < diamond->vertexCount; ++v)
        m = std::min(m, SlabValue(base.normal, diamond->vertices[v]));
    double top = best * h;
    double bottom = best * m;
    auto outsideSlab = [&](const DEVORU& a, const DEVORU& b) {
        const double sa = SlabValue(base.normal, a), sb = SlabValue(base.normal, b);
        return (sa > top && sb > top) || (sa < bottom && sb < bottom);
    };

    const Frame frame(placement);
    std::fill(store.pointFlags.begin(), store.pointFlags.end(), 0);
    if (store.pointFlags.size() != store.points.size())
        store.pointFlags.assign(store.points.size(), 0);
    if (store.pointPositions.size() != store.points.size())
        store.pointPositions.resize(store.points.size(), DEVORU(0, 0, 0));
    auto position = [&](int point) -> const DEVORU& {
        if (!(store.pointFlags[point] & 1)) {
            store.pointPositions[point] = frame.toDiamond(store.points[point].position);
            store.pointFlags[point] |= 1;
        }
        return store.pointPositions[point];
    };

    SizeSearchOrders(store, diamond->sideCount, diamond->boneCount);
    BONE_GEOMETRY* edges = diamond->boneGeometry();
    const int edgeCount = std::min<int>(diamond->boneGeometryCount(), static_cast<int>(store.diamondBoneOrder.size()));
    for (size_t i = 0; i < store.boneOrder.size(); ++i) {
        const int bone = store.boneOrder[i];
        const int ia = store.bones[bone].first;
        const int ib = store.bones[bone].second;
        if (prune) {
            // No point of the diamond's hull moved further than its vertices did, so the old gap
            // less that shift is still a sure gap. A clearance of 0.5 with a shift of 0.2 leaves
            // 0.3, and no plane has to be tested; a negative remainder is measured anew.
            double clearance = shift >= 0 ? store.clearance[oldBuffer][bone] - shift : -1;
            if (clearance < 0)
                clearance = SegmentSeparation(store.points[ia].position, store.points[ib].position, copy, nonHull);
            store.clearance[newBuffer][bone] = clearance;
            if (clearance >= 0)
                continue;
        }
        const DEVORU a = position(ia);
        const DEVORU b = position(ib);
        if (outsideSlab(a, b))
            continue;
        double candidate = kNoBound;
        for (int end : {ia, ib}) {
            // Bones may share ends. Bit 1 makes sure that an end is shot once per search, as its
            // bound has already gone into best.
            if (store.pointFlags[end] & 2)
                continue;
            store.pointFlags[end] |= 2;
            double value;
            if (ShootPointFromCentre(&value, diamond, position(end), store.pointSideOrders[end].data()) &&
                value < candidate)
                candidate = value;
        }
        if (candidate < best) {
            best = candidate;
            RotateRightByOne(store.boneOrder.data(), static_cast<int>(i));
            if (best <= L)
                return best;
            top = best * h;
            bottom = best * m;
            if (outsideSlab(a, b))
                continue;
        }
        // Each end's order starts with the side its ray left through. If both left through the
        // same side, the factor changes linearly along the bone, so an end already gives the
        // minimum and the edges need no test.
        if (!edges || store.pointSideOrders[ia][0] == store.pointSideOrders[ib][0])
            continue;
        const DEVORU d = b - a;
        int decided = -1;
        for (int j = 0; j < edgeCount; ++j) {
            const int e = store.diamondBoneOrder[j];
            if (e < 0 || e >= edgeCount || std::fabs(edges[e].gram) < 1e-12)
                continue;
            double value;
            DEVORU crossing;
            if (!SegmentEdgeDistance(&value, a, b, &crossing, &edges[e], diamond))
                continue;
            if (value < candidate) {
                candidate = value;
                decided = j;
            }
            const POLY_BONE& edge = diamond->bones[e];
            // The factor falls towards this edge on one side and rises on the other when the
            // bone's direction has opposite signs against the two normals. For a convex diamond
            // that crossing is the minimum, and the remaining edges can be left out.
            if ((d | diamond->sides[edge.firstSide].plane.normal) * (d | diamond->sides[edge.secondSide].plane.normal) <
                0)
                break;
        }
        if (decided < 0)
            continue;
        RotateRightByOne(store.diamondBoneOrder.data(), decided);
        if (candidate < best) {
            best = candidate;
            RotateRightByOne(store.boneOrder.data(), static_cast<int>(i));
            top = best * h;
            bottom = best * m;
        }
        if (best <= L)
            return best;
    }
    // Only a search that got through all the bones has filled the new clearances, so only then do
    // the buffers change roles. The early returns keep the older copy and its complete set.
    if (prune && best > L)
        store.currentBuffer = static_cast<uint8_t>(newBuffer);
    return best;
}

namespace {

// Checks that the shift c lies outside every inclusion (the inclusion it
// lies in goes first), then finds each inclusion's entry side towards its
// centroid and the sides facing c; false when c lies inside one, or a ray
// finds no entry side (reported).
bool EnterInclusions(PomarelContext& x, const DEVORU& c)
{
    const int n = x.inclusionCount;
    for (int i = 0; i < n; ++i) {
        const int k = x.inclusionOrder[i];
        POLYHEDRON* inclusion = x.inclusions[k].get();
        if (!inclusion)
            continue;
        const SIDE_POLYGONS* polygons = PolyhedronSidePolygons(inclusion);
        std::vector<int32_t>& order = x.inclusionSideOrders[k];
        int found = -1;
        for (int j = 0; j < inclusion->sideCount && found < 0; ++j) {
            const int side = order[j];
            // A side with neither polygon edges nor triangles has no area, so its plane is not
            // used as proof that the shift is outside.
            if (polygons && side < polygons->count && !polygons->polygons[side].edges &&
                polygons->polygons[side].triangleCount == 0)
                continue;
            if (inclusion->sides[side].plane.distance(c) > 0)
                found = j;
        }
        if (found < 0) {
            RotateRightByOne(x.inclusionOrder.data(), i);
            return false;
        }
        RotateRightByOne(order.data(), found);
    }
    for (int k = 0; k < n; ++k) {
        InclusionRecord& record = *x.inclusionRecords[k];
        POLYHEDRON* inclusion = x.inclusions[k].get();
        if (!inclusion)
            continue;
        // If the box already holds the shift, rays start inside it and cannot enter it, so the
        // later box tests are skipped for this inclusion.
        record.centreInside = record.box && record.box->containsPoint(c) ? 1 : 0;
        std::vector<int32_t>& order = x.inclusionSideOrders[k];
        const DEVORU towards = record.centroid - c;
        bool entered = false;
        for (int j = 0; j < inclusion->sideCount && !entered; ++j) {
            double t;
            if (IntersectRayEntering(&t, inclusion, order[j], towards, c)) {
                record.entryNormal = inclusion->sides[order[j]].plane.normal;
                RotateRightByOne(order.data(), j);
                entered = true;
            }
        }
        if (!entered) {
            const char* name = GetObjectName(static_cast<const OBJECT*>(record.source));
            message_printf("Do not shoot any. Base is not initial. Source: %s\n", name ? name : "");
            return false;
        }
        record.facingSides.assign(inclusion->sideCount, 0);
        // A ray from c can enter a convex inclusion only through a side that faces c, which lets
        // the tests below pass over the others.
        for (int s = 0; s < inclusion->sideCount; ++s)
            record.facingSides[s] = inclusion->sides[s].plane.distance(c) > 0 ? 1 : 0;
    }
    return true;
}

}  // namespace

// Bounds the factor by the convex inclusions in two steps: diamond vertices shot into them, then
// diamond edges against their edges. EnterInclusions must run first, as both steps read the entry
// normals, facing sides and box flags it stores. The first step leaves a smaller best, so the
// second can reject more.
double PomarelContext::shootConvexInclusions(const CONFORM& placement, double best, double L)
{
    if (inclusionCount == 0 || !diamond)
        return best;
    const int n = inclusionCount;
    const DEVORU& c = placement.shift;
    const Frame frame(placement);

    if (!EnterInclusions(*this, c))
        return -1;

    // The ray meets the box of an inclusion whose box does not hold the
    // shift.
    auto entersBox = [&](InclusionRecord& record, const DEVORU& dir) {
        for (size_t j = 0; j < record.boxSideOrder.size(); ++j) {
            double t;
            if (IntersectRayEntering(&t, record.box.get(), record.boxSideOrder[j], dir, c)) {
                RotateRightByOne(record.boxSideOrder.data(), static_cast<int>(j));
                return true;
            }
        }
        return false;
    };

    // Diamond vertices into the inclusions.
    if (static_cast<int>(vertexMarks.size()) != vertexCount)
        vertexMarks.assign(vertexCount, 0);
    for (int i = 0; i < vertexCount && i < static_cast<int>(inclusionVertexOrder.size()); ++i) {
        const int v = inclusionVertexOrder[i];
        const DEVORU dir = frame.direction(diamond->vertices[v]);
        vertexMarks[v] = 0;
        double value = -1;
        int by = -1;
        for (int j = 0; j < n; ++j) {
            const int k = inclusionOrder[j];
            InclusionRecord& record = *inclusionRecords[k];
            POLYHEDRON* inclusion = inclusions[k].get();
            // The shift is in front of the entry side's plane and the inclusion behind it, so a
            // ray heading along that normal never gets there.
            if (!inclusion || (dir | record.entryNormal) > 0)
                continue;
            if (!record.centreInside && (!record.box || !entersBox(record, dir)))
                continue;
            std::vector<int32_t>& order = vertexSideOrders[k][v];
            for (size_t s = 0; s < order.size(); ++s) {
                double t;
                if (!record.facingSides[order[s]] || !IntersectRayEntering(&t, inclusion, order[s], dir, c))
                    continue;
                RotateRightByOne(order.data(), static_cast<int>(s));
                if (value < 0 || t < value) {
                    value = t;
                    by = j;
                }
                // A ray enters a convex body through one side only, so the first hit settles this
                // inclusion.
                break;
            }
            if (value >= 0 && value <= L)
                break;
        }
        if (value < 0)
            continue;
        vertexMarks[v] = 1;
        if (v < static_cast<int>(vertexBest.size()))
            vertexBest[v] = value;
        if (value < best) {
            best = value;
            // Done after the inner loop, because rotating inclusionOrder while j still walks it
            // would disturb the inclusions left to visit.
            RotateRightByOne(inclusionOrder.data(), by);
            RotateRightByOne(inclusionVertexOrder.data(), i);
        }
        if (best <= L)
            return best;
    }

    // Inclusion vertices and boxes in the diamond's frame.
    for (int k = 0; k < n; ++k) {
        // The edge tests work in the diamond's frame, where the factor can be read off directly.
        // The vertices are converted once here instead of for each pair of edges.
        InclusionRecord& record = *inclusionRecords[k];
        if (POLYHEDRON* inclusion = inclusions[k].get())
            for (int v = 0; v < inclusion->vertexCount && v < static_cast<int>(record.vertexWork.size()); ++v)
                record.vertexWork[v] = frame.toDiamond(inclusion->vertices[v]);
        if (record.box)
            for (int v = 0; v < record.box->vertexCount && v < static_cast<int>(record.boxVertexWork.size()); ++v)
                record.boxVertexWork[v] = frame.toDiamond(record.box->vertices[v]);
    }

    // Diamond edges against the inclusions' edges.
    BONE_GEOMETRY* edges = diamond->boneGeometry();
    const int edgeCount = diamond->boneGeometryCount();
    for (size_t i = 0; edges && i < inclusionEdgeOrder.size(); ++i) {
        const int e = inclusionEdgeOrder[i];
        if (e < 0 || e >= edgeCount || std::fabs(edges[e].gram) < 1e-6)
            continue;
        const BONE_GEOMETRY& edge = edges[e];
        const DEVORU d0 = frame.direction(diamond->vertices[edge.first]);
        const DEVORU d1 = frame.direction(diamond->vertices[edge.second]);
        bool edgeMoved = false;
        for (int j = 0; j < n; ++j) {
            const int k = inclusionOrder[j];
            InclusionRecord& record = *inclusionRecords[k];
            POLYHEDRON* inclusion = inclusions[k].get();
            // Skipped only if both end rays lead away from the entry plane, as then the whole
            // wedge between them does.
            if (!inclusion || ((d0 | record.entryNormal) > 0 && (d1 | record.entryNormal) > 0))
                continue;
            if (!record.centreInside) {
                if (!record.box)
                    continue;
                // The growing edge sweeps a flat wedge from the shift. It can meet the box only if
                // one of its two border rays enters the box or a box bone crosses the wedge, so
                // both are checked before the costlier bone loop.
                bool touches = entersBox(record, d0) || entersBox(record, d1);
                for (int b = 0; !touches && b < record.box->boneCount; ++b) {
                    double value;
                    DEVORU crossing;
                    touches = SegmentEdgeDistance(&value, record.boxVertexWork[record.box->bones[b].first],
                                                  record.boxVertexWork[record.box->bones[b].second], &crossing, &edge,
                                                  diamond) != 0;
                }
                if (!touches)
                    continue;
            }
            std::vector<int32_t>& boneOrder = inclusionBoneOrders[k];
            for (size_t b = 0; b < boneOrder.size(); ++b) {
                const POLY_BONE& bone = inclusion->bones[boneOrder[b]];
                // A bone with neither side facing the shift is hidden behind the inclusion and
                // cannot be the first one reached.
                if (!record.facingSides[bone.firstSide] && !record.facingSides[bone.secondSide])
                    continue;
                const DEVORU& p = record.vertexWork[bone.first];
                const DEVORU& q = record.vertexWork[bone.second];
                double value;
                DEVORU crossing;
                if (!SegmentEdgeDistance(&value, p, q, &crossing, &edge, diamond) || value >= best)
                    continue;
                best = value;
                RotateRightByOne(boneOrder.data(), static_cast<int>(b));
                // After the first move, position i holds another edge. Rotating again would bring
                // that one to the front, so the edge is moved once at most.
                if (!edgeMoved) {
                    RotateRightByOne(inclusionEdgeOrder.data(), static_cast<int>(i));
                    edgeMoved = true;
                }
                if (best <= L)
                    return best;
            }
        }
    }
    return best;
}
