// The photo scene's column of scene-object strips, its answers to its
// scene objects, its photo command, its reactions to the engine's events
// and the drops it takes.

#include "LoopTestSupport.h"

#include "Device/StationPose.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoScenePanel.h"
#include "Photo/SceneBasis.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/SceneView.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "report/Sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace photo_scene_objects_test {

// The objects that show something (the panel also keeps its rotation tool).
std::vector<SCENE_OBJECT*> ShownObjects(const std::vector<SCENE_OBJECT*>& objects)
{
    std::vector<SCENE_OBJECT*> shown;
    for (SCENE_OBJECT* o : objects)
        if (o->shown)
            shown.push_back(o);
    return shown;
}

// Type numbers of the two test classes. The factory registered in SetUp joins them: for an object
// of the first type it makes a strip of the second.
constexpr int kShownType = 0x7E51;
constexpr int kStripType = 0x7E50;

class Shown : public OBJECT {
public:
    int getType() const override { return kShownType; }
};

struct Log {
    std::vector<std::string> lines;
};
// Global because the panel gets its strips from the factory, which has no way to hand them the
// fixture. SetUp empties it for each test.
Log gLog;

// A strip of fixed size that logs what the panel asks of it. The positions checked in the tests
// follow from its 260 x 20.
class Strip : public SCENE_OBJECT {
public:
    int getType() const override { return kStripType; }
    void getRowSize(int* w, int* h) override { *w = 260, *h = 20; }
    void createControls(OBJECT* host) override { gLog.lines.push_back(host ? "controls on host" : "controls"); }
    void release() override { gLog.lines.push_back("release"); }
    void notifyIfActive() override { gLog.lines.push_back("refreshed"); }
};

// Tells the panel whether the factory can show an object. A null or an object of another type gets
// 0, and so no strip.
int AcceptsShown(const OBJECT* o)
{
    return o && o->getType() == kShownType ? 1 : 0;
}

// Stands in for the window around the strips and records the panel's calls. offsetStrips keeps
// only the last box and offset, so a test reads them right after the step it checks.
struct StripHost : SCENE_STRIP_HOST {
    void attach(SCENE_OBJECT* o) override { attached.push_back(o); }
    void detach(SCENE_OBJECT* o) override { detached.push_back(o); }
    void offsetStrips(const Gr_box& b, int dx, int dy) override
    {
        box = b;
        offset = {dx, dy};
    }
    void setContentSize(int w, int h) override { size = {w, h}; }
    void redraw() override { ++redraws; }
    std::vector<SCENE_OBJECT*> attached, detached;
    Gr_box box{};
    std::pair<int, int> offset{0, 0}, size{0, 0};
    int redraws = 0;
};

// What the panel knows of its surroundings. The fields below decide its answers, and the counters
// and lists record what the panel did. placement() hands out the address of basis, so the panel
// writes its new placement straight into the field that the tests read.
struct Host : PHOTO_SCENE_HOST {
    SCENE_LENS* lensAt(int, int) override { return nullptr; }
    void readLens(SCENE_LENS*, int, int, PHOTO_SCENE_LENS_READING*) override {}
    // Without a picture the panel gets null, which is the case tested by switching hasPhoto off.
    PHOTO_IMAGE* photo() override { return hasPhoto ? &picture : nullptr; }
    BASIS* placement() override { return &basis; }
    void setViewTransform(const VIEW_TRANSFORM&) override {}
    void invalidate() override { ++invalidations; }
    const MOUSE_CURSOR* edgeCursor(int) override { return nullptr; }
    void showMenu(SCENE_LENS*) override {}
    void setActive(bool) override {}
    void addDrawer(SCENE_DRAWER* d, bool withLayers) override { drawers.push_back({d, withLayers}); }
    void removeDrawer(SCENE_DRAWER* d) override { removed.push_back(d); }
    int drawColour() override { return 77; }
    void* radioGroup() override { return &group; }
    void runLensPhotoCommand(int kind) override { lensKinds.push_back(kind); }
    void sampleLensNoise() override { ++noiseSamples; }
    void redrawAll() override { ++fullRedraws; }
    bool isCurrent() override { return current; }

