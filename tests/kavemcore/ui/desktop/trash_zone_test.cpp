// Deleting objects on the desktop: the lists, name fields, panels and the
// background that one DeleteObject touches, and the trash zone that
// deletes what is dropped on it.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Photo/ObjectDrag.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/figures/LayerPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/desktop/TrashZone.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trash_zone_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;

// The real views of the desktop, each update written down.
std::map<OBJECT*, int>* gUpdates = nullptr;
// The table that was installed before the test. The counting routines call through it, so it must
// be set before kCounted is installed.
const OBJECT_DELETION_VIEWS* gReal = nullptr;

void CountedGather(OBJECT* object, OBJECT* views)
{
    gReal->gather(object, views);
}
void CountedAnnounce(OBJECT* object)
{
    gReal->announce(object);
}
// Counts by the view's address and then does the real update, so the fields and lists change as
// they do without the counting.
void CountedUpdate(OBJECT* view)
{
    ++(*gUpdates)[view];
    gReal->update(view);
}
const OBJECT_DELETION_VIEWS kCounted = {&CountedGather, &CountedAnnounce, &CountedUpdate};

// A missing row and a row without text both give "", so the result can go straight into a string
// comparison.
const char* RowText(LIST_CONTROL* list, int i)
{
    LIST_ROW* row = list->getRow(i);
    return row && row->getText() ? row->getText() : "";
}

// A panel that owns its lists, as the desktop's panels do.
class ListsPanel : public EDIT_PANEL {
public:
    ListsPanel(int x, int y, const char* title) : EDIT_PANEL(nullptr, x, y, 200, 260, title) {}
    // The lists go in this body, before the base class takes the panel itself down. A panel that
    // closes during a deletion therefore takes its lists with it.
    ~ListsPanel() override
    {
        for (LIST_CONTROL* list : lists)
            delete list;
    }
    std::vector<LIST_CONTROL*> lists;
};

// Puts counting routines between DeleteObject and the desktop's real views, and builds panels
// whose lists show chosen objects.
class DeleteOnDesktop : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        // Read after the base's SetUp, because starting the desktop is what installs the views.
        gReal = GetObjectDeletionViews();
        ASSERT_NE(nullptr, gReal) << "the desktop's start installs the views";
        gUpdates = &updates_;
        SetObjectDeletionViews(&kCounted);
    }
    void TearDown() override
    {
        // The real views come back before the counter is dropped, since CountedUpdate writes
        // through gUpdates. The models go last: the lists on the panels that the base closes still
        // point to them.
        SetObjectDeletionViews(gReal);
        gUpdates = nullptr;
        PanelTest::TearDown();
        models_.clear();
    }
    LIST_CONTROL* listOn(ListsPanel* panel, const std::vector<OBJECT*>& shown, int y = 30)
    {
        // Each model has its own allocation, so the address given to the list stays good when the
        // vector grows.
        models_.push_back(std::make_unique<LIST_MODEL>());
        for (OBJECT* o : shown)
            models_.back()->add(o);
        auto* list = new LIST_CONTROL(panel, 8, y, 120, 6, nullptr);
        list->setModel(models_.back().get());
        list->refresh();
        panel->lists.push_back(list);
        return list;
    }

    std::map<OBJECT*, int> updates_;
    std::vector<std::unique_ptr<LIST_MODEL>> models_;
};

