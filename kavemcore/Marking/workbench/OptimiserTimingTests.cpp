// "timeTest": the single-diamond optimiser, the largest section disc and
// the pomarel context timed over quasi-random directions.
#include "Marking/workbench/TwoDiamondsWorkbench.h"

#include "Diamond/GradeClass.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Marking/placement/CorvaneProcess.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "crystal/FigurePomarel.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/search/PlanarDepths.h"
#include "optimise/single/SideRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Shortest, longest and summed times in microseconds.
struct TimingStats {
    // Starts above any expected time so the first sample replaces it; with no samples at all,
    // write() prints 1e10 * 1e-6 = 10000 as the minimum.
    double min = 1e10, max = 0, sum = 0;

    void add(double dt)
    {
        sum += dt;
        if (dt > max)
            max = dt;
        if (dt < min)
            min = dt;
    }
    // Samples are in microseconds and the output in seconds: 2500000 prints as 2.5. The total
    // comes from the caller because it may be the plain sum of samples or the time of a whole
    // loop.
    void write(double total) const
    {
        TerminalTextOut << "min time" << min * 1e-6 << endl;
        TerminalTextOut << "max time" << max * 1e-6 << endl;
        TerminalTextOut << "sum time" << total * 1e-6 << endl;
    }
};

TREE_NODE* TimingTestData(TREE_NODE* node)
{
    return node ? node->find(&SadOptiPanelData1Type) : nullptr;
}

// A non-null answer guarantees both placed and its polyhedron, so the callers dereference them
// without further checks.
FIGURE_ENTRY* TimingTestCrystal(TREE_NODE* data)
{
    auto* object = static_cast<OBJECT*>(data->pointers[TEST_PANEL_CRYSTAL]);
    if (!IsFigure(object))
        return nullptr;
    auto* crystal = static_cast<FIGURE_ENTRY*>(object);
    return crystal->placed && crystal->placed->polyhedron ? crystal : nullptr;
}

}  // namespace

