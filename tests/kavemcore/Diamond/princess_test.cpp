// The Princess 3s: geometry, parameters, symmetry and its section records.

#include "BuiltinCutChecks.h"
#include "Diamond/Princess3sCut.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace cutcheck;

namespace princess_test {

constexpr double kDegree = 0.017453292519943295;

TEST(Princess3sGeometry, TableAndCuletHeightsAtSizeSix)
{
    PRINCESS_3S_CUT prototype;
    auto model = Built<PRINCESS_3S_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 8; ++i) {
        // The first eight vertices are the table. Its height is the crown's share times the size
        // plus the girdle's upper edge at 0.06: 0.0838 * 6 + 0.06 is about 0.5628.
        EXPECT_NEAR(model->vertices[i].z, 0.0838013558785 * 6 + 0.06, 1e-12) << i;
    }
    // The culet lies below the girdle's lower edge at -0.06 by the pavilion's share times the
    // size: 0.06 + 3.559998 = 3.619998, which the next check compares with 3.62 more loosely.
    EXPECT_NEAR(model->vertices[40].z, -(0.06 + 0.59333303929659 * 6), 1e-12);
    EXPECT_NEAR(model->vertices[40].z, -3.62, 1e-5);
}

// With no tilt the four pavilion lines are one profile turned.
TEST(Princess3sGeometry, UntiltedPavilionLinesAreCongruent)
{
    PRINCESS_3S_CUT prototype;
    auto model = Built<PRINCESS_3S_CUT>(prototype);
    // Vertices 24 to 39 are four levels of four points, one for each pavilion line, at index 24 +
    // 4 * level + line. The lines are turned against each other, so distance from the axis and
    // height are compared, not x and y.
    for (int i = 0; i < 4; ++i) {
        const DEVORU& px = model->vertices[24 + 4 * i];
        for (int d = 1; d < 4; ++d) {
            const DEVORU& p = model->vertices[24 + 4 * i + d];
            EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(px.x, px.y), 1e-12) << i << " " << d;
            EXPECT_NEAR(p.z, px.z, 1e-12) << i << " " << d;
        }
    }
    // The profile from the girdle to the culet turns one way: convex.
    std::vector<DEVORU> profile = {DEVORU(3, 0, -0.06)};
    for (int i = 0; i < 4; ++i) {
        profile.push_back(model->vertices[24 + 4 * i]);
    }
    profile.push_back(model->vertices[40]);
    for (size_t i = 1; i + 1 < profile.size(); ++i) {
        const DEVORU& a = profile[i - 1];
        const DEVORU& b = profile[i];
        const DEVORU& c = profile[i + 1];
        // The cross product of the two edges in the x-z plane. Its sign tells which way the
        // profile turns; 0 would mean three points in line, which the strict comparison rejects as
        // well.
        const double cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        EXPECT_LT(cross, 0) << i;
    }
}

TEST(Princess3sParameters, CrownAngleSolves)
{
    PRINCESS_3S_CUT model;
    Set(model, 43, 0);
    // An angle of 0 leaves -1 in the table entry, and the model is then invalid.
    EXPECT_EQ(model.entry(PRINCESS_TABLE), -1);
    EXPECT_EQ(model.isCorrect(), 0);

    // A new model, since the first one is now marked invalid.
    PRINCESS_3S_CUT other;
    Set(other, 3, 30 * kDegree);
    EXPECT_NEAR(Get(other, 3), 30 * kDegree, 1e-12);
    // Taken after the angle was set through id 3, so the comparison covers just the effect of id
    // 49, which must leave the height as it is.
    const double height = Get(other, 5);
    Set(other, 49, 32 * kDegree);
    EXPECT_NEAR(Get(other, 49), 32 * kDegree, 1e-12);
    EXPECT_DOUBLE_EQ(Get(other, 5), height);
}

class Princess3sDerived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(Princess3sDerived, ReadsBackWhatWasSet)
{
    ExpectSetReadsBack<PRINCESS_3S_CUT>(GetParam());
}

