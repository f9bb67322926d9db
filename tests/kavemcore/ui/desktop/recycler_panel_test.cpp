// The recycler panel: opened from the desktop menu at the mouse, objects
// dropped on it leave the scene (layers and defects keep their world
// place), the selection label, and taking objects back out.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Diamond/CuttingRegistry.h"
#include "Photo/ObjectDrag.h"
#include "crystal/Recycler.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/desktop/RecyclerPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace recycler_panel_test {

using figure_panels::CubeFigure;
using figure_panels::Objects;
using figure_panels::PanelTest;


// Drives the recycler panel the way a user does: the fixture opens it from the desktop menu, drops
// a selection on it and turns the main loop. The tests then compare three things that must agree:
// the global RecycleList, the panel's own list model, and the place of the objects in the scene. A
// drop does not move anything by itself, so results are read after DropOn has run the deferred
// move. RecycleList outlives a single test, and teardown therefore empties it.
class Recycler : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
    }
    void TearDown() override
    {
        FinishDrag();
        PanelTest::TearDown();
        // recycled() hands back a copy made under its own lock, so unlinking here cannot disturb
        // the walk.
        for (OBJECT* object : recycled()) {
            UnlinkObjects(&RecycleList, object);
        }
    }
    // A snapshot of plain pointers that own nothing; links without a target are skipped, and the
    // lock is held just for the walk.
    static std::vector<OBJECT*> recycled()
    {
        std::vector<OBJECT*> out;
        LINK_LOCK lock;
        for (OBJECT_LINK* l = RecycleList.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target())
                out.push_back(t);
        return out;
    }
    // A missing panel is a non-fatal failure here and comes back as null, so callers assert on the
    // result before they use it.
    RECYCLER_PANEL* open(int x = 400, int y = 300)
    {
        ChooseFromOpenMenu("Recycler", x, y);
        std::vector<OBJECT*> found = panels(RECYCLER_PANEL_TYPE);
        EXPECT_FALSE(found.empty());
        return found.empty() ? nullptr : static_cast<RECYCLER_PANEL*>(found.front());
    }
    // The source's selection dropped on the panel: held, released, then
    // the deferred move run.
    static void DropOn(RECYCLER_PANEL* p, LIST_MODEL* source)
    {
        // A fatal assertion leaves just this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ(1, StartDrag(source));
        EXPECT_EQ(1, p->drop->drop(source, desktop_test::kLeftHeld));
        EXPECT_EQ(1, p->drop->drop(source, desktop_test::kLeftRelease));
        FinishDrag();
        // The release leaves the move pending; these loop turns carry it out, and without them the
        // source list would still hold its objects.
        loop_test::TurnRunner runner;
        runner.run(10);
    }
};

TEST_F(Recycler, OpensAtTheMouseFromTheDesktopMenuAndItsTwoRowsCarryText)
{
    std::unique_ptr<POLYHEDRON_ENTRY> a(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> b(CubeFigure(1.0, 5, 0, 0));
    a->setName("first");
    b->setName("second");
    // The figures go into RecycleList by hand, before the panel exists, so the count of 2 below
    // shows that opening fills the panel from that list.
    UnlinkObjects(&FiguresRoot, a.get());
    UnlinkObjects(&FiguresRoot, b.get());
    LinkObjects(&RecycleList, a.get());
    LinkObjects(&RecycleList, b.get());

    RECYCLER_PANEL* p = open(400, 300);
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    // The window is centred on the mouse across and starts 8 pixels above it: with a width of 136,
    // left is 400 - 68 = 332 and top is 300 - 8 = 292.
    EXPECT_EQ(400 - 68, w->left);
    EXPECT_EQ(300 - 8, w->top);
    EXPECT_EQ(136, w->width);
    EXPECT_EQ(196, w->height);
    EXPECT_STREQ("RECYCLER", p->getTitle());
    EXPECT_EQ(2, p->objects->count());
    EXPECT_NE(nullptr, p->dragButton->tipText);

    RepaintDesktop();
    PaintWholeDesktop();
    // Two rows carry objects, so at least a third is needed to see that an unused row stays blank.
    ASSERT_GE(p->list->getRows(), 3);
    for (int i = 0; i < p->list->getRows(); ++i) {
        LIST_ROW* row = p->list->getRow(i);
        ASSERT_NE(nullptr, row);
        if (i == 0) {
            EXPECT_EQ(10, row->box.left);
            EXPECT_EQ(34, row->box.top);
        }
        // Counts the pixels in the row's text colour. Row boxes are relative to the window, hence
        // the added w->left and w->top, and the one-pixel edge of the box is left out.
        int text = 0;
        for (int y = row->box.top + 1; y < row->box.bottom - 1; ++y)
            for (int x = row->box.left + 1; x < row->box.right - 1; ++x)
                text += Pixel(w->left + x, w->top + y) == row->normalText;
        if (i < 2)
            EXPECT_GT(text, 10) << "row " << i;
        else
            EXPECT_EQ(0, text) << "row " << i;
    }
}

TEST_F(Recycler, ADiamondAndAnotherFiguresLayerMoveInAndTheLayerKeepsItsWorldPlanes)
{
    std::unique_ptr<DIAMOND_ENTRY> diamond(new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
    std::unique_ptr<POLYHEDRON_ENTRY> crystal(CubeFigure(2.0, 0, 0, 10));
    auto* layer = new OBJECT_LAYER(crystal.get());
    // A plane is the set of points where normal * p + d = 0, so these two lie at z = 0.5 and z =
    // -0.5 in the crystal's own coordinates, and the crystal stands at z = 10.
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -0.5));
    layer->setPlane2(PLANE(DEVORU(0, 0, -1), -0.5));
    ASSERT_EQ(crystal.get(), FindOwnerFigure(layer));
    auto* defect = new GROUP_DEFECT(crystal.get());
    defect->placement.shift = DEVORU(1, 0, 0);
    ASSERT_EQ(crystal.get(), FindOwnerFigure(defect));

    RECYCLER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    LIST_MODEL source;
    source.add(diamond.get())->selected = 1;
    source.add(layer)->selected = 1;
    source.add(defect)->selected = 1;
    DropOn(p, &source);

    EXPECT_EQ(1, IsInRecycler(diamond.get()));
    EXPECT_EQ(1, IsInRecycler(layer));
    EXPECT_EQ(nullptr, FindOwnerFigure(layer));
    {
        LINK_LOCK lock;
        EXPECT_EQ(nullptr, FindLinkTo(&FiguresRoot, diamond.get()));
    }
    // World planes: z = 10.5 and z = 9.5.
    EXPECT_NEAR(-10.5, layer->plane1.d, 1e-12);
    // For the downward normal the shift enters with the opposite sign: -0.5 + 10 = 9.5, while the
    // upward plane gets -0.5 - 10 = -10.5.
    EXPECT_NEAR(9.5, layer->plane2.d, 1e-12);
    EXPECT_NEAR(1.0, layer->plane1.normal.z, 1e-12);
    EXPECT_NEAR(-1.0, layer->plane2.normal.z, 1e-12);
    // The defect's place in world terms: (1, 0, 10).
    EXPECT_EQ(nullptr, FindOwnerFigure(defect));
    EXPECT_NEAR(1.0, defect->placement.shift.x, 1e-12);
    EXPECT_NEAR(10.0, defect->placement.shift.z, 1e-12);
    // Out of the source list, into the panel's.
    EXPECT_EQ(0, source.count());
    EXPECT_EQ(3, p->objects->count());

    // Dropped again from another list: nothing changes.
    LIST_MODEL again;
    again.add(layer)->selected = 1;
    // The plane is already in world terms, so a second conversion would show as a changed d.
    const PLANE before = layer->plane1;
    DropOn(p, &again);
    EXPECT_EQ(3, p->objects->count());
    EXPECT_EQ(before.d, layer->plane1.d);
    // Still three links: the repeated drop did not link the layer a second time.
    EXPECT_EQ(3u, recycled().size());
    // Both left the crystal and have no owner figure now, so the test deletes them itself.
    delete layer;
    delete defect;
}

