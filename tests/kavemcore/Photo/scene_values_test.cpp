// The scene registry's base values and walks, the photo frame notifier
// and rectangle, scene-object factories, handler lists, order and cursor,
// the view transformation's copy and the manual-tools worker.

#include "FreshProcess.h"
#include "LoopTestSupport.h"
#include "Device/ManualTools.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "document/SystemRegistry.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Events.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/StationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace scene_values_test {

// A scene kind that keeps values 24, 26, 41 and 42 and counts what the
// base asks of it.
class KeepingScene : public SCENE_PANEL {
public:
    // A kept value hides the base one as soon as it has been written. The test uses count()
    // because operator[] would create the entry on a mere read.
    int getValue(int id, int type, void* buffer) override
    {
        if (kept.count(id))
            return ConvertPropertyValue(buffer, type, &kept[id], PROPERTY_INT);
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        // These ids are stored here; the others go to the base, whose handling the tests are
        // about.
        if (id == SCENE_VALUE_MENU_OPEN || id == SCENE_VALUE_FRAME2 || id == SCENE_VALUE_CURSOR_SET ||
            id == SCENE_VALUE_CAPTURE_SIZE || id == SCENE_VALUE_CAPTURE_MODE) {
            int v = 0;
            // Converted into a local first, so a refused type leaves the kept value as it was.
            if (ConvertPropertyValue(&v, PROPERTY_INT, buffer, type))
                return 1;
            kept[id] = v;
            return 0;
        }
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    void refresh() override { ++refreshes; }
    // Records the request and answers null, so no handle is made and the object never really
    // enters the scene.
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        added.push_back(object);
        return nullptr;
    }
    int removeObject(OBJECT* object) override
    {
        removed.push_back(object);
        return 0;
    }
    void updateLayout() override { ++layouts; }
    // Notes the create argument, which shows whether the base merely looked (0) or asked for an
    // object to be made. Null tells it that nothing was found.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override
    {
        finds.push_back(create);
        (void)object;
        return nullptr;
    }
    // Defined further down because it needs the complete TestHandle.
    SCENE_HANDLE* getSelection() override;

    std::map<int, int> kept;
    int refreshes = 0, layouts = 0;
    std::vector<OBJECT*> added, removed;
    std::vector<int> finds;
    bool hasSelection = false;
    int deselected = 0;
};

// Stands for a selected object and counts each deselection in the scene's counter, which must
// outlive the handle.
class TestHandle : public SCENE_HANDLE {
public:
    explicit TestHandle(int* deselected) : deselected_(deselected) {}
    int isVisible() override { return 1; }
    void setVisible(int) override {}
    int isSelected() override { return 1; }
    void setSelected(int on) override { *deselected_ += on ? 0 : 1; }
    OBJECT* engineObject() override { return nullptr; }
    int getValue(int, int, void*) override { return 1; }
    int setValue(int, int, void*) override { return 1; }

private:
    int* deselected_;
};

SCENE_HANDLE* KeepingScene::getSelection()
{
    // Each call makes a new handle on the same counter, so the deselections add up in the scene.
    return hasSelection ? new TestHandle(&deselected) : nullptr;
}

// Globals, because the listeners that count them are lambdas without captures.
int gSettingsEvents = 0, gPhotoEvents = 0, gFrameEvents = 0;

