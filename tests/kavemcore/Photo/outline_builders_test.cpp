// The outline builders: a cube's silhouette, one side's ring, and a body's
// edges with the back-facing ones hidden.

#include "CubePolyhedron.h"
#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Photo/OutlineBuilders.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <memory>

namespace outline_builders_test {

// Outlines of a cube with corners at -1 and 1 are collected as plain lines in a LINE_LABEL_LIST
// and checked end by end, with no picture involved. The silhouette tests use the bare polyhedron,
// while the side and body tests need it wrapped in the fixture's POLYHEDRON_ENTRY. Near allows
// 1e-9 between points, so rounding in a placement does not fail a comparison. The last test covers
// how the overlay is created by type and which objects count as its sources.
bool Near(const DEVORU& a, const DEVORU& b)
{
    return abs(a - b) < 1e-9;
}

TEST(OutlineBuilders, ACubeSeenAlongAnAxisGivesTheFourEdgesOfItsOutlineFlattened)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    LINE_LABEL_LIST sink;
    AddPolyhedronSilhouette(sink, *cube, nullptr, 7, nullptr);
    // Of the cube's twelve edges only the four around the square seen along x are wanted. Each is
    // 2 long, and each end has y and z at -1 or 1, which gives the sum 2 below.
    ASSERT_EQ(sink.lines.size(), 4u);
    for (const LINE_LABEL_LINE& l : sink.lines) {
        EXPECT_EQ(l.colour, 7);
        EXPECT_EQ(l.flags, 0);
        EXPECT_DOUBLE_EQ(l.a.x, 0);  // flattened across the view
        EXPECT_DOUBLE_EQ(l.b.x, 0);
        EXPECT_DOUBLE_EQ(abs(l.a - l.b), 2);
        EXPECT_DOUBLE_EQ(std::fabs(l.a.y) + std::fabs(l.a.z), 2);  // corners of the square
    }
}

TEST(OutlineBuilders, TheSilhouetteFollowsThePlacementAndTheView)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    CONFORM placement;
    placement.shift = DEVORU(0, 5, 0);
    placement.scale = 2;
    LINE_LABEL_LIST sink;
    AddPolyhedronSilhouette(sink, *cube, &placement, 1, nullptr);
    ASSERT_EQ(sink.lines.size(), 4u);
    // The scale is applied before the shift: edges of 2 become 4, and y becomes 5 - 2 = 3 or 5 + 2
    // = 7. A scaled shift would put the centre at 10.
    for (const LINE_LABEL_LINE& l : sink.lines) {
        EXPECT_DOUBLE_EQ(abs(l.a - l.b), 4);
        EXPECT_NEAR(std::fabs(l.a.y - 5), 2, 1e-12);
    }
}

class FigureOutlines : public ::testing::Test {
protected:
    void SetUp() override { figure.reset(new POLYHEDRON_ENTRY(vt_test::MakeCube(1))); }
    std::unique_ptr<POLYHEDRON_ENTRY> figure;
};

TEST_F(FigureOutlines, ASideOutlineWalksTheSidesRingOnce)
{
    const POLYHEDRON& cube = *figure->placed->polyhedron;
    for (int side = 0; side < cube.sideCount; ++side) {
        LINE_LABEL_LIST sink;
        AddSideOutline(sink, *figure, side, 3);
        ASSERT_EQ(sink.lines.size(), 4u) << side;
        const uint16_t* loop = cube.sides[side].loop;
        // At k = 3 this reads loop[4], so a side's loop must repeat its first vertex after the
        // last one. That closes the ring without a special case.
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(Near(sink.lines[k].a, cube.vertices[loop[k]]));
            EXPECT_TRUE(Near(sink.lines[k].b, cube.vertices[loop[k + 1]]));
        }
        EXPECT_TRUE(Near(sink.lines[3].b, sink.lines[0].a));
    }
    LINE_LABEL_LIST none;
    // The valid sides are 0 to sideCount - 1. The index just past them and a negative one add no
    // line.
    AddSideOutline(none, *figure, cube.sideCount, 3);
    AddSideOutline(none, *figure, -1, 3);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(FigureOutlines, ABodysBackFacingEdgesAreMarkedHidden)
{
    BODY body;
    PolyhedronToBody(*figure->placed->polyhedron, body);
    LINE_LABEL_LIST sink;
    AddBodyOutline(sink, body, 5, *figure, nullptr);
    // Six sides with four edges each share every edge between two sides, so 6 * 4 / 2 = 12 lines
    // means that none is added twice.
    ASSERT_EQ(sink.lines.size(), 12u);
    // Only the side facing +x faces the viewer: its four bones are shown,
    // every other bone is hidden.
    int shown = 0;
    // Hidden edges stay in the list with flag 1 instead of being left out, here 12 - 4 = 8 of
    // them.
    for (const LINE_LABEL_LINE& l : sink.lines) {
        EXPECT_EQ(l.colour, 5);
        if (l.flags == 0) {
            ++shown;
            EXPECT_DOUBLE_EQ(l.a.x, 1);
            EXPECT_DOUBLE_EQ(l.b.x, 1);
        } else {
            EXPECT_EQ(l.flags, 1);
        }
    }
    EXPECT_EQ(shown, 4);

    BODY empty;
    LINE_LABEL_LIST nothing;
    AddBodyOutline(nothing, empty, 5, *figure, nullptr);
    EXPECT_TRUE(nothing.lines.empty());
}

TEST(OutlineBuilders, TheOverlayIsMadeForObjectsOfType8205Only)
{
    // Registered before the object is asked for by type below.
    RegisterLineLabelOverlay();
    struct Source : OBJECT {
        int getType() const override { return LINE_LABEL_SOURCE_TYPE; }
    } source;
    OBJECT other;
    std::unique_ptr<SCENE_OBJECT> made(CreateSceneObjectByType(LINE_LABEL_OVERLAY_TYPE));
    // The cast gives a null pointer both when nothing was made and when an object of another class
    // was made, so one check covers both.
    ASSERT_NE(dynamic_cast<LINE_LABEL_OVERLAY*>(made.get()), nullptr);
    EXPECT_EQ(IsLineLabelSource(&source), 1);
    EXPECT_EQ(IsLineLabelSource(&other), 0);
    EXPECT_EQ(IsLineLabelSource(nullptr), 0);
}

}  // namespace outline_builders_test