// The set holds a link to the figure alone. Its two layers and its defect have to follow, and
// everything that shows any of them must be up to date when the one call returns.
TEST_F(DeleteOnDesktop, AFigureWithItsPartsLeavesListsFieldsPanelsAndTheDesktopInOneCall)
{
    POLYHEDRON_ENTRY* figure = CubeFigure(1.0);
    figure->setName("Cube");
    auto* layer1 = new OBJECT_LAYER(figure, 0.5);
    auto* layer2 = new OBJECT_LAYER(figure, 0.25);
    layer2->setName("Second");
    auto* defect = new GROUP_DEFECT(figure);

    auto* panel = new ListsPanel(20, 20, "Lists");
    LIST_CONTROL* all = listOn(panel, {figure, layer1, layer2, defect});
    LIST_CONTROL* layers = listOn(panel, {layer1, layer2}, 140);
    auto ref = std::make_unique<OBJECT_REF>(layer2);
    auto* field = new OBJECT_FIELD(panel, 8, 240, 120, ref.get());
    field->nameRoutine = [](const OBJECT* o) { return ListNodeLabel(const_cast<OBJECT*>(o)); };
    field->updateText();
    // A panel of the defect with a list of its own: it closes, and its list
    // is not refreshed afterwards.
    auto* defectPanel = new ListsPanel(240, 20, "Defect");
    LinkObjects(defect, defectPanel);
    LIST_CONTROL* closedList = listOn(defectPanel, {figure});
    auto* layerPanel = new LAYER_PANEL(600, 300, layer1);
    // Copied now, because the panel is gone when the same area is checked again after the
    // deletion.
    const Gr_box where = layerPanel->getWindow()->bounds();
    RepaintDesktop();
    PaintWholeDesktop();
    ASSERT_FALSE(BoxIs(where, DESKTOP_BACKGROUND));
    EXPECT_STREQ("Cube", RowText(all, 0));
    EXPECT_EQ("Second", static_cast<EDIT*>(field)->getValue());

    // The set is a local object that only carries the link. DeleteObject deletes what it links to,
    // and the set itself stays with an empty list.
    OBJECT set;
    LinkObjects(&set, figure);
    DeleteObject(&set);

    EXPECT_EQ(nullptr, set.firstLink());
    // This includes the model of the closed panel's list, which belongs to the fixture and so
    // outlives that list.
    for (auto& model : models_)
        EXPECT_EQ(0, model->count());
    EXPECT_EQ(nullptr, ref->get());
    EXPECT_EQ("", static_cast<EDIT*>(field)->getValue());
    EXPECT_STREQ("", RowText(all, 0));
    EXPECT_STREQ("", RowText(layers, 0));
    // Four objects go and the first list showed all of them, yet each view is updated once and not
    // once per object.
    EXPECT_EQ((std::map<OBJECT*, int>{{all, 1}, {layers, 1}, {field, 1}}), updates_);
    // The list was deleted with its panel. Its address serves only as a key here and must not be
    // followed.
    EXPECT_EQ(0, updates_.count(closedList));
    EXPECT_TRUE(desktop_test::OpenPanels<LAYER_PANEL>().empty());
    EXPECT_EQ(1u, desktop_test::OpenPanels<EDIT_PANEL>().size()) << "the defect's panel closed, the lists' panel stays";
    EXPECT_TRUE(BoxIs(where, DESKTOP_BACKGROUND)) << "the desktop is repainted where the layer's panel was";
}

// ---- the trash zone ---------------------------------------------------------------------

int gPaletteCalls = 0;
int FakePalette()
{
    ++gPaletteCalls;
    return 1;
}
// The lookup answers the routine's address as a plain pointer; null, as from WithoutPalette, means
// there is no such routine.
void* WithPalette()
{
    return reinterpret_cast<void*>(&FakePalette);
}
void* WithoutPalette()
{
    return nullptr;
}

// A zone that writes down the grey of every drawing.
class DrawnZone : public TRASH_ZONE {
public:
    using TRASH_ZONE::TRASH_ZONE;
    // Notes the grey before the base class draws, so the entries are in the order of the drawings,
    // each with the value it used.
    void draw(IMAGE_CANVAS* canvas) override
    {
        drawn.push_back(background[0]);
        TRASH_ZONE::draw(canvas);
    }
    std::vector<int> drawn;
};

// An object that knows whether it is still there.
std::set<const OBJECT*> gTracked;
// Enters its address on creation and removes it on deletion. Whether an object lives can then be
// asked without touching its memory.
class Tracked : public NAMED_OBJECT {
public:
    Tracked() : NAMED_OBJECT("kept") { gTracked.insert(this); }
    ~Tracked() override { gTracked.erase(this); }
};

// A callback bag as the photo lists hand it on.
class CallbackBag : public BAG {
public:
    int getType() const override { return CALLBACK_BAG_OBJECT_TYPE; }
};

