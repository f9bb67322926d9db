// The registered Brilliant (BRILLIANT_CUT2) on the built-in cut frame:
// geometry, parameters, validity, record and information queries; and the
// superellipse outline routines its girdle uses.

#include "Diamond/BrilliantCut2.h"
#include "document/MemoryStream.h"
#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/BrilliantGeometry.h"
#include "GeometryModels/Superellipse.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace brilliant2_test {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// cloneSelf() copies the prototype's parameters and also builds the vertices, which the prototype
// itself lacks. The cast is unchecked and relies on the clone having the prototype's class; the
// caller owns the result.
std::unique_ptr<BRILLIANT_CUT2> Clone(BRILLIANT_CUT2& prototype)
{
    return std::unique_ptr<BRILLIANT_CUT2>(static_cast<BRILLIANT_CUT2*>(prototype.cloneSelf()));
}

// Reads by id, a numbering apart from the BRILLIANT2_ block indexes: the table is id 7 here but
// BRILLIANT2_TABLE in setEntry(). Starting from NaN makes a refused read fail a following equality
// check too.
double Get(DIAMOND_PRICE& model, int id)
{
    double v = kNaN;
    EXPECT_EQ(model.getValueById(id, &v), 1) << "id " << id;
    return v;
}

void Set(DIAMOND_PRICE& model, int id, double v)
{
    EXPECT_EQ(model.setValueById(id, &v), 1) << "id " << id;
}

double Radius(const DEVORU& p)
{
    return std::hypot(p.x, p.y);
}

// ---------------------------------------------------------------------------

class RegisteredBrilliantGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        BRILLIANT_CUT2 prototype;
        model_ = Clone(prototype);
    }
    const DEVORU& v(int i) const { return model_->vertices[i]; }
    std::unique_ptr<BRILLIANT_CUT2> model_;
};

TEST_F(RegisteredBrilliantGeometry, ClosedSurfaceOfTheTopology)
{
    // With the 280 edges checked below, 160 - 280 + 122 = 2, Euler's number for a closed surface
    // without holes.
    ASSERT_EQ(model_->vertexCount, 160);
    ASSERT_EQ(model_->sideCount, 122);
    // Each directed edge once, its reverse once.
    std::map<std::pair<int, int>, int> edges;
    for (int j = 0; j < model_->sideCount; ++j) {
        // A loop repeats its first corner at the end, so loop[k + 1] is valid through the last
        // edge and the walk stops on meeting loop[0] again.
        const uint16_t* loop = model_->sides[j].loop;
        int k = 0;
        do {
            ++edges[{loop[k], loop[k + 1]}];
            ++k;
        } while (loop[k] != loop[0]);
    }
    for (const auto& [edge, count] : edges) {
        // Neighbouring sides run along their common edge in opposite directions. A count of 2
        // would mean a side turned the wrong way; a missing reverse means a gap.
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
    EXPECT_EQ(edges.size(), 2u * 280);
    EXPECT_GT(model_->volume(), 0);
    EXPECT_GT(model_->mass(), 0);
    EXPECT_EQ(model_->isCorrect(), 1);
}

// Expected numbers for the default block at size 6, so radius 3. Heights grow from the table at
// -0.9158 to the culet at 2.7149. Vertices 0 to 7 are the table, 16 to 79 a girdle ring of 64
// points, 144 to 151 the lower halves and 152 to 159 the culet.
TEST_F(RegisteredBrilliantGeometry, DefaultShapeAtSizeSix)
{
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(Radius(v(k)), 1.845, 1e-9) << k;
        EXPECT_NEAR(v(k).z, -0.9158, 5e-5) << k;
        EXPECT_NEAR(v(152 + k).z, 2.7149, 5e-5) << k;
        EXPECT_NEAR(Radius(v(16 + 8 * k)), 3.0, 1e-12) << k;
        EXPECT_NEAR(Radius(v(80 + 8 * k)), 3.0, 1e-12) << k;
        // Lower halves: (0.54, -0.2237) turned by k eighths.
        const double a = -k * kPi / 4;
        // The angle is negative, so rising k goes clockwise in x and y: for k = 2 the point is
        // (-0.2237, -0.54).
        const double x = 0.54 * std::cos(a) + 0.2237 * std::sin(a);
        const double y = 0.54 * std::sin(a) - 0.2237 * std::cos(a);
        EXPECT_NEAR(v(144 + k).x, x, 5e-5) << k;
        EXPECT_NEAR(v(144 + k).y, y, 5e-5) << k;
    }
    const double after[4] = {-0.0667, -0.0531, -0.0667, -0.1071};
    for (int sector = 0; sector < 16; ++sector) {
        for (int i = 0; i < 4; ++i) {
            // The edge heights repeat every four points, 16 times round the ring. Counting starts
            // one past a multiple of four, so the last index, 4 * 15 + 1 + 3 = 64, must wrap to
            // vertex 16.
            EXPECT_NEAR(v(16 + (4 * sector + 1 + i) % 64).z, after[i], 5e-5) << sector << " " << i;
        }
    }
}

