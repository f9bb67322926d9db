/*
 * Fits planes to the sides of a scanned stone and cuts a model body with the ones it accepts.
 * SearchFacetZones reads the parameters, slices copies of the scan body by height, settles a first
 * direction and runs fitZone for pavilion, lower girdle, bezel, upper girdle and star in that
 * order. For each zone MatchStarDirections pairs the expected directions with scan sides, and
 * fitZone grows a cluster round each pair and tests its plane. All steps share the SIDE_INFO
 * records: areas are rewritten per zone, and a side given to a facet is lost to later zones, so
 * the order matters. Sides are moved between linked lists, not copied, and have to be handed back
 * after use.
 */
#include "scan/FacetZones.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "document/PropertySet.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Degrees per radian: AzimuthOf multiplies by it, the girdle widths divide by it.
constexpr double kFacetZonesDegree = 57.29577951308232;

// Answers the zero vector for a vertical v; MatchStarDirections tests for that before it compares
// azimuths.
DEVORU FacetZonesHorizontalUnit(const DEVORU& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? DEVORU(v.x / length, v.y / length, 0) : DEVORU(0, 0, 0);
}

// Keeps the part of body with z <= level (upper) or z >= level.
void FacetZonesCut(BODY& body, double level, bool keepBelow)
{
    BODY spare;
    // The cut keeps the points with normal . v + d <= 0. For level 2 the two planes read z - 2 <=
    // 0 and 2 - z <= 0.
    body.cutByPlane(keepBelow ? PLANE(DEVORU(0, 0, 1), -level) : PLANE(DEVORU(0, 0, -1), level), spare, SIDE_USED);
}

// Holds references, so the bodies and records must outlive it. It is filled by position: a changed
// member order must be followed in SearchFacetZones, where two swapped doubles would still
// compile.
struct FacetZoneSearch {
    BODY& S;
    std::vector<SIDE_INFO>& infos;
    BODY& M;
    BODY& W;
    double epsVolume, epsMaximum, epsBegin, epsEnd, epsStep;
    STAR_DIRECTIONS_FUNC star;
    int starContext;
    int kind;
    double mix;
    CALLBACK_LIST* ui;
    int reportGirdle;
    // Raised before use, so the first accepted facet is 0; the numbering runs on through all zones
    // of one search.
    int facetCounter = -1;

    void fitZone(const BODY& zone, double angle, const DEVORU& first, int zoneKind);
};

void FacetZoneSearch::fitZone(const BODY& zone, double angle, const DEVORU& first, int zoneKind)
{
    // Sides outside the zone fall to a tiny area, while the refresh below gives those inside it
    // their area within the zone. Clusters are collected from the whole of S, so this is what
    // makes the zone's own sides dominate.
    for (SIDE_INFO& info : infos)
        if (info.facet < 0)
            info.area = 1e-9;
    RefreshSideAreas(zone.sides, infos);
    std::vector<DEVORU> dirs;
    std::vector<int> matched;
    // Without directions the zone is left alone; for the pavilion that also means no girdle
    // planes.
    if (!MatchStarDirections(dirs, matched, zone, infos, first, angle, star, zoneKind, starContext))
        return;
    BODY spare;
    // The directions come strongest match first, so the surest facets claim their sides before
    // weaker ones can.
    for (size_t i = 0; i < dirs.size(); ++i) {
        // The match was made on the zone's copy; the shared key leads back to the side of S.
        BODY_SIDE* w = matched[i] >= 0 ? FindSideByIndex(S.sides, matched[i]) : nullptr;
        if (!w)
            continue;
        REF_LIST collected, cluster;
        CollectSidesNearDirection(zoneKind, S.sides, infos, 3 * angle, dirs[i], collected);
        // The seed is missing here when an earlier direction of this loop has already given it a
        // facet.
        if (collected.contains(w)) {
            PLANE E = w->plane;
            if (SweepClusterPlane(collected, infos, w, kind, mix, cluster, epsVolume, epsBegin, epsEnd, epsStep,
                                  PLANE(dirs[i], w->plane.d), E)) {
                FitClusterPlane(cluster, infos, E, kind, mix);
                // A plane is taken only if it cuts the model by more than epsMaximum, since
                // otherwise it adds nothing to M. It must also spare the scan body: either no
                // vertex of S sticks out beyond the larger tolerance, or the volume cut from the
                // whole body W is small for its cap.
                if (!PlaneWithinBody(E, M, epsMaximum) &&
                    (PlaneWithinBody(E, S, std::max(epsMaximum, epsEnd)) || CutVolumeWithin(E, W, epsVolume))) {
                    AssignFacet(cluster, infos, ++facetCounter, zoneKind);
                    // The girdle step below then uses the measured azimuth instead of the
                    // callback's.
                    dirs[i] = E.normal;
                    M.cutByPlane(E, spare, zoneKind);
                }
            }
        }
        // Both lists go back whether or not the plane was accepted; otherwise later directions and
        // zones would miss these sides.
        cluster.moveAllToEnd(S.sides);
        collected.moveAllToEnd(S.sides);
    }
    if (zoneKind != ZONE_PAVILION)
        return;
    // The girdle search weighs sides by their full area, not by the part inside the pavilion zone.
    RefreshSideAreas(S.sides, infos);
    if (reportGirdle)
        MeasureGirdle(S, ui);
    AddGirdleFacets(dirs, epsVolume, epsMaximum, angle, kind, mix, S, infos, M);
}

}  // namespace