    PHOTO_IMAGE picture;
    BASIS basis;
    int invalidations = 0, noiseSamples = 0, fullRedraws = 0;
    std::vector<std::pair<SCENE_DRAWER*, bool>> drawers;
    std::vector<SCENE_DRAWER*> removed;
    std::vector<int> lensKinds;
    int group = 0;
    bool current = false;
    bool hasPhoto = true;
};

std::vector<std::string> gSounds;
// Takes the place of the sound player, so tests play nothing and can count the sounds. It answers
// true, as if the sound had been played.
bool RecordSound(const char* path)
{
    gSounds.push_back(path);
    return true;
}

class PhotoSceneObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory registration outlasts a single test and nothing here takes it back, while
        // SetUp runs before each test. The static flag keeps it to one registration.
        static bool registered = false;
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Strip; }, kStripType, &AcceptsShown);
        registered = true;
        gLog.lines.clear();
        gSounds.clear();
        // Sound player and draw flags are shared by the whole process. The old values are kept
        // here and put back in TearDown.
        previousPlayer_ = SetSoundPlayer(&RecordSound);
        savedFlags_ = SceneDrawFlags;
        panel = new PHOTO_SCENE_PANEL(&view, 0, nullptr, 0);
        panel->setHost(&host);
        panel->setStripHost(&strips, &stripPanel);
    }
    void TearDown() override
    {
        // The panel goes first, then the main loop runs so that work still queued is done within
        // this test and does not turn up in the next one. The saved settings are put back last.
        delete panel;
        loop_test::TurnRunner().run(10);
        SceneDrawFlags = savedFlags_;
        SetSoundPlayer(previousPlayer_);
    }
    SCENE_VIEW view;
    Host host;
    StripHost strips;
    OBJECT stripPanel;
    PHOTO_SCENE_PANEL* panel = nullptr;
    SOUND_PLAYER previousPlayer_ = nullptr;
    uint32_t savedFlags_ = 0;
};

TEST_F(PhotoSceneObjectsTest, RemovingTheMiddleStripMovesOnlyTheThirdUpByItsHeightPlus2)
{
    Shown a, b, c;
    SCENE_OBJECT* first = panel->addObject(&a);
    SCENE_OBJECT* second = panel->addObject(&b);
    SCENE_OBJECT* third = panel->addObject(&c);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ((std::vector<std::string>{"controls on host", "controls on host", "controls on host"}), gLog.lines);
    EXPECT_EQ(3u, strips.attached.size());
    // Each strip takes its height plus 2, so the tops are 0, 22 and 44 and the column is 3 * 22 =
    // 66 high. Edges are inclusive: 44 + 19 = 63 at the bottom and 2 + 259 = 261 at the right.
    EXPECT_EQ(66, panel->columnHeight());
    EXPECT_EQ(2, third->stripLeft);
    EXPECT_EQ(44, third->stripTop);
    EXPECT_EQ(261, third->stripRight);
    EXPECT_EQ(63, third->stripBottom);
    EXPECT_EQ(&b, second->shown);

    gLog.lines.clear();
    // The strip is found by the object it shows, not by its own pointer.
    EXPECT_EQ(1, panel->removeObject(&b));
    EXPECT_EQ(std::vector<std::string>{"release"}, gLog.lines);
    ASSERT_EQ(1u, strips.detached.size());
    EXPECT_EQ(0, first->stripTop);
    EXPECT_EQ(22, third->stripTop);
    EXPECT_EQ(41, third->stripBottom);
    EXPECT_EQ(44, panel->columnHeight());
    // The box to move reaches from the top of the removed strip, 22, to the old end of the column,
    // 66. It moves up by 22, so the third strip goes from 44 to 22 and the first stays.
    EXPECT_EQ(22, strips.box.top);
    EXPECT_EQ(66, strips.box.bottom);
    EXPECT_EQ(std::make_pair(0, -22), strips.offset);
    EXPECT_EQ((std::vector<SCENE_OBJECT*>{first, third}), ShownObjects(panel->objects));

    panel->updateLayout();
    EXPECT_EQ(std::make_pair(263, 44), strips.size);
    EXPECT_EQ(0, panel->removeObject(nullptr));
    Shown other;
    EXPECT_EQ(nullptr, panel->addObject(&stripPanel)) << "no factory takes it";
    // An object that has no strip gives 0, just like the null above.
    EXPECT_EQ(0, panel->removeObject(&other));
}

