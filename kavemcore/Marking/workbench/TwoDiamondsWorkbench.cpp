// The workbench's two-diamond placements: sequential pairs by the
// single-diamond optimiser, pairs by the two-diamond optimiser, their
// results as markings, and the test with the stone's defect points.
#include "Marking/workbench/TwoDiamondsWorkbench.h"

#include "Diamond/GradeClass.h"
#include "Geometry/base/List.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Marking/placement/CorvaneProcess.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "document/Bag.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "optimise/AppraisalBySize.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/pair/TwoDiamonds.h"
#include "optimise/pair/TwoDiamondsEntry.h"
#include "optimise/single/SideRecords.h"
#include "scan/ObstacleCollectors.h"
#include "ui/figures/StateUpdates.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// These are parameter ids of the diamond model, as taken by its setValue and getValue. The crown
// id also tells ONE_PARAMETER_DIAMOND which parameter it may vary.
constexpr int kTwoDWorkbenchSize = 1;
constexpr int kTwoDWorkbenchCrown = 7;
// The two values are the ends of the range when a crown is free, and the two candidates when it is
// fixed and tried pair by pair.
constexpr double kTwoDWorkbenchLowCrown = 0.54;
constexpr double kTwoDWorkbenchHighCrown = 0.66;
// The crown pairs (model 1, model 2) of methods 1 and 3, in their order.
constexpr double kTwoDWorkbenchCrownPairs[4][2] = {{kTwoDWorkbenchLowCrown, kTwoDWorkbenchLowCrown},
                                                   {kTwoDWorkbenchLowCrown, kTwoDWorkbenchHighCrown},
                                                   {kTwoDWorkbenchHighCrown, kTwoDWorkbenchHighCrown},
                                                   {kTwoDWorkbenchHighCrown, kTwoDWorkbenchLowCrown}};
// |cos| above this: the directions are taken as parallel.
constexpr double kTwoDWorkbenchParallel = 0.999999999999;

// Sets the parameter without recalculating the model. The caller must see to that; methods 1 to 3
// leave it to the routine that runs the optimiser, which sets the size and recalculates.
void TwoDWorkbenchSetValue(DIAMOND_PRICE* model, int id, double value)
{
    model->setValue(id, &value);
}

double TwoDWorkbenchValue(DIAMOND_PRICE* model, int id)
{
    double value = 0;
    model->getValue(id, &value);
    return value;
}

BASIS TwoDWorkbenchPlacement(const FIGURE_ENTRY& figure)
{
    BASIS basis;
    figure.getBasis(basis);
    return basis;
}

// The figure moved so that its placement becomes target.
void TwoDWorkbenchMoveTo(FIGURE_ENTRY& figure, const BASIS& target)
{
    // move takes a change relative to the present placement, so the present one is undone first
    // and the target applied after it.
    figure.move(ComposePlacements(target, InversePlacement(TwoDWorkbenchPlacement(figure))));
}

// A model whose grade class cannot be found, or comes out as 0, is treated as grade 1.
int TwoDWorkbenchGrade(DIAMOND_PRICE* model)
{
    int grade = 1;
    if (!GetDiamondGradeClass(&grade, model) || grade == 0)
        grade = 1;
    return grade;
}

// The turn angle of an answer (a, b) of scale s.
double TwoDWorkbenchAngle(double a, double b, double s)
{
    // asin covers just -pi/2 to pi/2, so a negative a is mirrored into the other half: (3, 4) with
    // s = 5 gives 0.927, (-3, 4) gives 2.214. s must be the length of (a, b) and not zero, which
    // the callers check first.
    double theta = std::asin(b / s);
    if (a < 0)
        theta = std::numbers::pi - theta;
    return theta;
}

// The turn taking from onto to, by 0 or pi about axis for parallel ones.
SPIN TwoDWorkbenchTurn(const DEVORU& from, const DEVORU& to, const DEVORU& axis)
{
    // The dot product is the cosine of the angle, so both vectors are expected at unit length. For
    // nearly parallel ones the cross product shrinks towards zero and gives no usable axis, hence
    // the separate axis, which should be perpendicular to from for the half turn to reach to.
    const double k = from | to;
    if (std::fabs(k) > kTwoDWorkbenchParallel)
        return SPIN(axis, k > 0 ? 0.0 : std::numbers::pi);
    return SPIN(from & to, std::acos(k));
}

