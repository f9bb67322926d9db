// The scene window's window control and its rows: size, scrolling, row
// removal, the panels switches, the "WC01" record, deletion events, older
// project files' action windows, the figure row's views and menus, and the
// row buttons' picture on the screen.

#include "FigurePanelsSupport.h"
#include "OldProjectBytes.h"
#include "WindowControlSupport.h"

#include "document/Contour.h"
#include "scan/ContourMarks.h"
#include "scan/defects/Chips.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FineLight.h"
#include "Device/StationState.h"
#include "Photo/SceneAxes.h"
#include "LoopTestSupport.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Octahedron.h"
#include "document/Lens.h"
#include "document/OldProjectFile.h"
#include "document/Project.h"
#include "mainlib/Events.h"
#include "mainlib/Workspace.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/defects/DefectPanels.h"
#include "ui/figures/AnglePanel.h"
#include "ui/figures/LayerPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/scene/LensPanel.h"
#include "ui/scene/LightPanel.h"
#include "ui/painters/FigurePainter.h"
#include "ui/photo/PhotoViews.h"
#include "ui/toolkit/PictureControl.h"
#include "mainlib/GrayImage.h"
#include "scan/Scene3D.h"
#include "ui/toolkit/ObjectEvents.h"
#include "mainlib/ScreenOutput.h"

#include "sysdeck/Input.h"
#include "sysdeck/Window.h"
#include "ui/station/Movement.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace window_control_test {

using figure_panels::CubeFigure;
using figure_panels::RefStream;
using window_controls::ChooseFromNewestPopup;
using window_controls::RowOf;

// Sets sysdeck's modifier state as a key release with those modifiers
// would.
void SetModifiers(Uint16 mod)
{
    // The key symbol is a mere carrier here, since the modifiers travel in the event's mod field.
    // Pushing the event only queues it, so the pump must run before a test's next click reads the
    // modifier state. The ASSERT leaves this helper alone, not the test that calls it.
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_LSHIFT;
    e.key.keysym.mod = mod;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    PumpWindowMessages(0);
}

// Adds owned test figures to the scene fixture. Modifier keys and the current object are state
// shared by the whole program, so each test must hand them back neutral.
class WindowControlTest : public window_controls::SceneTest {
protected:
    void TearDown() override
    {
        // A test that ended while Shift, Ctrl or Alt was set would otherwise make the next test's
        // clicks act as modified clicks.
        SetModifiers(KMOD_NONE);
        SetCurrentObject(nullptr);
        // The base class tears its scene down while the figures still exist, because window rows
        // and views refer to them by plain pointer. Clearing the vector first would leave those
        // pointers dangling during the teardown.
        SceneTest::TearDown();
        figures.clear();
    }
    // Hands out a borrowed pointer that is valid until TearDown. The entries live on the heap
    // behind unique_ptr, so growing the vector does not move them. A test that deletes its object
    // itself must call CubeFigure directly, or the object would be freed twice.
    POLYHEDRON_ENTRY* figure(const char* name)
    {
        figures.emplace_back(CubeFigure(1.0));
        figures.back()->setName(name);
        return figures.back().get();
    }
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> figures;
};

TEST(SceneViewZoom, TheLensZoomFollowsTheLensTable)
{
    SCENE_VIEW view;
    view.lensIndex = 1;
    // The view stores the zoom times the lens factor: index 1 has the factor 1.5, so a zoom of 2
    // is kept as scale 3.0, and reading it back divides 3.0 by 1.5.
    SetViewZoom(&view, 2);
    EXPECT_DOUBLE_EQ(3.0, view.scale);
    EXPECT_DOUBLE_EQ(2.0, GetViewZoom(&view));
    view.lensIndex = 99;  // outside the table: as index 0
    // The scale is still 3.0, so the result 3.0 shows that the index outside the table is taken
    // with a factor of 1.
    EXPECT_DOUBLE_EQ(3.0, GetViewZoom(&view));
    // Without a view the zoom reads as 0, a value a caller can tell from a real zoom.
    EXPECT_EQ(0.0, GetViewZoom(nullptr));
}

TEST(SceneViewTransform, BadSizesAndZoomKeepTheOldOnes)
{
    SCENE_VIEW view;
    VIEW_TRANSFORM t;
    t.setPictureRect(0, 0, 600, 512);
    t.setCapture(10, 0, 512, 512, 3);
    t.setZoom(2.0);
    // The result tells whether anything changed: 1 here because the capture and zoom are new to
    // the view.
    EXPECT_EQ(1, view.setViewTransform(t));
    // Starts from a copy of the accepted transform, so the only differences offered to the view
    // are the bad capture size and the bad zoom.
    VIEW_TRANSFORM bad(view.viewTransform());
    bad.setCaptureSize(-1, 5);
    bad.setZoom(0);
    // A result of 0 means that nothing was taken over; the old width 512, mode 3 and zoom 2.0 are
    // read back below to prove it.
    EXPECT_EQ(0, view.setViewTransform(bad));
    int w, h, x, y, mode;
    double zoom;
    view.viewTransform().getCapture(&x, &y, &w, &h, &mode);
    EXPECT_EQ(512, w);
    EXPECT_EQ(3, mode);
    view.viewTransform().getZoom(&zoom);
    EXPECT_EQ(2.0, zoom);
    // A zoom that differs by only 5e-7 counts as equal, so a caller that acts on the result 1 is
    // not set off by rounding noise.
    VIEW_TRANSFORM tiny(view.viewTransform());
    tiny.setZoom(2.0 + 5e-7);
    EXPECT_EQ(0, view.setViewTransform(tiny));
}

TEST(WindowControlTitle, DropsTheFirstSevenCharactersNeverReadingPast)
{
    EXPECT_EQ("View", WindowControlTitle("SCENE: View"));
    // The prefix "SCENE: " with its blank is seven characters long, while this title has six.
    // Skipping seven blindly would step past the terminating zero, so a shorter title has to give
    // an empty text, as does a null one.
    EXPECT_EQ("", WindowControlTitle("SCENE:"));
    EXPECT_EQ("", WindowControlTitle(""));
    EXPECT_EQ("", WindowControlTitle(nullptr));
}

TEST(Scene3D, RingsInsertBeforeTheHeadAndMoveItOnRemoval)
{
    SCENE_3D scene;
    // Lens objects go into a ring of their own, selected by the argument true of head() and
    // count(); the figure and the axis share the other ring.
    VIEW_OBJECT a(VIEW_FIGURE, nullptr), b(VIEW_AXIS, nullptr), lens(VIEW_LENS, nullptr);
    scene.add(&a);
    scene.add(&b);
    scene.add(&lens);
    // An object is inserted before the head and then becomes the head itself, so the one added
    // last comes first.
    EXPECT_EQ(&b, scene.head(false));
    EXPECT_EQ(2, scene.count(false));
    EXPECT_EQ(1, scene.count(true));
    // Removing the head must pass the headship on to a neighbour, here from b to a, or the scene
    // would keep pointing at an object that has left it. The object's own link to the scene is
    // cleared as well.
    scene.remove(&b);
    EXPECT_EQ(&a, scene.head(false));
    EXPECT_EQ(nullptr, b.scene);
    scene.remove(&b);  // not in it any more
    EXPECT_EQ(1, scene.count(false));
}

TEST_F(WindowControlTest, FiveRowsMakeA290By192PanelStartingWithTheAxisRows)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    PANEL_WINDOW* w = control->getWindow();
    // Window edges are inclusive, hence the + 1. The height follows from 72 pixels around the list
    // plus five rows of 24: 72 + 120 = 192. The room for five rows is there although only two rows
    // exist at first.
    EXPECT_EQ(290, w->right - w->left + 1);
    EXPECT_EQ(192, w->bottom - w->top + 1);
    ASSERT_EQ(2u, control->getRows().size());
    EXPECT_EQ(AXIS_ROW_TYPE, control->getRows()[0]->getType());
    EXPECT_EQ(AXIS_ROW_TYPE, control->getRows()[1]->getType());
    EXPECT_STREQ("View", control->getTitle());
    EXPECT_STREQ("Make this scene the active one", control->panelsSwitch->tipText);
    // Opening a scene also makes its companion panel the current object, so a newly opened scene
    // is the active one without a click.
    EXPECT_EQ(control->scenePanel.get(), GetCurrentObject());
}