class SceneValues : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base scene writes these settings to globals shared by the whole process, so they are
        // saved here and restored in TearDown to keep the tests independent.
        savedFlags_ = SceneDrawFlags;
        savedFlags2_ = SceneDrawFlags2;
        std::memcpy(savedColour_, SceneColour, 3);
        for (int i = 0; i < 4; ++i)
            savedMoves_[i] = GetSceneMoveOption(i);
        savedFrames_ = *GetPhotoFrameSettings();
        gSettingsEvents = gPhotoEvents = gFrameEvents = 0;
        // The fixture's address is the key under which the listeners are registered, and TearDown
        // removes them by the same key.
        AddEventListener(EVENT_SETTINGS_CHANGED, this, [](void*, void*) { ++gSettingsEvents; });
        AddEventListener(SCENE_EVENT_PHOTO, this, [](void*, void*) { ++gPhotoEvents; });
        AddEventListener(SCENE_EVENT_FRAMES, this, [](void*, void*) { ++gFrameEvents; });
    }
    void TearDown() override
    {
        RemoveEventListener(EVENT_SETTINGS_CHANGED, this);
        RemoveEventListener(SCENE_EVENT_PHOTO, this);
        RemoveEventListener(SCENE_EVENT_FRAMES, this);
        SceneDrawFlags = savedFlags_;
        SceneDrawFlags2 = savedFlags2_;
        std::memcpy(SceneColour, savedColour_, 3);
        for (int i = 0; i < 4; ++i)
            SetSceneMoveOption(i, savedMoves_[i]);
        *GetPhotoFrameSettings() = savedFrames_;
        SetSceneMenuDependentAdder(savedAdder_);
        EngineTest::TearDown();
    }

    uint32_t savedFlags_ = 0, savedFlags2_ = 0;
    uint8_t savedColour_[3] = {};
    int savedMoves_[4] = {};
    PhotoFrameSettings savedFrames_;
    SCENE_MENU_DEPENDENT savedAdder_ = nullptr;
};

// A lens: linked to SceneRoot, of a type outside the scene range.
class LensLike : public OBJECT {
public:
    LensLike() { LinkObjects(&SceneRoot, this); }
    int getType() const override { return 0x2300; }
};

TEST_F(SceneValues, TheWalkStopsAtTheFirstTrueAnswerAndSkipsOtherKinds)
{
    // Other panels may already be linked, so the counts below are compared with this one. A null
    // callback just counts.
    const int before = ForEachScenePanel(nullptr, nullptr);
    KeepingScene a, b;
    LensLike lens;
    std::vector<OBJECT*> seen;
    // Answering 0 keeps the walk going. The list travels in the user pointer, which leaves the
    // lambda free of captures.
    auto record = [](OBJECT* panel, void* user) {
        static_cast<std::vector<OBJECT*>*>(user)->push_back(panel);
        return 0;
    };
    EXPECT_EQ(before + 2, ForEachScenePanel(record, &seen));
    EXPECT_EQ(std::find(seen.begin(), seen.end(), &lens), seen.end());
    // The true answer ends the walk at once, so the result is 1 although at least two panels are
    // there.
    EXPECT_EQ(1, ForEachScenePanel([](OBJECT*, void*) { return 1; }, nullptr));
    {
        // Counted while it lives, and gone from the walk as soon as the block destroys it.
        KeepingScene gone;
        EXPECT_EQ(before + 3, ForEachScenePanel(nullptr, nullptr));
    }
    seen.clear();
    EXPECT_EQ(before + 2, ForEachScenePanel(record, &seen));
    // Two numbers packed in one int, 7 in the low half and 9 in the high half: 9 * 65536 + 7 =
    // 589831.
    int size = 7 | 9 << 16;
    // The result is the number of panels reached, the two made here and those that were there
    // before.
    EXPECT_EQ(before + 2, SendValueToScenePanels(SCENE_VALUE_CAPTURE_SIZE, PROPERTY_INT, &size));
    EXPECT_EQ(size, a.kept[SCENE_VALUE_CAPTURE_SIZE]);
    EXPECT_EQ(size, b.kept[SCENE_VALUE_CAPTURE_SIZE]);
}

