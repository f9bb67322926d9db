/*
 * Finds where an import model fits a source model and moves it there. SIDE_MATCH_INDEX holds the
 * group lists of both figures and a pairing derived from them; a change to either list drops the
 * pairing. EnumerateSideTriples feeds triples of chosen source groups to MatchSideTriple, which
 * turns matching import triples into placements and scores them by rays. CandidatesToResults sorts
 * these, and MatchModelsDirect applies the best and refines it. The index has to be set up in the
 * order figures, grouping, colour filter, pairing, and a search reads it between beginRead and
 * endRead.
 */
#include "scan/SideMatching.h"

#include "Device/ShapeFit.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "document/Figures.h"
#include "mainlib/Bitmap8.h"
#include "scan/RecognitionParameters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kPi = 3.141592653589793;
// Cosine limit for treating two unit vectors as parallel, an angle of about 1.4e-6 radians. Closer
// than that, their cross product is too short to give a dependable turning axis.
constexpr double kParallel = 0.999999999999;

// The low byte is compared with r, and the limit applies to the sum of the three differences.
// 0xFFFCFE against white gives 1 + 3 + 0 = 4 and counts as near.
bool ColourNear(int colour, int r, int g, int b)
{
    const int c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
    return std::abs(c0 - r) + std::abs(c1 - g) + std::abs(c2 - b) <= 5;
}

double NormalAngle(const DEVORU& a, const DEVORU& b)
{
    // Rounding can push the dot product of two unit normals slightly outside -1..1, where acos
    // gives NaN, so the ends are answered directly.
    const double dot = a | b;
    if (dot <= -1)
        return kPi;
    if (dot >= 1)
        return 0;
    return std::acos(dot);
}

// The first groups above minArea, at most the cap.
int ChooseGroups(const SIDE_GROUP_LIST& list, double minArea, int* out)
{
    int n = 0;
    // The comparison is strict, so groups emptied by filterByColour, whose area is 0, stay out for
    // any minArea of 0 or more. Groups are taken in list order, not by size: once the cap is
    // reached, later ones are ignored even if larger.
    for (int g = 0; g < list.count && n < SIDE_MATCH_MAX_GROUPS; ++g)
        if (list.weight[g] > minArea)
            out[n++] = g;
    return n;
}

void AngleTable(double* table, const SIDE_GROUP_LIST& list, const int* chosen, int n)
{
    // Both halves are filled because the search looks up import pairs in either order. The row
    // length is the cap of 30, not n: the angle of positions 1 and 2 goes to entries 32 and 61.
    for (int a = 0; a < n; ++a) {
        table[a * SIDE_MATCH_MAX_GROUPS + a] = 0;
        for (int b = a + 1; b < n; ++b) {
            const double angle = NormalAngle(list.plane[chosen[a]].normal, list.plane[chosen[b]].normal);
            table[a * SIDE_MATCH_MAX_GROUPS + b] = angle;
            table[b * SIDE_MATCH_MAX_GROUPS + a] = angle;
        }
    }
}

// The rotation about axis taking the unit from onto the unit to; for
// (nearly) parallel ones a turn by 0 or pi about fallback.
SPIN TurnOnto(const DEVORU& from, const DEVORU& to, const DEVORU& fallback)
{
    // In the parallel case the cross product vanishes, so the axis must come from the caller. For
    // opposite vectors the half turn reaches the target only if fallback is perpendicular to from.
    const double dot = from | to;
    if (std::fabs(dot) > kParallel) {
        SPIN s;
        s.setAxisAngle(fallback, dot > 0 ? 0.0 : kPi);
        return s;
    }
    SPIN s;
    s.setAxisAngle(from & to, std::acos(dot));
    return s;
}

DEVORU Unit(const DEVORU& v)
{
    const double len = abs(v);
    return len > 0 ? v / len : v;
}

// For unit normals the value lies between -1 and 1: near 0 when the three lie in one plane, and
// its sign tells right-handed from left-handed triples.
double Triple(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return (a & b) | c; }

}  // namespace

// ---- the index ----

SIDE_MATCH_INDEX::SIDE_MATCH_INDEX() = default;

// Clearing both slots releases the side polygons and group tables. Each call waits for readers, so
// a beginRead without its endRead would block here for good.
SIDE_MATCH_INDEX::~SIDE_MATCH_INDEX()
{
    setSource(nullptr);
    setImport(nullptr);
}