// Angles are given in radians. Every id listed must answer the value it was just given.
INSTANTIATE_TEST_SUITE_P(Ids, Princess3sDerived,
                         ::testing::Values(DerivedCase{21, 25 * kDegree}, DerivedCase{4, 40 * kDegree},
                                           DerivedCase{24, 38 * kDegree}, DerivedCase{5, 0.09}, DerivedCase{7, 0.7},
                                           DerivedCase{32, 6.3}));

TEST(Princess3sInfo, SymmetryByRatio)
{
    // The ratios 1.04 and 1.06 lie on the two sides of the limit up to which the cut counts as
    // square.
    for (const auto& [ratio, symmetry] : {std::pair{1.0, 4}, std::pair{1.04, 4}, std::pair{1.06, 2}}) {
        PRINCESS_3S_CUT model;
        model.setEntry(PRINCESS_RATIO, ratio);
        int answer = 0;
        EXPECT_EQ(model.query(&answer, DIAMOND_QUERY_SYMMETRY), 0);
        EXPECT_EQ(answer, symmetry) << ratio;
    }
}

TEST(Princess3sRecord, OneSectionKeepsTheTilts)
{
    PRINCESS_3S_CUT writer;
    writer.setEntry(PRINCESS_TILT_X, 0.05);
    writer.setEntry(PRINCESS_TABLE, 0.7);
    // Parameter 1 is the size; 6.5 is checked again after the older record has been read.
    Set(writer, 1, 6.5);
    MEMORY_STREAM out(256);
    writer.writeCut(out);
    ASSERT_EQ(static_cast<int>(out.size()), writer.getCutSize(out));
    // The high half of the header is the number of sections, here 2.
    EXPECT_EQ(LoadLE32(out.data()), (2u << 16) + 0x3256);

    // The same record as one older section: header, then D and the rest.
    MEMORY_STREAM older(256);
    // Leaves out the header with its two lengths (4 + 4 + 4 = 12) and the first section, the two
    // tilts as doubles (16). What remains becomes the single section.
    const int length = static_cast<int>(out.size()) - 12 - 16;
    older.writeSectionSizes(1, &length);
    older.write(out.data() + 12 + 16, length);
    PRINCESS_3S_CUT reader;
    // The older record has no tilts, so these values must survive the read. The writer's 0.05 must
    // not appear.
    reader.setEntry(PRINCESS_TILT_X, -0.02);
    reader.setEntry(PRINCESS_TILT_Y, 0.01);
    reader.readCut(older);
    EXPECT_EQ(older.readPosition(), older.size());
    EXPECT_DOUBLE_EQ(reader.entry(PRINCESS_TILT_X), -0.02);
    EXPECT_DOUBLE_EQ(reader.entry(PRINCESS_TILT_Y), 0.01);
    EXPECT_DOUBLE_EQ(reader.entry(PRINCESS_TABLE), 0.7);
    EXPECT_DOUBLE_EQ(reader.size(), 6.5);
}

TEST(Princess3sValidity, Limits)
{
    // Apart from the first row, each row puts one entry outside its limit. Zero girdle, a 45
    // degree corner and a value that is not a number must all be refused.
    ExpectValidity<PRINCESS_3S_CUT>({
        {"defaults", PRINCESS_TILT_X, 0.0, 1},
        {"tilt past the main angle", PRINCESS_TILT_X, 0.96, 0},
        {"deep pavilion", PRINCESS_DEPTH, 0.8, 0},
        {"ratio below 1", PRINCESS_RATIO, 0.99, 0},
        {"lower crown steeper", PRINCESS_CROWN_SHARE, 0.2, 0},
        {"corner break of 45 degrees", PRINCESS_CORNER, 45 * kDegree, 0},
        {"no girdle", PRINCESS_GIRDLE, 0.0, 0},
        {"not a number", PRINCESS_LOWER_POINT, kNaN, 0},
    });
}

}  // namespace
