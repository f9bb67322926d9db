// The Radiant and the Square Radiant: construction, parameters, validity,
// information and record.

#include "BuiltinCutChecks.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/RadiantCut.h"
#include "mainlib/Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace cutcheck;

namespace radiant_test {

constexpr double kDegree = 0.017453292519943295;

// The side whose loop starts with these corners.
int FindSide(const POLYHEDRON& p, std::initializer_list<int> corners)
{
    // The corners must match the loop from its first entry on; the same loop started at another
    // corner is not found. The first match wins.
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        int k = 0;
        bool same = true;
        for (int c : corners) {
            // After the first mismatch the && skips the loop access, so reading stops there. The
            // list of corners must not be longer than the loop it matches.
            same = same && loop[k++] == c;
        }
        if (same) {
            return j;
        }
    }
    return -1;
}

double Tilt(const POLYHEDRON& p, std::initializer_list<int> corners)
{
    const int j = FindSide(p, corners);
    EXPECT_GE(j, 0);
    // The angle between the side and the horizontal plane; taking the absolute value makes it the
    // same for normals pointing up or down. A missing side gives NaN, which makes a later
    // EXPECT_NEAR fail instead of passing by chance.
    return j < 0 ? kNaN : std::acos(std::fabs(p.sides[j].plane.normal.z));
}

std::unique_ptr<RADIANT_CUT> Radiant(double ratio)
{
    RADIANT_CUT prototype;
    // Parameter 10 is the length to width ratio.
    Set(prototype, 10, ratio);
    return Built<RADIANT_CUT>(prototype);
}

TEST(RadiantGeometry, PlanarAtBothRatiosWithTheWidthAnglesKept)
{
    auto square = Radiant(1.0);
    auto long_ = Radiant(1.35);
    // Both shapes must have the same topology, 53 vertices and 65 sides, and must stay planar when
    // stretched.
    for (auto* model : {square.get(), long_.get()}) {
        ASSERT_EQ(model->vertexCount, 53);
        ASSERT_EQ(model->sideCount, 65);
        EXPECT_EQ(model->isCorrect(), 1);
        // The tolerance is relative to the size, which is 6.
        EXPECT_LE(WorstPlaneDistance(*model), 1e-9 * 6);
        EXPECT_TRUE(UnpairedEdges(*model).empty());
        // The crown on the negative side, the culet at the positive.
        EXPECT_LT(model->vertices[0].z, 0);
        EXPECT_GT(model->vertices[52].z, 0);
    }
    // The first crown tier and the first pavilion side tier across the
    // width, and the crown's first tier along the length.
    for (auto corners : {std::initializer_list<int>{9, 17, 18, 10}, std::initializer_list<int>{25, 26, 38, 37},
                         std::initializer_list<int>{8, 15, 23, 16}}) {
        // Stretching the cut must not change these angles. Scaling the x coordinates alone would
        // flatten the tier along the length, so this catches it.
        EXPECT_NEAR(Tilt(*square, corners), Tilt(*long_, corners), 1e-9);
    }
    EXPECT_NEAR(Tilt(*square, {9, 17, 18, 10}), 40 * kDegree, 1e-9);
    // Half the width is 3, so half the length is 1.35 * 3 = 4.05.
    EXPECT_NEAR(long_->vertices[16].x, 1.35 * 3, 1e-12);
}

TEST(SquareRadiant, ReportsTheRadiantClass)
{
    SQUARE_RADIANT_CUT prototype;
    auto model = Built<SQUARE_RADIANT_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    EXPECT_DOUBLE_EQ(Get(*model, 10), 1.0);
    // The cut names the Radiant as its original class but keeps an id and a name of its own.
    EXPECT_EQ(*model->originalCuttingGuid(), RadiantCuttingGuid);
    EXPECT_EQ(*model->cuttingGuid(), SquareRadiantCuttingGuid);
    EXPECT_STREQ(model->cuttingName(), "Square Radiant");
    EXPECT_EQ(model->cutKind(), -275);
}

