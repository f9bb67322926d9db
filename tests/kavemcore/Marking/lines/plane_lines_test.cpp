// Section lines of a plane through a rough, dash styles, ordering around an
// axis and side classes.

#include "Marking/lines/PlaneLines.h"

#include "LineTestSupport.h"
#include "PrintCapture.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace plane_lines_test {

using line_test::ExpectNear;
using line_test::Length;
using line_test::Lines;
using line_test::Rough;

// Captures the engine's print routine for the test's life.
struct Captured {
    // The initialiser runs before the constructor body, so this holds the routine that was in
    // force before SetPrintFunction replaces it. The destructor puts that routine back even when
    // an ASSERT leaves the test early.
    PRINT_FUNCTION previous = GetPrintFunction();
    Captured()
    {
        // The text lives outside this struct and outlasts it, so lines printed in an earlier
        // capture would otherwise be counted here.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~Captured() { SetPrintFunction(previous); }
    const std::string& text() const { return vt_test::CapturedPrint(); }
};

// Turned, shifted and scaled, so that every frame change shows.
BASIS Placement()
{
    // Scale 2 changes plane offsets and lengths, the shift changes offsets, and the turn changes
    // normals. A side looked up in the wrong frame therefore gives a wrong point or normal, which
    // an identity placement would let through.
    return BASIS(SPIN(DEVORU(1, 1, 0.5), 0.4), DEVORU(1, 2, 3), 2, 7);
}

// With keepSideNormals at 0 the beam direction comes from the stroke groups. With 1 each line gets
// its side's normal as the beam direction. The default of 20 degrees is less than the quarter turn
// at a cube corner.
PLANE_LINE_OPTIONS Options(double strokeAngle = 20, int keepSideNormals = 0)
{
    PLANE_LINE_OPTIONS options;
    options.strokeAngle = strokeAngle;
    options.keepSideNormals = keepSideNormals;
    return options;
}

TEST(TracePlaneSection, APlaneThatMissesGivesNoLineAndNoMessage)
{
    Captured print;
    Rough rough(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    Lines lines;
    // A plane holds the points where normal | p + d is 0, so d = -5 puts this one at z = 5, above
    // the box top at z = 1.
    TracePlaneSection(lines.set.lines, *rough, PLANE(DEVORU(0, 0, 1), -5), Options());
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(print.text(), "");
}

// The cube and the octahedron cut at model height 0.5: every line joins two
// corners of the section square and carries the normal of the side whose
// plane holds it.
TEST(TracePlaneSection, SectionSegmentsCarryTheirSideNormals)
{
    // An octahedron face normal has three components of equal size, so each is 1 / sqrt(3) when
    // the length is 1.
    const double r = 1 / std::sqrt(3.0);
    const struct {
        POLYHEDRON* body;
        std::vector<DEVORU> corners;  // model frame
    } cases[] = {
        {MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)),
         {{1, 1, 0.5}, {-1, 1, 0.5}, {-1, -1, 0.5}, {1, -1, 0.5}}},
        {MakeOctahedronPolyhedron(1, 1, 1), {{0.5, 0, 0.5}, {0, 0.5, 0.5}, {-0.5, 0, 0.5}, {0, -0.5, 0.5}}},
    };
    for (const auto& c : cases) {
        Rough rough(c.body, Placement());
        const CONFORM& forward = rough.figure->placed->placement;
        const CONFORM inverse = ~forward;
        Lines lines;
        // The cutting plane is given in the model frame and carried forward, because the tracer
        // works on the placed body. The lines found are taken back with the inverse to compare
        // them with the model corners.
        TracePlaneSection(lines.set.lines, *rough, forward(PLANE(DEVORU(0, 0, 1), -0.5)), Options(20, 1));
        ASSERT_EQ(lines.count(), 4);
        for (int i = 0; i < 4; ++i) {
            const DEVORU a = inverse(lines[i].start), b = inverse(lines[i].end);
            // Each corner adds at most one, even if both ends lie on it. The sum is 2 only if the
            // line joins two different corners; a line shrunk to one corner gives 1.
            int matched = 0;
            for (const DEVORU& corner : c.corners)
                matched += abs(corner - a) < 1e-9 || abs(corner - b) < 1e-9;
            EXPECT_EQ(matched, 2);
            // The midpoint tells which side the line lies on, where an end would belong to two
            // sides. On the cube (1, 1) to (-1, 1) gives m = (0, 1), so the normal is (0, 1, 0).
            // On the octahedron (0.5, 0) to (0, 0.5) gives m = (0.25, 0.25), so the normal is (r,
            // r, r).
            const DEVORU m = (a + b) * 0.5;
            // Cube: the side across the larger coordinate; octahedron: the
            // face of the quadrant.
            const DEVORU normal = c.corners[0].x == 1
                ? (std::fabs(m.x) > std::fabs(m.y) ? DEVORU(m.x > 0 ? 1 : -1, 0, 0) : DEVORU(0, m.y > 0 ? 1 : -1, 0))
                : DEVORU(m.x > 0 ? r : -r, m.y > 0 ? r : -r, r);
            // A normal is a direction: it takes the turn but neither the shift nor the scale, and
            // so keeps length 1.
            ExpectNear(lines[i].surfaceNormal, forward.spin(normal));
            ExpectNear(lines[i].beamDirection, lines[i].surfaceNormal);
            EXPECT_EQ(lines[i].flags, 0u);
        }
        // One closed ring.
        for (int i = 0; i < 4; ++i)
            ExpectNear(lines[i].end, lines[(i + 1) % 4].start);
    }
}