DEVORU* AllocateStarDirections(int count)
{
    // The test comes before the cast, as a negative count would become a huge size_t.
    return count > 0 ? new DEVORU[static_cast<size_t>(count)] : nullptr;
}

void FreeStarDirections(DEVORU* directions)
{
    // Null is fine here, so MatchStarDirections can call this whatever the callback did.
    delete[] directions;
}

bool FacetParameterDouble(CALLBACK_LIST* ui, int id, double& out)
{
    // Read into a local first, so a failed read leaves the caller's default in out.
    double v;
    if (!ui || ui->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return false;
    out = v;
    return true;
}

bool FacetParameterInt(CALLBACK_LIST* ui, int id, int& out)
{
    int v;
    if (!ui || ui->getValue(id, PROPERTY_INT, &v) != 0)
        return false;
    out = v;
    return true;
}

bool FacetParameterPointer(CALLBACK_LIST* ui, int id, void*& out)
{
    // An int holds no code address here: only a pointer property counts.
    PROPERTY_DESCRIPTOR descriptor;
    void* v = nullptr;
    if (!ui || ui->describe(id, 1, &descriptor) != 0 || descriptor.type != PROPERTY_POINTER ||
        ui->getValue(id, PROPERTY_POINTER, &v) != 0)
        return false;
    // The stored pointer may itself be null with an answer of true; the callers test it.
    out = v;
    return true;
}

// With either property missing the result keeps a null func, so valid() is false and send() does
// nothing.
FACET_MESSAGES ReadFacetMessages(CALLBACK_LIST* ui)
{
    FACET_MESSAGES messages;
    void* func = nullptr;
    int context = 0;
    if (FacetParameterPointer(ui, FACET_MESSAGE_FUNC, func) && func &&
        FacetParameterInt(ui, FACET_MESSAGE_CONTEXT, context)) {
        messages.func = reinterpret_cast<FACET_MESSAGE_FUNC_TYPE>(func);
        messages.context = context;
    }
    return messages;
}

// Negative keys, such as that of a girdle side, and keys past the end have no record. The pointer
// holds only until the vector is resized.
SIDE_INFO* FacetSideInfo(const BODY_SIDE* side, std::vector<SIDE_INFO>& infos)
{
    const int key = side->key;
    return key >= 0 && static_cast<size_t>(key) < infos.size() ? &infos[static_cast<size_t>(key)] : nullptr;
}

bool FacetSideFree(const BODY_SIDE* side, const std::vector<SIDE_INFO>& infos)
{
    const int key = side->key;
    return key >= 0 && static_cast<size_t>(key) < infos.size() && infos[static_cast<size_t>(key)].facet < 0;
}

// Records whose side is not in the list keep their old area; fitZone therefore resets the free
// ones first.
void RefreshSideAreas(const LIST& sides, std::vector<SIDE_INFO>& infos)
{
    for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        if (SIDE_INFO* info = FacetSideInfo(side, infos))
            info->area = SideArea(*side);
    }
}

void BodyHeightRange(const BODY& body, double& zmin, double& zmax)
{
    zmin = 1e300;
    zmax = -1e300;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        const double z = static_cast<const BODY_VERTEX*>(p)->position.z;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    // The bounds are still crossed only if the body has no vertices.
    if (zmin > zmax)
        zmin = zmax = 0;
}

