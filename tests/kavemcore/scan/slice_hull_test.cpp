// Slices cut from contours, the gap search and the view-choosing process
// over stored views and over sources that answer late or refuse.
#include "Device/CameraGeometry.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"
#include "OctahedronViews.h"
#include "scan/ContourStretch.h"
#include "scan/SliceHull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace slice_hull_test {

constexpr double kPi = std::numbers::pi;

// The slice keeps its edges in an intrusive list, so the cast is valid only while the list holds
// nothing but HullEdge items. The pointers are borrowed from the slice and come in list order,
// which the tests below index into.
std::vector<HullEdge*> Edges(const HullSlice& slice)
{
    std::vector<HullEdge*> out;
    for (LIST_ITEM* e = slice.edges.fPtr; e; e = e->nextPtr)
        out.push_back(static_cast<HullEdge*>(e));
    return out;
}

// Dereferences the list head unchecked, so the hull must have been made with at least one row.
HullSlice& FirstSlice(SliceHull& hull) { return *static_cast<HullSlice*>(hull.slices.fPtr); }

// p lies inside (within tolerance) every non-degenerate edge of the slice.
bool SliceContains(const HullSlice& slice, const DEVORU2& p, double tolerance)
{
    // With no live edge left the loop rejects nothing and the answer is true, so a positive answer
    // means little unless live edges are checked elsewhere.
    for (const HullEdge* e : Edges(slice)) {
        if (e->degenerate())
            continue;
        // The cross product over the edge length is the signed distance of p from the edge,
        // positive on its left. Edges run counter-clockwise, so left is inside: for the edge going
        // up x = 5, the point (4.9, -6.9) gives +0.1 and (5.1, 0) gives -0.1.
        const DEVORU2 d = e->end - e->start;
        const double side = (d.x * (p.y - e->start.y) - d.y * (p.x - e->start.x)) / abs(d);
        if (side < -tolerance)
            return false;
    }
    return true;
}

// Views of the octahedron from a camera far away (the engine's camera
// distance raised for the fixture), whole-pixel contours rounded outwards.
class OctahedronViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The camera distance is engine-wide state, so it is saved here and put back in TearDown;
        // otherwise later tests in the same run would work with 1e7.
        savedBase_ = GetEngineCameraGeometry().cameraBase;
        GetEngineCameraGeometry().cameraBase = 1e7;
    }
    void TearDown() override { GetEngineCameraGeometry().cameraBase = savedBase_; }

    // Reads the camera distance at the time of the call, so it belongs after SetUp. The returned
    // pointer is borrowed; the fixture keeps the contour alive.
    CONTOUR* addView(double angle)
    {
        return octahedronviews::AddView(owned, list, octahedron, angle, GetEngineCameraGeometry().cameraBase);
    }

    octahedronviews::OCTAHEDRON octahedron;
    // Declared before the list on purpose of lifetime: members are destroyed in reverse order, so
    // the list goes first, while the contours it links still exist.
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList list;

private:
    double savedBase_ = 0;
};

// A source that answers every request with a fixed contour and status,
// after a number of further steps.
class ScriptedSource : public ContourSource {
public:
    ScriptedSource(CONTOUR* answer, int status, int delay) : answer_(answer), status_(status), delay_(delay) {}
    // Keeps both output pointers until the answer is due, so the caller's variables must live that
    // long. With a delay of 0 the answer is written before this call returns.
    void requestContour(CONTOUR** result, int* status, double angle) override
    {
        angles.push_back(angle);
        result_ = result;
        statusOut_ = status;
        wait_ = delay_;
        answerIfDue();
    }
    // One step of the outside world.
    void tick()
    {
        // A non-null statusOut_ marks an open request, and the wait runs down only while there is
        // one. A delay of 3 counts 2, 1, 0 and answers on the third tick.
        if (statusOut_ && --wait_ <= 0)
            answerIfDue();
    }
    std::vector<double> angles;

private:
    void answerIfDue()
    {
        if (wait_ > 0)
            return;
        *result_ = answer_;
        *statusOut_ = status_;
        // Closes the request, so further ticks cannot write through pointers whose targets may be
        // gone.
        statusOut_ = nullptr;
    }
    CONTOUR* answer_;
    int status_, delay_;
    CONTOUR** result_ = nullptr;
    int* statusOut_ = nullptr;
    int wait_ = 0;
};

