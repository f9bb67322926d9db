// The Baguette and the Square Baget: geometry, parameters, validity and
// records.

#include "BuiltinCutChecks.h"
#include "Diamond/BaguetteCut.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace cutcheck;

namespace baguette_test {

// One degree in radians. Angles are set and stored in radians, so 35 * kDegree stands for 35
// degrees.
constexpr double kDegree = 0.017453292519943295;

TEST(BaguetteGeometry, DefaultShapeAndTheTotalHeightWrittenBack)
{
    BAGUETTE_CUT prototype;
    auto model = Built<BAGUETTE_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    const DEVORU* v = model->vertices;
    // The width behind the expected coordinates. Half of it is 3, so the girdle corner lies at x =
    // 1.6 * 3 = 4.8 plus 3e-6, and y = 3. The table corner is 1.2 further in, at 1.8, which is 0.6
    // of the half width and agrees with id 7.
    const double W = 6;
    // Girdle rectangle, table corners and keel.
    EXPECT_NEAR(v[8].x, (1.6 + 1e-6) * W / 2, 1e-12);
    EXPECT_NEAR(v[9].y, 3.0, 1e-12);
    EXPECT_NEAR(v[8].z, 0.06, 1e-12);
    EXPECT_NEAR(v[1].y, 3.0 - 1.2, 1e-12);
    EXPECT_NEAR(v[24].x, 0.6 * W / 2 + 1e-6 * W / 2, 1e-12);
    EXPECT_NEAR(v[25].x, -v[24].x, 1e-15);
    EXPECT_EQ(v[20].y, v[21].y * -1);
    EXPECT_DOUBLE_EQ(Get(*model, 7), 0.6);
    // Building the model writes the height it reached back into its own entry, as the distance
    // from table to keel divided by the width. Id 19 reads the same value.
    EXPECT_NEAR(model->entry(BAGUETTE_TOTAL_HEIGHT), (v[0].z - v[24].z) / W, 1e-15);
    EXPECT_NEAR(Get(*model, 19), model->entry(BAGUETTE_TOTAL_HEIGHT), 1e-12);
}

TEST(BaguetteGeometry, SquareBagetKeelIsTinyButTwoPoints)
{
    SQUARE_BAGET_CUT prototype;
    EXPECT_EQ(prototype.cutKind(), -274);
    EXPECT_STREQ(prototype.cuttingName(), "Square Baget");
    EXPECT_EQ(*prototype.originalCuttingGuid(), BaguetteCuttingGuid);
    EXPECT_EQ(*prototype.cuttingGuid(), SquareBagetCuttingGuid);
    EXPECT_DOUBLE_EQ(prototype.entry(BAGUETTE_RATIO), 1.0);
    auto model = Built<SQUARE_BAGET_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    const double length = model->vertices[24].x - model->vertices[25].x;
    // The keel's half length is (ratio - 1 + 1e-6) * W / 2. At ratio 1 just the small term is
    // left, giving 6e-6 from end to end. It keeps vertices 24 and 25 apart, and the model still
    // counts as correct.
    EXPECT_NEAR(length, 1e-6 * 6, 1e-12);
    EXPECT_GT(length, 0);
    EXPECT_EQ(model->isCorrect(), 1);
}

TEST(BaguetteParameters, TableSplitsTheCrownStepsInTheirRatio)
{
    BAGUETTE_CUT model;
    Set(model, 7, 0.5);
    // A table of 0.5 leaves (1 - 0.5) / 2 = 0.25 on each side. The default steps are equally wide,
    // so each takes 0.125.
    EXPECT_DOUBLE_EQ(model.entry(BAGUETTE_CROWN_WIDTH_0), 0.125);
    EXPECT_DOUBLE_EQ(model.entry(BAGUETTE_CROWN_WIDTH_1), 0.125);
}

class BaguetteDerived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(BaguetteDerived, ReadsBackWhatWasSet)
{
    ExpectSetReadsBack<BAGUETTE_CUT>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ids, BaguetteDerived,
                         ::testing::Values(DerivedCase{5, 0.12}, DerivedCase{6, 0.45}, DerivedCase{7, 0.7},
                                           DerivedCase{18, 0.2}, DerivedCase{26, 0.6}, DerivedCase{29, 0.3},
                                           DerivedCase{32, 10.2}, DerivedCase{4, 45 * kDegree}));

TEST(BaguetteParameters, CrownAngleKeepsTheCrownHeightAndPavilionAngleTheDepthShares)
{
    BAGUETTE_CUT model;
    const double h = Get(model, 5);
    // Id 43 goes straight into the first crown step's angle, while the crown height read through
    // id 5 has to stay as it was.
    Set(model, 43, 35 * kDegree);
    EXPECT_NEAR(Get(model, 5), h, 1e-15);
    EXPECT_DOUBLE_EQ(model.entry(BAGUETTE_CROWN_0), 35 * kDegree);
    const double share = Get(model, 18);
    Set(model, 6, 0.5);
    EXPECT_NEAR(Get(model, 18), share, 1e-12);
}

TEST(BaguetteValidity, Limits)
{
    // Each row changes one entry of a default model and gives the expected validity; the first row
    // checks the defaults themselves. In the crown width row, 0.4 with the other step's 0.1 takes
    // 2 * 0.5 = 1, the whole width, and leaves no table. NaN and infinity must be refused too.
    ExpectValidity<BAGUETTE_CUT>({
        {"defaults", BAGUETTE_UNUSED, 0.0, 1},
        {"ratio below 1", BAGUETTE_RATIO, 0.99, 0},
        {"second pavilion step steeper", BAGUETTE_PAVILION_1, 51 * kDegree, 0},
        {"third pavilion step steeper", BAGUETTE_PAVILION_2, 42 * kDegree, 0},
        {"second crown step steeper", BAGUETTE_CROWN_1, 41 * kDegree, 0},
        {"crown steps cover the table", BAGUETTE_CROWN_WIDTH_0, 0.4, 0},
        {"pavilion widths leave no second step", BAGUETTE_PAVILION_WIDTH_2, 0.4, 0},
        {"flat crown", BAGUETTE_CROWN_0, 0.5 * kDegree, 0},
        {"not a number", BAGUETTE_GIRDLE, kNaN, 0},
        {"infinite width", BAGUETTE_PAVILION_WIDTH_0, -kInf, 0},
    });
}

TEST(BaguetteInfo, KeelEndsWithTheKeelFlag)
{
    BAGUETTE_CUT model;
    CUT_INFO_RECORD info{};
    EXPECT_EQ(model.query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(info.words[0], 0);
    EXPECT_EQ(info.words[1], 1);
    EXPECT_EQ(info.words[2], 2);
    // The fourth word holds the address of a list of 16-bit vertex indexes. The list carries no
    // count, so a reader has to stop at 0xFFFF.
    const auto* keel = reinterpret_cast<const uint16_t*>(info.words[3]);
    EXPECT_EQ(std::vector<uint16_t>(keel, keel + 3), (std::vector<uint16_t>{24, 25, 0xFFFF}));
}

TEST(BaguetteRecord, FirstTagCarriesNoValueTable)
{
    BAGUETTE_CUT model;
    // Moved off its default, so that the value read back at the end can only have come from the
    // record.
    model.setEntry(BAGUETTE_CROWN_0, 38 * kDegree);
    MEMORY_STREAM out(256);
    model.writeCut(out);
    ASSERT_EQ(static_cast<int>(out.size()), model.getCutSize(out));
    // The same block under "CUT1" ends after W.
    std::vector<unsigned char> older(out.data(), out.data() + 116);
    std::memcpy(older.data(), "CUT1", 4);
    // A byte past the end of the older block. A read position of 116 shows that the reader stopped
    // there and did not look for a value table under this tag.
    older.push_back(0xEE);
    MEMORY_STREAM in(older.size());
    in.write(older.data(), static_cast<int>(older.size()));
    BAGUETTE_CUT reader;
    reader.readCut(in);
    EXPECT_EQ(in.readPosition(), 116u);
    EXPECT_DOUBLE_EQ(reader.entry(BAGUETTE_CROWN_0), 38 * kDegree);
}

}  // namespace