TEST_F(WindowControlTest, TheCompanionSetsTheLensZoom)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    control->view->lensIndex = 1;
    // Goes through the same lens factor as SetViewZoom: with index 1 the zoom 2 is returned to the
    // caller while the view itself stores 3.0.
    EXPECT_DOUBLE_EQ(2.0, control->scenePanel->setScale(2));
    EXPECT_DOUBLE_EQ(3.0, control->view->scale);
    EXPECT_EQ(256, control->scenePanel->getProperty(38));
    control->scenePanel->setProperty(1, 1);
    EXPECT_EQ(1, control->scenePanel->getProperty(1));
}

TEST_F(WindowControlTest, ScrollingStopsAtBothEnds)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    for (const char* n : {"a", "b", "c", "d", "e"})
        control->addEntry(figure(n));
    // Two axis rows and five figures make 7 rows, 168 pixels in a container of 120. The surplus of
    // 48 pixels, two rows, is the whole scroll range.
    ASSERT_EQ(7u, control->getRows().size());
    // The newest row was scrolled into view: the last row ends at the
    // container's bottom.
    EXPECT_EQ(control->containerBottom(), control->listBottom);
    // Down moves the rows down until the first reaches the top.
    int downs = 0;
    // The bound of 10 keeps a button that fails to scroll from hanging the test; the count is
    // checked afterwards.
    while (downs < 10 && control->listTop < control->containerTop()) {
        control->down->simulate(0);
        ++downs;
    }
    EXPECT_EQ(2, downs);
    EXPECT_EQ(control->containerTop(), control->listTop);
    // One press more at the end of the range must change nothing, or a gap would open above the
    // first row.
    control->down->simulate(0);
    EXPECT_EQ(control->containerTop(), control->listTop);
    // Up moves them back until the last reaches the bottom.
    control->up->simulate(0);
    control->up->simulate(0);
    EXPECT_EQ(control->containerBottom(), control->listBottom);
    control->up->simulate(0);
    EXPECT_EQ(control->containerBottom(), control->listBottom);
    // With the last row resting on the container's bottom, the list starts 168 - 120 = 48 pixels
    // above the container's top.
    EXPECT_EQ(control->containerTop() - 48, control->listTop);
}

TEST_F(WindowControlTest, RemovingAnObjectShownByTwoRowsShrinksTheListBy48)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("twice");
    POLYHEDRON_ENTRY* g = figure("below");
    control->addEntry(f);
    // A second row of the same object, as an older record may hold.
    control->rows.push_back(new FIGURE_ROW(control, f));
    // The row was put into the vector by hand, past addEntry, so the list's bottom has to be moved
    // by hand too. The next addEntry and the bottom remembered below build on this value.
    control->listBottom += WINDOW_ROW_HEIGHT;
    control->addEntry(g);
    const int bottom = control->listBottom;
    WINDOW_ROW* lower = RowOf(control, g);
    const int lowerY = lower->getY();
    // The button of one row removes the object from the list altogether, so both of its rows go.
    // Pointers to these rows must not be used afterwards, which is why RowOf is asked again.
    RowOf(control, f)->removeButton->click();
    EXPECT_EQ(bottom - 48, control->listBottom);
    EXPECT_EQ(nullptr, RowOf(control, f));
    // The row below moves up by the height of both removed rows, 2 x 24.
    EXPECT_EQ(lowerY - 48, lower->getY());
    // A row's buttons carry boxes of their own, which must move along with it. The show button
    // sits 2 pixels below the row's top; left behind, it would be drawn and clicked in the wrong
    // place.
    EXPECT_EQ(lowerY - 48 + 2, lower->showButton->box.top);
}

TEST_F(WindowControlTest, PressingOnePanelsSwitchReleasesTheOthers)
{
    WINDOW_CONTROL* first = openScene();
    WINDOW_CONTROL* second = openScene();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The control opened last took the active state from the first, so the switches already
    // exclude each other before any click.
    EXPECT_EQ(0, first->isActive());
    EXPECT_EQ(1, second->isActive());
    first->panelsSwitch->click();
    EXPECT_EQ(1, first->isActive());
    EXPECT_EQ(0, second->isActive());
    EXPECT_FALSE(second->panelsSwitch->isChecked());
    // The switch does more than change its look: it also makes the companion panel of its scene
    // the current object.
    EXPECT_EQ(first->scenePanel.get(), GetCurrentObject());
}

TEST_F(WindowControlTest, TheRecordRestoresShownAndHighlightedRowsAndTheScroll)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    std::vector<POLYHEDRON_ENTRY*> made;
    for (const char* n : {"a", "b", "c", "d"})
        made.push_back(figure(n));
    for (POLYHEDRON_ENTRY* f : made)
        control->addEntry(f);
    // The rows are given different states, so that a record that mixed up rows or wrote defaults
    // would be noticed: one is hidden, one highlighted, and one has reflections, a trace and a
    // pair.
    RowOf(control, made[1])->clickShow();  // hidden again
    RowOf(control, made[2])->activeButton->click();
    // Leaves the list at its lower end. Six rows take 144 pixels in a container of 120, so the
    // list's top is 24 pixels above the container's and there is an offset for the record to keep.
    control->up->simulate(0);
    auto* row3 = static_cast<FIGURE_ROW*>(RowOf(control, made[3]));
    row3->setRefraction(GetRefractiveIndex());
    row3->setReflections(2);
    row3->traceButton->click();
    row3->pair->setFirst(made[0]);

    RefStream stream;
    // The size is announced separately from the writing, so the two have to agree to the byte; a
    // field added to write() needs its counterpart in getSize() and read().
    const int size = control->getSize(stream);
    control->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    // The scroll is taken as an offset from the container's top, which is also how the copy is
    // compared.
    const int scrolled = control->listTop - control->containerTop();

    auto* copy = new WINDOW_CONTROL;
    copy->read(stream);
    // Reading must end exactly at the end of the record. Bytes left over or read in excess would
    // shift whatever follows this record in a stream.
    EXPECT_EQ(stream.size(), stream.readPosition());
    // Loading has two steps: read() takes the record in, then awake() follows before the views,
    // trace and pair are looked at.
    copy->awake();
    ASSERT_EQ(6u, copy->getRows().size());
    EXPECT_TRUE(RowOf(copy, made[0])->isShown());
    EXPECT_FALSE(RowOf(copy, made[1])->isShown());
    EXPECT_EQ(1, RowOf(copy, made[2])->highlighted);
    EXPECT_EQ(0, RowOf(copy, made[0])->highlighted);
    auto* copy3 = static_cast<FIGURE_ROW*>(RowOf(copy, made[3]));
    EXPECT_EQ(2, copy3->reflections);
    EXPECT_NE(nullptr, copy3->trace);
    // The stream resolves object references to the very same live figures, so the rows and the
    // pair of the copy point at the originals and not at duplicates.
    EXPECT_EQ(made[0], copy3->pair->getFirst());
    EXPECT_EQ(scrolled, copy->listTop - copy->containerTop());
    EXPECT_EQ(control->listBottom, copy->listBottom);
    // For this while two controls serve the same scene window; the copy is destroyed before the
    // test ends.
    EXPECT_EQ(control->getSceneWindow(), copy->getSceneWindow());
    PANEL::destroy(copy);
}

