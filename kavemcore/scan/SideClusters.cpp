/*
 * Gathers neighbouring sides of a body into nearly flat clusters and fits a plane to each.
 * MakeSideInfos comes first, because its keys tie each side to its record, and the other routines
 * look up areas, marks and facets by them. GrowSideCluster moves sides from the free list into the
 * cluster, GrowAndFitCluster adds a fit and a second gathering, and SweepClusterPlane repeats that
 * over a range of thicknesses before a final run. Sides are relinked between lists, so a side sits
 * in sides, candidates or cluster, and what is not taken goes back.
 */
#include "scan/SideClusters.h"

#include "Geometry/base/Moments.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

constexpr uint32_t kClusterMaxSides = 200;
constexpr int kSweepMaxRecords = 10000;

SIDE_INFO* ClusterInfo(const BODY_SIDE* side, std::vector<SIDE_INFO>& infos)
{
    // A key outside the table means the side has no record: callers get null here, and area 0 from
    // ClusterSideArea.
    const int key = side->key;
    return key >= 0 && static_cast<size_t>(key) < infos.size() ? &infos[static_cast<size_t>(key)] : nullptr;
}

double ClusterSideArea(const BODY_SIDE* side, const std::vector<SIDE_INFO>& infos)
{
    const int key = side->key;
    return key >= 0 && static_cast<size_t>(key) < infos.size() ? infos[static_cast<size_t>(key)].area : 0;
}

DEVORU ClusterUnit(const DEVORU& v)
{
    // A zero vector stays zero instead of being divided by its length, and callers test for that.
    const double length = std::sqrt(v | v);
    return length > 0 ? v / length : DEVORU(0, 0, 0);
}

// Group descending, then area x exp(-300 theta^2) about the reference
// direction descending.
class ClusterCandidateOrder final : public ITEM_ORDER {
public:
    ClusterCandidateOrder(const DEVORU& r, std::vector<SIDE_INFO>& infos) : r_(r), infos_(infos) {}
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        const SIDE_INFO* ia = ClusterInfo(static_cast<const BODY_SIDE*>(a), infos_);
        const SIDE_INFO* ib = ClusterInfo(static_cast<const BODY_SIDE*>(b), infos_);
        // Sides without a record count as group -1.
        const int ga = ia ? ia->group : -1, gb = ib ? ib->group : -1;
        if (ga != gb)
            return ga > gb;
        return weight(static_cast<const BODY_SIDE*>(a), ia) >= weight(static_cast<const BODY_SIDE*>(b), ib);
    }

private:
    double weight(const BODY_SIDE* side, const SIDE_INFO* info) const
    {
        // Rounding can push the product of two unit vectors just past 1, where acos has no value.
        const double theta = std::acos(std::clamp(side->plane.normal | r_, -1.0, 1.0));
        const double e = -300 * theta * theta;
        // Angle outweighs size quickly: area 20 at 0.1 rad weighs 20 x exp(-3), about 1, and loses
        // to area 2 facing the reference exactly. Beyond about 0.41 rad the weight is simply 0.
        return e < -50 || !info ? 0 : info->area * std::exp(e);
    }
    DEVORU r_;
    std::vector<SIDE_INFO>& infos_;
};

// The cluster with the candidate spans at most limit along u, or its
// area-weighted mid height lies within epsVolume of its lowest point.
bool ClusterAccepts(const LIST& cluster, const BODY_SIDE* candidate, const DEVORU& u,
                    const std::vector<SIDE_INFO>& infos, double limit, double epsVolume)
{
    // The sums use l + h, twice the mid height, which the final division by 2 x total undoes. With
    // limit 1 and epsVolume 0.3, a flat side of area 90 at height 0 and a candidate of area 10
    // reaching from 0 to 2 span 2, yet the mean is 20 / 200 = 0.1, so the candidate is accepted.
    double lo = 1e300, hi = -1e300, weighted = 0, total = 0;
    auto add = [&](const BODY_SIDE* side) {
        double l = 1e300, h = -1e300;
        SideExtentAlong(*side, u, l, h);
        lo = std::min(lo, l);
        hi = std::max(hi, h);
        const double a = ClusterSideArea(side, infos);
        weighted += a * (l + h);
        total += a;
    };
    add(candidate);
    // The whole cluster is measured again for each candidate, because u turns with the candidate's
    // own normal.
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        add(static_cast<const BODY_SIDE*>(p));
    if (hi - lo <= limit)
        return true;
    return total != 0 && weighted / (2 * total) - lo <= epsVolume;
}


