/*
 * Builds small blocks of photos with pixel areas, runs the linking task over them and compares the
 * chains it leaves in the block. Most of these tests set numbered parameters, make a task from
 * block, stone figure and parameter set, run it to its end and read links, pair records or
 * reference counts. The later tests call the parts directly: the verdict on two areas, the growing
 * of an area by a pixel radius and the copying of a chain. Areas, photos and chains are reference
 * counted, so several tests also check who still holds what.
 */
#include "scan/defects/LinkTask.h"

#include "LinkBlocks.h"

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "scan/defects/DefectChains.h"
#include "scan/defects/DefectFinderObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace link_task_test {
using namespace link_blocks;

using Indexes = std::vector<std::pair<int, int>>;

}  // namespace link_task_test

using namespace link_task_test;

// Photos without areas are removed from the block before any matching, and fewer than two
// remaining photos give neither links nor pair records. With three photos of which the middle one
// is empty, two remain and they link as direct neighbours.
TEST(LinkTask, OnePhotoOrPhotosWithoutAreasGiveNoLinksAndTheEmptyPhotosGo)
{
    LinkStone stone;
    LinkParameters p;
    const LinkSpot spot{kLinkOrigin, 6, 0};
    struct Case {
        const char* what;
        std::vector<std::vector<LinkSpot>> spots;
        int photosLeft;
    } cases[] = {
        {"one photo", {{spot}}, 1},
        {"empty around one", {{}, {spot}, {}}, 1},
        {"all empty", {{}, {}}, 0},
        {"empty between two", {{spot}, {}, {spot}}, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> angles;
        for (size_t i = 0; i < c.spots.size(); ++i)
            angles.push_back(5.0 * i);
        // One angle goes with each photo, 0, 5, 10 and so on, so both lists have the same length.
        LinkBlock b(angles, c.spots);
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        RunLinks(*task);
        EXPECT_EQ(b.block->photos.getCount(), c.photosLeft) << c.what;
        // The count is read again after the run because the task itself shortens the photo list.
        for (int i = 0; i < b.block->photos.getCount(); ++i)
            EXPECT_GT(b.photo(i)->areas.getCount(), 0) << c.what;
        if (c.photosLeft < 2) {
            EXPECT_EQ(b.block->links.getCount(), 0) << c.what;
            EXPECT_TRUE(task->records.empty()) << c.what;
        } else {
            // The empty photo went first: the two others are neighbours.
            EXPECT_EQ(b.block->links.getCount(), 1) << c.what;
        }
    }
}

// Parameter 34 decides whether an area may take part in more than one chain. At 0 both first areas
// keep their match with the tall one, giving two chains that share every later area; at 1 only one
// chain is left.
TEST(LinkTask, WithoutOnlyMinLinkAnAreaMatchingTwoGivesTwoChainsSharingTheLaterAreas)
{
    LinkStone stone;
    // Two areas of the first photo, one above the other, both overlapping
    // the one tall area of each later photo.
    const std::vector<LinkSpot> first = {{kLinkOrigin, 4, -3}, {kLinkOrigin, 4, 3}};
    const std::vector<LinkSpot> tall = {{kLinkOrigin, 9, 0}};
    struct Case {
        int onlyMin;
        int photos;
        // Each pair is a photo index and then an area index, so {0, 1}, {1, 0} means area 1 of
        // photo 0 followed by area 0 of photo 1.
        std::vector<Indexes> links;
    } cases[] = {
        {0, 2, {{{0, 0}, {1, 0}}, {{0, 1}, {1, 0}}}},
        {0, 3, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 0}, {2, 0}}}},
        {1, 3, {{{0, 0}, {1, 0}, {2, 0}}}},
    };
    for (const Case& c : cases) {
        LinkParameters p;
        p.with(34, c.onlyMin);
        std::vector<std::vector<LinkSpot>> spots = {first};
        std::vector<double> angles = {-10};
        for (int i = 1; i < c.photos; ++i) {
            spots.push_back(tall);
            // Three photos get the angles -10, 0 and 10.
            angles.push_back(-10 + 10 * i);
        }
        LinkBlock b(angles, spots);
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        RunLinks(*task);
        // An assertion rather than an expectation, since the loop below reads a link for every
        // expected chain.
        ASSERT_EQ(b.block->links.getCount(), static_cast<int>(c.links.size())) << c.photos << c.onlyMin;
        EXPECT_NE(b.link(0)->flags & 2u, 0u);
        for (size_t l = 0; l < c.links.size(); ++l) {
            EXPECT_EQ(b.indexes(static_cast<int>(l)), c.links[l]) << c.photos << c.onlyMin << l;
            EXPECT_EQ(std::string(b.link(static_cast<int>(l))->getName()), "Link " + std::to_string(l));
        }
    }
}