// The lock must be held on entry and is held again on return, but it is released during each sleep
// so that other threads can use the index. A thread must not come here between its own beginRead
// and endRead, as the count would never reach zero.
void SIDE_MATCH_INDEX::waitForReaders(MutexLock& lock)
{
    while (readers_.load() > 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock(0xFFFFFFFFul);
    }
}

// Raises a counter without taking the mutex, so a long search does not block calls that only look
// things up. Each call needs exactly one endRead.
void SIDE_MATCH_INDEX::beginRead() { readers_.fetch_add(1); }
void SIDE_MATCH_INDEX::endRead() { readers_.fetch_sub(1); }

// The pairing stores positions and angles taken from both group lists, so it is useless once
// either list changes. Resetting it also empties the candidate vectors, to which setPairing
// appends.
void SIDE_MATCH_INDEX::dropPairing()
{
    pairing_ = AREA_PAIRING();
    valid_ &= ~SIDE_MATCH_PAIRING;
}

// Releases what the old figure held, then takes the side polygons of the new one. Groups are not
// built here but on the first getGroups. A figure without a placed model still fills the slot and
// gets an empty group list.
void SIDE_MATCH_INDEX::setFigure(int which, FIGURE_ENTRY* figure)
{
    MutexLock lock(&mutex_, 1);
    waitForReaders(lock);
    FIGURE_ENTRY*& slot = which ? importFigure_ : sourceFigure_;
    SIDE_CROSSING_TABLE*& polygons = which ? importPolygons_ : sourcePolygons_;
    POLYHEDRON*& held = which ? importPolyhedron_ : sourcePolyhedron_;
    SIDE_GROUP_LIST& groups = which ? importGroups_ : sourceGroups_;
    if (slot) {
        // The polygons are released with the polyhedron they were acquired for, which is
        // remembered separately because the figure may carry another model by now.
        ReleaseSidePolygons(held, polygons);
        polygons = nullptr;
        held = nullptr;
        FreeFacetTable(groups);
        valid_ &= ~(which ? SIDE_MATCH_IMPORT_GROUPS : SIDE_MATCH_SOURCE_GROUPS);
    }
    slot = figure;
    if (figure && figure->placed) {
        held = figure->placed->polyhedron;
        polygons = AcquireSidePolygons(held);
    }
    dropPairing();
}

void SIDE_MATCH_INDEX::forgetFigure(int which)
{
    MutexLock lock(&mutex_, 1);
    waitForReaders(lock);
    (which ? importFigure_ : sourceFigure_) = nullptr;
    (which ? importPolygons_ : sourcePolygons_) = nullptr;
    (which ? importPolyhedron_ : sourcePolyhedron_) = nullptr;
    // The group table belongs to the index rather than to the deleted figure, so it is still
    // freed.
    FreeFacetTable(which ? importGroups_ : sourceGroups_);
    valid_ &= ~(which ? SIDE_MATCH_IMPORT_GROUPS : SIDE_MATCH_SOURCE_GROUPS);
    dropPairing();
}

void SIDE_MATCH_INDEX::setSource(FIGURE_ENTRY* figure) { setFigure(0, figure); }
void SIDE_MATCH_INDEX::setImport(FIGURE_ENTRY* figure) { setFigure(1, figure); }

SIDE_GROUP_LIST* SIDE_MATCH_INDEX::getGroups(int which)
{
    MutexLock lock(&mutex_, 1);
    FIGURE_ENTRY* figure = which ? importFigure_ : sourceFigure_;
    if (!figure)
        return nullptr;
    SIDE_GROUP_LIST& groups = which ? importGroups_ : sourceGroups_;
    const int bit = which ? SIDE_MATCH_IMPORT_GROUPS : SIDE_MATCH_SOURCE_GROUPS;
    if (!(valid_ & bit)) {
        if (figure->placed && figure->placed->polyhedron)
            ClusterPolyhedronSides(groups, *figure->placed->polyhedron, tolerance1_, tolerance2_);
        else
            FreeFacetTable(groups);
        // The bit is set even when there was no model, so the empty list counts as built until
        // setFigure, forgetFigure or setGrouping clears the bit.
        valid_ |= bit;
    }
    return &groups;
}

