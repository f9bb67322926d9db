// cutradiant01 through its exports: identity, vertices, what each pavilion
// slot moves, solvers, the height corrections and validity.

#include "CutModelTest.h"

#include "cutplugins/rectangular/cutradiant01/Radiant.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;

namespace {

// check() calls the model check built into this test and returns its code, which tells failures
// apart where the exported isCorrect answers 0 or 1. The code for a passing block is 100. The 26
// slots are the 208 bytes of the block over 8, so both numbers change together.
class Radiant01 : public CutModelTest {
protected:
    Radiant01() : CutModelTest("cutradiant01") {}
    std::vector<double> block() { return {model.slots(), model.slots() + 26}; }
    void restore(const std::vector<double>& slots) { std::memcpy(model.slots(), slots.data(), 8 * slots.size()); }
    int check() { return radiant01::checkRadiantModel(model.instance()); }
};

TEST_F(Radiant01, IdentityAndNames)
{
    ExpectIdentity({"cutradiant01",
                    208,
                    47,
                    61,
                    {0xC2E71C02, 0x4E4A3CEB, 0xE00A499F, 0x84C1F3D4},
                    {1,    4136, 10,   4138, 4139, 4140, 4137, 38,   43,   7,    48,   4,    37,   4120,
                     4110, 4108, 4121, 4116, 4122, 4117, 4126, 4127, 4118, 4112, 4113, 4119, 4114, 4115}});
    // The query starts from a kind of -9. A row with -2 shows that the plug-in wrote the kind,
    // while a row with -9 shows that the preset still stands afterwards.
    const struct {
        int32_t id;
        const char* name;
        intptr_t kind;
    } names[] = {{4119, "Scarf flank angle", -9},  {4120, "Corner break angle", -9}, {4121, "Upper girdle break", -9},
                 {4122, "Upper corner break", -9}, {4126, "Lower facets depth", -2}, {4127, "Lower facets shift", -2},
                 {4137, "TotalHeightFix %", -2},   {4139, "Total Height %", -2},     {4138, "Total Height mm", -9},
                 {4140, "TotalHeightFix mm", -9},  {4112, "Scarf front ht0", -9}};
    for (const auto& n : names) {
        CuttingParameterInfo info{n.id, nullptr, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&info, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(info.displayName, n.name) << n.id;
        EXPECT_EQ(info.valueKind, n.kind) << n.id;
    }
}

TEST_F(Radiant01, DefaultVertices)
{
    // The stone reaches from the table at 1.32 down to vertex 46 at -3.84. That is 5.16, and over
    // the width of 6 it is the 0.86 read through both 4137 and 4139.
    ASSERT_EQ(model.initVertex(), 1);
    const double mm = 1e-6;
    ExpectVertex(0, 0, 2.066566, 1.32, mm);
    ExpectVertex(1, 2.489962, 1.889962, 1.32, mm);
    ExpectVertex(2, 2.666566, 0, 1.32, mm);
    ExpectVertex(8, 2.609543, 2.781618, 0.72, mm);
    ExpectVertex(9, 3.381618, 2.009543, 0.72, mm);
    ExpectVertex(16, 2.7, 3.0, 0.12, mm);
    ExpectVertex(32, 0, 2.694378, -0.84, mm);
    ExpectVertex(33, 1.073023, 2.796252, -0.6, mm);
    ExpectVertex(34, 3.179875, 0.859677, -0.72, mm);
    ExpectVertex(35, 3.095851, 0, -0.84, mm);
    ExpectVertex(45, 1.32, 0, -3.072, mm);
    ExpectVertex(44, -1.32, 0, -3.072, mm);
    ExpectVertex(46, 0, 0, -3.84, mm);
    EXPECT_NEAR(model.get(7), 0.688855, 1e-6);
    EXPECT_NEAR(model.get(4), 0.839018, 1e-6);
    EXPECT_NEAR(model.get(4137), 0.86, 1e-15);
    EXPECT_NEAR(model.get(4139), 0.86, 1e-15);
    EXPECT_EQ(check(), 100);
    EXPECT_EQ(model.isCorrect(), 1);
}

// Which vertices each pavilion slot moves.
TEST_F(Radiant01, PavilionSlotsMoveTheirOwnVertices)
{
    // Writing slot 14 directly moves vertices 44 to 46 and leaves 32 to 43 alone. Changing the
    // depth through id 48 is different, because that write also scales slots 19 to 22, as the
    // Solvers test shows.
    const struct {
        int slot;
        double value;
        int first, last;
    } cases[] = {{19, 0.13, 32, 43}, {20, 0.07, 32, 43}, {21, 0.13, 32, 43}, {22, 0.09, 32, 43},
                 {18, 0.25, 44, 45}, {17, 0.7, 44, 45},  {14, 0.6, 44, 46}};
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before = model.vertexCopy();
    const std::vector<double> defaults = block();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        slot(c.slot) = c.value;
        ASSERT_EQ(model.initVertex(), 1);
        bool movedInside = false;
        for (int i = 0; i < 47; ++i) {
            // The 24 bytes are the three doubles of one vertex, so a change in the last bit counts
            // as a move. Outside the range no vertex may move; inside it one moved vertex is
            // enough.
            const bool moved = std::memcmp(&before[3 * i], model.vertices() + 3 * i, 24) != 0;
            if (i < c.first || i > c.last) {
                EXPECT_FALSE(moved) << i;
            }
            movedInside = movedInside || moved;
        }
        EXPECT_TRUE(movedInside);
        restore(defaults);
    }
}

TEST_F(Radiant01, HeightCorrections)
{
    const std::vector<double> defaults = block();
    // Id 4112 writes slot 19, and slot 20 may not be the deeper of the two. At 0.05 the default in
    // slot 20 would be too deep, so the write pulls it up to 0.04, which is 0.01 less than the new
    // value.
    ASSERT_EQ(model.set(4112, 0.05), 1);  // code 4, then 100
    EXPECT_NEAR(slot(20), 0.04, 1e-15);
    EXPECT_EQ(check(), 100);
    restore(defaults);
    ASSERT_EQ(model.set(4112, 0.2), 1);
    // A deeper slot 19 needs no correction. Putting its default back into the copy must give the
    // whole default block again, which proves that no other slot changed.
    std::vector<double> after = block();
    after[19] = defaults[19];
    EXPECT_EQ(after, defaults);

    restore(defaults);
    // Written straight into the block, 0.2 in slot 21 fails with code 11. The same value through
    // id 4114 passes, because that write also moves slot 22 to 0.13.
    slot(21) = 0.2;
    EXPECT_EQ(check(), 11);
    restore(defaults);
    ASSERT_EQ(model.set(4114, 0.2), 1);
    EXPECT_NEAR(slot(22), 0.13, 1e-15);
    EXPECT_EQ(check(), 100);
    restore(defaults);
    ASSERT_EQ(model.set(4114, 0.05), 1);
    after = block();
    after[21] = defaults[21];
    EXPECT_EQ(after, defaults);

    // A side point deeper than its centre, on a sound crown.
    restore(defaults);
    slot(20) = 0.13;
    EXPECT_EQ(check(), 4);
    // Both slots are now out of range and code 0 replaces code 4. The check stops at its first
    // failure, so a returned code says nothing about the tests after it.
    slot(2) = 1.0e-3;
    EXPECT_EQ(check(), 0);
}

TEST_F(Radiant01, Solvers)
{
    const std::vector<double> defaults = block();
    ASSERT_EQ(model.set(48, 0.5), 1);
    EXPECT_NEAR(slot(15), 1.086293, 1e-6);
    EXPECT_NEAR(slot(16), 0.855798, 1e-6);
    for (int s = 19; s <= 22; ++s) {
        // The four heights keep their share of the depth: each is multiplied by 0.5 / 0.62, about
        // 0.806.
        EXPECT_NEAR(slot(s), defaults[s] * 0.5 / 0.62, 1e-15) << s;
    }
    restore(defaults);
    ASSERT_EQ(model.set(4, 0.7), 1);
    EXPECT_NEAR(slot(14), 0.498241, 1e-6);
    // Id 4 does not read back the value written: 0.7 goes in and 0.729917 comes out. The other
    // slots still follow the depth that was found, so slot 19 is scaled by slot(14) / 0.62.
    EXPECT_NEAR(model.get(4), 0.729917, 1e-6);
    EXPECT_NEAR(slot(19), defaults[19] * slot(14) / 0.62, 1e-15);

    restore(defaults);
    ASSERT_EQ(model.set(43, 1.3), 1);
    // One written angle sets slots 3 and 4 together. Slot 3 moves faster than the angle: from 1.1
    // to 1.3 it goes from 0.393806 to 0.893806, 0.5 for a step of 0.2.
    EXPECT_NEAR(slot(3), 0.893806, 1e-6);
    EXPECT_NEAR(slot(4), 0.893806, 1e-6);
    EXPECT_NEAR(slot(7), 0.783738, 1e-6);
    restore(defaults);
    ASSERT_EQ(model.set(43, 1.1), 1);
    EXPECT_NEAR(slot(3), 0.393806, 1e-6);

    restore(defaults);
    const double width = model.get(7);
    ASSERT_EQ(model.set(38, 0.25), 1);
    EXPECT_EQ(slot(8), 0.25);
    EXPECT_NEAR(model.get(7), width, 1e-12);
    ASSERT_EQ(model.set(7, 0.6), 1);
    EXPECT_NEAR(model.get(7), 0.6, 1e-12);

    const struct {
        int32_t id, partner;
        double value;
    } heights[] = {{4139, 4140, 0.9}, {4138, 4139, 5.0}, {4137, 4140, 0.9}, {4140, 4139, 5.0}};
    // 4137 and 4139 take the height as a part of the width, 4138 and 4140 take it in millimetres.
    // Without the restore, each write would start from the proportions left by the one before.
    for (const auto& h : heights) {
        SCOPED_TRACE(h.id);
        restore(defaults);
        ASSERT_EQ(model.set(h.id, h.value), 1);
        EXPECT_NEAR(model.get(h.id), h.value, 1e-12);
        EXPECT_EQ(model.isCorrect(), 1);
    }
}

TEST(Radiant01Blocks, IsCorrectJudgesTheBlock)
{
    // The first row changes nothing and shows that the default block passes. In slot 10 the value
    // 0.6 is still accepted and 0.61 is not. The angle given for slot 15 lies just below a right
    // angle, so being under 90 degrees is not enough.
    const std::vector<JudgedBlock> cases = {
        {{}, 1},
        {{{10, 0.61}}, 0},
        {{{10, -0.41}}, 0},
        {{{10, 0.6}}, 1},
        {{{8, 0.0099}}, 0},
        {{{3, 1.2217304763958}}, 0},  // tb = ca
        {{{7, 0}}, 1},                // the stored tw is not the table
        {{{15, 1.5707963267947}}, 0},
        {{{12, NAN}}, 0},
        {{{20, 0.13}}, 0},
    };
    for (const JudgedBlock& judged : cases) {
        CutModel model(LoadedModule("cutradiant01"));
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << judged;
    }
    // Slots 8, 14 and 1 are cleared because the write beside them divides by them. The last row
    // clears nothing and is refused for its NAN.
    const RefusedWrite writes[] = {
        {"cutradiant01", 8, 38, 0.3}, {"cutradiant01", 14, 48, 0.5}, {"cutradiant01", 1, 4136, 7},
        {"cutradiant01", 0, 4139, NAN}};
    for (const RefusedWrite& write : writes) {
        ExpectRefusedWrite(write);
    }
}

}  // namespace
