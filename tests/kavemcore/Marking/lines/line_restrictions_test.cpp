// Splitting lines by a restriction test, the obstacles, and the head tests
// that need no station.

#include "Marking/lines/LineRestrictions.h"

#include "LineTestSupport.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/GroupDefect.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/ReachPasses.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace line_restrictions_test {

using line_test::ExpectNear;
using line_test::Lines;

// The ball obstacle as a test, counting its calls.
struct CountingTest {
    const LINE_OBSTACLE* obstacle;
    // Mutable because the test function receives its context as a pointer to const, yet has to
    // count.
    mutable int calls = 0;
};
// Has the signature SplitLine expects of a restriction test: nonzero lets the line pass, 0 makes
// it fail and be split or flagged.
int Counted(const BURN_LINE& line, const void* context)
{
    const auto* test = static_cast<const CountingTest*>(context);
    ++test->calls;
    return ObstacleClear(line, test->obstacle);
}

TEST(LineRestrictions, SplitLineKeepsPassingAndFlaggedLinesAndCutsFailingOnesAtBisections)
{
    // Covers x from 0.05 to 0.35 on the x axis. The third line, from 0.19 to 0.21, lies wholly
    // inside; it is 0.02 long, below the smallest length of 0.03, so it is flagged after one test
    // instead of being halved.
    const SPHERE_OBSTACLE ball(DEVORU(0.2, 0, 0), 0.15);
    const struct {
        const char* what;
        DEVORU a, b;
        uint32_t flags;
        double smallest;
        int calls;
        uint32_t flagsAfter;
    } cases[] = {
        {"clear of the ball", DEVORU(0, 1, 0), DEVORU(1, 1, 0), 0, 0.03, 1, 0},
        {"already flagged", DEVORU(0, 0, 0), DEVORU(1, 0, 0), 2, 0.03, 0, 2},
        {"short and through the ball", DEVORU(0.19, 0, 0), DEVORU(0.21, 0, 0), 0, 0.03, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines;
        lines.add(c.a, c.b, c.flags);
        auto* line = &lines[0];
        // Empties the array but keeps the line, whose pointer was taken just before, so that
        // SplitLine can append it again and the test can see that it is the same object.
        lines.set.lines.clear();
        CountingTest test{&ball};
        EXPECT_EQ(SplitLine(lines.set.lines, line, 2, c.smallest, &Counted, &test), 1);
        ASSERT_EQ(lines.count(), 1);
        EXPECT_EQ(&lines[0], line) << "appended as it came";
        ExpectNear(lines[0].start, c.a);
        ExpectNear(lines[0].end, c.b);
        // A line that arrives flagged is not tested at all, hence 0 calls in the second case.
        EXPECT_EQ(test.calls, c.calls);
        EXPECT_EQ(lines[0].flags, c.flagsAfter);
    }
}

TEST(LineRestrictions, AFailingFirstPartEndsAsAFlaggedAndAClearPieceMeetingAtABisection)
{
    // The ball covers x up to 0.35 of the unit line along x.
    const SPHERE_OBSTACLE ball(DEVORU(0, 0, 0), 0.35);
    Lines lines;
    lines.add(DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    // Copied before the split, since the line may be replaced by its pieces.
    const DEVORU normal = lines[0].surfaceNormal;
    EXPECT_EQ(SplitLines(lines.set.lines, 2, 0.03, &ObstacleClear, &ball), 2);
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines[0].flags, 2u);
    EXPECT_EQ(lines[1].flags, 0u);
    ExpectNear(lines[0].start, DEVORU(0, 0, 0));
    ExpectNear(lines[1].end, DEVORU(1, 0, 0));
    // The tolerance is 0: both pieces must use the very same cut point, with no gap or overlap
    // between them.
    ExpectNear(lines[0].end, lines[1].start, 0);
    // Halving a unit line with a smallest length of 0.03 reaches 1/32 = 0.03125 and at the finest
    // 1/64, so x times 64 is a whole number. Powers of two are exact in a double, which is why the
    // comparison needs no tolerance.
    const double at = lines[0].end.x * 64;
    EXPECT_EQ(at, std::floor(at)) << "a cut at k / 2^m of the line: " << lines[0].end.x;
    EXPECT_GT(lines[0].end.x, 0.35 - 1.0 / 32);
    EXPECT_LE(lines[0].end.x, 0.35 + 1.0 / 32);
    ExpectNear(lines[1].surfaceNormal, normal);
}

TEST(LineRestrictions, SphereAndPolyhedronObstaclesAndTheirComposite)
{
    // A zero-length segment is its start.
    const SPHERE_OBSTACLE ball(DEVORU(0, 0, 0), 0.1);
    EXPECT_TRUE(ball.hits(DEVORU(0.05, 0, 0), DEVORU(0.05, 0, 0)));
    EXPECT_FALSE(ball.hits(DEVORU(0.5, 0, 0), DEVORU(0.5, 0, 0)));
    // Both ends are far outside, but the segment passes 0.05 from the centre, less than the radius
    // of 0.1.
    EXPECT_TRUE(ball.hits(DEVORU(-1, 0.05, 0), DEVORU(1, 0.05, 0))) << "the middle passes inside";
    EXPECT_FALSE(ball.hits(DEVORU(0.2, 0, 0), DEVORU(1, 0, 0))) << "nearest is the start";

    std::unique_ptr<POLYHEDRON> cube(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    // Scale 2 and a shift of 10 take the cube's x range from -1..1 to 8..12; the margin of 0.1
    // then widens the box to 7.9..12.1.
    const CONFORM placed(getIdentitySpin(), DEVORU(10, 0, 0), 2);
    POLYHEDRON_OBSTACLE block(*cube, placed, 0.1, 1);
    EXPECT_NEAR(block.box[0], 7.9, 1e-12);
    EXPECT_NEAR(block.box[3], 12.1, 1e-12);
    EXPECT_EQ(cube->vertices[0].x, -1) << "the caller's polyhedron stays";
    // Inside the widened box near a corner, yet 0.1 * sqrt(2) from the edge.
    EXPECT_FALSE(block.hits(DEVORU(12.09, 2.09, 0), DEVORU(12.09, 2.09, 0.01)));
    EXPECT_FALSE(block.hits(DEVORU(0, 0, 0), DEVORU(7.9, 0, 0))) << "both at the box face";
    // x = 12.05 is outside the placed cube but 0.05 from its face, within the margin of 0.1.
    EXPECT_TRUE(block.hits(DEVORU(12.05, 0, 0), DEVORU(13, 0, 0))) << "an end within the margin";
    EXPECT_TRUE(block.hits(DEVORU(10, 0, 0), DEVORU(11, 0, 0))) << "inside";
    // The ends lie 3 beyond the faces at y = -2 and y = 2, and neither is near the block. Such a
    // segment counts as a hit, so the splitting goes on to shorter pieces whose ends can decide.
    EXPECT_TRUE(block.hits(DEVORU(10, -5, 0), DEVORU(10, 5, 0))) << "neither end decides: ambiguous";
    POLYHEDRON empty;
    EXPECT_FALSE(POLYHEDRON_OBSTACLE(empty, placed, 0.1, 1).hits(DEVORU(0, 0, 0), DEVORU(1, 0, 0)));

    // Appends its id as a decimal digit when asked, so the number shows which members were asked
    // and in what order. It writes through a pointer because hits is const.
    struct Probe : LINE_OBSTACLE {
        bool answer;
        int* order;
        int id;
        Probe(bool answer, int* order, int id) : answer(answer), order(order), id(id) {}
        bool hits(const DEVORU&, const DEVORU&) const override
        {
            *order = *order * 10 + id;
            return answer;
        }
    };
    int order = 0;
    COMPOSITE_OBSTACLE all;
    all.add(new Probe(false, &order, 1));
    all.add(new Probe(true, &order, 2));
    all.add(new Probe(true, &order, 3));
    EXPECT_TRUE(all.hits(DEVORU(0, 0, 0), DEVORU(1, 0, 0)));
    // 1 answers no, 2 answers yes, and 3 is not asked; had it been, the number would be 123.
    EXPECT_EQ(order, 12) << "members in order, the first hit ends";
}

TEST(LineRestrictions, BeamClearWithoutARoughPassesEveryLine)
{
    const LASER_HEAD_GEOMETRY geometry;
    // The null last member means there is no rough, so even a line reaching a million units out
    // has nothing to block its beam.
    const EXTERNAL_HEAD_TEST test{&geometry, 0, nullptr};
    Lines lines;
    lines.add(DEVORU(1e6, 0, 0), DEVORU(-1e6, 0, 0));
    EXPECT_EQ(BeamClear(lines[0], &test), 1);
}

// The external head on the simulated station: Rx, Hx and Hz with ranges.
class HeadOnStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        load("Rx.Converter= 0 0.01 0\nRx.WorkArea= -200 200\nHx.Converter= 0 0.001 0\n"
             "Hx.WorkArea= -50 50\nHz.Converter= 0 0.001 0\nHz.WorkArea= -20 20\n");
    }
    // Writes a driver file for the given motors and loads it through the command. SetUp has
    // already loaded one set, so a test that calls this again works with its own motors instead.
    void load(const std::string& engine)
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        InstallStationDrivers();
        const std::string file = folder_.write(
            "Drivers.ini", "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + engine + "EndData\nEndDevice\n");
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), const_cast<char*>(file.c_str())};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
    }
    void TearDown() override
    {
        // The engine, the outputs and the line device are set globally, so they are cleared to
        // keep them from the next test.
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
    }
    LASER_HEAD_GEOMETRY geometry;
    vt_test::TempFolder folder_;
};