TEST_F(SceneValues, FlagValuesReadAndWriteTheirBitsAndAnnounceTheChange)
{
    struct Case {
        int id;
        uint32_t* word;
        uint32_t mask;
        int written;  // an int; 58 keeps only bit 0 of it
    };
    // Each row ties a value id to the one bit it owns. For 58 an odd number is written, to show
    // that just bit 0 of it counts.
    const Case cases[] = {
        {1, &SceneDrawFlags, 1u << 11, 1},  {36, &SceneDrawFlags, 1u << 12, 1},
        {51, &SceneDrawFlags, 1u << 0, 1},  {52, &SceneDrawFlags, 1u << 1, 1},
        {53, &SceneDrawFlags, 1u << 2, 1},  {58, &SceneDrawFlags, 1u << 6, 3},
        {68, &SceneDrawFlags2, 1u << 4, 1},
    };
    SCENE_PANEL scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both words start at zero, so comparing the whole word afterwards also shows that no
        // other bit of it was set.
        SceneDrawFlags = 0;
        SceneDrawFlags2 = 0;
        gSettingsEvents = 0;
        EXPECT_EQ(0, scene.setValue(c.id, PROPERTY_INT, const_cast<int*>(&c.written)));
        EXPECT_EQ(c.mask, *c.word);
        EXPECT_EQ(1, gSettingsEvents);
        int on = 0;
        // Reading gives a plain 1 and not the mask, wherever the bit lies in the word.
        EXPECT_EQ(0, scene.getValue(c.id, PROPERTY_INT, &on));
        EXPECT_EQ(1, on);
        const int off = c.id == 58 ? 2 : 0;  // 2: bit 0 clear
        EXPECT_EQ(0, scene.setValue(c.id, PROPERTY_INT, const_cast<int*>(&off)));
        EXPECT_EQ(0u, *c.word);
        // A type that cannot be converted is refused without an event, so the count stays at 2,
        // one for each accepted write.
        EXPECT_EQ(1, scene.setValue(c.id, PROPERTY_NONE, const_cast<int*>(&c.written)));
        EXPECT_EQ(2, gSettingsEvents);
    }
}

TEST_F(SceneValues, TheTwoBitFieldTakesZeroToTwoOnly)
{
    SCENE_PANEL scene;
    // Bit 0 is set in advance to show that writing the field leaves the rest of the word alone.
    // For v = 2 the word becomes 0x08000001.
    SceneDrawFlags = 0x1u;
    for (int v : {0, 1, 2}) {
        gSettingsEvents = 0;
        EXPECT_EQ(0, scene.setValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &v));
        EXPECT_EQ(0x1u | static_cast<uint32_t>(v) << 26, SceneDrawFlags);
        int back = -1;
        EXPECT_EQ(0, scene.getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &back));
        EXPECT_EQ(v, back);
        EXPECT_EQ(1, gSettingsEvents);
    }
    gSettingsEvents = 0;
    // 3 would fit into two bits and is still refused. The field keeps the last accepted 2 and no
    // event is sent.
    for (int bad : {3, -1}) {
        EXPECT_EQ(1, scene.setValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &bad));
        EXPECT_EQ(0x1u | 2u << 26, SceneDrawFlags);
    }
    EXPECT_EQ(0, gSettingsEvents);
}