TEST_F(Recycler, TheButtonShowsTheSelectionAndTheObjectsLeaveEveryPanelWhenTakenOut)
{
    std::unique_ptr<POLYHEDRON_ENTRY> a(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> b(CubeFigure(1.0, 5, 0, 0));
    a->setName("first");
    RECYCLER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    LIST_MODEL source;
    source.add(a.get())->selected = 1;
    source.add(b.get())->selected = 1;
    DropOn(p, &source);
    ASSERT_EQ(2, p->objects->count());
    RECYCLER_PANEL* second = OpenRecycler();
    ASSERT_EQ(2, second->objects->count());

    p->list->setAllSelected(1);
    p->list->fireSelection();
    // The label depends on how many objects are selected: a padded count for several, the name for
    // a single one, and nothing for none.
    EXPECT_STREQ("       2 items", p->dragButton->getText());
    // Mode 3 takes b out of the selection and leaves just "first".
    p->list->setSelected(b.get(), 3);
    p->list->fireSelection();
    EXPECT_STREQ("first", p->dragButton->getText());
    p->list->setAllSelected(3);
    p->list->fireSelection();
    EXPECT_STREQ("", p->dragButton->getText() ? p->dragButton->getText() : "");

    // The holder stands for the set to take out: a is linked under it and b is not, so b has to
    // stay in the recycler.
    OBJECT holder(0);
    LinkObjects(&holder, a.get());
    LinkObjects(&FiguresRoot, a.get());
    EXPECT_EQ(1, TakeFromRecycler(&holder));
    EXPECT_EQ(0, IsInRecycler(a.get()));
    // No loop turn is run in between, so the panel lists must be up to date as soon as
    // TakeFromRecycler returns.
    EXPECT_EQ((std::vector<OBJECT*>{b.get()}), Objects(p->objects));
    EXPECT_EQ((std::vector<OBJECT*>{b.get()}), Objects(second->objects));
}

TEST_F(Recycler, OnlyListSelectionsAreTakenAndTheButtonDragsTheRecyclersList)
{
    RECYCLER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // A plain object is not a list of selected objects, so the drop target refuses it even on
    // release, as it does null.
    OBJECT other(0);
    EXPECT_EQ(0, p->drop->drop(&other, desktop_test::kLeftRelease));
    EXPECT_EQ(0, p->drop->drop(nullptr, desktop_test::kLeftRelease));
    p->dragButton->simulate(0);
    // What is dragged is the panel's own model, not a copy of it.
    EXPECT_EQ(p->objects, GetDraggedObject());
    FinishDrag();

    // Static, so that the lambda can reach it without a capture.
    static OBJECT* raised = nullptr;
    // The address of key identifies the listener, for adding it and for removing it again.
    int key = 0;
    AddEventListener(RECYCLER_EVENT, &key, [](void*, void* argument) { raised = static_cast<OBJECT*>(argument); });
    RaiseRecyclerEvent(&other);
    RemoveEventListener(RECYCLER_EVENT, &key);
    EXPECT_EQ(&other, raised);
}

}  // namespace recycler_panel_test