// All candidate pairs stay in the record even though only one becomes a link, which lets the
// ratios be checked next to the choice made from them.
TEST(LinkTask, WithOnlyMinLinkTheSmallestRatiosWinAndTheFirstOfEqualOnes)
{
    LinkStone stone;
    LinkParameters p;
    p.with(34, 1);
    // The second area of the first photo lies as the later area does; the
    // third and fourth are the same.
    LinkBlock b(
        {-5, 5},
        {{{kLinkOrigin, 5, -3}, {kLinkOrigin, 5, 0}, {kLinkOrigin, 5, 2}, {kLinkOrigin, 5, 2}}, {{kLinkOrigin, 5, 0}}});
    std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
    RunLinks(*task);
    ASSERT_EQ(b.block->links.getCount(), 1);
    EXPECT_EQ(b.indexes(0), (Indexes{{0, 1}, {1, 0}}));
    ASSERT_EQ(task->records.size(), 1u);
    // Four areas against the single later one give four pairs, kept in the order of the first
    // photo's areas.
    ASSERT_EQ(task->records[0].pairs.size(), 4u);
    for (const LINK_TASK::PAIR& pair : task->records[0].pairs) {
        EXPECT_GE(pair.linearRatio, 0);
        EXPECT_GE(pair.volumeRatio, 0);
    }
    // Without the better one the first of the two equal ones wins.
    LinkBlock equal({-5, 5}, {{{kLinkOrigin, 5, -4}, {kLinkOrigin, 5, 2}, {kLinkOrigin, 5, 2}}, {{kLinkOrigin, 5, 0}}});
    std::unique_ptr<LINK_TASK> again(MakeLinkTask(equal.block, &stone.figure, p.set));
    RunLinks(*again);
    const auto& pairs = again->records[0].pairs;
    ASSERT_EQ(pairs.size(), 3u);
    // Exact equality is intended: areas 1 and 2 have identical input, so the tie is a real one and
    // the choice between them rests on order alone.
    EXPECT_EQ(pairs[1].linearRatio, pairs[2].linearRatio);
    EXPECT_EQ(pairs[1].volumeRatio, pairs[2].volumeRatio);
    ASSERT_EQ(equal.block->links.getCount(), 1);
    EXPECT_EQ(equal.indexes(0), (Indexes{{0, 1}, {1, 0}}));
}

// The pair records hold one match per neighbouring pair whether parameter 33 is set or not; the
// check against the earlier area comes later, while chains are put together. That is why the
// record counts stay the same and only the number of links changes.
TEST(LinkTask, PreviousAreaDropsAMatchThatFailsAgainstTheChainsPreviousArea)
{
    LinkStone stone;
    // Each photo's area 5 pixels above the next one's, the last two level:
    // neighbours overlap enough, areas two photos apart do not.
    const std::vector<std::vector<LinkSpot>> spots = {
        {{kLinkOrigin, 8, -10}}, {{kLinkOrigin, 8, -5}}, {{kLinkOrigin, 8, 0}}, {{kLinkOrigin, 8, 0}}};
    for (int previous = 0; previous < 2; ++previous) {
        LinkParameters p;
        // A half size of 8 makes areas 17 pixels high. Neighbours 5 pixels apart share 12 rows, a
        // loss of about 0.29, while areas 10 apart share 7 rows, a loss of about 0.59, so a limit
        // of 0.4 lies between the two.
        p.with(19, 0.4).with(33, previous);
        LinkBlock b({-15, -5, 5, 15}, spots);
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        RunLinks(*task);
        ASSERT_EQ(task->records.size(), 3u);
        for (const auto& record : task->records)
            EXPECT_EQ(record.pairs.size(), 1u) << previous;
        // One chain without the check and none with it: photos 1 to 3 do not form a shorter chain
        // on their own either.
        EXPECT_EQ(b.block->links.getCount(), 1 - previous);
    }
}