TEST(SliceHull, TheSquaresCornersAllHaveTheSameGapAndAreHiddenOneByOne)
{
    // A fresh slice is the square with corners at plus and minus 1e6. The corner (1e6, 1e6) is
    // measured against the diagonal x + y = 0 through its two neighbours, 2e6 / sqrt(2) = sqrt(2)
    // * 1e6 away.
    const int row = 0;
    std::unique_ptr<SliceHull> hull(MakeSliceHull(1, &row));
    LINE2 chord;
    double gap = 0;
    ASSERT_TRUE(hull->findWidestGap(chord, gap));
    EXPECT_NEAR(gap, std::sqrt(2.0) * 1e6, 1e-6);
    DEVORU2 vertex;
    ASSERT_TRUE(hull->widestVertex(vertex));
    // All four corners tie, so this pins which one wins: the corner where the square's first edge
    // starts.
    EXPECT_EQ(vertex.x, 1e6);
    EXPECT_EQ(vertex.y, 1e6);
    // The chord's normal points towards the vertex, so putting the vertex into the line equation
    // gives the gap itself with a positive sign.
    EXPECT_NEAR(chord.normal.x * vertex.x + chord.normal.y * vertex.y + chord.c, gap, 1e-6);
    std::vector<std::pair<double, double>> hidden;
    while (true) {
        // The gap is passed by reference; resetting it keeps the last round's value out of the
        // next search.
        gap = 0;
        if (!hull->findWidestGap(chord, gap))
            break;
        EXPECT_NEAR(gap, std::sqrt(2.0) * 1e6, 1e-6);
        hull->widestVertex(vertex);
        hidden.emplace_back(vertex.x, vertex.y);
        ASSERT_TRUE(hull->hideWidestVertex());
        // Bounds the loop: if hiding had no effect, the same corner would be found again without
        // end.
        ASSERT_LE(hidden.size(), 4u);
    }
    // Sorted because only the set of hidden corners matters here, not the order in which equal
    // gaps are taken.
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<std::pair<double, double>>{{-1e6, -1e6}, {-1e6, 1e6}, {1e6, -1e6}, {1e6, 1e6}}));
    // The last search found nothing, so there is no current vertex left to hide.
    EXPECT_FALSE(hull->hideWidestVertex());
}

TEST(SliceHull, ALineThatMissesLeavesOneDegenerateEdgeWithItsKey)
{
    HullSlice slice(3);
    // The kept side is where normal * p + c is not positive. On the square y is at most 1e6, so y
    // - 2e6 stays at or below -1e6 and nothing is cut off.
    ClipSlice(slice, LINE2(DEVORU2(0, 1), -2e6));
    const std::vector<HullEdge*> edges = Edges(slice);
    ASSERT_EQ(edges.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(edges[static_cast<size_t>(i)]->degenerate());
        // Key -1 marks the square's own edges, which come from no cutting line.
        EXPECT_EQ(edges[static_cast<size_t>(i)]->key, -1);
    }
    EXPECT_EQ(edges[0]->start.x, 1e6);
    EXPECT_EQ(edges[0]->start.y, 1e6);
    EXPECT_TRUE(edges[4]->degenerate());
    EXPECT_EQ(edges[4]->start.x, 0);
    EXPECT_EQ(edges[4]->start.y, 0);
    // The key is the angle of the line's normal times 1048576, truncated to an integer: for the
    // normal (0, 1) it is pi / 2 * 1048576, or 1647099. It is recorded even though the line
    // missed.
    EXPECT_EQ(edges[4]->key, static_cast<int>(kPi / 2 * 1048576));
}

TEST(SliceHull, ACuttingLineShortensTheCrossedEdgesAndAddsItsOwn)
{
    HullSlice slice(0);
    ClipSlice(slice, LINE2(DEVORU2(1, 0), -5));   // x <= 5 kept
    ClipSlice(slice, LINE2(DEVORU2(0, -1), -7));  // y >= -7 kept
    int live = 0;
    for (const HullEdge* e : Edges(slice)) {
        if (e->degenerate())
            continue;
        ++live;
        EXPECT_LE(e->start.x, 5 + 1e-9);
        EXPECT_GE(e->start.y, -7 - 1e-9);
    }
    // The right and bottom sides of the square are cut away entirely; its shortened top and left
    // sides and the two new edges remain.
    EXPECT_EQ(live, 4);
    EXPECT_TRUE(SliceContains(slice, DEVORU2(4.9, -6.9), 0));
    EXPECT_FALSE(SliceContains(slice, DEVORU2(5.1, 0), 0));
    // The new edges run counter-clockwise along their lines.
    const HullEdge* x5 = nullptr;
    // The normal (1, 0) has angle 0, so the edge from the cut x = 5 carries key 0.
    for (const HullEdge* e : Edges(slice))
        if (e->key == 0)
            x5 = e;
    ASSERT_NE(x5, nullptr);
    EXPECT_NEAR(x5->start.x, 5, 1e-9);
    // The first cut alone would start this edge at y = -1e6; the second moved the start up to -7.
    // It runs upwards, with the kept part on its left.
    EXPECT_NEAR(x5->start.y, -7, 1e-6);
    EXPECT_NEAR(x5->end.y, 1e6, 1e-6);
}