// A stored list bottom that no scroll reaches, INT_MIN or INT_MAX, leaves
// the rows read as they are laid out: none scrolled off past either end.
TEST_F(WindowControlTest, AStoredBottomBeyondAnyScrollLeavesTheRowsInPlace)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    for (const char* n : {"a", "b", "c", "d"})
        control->addEntry(figure(n));
    // The two extremes also try the arithmetic of the check: a plain difference with INT_MIN or
    // INT_MAX could overflow before it is compared.
    for (const int32_t stored : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(stored);
        RefStream stream;
        control->write(stream);
        // Protects the pointer arithmetic below, which steps back four bytes from the end.
        ASSERT_GE(stream.size(), 4u);
        // The list bottom is the last field of the record, four bytes with the lowest first, and
        // is overwritten in place. INT_MIN becomes 00 00 00 80. A field appended to the record
        // after it would make this patch hit the wrong bytes.
        unsigned char* last = const_cast<unsigned char*>(stream.data()) + stream.size() - 4;
        for (int i = 0; i < 4; ++i)
            last[i] = static_cast<unsigned char>(static_cast<uint32_t>(stored) >> (8 * i));
        auto* copy = new WINDOW_CONTROL;
        copy->read(stream);
        EXPECT_EQ(stream.size(), stream.readPosition());
        ASSERT_EQ(6u, copy->getRows().size());
        // Bottom and top must stay one list height apart, 6 x 24 = 144, whatever the stored bottom
        // said.
        EXPECT_EQ(6 * WINDOW_ROW_HEIGHT, copy->listBottom - copy->listTop);
        // Together with the next check this means that the rows cover the container from edge to
        // edge, with no empty strip at either end.
        EXPECT_LE(copy->listTop, copy->containerTop());
        EXPECT_GE(copy->listBottom, copy->containerBottom());
        PANEL::destroy(copy);
    }
}

TEST_F(WindowControlTest, DeletingAnObjectRaisesTheEventAfterItsRowsAreGone)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    // Taken straight from CubeFigure and not from the fixture, because this test deletes the
    // object itself.
    POLYHEDRON_ENTRY* f = CubeFigure(1.0);
    control->addEntry(f);
    ASSERT_NE(nullptr, RowOf(control, f));
    struct Seen {
        WINDOW_CONTROL* control;
        OBJECT* object;
        int events = 0;
        // Starts at -1 so that a listener that never ran cannot be mistaken for one that found no
        // rows.
        int rowsLeft = -1;
    } seen{control, f};
    // The listener is a plain function without captures, so its state travels through the key,
    // which is also what removes it again. The key is the address of a local variable and must be
    // unregistered before that goes out of scope.
    AddEventListener(EVENT_OBJECT_DELETED, &seen, [](void* key, void* argument) {
        auto* s = static_cast<Seen*>(key);
        // The event is raised for deleted objects in general, so others are passed over.
        if (argument != s->object)
            return;
        ++s->events;
        s->rowsLeft = s->control->hasRow(s->object);
    });
    // The event comes before the delete, so the listeners still receive a pointer to a living
    // object.
    RaiseObjectDeleted(f);
    delete f;
    // Removed only after the delete: had the destructor raised the event a second time, the count
    // would be 2.
    RemoveEventListener(EVENT_OBJECT_DELETED, &seen);
    EXPECT_EQ(1, seen.events);
    EXPECT_EQ(0, seen.rowsLeft);
    EXPECT_EQ(2u, control->getRows().size());
}

TEST_F(WindowControlTest, AnOlderActionEntryOpensAWindowControlWithItsObjects)
{
    using namespace old_project_bytes;
    // Entries in file order: a crystal, the action window, its control;
    // link numbers count from the last entry.
    const int height = 72 + 3 * 24 + 10;
    const std::string control = "AC01" + U32(100) + U32(50) + U32(290) + U32(height);
    // The second number of a link pair names the entry. Counted from the end, the control is 1,
    // the window 2 and the crystal 3, so the window's pair leads to the control and the control's
    // pair to the crystal.
    const std::string bytes = OldProject({
        {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "rough", BASIS())},
        {SCENE_WINDOW_TYPE, Action("AS01", "SCENE: Old view"), {{3, 1}}},
        {WINDOW_CONTROL_TYPE, control, {{1, 3}}},
    });
    const std::string path = testing::TempDir() + "/action_window.mmd";
    std::ofstream(path, std::ios::binary) << bytes;
    // The loaded project, its crystal and windows, is the test's to remove.
    struct ProjectCloser {
        ~ProjectCloser() { ClearProject(); }
    } closer;
    ASSERT_EQ(1, OpenOldProjectFile(path.c_str()));
    std::remove(path.c_str());

    SCENE_WINDOW* window = window_controls::NewestSceneWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("SCENE: Old view", window->title);
    WINDOW_CONTROL* opened = window_controls::ControlOf(window);
    ASSERT_NE(nullptr, opened);
    PANEL_WINDOW* w = opened->getWindow();
    // (154 - 72) / 24 gives 3 rows with 10 pixels over; the remainder is dropped, leaving 144.
    EXPECT_EQ(3 * 24 + 72, w->bottom - w->top + 1);
    EXPECT_EQ(100, w->left);
    // The opened control gets the two axis rows first, as a new one does, and the linked crystal
    // comes after them.
    ASSERT_EQ(3u, opened->getRows().size());
    EXPECT_STREQ("rough", opened->getRows()[2]->object->getName());
    EXPECT_TRUE(opened->getRows()[2]->isShown());
}

// The panel records of an older file open their panels after the load: a
// crystal's, a defect's and a layer's at the record's point (w0 + w3 / 2,
// w1 + 8); the 0x042A record opens nothing.
TEST_F(WindowControlTest, OlderPanelRecordsOpenTheirObjectsPanelsAtTheirPoints)
{
    using namespace old_project_bytes;
    const std::string at = "PN01" + U32(100) + U32(50) + U32(0) + U32(40);  // the point (120, 58)
    // File order; link numbers count from the last entry (the crystal is 7).
    const std::string bytes = OldProject({
        {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "rough", BASIS())},
        {OBJECT_LAYER_TYPE, LayerRecord("cut"), {{2, 7}}},
        {GROUP_DEFECT_TYPE, Defect("spot", {DEVORU(0, 0, 0)}), {{2, 7}}},
        {0x0420, at, {{1, 7}}},
        {0x0421, at, {{1, 5}}},
        {0x0422, at, {{1, 6}}},
        {0x042A, at + std::string(24, '\0')},
    });
    const std::string path = testing::TempDir() + "/old_panels.mmd";
    std::ofstream(path, std::ios::binary) << bytes;
    struct ProjectCloser {
        ~ProjectCloser() { ClearProject(); }
    } closer;
    // Panels may already be open, so the new ones are counted against this number.
    const size_t before = panels().size();
    ASSERT_EQ(1, OpenOldProjectFile(path.c_str()));
    std::remove(path.c_str());
    std::vector<std::pair<int, int>> corners;
    std::vector<std::string> kinds;
    for (OBJECT* p : panels()) {
        // Tells the panels apart by their class, as the list holds plain objects. Panels of other
        // classes give a null kind and are skipped, so the static_cast below is made only for
        // objects known to be panels.
        const char* kind = dynamic_cast<OCTAHEDRON_PANEL*>(p)  ? "crystal"
                           : dynamic_cast<DEFECT_PANEL*>(p)    ? "defect"
                           : dynamic_cast<LAYER_PANEL*>(p)     ? "layer"
                                                               : nullptr;
        if (!kind)
            continue;
        const PANEL_WINDOW* w = static_cast<PANEL*>(p)->getWindow();
        kinds.push_back(kind);
        corners.push_back({w->left, w->top});
    }
    // Four panel records were in the file but only three panels came, which proves that the 0x042A
    // record opened none, not even one of another class.
    EXPECT_EQ(panels().size(), before + 3);
    ASSERT_EQ(kinds.size(), 3u);
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Each kind of panel is placed its own distance to the left of the record's point: 120 -
        // 76 = 44 for the crystal, 46 for the defect and 80 for the layer. The top is 58 - 8 = 50
        // for all three. The kind is looked up per panel, so the order of opening does not matter.
        const int dx = kinds[i] == "crystal" ? 76 : kinds[i] == "defect" ? 74 : 40;
        EXPECT_EQ(corners[i], std::make_pair(120 - dx, 50)) << kinds[i];
    }
}

// ---- Rows ------------------------------------------------------------------------------------

