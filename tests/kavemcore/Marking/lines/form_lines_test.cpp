// The form lines of a planned diamond on its rough.

#include "Marking/lines/FormLines.h"

#include "LineTestSupport.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/lines/PlaneLines.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace form_lines_test {

using line_test::ExpectNear;
using line_test::Length;
using line_test::Lines;
using line_test::Rough;

// The default brilliant (girdle radius 3, table at z = -0.92 with its
// normal down, culet at z = 2.71) at half size about (0.3, -0.2, 0.1),
// inside a box rough.
class FormLines : public ::testing::Test {
protected:
    FormLines() : rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)))
    {
        diamond.model = MakeDefaultBrilliantModel();
        diamond.setCutName("Round");
        diamond.placement = BASIS(getIdentitySpin(), centre, 0.5, 7);
        const POLYHEDRON& model = *diamond.model;
        DEVORU top = model.vertices[0];
        for (int i = 1; i < model.vertexCount; ++i)
            if (model.vertices[i].z > top.z)
                top = model.vertices[i];
        culet = diamond.placement(top);
    }

    int make(Lines& lines, int mask, int style = 0, double offset = 0)
    {
        PLANE_LINE_OPTIONS options;
        options.style = style;
        return MakeFormLines(lines.set, diamond, *rough, mask, options, offset);
    }

    const DEVORU centre{0.3, -0.2, 0.1};
    DIAMOND_STORAGE diamond;
    DEVORU culet;  // the stone point of the model's culet vertex
    Rough rough;
};

TEST_F(FormLines, MasksWithoutFormsAnswerZeroAndAddNothing)
{
    for (int mask : {0, 1 << 10, 1 << 12, 0x7C00}) {
        Lines lines;
        lines.add(DEVORU(0, 0, 0), DEVORU(1, 0, 0));
        EXPECT_EQ(make(lines, mask), 0) << mask;
        EXPECT_EQ(lines.count(), 1);
    }
}

TEST_F(FormLines, CuletFormIsSolidChevronsAndTicksUnderTheCulet)
{
    // The culet at model (0, 0, 2.71) lies at stone height 1.46; the form
    // is traced up onto the rough's top.
    for (int style : {0, 2}) {
        Lines lines;
        ASSERT_EQ(make(lines, FORM_CULET, style), 1);
        ASSERT_LE(lines.count(), 24);
        ASSERT_EQ(lines.count(), 24);
        const double chevron = 2 * 0.3 * std::sin(0.19634954084936207);
        for (int k = 0; k < 8; ++k) {
            const BURN_LINE& plus = lines[3 * k];
            const BURN_LINE& tick = lines[3 * k + 1];
            const BURN_LINE& minus = lines[3 * k + 2];
            for (const BURN_LINE* line : {&plus, &tick, &minus}) {
                EXPECT_NEAR(line->start.z, 4, 1e-9);
                EXPECT_NEAR(line->end.z, 4, 1e-9);
                ExpectNear(line->surfaceNormal, DEVORU(0, 0, 1));
                ExpectNear(line->beamDirection, DEVORU(0, 0, 1));
            }
            EXPECT_NEAR(Length(plus), chevron, 1e-9);
            EXPECT_NEAR(Length(minus), chevron, 1e-9);
            // The ticks start on the circle of 0.3 mm about the culet.
            EXPECT_NEAR(std::hypot(tick.start.x - culet.x, tick.start.y - culet.y), 0.3, 1e-9);
            if (k % 2)
                EXPECT_NEAR(Length(tick), 0.15, 1e-9) << k;
            else
                EXPECT_GE(Length(tick), 0.15 - 1e-9) << k;
            ExpectNear(plus.end, tick.start);
            ExpectNear(minus.start, tick.start);
        }
    }
}