int SIDE_MATCH_INDEX::setGrouping(double tolerance2, double tolerance1, int colourMode)
{
    MutexLock lock(&mutex_, 1);
    // Small differences keep the lists as they are, including groups already dropped by
    // filterByColour. A rebuild brings those groups back, so the colour filter has to run after
    // this call.
    if (!(std::fabs(tolerance2 - tolerance2_) > 1e-6 || std::fabs(tolerance1 - tolerance1_) > 1e-6 ||
          colourMode != colourMode_))
        return 0;
    waitForReaders(lock);
    tolerance2_ = tolerance2;
    tolerance1_ = tolerance1;
    colourMode_ = colourMode;
    FreeFacetTable(sourceGroups_);
    FreeFacetTable(importGroups_);
    dropPairing();
    valid_ &= ~(SIDE_MATCH_SOURCE_GROUPS | SIDE_MATCH_IMPORT_GROUPS);
    // Cleared bits make getGroups rebuild at once. It locks mutex_ again on the same thread, so
    // the mutex has to allow nested locking.
    getGroups(0);
    getGroups(1);
    return 1;
}

int SIDE_MATCH_INDEX::filterByColour(int which, int mode)
{
    MutexLock lock(&mutex_, 1);
    SIDE_GROUP_LIST* list = getGroups(which);
    FIGURE_ENTRY* figure = which ? importFigure_ : sourceFigure_;
    if (!list || !(mode & 3) || !figure || !figure->placed)
        return 1;
    waitForReaders(lock);
    const PLACED_POLYHEDRON& placed = *figure->placed;
    for (int g = 0; g < list->count; ++g) {
        if (list->sideCount[g] == 0)
            continue;
        bool white = false, black = false;
        for (int s = 0; s < list->sideCount[g] && !(white && black); ++s) {
            const int colour = PaletteColor(placed.sideColour(list->sides[g][s]));
            white = white || ColourNear(colour, 255, 255, 255);
            black = black || ColourNear(colour, 0, 0, 0);
        }
        // With bit 0 set only the white test decides, so mode 3 keeps a group that has both a
        // white and a black side.
        const bool keep = (mode & 1) ? white : !black;
        if (keep)
            continue;
        // The group keeps its number, so the numbers of the others stay valid; area 0 keeps it
        // from being chosen for the pairing.
        delete[] list->sides[g];
        list->sides[g] = nullptr;
        list->sideCount[g] = 0;
        list->weight[g] = 0;
        dropPairing();
    }
    return 1;
}

int SIDE_MATCH_INDEX::setPairing(double minArea, double ratioMin, double ratioMax)
{
    MutexLock lock(&mutex_, 1);
    // Values within 1e-6 of the stored ones reuse the pairing, and the stored values stay
    // unchanged.
    if ((valid_ & SIDE_MATCH_PAIRING) && !(std::fabs(minArea - minArea_) > 1e-6) &&
        !(std::fabs(ratioMin - ratioMin_) > 1e-6) && !(std::fabs(ratioMax - ratioMax_) > 1e-6))
        return 0;
    waitForReaders(lock);
    minArea_ = minArea;
    ratioMin_ = ratioMin;
    ratioMax_ = ratioMax;
    dropPairing();
    const SIDE_GROUP_LIST* source = getGroups(0);
    const SIDE_GROUP_LIST* import = getGroups(1);
    AREA_PAIRING& p = pairing_;
    if (source && import) {
        p.selectedSourceCount = ChooseGroups(*source, minArea, p.selectedSource);
        p.selectedImportCount = ChooseGroups(*import, minArea, p.selectedImport);
        // For a source area of 100 and ratios 0.5 to 2, import areas 40, 90, 150 and 210 give 0.4,
        // 0.9, 1.5 and 2.1. The groups of 90 and 150 remain, in that order, as they differ by 10
        // and 50. Ties keep the import order.
        for (int a = 0; a < p.selectedSourceCount; ++a) {
            const double as = source->weight[p.selectedSource[a]];
            std::vector<int>& list = p.candidates[a];
            for (int b = 0; b < p.selectedImportCount; ++b) {
                const double ratio = import->weight[p.selectedImport[b]] / as;
                if (ratioMin <= ratio && ratio <= ratioMax)
                    list.push_back(b);
            }
            std::stable_sort(list.begin(), list.end(), [&](int x, int y) {
                return std::fabs(import->weight[p.selectedImport[x]] - as) <
                    std::fabs(import->weight[p.selectedImport[y]] - as);
            });
        }
        AngleTable(p.sourceAngles, *source, p.selectedSource, p.selectedSourceCount);
        AngleTable(p.importAngles, *import, p.selectedImport, p.selectedImportCount);
    }
    valid_ |= SIDE_MATCH_PAIRING;
    return 1;
}