TEST_F(WindowControlTest, ShiftCtrlAltMakesASimpleViewThatRayChangesMiss)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* plain = figure("plain");
    POLYHEDRON_ENTRY* simple = figure("simple");
    control->addEntry(plain);
    control->addEntry(simple);
    auto* plainRow = static_cast<FIGURE_ROW*>(RowOf(control, plain));
    auto* simpleRow = static_cast<FIGURE_ROW*>(RowOf(control, simple));
    simpleRow->clickShow();  // hidden
    // The modifiers are read during the click, so they are set just before it and released right
    // after. Left on, they would change the clicks that follow.
    SetModifiers(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT);
    // Checks that all three modifiers arrived; otherwise a failure further down would look like a
    // fault of the row.
    ASSERT_EQ(0x2A, getkeyflags() & 0x2A);
    simpleRow->clickShow();
    SetModifiers(KMOD_NONE);
    ASSERT_NE(nullptr, simpleRow->view);
    EXPECT_EQ(1, simpleRow->viewMode);
    // A simple view is held by the row alone. The pair does not know it, and this is why changes
    // made through the pair do not reach it.
    EXPECT_EQ(nullptr, simpleRow->pair->getView());
    EXPECT_EQ(control->scene(), simpleRow->view->scene);

    for (FIGURE_ROW* row : {plainRow, simpleRow}) {
        // The menu is opened directly with the row as its argument. The item's text contains the
        // present state, so it is found as "Ray: No Refraction" only as long as no ray mode has
        // been chosen for the row.
        ShowPopupMenuAtMouse([](MENU* menu, void* r) { static_cast<FIGURE_ROW*>(r)->fillShowMenu(menu); }, row);
        auto* ray = static_cast<SUBMENU_ITEM*>(GetPopupMenu(GetPopupMenuCount() - 1)->findItem("Ray: No Refraction"));
        ASSERT_NE(nullptr, ray);
        ASSERT_NE(nullptr, ray->openSubmenu());
        ChooseFromNewestPopup("2nd Reflection");
        CloseAllPopupMenus();
    }
    // The ray mode sits in the low four bits, and the 2nd reflection is the value 3. Both rows
    // store the choice, but only the ordinary view takes it over; the simple view stays at 0.
    EXPECT_EQ(3, plainRow->view->displayMode & 0xF);
    EXPECT_EQ(3, simpleRow->displayMode & 0xF);
    EXPECT_EQ(0, simpleRow->view->displayMode);
}

// Pixels of the picture other than the background.
int FigurePixels(const GRAY_IMAGE* image, int background)
{
    // The pixels are walked as one run of width x height bytes. A missing image ends the loop at
    // once and counts as 0, so a caller has to check for null itself if it expects 0 for an empty
    // picture.
    int lit = 0;
    for (int i = 0; image && i < image->width * image->height; ++i)
        lit += image->pixels()[i] != background;
    return lit;
}

TEST_F(WindowControlTest, AShownFigureIsDrawnInItsSceneWindow)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    SCENE_WINDOW* window = control->getSceneWindow();
    ASSERT_NE(nullptr, window->scenePicture);
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    ASSERT_NE(nullptr, picture);
    // The picture is 2 pixels narrower than its window, and 27 lower, as the check after the
    // resizing shows.
    EXPECT_EQ(window->width - 2, picture->width);
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
    POLYHEDRON_ENTRY* f = figure("f");
    control->addEntry(f);
    auto* row = static_cast<FIGURE_ROW*>(RowOf(control, f));
    // Brings the row into the hidden state whichever way it was added, so that the next click is
    // certain to be the one that shows it.
    if (row->view)
        row->clickShow();
    ASSERT_EQ(nullptr, row->view);
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
    row->clickShow();  // the show button: a view with its painter
    ASSERT_NE(nullptr, row->view);
    auto* view = static_cast<FIGURE_VIEW*>(row->view);
    auto* painter = dynamic_cast<POLYHEDRON_PAINTER*>(view->painters);
    ASSERT_NE(nullptr, painter);
    EXPECT_EQ(painter->view, view);
    // The painter shares the figure's placement and does not copy it, so moving the figure moves
    // the drawing at the next redraw.
    EXPECT_EQ(painter->placed, f->placed);
    const int shown = FigurePixels(picture, SCENE_BACKGROUND);
    EXPECT_GT(shown, 50);
    // A turn of the camera (a drag without a highlighted row) redraws it.
    std::vector<unsigned char> before(picture->pixels(), picture->pixels() + picture->width * picture->height);
    CONFORM turn;
    turn.spin.setAxisAngle(DEVORU(0, 0, 1), 0.5);
    control->applyTransform(turn);
    // Comparing the whole picture catches a turn that leaves the number of lit pixels the same.
    EXPECT_FALSE(std::equal(before.begin(), before.end(), picture->pixels()));
    EXPECT_GT(FigurePixels(picture, SCENE_BACKGROUND), 0);
    // A larger window gets a larger picture, the figure drawn again.
    ASSERT_EQ(1, window->resizeBy(40, 20));
    // The picture is fetched anew after the resizing, because the old pointer may refer to the
    // smaller image.
    picture = window->scenePicture->getImage();
    EXPECT_EQ(window->width - 2, picture->width);
    EXPECT_EQ(window->height - 27, picture->height);
    EXPECT_GT(FigurePixels(picture, SCENE_BACKGROUND), shown);
    row->clickShow();  // hidden: the view and its painter go
    EXPECT_EQ(nullptr, row->view);
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
}

TEST_F(WindowControlTest, TheShowMenusModesRedrawTheSceneShaded)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("f");
    control->addEntry(f);
    auto* row = static_cast<FIGURE_ROW*>(RowOf(control, f));
    if (!row->view)
        row->clickShow();
    ASSERT_NE(nullptr, row->view);
    const GRAY_IMAGE* picture = control->getSceneWindow()->scenePicture->getImage();
    // Counted while the figure is still a wire drawing, as the measure for the filled one.
    const int wire = FigurePixels(picture, SCENE_BACKGROUND);
    // "Ray: Refraction" (one pass), then "Light: Light 9": the front sides
    // are filled in the greys of their lights.
    for (const auto& [submenu, item] :
         {std::pair<const char*, const char*>{"Ray: No Refraction", "Refraction"}, {"Light: Off", "Light 9"}}) {
        ShowPopupMenuAtMouse([](MENU* menu, void* r) { static_cast<FIGURE_ROW*>(r)->fillShowMenu(menu); }, row);
        auto* entry = static_cast<SUBMENU_ITEM*>(GetPopupMenu(GetPopupMenuCount() - 1)->findItem(submenu));
        ASSERT_NE(nullptr, entry) << submenu;
        ASSERT_NE(nullptr, entry->openSubmenu());
        ChooseFromNewestPopup(item);
        CloseAllPopupMenus();
    }
    // Both choices share one byte: the ray mode 1 in the low four bits and the light above it,
    // 0x40 + 0x01. The second choice must therefore leave the bits of the first alone.
    EXPECT_EQ(0x41, row->view->displayMode & 0xFF);
    // Filled sides cover far more pixels than their edges; twice the wire count separates the two
    // without fixing an exact picture.
    EXPECT_GT(FigurePixels(picture, SCENE_BACKGROUND), 2 * wire);
}

TEST_F(WindowControlTest, ALiveWindowDrawsItsFiguresOverThePhoto)
{
    ACTION_SPHERE* window = OpenLiveVideoWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, window->videoView);
    WINDOW_CONTROL* control = window->openControl();
    POLYHEDRON_ENTRY* f = figure("f");
    // Set before the row is added, so that a view made while adding already finds this colour.
    f->placed->defaultColour = 200;
    control->addEntry(f);
    auto* row = static_cast<FIGURE_ROW*>(RowOf(control, f));
    if (!row->view)
        row->clickShow();
    ASSERT_NE(nullptr, row->view);
    const GRAY_IMAGE* picture = window->videoView->getImage();
    ASSERT_NE(nullptr, picture);
    int figurePixels = 0;
    // The photo lies behind the figure, so there is no background value to compare with; the
    // figure is recognised by its own colour instead.
    for (int i = 0; i < picture->width * picture->height; ++i)
        figurePixels += picture->pixels()[i] == 200;
    EXPECT_GT(figurePixels, 20);
}

