// The rotation tool of a "Scene" panel, by the mouse on sysdeck's screen
// in memory: a drag in the view's border band turns the view to the photo
// of the station's series that looks that way, and with the camera overlay
// on (the scene menu's "Photo", "Camera") a drag drives motor 1.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "TempFolder.h"
#include "Device/MotorSystem.h"
#include "Device/StationCurrent.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"
#include "Photo/SceneRotationTool.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenOutput.h"
#include "ui/photo/CameraPanel.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneMenuSource.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scene_rotation_host_test {
namespace {

// The station panel whose value 128 is the series.
class SeriesStation : public CALLBACK_LIST {
public:
    // Returns 0 when the value was answered and 1 for another id or another type. While series is
    // still null the call succeeds all the same and hands out null.
    int getValue(int id, int type, void* out) override
    {
        if (id != STATION_VALUE_PHOTO_SERIES || type != PROPERTY_POINTER)
            return 1;
        *static_cast<OBJECT**>(out) = series;
        return 0;
    }
    // Borrowed: the fixture makes the series in loadSeries and deletes it through its own pointer
    // in TearDown.
    OBJECT* series = nullptr;
};
// A global because the finder given to SetStationCurrentPanelFinder is a captureless lambda and
// has no other way to the fixture's station.
SeriesStation* gStation = nullptr;

// Motor 1 where it was last sent (10 at first); every move ends at once.
class MovingEngine : public ENGINE_SYSTEM {
public:
    bool motorExists(int motor) override { return motor == 1; }
    bool atPowerOffPosition(int) override { return true; }
    // Calls done before it returns, on the caller's own thread.
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    // The angle is written for whatever motor was asked, but only motor 1 gets the answer true, so
    // the caller has to look at the result.
    bool position(int motor, double* degrees) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        *degrees = at_;
        return motor == 1;
    }
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        {
            // The inner block ends before the callbacks run. std::mutex is not recursive, so a
            // callback that asked position() while the lock was still held would block on its own
            // thread.
            std::lock_guard<std::mutex> hold(lock_);
            // Targets for other motors are passed over, and if motor 1 were listed twice the last
            // entry would count.
            for (int i = 0; i < count; ++i)
                if (targets[i].motor == 1)
                    at_ = targets[i].position;
        }
        // Either callback may be null. Start comes before finish, and both have run by the time
        // the move returns true.
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }
    // Takes the lock so that a test can poll the angle while a move is being stored from another
    // thread.
    double at()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return at_;
    }

private:
    std::mutex lock_;
    double at_ = 10;
};

// Finds the tool by dynamic_cast, because its getType() is only the plain scene object type and
// does not tell it apart. The pointer is borrowed from the panel's overlays, and null means there
// is none.
SCENE_ROTATION_TOOL* RotationTool(SCENE_HOST_PANEL* panel)
{
    for (SCENE_OBJECT* o : panel->overlays())
        if (auto* tool = dynamic_cast<SCENE_ROTATION_TOOL*>(o))
            return tool;
    return nullptr;
}

