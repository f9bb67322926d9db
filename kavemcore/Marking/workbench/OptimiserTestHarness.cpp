// The optimisation test panel's shared inputs and its section and rotation
// tests.
#include "Marking/workbench/OptimiserTestHarness.h"

#include "Diamond/GradeClass.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/CorvaneProcess.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "Marking/workbench/TwoDiamondsWorkbench.h"
#include "crystal/FigurePomarel.h"
#include "document/Bag.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "glue_vc/Clock.h"
#include "optimise/ParametricModel.h"
#include "optimise/PlaneSet.h"
#include "optimise/single/CutSections.h"
#include "optimise/single/SideRecords.h"
#include "optimise/single/WorkbenchPlacements.h"
#include "scan/ObstacleCollectors.h"
#include "ui/figures/StateUpdates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// |cos| above this: the directions are taken as parallel.
constexpr double kHarnessParallel = 0.999999999999;
constexpr int kHarnessSize = 1;

// A failed lookup and a grade of 0 both end as 1, so the diamond object is never built with grade
// 0.
int HarnessGrade(DIAMOND_PRICE* model)
{
    int grade = 1;
    if (!GetDiamondGradeClass(&grade, model) || grade == 0)
        grade = 1;
    return grade;
}

// With the model's size value at 1, the scale of a found placement alone tells how large the
// diamond became. The recalculation brings the model in line with the new value.
void HarnessUnitSize(DIAMOND_PRICE* model)
{
    const double size = 1.0;
    model->setValue(kHarnessSize, &size);
    model->recalculate();
}

// Returns an array the caller must free with delete[], or null when there are no points. The
// problem receives only the address, so the array has to outlive the optimiser run; with no points
// neither property is set.
DEVORU* HarnessGroupPoints(const OBJECT& group, const BASIS& transform, PROPERTY_SET* problem)
{
    int count = 0;
    DEVORU* points = CollectFigurePoints(&count, &group, transform);
    if (!points)
        return nullptr;
    if (count <= 0) {
        delete[] points;
        return nullptr;
    }
    SetProblemPointer(problem, PROBLEM_DEFECT, "defect point  ", points);
    SetProblemInt(problem, PROBLEM_DEFECT_COUNT, "defect point cnt", count);
    return points;
}

}  // namespace

// Null for a null node or one without a panel record. The tests here answer that with 0, and with
// 1 in their other cases.
TREE_NODE* OptimiserTestData(TREE_NODE* node)
{
    return node ? node->find(&SadOptiPanelData1Type) : nullptr;
}

// Turns the record's untyped pointers into checked objects. A crystal or diamond without a placed
// polyhedron is dropped like one of the wrong type, so the tests need only a null check before
// they use placed->polyhedron.
OPTIMISER_TEST_OBJECTS OptimiserTestObjects(TREE_NODE* data)
{
    OPTIMISER_TEST_OBJECTS out;
    auto* crystal = static_cast<OBJECT*>(data->pointers[TEST_PANEL_CRYSTAL]);
    if (IsFigure(crystal)) {
        auto* figure = static_cast<FIGURE_ENTRY*>(crystal);
        if (figure->placed && figure->placed->polyhedron)
            out.crystal = figure;
    }
    auto diamond = [](void* pointer) -> DIAMOND_ENTRY* {
        auto* object = static_cast<OBJECT*>(pointer);
        if (!IsDiamondEntry(object))
            return nullptr;
        auto* entry = static_cast<DIAMOND_ENTRY*>(object);
        return entry->model && entry->placed && entry->placed->polyhedron ? entry : nullptr;
    };
    out.diamond = diamond(data->pointers[TEST_PANEL_DIAMOND]);
    out.diamond2 = diamond(data->pointers[TEST_PANEL_DIAMOND2]);
    auto* bag = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DEFECT]);
    if (IsBag(bag))
        out.defects = static_cast<BAG*>(bag);
    return out;
}

