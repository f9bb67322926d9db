// The placed table plane of a solution's diamond.

#include "RestrictionFixtures.h"
#include "optimise/PlacedTablePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace placed_table_plane_test {

using restriction_fixtures::CubeCut;

// A cube cut whose side 0 is the plane z - 1 = 0.
class TableCut final : public DIAMOND_PRICE {
public:
    // Without sides the table plane cannot be read from the cut itself, so the function under test
    // has to clone it. The clone from cloneSelf has its sides, and the counter tells whether this
    // path was taken.
    explicit TableCut(bool withSides) : DIAMOND_PRICE(polytest::CubeLoops().data())
    {
        if (withSides)
            sides[0].plane = PLANE(DEVORU(0, 0, 1), -1);
        else
            clear();
    }
    int initVertex() override { return 0; }
    int cutKind() override { return 0; }
    DIAMOND_PRICE* cloneSelf() override
    {
        ++clones;
        return new TableCut(true);
    }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int clones = 0;
};

std::unique_ptr<PlacedSolutionRecord> Record(DIAMOND_PRICE* diamond, const SPIN& rotation, const DEVORU& shift,
                                             double scale)
{
    auto record = std::make_unique<PlacedSolutionRecord>();
    record->diamond = diamond;
    record->rotation = rotation;
    record->shift = shift;
    record->scale = scale;
    return record;
}

TEST(PlacedTablePlane, PlacedByScaleAndShift)
{
    for (bool withSides : {true, false}) {
        TableCut cut(withSides);
        const int live = LivePlaneResults();
        // A point at z = 1 goes to 2 * 1 + 1 = 3, so the placed plane is z - 3 = 0.
        PlaneResult* plane = MakePlacedTablePlane(Record(&cut, getIdentitySpin(), DEVORU(0, 0, 1), 2));
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(cut.clones, withSides ? 0 : 1);
        double p[4];
        plane->plane(p);
        EXPECT_DOUBLE_EQ(p[0], 0);
        EXPECT_DOUBLE_EQ(p[1], 0);
        EXPECT_DOUBLE_EQ(p[2], 1);
        EXPECT_DOUBLE_EQ(p[3], -3);
        EXPECT_EQ(plane->factor, 1.0);
        // The result keeps the record it was given, with the original diamond in it, also when the
        // plane was read from a clone.
        EXPECT_EQ(plane->source()->diamond, &cut);
        EXPECT_EQ(LivePlaneResults(), live + 1);
        plane->AddRef();
        plane->Release();
        EXPECT_EQ(LivePlaneResults(), live + 1);
        // The result starts with one reference. The pair of calls above leaves it alive, and this
        // release destroys it.
        plane->Release();
        EXPECT_EQ(LivePlaneResults(), live);
    }
}

TEST(PlacedTablePlane, TheNormalTurnsWithTheRotation)
{
    // A quarter turn about x carries (0, 0, 1) to (0, -1, 0); a point of
    // the placed side satisfies the placed plane.
    TableCut cut(true);
    const SPIN quarter(DEVORU(1, 0, 0), M_PI / 2);
    const DEVORU shift(3, 4, 5);
    PlaneResult* plane = MakePlacedTablePlane(Record(&cut, quarter, shift, 1.5));
    ASSERT_NE(plane, nullptr);
    EXPECT_NEAR(plane->normal.x, 0, 1e-12);
    EXPECT_NEAR(plane->normal.y, -1, 1e-12);
    EXPECT_NEAR(plane->normal.z, 0, 1e-12);
    // The turn takes this point to (0.25, -1, -0.5); scale and shift take it on to (3.375, 2.5,
    // 4.25). The plane is -y + 2.5 = 0, which that point satisfies.
    const DEVORU onSide(0.25, -0.5, 1);
    const DEVORU placed = 1.5 * quarter(onSide) + shift;
    EXPECT_NEAR((plane->normal | placed) + plane->offset, 0, 1e-12);
    plane->Release();
}

TEST(PlacedTablePlane, NoDiamondNoPlane)
{
    EXPECT_EQ(MakePlacedTablePlane(nullptr), nullptr);
    // A record without a diamond is refused in the same way as no record.
    EXPECT_EQ(MakePlacedTablePlane(std::make_unique<PlacedSolutionRecord>()), nullptr);
}

}  // namespace placed_table_plane_test