// Holds the panel under test and the process-wide state it leans on: draw flags, rotation hooks,
// station finder, engine and zoom system. What SetUp saves or installs, TearDown puts back or
// clears, so that one test does not colour the next.
class SceneRotationHostTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterScenePanelType();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        savedFlags_ = SceneDrawFlags;
        gStation = &station_;
        SetStationCurrentPanelFinder([]() -> CALLBACK_LIST* { return gStation; });
        // Installing an empty set returns the hooks that were there. Those are kept for TearDown
        // before the real rotation hooks go in.
        savedHooks_ = SetSceneRotationHooks(SCENE_ROTATION_HOOKS());
        InstallSceneRotationHooks();
        panel = new SCENE_HOST_PANEL(0, 0);
        RepaintDesktop();
        panel->show(1);
        RunUntilIdle();
        scene = panel->scene();
        // The value is typed as a bool but passed through an int. One test below switches it off
        // again.
        int on = 1;
        ASSERT_EQ(0, scene->setValue(12, PROPERTY_BOOL, &on)) << "Auto select";
    }
    void TearDown() override
    {
        // The switch outlives the panel and the call flips it, so it may run only when the overlay
        // is on. Unconditionally, it would turn the overlay on for the next test.
        if (CameraSwitch())
            ToggleCameraOverlay(nullptr);
        PanelTest::TearDown();  // the panel goes with the test's panels
        SetEngineSystem(nullptr);
        SetSceneRotationHooks(savedHooks_);
        SetStationCurrentPanelFinder(nullptr);
        gStation = nullptr;
        // Deleted only after the panel is gone and the finder cleared, so nothing can still ask
        // the station for it. In tests that never called loadSeries it is null, which delete
        // accepts.
        delete series_;
        SceneDrawFlags = savedFlags_;
        SetZoomSystem(nullptr);
    }
    // Screen point of view pixel (x, y).
    void screenPoint(int x, int y, int* sx, int* sy)
    {
        // The view's box is measured from the panel's window and the window from the screen, so
        // both offsets go on top of the view pixel.
        const DesktopWindow* w = panel->getWindow();
        *sx = w->left + panel->view()->box.left + x;
        *sy = w->top + panel->view()->box.top + y;
    }
    // Writes two photos to disk, one looking straight ahead in grey 40 and one turned by -78
    // degrees in grey 90, and enters them in a new series. The grey tells a test which photo it is
    // seeing.
    void loadSeries()
    {
        series_ = new PHOTO_SERIES(8);
        const struct {
            const char* name;
            double degrees;
            int value;
        } photos[] = {{"ahead.bmp", 0, 40}, {"turned.bmp", -78, 90}};
        for (const auto& p : photos) {
            PHOTO_IMAGE image;
            ASSERT_TRUE(image.resize(512, 512));
            std::memset(image.getPixels(), p.value, 512 * 512);
            BASIS camera;
            camera.spin.setAxisAngle(DEVORU(0, 0, 1), p.degrees * M_PI / 180);
            // Linked before the file is written. The series entry gets only a name and a path and
            // the image dies with this round, so the camera's pose can reach the tool only through
            // the file.
            LinkObjects(&image, new FULL_BASIS(camera));
            const std::string path = folder_.file(p.name);
            ASSERT_TRUE(WritePhotoFile(path.c_str(), &image, PHOTO_FILE_BITMAP));
            series_->add(new PHOTO_SERIES_ENTRY(series_, p.name, path.c_str()));
        }
        // Comes last: a failed ASSERT above leaves this function but not the calling test, and the
        // station then still answers null.
        station_.series = series_;
    }
    // Serves the main loop until done or 20 real seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        loop_test::TurnRunner runner;
        while (!done()) {
            // The deadline is looked at only after done() has failed, so a condition that comes
            // true late still counts as met.
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // The test itself stands for the main thread, so while it waits nobody else would run
            // the loop's turns or the calls marshalled to it. The short sleep leaves time to other
            // threads.
            runner.run(10);
            RunMarshalledCall();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runner.run(10);
        return true;
    }
    // The colour the screen shows the current cursor's figure in.
    static int CursorColour()
    {
        // A cursor has two planes of 32 x 32 bytes, one behind the other. The first byte set in
        // the first plane is combined by XOR with the byte 1024 places on; with no cursor, or an
        // empty first plane, the answer is -1.
        const MOUSE_CURSOR* c = GetMouseCursor();
        for (int i = 0; c && i < 32 * 32; ++i)
            if (c->planes[i])
                return c->planes[i] ^ c->planes[32 * 32 + i];
        return -1;
    }

    SCENE_HOST_PANEL* panel = nullptr;
    CAMERA_SCENE_PANEL* scene = nullptr;

private:
    vt_test::TempFolder folder_;
    SeriesStation station_;
    PHOTO_SERIES* series_ = nullptr;
    uint32_t savedFlags_ = 0;
    SCENE_ROTATION_HOOKS savedHooks_;
};