TEST(TracePlaneSection, StrokeAngleGroupsSegmentsUnderOneBeam)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)), Placement());
    const PLANE plane = rough.figure->placed->placement(PLANE(DEVORU(0, 0, 1), -0.5));
    {
        // Angle 0: every change of direction starts a group with the line's
        // own in-plane perpendicular.
        Lines lines;
        TracePlaneSection(lines.set.lines, *rough, plane, Options(0));
        ASSERT_EQ(lines.count(), 4);
        for (int i = 0; i < 4; ++i) {
            // The plane normal and the line's direction are perpendicular unit vectors once the
            // direction is divided by its length, so their product is a unit vector too and can be
            // compared directly.
            const DEVORU own = plane.normal & ((lines[i].end - lines[i].start) / Length(lines[i]));
            ExpectNear(lines[i].beamDirection, own);
            // Perpendicular to the side it lies on, within the plane.
            EXPECT_NEAR(std::fabs(lines[i].beamDirection | lines[i].surfaceNormal), 1, 1e-9);
        }
    }
    {
        // A cone of 100 degrees holds a quarter turn but not a half turn:
        // the second side joins the first's group, the third starts one.
        Lines lines;
        // Around the square the directions turn by 0, 90, 180 and 270 degrees. The angle is
        // measured from the group's first line: 90 fits into 100 and 180 does not. Measured from
        // the preceding line, each turn would be 90 and all four lines would share one group.
        TracePlaneSection(lines.set.lines, *rough, plane, Options(100));
        ASSERT_EQ(lines.count(), 4);
        const DEVORU own0 = plane.normal & ((lines[0].end - lines[0].start) / Length(lines[0]));
        const DEVORU own2 = plane.normal & ((lines[2].end - lines[2].start) / Length(lines[2]));
        ExpectNear(lines[0].beamDirection, own0);
        ExpectNear(lines[1].beamDirection, own0);
        ExpectNear(lines[2].beamDirection, own2);
        ExpectNear(lines[3].beamDirection, own2);
        // Opposite perpendiculars show that the two groups really differ; without this the checks
        // above could pass with one common direction.
        EXPECT_NEAR(own0 | own2, -1, 1e-9);
    }
}