TEST(SliceHull, PolarAngleCoversTheTurnAndClampsRoundingOverflow)
{
    struct CASE {
        double x, y, angle;
    } cases[] = {{1, 0, 0},
                 {0, 1, kPi / 2},
                 {-1, 0, kPi},
                 {0, -1, 1.5 * kPi},
                 {std::sqrt(0.5), -std::sqrt(0.5), 1.75 * kPi},
                 {-std::sqrt(0.5), std::sqrt(0.5), 0.75 * kPi},
                 {1 + 1e-15, 1e-9, 1e-9},
                 {-1 - 1e-15, 0, kPi},
                 {1e-9, 1 + 1e-15, kPi / 2}};
    for (const CASE& c : cases) {
        const double a = PolarAngle(c.x, c.y);
        // Near 0 the cosine hardly changes: that of 1e-9 rounds to 1 in a double, so an answer of
        // 0 must pass as well. That is why the tolerance is 1e-7 and not tighter.
        EXPECT_NEAR(a, c.angle, 1e-7) << c.x << " " << c.y;
        EXPECT_GE(a, 0);
        // The range is half open: a full turn has to come out as 0, not as 2 pi.
        EXPECT_LT(a, 2 * kPi);
    }
}

TEST(SliceHull, TheViewAngleIsWhereTheCameraLiesOnTheLine)
{
    // x = 0 meets the circle of radius 10 at (0, 10) and (0, -10).
    EXPECT_NEAR(ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, 0), kPi / 2, 1e-12);
    // The answer is the first crossing at or after the reference. The crossings are at pi / 2 =
    // 1.57 and 1.5 pi = 4.71, so a reference of 2 skips the first.
    EXPECT_NEAR(ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, 2), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, 100 * kPi + 0.1), 100 * kPi + kPi / 2, 1e-9);
    EXPECT_NEAR(ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, -7 * kPi), -6.5 * kPi, 1e-9);
    // The camera on the line sees it at the answered angle: (cos, -sin) R.
    const LINE2 line(DEVORU2(0.6, 0.8), 3);
    const double theta = ViewAngleForLine(line, 10, 0);
    EXPECT_NEAR(0.6 * 10 * std::cos(theta) - 0.8 * 10 * std::sin(theta) + 3, 0, 1e-9);
    // The line x = -20 never meets the circle of radius 10, so the reference angle comes back
    // unchanged.
    EXPECT_EQ(ViewAngleForLine(LINE2(DEVORU2(1, 0), 20), 10, 0.25), 0.25);
    // Huge or infinite references end at once.
    const double huge = ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, 1e300);
    // At 1e300 adding 2 pi leaves a double unchanged, so a search that stepped turn by turn would
    // never reach its goal.
    EXPECT_TRUE(std::isfinite(huge));
    EXPECT_GE(huge, 1e300);
    EXPECT_TRUE(std::isinf(ViewAngleForLine(LINE2(DEVORU2(1, 0), 0), 10, std::numeric_limits<double>::infinity())));
}

TEST(SliceHull, LevelsGiveRowsBetweenTheFirstContoursBottomAndTop)
{
    CONTOUR c;
    c.points = {PIXEL_POINT{5, 40}, PIXEL_POINT{6, 240}, PIXEL_POINT{7, 100}};
    const double levels[] = {0, 1, 0.5, 0.25, -1, 2, std::numeric_limits<double>::quiet_NaN()};
    // Level 0 is the largest row, 240, and level 1 the smallest, 40, whatever the order of the
    // points; 0.25 gives 240 - 0.25 * 200 = 190. Levels outside 0 to 1 are clamped, and NaN ends
    // at the top row.
    EXPECT_EQ(ContourLevelRows(c, 7, levels), (std::vector<int>{240, 40, 140, 190, 240, 40, 40}));
    EXPECT_TRUE(ContourLevelRows(CONTOUR(), 2, levels).empty());
}