TEST_F(SceneRotationHostTest, EveryScenePanelKeepsOneRotationToolThatDrawsNothing)
{
    SCENE_ROTATION_TOOL* tool = RotationTool(panel);
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(PLAIN_SCENE_OBJECT_TYPE, tool->getType());
    EXPECT_EQ(nullptr, tool->shown);
    EXPECT_EQ(scene, tool->getScene());
    // The list holds SCENE_DRAWER pointers, so the tool is cast to that base before it is
    // compared.
    const auto& drawers = panel->view()->drawers;
    EXPECT_NE(drawers.end(), std::find(drawers.begin(), drawers.end(), static_cast<SCENE_DRAWER*>(tool)));
}

TEST_F(SceneRotationHostTest, ADragInTheBorderBandTurnsTheViewToThePhotoThatLooksThatWay)
{
    loadSeries();
    int mode = 1;
    ASSERT_EQ(0, scene->setValue(SCENE_VALUE_MOUSE_MODE, PROPERTY_INT, &mode));
    int sx = 0, sy = 0;
    // Eight pixels from the left edge lies inside the band. The motor tests below press at (123,
    // 63) instead, well away from the edge.
    screenPoint(8, 60, &sx, &sy);
    Send(desktop_test::Mouse(sx, sy, desktop_test::kNoButton, 0, 1, 0));
    EXPECT_EQ(255, CursorColour()) << "the hovering rotation cursor";
    // Copied by value, since getBasis returns a pointer to the basis that the drag is about to
    // change.
    const BASIS before = *scene->getBasis();
    Send(desktop_test::Mouse(sx, sy, desktop_test::kLeftPress));
    SCENE_ROTATION_TOOL* tool = RotationTool(panel);
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(SCENE_ROTATION_TOOL::VIEW_ROTATION, tool->flags);
    // The drag has to turn far enough for the photo at -78 degrees to win over the one at 0.
    Send(desktop_test::Mouse(sx + 150, sy, desktop_test::kLeftHeld, 0, 150, 0));
    EXPECT_EQ(254, CursorColour()) << "the dragging rotation cursor";
    EXPECT_NE(std::string::npos, std::string(panel->hintText()).find("turned.bmp")) << panel->hintText();
    const BASIS* after = scene->getBasis();
    // The spin's z is the sine of half the angle: 78 * pi / 360 is 39 degrees, giving about 0.629.
    // From a start near 0 that is also more than the 0.5 asked for next.
    EXPECT_NEAR(after->spin.z, std::sin(78 * M_PI / 360), 1e-9) << "the inverse of the camera turned back 78 degrees";
    EXPECT_GT(std::fabs(after->spin.z - before.spin.z), 0.5);
    PHOTO_IMAGE* picture = dynamic_cast<PHOTO_IMAGE*>(scene->getPicture());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(90, picture->getPixels()[0]) << "the turned photo in the picture";
    Send(desktop_test::Mouse(sx + 150, sy, desktop_test::kLeftRelease));
    EXPECT_EQ(0u, tool->flags);
}

