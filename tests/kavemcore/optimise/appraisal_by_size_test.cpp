// Appraisal-by-size tables and models grown by a distance.

#include "optimise/AppraisalBySize.h"
#include "scan/OffsetModels.h"

#include "../Diamond/DiamondTestSupport.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace appraisal_by_size_test {

// Prices per carat by rounded mass: bands of (from mass, price per carat),
// times a factor; the price is the level times the rounded mass.
class BandAppraiser : public dtest::TestAppraiser {
public:
    explicit BandAppraiser(std::vector<std::pair<double, double>> bands, double factor = 1)
        : dtest::TestAppraiser("bands"), bands_(std::move(bands)), factor_(factor)
    {
    }
    double pricePerCarat(DIAMOND_PRICE* diamond) override
    {
        const double m = diamond->roundedMass();
        double perCarat = 0;
        // The last band reached wins, so the bands must be listed by rising mass. With {0, 1000}
        // and {0.5, 1500}, a mass of 0.5 gives 1500 and 0.49 gives 1000; a mass below the first
        // band gives 0. The 1e-9 keeps a mass that rounding left just under a break in the upper
        // band.
        for (const auto& [from, value] : bands_)
            if (m >= from - 1e-9)
                perCarat = value;
        return perCarat * factor_;
    }
    double price(DIAMOND_PRICE* diamond) override { return pricePerCarat(diamond) * diamond->roundedMass(); }

private:
    std::vector<std::pair<double, double>> bands_;
    double factor_;
};

struct PricedCube {
    explicit PricedCube(DiamondAppraiser& appraiser, double mass = 1.0)
    {
        // The appraiser is handed over by address, so the tests declare it before the cube and it
        // is destroyed after it.
        model.setPriceSource(&appraiser);
        model.recalculate();
        model.restoreMass(mass);
        model.invalidate("All");
    }
    dtest::CubeModel model;
};

std::vector<double> Sizes(const AppraisalBySizeTable2& table)
{
    // Copies entries 1 to count(), leaving out the 0 in front and the 1e100 behind that close the
    // outer brackets. Index i here is therefore index i + 1 in the table.
    return std::vector<double>(table.sizes() + 1, table.sizes() + 1 + table.count());
}

TEST(AppraisalBySizeTable, AListWithoutBreaksHasOneBracket)
{
    BandAppraiser flat({{0, 1000}});
    PricedCube cube(flat);
    std::unique_ptr<AppraisalBySizeTable2, void (*)(AppraisalBySizeTable2*)> table(
        MakeAppraisalBySizeTable2(cube.model), DeleteAppraisalBySizeTable2);
    ASSERT_EQ(table->count(), 1);
    EXPECT_NEAR(table->sizes()[1], 0.01, 1e-12);
    EXPECT_EQ(table->sizes()[0], 0.0);
    EXPECT_EQ(table->sizes()[2], 1e100);
    // 0.005 lies below the first sample at 0.01 and must still get the flat level.
    for (double m : {0.005, 0.3, 7.0, 250.0})
        EXPECT_NEAR(table->priceAt(m), 1000 * m, 1e-9) << m;

    // The first variant holds the same arrays.
    std::unique_ptr<AppraisalBySizeTable, void (*)(AppraisalBySizeTable*)> first(
        MakeAppraisalBySizeTable(cube.model), DeleteAppraisalBySizeTable);
    ASSERT_EQ(first->count(), 1);
    // With a single level, the entries on both sides of it repeat it, so a lookup outside the
    // samples finds the same price per carat.
    EXPECT_EQ(first->perCarat()[0], first->perCarat()[1]);
    EXPECT_EQ(first->perCarat()[2], first->perCarat()[1]);
    // Both delete functions must accept null.
    DeleteAppraisalBySizeTable(nullptr);
    DeleteAppraisalBySizeTable2(nullptr);
}

