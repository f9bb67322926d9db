// The plain pear, oval and marquise cuts through their loaded exports:
// identity, defaults, reads, writes and validity.

#include "CutModelTest.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

// A plain cut and its ids of the total heights and "Star facets".
struct PlainCut {
    const char* module;
    // The ids must come from this table because one number means different things in different
    // modules: 4110 is the total height in cutpear04 but the fixed-height variant in cutoval03,
    // and 4111 is that variant in cutpear04 but "Star facets" in cutoval03.
    int32_t totalHeight, totalHeightFix, starFacets;
    // Readings expected from the default block, for id 4136 and for the starFacets id.
    double length, starValue;
};

const PlainCut kPlainCuts[] = {
    {"cutpear04", 4110, 4111, 4114, 9, 0.481192357},
    {"cutoval03", 4109, 4110, 4111, 7.2, 0.515199328},
    {"cutmarquise03", 4110, 4111, 4112, 12, 0.480395006},
};

TEST(PlainCuts, Identities)
{
    ExpectIdentity({"cutpear04",
                    120,
                    153,
                    121,
                    {0xC3C1A347, 0x490CD4B9, 0x527869A4, 0xFE1539D5},
                    {1, 4136, 10, 4137, 4110, 4138, 4111, 38, 43, 48, 4, 7, 37, 4106, 4113, 4107, 4112, 4108, 4114,
                     4109, 56, 57}});
    ExpectIdentity({"cutoval03",
                    96,
                    153,
                    121,
                    {0xCD9C9B9B, 0x458382D0, 0xE953CEB6, 0x36352312},
                    {1, 4136, 10, 4137, 4109, 4138, 4110, 38, 43, 48, 4, 7, 37, 4108, 4106, 4111, 4107, 56, 57}});
    ExpectIdentity({"cutmarquise03",
                    104,
                    153,
                    121,
                    {0xB128D821, 0x46C871B9, 0xE6C6FEA6, 0xD20D9ED1},
                    {1, 4136, 10, 4137, 4110, 4138, 4111, 38, 43, 7, 48, 4, 37, 4106, 4108, 4112, 4109, 56, 57}});
    // Indexed like kPlainCuts, so the order of the two arrays has to match.
    const int symmetry[3] = {1, 2, 2};
    for (int c = 0; c < 3; ++c) {
        const CutModule& module = LoadedModule(kPlainCuts[c].module);
        CutModel model(module);
        // The 9s make an unwritten field visible: the combined value below is 0 only if the call
        // cleared all three fields.
        CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
        ASSERT_EQ(module.getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
        EXPECT_EQ(optimisation.symmetry, symmetry[c]);
        EXPECT_EQ(optimisation.optionWord0 | optimisation.optionFlag | optimisation.optionWord3, 0);
        const char* preset = "engine";
        CuttingParameterInfo name{40, preset, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        // Comparing const char* values with EXPECT_EQ compares addresses, so for id 40 the call
        // has to succeed and still leave the caller's pointer in place.
        EXPECT_EQ(name.displayName, preset);
        int32_t items[5];
        // There is room for only 5 ids although each cut lists more, so the call has to stop at
        // the capacity and report 5. Writing the full list would overrun items.
        CuttingIdList list{5, 0, 1, items};
        ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
        EXPECT_EQ(list.count, 5);
    }
    // One table for the three.
    CutModel pear(LoadedModule("cutpear04")), oval(LoadedModule("cutoval03"));
    EXPECT_EQ(ReadFacetTable(pear.info().facetTable).loops, ReadFacetTable(oval.info().facetTable).loops);
}

struct VertexCase {
    const char* module;
    int vertex;
    double x, y, z;
};

TEST(PlainCuts, DefaultVertices)
{
    // Here the crown is at positive z, the reverse of the pear library. Vertices 17 and 81 are the
    // two girdle edges of one column, 144 is the first of eight pavilion points and 152 is the
    // culet.
    const VertexCase cases[] = {
        {"cutpear04", 0, 0.06, 1.8, 1.126920},          {"cutpear04", 2, 3.624, 0, 1.126920},
        {"cutpear04", 8, 1.326981, 2.175976, 0.814110}, {"cutpear04", 17, 0.491224, 2.987392, 0.080894},
        {"cutpear04", 32, 6, 0, 0.12},                  {"cutpear04", 81, 0.491224, 2.987392, -0.087577},
        {"cutpear04", 144, -0.000629, 0.644307, -2.133839}, {"cutpear04", 152, 0, 0, -2.637299},
        {"cutoval03", 2, 2.16, 0, 1.126920},            {"cutoval03", 8, 1.08, 2.172792, 0.814110},
        {"cutoval03", 17, 0.352862, 2.985554, 0.072835}, {"cutoval03", 81, 0.352862, 2.985554, -0.082265},
        {"cutoval03", 144, 0, 0.649435, -2.133839},     {"cutmarquise03", 2, 3.6, 0, 1.126920},
        {"cutmarquise03", 8, 1.282317, 2.172792, 0.814110}, {"cutmarquise03", 17, 0.434426, 2.987408, 0.081102},
        {"cutmarquise03", 81, 0.434426, 2.987408, -0.087566}, {"cutmarquise03", 144, 0, 0.641229, -2.133839},
        {"cutmarquise03", 152, 0, 0, -2.637299},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " " << c.vertex);
        CutModel model(LoadedModule(c.module));
        // initDiamond is not called first, so a newly constructed model must already hold the
        // default block.
        ASSERT_EQ(model.initVertex(), 1);
        const double* v = model.vertices() + 3 * c.vertex;
        EXPECT_NEAR(v[0], c.x, 1e-6);
        EXPECT_NEAR(v[1], c.y, 1e-6);
        EXPECT_NEAR(v[2], c.z, 1e-6);
    }
    for (const PlainCut& cut : kPlainCuts) {
        CutModel model(LoadedModule(cut.module));
        ASSERT_EQ(model.initVertex(), 1);
        // The main girdle columns are every fourth one, 16 to 76 on the crown side and 80 to 140
        // on the pavilion side. They are 0.24 thick, while column 1 of the pear, between two of
        // them, is only 0.080894 + 0.087577 = 0.168471.
        for (int j = 0; j < 16; ++j) {
            EXPECT_NEAR(model.vertices()[3 * (16 + 4 * j) + 2], 0.12, 1e-15) << cut.module << j;
            EXPECT_NEAR(model.vertices()[3 * (80 + 4 * j) + 2], -0.12, 1e-15) << cut.module << j;
        }
        EXPECT_EQ(model.isCorrect(), 1) << cut.module;
    }
}

TEST(PlainCuts, Reads)
{
    for (const PlainCut& cut : kPlainCuts) {
        SCOPED_TRACE(cut.module);
        CutModel model(LoadedModule(cut.module));
        // The default vertices give these numbers. The table at 1.126920 and the culet at
        // -2.637299 are 3.764219 apart, which is id 4137, and over the 6 in slot 1 that is
        // 0.627370. Without the 0.12 of girdle on each side, the crown is 1.006920 / 6 = 0.167820
        // and the pavilion 2.517299 / 6 = 0.419550.
        EXPECT_NEAR(model.get(cut.totalHeight), 0.627369742, 1e-9);
        // The two ids of each pair read the same value. They differ only in what a write holds
        // fixed, which the Writes test checks.
        EXPECT_EQ(model.get(cut.totalHeightFix), model.get(cut.totalHeight));
        EXPECT_NEAR(model.get(38), 0.167819926, 1e-9);
        EXPECT_NEAR(model.get(48), 0.419549816, 1e-9);
        EXPECT_NEAR(model.get(4137), 3.76421845, 1e-8);
        EXPECT_EQ(model.get(4138), model.get(4137));
        EXPECT_NEAR(model.get(4136), cut.length, 1e-12);
        EXPECT_NEAR(model.get(cut.starFacets), cut.starValue, 1e-9);
    }
}

TEST(PlainCuts, Writes)
{
    for (const PlainCut& cut : kPlainCuts) {
        SCOPED_TRACE(cut.module);
        CutModel model(LoadedModule(cut.module));
        const std::vector<unsigned char> defaults = model.blockBytes();
        // Every write starts from the default bytes again, so one result cannot leak into the
        // next.
        const auto reset = [&] { model.setBlockBytes(defaults); };
        ASSERT_EQ(model.set(cut.totalHeight, 0.5), 1);
        EXPECT_NEAR(model.get(cut.totalHeight), 0.5, 1e-12);
        // This id keeps the 6 in slot 1 and changes the height, so a ratio of 0.5 makes the stone
        // 3 high.
        EXPECT_EQ(model.slots()[1], 6.0);
        reset();
        ASSERT_EQ(model.set(cut.totalHeightFix, 0.5), 1);
        EXPECT_NEAR(model.get(cut.totalHeight), 0.5, 1e-12);
        // The variant keeps the height and resizes the stone instead: 3.764218 / 0.5 = 7.528437.
        EXPECT_NEAR(model.slots()[1], 7.528437, 1e-6);
        EXPECT_NEAR(model.get(4137), 3.76421845, 1e-8);
        reset();
        ASSERT_EQ(model.set(4137, 3.3), 1);
        // An absolute height with slot 1 held at 6, so the ratio becomes 3.3 / 6 = 0.55.
        EXPECT_NEAR(model.get(cut.totalHeight), 0.55, 1e-12);
        EXPECT_EQ(model.slots()[1], 6.0);
        reset();
        ASSERT_EQ(model.set(4138, 3.3), 1);
        // Here the ratio is held and the size follows from the height: 3.3 / 0.627370 = 5.260056.
        EXPECT_NEAR(model.slots()[1], 5.260056, 1e-6);
        EXPECT_NEAR(model.get(cut.totalHeight), 0.627369742, 1e-9);
        reset();
        ASSERT_EQ(model.set(43, 0.6), 1);
        // The crown angle becomes 0.6 rad and the table in slot 4 shrinks to keep the crown
        // height: 3 * (1 - 0.509397) * tan 0.6 = 1.00692, the default, which is why id 38 reads
        // the same as before.
        EXPECT_NEAR(model.slots()[4], 0.509397, 1e-6);
        EXPECT_NEAR(model.get(38), 0.167819926, 1e-9);
        reset();
        ASSERT_EQ(model.set(38, 0.123), 1);
        // A crown height write keeps the angle and moves the table: 0.123 * 6 = 0.738, and 3 * (1
        // - 0.706829) * tan 40° gives the same 0.738.
        EXPECT_NEAR(model.slots()[4], 0.706829, 1e-6);
        // Crown writes that would change nothing are refused.
        reset();
        EXPECT_EQ(model.set(43, 0), 0);
        EXPECT_EQ(model.blockBytes(), defaults);
        // Slot 3 is the crown angle. At 0 the crown is flat for any table, so a height of 0.1
        // cannot be reached.
        model.slots()[3] = 0;
        EXPECT_EQ(model.set(38, 0.1), 0);
        reset();
        EXPECT_EQ(model.set(cut.totalHeight, NAN), 0);
        EXPECT_EQ(model.blockBytes(), defaults);
    }
}

TEST(PlainCuts, StarFacetsAndLength)
{
    CutModel pear(LoadedModule("cutpear04"));
    // The wanted reading is solved back into slot 13, which may go negative, as 0.3 shows. Asking
    // for 1.5 still returns 1 but leaves the slot at 1.0, a value that isCorrect refuses in the
    // next test, so an accepted write does not mean a valid stone.
    const struct {
        double wanted, s;
    } stars[] = {{0.3, -0.229702}, {0.6, 0.177123}, {1.5, 1.0}};
    for (const auto& star : stars) {
        ASSERT_EQ(pear.initDiamond(), 1);
        ASSERT_EQ(pear.set(4114, star.wanted), 1);
        EXPECT_NEAR(pear.slots()[13], star.s, 1e-5) << star.wanted;
    }
    CutModel marquise(LoadedModule("cutmarquise03"));
    ASSERT_EQ(marquise.set(10, 0.123), 1);
    // Id 10 is stored as a shifted half: (1 + 0.123) / 2 = 0.5615.
    EXPECT_NEAR(marquise.slots()[2], 0.5615, 1e-15);
    // Id 4107 is served but unlisted, and moves no vertex.
    ASSERT_EQ(marquise.initDiamond(), 1);
    ASSERT_EQ(marquise.initVertex(), 1);
    // A copy is needed because the second initVertex writes into the same vertex storage. The
    // comparison is exact, with no tolerance.
    const std::vector<double> before = marquise.vertexCopy();
    EXPECT_EQ(marquise.get(4107), 0.34);
    ASSERT_EQ(marquise.set(4107, 0.5), 1);
    ASSERT_EQ(marquise.initVertex(), 1);
    EXPECT_EQ(marquise.vertexCopy(), before);
}

TEST(PlainCuts, IsCorrectJudgesTheBlock)
{
    // Word numbers are block indices and mean different things in each module, so a case cannot be
    // moved to another cut unchanged. Angles are in radians: 0.05 is about 2.86°. The cases
    // expecting 1 show that a lower facets depth of 0 is still accepted.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutpear04", {{{13, 1}}, 0}},  // the star point pierces the girdle chord
        {"cutpear04", {{{4, 0.9}}, 0}},
        {"cutpear04", {{{9, 1.5}}, 0}},  // the bottom ring above the top
        {"cutpear04", {{{7, 1.2}}, 0}},  // no pear
        {"cutpear04", {{{10, 0}}, 1}},
        {"cutpear04", {{{0, 2}}, 0}},
        {"cutoval03", {{{10, 0.995}}, 0}},
        {"cutoval03", {{{10, -1.2}}, 0}},
        {"cutoval03", {{{2, 0.49}}, 0}},
        {"cutoval03", {{{6, 0.05}}, 0}},  // flatter than 3°
        {"cutoval03", {{{6, M_PI / 2}}, 0}},  // the culet at the girdle
        {"cutoval03", {{{7, 0}}, 1}},
        {"cutmarquise03", {{{8, M_PI / 2}}, 0}},
        {"cutmarquise03", {{{8, 2.0}}, 0}},
        {"cutmarquise03", {{{2, 0.45}}, 0}},  // no lens
        {"cutmarquise03", {{{11, NAN}}, 0}},
        {"cutmarquise03", {{{9, 1.01}}, 0}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        // The words are laid over the defaults, so each case differs from a valid stone only in
        // the values it names.
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
    }
    // A lower facets depth of 1 puts every pavilion point on the culet.
    for (const PlainCut& cut : kPlainCuts) {
        CutModel model(LoadedModule(cut.module));
        // The lower facets depth sits at a different index in each block: 10 in the pear, 7 in the
        // oval and 9 in the marquise.
        model.slots()[std::string(cut.module) == "cutpear04" ? 10 : std::string(cut.module) == "cutoval03" ? 7 : 9] = 1;
        ASSERT_EQ(model.initVertex(), 1);
        // The eight pavilion points are vertices 144 to 151, and only their z is compared with
        // that of the culet at 152.
        for (int k = 0; k < 8; ++k) {
            EXPECT_NEAR(model.vertices()[3 * (144 + k) + 2], model.vertices()[3 * 152 + 2], 1e-12);
        }
    }
}

}  // namespace