// Accepts a null crystal, which SectionOneTest depends on: it asks for the layer before it checks
// the crystal.
OBJECT_LAYER* CrystalLayer(FIGURE_ENTRY* crystal)
{
    OBJECT_LINK* link = crystal ? crystal->findLinkOfType(OBJECT_LAYER_TYPE) : nullptr;
    return link ? static_cast<OBJECT_LAYER*>(link->target()) : nullptr;
}

// The frame is right-handed with n as its third axis: if frame[0] is (1, 0, 0) for n = (0, 0, 1),
// frame[1] is (0, 1, 0). Because n is read again after frame[0] and frame[1] are written, it must
// not refer to either of them.
void AxisFrame(const DEVORU& n, DEVORU frame[3])
{
    frame[0] = n.orthogonal();
    frame[1] = n & frame[0];
    frame[2] = n;
}

// Without a layer the frame is the coordinate axes. The frame is filled in both cases; the result
// only tells which one applied.
bool GetLayerFrame(FIGURE_ENTRY* crystal, DEVORU frame[3])
{
    if (OBJECT_LAYER* layer = CrystalLayer(crystal)) {
        AxisFrame(layer->plane2.normal, frame);
        return true;
    }
    frame[0] = DEVORU(1, 0, 0);
    frame[1] = DEVORU(0, 1, 0);
    frame[2] = DEVORU(0, 0, 1);
    return false;
}

// The reversed axis is taken from the layer's other plane with its sign turned, so the two choices
// are opposite only when the planes' normals agree.
DEVORU LayerAxis(const OBJECT_LAYER& layer, bool rev)
{
    return rev ? -layer.plane1.normal : layer.plane2.normal;
}

// Packs the ids of the pressed switches to the front in table order and returns their number. With
// A, h and Rt pressed, ids begins 38, 2, 10 and the result is 3; places beyond the count are not
// written.
int OptimiserTestParameterIds(const TREE_NODE* data, int ids[5])
{
    static const struct {
        int slot, id;
    } switches[5] = {{TEST_PANEL_A, 38}, {TEST_PANEL_B, 4}, {TEST_PANEL_H, 2}, {TEST_PANEL_DP, 7}, {TEST_PANEL_RT, 10}};
    int count = 0;
    for (const auto& s : switches)
        if (data->ints[s.slot] & 1)
            ids[count++] = s.id;
    return count;
}

int OptimiserTestDiamondIndex(const TREE_NODE* data)
{
    return data->ints[TEST_PANEL_CIR] & 1 ? 1 : 2;
}

// Takes world coordinates to the crystal's own, in which the optimiser inputs are given. The
// crystal must be placed.
BASIS CrystalInverse(FIGURE_ENTRY* crystal)
{
    return InversePlacement(crystal->placed->placement);
}

// The composed placement takes the second diamond's own coordinates to the world and then into the
// crystal. Only a result of exactly one set is accepted; otherwise, as after a failed allocation,
// null is returned. The caller owns the set.
PLANE_SET* SecondDiamondPlaneSet(FIGURE_ENTRY* crystal, DIAMOND_ENTRY* diamond2, double value)
{
    BASIS m = ComposePlacements(CrystalInverse(crystal), diamond2->placed->placement);
    m.flags |= 1;
    std::unique_ptr<PLANE_SET> set(new (std::nothrow) PLANE_SET(*diamond2->placed->polyhedron, m, value));
    return set && set->count() == 1 ? set.release() : nullptr;
}

DEVORU* BagDefectPoints(BAG* bag, const BASIS& transform, PROPERTY_SET* problem)
{
    if (!bag)
        return nullptr;
    // A temporary group on the stack lets the bag's members be collected in one call. It ends with
    // this function, while the collected points are an array of their own.
    OBJECT group;
    for (int i = bag->count() - 1; i >= 0; --i)
        if (OBJECT* member = bag->object(i))
            LinkObjects(&group, member);
    return HarnessGroupPoints(group, transform, problem);
}