TEST(TracePlaneSection, ASegmentWithoutItsSideIsReportedAndLeftOut)
{
    Captured print;
    POLYHEDRON* cube = MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    // The stored plane of side x = 1 drifts away from its vertices.
    int drifted = -1;
    // The side is found by its normal, so the test does not depend on the order in which the maker
    // numbers the sides.
    for (int i = 0; i < cube->sideCount; ++i)
        if (cube->sides[i].plane.normal.x > 0.5)
            drifted = i;
    ASSERT_GE(drifted, 0);
    // The plane moves from x = 1 to x = 1.5 while the vertices stay. The section still has its
    // segment at x = 1, but no side plane holds it any more.
    cube->sides[drifted].plane.d = -1.5;
    Rough rough(cube);
    Lines lines;
    TracePlaneSection(lines.set.lines, *rough, PLANE(DEVORU(0, 0, 1), -0.5), Options());
    EXPECT_EQ(lines.count(), 3);
    for (int i = 0; i < lines.count(); ++i)
        EXPECT_LT(lines[i].surfaceNormal.x, 0.5);
    const std::string& text = print.text();
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(text.rfind("Not found side for point ", 0), 0u) << text;
    // The reported point is the middle of the lost segment, which runs between (1, -1, 0.5) and
    // (1, 1, 0.5).
    EXPECT_NE(text.find(" (1.000 0.000 0.500)\n"), std::string::npos) << text;
    // The first line break is also the last character, so exactly one message was printed.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(TracePlaneSection, ColouredSidesOnlyKeepsTheirSegments)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    PLACED_POLYHEDRON& placed = *rough.figure->placed;
    // All sides get colour 5 first, then the side facing -y gets 9, so that one side stands out
    // from the body's common colour and only its segment is expected.
    placed.resetColours(5);
    for (int i = 0; i < placed.sideCount(); ++i)
        if (placed.polyhedron->sides[i].plane.normal.y < -0.5)
            placed.setSideColour(i, 9);
    PLANE_LINE_OPTIONS options = Options();
    options.colouredOnly = 1;
    Lines lines;
    TracePlaneSection(lines.set.lines, *rough, PLANE(DEVORU(0, 0, 1), 0), options);
    ASSERT_EQ(lines.count(), 1);
    ExpectNear(lines[0].surfaceNormal, DEVORU(0, -1, 0));
}

// A straight line along x from 0 of the given length.
void AddAlongX(Lines& lines, double from, double length, uint32_t flags = 0)
{
    // The third argument is a length, not an end: from 10 with length 0.5 gives a line to x =
    // 10.5. ExpectPieces takes start and end instead.
    lines.add(DEVORU(from, 0, 0), DEVORU(from + length, 0, 0), flags);
}

void ExpectPieces(const Lines& lines, const std::vector<std::pair<double, double>>& pieces)
{
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop below from
    // reading past the expected pieces.
    ASSERT_EQ(lines.count(), static_cast<int>(pieces.size()));
    for (int i = 0; i < lines.count(); ++i) {
        ExpectNear(lines[i].start, DEVORU(pieces[i].first, 0, 0));
        ExpectNear(lines[i].end, DEVORU(pieces[i].second, 0, 0));
    }
}