// The bound is inclusive: an area of 121 pixels passes at 121 and fails at 100. A half size of 5
// gives 2 * 5 + 1 = 11 pixels a side, hence 121.
TEST(LinkTask, SquareMaxBoundsTheAreasANegativeOneActsAs100000)
{
    LinkStone stone;
    struct Case {
        int squareMax;
        int links;
    } cases[] = {{-5, 1}, {100, 0}, {121, 1}};
    for (const Case& c : cases) {
        LinkParameters p;
        p.with(22, c.squareMax);
        LinkBlock b({-5, 5}, {{{kLinkOrigin, 5, 0}}, {{kLinkOrigin, 5, 0}}});  // 121 pixels each
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        RunLinks(*task);
        EXPECT_EQ(b.block->links.getCount(), c.links) << c.squareMax;
    }
}

// Steps the task by hand and compares its counters before and after each step, so that a step
// which grew to do more work at once would be noticed.
TEST(LinkTask, EachStepDoesOneAreaOrOneAreaPair)
{
    LinkStone stone;
    LinkParameters p;
    LinkBlock b({-10, 0, 10},
                {{{kLinkOrigin, 4, -3}, {kLinkOrigin, 4, 3}},
                 {{kLinkOrigin, 6, 0}, {DEVORU(0, 0.3, 0), 4, 0}},
                 {{kLinkOrigin, 6, 0}, {DEVORU(0, -0.3, 0), 4, 0}}});
    std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
    // Counts the areas whose lowest flag bit is set, which the task sets once it has computed an
    // area. The fixed bounds fit because none of the three photos is empty and so none is removed.
    auto computed = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            for (int a = 0; a < 2; ++a)
                n += b.area(i, a)->flags & 1;
        return n;
    };
    int steps = 0, pairSteps = 0, done = 0;
    // The limit keeps a task that never finishes from hanging the test; the assertion on done then
    // fails.
    while (!done && steps < 1000) {
        const int before = computed(), state = task->state, counter = task->areaCounter;
        const int cursor = task->pairCursor;
        done = task->step();
        ++steps;
        EXPECT_LE(computed() - before, 1);
        // State 14 is the matching of area pairs. Only steps that both begin and end in it are
        // checked, since entering or leaving the state resets or abandons the counters. Within it
        // the area counter goes up by one, or becomes 1 when the pair cursor has moved on.
        if (state == 14 && task->state == 14) {
            // One pair, of the same later area or of the next one.
            EXPECT_EQ(task->areaCounter, task->pairCursor == cursor ? counter + 1 : 1);
            ++pairSteps;
        }
    }
    ASSERT_EQ(done, 1);
    EXPECT_EQ(computed(), 6);
    // Six steps at least compute the six areas, and no pair step may double as one of them.
    EXPECT_GE(steps, 6 + pairSteps);
    EXPECT_GT(pairSteps, 0);
    EXPECT_GE(b.block->links.getCount(), 1);
}

// Runs the same spots twice, once in model coordinates and once with stone and photos turned,
// shifted and scaled by 1.7. Links must agree exactly, ratios and spreads to rounding.
TEST(LinkTask, ATurnedShiftedScaledModelGivesTheSameLinksRatiosAndSpreads)
{
    const BASIS placement(SPIN(DEVORU(1, -2, 0.7), 0.8), DEVORU(4, -1, 3), 1.7, 7);
    LinkParameters p;
    p.with(29, 2.0).with(34, 0);
    const std::vector<std::vector<LinkSpot>> spots = {
        {{kLinkOrigin, 5, -2}, {DEVORU(0.2, 0.3, 0.1), 4, 0}},
        {{kLinkOrigin, 6, 1}, {DEVORU(0.2, 0.3, 0.1), 5, 2}},
        {{kLinkOrigin, 5, 0}, {DEVORU(0.2, 0.3, 0.1), 4, -1}, {DEVORU(0.2, 0.3, 0.1), 4, 3}}};
    std::vector<std::vector<Indexes>> links(2);
    std::vector<std::vector<double>> ratios(2), spreads(2);
    for (int placed = 0; placed < 2; ++placed) {
        const BASIS basis = placed ? placement : BASIS();
        LinkStone stone(basis);
        LinkBlock b({-12, 0, 12}, spots, basis);
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        RunLinks(*task);
        for (int l = 0; l < b.block->links.getCount(); ++l) {
            links[placed].push_back(b.indexes(l));
            // The spread is a length and grows with the placement, so it is divided by the scale
            // before comparing. The ratios have no unit and need no such step.
            spreads[placed].push_back(ChainSpread(*b.link(l), basis) / basis.scale);
        }
        for (const auto& record : task->records)
            for (const LINK_TASK::PAIR& pair : record.pairs) {
                ratios[placed].push_back(pair.linearRatio);
                ratios[placed].push_back(pair.volumeRatio);
            }
    }
    // Guards against two empty results agreeing with each other.
    EXPECT_GE(links[0].size(), 2u);
    EXPECT_EQ(links[1], links[0]);
    ASSERT_EQ(ratios[1].size(), ratios[0].size());
    // Values are compared by position, so the placement must not change the order of records and
    // pairs either.
    for (size_t i = 0; i < ratios[0].size(); ++i)
        EXPECT_NEAR(ratios[1][i], ratios[0][i], 1e-7) << i;
    ASSERT_EQ(spreads[1].size(), spreads[0].size());
    for (size_t i = 0; i < spreads[0].size(); ++i) {
        EXPECT_LT(spreads[0][i], 1e6);
        // The tolerance is relative to the spread itself: a spread of 10 may differ by 1e-6.
        EXPECT_NEAR(spreads[1][i], spreads[0][i], 1e-7 * spreads[0][i]) << i;
    }
}