TEST_F(PhotoSceneObjectsTest, TheSceneAnswersItsObjects)
{
    Shown a;
    SCENE_OBJECT* o = panel->addObject(&a);
    ASSERT_NE(nullptr, o);
    uint8_t colour = 0;
    // A strip asks its scene through callBack, with a place for the answer and a kind. Kind 8
    // gives 252 and kind 10 the host's drawing colour; 9 gives the scene itself and 7 the host's
    // radio group.
    EXPECT_EQ(1, o->callBack(&colour, 8));
    EXPECT_EQ(252, colour);
    EXPECT_EQ(1, o->callBack(&colour, 10));
    EXPECT_EQ(77, colour);
    SCENE_PANEL* scene = nullptr;
    EXPECT_EQ(1, o->callBack(&scene, 9));
    EXPECT_EQ(panel, scene);
    void* group = nullptr;
    EXPECT_EQ(1, o->callBack(&group, 7));
    EXPECT_EQ(&host.group, group);
    // Only the address counts here: the host stores it and never reads through it.
    auto* drawer = reinterpret_cast<SCENE_DRAWER*>(&host.group);
    // Kinds 2 and 3 both add a drawer, with layers and without, and 4 removes it. For these the
    // first argument is the drawer and not a place for an answer.
    o->callBack(drawer, 2);
    o->callBack(drawer, 3);
    o->callBack(drawer, 4);
    EXPECT_EQ((std::vector<std::pair<SCENE_DRAWER*, bool>>{{drawer, true}, {drawer, false}}), host.drawers);
    EXPECT_EQ(std::vector<SCENE_DRAWER*>{drawer}, host.removed);
    EXPECT_EQ(0, o->callBack(nullptr, 11));
    // Kind 1 takes the strip out of the column.
    EXPECT_EQ(1, o->callBack(nullptr, 1));
    EXPECT_TRUE(ShownObjects(panel->objects).empty());
    // Kind 1 takes the strip out of the panel but does not delete it, so the test has to.
    delete o;
}

TEST_F(PhotoSceneObjectsTest, Kind3NeverTouchesTheLensPicturesAndAViewPictureOfItsOwnIsKept)
{
    view.flags |= 1;  // the view holds a picture of its own
    panel->photoCommand(nullptr, PHOTO_KIND_SAVE);
    EXPECT_TRUE(host.lensKinds.empty());
    panel->photoCommand(nullptr, PHOTO_KIND_CLEAR);
    // The lens pictures get the clear command even though the view has its own picture. The two
    // counters below stay 0, because the scene's picture itself was left alone.
    EXPECT_EQ(std::vector<int>{PHOTO_KIND_CLEAR}, host.lensKinds);
    EXPECT_EQ(0, host.noiseSamples);
    EXPECT_EQ(0, host.fullRedraws);
}

TEST_F(PhotoSceneObjectsTest, APhotoCommandOnThePictureSamplesNoiseRedrawsAndTellsWhileCurrent)
{
    int told = 0;
    // A local struct can hold a static function, which gives the listener a plain function
    // pointer. Its first argument is the pointer registered with it, the counter.
    struct Listener {
        static void On(void* count, void*) { ++*static_cast<int*>(count); }
    };
    AddEventListener(SCENE_EVENT_PHOTO, &told, &Listener::On);
    host.current = true;
    panel->photoCommand(nullptr, PHOTO_KIND_LOADED);
    EXPECT_EQ(0, told) << "kind 7 is not told";
    EXPECT_EQ(1, host.noiseSamples);
    EXPECT_EQ(1, host.fullRedraws);
    panel->photoCommand(nullptr, PHOTO_KIND_CLEAR);
    EXPECT_EQ(1, told);
    host.current = false;
    // While the scene is not current the command still works on the picture but the event is not
    // raised, so told stays at 1. The redraws have reached 3 by now, one for each command so far,
    // and kind 8 adds none.
    panel->photoCommand(nullptr, PHOTO_KIND_CLEAR);
    EXPECT_EQ(1, told);
    panel->photoCommand(nullptr, PHOTO_KIND_BASIS_CHANGED);
    EXPECT_EQ(3, host.fullRedraws) << "kind 8 leaves the view";
    // The listener holds the address of a local variable and has to go before the test returns.
    RemoveEventListener(SCENE_EVENT_PHOTO, &told);
}