// Answers 0 only when the record is missing. Unsuitable objects end the run with 1 and no output.
int TimeOptimizeDiamond(TREE_NODE* node, int turns)
{
    TREE_NODE* data = TimingTestData(node);
    if (!data)
        return 0;
    // The number picks the timing by exact comparison; a value such as 1.5 matches neither case
    // and runs the diamond optimiser below.
    const double number = data->doubles[TEST_PANEL_NUMBER];
    if (number == 1.0)
        return TimeSectionDisc(node, turns);
    if (number == 2.0)
        return TimePomarelContext(node, turns);
    auto* object = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DIAMOND]);
    FIGURE_ENTRY* crystal = TimingTestCrystal(data);
    if (!IsDiamondEntry(object) || !crystal || !static_cast<DIAMOND_ENTRY*>(object)->model)
        return 1;
    DIAMOND_PRICE* model = static_cast<DIAMOND_ENTRY*>(object)->model;
    POLYHEDRON* rough = crystal->placed->polyhedron;
    SIDE_ENTRY* sides = PolyhedronSideRecords(rough);
    if (!sides)
        return 1;
    // This writes into the diamond's own model, not a copy. Recalculation comes before the grade
    // query so that the grade belongs to the changed model.
    const double size = 1.0;
    model->setValue(1, &size);
    model->recalculate();
    int grade = 1;
    if (!GetDiamondGradeClass(&grade, model) || grade == 0)
        grade = 1;
    // The table order fixes the order of the free ids: with only B and Dp on, ids starts 4, 7 and
    // count is 2. Switch A gives 3 here, not the 38 listed in OptimiserTestHarness.h.
    static const struct {
        int slot, id;
    } boxes[5] = {{TEST_PANEL_A, 3}, {TEST_PANEL_B, 4}, {TEST_PANEL_H, 2}, {TEST_PANEL_DP, 7}, {TEST_PANEL_RT, 10}};
    int ids[5], count = 0;
    for (const auto& box : boxes)
        if (data->ints[box.slot])
            ids[count++] = box.id;
    std::unique_ptr<PARAMETRIC_DIAMOND> diamond(MakeParametricDiamond(model, ids, count, 1.0, grade));
    if (!diamond)
        return 1;
    // Zeroed as a whole so that the fields not assigned below hold zero.
    DIAMOND_FLAGS flags;
    std::memset(&flags, 0, sizeof flags);
    flags.searchKind = data->ints[TEST_PANEL_VERSION];
    flags.startSize = data->doubles[TEST_PANEL_BOUND];
    flags.tolerance = data->doubles[TEST_PANEL_EPSILON];
    // The set is filled once with the address of frame, and each turn rewrites the array in place.
    // The flags, frame and diamond object must therefore outlive every optimiser run.
    DEVORU frame[3];
    PROPERTY_SET set;
    SetProblemPointer(&set, PROBLEM_DIAMOND, "diamond object", diamond.get());
    SetProblemPointer(&set, PROBLEM_DIAMOND_FLAGS, "flags         ", &flags);
    SetProblemPointer(&set, PROBLEM_MODEL, "model planes  ", sides);
    SetProblemInt(&set, PROBLEM_SIDE_COUNT, "model planes N", static_cast<uint16_t>(rough->sideCount));
    SetProblemPointer(&set, PROBLEM_MAIN_AXIS, "main axis     ", frame);
    SetProblemInt(&set, PROBLEM_DIAMOND_FORM, "diamond index ", data->ints[TEST_PANEL_CIR] ? 1 : 2);
    TimingStats stats;
    HALTON_SPHERE_SOURCE directions(2, 3);
    for (int i = 0; i < turns; ++i) {
        DEVORU r;
        directions.next(r);
        frame[0] = r.orthogonal();
        frame[1] = r & frame[0];
        frame[2] = r;
        // Fresh outputs each turn, so one direction's result never serves as the next one's
        // starting value.
        DEVORU shift(0, 0, 0);
        double a = 0, b = 0;
        const double t0 = GetMicroseconds();
        if (!RunDiamondOptimizer(&set, &shift, &a, &b))
            TerminalTextOut << "NO" << endl;
        stats.add(GetMicroseconds() - t0);
    }
    // Only the optimiser calls are summed here; the other two timings pass the duration of their
    // whole loop, direction drawing included.
    stats.write(stats.sum);
    return 1;
}

// Cuts the polyhedron, flattens the largest contour into plane coordinates, fits a disc there and
// lifts its centre back to space. The output arguments are written only on success.
bool LargestSectionDisc(POLYHEDRON* rough, const PLANE& plane, double& x, double& y, double& z, double& radius)
{
    if (!rough)
        return false;
    PLANE_SECTION section(*rough, plane);
    std::unique_ptr<SECTION_CONTOUR> ring(section.largestContour());
    // Fewer than three points enclose no area. The check also guarantees the points[0] read below.
    if (!ring || ring->pointCount() <= 2)
        return false;
    DEVORU frame[3];
    DirectionFrame(plane.normal, frame);
    const DEVORU& u = frame[0];
    const DEVORU& v = frame[1];
    const int n = ring->pointCount();
    std::vector<DEVORU2> points(n);
    ProjectRingToPlane(static_cast<uint32_t>(n), ring->points().data(), u, v, points.data());
    double minU = points[0].x, maxU = minU, minV = points[0].y, maxV = minV;
    for (const DEVORU2& p : points) {
        minU = std::min(minU, p.x);
        maxU = std::max(maxU, p.x);
        minV = std::min(minV, p.y);
        maxV = std::max(maxV, p.y);
    }
    const double width = maxU - minU, height = maxV - minV;
    const double m = width < height ? width : height;
    // Written as a negated comparison so that a NaN extent is rejected together with a section
    // collapsed to a line.
    if (!(m >= 1e-300))
        return false;
    // The maxima can be negative when the section lies away from the origin, and m keeps the
    // extent positive: u in [-5, -2] and v in [-4, -3] give max(-2, -3, 1) = 1.
    const double extent = std::max({maxU, maxV, m});
    std::vector<std::vector<REGION_LINE>> holes;
    std::vector<REGION_LINE> lines;
    BuildOutlineRegion(n, points.data(), holes, lines);
    const LineLists lists(holes, lines);
    double cu = 0, cv = 0, r = 0;
    // The tolerance follows the narrower side of the bounding box: a 3 by 2 section is fitted to
    // 2e-5.
    if (!fitInscribedDisc(lists, extent, m * 1e-5, cu, cv, r))
        return false;
    // The in-plane coordinates carry no offset along the normal, so it is added back: normal (0,
    // 0, 1) with d = 2 puts the centre at z = -2.
    const DEVORU centre = u * cu + v * cv - plane.normal * plane.d;
    x = centre.x;
    y = centre.y;
    z = centre.z;
    radius = r;
    return true;
}