// A first full run counts the steps, then the task is deleted after 0, 1, 2 and so on up to that
// many steps. The empty third photo takes the removal of photos into the range of states tried.
TEST(LinkTask, DeletedInAnyStateItLeavesNothingHeld)
{
    LinkStone stone;
    LinkParameters p;
    p.with(34, 0);
    const std::vector<std::vector<LinkSpot>> spots = {
        {{kLinkOrigin, 4, -3}, {kLinkOrigin, 4, 3}}, {{kLinkOrigin, 6, 0}}, {}, {{kLinkOrigin, 6, 0}}};
    int total = 0;
    {
        LinkBlock b({-10, 0, 5, 10}, spots);
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(b.block, &stone.figure, p.set));
        total = RunLinks(*task);
    }
    for (int stop = 0; stop <= total; ++stop) {
        LinkBlock b({-10, 0, 5, 10}, spots);
        // Taken before the task exists, so that the reference held by the task shows up if its
        // destructor keeps it.
        const int parameterRefs = p.set->references();
        LINK_TASK* task = MakeLinkTask(b.block, &stone.figure, p.set);
        // The task may finish before the count is reached, and it must not be stepped again after
        // returning 1.
        for (int k = 0; k < stop && task->step() != 1; ++k) {
        }
        delete task;
        EXPECT_EQ(p.set->references(), parameterRefs);
        EXPECT_EQ(b.block->references(), 1);
        // Finished links hold references to their photos and areas. They are released first, so
        // that the one reference left on each is the block's own.
        ReleaseCountedList(b.block->links);
        for (int i = 0; i < b.block->photos.getCount(); ++i) {
            EXPECT_EQ(b.photo(i)->references(), 1) << stop;
            for (int a = 0; a < b.photo(i)->areas.getCount(); ++a)
                EXPECT_EQ(b.area(i, a)->references(), 1) << stop;
        }
    }
}

namespace link_task_test {

// An area looking along direction with a box as its grown prism.
DF_AREA* BoxArea(const DEVORU& direction, const DEVORU& centre, const DEVORU& half)
{
    // The cube has its corners at plus and minus 1, so multiplying each coordinate by half gives a
    // box with those half sizes around the centre.
    POLYHEDRON* box = vt_test::MakeCube(1.0);
    for (int i = 0; i < box->vertexCount; ++i) {
        const DEVORU& v = box->vertices[i];
        box->vertices[i] = centre + DEVORU(v.x * half.x, v.y * half.y, v.z * half.z);
    }
    // The side planes still describe the unscaled cube and have to follow the moved vertices.
    box->computeSidePlanes();
    auto* body = new DF_BODY;
    body->addRef();
    body->set(box, centre, BASIS(), true);
    auto* area = new DF_AREA;
    area->addRef();
    area->direction = direction;
    // The reference taken on the body goes with the area; callers end the area with release().
    area->enlargedBody = body;
    return area;
}

// The two lists do not run in parallel: a kind is stored for every report, a value only for
// reports that carry one.
struct PairReport {
    std::vector<int> kinds;
    std::vector<double> values;
};

void RecordReport(int kind, int, const double* value, void* data)
{
    auto* r = static_cast<PairReport*>(data);
    r->kinds.push_back(kind);
    if (value)
        r->values.push_back(*value);
}

}  // namespace link_task_test