// ---- the triple search ----

DEVORU PlanesMeetingPoint(const PLANE& a, const PLANE& b, const PLANE& c)
{
    const DEVORU& n1 = a.normal;
    const DEVORU& n2 = b.normal;
    const DEVORU& n3 = c.normal;
    // Planes x = 2, y = 3, z = 4 have d of -2, -3, -4 and a determinant of 1, giving (2, 3, 4).
    // The zero point returned for a tiny determinant looks like a real meeting at the origin, so
    // callers must test the determinant themselves, as MatchSideTriple does.
    const double det = Triple(n1, n2, n3);
    if (std::fabs(det) < 1e-12)
        return DEVORU(0, 0, 0);
    // n_k | p = -d_k.
    return ((n2 & n3) * -a.d + (n3 & n1) * -b.d + (n1 & n2) * -c.d) / det;
}

int EnumerateSideTriples(TRIPLE_ENUMERATOR* e, int n, int threeN, TRIPLE_CALLBACK callback, void* context)
{
    if (n < 3)
        return 0;
    // The largest sum is (n-3) + (n-2) + (n-1) = 3n - 6. For n = 4 the layers 3 to 6 yield
    // (0,1,2), (0,1,3), (0,2,3) and (1,2,3).
    const int lastLayer = threeN - 6;
    bool resume = e->restart != 0;
    for (int layer = e->layer; layer <= lastLayer; ++layer) {
        // The lower bounds of i and j keep k below n, and the upper bounds keep i < j < k. A
        // resumed call starts one j further in the saved layer and i; after that row the normal
        // bounds apply again.
        for (int i = resume ? e->i : std::max(0, layer - 2 * n + 3); 3 * i + 3 <= layer; ++i) {
            for (int j = resume ? e->j + 1 : std::max(i + 1, layer - i - n + 1); j < layer - i - j; ++j) {
                e->layer = layer;
                e->i = i;
                e->j = j;
                e->k = layer - i - j;
                if (const int answer = callback(e, context)) {
                    e->restart = 1;
                    return answer;
                }
            }
            resume = false;
        }
        resume = false;
    }
    // Leaves the enumerator past the end, so another call answers 0 at once; a new search needs a
    // fresh enumerator.
    e->layer = lastLayer + 1;
    e->restart = 0;
    return 0;
}

// The right-hand placement acts first: import model to source model, then source model to world.
BASIS ComposeImportPlacement(const BASIS& sp, const CONFORM& relative)
{
    return BASIS(static_cast<const CONFORM&>(sp) >> relative, sp.flags | 1);
}

RAY_FIT MeasureRayFit(DIRECTION_PROFILE* rays, const BASIS& placement, double level)
{
    RAY_FIT fit;
    if (!rays)
        return fit;
    double *a = nullptr, *b = nullptr;
    ComputeDirectionProfile(&fit.count, &a, &b, placement, rays);
    if (fit.count <= 0)
        return fit;
    int inside = 0;
    for (int m = 0; m < fit.count; ++m) {
        // With a = 5 and b = 4, d is 1 and adds 1 to the mean sum and 2.72 to the weighted one;
        // with the distances swapped it adds 1 and 0.37. A miss at a = 5 gives d = -95, which
        // weighs heavily in the mean but almost nothing in the weighted sum.
        const double bm = (b[m] < 0 || std::isnan(b[m])) ? 100.0 : b[m];
        const double d = a[m] - bm;
        fit.mean += std::fabs(d);
        fit.weighted += std::fabs(d) * std::exp(d);
        inside += std::fabs(d) < level;
    }
    fit.mean /= fit.count;
    fit.weighted /= fit.count;
    fit.inliers = static_cast<double>(inside) / fit.count;
    return fit;
}

