// The marking line view: picking, runs, sectors, the blocking menu and the
// drawing of lines and markers.

#include "FigurePanelsSupport.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/MarkingLinesView.h"
#include "Photo/SceneObjects.h"
#include "mainlib/Bitmap8.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace marking_lines_view_test {

// Lines in the plane x = 0, facing +x; seen along +x the screen point of
// (0, y, z) is (-y, z).
void AddLine(PREVIEW_LINE_SET& set, double y0, double z0, double y1, double z1, uint32_t flags = 0) {
    auto* line = new BURN_LINE(DEVORU(0, y0, z0), DEVORU(0, y1, z1), DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    line->flags = flags;
    set.pieces.add(line);
}

SCENE_PICK PickAt(double y, double z, double scale = 0.1) {
    // The ray starts at x = -5 and crosses the plane x = 0 at (0, y, z). Against the fixture's
    // lines on z = 0 its distance is therefore |z|, as long as y lies within their span. The
    // tolerance carries the pick scale, not the final limit.
    SCENE_PICK pick;
    pick.origin = DEVORU(-5, y, z);
    pick.direction = DEVORU(1, 0, 0);
    pick.tolerance = scale;
    return pick;
}

// The change hook is a plain function without access to the fixture, so the count is global and
// SetUp resets it.
int Changes = 0;
void CountChange(void*) { ++Changes; }

class MarkingLinesView : public figure_panels::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        CloseAllPopupMenus();
        for (int i = 0; i < 4; ++i) AddLine(set, i, 0, i + 1, 0);
        set.changeHook = &CountChange;
        Changes = 0;
        view.shown = &set;
    }
    // The set is detached before the view and the set are destroyed; the views made inside the
    // tests get the same treatment.
    void TearDown() override {
        CloseAllPopupMenus();
        view.shown = nullptr;
        PanelTest::TearDown();
    }
    // Null means that no menu is open. Close the previous menu before calling again, or a click
    // that opens nothing would return the old one.
    MENU* doubleClick(const SCENE_PICK& pick) {
        view.handlePointer(SCENE_POINTER_DOUBLE_CLICK, nullptr, pick, 0);
        return GetPopupMenuCount() ? GetPopupMenu(0) : nullptr;
    }
    // A missing item counts as not enabled, just like a disabled one.
    static bool enabled(MENU* menu, const char* text) {
        MENU_ITEM* item = static_cast<MENU_ITEM*>(menu->findItem(text));
        return item && !(item->itemFlags & MENU_ITEM_DISABLED);
    }

    PREVIEW_LINE_SET set;
    MARKING_LINES_VIEW view;
};

TEST_F(MarkingLinesView, PickNeedsADistanceBelowFiveTimesThePickScale) {
    double distance = 0;
    EXPECT_EQ(2, NearestMarkingLine(set, PickAt(2.5, 0.3), &distance));
    EXPECT_NEAR(0.3, distance, 1e-12);
    EXPECT_EQ(2, PickMarkingLine(set, PickAt(2.5, 0.3)));
    EXPECT_EQ(-1, PickMarkingLine(set, PickAt(2.5, 0.5))) << "0.5 is not below 5 x 0.1";
    EXPECT_EQ(nullptr, doubleClick(PickAt(2.5, 0.6)));
    EXPECT_EQ(0, GetPopupMenuCount());
    PREVIEW_LINE_SET empty;
    EXPECT_EQ(-1, NearestMarkingLine(empty, PickAt(0, 0), &distance));
}

TEST_F(MarkingLinesView, WithoutLayersTheSectorIsTheWholeSet) {
    MENU* menu = doubleClick(PickAt(1.5, 0.01));
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(enabled(menu, "Block lines"));
    EXPECT_FALSE(enabled(menu, "Restore lines"));
    EXPECT_TRUE(enabled(menu, "Block lines in sector"));
    EXPECT_FALSE(enabled(menu, "Restore lines in sector"));
    static_cast<MENU_ITEM*>(menu->findItem("Block lines in sector"))->click();
    CloseAllPopupMenus();
    for (int i = 0; i < set.pieceCount(); ++i) EXPECT_TRUE(set.piece(i)->flags & BURN_LINE_OPERATOR_OFF) << i;
    // The hook runs once per action, not once per line: four lines were blocked and the count is
    // 1.
    EXPECT_EQ(1, Changes);

    menu = doubleClick(PickAt(0.5, 0));
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(enabled(menu, "Block lines"));
    EXPECT_TRUE(enabled(menu, "Restore lines"));
    EXPECT_FALSE(enabled(menu, "Block lines in sector"));
    EXPECT_TRUE(enabled(menu, "Restore lines in sector"));
    static_cast<MENU_ITEM*>(menu->findItem("Restore lines"))->click();
    CloseAllPopupMenus();
    EXPECT_EQ(1, MarkingLinesState(set, 0, set.pieceCount()));
    EXPECT_EQ(2, Changes);
}