TEST_F(RegisteredBrilliantGeometry, TurnedOutlineKeepsHeightsAndTurnsPlan)
{
    BRILLIANT_CUT2 prototype;
    // Ring points stand 1/64 turn apart and pi / 7 is about 4.57 such steps, so a mere shift of
    // the indexes could not pass for the turn.
    prototype.setEntry(BRILLIANT2_TURN, kPi / 7);
    auto turned = Clone(prototype);
    for (int i = 0; i < 160; ++i) {
        EXPECT_NEAR(turned->vertices[i].z, v(i).z, 1e-9) << i;
        EXPECT_NEAR(Radius(turned->vertices[i]), Radius(v(i)), 1e-9) << i;
    }
    EXPECT_NEAR(std::atan2(turned->vertices[16].y, turned->vertices[16].x), kPi / 7, 1e-12);
}

TEST(RegisteredBrilliantShape, OutlineFromRoundToSquare)
{
    BRILLIANT_CUT2 prototype;
    auto round = Clone(prototype);
    for (int i = 16; i < 80; ++i) {
        EXPECT_NEAR(Radius(round->vertices[i]), 3.0, 1e-12) << i;
    }
    // 0.99 is just under 0.995, which isCorrect() refuses. The round clone has its own parameters
    // and does not follow this change.
    prototype.setEntry(BRILLIANT2_SQUARENESS, 0.99);
    auto square = Clone(prototype);
    // Near-square: the diagonal point reaches out almost to the corner.
    EXPECT_GT(Radius(square->vertices[16 + 8]), 3.0 * std::sqrt(2.0) * 0.98);
    EXPECT_GT(square->volume(), round->volume());
}

// ---------------------------------------------------------------------------
// Validity.

struct BlockCase {
    const char* what;
    int index;  // -1: the size
    double value;
    // Expected answer, 1 or 0: from isCorrect() for a block entry, from setValue() for a size.
    int valid;
};

class RegisteredBrilliantValidity : public ::testing::TestWithParam<BlockCase> {};

// The two kinds of input are guarded at different places. setEntry() stores what it is given and
// isCorrect() judges afterwards; the size is judged by its setter, which keeps the old one on
// refusal.
TEST_P(RegisteredBrilliantValidity, BlockTest)
{
    const BlockCase& c = GetParam();
    BRILLIANT_CUT2 prototype;
    std::unique_ptr<BRILLIANT_CUT2> model = Clone(prototype);
    if (c.index < 0) {
        // A size that is no number or not above zero is refused, the stone
        // kept valid.
        double v = c.value;
        EXPECT_EQ(model->setValue(1, &v), c.valid) << c.what;
        EXPECT_EQ(model->isCorrect(), 1) << c.what;
    } else {
        model->setEntry(c.index, c.value);
        EXPECT_EQ(model->isCorrect(), c.valid) << c.what;
    }
    // Building any block stays within the arrays (checked under ASan).
    model->recalculate();
    // The topology does not depend on the values, so a refused block also builds 160 vertices.
    EXPECT_EQ(model->vertexCount, 160);
}

