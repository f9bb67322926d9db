/*
 * Checks which search directions are built from a parameter list, in what order, and how far one
 * step changes parameters and placement. The tests hand ids and values to a shared builder, then
 * read each direction back through its per-parameter components, its arity and the placement it
 * moves. Order matters, because the expectations address directions by index: single steps first,
 * then combined pairs, then the shifted crown steps. Components come back as a quarter of the full
 * step, so expected tables are written in full steps and divided by four before comparison.
 */
#include "optimise/SearchDirections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace search_directions_test {

// Seventy degrees in radians, the full single step expected for the crown and pavilion angles;
// component() then reports a quarter of it, about 0.305.
constexpr double kSeventy = 1.2217304763960306;

// Entry i of values belongs to parameter i of list, and component(i) of a direction uses the same
// index.
struct Built {
    ParameterList list;
    std::vector<double> values;
    SearchDirectionList directions;
};

// The result of add is not looked at and a value is pushed regardless, so the ids passed in must
// be distinct to keep values and list aligned. The ratio a / d sets how far the shifted crown
// steps move the placement, 0.5 by default.
void Build(Built& b, const std::vector<std::pair<int, double>>& parameters, double a = 2.0, double d = 4.0)
{
    for (const auto& [id, value] : parameters) {
        b.list.add(id, nullptr);
        b.values.push_back(value);
    }
    BuildSearchDirections(b.directions, b.list, b.values.data(), a, d, BASIS());
}

// Components of direction k over all parameters.
std::vector<double> Components(const Built& b, size_t k)
{
    std::vector<double> out;
    for (int i = 0; i < b.list.count(); ++i)
        out.push_back(b.directions[k]->component(i));
    return out;
}

// Adds f to the tangent of the angle and returns the resulting change of angle times 100. The same
// f gives a smaller change on a steeper crown, so the expected step depends on the current value.
double CrownStep(double crown, double f)
{
    return (std::atan(std::tan(crown) + f) - crown) * 100;
}

double PavilionStep(double pavilion)
{
    return (std::atan(std::tan(pavilion) + 0.02) - pavilion) * 100;
}

void ExpectComponents(const std::vector<double>& got, const std::vector<double>& want, size_t k)
{
    // The sizes must agree before the loop indexes want by got's length; a mismatch leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12) << "direction " << k << " parameter " << i;
}

}  // namespace search_directions_test

using namespace search_directions_test;

TEST(ParameterLists, AddRefusesTheSameIdAndName)
{
    ParameterList list;
    const char* table = "Table";
    EXPECT_EQ(list.add(7, table), 0);
    EXPECT_EQ(list.add(7, table), -1);
    // A null name makes a different entry from the same id with a name, so it gets the next index
    // instead of -1.
    EXPECT_EQ(list.add(7, nullptr), 1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.name(0), table);
    // An index past the two entries yields id 0.
    EXPECT_EQ(list.id(5), 0);
}

TEST(SearchDirectionSets, TableOnlyGivesTwoQuarterSteps)
{
    Built b;
    Build(b, {{7, 0.55}});
    ASSERT_EQ(b.directions.size(), 2u);
    EXPECT_EQ(b.directions[0]->component(0), -0.25);
    EXPECT_EQ(b.directions[1]->component(0), 0.25);
    EXPECT_EQ(b.directions[0]->arity(), 1);
}

