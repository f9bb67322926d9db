/*
 * Turns a numbered property set into a pair problem, has the caller's interface supply the two cut
 * models, and searches for placements of both in one rough with a slab between them.
 * SolveTwoDiamonds builds the set from a crystal and a layer; optimizeTwoDiamonds picks the
 * layout, sets defaults, lets readPairProblem overwrite them and hands the record to one driver.
 * The cell drivers here cut a search space with planes until its best vertex is accepted, then
 * turn that point into two placements. Results flow through the sink to the interface, whose
 * answer comes back as the stop signal. The record is shared by all these steps, so it must be
 * filled before a driver runs and released after it.
 */
#include "optimise/pair/TwoDiamondsEntry.h"

#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/single/QuickCutLoop.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// getValue answers 0 on success. On failure out keeps its old value, which is how defaults survive
// an absent property. The cast from void* is unchecked, so T must be the type that was stored
// under this id.
template <typename T>
bool TwoDEntryPointer(PROPERTY_SET& set, int id, T*& out)
{
    void* p = nullptr;
    if (set.getValue(id, PROPERTY_POINTER, &p) != 0)
        return false;
    out = static_cast<T*>(p);
    return true;
}

bool TwoDEntryInt(PROPERTY_SET& set, int id, int32_t& out)
{
    int v = 0;
    if (set.getValue(id, PROPERTY_INT, &v) != 0)
        return false;
    out = v;
    return true;
}

bool TwoDEntryDouble(PROPERTY_SET& set, int id, double& out)
{
    double v = 0;
    if (set.getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return false;
    out = v;
    return true;
}

// The quick cut loop's view of a pair oracle: planes and regions as the
// vertex-search oracles answer them.
template <int D, class Oracle>
struct TwoDEntryCutOracle {
    Oracle& oracle;
    // Writes D + 1 doubles, the normal followed by the offset, so the caller's array needs that
    // room. On false, plane is left untouched.
    bool findViolatedPlane(const double* p, double* plane)
    {
        DEVORU_D<D> point;
        for (int k = 0; k < D; ++k)
            point.v[k] = p[k];
        HALF_SPACE_ITEM<D> item;
        if (!oracle.violatedPlane(point, item))
            return false;
        for (int k = 0; k < D; ++k)
            plane[k] = item.normal.v[k];
        plane[D] = item.offset;
        return true;
    }
    bool findRegion(const double* p, FORBIDDEN_REGION<D>& region)
    {
        DEVORU_D<D> point;
        for (int k = 0; k < D; ++k)
            point.v[k] = p[k];
        return oracle.violatedRegion(point, region);
    }
};

// The cell evaluator of a pair point evaluator (null: every point 0).
template <int D>
class TwoDEntryCellValue final : public PointEvaluator<D> {
public:
    explicit TwoDEntryCellValue(PointEvaluator<D>* f) : function(f) {}
    double value(const double* x) override { return function ? function->value(x) : 0.0; }
    PointEvaluator<D>* function;
};

// Steps of the revolved cell drivers: cut, add regions, report feasible
// vertices and zero them so that the next best comes up.
template <int D, class Oracle>
void TwoDEntryRevolvedLoop(PAIR_PROBLEM& problem, CellSearch<D>& search, Oracle& oracle, PointEvaluator<D>& evaluator,
                           PairResultSink& sink, bool pruneAndPoll, REGION_LIST& kept)
{
    TwoDEntryCutOracle<D, Oracle> cut{oracle};
    // Cutting steps and reported placements draw on the same 500 passes, so a search that needs
    // many cuts reports fewer variants.
    for (int step = 0; step < 500; ++step) {
        if (problem.stop)
            return;
        // leastValue is read afresh on each pass, so a change made to it during the search takes
        // effect at the next step.
        if (pruneAndPoll)
            search.pruneNotAbove(problem.leastValue);
        CELL_VERTEX<D>* best = search.bestVertex();
        if (!best || !quickCutFinite<D>(best->point))
            return;
        // The point is copied because the step below works on the search that owns the vertex,
        // while the oracle still needs the coordinates afterwards.
        const DEVORU_D<D> p = best->point;
        // Any outcome other than an answer goes round again and fetches a new best vertex; the old
        // pointer is not used after such a step.
        if (quickCutStep<D>(cut, search, evaluator, p, problem.tolerance, kept) != QUICK_CUT_ANSWER)
            continue;
        PAIR_PLACEMENT placement;
        oracle.writePlacements(p, placement);
        // The sink is asked only after a placement was reported successfully; a rejected one leads
        // straight on to the next vertex.
        if (ReportPairPlacement(problem, placement, sink) && sink.stopRequested())
            return;
        // The value has to change before the cell is refreshed, otherwise the same vertex could
        // come up as best again. This relies on an answering step having left the vertex in place.
        best->value = 0;
        search.refreshCellOf(best);
    }
}

template <int D>
void TwoDEntryStart(CellSearch<D>& search, double size, const double* shift, PointEvaluator<D>& evaluator)
{
    // The starting cell must exist before it can be moved; the evaluator is passed so that values
    // can follow the moved vertices.
    search.start(size);
    search.translateAll(shift, evaluator);
}

enum TwoDEntryLayout { TWO_D_NONE, TWO_D_REVOLVED, TWO_D_SHAPES, TWO_D_TURNED };

TwoDEntryLayout TwoDEntryLayoutOf(TWO_DIAMONDS_INFO& info)
{
    const int p = info.hasParameter();
    if (p == 0)
        return info.getKind() ? TWO_D_REVOLVED : TWO_D_TURNED;
    if (p == 1 && info.getKind())
        return TWO_D_SHAPES;
    // This covers a parameter with kind 0 as well as any parameter answer other than 0 or 1.
    return TWO_D_NONE;
}

}  // namespace

