// The scene rotation tool on a scene of the test's own: the mouse scale
// and the border band, the view rotation through a photo series of known
// cameras, and the motor series on an engine whose moves the test ends.

#include "LoopTestSupport.h"
#include "optimise/TerminalCapture.h"
#include "TempFolder.h"
#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationCurrent.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoScenePanel.h"
#include "Photo/PhotoSeries.h"
#include "Photo/SceneRotationTool.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scene_rotation_tool_test {
namespace {

// A scene answering the values the tool reads and recording what it writes.
class TestScene : public SCENE_PANEL {
public:
    // Answers 0 when the value was delivered and 1 when it is refused. Ids without a case here go
    // on to the base scene.
    int getValue(int id, int type, void* buffer) override
    {
        switch (id) {
        case SCENE_VALUE_MOUSE_MODE:
            return ConvertPropertyValue(buffer, type, &mode, PROPERTY_INT);
        case SCENE_VALUE_MOUSE_TOOL:
            return ConvertPropertyValue(buffer, type, &mouseTool, PROPERTY_INT);
        case 62:
            // The box is handed out for a pointer request; another type is refused, which the tool
            // must treat like a scene without a box.
            if (!boxReadable || type != PROPERTY_POINTER)
                return 1;
            // On a normal read, buffer holds the address of the caller's own Gr_box and the box is
            // copied into it. In this branch the caller's pointer itself is replaced, so its box
            // stays unfilled.
            if (ownPointer) {
                *static_cast<void**>(buffer) = &mode;  // as the photo scene answers its view settings
                return 0;
            }
            *static_cast<Gr_box*>(*static_cast<void**>(buffer)) = box;
            return 0;
        default:
            return SCENE_PANEL::getValue(id, type, buffer);
        }
    }
    // Records what the tool writes. The conversion arguments run the opposite way to getValue: the
    // member is the destination and buffer the source.
    int setValue(int id, int type, void* buffer) override
    {
        switch (id) {
        case SCENE_VALUE_PHOTO_NAME:
            // A name sent with another type is stored as "?", so a comparison with the expected
            // file name fails visibly.
            name = type == PROPERTY_TEXT ? *static_cast<const char**>(buffer) : "?";
            return 0;
        case SCENE_VALUE_MENU_OPEN:
            return ConvertPropertyValue(&menuOpen, PROPERTY_INT, buffer, type);
        case SCENE_VALUE_CURSOR:
            cursor = *static_cast<const MOUSE_CURSOR**>(buffer);
            return 0;
        case 19:
            ++claims;
            return 0;
        case 56:
            ++stops;
            return 0;
        default:
            return SCENE_PANEL::setValue(id, type, buffer);
        }
    }
    OBJECT* getPicture() override { return &picture; }
    BASIS* getBasis() override { return &basis; }
    // The sign tells whether an image came along: kind 7 without an image is stored as 7, with one
    // as -7.
    void photoCommand(OBJECT* image, int kind) override { commands.push_back(image ? -kind : kind); }