TEST_F(PhotoSceneObjectsTest, TakenPhotosSetTheBasisPerPhotoOrThroughTheHolder)
{
    host.picture.resize(8, 8);
    // A start value with a turn, a shift, scale 2 and flags 7, so that the identity expected below
    // cannot be left over from before.
    host.basis = BASIS(SPIN(DEVORU(0, 0, 1), 1.0), DEVORU(1, 2, 3), 2, 7);
    // With the flag at 0 the basis comes from the photo itself; with 1, further down, it is set
    // through the holder.
    WriteSceneFlag(panel, SCENE_VALUE_SET_BY_HOLDER, 0);
    panel->photoCommand(nullptr, PHOTO_KIND_TAKE);
    // The command gave the photo the identity placement; its inverse.
    EXPECT_NEAR(1, host.basis.spin.w, 1e-12);
    EXPECT_EQ(1, host.basis.scale);
    EXPECT_EQ(0, host.basis.flags);
    EXPECT_TRUE(gSounds.empty());

    WriteSceneFlag(panel, SCENE_VALUE_SET_BY_HOLDER, 1);
    panel->photoCommand(nullptr, PHOTO_KIND_SNAPSHOT_NO_SETTLE);
    EXPECT_EQ(1u, gSounds.size()) << "the placement's mode is not 2";

    // Kinds 0 and 2 undo the stored placement as it stands.
    const BASIS stored(SPIN(DEVORU(0, 1, 0), 0.4), DEVORU(0, 1, 0), 0.5, 7);
    // The commands above have given the photo a placement. It is removed first, so that the one
    // linked next is the only one to be found.
    UnlinkFullBases(&host.picture);
    LinkObjects(&host.picture, new FULL_BASIS(stored));
    view.flags &= ~1u;
    panel->photoCommand(nullptr, PHOTO_KIND_LOADED);
    EXPECT_NEAR(1, host.basis.spin.w, 1e-12) << "kind 7 keeps the basis";
    // No file has this name, so the load brings no new picture, but the basis is still set from
    // the stored placement.
    SetImageName(&host.picture, "no such photo here.bmp");
    panel->photoCommand(nullptr, PHOTO_KIND_LOAD);
    // ~ gives the inverse transform, which is what the scene's basis has to be: it undoes the
    // photo's placement. The stored flags, 7, are not carried over, and the basis ends with 0.
    const CONFORM undo = ~static_cast<const CONFORM&>(stored);
    EXPECT_NEAR(undo.spin.y, host.basis.spin.y, 1e-12);
    EXPECT_NEAR(undo.scale, host.basis.scale, 1e-12);
    EXPECT_EQ(0, host.basis.flags);
}

TEST_F(PhotoSceneObjectsTest, ObjectEventsReactAlwaysAndPlacementAndPhotoEventsOnlyWhileActive)
{
    Shown a;
    RaiseEvent(EVENT_OBJECT_CREATED, &a);
    ASSERT_EQ(1u, ShownObjects(panel->objects).size());
    EXPECT_EQ(1, strips.redraws);
    // A change to the shown object reaches its strip through notifyIfActive, which logs
    // "refreshed".
    RaiseEvent(EVENT_OBJECT_CHANGED, &a);
    EXPECT_EQ("refreshed", gLog.lines.back());
    RaiseEvent(EVENT_OBJECT_CREATED, &stripPanel);
    EXPECT_EQ(1u, ShownObjects(panel->objects).size()) << "nothing shows it";

    int kind = PHOTO_KIND_CLEAR;
    RaiseEvent(EVENT_PHOTO_COMMAND, &kind);
    EXPECT_TRUE(host.lensKinds.empty());
    CONFORM turn(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(0, 0, 0), 1);
    RaiseEvent(EVENT_TRANSFORM_START, &turn);
    // The panel is not active yet, so the turn is ignored and the basis is still the identity,
    // with w = 1.
    EXPECT_NEAR(1, host.basis.spin.w, 1e-12);

    panel->active = 1;
    RaiseEvent(EVENT_PHOTO_COMMAND, &kind);
    EXPECT_EQ(std::vector<int>{PHOTO_KIND_CLEAR}, host.lensKinds);
    RaiseEvent(EVENT_TRANSFORM_START, &turn);
    // A quaternion's w is the cosine of half the angle, so a turn by 0.5 gives cos(0.25).
    EXPECT_NEAR(std::cos(0.25), host.basis.spin.w, 1e-12);
    RaiseEvent(EVENT_TRANSFORM_END, nullptr);

    // Raised while the object still exists; the panel takes its strip out, and no pointer to the
    // object stays in the column.
    RaiseEvent(EVENT_OBJECT_DELETED, &a);
    EXPECT_TRUE(ShownObjects(panel->objects).empty());
}

