// The revolved pair (eight variables) and the revolved pair with shape
// parameters (ten).

#include "optimise/pair/PairSearches.h"

#include "optimise/search/DepthSearches.h"

#include <cmath>

namespace {

// Places two ring models with fixed axes inside a rough, one on each side of a slab, clear of
// defect points and forbidden pieces. Each driver builds a start polytope and an oracle and hands
// both to RunPairSearch. The oracle answers a trial point with a violated plane, or with a region
// in which a defect point or a piece point stays inside a model. Supports and offsets are linear
// in scale, shift and shape position, so a cut found at one point holds at the others. The helpers
// serve eight and ten variables alike because the models start at 0 and 4 in both. With shape
// parameters the oracle also keeps current profiles and lines, which must match the point being
// tested.
constexpr double kRevolvedSector = 0.39269908169872414;  // pi / 8
constexpr double kRevolvedStartEdgeTolerance = 1e-5;

// s, t of model i (0 or 1) in a point whose models start at 0 and 4.
struct RevolvedModelPart {
    double s;
    DEVORU t;
};
// D may be 8 or 10, since the shape positions of the longer layout come after both models. A
// layout with a rotation pair per model has other offsets and must not be read through this.
template <int D>
RevolvedModelPart RevolvedPartOf(const DEVORU_D<D>& p, int i)
{
    const int o = 4 * i;
    return {p.v[o], DEVORU(p.v[o + 1], p.v[o + 2], p.v[o + 3])};
}

// c = n.axis and sigma = sqrt(1 - c^2), 0 when not positive.
void RevolvedSupportFactors(const DEVORU& n, const DEVORU& axis, double& c, double& sigma)
{
    // With n and axis of unit length, a ring of radius r at height h reaches c h + sigma r at most
    // along n, and c h - sigma r at least. For n = (0.6, 0, 0.8) about z, c = 0.8 and sigma = 0.6,
    // so r = 2, h = 1 gives 2.0 and -0.4.
    c = n | axis;
    // Rounding can push c * c just above 1 when n runs along the axis; the test keeps the square
    // root from giving NaN.
    const double q = 1 - c * c;
    sigma = q > 0 ? std::sqrt(q) : 0.0;
}

const DEVORU* RevolvedFrame(const PAIR_PROBLEM& problem, int i) { return i == 0 ? problem.frame1 : problem.frame2; }

// Takes the axis from PairFrameAxes instead of reading frame[2], so that the supports refer to the
// same rotation that setAxes writes into the placement.
DEVORU RevolvedAxis(const PAIR_PROBLEM& problem, int i)
{
    DEVORU u, v, a;
    PairFrameAxes(RevolvedFrame(problem, i), u, v, a);
    return a;
}

// The revolved records (normal, w) of lines about the frame: record 0 from
// line 0, then per sector k = 15 .. 0 the lines m - 1 .. 1. Lines of zero
// normal (from a repeated profile point) are left out; change, when not
// null, gets nx dr + ny dh of each record's line start change.
void BuildRevolvedRecords(const PAIR_PROBLEM& problem, int i, int lineCount, const double* lines,
                          const double* change, std::vector<double>& records, std::vector<double>* dw, int& count)
{
    records.clear();
    if (dw)
        dw->clear();
    count = 0;
    if (lineCount <= 0)
        return;
    DEVORU u, v, axis;
    PairFrameAxes(RevolvedFrame(problem, i), u, v, axis);
    // A line that is skipped adds neither a record nor a dw entry and is not counted, so record k
    // stays at 4 k in records and at k in dw. The stored w is -L[2], the distance of the line
    // along its own normal at scale 1.
    auto add = [&](int j, double cosine, double sine) {
        const double* L = lines + 3 * j;
        if (L[0] == 0 && L[1] == 0)
            return;
        const DEVORU N = u * (L[0] * cosine) + v * (L[0] * sine) + axis * L[1];
        records.insert(records.end(), {N.x, N.y, N.z, -L[2]});
        // The normal is held fixed here: w is the normal times the line's start point, so its rate
        // of change is the normal times the change of that point.
        if (dw)
            dw->push_back(change ? L[0] * change[2 * j] + L[1] * change[2 * j + 1] : 0.0);
        ++count;
    };
    add(0, 1.0, 0.0);
    for (int k = 15; k >= 0; --k) {
        const double theta = k * kRevolvedSector;
        const double cosine = std::cos(theta), sine = std::sin(theta);
        for (int j = lineCount - 1; j >= 1; --j)
            add(j, cosine, sine);
    }
}

// The largest n x + d over the lines at (x, y); -1e300 without lines.
double RevolvedLineMaximum(int lineCount, const double* lines, double x, double y)
{
    double best = -1e300;
    for (int j = 0; j < lineCount; ++j) {
        const double* L = lines + 3 * j;
        // A zero normal would contribute its bare L[2] whatever the point, and a 0 there would
        // make an inner point look as if it lay on the boundary.
        if (L[0] == 0 && L[1] == 0)
            continue;
        best = std::fmax(best, L[0] * x + L[1] * y + L[2]);
    }
    return best;
}

// The deepest (most negative s J) defect point inside model 0 or 1 by the
// lines; points last to first, model 1 before model 2. False when none is
// inside (or a model is of scale 0 or below: it holds no point).
template <int D>
bool RevolvedDeepestPoint(const PAIR_PROBLEM& problem, const DEVORU_D<D>& point, const int* lineCount,
                          const double* const* lines, int& model, int& index, double& best)
{
    best = 0;
    model = index = -1;
    for (int k = problem.defectCount - 1; k >= 0; --k) {
        const DEVORU& P = problem.defects[k];
        for (int i = 0; i < 2; ++i) {
            const RevolvedModelPart part = RevolvedPartOf<D>(point, i);
            if (!(part.s > 0))
                continue;
            const DEVORU axis = RevolvedAxis(problem, i);
            const DEVORU q = P - part.t;
            const double h = q | axis;
            const double r = abs(q - axis * h);
            // The point is brought to model size by dividing by the scale, and J is scaled back
            // below, so that depths of models of different size compare in rough units. With s = 2
            // and J = -0.5 the point lies 1 deep.
            const double J = RevolvedLineMaximum(lineCount[i], lines[i], r / part.s, h / part.s);
            // The strict comparison keeps the first of equal depths in loop order, and a point
            // exactly on the surface does not count as inside.
            if (part.s * J < best) {
                best = part.s * J;
                model = i;
                index = k;
            }
        }
    }
    return model >= 0;
}

// The part of a half-space for model i: scale coefficient, shift, and the
// shape coefficient at index shapeIndex (< 0: none).
template <int D>
HALF_SPACE_ITEM<D>* RevolvedHalfSpace(int i, double sCoefficient, const DEVORU& n, int shapeIndex,
                                      double uCoefficient, double constant)
{
    auto* item = new HALF_SPACE_ITEM<D>;
    const int o = 4 * i;
    item->normal.v[o] = sCoefficient;
    item->normal.v[o + 1] = n.x;
    item->normal.v[o + 2] = n.y;
    item->normal.v[o + 3] = n.z;
    if (shapeIndex >= 0)
        item->normal.v[shapeIndex] = uCoefficient;
    item->offset = constant;
    return item;
}

// Overwrites a plane owned by the caller, so every coefficient is cleared first; otherwise values
// from an earlier use, such as those of the other model, would stay in the cut.
template <int D>
void RevolvedWritePlane(HALF_SPACE_ITEM<D>& plane, int i, double sCoefficient, const DEVORU& n, int shapeIndex,
                        double uCoefficient, double constant)
{
    plane.normal = FilledD<D>(0.0);
    const int o = 4 * i;
    plane.normal.v[o] = sCoefficient;
    plane.normal.v[o + 1] = n.x;
    plane.normal.v[o + 2] = n.y;
    plane.normal.v[o + 3] = n.z;
    if (shapeIndex >= 0)
        plane.normal.v[shapeIndex] = uCoefficient;
    plane.offset = constant;
}

// The defect region of the deepest point: per revolved record (N, w) of
// the chosen model, last to first, s: w, t: N, u: dw (with dw), constant
// -N.P. Answers the depth, 0 when it is not above eps.
template <int D>
double RevolvedPointRegion(const PAIR_PROBLEM& p, const DEVORU_D<D>& point, const int* lineCount,
                           const double* const* lines, const std::vector<double>* records, const int* counts,
                           const std::vector<double>* dw, FORBIDDEN_REGION<D>& list)
{
    int model, index;
    double best;
    if (!RevolvedDeepestPoint<D>(p, point, lineCount, lines, model, index, best))
        return 0;
    const double depth = -best;
    if (!(depth > p.tolerance))
        return 0;
    const DEVORU& P = p.defects[index];
    const std::vector<double>& r = records[model];
    // The value s w + N.t - N.P is 0 or more while P lies on the inner side of that placed plane,
    // so all records together describe the placements that hold P. With N = (1, 0, 0), w = 1, s =
    // 2, t = 0 and P.x = 1.5 it is 2 - 1.5 = 0.5. The shape term u dw joins only when dw is given.
    for (int k = counts[model] - 1; k >= 0; --k) {
        const DEVORU N(r[4 * k], r[4 * k + 1], r[4 * k + 2]);
        list.addLast(RevolvedHalfSpace<D>(model, r[4 * k + 3], N, dw ? 8 + model : -1, dw ? dw[model][k] : 0.0,
                                          -(N | P)));
    }
    return depth;
}

// Counts up to the closing null pointer, which is not included; a piece without it would be read
// past its end.
int RevolvedPlaneCount(const PLANE* const* piece)
{
    int count = 0;
    while (piece[count])
        ++count;
    return count;
}

// The deepest overlap of a piece with a placed model by the depth search:
// pieces in order, model 1 before model 2, only for scales above least.
template <int D>
bool RevolvedDeepestPiece(const PAIR_PROBLEM& problem, const DEVORU_D<D>& point, const int* lineCount,
                          const double* const* lines, double least, int& model, int& piece, double* result,
                          double& best)
{
    // result is written only when a deeper overlap is found, so it holds nothing usable when the
    // answer is false; both callers return before reading it in that case.
    best = 0;
    model = piece = -1;
    const double start[4] = {problem.startSize, problem.startSize, problem.startSize, problem.startSize};
    for (int k = 0; k < problem.pieceCount; ++k) {
        for (int i = 0; i < 2; ++i) {
            const RevolvedModelPart part = RevolvedPartOf<D>(point, i);
            if (!(part.s > least) || lineCount[i] <= 0)
                continue;
            const double sizeBase[4] = {part.s, part.t.x, part.t.y, part.t.z};
            // The search starts from the best depth so far, and its answer is kept only when
            // strictly larger, so the earlier piece and model win a tie. Entry 0 is the depth,
            // entries 1 to 3 the point found, in rough coordinates.
            double found[4] = {best, 0, 0, 0};
            pieceDepthInRevolved(start, sizeBase, RevolvedAxis(problem, i), lineCount[i], lines[i],
                                 problem.pieces[k], 1e-5, found);
            if (found[0] > best) {
                best = found[0];
                model = i;
                piece = k;
                for (int c = 0; c < 4; ++c)
                    result[c] = found[c];
            }
        }
    }
    return model >= 0;
}

// The slab plane of the start polytope and the slab position's support
// values: the top of model 1 and the bottom of model 2 per unit scale.
void RevolvedSlabSupports(const PAIR_PROBLEM& problem, int count1, const double* profile1, int count2,
                          const double* profile2, double& m1, double& m2)
{
    const DEVORU& D = problem.slabDirection;
    double c, sigma;
    RevolvedSupportFactors(D, RevolvedAxis(problem, 0), c, sigma);
    // The extreme start values let the first profile point set the support whatever its sign; an
    // empty profile gives 0 and so counts as a single point at the model's origin.
    m1 = count1 > 0 ? -1e300 : 0.0;
    for (int j = 0; j < count1; ++j)
        m1 = std::fmax(m1, c * profile1[2 * j + 1] + sigma * profile1[2 * j]);
    RevolvedSupportFactors(D, RevolvedAxis(problem, 1), c, sigma);
    m2 = count2 > 0 ? 1e300 : 0.0;
    for (int j = 0; j < count2; ++j)
        m2 = std::fmin(m2, c * profile2[2 * j + 1] - sigma * profile2[2 * j]);
}

// The spin comes from the problem's frame alone, as this search does not turn the models; only
// shift and scale are read from the point.
template <int D>
void RevolvedWriteModels(const PAIR_PROBLEM& problem, const DEVORU_D<D>& point, PAIR_PLACEMENT& placement)
{
    CONFORM* out[2] = {&placement.placement1, &placement.placement2};
    for (int i = 0; i < 2; ++i) {
        const DEVORU* frame = RevolvedFrame(problem, i);
        out[i]->spin.setAxes(frame[0], frame[1], frame[2]);
        const RevolvedModelPart part = RevolvedPartOf<D>(point, i);
        out[i]->shift = part.t;
        out[i]->scale = part.s;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

double PairSlabPosition(const PAIR_PROBLEM& problem, const double* point, int count1, const double* profile1,
                        int count2, const double* profile2)
{
    // Model 1 ends at s1 m1 + D.t1 and model 2 begins at s2 m2 + D.t2; the mean of the two is
    // returned. An end at 3 and a beginning at 5 give 4. For models with shape parameters the
    // profiles passed in must be the current ones, since m1 and m2 are taken from them.
    double m1, m2;
    RevolvedSlabSupports(problem, count1, profile1, count2, profile2, m1, m2);
    const DEVORU& D = problem.slabDirection;
    const DEVORU t1(point[1], point[2], point[3]), t2(point[5], point[6], point[7]);
    return (point[0] * m1 + (D | t1) + point[4] * m2 + (D | t2)) / 2;
}

double slabPosition(const PAIR_PROBLEM& problem, const double* point)
{
    return PairSlabPosition(problem, point, static_cast<int>(problem.lines.count1), problem.lines.profile1,
                            static_cast<int>(problem.lines.count2), problem.lines.profile2);
}

RevolvedPairOracle::RevolvedPairOracle(PAIR_PROBLEM& p) : problem(&p)
{
    useAllPlanes = p.kind;
    minValue = p.leastValue;
    // The records are built once because the profiles of this pair do not change: scale and shift
    // enter later as variables of each half-space. Without defect points nothing reads them.
    if (p.defects && p.defectCount > 0) {
        BuildRevolvedRecords(p, 0, static_cast<int>(p.lines.lineCount1), p.lines.lines1, nullptr, revolvedPlanes[0],
                             nullptr, revolvedCount[0]);
        BuildRevolvedRecords(p, 1, static_cast<int>(p.lines.lineCount2), p.lines.lines2, nullptr, revolvedPlanes[1],
                             nullptr, revolvedCount[1]);
    }
}

// Finds the profile ring that sticks out furthest through a rough plane and answers the half-space
// that forbids it. The slab is not tested here, since its supports are constant and the driver has
// already cut the start polytope with it.
bool RevolvedPairOracle::violatedPlane(const DEVORU_D<8>& point, HALF_SPACE_ITEM<8>& plane)
{
    const PAIR_PROBLEM& p = *problem;
    if (p.stop)
        return false;
    const int counts[2] = {static_cast<int>(p.lines.count1), static_cast<int>(p.lines.count2)};
    const double* profiles[2] = {p.lines.profile1, p.lines.profile2};
    const DEVORU axes[2] = {RevolvedAxis(p, 0), RevolvedAxis(p, 1)};
    double best = 0, keptSupport = 0;
    int keptModel = -1;
    const PLANE* keptPlane = nullptr;
    for (int k = 0; k < p.planeCount; ++k) {
        const PLANE& rough = *p.planes[k];
        for (int i = 0; i < 2; ++i) {
            const RevolvedModelPart part = RevolvedPartOf<8>(point, i);
            double c, sigma;
            RevolvedSupportFactors(rough.normal, axes[i], c, sigma);
            const double base = (rough.normal | part.t) + rough.d;
            for (int j = 0; j < counts[i]; ++j) {
                const double support = c * profiles[i][2 * j + 1] + sigma * profiles[i][2 * j];
                // The height of the ring's furthest point over the rough plane, positive outside.
                // For the plane x - 10, an axis along z and r = 1 the support is 1; s = 4 and t.x
                // = 7 give 4 + 7 - 10 = 1, so the model sticks out by 1.
                const double value = part.s * support + base;
                if (value > best) {
                    best = value;
                    keptModel = i;
                    keptPlane = &rough;
                    keptSupport = support;
                }
            }
        }
    }
    if (keptModel < 0 || best < p.tolerance)
        return false;
    // The support is independent of scale and shift, so support * s + n.t + d <= 0 is a linear
    // condition that holds for every valid placement, not just near this point.
    RevolvedWritePlane<8>(plane, keptModel, keptSupport, keptPlane->normal, -1, 0, keptPlane->d);
    return true;
}

bool RevolvedPairOracle::violatedRegion(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& planes)
{
    if (problem->stop)
        return false;
    FORBIDDEN_REGION<8> groups, points;
    const double g = problem->pieceCount != 0 ? regionFromGroups(point, groups) : 0.0;
    const double p = problem->defects ? regionFromPoints(point, points) : 0.0;
    // Only the deeper of the two regions is passed on, and the defect points win a tie. Depths 0.3
    // for the pieces and 0.2 for the points hand over the pieces' list; the other is dropped with
    // its local variable.
    const bool takeGroups = p < g;
    const double depth = takeGroups ? g : p;
    if (!(problem->tolerance < depth))
        return false;
    (takeGroups ? groups : points).moveAllToEnd(planes);
    return true;
}

double RevolvedPairOracle::regionFromPoints(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& list)
{
    const int lineCounts[2] = {static_cast<int>(problem->lines.lineCount1), static_cast<int>(problem->lines.lineCount2)};
    const double* lines[2] = {problem->lines.lines1, problem->lines.lines2};
    return RevolvedPointRegion<8>(*problem, point, lineCounts, lines, revolvedPlanes, revolvedCount, nullptr, list);
}

double RevolvedPairOracle::regionFromGroups(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& list)
{
    const PAIR_PROBLEM& p = *problem;
    const int lineCounts[2] = {static_cast<int>(p.lines.lineCount1), static_cast<int>(p.lines.lineCount2)};
    const double* lines[2] = {p.lines.lines1, p.lines.lines2};
    int model, piece;
    double result[4], best;
    // A depth that is found but not above the tolerance is still returned, with the list left
    // empty, so the caller must compare the depth before using the list.
    if (!RevolvedDeepestPiece<8>(p, point, lineCounts, lines, 0.0, model, piece, result, best))
        return best;
    if (!(best > p.tolerance))
        return best;
    const RevolvedModelPart part = RevolvedPartOf<8>(point, model);
    // Turns the overlap point into a model point at scale 1; the division is sound because only
    // scales above 0 were searched. With t = (1, 0, 0), s = 2 and a found point (5, 0, 0), P is
    // (2, 0, 0).
    const DEVORU P = (DEVORU(result[1], result[2], result[3]) - part.t) * (1 / part.s);
    const PLANE* const* planes = p.pieces[piece];
    // Each plane of the piece becomes s n.P + n.t + d >= 0. Where all of them hold, the placed
    // model point s P + t lies in the piece, so the region forbids the placements that carry this
    // one point into it.
    for (int k = 0, n = RevolvedPlaneCount(planes); k < n; ++k)
        list.addLast(RevolvedHalfSpace<8>(model, planes[k]->normal | P, planes[k]->normal, -1, 0, planes[k]->d));
    return best;
}

void RevolvedPairOracle::writePlacements(const DEVORU_D<8>& point, PAIR_PLACEMENT& placement) const
{
    RevolvedWriteModels<8>(*problem, point, placement);
    placement.parameter1 = 0;
    placement.parameter2 = 0;
    placement.slabPosition = slabPosition(*problem, point.v);
}

void placeRevolvedPair(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 8;
    if (problem.stop)
        return;
    VERTEX_LIST<D> vertices, pool;
    FORBIDDEN_REGION<D> planes;
    REGION_LIST regions;
    const double h = problem.startSize;
    // Start 0 is the corner with all coordinates at h; starts 1 and 2 have s1 or s2 at 0 instead.
    // Edges lower their coordinate, except that a scale at 0 gets an edge that raises it, as
    // lowering would make it negative.
    for (int start = 0; start < 3; ++start) {
        auto* v = new CONE_VERTEX<D>;
        v->value = 1e9;
        v->apex = FilledD<D>(h);
        const int raised = start == 1 ? 0 : start == 2 ? 4 : -1;
        if (raised >= 0)
            v->apex.v[raised] = 0;
        for (int k = 0; k < D; ++k) {
            v->edges[k] = FilledD<D>(0.0);
            v->edges[k].v[k] = k == raised ? 1.0 : -1.0;
        }
        vertices.addLast(v);
    }
    for (int k = 0; k < D; ++k) {
        DEVORU_D<D> n = FilledD<D>(0.0);
        n.v[k] = 1;
        planes.addLast(new HALF_SPACE_ITEM<D>(n, -h));
    }
    double m1, m2;
    RevolvedSlabSupports(problem, static_cast<int>(problem.lines.count1), problem.lines.profile1,
                         static_cast<int>(problem.lines.count2), problem.lines.profile2, m1, m2);
    const DEVORU& Ds = problem.slabDirection;
    // Top of model 1 plus slab width minus bottom of model 2, which must not be positive. A top of
    // 3, a bottom of 5 and a width of 1.5 give -0.5 and stay; a width of 2.5 gives 0.5 and is cut
    // away.
    const HALF_SPACE_ITEM<D> slab(DEVORU_D<D>(m1, Ds.x, Ds.y, Ds.z, -m2, -Ds.x, -Ds.y, -Ds.z), problem.slabWidth);
    ConstantEvaluator<D> constant;
    cutAllEdges(slab, vertices, pool, kRevolvedStartEdgeTolerance, 0, planes, regions, constant);
    RevolvedPairOracle oracle(problem);
    RunPairSearch<D>(problem, vertices, planes, regions, oracle, problem.pointEvaluator8, sink);
}

// ---------------------------------------------------------------------------

RevolvedPairShapeOracle::RevolvedPairShapeOracle(PAIR_PROBLEM& p) : problem(&p)
{
    useAllPlanes = p.kind;
    minValue = p.leastValue;
    const intptr_t counts[2] = {p.profiles.count1, p.profiles.count2};
    const double* bases[2] = {p.profiles.profile1, p.profiles.profile2};
    const double* changes[2] = {p.profiles.change1, p.profiles.change2};
    for (int i = 0; i < 2; ++i) {
        pointCount[i] = counts[i] > 0 ? static_cast<int>(counts[i]) : 0;
        lineCount[i] = pointCount[i] > 1 ? pointCount[i] - 1 : 0;
        current[i].assign(bases[i], bases[i] + 2 * pointCount[i]);
        currentLines[i].assign(3 * lineCount[i], 0.0);
    }
    // The current profiles still equal the base ones here, so the revolved records below get base
    // normals and offsets. The lines must be built first, because BuildRevolvedRecords reads them;
    // the effect of the shape enters through revolvedChange.
    buildCurrentLines();
    if (p.defects && p.defectCount > 0) {
        for (int i = 0; i < 2; ++i)
            BuildRevolvedRecords(p, i, lineCount[i], currentLines[i].data(), changes[i], revolvedPlanes[i],
                                 &revolvedChange[i], revolvedCount[i]);
    }
}

void RevolvedPairShapeOracle::setCurrentProfiles(const DEVORU_D<10>& point)
{
    const double* bases[2] = {problem->profiles.profile1, problem->profiles.profile2};
    const double* changes[2] = {problem->profiles.change1, problem->profiles.change2};
    for (int i = 0; i < 2; ++i) {
        const double s = point.v[4 * i], u = point.v[8 + i];
        // The point carries u = s lambda instead of lambda, which keeps placed sizes linear. With
        // s = 2, u = 0.5, a base radius of 1 and a change of 0.4, lambda is 0.25 and the radius
        // 1.1; placed, it is 2.2 = 2 * 1 + 0.5 * 0.4. A scale of 0 or below falls back to the base
        // profile.
        const double lambda = s > 0 ? u / s : 0.0;
        for (int j = 0; j < 2 * pointCount[i]; ++j)
            current[i][j] = bases[i][j] + lambda * changes[i][j];
    }
}

void RevolvedPairShapeOracle::buildCurrentLines()
{
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < lineCount[i]; ++j) {
            const double* a = &current[i][2 * j];
            // The segment direction (dr, dh) turned by a quarter gives (dh, -dr), which points
            // outwards when the profile runs upwards along its outer side. From (1, 0) to (1, 2)
            // the line is r - 1, negative towards the axis.
            DEVORU2 n(a[3] - a[1], -(a[2] - a[0]));
            n.setLength(1.0);
            double* L = &currentLines[i][3 * j];
            L[0] = n.x;
            L[1] = n.y;
            L[2] = -(n.x * a[0] + n.y * a[1]);
        }
}

bool RevolvedPairShapeOracle::violatedPlane(const DEVORU_D<10>& point, HALF_SPACE_ITEM<10>& plane)
{
    const PAIR_PROBLEM& p = *problem;
    if (p.stop)
        return false;
    // Has to come before the tests, which pick their support points from the current profiles, and
    // it also prepares the state that violatedRegion reads for the same point.
    setCurrentProfiles(point);
    const double* bases[2] = {p.profiles.profile1, p.profiles.profile2};
    const double* changes[2] = {p.profiles.change1, p.profiles.change2};
    const DEVORU axes[2] = {RevolvedAxis(p, 0), RevolvedAxis(p, 1)};
    const DEVORU& D = p.slabDirection;
    // The slab is tested at each point because the ring that forms the top or bottom can change
    // with the shape. It comes before the rough planes, and a violated slab is answered at once.
    if (pointCount[0] > 0 && pointCount[1] > 0) {
        double c1, sigma1, c2, sigma2;
        RevolvedSupportFactors(D, axes[0], c1, sigma1);
        RevolvedSupportFactors(D, axes[1], c2, sigma2);
        int a = 0, b = 0;
        double top = -1e300, bottom = 1e300;
        for (int j = 0; j < pointCount[0]; ++j) {
            const double value = c1 * current[0][2 * j + 1] + sigma1 * current[0][2 * j];
            if (value > top) {
                top = value;
                a = j;
            }
        }
        for (int j = 0; j < pointCount[1]; ++j) {
            const double value = c2 * current[1][2 * j + 1] - sigma2 * current[1][2 * j];
            if (value < bottom) {
                bottom = value;
                b = j;
            }
        }
        // The extreme rings a and b are chosen on the current profiles, but the coefficients use
        // base for s and change for u. At this point s base + u change equals s times the current
        // support, so the plane gives the true overlap here and stays linear elsewhere.
        plane.normal = DEVORU_D<10>(c1 * bases[0][2 * a + 1] + sigma1 * bases[0][2 * a], D.x, D.y, D.z,
                                    -(c2 * bases[1][2 * b + 1] - sigma2 * bases[1][2 * b]), -D.x, -D.y, -D.z,
                                    c1 * changes[0][2 * a + 1] + sigma1 * changes[0][2 * a],
                                    -(c2 * changes[1][2 * b + 1] - sigma2 * changes[1][2 * b]));
        plane.offset = p.slabWidth;
        if (plane.valueAt(point) > p.tolerance)
            return true;
    }
    double best = 0, keptC = 0, keptSigma = 0;
    int keptModel = -1, keptIndex = 0;
    const PLANE* keptPlane = nullptr;
    for (int k = 0; k < p.planeCount; ++k) {
        const PLANE& rough = *p.planes[k];
        for (int i = 0; i < 2; ++i) {
            const RevolvedModelPart part = RevolvedPartOf<10>(point, i);
            double c, sigma;
            RevolvedSupportFactors(rough.normal, axes[i], c, sigma);
            const double base = rough.d + (rough.normal | part.t);
            for (int j = 0; j < pointCount[i]; ++j) {
                const double value = base + part.s * (c * current[i][2 * j + 1] + sigma * current[i][2 * j]);
                if (value > best) {
                    best = value;
                    keptModel = i;
                    keptIndex = j;
                    keptPlane = &rough;
                    keptC = c;
                    keptSigma = sigma;
                }
            }
        }
    }
    if (keptModel < 0 || !(best >= p.tolerance))
        return false;
    const double* base = bases[keptModel] + 2 * keptIndex;
    const double* change = changes[keptModel] + 2 * keptIndex;
    // As with the slab plane, the kept ring is split into its base part on s and its change part
    // on u, at index 8 for model 1 and 9 for model 2. Writing the plane anew also removes the slab
    // coefficients left from the test above.
    RevolvedWritePlane<10>(plane, keptModel, keptC * base[1] + keptSigma * base[0], keptPlane->normal, 8 + keptModel,
                           keptC * change[1] + keptSigma * change[0], keptPlane->d);
    return true;
}

bool RevolvedPairShapeOracle::violatedRegion(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& planes)
{
    if (problem->stop)
        return false;
    // Both region methods read currentLines, and these are rebuilt only here after construction. A
    // direct call of regionFromPoints or regionFromGroups would see the lines of an earlier point.
    buildCurrentLines();
    FORBIDDEN_REGION<10> groups, points;
    const double g = problem->pieceCount != 0 ? regionFromGroups(point, groups) : 0.0;
    const double p = problem->defects ? regionFromPoints(point, points) : 0.0;
    const bool takeGroups = g > p;
    const double depth = takeGroups ? g : p;
    if (!(depth > problem->tolerance))
        return false;
    (takeGroups ? groups : points).moveAllToEnd(planes);
    return true;
}

double RevolvedPairShapeOracle::regionFromPoints(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list)
{
    // The current lines decide which point is deepest, while the region itself is made of the base
    // records and their dw, so that it stays linear in u.
    const double* lines[2] = {currentLines[0].data(), currentLines[1].data()};
    return RevolvedPointRegion<10>(*problem, point, lineCount, lines, revolvedPlanes, revolvedCount, revolvedChange,
                                   list);
}

double RevolvedPairShapeOracle::regionFromGroups(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list)
{
    const PAIR_PROBLEM& p = *problem;
    const double* lines[2] = {currentLines[0].data(), currentLines[1].data()};
    int model, piece;
    double result[4], best;
    // Models of scale 1e-9 or less are passed over, which also keeps the division by the scale
    // below from blowing up.
    if (!RevolvedDeepestPiece<10>(p, point, lineCount, lines, 1e-9, model, piece, result, best))
        return best;
    if (!(best > p.tolerance))
        return best;
    const RevolvedModelPart part = RevolvedPartOf<10>(point, model);
    const DEVORU P = (DEVORU(result[1], result[2], result[3]) - part.t) * (1 / part.s);
    const double* bases[2] = {p.profiles.profile1, p.profiles.profile2};
    const double* changes[2] = {p.profiles.change1, p.profiles.change2};
    DEVORU B, C;
    nearestProfilePoint(P, RevolvedAxis(p, model), current[model].data(), bases[model], changes[model],
                        lineCount[model], lines[model], B, C);
    const PLANE* const* planes = p.pieces[piece];
    for (int k = 0, n = RevolvedPlaneCount(planes); k < n; ++k) {
        const DEVORU& normal = planes[k]->normal;
        // The model point moves as s B + u C + t when scale, shape and shift vary, so the plane's
        // value on it is s n.B + u n.C + n.t + d. The region holds the placements for which that
        // point is in the piece.
        list.addLast(RevolvedHalfSpace<10>(model, normal | B, normal, 8 + model, normal | C, planes[k]->d));
    }
    return best;
}

// Splits P into height h and radius r about the axis, finds the nearest current profile line, and
// reads base and change at the same place along that segment. B + lambda C is then the foot of P
// on the current line, in the half-plane through P.
void RevolvedPairShapeOracle::nearestProfilePoint(const DEVORU& P, const DEVORU& axis, const double* current,
                                                  const double* base, const double* change, int lineCount,
                                                  const double* lines, DEVORU& B, DEVORU& C)
{
    const double h = P | axis;
    const DEVORU R = P - axis * h;
    const double r = abs(R);
    // A point on the axis has no radial direction; the zero vector avoids a division by 0 and
    // leaves B and C only their axial part.
    const DEVORU U = r > 0 ? R * (1 / r) : DEVORU(0, 0, 0);
    int nearest = 0;
    double least = 1e40;
    for (int j = 0; j < lineCount; ++j) {
        const double* L = lines + 3 * j;
        // The distance is to the endless line, not to the segment, and the fraction k below is not
        // limited, so it can fall outside 0 to 1.
        const double distance = std::fabs(L[0] * r + L[1] * h + L[2]);
        if (distance < least) {
            least = distance;
            nearest = j;
        }
    }
    if (lineCount <= 0) {
        B = C = DEVORU(0, 0, 0);
        return;
    }
    const double* a = current + 2 * nearest;
    const double dr = a[2] - a[0], dh = a[3] - a[1];
    const double length2 = dh * dh + dr * dr;
    // A segment of length 0 answers its start.
    const double k = length2 > 0 ? ((h - a[1]) * dh + (r - a[0]) * dr) / length2 : 0.0;
    const double* b = base + 2 * nearest;
    const double* c = change + 2 * nearest;
    // The weights 1 - k and k go to the segment's start and end. A current segment from (1, 0) to
    // (1, 2) and a point at r = 1, h = 0.5 give k = 0.25, so B takes three quarters of the base
    // start and one quarter of the base end.
    B = axis * ((1 - k) * b[1] + k * b[3]) + U * ((1 - k) * b[0] + k * b[2]);
    C = axis * ((1 - k) * c[1] + k * c[3]) + U * ((1 - k) * c[0] + k * c[2]);
}

void RevolvedPairShapeOracle::writePlacements(const DEVORU_D<10>& point, PAIR_PLACEMENT& placement)
{
    RevolvedWriteModels<10>(*problem, point, placement);
    placement.parameter1 = PairShapePosition(point.v[8], point.v[0]);
    placement.parameter2 = PairShapePosition(point.v[9], point.v[4]);
    // The stored profiles may belong to another trial point, so they are set again for the
    // accepted one before the slab position is taken from them. The call changes the oracle's
    // state, which is why this method is not const.
    setCurrentProfiles(point);
    placement.slabPosition =
        PairSlabPosition(*problem, point.v, pointCount[0], current[0].data(), pointCount[1], current[1].data());
}

void placeRevolvedPairShapes(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 10;
    if (problem.stop)
        return;
    VERTEX_LIST<D> vertices, pool;
    FORBIDDEN_REGION<D> planes;
    REGION_LIST regions;
    RevolvedPairShapeOracle oracle(problem);
    ConstantEvaluator<D> constant;
    initSimplex(vertices, planes, problem.startSize, constant);
    // 0 <= u_i <= s_i.
    const DEVORU_D<D> bounds[4] = {DEVORU_D<D>(-1, 0, 0, 0, 0, 0, 0, 0, 1, 0), DEVORU_D<D>(0, 0, 0, 0, -1, 0, 0, 0, 0, 1),
                                   DEVORU_D<D>(0, 0, 0, 0, 0, 0, 0, 0, -1, 0), DEVORU_D<D>(0, 0, 0, 0, 0, 0, 0, 0, 0, -1)};
    // The first two planes read u - s <= 0 and the last two -u <= 0, which keeps u / s within 0 to
    // 1 and, taken together, the scales at 0 or more. With s = 2, u = 3 gives 1 and is cut off. No
    // slab plane is cut here, as its supports depend on the shape; violatedPlane supplies it
    // during the search.
    for (const DEVORU_D<D>& n : bounds)
        cutAllEdges(HALF_SPACE_ITEM<D>(n, 0), vertices, pool, kRevolvedStartEdgeTolerance, 0, planes, regions,
                    constant);
    RunPairSearch<D>(problem, vertices, planes, regions, oracle, problem.pointEvaluator10, sink);
}