// Covers the pointers that the placement routines follow without further checks: figures, models,
// placed solids and the rough's polyhedron.
bool TwoDWorkbenchUsable(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal)
{
    return figure1 && figure2 && crystal && figure1->model && figure2->model && figure1->placed && figure2->placed &&
           crystal->placed && crystal->placed->polyhedron;
}

// Places the diamonds one after the other with the single-diamond optimiser: the first in the
// whole rough along d, the second facing the other way behind a plane derived from the first. The
// optimiser works in the rough's own coordinates, and its answers are carried out through the
// crystal's placement. Returns 0 when a run gives no answer; if that is the second run, figure 1
// has already been moved. With parametric set, the crown of diamond 2 is searched as well.
int TwoDWorkbenchSequential(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal, const DEVORU& d,
                            double w, double bound, double eps, bool parametric)
{
    if (!TwoDWorkbenchUsable(figure1, figure2, crystal))
        return 0;
    POLYHEDRON* rough = crystal->placed->polyhedron;
    SIDE_ENTRY* sides = PolyhedronSideRecords(rough);
    DIAMOND_PRICE* model1 = figure1->model;
    DIAMOND_PRICE* model2 = figure2->model;
    // Side 0 of model 1 is read further down to place the plane between the diamonds, so an empty
    // model is refused here.
    if (!sides || model1->sideCount == 0)
        return 0;
    // Sizes first, so that the optimiser's copies of the models and the
    // scales it answers start from size 1 whatever earlier runs left.
    for (DIAMOND_PRICE* model : {model1, model2}) {
        TwoDWorkbenchSetValue(model, kTwoDWorkbenchSize, 1.0);
        model->recalculate();
    }
    std::unique_ptr<PARAMETRIC_DIAMOND> od1(MakeParametricDiamond(model1, nullptr, 0, 1.0, TwoDWorkbenchGrade(model1)));
    std::unique_ptr<PARAMETRIC_DIAMOND> od2;
    // The crown of diamond 2 becomes a variable of the search, between 0.66 and 0.54, instead of
    // staying as the model has it.
    if (parametric)
        od2.reset(new ONE_PARAMETER_DIAMOND(model2, kTwoDWorkbenchCrown, kTwoDWorkbenchHighCrown,
                                            kTwoDWorkbenchLowCrown));
    else
        od2.reset(MakeParametricDiamond(model2, nullptr, 0, 1.0, TwoDWorkbenchGrade(model2)));
    if (!od1 || !od2)
        return 0;
    DIAMOND_FLAGS flags;
    std::memset(&flags, 0, sizeof flags);
    flags.searchKind = 0;
    flags.startSize = bound;
    flags.tolerance = eps;
    DEVORU frame[3];
    DirectionFrame(d, frame);
    // The set is given addresses of local objects, so flags, frame and both parametric diamonds
    // have to live until the second run is over. That run reuses the set and replaces just the
    // diamond and the planes.
    PROPERTY_SET set;
    SetProblemPointer(&set, PROBLEM_PLANES, "environ planes", nullptr);
    SetProblemPointer(&set, PROBLEM_DIAMOND, "diamond object", od1.get());
    SetProblemPointer(&set, PROBLEM_DIAMOND_FLAGS, "flags         ", &flags);
    SetProblemPointer(&set, PROBLEM_MODEL, "model planes  ", sides);
    SetProblemInt(&set, PROBLEM_SIDE_COUNT, "model planes N", static_cast<uint16_t>(rough->sideCount));
    SetProblemPointer(&set, PROBLEM_MAIN_AXIS, "main axis     ", frame);
    SetProblemInt(&set, PROBLEM_DIAMOND_FORM, "diamond index ", 1);

    const BASIS m = crystal->placed->placement;
    DEVORU shift1(0, 0, 0);
    double a1 = 0, b1 = 0;
    if (!RunDiamondOptimizer(&set, &shift1, &a1, &b1))
        return 0;
    // The answer packs scale and turn into one pair: the length of (a, b) is the scale and its
    // direction the angle, so (3, 4) means scale 5 turned by 0.927. The comparison is written so
    // that a NaN is refused along with a vanishing scale.
    const double s1 = std::sqrt(a1 * a1 + b1 * b1);
    if (!(s1 >= 1e-8))
        return 0;
    const DEVORU z(0, 0, 1);
    DEVORU axis, unused;
    supplement_reper(z, axis, unused);
    // The orientation is built in three turns, the rightmost applied first: the model's z axis
    // goes to d, then its y axis is brought onto frame[1] by a turn about d, and last comes the
    // angle of the answer, also about d. axis serves when d is parallel to z.
    const SPIN r1 = TwoDWorkbenchTurn(z, d, axis);
    const SPIN r2 = TwoDWorkbenchTurn(r1(DEVORU(0, 1, 0)), frame[1], d);
    DEVORU unitD = d;
    unitD.setLength(1.0);
    const SPIN q1 = SPIN(unitD, TwoDWorkbenchAngle(a1, b1, s1)) * (r2 * r1);
    TwoDWorkbenchMoveTo(*figure1, ComposePlacements(m, BASIS(q1, shift1, s1, 0)));

    // Diamond 2 stays beyond diamond 1's first side by the slab width.
    const BASIS placed1 = ComposePlacements(InversePlacement(m), TwoDWorkbenchPlacement(*figure1));
    const PLANE& first = model1->sides[0].plane;
    const DEVORU n = placed1.spin(first.normal * -1.0);
    // With w = 0 this would be the placed first side of diamond 1 with its normal reversed; w
    // moves it away by the slab width. For a side z = 0.5 (normal (0, 0, 1), d = -0.5), scale 2,
    // no shift and w = 0.1, the normal is (0, 0, -1) and the offset 0.1 + 1 = 1.1. The plane lies
    // at z = 1.1, while the side lies at z = 1.
    PLANE environment(n, w - placed1.scale * first.d - (n | placed1.shift));
    // The null ends the list of planes.
    PLANE* planes[2] = {&environment, nullptr};
    // Diamond 2 looks the opposite way. Two of the three axes are reversed, so the frame keeps its
    // handedness. The array is changed in place, which is why the main axis is not set in the
    // property set again.
    frame[1] = frame[1] * -1.0;
    frame[2] = d * -1.0;
    SetProblemPointer(&set, PROBLEM_DIAMOND, "diamond object", od2.get());
    SetProblemPointer(&set, PROBLEM_PLANES, "environ planes", planes);
    DEVORU shift2(0, 0, 0);
    double a2 = 0, b2 = 0;
    if (!RunDiamondOptimizer(&set, &shift2, &a2, &b2))
        return 0;
    const double s2 = std::sqrt(a2 * a2 + b2 * b2);
    if (!(s2 >= 1e-8))
        return 0;
    // The same steps as for diamond 1, now towards the reversed frame: z onto the new main axis,
    // then y onto frame[1] about that axis.
    SPIN turn1, turn2;
    getspin(turn1, z, frame[2], nullptr);
    getspin(turn2, turn1(DEVORU(0, 1, 0)), frame[1], &frame[2]);
    const SPIN q2 = SPIN(frame[2], TwoDWorkbenchAngle(a2, b2, s2)) * (turn2 * turn1);
    TwoDWorkbenchMoveTo(*figure2, ComposePlacements(m, BASIS(q2, shift2, s2, 0)));
    return 1;
}