// Uses the defect group linked to the crystal itself, where BagDefectPoints uses the bag picked on
// the panel.
DEVORU* CrystalDefectPoints(FIGURE_ENTRY* crystal, const BASIS& transform, PROPERTY_SET* problem)
{
    OBJECT_LINK* link = crystal ? crystal->findLinkOfType(GROUP_DEFECT_TYPE) : nullptr;
    if (!link || !link->target())
        return nullptr;
    OBJECT group;
    LinkObjects(&group, link->target());
    return HarnessGroupPoints(group, transform, problem);
}

// Rebuilds a full placement from the optimiser's planar answer, where c and s are the scale times
// cosine and sine of a turn about n. The z axis is first brought onto n, then the turned y axis
// onto e2, and last the turn by theta is added. The frame must be the one the optimiser ran with,
// its vectors of unit length, and c and s must not both be zero.
BASIS RotationResultPlacement(double c, double s, const DEVORU& shift, const DEVORU frame[3])
{
    const DEVORU& e2 = frame[1];
    const DEVORU& n = frame[2];
    const double scale = std::sqrt(c * c + s * s);
    // The arcsine covers only -pi/2 to pi/2, so a negative c needs the mirrored angle. For c = -1,
    // s = 1 the scale is about 1.414, the arcsine is pi/4 and theta becomes 3pi/4.
    const double theta = c >= 0 ? std::asin(s / scale) : std::numbers::pi - std::asin(s / scale);
    const DEVORU z(0, 0, 1);
    SPIN r2;
    const double kz = z | n;
    // For parallel directions the cross product vanishes and gives no axis. Some axis
    // perpendicular to z is used instead, with no turn, or a half turn when n points the other
    // way.
    if (std::fabs(kz) > kHarnessParallel) {
        DEVORU a, b;
        supplement_reper(z, a, b);
        r2 = SPIN(a, kz > 0 ? 0.0 : std::numbers::pi);
    } else {
        r2 = SPIN(z & n, std::acos(kz));
    }
    // The turned y and e2 are both perpendicular to n, so the second turn runs about n or its
    // opposite and leaves the third axis where the first turn put it.
    const DEVORU y = r2(DEVORU(0, 1, 0));
    const double ky = y | e2;
    const SPIN r3 = std::fabs(ky) > kHarnessParallel ? SPIN(n, ky > 0 ? 0.0 : std::numbers::pi)
                                                     : SPIN(y & e2, std::acos(ky));
    const SPIN q1(n / abs(n), theta);
    // The rightmost turn acts first: r2, then r3, then q1.
    return BASIS(q1 * (r3 * r2), shift, scale, 0);
}

// The optimiser's placement n is relative to the crystal, so it is first taken to the world.
// move() takes a change and not a final place, hence the inverse of the current placement: old
// place, back to the origin, then on to the target.
void ApplyTestResult(DIAMOND_ENTRY* diamond, FIGURE_ENTRY* crystal, const BASIS& n)
{
    BASIS target = ComposePlacements(crystal->placed->placement, n);
    target.flags |= 1;
    diamond->move(ComposePlacements(target, InversePlacement(diamond->placed->placement)));
}