TEST(ApplyLineStyle, DashPatternsRunAcrossLinesWithoutMerging)
{
    // The expected pieces follow from dash and gap: style 1 uses 0.05 and 0.3, style 2 uses 0.2
    // and 0.2, style 7 uses 0.5 and 0.5. Dots on one metre start at 0, 0.35 and 0.7; the next, at
    // 1.05, is past the end. In the two-line dash case 0.1 of the dash is used on the first line,
    // so 0.1 is left for 5 to 5.1, and the gap then runs to 5.3.
    const struct {
        const char* what;
        int style;
        std::vector<std::pair<double, double>> lines;  // from, length
        std::vector<std::pair<double, double>> pieces;
    } cases[] = {
        {"dotted metre", 1, {{0, 1}}, {{0, 0.05}, {0.35, 0.4}, {0.7, 0.75}}},
        {"double dotted is dotted", 5, {{0, 1}}, {{0, 0.05}, {0.35, 0.4}, {0.7, 0.75}}},
        // The dash ends with the first line; the gap starts on the next.
        {"dash ends at a line end", 1, {{0, 0.05}, {10, 0.5}}, {{0, 0.05}, {10.3, 10.35}}},
        // A dash over two lines stays two lines.
        {"dash over two lines", 2, {{0, 0.1}, {5, 0.5}}, {{0, 0.1}, {5, 5.1}, {5.3, 5.5}}},
        {"long dashed", 7, {{0, 1.6}}, {{0, 0.5}, {1, 1.5}}},
        {"too short to count", 3, {{0, 1e-7}, {1, 0.2}}, {{1, 1.2}}},
        {"solid", 0, {{0, 1}, {2, 0.5}}, {{0, 1}, {2, 2.5}}},
        {"double solid", 4, {{0, 1}}, {{0, 1}}},
        {"beyond the styles", 9, {{0, 1}}, {{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines source, target;
        for (const auto& line : c.lines)
            AddAlongX(source, line.first, line.second, 4);
        ApplyLineStyle(target.set, source.set, c.style);
        // Styling takes the lines out of the source, whether they were cut into dashes or passed
        // on whole.
        EXPECT_EQ(source.count(), 0);
        ExpectPieces(target, c.pieces);
        for (int i = 0; i < target.count(); ++i) {
            EXPECT_EQ(target[i].flags, 4u);
            ExpectNear(target[i].surfaceNormal, DEVORU(0, 0, 1));
        }
    }
}

TEST(DashLines, PatternsWithoutAForwardWalkLeaveLinesSolid)
{
    // None of these pairs can step along a line: a dash of 0 burns nothing, 0.05 with a gap of
    // -0.1 moves back by 0.05 each period, and NaN makes every ordered comparison false, so a
    // plain "less than zero" test would not catch it.
    for (const auto& pattern : {std::make_pair(0.0, 0.3), std::make_pair(0.05, -0.1), std::make_pair(std::nan(""), 0.2)}) {
        Lines source, target;
        AddAlongX(source, 0, 1);
        DashLines(target.set, source.set, pattern.first, pattern.second);
        ExpectPieces(target, {{0, 1}});
    }
    // No gap: one dash after another.
    Lines source, target;
    AddAlongX(source, 0, 0.25);
    DashLines(target.set, source.set, 0.1, 0);
    // The last dash is cut at the line's end: 0.25 holds two dashes of 0.1 and a rest of 0.05.
    // Touching dashes are not joined.
    ExpectPieces(target, {{0, 0.1}, {0.1, 0.2}, {0.2, 0.25}});
}

TEST(ApplyLineStyle, EveryCallStartsWithADash)
{
    Lines source, target;
    AddAlongX(source, 0, 0.1);
    ApplyLineStyle(target.set, source.set, 1);
    AddAlongX(source, 1, 0.1);
    ApplyLineStyle(target.set, source.set, 1);
    // The first call stops 0.05 into a gap of 0.3. If that state carried over, the second line of
    // 0.1 would lie wholly in the gap and give nothing. The target keeps the piece from the first
    // call.
    ExpectPieces(target, {{0, 0.05}, {1, 1.05}});
}

TEST(AddPlaneLines, DoubleDashedGivesTwoDashedSectionsApart)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    PLANE_LINE_OPTIONS options = Options();
    options.style = 6;
    Lines lines;
    AddPlaneLines(lines.set, *rough, PLANE(DEVORU(0, 0, 1), 0), options);
    // First the plane moved by +w/2 in offset (z = -0.025), then the other.
    double dashed[2] = {0, 0};
    // The index moves from 0 to 1 once and never back, so the check below also fixes the order: a
    // piece at z = -0.025 after one at 0.025 fails.
    int section = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const double z = lines[i].start.z;
        if (section == 0 && z > 0)
            section = 1;
        EXPECT_NEAR(z, section ? 0.025 : -0.025, 1e-9);
        EXPECT_NEAR(lines[i].end.z, z, 1e-9);
        // Pieces may be shorter than the dash of 0.2, because a dash running round a corner is
        // split there.
        EXPECT_LE(Length(lines[i]), 0.2 + 1e-9);
        dashed[section] += Length(lines[i]);
    }
    EXPECT_EQ(section, 1);
    // Half of each perimeter of 8 is burned.
    EXPECT_NEAR(dashed[0], 4, 1e-9);
    // The perimeter of 8 holds 20 whole periods of 0.4 with a dash of 0.2 in each, which gives 4.
    EXPECT_NEAR(dashed[1], 4, 1e-9);

    // Here an unknown style gives no lines at all, while ApplyLineStyle passes lines on solid for
    // a style beyond its range.
    for (int style : {8, -1}) {
        Lines none;
        options.style = style;
        AddPlaneLines(none.set, *rough, PLANE(DEVORU(0, 0, 1), 0), options);
        EXPECT_EQ(none.count(), 0) << style;
    }
}

TEST(AddLinesAroundAxis, LinesGoByDecreasingAngleAboutTheAxis)
{
    // About z the frame is u = y, v = -x: the angle of (x, y) is atan2(y, -x).
    Lines source, target;
    // A centre off the origin shows that the angle is taken about the given axis point and not
    // about the origin.
    const DEVORU centre(5, 5, 0);
    // In this order the angles are -90, 0, 180 and 90 degrees, so the sorted order 180, 90, 0, -90
    // differs from the input at every place. The line at 180 sits at the end of the atan2 range;
    // read as -180 it would come last.
    const DEVORU at[] = {{0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const DEVORU& p : at)
        source.add(centre + p - DEVORU(0, 0, 0.1), centre + p + DEVORU(0, 0, 3));
    AddLinesAroundAxis(target.set, source.set, DEVORU(0, 0, 1), centre, 0, 0);
    EXPECT_EQ(source.count(), 0);
    ASSERT_EQ(target.count(), 4);
    const DEVORU expected[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(target[i].start, centre + expected[i] - DEVORU(0, 0, 0.1));

    // Two lines are styled as they come.
    Lines two, styled;
    // These two have angles -90 and 180, so sorting would swap them. The first styled piece at
    // at[0] shows that two lines keep their order.
    two.add(centre + at[0], centre + at[0] + DEVORU(0, 0, 1));
    two.add(centre + at[2], centre + at[2] + DEVORU(0, 0, 1));
    AddLinesAroundAxis(styled.set, two.set, DEVORU(0, 0, 1), centre, 2, 0);
    // The dash pattern runs on from one line to the next. The first line of length 1 gets dashes
    // at 0, 0.4 and 0.8, the second starts inside a gap and gets them at 0.2 and 0.6: five pieces,
    // where a fresh start on each line would give six.
    ASSERT_EQ(styled.count(), 5);
    ExpectNear(styled[0].start, centre + at[0]);
}

TEST(ClassifySides, NeighboursOfTheZeroClassDoubleAndStay)
{
    POLYHEDRON* cube = MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    Rough rough(cube);
    const double c = 0.5;
    std::vector<int> values(cube->sideCount);
    ClassifySides(values.data(), *cube, &c, SideOrientationClass);
    const DEVORU n0 = cube->sides[0].plane.normal;
    for (int i = 0; i < cube->sideCount; ++i) {
        const double x = cube->sides[i].plane.normal | n0;
        // On the cube the four sides around side 0 have class 0. Side 0 and the side opposite
        // touch them, so their classes 1 and -1 double to 2 and -2.
        EXPECT_EQ(values[i], x > 0.5 ? 2 : x < -0.5 ? -2 : 0) << i;
    }

    // The tested classes with 2 already given stay 2; class 0 stays 0.
    const auto given = [](int side, const POLYHEDRON&, const void*) { return side == 0 ? 2 : side == 1 ? 0 : 1; };
    ClassifySides(values.data(), *cube, nullptr, given);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 0);
    for (int i = 2; i < cube->sideCount; ++i) {
        bool touchesOne = false;
        for (int b = 0; b < cube->boneCount; ++b) {
            const POLY_BONE& bone = cube->bones[b];
            // A bone is an edge with a side on either hand, and a side may be stored as the first
            // or the second of them, so both orders are tested.
            touchesOne |= (bone.firstSide == i && bone.secondSide == 1) || (bone.secondSide == i && bone.firstSide == 1);
        }
        EXPECT_EQ(values[i], touchesOne ? 2 : 1) << i;
    }

    // The first plane matches no cube side and the second is copied from side 3, so the search has
    // to go past the first entry of the list.
    const PLANE planes[] = {PLANE(DEVORU(7, 0, 0), 1), cube->sides[3].plane};
    const PLANE_LIST list{planes, 2};
    for (int i = 0; i < cube->sideCount; ++i)
        EXPECT_EQ(SideNotAmongPlanes(i, *cube, &list), i == 3 ? 0 : 1);
}

}  // namespace plane_lines_test