// The result is in radians. Rounding can push the dot product of equal unit vectors just past 1,
// where acos gives NaN, and a NaN would slip through tests such as theta > angle.
double AngleBetween(const DEVORU& a, const DEVORU& b)
{
    return std::acos(std::clamp(a | b, -1.0, 1.0));
}

double AzimuthOf(const DEVORU& v)
{
    double a = std::atan2(v.y, v.x) * kFacetZonesDegree;
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 rounds to exactly 360, which is folded to 0. For (0, -1, 0)
    // atan2 gives -90, answered as 270.
    return a >= 360 ? 0 : a;
}

// Normals point outward, so a positive distance means the vertex would be cut off. A body without
// vertices answers true.
bool PlaneWithinBody(const PLANE& plane, const BODY& body, double tol)
{
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        if ((plane.normal | static_cast<const BODY_VERTEX*>(p)->position) + plane.d > tol)
            return false;
    return true;
}

// Needs W with all keys 0, as SearchFacetZones prepares it: the cut side gets key 1, and that is
// how the cap is told from the old sides. With a cap of 2 and tol 0.01, removing 0.015 passes and
// removing 0.03 does not.
bool CutVolumeWithin(const PLANE& plane, const BODY& W, double tol)
{
    BODY copy, spare;
    copy.assign(W);
    copy.cutByPlane(plane, spare, 1);
    const double removed = W.volume() - copy.volume();
    double cap = 0;
    for (const LIST_ITEM* p = copy.sides.fPtr; p; p = p->nextPtr)
        if (p->key != 0)
            cap += SideArea(*static_cast<const BODY_SIDE*>(p));
    return cap > 0 ? cap * tol > removed : true;
}

void CollectSidesNearDirection(int zoneKind, LIST& sides, std::vector<SIDE_INFO>& infos, double angle,
                               const DEVORU& dir, LIST& out)
{
    for (LIST_ITEM* p = sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        // Step on before the side is unlinked, because moving it to out changes its links.
        p = p->nextPtr;
        const SIDE_INFO* info = FacetSideInfo(side, infos);
        if (!info || info->facet >= 0 || !(info->group < 1 || info->group == zoneKind) ||
            AngleBetween(side->plane.normal, dir) > angle)
            continue;
        UnlinkItem(sides, side);
        out.addLast(side);
    }
}

BODY_SIDE* BestSideToward(const LIST& sides, std::vector<SIDE_INFO>& infos, const DEVORU& dir, double angle)
{
    BODY_SIDE* best = nullptr;
    double bestWeight = 0;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        const SIDE_INFO* info = FacetSideInfo(side, infos);
        if (!info || info->facet >= 0)
            continue;
        const double theta = AngleBetween(side->plane.normal, dir);
        if (theta > angle)
            continue;
        const double weight = info->area * std::exp(-15 * theta);
        if (!best || weight > bestWeight) {
            best = side;
            bestWeight = weight;
        }
    }
    return best;
}

BODY_SIDE* FindSideByIndex(const LIST& sides, int index)
{
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr)
        if (p->key == index)
            return static_cast<BODY_SIDE*>(p);
    return nullptr;
}

// Sides that already have a facet count too, and normal is untouched when the answer is false.
bool LargestGroupOneSide(const LIST& sides, std::vector<SIDE_INFO>& infos, DEVORU& normal)
{
    const BODY_SIDE* best = nullptr;
    double bestArea = 0;
    for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        const SIDE_INFO* info = FacetSideInfo(side, infos);
        if (info && info->group == 1 && (!best || info->area > bestArea)) {
            best = side;
            bestArea = info->area;
        }
    }
    if (best)
        normal = best->plane.normal;
    return best != nullptr;
}

// From here on the sides no longer count as free, so no later collecting or matching step picks
// them.
void AssignFacet(const LIST& cluster, std::vector<SIDE_INFO>& infos, int facet, int zoneKind)
{
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        if (SIDE_INFO* info = FacetSideInfo(static_cast<const BODY_SIDE*>(p), infos)) {
            info->facet = facet;
            info->link = zoneKind;
        }
}