// Fills the problem with addresses of this object's own flags and frame, so the object must stay
// where it is while the problem is in use. Tests later write a new frame into the same array
// without setting the property again. After a false result, whatever was already made is still
// released by the destructor.
bool OPTIMISER_TEST_INPUT::build(TREE_NODE* data, const OPTIMISER_TEST_OBJECTS& objects, DIAMOND_PRICE* model,
                                 const int* ids, int idCount)
{
    POLYHEDRON* rough = objects.crystal->placed->polyhedron;
    SIDE_ENTRY* sides = PolyhedronSideRecords(rough);
    if (!sides)
        return false;
    diamondObject = MakeParametricDiamond(model, ids, idCount, 1.0, HarnessGrade(model));
    if (!diamondObject)
        return false;
    // The panel's "Version", "Bound" and "Epsilon" end up here as search kind, start size and
    // tolerance.
    flags.searchKind = data->ints[TEST_PANEL_VERSION];
    flags.startSize = data->doubles[TEST_PANEL_BOUND];
    flags.tolerance = data->doubles[TEST_PANEL_EPSILON];
    AxisFrame(DEVORU(0, 0, 1), frame);
    SetProblemPointer(&problem, PROBLEM_DIAMOND, "diamond object", diamondObject);
    SetProblemPointer(&problem, PROBLEM_DIAMOND_FLAGS, "flags         ", &flags);
    SetProblemPointer(&problem, PROBLEM_MODEL, "model planes  ", sides);
    SetProblemInt(&problem, PROBLEM_SIDE_COUNT, "model planes N", rough->sideCount);
    SetProblemPointer(&problem, PROBLEM_MAIN_AXIS, "main axis     ", frame);
    SetProblemInt(&problem, PROBLEM_DIAMOND_FORM, "diamond index ", OptimiserTestDiamondIndex(data));
    // A chosen second diamond that yields no plane set makes the whole build fail, so a test never
    // runs as if that diamond were absent.
    if (objects.diamond2) {
        planeSet = SecondDiamondPlaneSet(objects.crystal, objects.diamond2, data->doubles[TEST_PANEL_NUMBER]);
        if (!planeSet)
            return false;
        SetProblemPointer(&problem, PROBLEM_ZONES, "nonconvex", planeSet);
    }
    return true;
}

// Whoever deletes one of these earlier must set the pointer to null, as DefaultOptimiserTest does
// with the diamond object.
OPTIMISER_TEST_INPUT::~OPTIMISER_TEST_INPUT()
{
    delete[] defectPoints;
    delete diamondObject;
    delete planeSet;
}

// Optimises the chosen diamond once, with its third axis along the layer's axis, and moves it to
// the result. It works on the diamond's own model, not on a copy, so parameter changes made by the
// optimiser stay.
int SectionOneTest(TREE_NODE* node)
{
    TREE_NODE* data = OptimiserTestData(node);
    if (!data)
        return 0;
    const OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(data);
    OBJECT_LAYER* layer = CrystalLayer(objects.crystal);
    if (!objects.crystal || !layer || !objects.diamond)
        return 1;
    const DEVORU n = LayerAxis(*layer, data->ints[TEST_PANEL_REV] & 1);
    DIAMOND_PRICE* model = objects.diamond->model;
    int ids[5];
    const int idCount = OptimiserTestParameterIds(data, ids);
    {
        OPTIMISER_TEST_INPUT input;
        if (input.build(data, objects, model, ids, idCount)) {
            const BASIS inverse = CrystalInverse(objects.crystal);
            input.defectPoints = BagDefectPoints(objects.defects, inverse, &input.problem);
            if (data->ints[TEST_PANEL_DOB] & 1) {
                // The plane is copied into the input, so the address in the list lasts as long as
                // the problem does.
                input.environmentPlane = layer->plane2;
                input.environment[0] = &input.environmentPlane;
                SetProblemPointer(&input.problem, PROBLEM_PLANES, "environ planes", input.environment);
            }
            TerminalTextOut << "start" << endl;
            const double t0 = GetPerformanceSeconds();
            // Replaces the z-axis frame left by build(). This must come before the run, and the
            // same frame then turns c and s into a placement.
            AxisFrame(n, input.frame);
            DEVORU shift(0, 0, 0);
            double c = 0, s = 0;
            if (RunDiamondOptimizer(&input.problem, &shift, &c, &s)) {
                // Read before the recalculation and the move, so the printed time covers the
                // optimiser alone.
                const double t1 = GetPerformanceSeconds();
                model->recalculate();
                ApplyTestResult(objects.diamond, objects.crystal, RotationResultPlacement(c, s, shift, input.frame));
                TerminalTextOut << "time = " << t1 - t0 << "mass =" << objects.diamond->model->mass() << endl;
            } else {
                TerminalTextOut << "NO" << endl;
            }
        }
    }
    QueueObjectStateUpdate(objects.crystal);
    return 1;
}