int TimeSectionDisc(TREE_NODE* node, int turns)
{
    TREE_NODE* data = TimingTestData(node);
    if (!data)
        return 0;
    FIGURE_ENTRY* crystal = TimingTestCrystal(data);
    if (!crystal)
        return 1;
    POLYHEDRON* rough = crystal->placed->polyhedron;
    TimingStats stats;
    HALTON_SPHERE_SOURCE directions(2, 3);
    const double start = GetMicroseconds();
    for (int i = 0; i < turns; ++i) {
        DEVORU r;
        directions.next(r);
        // With d = 0 every plane passes through the polyhedron's origin. A direction without a
        // usable section prints NO and still counts as a sample.
        const PLANE plane(r, 0.0);
        double x = 0, y = 0, z = 0, radius = 0;
        const double t0 = GetMicroseconds();
        if (!LargestSectionDisc(rough, plane, x, y, z, radius))
            TerminalTextOut << "NO" << endl;
        stats.add(GetMicroseconds() - t0);
    }
    stats.write(GetMicroseconds() - start);
    return 1;
}

int TimePomarelContext(TREE_NODE* node, int turns)
{
    TREE_NODE* data = TimingTestData(node);
    if (!data)
        return 0;
    auto* object = static_cast<OBJECT*>(data->pointers[TEST_PANEL_DIAMOND]);
    FIGURE_ENTRY* crystal = TimingTestCrystal(data);
    if (!IsDiamondEntry(object) || !crystal)
        return 1;
    auto* figure = static_cast<DIAMOND_ENTRY*>(object);
    BASIS current;
    figure->getBasis(current);
    // Cancels the diamond's current placement before the context is built from it.
    figure->move(InversePlacement(current));
    FigurePomarelContext* context = MakePomarelContext(figure, crystal, nullptr);
    if (!context)
        return 1;
    // The crystal stays put during the loop, so its inverse is needed only once. Composed with the
    // diamond's placement, it expresses the diamond in the crystal polyhedron's coordinates.
    const BASIS inverseM = InversePlacement(crystal->placed->placement);
    TimingStats stats;
    HALTON_SPHERE_SOURCE directions(2, 3);
    const double start = GetMicroseconds();
    for (int i = 0; i < turns; ++i) {
        DEVORU r;
        directions.next(r);
        SPIN turn;
        turn.setRotation(DEVORU(0, 0, 1), r);
        figure->move(BASIS(turn, DEVORU(0, 0, 0), 1.0, 1));
        // The sample covers reading the placement, composing it and running the context, but not
        // the move itself.
        const double t0 = GetMicroseconds();
        BASIS placement;
        figure->getBasis(placement);
        CONFORM relative = ComposePlacements(inverseM, placement);
        context->run(relative, 0.0);
        stats.add(GetMicroseconds() - t0);
    }
    // Taken before the context is deleted, so the clean-up is not part of the total.
    const double total = GetMicroseconds() - start;
    DeletePomarelContext(context);
    stats.write(total);
    return 1;
}