// Sorts the sides by length, where a side is a null-terminated run of planes. Sides of lengths 1,
// 3, 0 and 1 with two environment planes give planeCount 4 and pieceCount 1. The caller owns the
// two new arrays but not the planes they point to.
void splitRoughSides(int sideCount, SIDE_ENTRY* sides, PLANE** environment, int& planeCount,
                     const PLANE* const*& planes, int& pieceCount, const PLANE* const* const*& pieces)
{
    std::vector<const PLANE*> single;
    std::vector<const PLANE* const*> multi;
    for (int i = 0; sides && i < sideCount; ++i) {
        int length = 0;
        // A null side and a side with no planes both end with length 0 and go into neither list.
        while (sides[i] && sides[i][length])
            ++length;
        if (length == 1)
            single.push_back(sides[i][0]);
        else if (length > 1)
            multi.push_back(sides[i]);
    }
    for (int k = 0; environment && environment[k]; ++k)
        single.push_back(environment[k]);
    // At least one slot is allocated, so the array pointer is non-null even when the count is 0;
    // that slot is then uninitialised and must not be read.
    auto* planeArray = new const PLANE*[single.empty() ? 1 : single.size()];
    std::copy(single.begin(), single.end(), planeArray);
    auto* pieceArray = new const PLANE* const*[multi.empty() ? 1 : multi.size()];
    std::copy(multi.begin(), multi.end(), pieceArray);
    planeCount = static_cast<int>(single.size());
    planes = planeArray;
    pieceCount = static_cast<int>(multi.size());
    pieces = pieceArray;
}