TEST(SearchDirectionSets, BrilliantListInOrder)
{
    const double crown = 0.6, pavilion = 0.72, table = 0.56;
    Built b;
    Build(b, {{3, crown}, {4, pavilion}, {7, table}, {2, 0.03}});
    ASSERT_EQ(b.directions.size(), 22u);
    // The crown offset grows with the table: 0.02 / (1 - 0.56) is about 0.0455, which makes B
    // about 3.03, while F is about 1.12. Direction 8 therefore has components of about -0.76 and
    // 0.27 after quartering.
    const double B = CrownStep(crown, 0.02 / (1 - table)), F = PavilionStep(pavilion), s = kSeventy;
    const std::vector<std::vector<double>> want = {
        {-s, 0, 0, 0}, {s, 0, 0, 0}, {0, -s, 0, 0}, {0, s, 0, 0}, {0, 0, -1, 0}, {0, 0, 1, 0},
        {0, 0, 0, -1}, {0, 0, 0, 1},
        // crown with shift against the pavilion
        {-B, 0.95 * F, 0, 0}, {-B, 1.05 * F, 0, 0}, {B, -0.95 * F, 0, 0}, {B, -1.05 * F, 0, 0},
        // crown against the girdle
        {-1.05 * B, 0, 0, 1}, {-0.95 * B, 0, 0, 1}, {1.05 * B, 0, 0, -1}, {0.95 * B, 0, 0, -1},
        // pavilion against the girdle
        {0, -1.05 * F, 0, 1}, {0, -0.95 * F, 0, 1}, {0, 1.05 * F, 0, -1}, {0, 0.95 * F, 0, -1},
        // shifted crown
        {-B, 0, 0, 0}, {B, 0, 0, 0}};
    for (size_t k = 0; k < want.size(); ++k) {
        std::vector<double> quartered = want[k];
        for (double& v : quartered)
            v /= 4;
        ExpectComponents(Components(b, k), quartered, k);
    }
    // A shifted crown step counts as two and a plain step as one, so crown with pavilion gives 3,
    // while the girdle pairs combine two plain steps and give 2.
    const int arities[22] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (size_t k = 0; k < 22; ++k)
        EXPECT_EQ(b.directions[k]->arity(), arities[k]) << k;
    // The shifted crown steps move the diamond along its axis by a / b
    // (1.001919 x 2 / 4 per unit length), the negative step downwards.
    const BASIS moved = b.directions[20]->movePlacement(BASIS(), 1.0);
    EXPECT_NEAR(moved.shift.z, -1.001919 * 0.5, 1e-12);
    EXPECT_NEAR(b.directions[21]->movePlacement(BASIS(), 1.0).shift.z, 1.001919 * 0.5, 1e-12);
    // A combined direction carries the shift of its crown part, and the shift grows linearly with
    // the length: 1.001919 x 0.5 x 2.
    EXPECT_NEAR(b.directions[8]->movePlacement(BASIS(), 2.0).shift.z, -1.001919, 1e-12);
}

TEST(SearchDirectionSets, CrownHeightUsesThePlainPairs)
{
    Built b;
    Build(b, {{38, 0.15}, {2, 0.03}});
    // 4 single steps, two crown-girdle pairs, two shifted crown steps.
    ASSERT_EQ(b.directions.size(), 8u);
    // With a crown height instead of an angle the full step is 1, and there are no 0.95 and 1.05
    // variants of the pair.
    ExpectComponents(Components(b, 4), {-0.25, 0.25}, 4);
    ExpectComponents(Components(b, 5), {0.25, -0.25}, 5);
    ExpectComponents(Components(b, 6), {-0.25, 0}, 6);
}

TEST(SearchDirectionSets, WideTableKeepsTheCrownOffset)
{
    // Dividing by 1 - table would raise the offset to 2 at 0.99 and make it negative at 1.5; the
    // expected step keeps the plain 0.02 for both.
    for (double table : {0.99, 1.5}) {
        Built b;
        Build(b, {{3, 0.6}, {7, table}});
        ASSERT_EQ(b.directions.size(), 6u);
        EXPECT_NEAR(b.directions[5]->component(0), CrownStep(0.6, 0.02) / 4, 1e-12) << table;
    }
}

TEST(SearchDirectionSets, CombinedStepTakesEachPartsComponent)
{
    auto first = std::make_unique<ShiftedParameterStep>(0, -2.0, DEVORU(0, 0, 1), BASIS(), BASIS());
    auto second = std::make_unique<ParameterStep>(1, 4.0);
    CombinedStep combined(0, std::move(first), std::move(second));
    EXPECT_EQ(combined.arity(), 3);
    EXPECT_EQ(combined.component(0), -0.5);
    EXPECT_EQ(combined.component(1), 1.0);
    // An index that neither part steps contributes zero.
    EXPECT_EQ(combined.component(2), 0.0);
    const BASIS placed(SPIN(DEVORU(1, 0, 0), M_PI / 2), DEVORU(1, 2, 3), 2.0, 7);
    const BASIS moved = combined.movePlacement(placed, 0.5);
    // The shift is taken in the diamond's frame: +z turned to -y, times 2.
    EXPECT_NEAR(moved.shift.x, 1, 1e-12);
    // Length 0.5 along the axis, doubled by the scale, takes y from 2 to 1; the parameter step of
    // -2 has no part in the placement.
    EXPECT_NEAR(moved.shift.y, 1, 1e-12);
    EXPECT_NEAR(moved.shift.z, 3, 1e-12);
}

TEST(SearchDirectionSets, ZeroDivisorLeavesOutTheShiftedSteps)
{
    Built b;
    // The crown and pavilion pairs go too, since their crown part carries a shift proportional to
    // a / d.
    Build(b, {{3, 0.6}, {4, 0.72}}, 2.0, 0.0);
    // Only the four single steps: no combined and no shifted crown steps.
    ASSERT_EQ(b.directions.size(), 4u);
    for (const auto& d : b.directions)
        EXPECT_TRUE(std::isfinite(d->movePlacement(BASIS(), 1.0).shift.z));
}