TEST_F(FormLines, CuletPlaneMarksLieOnTheSidesAtCuletHeight)
{
    Lines lines;
    ASSERT_EQ(make(lines, FORM_CULET_PLANE), 1);
    // Eight main segments with two ticks each.
    ASSERT_EQ(lines.count(), 24);
    for (int i = 0; i < lines.count(); ++i) {
        const BURN_LINE& line = lines[i];
        // Pushed out radially onto a side of the box, at the culet's height.
        const DEVORU middle = (line.start + line.end) * 0.5;
        EXPECT_NEAR(std::max(std::fabs(middle.x), std::fabs(middle.y)), 4, 1e-9);
        EXPECT_NEAR(std::fabs(line.surfaceNormal.x) + std::fabs(line.surfaceNormal.y), 1, 1e-9);
        EXPECT_NEAR(line.beamDirection.z, 0, 1e-9);
        EXPECT_NEAR(middle.z, culet.z, 1e-9);
        // The main segment crosses the direction, drawn out on the sides
        // the diagonal directions meet at 45 degrees; the ticks are upright.
        const bool diagonal = (i / 3) % 2;
        EXPECT_NEAR(Length(line), i % 3 ? 0.05 : diagonal ? 0.2 * std::sqrt(2.0) : 0.2, 1e-9) << i;
        if (i % 3) {
            EXPECT_NEAR(std::fabs(line.end.z - line.start.z), 0.05, 1e-9);
        }
    }
}

TEST_F(FormLines, CuletPlaneMarksTooNearTheDiamondMoveAside)
{
    // The rough's side 0.3 mm beside the culet: the mark of direction 4,
    // which meets it square, has no end farther from the diamond than the
    // clearance plus its length, so it is tried shifted by 4 x 0.06 mm
    // either way, where it clears (without ticks). The diagonal directions
    // 3 and 5 reach that side farther out and keep their marks.
    const double near = culet.y - 0.3;
    Rough tight(MakeBoxPolyhedron(DEVORU(-4, near, -3), DEVORU(4, 4, 4)));
    Lines lines;
    PLANE_LINE_OPTIONS options;
    ASSERT_EQ(MakeFormLines(lines.set, diamond, *tight, FORM_CULET_PLANE, options, 0), 1);
    ASSERT_EQ(lines.count(), 7 * 3 + 2);
    std::vector<double> square;
    for (int i = 0; i < lines.count(); ++i) {
        const BURN_LINE& line = lines[i];
        const DEVORU middle = (line.start + line.end) * 0.5;
        if (std::fabs(middle.y - near) > 1e-9 || std::fabs(line.start.z - line.end.z) > 1e-9 ||
            std::fabs(Length(line) - 0.2) > 1e-9)
            continue;
        EXPECT_NEAR(middle.z, culet.z, 1e-9);
        square.push_back(middle.x - culet.x);
    }
    ASSERT_EQ(square.size(), 2u);
    EXPECT_NEAR(square[0], -0.24, 1e-9);
    EXPECT_NEAR(square[1], 0.24, 1e-9);
}

TEST_F(FormLines, OffsetMovesTheGirdleOutlineOutward)
{
    Lines plain, moved;
    ASSERT_EQ(make(plain, FORM_GIRDLE_CROWN), 1);
    ASSERT_EQ(make(moved, FORM_GIRDLE_CROWN, 0, 0.2), 1);
    ASSERT_EQ(plain.count(), moved.count());
    ASSERT_GE(plain.count(), 16);
    for (int i = 0; i < plain.count(); ++i) {
        // Traced down onto the rough's bottom (the table's side).
        EXPECT_NEAR(plain[i].start.z, -3, 1e-9);
        ExpectNear(plain[i].beamDirection, DEVORU(0, 0, -1));
        // Each end scaled away from the axis by one factor.
        const double ax = plain[i].start.x - centre.x, ay = plain[i].start.y - centre.y;
        const double bx = plain[i].end.x - centre.x, by = plain[i].end.y - centre.y;
        const double factor = std::hypot(moved[i].start.x - centre.x, moved[i].start.y - centre.y) / std::hypot(ax, ay);
        EXPECT_NEAR(moved[i].start.x - centre.x, factor * ax, 1e-9);
        EXPECT_NEAR(moved[i].start.y - centre.y, factor * ay, 1e-9);
        EXPECT_NEAR(moved[i].end.x - centre.x, factor * bx, 1e-9);
        EXPECT_NEAR(moved[i].end.y - centre.y, factor * by, 1e-9);
        // By 0.2 mm (the girdle's small height tilts the facet segments).
        const double reach = std::fabs(ax * by - ay * bx) / std::hypot(bx - ax, by - ay);
        EXPECT_NEAR((factor - 1) * reach, 0.2, 0.002) << i;
    }

    // Style 6 on a girdle outline: single dashed lines.
    Lines dashed;
    ASSERT_EQ(make(dashed, FORM_GIRDLE_CROWN, 6), 1);
    for (int i = 0; i < dashed.count(); ++i)
        EXPECT_LE(Length(dashed[i]), 0.2 + 1e-9);
}