TEST(SliceHull, ProcessRefusesNonFiniteAnglesAndThresholds)
{
    ScriptedSource source(nullptr, 2, 0);
    LinkList accepted;
    const int row = 0;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MakeSliceHullProcess(1, &row, &source, inf, 0.1, &accepted), nullptr);
    EXPECT_EQ(MakeSliceHullProcess(1, &row, &source, nan, 0.1, &accepted), nullptr);
    EXPECT_EQ(MakeSliceHullProcess(1, &row, &source, 0, nan, &accepted), nullptr);
    EXPECT_EQ(MakeSliceHullProcess(1, &row, nullptr, 0, 0.1, &accepted), nullptr);
    LinkList empty;
    // kPi merely supplies one readable double for the levels pointer; the call fails for want of
    // contours.
    EXPECT_FALSE(BuildSliceHullFromContours(&empty, 0.1, 1, &kPi, accepted));
    EXPECT_FALSE(BuildSliceHullFromContours(nullptr, 0.1, 1, &kPi, accepted));
}

// Refusing or empty answers, at once or late: the process still ends,
// hiding one vertex per refusal, the square's corners included.
TEST_F(OctahedronViews, ARefusingSourceStillEnds)
{
    CONTOUR* view = addView(0.4);
    struct CASE {
        bool contour;
        int status, delay;
        // A gap is a distance and cannot fall below -1, so the last case can end only by running
        // out of vertices to hide.
        double threshold;
    } cases[] = {{false, 2, 0, 0.05}, {false, 1, 0, 0.05}, {true, 2, 0, 0.05},
                 {false, 2, 3, 0.05}, {true, 2, 2, 0.05},  {true, 2, 0, -1}};
    const int rows[] = {120, 200, 300};
    for (const CASE& c : cases) {
        ScriptedSource source(c.contour ? view : nullptr, c.status, c.delay);
        LinkList accepted;
        std::unique_ptr<SliceHullProcess> process(MakeSliceHullProcess(3, rows, &source, 0.2, c.threshold, &accepted));
        ASSERT_NE(process, nullptr);
        int steps = 0;
        while (process->step() != 1 && steps < 100000) {
            // The source moves on between steps, so a delayed answer arrives while the process is
            // waiting for it. The step limit turns an endless wait into a failure instead of a
            // hang.
            source.tick();
            ++steps;
        }
        EXPECT_LT(steps, 100000) << c.contour << c.status << c.delay;
        EXPECT_EQ(process->state, 4);
        ASSERT_GE(source.angles.size(), 2u);
        EXPECT_DOUBLE_EQ(source.angles[0], 0.2);
        EXPECT_DOUBLE_EQ(source.angles[1], 0.2 + kPi / 2);
        // Two fixed views, then one refusal per hidden vertex.
        if (!c.contour) {
            // Three slices with four corners each give 12 refused requests after the two fixed
            // ones, 14 in all.
            EXPECT_EQ(source.angles.size(), 2u + 3 * 4);
            EXPECT_EQ(accepted.getCount(), 0);
        } else {
            // The same contour comes back for each request, yet it is listed as accepted only
            // once.
            EXPECT_EQ(accepted.getCount(), 1);
        }
        // Stepping a finished process again is allowed and reports the end once more.
        EXPECT_EQ(process->step(), 1);
    }
}

TEST(SliceHull, AfterStopTheNextStepEnds)
{
    // Nothing ticks this source, so the request stays open and the process can end only through
    // stop().
    ScriptedSource source(nullptr, 1, 5);
    LinkList accepted;
    const int row = 0;
    std::unique_ptr<SliceHullProcess> process(MakeSliceHullProcess(1, &row, &source, 0, 0.1, &accepted));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->step(), 0);
    EXPECT_EQ(process->pending, 1);
    process->stop();
    EXPECT_EQ(process->step(), 1);
    EXPECT_EQ(process->step(), 1);
}