struct SweepRecord {
    DEVORU normal;
    double thickness;
    double area;
    double alignment;
};

}  // namespace

std::vector<SIDE_INFO> MakeSideInfos(LIST& sides)
{
    std::vector<SIDE_INFO> infos(sides.listSize);
    int index = 0;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr, ++index) {
        SIDE_INFO& info = infos[static_cast<size_t>(index)];
        info.index = index;
        info.area = SideArea(*static_cast<BODY_SIDE*>(p));
        // The key equals the position in infos and stays with the side when it is moved to another
        // list, so the records must not be reordered.
        p->key = index;
    }
    return infos;
}

BODY_SIDE* LargestFreeSide(const LIST& sides, const std::vector<SIDE_INFO>& infos)
{
    BODY_SIDE* best = nullptr;
    // Starting from 0 with a strict comparison, sides of zero area are never chosen, the first of
    // equal ones wins, and null comes back when nothing qualifies.
    double bestArea = 0;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        const double area = ClusterSideArea(side, infos);
        if (side->key >= 0 && area > bestArea) {
            best = side;
            bestArea = area;
        }
    }
    return best;
}

void SideExtentAlong(const BODY_SIDE& side, const DEVORU& dir, double& lo, double& hi)
{
    lo = 1e300;
    hi = -1e300;
    // SideExtent takes hi before lo, the reverse of this function's own order.
    SideExtent(dir, side, hi, lo);
}

void GrowSideCluster(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, const PLANE& seedPlane,
                     double epsVolume, double thickness, LIST& cluster)
{
    // Mark 1 means the side is still in sides and may be picked up; it drops to 0 as soon as the
    // side moves to candidates or the cluster. This keeps a side reached from two neighbours from
    // being unlinked twice.
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr)
        if (SIDE_INFO* info = ClusterInfo(static_cast<BODY_SIDE*>(p), infos))
            info->mark = 1;
    UnlinkItem(sides, seed);
    cluster.addLast(seed);
    if (SIDE_INFO* info = ClusterInfo(seed, infos))
        info->mark = 0;
    DEVORU s = ClusterSideArea(seed, infos) * seed->plane.normal;
    // Growth starts with a third of the thickness, so the flattest surroundings are taken before
    // the full allowance applies.
    double limit = thickness / 3;
    REF_LIST candidates;
    BODY_SIDE* last = seed;
    for (;;) {
        const uint32_t before = cluster.listSize;
        // Only the newest member's neighbours are new; those of earlier members were collected
        // when they joined.
        for (LIST_ITEM* r = last->fPtr; r; r = r->nextPtr) {
            BODY_SIDE* next = RefNeighbour(r);
            SIDE_INFO* info = next ? ClusterInfo(next, infos) : nullptr;
            if (!info || info->facet >= 0 || info->mark == 0)
                continue;
            UnlinkItem(sides, next);
            candidates.addLast(next);
            info->mark = 0;
        }
        // Averaging with the seed plane's normal holds the reference near the starting direction,
        // however far the cluster's own normal drifts.
        const DEVORU reference = ClusterUnit(ClusterUnit(s) + seedPlane.normal);
        // Sorted again in every round, since the reference moves with each side accepted.
        candidates.sortBy(ClusterCandidateOrder(reference, infos));
        for (LIST_ITEM* p = candidates.fPtr; p; p = p->nextPtr) {
            BODY_SIDE* candidate = static_cast<BODY_SIDE*>(p);
            const DEVORU grown = s + ClusterSideArea(candidate, infos) * candidate->plane.normal;
            if (ClusterAccepts(cluster, candidate, ClusterUnit(grown), infos, limit, epsVolume)) {
                UnlinkItem(candidates, candidate);
                cluster.addLast(candidate);
                last = candidate;
                s = grown;
                // One side per round: acceptance changes s and relinks p, so the walk cannot go on
                // from here.
                break;
            }
        }
        if (cluster.listSize >= kClusterMaxSides)
            break;
        if (cluster.listSize > before)
            continue;
        // Nothing was accepted at this limit. The first time, the rejected candidates are tried
        // again at the full thickness; the second time growth ends. The exact comparison holds
        // because limit is assigned from thickness itself.
        if (limit == thickness)
            break;
        limit = thickness;
    }
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr)
        if (SIDE_INFO* info = ClusterInfo(static_cast<BODY_SIDE*>(p), infos))
            info->mark = 0;
    // Candidates that were never accepted return to the free list, already with mark 0.
    candidates.moveAllAfterCurrent(sides);
}