TEST_F(SceneRotationHostTest, WithTheCameraOverlayFromTheSceneMenuADragDrivesTheMotor)
{
    MovingEngine engine;
    SetEngineSystem(&engine);
    int sx = 0, sy = 0;
    screenPoint(123, 63, &sx, &sy);
    // The scene menu's "Photo", "Camera".
    Send(desktop_test::Mouse(sx, sy, desktop_test::kNoButton, 0, 1, 0));
    Send(desktop_test::Mouse(sx, sy, desktop_test::kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount());
    // A missing item and an item without a submenu both give null here, so one assertion covers
    // the two.
    auto* photo = dynamic_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Photo"));
    ASSERT_NE(nullptr, photo);
    MENU* sub = photo->openSubmenu();
    ASSERT_NE(nullptr, sub);
    sub->findItem("Camera")->click();
    // Sent before the popups close, so that the right button is no longer down when the left drag
    // starts.
    Send(desktop_test::Mouse(sx, sy, desktop_test::kRightRelease));
    CloseAllPopupMenus();
    RunUntilIdle();
    ASSERT_EQ(1, CameraSwitch());

    Send(desktop_test::Mouse(sx, sy, desktop_test::kLeftPress));
    SCENE_ROTATION_TOOL* tool = RotationTool(panel);
    ASSERT_NE(nullptr, tool);
    ASSERT_EQ(SCENE_ROTATION_TOOL::MOTOR_DRAG, tool->flags) << "any press in the view, overlay on";
    // A shared copy, because finished() is asked after the release, when the tool may have let go
    // of its own.
    std::shared_ptr<MOTOR_SERIES> series = tool->series;
    ASSERT_NE(nullptr, series);
    EXPECT_EQ(254, CursorColour()) << "the motor cursor";
    Send(desktop_test::Mouse(sx + 40, sy, desktop_test::kLeftHeld, 0, 40, 0));
    ASSERT_TRUE(waitFor([&] { return std::fabs(engine.at() - 30) < 1e-9; })) << "10 + 40 / 2, at " << engine.at();
    Send(desktop_test::Mouse(sx + 40, sy, desktop_test::kLeftRelease));
    ASSERT_TRUE(waitFor([&] { return series->finished(); }));
    EXPECT_EQ(1, CameraSwitch()) << "on before the drag: it stays";
}

TEST_F(SceneRotationHostTest, WithoutAutoSelectTheReleaseStillEndsAMotorDrag)
{
    MovingEngine engine;
    SetEngineSystem(&engine);
    int off = 0;
    ASSERT_EQ(0, scene->setValue(12, PROPERTY_BOOL, &off));
    // Flips the switch directly instead of through the menu, which relies on the overlay being off
    // when the test starts.
    ToggleCameraOverlay(nullptr);
    int sx = 0, sy = 0;
    screenPoint(123, 63, &sx, &sy);
    Send(desktop_test::Mouse(sx, sy, desktop_test::kLeftPress));
    SCENE_ROTATION_TOOL* tool = RotationTool(panel);
    ASSERT_NE(nullptr, tool);
    ASSERT_EQ(SCENE_ROTATION_TOOL::MOTOR_DRAG, tool->flags);
    std::shared_ptr<MOTOR_SERIES> series = tool->series;
    Send(desktop_test::Mouse(sx + 40, sy, desktop_test::kLeftHeld, 0, 40, 0));
    Send(desktop_test::Mouse(sx + 40, sy, desktop_test::kLeftRelease));
    EXPECT_EQ(0u, tool->flags) << "the left release ended it";
    ASSERT_TRUE(waitFor([&] { return series->finished(); }));
    // Checked only after the series has finished, so a late move would still be caught. An exact
    // comparison works because the starting value was never rewritten.
    EXPECT_EQ(10.0, engine.at()) << "no pointer events reached the tool in between";
}

TEST_F(SceneRotationHostTest, TheMenuSourceIsNamedByTheCurrentObjectAndGoesToTheScenesMenu)
{
    SetCurrentObject(nullptr);
    auto* plain = new SCENE_MENU_SOURCE(scene);
    EXPECT_STREQ("noname", plain->name());
    plain->release();

    NAMED_OBJECT stone;
    SetObjectName(&stone, "Stone 7");
    SetCurrentObject(&stone);
    OfferSceneMenuSource(scene);
    ASSERT_EQ(1u, scene->contributors.size()) << "the Scene panel's scene takes it for its click menu";
    EXPECT_STREQ("Stone 7", scene->contributors[0]->name());
    EXPECT_EQ(0, GetPopupMenuCount());
    // The current object is a local of this test and must not stay registered past it.
    SetCurrentObject(nullptr);

    // A scene that does not take it gets a popup, which the source leaves
    // empty in this system: none opens.
    SCENE_PANEL bare;
    OfferSceneMenuSource(&bare);
    EXPECT_EQ(0, GetPopupMenuCount());
}

}  // namespace
}  // namespace scene_rotation_host_test