TEST_F(MarkingLinesView, RunsStartAtMarkedLines) {
    int start = -1, length = -1;
    MarkingLineRun(set, 2, &start, &length);
    EXPECT_EQ(4, length) << "no marks: one run";
    // A press that hits a line answers 1 and leaves the run's length in the view; the press at z =
    // 9 is far beyond the limit and answers 0.
    EXPECT_EQ(1, view.handlePointer(SCENE_POINTER_PRESS, nullptr, PickAt(3.5, 0), 0));
    EXPECT_EQ(4, view.runLength);
    EXPECT_EQ(0, view.handlePointer(SCENE_POINTER_PRESS, nullptr, PickAt(3.5, 9), 0));

    set.piece(1)->flags |= MARKING_LINE_START_MARK;
    set.piece(3)->flags |= MARKING_LINE_END_MARK;
    struct Case { int a, start, length; };
    for (Case c : {Case{1, 1, 2}, Case{2, 1, 2}, Case{3, 3, 2}, Case{0, 3, 2}}) {
        MarkingLineRun(set, c.a, &start, &length);
        EXPECT_EQ(c.start, start) << c.a;
        EXPECT_EQ(c.length, length) << c.a;
    }
}

// A scene that hands out its overlay sink and counts its redraws.
class SinkScene : public SCENE_PANEL {
public:
    // Only the request for the overlay sink with the pointer type is answered here, with 0 for
    // success; other requests go to the base class.
    int getValue(int id, int type, void* buffer) override {
        if (id != SCENE_VALUE_HOVER_SINK || type != PROPERTY_POINTER) return SCENE_PANEL::getValue(id, type, buffer);
        *static_cast<LINE_LABEL_SINK**>(buffer) = &sink;
        return 0;
    }
    void refresh() override { ++refreshes; }
    LINE_LABEL_LIST sink;
    int refreshes = 0;
};

// The view finds its scene through this callback: user is the callbackValue set by the test, and
// data receives the pointer. Other kinds leave data untouched.
intptr_t AnswerScene(SCENE_OBJECT*, void* user, void* data, int kind) {
    if (kind == SCENE_OWNER_SCENE) *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(user);
    return 0;
}

// The left click draws the picked line's run in style 2 and its sector in
// style 4 into the scene's overlay, refreshes the scene and posts a
// redraw; so does a menu action.
TEST_F(MarkingLinesView, TheLeftClickHighlightsTheRunAndTheSectorInTheOverlay) {
    SinkScene scene;
    view.callback = &AnswerScene;
    view.callbackValue = &scene;
    set.piece(2)->flags |= MARKING_LINE_START_MARK | 0x02;
    // The deferred queue is drained first so that a posted redraw can only come from the click.
    RunUntilIdle();
    ASSERT_EQ(1, IsDeferredQueueEmpty());
    EXPECT_EQ(1, view.handlePointer(SCENE_POINTER_PRESS, nullptr, PickAt(3.5, 0), 0));
    EXPECT_EQ(0, IsDeferredQueueEmpty()) << "no redraw posted";
    EXPECT_EQ(1, scene.refreshes);
    // Run: from the one marked line round to it; sector: the whole set
    // from the picked line 3 (no layers).
    struct Want { double y0; int style; };
    const std::vector<Want> want = {{2, 2}, {3, 2}, {0, 2}, {1, 2}, {3, 4}, {0, 4}, {1, 4}, {2, 4}};
    ASSERT_EQ(want.size(), scene.sink.lines.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(want[k].y0, scene.sink.lines[k].a.y) << k;
        // The style sits one bit up in the label's flags, so style 2 is stored as 4 and style 4 as
        // 8.
        EXPECT_EQ(want[k].style << 1, scene.sink.lines[k].flags) << k;
    }
    EXPECT_EQ(static_cast<int>(LineCategoryColour(0x02) & 0xFF), scene.sink.lines[0].colour);
    EXPECT_EQ(static_cast<int>(LineCategoryColour(0) & 0xFF), scene.sink.lines[1].colour);

    RunUntilIdle();
    MENU* menu = doubleClick(PickAt(0.5, 0));
    ASSERT_NE(nullptr, menu);
    static_cast<MENU_ITEM*>(menu->findItem("Block lines"))->click();
    CloseAllPopupMenus();
    // One refresh came from the press, which leaves exactly one for the double click and the menu
    // action together.
    EXPECT_EQ(2, scene.refreshes);
    EXPECT_EQ(0, IsDeferredQueueEmpty()) << "no redraw posted after the menu action";
    RunUntilIdle();
    // The scene is local to this test while the view lives on into TearDown, so the view must lose
    // its callback before the scene goes.
    view.callback = nullptr;
}