    // Mode 1 lets a press start a view rotation and mode 2 a motor series; in mode 0 a press does
    // nothing unless the camera overlay is on.
    int mode = 1;
    int mouseTool = 0;
    bool boxReadable = true;
    bool ownPointer = false;
    // 400 by 300 pixels around the origin. Right and bottom are the last pixels inside, so x = 199
    // belongs to the box and x = 200 does not.
    Gr_box box{-200, -150, 199, 149};
    PHOTO_IMAGE picture;
    BASIS basis;
    std::string name;
    // -1 means the tool has not written the value yet, which keeps "not touched" apart from
    // "closed" (0).
    int menuOpen = -1;
    const MOUSE_CURSOR* cursor = nullptr;
    int claims = 0, stops = 0;
    std::vector<int> commands;
};

// The station panel whose value 128 is the series.
class TestStation : public CALLBACK_LIST {
public:
    // Hands out a bare pointer. The fixture keeps ownership of the series, and null stands for a
    // station without one.
    int getValue(int id, int type, void* out) override
    {
        if (id != STATION_VALUE_PHOTO_SERIES || type != PROPERTY_POINTER)
            return 1;
        *static_cast<OBJECT**>(out) = series;
        return 0;
    }
    OBJECT* series = nullptr;
};

// The panel finder is a lambda without captures, so it reaches the current test's station through
// this global.
TestStation* gStation = nullptr;
// Atomic because a motor series has a worker of its own while the test thread reads the value.
std::atomic<int> gOverlay{0};
std::atomic<int> gOverlayOffMain{0};  // overlay switched off the main thread

// Counts a call from the wrong thread before flipping the value, so a test can demand that the
// count stayed 0.
void ToggleTestOverlay()
{
    if (!IsMainThread())
        ++gOverlayOffMain;
    gOverlay = gOverlay ? 0 : 1;
}

// Motor 1 at 10 degrees; each move logged and, while held, ended only when
// the test lets it (or never).
class GateEngine : public ENGINE_SYSTEM {
public:
    // The scale sets how fast the engine clock runs against real time: at 6000, an engine minute
    // passes in 60000 / 6000 = 10 ms.
    explicit GateEngine(double scale = 1) : scale_(scale) {}
    // Delivers the finish calls still held, so no waiter is left behind when a test ends without
    // releasing them.
    ~GateEngine() override { letGo(); }
    bool motorExists(int motor) override { return motor == 1; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    double timeScale() override { return scale_; }
    // The answer stays 10 whatever was moved, so an expected target is simply 10 plus half the
    // mouse pixels.
    bool position(int motor, double* degrees) override
    {
        if (motor != 1)
            return false;
        *degrees = 10;
        return true;
    }
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        // The lock covers the log entry, the start callback and the look at held_. Since
        // std::mutex is not recursive, a start callback must not call move() or log() on this
        // engine.
        std::unique_lock<std::mutex> hold(lock_);
        log_.push_back(std::vector<MotorTarget>(targets, targets + count));
        if (start)
            start(argument);
        if (!held_) {
            // Unlocked before finish runs, because a finish callback may lead straight to the next
            // move, which takes the same lock.
            hold.unlock();
            if (finish)
                finish(argument);
            return true;
        }
        // The argument is kept as a bare pointer and must stay valid until letGo() passes it to
        // finish.
        waiting_.push_back({finish, argument});
        return true;
    }
    // Moves from now on wait for release (never: never end).
    void holdMoves()
    {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = true;
    }
    // Ends the held moves and lets the later ones end at once.
    void letGo()
    {
        // The waiting calls are swapped out under the lock and made after it is released, so a
        // callback can enter move() again without a deadlock. held_ is cleared first, so such a
        // move ends at once. A second letGo() finds the list empty and does nothing.
        std::vector<std::pair<ENGINE_CALLBACK, void*>> ends;
        {
            std::lock_guard<std::mutex> hold(lock_);
            held_ = false;
            ends.swap(waiting_);
        }
        for (auto& e : ends)
            if (e.first)
                e.first(e.second);
    }
    // Returns a copy, so a test can look at the moves while the worker is still adding to them.
    std::vector<std::vector<MotorTarget>> log()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return log_;
    }

private:
    double scale_;
    std::mutex lock_;
    bool held_ = false;
    std::vector<std::pair<ENGINE_CALLBACK, void*>> waiting_;
    std::vector<std::vector<MotorTarget>> log_;
};

// What the screen shows of cursor pixel i over a screen pixel p.
int Shown(const MOUSE_CURSOR* c, int i, int p) { return (p | c->planes[i]) ^ c->planes[32 * 32 + i]; }

// The colour the screen shows a cursor's figure in; -1 without one.
int CursorColour(const MOUSE_CURSOR* c)
{
    // A nonzero byte in the first plane marks a pixel of the figure. If that byte is 255 and the
    // second plane holds 1, the result is (0 | 255) ^ 1 = 254. A null cursor fails the loop
    // condition at once and gives -1.
    for (int i = 0; c && i < 32 * 32; ++i)
        if (c->planes[i])
            return Shown(c, i, 0);
    return -1;
}