TEST_F(SceneValues, OtherBaseValues)
{
    KeepingScene scene;
    int v = 0;
    // The write is refused with 1 and leaves a line on the terminal, which is read back next.
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_INT, &v));
    const std::vector<std::string> lines = loop_test::TerminalTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Adding object to scene may leads to memory leak.", lines.back());

    int rgb = 0;
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_COLOUR, PROPERTY_INT, &rgb));
    // The highest of the three bytes goes to SceneColour[0], so 0x123456 is stored as 0x12, 0x34,
    // 0x56.
    rgb = 0x123456;
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_COLOUR, PROPERTY_INT, &rgb));
    EXPECT_EQ((std::vector<int>{0x12, 0x34, 0x56}), (std::vector<int>{SceneColour[0], SceneColour[1], SceneColour[2]}));

    // Starts at -1 so that a read that answers 0 without filling the buffer would be noticed.
    double pixel = -1;
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &pixel));
    double size = 0, ratio = 0;
    GetCameraPixelSize(&size, &ratio);
    EXPECT_DOUBLE_EQ(size, pixel);
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &pixel));
    // The height of a pixel is its width times the ratio; both values can be read, and writing the
    // width is refused.
    EXPECT_DOUBLE_EQ(size * ratio, pixel);
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &pixel));

    // The holder plane: reading only looks; writing adds or removes it.
    int shown = 1;
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_HOLDER_PLANE, PROPERTY_BOOL, &shown));
    // The scene found no such object, so the value reads 0 and overwrites the 1 put there before.
    EXPECT_EQ(0, shown);
    EXPECT_EQ(std::vector<int>{0}, scene.finds);
    EXPECT_TRUE(scene.added.empty());
    shown = 1;
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_HOLDER_PLANE, PROPERTY_BOOL, &shown));
    shown = 0;
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_HOLDER_PLANE, PROPERTY_BOOL, &shown));
    EXPECT_EQ(std::vector<OBJECT*>{&HolderPlaneObject}, scene.added);
    EXPECT_EQ(std::vector<OBJECT*>{&HolderPlaneObject}, scene.removed);
    // One layout for the adding and one for the removing; the read before them caused none.
    EXPECT_EQ(2, scene.layouts);

    // Escape drops the selection; other keys do nothing, and all answer 0.
    scene.hasSelection = true;
    int key = 'a';
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_KEY, PROPERTY_INT, &key));
    EXPECT_EQ(0, scene.deselected);
    key = 283;
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_KEY, PROPERTY_INT, &key));
    // The handle from getSelection() was told to deselect once, and the scene was redrawn once.
    // The key 'a' and the holder plane writes did not redraw it.
    EXPECT_EQ(1, scene.deselected);
    EXPECT_EQ(1, scene.refreshes);

    EXPECT_EQ(1, scene.getValue(999, PROPERTY_INT, &v));
    EXPECT_EQ(1, scene.setValue(999, PROPERTY_INT, &v));
}

TEST_F(SceneValues, ACursorPictureIsShownAndNullBringsTheBusyCursorBack)
{
    KeepingScene scene;
    // The cursor is shared by the process, so the one in force is remembered and put back at the
    // end.
    const MOUSE_CURSOR* before = GetMouseCursor();
    MOUSE_CURSOR picture{};
    void* p = &picture;
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &p));
    EXPECT_EQ(1, scene.kept[SCENE_VALUE_CURSOR_SET]);
    EXPECT_EQ(&picture, GetMouseCursor());
    p = nullptr;
    // Emptied so that the 1 checked below must come from the null write and not from the first
    // one.
    scene.kept.clear();
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &p));
    EXPECT_EQ(1, scene.kept[SCENE_VALUE_CURSOR_SET]);
    EXPECT_EQ(BUSY_CURSOR_ARROW, GetBusyCursor());
    double notPointer = 1;
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_CURSOR, PROPERTY_DOUBLE, &notPointer));
    SetMouseCursor(before);
}

TEST_F(SceneValues, TheMenuValueAnswersOneAndMarksTheSceneWhileTheMenuLives)
{
    savedAdder_ = nullptr;
    // The adder ties the holder to the menu by a link, so deleting the menu takes effect on the
    // holder. TearDown sets the adder back to null.
    SetSceneMenuDependentAdder([](void* menu, OBJECT* holder) { LinkObjects(static_cast<OBJECT*>(menu), holder); });
    KeepingScene scene;
    auto* menu = new OBJECT;
    void* p = menu;
    // The answer is 1 even though the value was acted on, so it must not be read as a refusal
    // here.
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &p));
    EXPECT_EQ(1, scene.kept[SCENE_VALUE_MENU_OPEN]);
    delete menu;  // the menu closes
    EXPECT_EQ(0, scene.kept[SCENE_VALUE_MENU_OPEN]);
    p = nullptr;
    scene.kept.clear();
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &p));
    // Checked with count(), since operator[] would itself create the entry. A null menu must not
    // mark the scene.
    EXPECT_EQ(0u, scene.kept.count(SCENE_VALUE_MENU_OPEN));
    // A menu that outlives its scene touches nothing when it closes.
    menu = new OBJECT;
    p = menu;
    {
        KeepingScene brief;
        brief.setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &p);
    }
    delete menu;
}