// The first variant whose summed price exceeds every earlier sum and 0.
const TWO_DIAMONDS_VARIANT* TwoDWorkbenchPositiveBest(const LIST& variants)
{
    const TWO_DIAMONDS_VARIANT* best = nullptr;
    double total = 0;
    for (LIST_ITEM* q = variants.fPtr; q; q = q->nextPtr) {
        const auto* v = static_cast<const TWO_DIAMONDS_VARIANT*>(q);
        // The total starts at 0, so a list without a positive sum gives null, which callers must
        // expect. Among equal sums the first one stays.
        if (v->price1 + v->price2 > total) {
            total = v->price1 + v->price2;
            best = v;
        }
    }
    return best;
}

// One run of the two-diamond optimiser on the figures' models at size 1,
// crowns free (both from 0.66 to 0.54) or fixed as they are.
void TwoDWorkbenchPair(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                       AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, OBJECT_LAYER* layer,
                       double bound, double eps, int bufsize, int kind, int method, bool freeCrowns,
                       TWO_DIAMONDS_RESULT& result)
{
    // Earlier runs leave their sizes in the models; both are brought back to 1 and recalculated
    // before the parametric diamonds are built on them.
    for (DIAMOND_PRICE* model : {figure1->model, figure2->model}) {
        TwoDWorkbenchSetValue(model, kTwoDWorkbenchSize, 1.0);
        model->recalculate();
    }
    // Id 0 in place of the crown's id is what leaves the crowns fixed; the range passed below is
    // the same in both cases.
    const int id = freeCrowns ? kTwoDWorkbenchCrown : 0;
    ONE_PARAMETER_DIAMOND d1(figure1->model, id, kTwoDWorkbenchHighCrown, kTwoDWorkbenchLowCrown);
    ONE_PARAMETER_DIAMOND d2(figure2->model, id, kTwoDWorkbenchHighCrown, kTwoDWorkbenchLowCrown);
    TWO_DIAMONDS_EVALUATOR evaluator(crystal->placed->placement.scale, &d1, &d2, kind, freeCrowns ? 1 : 0);
    SolveTwoDiamonds(&evaluator, crystal, layer, bound, eps, bufsize, kind, method, nullptr, 0);
    if (freeCrowns) {
        // The winning parameters are set before ApplyBestVariant, which reads crowns, masses and
        // prices back from the models. Both searches take the first variant with the highest sum,
        // so for a positive sum the crowns and the placements come from the same variant.
        if (const TWO_DIAMONDS_VARIANT* best = TwoDWorkbenchPositiveBest(evaluator.variants)) {
            d1.setParameters(&best->t1);
            d2.setParameters(&best->t2);
        }
    }
    ApplyBestVariant(figure1, figure2, crystal, table1, table2, evaluator.variants, result);
}

}  // namespace