// Each case changes one entry of the default block, so a refusal comes from that entry. The NaN
// cases matter because v < low and v > high are both false for NaN, so a range check built on
// these alone would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisteredBrilliantValidity,
    ::testing::Values(BlockCase{"defaults", BRILLIANT2_TABLE, 0.615, 1},
                      BlockCase{"square limit", BRILLIANT2_SQUARENESS, 0.995, 0},
                      BlockCase{"nearly square", BRILLIANT2_SQUARENESS, 0.9, 1},
                      BlockCase{"rhombic limit", BRILLIANT2_SQUARENESS, -0.996, 0},
                      BlockCase{"table 1", BRILLIANT2_TABLE, 1.0, 0},
                      BlockCase{"table 0", BRILLIANT2_TABLE, 0.0, 0},
                      BlockCase{"crown 10 degrees", BRILLIANT2_CROWN_ANGLE, 0.17453292519943295, 0},
                      BlockCase{"pavilion 70 degrees", BRILLIANT2_PAVILION_ANGLE, 1.2217304763960306, 0},
                      BlockCase{"culet below 1e-6", BRILLIANT2_CULET, 0.9e-6, 0},
                      BlockCase{"girdle 0", BRILLIANT2_GIRDLE, 0.0, 0},
                      BlockCase{"ratio 0", BRILLIANT2_RATIO, 0.0, 0},
                      BlockCase{"lower half too short", BRILLIANT2_LOWER, 0.09, 0},
                      BlockCase{"lower half reaches the culet", BRILLIANT2_LOWER, 1.0, 0},
                      BlockCase{"culet offset far out", BRILLIANT2_CULET_OFFSET, 0.6, 0},
                      BlockCase{"size 0", -1, 0.0, 0},
                      BlockCase{"size NaN", -1, kNaN, 0},
                      BlockCase{"size inf", -1, kInf, 0},
                      BlockCase{"girdle NaN", BRILLIANT2_GIRDLE, kNaN, 0},
                      BlockCase{"crown NaN", BRILLIANT2_CROWN_ANGLE, kNaN, 0},
                      BlockCase{"pavilion -inf", BRILLIANT2_PAVILION_ANGLE, -kInf, 0},
                      BlockCase{"ratio inf", BRILLIANT2_RATIO, kInf, 0},
                      BlockCase{"culet NaN", BRILLIANT2_CULET, kNaN, 0},
                      BlockCase{"table NaN", BRILLIANT2_TABLE, kNaN, 0},
                      BlockCase{"lower NaN", BRILLIANT2_LOWER, kNaN, 0},
                      BlockCase{"star NaN", BRILLIANT2_STAR, kNaN, 0},
                      BlockCase{"squareness NaN", BRILLIANT2_SQUARENESS, kNaN, 0},
                      BlockCase{"culet offset inf", BRILLIANT2_CULET_OFFSET, kInf, 0},
                      BlockCase{"culet direction NaN", BRILLIANT2_CULET_DIRECTION, kNaN, 0},
                      BlockCase{"lower azimuth inf", BRILLIANT2_LOWER_AZIMUTH, kInf, 0},
                      BlockCase{"upper azimuth NaN", BRILLIANT2_UPPER_AZIMUTH, kNaN, 0},
                      BlockCase{"turn NaN", BRILLIANT2_TURN, kNaN, 0}));

// ---------------------------------------------------------------------------
// Parameters.

TEST(RegisteredBrilliantParameters, SizeAndAbsoluteCulet)
{
    BRILLIANT_CUT2 model;
    EXPECT_EQ(Get(model, 1), 6.0);
    Set(model, 1, 8.0);
    // Id 52 is the culet as a length and id 40 the same as a share of the size, 0.4 / 8 = 0.05, so
    // the size has to be set first.
    Set(model, 52, 0.4);
    EXPECT_DOUBLE_EQ(Get(model, 40), 0.05);
    EXPECT_DOUBLE_EQ(Get(model, 52), 0.4);
    double v = 0;
    EXPECT_EQ(model.getValueById(9999, &v), 0);
    EXPECT_EQ(model.setValueById(9999, &v), 0);
}

// Each derived id read back after it was set.
struct RoundTrip {
    int id;
    double value;
};