TEST_F(HeadOnStation, ReachAndIncidenceFollowTheMotorRanges)
{
    Lines lines;
    const DEVORU sideways(1, 0, 0);
    lines.add(DEVORU(10, 0, -0.5), DEVORU(10, 0, 0.5));  // Hx about 12
    lines.add(DEVORU(10, 0, 0), DEVORU(45, 0, 0));       // Hx beyond 50 at the end
    lines[0].surfaceNormal = lines[1].surfaceNormal = sideways;
    const EXTERNAL_HEAD_TEST reach{&geometry, 0, nullptr};
    EXPECT_EQ(ExternalHeadReach(lines[0], &reach), 1);
    // The start at x = 10 is in reach and the end at x = 45 is not; one end out of range is enough
    // to fail the line.
    EXPECT_EQ(ExternalHeadReach(lines[1], &reach), 0);

    // Rx turns the normal by about 90 degrees: the turned y is near the
    // normal's x.
    lines[0].surfaceNormal = DEVORU(std::cos(70 * M_PI / 180), -std::sin(70 * M_PI / 180), 0);
    const EXTERNAL_HEAD_TEST at80{&geometry, std::cos(80 * M_PI / 180), nullptr};
    const EXTERNAL_HEAD_TEST at60{&geometry, std::cos(60 * M_PI / 180), nullptr};
    // The second member of the test is the least cosine allowed. The normal lies about 70 degrees
    // off, cosine 0.342, which is above cos 80 = 0.174 but below cos 60 = 0.5.
    EXPECT_EQ(IncidenceWithin(lines[0], &at80), 1);
    EXPECT_EQ(IncidenceWithin(lines[0], &at60), 0);
    double y = 0;
    ASSERT_EQ(RotatedNormalY(&y, lines[0].surfaceNormal, DEVORU(10, 0, 0), geometry), 1);
    MotorTarget targets[3];
    int count = 0;
    ASSERT_EQ(SolveExternalHead(targets, &count, 3, lines[0].surfaceNormal, DEVORU(10, 0, 0), geometry), 1);
    double rx = 0;
    ASSERT_EQ(FindMotorTarget(targets, count, 1, &rx), 1);
    const DEVORU& n = lines[0].surfaceNormal;
    // Works the turned y out again from the Rx the solver gives, so RotatedNormalY and
    // SolveExternalHead must agree on the angle and its sign.
    EXPECT_NEAR(y, std::sin(rx * M_PI / 180) * n.x + std::cos(rx * M_PI / 180) * n.y, 1e-12) << rx;
    EXPECT_EQ(RotatedNormalY(&y, sideways, DEVORU(700, 0, 0), geometry), 0) << "out of the arms' reach";

    // A rough the beam cannot meet blocks it.
    line_test::Rough far(MakeBoxPolyhedron(DEVORU(500, 500, 500), DEVORU(501, 501, 501)));
    const EXTERNAL_HEAD_TEST beam{&geometry, 0, far.figure.get()};
    EXPECT_EQ(BeamClear(lines[0], &beam), 0);
}

