// Cut sections: rings, vertex sections, the outline forms, the symmetry
// order and the parameter ends of a parametric diamond.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "document/DiamondPrice.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/CutSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cut_sections_test {

// A cut over the cube's topology whose vertices and query answers a test
// sets.
class SectionCut final : public DIAMOND_PRICE {
public:
    // The base class gets only the cube's topology here, and the vertex positions are written in
    // the body.
    SectionCut() : DIAMOND_PRICE(polytest::CubeLoops().data())
    {
        const auto points = polytest::CubePoints(-1, 1);
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = points[i];
        // The side planes are derived from the vertices, so this must follow the loop. Tests that
        // move vertices later do not call it again, so their side planes stay those of the cube.
        computeSidePlanes();
    }
    int initVertex() override { return 0; }
    int cutKind() override { return 0; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    // Return 1 goes with a written value, the reverse of query below, where 0 means answered. With
    // hasParameter10 false, id 10 goes to the base class like the other ids.
    int getValueById(int id, double* out) override
    {
        if (id == 10 && hasParameter10) {
            *out = parameter10;
            return 1;
        }
        return DIAMOND_PRICE::getValueById(id, out);
    }
    // Plays the cut's side of the protocol: 0 means the record was filled, 1 that the request was
    // refused. The three answers flags let a test refuse each kind separately, and a refusal
    // leaves the record untouched.
    int query(void* out, int kind) override
    {
        if (kind == DIAMOND_QUERY_SYMMETRY_INFO && answersInfo) {
            *static_cast<CUT_INFO_RECORD*>(out) =
                CUT_INFO_RECORD{{reinterpret_cast<intptr_t>(rings), roundFlag, symmetryOrder, 0}};
            return 0;
        }
        // The cast comes before the kind is known, which is harmless because the record is only
        // dereferenced inside the two branches that match it.
        auto* record = static_cast<CUT_MODEL_INFO*>(out);
        if (kind == CUT_QUERY_OUTLINE_SIZES && answersSizes) {
            // Word 0 comes in holding the record size the caller claims. It is kept so that a test
            // can check it after the call.
            sizeAsked = record->words[0];
            record->words[1] = static_cast<intptr_t>(outlinePoints.size());
            record->words[2] = static_cast<intptr_t>(outlinePlanes.size());
            return 0;
        }
        if (kind == CUT_QUERY_OUTLINE && answersOutline) {
            // The outline takes two calls. The sizes call returns the counts in words 1 and 2,
            // then the caller puts the addresses of arrays with that much room into the same two
            // words, and this branch fills them.
            auto* points = reinterpret_cast<DEVORU*>(record->words[1]);
            auto* planes = reinterpret_cast<PLANE*>(record->words[2]);
            for (size_t i = 0; i < outlinePoints.size(); ++i)
                points[i] = outlinePoints[i];
            for (size_t i = 0; i < outlinePlanes.size(); ++i)
                planes[i] = outlinePlanes[i];
            // The outline reports its own symmetry order, 6. It differs from the default
            // symmetryOrder of 4, so a test can tell which of the two answers was used.
            record->words[3] = 6;
            return 0;
        }
        return 1;
    }

    bool answersInfo = true;
    const uint16_t* rings = nullptr;
    int roundFlag = 0;
    int symmetryOrder = 4;
    bool hasParameter10 = false;
    double parameter10 = 1.0;
    bool answersSizes = false;
    bool answersOutline = false;
    intptr_t sizeAsked = 0;
    std::vector<DEVORU> outlinePoints;
    std::vector<PLANE> outlinePlanes;
};

// A diamond over a SectionCut that records the values set on it and moves
// vertex 0 up by the first value.
class RecordingDiamond final : public PARAMETRIC_DIAMOND {
public:
    RecordingDiamond(SectionCut* cut, int count_) : count(count_) { parametricCut_ = cut; }
    int setParameters(const double* values) override
    {
        // Copies exactly count values, so the caller's array must hold at least that many. The
        // recorded calls show both how often and with what the parameters were set.
        calls.emplace_back(values, values + count);
        // The height is set outright, not added to, so repeated calls do not build up. Value 0
        // puts vertex 0 at z = -1 and value 1 puts it at z = 0, which lets a section's height
        // reveal the parameter it was built at.
        parametricCut_->vertices[0].z = -1 + (count > 0 ? values[0] : 0);
        return 1;
    }
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return count; }
    double evaluate(const double*, double) override { return 0; }
    double evaluateMass(const double*, double) override { return 0; }