TEST(TestAreaPair, ReportsAndVerdictsByCase)
{
    LinkParameters p;
    p.with(19, 0.5).with(20, 0.6);
    const DEVORU x(1, 0, 0), y(0, 1, 0), half(1, 1, 1);
    struct Case {
        const char* what;
        DEVORU dirB;
        DEVORU centreB;  // A is the unit-half box at the origin
        double offset;
        int result;
        // Every test opens with 2 and closes with 1. Kind 3 appears only when the intervals along
        // n meet, 4 when the volume test is reached and 5 when there is a shared volume to judge.
        std::vector<int> kinds;
    } cases[] = {
        // n = z: the boxes' z intervals.
        {"crossing, level", y, DEVORU(0, 0, 0), 0, 1, {2, 3, 4, 5, 1}},
        {"crossing, apart along n", y, DEVORU(0, 0, 3), 0, 0, {2, 1}},
        {"crossing, apart, shift too short", y, DEVORU(0, 0, 3), 0.4, 0, {2, 1}},
        {"crossing, shifted onto it", y, DEVORU(0, 0, 3), 1.5, 1, {2, 3, 4, 5, 1}},
        {"crossing, overlap too small", y, DEVORU(0, 0, 1.5), 0, 0, {2, 3, 1}},
        // Parallel: judged by the volume alone, half shared gives 0.5.
        {"parallel, half shared", x, DEVORU(1, 0, 0), 0, 1, {2, 4, 5, 1}},
        {"parallel, a quarter shared", x, DEVORU(0, 1, 1), 0, 0, {2, 4, 5, 1}},
        {"parallel, apart", x, DEVORU(0, 3, 0), 0, 0, {2, 4, 1}},
    };
    for (const Case& c : cases) {
        DF_AREA* a = BoxArea(x, DEVORU(0, 0, 0), half);
        DF_AREA* b = BoxArea(c.dirB, c.centreB, half);
        PairReport r;
        EXPECT_EQ(TestAreaPair(a, b, p.set, &RecordReport, &r, c.offset, BASIS()), c.result) << c.what;
        EXPECT_EQ(r.kinds, c.kinds) << c.what;
        a->release();
        b->release();
    }
}

// An area is parallel to itself, so there is no normal to project on and kind 3 is missing. The
// offset of 1.0 leaves the loss at zero.
TEST(TestAreaPair, ItselfIsAcceptedWithNoVolumeLossAndWithoutBodiesNothingIs)
{
    LinkParameters p;
    DF_AREA* a = BoxArea(DEVORU(0.6, 0.8, 0), DEVORU(0.2, 0.1, 0), DEVORU(0.3, 0.4, 0.5));
    PairReport r;
    EXPECT_EQ(TestAreaPair(a, a, p.set, &RecordReport, &r, 1.0, BASIS()), 1);
    EXPECT_EQ(r.kinds, (std::vector<int>{2, 4, 5, 1}));
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_NEAR(r.values[0], 0, 1e-9);
    auto* bare = new DF_AREA;
    bare->addRef();
    PairReport none;
    EXPECT_EQ(TestAreaPair(a, bare, p.set, &RecordReport, &none, 0, BASIS()), 0);
    EXPECT_EQ(none.kinds, (std::vector<int>{2, 1}));
    // A missing area is a plain refusal, and the report function may be null as well.
    EXPECT_EQ(TestAreaPair(nullptr, a, p.set, nullptr, nullptr, 0, BASIS()), 0);
    a->release();
    bare->release();
}

// The boxes themselves stay where they are; only the directions go through the placement. They lie
// level along z but 1.9 apart along x, so the turned normal changes the verdict.
TEST(TestAreaPair, TheDirectionsAreTurnedByThePlacementBeforeProjecting)
{
    LinkParameters p;
    // Model directions x and y span n = z, which the placement turns to x.
    SPIN spin;
    spin.setRotation(DEVORU(0, 0, 1), DEVORU(1, 0, 0));
    const BASIS turned(spin, DEVORU(0, 0, 0), 1.0, 1);
    DF_AREA* a = BoxArea(DEVORU(1, 0, 0), DEVORU(0, 0, 0), DEVORU(1, 1, 1));
    DF_AREA* b = BoxArea(DEVORU(0, 1, 0), DEVORU(1.9, 0, 0), DEVORU(1, 1, 1));
    PairReport plain, placed;
    p.with(19, 0.5);
    EXPECT_EQ(TestAreaPair(a, b, p.set, &RecordReport, &plain, 0, BASIS()), 1);
    EXPECT_EQ(TestAreaPair(a, b, p.set, &RecordReport, &placed, 0, turned), 0);
    ASSERT_FALSE(plain.values.empty());
    ASSERT_FALSE(placed.values.empty());
    EXPECT_NEAR(plain.values[0], 0, 1e-12);
    // Along x the intervals [-1, 1] and [0.9, 2.9] share 0.1 of 2, and 1 - 0.05 is 0.95, above the
    // limit of 0.5.
    EXPECT_NEAR(placed.values[0], 0.95, 1e-12);
    a->release();
    b->release();
}