// The Angle panel armed over the scene window: clicks in the picture pick
// the facet under the mouse, drawn in the selection colour until clicked
// again.
TEST_F(WindowControlTest, AngleClicksInTheScenePictureColourTheFacetUnderTheMouse)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    SCENE_WINDOW* window = control->getSceneWindow();
    // A turned camera shows two sides of the cube.
    control->applyTransform(CONFORM(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(0, 0, 0), 1));
    POLYHEDRON_ENTRY* f = figure("measured");
    ANGLE_PANEL* panel = MakeAnglePanel();
    panel->figureField->setObject(f);
    panel->setButton->click();
    panel->setButton->click();  // armed again: still one handler
    // The test never added the figure itself: giving it to the panel and arming the panel put it
    // into the scene's list.
    ASSERT_NE(nullptr, RowOf(control, f));
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    ASSERT_GT(FigurePixels(picture, SCENE_BACKGROUND), 50);
    // The middle line of the picture is scanned for the outermost lit pixels, which bound the
    // figure.
    const int y = picture->height / 2;
    const unsigned char* row = picture->pixels() + y * picture->width;
    // With these start values an empty line gives a negative width, so the check below fails
    // instead of accepting it.
    int left = picture->width, right = -1;
    for (int x = 0; x < picture->width; ++x)
        if (row[x] != SCENE_BACKGROUND) {
            left = std::min(left, x);
            right = x;
        }
    ASSERT_GT(right - left, 20);
    // The points lie a fifth of the width in from each edge: for 200 to 300 they are 220 and 280.
    // Turned by 0.5, the two sides share the width at about cos 0.5 to sin 0.5, or 65 to 35
    // percent, so each point falls on a side of its own.
    const int a = left + (right - left) / 5, b = right - (right - left) / 5;
    // Asks the window for its image on each call, so that a redraw that replaces the image is
    // seen.
    auto pixel = [&](int x) { return window->scenePicture->getImage()->pixels()[y * picture->width + x]; };
    const int pixels = picture->width * picture->height;
    // The pixels of the selection colour.
    auto selected = [&] { return pixels - FigurePixels(window->scenePicture->getImage(), ANGLE_SELECTION_COLOUR); };
    auto press = [&](int x) {
        // Mouse positions count from the window and not from the picture, so the picture's corner
        // is added.
        WINDOW_MOUSE_EVENT e = desktop_test::Mouse(window->scenePicture->box.left + x,
                                                   window->scenePicture->box.top + y, desktop_test::kLeftPress);
        return window->scenePicture->onMouse(&e);
    };
    EXPECT_EQ(0, selected());
    ASSERT_EQ(1, press(a));
    EXPECT_EQ(ANGLE_SELECTION_COLOUR, pixel(a));
    EXPECT_NE(ANGLE_SELECTION_COLOUR, pixel(b));
    EXPECT_GT(selected(), 100);
    // The cube's sides measure 2 x 2, so one selected facet has the area 4; the second adds to it
    // and does not replace it, which makes 8.
    EXPECT_NEAR(4.0, panel->areaEdit->getValue(), 1e-9);
    ASSERT_EQ(1, press(b));
    EXPECT_EQ(ANGLE_SELECTION_COLOUR, pixel(b));
    EXPECT_NEAR(8.0, panel->areaEdit->getValue(), 1e-9);
    // The second clicks restore both sides.
    ASSERT_EQ(1, press(a));
    EXPECT_NE(ANGLE_SELECTION_COLOUR, pixel(a));
    EXPECT_EQ(ANGLE_SELECTION_COLOUR, pixel(b));
    ASSERT_EQ(1, press(b));
    EXPECT_EQ(0, selected());
    EXPECT_EQ(0.0, panel->areaEdit->getValue());
    // Beside the figure nothing is hit.
    EXPECT_EQ(0, window->clickScene(0, 0));
    // Click handlers are registered outside the panel and the window, so they are taken away here
    // lest they catch the clicks of a later test.
    RemoveViewClickHandlers(nullptr);
}

TEST_F(WindowControlTest, TheRaySubmenuNamesOutOfRangeValuesAsNoRefraction)
{
    struct Case {
        int value;
        const char* text;
    };
    // From 2 upward a value names the reflection one below it: 4 is the 3rd and 8 is "7
    // Reflection". The value 6 falls back to the text for no refraction.
    const Case cases[] = {
        {6, "Ray: No Refraction"}, {8, "Ray: 7 Reflection"}, {12, "Ray: 11 Reflection"}, {4, "Ray: 3rd Reflection"}};
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("f");
    control->addEntry(f);
    auto* row = static_cast<FIGURE_ROW*>(RowOf(control, f));
    for (const Case& c : cases) {
        row->setDisplayMode(c.value);
        ASSERT_NE(nullptr, row->showButton->contextMenuFill);
        // The menu is filled at the moment it opens, so the text follows the value set just
        // before.
        row->showButton->showContextMenu(row);
        ASSERT_GT(GetPopupMenuCount(), 0);
        MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
        EXPECT_NE(nullptr, menu->findItem(c.text)) << c.value;
        // The ray values leave the light bits alone: all four are below 16.
        EXPECT_NE(nullptr, menu->findItem("Light: Off"));
        CloseAllPopupMenus();
    }
}

TEST_F(WindowControlTest, TheLinkMenuOfALoneFigureOffersOnlyTheAxis)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("alone");
    control->addEntry(f);
    WINDOW_ROW* row = RowOf(control, f);
    row->activeButton->showContextMenu(row);
    ASSERT_GT(GetPopupMenuCount(), 0);
    MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
    // One item tells that there are no figures to link, the other is the axis, which is offered
    // even to a lone figure.
    EXPECT_EQ(2, menu->getItemCount());
    EXPECT_NE(nullptr, menu->findItem("Not figures for link"));
    ChooseFromNewestPopup("Axis");
    // The choice creates a real link between the two objects; the menu merely reflects it when it
    // is opened again.
    EXPECT_NE(nullptr, FindLinkTo(f, SceneAxisObject(0)));
    CloseAllPopupMenus();

    // A second figure and a second window control are listed; a linked one
    // is emphasised and choosing it again unlinks.
    POLYHEDRON_ENTRY* other = figure("other");
    WINDOW_CONTROL* second = openScene();
    ASSERT_NE(nullptr, second);
    row->activeButton->showContextMenu(row);
    menu = GetPopupMenu(GetPopupMenuCount() - 1);
    EXPECT_EQ(nullptr, menu->findItem("Not figures for link"));
    // This figure was given to no window control, yet it is listed: the candidates are not taken
    // from the rows of the control.
    ASSERT_NE(nullptr, menu->findItem("other"));
    ASSERT_NE(nullptr, menu->findItem(second->getTitle()));
    // Masked, because other flags may be set in the item as well.
    EXPECT_EQ(MENU_ITEM_EMPHASISED, menu->findItem("Axis")->itemFlags & MENU_ITEM_EMPHASISED);
    ChooseFromNewestPopup("Axis");
    EXPECT_EQ(nullptr, FindLinkTo(f, SceneAxisObject(0)));
    (void)other;
}

TEST_F(WindowControlTest, TheMovementMenuAddsLensRowsWhosePanelButtonOpensTheLensPanel)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    control->movement->showContextMenu(control);
    ChooseFromNewestPopup("Lens (1/4)");
    ASSERT_EQ(3u, control->getRows().size());
    // Index 2 is the first row after the two axis rows.
    WINDOW_ROW* row = control->getRows()[2];
    ASSERT_EQ(LENS_ROW_TYPE, row->getType());
    auto* lens = static_cast<OBJECT_LENS*>(row->object);
    EXPECT_EQ(0.25, lens->magnification);
    // The lens went into the scene's lens ring, apart from the figures and axes.
    EXPECT_EQ(1, control->scene()->count(true));
    ASSERT_NE(nullptr, row->panelButton);
    EXPECT_STREQ("Lens panel", row->panelButton->tipText);
    row->panelButton->click();
    std::vector<OBJECT*> lensPanels = panels(LENS_PANEL_TYPE);
    ASSERT_EQ(1u, lensPanels.size());
    EXPECT_EQ(lens, static_cast<LENS_PANEL*>(lensPanels[0])->lens());
    // The rows hold a plain pointer to the lens, so they go before the lens is deleted.
    control->removeEntries(lens);
    delete lens;
}

