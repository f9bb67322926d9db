/*
 * Working state for one diamond against a model, obstacles, inclusions and point restrictions is
 * set up, resized and torn down here. After init has stored the model, the diamond and its counts,
 * setRestrictions, addInclusionBodies, setSectionBody and prepare fill in their parts using those
 * counts. Most search orders start as identity permutations and must match the size of what they
 * index. When the diamond's topology changes, diamondChanged resizes the arrays that depend on it.
 * Obstacle bodies and their side polygon sets are kept in step, so that an index means the same
 * body in both.
 */
#include "optimise/PomarelContext.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PolyhedronBuilders.h"
#include "optimise/SurfaceTesters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

namespace {

constexpr int kMaxCount = 65535;

// The order 0 .. n - 1, the starting state of the search orders; a negative n gives an empty one.
std::vector<int32_t> Identity(int n)
{
    std::vector<int32_t> order(std::max(n, 0));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// The bones of the polyhedron whose convexity flag is `convex`, or all of
// them when `all` is set, as vertex pairs.
void CollectBones(POLYHEDRON& p, bool all, uint8_t convex, std::vector<int>& a, std::vector<int>& b)
{
    // A null flags pointer here means that every bone is taken. If flags were asked for but the
    // polyhedron has no flag array, no bone is taken.
    const CONVEX_BONE_FLAGS* flags = all ? nullptr : p.convexBoneFlags();
    for (int i = 0; i < p.boneCount; ++i) {
        if (flags && (!flags->flags || flags->flags[i] != convex))
            continue;
        a.push_back(p.bones[i].first);
        b.push_back(p.bones[i].second);
    }
}

// Tells whether p can be added to a body with the given counts; each sum may reach 65,535 itself
// but not pass it.
bool FitsWith(const POLYHEDRON& p, int vertices, int bones, int sides)
{
    return vertices + p.vertexCount <= kMaxCount && bones + p.boneCount <= kMaxCount &&
           sides + p.sideCount <= kMaxCount;
}

// A new polyhedron holding a and then b (b's indices following a's).
POLYHEDRON* Merged(const POLYHEDRON& a, const POLYHEDRON& b)
{
    // The inputs are only read and stay with the caller. Their sums must have passed FitsWith,
    // since AppendPolyhedron stores 16-bit indices.
    auto* merged = new POLYHEDRON(a.vertexCount + b.vertexCount, a.boneCount + b.boneCount, a.sideCount + b.sideCount);
    AppendPolyhedron(merged, &a, 0, 0, 0, 0, nullptr);
    AppendPolyhedron(merged, &b, a.vertexCount, a.boneCount, a.sideCount, 0, nullptr);
    merged->computeSidePlanes();
    return merged;
}

// Attaches the set to the body with its side polygons made.
void AttachPolygons(SidePolygonSet& set, POLYHEDRON* body)
{
    // The set lets go of its old body first, so callers must run this while that body still exists
    // and destroy it afterwards. A null body leaves the set attached to nothing.
    set.release();
    if (body)
        PolyhedronSidePolygons(body);
    set.attach(body);
}

}  // namespace

// ---------------------------------------------------------------------------

RestrictionStore::~RestrictionStore()
{
    forgetPlacedCopies();
}

void RestrictionStore::addBones(const DEVORU vertices[], const int a[], const int b[], int n)
{
    // The map gives each vertex one point even when several bones share it, and numbers the points
    // by rising vertex index. With 4 points stored, bones (7, 2) and (2, 5) turn vertices 2, 5 and
    // 7 into points 4, 5 and 6, and the bones are stored as (6, 4) and (4, 5).
    std::map<int, int32_t> pointOf;
    for (int i = 0; i < n; ++i) {
        // A pair with a negative index is skipped, here and again when the bones are stored, so
        // that it neither adds a point nor looks one up.
        if (a[i] < 0 || b[i] < 0)
            continue;
        pointOf.emplace(a[i], 0);
        pointOf.emplace(b[i], 0);
    }
    for (auto& [vertex, point] : pointOf) {
        // Numbering goes on from the points already stored, so repeated calls append without
        // disturbing earlier bones.
        point = static_cast<int32_t>(points.size());
        points.push_back({vertices[vertex], 0.0, RESTRICTION_BONE_END});
    }
    for (int i = 0; i < n; ++i)
        if (a[i] >= 0 && b[i] >= 0)
            bones.emplace_back(pointOf[a[i]], pointOf[b[i]]);
}

void RestrictionStore::clear()
{
    forgetPlacedCopies();
    points.clear();
    bones.clear();
    currentBuffer = 0;
    clearance[0].clear();
    clearance[1].clear();
    boneOrder.clear();
    pointOrder.clear();
    pointPositions.clear();
    pointFlags.clear();
    pointSideOrders.clear();
    diamondBoneOrder.clear();
}

// Fits the work arrays to the present bones and points, so it must follow every addition. The
// orders start afresh, while clearances, positions and flags of existing entries keep their values
// and new ones start at zero.
void RestrictionStore::resize()
{
    boneOrder = Identity(static_cast<int>(bones.size()));
    clearance[0].resize(bones.size(), 0.0);
    clearance[1].resize(bones.size(), 0.0);
    pointOrder = Identity(static_cast<int>(points.size()));
    pointPositions.resize(points.size(), DEVORU(0, 0, 0));
    pointFlags.resize(points.size(), 0);
}

void RestrictionStore::sizeDiamondOrders(int diamondSides, int diamondBones)
{
    // Each point gets its own permutation of the diamond's sides, so that one point's last hit
    // does not disturb the order of another.
    pointSideOrders.resize(points.size());
    for (auto& order : pointSideOrders)
        order = Identity(diamondSides);
    diamondBoneOrder = Identity(diamondBones);
}

// The copies are destroyed but their slots remain, ready for the next placement.
void RestrictionStore::forgetPlacedCopies()
{
    for (std::unique_ptr<POLYHEDRON>& copy : placedCopies)
        copy.reset();
    nonHullSides.clear();
}

InclusionRecord::~InclusionRecord() = default;

// ---------------------------------------------------------------------------

PomarelContext::PomarelContext() = default;

PomarelContext::~PomarelContext()
{
    release();
}

void PomarelContext::freeCandidateLists()
{
    // Each list must go through FreeCandidateList before the vector drops it.
    for (CandidateList& list : vertexCandidates)
        FreeCandidateList(&list);
    vertexCandidates.clear();
}

void PomarelContext::release()
{
    // Polygon sets are released before the bodies they are attached to, so that none is left
    // pointing at a destroyed polyhedron. The model and the diamond themselves are not deleted
    // here.
    modelPolygons.release();
    obstaclePolygons.release();
    diamondPolygons.release();
    moreObstaclePolygons.clear();
    modelTester.reset();
    obstacle.reset();
    moreObstacles.clear();
    freeCandidateLists();
    inclusions.clear();
    inclusionRecords.clear();
    restrictions.forgetPlacedCopies();
}

// Starts over for a new pair: everything from an earlier run is dropped before the new pointers
// are stored. Either pointer may be null for the counts, which then become 0 for a null diamond.
void PomarelContext::init(POLYHEDRON* d, POLYHEDRON* m)
{
    release();
    restrictions.clear();
    testers.clear();
    testerOrder.clear();
    candidateCounts.clear();
    vertexBest.clear();
    vertexOrder.clear();
    // With this off, diamondChanged does nothing until allocDiamondBones is called.
    hasBoneCopy = false;
    diamondBones.clear();
    inclusionCount = 0;
    inclusionOrder.clear();
    inclusionSideOrders.clear();
    inclusionVertexOrder.clear();
    inclusionBoneOrders.clear();
    inclusionEdgeOrder.clear();
    vertexSideOrders.clear();
    vertexMarks.clear();

    model = m;
    diamond = d;
    modelPolygons.attach(m);
    diamondPolygons.attach(d);
    vertexCount = d ? d->vertexCount : 0;
    boneCount = d ? d->boneCount : 0;
    sideCount = d ? d->sideCount : 0;
    vertexCandidates.assign(vertexCount, CandidateList{});
    candidateCounts.assign(vertexCount, 0);
    vertexBest.assign(vertexCount, 0.0);
    vertexOrder = Identity(vertexCount);
    candidateCapacity = 5;
    flags = 0;
    // Fills methodOrder with 0 to 5.
    std::iota(methodOrder, methodOrder + 6, 0);
    modelTester = std::make_unique<InsideTesterChoice>(m, -1);
}

// Points are appended in the order plain points, spheres, bone ends. The call needs init before
// it, as the model and the diamond's side and bone counts come from there.
void PomarelContext::setRestrictions(const DEVORU pts[], int pointCount, const DEVORU centres[],
                                     const double radii[], int sphereCount)
{
    for (int i = 0; i < pointCount; ++i)
        restrictions.points.push_back({pts[i], 0.0, RESTRICTION_POINT});
    for (int i = 0; i < sphereCount; ++i)
        restrictions.points.push_back({centres[i], radii[i], RESTRICTION_SPHERE});
    // A convex model adds no bones; from any other, the bones with convexity flag 0 become
    // restrictions.
    if (model && !model->convexBoneFlags()->allConvex) {
        std::vector<int> a, b;
        CollectBones(*model, false, 0, a, b);
        restrictions.addBones(model->vertices, a.data(), b.data(), static_cast<int>(a.size()));
    }
    // Sizing comes after the last addition, when the final numbers of points and bones are known.
    restrictions.resize();
    restrictions.sizeDiamondOrders(sideCount, boneCount);
}

void PomarelContext::addInclusionBodies(const PtrArray& bodies)
{
    std::vector<const POLYHEDRON*> kept;
    for (int i = 0; i < bodies.getCount(); ++i) {
        auto* body = static_cast<POLYHEDRON*>(bodies.get(i));
        if (!body)
            continue;
        std::vector<int> a, b;
        // From a convex body every bone is taken, from any other only those with flag 1, the
        // opposite choice to the one made for the model.
        CollectBones(*body, body->convexBoneFlags()->allConvex != 0, 1, a, b);
        restrictions.addBones(body->vertices, a.data(), b.data(), static_cast<int>(a.size()));
        kept.push_back(body);
    }
    // Each group is merged into one polyhedron; the first alone is the
    // obstacle of a context whose bodies all fit.
    for (const std::vector<int>& group : GroupWithin16BitCounts(kept)) {
        // Groups hold indices into kept, not into bodies, because null entries were left out.
        std::vector<const POLYHEDRON*> members;
        for (int i : group)
            members.push_back(kept[i]);
        // The loops are reversed in the merge, so the merged sides wind opposite to those of the
        // source bodies. The sources are copied and not deleted here.
        POLYHEDRON* merged = MergePolyhedra(members, 1);
        if (!merged)
            continue;
        PolyhedronSidePolygons(merged);
        restrictions.resize();
        // The merged body is handed over; placeObstacle stores it or merges it further.
        setModel(merged);
    }
}

// Takes ownership of body: it is either stored or, once copied into a merged polyhedron, deleted.
void PomarelContext::placeObstacle(POLYHEDRON* body)
{
    if (!obstacle) {
        obstacle.reset(body);
        AttachPolygons(obstaclePolygons, body);
        return;
    }
    if (FitsWith(*body, obstacle->vertexCount, obstacle->boneCount, obstacle->sideCount)) {
        // The order matters: body is deleted only after it has been copied, and the polygons move
        // to the merged polyhedron before reset destroys the old obstacle.
        POLYHEDRON* merged = Merged(*obstacle, *body);
        delete body;
        AttachPolygons(obstaclePolygons, merged);
        obstacle.reset(merged);
        return;
    }
    // Past the 16-bit counts: into the last further body, or a new one.
    if (!moreObstacles.empty()) {
        // Only the last further body is tried; earlier ones are not searched for room.
        std::unique_ptr<POLYHEDRON>& last = moreObstacles.back();
        if (FitsWith(*body, last->vertexCount, last->boneCount, last->sideCount)) {
            POLYHEDRON* merged = Merged(*last, *body);
            delete body;
            AttachPolygons(*moreObstaclePolygons.back(), merged);
            last.reset(merged);
            return;
        }
    }
    // Body and polygon set are added together, which keeps the two lists parallel.
    moreObstacles.emplace_back(body);
    moreObstaclePolygons.push_back(std::make_unique<SidePolygonSet>());
    AttachPolygons(*moreObstaclePolygons.back(), body);
}

void PomarelContext::setModel(POLYHEDRON* body)
{
    if (body)
        placeObstacle(body);
    // Bit 0 is set by setSectionBody and cleared here, even when body is null.
    flags &= ~1;
}

// Cuts the model with each plane and makes one obstacle whose sides are the contours that pass the
// direction test. It replaces all obstacles placed before; without a model the result is no
// obstacle.
void PomarelContext::setSectionBody(const PLANE planes[], int count)
{
    std::vector<uint16_t> loops;
    std::vector<DEVORU> points;
    for (int i = 0; model && i < count; ++i) {
        PLANE_SECTION section(*model, planes[i]);
        SECTION_CONTOUR* contours = nullptr;
        const int n = section.contours(contours);
        for (int c = 0; c < n; ++c) {
            const SECTION_CONTOUR& contour = contours[c];
            const int k = contour.pointCount();
            // At most 65,534 points are stored, so no vertex index can equal the 0xFFFF that ends
            // the loop list. A contour that would pass this is skipped, and a smaller one may
            // still fit.
            if (k < 3 || points.size() + k > static_cast<size_t>(kMaxCount - 1))
                continue;
            DEVORU area(0, 0, 0);
            const DEVORU& p0 = contour.point(0);
            // Summing a fan of cross products from the first point gives twice the contour's area
            // along the direction it turns about, also for non-convex contours.
            for (int j = 1; j + 1 < k; ++j)
                area = area + ((contour.point(j) - p0) & (contour.point(j + 1) - p0));
            const double length = abs(area);
            // A contour turning about the plane's normal gives 1 here and is dropped; one turning
            // the other way gives -1 and is kept. The length test comes first and prevents a
            // division by almost zero.
            if (length < 1e-16 || ((area / length) | planes[i].normal) > 0.5)
                continue;
            // The contour's first index is repeated to close its loop: four points added after
            // three stored ones give 3 4 5 6 3.
            const auto first = static_cast<uint16_t>(points.size());
            for (int j = 0; j < k; ++j) {
                loops.push_back(static_cast<uint16_t>(points.size()));
                points.push_back(contour.point(j));
            }
            loops.push_back(first);
        }
        delete[] contours;
    }
    POLYHEDRON* body = nullptr;
    if (!points.empty()) {
        // The constructor receives no length, so the list must carry its own end mark.
        loops.push_back(0xFFFF);
        body = new POLYHEDRON(loops.data());
        std::copy(points.begin(), points.end(), body->vertices);
        body->computeSidePlanes();
    }
    // As elsewhere, polygon sets let go before their bodies are destroyed, and the main obstacle
    // is replaced only after its set has moved to the new body.
    moreObstaclePolygons.clear();
    moreObstacles.clear();
    AttachPolygons(obstaclePolygons, body);
    obstacle.reset(body);
    flags |= 1;
}

void PomarelContext::prepare(PtrArray& convexInclusions, const PtrArray* sources)
{
    const int n = convexInclusions.getCount();
    // An empty list returns before anything is cleared, so inclusions from an earlier call stay.
    if (n == 0)
        return;
    inclusions.clear();
    inclusionRecords.clear();
    inclusionSideOrders.clear();
    inclusionBoneOrders.clear();
    for (int i = 0; i < n; ++i) {
        auto* inclusion = static_cast<POLYHEDRON*>(convexInclusions.get(i));
        // Null entries are kept, with empty orders and a record of their own, so that index i
        // means the same inclusion in every array.
        inclusions.emplace_back(inclusion);
        const int sides = inclusion ? inclusion->sideCount : 0;
        inclusionSideOrders.push_back(Identity(sides));
        inclusionBoneOrders.push_back(Identity(inclusion ? inclusion->boneCount : 0));
        auto record = std::make_unique<InclusionRecord>();
        record->source = sources && i < sources->getCount() ? sources->get(i) : nullptr;
        // The box lies in the frame of the inclusion's first side and may be null, in which case
        // its order and work array stay empty.
        record->box.reset(inclusion ? MakeOrientedBox(*inclusion) : nullptr);
        if (record->box)
            PolyhedronSidePolygons(record->box.get());
        record->centroid = inclusion ? inclusion->vertexCentre() : DEVORU(0, 0, 0);
        record->facingSides.assign(sides, 0);
        record->boxSideOrder = Identity(record->box ? record->box->sideCount : 0);
        record->vertexWork.assign(inclusion ? inclusion->vertexCount : 0, DEVORU(0, 0, 0));
        record->boxVertexWork.assign(record->box ? record->box->vertexCount : 0, DEVORU(0, 0, 0));
        inclusionRecords.push_back(std::move(record));
    }
    inclusionCount = n;
    inclusionOrder = Identity(n);
    inclusionVertexOrder = Identity(vertexCount);
    vertexMarks.assign(vertexCount, 0);
    inclusionEdgeOrder = Identity(boneCount);
    // For each inclusion, every diamond vertex gets its own copy of that inclusion's side order,
    // so n inclusions and v vertices give n * v permutations.
    vertexSideOrders.assign(n, {});
    for (int i = 0; i < n; ++i)
        vertexSideOrders[i].assign(vertexCount, inclusionSideOrders[i]);
}

void PomarelContext::diamondChanged(POLYHEDRON* d)
{
    if (!hasBoneCopy)
        return;
    const int vertices = d ? d->vertexCount : 0;
    const int bones = d && d->bones ? d->boneCount : 0;
    const int sides = d ? d->sideCount : 0;
    // Counts and bone bytes are compared with the kept copy. If only vertex positions moved, all
    // orders and candidate lists stay as they are.
    if (vertices == vertexCount && bones == boneCount && sides == sideCount &&
        static_cast<int>(diamondBones.size()) == bones &&
        (bones == 0 || std::memcmp(diamondBones.data(), d->bones, sizeof(POLY_BONE) * bones) == 0))
        return;
    diamondBones.assign(d && d->bones ? d->bones : nullptr, d && d->bones ? d->bones + bones : nullptr);
    freeCandidateLists();
    // With an unchanged vertex count the vertex orders survive, even though the bones differ.
    if (vertices != vertexCount) {
        candidateCounts.assign(vertices, 0);
        vertexBest.assign(vertices, 0.0);
        vertexOrder = Identity(vertices);
        for (size_t i = 0; i < vertexSideOrders.size(); ++i)
            vertexSideOrders[i].assign(vertices, inclusionSideOrders[i]);
        if (inclusionCount > 0) {
            inclusionVertexOrder = Identity(vertices);
            vertexMarks.assign(vertices, 0);
        }
    }
    // Candidates are rebuilt for any change of topology; their old lists were freed above.
    vertexCandidates.assign(vertices, CandidateList{});
    candidateCounts.assign(vertices, 0);
    if (bones != boneCount && inclusionCount > 0)
        inclusionEdgeOrder = Identity(bones);
    // The diamond's own polygons follow its new geometry.
    diamond = d;
    diamondPolygons.attach(d);
    forgetPlacedDiamond();
    restrictions.sizeDiamondOrders(sides, bones);
    // The stored counts are updated last, because the comparisons above need the old values.
    vertexCount = vertices;
    boneCount = bones;
    sideCount = sides;
}

void PomarelContext::forgetPlacedDiamond()
{
    restrictions.forgetPlacedCopies();
}

void PomarelContext::allocDiamondBones()
{
    // The zeroed bones match no real bone list, so for a diamond with bones the next
    // diamondChanged sees a difference and does its full update.
    diamondBones.assign(boneCount, POLY_BONE{0, 0, 0, 0});
    hasBoneCopy = true;
}

int PomarelContext::obstacleCount() const
{
    return (obstacle ? 1 : 0) + static_cast<int>(moreObstacles.size());
}

// Index 0 is the main obstacle when there is one and the further bodies follow, so index 2 is then
// moreObstacles[1]. An index out of range, negative ones included, gives null.
POLYHEDRON* PomarelContext::obstacleBody(int i) const
{
    if (obstacle) {
        if (i == 0)
            return obstacle.get();
        --i;
    }
    return i >= 0 && i < static_cast<int>(moreObstacles.size()) ? moreObstacles[i].get() : nullptr;
}

// Uses the numbering of obstacleBody, so the same i gives a body and its own polygons.
SidePolygonSet* PomarelContext::obstacleSidePolygons(int i)
{
    if (obstacle) {
        if (i == 0)
            return &obstaclePolygons;
        --i;
    }
    return i >= 0 && i < static_cast<int>(moreObstaclePolygons.size()) ? moreObstaclePolygons[i].get() : nullptr;
}
