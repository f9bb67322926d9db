// cutoctagon01 through its exports: identity, queries, vertices, reads,
// solvers and validity.

#include "CutModelTest.h"

#include "cutplugins/rectangular/cutoctagon01/Octagon01.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;

namespace {

// Fixture for the octagon module. Most tests call initDiamond before each case, since setters
// change several words at once and would otherwise leak into the next case.
class Octagon01 : public CutModelTest {
protected:
    Octagon01() : CutModelTest("cutoctagon01") {}
    // Returns a copy, so a snapshot taken before a write stays as it was when the live block
    // changes.
    std::vector<double> block() { return {model.slots(), model.slots() + kOctagonSlots}; }
};

TEST_F(Octagon01, IdentityAndQueries)
{
    // The 77s are markers: asking for zero ids must return 0 and leave the buffer alone, and
    // asking for one must store it.
    int32_t ids[2] = {77, 77};
    EXPECT_EQ(module.getCuttingList(ids, 0), 0);
    EXPECT_EQ(ids[0], 77);
    EXPECT_EQ(module.getCuttingList(ids, 1), 1);
    EXPECT_EQ(ids[0], 1);

    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 152);
    uint32_t words[4];
    // Copying the bytes lets the class id be compared as four 32-bit words without reading a GUID
    // through a pointer of another type.
    std::memcpy(words, &info.classId, 16);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 4),
              (std::vector<uint32_t>{0xB300D832, 0x44024AA8, 0xD68987B5, 0xFA264574}));
    EXPECT_EQ(info.classWord, 1);
    EXPECT_STREQ(info.name, "cutoctagon01");
    EXPECT_STREQ(info.name2, "cutoctagon01");
    const FacetTable table = ReadFacetTable(info.facetTable);
    EXPECT_EQ(table.vertexCount, 49);
    EXPECT_EQ(table.loops.size(), 65u);

    EXPECT_EQ(ListedIds(module), (std::vector<int32_t>{1,    4136, 10,   4138, 4139, 4140, 4137, 38,   43,
                                                       7,    48,   4,    37,   4121, 4110, 4108, 4122, 4116,
                                                       4123, 4117, 4126, 4127, 4118, 4120, 4119}));
    int32_t items[10];
    // Ten ids are asked for although the cut lists 25, so the answer is cut to the first ten and
    // the last of them is 7. The third word is the cutting's id from getCuttingList; with 4 there
    // the call returns 0 and count drops to 0.
    CuttingIdList list{10, 0, 1, items};
    ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
    EXPECT_EQ(list.count, 10);
    EXPECT_EQ(items[9], 7);
    list = {10, 0, 4, items};
    EXPECT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 0);
    EXPECT_EQ(list.count, 0);

    CuttingParameterInfo name{4126, nullptr, -5, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(name.displayName, "Lower facets depth");
    EXPECT_EQ(name.valueKind, -2);
    name = {4122, nullptr, -3, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(name.displayName, "Upper girdle break");
    EXPECT_EQ(name.valueKind, -3);
    const char* preset = "engine";
    // Id 1 has no name here. The call still returns 1, and the record keeps both the caller's
    // pointer and its value kind. The comparison is on the pointer, so an equal string from
    // elsewhere would fail.
    name = {1, preset, -4, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_EQ(name.displayName, preset);
    EXPECT_EQ(name.valueKind, -4);

    // The nines show that each of the four words is really written, zeros included.
    CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
    ASSERT_EQ(module.getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
    EXPECT_EQ(std::vector<int32_t>({optimisation.optionWord0, optimisation.optionFlag, optimisation.symmetry,
                                    optimisation.optionWord3}),
              (std::vector<int32_t>{0, 0, 2, 0}));
    EXPECT_EQ(CheckUnservedCutting(model), "");
}

TEST_F(Octagon01, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    const double mm = 1e-6;
    // Heights are shares of the width 6, measured from mid-girdle with crown 0.16, girdle 0.02 and
    // pavilion 0.62: (0.01 + 0.16) * 6 = 1.02 at the table and -(0.01 + 0.62) * 6 = -3.78 at
    // vertex 48.
    ExpectVertex(0, 0, 2.253253, 1.02, mm);
    ExpectVertex(1, 2.621970, 2.021970, 1.02, mm);
    ExpectVertex(2, 2.853253, 0, 1.02, mm);
    ExpectVertex(8, 2.627635, 2.825294, 0.54, mm);
    ExpectVertex(9, 3.425294, 2.027635, 0.54, mm);
    ExpectVertex(16, 2.7, 3.0, 0.06, mm);
    ExpectVertex(17, 3.6, 2.1, 0.06, mm);
    ExpectVertex(24, 2.7, 3.0, -0.06, mm);
    ExpectVertex(32, 0, 2.368381, -1.548, mm);
    ExpectVertex(33, 2.038725, 1.698937, -1.548, mm);
    ExpectVertex(34, 2.633682, 0, -1.548, mm);
    ExpectVertex(40, 0.456427, 0.789460, -3.036, mm);
    ExpectVertex(41, 0.877894, 0.367994, -3.036, mm);
    ExpectVertex(48, 0, 0, -3.78, 1e-12);
    // Every ring is symmetric in both axes.
    for (int ring = 0; ring < 6; ++ring) {
        // A ring is 8 vertices of 3 doubles, hence the step of 24; six rings and the single bottom
        // point make the 49 vertices. Vertex 4 of a ring lies opposite vertex 0, and vertex 6
        // opposite vertex 2.
        const double* v = model.vertices() + 24 * ring;
        EXPECT_NEAR(v[3 * 4 + 1], -v[1], 1e-12) << ring;
        EXPECT_NEAR(v[3 * 6], -v[3 * 2], 1e-12) << ring;
    }
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST_F(Octagon01, DefaultReads)
{
    // The table width is read from the geometry: vertex 0 lies at y = 2.253253, and 2 * 2.253253 /
    // 6 = 0.751084.
    EXPECT_NEAR(model.get(7), 0.751084, 1e-6);
    EXPECT_NEAR(model.get(4), 0.755761, 1e-6);
    EXPECT_NEAR(model.get(4137), 0.8, 1e-15);
    EXPECT_NEAR(model.get(4139), 0.8, 1e-15);
    EXPECT_NEAR(model.get(4138), 4.8, 1e-14);
    EXPECT_NEAR(model.get(4140), 4.8, 1e-14);
    EXPECT_NEAR(model.get(4136), 7.2, 1e-14);
    EXPECT_EQ(model.get(4122), model.get(43));
    // A batch read stops at the first unknown id. The value before it is already delivered, the
    // entries from it onwards keep their -1, and the return is 0.
    const int32_t ids[3] = {1, 9999, 7};
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(module.getParameter(out, ids, 3, &model.instance(), 1), 0);
    EXPECT_EQ(out[0], 6.0);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], -1);
}

TEST_F(Octagon01, Writes)
{
    struct Expected {
        int slot;
        double value;
    };
    // Each case names the words a write must change and an id to read afterwards. The read has its
    // own expected value because a write need not read back as given: 4 takes 0.7 and answers
    // 0.714618. It has its own id so that 4137 can show that 4138 stays at 4.8.
    const struct {
        int32_t id;
        double value;
        std::vector<Expected> slots;
        int32_t readId;
        double read;
    } cases[] = {
        {4, 0.7, {{kOctPavilionDepth, 0.580477}}, 4, 0.714618},
        {48,
         0.5,
         {{kOctPavilionDepth, 0.5}, {kOctScarfFront, 1.086293}, {kOctScarfCorner, 0.713031},
          {kOctScarfFlank, 0.892853}},
         48,
         0.5},
        {4139,
         0.9,
         {{kOctCrownHeight, 0.18}, {kOctGirdle, 0.0225}, {kOctPavilionDepth, 0.6975}, {kOctScarfFront, 1.210001},
          {kOctCrownAngle, 1.2217304763958}},
         4139,
         0.9},
        {4137,
         0.9,
         {{kOctCrownHeight, 0.18}, {kOctGirdle, 0.0225}, {kOctPavilionDepth, 0.6975}, {kOctDiameter, 5.333333}},
         4138,
         4.8},
        {43,
         1.3,
         {{kOctTableBreak, 0.893806}, {kOctTableCornerBreak, 0.893806}, {kOctCrownAngle, 1.3},
          {kOctUpperCornerBreak, 1.3}, {kOctTableWidth, 0.826990}},
         43,
         1.3},
        {43, 1.1, {{kOctTableBreak, 0.628571}, {kOctTableCornerBreak, 0.628571}}, 43, 1.1},
        {38,
         0.2,
         {{kOctTableBreak, 0.809248}, {kOctTableCornerBreak, 0.809248}, {kOctCrownAngle, 1.287454},
          {kOctUpperCornerBreak, 1.287454}, {kOctCrownHeight, 0.2}},
         38,
         0.2},
        {7, 0.7, {{kOctTableWidth, 0.7}}, 7, 0.7},
        {4116, 0.7, {{kOctTableBreak, 0.7}, {kOctTableWidth, 0.7518061}}, 7, 0.7518061},
        {4140, 6.0, {{kOctDiameter, 7.5}}, 4140, 6.0},
        {4136, 9.0, {{kOctRatio, 1.5}}, 4136, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.value);
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(model.set(c.id, c.value), 1);
        // For 4139 the total share goes from 0.16 + 0.02 + 0.62 = 0.8 to 0.9, so each height grows
        // by 1.125: the crown to 0.18, the pavilion to 0.6975. 4137 does the same and shrinks the
        // diameter to 6 * 0.8 / 0.9 = 5.333333. 4140 changes the diameter alone, 6 * 6.0 / 4.8 =
        // 7.5.
        for (const Expected& e : c.slots) {
            EXPECT_NEAR(slot(e.slot), e.value, 1e-6) << e.slot;
        }
        EXPECT_NEAR(model.get(c.readId), c.read, 1e-6);
    }
    // 4137 keeps the height in millimetres.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4137, 0.9), 1);
    EXPECT_NEAR(model.get(4137), 0.9, 1e-15);
}

TEST_F(Octagon01, ZeroCornerBreakBuildsButIsRefused)
{
    // Building and judging are separate: initVertex still returns 1 for this block but puts the
    // checked vertices at the origin, and it is isCorrect that refuses it. A caller can't take a
    // successful build as proof of a usable shape.
    slot(kOctCornerBreakRatio) = 0;
    ASSERT_EQ(model.initVertex(), 1);
    for (int v : {0, 1, 8, 9, 33, 40, 41}) {
        ExpectVertex(v, 0, 0, 0, 0);
    }
    EXPECT_EQ(model.isCorrect(), 0);
}

TEST_F(Octagon01, RangeTestsRefuseNonFiniteWordsAndTestTheTableWidthTheCrownGives)
{
    for (int s = 1; s < kOctagonSlots; ++s) {
        ASSERT_EQ(model.initDiamond(), 1);
        // Ordered comparisons with NaN are false, so a range test written as "refuse if below or
        // above" would let it pass. Each word from 1 on has to be tested in the accepting sense.
        slot(s) = NAN;
        EXPECT_EQ(model.isCorrect(), 0) << s;
    }
    // The stored width is only what a setter last stored.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kOctTableWidth) = 0.001;
    EXPECT_EQ(model.isCorrect(), 1);
    // A crown whose table closes up is refused whatever the stored width says.
    ASSERT_EQ(model.initDiamond(), 1);
    // The write closes the table through the crown words; the next line then hides that behind a
    // plausible stored width. get(7) works from the crown and still reads below 0.01, and the
    // check has to do likewise.
    ASSERT_EQ(model.set(7, 0.005), 1);
    slot(kOctTableWidth) = 0.3;
    EXPECT_LT(model.get(7), 0.01);
    EXPECT_EQ(model.isCorrect(), 0);

    // Several values sit on or just past a limit: 1.5708 is slightly above pi / 2, the crown angle
    // is exactly pi / 2, and the crown break ratio is refused both at 1 and at 0.05.
    const struct {
        int slot;
        double value;
    } refused[] = {{kOctPavilionDepth, 0},   {kOctCrownHeight, 0.005}, {kOctTableBreak, 1.3},
                   {kOctCrownBreakRatio, 1}, {kOctCrownBreakRatio, 0.05}, {kOctGirdle, -0.01},
                   {kOctLowerFacetsDepth, 1.1}, {kOctScarfFront, 1.5708}, {kOctCrownAngle, M_PI / 2}};
    for (const auto& r : refused) {
        ASSERT_EQ(model.initDiamond(), 1);
        slot(r.slot) = r.value;
        EXPECT_EQ(model.isCorrect(), 0) << r.slot << " = " << r.value;
    }
}

TEST_F(Octagon01, WritesWithNonFiniteResultsAreRefusedAndChangeNothing)
{
    const struct {
        // -1 means that no word is zeroed and the value itself is what is not finite. Otherwise
        // the zeroed word is the divisor, as in 0.5 / 0 when id 48 rescales the pavilion depth.
        int zeroSlot;
        int32_t id;
        double value;
    } cases[] = {
        {kOctPavilionDepth, 48, 0.5}, {kOctCrownHeight, 38, 0.2}, {kOctDiameter, 4136, 7},
        {-1, 4, NAN},                 {-1, 10, NAN},              {-1, 4139, INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(model.initDiamond(), 1);
        if (c.zeroSlot >= 0) {
            slot(c.zeroSlot) = 0;
        }
        const std::vector<double> before = block();
        EXPECT_EQ(model.set(c.id, c.value), 0);
        // 152 bytes are the whole block of 19 doubles. Comparing bytes also catches changes that
        // == would miss, such as 0 turning into -0.
        EXPECT_EQ(std::memcmp(before.data(), model.slots(), 152), 0);
    }
    // Zero total height: 4139, 4137 and 4140 divide by it.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kOctCrownHeight) = slot(kOctGirdle) = slot(kOctPavilionDepth) = 0;
    const std::vector<double> before = block();
    for (int32_t id : {4139, 4137, 4140, 4138}) {
        EXPECT_EQ(model.set(id, 0.9), 0) << id;
    }
    EXPECT_EQ(std::memcmp(before.data(), model.slots(), 152), 0);
    // Unknown ids are refused; the earlier ids of a call stay set.
    ASSERT_EQ(model.initDiamond(), 1);
    const int32_t ids[2] = {10, 4115};
    const double values[2] = {1.3, 0.5};
    // Ids are handled in order: 10 is stored before 4115 fails the call. A return of 0 therefore
    // does not mean that the block is unchanged when several ids are passed.
    EXPECT_EQ(module.setParameter(values, ids, 2, &model.instance(), 1), 0);
    EXPECT_EQ(slot(kOctRatio), 1.3);
}

}  // namespace
