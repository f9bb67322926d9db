// The pear, the marquise and the oval: identities, topology, the pear's
// girdle ratio and the family questions that differ by kind.

#include "BuiltinCutChecks.h"
#include "../GeometryModels/BrilliantTestSupport.h"
#include "Diamond/ElongatedBrilliants.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cutcheck;

namespace {

// Checks the three elongated brilliant cuts through the interface they share. Each test makes
// default cuts on the stack, changes them by value id where it needs to, and compares the answers
// of the three classes, which agree in form but differ in numbers. LoopList turns a terminated
// loop table into a vector, so that the topology test can compare it as a whole with the list from
// the test support. Clones come back as raw pointers that the tests put into unique_ptr.
std::vector<uint16_t> LoopList(const uint16_t* loops)
{
    std::vector<uint16_t> list;
    // The table carries no length, so the 0xFFFF terminator is what ends the walk; a table without
    // it would be read past its end.
    for (; *loops != 0xFFFF; ++loops) {
        list.push_back(*loops);
    }
    // The terminator goes back in because the vectors are compared whole, and the expected lists
    // must end with it as well.
    list.push_back(0xFFFF);
    return list;
}

TEST(ElongatedBrilliants, TopologiesFollowTheFamilyLayout)
{
    EXPECT_EQ(LoopList(PearLoops()), btest::PearLoops());
    EXPECT_EQ(LoopList(MarquiseLoops()), btest::MarquiseLoops());
    PEAR_CUT pear;
    MARQUISE_CUT marquise;
    OVAL_CUT oval;
    // A default cut has no vertices, so the counts are taken from cloneSelf(), which delivers a
    // model with its geometry built.
    const std::unique_ptr<DIAMOND_PRICE> models[] = {
        std::unique_ptr<DIAMOND_PRICE>(pear.cloneSelf()),
        std::unique_ptr<DIAMOND_PRICE>(marquise.cloneSelf()),
        std::unique_ptr<DIAMOND_PRICE>(oval.cloneSelf()),
    };
    // Pairs of vertex count and side count, in the order of the models above.
    const int counts[][2] = {{89, 88}, {87, 87}, {89, 89}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(models[i]->vertexCount, counts[i][0]);
        EXPECT_EQ(models[i]->sideCount, counts[i][1]);
    }
}

TEST(ElongatedBrilliants, IdentitiesAndKinds)
{
    PEAR_CUT pear;
    MARQUISE_CUT marquise;
    OVAL_CUT oval;
    EXPECT_EQ(pear.cutKind(), PEAR_KIND);
    EXPECT_EQ(marquise.cutKind(), MARQUISE_KIND);
    EXPECT_EQ(oval.cutKind(), OVAL_KIND);
    EXPECT_STREQ(pear.cuttingName(), "Pear");
    EXPECT_STREQ(marquise.cuttingName(), "Marquise");
    EXPECT_STREQ(oval.cuttingName(), "Oval");
    EXPECT_EQ(*pear.cuttingGuid(), PearCuttingGuid);
    EXPECT_EQ(*pear.originalCuttingGuid(), PearCuttingGuid);
    EXPECT_EQ(*oval.originalCuttingGuid(), OvalCuttingGuid);
    EXPECT_EQ(*marquise.originalCuttingGuid(), MarquiseCuttingGuid);
    // A default object has no geometry; its clones keep class and cutting.
    EXPECT_EQ(pear.vertexCount, 0);
    // Unlike cloneSelf(), cloneCutting() gives an object without geometry, but still of the pear's
    // own class.
    std::unique_ptr<DIAMOND_PRICE> empty(pear.cloneCutting());
    EXPECT_NE(dynamic_cast<PEAR_CUT*>(empty.get()), nullptr);
    EXPECT_EQ(empty->vertexCount, 0);
    EXPECT_STREQ(empty->cuttingName(), "Pear");
}

TEST(ElongatedBrilliants, PearGirdleRatioIsHalfwayToTheElongation)
{
    PEAR_CUT pear;
    EXPECT_DOUBLE_EQ(Get(pear, BRILLIANT_ID_GIRDLE_RATIO), 1.0);
    // The pear's ratio r is stored as the elongation 2r - 1: 1.6 becomes 2.2, and the default 1.0
    // stays 1.0. The second diameter follows r and not the elongation, so at size 6 it is 9.6.
    Set(pear, BRILLIANT_ID_GIRDLE_RATIO, 1.6);
    EXPECT_DOUBLE_EQ(pear.parameter(BRILLIANT_GIRDLE_RATIO), 2.2);
    EXPECT_DOUBLE_EQ(Get(pear, BRILLIANT_ID_ALTERNATIVE_DIAMETER), 1.6 * 6);

    PEAR_CUT other;
    // The same relation backwards: 9.6 over the default size 6 gives the ratio 1.6.
    Set(other, BRILLIANT_ID_ALTERNATIVE_DIAMETER, 9.6);
    EXPECT_DOUBLE_EQ(Get(other, BRILLIANT_ID_GIRDLE_RATIO), 1.6);

    // The marquise and the oval read the elongation itself.
    MARQUISE_CUT marquise;
    Set(marquise, BRILLIANT_ID_GIRDLE_RATIO, 2.0);
    EXPECT_DOUBLE_EQ(marquise.parameter(BRILLIANT_GIRDLE_RATIO), 2.0);
    EXPECT_DOUBLE_EQ(Get(marquise, BRILLIANT_ID_ALTERNATIVE_DIAMETER), 12.0);
}

TEST(ElongatedBrilliants, SymmetryCuletAndLowerFacetLengthByKind)
{
    PEAR_CUT pear;
    MARQUISE_CUT marquise;
    OVAL_CUT oval;
    struct Row {
        DIAMOND_PRICE* model;
        intptr_t symmetry;
        // The expected culet is the last vertex index of each model: 86 of the marquise's 87
        // vertices, 88 of the 89 in the pear and the oval.
        uint16_t culet;
        bool lowerLength;
    } rows[] = {{&marquise, 2, 86, false}, {&pear, 1, 88, true}, {&oval, 2, 88, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model->cuttingName());
        CUT_INFO_RECORD info{};
        EXPECT_EQ(row.model->query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
        EXPECT_EQ(info.words[0], 0);
        EXPECT_EQ(info.words[1], 0);
        EXPECT_EQ(info.words[2], row.symmetry);
        // The fourth word holds a pointer to a list of vertex indices ended by 0xFFFF, so it has
        // to be non-null before the entries are read.
        const auto* culet = reinterpret_cast<const uint16_t*>(info.words[3]);
        ASSERT_NE(culet, nullptr);
        EXPECT_EQ(culet[0], row.culet);
        EXPECT_EQ(culet[1], 0xFFFF);
        double v = 0;
        // The return value tells whether the kind knows the id; the pear alone answers this one.
        EXPECT_EQ(row.model->getValueById(BRILLIANT_ID_LOWER_LENGTH, &v), row.lowerLength ? 1 : 0);
    }
}

TEST(ElongatedBrilliants, CopyOnlyWithinOneKind)
{
    PEAR_CUT pear;
    OVAL_CUT oval;
    // The pear is moved off its default first, so that a copy that went through in spite of
    // returning 0 would show in the oval's angle.
    Set(pear, BRILLIANT_ID_CROWN_ANGLE, 0.5);
    const double before = oval.parameter(BRILLIANT_CROWN_ANGLE);
    EXPECT_EQ(pear.copyCutting(&oval), 0);
    EXPECT_EQ(oval.copyCutting(&pear), 0);
    EXPECT_DOUBLE_EQ(oval.parameter(BRILLIANT_CROWN_ANGLE), before);
    EXPECT_STREQ(oval.cuttingName(), "Oval");

    PEAR_CUT target;
    // The argument is the receiver: the pear's 0.5 arrives in target.
    EXPECT_EQ(pear.copyCutting(&target), 1);
    EXPECT_DOUBLE_EQ(target.parameter(BRILLIANT_CROWN_ANGLE), 0.5);
}

}  // namespace