class RegisteredBrilliantDerived : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RegisteredBrilliantDerived, ReadsBackWhatWasSet)
{
    BRILLIANT_CUT2 model;
    // With an offset culet and a squarish outline, an error in the terms for these two shows up,
    // which it would not in the round, centred case.
    model.setEntry(BRILLIANT2_CULET_OFFSET, 0.02);
    model.setEntry(BRILLIANT2_CULET_DIRECTION, 0.3);
    model.setEntry(BRILLIANT2_SQUARENESS, 0.2);
    Set(model, GetParam().id, GetParam().value);
    EXPECT_NEAR(Get(model, GetParam().id), GetParam().value, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Ids, RegisteredBrilliantDerived,
                         ::testing::Values(RoundTrip{2, 0.02}, RoundTrip{5, 0.16}, RoundTrip{6, 0.45},
                                           RoundTrip{18, 0.25}, RoundTrip{32, 7.2}, RoundTrip{38, 0.14},
                                           RoundTrip{39, 0.43}, RoundTrip{42, 0.5}, RoundTrip{43, 0.58},
                                           RoundTrip{50, 0.55}, RoundTrip{51, 9.0}, RoundTrip{56, 0.05},
                                           RoundTrip{57, -0.03}, RoundTrip{92, 0.9}, RoundTrip{93, 0.6},
                                           RoundTrip{178, 0.75}, RoundTrip{183, 0.1}, RoundTrip{183, -0.1}));

TEST(RegisteredBrilliantParameters, CrownAngleKeepingHeightOrTable)
{
    BRILLIANT_CUT2 model;
    const double height = Get(model, 38);
    // Ids 43, 3 and 162 all set the crown angle, which id 3 reads back. They differ in what they
    // hold: the crown height (id 38), the table (id 7) or the girdle at the valleys (id 2). With
    // the height held, the table has to move.
    Set(model, 43, 33 * kDegree);
    EXPECT_NEAR(Get(model, 38), height, 1e-12);
    EXPECT_NEAR(Get(model, 3), 33 * kDegree, 0);
    const double table = Get(model, 7);
    Set(model, 3, 36 * kDegree);
    EXPECT_EQ(Get(model, 7), table);
    // Keeping the girdle at the valleys moves table and bezel girdle.
    const double valley = Get(model, 2);
    Set(model, 162, 32 * kDegree);
    EXPECT_EQ(Get(model, 3), 32 * kDegree);
    EXPECT_NEAR(Get(model, 2), valley, 1e-4);
    EXPECT_NE(Get(model, 7), table);
}

TEST(RegisteredBrilliantParameters, StarSolvesAtTheirLimits)
{
    BRILLIANT_CUT2 model;
    // Here table * 1.2071067811865475 is 1 up to rounding, the end of the range for the solve: the
    // targets 0.3 and 0 both give 1 for id 41.
    const double t = 1 / 1.2071067811865475;
    Set(model, 7, t);
    Set(model, 183, 0.3);
    EXPECT_EQ(Get(model, 41), 1.0);
    Set(model, 183, 0.0);
    EXPECT_EQ(Get(model, 41), 1.0);
    // The other end: the setter takes a table of 0, though isCorrect() refuses one, and the solve
    // must still give a finite -1.
    Set(model, 7, 0.0);
    Set(model, 183, -0.2);
    EXPECT_EQ(Get(model, 41), -1.0);
}

TEST(RegisteredBrilliantParameters, NewTableKeepsStarFacetRatio)
{
    BRILLIANT_CUT2 model;
    Set(model, 41, 0.3);
    const double ratio = Get(model, 50);
    // Id 182 sets the table and holds id 50, so the value behind id 41 has to change to make up
    // for it.
    Set(model, 182, 0.58);
    EXPECT_EQ(Get(model, 7), 0.58);
    EXPECT_NEAR(Get(model, 50), ratio, 1e-12);
    EXPECT_NE(Get(model, 41), 0.3);
}

TEST(RegisteredBrilliantParameters, ThirdDiameterTakesTheCallersValueAsConst)
{
    BRILLIANT_CUT2 model;
    const double v = 8.4;
    EXPECT_EQ(model.setValueById(51, &v), 1);
    EXPECT_EQ(v, 8.4);
    EXPECT_NEAR(Get(model, 51), 8.4, 1e-12);
}

TEST(RegisteredBrilliantParameters, SpreadNeedsASize)
{
    BRILLIANT_CUT2 prototype;
    auto model = Clone(prototype);
    // Mass grows with the cube of the size, so the factor (6.47 / 6)^3, about 1.254, gives the
    // mass of the same shape at size 6.47. The result is 0 when that mass is 1.
    EXPECT_NEAR(Get(*model, 87), 1 - std::pow(6.47 / 6, 3) * model->mass(), 1e-12);
    const double tiny = 1e-7;
    // 1e-7 is above zero and so accepted as a size, but too small for the spread, which divides by
    // it: the query returns 0 and leaves v at 5.
    ASSERT_EQ(model->setValueById(1, &tiny), 1);
    double v = 5;
    EXPECT_EQ(model->getValueById(87, &v), 0);
    EXPECT_EQ(v, 5);
}

// ---------------------------------------------------------------------------
// Frame: clones, copies and the record.

TEST(RegisteredBrilliantFrame, ClonesAndCopies)
{
    BRILLIANT_CUT2 prototype;
    EXPECT_EQ(prototype.vertexCount, 0);
    EXPECT_EQ(prototype.cutKind(), -268);
    EXPECT_EQ(*prototype.cuttingGuid(), Brilliant2CuttingGuid);
    EXPECT_STREQ(prototype.cuttingName(), "Brilliant");
    prototype.setEntry(BRILLIANT2_TABLE, 0.58);
    Set(prototype, 1, 7.0);

    // cloneCutting() carries over the parameters and the size but builds no vertices; cloneSelf()
    // below does both.
    std::unique_ptr<DIAMOND_PRICE> empty(prototype.cloneCutting());
    EXPECT_EQ(empty->vertexCount, 0);
    EXPECT_EQ(Get(*empty, 7), 0.58);
    EXPECT_EQ(Get(*empty, 1), 7.0);
    EXPECT_STREQ(empty->cuttingName(), "Brilliant");

    std::unique_ptr<DIAMOND_PRICE> built(prototype.cloneSelf());
    EXPECT_EQ(built->vertexCount, 160);
    EXPECT_EQ(Get(*built, 7), 0.58);
    EXPECT_EQ(*built->cuttingGuid(), Brilliant2CuttingGuid);

    // Into the old brilliant (kind 256): refused, nothing copied.
    BRILLIANT_CUT old;
    const double oldTable = Get(old, 7);
    EXPECT_EQ(prototype.copyCutting(&old), 0);
    EXPECT_EQ(Get(old, 7), oldTable);
    EXPECT_EQ(Get(old, 1), 6.0);

    BRILLIANT_CUT2 other;
    // The copy goes from the object to the argument and takes the size along with the block.
    EXPECT_EQ(prototype.copyCutting(&other), 1);
    EXPECT_EQ(Get(other, 7), 0.58);
    EXPECT_EQ(Get(other, 1), 7.0);
}

TEST(RegisteredBrilliantFrame, RecordRoundTripLosesOnlyTheTurn)
{
    BRILLIANT_CUT2 model;
    for (int i = 0; i < BRILLIANT2_BLOCK_COUNT; ++i) {
        // Each entry gets its own shift, 0.001, 0.002 and so on, so two entries swapped in the
        // record would show.
        model.setEntry(i, model.entry(i) + 0.001 * (i + 1));
    }
    // A negative star correction with a table this wide is stored in converted form, so the round
    // trip covers the conversion too; hence a tolerance of 1e-15 below and not equality.
    model.setEntry(BRILLIANT2_STAR, -0.4);
    Set(model, 1, 6.5);

    MEMORY_STREAM stream(256);
    const int expected = model.getCutSize(stream) + model.sectionsSize(stream);
    EXPECT_EQ(model.getCutSize(stream), 116 + model.valueTableSize());
    model.writeCut(stream);
    model.writeSections(stream);
    EXPECT_EQ(static_cast<int>(stream.size()), expected);
    EXPECT_EQ(std::memcmp(stream.data(), "CUT2", 4), 0);

    BRILLIANT_CUT2 back;
    back.readCut(stream);
    back.readSections(stream);
    EXPECT_EQ(stream.readPosition(), stream.size());
    for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
        EXPECT_NEAR(back.entry(i), model.entry(i), 1e-15) << i;
    }
    // The turn had been shifted away from 0 above, so 0 here shows that the record does not carry
    // it.
    EXPECT_EQ(back.entry(BRILLIANT2_TURN), 0.0);
    EXPECT_EQ(Get(back, 1), 6.5);
}