// Takes the candidates out of the zone, tries them by size, and lets the first that fits seed a
// cluster whose swept plane gives the direction. All sides return to the zone, though in another
// order.
int FindFirstDirection(BODY& zone, std::vector<SIDE_INFO>& infos, double angle, double epsVolume,
                       double epsMaximum, double epsBegin, double epsEnd, double epsStep, double nzLow,
                       double nzHigh, DEVORU& out)
{
    REF_LIST candidates;
    for (LIST_ITEM* p = zone.sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        p = p->nextPtr;
        const double nz = side->plane.normal.z;
        if (FacetSideFree(side, infos) && nzLow < nz && nz < nzHigh) {
            UnlinkItem(zone.sides, side);
            candidates.addLast(side);
        }
    }
    candidates.sortBy(SIDE_AREA_ORDER(infos));
    int found = 0;
    // The count is fixed before the loop: a rejected candidate goes to the end of the list, so
    // each is tried once at most.
    for (uint32_t attempt = 0, n = candidates.listSize; attempt < n && !found; ++attempt) {
        BODY_SIDE* candidate = static_cast<BODY_SIDE*>(candidates.fPtr);
        if (!PlaneWithinBody(candidate->plane, zone, epsMaximum)) {
            candidates.removeFirst();
            candidates.addLast(candidate);
            continue;
        }
        REF_LIST near, cluster;
        CollectSidesNearDirection(ZONE_PAVILION, candidates, infos, 3 * angle, candidate->plane.normal, near);
        // Collecting skips a side whose group belongs to another zone kind, but the seed must be
        // in its own cluster list.
        if (!near.contains(candidate)) {
            UnlinkItem(candidates, candidate);
            near.addFirst(candidate);
        }
        PLANE plane = candidate->plane;
        SweepClusterPlane(near, infos, candidate, PLANE_POSITION_DOWN, 1.0, cluster, epsVolume, epsBegin, epsEnd,
                          epsStep, candidate->plane, plane);
        out = plane.normal;
        found = 1;
        cluster.moveAllToEnd(zone.sides);
        near.moveAllToEnd(zone.sides);
    }
    candidates.moveAllToEnd(zone.sides);
    return found;
}

int MatchStarDirections(std::vector<DEVORU>& dirs, std::vector<int>& matched, const BODY& zone,
                        std::vector<SIDE_INFO>& infos, const DEVORU& first, double angle, STAR_DIRECTIONS_FUNC star,
                        int zoneKind, int starContext)
{
    dirs.clear();
    matched.clear();
    if (!star)
        return 0;
    int count = 0;
    DEVORU* given = nullptr;
    // The callback gets a pointer it may write through, so it works on a copy.
    DEVORU firstCopy = first;
    star(&count, &given, zoneKind, &firstCopy, starContext);
    if (count > 0 && given)
        dirs.assign(given, given + count);
    FreeStarDirections(given);
    if (dirs.empty())
        return 0;
    std::vector<double> weights(dirs.size(), 0);
    matched.assign(dirs.size(), -1);
    // Directions are matched independently, so one side can be matched to several; fitZone sorts
    // that out as sides are taken.
    for (size_t i = 0; i < dirs.size(); ++i) {
        const DEVORU e = dirs[i];
        const DEVORU eh = FacetZonesHorizontalUnit(e);
        bool fixed = false;
        for (const LIST_ITEM* p = zone.sides.fPtr; p; p = p->nextPtr) {
            const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
            const SIDE_INFO* info = FacetSideInfo(side, infos);
            if (!info || info->facet >= 0)
                continue;
            const int g = info->group;
            // Sides fixed to another zone are out. Once a side fixed to this zone is found, those
            // of negative group are out as well.
            if (!((g <= 0 || g == zoneKind) && (g >= 0 || !fixed)))
                continue;
            const double theta = AngleBetween(side->plane.normal, e);
            if (theta > angle)
                continue;
            if (fixed || g <= 0) {
                const DEVORU nh = FacetZonesHorizontalUnit(side->plane.normal);
                // A vertical vector has no azimuth, so the term is dropped. Its zero horizontal
                // part would otherwise count as 90 degrees off and shrink the weight by about
                // 3.5e-6.
                const double thetaH = (nh | nh) > 0 && (eh | eh) > 0 ? AngleBetween(nh, eh) : 0;
                const double w = info->area * std::exp(-8 * (theta + thetaH));
                if (matched[i] < 0 || w > weights[i]) {
                    matched[i] = side->key;
                    weights[i] = w;
                }
            } else {
                // The first side fixed to this zone replaces any match so far, whatever its
                // weight. A later side must then exceed the cosine, about 0.9986 at 3 degrees.
                matched[i] = side->key;
                weights[i] = std::cos(theta);
                fixed = true;
            }
        }
    }
    // The three arrays are swapped together to stay paired. Directions without a match keep weight
    // 0 and come after all positive ones.
    for (size_t i = 0; i < dirs.size(); ++i)
        for (size_t j = i + 1; j < dirs.size(); ++j)
            if (weights[j] > weights[i]) {
                std::swap(weights[i], weights[j]);
                std::swap(matched[i], matched[j]);
                std::swap(dirs[i], dirs[j]);
            }
    return 1;
}