DEVORU ClusterAreaNormal(const LIST& cluster, const std::vector<SIDE_INFO>& infos)
{
    DEVORU sum(0, 0, 0);
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        sum = sum + ClusterSideArea(side, infos) * side->plane.normal;
    }
    return ClusterUnit(sum);
}

bool FitClusterPlane(const LIST& cluster, const std::vector<SIDE_INFO>& infos, PLANE& out, int kind, double mix)
{
    // The automatic kind works from the cluster's outline alone and uses neither the areas nor
    // mix.
    if (kind == PLANE_POSITION_AUTOMATIC)
        return FitBoundaryPlane(cluster, out);
    const DEVORU n = ClusterAreaNormal(cluster, infos);
    // An empty cluster, or normals that cancel out, give no direction; out is left untouched, as
    // it is whenever the answer is false.
    if ((n | n) == 0)
        return false;
    double lo = 1e100, hi = -1e100, areas = 0, weighted = 0;
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        const double a = ClusterSideArea(side, infos);
        // Each vertex counts with the full area of its side, and a vertex shared by several sides
        // counts once for each of them.
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr) {
            const double h = n | RefStart(r)->position;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
            areas += a;
            weighted += a * h;
        }
    }
    double level;
    switch (kind) {
    case PLANE_POSITION_DOWN:
        level = lo;
        break;
    case PLANE_POSITION_UP:
        level = hi;
        break;
    case PLANE_POSITION_MEDIUM:
        level = (lo + hi) / 2;
        break;
    default:
        if (areas == 0)
            return false;
        level = weighted / areas;
    }
    // mix slides the plane from the lowest vertex (0) to the level of the kind (1): with lo = 2,
    // hi = 6, the medium kind and mix 0.5, the level is 4 and the plane lies at height 3, d = -3.
    out = PLANE(n, -(lo * (1 - mix) + level * mix));
    return true;
}

bool FitBoundaryPlane(const LIST& cluster, PLANE& out)
{
    std::unordered_set<const BODY_SIDE*> members;
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        members.insert(static_cast<const BODY_SIDE*>(p));
    // An edge is on the boundary when the side across it is not in the cluster; an edge without a
    // neighbour counts as well.
    auto boundary = [&](const LIST_ITEM* r) { return !members.count(RefNeighbour(r)); };
    DEVORU area(0, 0, 0), c(0, 0, 0);
    int count = 0;
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(p)->fPtr; r; r = r->nextPtr)
            if (boundary(r)) {
                // Summed around the outline, these products give an area vector, needed only for
                // its direction when the normal's sign is chosen.
                area = area + (RefStart(r)->position & RefEnd(r)->position);
                c = c + RefStart(r)->position;
                ++count;
            }
    if (!count)
        return false;
    c = c / count;
    double m[3][3] = {};
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(p)->fPtr; r; r = r->nextPtr) {
            if (!boundary(r))
                continue;
            const DEVORU& a = RefStart(r)->position;
            const DEVORU& b = RefEnd(r)->position;
            const DEVORU d = b - a;
            const double length = std::sqrt(d | d);
            const DEVORU o = 0.5 * (a + b) - c;
            const double v[3] = {o.x, o.y, o.z};
            // Edge midpoints are weighted by edge length, so an outline stretch cut into many
            // short edges does not outweigh a long straight one.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    m[i][j] += length * v[i] * v[j];
        }
    double l[3];
    Eigenvalues3x3(m[0][0], m[0][1], m[0][2], m[1][1], m[1][2], m[2][2], l);
    // The eigenvector of the smallest eigenvalue is the direction in which the outline spreads
    // least, which is the plane's normal.
    DEVORU n = SymmetricEigenvector3(m, l[2]);
    if ((n | n) == 0)
        return false;
    // An eigenvector may point either way, so the area vector decides which side is outward for
    // the cluster's edge order.
    if ((area | n) < 0)
        n = -n;
    out = PLANE(n, -(n | c));
    return true;
}