// A record with the given tag and entry 7 stored as x, table t.
std::vector<unsigned char> RecordWith(const char* tag, double t, double x)
{
    BRILLIANT_CUT2 model;
    model.setEntry(BRILLIANT2_TABLE, t);
    MEMORY_STREAM stream(256);
    model.writeCut(stream);
    std::vector<unsigned char> bytes(stream.data(), stream.data() + stream.size());
    std::memcpy(bytes.data(), tag, 4);
    // Entry i sits at byte 4 + 8 * i, behind the tag, so entry 7 at byte 60. Patching the bytes
    // goes round the conversion that writeCut() applies to a negative correction, so the caller
    // chooses the stored number itself.
    StoreLEDouble(bytes.data() + 4 + 8 * BRILLIANT2_STAR, x);
    return bytes;
}

TEST(RegisteredBrilliantFrame, StarCorrectionByTheTagsRule)
{
    struct Case {
        const char* tag;
        double t;
        double stored;
        double loaded;
    };
    // The rules part where 1.2071 * t equals 1 - t, at t of about 0.453, so 0.4 and 0.6 take
    // different branches.
    const double q = 1.2071067811865475 * 0.4;  // below 1 - t = 0.6
    const double q2 = 1.2071067811865475 * 0.6;  // above 1 - t = 0.4
    // For t = 0.4, q is 0.4828 and CUT1 turns -0.5 into about 0.113, while CUT2 keeps it. For t =
    // 0.6, q2 is 0.7243 and both tags give about -1.305. The positive value is taken as it stands.
    const Case cases[] = {
        {"CUT1", 0.4, -0.5, -0.5 * (q - 0.6) / (1 - q)},
        {"CUT2", 0.4, -0.5, -0.5},
        {"CUT1", 0.6, -0.5, -0.5 * (q2 - 0.4) / (q2 - 0.6)},
        {"CUT2", 0.6, -0.5, -0.5 * (q2 - 0.4) / (q2 - 0.6)},
        {"CUT1", 0.4, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const auto bytes = RecordWith(c.tag, c.t, c.stored);
        MEMORY_STREAM stream(256);
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        BRILLIANT_CUT2 back;
        back.readCut(stream);
        EXPECT_NEAR(back.entry(BRILLIANT2_STAR), c.loaded, 1e-15) << c.tag << " " << c.t << " " << c.stored;
    }
    // Written and read by "CUT2", a negative correction comes back.
    EXPECT_NEAR(LoadedSquareTable(StoredSquareTable(-0.3, 0.6), 0.6, true), -0.3, 1e-15);
}

TEST(RegisteredBrilliantFrame, ShortRecordLeavesTheModel)
{
    const auto bytes = RecordWith("CUT2", 0.5, 0.1);
    // The record ends before the tag, inside it, just before entry 7, after the fixed 116 bytes
    // but before the value table, and one byte short of the full length.
    for (size_t n : {size_t(0), size_t(3), size_t(60), size_t(116), bytes.size() - 1}) {
        MEMORY_STREAM stream(256);
        stream.write(bytes.data(), static_cast<int>(n));
        BRILLIANT_CUT2 back;
        EXPECT_ANY_THROW(back.readCut(stream)) << n;
        // 0.615 and 0 are the defaults, not the record's 0.5 and 0.1: a read that fails part of
        // the way must not have changed the model.
        EXPECT_EQ(back.entry(BRILLIANT2_TABLE), 0.615) << n;
        EXPECT_EQ(back.entry(BRILLIANT2_STAR), 0.0) << n;
    }
}

// ---------------------------------------------------------------------------
// Information.

TEST(RegisteredBrilliantInfo, SymmetryAndCounts)
{
    BRILLIANT_CUT2 model;
    int symmetry = 0;
    EXPECT_EQ(model.query(&symmetry, 19), 0);
    EXPECT_EQ(symmetry, 8);

    CutOptimizationInfo info{};
    EXPECT_EQ(model.query(&info, 1), 0);
    // The fourth word carries a pointer as an integer, to a list of vertex indexes that ends with
    // 0xFFFF.
    const auto* culet = reinterpret_cast<const uint16_t*>(info.words[3]);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(culet[k], 152 + k);
    EXPECT_EQ(culet[8], 0xFFFF);

    struct Case {
        intptr_t size;
        intptr_t vertices;
        intptr_t sides;
    };
    const intptr_t w = sizeof(intptr_t);
    // The first field gives the byte size of the caller's record, and a count is written when it
    // fits in whole. With 8-byte words, 15 bytes leave both at -1, 16 and 23 admit the vertices,
    // 24 both. The counts are the old brilliant's 89, not this model's 160 and 122.
    for (const Case& c : {Case{w, -1, -1}, Case{2 * w - 1, -1, -1}, Case{2 * w, 89, -1}, Case{3 * w - 1, 89, -1},
                          Case{3 * w, 89, 89}}) {
        OLD_BRILLIANT_COUNTS counts{c.size, -1, -1};
        EXPECT_EQ(model.query(&counts, 7), 0);
        EXPECT_EQ(counts.vertexCount, c.vertices) << c.size;
        EXPECT_EQ(counts.sideCount, c.sides) << c.size;
    }
}

TEST(RegisteredBrilliantInfo, EquivalentOldBrilliantTurnedAndShifted)
{
    BRILLIANT_CUT2 model;
    Set(model, 1, 7.0);
    std::vector<double> points(89 * 3, kNaN);
    std::vector<double> planes(89 * 4, kNaN);
    OLD_BRILLIANT_FORM form{sizeof(OLD_BRILLIANT_FORM), points.data(), planes.data(), 0};
    EXPECT_EQ(model.query(&form, 8), 0);
    EXPECT_EQ(form.symmetry, 8);

    // The old brilliant with the same proportions, built directly.
    BRILLIANT_CUT old;
    double block[BRILLIANT_BLOCK_COUNT];
    std::memcpy(block, old.parameterBlock(), sizeof block);
    // The block indexes belong to the old model, the ids to the new one. The old block holds 1
    // minus the table, so a table of 0.615 goes in as 0.385.
    block[1] = Get(model, 2);
    block[2] = Get(model, 3);
    block[3] = Get(model, 4);
    block[4] = Get(model, 177);
    block[5] = 1 - Get(model, 7);
    block[7] = Get(model, 10);
    old.setParameterBlock(block);
    Set(old, 1, 7.0);
    std::unique_ptr<DIAMOND_PRICE> built(old.cloneSelf());
    ASSERT_EQ(built->vertexCount, 89);

    // The height shift is taken from vertex 0; the other 88 must show the same one, so the shape
    // is moved and not distorted.
    double dz = kNaN;
    for (int i = 0; i < 89; ++i) {
        const DEVORU& p = built->vertices[i];
        // A quarter turn: (x, y) -> (-y, x).
        EXPECT_NEAR(points[3 * i], -p.y, 1e-12) << i;
        EXPECT_NEAR(points[3 * i + 1], p.x, 1e-12) << i;
        if (i == 0)
            dz = points[2] - p.z;
        EXPECT_NEAR(points[3 * i + 2] - p.z, dz, 1e-12) << i;
    }
    EXPECT_LT(dz, 0);
    // Every turned vertex of a side lies on that side's turned plane.
    for (int j = 0; j < 89; ++j) {
        // A plane is four numbers, a unit normal and an offset, whose sum with a point on the
        // plane, n * p + d, is 0.
        const double* n = &planes[4 * j];
        EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-12) << j;
        const uint16_t* loop = built->sides[j].loop;
        for (int k = 0; k < 3; ++k) {
            const double* p = &points[3 * loop[k]];
            EXPECT_NEAR(n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + n[3], 0, 1e-9) << j;
        }
    }

    // A record too short for the arrays writes none of them.
    std::vector<double> untouched(89 * 3, 5.0);
    // The stated size ends after the first field, so the pointers behind it do not count and the
    // null one is not followed.
    OLD_BRILLIANT_FORM shortForm{static_cast<intptr_t>(sizeof(intptr_t)), untouched.data(), nullptr, 0};
    EXPECT_EQ(model.query(&shortForm, 8), 0);
    EXPECT_EQ(untouched[0], 5.0);
    EXPECT_EQ(shortForm.symmetry, 0);
}