// Every failing return comes before the record is touched or an array allocated, so a caller has
// nothing to release after false.
bool readPairProblem(PAIR_PROBLEM& record, PROPERTY_SET& problem)
{
    int32_t sideCount = 0;
    SIDE_ENTRY* sides = nullptr;
    double width = 0;
    const DEVORU* direction = nullptr;
    const DEVORU* axis1 = nullptr;
    const DEVORU* axis2 = nullptr;
    if (!TwoDEntryInt(problem, PAIR_MODEL_PLANES_N, sideCount) || !TwoDEntryPointer(problem, PAIR_MODEL_PLANES, sides) ||
        !TwoDEntryDouble(problem, PAIR_SLICE_WIDTH, width) ||
        !TwoDEntryPointer(problem, PAIR_SLICE_DIRECTION, direction) || !TwoDEntryPointer(problem, PAIR_AXIS1, axis1) ||
        !TwoDEntryPointer(problem, PAIR_AXIS2, axis2))
        return false;
    // No sides at all is accepted, even with a null array, but a positive count needs one. The
    // direction and axes are dereferenced below and so must be non-null.
    if (!direction || !axis1 || !axis2 || (sideCount > 0 && !sides) || sideCount < 0)
        return false;
    // The results of these reads are ignored on purpose: an absent property leaves the caller's
    // default in the record.
    TwoDEntryInt(problem, PAIR_METHOD, record.kind);
    TwoDEntryInt(problem, PAIR_BUFSIZE, record.budget);
    TwoDEntryDouble(problem, PAIR_LEAST_VALUE, record.leastValue);
    TwoDEntryDouble(problem, PAIR_EPS, record.tolerance);
    TwoDEntryDouble(problem, PAIR_BOUND, record.startSize);
    TwoDEntryPointer(problem, PAIR_EXTRA, record.extra);
    record.slabWidth = width;
    // The direction and the three vectors of each frame are copied by value. Planes and defects
    // stay pointers into the caller's data, which must outlive the search.
    record.slabDirection = *direction;
    for (int k = 0; k < 3; ++k) {
        record.frame1[k] = axis1[k];
        record.frame2[k] = axis2[k];
    }
    const DEVORU* defects = nullptr;
    int32_t defectCount = 0;
    TwoDEntryInt(problem, PAIR_DEFECT_COUNT, defectCount);
    // Pointer and count are taken together or cleared together, so the record cannot hold a
    // positive count with a null array.
    if (TwoDEntryPointer(problem, PAIR_DEFECTS, defects) && defects && defectCount > 0) {
        record.defects = defects;
        record.defectCount = defectCount;
    } else {
        record.defects = nullptr;
        record.defectCount = 0;
    }
    int planeCount = 0, pieceCount = 0;
    splitRoughSides(sideCount, sides, nullptr, planeCount, record.planes, pieceCount, record.pieces);
    record.planeCount = planeCount;
    record.pieceCount = pieceCount;
    return true;
}

// ---------------------------------------------------------------------------

void TwoDiamondsResultSink::addPlacement(const PAIR_PLACEMENT& placement)
{
    const CONFORM* in[2] = {&placement.placement1, &placement.placement2};
    BASIS out[2];
    for (int i = 0; i < 2; ++i) {
        // Only the spin is normalised; shift and scale are passed on exactly as the search found
        // them.
        SPIN::normalizedCopy(out[i].spin, in[i]->spin);
        out[i].shift = in[i]->shift;
        out[i].scale = in[i]->scale;
    }
    ++placements;
    const double t1 = placement.parameter1, t2 = placement.parameter2;
    // The answer is kept because stopRequested is asked later, in a separate call.
    lastAnswer = info->addVariant(&out[0], &out[1], placement.slabPosition, &t1, &t2);
}

bool TwoDiamondsResultSink::stopRequested()
{
    // Only the latest placement's answer counts, and only the value 1 stops; the interface can
    // also stop the search independently of its answers.
    return lastAnswer == 1 || info->stopRequested() != 0;
}

// ---------------------------------------------------------------------------