void TWO_DIAMONDS_RESULT::reset(int turn)
{
    *this = TWO_DIAMONDS_RESULT();
    // The turn number is set after the assignment, which would otherwise wipe it.
    iteration = turn;
}

// Builds two axes across d. The helper vector e lies along the coordinate axis after the one where
// d is largest, so it cannot be parallel to d and the cross product is not zero for any nonzero d.
// For d = (0, 0, -1), j is 2 and e is (-1, 0, 0), which gives frame[0] = (0, 1, 0) and frame[1] =
// (1, 0, 0). frame[1] is not normalised, so it has unit length when d has.
void DirectionFrame(const DEVORU& d, DEVORU frame[3])
{
    const double c[3] = {d.x, d.y, d.z};
    int j = std::fabs(c[1]) > std::fabs(c[0]) ? 1 : 0;
    if (std::fabs(c[2]) > std::fabs(c[j]))
        j = 2;
    double e[3] = {0, 0, 0};
    e[(j + 1) % 3] = c[j] < 0 ? -1.0 : 1.0;
    frame[0] = d & DEVORU(e[0], e[1], e[2]);
    frame[0].setLength(1.0);
    frame[1] = d & frame[0];
    frame[2] = d;
}

// Both crowns stay as the models have them, so the caller sets them beforehand.
int PlaceTwoSequential(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal, const DEVORU& d,
                       double w, double bound, double eps)
{
    return TwoDWorkbenchSequential(figure1, figure2, crystal, d, w, bound, eps, false);
}

// The crown of figure 1 stays as set by the caller, while that of figure 2 is left to the search.
int PlaceTwoSequentialParametric(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                 const DEVORU& d, double w, double bound, double eps)
{
    return TwoDWorkbenchSequential(figure1, figure2, crystal, d, w, bound, eps, true);
}