TEST(AppraisalBySizeTable, BracketsBlendIntoTheNextLevelAtEachBreak)
{
    BandAppraiser bands({{0, 1000}, {0.5, 1500}, {1.0, 3000}});
    PricedCube cube(bands);
    AppraisalBySizeTable2 table(cube.model);
    ASSERT_EQ(table.count(), 3);
    EXPECT_NEAR(table.sizes()[2], 0.5, 1e-12);
    EXPECT_NEAR(table.sizes()[3], 1.0, 1e-12);
    EXPECT_NEAR(table.perCarat()[0], 1000, 1e-9);

    // Below the first break: the first level.
    EXPECT_NEAR(table.priceAt(0.004), 0.004 * 1000, 1e-12);
    // Bracket 0 runs from 0 to the first sample at 0.01.
    EXPECT_EQ(table.cursor(), 0);
    // Blend half width min(0.05, 0.49 / 4, 0.5 / 4) = 0.05: plain up to
    // 0.9, half way at 0.95, the next level at the break.
    EXPECT_NEAR(table.priceAt(0.9), 0.9 * 1500, 1e-9);
    // Half way through the zone from 0.9 to 1.0 the level is (1500 + 3000) / 2 = 2250.
    EXPECT_NEAR(table.priceAt(0.95), 0.95 * 2250, 1e-9);
    EXPECT_NEAR(table.priceAt(1.0 - 1e-12), 3000 * (1.0 - 1e-12), 1e-6);
    EXPECT_NEAR(table.priceAt(1.0), 3000, 1e-9);
    // Continuous across the break, rising inside the zone.
    double last = 0;
    // The price climbs from 1350 at 0.9 to 3000 at 1.0, and the last steps check that it does not
    // drop on passing the break.
    for (double m = 0.9; m < 1.001; m += 0.001) {
        const double p = table.priceAt(m);
        EXPECT_GE(p, last - 1e-9) << m;
        last = p;
    }
    // Above the last break: the last level.
    EXPECT_NEAR(table.priceAt(80.0), 80 * 3000, 1e-6);
}

TEST(AppraisalBySizeTable, AboveSixCaratsTheSampleAfterABreakJumpsATenth)
{
    BandAppraiser bands({{0, 1000}, {6.0, 2000}, {6.05, 2500}, {6.3, 3000}});
    PricedCube cube(bands);
    AppraisalBySizeTable2 table(cube.model);
    const std::vector<double> sizes = Sizes(table);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_NEAR(sizes[1], 6.0, 1e-9);
    // 6.05 is not sampled: the next sample is 6.10, with its level.
    EXPECT_NEAR(sizes[2], 6.1, 1e-9);
    // The table's index is one ahead of the copied list, so perCarat()[3] is the level that starts
    // at sizes[2], the 6.1 sample.
    EXPECT_NEAR(table.perCarat()[3], 2500, 1e-6);
    EXPECT_NEAR(sizes[3], 6.3, 1e-9);
}

TEST(AppraisalBySizeTable, TheCursorAnswersAsAFreshTableInAnyOrder)
{
    // The breaks at 0.3 and 0.31 make a very narrow bracket: a quarter of its 0.01 width is
    // 0.0025, well under the 0.05 cap on the blend half width.
    BandAppraiser bands({{0, 900}, {0.3, 1000}, {0.31, 1200}, {0.7, 1600}, {1.0, 2500}, {2.0, 4000}});
    PricedCube cube(bands);
    AppraisalBySizeTable2 warm(cube.model);
    // The fixed seed repeats the same masses from run to run, so a failure can be reproduced.
    std::mt19937 random(240);
    std::uniform_real_distribution<double> mass(0.0, 3.0);
    for (int i = 0; i < 400; ++i) {
        const double m = mass(random);
        // A new table has no earlier lookup behind it, so a difference from warm means that the
        // cursor's old position leaked into the price.
        AppraisalBySizeTable2 fresh(cube.model);
        EXPECT_DOUBLE_EQ(warm.priceAt(m), fresh.priceAt(m)) << m;
        const double* s = warm.sizes();
        // After a lookup the cursor marks the bracket that holds m, with the lower end included
        // and the upper end excluded.
        EXPECT_LE(s[warm.cursor()], m);
        EXPECT_LT(m, s[warm.cursor() + 1]);
    }
}