TEST_F(HeadOnStation, SixAxisReachFollowsTheStageRanges)
{
    load("Rx.Converter= 0 0.01 0\nRx.WorkArea= -200 200\nRy.Converter= 0 0.01 0\nRy.WorkArea= -100 100\n"
         "Ox.Converter= 0 0.001 0\nOx.WorkArea= -20 20\nOy.Converter= 0 0.001 0\nOy.WorkArea= -20 20\n"
         "Oz.Converter= 0 0.001 0\nOz.WorkArea= -20 20\n");
    Lines lines;
    lines.add(DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0));
    lines.add(DEVORU(0, 0, 0), DEVORU(0, 0, 200));  // beyond the stage's 20 mm
    // The six-axis test goes by the beam direction, where the external head's test above was given
    // the surface normal.
    for (int i = 0; i < 2; ++i)
        lines[i].beamDirection = DEVORU(0, 0, 1);
    const BASIS stone;
    EXPECT_EQ(SixAxisReach(lines[0], &stone), 1);
    EXPECT_EQ(SixAxisReach(lines[1], &stone), 0);
}

TEST_F(HeadOnStation, TheStandardHeadTurnsAnUnreachableBeamAndKeepsAReachableOne)
{
    load("Rx.Converter= 0 0.01 0\nRx.WorkArea= -200 200\nRy.Converter= 0 0.01 0\nRy.WorkArea= -10 10\n"
         "Ox.Converter= 0 0.001 0\nOx.WorkArea= -20 20\nOy.Converter= 0 0.001 0\nOy.WorkArea= -20 20\n"
         "Oz.Converter= 0 0.001 0\nOz.WorkArea= -20 20\n");
    const BASIS stone;
    // A unit vector halfway between x and z. Ry can turn just 10 degrees either way here, so this
    // beam cannot be reached while the one along x can.
    const DEVORU up(1, 0, 0), steep = DEVORU(1, 0, 1) * std::sqrt(0.5);
    // These two checks confirm the starting conditions; without them the pass could leave both
    // lines alone for the wrong reason.
    ASSERT_EQ(ReachBothEnds(DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0), up, stone), 1);
    ASSERT_EQ(ReachBothEnds(DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0), steep, stone), 0) << "45 degrees of Ry";
    auto* set = new LINE_SET;
    set->lines.add(new BURN_LINE(DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0), up, up));
    set->lines.add(new BURN_LINE(DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0), steep, steep));
    LINE_SET_LIST sets;
    sets.add(set);
    StandardHeadReachPass(sets, stone);
    ASSERT_EQ(set->lines.getCount(), 2);
    const auto& kept = *static_cast<BURN_LINE*>(set->lines.get(0));
    const auto& turned = *static_cast<BURN_LINE*>(set->lines.get(1));
    // A tolerance of 0: a beam that can be reached must be left exactly as it was, not worked out
    // again.
    ExpectNear(kept.beamDirection, up, 0);
    EXPECT_EQ(kept.flags, 0u);
    EXPECT_EQ(turned.flags, static_cast<uint32_t>(BURN_TURNED_BEAM));
    EXPECT_EQ(ReachBothEnds(turned.start, turned.end, turned.beamDirection, stone), 1);
    EXPECT_GT(turned.beamDirection | steep, std::cos(48 * M_PI / 180)) << "the nearest tilt that reaches";
    EXPECT_NEAR(abs(turned.beamDirection), 1, 1e-12);
    // Both lines have length 1 and both count, so a turned beam does not keep a line from being
    // burned.
    EXPECT_DOUBLE_EQ(FinishBurnFlags(sets), 2);
}