void placeRevolvedPairCells(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 8;
    if (problem.stop)
        return;
    RevolvedPairOracle oracle(problem);
    TwoDEntryCellValue<D> evaluator(problem.pointEvaluator8);
    REGION_LIST kept;
    CellSearch<D> search(problem.tolerance, 100);
    const double h = problem.startSize;
    // Coordinates 0 and 4 are the scales and stay unshifted; 1 to 3 and 5 to 7 are the two shifts.
    // The starting size is 2 D h, so the default h of 99 gives 1584.
    const double shift[D] = {0, h, h, h, 0, h, h, h};
    TwoDEntryStart<D>(search, 16 * h, shift, evaluator);
    // Model 2's lowest point at least the slab width above model 1's highest
    // along the slab direction.
    const DEVORU& Ds = problem.slabDirection;
    double top = 0, bottom = 0;
    for (int i = 0; i < 2; ++i) {
        DEVORU u, v, axis;
        PairFrameAxes(i == 0 ? problem.frame1 : problem.frame2, u, v, axis);
        // c and sigma are the cosine and sine between slab direction and axis, for unit vectors.
        // Rounding can push c slightly past 1, and the test on q then avoids the root of a
        // negative number.
        const double c = Ds | axis, q = 1 - c * c, sigma = q > 0 ? std::sqrt(q) : 0.0;
        const int count = static_cast<int>(i == 0 ? problem.lines.count1 : problem.lines.count2);
        const double* profile = i == 0 ? problem.lines.profile1 : problem.lines.profile2;
        double& extreme = i == 0 ? top : bottom;
        for (int j = 0; j < count; ++j) {
            // A ring's extreme along the slab direction is its height times c plus or minus its
            // radius times sigma. With c 0.6, sigma 0.8, radius 1 and height 2, the highest value
            // is 1.2 + 0.8 = 2 and the lowest 1.2 - 0.8 = 0.4.
            const double value = i == 0 ? c * profile[2 * j + 1] + sigma * profile[2 * j]
                                        : c * profile[2 * j + 1] - sigma * profile[2 * j];
            // The first point seeds the extreme; starting from 0 would be wrong for a profile
            // lying wholly on one side of zero.
            if (j == 0 || (i == 0 ? value > extreme : value < extreme))
                extreme = value;
        }
    }
    // A cut keeps the points where normal times point plus offset is at most 0. Here that reads s1
    // top + Ds.shift1 + width <= s2 bottom + Ds.shift2, which is linear because the extremes were
    // taken at scale 1.
    const double slab[D + 1] = {top, Ds.x, Ds.y, Ds.z, -bottom, -Ds.x, -Ds.y, -Ds.z, problem.slabWidth};
    search.cutAll(slab, evaluator);
    TwoDEntryRevolvedLoop<D>(problem, search, oracle, evaluator, sink, false, kept);
    quickDropPending<D>(search);
}

void placeRevolvedPairShapesCells(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 10;
    if (problem.stop)
        return;
    RevolvedPairShapeOracle oracle(problem);
    TwoDEntryCellValue<D> evaluator(problem.pointEvaluator10);
    REGION_LIST kept;
    CellSearch<D> search(problem.tolerance, 10);
    const double h = problem.startSize;
    const double shift[D] = {0, h, h, h, 0, h, h, h, 0, 0};
    TwoDEntryStart<D>(search, 20 * h, shift, evaluator);
    // u1 <= s1, u2 <= s2, u1 >= 0, u2 >= 0.
    double cuts[4][D + 1] = {};
    // Coordinates 8 and 9 are u1 and u2, and the zeroed array leaves each offset at 0. The first
    // cut is u1 - s1 <= 0, so with s1 = 2 the four cuts leave u1 between 0 and 2.
    cuts[0][8] = 1, cuts[0][0] = -1;
    cuts[1][9] = 1, cuts[1][4] = -1;
    cuts[2][8] = -1;
    cuts[3][9] = -1;
    for (const auto& c : cuts)
        search.cutAll(c, evaluator);
    TwoDEntryRevolvedLoop<D>(problem, search, oracle, evaluator, sink, true, kept);
    quickDropPending<D>(search);
}

// Models with rotational symmetry repeat after a turn of 2 pi / order, so one sector of turns is
// enough. The wedge bounds the angle of the pair (a, b) from above and the half plane b >= 0
// bounds it from below; together they leave 0 to 2 pi / order.
void addPairSymmetryCuts(CellSearch<9>& search, int order1, int order2, PointEvaluator<9>& evaluator)
{
    const int orders[2] = {order1, order2};
    for (int i = 0; i < 2; ++i) {
        // For order 2 the angle is pi and the wedge would become -b <= 0, the same cut as the half
        // plane below, so it is left out.
        if (orders[i] <= 2)
            continue;
        const double angle = 2 * std::numbers::pi / orders[i];
        double wedge[10] = {};
        // The cut is b cos(angle) <= a sin(angle). Order 4 gives a >= 0, and order 8 gives b <= a,
        // the sector up to 45 degrees.
        wedge[4 * i] = -std::sin(angle);
        wedge[4 * i + 1] = std::cos(angle);
        search.cutAll(wedge, evaluator);
    }
    for (int i = 0; i < 2; ++i) {
        if (orders[i] <= 1)
            continue;
        double half[10] = {};
        half[4 * i + 1] = -1;
        search.cutAll(half, evaluator);
    }
}

