// The scene control row: activation, current and removal protocols, the
// "SCC0" record, the row's control boxes and its deferred actions.

#include "LoopTestSupport.h"

#include "document/MemoryStream.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/Stream.h"
#include "ui/scene/SceneControlRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Counts its own destruction through a pointer to a counter held elsewhere, so a test can tell a
// drawer deleted once from one leaked or deleted twice. Drawing does nothing.
struct Drawer : SCENE_DRAWER {
    explicit Drawer(int* deaths) : deaths(deaths) {}
    ~Drawer() override { ++*deaths; }
    void draw(CANVAS&, const CONFORM&, double, double, double, double) override {}
    int* deaths;
};

// The log of what a row reports: the two vectors grow together, so data[i] belongs to kinds[i].
struct Owner {
    std::vector<int> kinds;
    std::vector<void*> data;
};

// The row passes its callbackValue back as user, which is how this plain function finds the Owner
// of the test.
intptr_t Record(SCENE_OBJECT*, void* user, void* data, int kind)
{
    static_cast<Owner*>(user)->kinds.push_back(kind);
    static_cast<Owner*>(user)->data.push_back(data);
    return 0;
}

// Makes a drawer on activation (none when make is false); keeps it when
// dropped.
struct Row : SCENE_CONTROL {
    int getType() const override { return 8451; }
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override
    {
        // An existing drawer is handed back, so a repeated activation makes no second one. With
        // make off and no previous drawer the result is null, which is the refused activation the
        // tests need.
        if (previous || !make)
            return previous;
        return new Drawer(&deaths);
    }
    bool make = true;
    int deaths = 0;
};

// The caller deletes the row, except after removeNow, which deletes it. A new row already carries
// the active flag but has no drawer yet, so tests that want a real change clear flags first.
Row* MakeRow(Owner& owner)
{
    auto* row = new Row;
    row->callback = &Record;
    row->callbackValue = &owner;
    return row;
}

void RunDeferred()
{
    loop_test::TurnRunner().run(10);
}

TEST(SceneControlRow, ANullDrawerLeavesTheObjectInactiveAndTheOwnerUnaware)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->make = false;
    row->activateNow();
    EXPECT_EQ(0u, row->flags & SCENE_CONTROL_ACTIVE);
    EXPECT_TRUE(owner.kinds.empty());
    delete row;
}

TEST(SceneControlRow, ActivationAnnouncesTheDrawerAndAKeptDrawerIsDeletedOnceByRelease)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->flags = 0;
    row->activateNow();
    ASSERT_NE(nullptr, row->drawer);
    // Activation reports kind 2 with the drawer as data, then kind 5. Deactivation adds 4 and 5
    // but leaves the drawer in place.
    EXPECT_EQ((std::vector<int>{2, 5}), owner.kinds);
    EXPECT_EQ(row->drawer, owner.data[0]);
    row->deactivateNow();
    EXPECT_EQ((std::vector<int>{2, 5, 4, 5}), owner.kinds);
    EXPECT_NE(nullptr, row->drawer);  // dropDrawer kept it
    EXPECT_EQ(0u, row->flags & SCENE_CONTROL_ACTIVE);
    // Deletes the kept drawer without telling the owner again, because the deactivation has
    // already reported kind 4.
    EXPECT_EQ(0, row->releaseDrawer());
    EXPECT_EQ(1, row->deaths);
    EXPECT_EQ(nullptr, row->drawer);
    EXPECT_EQ(4u, owner.kinds.size());  // no second kind 4
    delete row;
}

TEST(SceneControlRow, TheDestructorDeletesADrawerStillHeld)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->activateNow();
    // The row's own drawer is swapped for one that counts outside the row, since the count is read
    // after the row is gone.
    int deaths = 0;
    delete row->drawer;
    row->drawer = new Drawer(&deaths);
    owner.kinds.clear();
    delete row;
    EXPECT_EQ(1, deaths);
    EXPECT_TRUE(owner.kinds.empty());
}

TEST(SceneControlRow, StateBitsAndSetState)
{
    Owner owner;
    Row* row = MakeRow(owner);
    // The bits work in pairs: 1 and 4 name the active and the current state, 2 and 8 hold their
    // values. So 7 is active and not current, 5 would be neither, 13 is current but inactive, and
    // 15 is both. In setState the same pairs apply, and a state whose naming bit is absent is left
    // as it is.
    EXPECT_EQ(7, row->stateFlags());
    row->activateNow();
    row->setState(0x01);  // inactive
    EXPECT_EQ(0u, row->flags & SCENE_CONTROL_ACTIVE);
    const size_t heard = owner.kinds.size();
    row->setState(0x01);  // already inactive: nothing
    EXPECT_EQ(heard, owner.kinds.size());
    row->setState(0x04 | 0x08);
    EXPECT_EQ(13, row->stateFlags());
    row->setState(0x01 | 0x02);
    EXPECT_EQ(15, row->stateFlags());
    delete row;
}

TEST(SceneControlRow, RemovalReleasesTellsTheOwnerAndDeletesTheObject)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->activateNow();
    owner.kinds.clear();
    row->removeNow();
    // No delete follows, because removeNow has already deleted the row. The owner hears of the
    // released drawer (4) before the rest of the removal.
    EXPECT_EQ((std::vector<int>{4, 1, 6, 5}), owner.kinds);
}

