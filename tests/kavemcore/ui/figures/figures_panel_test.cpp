// The Figures panel and the polyhedron colour panel: opened from the
// desktop menu and the figure list, figures listed, layers and defects
// attached to the one selected figure by drops, edges marked by angle.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ObjectDrag.h"
#include "crystal/Recycler.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "mainlib/MainLoop.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <memory>

namespace figures_panel_test {

using figure_panels::CubeFigure;
using figure_panels::Objects;
using figure_panels::PanelTest;


// Sets the flag of every node, so the new choice replaces the old one, and an empty list deselects
// everything. Nodes are matched by object address.
void Select(LIST_MODEL* model, std::vector<OBJECT*> chosen)
{
    for (LIST_NODE* n = model->first(); n; n = n->next)
        n->selected = std::find(chosen.begin(), chosen.end(), n->getObject()) != chosen.end();
}

// Keeps two cube figures alive for each test and opens the panel the way a user does, through the
// desktop menu.
class FiguresPanel : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        first_.reset(CubeFigure(1.0));
        second_.reset(CubeFigure(1.0, 10, 0, 0));
    }
    void TearDown() override
    {
        // A drag left over from a failed test is ended first. The figures are deleted last, so the
        // base teardown still finds them alive.
        FinishDrag();
        PanelTest::TearDown();
        first_.reset();
        second_.reset();
    }
    // The EXPECT does not end the test, so null is returned when no panel opened. Callers
    // therefore assert on the result before using it.
    FIGURES_PANEL* open()
    {
        ChooseFromOpenMenu("Figures");
        std::vector<OBJECT*> found = panels(FIGURES_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<FIGURES_PANEL*>(found.back());
    }
    // Drops the model's selection on the area: held, then released, then
    // the deferred work run.
    static void DropOn(DROP_AREA* area, LIST_MODEL* source)
    {
        // The source needs a selected node before this call. A failed ASSERT leaves only this
        // function; the calling test runs on to its own checks.
        ASSERT_EQ(1, StartDrag(source));
        EXPECT_EQ(1, area->drop(source, desktop_test::kLeftHeld));
        EXPECT_EQ(1, area->drop(source, desktop_test::kLeftRelease));
        FinishDrag();
        // The effect of a drop can be checked only after these turns, since the release leaves
        // work for the main loop.
        loop_test::TurnRunner runner;
        runner.run(10);
    }

    std::unique_ptr<POLYHEDRON_ENTRY> first_;
    std::unique_ptr<POLYHEDRON_ENTRY> second_;
};

TEST_F(FiguresPanel, OpensFromTheDesktopMenuListingTheFigures)
{
    FIGURES_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const std::vector<OBJECT*> listed = Objects(p->figures.get());
    // Searches by address instead of comparing whole lists, so other figures may be listed as
    // well.
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), first_.get()));
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), second_.get()));
    EXPECT_TRUE(Objects(p->attached.get()).empty());
    EXPECT_NE(nullptr, p->figureDrag->tipText);
}

TEST_F(FiguresPanel, ALayerDroppedWhileTwoFiguresAreSelectedAttachesNothing)
{
    FIGURES_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // The layer starts without an owner figure and is put in the recycler by hand, so both
    // attaching it and taking it out of there can be observed. It is declared before the source
    // list and so outlives it.
    std::unique_ptr<OBJECT_LAYER> owned(new OBJECT_LAYER(nullptr));
    OBJECT_LAYER* layer = owned.get();
    // The planes satisfy n * p + d = 0, so they lie at z = 10.5 and z = 9.5, half a unit either
    // side of z = 10.
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -10.5));
    layer->setPlane2(PLANE(DEVORU(0, 0, -1), 9.5));
    LinkObjects(&RecycleList, layer);
    LIST_MODEL source;
    source.add(layer)->selected = 1;

    // Two selected figures leave the owner undecided, so the drop must change nothing and the
    // layer must stay in the recycler. The same source list then serves for the second drop.
    Select(p->figures.get(), {first_.get(), second_.get()});
    DropOn(p->attachedDrop.get(), &source);
    EXPECT_EQ(nullptr, FindOwnerFigure(layer));
    EXPECT_TRUE(Objects(p->attached.get()).empty());
    EXPECT_EQ(1, IsInRecycler(layer));

    // With one selected: attached in that figure's frame, listed, out of
    // the recycler.
    second_->placed->placement.shift = DEVORU(0, 0, 10);
    Select(p->figures.get(), {second_.get()});
    DropOn(p->attachedDrop.get(), &source);
    EXPECT_EQ(second_.get(), FindOwnerFigure(layer));
    EXPECT_EQ((std::vector<OBJECT*>{layer}), Objects(p->attached.get()));
    EXPECT_EQ(0, IsInRecycler(layer));
    // Moving into the figure's frame adds n * shift to d. With a shift of 10 along z the first
    // plane gets -10.5 + 10 and the second 9.5 - 10, both -0.5.
    EXPECT_NEAR(-0.5, layer->plane1.d, 1e-12);
    EXPECT_NEAR(-0.5, layer->plane2.d, 1e-12);
}