// Reads the result from the figures as they stand, so it has to run after they were moved and
// their models set. The iteration and the forecast code are left alone.
void FillTwoDiamondsResult(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, AppraisalBySizeTable2* table1,
                           AppraisalBySizeTable2* table2, TWO_DIAMONDS_RESULT& result)
{
    DIAMOND_PRICE* model1 = figure1->model;
    DIAMOND_PRICE* model2 = figure2->model;
    result.mass1 = model1->mass();
    result.mass2 = model2->mass();
    result.totalMass = result.mass1 + result.mass2;
    result.price1 = model1->price();
    result.price2 = model2->price();
    result.totalPrice = result.price1 + result.price2;
    result.size1 = TwoDWorkbenchValue(model1, kTwoDWorkbenchSize);
    result.size2 = TwoDWorkbenchValue(model2, kTwoDWorkbenchSize);
    result.crown1 = TwoDWorkbenchValue(model1, kTwoDWorkbenchCrown);
    result.crown2 = TwoDWorkbenchValue(model2, kTwoDWorkbenchCrown);
    result.placement1 = TwoDWorkbenchPlacement(*figure1);
    result.placement2 = TwoDWorkbenchPlacement(*figure2);
    // Without a table the price is 0. If both tables are missing the total is 0 too, and such a
    // result cannot replace another in the methods' comparisons.
    result.tablePrice1 = table1 ? table1->priceAt(result.mass1) : 0;
    result.tablePrice2 = table2 ? table2->priceAt(result.mass2) : 0;
    result.tableTotal = result.tablePrice1 + result.tablePrice2;
    // A single placement is its own first variant, so the first values repeat the final ones with
    // index 0. ApplyBestVariant overwrites them when there was a list.
    result.firstTablePrice1 = result.tablePrice1;
    result.firstTablePrice2 = result.tablePrice2;
    result.firstTableTotal = result.tableTotal;
    result.firstMass1 = result.mass1;
    result.firstMass2 = result.mass2;
    result.firstTotalMass = result.totalMass;
    result.bestIndex = 0;
}

// Tries the four crown pairs along d and against it, and keeps the best table total in result. The
// figures are left as the last try put them, so the best placement has to be taken from result, as
// StoreResultAsMarking does.
void PlaceTwoDiamondsMethod1(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                             AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const DEVORU& d, double w,
                             double bound, double eps, TWO_DIAMONDS_RESULT& result)
{
    if (!TwoDWorkbenchUsable(figure1, figure2, crystal))
        return;
    TWO_DIAMONDS_RESULT scratch;
    scratch.reset(result.iteration);
    for (const auto& pair : kTwoDWorkbenchCrownPairs) {
        for (const DEVORU& direction : {d, d * -1.0}) {
            // The crowns are set without recalculating; PlaceTwoSequential does that when it sets
            // the sizes.
            TwoDWorkbenchSetValue(figure1->model, kTwoDWorkbenchCrown, pair[0]);
            TwoDWorkbenchSetValue(figure2->model, kTwoDWorkbenchCrown, pair[1]);
            if (!PlaceTwoSequential(figure1, figure2, crystal, direction, w, bound, eps))
                continue;
            FillTwoDiamondsResult(figure1, figure2, table1, table2, scratch);
            // The comparison is strict, so the earlier of two equal tries stays, and a total of 0
            // does not replace a result that starts from 0.
            if (scratch.tableTotal > result.tableTotal)
                result = scratch;
        }
    }
}

// Two tries, along d and against it. Diamond 1 has the low crown in both, and the search itself
// picks the crown of diamond 2, which replaces the pair loop of method 1.
void PlaceTwoDiamondsMethod2(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                             AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const DEVORU& d, double w,
                             double bound, double eps, TWO_DIAMONDS_RESULT& result)
{
    if (!TwoDWorkbenchUsable(figure1, figure2, crystal))
        return;
    TWO_DIAMONDS_RESULT scratch;
    scratch.reset(result.iteration);
    TwoDWorkbenchSetValue(figure1->model, kTwoDWorkbenchCrown, kTwoDWorkbenchLowCrown);
    for (const DEVORU& direction : {d, d * -1.0}) {
        if (!PlaceTwoSequentialParametric(figure1, figure2, crystal, direction, w, bound, eps))
            continue;
        FillTwoDiamondsResult(figure1, figure2, table1, table2, scratch);
        if (scratch.tableTotal > result.tableTotal)
            result = scratch;
    }
}