// On a face of the box rough, with its normal.
void ExpectOnTheRough(const BURN_LINE& line)
{
    const DEVORU& n = line.surfaceNormal;
    EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1, 1e-9);
    const double face = n.z > 0.5 ? 4 : n.z < -0.5 ? 3 : 4;
    for (const DEVORU& p : {line.start, line.end})
        EXPECT_NEAR(p | n, face, 1e-9);
}

TEST_F(FormLines, CurvesAndProfilesLieOnTheRoughAroundTheGirdle)
{
    for (int mask : {FORM_CURVE_PAVILION, FORM_CURVE_CROWN, FORM_PROFILE_PAVILION, FORM_PROFILE_CROWN}) {
        SCOPED_TRACE(mask);
        Lines lines;
        ASSERT_EQ(make(lines, mask), 1);
        ASSERT_GE(lines.count(), 8);
        for (int i = 0; i < lines.count(); ++i) {
            ExpectOnTheRough(lines[i]);
            ExpectNear(lines[i].beamDirection, lines[i].surfaceNormal);
        }
        if (mask & (FORM_PROFILE_PAVILION | FORM_PROFILE_CROWN)) {
            // The girdle's edge pushed horizontally: on the upright sides,
            // near the girdle's height.
            for (int i = 0; i < lines.count(); ++i) {
                EXPECT_NEAR(lines[i].surfaceNormal.z, 0, 1e-9);
                EXPECT_NEAR(lines[i].start.z, centre.z, 0.1);
            }
        }
    }
}

TEST_F(FormLines, EveryFormInItsPlace)
{
    // With every bit, the forms come in this order.
    const int groups[] = {
        FORM_CULET | FORM_CULET_PLANE, FORM_GIRDLE_CROWN,          FORM_GIRDLE_PAVILION,    FORM_CURVE_PAVILION,
        FORM_CURVE_CROWN,              FORM_PROFILE_PAVILION,      FORM_PROFILE_CROWN,      FORM_TABLE_PLANE,
        FORM_GIRDLE_PLANE_CROWN,       FORM_GIRDLE_PLANE_MEDIUM,   FORM_GIRDLE_PLANE_PAVILION,
    };
    int all = 0;
    Lines expected;
    for (int mask : groups) {
        all |= mask;
        Lines one;
        EXPECT_EQ(make(one, mask), 1) << mask;
        EXPECT_GT(one.count(), 0) << mask;
        for (int i = 0; i < one.count(); ++i)
            expected.set.lines.add(new BURN_LINE(one[i]));
    }
    Lines lines;
    ASSERT_EQ(make(lines, all), 1);
    ASSERT_EQ(lines.count(), expected.count());
    for (int i = 0; i < lines.count(); ++i) {
        ExpectNear(lines[i].start, expected[i].start);
        ExpectNear(lines[i].end, expected[i].end);
        ExpectNear(lines[i].surfaceNormal, expected[i].surfaceNormal);
    }
}