// Filled by the event listener, a plain function without access to the fixture; SetUp empties both
// lists before each test.
std::vector<int> gPhotoCommands;
std::vector<bool> gPhotoCommandsOnMain;

void OnPhotoCommand(void*, void* argument)
{
    // The command is copied during the call, so the argument need not outlive it. A null argument
    // is recorded as -1.
    gPhotoCommands.push_back(argument ? *static_cast<int*>(argument) : -1);
    gPhotoCommandsOnMain.push_back(IsMainThread() != 0);
}

class SceneRotationToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test thread takes the part of the main thread. waitFor() relies on this when it
        // serves calls that a worker hands over.
        SetEngineMainThread();
        SetMainThreadForOutput();
        RegisterRunOnMainThreadHandler();
        // Saved before the tool exists, because a running motor series changes bits of this global
        // word.
        savedFlags_ = SceneDrawFlags;
        gStation = &station;
        SetStationCurrentPanelFinder([]() -> CALLBACK_LIST* { return gStation; });
        gOverlay = 0;
        gOverlayOffMain = 0;
        SCENE_ROTATION_HOOKS hooks;
        hooks.cameraOverlay = [] { return gOverlay.load(); };
        hooks.toggleCameraOverlay = &ToggleTestOverlay;
        // Setting hooks returns the ones in force before, which TearDown puts back. They are in
        // place before the tool is made.
        savedHooks_ = SetSceneRotationHooks(hooks);
        gPhotoCommands.clear();
        gPhotoCommandsOnMain.clear();
        AddEventListener(EVENT_PHOTO_COMMAND, this, &OnPhotoCommand);
        tool = MakeSceneRotationTool(&SceneOnlyOwner, &scene);
    }
    void TearDown() override
    {
        // The tool goes first, while the test's hooks, station and listener still stand, so
        // whatever its destructor calls does not meet the restored globals.
        delete tool;
        RemoveEventListener(EVENT_PHOTO_COMMAND, this);
        SetSceneRotationHooks(savedHooks_);
        SetStationCurrentPanelFinder(nullptr);
        gStation = nullptr;
        SetEngineSystem(nullptr);
        SceneDrawFlags = savedFlags_;
        // Deleted last, when gStation is null and the finder is gone, so the series can no longer
        // be reached through the station. Without a loadSeries() call this deletes null, which is
        // harmless.
        delete series_;
    }
    // Sends one mouse event to the tool and returns its answer, 1 when the tool takes the event.
    // In these tests 514 with 0x404 is a left press, 513 with 0x004 a drag, 513 with 0x000 a hover
    // or a release, and 515 with 0x101 a right press. The record lives on the stack, valid for
    // this call.
    int event(int code, int x, int y, int buttons, uint8_t flags = 0)
    {
        SCENE_MOUSE_RECORD r;
        r.x = x, r.y = y, r.buttons = buttons, r.flags = flags;
        SCENE_MOUSE_POINT p;
        p.record = &r;
        return tool->dispatch(code, &p);
    }
    // Serves the main loop until done or 20 real seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        // The steady clock keeps the limit in real time, whatever time scale the engine under test
        // uses.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        loop_test::TurnRunner runner;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // The worker may need the main thread to go on, for example to switch the overlay. A
            // plain sleep here would leave such a call unserved and the wait would run into its
            // limit.
            runner.run(10);
            RunMarshalledCall();
            DrainTerminalQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Another round after done() turned true brings in events and terminal lines queued just
        // before it, which the tests read next.
        runner.run(10);
        DrainTerminalQueue();
        return true;
    }
    // A series of photos named by their camera's turn about z (degrees).
    void loadSeries(const std::vector<std::pair<std::string, double>>& photos)
    {
        // Call this at most once in a test: series_ keeps one series, and that is the one TearDown
        // deletes. A failed ASSERT below leaves this helper but not the test, and station.series
        // then stays null.
        series_ = new PHOTO_SERIES(8);
        // Each photo gets its own grey value, 10 for the first, 20 for the second and so on, so a
        // single pixel tells which photo is shown.
        int value = 10;
        for (const auto& [name, degrees] : photos) {
            PHOTO_IMAGE image;
            ASSERT_TRUE(image.resize(16, 16));
            // 256 is 16 * 16, one byte for each pixel.
            std::memset(image.getPixels(), value, 256);
            value += 10;
            BASIS camera;
            camera.spin.setAxisAngle(DEVORU(0, 0, 1), degrees * M_PI / 180);
            camera.shift = DEVORU(1, 2, 3);
            camera.scale = 2;
            // Linked before the file is written, since the series entry below is given just a name
            // and a path and its camera has to come out of the file.
            LinkObjects(&image, new FULL_BASIS(camera));
            const std::string path = folder_.file(name);
            ASSERT_TRUE(WritePhotoFile(path.c_str(), &image, PHOTO_FILE_BITMAP));
            series_->add(new PHOTO_SERIES_ENTRY(series_, name.c_str(), path.c_str()));
        }
        station.series = series_;
    }

    polytest::TerminalCapture terminal;
    TestScene scene;
    TestStation station;
    SCENE_ROTATION_TOOL* tool = nullptr;
    void removePhoto(const std::string& name) { std::remove(folder_.file(name).c_str()); }