// One solver run with fixed crowns for each of the four pairs. The opposite direction needs no
// loop of its own here, as the direction comes with the layer.
void PlaceTwoDiamondsMethod3(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                             AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, OBJECT_LAYER* layer,
                             double bound, double eps, int bufsize, int kind, int method, TWO_DIAMONDS_RESULT& result)
{
    if (!TwoDWorkbenchUsable(figure1, figure2, crystal) || !layer)
        return;
    for (const auto& pair : kTwoDWorkbenchCrownPairs) {
        TwoDWorkbenchSetValue(figure1->model, kTwoDWorkbenchCrown, pair[0]);
        TwoDWorkbenchSetValue(figure2->model, kTwoDWorkbenchCrown, pair[1]);
        // Each run gets its own scratch, because ApplyBestVariant clears the result it is given
        // when the solver finds nothing. Written straight into result, an empty run would erase
        // the best pair so far.
        TWO_DIAMONDS_RESULT scratch;
        scratch.reset(result.iteration);
        TwoDWorkbenchPair(figure1, figure2, crystal, table1, table2, layer, bound, eps, bufsize, kind, method, false,
                          scratch);
        if (scratch.tableTotal > result.tableTotal)
            result = scratch;
    }
}

// A single run with both crowns free, written straight into result. When the solver finds no
// variant, result comes back cleared with bestIndex -1.
void PlaceTwoDiamondsMethod4(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                             AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, OBJECT_LAYER* layer,
                             double bound, double eps, int bufsize, int kind, int method, TWO_DIAMONDS_RESULT& result)
{
    if (!TwoDWorkbenchUsable(figure1, figure2, crystal) || !layer)
        return;
    TwoDWorkbenchPair(figure1, figure2, crystal, table1, table2, layer, bound, eps, bufsize, kind, method, true,
                      result);
}

// Turns the solver's list into figures and a result: finds the best variant, moves both figures
// there, reads the result back from them, and notes the first variant next to it for comparison.
void ApplyBestVariant(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                      AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const LIST& variants,
                      TWO_DIAMONDS_RESULT& result)
{
    const auto* first = static_cast<const TWO_DIAMONDS_VARIANT*>(variants.fPtr);
    if (!first || !TwoDWorkbenchUsable(figure1, figure2, crystal)) {
        // These values are copied out because reset wipes the whole result. The turn, the old
        // placements and the forecast code survive, and index -1 tells an empty list from a first
        // variant that won.
        const int turn = result.iteration;
        const int code = result.forecastCode;
        const BASIS p1 = result.placement1, p2 = result.placement2;
        result.reset(turn);
        result.placement1 = p1;
        result.placement2 = p2;
        result.forecastCode = code;
        result.bestIndex = -1;
        return;
    }
    const TWO_DIAMONDS_VARIANT* best = first;
    int bestIndex = 0, index = 0;
    const LIST_ITEM* last = first;
    // One pass finds the best variant, its position from 0 and the tail of the list. On equal sums
    // the earlier variant stays the best.
    for (const LIST_ITEM* q = first; q; q = q->nextPtr, ++index) {
        const auto* v = static_cast<const TWO_DIAMONDS_VARIANT*>(q);
        if (v->price1 + v->price2 > best->price1 + best->price2) {
            best = v;
            bestIndex = index;
        }
        last = q;
    }
    const BASIS m = crystal->placed->placement;
    TwoDWorkbenchMoveTo(*figure1, ComposePlacements(m, best->placement1));
    TwoDWorkbenchMoveTo(*figure2, ComposePlacements(m, best->placement2));
    const int turn = result.iteration;
    // Comes after the moves, since it reads the placements from the figures. It also fills the
    // first values from the best pair, so the lines below have to follow it.
    FillTwoDiamondsResult(figure1, figure2, table1, table2, result);
    result.iteration = turn;
    result.bestIndex = bestIndex;
    // Code 0 means that the best variant is the last in the list. Sums of 900, 950 and 940 give
    // index 1 and code 2, counted as err2 by the comparison; 900 and 950 give index 1 and code 0,
    // counted as good1; a single variant gives index 0 and code 0, counted as good2.
    result.forecastCode = best == last ? 0 : 2;
    result.firstTablePrice1 = first->price1;
    result.firstTablePrice2 = first->price2;
    result.firstTableTotal = first->price1 + first->price2;
    result.firstMass1 = first->mass1;
    result.firstMass2 = first->mass2;
    result.firstTotalMass = first->mass1 + first->mass2;
}