TEST_F(FiguresPanel, AFigureDroppedOnTheFigureListReturnsToTheFiguresAndLeavesTheRecycler)
{
    FIGURES_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // Moves the figure to the recycler by hand. The list is refilled afterwards so that the check
    // below starts from a panel that no longer shows it.
    UnlinkObjects(&FiguresRoot, second_.get());
    LinkObjects(&RecycleList, second_.get());
    p->fillFigures();
    const std::vector<OBJECT*> before = Objects(p->figures.get());
    ASSERT_EQ(before.end(), std::find(before.begin(), before.end(), second_.get()));
    LIST_MODEL source;
    source.add(second_.get())->selected = 1;
    DropOn(p->figureDrop.get(), &source);
    const std::vector<OBJECT*> listed = Objects(p->figures.get());
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), second_.get()));
    EXPECT_EQ(0, IsInRecycler(second_.get()));
    // Held while the links are searched, and taken only after the drop and its deferred work are
    // done.
    LINK_LOCK lock;
    EXPECT_NE(nullptr, FindLinkTo(&FiguresRoot, second_.get()));
}

TEST_F(FiguresPanel, RefreshColorPanelsRefillsTheAttachedListAndTheMenuFlipsTheLayerOption)
{
    FIGURES_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    Select(p->figures.get(), {first_.get()});
    std::unique_ptr<OBJECT_LAYER> ownedLayer(new OBJECT_LAYER(first_.get()));
    std::unique_ptr<GROUP_DEFECT> ownedDefect(new GROUP_DEFECT(first_.get()));
    OBJECT_LAYER* layer = ownedLayer.get();
    GROUP_DEFECT* defect = ownedDefect.get();
    // Giving the new objects an owner does not update the open panel; they appear only after the
    // refresh.
    EXPECT_TRUE(Objects(p->attached.get()).empty());
    RefreshColorPanels();
    const std::vector<OBJECT*> shown = Objects(p->attached.get());
    EXPECT_EQ(2u, shown.size());
    // Only loaded layers: the new layer is not one.
    SetMousePosition(p->getWindow()->left + 5, p->getWindow()->top + 5);
    MENU* menu = p->openSystemMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->findItem("Animate"));
    menu->findItem("Show main objects")->click();
    // The click sets the option and also refills the list, so the next check needs no refresh. The
    // defect stays because the option filters layers alone.
    EXPECT_EQ(FIGURES_SHOW_LOADED_LAYERS, p->options);
    EXPECT_EQ((std::vector<OBJECT*>{defect}), Objects(p->attached.get()));
    // Marking the layer as loaded brings it back beside the defect once the panel is refreshed.
    layer->setLoaded();
    RefreshColorPanels();
    EXPECT_EQ(2u, Objects(p->attached.get()).size());
}