int MatchSideTriple(TRIPLE_ENUMERATOR* e, void* data)
{
    auto& c = *static_cast<TRIPLE_SEARCH_CONTEXT*>(data);
    const AREA_PAIRING& p = *c.pairing;
    const int pos[3] = {e->i, e->j, e->k};
    const auto sAngle = [&](int a, int b) { return p.sourceAngles[pos[a] * SIDE_MATCH_MAX_GROUPS + pos[b]]; };
    const auto iAngle = [&](int a, int b) { return p.importAngles[a * SIDE_MATCH_MAX_GROUPS + b]; };
    // Rejects pairs of source planes too far from a right angle: a tolerance of 85 degrees admits
    // angles from 5 to 175.
    for (const auto& pr : {std::pair<int, int>{0, 1}, {0, 2}, {1, 2}})
        if (!(std::fabs(sAngle(pr.first, pr.second) - kPi / 2) <= c.perpendicularTolerance))
            return 0;
    for (int t : pos)
        if (p.candidates[t].empty())
            return 0;
    const PLANE* sp[3];
    for (int t = 0; t < 3; ++t)
        sp[t] = &c.sourceGroups->plane[p.selectedSource[pos[t]]];
    const DEVORU ni = sp[0]->normal, nj = sp[1]->normal, nk = sp[2]->normal;
    const double ds = Triple(ni, nj, nk);
    // Pairwise angles alone do not ensure a corner: three walls of an upright prism meet at good
    // angles, yet their normals lie in one plane and give no single point.
    if (std::fabs(ds) < 0.001)
        return 0;
    const DEVORU ps = PlanesMeetingPoint(*sp[0], *sp[1], *sp[2]);
    const size_t before = c.candidates.size();
    const auto importPlane = [&](int position) -> const PLANE& {
        return c.importGroups->plane[p.selectedImport[position]];
    };
    for (int ci : p.candidates[pos[0]]) {
        const DEVORU ni2 = importPlane(ci).normal;
        // The rotation is built in two steps. r1 brings the first import normal onto the first
        // source normal; r2 then turns about that normal until the second ones line up, which
        // leaves the first match intact. The third normal is only checked, not fitted.
        const SPIN r1 = TurnOnto(ni2, ni, Unit(ni2.orthogonal()));
        for (int cj : p.candidates[pos[1]]) {
            if (cj == ci || !(std::fabs(iAngle(ci, cj) - sAngle(0, 1)) <= c.angleTolerance))
                continue;
            const DEVORU nj2 = importPlane(cj).normal;
            const DEVORU turned = r1(nj2);
            // Only the parts perpendicular to ni can be aligned by a turn about ni. With ni =
            // (0,0,1), nj = (1,0,0) and turned = (0,1,0), r2 becomes a quarter turn about
            // (0,0,-1).
            const DEVORU from = turned - ni * (turned | ni);
            const DEVORU to = nj - ni * (nj | ni);
            if (!(abs(from) > 1e-12) || !(abs(to) > 1e-12))
                continue;
            const SPIN r2 = TurnOnto(Unit(from), Unit(to), ni);
            const SPIN r = r2 * r1;
            for (int ck : p.candidates[pos[2]]) {
                if (ck == ci || ck == cj || !(std::fabs(iAngle(ci, ck) - sAngle(0, 2)) <= c.angleTolerance) ||
                    !(std::fabs(iAngle(cj, ck) - sAngle(1, 2)) <= c.angleTolerance))
                    continue;
                const PLANE& pk = importPlane(ck);
                // Mirrored corners have the same pairwise angles and differ only in the sign of
                // this value: 1 against -1 differs by 2 and fails a tolerance of 0.01.
                const double di = Triple(ni2, nj2, pk.normal);
                // A degenerate import triple has no meeting point.
                if (!(std::fabs(ds - di) <= c.orientationTolerance) || std::fabs(di) < 0.001)
                    continue;
                const DEVORU pi = PlanesMeetingPoint(importPlane(ci), importPlane(cj), pk);
                TRIPLE_CANDIDATE cand;
                for (int t = 0; t < 3; ++t)
                    cand.sourceGroup[t] = p.selectedSource[pos[t]];
                cand.importGroup[0] = p.selectedImport[ci];
                cand.importGroup[1] = p.selectedImport[cj];
                cand.importGroup[2] = p.selectedImport[ck];
                cand.valid = 1;
                // The shift sends the import meeting point to r(pi) + ps - r(pi) = ps, so the two
                // corners coincide. The scale stays 1.
                cand.relative = CONFORM(r, ps - r(pi), 1.0);
                const RAY_FIT fit =
                    MeasureRayFit(c.rayDirections, ComposeImportPlacement(c.sourcePlacement, cand.relative), 0);
                cand.meanDeviation = fit.mean;
                cand.weightedDeviation = fit.weighted;
                c.candidates.push_back(cand);
            }
        }
    }
    return c.candidates.size() > before;
}