void StoreResultAsMarking(const TWO_DIAMONDS_RESULT& result, DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2,
                          const char* name)
{
    // Refuses a result that was never filled, whose mass is not positive, and also a NaN mass.
    if (!(result.totalMass > 0) || !figure1 || !figure2 || !figure1->model || !figure2->model)
        return;
    const struct {
        DIAMOND_ENTRY* figure;
        double crown, size;
        const BASIS& placement;
    } parts[2] = {{figure1, result.crown1, result.size1, result.placement1},
                  {figure2, result.crown2, result.size2, result.placement2}};
    // The figures may stand where a later try left them. Crown and size are put back and the model
    // recalculated before the figure is moved to the stored placement and updated.
    for (const auto& part : parts) {
        TwoDWorkbenchSetValue(part.figure->model, kTwoDWorkbenchCrown, part.crown);
        TwoDWorkbenchSetValue(part.figure->model, kTwoDWorkbenchSize, part.size);
        part.figure->model->recalculate();
        TwoDWorkbenchMoveTo(*part.figure, part.placement);
        part.figure->update();
    }
    MARKING marking;
    // The storages are filled from the figures, so this loop runs after both have been restored.
    for (const auto& part : parts) {
        auto* storage = new DIAMOND_STORAGE;
        storage->assignFromFigure(*part.figure);
        marking.addDiamond(storage);
    }
    SetObjectName(&marking, name);
    AddSolutionToMarkingPanel(&marking, 0, 0);
}

// Fetches crystal, diamonds and slab layer from the panel's pointers. The type checks come before
// the casts to the figure types. On false the references may be partly set, and the layer may be
// null.
bool TwoDiamondsTestFigures(TREE_NODE* data, FIGURE_ENTRY*& crystal, DIAMOND_ENTRY*& figure1, DIAMOND_ENTRY*& figure2,
                            OBJECT_LAYER*& layer)
{
    auto* crystalObject = static_cast<OBJECT*>(data->pointers[TEST_PANEL_CRYSTAL]);
    auto* object1 = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DIAMOND]);
    auto* object2 = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DIAMOND2]);
    if (!IsFigure(crystalObject) || !IsDiamondEntry(object1) || !IsDiamondEntry(object2))
        return false;
    crystal = static_cast<FIGURE_ENTRY*>(crystalObject);
    figure1 = static_cast<DIAMOND_ENTRY*>(object1);
    figure2 = static_cast<DIAMOND_ENTRY*>(object2);
    // The slab is not chosen on the panel: it is the layer object that the crystal links to.
    OBJECT_LINK* link = crystal->findLinkOfType(OBJECT_LAYER_TYPE);
    layer = link ? static_cast<OBJECT_LAYER*>(link->target()) : nullptr;
    return layer && TwoDWorkbenchUsable(figure1, figure2, crystal);
}

