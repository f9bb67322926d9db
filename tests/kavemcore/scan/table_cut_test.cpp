// Body outlines in a picture, body silhouettes as a reconstruction set and
// the table cut at the top of the silhouettes.

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "scan/ReconSets.h"
#include "scan/TableCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace table_cut_test {

double HighestZ(const BODY& body)
{
    double z = -1e300;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        z = std::max(z, static_cast<const BODY_VERTEX*>(p)->position.z);
    return z;
}

TEST(BodyOutlinePolygon, ConvexBodyGivesOneClosedChainFromItsLowestVertex)
{
    BODY body;
    MakeOctahedronBody(body, 1);
    const PICTURE_VIEW view{SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(0, 5, -2), 2};
    const auto outline = bodyOutlinePolygon(body, view);
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->count, 5);  // four outline edges, the first point repeated
    EXPECT_EQ(outline->data[0].x, outline->data[4].x);
    EXPECT_EQ(outline->data[0].y, outline->data[4].y);
    // The picture's vertical axis is the turning axis: the lowest vertex
    // (0, 0, -1) comes first, scaled and shifted.
    EXPECT_NEAR(outline->data[0].y, 2 * -1 - 2, 1e-12);
    EXPECT_NEAR(outline->data[0].x, 5, 1e-12);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(outline->data[i].y, outline->data[0].y);
}

TEST(BodyOutlinePolygon, NoFacingSideGivesNone)
{
    BODY empty;
    EXPECT_EQ(bodyOutlinePolygon(empty, {SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1}), nullptr);
}

TEST(BodyProjectionSet, SilhouettePointsStayOnTheBody)
{
    BODY body;
    MakeBoxBody(body, 1, 2, 3);
    double angles[12];
    for (int i = 0; i < 12; ++i)
        angles[i] = i * M_PI / 6;
    const PLANE frame(DEVORU(0, 0, 1), -2.5);
    const auto set = BodyProjectionSet(body, frame, 12, angles);
    ASSERT_EQ(set->count(), 12);
    RECON_SET rs(*set, frame, 0);
    int points = 0;
    for (int i = 0; i < rs.contours.count; ++i)
        for (int j = 0; j < rs.contours.data[i].points.count; ++j) {
            const DEVORU2& p = rs.contours.data[i].points.data[j];
            EXPECT_LE(std::fabs(p.x), std::sqrt(5.0) + 1e-12);
            EXPECT_LE(std::fabs(p.y), 3 + 1e-12);
            ++points;
        }
    EXPECT_GT(points, 0);
}

class TableCut : public ::testing::Test {
protected:
    void TearDown() override
    {
        ReferenceTableWidth() = 0;
        ReferenceTableStep() = 0;
    }
    // A set of one silhouette whose highest point is at 0.5.
    void SetUp() override
    {
        const DEVORU2 points[] = {{0, -1}, {0.8, 0.2}, {0.3, 0.5}, {0, 0.4}};
        set_.contours.data[0].receive(0, 4, points, nullptr, nullptr, nullptr);
    }
    RECON_SET set_{1, PLANE(DEVORU(0, 0, 1), 0)};
};

TEST_F(TableCut, WidthDecidesTheCut)
{
    // The cut face of the cube [-1, 1]^3 at 0.5 is 2 wide.
    struct Case {
        double W, D, top;
    } cases[] = {
        {0, 0, 0.5},          // no reference: the cut stands
        {0.9, 1, 0.5},        // 2 W <= w: the cut stands
        {4.0 / 3, 0.2, 0.6},  // w = 1.5 W: raised by 0.5 D
        {2, 1, 1},            // w = W: dropped
        {3, 1, 1},            // w < W: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        ReferenceTableWidth() = c.W;
        ReferenceTableStep() = c.D;
        BODY cube;
        MakeCubeBody(cube, 1);
        adjustTableCut(set_, cube, 9);
        EXPECT_NEAR(HighestZ(cube), c.top, 1e-12);
        const bool cut = c.top < 1;
        EXPECT_EQ(static_cast<const BODY_SIDE*>(cube.sides.lPtr)->key == 9, cut);
        EXPECT_NEAR(cube.volume(), 4 * (1 + c.top), 1e-9);
    }
}

TEST_F(TableCut, SetWithoutPointsLeavesTheBody)
{
    RECON_SET empty(2, PLANE(DEVORU(0, 0, 1), 0));
    BODY cube;
    MakeCubeBody(cube, 1);
    adjustTableCut(empty, cube, 9);
    EXPECT_EQ(HighestZ(cube), 1);
    EXPECT_EQ(cube.sides.listSize, 6u);
}

}  // namespace table_cut_test