// Sets up a zone on a panel and three tracked objects, and offers it drops without real mouse
// input.
class TrashZone : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        // Comes before the zone is made: one created without the palette routine is disabled.
        SetTrashZonePaletteLookup(&WithPalette);
        gPaletteCalls = 0;
        icons_ = new PANEL(nullptr, 300, 200, 200, 60, "Icons");
        zone_ = new DrawnZone(icons_->getWindow(), 10, 30, 100, 20);
        RepaintDesktop();
        PaintWholeDesktop();
        for (int i = 0; i < 3; ++i)
            objects_.push_back(new Tracked);
    }
    void TearDown() override
    {
        // Ends a drag that a failed assertion may have left open, before the panels go.
        FinishDrag();
        SetTrashZonePaletteLookup(nullptr);
        PanelTest::TearDown();
        // The list lets go of its nodes first, then the objects that the test did not delete are
        // deleted here.
        source_.clear();
        for (OBJECT* o : objects_)
            if (alive(o))
                delete o;
    }
    static bool alive(OBJECT* o) { return gTracked.count(o) != 0; }
    // The three objects listed and selected; the node of the second one
    // carries own flag bit 0.
    void select(uint32_t secondFlags = 1)
    {
        for (OBJECT* o : objects_) {
            source_.add(o)->selected = 1;
        }
        for (LIST_NODE* n = source_.first(); n; n = n->next)
            if (n->getObject() == objects_[1])
                n->ownFlags = secondFlags;
    }
    // A drop at the zone's middle with the buttons word, as the drag
    // capture offers it.
    int dropAt(int buttons)
    {
        // The zone starts at 10, 30 in the window and is 100 by 20, so 60, 40 is its middle. The
        // window's origin turns that into desktop coordinates.
        const Gr_box w = icons_->getWindow()->bounds();
        WINDOW_MOUSE_EVENT e = desktop_test::Mouse(w.left + 60, w.top + 40, buttons);
        return OfferDrop(&e);
    }
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }

    PANEL* icons_ = nullptr;
    DrawnZone* zone_ = nullptr;
    LIST_MODEL source_;
    std::vector<OBJECT*> objects_;
};

TEST_F(TrashZone, ADropDeletesTheUnflaggedSelectionOnTheNextTurnAndFlashes)
{
    select();
    ASSERT_EQ(1, StartDrag(&source_));
    zone_->drawn.clear();
    EXPECT_EQ(1, dropAt(desktop_test::kLeftHeld));
    EXPECT_EQ(GetDeletionCursor(), GetMouseCursor()) << "while the button is held only the cursor shows";
    EXPECT_TRUE(zone_->drawn.empty());
    EXPECT_EQ(1, dropAt(desktop_test::kLeftRelease));
    FinishDrag();

    // The flash climbs from 0 to 31, comes down from 32 to 1 and ends on 0: 65 drawings, with the
    // brightest value drawn once.
    std::vector<int> expected;
    for (int v = 0; v <= 31; ++v)
        expected.push_back(v);
    for (int v = 32; v >= 1; --v)
        expected.push_back(v);
    expected.push_back(0);
    EXPECT_EQ(expected, zone_->drawn);
    int normal = -1, pressed = -1;
    zone_->getColors(&normal, &pressed);
    EXPECT_EQ(0, normal);
    EXPECT_EQ(0, pressed);
    for (OBJECT* o : objects_)
        EXPECT_TRUE(alive(o)) << "nothing goes before the main loop's next turn";

    // The drop only schedules the deletion; it is carried out when the main loop turns.
    Run();
    EXPECT_FALSE(alive(objects_[0]));
    EXPECT_TRUE(alive(objects_[1])) << "its node carries own flag bit 0";
    EXPECT_FALSE(alive(objects_[2]));
    EXPECT_EQ(1, source_.count());
}