// Tries one drawn axis in both senses and keeps the larger diamond. The model is set to unit size
// and given no free parameters, so the two placements can be compared by scale alone.
int RotationTestTwoAxes(TREE_NODE* node)
{
    TREE_NODE* data = OptimiserTestData(node);
    if (!data)
        return 0;
    const OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(data);
    if (!objects.crystal || !objects.diamond)
        return 1;
    DIAMOND_PRICE* model = objects.diamond->model;
    HarnessUnitSize(model);
    {
        OPTIMISER_TEST_INPUT input;
        if (input.build(data, objects, model, nullptr, 0)) {
            OBJECT_LAYER* layer = CrystalLayer(objects.crystal);
            if (layer && (data->ints[TEST_PANEL_DOB] & 1)) {
                input.environmentPlane = layer->plane2;
                input.environment[0] = &input.environmentPlane;
                SetProblemPointer(&input.problem, PROBLEM_PLANES, "environ planes", input.environment);
            }
            input.flags.tiltLimited = 0;
            input.flags.tiltLimit = 0;
            input.defectPoints = CrystalDefectPoints(objects.crystal, CrystalInverse(objects.crystal), &input.problem);
            LCG_SPHERE_SOURCE directions(0);
            DEVORU n;
            directions.next(n);
            AxisFrame(n, input.frame);
            const double t0 = GetPerformanceSeconds();
            BASIS first;
            if (!optimizeDiamondTilted(&input.problem, first)) {
                TerminalTextOut << "error 1";
            } else {
                // Turning two axes together is a half turn about frame[0], which keeps the frame
                // right-handed; turning only the third would give a mirrored one.
                input.frame[1] = -input.frame[1];
                input.frame[2] = -input.frame[2];
                BASIS second;
                // When only this second run fails, the first placement is kept and still applied.
                if (!optimizeDiamondTilted(&input.problem, second))
                    TerminalTextOut << "error 2" << endl;
                else if (first.scale < second.scale)
                    first = second;
                TerminalTextOut << GetPerformanceSeconds() - t0;
                ApplyTestResult(objects.diamond, objects.crystal, first);
            }
            TerminalTextOut << endl;
        }
    }
    QueueObjectStateUpdate(objects.crystal);
    return 1;
}

namespace {

typedef bool (*HARNESS_ROTATION_OPTIMIZER)(const CUT_SECTION*, int, const CUT_PLANE_LIST*, const WORKBENCH_PROBLEM&,
                                           BASIS&);

// Shared body of the two rotation tests, which differ only in the optimiser passed in. It fills a
// WORKBENCH_PROBLEM from locals instead of using OPTIMISER_TEST_INPUT; flags, frame and plane set
// are declared outside the block so that they outlive the run. The diamond's own model is set to
// unit size, even if no placement is found later.
int HarnessRotationTest(TREE_NODE* node, HARNESS_ROTATION_OPTIMIZER optimizer)
{
    TREE_NODE* data = OptimiserTestData(node);
    if (!data)
        return 0;
    const OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(data);
    if (!objects.crystal || !objects.diamond)
        return 1;
    POLYHEDRON* rough = objects.crystal->placed->polyhedron;
    SIDE_ENTRY* sides = PolyhedronSideRecords(rough);
    DEVORU frame[3];
    GetLayerFrame(objects.crystal, frame);
    DIAMOND_PRICE* model = objects.diamond->model;
    HarnessUnitSize(model);
    DIAMOND_FLAGS flags{};
    flags.searchKind = data->ints[TEST_PANEL_VERSION];
    flags.startSize = data->doubles[TEST_PANEL_BOUND];
    flags.tolerance = data->doubles[TEST_PANEL_EPSILON];
    std::unique_ptr<PLANE_SET> planeSet;
    if (objects.diamond2)
        planeSet.reset(SecondDiamondPlaneSet(objects.crystal, objects.diamond2, data->doubles[TEST_PANEL_NUMBER]));
    // A second diamond is optional, but once chosen its plane set must exist; otherwise nothing is
    // run and only the state update is queued.
    if (sides && (!objects.diamond2 || planeSet)) {
        int symmetry = 1, count = 0;
        // Declared before the try block, so the two frees after it are reached both after a normal
        // run and after a failed allocation.
        CUT_SECTION* sections = nullptr;
        CUT_PLANE_LIST* planes = nullptr;
        bool placed = false;
        BASIS result;
        try {
            BuildCutSections(model, 2, symmetry, count, sections, planes);
            WORKBENCH_PROBLEM problem;
            problem.flags = &flags;
            problem.sides = sides;
            problem.sideCount = rough->sideCount;
            problem.frame = frame;
            problem.zones = planeSet.get();
            TerminalTextOut << "start" << endl;
            // Started after the sections are built, so their cost is not in the printed time.
            const double t0 = GetPerformanceSeconds();
            placed = optimizer(sections, count, planes, problem, result);
            if (placed) {
                TerminalTextOut << "time =" << GetPerformanceSeconds() - t0 << endl;
                TerminalTextOut << "magn =" << result.scale << endl;
                ApplyTestResult(objects.diamond, objects.crystal, result);
            } else {
                TerminalTextOut << "NO" << endl;
            }
        } catch (const std::bad_alloc&) {
            TerminalTextOut << "NO" << endl;
        }
        FreeCutSectionArray(sections, count);
        FreeCutPlaneList(planes);
    }
    QueueObjectStateUpdate(objects.crystal);
    return 1;
}

}  // namespace