TEST(RadiantParameters, CrownAngleRefusals)
{
    RADIANT_CUT model;
    // A snapshot of the whole block, since a refused value must leave no entry half changed.
    const std::vector<double> before(model.block(), model.block() + RADIANT_BLOCK_COUNT);
    double zero = 0;
    // This cut answers 0 and keeps its block, where the Prince marks an entry with -1 for the same
    // id.
    EXPECT_EQ(model.setValueById(43, &zero), 0);
    EXPECT_EQ(std::vector<double>(model.block(), model.block() + RADIANT_BLOCK_COUNT), before);
    // With a crown share of 1 even an ordinary angle of 38 degrees has no solution and is refused.
    model.setEntry(RADIANT_CROWN_SHARE, 1);
    double angle = 38 * kDegree;
    EXPECT_EQ(model.setValueById(43, &angle), 0);
}

TEST(RadiantParameters, CrownAngleKeepsTheCrownHeight)
{
    RADIANT_CUT model;
    const double h = Get(model, 5);
    Set(model, 43, 37 * kDegree);
    EXPECT_NEAR(Get(model, 5), h, 1e-12);
    EXPECT_DOUBLE_EQ(model.entry(RADIANT_CROWN_1), 37 * kDegree);
    // The corner angle is scaled by the same factor as the main one. Both start at 40 degrees, so
    // going to 37 multiplies them by 37 / 40.
    EXPECT_NEAR(model.entry(RADIANT_CROWN_CORNER_1), 40 * kDegree * 37 / 40, 1e-12);
}

class RadiantDerived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(RadiantDerived, ReadsBackWhatWasSet)
{
    ExpectSetReadsBack<RADIANT_CUT>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ids, RadiantDerived,
                         ::testing::Values(DerivedCase{5, 0.12}, DerivedCase{6, 0.5}, DerivedCase{4, 40 * kDegree},
                                           DerivedCase{18, 0.3}, DerivedCase{32, 6.6}, DerivedCase{177, 0.7}));

TEST(RadiantParameters, PavilionDepthRefitsTheTiersPlanar)
{
    // A ratio other than 1 makes the refit harder: the tiers across the width and along the length
    // differ, yet the sides must stay planar.
    RADIANT_CUT prototype;
    Set(prototype, 10, 1.2);
    Set(prototype, 6, 0.55);
    EXPECT_NEAR(Get(prototype, 6), 0.55, 1e-12);
    auto model = Built<RADIANT_CUT>(prototype);
    EXPECT_EQ(model->isCorrect(), 1);
    EXPECT_LE(WorstPlaneDistance(*model), 1e-9 * 6);
    // The crown lies on the negative z side here, so the total height is culet minus table, as a
    // fraction of the size.
    EXPECT_NEAR(Get(*model, 19), (model->vertices[52].z - model->vertices[0].z) / 6, 1e-9);
}

TEST(RadiantValidity, Limits)
{
    // Two of the rows go just past a neighbouring 40 degree tier with 41 degrees. NaN and infinity
    // have rows of their own because NaN compares false with everything and can slip through a
    // range test.
    ExpectValidity<RADIANT_CUT>({
        {"defaults", RADIANT_SPARE, 0.0, 1},
        {"ratio below 1", RADIANT_RATIO, 0.99, 0},
        {"second crown tier steeper", RADIANT_CROWN_2, 41 * kDegree, 0},
        {"second crown corner steeper", RADIANT_CROWN_CORNER_2, 41 * kDegree, 0},
        {"second side tier steeper", RADIANT_SIDE_2, 57 * kDegree, 0},
        {"flat pavilion", RADIANT_PAVILION, 0.0, 0},
        {"spare out of range", RADIANT_SPARE, 1.5, 0},
        {"table of the whole width", RADIANT_TABLE, 1.0, 0},
        {"not a number", RADIANT_CORNER, kNaN, 0},
        {"infinite", RADIANT_SIDE_1_RUN, kInf, 0},
    });
}