void placeTwoModelSlabCells(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 9;
    if (problem.stop)
        return;
    TwoModelSlabOracle oracle(problem);
    TwoDEntryCellValue<D> evaluator(problem.pointEvaluator9);
    REGION_LIST kept;
    CellSearch<D> search(problem.tolerance, 100);
    const double h = problem.startSize;
    double shift[D];
    for (double& s : shift)
        s = h;
    TwoDEntryStart<D>(search, 18 * h, shift, evaluator);
    addPairSymmetryCuts(search, static_cast<int>(problem.geometry.symmetry1),
                        static_cast<int>(problem.geometry.symmetry2), evaluator);
    TwoDEntryCutOracle<D, TwoModelSlabOracle> cut{oracle};
    // Declared outside the loop because the accepted vertex is needed after it to write the
    // placements.
    DEVORU_D<D> p = FilledD<D>(0.0);
    int step = 0;
    bool found = false;
    // Unlike the revolved drivers, this search ends at its first answer, so it reports one
    // placement at most.
    for (; step < 100 && !found; ++step) {
        CELL_VERTEX<D>* best = search.bestVertex();
        if (!best || !quickCutFinite<D>(best->point))
            break;
        p = best->point;
        found = quickCutStep<D>(cut, search, evaluator, p, problem.tolerance, kept) == QUICK_CUT_ANSWER;
    }
    if (found && search.firstCell() && step < 100) {
        PAIR_PLACEMENT placement;
        oracle.writePlacements(p, placement);
        ReportPairPlacement(problem, placement, sink);
    }
    quickDropPending<D>(search);
}

// ---------------------------------------------------------------------------