class ColorPanel : public FiguresPanel {
protected:
    POLYHEDRON_COLOR_PANEL* openFor(POLYHEDRON_ENTRY* figure)
    {
        FIGURES_PANEL* p = open();
        if (!p)
            return nullptr;
        // Activating a figure's node in the list is what opens its colour panel. A figure that is
        // not listed opens none, and the function then returns null.
        for (LIST_NODE* n = p->figures->first(); n; n = n->next)
            if (n->getObject() == figure)
                n->activate();
        std::vector<OBJECT*> found = panels(POLYHEDRON_COLOR_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<POLYHEDRON_COLOR_PANEL*>(found.back());
    }
    // Counts the edges whose mark is not zero; zero stands for an unmarked edge.
    static int Marked(const PLACED_POLYHEDRON* placed)
    {
        int n = 0;
        for (int b = 0; b < placed->boneCount(); ++b)
            n += placed->boneMark(b) != 0;
        return n;
    }
};

TEST_F(ColorPanel, AnAngleOf180MarksNoEdgeAndSmallerAnglesMarkTheEdgesBeyondThem)
{
    POLYHEDRON_COLOR_PANEL* c = openFor(first_.get());
    ASSERT_NE(nullptr, c);
    EXPECT_STREQ("COLOR", c->getTitle());
    // Both fields count from 1, so they start on the cube's last side and last edge.
    EXPECT_EQ(6, c->side->getValue());
    EXPECT_EQ(12, c->edge->getValue());
    EXPECT_DOUBLE_EQ(180, c->angle->getValue());
    PLACED_POLYHEDRON* placed = first_->placed;
    // The cube's sides meet at right angles. The edge swatch shows the
    // selected edge's mark after each change: it is set before each.
    for (auto [angle, marked] : {std::pair{180.0, 0}, {91.0, 0}, {89.0, 12}, {0.0, 12}}) {
        SCOPED_TRACE(angle);
        c->edgeColour->setColor(210);
        c->angle->setValue(angle);
        // An edge is marked when its sides' normals differ by more than the given angle. On the
        // cube they differ by 90 degrees, so 91 marks none and 89 marks all 12.
        c->markEdgesByAngle(c->angle->getValue());
        EXPECT_EQ(marked, Marked(placed));
    }
    // The mark stored on an edge is the colour chosen in the edge swatch.
    EXPECT_EQ(210, placed->boneMark(0));
}

TEST_F(ColorPanel, AtAngle0EdgesBetweenOppositeSidesStayUnmarked)
{
    // A flat square seen from both sides: every edge joins two sides that
    // face exactly opposite ways.
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 0, 3, 2, 1, 0, 0xFFFF};
    // Both loops name the same four corners and repeat the first to close. The second runs the
    // other way round, which turns its normal to the opposite side.
    auto* square = new POLYHEDRON(loops);
    const DEVORU corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        square->vertices[i] = corners[i];
    // Must follow the corners, since the planes are computed from their coordinates.
    square->computeSidePlanes();
    std::unique_ptr<POLYHEDRON_ENTRY> flat(new POLYHEDRON_ENTRY(square));
    POLYHEDRON_COLOR_PANEL* c = openFor(flat.get());
    ASSERT_NE(nullptr, c);
    // The two sides share their edges, so there are four and not eight.
    ASSERT_EQ(4, flat->placed->boneCount());
    c->edgeColour->setColor(210);
    c->markEdgesByAngle(0);
    // The normals are 180 degrees apart, yet angle 0, which marks every edge of the cube, must
    // leave these alone.
    EXPECT_EQ(0, Marked(flat->placed));
    // This figure is local and is deleted when the test body ends, before TearDown runs, so the
    // panel showing it has to be closed first.
    PANEL::destroy(c);
}

TEST_F(ColorPanel, SideColoursAndApplyToAll)
{
    POLYHEDRON_COLOR_PANEL* c = openFor(first_.get());
    ASSERT_NE(nullptr, c);
    c->side->setValue(2);
    c->sideColour->setColor(201);
    c->sideColourChosen();
    // The field counts sides from 1 and the polyhedron from 0, so side 2 is index 1.
    EXPECT_EQ(201, first_->placed->sideColour(1));
    c->baseColour->setColor(190);
    c->applyAll->click();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(190, first_->placed->sideColour(i));
    // Applying the base colour also overwrites the 201 given to side 2, and the side swatch
    // follows to the new colour.
    EXPECT_EQ(190, c->sideColour->getColor());
}

}  // namespace figures_panel_test
