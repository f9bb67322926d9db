// The fixed-form diamond: vertices rebuilt from the planes that meet there,
// in plane-table and side mode, and the cases that leave it invalid.

#include "../LoopTestSupport.h"
#include "ShapeCuts.h"
#include "crystal/DiamondFixedFormUser.h"
#include "Geometry/numeric/PointsOfPlanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace fixed_form_diamond_test {

// Matches whole lines only, so a line that merely contains the text is not counted, and an
// expected message has to agree to the last character.
int Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class FixedForm : public loop_test::EngineTest {};

}  // namespace fixed_form_diamond_test

using fixed_form_diamond_test::Count;
using fixed_form_diamond_test::FixedForm;
using loop_test::TerminalTexts;

TEST(SolvePlaneIntersection, ThreePlanesMeetAndTwoDoNot)
{
    // A plane holds the points with normal | p + d = 0, and the normal need not have unit length:
    // the third plane reads 2z + 6 = 0, which gives z = -3.
    const PLANE planes[] = {{DEVORU(1, 0, 0), -1}, {DEVORU(0, 1, 0), -2}, {DEVORU(0, 0, 2), 6}};
    DEVORU p(9, 9, 9);
    ASSERT_TRUE(SolvePlaneIntersection(&p, planes, 3));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    EXPECT_NEAR(p.z, -3, 1e-12);
    DEVORU untouched(9, 9, 9);
    EXPECT_FALSE(SolvePlaneIntersection(&untouched, planes, 2));
    // The third plane, x = -2.5, is parallel to the first, x = 1, so three planes alone are not
    // enough: their normals must be independent.
    const PLANE parallel[] = {planes[0], planes[1], {DEVORU(2, 0, 0), 5}};
    EXPECT_FALSE(SolvePlaneIntersection(&untouched, parallel, 3));
    // Neither refused call wrote to the point. The rebuild relies on this to keep the old position
    // of a vertex that it cannot solve.
    EXPECT_EQ(untouched.x, 9);
}

// Both modes: a written size reaches the source, and every vertex follows
// the source's planes at the next rebuild.
TEST_F(FixedForm, VerticesFollowTheSourcesPlanesInBothModes)
{
    for (bool table : {false, true}) {
        SCOPED_TRACE(table ? "plane table" : "side mode");
        std::unique_ptr<DIAMOND_PRICE> source(shape_cuts::Box(table));
        std::unique_ptr<DiamondFixedFormUser> fixed(MakeDiamondFixedFormUser(source.get()));
        ASSERT_NE(nullptr, fixed);
        EXPECT_EQ(table, fixed->planeTableMode());
        ASSERT_EQ(8u, fixed->vertexPlanes.size());
        // Vertex 6 is a corner of the box, where exactly three sides meet, the fewest that fix a
        // point.
        EXPECT_EQ(3u, fixed->vertexPlanes[6].size());
        EXPECT_EQ(fixed->vertexCount, 8);
        EXPECT_EQ(fixed->vertices[6].x, 3.0);
        EXPECT_STREQ("Box", fixed->cuttingName());

        const double size = 4;
        ASSERT_EQ(1, fixed->setValue(DIAMOND_PARAMETER_SIZE, &size));
        // An accepted write raises the flag and the rebuild below clears it again.
        EXPECT_EQ(1, fixed->changed);
        double read = 0;
        ASSERT_EQ(1, fixed->getValue(DIAMOND_PARAMETER_SIZE, &read));
        EXPECT_EQ(4.0, read);
        fixed->recalculate();
        EXPECT_EQ(0, fixed->changed);
        EXPECT_EQ(0, fixed->failedVertices());
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(fixed->vertices[i].x, source->vertices[i].x, 1e-12);
            EXPECT_NEAR(fixed->vertices[i].z, source->vertices[i].z, 1e-12);
        }
        // Comparing with the source would also succeed if both bodies had kept their old size.
        // Half of the written 4 rules that out.
        EXPECT_NEAR(fixed->vertices[6].y, 2.0, 1e-12);
        EXPECT_EQ(1, fixed->isCorrect());
    }
    EXPECT_EQ(0, Count(TerminalTexts(), "Cannot initialize point #6 for diamond"));
}