void GrowAndFitCluster(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, const PLANE& seedPlane,
                       LIST& cluster, PLANE& plane, double epsVolume, double thickness, int kind, double mix)
{
    GrowSideCluster(sides, infos, seed, seedPlane, epsVolume, thickness, cluster);
    // The result is not checked: when the fit fails, plane keeps the caller's value and the
    // gathering below uses that, so it must hold a usable plane on entry.
    FitClusterPlane(cluster, infos, plane, kind, mix);
    const double cosine = std::cos(3 / 57.29577951308232);
    // Second gathering: any free side within 3 degrees of the plane whose vertices all lie within
    // thickness of it joins, whether or not it touches the cluster.
    for (LIST_ITEM* p = sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        // Advanced before the side can be unlinked, which changes its links.
        p = p->nextPtr;
        const SIDE_INFO* info = ClusterInfo(side, infos);
        if (!info || info->facet >= 0 || (side->plane.normal | plane.normal) < cosine)
            continue;
        bool near = true;
        for (const LIST_ITEM* r = side->fPtr; r && near; r = r->nextPtr)
            near = std::fabs((plane.normal | RefStart(r)->position) + plane.d) <= thickness;
        if (!near)
            continue;
        UnlinkItem(sides, side);
        cluster.addLast(side);
    }
    FitClusterPlane(cluster, infos, plane, kind, mix);
}

double ClusterArea(const LIST& cluster, const std::vector<SIDE_INFO>& infos)
{
    double sum = 0;
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        sum += ClusterSideArea(static_cast<const BODY_SIDE*>(p), infos);
    return sum;
}

bool SweepClusterPlane(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, int kind, double mix,
                       LIST& cluster, double epsVolume, double epsBegin, double epsEnd, double epsStep,
                       const PLANE& seedPlane, PLANE& out)
{
    std::vector<SweepRecord> records;
    DEVORU normalSum(0, 0, 0);
    double offsetSum = 0;
    // The slack lets epsEnd itself be tried despite rounding: 0.1 + 0.1 + 0.1 comes out slightly
    // above 0.3.
    const double limit = epsEnd + 1e-8;
    double t = epsBegin;
    for (;;) {
        // Each trial starts from the seed's own plane, which also stands in when a fit fails.
        PLANE plane = seed->plane;
        GrowAndFitCluster(sides, infos, seed, seedPlane, cluster, plane, epsVolume, t, kind, mix);
        const double area = ClusterArea(cluster, infos);
        // The trial's sides go back, the seed among them, so the next thickness starts from the
        // full free list and an empty cluster.
        cluster.moveAllAfterCurrent(sides);
        // Put in front, so of two trials with the same normal the thicker one comes first and wins
        // the strict comparison further down.
        records.insert(records.begin(), SweepRecord{plane.normal, t, area, 0});
        normalSum = normalSum + area * plane.normal;
        offsetSum += area * plane.d;
        // A step of 0 or less sweeps epsBegin alone; a wrong step of a
        // huge count is cut short.
        if (!(epsStep > 0) || static_cast<int>(records.size()) >= kSweepMaxRecords || !(t + epsStep <= limit))
            break;
        t += epsStep;
    }
    const double length = std::sqrt(normalSum | normalSum);
    if (length == 0)
        return false;
    // Normal and offset are divided by the same length, which keeps the plane's scale right; with
    // equal normals in all trials this is the area-weighted mean of d.
    out = PLANE(normalSum / length, offsetSum / length);
    const size_t n = records.size();
    if (n >= 3) {
        for (SweepRecord& r : records)
            r.alignment = r.normal | out.normal;
        std::stable_sort(records.begin(), records.end(),
                         [](const SweepRecord& a, const SweepRecord& b) { return a.alignment < b.alignment; });
        records.resize(n - (n + 1) / 3);
        DEVORU sum(0, 0, 0);
        for (const SweepRecord& r : records)
            sum = sum + r.area * r.normal;
        out.normal = ClusterUnit(sum);
    }
    double best = 0;
    // The last thickness tried serves when no alignment is above 0.
    double chosen = t;
    for (const SweepRecord& r : records) {
        const double alignment = r.normal | out.normal;
        if (alignment > best) {
            best = alignment;
            chosen = r.thickness;
        }
    }
    // This run is not undone: cluster keeps its sides, now gone from sides, and out holds the
    // averaged plane if no fit succeeds.
    GrowAndFitCluster(sides, infos, seed, seedPlane, cluster, out, epsVolume, chosen, kind, mix);
    return true;
}