// Zero, negative values and NaN give 0. Values beyond the int range are cut to its maximum,
// because converting them would be undefined behaviour. Fractions are dropped, so 1024.9 gives
// 1024.
int TwoDiamondsTestBufsize(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

// ---- "section 2" ------------------------------------------------------------------------------

int SolveTwoDiamondsWithDefects(TREE_NODE* node)
{
    // Returns 0 when the panel data is not found. With unusable figures it returns 1 without
    // having done anything.
    TREE_NODE* data = node ? node->find(&SadOptiPanelData1Type) : nullptr;
    if (!data)
        return 0;
    auto* defectObject = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DEFECT]);
    FIGURE_ENTRY* crystal = nullptr;
    DIAMOND_ENTRY *figure1 = nullptr, *figure2 = nullptr;
    OBJECT_LAYER* layer = nullptr;
    if (!TwoDiamondsTestFigures(data, crystal, figure1, figure2, layer))
        return 1;
    const BASIS m = crystal->placed->placement;
    DEVORU* points = nullptr;
    int pointCount = 0;
    // The defects are optional: with anything but a bag here the solver gets a null array and a
    // count of 0.
    if (IsBag(defectObject)) {
        auto* bag = static_cast<BAG*>(defectObject);
        OBJECT set;
        for (int i = bag->count() - 1; i >= 0; --i)
            if (OBJECT* member = bag->object(i))
                LinkObjects(&set, member);
        // The inverse placement brings the points into the rough's own coordinates, in which the
        // solver's placements are expressed too.
        points = CollectFigurePoints(&pointCount, &set, InversePlacement(m));
        TerminalTextOut << pointCount << "defect points" << endl;
    }
    for (DIAMOND_PRICE* model : {figure1->model, figure2->model}) {
        TwoDWorkbenchSetValue(model, kTwoDWorkbenchSize, 6.0);
        model->recalculate();
    }
    const int bufsize = TwoDiamondsTestBufsize(data->doubles[TEST_PANEL_BUFSIZE]);
    const double eps = data->doubles[TEST_PANEL_EPSILON];
    const double bound = data->doubles[TEST_PANEL_BOUND];
    // Any nonzero entry selects kind 1, while the crowns are freed by positive entries alone.
    const int kind = data->ints[TEST_PANEL_CIR] ? 1 : 0;
    const bool freeCrowns = data->ints[TEST_PANEL_DP] > 0;
    const int method = data->ints[TEST_PANEL_VERSION];
    const int id = freeCrowns ? kTwoDWorkbenchCrown : 0;
    {
        ONE_PARAMETER_DIAMOND d1(figure1->model, id, kTwoDWorkbenchHighCrown, kTwoDWorkbenchLowCrown);
        ONE_PARAMETER_DIAMOND d2(figure2->model, id, kTwoDWorkbenchHighCrown, kTwoDWorkbenchLowCrown);
        TWO_DIAMONDS_EVALUATOR evaluator(m.scale, &d1, &d2, kind, freeCrowns ? 1 : 0);
        const double t0 = GetMicroseconds();
        SolveTwoDiamonds(&evaluator, crystal, layer, bound, eps, bufsize, kind, method, points, pointCount);
        // best points into the evaluator's list, so it must be used inside this block. It is null
        // when no variant has a positive price, and then the figures and the layer stay as they
        // are.
        const TWO_DIAMONDS_VARIANT* best = TwoDWorkbenchPositiveBest(evaluator.variants);
        TerminalTextOut << "max price =" << (best ? best->price1 + best->price2 : 0.0) << endl;
        if (best) {
            // The winning crowns go into the parametric diamonds before the figures are moved to
            // the placements found with them.
            if (freeCrowns) {
                d1.setParameters(&best->t1);
                d2.setParameters(&best->t2);
            }
            TwoDWorkbenchMoveTo(*figure1, ComposePlacements(m, best->placement1));
            TwoDWorkbenchMoveTo(*figure2, ComposePlacements(m, best->placement2));
            // Both offsets change by the same amount, so the slab keeps its thickness and their
            // mean becomes -slabPosition. With offsets 3 and 5 and a position of 0.5, middle is
            // 4.5 and the new offsets are -1.5 and 0.5.
            const double middle = (layer->plane1.d + layer->plane2.d) / 2 + best->slabPosition;
            layer->plane1.d -= middle;
            layer->plane2.d -= middle;
            layer->update();
            TerminalTextOut << "time =" << (GetMicroseconds() - t0) * 1e-6 << endl;
        } else {
            TerminalTextOut << "NO" << endl;
        }
    }
    // The returns above come before the points are collected, so the array is freed on every path
    // that has one. For a null pointer this does nothing.
    delete[] points;
    QueueObjectStateUpdate(figure1);
    return 1;
}