// ---------------------------------------------------------------------------
// Superellipse outlines.

TEST(Superellipse, PointsRingsAndRefusals)
{
    double x = 7;
    double y = 7;
    // The angles reach into three quadrants, so both signs of each coordinate occur. With e = 0
    // the outline is the plain ellipse.
    for (double th : {0.0, 0.4, 1.3, 2.9, 4.0}) {
        ASSERT_EQ(SuperellipsePoint(&x, &y, th, 3, 2, 0), 1);
        EXPECT_NEAR(x * x / 9 + y * y / 4, 1, 1e-12) << th;
    }
    // 7 is a marker that must survive the refused calls. The routine takes e = -1 itself, while
    // the model's block already refuses a squareness of -0.996.
    x = 7;
    EXPECT_EQ(SuperellipsePoint(&x, &y, 0.3, 3, 2, 0.995), 0);
    EXPECT_EQ(SuperellipsePoint(&x, &y, 0.3, 3, 2, -1.01), 0);
    EXPECT_EQ(SuperellipsePoint(&x, &y, 0.3, 3, 2, kNaN), 0);
    EXPECT_EQ(x, 7);
    // e = -1: a rhombus, |x|/a + |y|/b = 1.
    ASSERT_EQ(SuperellipsePoint(&x, &y, 0.7, 3, 2, -1), 1);
    EXPECT_NEAR(std::fabs(x) / 3 + std::fabs(y) / 2, 1, 1e-12);

    EXPECT_EQ(PowerOrZero(0, 0), 1);
    EXPECT_EQ(PowerOrZero(0, 2), 0);
    EXPECT_EQ(PowerOrZero(1e-200, 2), 0);
    EXPECT_NEAR(PowerOrZero(2, 3), 8, 1e-12);

    DEVORU ring[4];
    // Having nothing to fill, by a null ring or a count of 0, is a success; a bad e with points to
    // fill is refused.
    EXPECT_EQ(SuperellipseRing(nullptr, 4, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(SuperellipseRing(ring, 0, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(SuperellipseRing(ring, 4, 0, 0, 1, 1, 0.995), 0);
    ASSERT_EQ(SuperellipseRing(ring, 4, kPi / 2, 1.5, 2, 1, 0), 1);
    // Point 0 (2, 0) turned a quarter: (0, 2) at height 1.5.
    EXPECT_NEAR(ring[0].x, 0, 1e-12);
    EXPECT_NEAR(ring[0].y, 2, 1e-12);
    EXPECT_EQ(ring[0].z, 1.5);
    EXPECT_NEAR(ring[1].x, -1, 1e-12);

    DEVORU2 arc[3];
    // One point is too few for an arc and is refused. Three points run from (2, 0) to (0, 2) with
    // (1, 1) between them.
    EXPECT_EQ(SuperellipseCornerArc(arc, 1, kPi / 2, 2, 2, 1, 1, 0), 0);
    ASSERT_EQ(SuperellipseCornerArc(arc, 3, kPi / 2, 2, 2, 1, 1, 0), 1);
    EXPECT_NEAR(arc[0].x, 2, 1e-12);
    EXPECT_NEAR(arc[0].y, 0, 1e-12);
    EXPECT_NEAR(arc[1].x, 1, 1e-12);
    EXPECT_NEAR(arc[1].y, 1, 1e-12);
    EXPECT_NEAR(arc[2].x, 0, 1e-12);
    EXPECT_NEAR(arc[2].y, 2, 1e-12);
}

}  // namespace