void MeasureGirdleWidths(const BODY& S, double out[10])
{
    struct Point {
        double r, x, y;
    };
    std::vector<Point> points;
    double zmin, zmax;
    BodyHeightRange(S, zmin, zmax);
    for (const LIST_ITEM* p = S.vertices.fPtr; p; p = p->nextPtr) {
        const DEVORU& v = static_cast<const BODY_VERTEX*>(p)->position;
        points.push_back({std::sqrt(v.x * v.x + v.y * v.y), v.x, v.y});
    }
    // Farthest from the axis first; the early exit in width depends on this order.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.r > b.r; });
    auto width = [&](double degrees) {
        const double a = degrees / kFacetZonesDegree, c = std::cos(a), s = std::sin(a);
        double hi = -1e300, lo = 1e300;
        for (const Point& p : points) {
            // No vertex nearer the axis can widen the span.
            if (p.r < hi && p.r + lo < 0)
                break;
            const double v = p.x * c + p.y * s;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        return points.empty() ? 0 : hi - lo;
    };
    int smallest = 0, largest = 0;
    double ws = 0, wl = 0;
    // Half a turn is enough, since the width at an angle and at that angle plus 180 is the same.
    // Ties keep the smaller angle.
    for (int i = 0; i < 360; ++i) {
        const double w = width(i * 0.5);
        if (i == 0 || w < ws) {
            ws = w;
            smallest = i;
        }
        if (i == 0 || w > wl) {
            wl = w;
            largest = i;
        }
    }
    // Not folded back: a smallest width at 150 degrees gives 240 here.
    const double across = smallest * 0.5 + 90;
    const double values[10] = {zmax - zmin, 0, 0, 1, ws, smallest * 0.5, wl, largest * 0.5, width(across), across};
    std::copy(values, values + 10, out);
}

void MeasureGirdle(const BODY& S, CALLBACK_LIST* ui)
{
    const FACET_MESSAGES messages = ReadFacetMessages(ui);
    // Checked first, so the width search is not run without a receiver.
    if (!messages.valid())
        return;
    double values[10];
    MeasureGirdleWidths(S, values);
    messages.send(6, values);
}

// The sides used here are not marked with a facet, so they stay free for other directions and for
// the later zones.
void AddGirdleFacets(const std::vector<DEVORU>& dirs, double epsVolume, double epsMaximum, double angle, int kind,
                     double mix, BODY& S, std::vector<SIDE_INFO>& infos, BODY& M)
{
    BODY spare;
    for (const DEVORU& d : dirs) {
        const double phi = std::atan2(d.y, d.x);
        const DEVORU h(std::cos(phi), std::sin(phi), 0);
        bool cut = false;
        if (BODY_SIDE* best = BestSideToward(S.sides, infos, h, angle)) {
            REF_LIST cluster;
            GrowSideCluster(S.sides, infos, best, PLANE(h, best->plane.d), epsVolume, epsMaximum, cluster);
            PLANE plane;
            if (FitClusterPlane(cluster, infos, plane, kind, mix) && PlaneWithinBody(plane, S, epsMaximum)) {
                M.cutByPlane(plane, spare, ZONE_GIRDLE);
                cut = true;
            }
            cluster.moveAllToEnd(S.sides);
        }
        // The fallback plane touches the farthest vertex along h: with a reach of 3.2 its d is
        // -3.2, and nothing of S lies outside it.
        if (!cut) {
            double reach = -1e300;
            for (const LIST_ITEM* p = S.vertices.fPtr; p; p = p->nextPtr)
                reach = std::max(reach, h | static_cast<const BODY_VERTEX*>(p)->position);
            if (S.vertices.fPtr)
                M.cutByPlane(PLANE(h, -reach), spare, ZONE_GIRDLE);
        }
    }
}

int SearchFacetZones(BODY& S, std::vector<SIDE_INFO>& infos, CALLBACK_LIST* ui, int reportGirdle,
                     const DEVORU& levels, BODY& M)
{
    double epsVolume, epsMaximum, epsBegin, epsStep, epsEnd;
    int starContext;
    void* star = nullptr;
    // All required parameters are read before any work, so a missing one leaves S, the records and
    // M as they were.
    if (!FacetParameterDouble(ui, 15, epsVolume) || !FacetParameterDouble(ui, 14, epsMaximum) ||
        !FacetParameterDouble(ui, 22, epsBegin) || !FacetParameterDouble(ui, 23, epsStep) ||
        !FacetParameterDouble(ui, 24, epsEnd) || !FacetParameterInt(ui, FACET_STAR_CONTEXT, starContext) ||
        !FacetParameterPointer(ui, FACET_STAR_FUNC, star) || !star) {
        TerminalTextOut << "One or more parameter is not available." << endl;
        return 0;
    }
    BODY W;
    W.assign(S);
    // CutVolumeWithin relies on these zero keys; W itself is never cut.
    W.sides.setAllKeys(0);
    double angle = 4.0, mix = 1.0;
    int kind = PLANE_POSITION_AUTOMATIC;
    // These three are optional and keep the values above when absent.
    FacetParameterDouble(ui, FACET_ANGLE_DEVIATION, angle);
    FacetParameterInt(ui, 27, kind);
    FacetParameterDouble(ui, 46, mix);
    double zmin, zmax;
    BodyHeightRange(S, zmin, zmax);
    // Fractions run from the table: for heights 0 to 10, 0.45 is z = 4.5.
    auto level = [&](double f) { return (1 - f) * zmin + f * zmax; };

    FacetZoneSearch search{S,        infos,   M, W, epsVolume, epsMaximum, epsBegin, epsEnd, epsStep,
                           reinterpret_cast<STAR_DIRECTIONS_FUNC>(star), starContext, kind, mix, ui, reportGirdle};
    BODY B, P;
    B.assign(S);
    // Leaves out the last 1.5 percent of the height at the culet; P is copied from B and so shares
    // this cut.
    FacetZonesCut(B, 0.015 * zmin + 0.985 * zmax, true);
    FacetZonesCut(B, level(levels.y), false);
    P.assign(B);
    FacetZonesCut(P, level(levels.z), false);

    DEVORU first(0, 0, 0);
    // A side marked as group 1 beforehand supplies the direction and saves the search.
    if (!LargestGroupOneSide(S.sides, infos, first)) {
        RefreshSideAreas(P.sides, infos);
        // The n_z bounds admit normals tilted about 26 to 66 degrees from the axis, which keeps
        // out flat and nearly vertical sides.
        if (!FindFirstDirection(P, infos, angle, epsVolume, epsMaximum, epsBegin, epsEnd, epsStep, 0.4, 0.9,
                                first)) {
            TerminalTextOut << "Not found first direction" << endl;
            return 0;
        }
        RefreshSideAreas(S.sides, infos);
    }

    // Pavilion mains among the free sides that reach the lower zone.
    std::unordered_set<int> inLower;
    for (const LIST_ITEM* p = B.sides.fPtr; p; p = p->nextPtr)
        inLower.insert(p->key);
    // While the pavilion and its girdle planes are fitted, S lists only the free sides that reach
    // the lower zone.
    REF_LIST aside;
    for (LIST_ITEM* p = S.sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        p = p->nextPtr;
        if (!FacetSideFree(side, infos) || !inLower.count(side->key)) {
            UnlinkItem(S.sides, side);
            aside.addLast(side);
        }
    }
    search.fitZone(P, angle, first, ZONE_PAVILION);
    // Has to come before the next zones: they collect from S, and the crown is copied from it.
    aside.moveAllToEnd(S.sides);

    // B contains the pavilion zone too, but sides the mains have taken are no longer free.
    search.fitZone(B, angle, first, ZONE_LOWER_GIRDLE);

    BODY crown;
    crown.assign(S);
    FacetZonesCut(crown, level(levels.x), true);
    // The three crown kinds share one body, each working on what the one before left free; the
    // last two search with twice the angle.
    search.fitZone(crown, angle, first, ZONE_BEZEL);
    search.fitZone(crown, 2 * angle, first, ZONE_UPPER_GIRDLE);
    search.fitZone(crown, 2 * angle, first, ZONE_STAR);

    BODY spare;
    // Close the model at the scan's lowest and highest vertex. These planes get no facet number.
    M.cutByPlane(PLANE(DEVORU(0, 0, -1), zmin), spare, ZONE_TABLE_CULET);
    M.cutByPlane(PLANE(DEVORU(0, 0, 1), -zmax), spare, ZONE_TABLE_CULET);
    return 1;
}