// The rough and the diamond turned and shifted together: every form turns
// and shifts with them. Curves and profiles are ordered about the stone's
// axes, so they are compared as sets.
TEST_F(FormLines, FormsMoveWithTheStone)
{
    const SPIN turn(DEVORU(0.3, -1, 0.6), 0.7);
    const DEVORU shift(2, -1, 0.5);
    const auto moved = [&](const DEVORU& p) { return turn(p) + shift; };
    const int ordered = FORM_CULET | FORM_CULET_PLANE | FORM_GIRDLE_CROWN | FORM_GIRDLE_PAVILION | FORM_TABLE_PLANE |
                        FORM_GIRDLE_PLANE_CROWN | FORM_GIRDLE_PLANE_MEDIUM | FORM_GIRDLE_PLANE_PAVILION;
    const int around = FORM_CURVE_PAVILION | FORM_CURVE_CROWN | FORM_PROFILE_PAVILION | FORM_PROFILE_CROWN;
    for (int mask : {ordered, around}) {
        Lines still, turned;
        ASSERT_EQ(make(still, mask), 1);
        rough.figure->placed->placement = BASIS(turn, shift, 1, 7);
        diamond.placement = BASIS(turn, moved(centre), 0.5, 7);
        ASSERT_EQ(make(turned, mask), 1);
        rough.figure->placed->placement = BASIS();
        diamond.placement = BASIS(getIdentitySpin(), centre, 0.5, 7);
        ASSERT_EQ(turned.count(), still.count());
        for (int i = 0; i < still.count(); ++i) {
            int match = i;
            if (mask == around) {
                match = -1;
                for (int j = 0; j < turned.count() && match < 0; ++j)
                    if (abs(turned[j].start - moved(still[i].start)) < 1e-9 &&
                        abs(turned[j].end - moved(still[i].end)) < 1e-9)
                        match = j;
                ASSERT_GE(match, 0) << i;
            }
            ExpectNear(turned[match].start, moved(still[i].start));
            ExpectNear(turned[match].end, moved(still[i].end));
            ExpectNear(turned[match].surfaceNormal, turn(still[i].surfaceNormal));
            ExpectNear(turned[match].beamDirection, turn(still[i].beamDirection));
        }
    }
}

TEST_F(FormLines, PlaneFormsAreSectionsAtTheirHeights)
{
    // The table at model z = -0.916, stone 0.1 - 0.458; the girdle planes
    // between the girdle's extremes.
    Lines table, medium;
    ASSERT_EQ(make(table, FORM_TABLE_PLANE), 1);
    ASSERT_EQ(table.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(table[i].start.z, centre.z - 0.5 * 0.91584, 1e-5);
    ASSERT_EQ(make(medium, FORM_GIRDLE_PLANE_MEDIUM, 6), 1);
    // Two dashed sections, 0.05 apart.
    EXPECT_NEAR(std::fabs(medium[0].start.z - medium[medium.count() - 1].start.z), 0.05, 1e-9);
}

TEST(ProjectSegmentAlong, OntoTheSideFacingTheDirectionOrNone)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)), BASIS(getIdentitySpin(), DEVORU(0, 0, 1), 2, 7));
    SIDE_ORDER order;
    BURN_LINE* line = ProjectSegmentAlong(&order, DEVORU(-0.5, 0, 1), DEVORU(0.5, 0, 1.5), DEVORU(0, 1, 0), *rough);
    ASSERT_NE(line, nullptr);
    ExpectNear(line->start, DEVORU(-0.5, 2, 1));
    ExpectNear(line->end, DEVORU(0.5, 2, 1.5));
    ExpectNear(line->beamDirection, DEVORU(0, 1, 0));
    ExpectNear(line->surfaceNormal, DEVORU(0, 1, 0));
    delete line;
    // Nearly along the side it meets (86 degrees off its normal).
    const double tilt = 86 * 0.017453292519943295;
    EXPECT_EQ(ProjectSegmentAlong(&order, DEVORU(1.98, 0, -0.8), DEVORU(1.98, 0.1, -0.8),
                                  DEVORU(std::cos(tilt), 0, std::sin(tilt)), *rough),
              nullptr);
    // Beside the rough.
    EXPECT_EQ(ProjectSegmentAlong(&order, DEVORU(5, 0, 0), DEVORU(5, 1, 0), DEVORU(0, 0, 1), *rough), nullptr);
}

}  // namespace form_lines_test
