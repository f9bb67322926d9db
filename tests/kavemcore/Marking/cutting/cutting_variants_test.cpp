// The "Cutting" panel: the variant list, the step buttons, the group
// buttons' factors, the rough's copy and the cut itself.

#include "FigurePanelsSupport.h"

#include "Device/PanelPositions.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/cutting/CuttingVariants.h"
#include "document/DiamondPrice.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace cutting_variants_test {

using figure_panels::CubeFigure;

double Top(const POLYHEDRON& p)
{
    // A polyhedron without vertices returns this start value, so an emptied rough cannot pass for
    // one that reaches some real height.
    double top = -1e300;
    for (int i = 0; i < p.vertexCount; ++i)
        top = std::fmax(top, p.vertices[i].z);
    return top;
}

// The table of the engine's Brilliant faces -z.
double Bottom(const POLYHEDRON& p)
{
    double bottom = 1e300;
    for (int i = 0; i < p.vertexCount; ++i)
        bottom = std::fmin(bottom, p.vertices[i].z);
    return bottom;
}

// Gives each test a cube from -10 to 10 as the rough and a default brilliant to cut it by. The
// fixture owns both figures and the panel gets plain pointers, so they must live as long as a test
// works with the panel.
class CuttingVariants : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Stored before a test opens the panel, which then appears at 384, 292. The height of 100
        // is not taken over: the panel opens 256 high.
        EDIT_PANEL place(nullptr, 384, 292, 256, 100, "place");
        SavePanelPosition(place.getWindow(), 0);
        InstallCuttingVariantsItem();
        rough.reset(CubeFigure(10.0));
        diamond.reset(new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
        // Distance of the table's plane from the diamond's origin. The table faces -z, so a cut at
        // factor f leaves the rough's lowest point at -f * table.
        table = -diamond->placed->polyhedron->sides[0].plane.d;
    }
    void TearDown() override
    {
        // Freed here because gtest destroys the fixture's members only after TearDown, when the
        // base fixture has already been taken down.
        rough.reset();
        diamond.reset();
        PanelTest::TearDown();
    }
    // From the inner tools menu's action, as the workspace bar runs it.
    CUTTING_VARIANTS_PANEL* open() { return OpenFromAction<CUTTING_VARIANTS_PANEL>("Cutting diamond..."); }
    // Returns null when the panel did not open, so each test asserts on the result before using
    // it.
    CUTTING_VARIANTS_PANEL* openWithFigures()
    {
        CUTTING_VARIANTS_PANEL* p = open();
        if (p) {
            p->rough->selectByUser(rough.get());
            p->diamond->selectByUser(diamond.get());
        }
        return p;
    }
    static LIST_NODE* Node(CUTTING_VARIANTS_PANEL* p, int index)
    {
        // Walks the linked list from its head; a list that is too short gives null.
        LIST_NODE* n = p->model->first();
        for (int i = 0; n && i < index; ++i)
            n = n->next;
        return n;
    }
    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    std::unique_ptr<DIAMOND_ENTRY> diamond;
    double table = 0;
};

TEST_F(CuttingVariants, OpensWithTheRoundDiamondList)
{
    CUTTING_VARIANTS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    EXPECT_EQ(384, w->left);
    EXPECT_EQ(292, w->top);
    EXPECT_EQ(256, w->width);
    EXPECT_EQ(256, w->height);
    EXPECT_STREQ("Cutting", p->getTitle());
    for (BUTTON* b : {p->forward, p->back}) {
        EXPECT_EQ(72, b->box.top);
        // The box edges are inclusive, hence the + 1. The first button covers 8 to 55 and the
        // second starts right after it at 56.
        EXPECT_EQ(48, b->box.right - b->box.left + 1);
        EXPECT_EQ(20, b->box.bottom - b->box.top + 1);
    }
    EXPECT_EQ(8, p->forward->box.left);
    EXPECT_EQ(56, p->back->box.left);
    EXPECT_STREQ(">>", p->forward->getText());
    EXPECT_EQ(p->roundDiamond, p->list->getObject());
    ASSERT_EQ(21, p->model->count());
    EXPECT_STREQ("Crown +3%", Node(p, 0)->getObject()->getName());
    EXPECT_STREQ("Girdle +3%", Node(p, 3)->getObject()->getName());
    // Names repeat in the list, with rows 3 and 9 alike, so the tests pick rows by index.
    EXPECT_STREQ("Girdle +3%", Node(p, 9)->getObject()->getName());
    EXPECT_STREQ("Release", Node(p, 20)->getObject()->getName());
    const auto* girdle = static_cast<CUTTING_VARIANT*>(Node(p, 1)->getObject());
    ASSERT_EQ(32u, girdle->facets.size());
    EXPECT_EQ(57, girdle->facets.front());
    EXPECT_EQ(1.1, girdle->factor);
}