TEST_F(MarkingLinesView, SectorStaysBetweenTheSamePlanes) {
    // The plane y = 2 splits the set: lines 0, 1 below, 2, 3 above.
    std::vector<PLANE> planes = {PLANE(DEVORU(0, 1, 0), -2)};
    int start = -1, length = -1;
    MarkingLineSector(set, 0, planes, &start, &length);
    EXPECT_EQ(0, start);
    EXPECT_EQ(2, length);
    MarkingLineSector(set, 3, planes, &start, &length);
    EXPECT_EQ(2, start);
    EXPECT_EQ(2, length);
    MarkingLineSector(set, 3, {}, &start, &length);
    EXPECT_EQ(3, start);
    EXPECT_EQ(4, length);
}

TEST_F(MarkingLinesView, DrawsLinesInTheirColoursAndMarkers) {
    PREVIEW_LINE_SET lines;
    // Screen (100, 100) to (150, 100) with an identity view: x = y, y = -z.
    auto* line = new BURN_LINE(DEVORU(0, 100, -100), DEVORU(0, 150, -100), DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    line->flags = 0x02 | MARKING_LINE_START_MARK;
    lines.pieces.add(line);
    MARKING_LINES_VIEW shown;
    shown.shown = &lines;
    GRAY_IMAGE image(200, 200);
    IMAGE_CANVAS canvas(&image);
    // Filling with 0 first lets an untouched pixel be told from a drawn one.
    canvas.setColor(0, CANVAS_SET);
    canvas.fill(0);
    CANVAS_VIEW_PAINTER painter(canvas);
    shown.drawInView(painter, BASIS(), 1);
    // Pixels are palette indexes stored row by row, 200 to a row, so colours are compared through
    // NearestPaletteIndex.
    auto at = [&](int x, int y) { return image.pixels()[y * 200 + x]; };
    EXPECT_EQ(NearestPaletteIndex(255, 0, 0), at(125, 100));
    const int grey = NearestPaletteIndex(200, 200, 200);
    // The start marker reaches 2 pixels to each side of (100, 100). The point (102, 100) also lies
    // on the red line, so grey there means the marker is drawn over the line.
    for (auto p : {std::pair{98, 100}, std::pair{102, 100}, std::pair{100, 98}, std::pair{100, 102}})
        EXPECT_EQ(grey, at(p.first, p.second)) << p.first << "," << p.second;
    EXPECT_EQ(0, at(100, 80));
    shown.shown = nullptr;
}

TEST_F(MarkingLinesView, TheFactoryMakesTheViewForLineSets) {
    // A function-local static is initialised once, so repeating the test in the same process does
    // not register the view again.
    static const bool registered = (RegisterMarkingLinesView(), true);  // once, as at the start
    (void)registered;
    SCENE_OBJECT* made = CreateSceneObjectFor(&set);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(MARKING_LINES_VIEW_TYPE, made->getType());
    // The test owns the object the factory made, and detaches the fixture's set before deleting
    // it.
    made->shown = nullptr;
    delete made;
}

}  // namespace marking_lines_view_test