// A toggle of the light's panel draws the scene listing the light again:
// with its only wavelength off, the light's rays go from the picture.
TEST_F(WindowControlTest, ALightPanelToggleRedrawsTheSceneListingTheLight)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    SCENE_WINDOW* window = control->getSceneWindow();
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    auto* light = new FINE_LIGHT;
    // The turn by about -3/4 pi around x brings the z direction to (0, 1, -1). Starting at (0, -2,
    // 2), the light runs through the origin, in the middle of the scene.
    light->placement = BASIS(SPIN(DEVORU(1, 0, 0), -2.356), DEVORU(0, -2, 2), 1.0, 0);  // along (0, 1, -1)
    light->compute();
    control->addEntry(light);
    window->redrawScene();
    // Clicks only if nothing is drawn, as a click on a row already shown would hide it.
    if (FigurePixels(picture, SCENE_BACKGROUND) == 0)
        RowOf(control, light)->clickShow();
    window->redrawScene();
    const int drawn = FigurePixels(picture, SCENE_BACKGROUND);
    ASSERT_GT(drawn, 20) << "no rays drawn";
    LIGHT_PANEL* panel = OpenLightPanel(light);
    ASSERT_NE(nullptr, panel);
    // This toggle belongs to the one wavelength that is on, so a single click empties the mask.
    panel->toggles[LIGHT_WAVELENGTHS - 1]->click();
    EXPECT_EQ(0u, light->colourMask);
    // What stays is the light's own mark.
    EXPECT_LT(FigurePixels(picture, SCENE_BACKGROUND), drawn) << "the scene was not drawn again";
    control->removeEntries(light);
    delete light;
}

TEST_F(WindowControlTest, ATransformMovesTheHighlightedFigureOrElseTheCamera)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("moved");
    control->addEntry(f);
    const CONFORM step(SPIN().setIdentity(), DEVORU(1, 2, 3), 1);
    control->applyTransform(step);  // nothing highlighted: the camera
    // The camera took the shift and the figure stayed where it was; with a highlighted row it goes
    // the other way.
    EXPECT_DOUBLE_EQ(2, control->view->camera.shift.y);
    EXPECT_DOUBLE_EQ(0, f->placed->placement.shift.y);
    RowOf(control, f)->activeButton->click();
    control->applyTransform(step);
    EXPECT_NEAR(1, f->placed->placement.shift.x, 1e-12);
    EXPECT_NEAR(2, f->placed->placement.shift.y, 1e-12);
    EXPECT_NEAR(3, f->placed->placement.shift.z, 1e-12);
    // A quarter turn about the third axis turns the figure about the origin.
    control->applyTransform(CONFORM(SPIN(DEVORU(0, 0, 1), std::acos(-1.0) / 2), DEVORU(0, 0, 0), 1));
    // The turn is applied to the position too, not just to the orientation: a quarter turn about z
    // takes (1, 2, 3) to (-2, 1, 3).
    EXPECT_NEAR(-2, f->placed->placement.shift.x, 1e-9);
    EXPECT_NEAR(1, f->placed->placement.shift.y, 1e-9);
    EXPECT_NEAR(3, f->placed->placement.shift.z, 1e-9);
    // The figure's own first axis turned along, from x to y.
    const DEVORU axis = f->placed->placement.spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(1, axis.y, 1e-9);
}

TEST_F(WindowControlTest, LayerAndDefectRowsRecolourSwitchRefractionAndOpenTheirPanels)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("owner");
    auto* layer = new OBJECT_LAYER(f, 0.5);
    auto* defect = new GROUP_DEFECT(f);
    control->addEntry(layer);
    control->addEntry(defect);
    auto* layerRow = static_cast<SHAPE_ROW*>(RowOf(control, layer));
    auto* defectRow = static_cast<SHAPE_ROW*>(RowOf(control, defect));
    ASSERT_EQ(PLANE_ROW_TYPE, layerRow->getType());
    ASSERT_EQ(GROUP_DEFECT_ROW_TYPE, defectRow->getType());
    ASSERT_NE(nullptr, layerRow->view);
    EXPECT_EQ(layer->colour2, layerRow->view->colour2);
    layerRow->activeButton->click();
    // Highlighting replaces both colours of the view; replacing one alone would leave a shape half
    // in its old colour.
    EXPECT_EQ(ROW_HIGHLIGHT_COLOUR, layerRow->view->colour);
    EXPECT_EQ(ROW_HIGHLIGHT_COLOUR, layerRow->view->colour2);
    defectRow->traceButton->click();
    // The trace button switches between the program's refractive index and 1.0, which bends no
    // rays. The index is asked for and not written as a number, since it is a setting.
    EXPECT_EQ(GetRefractiveIndex(), defectRow->view->refraction);
    defectRow->traceButton->click();
    EXPECT_EQ(1.0, defectRow->view->refraction);

    // The only window control holds the row: no link target but the axis.
    layerRow->activeButton->showContextMenu(layerRow);
    MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
    EXPECT_EQ(2, menu->getItemCount());
    EXPECT_NE(nullptr, menu->findItem("Axis"));
    EXPECT_NE(nullptr, menu->findItem("Not objects for link"));
    CloseAllPopupMenus();

    ChooseFromRowPanelMenu(control, layer, "Control panel");
    EXPECT_EQ(1u, panels(LAYER_PANEL_TYPE).size());
    // Both rows are removed before their objects are deleted, and the objects go before their
    // owner, which the fixture frees later.
    control->removeEntries(layer);
    control->removeEntries(defect);
    delete defect;
    delete layer;
}

TEST_F(WindowControlTest, ShownLayerDefectAndContourRowsAreDrawnInTheSceneWindow)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("owner");
    auto* layer = new OBJECT_LAYER(f, 0.5);
    auto* defect = new GROUP_DEFECT(f);
    defect->addPoint(DEVORU(0, 0.3, 0.2));
    // The defect has one point only, so its marker must be large enough to pass the limit of 10
    // pixels below.
    defect->pointFlags = 3 << 2;  // 5 x 5 ring markers
    auto* contour = new CONTOUR;
    // A slanted line of 60 points from (230, 240) to (289, 259); the integer division raises y by
    // 1 every third point.
    for (int i = 0; i < 60; ++i)
        contour->points.push_back({static_cast<int16_t>(230 + i), static_cast<int16_t>(240 + i / 3)});
    SCENE_WINDOW* window = control->getSceneWindow();
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    // Each object is added, checked and removed before the next comes, so every lit pixel belongs
    // to the object under test.
    for (OBJECT* object : {static_cast<OBJECT*>(layer), static_cast<OBJECT*>(defect), static_cast<OBJECT*>(contour)}) {
        control->addEntry(object);
        WINDOW_ROW* row = RowOf(control, object);
        ASSERT_NE(nullptr, row);
        window->redrawScene();
        if (FigurePixels(picture, SCENE_BACKGROUND) == 0) {
            row->clickShow();
            window->redrawScene();
        }
        EXPECT_GT(FigurePixels(picture, SCENE_BACKGROUND), 10) << object->getTypeName();
        row->clickShow();  // hidden
        window->redrawScene();
        EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND)) << object->getTypeName();
        control->removeEntries(object);
    }
    delete contour;
    delete defect;
    delete layer;
}

// Pixels of one colour.
int PixelsOf(const GRAY_IMAGE* image, int colour)
{
    // Counts the opposite of FigurePixels: the pixels equal to the colour. A missing image gives 0
    // here too.
    int n = 0;
    for (int i = 0; image && i < image->width * image->height; ++i)
        n += image->pixels()[i] == colour;
    return n;
}

