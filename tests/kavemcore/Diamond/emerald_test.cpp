// The Emerald and the Square Emerald: geometry, parameters, validity and
// records.

#include "BuiltinCutChecks.h"
#include "Diamond/EmeraldCut.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace cutcheck;

namespace emerald_test {

// Tests the step-cut Emerald and its square variant from four sides: the built vertices, the
// values read and set by id, the validity rules and the binary record. The geometry tests build a
// model from a prototype, while the parameter tests work on a default object and compare the raw
// block entries with the values derived from them. Setting a derived value rewrites entries, so
// several tests also check which entries or ratios must stay as they were. Angles in the block are
// in radians, and kDegree converts the degrees used here.
constexpr double kDegree = 0.017453292519943295;

class EmeraldGeometry : public ::testing::Test {
protected:
    void SetUp() override { model_ = Built<EMERALD_CUT>(prototype_); }
    const DEVORU& v(int i) const { return model_->vertices[i]; }
    EMERALD_CUT prototype_;
    std::unique_ptr<EMERALD_CUT> model_;
};

TEST_F(EmeraldGeometry, DefaultShapeAtSizeSix)
{
    // The counts fit seven rings of eight vertices plus the two keel ends 56 and 57, and one
    // table, three crown steps, the girdle and three pavilion steps of eight sides each: 1 + 24 +
    // 8 + 24 = 57.
    ASSERT_EQ(model_->vertexCount, 58);
    ASSERT_EQ(model_->sideCount, 57);
    // Girdle octagon, upper ring at z = g.
    EXPECT_NEAR(v(24).x, 4.5, 1e-5);
    // Vertices 24 and 25 are the two ends of one cut corner. Size 6 gives a half width of 3, and
    // the corner takes 1.35 off both directions: 4.5 - 3.15 and 3.0 - 1.65.
    EXPECT_NEAR(v(24).y, 1.65, 1e-12);
    EXPECT_NEAR(v(25).x, 3.15, 1e-5);
    EXPECT_NEAR(v(25).y, 3.0, 1e-12);
    EXPECT_NEAR(v(24).z, 0.06, 1e-12);
    EXPECT_NEAR(v(32).z, -0.06, 1e-12);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(v(k).z, 0.90698, 5e-6) << k;
    }
    // The keel reaches half the length less half the width to each side: 4.5 - 3 = 1.5.
    EXPECT_NEAR(v(56).x, 1.5, 1e-5);
    EXPECT_NEAR(v(57).x, -1.5, 1e-5);
    EXPECT_NEAR(v(56).z, -3.03004, 5e-6);
    EXPECT_DOUBLE_EQ(v(56).z, v(57).z);
    // The table is on the positive side and its plane is the first side.
    EXPECT_NEAR(model_->sides[0].plane.normal.z, 1.0, 1e-12);
    // The depth ids measure the model: crown height + girdle + pavilion.
    const double total = Get(*model_, 19) * 6;
    // Id 19 is a share of the width, hence the factor 6 above; vertex 0 lies in the table and
    // vertex 56 on the keel, so their distance in z is the whole depth.
    EXPECT_NEAR(v(0).z - v(56).z, total, 1e-9);
}

TEST(SquareEmerald, KeelEndsStayApartAndTheClassIsTheEmeralds)
{
    SQUARE_EMERALD_CUT prototype;
    EXPECT_EQ(prototype.cutKind(), -273);
    EXPECT_STREQ(prototype.cuttingName(), "Square Emerald");
    EXPECT_EQ(*prototype.cuttingGuid(), SquareEmeraldCuttingGuid);
    // The square cut has an identifier of its own but names the Emerald as its original cutting.
    EXPECT_EQ(*prototype.originalCuttingGuid(), EmeraldCuttingGuid);
    EXPECT_DOUBLE_EQ(prototype.entry(EMERALD_RATIO), 1.0);
    auto model = Built<SQUARE_EMERALD_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    // Half of the default size 6.
    const double W = 3;
    // With length equal to width the keel would shrink to a point and both ends would coincide.
    // They are held apart by a millionth of the half width to each side, here 3e-6.
    EXPECT_NEAR(model->vertices[56].x, 1e-6 * W, 1e-12);
    EXPECT_NEAR(model->vertices[57].x, -1e-6 * W, 1e-12);
    EXPECT_NE(model->vertices[56].x, model->vertices[57].x);
    EXPECT_EQ(model->isCorrect(), 1);
    // Its clones are square objects; an Emerald does not copy into it.
    std::unique_ptr<DIAMOND_PRICE> empty(prototype.cloneCutting());
    EXPECT_EQ(empty->cutKind(), -273);
    EMERALD_CUT emerald;
    // Neither direction is accepted, although both cuts share the original cutting identifier.
    EXPECT_EQ(emerald.copyCutting(model.get()), 0);
    EXPECT_EQ(model->copyCutting(&emerald), 0);
}