TEST_F(OctahedronViews, ThirtySixViewsEndWithSlicesAroundTheStone)
{
    // Steps of pi / 18 are 10 degrees, so 36 views go once around the stone.
    for (int i = 0; i < 36; ++i)
        addView(i * kPi / 18);
    // The process steps over the stored set and ends.
    const double levels[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    LinkList accepted;
    ASSERT_TRUE(BuildSliceHullFromContours(&list, 0.05, 5, levels, accepted));
    ASSERT_GE(accepted.getCount(), 3);
    // The first two are the views whose camera lies farthest along the
    // turn angles 0 and pi / 2.
    const double K = GetEngineCameraGeometry().cameraBase;
    for (int k = 0; k < 2; ++k) {
        const double theta = k * kPi / 2;
        int best = -1;
        // Starting from 0 admits only cameras that lie ahead along the direction, and the strict
        // comparison keeps the first of equals.
        double bestW = 0;
        for (int i = 0; i < list.getCount(); ++i) {
            const FULL_BASIS* basis = FindLinkedFullBasis(list.get(i));
            // The camera stands at (K, 0, 0) in its own frame; the placement carries it into the
            // stone's frame, where w is its coordinate along (cos, -sin) of the turn angle.
            const DEVORU P = basis->placement.spin(DEVORU(K, 0, 0)) + basis->placement.shift;
            const double w = P.x * std::cos(theta) - P.y * std::sin(theta);
            if (w > bestW) {
                bestW = w;
                best = i;
            }
        }
        EXPECT_EQ(accepted.get(k), list.get(best)) << k;
    }

    // Each slice, cut by every accepted view, holds the cross-section at
    // its row.
    StoredContourSource source(&list);
    const std::vector<int> rows = ContourLevelRows(*owned.front(), 5, levels);
    // The build call hands back only the accepted views, so the slices are cut again here from
    // that list, on the same level rows.
    std::unique_ptr<SliceHull> hull(MakeSliceHull(5, rows.data()));
    for (int i = 0; i < accepted.getCount(); ++i)
        hull->addContour(*static_cast<CONTOUR*>(accepted.get(i)));
    PHOTO_MAPPER mapper;
    ASSERT_TRUE(makePhotoMapper(mapper, *owned.front()));
    for (LIST_ITEM* s = hull->slices.fPtr; s; s = s->nextPtr) {
        const auto& slice = *static_cast<HullSlice*>(s);
        // Rows count downwards, so a row smaller than cx lies at a positive height.
        const double z = (mapper.cx - slice.row) * mapper.ky;
        const std::vector<DEVORU2> section = octahedron.section(z);
        for (const DEVORU2& p : section)
            EXPECT_TRUE(SliceContains(slice, p, 0.01)) << slice.row << " " << p.x << " " << p.y;
        // Hugging it: the slice's area is within a fifth above the section's.
        double area = 0;
        // The shoelace sum needs no particular list order, since every edge carries both its ends;
        // an edge whose ends coincide adds zero.
        for (const HullEdge* e : Edges(slice))
            area += (e->start.x * e->end.y - e->end.x * e->start.y) / 2;
        // The section is a rhombus whose half-diagonals shrink linearly to the tips. At half
        // height both are halved, leaving a quarter of the middle area 2 * rx * ry.
        const double sectionArea = 2 * octahedron.rx * octahedron.ry * std::pow(1 - std::fabs(z) / octahedron.rz, 2);
        EXPECT_GT(area, sectionArea * 0.999) << slice.row;
        EXPECT_LT(area, sectionArea * 1.2) << slice.row;
    }
}

TEST_F(OctahedronViews, ASingleContourIsAskedTwiceAndUsedOnce)
{
    // Its camera lies ahead along both 0 and pi / 2.
    CONTOUR* only = addView(kPi / 4);
    StoredContourSource source(&list);
    CONTOUR* result = nullptr;
    int status = 0;
    source.requestContour(&result, &status, 0);
    EXPECT_EQ(result, only);
    EXPECT_EQ(status, 1);
    source.requestContour(&result, &status, kPi / 2);
    EXPECT_EQ(result, only);
    // Status 2 tells that this contour has been handed out before.
    EXPECT_EQ(status, 2);
    source.requestContour(&result, &status, kPi);  // no camera ahead
    EXPECT_EQ(result, nullptr);

    // The process gets it again at pi / 2 with status 2 and still cuts by it.
    StoredContourSource again(&list);
    LinkList accepted;
    const int rows[] = {200, 260};
    std::unique_ptr<SliceHullProcess> process(MakeSliceHullProcess(2, rows, &again, 0, 0.05, &accepted));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->step(), 0);
    const uint32_t afterFirst = FirstSlice(*process->slices).edges.listSize;
    EXPECT_EQ(accepted.getCount(), 1);
    EXPECT_EQ(process->step(), 0);
    EXPECT_EQ(process->state, 3);
    // The edge list grows although the accepted count stays at 1: a repeated contour still cuts
    // the slices but is not listed again.
    EXPECT_GT(FirstSlice(*process->slices).edges.listSize, afterFirst);
    EXPECT_EQ(accepted.getCount(), 1);
    int steps = 0;
    while (process->step() != 1 && steps < 100000)
        ++steps;
    EXPECT_LT(steps, 100000);
    EXPECT_EQ(accepted.getCount(), 1);
}

}  // namespace slice_hull_test