    int count;
    std::vector<std::vector<double>> calls;
};

// Receives and owns the results of one BuildSectionsOf call. The destructor frees them even when a
// failed ASSERT leaves the test early. The count goes to the free function with the array, so the
// two must stay in step.
struct Built {
    int symmetry = -1;
    int count = -1;
    CUT_SECTION* sections = nullptr;
    CUT_PLANE_LIST* planes = nullptr;
    ~Built()
    {
        FreeCutSectionArray(sections, count);
        FreeCutPlaneList(planes);
    }
};

void BuildSectionsOf(SectionCut& cut, int form, Built& out)
{
    BuildCutSections(&cut, form, out.symmetry, out.count, out.sections, out.planes);
}

// Checks the fallback result: one section per cube vertex, each with a single point stored as x, y
// and with scale 1 and area 0, plus the six side planes in side order. A failed ASSERT here leaves
// only this helper, and the calling test goes on.
void ExpectVertexSections(const SectionCut& cut, const Built& built)
{
    ASSERT_EQ(built.count, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(built.sections[i].kind, CUT_SECTION_POINTS);
        ASSERT_EQ(built.sections[i].pointCount, 1);
        EXPECT_EQ(built.sections[i].points[0], cut.vertices[i].x);
        EXPECT_EQ(built.sections[i].points[1], cut.vertices[i].y);
        EXPECT_EQ(built.sections[i].height, cut.vertices[i].z);
        EXPECT_EQ(built.sections[i].scale, 1.0);
        EXPECT_EQ(built.sections[i].area, 0.0);
    }
    ASSERT_NE(built.planes, nullptr);
    ASSERT_EQ(built.planes->count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(polytest::Near(built.planes->planes[i].normal, cut.sides[i].plane.normal));
}

TEST(CutSectionsTest, RingFormGivesOneRingPerGroupFromItsFarthestVertex)
{
    // Distance is measured from the z axis. In the first group the vertices lie at 1, 2, 2 and
    // about 1.414 (vertex 3 is still a cube corner), so the ring has radius 2, the height of
    // vertex 1, -0.5, and area 4 pi.
    SectionCut cut;
    cut.vertices[0] = DEVORU(1, 0, -1);
    cut.vertices[1] = DEVORU(0, 2, -0.5);
    cut.vertices[2] = DEVORU(-2, 0, -0.25);  // as far as vertex 1: the first wins
    for (int i = 4; i < 8; ++i)
        cut.vertices[i] = DEVORU(0, 0, 3);
    // Each group of vertex indices ends with 0xFFFF, and an empty group, seen as a second 0xFFFF
    // in a row, ends the list.
    const uint16_t rings[] = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7, 0xFFFF, 0xFFFF};
    cut.rings = rings;
    cut.roundFlag = 1;
    for (int form : {1, 3}) {
        Built built;
        BuildSectionsOf(cut, form, built);
        ASSERT_EQ(built.count, 2) << form;
        // Rings report symmetry 1 although the cut's own order is 4, and they come without a plane
        // list.
        EXPECT_EQ(built.symmetry, 1);
        EXPECT_EQ(built.planes, nullptr);
        EXPECT_EQ(built.sections[0].kind, CUT_SECTION_RING);
        EXPECT_EQ(built.sections[0].pointCount, 0);
        EXPECT_DOUBLE_EQ(built.sections[0].scale, 2.0);
        EXPECT_DOUBLE_EQ(built.sections[0].height, -0.5);
        EXPECT_DOUBLE_EQ(built.sections[0].area, M_PI * 4.0);
        EXPECT_EQ(built.sections[1].scale, 0.0);  // every vertex on the axis
        EXPECT_EQ(built.sections[1].area, 0.0);
        EXPECT_EQ(built.sections[1].height, 3.0);
    }
}