TEST_F(WindowControlTest, ShownPileLightAndAxisRowsAreDrawnInTheSceneWindow)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    SCENE_WINDOW* window = control->getSceneWindow();
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    auto* pile = new PILE;
    auto* chip = new CHIP;
    pile->addChip(chip);
    // A chip is drawn only on the window it is tied to. The second chip is given none and must not
    // show up here.
    chip->window.set(window);
    chip->main = {0.5, 0.5};
    for (CHIP_POINT p : {CHIP_POINT{-2, -2}, CHIP_POINT{2, -2}, CHIP_POINT{2, 2}, CHIP_POINT{-2, 2}})
        chip->appendPoint(p);
    auto* elsewhere = new CHIP;  // drawn on another window: not here
    pile->addChip(elsewhere);
    elsewhere->appendPoint({5, 5});
    auto* light = new FINE_LIGHT;
    // The ray is put in by hand without computing the light, so its wavelength is known and its
    // colour can be asked for below.
    light->drawn.add(new RAY_SEGMENT(DEVORU(0, -3, 3), DEVORU(0, 3, -3), 5.89e-7, 1.0));

    // Leaves the row shown, whichever state it started in, and returns the number of lit pixels.
    // The clicks after it rely on that and hide the row.
    auto shown = [&](WINDOW_ROW* row) {
        window->redrawScene();
        if (FigurePixels(picture, SCENE_BACKGROUND) == 0) {
            row->clickShow();
            window->redrawScene();
        }
        return FigurePixels(picture, SCENE_BACKGROUND);
    };
    control->addEntry(pile);
    WINDOW_ROW* pileRow = RowOf(control, pile);
    ASSERT_NE(nullptr, pileRow);
    EXPECT_EQ(PROGRAM_ROW_TYPE, pileRow->getType());
    EXPECT_GT(shown(pileRow), 20);
    // Each chip colour comes as a pair: index 0 for a plain row and index 1 for a highlighted one.
    EXPECT_GT(PixelsOf(picture, chip->lineColour[0]), 20);
    EXPECT_EQ(0, PixelsOf(picture, chip->lineColour[1]));
    pileRow->activeButton->click();  // highlighted: the active colours
    window->redrawScene();
    EXPECT_GT(PixelsOf(picture, chip->lineColour[1]), 20);
    EXPECT_GT(PixelsOf(picture, chip->mainColour[1]), 0);
    pileRow->clickShow();
    window->redrawScene();
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
    control->removeEntries(pile);

    control->addEntry(light);
    WINDOW_ROW* lightRow = RowOf(control, light);
    ASSERT_NE(nullptr, lightRow);
    EXPECT_EQ(LIGHT_ROW_TYPE, lightRow->getType());
    EXPECT_GT(shown(lightRow), 20);
    EXPECT_GT(PixelsOf(picture, WavelengthColour(5.89e-7, 1.0)), 20);  // the ray
    lightRow->clickShow();
    window->redrawScene();
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
    ASSERT_NE(nullptr, lightRow->panelButton);
    EXPECT_STREQ("Light commands", lightRow->panelButton->tipText);
    ChooseFromRowPanelMenu(control, light, "Control panel");
    ASSERT_EQ(1u, panels(LIGHT_PANEL_TYPE).size());
    EXPECT_EQ(light, static_cast<LIGHT_PANEL*>(panels(LIGHT_PANEL_TYPE).front())->light());
    control->removeEntries(light);

    // The axis row draws the station's picture axis while one is set.
    WINDOW_ROW* axisRow = control->getRows().front();
    ASSERT_EQ(AXIS_ROW_TYPE, axisRow->getType());
    const double axis[4] = {0, 0, 511, 511};
    // The axis is a setting of the station shared by all windows, so it has to be cleared again
    // before the test ends.
    SetStationPictureAxis(axis);
    EXPECT_GT(shown(axisRow), 10);
    EXPECT_GT(PixelsOf(picture, 254), 10);
    SetStationPictureAxis(nullptr);
    window->redrawScene();
    // The row is still shown, yet draws nothing: the axis is looked up at drawing time and not
    // kept in the row.
    EXPECT_EQ(0, FigurePixels(picture, SCENE_BACKGROUND));
    axisRow->clickShow();
    delete light;
    delete pile;
}

// A drag with the pile's row active moves the pile's selected chips on
// this window, draws the pile as dragged and locates its defect anew.
TEST_F(WindowControlTest, DraggingAnActivePileMovesItsSelectedChipsAndLocatesItsDefect)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    SCENE_WINDOW* window = control->getSceneWindow();
    POLYHEDRON_ENTRY* stone = figure("stone");
    // The defect is a local variable that the pile refers to, so the pile is deleted before the
    // function ends.
    GROUP_DEFECT defect(stone);
    defect.addPoint(DEVORU(1, 2, 3));
    auto* pile = new PILE;
    pile->defect.set(&defect);
    CHIP* chips[2];
    // Both chips are built alike and differ only in the check mark set below, so a difference in
    // movement can come from nothing else.
    for (CHIP*& chip : chips) {
        chip = new CHIP;
        pile->addChip(chip);
        chip->window.set(window);
        chip->surface.set(stone);
        for (CHIP_POINT p : {CHIP_POINT{0.1, 0}, CHIP_POINT{0, -0.1}, CHIP_POINT{-0.1, 0}, CHIP_POINT{0, 0.1}})
            chip->appendPoint(p);
    }
    pile->chips.setValue(1, 0);  // unchecked: it stays
    control->addEntry(pile);
    WINDOW_ROW* row = RowOf(control, pile);
    ASSERT_NE(nullptr, row);
    row->activeButton->click();
    control->applyTransform(CONFORM(SPIN().setIdentity(), DEVORU(0, 0.25, 0.5), 1));
    // The absolute values are added because the drag may move the chip along either axis,
    // depending on the camera.
    EXPECT_NE(0.0, std::fabs(chips[0]->main.x) + std::fabs(chips[0]->main.y));
    EXPECT_EQ(0.0, chips[1]->main.x);
    EXPECT_EQ(0.0, chips[1]->main.y);
    // The pile stays in mode 4 during the drag and returns to 0 only through finishTransform, so a
    // drag must be ended by that call.
    EXPECT_EQ(4, pile->mode);
    // The old point went; whatever the camera sees, no point is the old one.
    for (const DEVORU& p : defect.ringPoints())
        EXPECT_GT(abs(p - DEVORU(1, 2, 3)), 1e-9);
    control->finishTransform();  // the drag ends
    EXPECT_EQ(0, pile->mode);
    control->removeEntries(pile);
    delete pile;
}

// With the scene axes installed as the station's (as at start-up), the
// first axis row draws the placement's z axis and the second the picture
// axis; an edit of either axis reaches the scene after its update.
TEST_F(WindowControlTest, TheAxisRowsDrawTheSceneAxesOnceInstalled)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    ASSERT_EQ(2u, control->getRows().size());
    SCENE_WINDOW* window = control->getSceneWindow();
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    SCENE_AXIS_PLACEMENT& placement = *GetSceneAxisPlacement();
    SCENE_AXIS_LINE& line = *GetSceneAxisLine();
    // The placement and the line are shared by the whole program, so copies are kept and written
    // back at the end.
    const SCENE_AXIS_PLACEMENT savedPlacement = placement;
    const SCENE_AXIS_LINE savedLine = line;
    placement.reset();
    placement.scale = 200;
    line = SCENE_AXIS_LINE{-200, -200, 200, 200};
    InstallSceneAxes();
    ASSERT_NE(StationPlacementRecord(), nullptr);
    double axis[4] = {};
    ASSERT_TRUE(GetStationPictureAxis(axis));
    // The line is given relative to the picture's centre at 256, while the station counts from the
    // corner: -200 becomes 56 and 200 becomes 456.
    EXPECT_EQ(axis[0], 56);
    EXPECT_EQ(axis[3], 456);

    struct Case {
        int row;
        std::vector<int> drawn, absent;
    };
    // The placement's matrix line (203) is drawn last, over its two halves.
    for (const Case& c : {Case{0, {203}, {254}}, Case{1, {254}, {194, 195, 203}}}) {
        WINDOW_ROW* row = control->getRows()[c.row];
        // This click shows the row and the one at the end of the loop hides it, so only one axis
        // is in the picture when the colours are counted.
        row->clickShow();
        window->redrawScene();
        for (int colour : c.drawn)
            EXPECT_GT(PixelsOf(picture, colour), 10) << "row " << c.row << " colour " << colour;
        for (int colour : c.absent)
            EXPECT_EQ(PixelsOf(picture, colour), 0) << "row " << c.row << " colour " << colour;
        row->clickShow();
    }
    line = SCENE_AXIS_LINE{0, -256, 0, 256};
    PostSceneUpdate();
    // Posting the update only queues it; the loop has to turn before the station receives the
    // edited line, whose x of 0 arrives as 256.
    loop_test::TurnRunner().run(20);
    ASSERT_TRUE(GetStationPictureAxis(axis));
    EXPECT_EQ(axis[0], 256) << "the edit reached the station after the update";
    // Uninstalled first and restored afterwards, so that the old values are not passed on to the
    // station.
    InstallSceneAxes(false);
    EXPECT_EQ(StationPlacementRecord(), nullptr);
    EXPECT_FALSE(GetStationPictureAxis(axis));
    placement = savedPlacement;
    line = savedLine;
}

