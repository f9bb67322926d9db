// The Prince: geometry, parameters, symmetry, editable list and its record
// with the tilts in a section.

#include "BuiltinCutChecks.h"
#include "Diamond/PrinceCut.h"
#include "mainlib/Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace cutcheck;

namespace prince_test {

// Pi / 180. The cut takes its angles in radians, so the tests write them as degrees times this
// factor.
constexpr double kDegree = 0.017453292519943295;

TEST(PrinceGeometry, UntiltedFirstTierIsLevelAndTheModelSymmetric)
{
    PRINCE_CUT prototype;
    auto model = Built<PRINCE_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    const DEVORU* v = model->vertices;
    // Vertices 24 to 27 form the first tier's level corners; without tilt they share one height.
    for (int i = 25; i < 28; ++i) {
        EXPECT_NEAR(v[i].z, v[24].z, 1e-12) << i;
    }
    for (int i = 0; i < model->vertexCount; ++i) {
        bool mirroredX = false, mirroredY = false;
        // Searches all vertices, the vertex itself included, for its mirror images in x and in y.
        // A vertex lying on a mirror plane is thus its own image and passes.
        for (int j = 0; j < model->vertexCount; ++j) {
            mirroredX = mirroredX || (std::fabs(v[j].x + v[i].x) < 1e-12 && std::fabs(v[j].y - v[i].y) < 1e-12 &&
                                      std::fabs(v[j].z - v[i].z) < 1e-12);
            mirroredY = mirroredY || (std::fabs(v[j].x - v[i].x) < 1e-12 && std::fabs(v[j].y + v[i].y) < 1e-12 &&
                                      std::fabs(v[j].z - v[i].z) < 1e-12);
        }
        EXPECT_TRUE(mirroredX && mirroredY) << i;
    }
    // Heights are stored as fractions of the size, which is 6 here. The top vertex has the larger
    // z in this cut, so the difference is positive.
    EXPECT_NEAR(model->entry(PRINCE_TOTAL_HEIGHT), (v[0].z - v[36].z) / 6, 1e-12);
}

TEST(PrinceParameters, TableKeepsTheCrownHeight)
{
    PRINCE_CUT prototype;
    auto model = Built<PRINCE_CUT>(prototype);
    const double height = model->entry(PRINCE_CROWN_HEIGHT);
    // Parameter 7 is the table. Changing it must move other crown values, because the crown height
    // is the one kept.
    Set(*model, 7, 0.7);
    model->recalculate();
    EXPECT_NEAR(model->entry(PRINCE_CROWN_HEIGHT), height, 1e-12);
    EXPECT_EQ(model->isCorrect(), 1);
}

TEST(PrinceParameters, FlatCrownAngleIsInvalid)
{
    PRINCE_CUT model;
    Set(model, 43, 0);
    // A crown angle of 0 is not refused: the entry is set to -1, which the validity check then
    // rejects.
    EXPECT_EQ(model.entry(PRINCE_CROWN_1), -1.0);
    EXPECT_EQ(model.isCorrect(), 0);
}

TEST(PrinceParameters, CrownAngleAndHeightSolves)
{
    PRINCE_CUT prototype;
    auto model = Built<PRINCE_CUT>(prototype);
    const double height = model->entry(PRINCE_CROWN_HEIGHT);
    // Setting the angle through id 49 solves for something other than the height, which must come
    // out unchanged. Id 5 then sets the height itself.
    Set(*model, 49, 34 * kDegree);
    model->recalculate();
    EXPECT_NEAR(model->entry(PRINCE_CROWN_HEIGHT), height, 1e-12);
    Set(*model, 5, 0.1);
    model->recalculate();
    EXPECT_NEAR(model->entry(PRINCE_CROWN_HEIGHT), 0.1, 1e-12);
    Set(*model, 4, 40 * kDegree);
    // Read back without recalculating, so the parameter must be answered from the entries alone.
    EXPECT_NEAR(Get(*model, 4), 40 * kDegree, 1e-12);
}

TEST(PrinceInfo, SymmetryAndEditableList)
{
    // The cut counts as square, with symmetry 4, up to a ratio somewhere between 1.04 and 1.06,
    // and has symmetry 2 above it.
    for (const auto& [ratio, symmetry] : {std::pair{1.0, 4}, std::pair{1.04, 4}, std::pair{1.06, 2}}) {
        PRINCE_CUT model;
        model.setEntry(PRINCE_RATIO, ratio);
        int answer = 0;
        // Here 0 means that the query was answered, and the answer goes through the pointer.
        EXPECT_EQ(model.query(&answer, DIAMOND_QUERY_SYMMETRY), 0);
        EXPECT_EQ(answer, symmetry) << ratio;
    }
    PRINCE_CUT model;
    CUT_PARAMETER_IDS list{};
    EXPECT_EQ(model.query(&list, DIAMOND_QUERY_EDITABLE_PARAMETERS), 0);
    // The order is part of the check, not just the set of ids.
    EXPECT_EQ(std::vector<int32_t>(list.ids, list.ids + list.count),
              (std::vector<int32_t>{5, 7, 20, 21, 23, 6, 2, 10, 33, 26, 29, 30, 31, 88, 89}));
}

TEST(PrinceRecord, TiltsTravelInTheSection)
{
    PRINCE_CUT writer;
    writer.setEntry(PRINCE_TILT_X, 0.05);
    auto stream = WriteRecord(writer);
    PRINCE_CUT reader;
    ReadRecord(reader, *stream);
    EXPECT_DOUBLE_EQ(reader.entry(PRINCE_TILT_X), 0.05);

    // Sections announcing none keep the reader's tilts.
    MEMORY_STREAM bare(256);
    writer.writeCut(bare);
    // Writes a header with a section count of 0 after the cut record, so the reader finds the
    // record but no tilts.
    bare.writeSectionSizes(0, nullptr);
    PRINCE_CUT keeper;
    // Both tilts differ from 0 and from the writer's, so keeping them can be told from resetting
    // them or reading them.
    keeper.setEntry(PRINCE_TILT_X, 0.01);
    keeper.setEntry(PRINCE_TILT_Y, -0.02);
    ReadRecord(keeper, bare);
    EXPECT_DOUBLE_EQ(keeper.entry(PRINCE_TILT_X), 0.01);
    EXPECT_DOUBLE_EQ(keeper.entry(PRINCE_TILT_Y), -0.02);
}

TEST(PrinceValidity, Limits)
{
    // Each row names an entry, the value it gets and the expected verdict. The first row sets the
    // tilt to 0 and must stay valid, which gives the failing rows their meaning.
    ExpectValidity<PRINCE_CUT>({
        {"defaults", PRINCE_TILT_X, 0.0, 1},
        {"second crown tier steeper", PRINCE_CROWN_2, 40 * kDegree, 0},
        {"ratio below 1", PRINCE_RATIO, 0.99, 0},
        {"pavilion deeper than the tier allows", PRINCE_DEPTH, 0.75, 0},
        {"strong tilt", PRINCE_TILT_X, 0.5, 0},
        {"blend of 1", PRINCE_BLEND, 1.0, 0},
        {"not a number", PRINCE_PAVILION_RUN, kNaN, 0},
    });
}

}  // namespace