TEST(EmeraldParameters, CrownHeightScalesTheCrownAndKeepsItsAngles)
{
    EMERALD_CUT model;
    const double h = Get(model, 5);
    const double c1 = model.entry(EMERALD_CROWN_STEP);
    const double rest = 1 - model.entry(EMERALD_TABLE);
    // Height and horizontal run grow by the same factor, which is what leaves the slopes alone.
    // With the default table of 0.6 the run 1 - 0.6 = 0.4 becomes 0.8, so the table shrinks to
    // 0.2.
    Set(model, 5, 2 * h);
    EXPECT_NEAR(model.entry(EMERALD_CROWN_STEP), 2 * c1, 1e-15);
    EXPECT_NEAR(1 - model.entry(EMERALD_TABLE), 2 * rest, 1e-15);
    EXPECT_DOUBLE_EQ(model.entry(EMERALD_CROWN_0), 40 * kDegree);
    EXPECT_DOUBLE_EQ(model.entry(EMERALD_CROWN_1), 35 * kDegree);
    EXPECT_DOUBLE_EQ(model.entry(EMERALD_CROWN_2), 24 * kDegree);
    // Id 38 reads the same crown height as id 5 here.
    EXPECT_NEAR(Get(model, 38), 2 * h, 1e-12);
}

TEST(EmeraldParameters, FlatCrownAngleIsStoredAsInvalid)
{
    EMERALD_CUT model;
    Set(model, 43, 0);
    // An angle of 0 is replaced by the marker -1, which isCorrect() then rejects.
    EXPECT_EQ(model.entry(EMERALD_CROWN_0), -1);
    EXPECT_EQ(model.isCorrect(), 0);
}

// A height is scaled by the current one: none when that is not positive.
TEST(EmeraldParameters, HeightsOfAnInvalidBlockAreRefused)
{
    EMERALD_CUT model;
    model.setEntry(EMERALD_CROWN_0, -1);
    model.setEntry(EMERALD_PAVILION_1, 0);
    // The whole block is kept for comparison, so a refused set that still touched some other entry
    // would be noticed.
    std::vector<double> before(model.block(), model.block() + EMERALD_BLOCK_COUNT);
    for (int id : {5, 38, 6, 39, 48}) {
        double v = 0.3;
        EXPECT_EQ(model.setValueById(id, &v), 0) << id;
        EXPECT_EQ(std::vector<double>(model.block(), model.block() + EMERALD_BLOCK_COUNT), before) << id;
    }
    // With no positive height to report, the crown, pavilion and total depth read as -1.
    EXPECT_EQ(Get(model, 5), -1);
    EXPECT_EQ(Get(model, 6), -1);
    EXPECT_EQ(Get(model, 19), -1);
}

// Each derived value reads back what was set, and the angles of a step
// keep the other shares where the solve says so.
class EmeraldDerived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(EmeraldDerived, ReadsBackWhatWasSet)
{
    ExpectSetReadsBack<EMERALD_CUT>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ids, EmeraldDerived,
                         ::testing::Values(DerivedCase{5, 0.15}, DerivedCase{6, 0.5}, DerivedCase{7, 0.55},
                                           DerivedCase{28, 0.3}, DerivedCase{31, 0.5}, DerivedCase{32, 8.4},
                                           DerivedCase{157, 0.05}, DerivedCase{158, 0.03}, DerivedCase{160, 0.2},
                                           DerivedCase{161, 0.04}, DerivedCase{167, 0.4}, DerivedCase{156, 0.06},
                                           DerivedCase{159, 0.22}));