int optimizeTwoDiamonds(PROPERTY_SET* set)
{
    TWO_DIAMONDS_INFO* info = nullptr;
    if (!set || !TwoDEntryPointer(*set, PAIR_INFO, info) || !info)
        return 0;
    // The layout is settled before the record is built because the default budget depends on it.
    const TwoDEntryLayout layout = TwoDEntryLayoutOf(*info);
    if (layout == TWO_D_NONE)
        return 0;
    PAIR_PROBLEM record;
    // These defaults must be set before readPairProblem, which overwrites only the properties that
    // are present.
    record.kind = 0;
    record.budget = layout == TWO_D_SHAPES ? 1200 : 1000;
    record.leastValue = -1.0;
    record.tolerance = 0.001;
    record.startSize = 99.0;
    if (!readPairProblem(record, *set))
        return 0;
    const bool cells = record.kind == 2;
    TwoDiamondsResultSink sink(info);
    switch (layout) {
    case TWO_D_REVOLVED:
        if (info->getProfileLines(&record.lines)) {
            PairValue value(&record, info);
            // The evaluator lives on this block's stack, so the record's pointer to it is cleared
            // before the block ends. The other layouts follow the same pattern.
            record.pointEvaluator8 = &value;
            if (cells)
                placeRevolvedPairCells(record, sink);
            else
                placeRevolvedPair(record, sink);
            record.pointEvaluator8 = nullptr;
        }
        // Stands outside the condition because readPairProblem has already put new arrays into the
        // record, even when the interface supplies no models.
        FreeRevolvedPairProblem(record);
        break;
    case TWO_D_SHAPES:
        if (info->getProfiles(&record.profiles)) {
            PairShapeValue value(&record, info);
            record.pointEvaluator10 = &value;
            if (cells)
                placeRevolvedPairShapesCells(record, sink);
            else
                placeRevolvedPairShapes(record, sink);
            record.pointEvaluator10 = nullptr;
        }
        FreeShapePairProblem(record);
        break;
    case TWO_D_TURNED:
        if (info->getGeometry(&record.geometry)) {
            // The two methods search spaces of different dimension, 9 coordinates for cells and 10
            // otherwise, so each needs its own evaluator type and record field.
            if (cells) {
                PairTurnValue<9> value(&record, info);
                record.pointEvaluator9 = &value;
                placeTwoModelSlabCells(record, sink);
            } else {
                PairTurnValue<10> value(&record, info);
                record.pointEvaluator10 = &value;
                placeTurnedPair(record, sink);
            }
            record.pointEvaluator9 = nullptr;
            record.pointEvaluator10 = nullptr;
        }
        FreeTurnedPairProblem(record);
        break;
    case TWO_D_NONE:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------

void TwoDiamondsFrames(const DEVORU& n, DEVORU frame1[3], DEVORU frame2[3])
{
    const double c[3] = {n.x, n.y, n.z};
    // Finds the component of n with the largest magnitude; ties go to the earlier coordinate.
    int j = 0;
    if (std::fabs(n.y) > std::fabs(n.x))
        j = 1;
    if (std::fabs(n.z) > std::fmax(std::fabs(n.x), std::fabs(n.y)))
        j = 2;
    // The helper vector lies along the coordinate after the largest one, so it cannot be parallel
    // to a non-zero axis and the cross product below does not vanish.
    const int next = (j + 1) % 3;
    for (int f = 0; f < 2; ++f) {
        const DEVORU axis = f == 0 ? -n : n;
        // The helper changes sign together with the axis, and the two changes cancel in the
        // product. For n = (0, 0, 1) both frames get (0, 1, 0) as first vector, from (0, 0, -1)
        // with (-1, 0, 0) and from (0, 0, 1) with (1, 0, 0).
        const double sign = (f == 0 ? -c[j] : c[j]) < 0 ? -1.0 : 1.0;
        DEVORU e(0, 0, 0);
        (next == 0 ? e.x : next == 1 ? e.y : e.z) = sign;
        DEVORU* frame = f == 0 ? frame1 : frame2;
        frame[0] = (axis & e).setLength(1);
        // Only the first vector is normalised, so n must have unit length for the other two to be
        // unit vectors.
        frame[1] = axis & frame[0];
        frame[2] = axis;
    }
}

void SolveTwoDiamonds(TWO_DIAMONDS_INFO* info, FIGURE_ENTRY* crystal, OBJECT_LAYER* layer, double bound, double eps,
                      int bufsize, int reserved, int method, DEVORU* defectPoints, int defectCount)
{
    (void)reserved;
    if (!info || !crystal || !layer || !crystal->placed || !crystal->placed->polyhedron)
        return;
    POLYHEDRON* rough = crystal->placed->polyhedron;
    SIDE_ENTRY* sides = PolyhedronSideRecords(rough);
    if (!sides)
        return;
    DEVORU normal = layer->plane2.normal;
    // The difference of offsets is the distance between the planes only when both have the same
    // unit normal; offsets 3 and 5 then give a width of 2.
    const double width = std::fabs(layer->plane1.d - layer->plane2.d);
    DEVORU frames[2][3];
    TwoDiamondsFrames(normal, frames[0], frames[1]);
    PROPERTY_SET set;
    set.addPointer(PAIR_INFO, "two diamonds info", info);
    // The cast keeps the count within 0 to 65535, so it cannot arrive negative, which
    // readPairProblem would refuse.
    set.addInt(PAIR_MODEL_PLANES_N, "model planes N", static_cast<uint16_t>(rough->sideCount));
    set.addPointer(PAIR_MODEL_PLANES, "model planes", sides);
    // The float casts keep about seven digits, so an eps of 0.001 becomes roughly 0.00100000005.
    // Bound, eps, bufsize and method are set here whatever their value, zero included, and replace
    // the entry's defaults; the least value is not set and stays at -1.
    set.addFloat(PAIR_BOUND, "model bound", 9, static_cast<float>(bound));
    set.addFloat(PAIR_EPS, "model eps", 9, static_cast<float>(eps));
    set.addFloat(PAIR_SLICE_WIDTH, "slice width", 9, static_cast<float>(width));
    // The set holds addresses of locals here and for the frames, which is sound because the search
    // finishes before this function returns.
    set.addPointer(PAIR_SLICE_DIRECTION, "slice direct", &normal);
    set.addPointer(PAIR_AXIS1, "diam1 axis", frames[0]);
    set.addPointer(PAIR_AXIS2, "diam2 axis", frames[1]);
    set.addInt(PAIR_BUFSIZE, "bufsize", bufsize);
    set.addInt(PAIR_METHOD, "method", method);
    // Null defect points or a count of 0 are acceptable, since readPairProblem then records no
    // defects.
    set.addPointer(PAIR_DEFECTS, "defect point    ", defectPoints);
    set.addInt(PAIR_DEFECT_COUNT, "defect point cnt", defectCount);
    optimizeTwoDiamonds(&set);
}