TEST(GrowArea, APixelGrowsIntoItsNineNeighboursAboutTheSameCentre)
{
    DF_AREA source, target;
    auto* box = new Gr_box[2];
    // Edges are inclusive, so a rectangle with equal left and right and equal top and bottom is
    // one pixel.
    box[0] = {10, 20, 10, 20};
    source.rectangles.add(&box[0]);
    GrowArea(&target, source, 1);
    ASSERT_EQ(target.rectangles.getCount(), 9);
    EXPECT_EQ(target.pixelCount, 9);
    EXPECT_EQ(target.centreX, 10);
    EXPECT_EQ(target.centreY, 20);
    for (int i = 0; i < 9; ++i) {
        const Gr_box& r = *static_cast<Gr_box*>(target.rectangles.get(i));
        // The cells come row by row: cell 5 has left 9 + 2 = 11 and top 19 + 1 = 20.
        EXPECT_EQ(r.left, 9 + i % 3);
        EXPECT_EQ(r.top, 19 + i / 3);
        EXPECT_EQ(r.right, r.left);
        EXPECT_EQ(r.bottom, r.top);
    }
    // Two neighbouring pixels share their grown cells.
    box[1] = {11, 20, 11, 20};
    source.rectangles.add(&box[1]);
    GrowArea(&target, source, 1);
    // The columns 9 to 12 in three rows make 12 cells, not 18, and the nine cells of the first
    // call are replaced rather than added to.
    EXPECT_EQ(target.pixelCount, 12);
    EXPECT_EQ(target.rectangles.getCount(), 12);
    EXPECT_EQ(target.centreX, 10.5);
}

TEST(GrowArea, NoRectanglesANegativeRadiusOrAHugeGridLeaveTheTargetAlone)
{
    DF_AREA empty, target;
    // Values that growing would overwrite, so any touch of the target shows.
    target.pixelCount = 7;
    target.centreX = 3;
    GrowArea(&target, empty, 2);
    DF_AREA source;
    auto* box = new Gr_box[1];
    // About 1.1e12 cells. The radius is 0 here, so the size alone must stop it.
    box[0] = {0, 0, 1 << 20, 1 << 20};
    source.rectangles.add(box);
    GrowArea(&target, source, 0);
    // The list holds the pointer, so changing the rectangle in place changes the source. It is now
    // small and valid, which leaves the negative radius as the only reason to refuse.
    box[0] = {4, 4, 6, 6};
    GrowArea(&target, source, -1);
    EXPECT_EQ(target.rectangles.getCount(), 0);
    EXPECT_EQ(target.pixelCount, 7);
    EXPECT_EQ(target.centreX, 3);
}

TEST(CopyDefectChain, HoldsEachPhotoAndAreaOnceMoreInOrder)
{
    // The chain goes first, its photos and areas after it.
    DF_PHOTO photos[2];
    DF_AREA areas[2];
    DF_DEFECT chain;
    for (int i = 0; i < 2; ++i) {
        photos[i].addRef();
        areas[i].addRef();
        // One reference stands for the chain's hold, as adding to its lists takes none; the other
        // keeps the count above zero, because these objects live on the stack and must not be
        // deleted by a release.
        photos[i].addRef();
        areas[i].addRef();
        // Filled in reverse, so that a copy in any order other than the chain's is noticed.
        chain.photos.add(&photos[1 - i]);
        chain.areas.add(&areas[1 - i]);
    }
    DF_DEFECT* copy = CopyDefectChain(chain);
    copy->addRef();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->photos.get(i), chain.photos.get(i));
        EXPECT_EQ(copy->areas.get(i), chain.areas.get(i));
        // Two from the setup and one from the copy, which is given back when the copy goes.
        EXPECT_EQ(photos[i].references(), 3);
        EXPECT_EQ(areas[i].references(), 3);
    }
    copy->release();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(photos[i].references(), 2);
        EXPECT_EQ(areas[i].references(), 2);
    }
}