TEST(ReachPasses, FinishingFlagsSkipBlockedLinesAndCountTheRest)
{
    const struct {
        uint32_t flags;
        bool skipped;
    } cases[] = {{0, false}, {2, true}, {4, true}, {8, false}, {16, true}, {32, true}, {1024, false}, {1, true}};
    auto* set = new LINE_SET;
    for (const auto& c : cases) {
        auto* line = new BURN_LINE(DEVORU(0, 0, 0), DEVORU(0.5, 0, 0), DEVORU(0, 0, 1), DEVORU(0, 0, 1));
        line->flags = c.flags;
        set->lines.add(line);
    }
    LINE_SET_LIST sets;
    sets.add(set);
    // The lines with flags 0, 8 and 1024 are counted, 0.5 each. Those with 2, 4, 16 or 32 gain bit
    // 1 and are left out, as is the line that came with bit 1 already set.
    EXPECT_DOUBLE_EQ(FinishBurnFlags(sets), 0.5 * 3);
    for (int i = 0; i < set->lines.getCount(); ++i)
        EXPECT_EQ((static_cast<BURN_LINE*>(set->lines.get(i))->flags & 1) != 0, cases[i].skipped) << cases[i].flags;
}

TEST(ReachPasses, ThePlannedDiamondAndTheDefectPointsFlagThePiecesNearThem)
{
    // A brilliant of half size at the origin, a defect point at (0, 20, 0).
    MARKING marking;
    auto* diamond = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    diamond->placement = BASIS(getIdentitySpin(), DEVORU(0, 0, 0), 0.5, 7);
    marking.addDiamond(diamond);
    ASSERT_EQ(marking.diamondCount(), 1);
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 20, 0));
    BAG bag;
    // The bag is given the address of a local object, and it is emptied at the end of the test
    // before either goes out of scope.
    bag.add(&defect, 0);
    std::unique_ptr<COMPOSITE_OBSTACLE> obstacles(MakeMarkingObstacles(marking, &bag));
    // One obstacle for the diamond and one for the defect's single point.
    ASSERT_EQ(obstacles->members.getCount(), 2);

    auto* set = new LINE_SET;
    set->lines.add(new BURN_LINE(DEVORU(-10, 0, 0), DEVORU(10, 0, 0), DEVORU(0, 0, 1), DEVORU(0, 0, 1)));
    set->lines.add(new BURN_LINE(DEVORU(-1, 20, 0), DEVORU(1, 20, 0), DEVORU(0, 0, 1), DEVORU(0, 0, 1)));
    set->lines.add(new BURN_LINE(DEVORU(-1, 40, 0), DEVORU(1, 40, 0), DEVORU(0, 0, 1), DEVORU(0, 0, 1)));
    LINE_SET_LIST sets;
    sets.add(set);
    ObstaclePass(sets, *obstacles);
    // 3 + 3 + 1 pieces: each crossing line is cut into a clear, a flagged and a clear part, which
    // puts the flagged ones at indices 1 and 4.
    ASSERT_EQ(set->lines.getCount(), 7) << "three pieces of each line through an obstacle, the far one whole";
    const auto line = [set](int i) -> const BURN_LINE& { return *static_cast<BURN_LINE*>(set->lines.get(i)); };
    const uint32_t expected[] = {0, 2, 0, 0, 2, 0, 0};
    for (int i = 0; i < set->lines.getCount(); ++i)
        EXPECT_EQ(line(i).flags, expected[i]) << i << " " << line(i).start.x << " " << line(i).end.x;
    // The flagged middle of the first line covers the diamond and its margin.
    EXPECT_LT(line(1).start.x, -0.06);
    EXPECT_GT(line(1).end.x, 0.06);
    EXPECT_GT(line(1).end.x - line(1).start.x, 2 * 0.06);
    EXPECT_LT(line(1).end.x - line(1).start.x, 10);
    // The flagged part around the defect point should begin near x = -0.1; the bisection may place
    // the cut up to 0.03 away from that.
    EXPECT_LT(std::fabs(line(4).start.x + 0.1), 0.03 + 1e-9);
    // The whole lengths are 20, 2 and 2, and the two flagged middles are taken off. The cuts may
    // fall anywhere within the bisection step, because the same measured pieces stand on both
    // sides.
    EXPECT_NEAR(FinishBurnFlags(sets), 20 - (line(1).end.x - line(1).start.x) + 2 - (line(4).end.x - line(4).start.x) + 2,
                1e-9);
    bag.clear();
}

}  // namespace line_restrictions_test