private:
    vt_test::TempFolder folder_;
    PHOTO_SERIES* series_ = nullptr;
    uint32_t savedFlags_ = 0;
    SCENE_ROTATION_HOOKS savedHooks_;
};

TEST(SceneRotationScale, MouseDeltasTurnIntoDegrees)
{
    // The pairs fit three slopes: 0.1 degrees a pixel up to 10, 0.3 from there to 100, and 1
    // beyond. So 50 pixels give 1 + 40 * 0.3 = 13 and 150 give 1 + 90 * 0.3 + 50 = 78. Negative
    // distances mirror the positive ones.
    const struct {
        double pixels, degrees;
    } cases[] = {{5, 0.5}, {50, 13.0}, {150, 78}, {-50, -13.0}, {10, 1.0}, {100, 28.0}, {0, 0}, {-5, -0.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(MouseDeltaToDegrees(c.pixels), c.degrees, 1e-12) << c.pixels;
    // Motor drags use a plain half of the distance instead of the curve above.
    EXPECT_EQ(MotorDeltaFromMouse(-12), -6);
}

TEST_F(SceneRotationToolTest, TheBorderBandOfTheViewBox)
{
    EXPECT_TRUE(InSceneBorder(nullptr, 0, 0, 64));
    EXPECT_FALSE(InSceneBorder(&scene, 0, 0, 64)) << "the middle";
    EXPECT_TRUE(InSceneBorder(&scene, 0, 0, 0)) << "margin 0: anywhere inside";
    // 63 pixels from the left edge is still less than the margin of 64; the next check, at exactly
    // 64, is already outside the band.
    EXPECT_TRUE(InSceneBorder(&scene, -200 + 63, 0, 64));
    EXPECT_FALSE(InSceneBorder(&scene, -200 + 64, 0, 64));
    EXPECT_TRUE(InSceneBorder(&scene, 0, 149 - 63, 64));
    EXPECT_FALSE(InSceneBorder(&scene, 200, 0, 64)) << "outside the box";
    EXPECT_FALSE(InSceneBorder(&scene, 200, 0, 0));
    scene.ownPointer = true;
    EXPECT_TRUE(InSceneBorder(&scene, 0, 0, 64)) << "a pointer instead of a box: no box";
    EXPECT_TRUE(InSceneBorder(&scene, 900, 0, 64));
    scene.ownPointer = false;
    scene.boxReadable = false;
    EXPECT_TRUE(InSceneBorder(&scene, 0, 0, 64)) << "an unreadable box is border everywhere";
}

TEST_F(SceneRotationToolTest, APressStartsAViewRotationInTheBorderBandOnlyWithASeries)
{
    // 195 is the idle answer; during a rotation it becomes 207, which is the same value with bits
    // 4 and 8 added.
    EXPECT_EQ(195, tool->stateFlags());
    EXPECT_EQ(0, event(514, -190, 0, 0x404)) << "no photo series";
    loadSeries({{"a.bmp", 0}});
    // The series is there now, but the nearest edge is about 150 pixels away, so the refusal comes
    // from the position alone.
    EXPECT_EQ(0, event(514, 0, 0, 0x404)) << "more than 64 pixels from every edge";
    EXPECT_EQ(0u, tool->flags);
    EXPECT_EQ(0, event(513, 0, 0, 0)) << "no hover cursor in the middle";

    EXPECT_EQ(1, event(513, -190, 0, 0)) << "hovering in the band";
    EXPECT_EQ(255, CursorColour(scene.cursor)) << "the hover cursor";
    // Changed just before the press, so the 4.0 expected below shows that the placement is saved
    // at the press and not when the tool is made.
    scene.basis.shift = DEVORU(4, 5, 6);
    EXPECT_EQ(1, event(514, -190, 0, 0x404));
    EXPECT_EQ(SCENE_ROTATION_TOOL::VIEW_ROTATION, tool->flags);
    EXPECT_EQ(207, tool->stateFlags());
    EXPECT_EQ(4, tool->needsRepaint());
    EXPECT_EQ(1, scene.menuOpen);
    EXPECT_EQ(4.0, tool->savedPlacement.shift.x);
    EXPECT_EQ(0, event(514, -190, 0, 0x404)) << "one rotation at a time";
    // A move with no button held counts as the release. It ends the rotation and closes the menu
    // state, yet answers 0.
    EXPECT_EQ(0, event(513, -150, 0, 0x000)) << "released";
    EXPECT_EQ(0u, tool->flags);
    EXPECT_EQ(0, scene.menuOpen);

    scene.boxReadable = false;
    EXPECT_EQ(1, event(514, 0, 0, 0x404)) << "without a box the middle is border too";
}

TEST_F(SceneRotationToolTest, TheOverlayMakesAnyPressInTheViewAMotorDragInModeZero)
{
    GateEngine engine;
    SetEngineSystem(&engine);
    scene.mode = 0;
    EXPECT_EQ(0, event(514, 0, 0, 0x404)) << "mode 0 without the overlay: nothing";
    gOverlay = 1;
    EXPECT_EQ(0, event(514, 250, 0, 0x404)) << "outside the view";
    // The middle of the view is enough here: with the overlay on, the border band does not matter,
    // just the view box.
    EXPECT_EQ(1, event(514, 0, 0, 0x404));
    EXPECT_EQ(SCENE_ROTATION_TOOL::MOTOR_DRAG, tool->flags);
    ASSERT_NE(nullptr, tool->series);
    // This copy keeps the series alive after the release, when the tool drops its own pointer
    // while the worker may still be finishing.
    std::shared_ptr<MOTOR_SERIES> series = tool->series;
    EXPECT_EQ(0, event(513, 0, 0, 0x000));
    EXPECT_EQ(nullptr, tool->series);
    ASSERT_TRUE(waitFor([&] { return series->finished(); }));
    EXPECT_EQ(1, gOverlay.load()) << "the overlay was on before: it stays";
    EXPECT_TRUE(gPhotoCommands.empty());
}

TEST_F(SceneRotationToolTest, ADragShowsThePhotoWhoseCameraLooksMostNearlyTheNewWay)
{
    // A drag of 150 pixels turns 78 degrees about z; the camera turned back
    // by as much scores 1 (c, its twin, ties and loses).
    loadSeries({{"a.bmp", 0}, {"b.bmp", 40}, {"c.bmp", -78}, {"d.bmp", -78}});
    ASSERT_TRUE(scene.picture.resize(16, 16));
    ASSERT_EQ(1, event(514, -190, 10, 0x404));
    EXPECT_EQ(1, event(513, -40, 10, 0x004));
    EXPECT_EQ("c.bmp", scene.name);
    EXPECT_EQ(std::vector<int>{7}, scene.commands) << "photo command 7 without an image";
    ASSERT_EQ(16, scene.picture.width);
    // Photo c is the third, so its pixels are 30. The equal camera of d would have shown 40.
    EXPECT_EQ(30, scene.picture.getPixels()[0]) << "c's pixels";
    FULL_BASIS* linked = nullptr;
    {
        // The links are searched under the link lock, in a block of its own so that the lock is
        // released before the checks go on.
        LINK_LOCK lock;
        if (OBJECT_LINK* l = scene.picture.findLinkOfType(FULL_BASIS_TYPE))
            linked = static_cast<FULL_BASIS*>(l->target());
    }
    ASSERT_NE(nullptr, linked) << "the photo's camera is linked to the picture";
    BASIS camera;
    ASSERT_EQ(1, station.series ? static_cast<PHOTO_SERIES*>(station.series)->get(2)->getCamera(&camera) : 0);
    EXPECT_NEAR(linked->placement.spin.z, camera.spin.z, 1e-9);
    // The scene is placed by the inverse of the camera: w stays, z changes its sign and the scale
    // 2 becomes 0.5. The cast selects the inverse of the CONFORM part.
    const CONFORM inverse = ~static_cast<const CONFORM&>(camera);
    EXPECT_NEAR(scene.basis.spin.w, inverse.spin.w, 1e-12);
    EXPECT_NEAR(scene.basis.spin.z, inverse.spin.z, 1e-12);
    EXPECT_NEAR(scene.basis.spin.z, -camera.spin.z, 1e-12);
    EXPECT_NEAR(scene.basis.scale, 0.5, 1e-12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((&scene.basis.shift.x)[i], (&inverse.shift.x)[i], 1e-12) << i;
    EXPECT_EQ(0, scene.basis.flags);

    // Back at the press point the unturned camera wins.
    EXPECT_EQ(1, event(513, -190, 10, 0x004));
    EXPECT_EQ("a.bmp", scene.name);
    EXPECT_EQ(254, CursorColour(scene.cursor)) << "the dragging cursor";
}

TEST_F(SceneRotationToolTest, AWinningPhotoThatCannotBeReadChangesNothingAndSaysSo)
{
    loadSeries({{"a.bmp", 0}, {"c.bmp", -78}});
    // Removed after the series was built, so c still wins by its camera and fails later, when its
    // pixels are wanted.
    removePhoto("c.bmp");
    ASSERT_TRUE(scene.picture.resize(16, 16));
    // Zero is not the grey value of a photo in the series, so a picture loaded by mistake would
    // show in the check below.
    std::memset(scene.picture.getPixels(), 0, 256);
    scene.basis.shift = DEVORU(4, 5, 6);
    ASSERT_EQ(1, event(514, -190, 10, 0x404));
    // The drag is still answered with 1: the tool takes the event even though it has nothing to
    // show.
    EXPECT_EQ(1, event(513, -40, 10, 0x004));
    EXPECT_EQ("", scene.name);
    EXPECT_TRUE(scene.commands.empty());
    EXPECT_EQ(4.0, scene.basis.shift.x) << "the placement stays";
    EXPECT_EQ(0, scene.picture.getPixels()[0]);
    DrainTerminalQueue();
    EXPECT_NE(std::string::npos, terminal.received.find("Photo c.bmp cannot be read")) << terminal.received;
}

TEST_F(SceneRotationToolTest, TheMotorSeriesDrivesTheNewestListAndEndsAfterTheRunningMove)
{
    GateEngine engine;
    SetEngineSystem(&engine);
    scene.mode = 2;
    SceneDrawFlags |= 0x6;  // values 52 and 53 on
    // Must come before the press. Otherwise the first move would end at once and the drags below
    // would each find the engine free.
    engine.holdMoves();
    ASSERT_EQ(1, event(514, -195, 0, 0x404));
    std::shared_ptr<MOTOR_SERIES> series = tool->series;
    ASSERT_NE(nullptr, series);
    EXPECT_EQ(254, CursorColour(scene.cursor));
    ASSERT_TRUE(waitFor([&] { return engine.log().size() == 1; })) << "the first move";
    EXPECT_EQ(0u, SceneDrawFlags & 0x6) << "values 52 and 53 off while the series runs";
    EXPECT_EQ(1, gOverlay.load()) << "the overlay on";

    // While the first move is held these ask for 15, 20 and 25 degrees, each list replacing the
    // one before, so 25 is what remains to be driven.
    for (int dx : {10, 20, 30})
        EXPECT_EQ(1, event(513, -195 + dx, 0, 0x004));
    EXPECT_EQ(0, event(513, -195 + 30, 0, 0x000)) << "released while the first move runs";
    EXPECT_EQ(nullptr, tool->series);
    engine.letGo();
    ASSERT_TRUE(waitFor([&] { return series->finished(); }));

    const auto log = engine.log();
    ASSERT_EQ(2u, log.size()) << "the start, then only the newest list";
    ASSERT_EQ(1u, log[0].size());
    EXPECT_EQ(1, log[0][0].motor);
    // The series opens with a move to the position the motor already has, before a drag has asked
    // for anything.
    EXPECT_EQ(10.0, log[0][0].position);
    EXPECT_EQ(25.0, log[1][0].position) << "10 + 30 / 2";
    EXPECT_EQ(0x6u, SceneDrawFlags & 0x6) << "values 52 and 53 back";
    EXPECT_EQ(0, gOverlay.load()) << "the overlay off again";
    EXPECT_EQ(0, gOverlayOffMain.load()) << "switched on the main thread only";
    // Waited for separately, since the command reaches the listener through the main loop and may
    // come after the series reports its end.
    ASSERT_TRUE(waitFor([&] { return !gPhotoCommands.empty(); }));
    EXPECT_EQ(std::vector<int>{9}, gPhotoCommands);
    EXPECT_EQ(std::vector<bool>{true}, gPhotoCommandsOnMain);
    EXPECT_EQ(std::string::npos, terminal.received.find("Motor series")) << terminal.received;
}

TEST_F(SceneRotationToolTest, AMoveThatNeverEndsEndsTheSeriesWithAnErrorLine)
{
    // A minute of the engine clock is 10 ms here.
    GateEngine engine(6000);
    SetEngineSystem(&engine);
    scene.mode = 2;
    engine.holdMoves();
    ASSERT_EQ(1, event(514, -195, 0, 0x404));
    std::shared_ptr<MOTOR_SERIES> series = tool->series;
    // Nobody releases the move or the button here, so the series can end just by running out of
    // its waiting time.
    ASSERT_TRUE(waitFor([&] { return series->finished(); })) << "no stop asked, yet the worker ended";
    EXPECT_NE(std::string::npos, terminal.received.find("Motor series")) << terminal.received;
    EXPECT_EQ(0, gOverlay.load()) << "the overlay came back";
    // The tool still holds its series after the worker has ended, so the drag is taken as usual.
    EXPECT_EQ(1, event(513, -180, 0, 0x004)) << "pushes into the ended series do no harm";
    EXPECT_EQ(0, event(513, -180, 0, 0x000));
    series->stop();
    series->stop();  // a second stop asks the same
    // The finish call of the abandoned move arrives after the series has ended, while the local
    // pointer still keeps the series object alive.
    engine.letGo();
}

TEST_F(SceneRotationToolTest, APhotoScenePanelKeepsItsToolAndItsPressesReachIt)
{
    loadSeries({{"a.bmp", 0}});
    // Declared before the panel that points to it, so it is also destroyed after the panel.
    SCENE_VIEW view;
    auto panel = std::make_unique<PHOTO_SCENE_PANEL>(&view, 0, nullptr, 0);
    ASSERT_EQ(1u, panel->objects.size());
    auto* own = dynamic_cast<SCENE_ROTATION_TOOL*>(panel->objects[0]);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(panel.get(), own->getScene());
    EXPECT_TRUE(InSceneBorder(panel.get(), 0, 0, 64)) << "its value 62 is the view's settings: no box";
    int mode = 1;
    ASSERT_EQ(0, panel->setValue(SCENE_VALUE_MOUSE_MODE, PROPERTY_INT, &mode));
    // No position is set, and none is needed: without a readable box each point counts as border.
    SCENE_MOUSE_RECORD press;
    press.buttons = 0x404;
    panel->mouseEvent(press);
    EXPECT_EQ(SCENE_ROTATION_TOOL::VIEW_ROTATION, own->flags) << "the panel's left press reached the tool";
    SCENE_MOUSE_RECORD release;
    // 0x400 is the press value 0x404 without its bit 4, which is how the panel learns that the
    // left button went up.
    release.buttons = 0x400;
    panel->mouseEvent(release);
    EXPECT_EQ(0u, own->flags);
    // The pointer own dangles from here on. The fixture's tool is a different one and is deleted
    // in TearDown.
    panel.reset();  // the tool goes with the panel
}

TEST_F(SceneRotationToolTest, TheCursorTemplatesDrawTheirFigureInTheColourAsked)
{
    const unsigned char* shapes[2] = {SceneRotationCursorTemplate(), SceneMotorCursorTemplate()};
    for (const unsigned char* t : shapes) {
        int figure = 0, other = 0;
        for (int i = 0; i < 32 * 32; ++i) {
            figure += t[i] == SCENE_CURSOR_FIGURE ? 1 : 0;
            other += t[i] != SCENE_CURSOR_FIGURE && t[i] != 0 ? 1 : 0;
        }
        // A minimum size keeps an empty template from passing the check for stray values.
        EXPECT_GT(figure, 60);
        EXPECT_EQ(0, other) << "transparent or the figure";
    }
    const MOUSE_CURSOR* c = SceneRotationCursor(255);
    int drawn = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        if (c->planes[i]) {
            ++drawn;
            // 0x5A is just some screen content. Getting 255 over it, as over 0, shows that the
            // figure covers what lies beneath instead of mixing with it.
            EXPECT_EQ(255, Shown(c, i, 0x5A));
        }
    }
    EXPECT_GT(drawn, 60);
    c = SceneMotorCursor(254);
    for (int i = 0; i < 32 * 32; ++i) {
        if (c->planes[i]) {
            EXPECT_EQ(254, Shown(c, i, 0x5A));
        }
    }
}

TEST_F(SceneRotationToolTest, ARightPressWithTheMouseToolOffersTheMenuAndHoldsTheMouse)
{
    // Static so that the hook can count without a capture. It is set to 0 again below because it
    // survives a repeated run in the same process.
    static int offered = 0;
    offered = 0;
    // Setting empty hooks is the way to read the current ones, which come back as the result. The
    // copy differs just in offerMenu, so the overlay hooks keep working.
    SCENE_ROTATION_HOOKS hooks = SetSceneRotationHooks(SCENE_ROTATION_HOOKS());
    SCENE_ROTATION_HOOKS counting = hooks;
    counting.offerMenu = [](SCENE_PANEL*) { ++offered; };
    SetSceneRotationHooks(counting);
    // The event is answered with 0 with the mouse tool off and on alike, so the offered count is
    // what tells the two cases apart.
    EXPECT_EQ(0, event(515, 0, 0, 0x101));
    EXPECT_EQ(0, offered) << "mouse tool off";
    scene.mouseTool = 1;
    EXPECT_EQ(0, event(515, 0, 0, 0x101));
    EXPECT_EQ(1, offered);
    EXPECT_EQ(1, scene.menuOpen);
    SetSceneRotationHooks(hooks);
}

}  // namespace
}  // namespace scene_rotation_tool_test