TEST(EmeraldParameters, StepAnglesKeepTheRatioOfTheirHeights)
{
    EMERALD_CUT model;
    const double crownRatio = Get(model, 28);
    // Ids 21 and 22 set crown angles and 24 and 25 pavilion angles. A new angle alone would change
    // the height of its step, so the solve has to adjust the entries until the ratios read by ids
    // 28 and 31 are what they were.
    Set(model, 21, 33 * kDegree);
    EXPECT_NEAR(Get(model, 28), crownRatio, 1e-12);
    Set(model, 22, 22 * kDegree);
    EXPECT_NEAR(Get(model, 28), crownRatio, 1e-12);
    const double pavilionRatio = Get(model, 31);
    Set(model, 24, 40 * kDegree);
    EXPECT_NEAR(Get(model, 31), pavilionRatio, 1e-12);
    Set(model, 25, 35 * kDegree);
    EXPECT_NEAR(Get(model, 31), pavilionRatio, 1e-12);
    // The pavilion depth set keeps its value apart.
    Set(model, 48, 0.45);
    EXPECT_DOUBLE_EQ(model.entry(EMERALD_LAST_DEPTH), 0.45);
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST(EmeraldValidity, Limits)
{
    // A row holds a label, the entry to change, its new value and the expected isCorrect(). The
    // first row writes the reserved entry, which leaves the shape at its defaults. The crown
    // angles start at 40, 35 and 24 degrees, so 41 for the second step breaks their falling order.
    ExpectValidity<EMERALD_CUT>({
        {"defaults", EMERALD_RESERVED, 0.0, 1},
        {"ratio below 1", EMERALD_RATIO, 0.99, 0},
        {"upper step steeper than the lower", EMERALD_CROWN_1, 41 * kDegree, 0},
        {"pavilion steps out of order", EMERALD_PAVILION_2, 42 * kDegree, 0},
        {"chamfer of half the width", EMERALD_CHAMFER, 0.5, 0},
        {"table leaves no third step", EMERALD_TABLE, 0.75, 0},
        {"pavilion steps reach past the keel", EMERALD_PAVILION_STEP, 0.6, 0},
        {"infinite step", EMERALD_CROWN_SHARE, kInf, 0},
        {"thick girdle is not tested", EMERALD_GIRDLE, 0.4, 1},
    });
    // A size that is no number, infinite, zero or below is refused and the
    // stone keeps its size.
    EMERALD_CUT model;
    const double size = model.size();
    // NaN fails every ordered comparison, so a plain test for size <= 0 would let it through;
    // -1e-300 checks that the limit is exactly zero and has no tolerance.
    for (double bad : {kNaN, kInf, -kInf, 0.0, -1.0, -1e-300}) {
        EXPECT_EQ(model.setValueById(1, &bad), 0) << bad;
        EXPECT_EQ(model.setValue(1, &bad), 0) << bad;
        EXPECT_EQ(model.size(), size) << bad;
        EXPECT_EQ(model.isCorrect(), 1) << bad;
    }
}

TEST(EmeraldRecord, WritesTheWholeBlockAndReadsTheOlderTag)
{
    EMERALD_CUT model;
    MEMORY_STREAM probe(8);
    // 4 bytes of tag, 17 block entries of 8 bytes and the size: 4 + 136 + 8 = 148.
    EXPECT_EQ(model.getCutSize(probe), 148);
    model.setEntry(EMERALD_LAST_DEPTH, 0.44);
    Set(model, 1, 7.5);
    MEMORY_STREAM out(256);
    model.writeCut(out);
    ASSERT_EQ(out.size(), 148u);
    EXPECT_EQ(std::memcmp(out.data(), "CUT2", 4), 0);
    // Entry 16 is the last of the block, at offset 4 + 8 * 16 = 132; the size follows at 140.
    EXPECT_DOUBLE_EQ(LoadLEDouble(out.data() + 4 + 8 * EMERALD_LAST_DEPTH), 0.44);
    EXPECT_DOUBLE_EQ(LoadLEDouble(out.data() + 140), 7.5);

    // "CUT1": entries 0-15, then D right after them; entry 16 stays.
    std::vector<unsigned char> older(out.data(), out.data() + 4 + 128);
    std::memcpy(older.data(), "CUT1", 4);
    // Differs from both the default 0.6 and the written model, so the value found later can have
    // come from this record alone.
    StoreLEDouble(older.data() + 4 + 8 * EMERALD_TABLE, 0.58);
    older.resize(older.size() + 8);
    StoreLEDouble(older.data() + 132, 5.25);
    EMERALD_CUT reader;
    // Set beforehand to a recognisable value, because the older tag has no entry 16 and reading it
    // must leave this one alone.
    reader.setEntry(EMERALD_LAST_DEPTH, 0.37);
    MEMORY_STREAM in(older.size());
    in.write(older.data(), static_cast<int>(older.size()));
    reader.readCut(in);
    // The reader must stop exactly at the end of the 140 bytes, 8 fewer than in the newer form.
    EXPECT_EQ(in.readPosition(), older.size());
    EXPECT_DOUBLE_EQ(reader.entry(EMERALD_TABLE), 0.58);
    EXPECT_DOUBLE_EQ(reader.entry(EMERALD_LAST_DEPTH), 0.37);
    EXPECT_DOUBLE_EQ(reader.size(), 5.25);
}

TEST(EmeraldRecord, ShortRecordLeavesTheModel)
{
    EMERALD_CUT model;
    MEMORY_STREAM out(256);
    model.setEntry(EMERALD_TABLE, 0.5);
    model.writeCut(out);
    MEMORY_STREAM in(out.size());
    // 139 of 148 bytes: the size is missing and the last block entry lacks one byte. The table
    // value 0.5 is present in full, so the reader's unchanged 0.6 shows that nothing is taken over
    // until the whole record has been read.
    in.write(out.data(), static_cast<int>(out.size()) - 9);
    EMERALD_CUT reader;
    EXPECT_THROW(reader.readCut(in), _ErrorState);
    EXPECT_DOUBLE_EQ(reader.entry(EMERALD_TABLE), 0.6);
    EXPECT_DOUBLE_EQ(reader.size(), 6.0);
}

}  // namespace