TEST_F(CuttingVariants, StepsApplyTheSelectedVariantAndMoveOn)
{
    CUTTING_VARIANTS_PANEL* p = openWithFigures();
    ASSERT_NE(nullptr, p);
    // Clicking a row only selects it. The cut is made by the step button, which then selects the
    // following row.
    Node(p, 0)->click(0);
    p->forward->click();
    // "Crown +3%" puts the table's plane at 1.03 times its distance. The upper end of the cube is
    // out of its reach and stays at 10.
    EXPECT_NEAR(-1.03 * table, Bottom(*rough->placed->polyhedron), 1e-9);
    EXPECT_EQ(10, Top(*rough->placed->polyhedron));
    ASSERT_NE(nullptr, p->model->firstSelected());
    EXPECT_STREQ("Girdle +10%", p->model->firstSelected()->getObject()->getName());

    // The last row cuts at the diamond's own size, factor 1, so the rough takes on its lower and
    // upper ends. No row follows, and the selection becomes empty.
    Node(p, 20)->click(0);
    p->forward->click();
    EXPECT_EQ(nullptr, p->model->firstSelected());
    const POLYHEDRON& released = *rough->placed->polyhedron;
    EXPECT_NEAR(-table, Bottom(released), 1e-9);
    EXPECT_NEAR(Top(*diamond->placed->polyhedron), Top(released), 1e-9);
    const int vertices = released.vertexCount;
    EXPECT_GT(vertices, 50);
    // Without a selected row a step must leave the rough as it is.
    p->forward->click();
    EXPECT_EQ(vertices, rough->placed->polyhedron->vertexCount);
}

TEST_F(CuttingVariants, AFactorOfZeroOrLessOrNaNCutsAsTheLeast)
{
    for (double factor : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Cuts only take material away, so each factor needs a fresh cube; on the one already cut,
        // the later factors would prove nothing.
        rough.reset(CubeFigure(10.0));
        CUTTING_VARIANTS_PANEL* p = openWithFigures();
        ASSERT_NE(nullptr, p);
        p->factors[0]->setValue(factor);
        p->groups[0]->click();  // "Crown"
        // Each of the three factors is replaced by 0.0001. NaN needs its own case because every
        // ordered comparison with it is false.
        EXPECT_NEAR(-0.0001 * table, Bottom(*rough->placed->polyhedron), 1e-12) << factor;
        // Eight vertices show that only the bottom face has moved up and the rough is still a box.
        EXPECT_EQ(8, rough->placed->polyhedron->vertexCount);
    }
}

TEST_F(CuttingVariants, ADiamondChosenAsRoughIsCopied)
{
    CUTTING_VARIANTS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::unique_ptr<DIAMOND_ENTRY> stone(new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
    const int vertices = stone->placed->polyhedron->vertexCount;
    p->rough->selectByUser(stone.get());
    OBJECT* chosen = p->rough->getObject();
    ASSERT_NE(nullptr, chosen);
    ASSERT_TRUE(IsPolyhedronEntry(chosen));
    // The panel made this entry for the choice, and the test takes it over and frees it at its
    // end.
    std::unique_ptr<POLYHEDRON_ENTRY> copy(static_cast<POLYHEDRON_ENTRY*>(chosen));
    EXPECT_EQ(vertices, copy->placed->polyhedron->vertexCount);
    EXPECT_NE(stone->placed->polyhedron, copy->placed->polyhedron);
    // The history must not hold the diamond either, or choosing it from there would bring the
    // original in as the rough.
    for (OBJECT* o : p->rough->history())
        EXPECT_NE(stone.get(), o);

    p->diamond->selectByUser(diamond.get());
    p->factors[0]->setValue(0.5);
    // The cut goes to the panel's copy: its vertex count changes, while the diamond it was made
    // from keeps its own.
    p->groups[0]->click();
    EXPECT_EQ(vertices, stone->placed->polyhedron->vertexCount) << "the figure keeps its geometry";
    EXPECT_NE(vertices, copy->placed->polyhedron->vertexCount);
    // Clears the choice while the copy still exists, so the panel is not left pointing at an entry
    // that is freed when the test returns.
    p->rough->select(nullptr, false, false);
}

TEST_F(CuttingVariants, AVariantRemovingTheWholeRoughLeavesItEmpty)
{
    // The cube stands 100 off along x, outside the diamond, so nothing of it remains after cutting
    // by all sides.
    rough.reset(CubeFigure(1.0, 100, 0, 0));
    CUTTING_VARIANTS_PANEL* p = openWithFigures();
    ASSERT_NE(nullptr, p);
    p->groups[7]->click();  // "All"
    const POLYHEDRON& left = *rough->placed->polyhedron;
    // The entry keeps a polyhedron with all counts at 0, not a null pointer, so code that loops
    // over its vertices needs no special case.
    EXPECT_EQ(0, left.vertexCount);
    EXPECT_EQ(0, left.boneCount);
    EXPECT_EQ(0, left.sideCount);
}

TEST(CuttingVariantApply, SideIndicesBeyondTheDiamondArePassedOver)
{
    std::unique_ptr<POLYHEDRON_ENTRY> rough(CubeFigure(2.0));
    std::unique_ptr<POLYHEDRON_ENTRY> small(CubeFigure(1.0));
    small->placed->placement.scale = 2.0;  // the cube [-2, 2]^3 in the rough's frame
    CUTTING_VARIANT v;
    const uint16_t facets[2] = {1, 88};  // the cube's side 1 is its top, z = 1
    // The factor acts in the diamond's frame before its placement: the top at 1 goes to 0.5, and
    // the scale of 2 puts it at 1.0 in the rough. Index 88 lies beyond the cube's six sides and is
    // skipped without losing the valid one.
    v.setFacets(facets, 2, 0.5);
    ApplyCuttingVariant(rough.get(), small.get(), v);
    EXPECT_NEAR(1.0, Top(*rough->placed->polyhedron), 1e-12);
    EXPECT_EQ(8, rough->placed->polyhedron->vertexCount);

    LIST_MODEL model;
    // An empty list has nothing to select, and the move answers 0.
    EXPECT_EQ(0, MoveListSelection(&model, 1));
}

}  // namespace cutting_variants_test