TEST(RadiantInfo, SymmetryAndEditableParameters)
{
    RADIANT_CUT model;
    CUT_INFO_RECORD info{};
    EXPECT_EQ(model.query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(info.words[2], 2);
    // The fourth word holds the address of an array of vertex indices. Its first entry, 52, is the
    // culet's index.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(info.words[3])[0], 52);
    CUT_PARAMETER_IDS list{};
    EXPECT_EQ(model.query(&list, DIAMOND_QUERY_EDITABLE_PARAMETERS), 0);
    // Fatal, because the checks below index the list up to 16.
    ASSERT_EQ(list.count, 17);
    EXPECT_EQ(list.ids[0], 18);
    EXPECT_EQ(list.ids[16], 26);
    // Every listed id is one the cut answers.
    for (int i = 0; i < list.count; ++i) {
        double v = 0;
        EXPECT_EQ(model.getValueById(list.ids[i], &v), 1) << list.ids[i];
    }
}

TEST(RadiantRecord, OtherTagResetsTheBlockAndReadsOnlyTheTag)
{
    RADIANT_CUT writer;
    writer.setEntry(RADIANT_TABLE, 0.6);
    MEMORY_STREAM out(256);
    writer.writeCut(out);
    EXPECT_EQ(static_cast<int>(out.size()), writer.getCutSize(out));
    EXPECT_EQ(std::memcmp(out.data(), "CUT1", 4), 0);

    std::vector<unsigned char> bytes(out.data(), out.data() + out.size());
    // Only the tag changes; length and content stay those of a good record.
    std::memcpy(bytes.data(), "CUT2", 4);
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    RADIANT_CUT reader;
    reader.setEntry(RADIANT_TABLE, 0.5);
    reader.readCut(in);
    // The reader stops after the 4-byte tag and does not skip the rest. Whoever calls it must know
    // where the record ends.
    EXPECT_EQ(in.readPosition(), 4u);
    // 0.648 is the default table. It is neither the 0.6 in the stream nor the 0.5 the reader had,
    // so the block was reset.
    EXPECT_DOUBLE_EQ(reader.entry(RADIANT_TABLE), 0.648);
}

// Inside a stored cutting reference the rest of such a record is skipped
// by the reference's byte count: what follows reads correctly.
TEST(RadiantRecord, OtherTagInAStoredReferenceLeavesTheNextObjectReadable)
{
    // Starts from an empty registry, so that the Radiant registered next is the one the reference
    // resolves to.
    DestroyAllCuttings();
    ASSERT_NE(RegisterBuiltinCutting(new RADIANT_CUT()), nullptr);
    std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Radiant"));
    ASSERT_NE(model, nullptr);
    // Moves the table away from its default, so that a reset block no longer gives the stored
    // shape.
    Set(*model, 7, 0.6);
    MEMORY_STREAM out(512);
    WriteCutting(out, model.get());
    const uint32_t marker = 0x5EC0DE42;
    WriteU32(out, marker);

    std::vector<unsigned char> bytes(out.data(), out.data() + out.size());
    size_t tag = 0;
    // Finds the first "CUT1" byte by byte, because the record's offset inside the reference is not
    // fixed here. The bound keeps the 4-byte comparison inside the data, and the check below fails
    // if nothing was found.
    for (; tag + 4 <= bytes.size() && std::memcmp(&bytes[tag], "CUT1", 4) != 0; ++tag) {
    }
    ASSERT_LT(tag + 4, bytes.size());
    // Turns the tag into "CUT7" in place, so the byte counts stored around the record remain true.
    bytes[tag + 3] = '7';
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<DIAMOND_PRICE> read(ReadCutting(in));
    ASSERT_NE(read, nullptr);
    // The reset block no longer matches the stored 3D form, which wins.
    EXPECT_EQ(*read->originalCuttingGuid(), UserCuttingClassGuid);
    // The marker reads correctly only if the stream stands exactly at the end of the reference.
    EXPECT_EQ(ReadU32(in), marker);
    DestroyAllCuttings();
}

}  // namespace