int RotationTestA(TREE_NODE* node)
{
    return HarnessRotationTest(node, placeDiamondFreeRotation);
}

int RotationTestB(TREE_NODE* node)
{
    return HarnessRotationTest(node, placeDiamondQuaternion);
}

namespace {

// The model copy of a benchmark; deleted with it.
struct HarnessModelCopy {
    // Owns the clone, which may be null and has to be checked by the user. The holder must not be
    // copied, as both copies would delete the same model.
    explicit HarnessModelCopy(DIAMOND_PRICE* model) : copy(model->cloneSelf()) {}
    ~HarnessModelCopy() { delete copy; }
    DIAMOND_PRICE* copy;
};

// Gives 0 when getValue leaves the value untouched.
double HarnessParameter(DIAMOND_PRICE* model, int id)
{
    double value = 0;
    model->getValue(id, &value);
    return value;
}

}  // namespace

// Measures what a shared scan context saves. For 10 directions and 21 parallel planes each, the
// same problem is solved without and then with the context, which makes 420 optimiser runs. The
// work is done on a copy of the model and no placement is applied, so the chosen diamond stays as
// it is.
int OneDiamondTimingTest(TREE_NODE* node)
{
    TREE_NODE* data = OptimiserTestData(node);
    if (!data)
        return 0;
    const OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(data);
    if (!objects.crystal || !objects.diamond)
        return 1;
    HarnessModelCopy model(objects.diamond->model);
    if (!model.copy)
        return 1;
    HarnessUnitSize(model.copy);
    int ids[5];
    const int idCount = OptimiserTestParameterIds(data, ids);
    // Declared after the model copy and therefore destroyed before it, so the diamond object built
    // on the copy goes first.
    OPTIMISER_TEST_INPUT input;
    if (!input.build(data, objects, model.copy, ids, idCount))
        return 1;
    // The problem holds this variable's address through the list, so assigning a new plane in the
    // loop is enough to change the section.
    PLANE section(DEVORU(0, 0, 1), 0);
    PLANE* sections[2] = {&section, nullptr};
    SetProblemPointer(&input.problem, PROBLEM_PLANES, "environ planes", sections);
    SetProblemPointer(&input.problem, PROBLEM_SCAN_CONTEXT, "context", nullptr);
    CUT_SECTIONS* inModel = MakeCutSections(input.diamondObject, OptimiserTestDiamondIndex(data));
    SetProblemPointer(&input.problem, PROBLEM_SECTIONS, "inmodel", inModel);
    const POLYHEDRON& rough = *objects.crystal->placed->polyhedron;
    HALTON_SPHERE_SOURCE directions(2, 3);
    for (int i = 0; i < 10; ++i) {
        DEVORU n;
        directions.next(n);
        AxisFrame(n, input.frame);
        // The rough's extent along n. The start values are beyond usual coordinates, so the first
        // vertex replaces both.
        double lo = 1e300, hi = -1e300;
        for (int v = 0; v < rough.vertexCount; ++v) {
            const double h = n | rough.vertices[v];
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        // One context per direction: it starts empty and is shared by the 21 planes, which all
        // have the same normal.
        SCAN_CONTEXT* context = MakeEmptyScanContext();
        double sum1 = 0, sum2 = 0;
        for (int k = 0; k <= 20; ++k) {
            // The weights add up to 100, so the plane moves from 70% of the extent down to its
            // middle. With lo = 0 and hi = 10 the height is 7 at k = 0 and 5 at k = 20, in steps
            // of 0.1; the plane takes it negated.
            section = PLANE(n, -((k + 30) * lo + (70 - k) * hi) / 100);
            DEVORU shift(0, 0, 0);
            double c = 0, s = 0;
            // The previous plane left the context set, so it has to be cleared again before the
            // run without it.
            SetProblemPointer(&input.problem, PROBLEM_SCAN_CONTEXT, "context", nullptr);
            double t0 = GetPerformanceSeconds();
            const int first = RunDiamondOptimizer(&input.problem, &shift, &c, &s);
            sum1 += GetPerformanceSeconds() - t0;
            if (!first)
                TerminalTextOut << "NO1" << i << k << endl;
            SetProblemPointer(&input.problem, PROBLEM_SCAN_CONTEXT, "context", context);
            t0 = GetPerformanceSeconds();
            const int second = RunDiamondOptimizer(&input.problem, &shift, &c, &s);
            sum2 += GetPerformanceSeconds() - t0;
            if (!second)
                TerminalTextOut << "NO2" << i << k << endl;
        }
        // The first number is the time without the context divided by the time with it, so above 1
        // the context was faster; 0 stands for a second sum of zero.
        TerminalTextOut << "time =" << (sum2 > 0 ? sum1 / sum2 : 0.0) << sum1 << sum2 << endl;
        // Detached before it is freed, so the problem does not keep a dead address into the next
        // direction.
        SetProblemPointer(&input.problem, PROBLEM_SCAN_CONTEXT, "context", nullptr);
        FreeScanContext(context);
    }
    SetProblemPointer(&input.problem, PROBLEM_SECTIONS, "inmodel", nullptr);
    FreeCutSections(inModel);
    return 1;
}

// Compares three stages over the same 100 directions: a run with at most one free parameter, a
// second run with a fixed model that starts from the first one's results, and a final scaling by
// the Pomarel context. Each stage is timed and gives a mass per direction. Nothing is moved, as
// the optimiser works on a copy of the model.
int DefaultOptimiserTest(TREE_NODE* node)
{
    TREE_NODE* data = OptimiserTestData(node);
    if (!data)
        return 0;
    const OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(data);
    if (!objects.crystal || !objects.diamond)
        return 1;
    HarnessModelCopy model(objects.diamond->model);
    if (!model.copy)
        return 1;
    constexpr int kFree = 38, kCount = 100;
    int ids[5];
    // Here the switches only decide whether a parameter is free, not which one. With h and Rt
    // pressed the call fills in 2 and 10, but the count becomes 1 and the id is replaced by 38.
    const int idCount = OptimiserTestParameterIds(data, ids) > 0 ? 1 : 0;
    ids[0] = kFree;
    OPTIMISER_TEST_INPUT input;
    if (!input.build(data, objects, model.copy, ids, idCount))
        return 1;
    input.defectPoints = BagDefectPoints(objects.defects, CrystalInverse(objects.crystal), &input.problem);
    // What one stage hands to the next for a direction: placement values and the free parameter p.
    // A mass stays 0 if its stage gave no result.
    struct Direction {
        DEVORU n, shift{0, 0, 0};
        double c = 0, s = 0, p = 0, mass1 = 0, mass2 = 0, mass3 = 0;
    };
    std::vector<Direction> found(kCount);
    HALTON_SPHERE_SOURCE directions(2, 3);
    for (Direction& d : found)
        directions.next(d.n);
    // g is the squared scale, so g times its root is the scale cubed: c = 0, s = 2 gives g = 4 and
    // a factor of 8. The model's current mass is used, so this must be called before the next
    // direction changes the copy.
    const auto mass = [&](const Direction& d) {
        const double g = d.c * d.c + d.s * d.s;
        return g * std::sqrt(g) * model.copy->mass();
    };
    const double t0 = GetPerformanceSeconds();
    for (Direction& d : found) {
        AxisFrame(d.n, input.frame);
        if (RunDiamondOptimizer(&input.problem, &d.shift, &d.c, &d.s)) {
            d.mass1 = mass(d);
            // All directions share one model copy, so the value found here is saved before the
            // next run overwrites it.
            if (idCount)
                d.p = HarnessParameter(model.copy, kFree);
        }
    }
    // The first diamond object goes before its successor is made. The null keeps the destructor
    // from deleting it again if making the new one fails.
    delete input.diamondObject;
    input.diamondObject = nullptr;
    const double t1 = GetPerformanceSeconds();
    input.diamondObject = MakeParametricDiamond(model.copy, nullptr, 0, 1.0, HarnessGrade(model.copy));
    if (input.diamondObject) {
        SetProblemPointer(&input.problem, PROBLEM_DIAMOND, "diamond object", input.diamondObject);
        // The second stage always uses form 2, whatever "Cir" chose for the first.
        SetProblemInt(&input.problem, PROBLEM_DIAMOND_FORM, "diamond index ", 2);
        SetProblemInt(&input.problem, PROBLEM_FIXED_TYPE, "fix type", 1);
        for (Direction& d : found) {
            if (idCount) {
                // Puts back this direction's own parameter, since the copy still holds the value
                // of the direction handled before.
                model.copy->setValue(kFree, &d.p);
                model.copy->recalculate();
            }
            AxisFrame(d.n, input.frame);
            if (RunDiamondOptimizer(&input.problem, &d.shift, &d.c, &d.s)) {
                d.mass2 = mass(d);
                if (idCount)
                    d.p = HarnessParameter(model.copy, kFree);
            }
        }
    }
    delete input.diamondObject;
    input.diamondObject = nullptr;
    const double t2 = GetPerformanceSeconds();
    // Without a context the third stage is skipped and its masses are printed as 0.
    if (FigurePomarelContext* context = MakePomarelContext(objects.diamond, objects.crystal, nullptr)) {
        for (Direction& d : found) {
            if (idCount) {
                model.copy->setValue(kFree, &d.p);
                model.copy->recalculate();
            }
            DEVORU frame[3];
            AxisFrame(d.n, frame);
            CONFORM placement = RotationResultPlacement(d.c, d.s, d.shift, frame);
            // The result is a factor on length, so the mass grows with its cube: 1.1 gives 1.331
            // times the second mass.
            const double a = context->run(placement, 0.0);
            d.mass3 = a * a * a * d.mass2;
        }
        DeletePomarelContext(context);
    }
    const double t3 = GetPerformanceSeconds();
    TerminalTextOut << "time1" << t1 - t0 << endl;
    TerminalTextOut << "time2" << t2 - t1 << endl;
    TerminalTextOut << "time3" << t3 - t2 << endl;
    TerminalTextOut << "All time" << t3 - t0 << endl;
    for (const Direction& d : found)
        TerminalTextOut << d.mass1 * 100 << d.mass2 * 100 << d.mass3 * 100 << endl;
    return 1;
}