TEST(SceneControlRow, ActionsQueuedForADeletedObjectDoNothing)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->flags = 0;
    row->postActivate();
    row->postCurrent(true, true);
    row->postRemove();
    // The three queued actions outlive the row. They must notice that it is gone and neither touch
    // it nor call the owner.
    delete row;
    RunDeferred();
    EXPECT_TRUE(owner.kinds.empty());
}

TEST(SceneControlRow, QueuedActionsRunForALiveObject)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->flags = 0;
    row->postActivate();
    row->postCurrent(true, true);
    RunDeferred();
    EXPECT_EQ(15, row->stateFlags());
    row->postCurrent(false, false);
    RunDeferred();
    EXPECT_EQ(0, row->isCurrent());
    // The activation accounts for 2 and 5, so the two changes of the current state add a single 5
    // between them.
    EXPECT_EQ((std::vector<int>{2, 5, 5}), owner.kinds);
    delete row;
}

TEST(SceneControlRow, TheRecordKeepsTheFlagsAndItsTagIsNotChecked)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->flags = SCENE_CONTROL_CURRENT;
    MEMORY_STREAM out(16);
    EXPECT_EQ(8, row->getSize(out));
    row->write(out);
    ASSERT_EQ(8u, out.size());
    // The record is the four-byte tag followed by the flags as a 32-bit number, lowest byte first.
    // memcmp with a length of 8 is needed because the text contains zero bytes.
    EXPECT_EQ(0, std::memcmp(out.data(), "SCC0\x02\0\0\0", 8));

    MEMORY_STREAM in(16);
    // A foreign tag is accepted: reading still takes four bytes for it, then sets the flags to 3.
    in.write("XYZ9\x03\0\0\0", 8);
    row->read(in);
    EXPECT_EQ(3u, row->flags);
    delete row;
}

TEST(SceneControlRow, ControlBoxesWithoutControlsReportNothing)
{
    Owner owner;
    Row* row = MakeRow(owner);
    int calls = 0;
    row->forEachControlRect([](Control*, const Gr_box&, void* n) { ++*static_cast<int*>(n); }, &calls);
    // A null callback must be tolerated too, at least while the row has no controls.
    row->forEachControlRect(nullptr, nullptr);
    EXPECT_EQ(0, calls);
    delete row;
}

TEST(SceneControlRow, SyncStateMakesTheDrawerOfAnActiveObjectAndTheActiveBitFollowsIt)
{
    Owner owner;
    Row* row = MakeRow(owner);
    row->syncState();
    ASSERT_NE(row->drawer, nullptr);
    // syncState reports the new drawer with kind 2 but sends no 5, unlike activateNow.
    EXPECT_EQ(owner.kinds, (std::vector<int>{2}));
    EXPECT_EQ(owner.data[0], row->drawer);
    row->syncState();  // the drawer is there: nothing more
    EXPECT_EQ(owner.kinds.size(), 1u);
    EXPECT_EQ(7, row->stateFlags());
    delete row;

    Owner quiet;
    Row* bare = MakeRow(quiet);
    bare->make = false;
    bare->syncState();
    // When no drawer can be made, the active value is dropped: 7 becomes 5.
    EXPECT_EQ(5, bare->stateFlags());
    EXPECT_TRUE(quiet.kinds.empty());
    delete bare;
}

TEST(SceneControlRow, SetActiveActsOnlyOnAChange)
{
    Owner owner;
    Row* row = MakeRow(owner);
    // The flag alone decides here, so no drawer is made although none exists yet.
    row->setActive(true);  // already active by its flag: nothing
    EXPECT_TRUE(owner.kinds.empty());
    row->flags = 0;
    row->setActive(true);
    EXPECT_EQ(owner.kinds, (std::vector<int>{2, 5}));
    row->setActive(false);
    EXPECT_EQ(owner.kinds, (std::vector<int>{2, 5, 4, 5}));
    row->setActive(false);
    EXPECT_EQ(owner.kinds.size(), 4u);
    EXPECT_EQ(5, row->stateFlags());
    const uint32_t red = 0x00FF0000;
    row->setColour(&red);  // without a colour box only the word
    EXPECT_EQ(*row->colourWord(), red);
    delete row;
}

TEST(SceneControlRow, SceneObjectTypeCodesSpanOneBlock)
{
    struct Typed : OBJECT {
        explicit Typed(int type) : type(type) {}
        int getType() const override { return type; }
        int type;
    };
    // The block runs from 8448 to 8703, that is 0x2100 to 0x21FF or 256 codes. The list tries both
    // ends, the codes just outside them, and the row's own 8451.
    for (const auto& [type, want] : std::vector<std::pair<int, bool>>{
             {8447, false}, {8448, true}, {8451, true}, {8703, true}, {8704, false}}) {
        Typed object(type);
        EXPECT_EQ(want, IsSceneObject(&object)) << type;
    }
    EXPECT_FALSE(IsSceneObject(nullptr));
}

}  // namespace

namespace scene_row_icons_test {

TEST(SceneRowIcons, PreloadingKeepsTheEightIconsInTheBitmapCache)
{
    PreloadSceneRowIcons();
    for (const char* name : SCENE_ROW_ICONS) {
        ScreenBitmap* icon = LoadScreenBitmap(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->getWidth(), 16) << name;
        EXPECT_EQ(icon->getHeight(), 16) << name;
        // The preloading's reference and ours.
        EXPECT_GE(icon->referenceCount, 2) << name;
        // Gives back the reference taken by this loop; the one from the preloading stays.
        ReleaseScreenBitmap(icon);
    }
}

}  // namespace scene_row_icons_test