TEST(AppraisalBySizeTable, TheModelFormTakesTheLevelsOfTheModelAsked)
{
    BandAppraiser bands({{0, 1000}, {0.5, 1500}, {1.0, 3000}});
    BandAppraiser dearer({{0, 1000}, {0.5, 1500}, {1.0, 3000}}, 2.0);
    PricedCube cube(bands);
    AppraisalBySizeTable2 table(cube.model);
    PricedCube other(dearer, 0.7);
    // 0.7 is below the blend zone that starts at 0.9, so the price uses one level, the other
    // model's 1500 x 2 = 3000.
    EXPECT_NEAR(table.priceOf(other.model), 0.7 * 3000, 1e-6);
    // The re-priced level stays; the next one is untouched outside the blend.
    EXPECT_NEAR(table.perCarat()[2], 3000, 1e-6);
    // Equal to the entry before it by coincidence: this is still the 3000 of the undoubled list,
    // while entry 2 is the doubled 1500. Check it before the next priceOf, which overwrites it.
    EXPECT_NEAR(table.perCarat()[3], 3000, 1e-6);
    PricedCube blended(dearer, 0.95);
    // Inside the zone both levels come from the model asked: half way between 3000 and 6000 is
    // 4500.
    EXPECT_NEAR(table.priceOf(blended.model), 0.95 * 4500, 1e-6);
    EXPECT_NEAR(table.perCarat()[3], 6000, 1e-6);
}

// A cube of edge `size` centred on the origin.
class CentredCube : public dtest::CubeModel {
public:
    int initVertex() override
    {
        const double h = size() / 2;
        // The base must fill the corners first; the shift by half an edge then moves the centre of
        // its cube onto the origin.
        dtest::CubeModel::initVertex();
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = vertices[i] - DEVORU(h, h, h);
        return 1;
    }
};

// The least and largest coordinates over every vertex.
std::pair<DEVORU, DEVORU> Bounds(const POLYHEDRON& body)
{
    // Starts inverted so that the first vertex replaces both ends; a body without vertices returns
    // lo above hi.
    DEVORU lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (int i = 0; i < body.vertexCount; ++i) {
        const DEVORU& v = body.vertices[i];
        lo = DEVORU(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = DEVORU(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    return {lo, hi};
}

TEST(ModelAtOffset, EverySideOfAConvexModelMovesByTheDistance)
{
    // Covers growing, no change and shrinking.
    for (double x : {0.25, 0.0, -0.25}) {
        CentredCube cube;
        cube.recalculate();
        const double h = cube.size() / 2;
        std::unique_ptr<POLYHEDRON> grown(ModelAtOffset(cube, x));
        ASSERT_NE(grown, nullptr) << x;
        // Eight corners mean that the moved sides meet in sharp corners, with no extra facets
        // along the edges.
        ASSERT_EQ(grown->vertexCount, 8) << x;
        const auto [lo, hi] = Bounds(*grown);
        // Negating the low ends turns the six sides into distances from the origin, each expected
        // at h + x.
        for (double c : {hi.x, hi.y, hi.z, -lo.x, -lo.y, -lo.z})
            EXPECT_NEAR(c, h + x, 1e-9) << x;
        EXPECT_NEAR(grown->volume(), std::pow(2 * (h + x), 3), 1e-6) << x;
    }
}

TEST(ModelAtOffset, APlacedModelIsGrownInItsUnitsAndMoved)
{
    CentredCube cube;
    cube.recalculate();
    const double h = cube.size() / 2;
    BASIS basis;
    basis.shift = DEVORU(10, 0, 0);
    // The distance 0.5 is divided by this scale before growing, which gives 0.25 in model units,
    // and the placement then doubles it back. With h = 1, the high x side lands at 10 + 2 x 1.25 =
    // 12.5.
    basis.scale = 2.0;
    std::unique_ptr<POLYHEDRON> placed(PlacedModelAtOffset(cube, &basis, 0.5));
    ASSERT_NE(placed, nullptr);
    const auto [lo, hi] = Bounds(*placed);
    EXPECT_NEAR(hi.x, 10 + 2 * (h + 0.25), 1e-9);
    EXPECT_NEAR(lo.x, 10 - 2 * (h + 0.25), 1e-9);
    EXPECT_NEAR(hi.y, 2 * (h + 0.25), 1e-9);
    // The identity basis leaves the model where it is.
    const BASIS identity;
    std::unique_ptr<POLYHEDRON> same(PlacedModelAtOffset(cube, &identity, 0.5));
    ASSERT_NE(same, nullptr);
    // At scale 1 the distance is not divided, so the side moves by the full 0.5.
    EXPECT_NEAR(Bounds(*same).second.x, h + 0.5, 1e-9);
}

}  // namespace appraisal_by_size_test