TEST_F(TrashZone, TheFlashStartsFromTheZonesOwnGreyAndGivesBothBytesBack)
{
    zone_->setColors(3, 7);
    zone_->drawn.clear();
    zone_->flash();
    // From its own grey of 3 the zone first goes down by 3, 2, 1, then 32 steps up and 32 down,
    // then back through 0, 1, 2, 3: 71 drawings.
    ASSERT_EQ(3u + 32 + 32 + 4, zone_->drawn.size());
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), std::vector<int>(zone_->drawn.begin(), zone_->drawn.begin() + 4));
    EXPECT_EQ(3, zone_->drawn.back());
    EXPECT_EQ(3, zone_->background[0]);
    EXPECT_EQ(7, zone_->background[1]);
}

TEST_F(TrashZone, OtherSourcesAndOnlyFlaggedNodesDeleteNothingAndDoNotFlash)
{
    select(1);
    // Every node is still selected but flagged, so the list has nothing to give. The plain object
    // below is refused because it is not a source the zone takes from.
    for (LIST_NODE* n = source_.first(); n; n = n->next)
        n->ownFlags = 1;
    OBJECT plain;
    for (OBJECT* dragged : {static_cast<OBJECT*>(&source_), &plain}) {
        ASSERT_EQ(1, StartDrag(dragged));
        zone_->drawn.clear();
        // Cleared so that a cursor left from the round before cannot be taken for one set by this
        // drop.
        SetMouseCursor(nullptr);
        EXPECT_EQ(0, dropAt(desktop_test::kLeftHeld));
        EXPECT_EQ(nullptr, GetMouseCursor());
        EXPECT_EQ(0, dropAt(desktop_test::kLeftRelease));
        FinishDrag();
        EXPECT_TRUE(zone_->drawn.empty());
    }
    Run();
    for (OBJECT* o : objects_)
        EXPECT_TRUE(alive(o));
}

TEST_F(TrashZone, ACallbackBagGivesTheObjectsWhoseValueHasBit0Clear)
{
    select(0);
    // With nothing selected in the list, whatever is deleted must come from the bag.
    for (LIST_NODE* n = source_.first(); n; n = n->next)
        n->selected = 0;
    CallbackBag bag;
    // The value 2 has bit 0 clear, so this object goes; 1 has it set, so the next one stays. The
    // third is not in the bag at all.
    bag.add(objects_[0], 2);
    bag.add(objects_[1], 1);
    ASSERT_EQ(1, StartDrag(&bag));
    EXPECT_EQ(1, dropAt(desktop_test::kLeftRelease));
    FinishDrag();
    Run();
    EXPECT_FALSE(alive(objects_[0]));
    EXPECT_TRUE(alive(objects_[1]));
    EXPECT_TRUE(alive(objects_[2]));
}

TEST_F(TrashZone, AClickSetsThePaletteUpAndWithoutTheRoutineTheZoneIsDisabled)
{
    EXPECT_TRUE(zone_->isEnabled());
    zone_->click();
    EXPECT_EQ(1, gPaletteCalls);

    SetTrashZonePaletteLookup(&WithoutPalette);
    // The lookup's answer matters when a zone is made, so the missing routine is tried on a new
    // zone and not on the one from SetUp.
    auto* off = new TRASH_ZONE(icons_->getWindow(), 120, 30, 60, 20);
    EXPECT_TRUE(off->flags & WIDGET_DISABLED);
    EXPECT_FALSE(off->isEnabled());
}

TEST_F(TrashZone, AutoShowsTheDesktopOptionAndTogglesIt)
{
    // The option is global to the desktop, so its value is kept and put back at the end.
    const int before = GetDesktopAutoHide();
    for (int on : {0, 1}) {
        SetDesktopAutoHide(on);
        // Closes the menu of the round before, so that the count of 1 and menu 0 belong to this
        // round.
        CloseAllPopupMenus();
        zone_->showContextMenu(zone_->argument);
        ASSERT_EQ(1, GetPopupMenuCount());
        MENU_ITEM* item = GetPopupMenu(0)->findItem("Auto");
        ASSERT_NE(nullptr, item);
        // Bit 0 of the item's flags must match the option, so both states are tried; the click
        // then has to turn each into the other.
        EXPECT_EQ(on, item->itemFlags & 1);
        item->click();
        EXPECT_EQ(on ? 0 : 1, GetDesktopAutoHide());
    }
    CloseAllPopupMenus();
    SetDesktopAutoHide(before);
}

}  // namespace trash_zone_test