TEST_F(SceneValues, TheUserObjectIsAPointerValueAndForgetsADeletedObject)
{
    SCENE_PANEL scene;
    auto* object = new OBJECT;
    void* p = object;
    // The same buffer is refused under another type; an object can be passed as a pointer value
    // only.
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_USER_OBJECT, PROPERTY_INT, &p));
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &p));
    void* back = nullptr;
    EXPECT_EQ(1, scene.getValue(SCENE_VALUE_USER_OBJECT, PROPERTY_INT, &back));
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &back));
    EXPECT_EQ(object, back);
    delete object;
    // The read still succeeds after the deletion but gives null, so a caller must check the
    // pointer and not just the answer.
    EXPECT_EQ(0, scene.getValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &back));
    EXPECT_EQ(nullptr, back);
    // A null buffer is accepted as well and leaves no user object. The getter takes no scene, so
    // the object is shared and not kept in each panel.
    EXPECT_EQ(0, scene.setValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, nullptr));
    EXPECT_EQ(nullptr, GetSceneUserObject());
}

TEST_F(SceneValues, ToggleRedrawsEveryScenePanelForTheSharedBitsOnly)
{
    KeepingScene a, b;
    SceneDrawFlags = 0;
    // Toggling through one panel redraws b as well, because the bit lies in a word that the panels
    // share.
    EXPECT_EQ(0, ToggleSceneValue(&a, SCENE_VALUE_DRAW_BIT11));
    EXPECT_EQ(1u << 11, SceneDrawFlags);
    EXPECT_EQ(0, ToggleSceneValue(&a, SCENE_VALUE_DRAW_BIT12));
    EXPECT_EQ((1u << 11) | (1u << 12), SceneDrawFlags);
    EXPECT_EQ(2, a.refreshes);
    EXPECT_EQ(2, b.refreshes);
    EXPECT_EQ(0, ToggleSceneValue(&a, SCENE_VALUE_DRAW_BIT0));
    // Given a start value so that the toggle reads the scene's own 0 and writes back 1.
    a.kept[SCENE_VALUE_MENU_OPEN] = 0;
    EXPECT_EQ(0, ToggleSceneValue(&a, SCENE_VALUE_MENU_OPEN));
    EXPECT_EQ(1, a.kept[SCENE_VALUE_MENU_OPEN]);
    // Two shared toggles and two others make 4 redraws for a, while b stays at the 2 shared ones.
    EXPECT_EQ(4, a.refreshes);
    EXPECT_EQ(2, b.refreshes);
    EXPECT_EQ(1, ToggleSceneValue(&a, 999));  // a refused read is the answer
    EXPECT_EQ(4, a.refreshes);
}

TEST(SceneSettings, StartWithTheirInitialValues)
{
    // Other tests in this process change these globals, so the initial values can be seen reliably
    // just in a new process.
    VT_EXPECT_IN_FRESH_PROCESS({
        EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), (std::vector<int>{GetSceneMoveOption(0), GetSceneMoveOption(1),
                                                                     GetSceneMoveOption(2), GetSceneMoveOption(3)}));
        EXPECT_EQ(1u, SceneDrawFlags);
        EXPECT_EQ(0u, SceneDrawFlags2);
        SCENE_PANEL scene;
        int rgb = 0;
        EXPECT_EQ(0, scene.getValue(SCENE_VALUE_COLOUR, PROPERTY_INT, &rgb));
        EXPECT_EQ(0x00FF00, rgb);
        EXPECT_EQ(nullptr, GetSceneUserObject());
    });
}

TEST_F(SceneValues, MoveOptionsAreFourBits)
{
    for (int i = 0; i < 4; ++i)
        SetSceneMoveOption(i, 0);
    // 5 is reduced to a single bit and reads back as 1. The indexes 4 and -1 lie outside the four
    // options: writing them changes nothing, and reading index 4 gives 0.
    SetSceneMoveOption(1, 5);
    SetSceneMoveOption(4, 1);
    SetSceneMoveOption(-1, 1);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 0}),
              (std::vector<int>{GetSceneMoveOption(0), GetSceneMoveOption(1), GetSceneMoveOption(2),
                                GetSceneMoveOption(3), GetSceneMoveOption(4)}));
}

}  // namespace scene_values_test