// ---- results ----

void DescribeRayFit(double rayLevel, DIRECTION_PROFILE* rays, RECOGNITION_RESULT* result, const char* prefix)
{
    // Measured again because the search used level 0, which yields no inlier share. Mean 0.0123,
    // share 0.5, level 0.05 and weighted 0.02 read "12 (50.0% less 50), 20" after the prefix.
    const RAY_FIT fit = MeasureRayFit(rays, result->placement, rayLevel);
    char text[256];
    std::snprintf(text, sizeof text, "%s%.0f (%.1f%% less %.0f), %.0f", prefix ? prefix : "", fit.mean * 1000,
                  fit.inliers * 100, rayLevel * 1000, fit.weighted * 1000);
    SetObjectName(result, text);
}

int CompareResults(const RECOGNITION_RESULT* a, const RECOGNITION_RESULT* b)
{
    const double x[3] = {a->measure1, a->measure2, a->measure3};
    const double y[3] = {b->measure1, b->measure2, b->measure3};
    for (int i = 0; i < 3; ++i) {
        // Two NaN values count as equal and the next measure decides. Plain comparisons with NaN
        // would break the consistent order that sorting requires.
        const bool nx = std::isnan(x[i]), ny = std::isnan(y[i]);
        if (nx != ny)
            return nx ? 1 : -1;
        if (nx)
            continue;
        if (x[i] < y[i])
            return -1;
        if (x[i] > y[i])
            return 1;
    }
    return 0;
}

void KeepBetterResult(RECOGNITION_RESULT** best, RECOGNITION_RESULT* result)
{
    // Ties keep the earlier result, and a NaN measure1 cannot replace one already held.
    if (!*best || result->measure1 < (*best)->measure1)
        *best = result;
}

void SpinToAxisAngle(const SPIN& s, DEVORU& axis, double& angle)
{
    const DEVORU v(s.x, s.y, s.z);
    const double len = abs(v);
    if (len >= 1e-16) {
        axis = v / len;
        // As len is positive, the angle runs from 0 up to 2 pi, and a negative w gives more than
        // pi. IsDuplicateResult folds such angles back, so 359 degrees counts as 1.
        angle = 2 * std::atan2(len, s.w);
    } else {
        axis = DEVORU(0, 0, 1);
        angle = 0;
    }
}

bool IsDuplicateResult(const RECOGNITION_RESULT& x, const RECOGNITION_RESULT& y)
{
    const CONFORM d = static_cast<const CONFORM&>(y.placement) >> ~static_cast<const CONFORM&>(x.placement);
    DEVORU axis;
    double angle;
    SpinToAxisAngle(d.spin, axis, angle);
    // A spin and its negation are one turn.
    if (angle > kPi)
        angle = 2 * kPi - angle;
    return std::fabs(d.scale - 1) < 1e-8 && abs(d.shift) < 0.01 && std::fabs(angle) < 0.017453292519943295;
}

std::vector<RECOGNITION_RESULT*> CandidatesToResults(TRIPLE_SEARCH_CONTEXT& c)
{
    std::vector<RECOGNITION_RESULT*> results;
    for (const TRIPLE_CANDIDATE& cand : c.candidates) {
        if (!cand.valid)
            continue;
        auto* r = new RECOGNITION_RESULT();
        r->placement = ComposeImportPlacement(c.sourcePlacement, cand.relative);
        r->measure1 = cand.meanDeviation;
        r->measure2 = cand.weightedDeviation;
        r->measure3 = 2.0;
        for (int t = 0; t < 3; ++t)
            r->importGroup[t] = cand.importGroup[t];
        results.push_back(r);
    }
    c.candidates.clear();
    // Equal measures keep the order of the search. Without ray pairs all deviations are 0, so the
    // first candidate found comes first.
    std::stable_sort(results.begin(), results.end(),
                     [](const RECOGNITION_RESULT* a, const RECOGNITION_RESULT* b) { return CompareResults(a, b) < 0; });
    return results;
}