TEST_F(FixedForm, AVertexOnTwoSidesCannotBeSolvedAndMakesTheModelInvalid)
{
    for (bool table : {false, true}) {
        SCOPED_TRACE(table ? "plane table" : "side mode");
        // The terminal keeps its lines from one pass to the next, so without clearing, the second
        // pass would count the first one's messages too.
        ClearTerminal();
        std::unique_ptr<DIAMOND_PRICE> source(shape_cuts::BoxWithEdgeVertex(table));
        std::unique_ptr<DiamondFixedFormUser> fixed(MakeDiamondFixedFormUser(source.get()));
        ASSERT_NE(nullptr, fixed);
        EXPECT_EQ(table, fixed->planeTableMode());
        // The modes differ in when they notice vertex 8, which lies on two sides. The plane table
        // reports it while the object is made and leaves its list empty; side mode keeps both
        // sides silently, and the trouble shows only in the rebuild.
        EXPECT_EQ(table ? 0u : 2u, fixed->vertexPlanes[8].size());
        EXPECT_EQ(table ? 1 : 0, Count(TerminalTexts(), "Number of sides for point #8 is less than 3 (2)"));
        EXPECT_EQ(1, fixed->isCorrect());  // nothing solved yet

        // A marker position, far from where the box would put the vertex, shows afterwards whether
        // the rebuild wrote to it.
        fixed->vertices[8] = DEVORU(7, 7, 7);
        fixed->recalculate();
        EXPECT_EQ(1, Count(TerminalTexts(), "Cannot initialize point #8 for diamond"));
        EXPECT_EQ(1, fixed->failedVertices());
        EXPECT_EQ(7.0, fixed->vertices[8].x);  // kept, but no longer reported valid
        EXPECT_EQ(0, fixed->isCorrect());
    }
}

TEST_F(FixedForm, ARefusedWriteLeavesChangedAsItWas)
{
    std::unique_ptr<DIAMOND_PRICE> source(shape_cuts::Box(false));
    std::unique_ptr<DiamondFixedFormUser> fixed(MakeDiamondFixedFormUser(source.get()));
    const double value = 1;
    // No parameter answers to 777 here, so the write returns 0 and must not announce a change.
    EXPECT_EQ(0, fixed->setValue(777, &value));
    EXPECT_EQ(0, fixed->changed);
    const double size = 5;
    ASSERT_EQ(1, fixed->setValue(DIAMOND_PARAMETER_SIZE, &size));
    // The other direction: a refused write must not clear the flag either, or the rebuild still
    // due for size 5 could be missed.
    EXPECT_EQ(0, fixed->setValue(777, &value));
    EXPECT_EQ(1, fixed->changed);
}

TEST_F(FixedForm, AnotherSideCountOfTheSourceMakesItInvalid)
{
    std::unique_ptr<DIAMOND_PRICE> source(shape_cuts::Box(false));
    std::unique_ptr<DiamondFixedFormUser> fixed(MakeDiamondFixedFormUser(source.get()));
    ASSERT_EQ(1, fixed->isCorrect());
    // Four closed triangles over the vertices 0 to 3, each loop ending on the vertex it began
    // with.
    POLYHEDRON fewer(std::vector<uint16_t>{0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, 0xFFFF}.data());
    // Replaces the body inside the source while the fixed form still refers to it and still holds
    // the planes gathered from six sides.
    fewer.copyTo(*source);
    ASSERT_EQ(4, source->sideCount);
    // The answer turns to 0 before initVertex is called, so validity depends on the source's
    // present side count and not just on the last rebuild.
    EXPECT_EQ(0, fixed->isCorrect());
    fixed->initVertex();
    EXPECT_EQ(1, Count(TerminalTexts(), "Number of sides was changed (6 -> 4). Result may be incorrect."));
}

TEST_F(FixedForm, ClonesAreRefusedWithTheirMessagesAndKindOneReportsTheFlag)
{
    std::unique_ptr<DIAMOND_PRICE> source(shape_cuts::Box(false));
    std::unique_ptr<DiamondFixedFormUser> fixed(MakeDiamondFixedFormUser(source.get()));
    EXPECT_EQ(nullptr, fixed->cloneSelf());
    EXPECT_EQ(nullptr, fixed->cloneCutting());
    EXPECT_EQ(0, fixed->copyCutting(source.get()));
    const std::vector<std::string> lines = TerminalTexts();
    EXPECT_EQ(1, Count(lines, "DiamondFixedFormUser:: cloneSelf not yet emplemented."));
    EXPECT_EQ(1, Count(lines, "DiamondFixedFormUser:: clonecutting not yet emplemented."));
    EXPECT_EQ(1, Count(lines, "DiamondFixedFormUser:: copycutting not yet emplemented."));
    // The source answers no kind 1: the flag is 1.
    CUT_INFO_RECORD info{};
    // The return value is 0 although the record is filled in, so a caller has to read words[2]
    // rather than judge by the return.
    ASSERT_EQ(0, fixed->query(&info, DIAMOND_QUERY_SYMMETRY_INFO));
    EXPECT_EQ(1, info.words[2]);
    EXPECT_EQ(nullptr, MakeDiamondFixedFormUser(nullptr));
}