TEST_F(PhotoSceneObjectsTest, APhotoSceneWithoutPictureResetsToTheMotorsEvenPerPhoto)
{
    host.hasPhoto = false;
    // CameraBasis returns a reference to a value that other tests share, which is why the last
    // line of this test sets it back.
    CameraBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 1, 0);
    // Another axis, shift and scale than the wanted result, so a basis that was not reset would
    // fail each check.
    host.basis = BASIS(SPIN(DEVORU(1, 0, 0), 1.0), DEVORU(5, 5, 5), 3, 7);
    ResetSceneBasisPerPhoto(panel);
    // Lets work queued on the main loop finish before the basis is compared.
    loop_test::TurnRunner().run(10);
    BASIS motors;
    GetCameraToStageTransform(motors);
    // The scene needs the way from stage to camera, so the expected basis is the inverse of the
    // camera-to-stage transform.
    const CONFORM wanted = ~static_cast<const CONFORM&>(motors);
    EXPECT_NEAR(wanted.spin.z, host.basis.spin.z, 1e-12);
    EXPECT_NEAR(wanted.shift.x, host.basis.shift.x, 1e-12);
    EXPECT_NEAR(wanted.scale, host.basis.scale, 1e-12);
    CameraBasis() = BASIS();
}

TEST_F(PhotoSceneObjectsTest, DropsOfListsAndColours)
{
    // Empties the queue first, because the checks for an empty queue below must speak for this
    // test's drops alone.
    loop_test::TurnRunner().run(10);
    OBJECT plain;
    Shown a, b;
    OBJECT* none[] = {&plain, nullptr};
    // The answer is the number of objects that can be shown. A null in the list is skipped, and
    // with none left nothing is queued.
    EXPECT_EQ(0, panel->dropObjects(none, 2, 0x100));
    EXPECT_TRUE(IsDeferredQueueEmpty());
    OBJECT* some[] = {&a, &plain, &b};
    EXPECT_EQ(2, panel->dropObjects(some, 3, 0x101)) << "a press only counts";
    EXPECT_TRUE(IsDeferredQueueEmpty());
    // Again 2, with the plain object passed over, but this time the strips are really added, and
    // only when the main loop runs. The dropped objects must therefore live until then.
    EXPECT_EQ(2, panel->dropObjects(some, 3, 0x400));
    EXPECT_TRUE(ShownObjects(panel->objects).empty()) << "added on the main loop";
    loop_test::TurnRunner().run(10);
    EXPECT_EQ(2u, ShownObjects(panel->objects).size());

    EXPECT_EQ(1, panel->dropColour(NearestPaletteIndex(255, 0, 0), 0x100));
    int rgb = 0;
    // getValue answers 0 for success, so the assert stops the test before an unset value is
    // compared.
    ASSERT_EQ(0, panel->getValue(32, PROPERTY_INT, &rgb));
    // The palette entry keeps red in bits 16 to 23 and the property in bits 0 to 7. The comparison
    // uses the palette's own red, since the nearest entry need not be exactly 255.
    EXPECT_EQ(PaletteColor(NearestPaletteIndex(255, 0, 0)) >> 16 & 0xFF, rgb & 0xFF) << "red in the low byte";
}

}  // namespace photo_scene_objects_test