// ---- direct matching ----

int MatchModelsDirect(FIGURE_ENTRY* source, FIGURE_ENTRY* import)
{
    if (!source || !import || !source->placed || !import->placed || !source->placed->polyhedron ||
        !import->placed->polyhedron)
        return 0;
    const RECOGNITION_PARAMETERS prm = GetRecognitionParameters();
    double areaFactor = 1.0;
    const double sourceVolume = source->placed->polyhedron->volume() * std::pow(source->placed->placement.scale, 3);
    // An import of more than twice the source volume may have larger sides, so the upper area
    // ratio grows. A volume ratio of 6 gives a factor of 3, and an sqRelMax of 1.2 then allows 1.2
    // x 3 x 3 = 10.8. A source volume near zero skips the division.
    if (!(prm.flags & RECOGNITION_NO_INCREASE_SQUARE) && std::fabs(sourceVolume) > 1e-6) {
        const double ratio =
            import->placed->polyhedron->volume() * std::pow(import->placed->placement.scale, 3) / sourceVolume;
        if (ratio > 2)
            areaFactor = ratio * 0.5;
    }

    SIDE_MATCH_INDEX index;
    index.setSource(source);
    index.setImport(import);
    index.setGrouping(prm.devMax, prm.devVol, 0);
    // Mode 0 drops no group, but the call still builds the list if it is not there yet.
    index.filterByColour(0, 0);
    index.filterByColour(1, 0);
    index.setPairing(prm.square, prm.sqRelMin / 3, prm.sqRelMax * 3 * areaFactor);

    TRIPLE_SEARCH_CONTEXT c;
    // The context points into the index's own tables, so reading must be announced before they are
    // used and ended before the index is destroyed.
    index.beginRead();
    c.pairing = &index.pairing();
    c.sourceGroups = &index.sourceGroups();
    c.importGroups = &index.importGroups();
    c.perpendicularTolerance = prm.angleMax * kPi / 180;
    c.angleTolerance = prm.angleMin * kPi / 180;
    c.orientationTolerance = prm.volume;
    c.rayDirections = MakeDirectionProfile(source, import, prm.raysDensity * kPi / 180);
    source->getBasis(c.sourcePlacement);
    TRIPLE_ENUMERATOR e;
    const int n = c.pairing->selectedSourceCount;
    // The callback stops the enumeration at each triple that adds candidates; calling again with
    // the same enumerator resumes after it, so the loop visits all triples. Fewer than three
    // chosen groups end it at once.
    while (EnumerateSideTriples(&e, n, 3 * n, &MatchSideTriple, &c)) {
    }
    std::vector<RECOGNITION_RESULT*> results = CandidatesToResults(c);
    index.endRead();
    RECOGNITION_RESULT* best = nullptr;
    for (RECOGNITION_RESULT* r : results) {
        DescribeRayFit(prm.rayLevel, c.rayDirections, r, "");
        KeepBetterResult(&best, r);
    }
    if (best) {
        BASIS current;
        import->getBasis(current);
        // Motion from the import's current placement to the best one: undo the current placement,
        // then apply the best.
        const CONFORM motion = static_cast<const CONFORM&>(best->placement) >> ~static_cast<const CONFORM&>(current);
        import->move(BASIS(motion, 3));
        VornSettings* options = MakeVornRecognitionOptions();
        double out1 = 0, out2 = 0;
        // The fit starts from the placement just applied. The function's answer depends only on a
        // match having been found, not on whether this task was made.
        if (TASK* task = MakeShapeFitTask(source, import, &out1, &out2, options, prm.raysDensity, prm.powerFunc)) {
            RunTask(nullptr, task);
            delete task;
        }
        FreeVornRecognitionOptions(options);
    }
    // The rays are needed until all results have been described, and the results, which this
    // function owns, until the best placement has been applied.
    FreeDirectionProfile(c.rayDirections);
    for (RECOGNITION_RESULT* r : results)
        delete r;
    return best != nullptr;
}

int MatchModelsDirectAlias(FIGURE_ENTRY* source, FIGURE_ENTRY* import) { return MatchModelsDirect(source, import); }