TEST_F(WindowControlTest, TheContourDisplayMenuSwitchesTheContourOptions)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    // The options are one shared record for all contours, so the test starts and ends with an
    // empty one.
    ContourDisplayOptions() = {};
    auto* contour = new CONTOUR;
    for (int i = 0; i < 20; ++i)
        contour->points.push_back({static_cast<int16_t>(240 + i), 250});
    // One mark for each of the 20 points. The mark's value is also the grey it is drawn in, which
    // is why MARK_RUN can be counted as a colour.
    contour->marks.assign(20, MARK_RUN);
    control->addEntry(contour);
    WINDOW_ROW* row = RowOf(control, contour);
    ASSERT_NE(nullptr, row);
    ASSERT_NE(nullptr, row->panelButton);
    EXPECT_STREQ("Contour display", row->panelButton->tipText);
    SCENE_WINDOW* window = control->getSceneWindow();
    const GRAY_IMAGE* picture = window->scenePicture->getImage();
    window->redrawScene();
    if (FigurePixels(picture, SCENE_BACKGROUND) == 0)
        row->clickShow();
    window->redrawScene();
    EXPECT_EQ(0, PixelsOf(picture, MARK_RUN));

    // Four items switch a bit in the word a, two in the word b. The value for the other word is 0
    // in each case, so a bit set in the wrong word is noticed.
    const struct {
        const char* item;
        uint32_t a, b;
    } cases[] = {
        {"Profile marks", CONTOUR_PROFILE_MARKS, 0}, {"Facet angles", CONTOUR_ANGLE_LABELS, 0},
        {"Dust mask marks", CONTOUR_DUST_MARKS, 0},  {"Open outline", CONTOUR_OPEN_OUTLINE, 0},
        {"Zone widths", 0, CONTOUR_ZONE_WIDTHS},     {"Zone heights", 0, CONTOUR_ZONE_HEIGHTS},
    };
    for (const auto& c : cases) {
        ChooseFromRowPanelMenu(control, contour, c.item);
        EXPECT_EQ(c.a, ContourDisplayOptions().a) << c.item;
        EXPECT_EQ(c.b, ContourDisplayOptions().b) << c.item;
        // The menu is opened a second time to see the item's mark, which is set when the menu is
        // filled.
        row->panelButton->click();  // shown checked
        MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
        ASSERT_NE(nullptr, menu->findItem(c.item));
        EXPECT_TRUE(menu->findItem(c.item)->itemFlags & MENU_ITEM_EMPHASISED) << c.item;
        CloseAllPopupMenus();
        // The profile marks colour the points in the scene (the marks
        // stay: no photo mapper for this contour).
        if (c.a == CONTOUR_PROFILE_MARKS) {
            // The picture was not redrawn by the test, so the choice in the menu has to do that.
            EXPECT_GT(PixelsOf(picture, MARK_RUN), 0);
        }
        // The same item switches the option off, so the next case starts from zero again.
        ChooseFromRowPanelMenu(control, contour, c.item);  // off again
        EXPECT_EQ(0u, ContourDisplayOptions().a | ContourDisplayOptions().b) << c.item;
    }
    ContourDisplayOptions() = {};
    control->removeEntries(contour);
    delete contour;
}

TEST_F(WindowControlTest, OrientationItemsTurnACrystalKeepingItsShiftAndScale)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(new OCTAHEDRON_ENTRY(new OCTAHEDRON(d)));
    crystal->placed->placement.shift = DEVORU(1, 2, 3);
    // An arbitrary first turn: the menu items must set an orientation and not add to the one
    // before, or neither this turn nor the items chosen earlier in the loop would vanish.
    crystal->placed->placement.spin = SPIN(DEVORU(1, 1, 0), 0.7);
    control->addEntry(crystal.get());
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 6; ++i) {
        const char* names[] = {"Orientation 1+", "Orientation 1-", "Orientation 2+",
                               "Orientation 2-", "Orientation 3+", "Orientation 3-"};
        ChooseFromRowPanelMenu(control, crystal.get(), names[i]);
        CloseAllPopupMenus();
        const CONFORM& p = crystal->placed->placement;
        // For unit quaternions the dot product is 1 or -1 if the rotations are equal, as q and -q
        // turn alike; hence the absolute value below.
        const SPIN want = OrientationRotation(i);
        // Equal rotations up to the sign of the quaternion.
        const double dot = p.spin.w * want.w + p.spin.x * want.x + p.spin.y * want.y + p.spin.z * want.z;
        EXPECT_NEAR(1.0, std::fabs(dot), 1e-9) << names[i];
        EXPECT_NEAR(2.0, p.shift.y, 1e-9);
        EXPECT_NEAR(1.0, p.scale, 1e-12);
    }
    // "1+" turns the first axis by pi/4 about the third; "1-" turns it over.
    const DEVORU e1 = OrientationRotation(0)(DEVORU(1, 0, 0));
    EXPECT_NEAR(std::cos(pi / 4), e1.x, 1e-12);
    EXPECT_NEAR(std::sin(pi / 4), e1.y, 1e-12);
    EXPECT_NEAR(-1.0, OrientationRotation(1)(DEVORU(0, 0, 1)).z, 1e-12);
    // The unique_ptr frees the crystal when the test returns, before the fixture tears the scene
    // down, so the row has to go first.
    control->removeEntries(crystal.get());
}

// ---- Picture ---------------------------------------------------------------------------------

TEST_F(WindowControlTest, TheShowButtonPictureIsDrawnOnTheScreen)
{
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    POLYHEDRON_ENTRY* f = figure("drawn");
    control->addEntry(f);
    WINDOW_ROW* row = RowOf(control, f);
    row->clickShow();  // hidden: the plain box
    control->show(1);
    // The click and show() only mark what has to be painted; the screen is read after the damage
    // has been painted.
    PaintDesktopDamage();
    // The show button is a box of 20 x 20 pixels, 110 to the right of the window's edge and 2
    // below the top of its row.
    const int x0 = control->getWindow()->left + 110;
    const int y0 = control->getWindow()->top + row->getY() + 2;
    auto pixels = [&](unsigned char value) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                n += Pixel(x0 + x, y0 + y) == value;
        return n;
    };
    // The corners have the frame's grey and the pixel just inside has another. These stay the same
    // when the figure is shown; only the inside of the box changes.
    EXPECT_EQ(176, Pixel(x0, y0));
    EXPECT_EQ(176, Pixel(x0 + 19, y0 + 19));
    EXPECT_EQ(184, Pixel(x0 + 1, y0 + 1));
    EXPECT_EQ(201, Pixel(x0 + 10, y0 + 10));
    // The value 255 occurs only in the picture of a shown figure, so it tells the two states
    // apart.
    EXPECT_EQ(0, pixels(255));
    row->clickShow();
    control->show(1);
    PaintDesktopDamage();
    EXPECT_GT(pixels(255), 10);
    EXPECT_EQ(176, Pixel(x0, y0));
    EXPECT_EQ(184, Pixel(x0 + 1, y0 + 1));
}

TEST_F(WindowControlTest, TheMovementIconOpensTheMovementPanel)
{
    InstallMovementPanel();  // the station's movement panel, as at start-up
    WINDOW_CONTROL* control = openScene();
    ASSERT_NE(nullptr, control);
    EXPECT_TRUE(control->movement->isEnabled());
    control->movement->click();
    std::vector<MOVEMENT_PANEL*> panels = desktop_test::OpenPanels<MOVEMENT_PANEL>();
    ASSERT_EQ(1u, panels.size());
    // A second click finds the panel open and must not make another one.
    control->movement->click();
    EXPECT_EQ(1u, desktop_test::OpenPanels<MOVEMENT_PANEL>().size());
    PANEL::destroy(panels[0]);
}

}  // namespace window_control_test