TEST(CutSectionsTest, MissingOrBadRingListsGiveVertexSections)
{
    const uint16_t startsEmpty[] = {0xFFFF, 0, 1, 0xFFFF, 0xFFFF};
    // The first group is valid and the second names vertex 8 where only 0 to 7 exist. One bad
    // index refuses the whole list, so no ring is kept from the good group.
    const uint16_t badIndex[] = {0, 1, 0xFFFF, 2, 8, 0xFFFF, 0xFFFF};
    const uint16_t good[] = {0, 1, 0xFFFF, 0xFFFF};
    // Index 0 is valid, so only a limit on the length can stop the reader. Both endless lists hold
    // 131080 entries, the second as 65540 groups of two, and the reader has to give up before that
    // to stay inside the array.
    std::vector<uint16_t> endless((1 << 17) + 8, 0);  // groups never closed
    std::vector<uint16_t> endlessRings;
    for (int i = 0; i < (1 << 16) + 4; ++i)
        endlessRings.insert(endlessRings.end(), {0, 0xFFFF});  // no empty group within bounds
    struct Case {
        const char* name;
        const uint16_t* list;
        int roundFlag;
        int form;
    } cases[] = {
        {"no list", nullptr, 1, 3},       {"starts with the end", startsEmpty, 1, 3},
        {"vertex 8 of 8", badIndex, 1, 1}, {"no group end", endless.data(), 1, 1},
        {"no list end", endlessRings.data(), 1, 3}, {"round flag 0", good, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionCut cut;
        cut.rings = c.list;
        cut.roundFlag = c.roundFlag;
        cut.symmetryOrder = 2;
        Built built;
        BuildSectionsOf(cut, c.form, built);
        EXPECT_EQ(built.symmetry, 2);
        ExpectVertexSections(cut, built);
    }
}

TEST(CutSectionsTest, ParameterTenAwayFromOneHalvesTheSymmetry)
{
    // A deviation of 0.0005 from 1 is ignored and one of 0.002 counts, on either side. When it
    // counts, orders 4 and 3 both become 2, while 2 and 1 stay as they are. Without the override
    // the stored 5.0 is not seen and the order remains 4.
    struct Case {
        int order;
        bool has;
        double value;
        int expected;
    } cases[] = {
        {4, true, 1.0005, 4}, {4, true, 1.002, 2}, {4, true, 0.998, 2}, {4, true, 0.9995, 4},
        {4, false, 5.0, 4},   {3, true, 1.5, 2},   {2, true, 1.5, 2},   {1, true, 1.5, 1},
    };
    for (const Case& c : cases) {
        SectionCut cut;
        cut.symmetryOrder = c.order;
        cut.hasParameter10 = c.has;
        cut.parameter10 = c.value;
        Built built;
        BuildSectionsOf(cut, 5, built);
        EXPECT_EQ(built.symmetry, c.expected) << c.order << " " << c.value;
    }
}

TEST(CutSectionsTest, RefusedQueriesFallBackToVertexSections)
{
    // Forms 2 and 4 ask for an outline, which this cut refuses by default, and 0 and 7 get vertex
    // sections too. The symmetry order from the info query survives the fallback.
    for (int form : {2, 4, 0, 7}) {
        SectionCut cut;
        cut.symmetryOrder = 3;
        Built built;
        BuildSectionsOf(cut, form, built);
        EXPECT_EQ(built.symmetry, 3) << form;
        ExpectVertexSections(cut, built);
    }
    SectionCut refused;
    // With the info query refused, neither the round flag nor the default order of 4 reaches the
    // caller, so the symmetry is 1.
    refused.answersInfo = false;
    refused.roundFlag = 1;
    Built built;
    BuildSectionsOf(refused, 3, built);
    EXPECT_EQ(built.symmetry, 1);
    ExpectVertexSections(refused, built);
}

TEST(CutSectionsTest, OutlineFormsTakeTheCutsOutline)
{
    SectionCut cut;
    cut.answersSizes = true;
    cut.answersOutline = true;
    cut.outlinePoints = {DEVORU(1, 2, 3), DEVORU(-1, 0, 0.5)};
    cut.outlinePlanes = {PLANE(DEVORU(0, 0, 1), -3)};
    Built built;
    BuildSectionsOf(cut, 4, built);
    // The claimed size covers words 0 to 2 only, the size itself and the two counts, and ends
    // where word 3 begins.
    EXPECT_EQ(cut.sizeAsked, static_cast<intptr_t>(offsetof(CUT_MODEL_INFO, words[3])));
    ASSERT_EQ(built.count, 2);
    EXPECT_EQ(built.symmetry, 6);
    EXPECT_EQ(built.sections[0].points[0], 1.0);
    EXPECT_EQ(built.sections[0].points[1], 2.0);
    EXPECT_EQ(built.sections[0].height, 3.0);
    EXPECT_EQ(built.sections[1].height, 0.5);
    ASSERT_EQ(built.planes->count, 1);
    EXPECT_EQ(built.planes->planes[0].d, -3.0);

    // A refused outline, or one without planes, falls back.
    SectionCut refused = {};
    // Here the sizes are answered and the outline itself is refused, so the fallback has to
    // replace whatever was prepared from the sizes.
    refused.answersSizes = true;
    refused.outlinePoints = cut.outlinePoints;
    refused.outlinePlanes = cut.outlinePlanes;
    Built fallback;
    BuildSectionsOf(refused, 2, fallback);
    ExpectVertexSections(refused, fallback);
    SectionCut noPlanes;
    noPlanes.answersSizes = noPlanes.answersOutline = true;
    noPlanes.outlinePoints = cut.outlinePoints;
    Built fallback2;
    BuildSectionsOf(noPlanes, 2, fallback2);
    ExpectVertexSections(noPlanes, fallback2);
}

TEST(CutSectionsTest, OneFreeParameterIsReducedAtBothEnds)
{
    SectionCut cut;
    RecordingDiamond diamond(&cut, 1);
    CUT_SECTIONS* sections = MakeCutSections(&diamond, 5);
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->oneParameter, 1);
    EXPECT_EQ(sections->form, 5);
    // The parameter is set to 0 and then to 1, and the sections of each end are kept in their own
    // arrays.
    ASSERT_EQ(diamond.calls.size(), 2u);
    EXPECT_EQ(diamond.calls[0], std::vector<double>{0.0});
    EXPECT_EQ(diamond.calls[1], std::vector<double>{1.0});
    ASSERT_NE(sections->sections1, nullptr);
    // By now the cut's vertex 0 stands at z = 0, so a height of -1 shows that the first sections
    // hold their own values and do not follow the cut.
    EXPECT_EQ(sections->sections0[0].height, -1.0);
    EXPECT_EQ(sections->sections1[0].height, 0.0);
    EXPECT_NE(sections->planes1, nullptr);
    FreeCutSections(sections);
    // Freeing null is allowed and does nothing.
    FreeCutSections(nullptr);
}

TEST(CutSectionsTest, TwoFreeParametersAreBothSetToZeroOnce)
{
    SectionCut cut;
    RecordingDiamond diamond(&cut, 2);
    CUT_SECTIONS sections(&diamond, 5);
    EXPECT_EQ(sections.oneParameter, 0);
    // With more than one free parameter there is no second end to compare: one call sets all of
    // them to 0, and the second set of sections and planes stays null.
    ASSERT_EQ(diamond.calls.size(), 1u);
    EXPECT_EQ(diamond.calls[0], (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(sections.sections1, nullptr);
    EXPECT_EQ(sections.planes1, nullptr);
    EXPECT_EQ(sections.sectionCount, 8);
}

}  // namespace cut_sections_test
