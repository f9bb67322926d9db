// The zoom states on the simulated station and on a recording engine: the
// zoom state tables, the light settings they give, the camera's
// synchronisation mode, the light state saved and restored, and the camera
// geometry refresh with the holder plane and holder frames.
#include "Device/CameraGeometry.h"
#include "Device/DeviceLoaders.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Device/TempFile.h"
#include "LoopTestSupport.h"
#include "Photo/CameraRefresh.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoTestSupport.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "ScopedProgramDir.h"
#include "document/FullBasis.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zoom_states_test {
namespace {

// A camera of double and int values; the synchronisation mode reads back
// as syncAnswer when it is set (>= 0), as written otherwise.
class ZsCamera : public photo_test::ValueCamera {
public:
    int getValue(uint32_t id, int type, void* buffer) override
    {
        // Replaces integer reads of this one value; everything else, and any write, goes to the
        // stored values. A test can thus see the mode that was written and still have the camera
        // answer another.
        if (id == ZOOM_CAMERA_SYNC_MODE && syncAnswer >= 0 && type == CAMERA_VALUE_INT) {
            *static_cast<int*>(buffer) = syncAnswer;
            return 0;
        }
        return ValueCamera::getValue(id, type, buffer);
    }
    int syncAnswer = -1;
};

// Records the state tables asked for and the engine values written.
class ZsEngine : public ENGINE_SYSTEM {
public:
    bool motorExists(int) override { return false; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    // Calls start and finish before it returns, so whatever the caller does on completion has
    // happened when the call ends and no turn of the main loop is needed. It accepts every table
    // name, where the real station refuses a missing one.
    bool runState(const char* name, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument) override
    {
        tables.push_back(name);
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }
    int setValue(int id, int value) override
    {
        values[id] = value;
        return 0;
    }
    std::vector<std::string> tables;
    std::map<int, int> values;
};

std::vector<int>& Notified()
{
    // Kept in a static because the callback is a plain function without a fixture to write to. It
    // outlives a test, so SetUp empties it.
    static std::vector<int> ids;
    return ids;
}
void RecordNotified(void*, int id, int) { Notified().push_back(id); }

int& Heard(int code)
{
    static std::map<int, int> counts;
    // A code not counted before starts at 0, since the map creates its entry on first use.
    return counts[code];
}
// The listener isn't told which event it hears, so each code has a function of its own.
void Heard7952(void*, void*) { ++Heard(7952); }
void Heard7953(void*, void*) { ++Heard(7953); }

class ZoomStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        // The station's loaders stay only while the test runs.
        loaders_[0] = FindDeviceLoader("Engine");
        loaders_[1] = FindDeviceLoader("Line");
        // Installing the drivers replaces loaders, so the former ones must have been read by now.
        InstallStationDrivers();
        saved_ = std::move(GetStationTables());
        // The moved-from tables are in no defined state and are replaced by empty ones before
        // anything is added.
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        // Two zooms, so that a switch has somewhere to go, and one holder.
        for (int i = 0; i < 2; ++i)
            GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
        GetZoomSystem()->advise(&RecordNotified, nullptr);
        Notified().clear();
        GetZoomFactor(&zoomFactor_);
        geometry_ = GetEngineCameraGeometry();
        frames_ = *GetPhotoFrameSettings();
        camera_ = CameraBasis();
        pixel_[0] = RegistryImageX;
        pixel_[1] = RegistryImageY;
        GetHolderPlaneValues();
        InitPhotoDevices();
        AddEventListener(7952, this, &Heard7952);
        AddEventListener(7953, this, &Heard7953);
        // The counters are static and still hold what an earlier test heard.
        Heard(7952) = Heard(7953) = 0;
    }
    void TearDown() override
    {
        RemoveEventListener(7952, this);
        RemoveEventListener(7953, this);
        // Runs after the test body has ended, when a ZsEngine declared there no longer exists, so
        // the station must not keep pointing to it.
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        RegisterDeviceLoader("Engine", loaders_[0]);
        RegisterDeviceLoader("Line", loaders_[1]);
        // The photo devices go while driver_, a member of this fixture, is still there and still
        // known; after that the driver itself is withdrawn.
        FreePhotoDevices();
        photo_test::OwnPhotoDriver() = nullptr;
        SetZoomSystem(nullptr);
        // The zoom system is already gone, so nothing of the test's works on the tables while they
        // are exchanged.
        GetStationTables() = std::move(saved_);
        SetZoomFactor(zoomFactor_);
        GetEngineCameraGeometry() = geometry_;
        *GetPhotoFrameSettings() = frames_;
        CameraBasis() = camera_;
        RegistryImageX = pixel_[0];
        RegistryImageY = pixel_[1];
        SetHolderPlane(plane_);
        // Turns the main loop so that work the test left queued runs here and not in the middle of
        // the next test.
        loop_test::TurnRunner().run(20);
    }
    void GetHolderPlaneValues()
    {
        PLANE p;
        GetHolderPlane(&p);
        // Stored back as the direction and offset that give the same plane.
        plane_[0] = -p.normal.x;
        // SetHolderPlane turns the signs round, so they are turned here as well: a normal z of -1
        // with d -1 is kept as 1 and 1, and setting that gives -1 and -1 again.
        plane_[1] = -p.normal.y;
        plane_[2] = -p.normal.z;
        plane_[3] = -p.d;
    }
    // The simulated station with these state table blocks.
    static void loadEngine(const std::string& blocks)
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The blocks go between EndData and EndDevice and so belong to the engine device.
        TempFile file("Drivers.ini",
                      "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nEndData\n" + blocks + "EndDevice\n");
        // The command takes writable arguments, so the path needs a string of its own that lives
        // until the call returns.
        std::string path = file.path();
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        // A fatal assertion in a helper leaves the helper only; the test that called it goes on.
        ASSERT_NE(GetEngineSystem(), nullptr);
    }
    // A photo device over driver_.
    void loadCamera()
    {
        photo_test::LoadOwnPhotoDevice(&driver_, "ZoomStatesCam");
    }
    static int output(int item)
    {
        // A value no test expects, so a failed read can't pass for an output of 0.
        int v = -1;
        EXPECT_TRUE(EngineGetValues(item, &v)) << item;
        return v;
    }
    // The value is passed by address, which is why v is a parameter by value. A result of 0 means
    // that it was accepted.
    static void setI(int id, int v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_INT, &v), 0) << id; }
    static int getI(int id)
    {
        int v = -99;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_INT, &v), 0) << id;
        return v;
    }
    // Zooms are numbered from 1 and stored from 0: zoom(2) is zooms[1].
    static ZOOM_ENTRY& zoom(int n) { return *GetStationTables().zooms[n - 1]; }

    // From here to plane_ are the process-wide values that SetUp sets aside and TearDown writes
    // back.
    STATION_TABLES saved_;
    double zoomFactor_ = 0;
    ENGINE_CAMERA_GEOMETRY geometry_;
    PhotoFrameSettings frames_;
    BASIS camera_;
    double pixel_[2] = {};
    double plane_[4] = {};
    photo_test::CameraDriver<ZsCamera> driver_;
    DEVICE_LOADER loaders_[2] = {};
};

TEST_F(ZoomStatesTest, SwitchingAZoomRunsTheGeneralThenTheZoomsTableAndWritesTheZoom)
{
    ZsEngine engine;
    SetEngineSystem(&engine);
    // The first argument is the zoom and the second the state, 0 for off and 1 for on. The general
    // table has the bare name, the zoom's own table the number after it.
    RunZoomStateTables(2, 0);
    ASSERT_EQ(engine.tables, (std::vector<std::string>{"_ZoomStateOff", "_ZoomStateOff2"}));
    // The zoom is written both to the engine and to the zoom system.
    EXPECT_EQ(engine.values[ENGINE_VALUE_ZOOM], 2);
    EXPECT_EQ(getI(ZOOM_VALUE_ZOOM), 2);
    // 9 is written, then 19 (after the completion, run at once here).
    const auto nine = std::find(Notified().begin(), Notified().end(), 9);
    ASSERT_NE(nine, Notified().end());
    EXPECT_NE(std::find(nine, Notified().end(), 19), Notified().end());
    engine.tables.clear();
    RunZoomStateTables(1, 1);
    EXPECT_EQ(engine.tables, (std::vector<std::string>{"_ZoomStateOn", "_ZoomStateOn1"}));
}

// The switch queues the camera position's refresh: once the main loop
// turns, the camera geometry is the new zoom's (its zoom factor), not the
// one before the switch.
TEST_F(ZoomStatesTest, SwitchingAZoomRefreshesTheCameraGeometryOfTheNewZoom)
{
    // Without this hook the switch would not lead to a refresh, and the factor would stay at 0.4.
    InstallZoomRefreshHook();
    ZsEngine engine;
    SetEngineSystem(&engine);
    // Magnifications are percentages: 40 becomes a zoom factor of 0.4 and 250 one of 2.5.
    zoom(1).magnification = 40;
    zoom(2).magnification = 250;
    setI(ZOOM_VALUE_ZOOM, 1);
    RefreshCameraGeometry();
    double factor = 0;
    GetZoomFactor(&factor);
    // Fixes the starting point, so that the 2.5 found later can't be a leftover.
    ASSERT_DOUBLE_EQ(factor, 0.4);
    RunZoomStateTables(2, 0);
    loop_test::TurnRunner().run(5);
    GetZoomFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 2.5);
    // TearDown doesn't remove this hook, so the test does.
    SetZoomStateUpdate(nullptr);
}

TEST_F(ZoomStatesTest, TheZoomsTableCompletesWithItsLightSettings)
{
    // Each table sets an output of its own, 5 or 6, so the outputs tell which of the two has run.
    loadEngine("State: _ZoomStateOff\n Set 5 1\nEnd\nState: _ZoomStateOff2\n Set 6 1\nEnd\n");
    setI(ZOOM_VALUE_LIGHT_MODE, 0);
    zoom(2).rearLevel[0] = 30;
    zoom(2).lightFlags = 1;  // rear on in mode 0
    zoom(2).darkLevel[0] = 12;
    RunZoomStateTables(2, 0);
    // Each table runs on a thread of the station's own, the general one
    // beside the zoom's; the completion comes through the main loop.
    for (int i = 0; i < 200 && (output(1) != 286 || output(5) != 1 || output(6) != 1); ++i) {
        // The pause gives the table threads time and the turn delivers their completion. The 200
        // rounds bound the wait: if an output never comes, the loop ends and the checks below
        // report it instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loop_test::TurnRunner().run(10);
    }
    // An output holds the level in its low part, and 256 is added when the light is on. Output 3
    // below has the dark level 12 without the 256, because its flag isn't set.
    EXPECT_EQ(output(1), 30 + 256);
    EXPECT_EQ(output(3), 12);
    EXPECT_EQ(output(5), 1);
    EXPECT_EQ(output(6), 1);
    int engineZoom = 0;
    EXPECT_EQ(GetEngineSystem()->getValue(ENGINE_VALUE_ZOOM, &engineZoom), 0);
    EXPECT_EQ(engineZoom, 2);
    // A missing table runs nothing and calls nothing.
    int completed = 0;
    EXPECT_FALSE(EngineRunStateEx("_ZoomStateOn9", 0, nullptr, nullptr,
                                  [](void* c) { ++*static_cast<int*>(c); }, &completed));
    loop_test::TurnRunner().run(10);
    EXPECT_EQ(completed, 0);
}

TEST_F(ZoomStatesTest, TheLightSettingsComeFromEachZoomsOffTable)
{
    // Output 1 gets 300 = 256 + 44, a rear light that is on at level 44. Output 2 gets 40, below
    // 256, so the front light keeps its level but is off.
    loadEngine("State: _ZoomStateOff1\n Set 1 300\n Set 2 40\nEnd\n");
    zoom(1).shutter[1] = 7;
    ResetZoomLightSettings();
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(zoom(1).rearLevel[mode], 44);
        EXPECT_EQ(zoom(1).frontLevel[mode], 40);
        EXPECT_EQ(zoom(1).darkLevel[mode], 50) << "output 3 is not set by the table";
        EXPECT_EQ(zoom(2).rearLevel[mode], 50) << "zoom 2 has no table";
        EXPECT_EQ(zoom(1).brightness[mode], 128.0);
        EXPECT_EQ(zoom(1).gain[mode], 24.241);
    }
    // The flags hold one bit for each light and mode, the rear light's three modes in bits 0 to 2,
    // so 7 is the rear light in modes 0, 1 and 2. The mask keeps these nine bits and ignores any
    // above them.
    EXPECT_EQ(zoom(1).lightFlags & 0x1FF, 7u) << "the rear light on in all three modes, the others off";
    EXPECT_EQ(zoom(2).lightFlags & 0x1FF, 0u);
    // The shutter of mode 0 is set to -6, while the 7 put into mode 1 before the reset is left
    // alone.
    EXPECT_EQ(zoom(1).shutter[0], -6);
    EXPECT_EQ(zoom(1).shutter[1], 7);
}

TEST_F(ZoomStatesTest, LightModeThreeSetsNoOutputAndTheCamerasDefaults)
{
    loadEngine("");
    loadCamera();
    // The 9 is a marker: any write to one of these outputs would replace it.
    for (int item : {1, 2, 3})
        ASSERT_TRUE(EngineSetValue(item, 9));
    driver_.camera.values[ZOOM_CAMERA_DEFAULT_BRIGHTNESS] = 100;
    driver_.camera.values[ZOOM_CAMERA_DEFAULT_CONTRAST] = 90;
    // Mode 3 is what a fresh zoom system starts with; the test depends on it and doesn't set it.
    ASSERT_EQ(getI(ZOOM_VALUE_LIGHT_MODE), 3);
    ApplyZoomStateSettings();
    for (int item : {1, 2, 3})
        EXPECT_EQ(output(item), 9) << item;
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_BRIGHTNESS], 100);
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_CONTRAST], 90);
    // One reference is left, so the call released whatever reference it took to the camera.
    EXPECT_EQ(driver_.camera.references.load(), 1);
}

TEST_F(ZoomStatesTest, TheCamerasSynchronisationAnswerIsTheStateOfValue185)
{
    loadCamera();
    const struct {
        int answer;  // -1: as written
        int mode;
        // The state follows what the camera reads back, not what was written: 0, 1 and 2 give 186,
        // 187 and 188, and anything else gives 189. In the first case mode 0 is written, the
        // camera answers 1 and the state is 187.
        int state;
    } cases[] = {{1, 0, 187}, {-1, 2, 188}, {-1, 0, 186}, {7, 0, 189}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        driver_.camera.syncAnswer = c.answer;
        zoom(1).cameraMode = c.mode;
        SyncCameraMode();
        EXPECT_EQ(getI(185), c.state);
        // The mode is written to the camera even when its answer differs.
        EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_SYNC_MODE], c.mode);
    }
    // Without a camera the state is unknown, and not written over itself.
    FreePhotoDevices();
    // Sets the device list up again, empty, so that the call below and TearDown find it
    // initialised.
    InitPhotoDevices();
    Notified().clear();
    SyncCameraMode();
    EXPECT_EQ(getI(185), 189);
    // The last case above left the state at 189, so it stays the same here and no listener may be
    // told of a change.
    EXPECT_EQ(std::count(Notified().begin(), Notified().end(), 185), 0);
}

TEST_F(ZoomStatesTest, ALightStateOfModeThreeIsPutBackAsItWas)
{
    loadEngine("");
    loadCamera();
    // Lights 1 and 3 are on at levels 20 and 7 and light 2 is off at level 5, so both the levels
    // and the on bit have to come back.
    const int before[3] = {256 + 20, 5, 256 + 7};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EngineSetValue(i + 1, before[i]));
    driver_.camera.values[ZOOM_CAMERA_BRIGHTNESS] = 111;
    driver_.camera.values[ZOOM_CAMERA_CONTRAST] = 66;
    driver_.camera.values[ZOOM_CAMERA_GAIN] = 3.5;
    driver_.camera.values[ZOOM_CAMERA_SHUTTER] = -4;
    // Taken while the mode is 3, where the zoom's table says nothing about the outputs. The values
    // must therefore be read from the station and the camera themselves.
    LIGHT_STATE* state = SaveLightState();
    ASSERT_NE(state, nullptr);
    // An operation that lights differently.
    setI(ZOOM_VALUE_LIGHT_MODE, 1);
    zoom(1).rearLevel[1] = 90;
    zoom(1).brightness[1] = 1;
    ApplyZoomStateSettings();
    // Proves that the operation really changed the light; otherwise the restore below could pass
    // without doing anything.
    ASSERT_NE(output(1), before[0]);
    ASSERT_NE(driver_.camera.values[ZOOM_CAMERA_BRIGHTNESS], 111);
    RestoreLightState(state, 0);
    // The mode comes back as well, not just the outputs and camera values.
    EXPECT_EQ(getI(ZOOM_VALUE_LIGHT_MODE), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(output(i + 1), before[i]) << i + 1;
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_BRIGHTNESS], 111);
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_CONTRAST], 66);
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_GAIN], 3.5);
    EXPECT_EQ(driver_.camera.values[ZOOM_CAMERA_SHUTTER], -4);
    EXPECT_EQ(driver_.camera.references.load(), 1) << "the saved camera is given back";
}

// A scene panel with a basis and a photo of its own.
class ZsScene : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return &photo; }
    BASIS* getBasis() override { return &basis; }
    void refresh() override { ++refreshes; }
    OBJECT photo;
    // The last two values, 2.0 and 5, differ from the scale 2.5 and the flags 0 expected after a
    // refresh, so a basis left alone can be told from a new one.
    BASIS basis{SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(1, 2, 3), 2.0, 5};
    int refreshes = 0;
};

TEST_F(ZoomStatesTest, TheCameraGeometryTakesTheZoomAndRebasesScenesWithoutACameraOfTheirOwn)
{
    zoom(1).magnification = 250;
    zoom(1).cameraBase = 321;
    // The geometry keeps the centre as a whole number, so 2.5 arrives as 3.
    zoom(1).centreX = 2.5;
    zoom(1).level = 4;
    // No scene panel: the geometry changes, 7953 is raised, 7952 is not.
    EXPECT_EQ(RefreshCameraGeometry(), 0);
    double factor = 0;
    GetZoomFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 2.5);
    EXPECT_EQ(GetEngineCameraGeometry().cameraBase, 321);
    EXPECT_EQ(GetEngineCameraGeometry().centreX, 3);
    EXPECT_EQ(GetEngineCameraGeometry().level, 4);
    EXPECT_GE(Heard(7953), 1);
    EXPECT_EQ(Heard(7952), 0);

    // Nothing below hands these panels to the refresh: being a live SCENE_PANEL is enough to be
    // found.
    ZsScene own, plain;
    // The linked full basis is what marks this photo as having a camera of its own.
    LinkObjects(&own.photo, new FULL_BASIS(BASIS()));
    const BASIS kept = own.basis;
    EXPECT_EQ(RefreshCameraGeometry(), 1);
    EXPECT_EQ(Heard(7952), 1);
    EXPECT_EQ(own.basis.shift.x, kept.shift.x) << "a photo with its own camera keeps the basis";
    EXPECT_EQ(own.refreshes, 0);
    BASIS toStage;
    GetCameraToStageTransform(toStage);
    // A scene's basis goes from stage to camera, the inverse of the transform fetched here.
    const CONFORM inverse = ~static_cast<const CONFORM&>(toStage);
    EXPECT_DOUBLE_EQ(plain.basis.scale, inverse.scale);
    // Compared with the plain number too, so that an error shared by the transform and the scene
    // would still show.
    EXPECT_DOUBLE_EQ(plain.basis.scale, 2.5);
    EXPECT_EQ(plain.basis.flags, 0);
    EXPECT_EQ(plain.refreshes, 1);
    // Takes the full basis off the photo again before the panel and its photo go out of scope.
    UnlinkFullBases(&own.photo);
}

TEST_F(ZoomStatesTest, ZoomFlipsChangeRelativeToTheirRoundedValuesOrAreSetAndTheZoomIsApplied)
{
    zoom(1).flipX = -25.65;
    zoom(1).flipY = 9.5;
    zoom(1).magnification = 300;
    Notified().clear();
    // The fifth argument rounds the old value first and the sixth adds to it instead of replacing
    // it. So -25.65 becomes -26 and with -1.25 gives -27.25, and 9.5 becomes 10 and with 0.5 gives
    // 10.5.
    ASSERT_TRUE(AdjustZoomFlips(true, -1.25, true, 0.5, true, true));
    EXPECT_DOUBLE_EQ(zoom(1).flipX, -27.25);
    EXPECT_DOUBLE_EQ(zoom(1).flipY, 10.5);
    double factor = 0;
    GetZoomFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 3.0) << "the zoom is applied";
    EXPECT_NE(std::find(Notified().begin(), Notified().end(), 3), Notified().end());
    // Without rounding the old value counts as it is; not relative sets it;
    // a flip not asked for stays.
    ASSERT_TRUE(AdjustZoomFlips(true, 0.25, false, 99, false, true));
    // -27.25 + 0.25, where rounding first would have given -26.75. The 99 for the other flip is
    // ignored, since its switch is false.
    EXPECT_DOUBLE_EQ(zoom(1).flipX, -27.0);
    EXPECT_DOUBLE_EQ(zoom(1).flipY, 10.5);
    ASSERT_TRUE(AdjustZoomFlips(false, 0, true, -3.75, true, false));
    EXPECT_DOUBLE_EQ(zoom(1).flipY, -3.75);
    SetZoomSystem(nullptr);
    // Without a zoom system the call reports failure and leaves the tables as they were.
    EXPECT_FALSE(AdjustZoomFlips(true, 1, true, 1, true, true));
    EXPECT_DOUBLE_EQ(zoom(1).flipX, -27.0);
}

TEST_F(ZoomStatesTest, TheHolderPlaneComesFromTheHolderOnlyUnderHolderControl)
{
    HOLDER_ENTRY& holder = *GetStationTables().holders[0];
    holder.plane[0] = 0;
    holder.plane[1] = 0;
    holder.plane[2] = 2;
    // With the holder in control the offset is (1 + 0.5) / 2 = 0.75, the distance and its
    // automatic part divided by the normal's length. The zoom's values below give (3 + 1) / 4 = 1.
    // Both come back with the sign turned round.
    holder.planeDistance = 1;
    holder.automaticDistance = 0.5;
    zoom(1).plane[2] = 4;
    zoom(1).plane[3] = 3;
    zoom(1).planeAuto = 1;
    PLANE p;
    // Control off: the zoom's plane, even with a holder.
    setI(85, 0);
    GetHolderPlane(&p);
    EXPECT_DOUBLE_EQ(p.normal.z, -1);
    EXPECT_DOUBLE_EQ(p.d, -4.0 / 4);
    setI(ZOOM_VALUE_HOLDER_CONTROL, 1);
    // Writing 0 to value 85 resets the plane, this time with the holder in control.
    setI(85, 0);
    GetHolderPlane(&p);
    EXPECT_DOUBLE_EQ(p.d, -1.5 / 2);
    // Value 19 "no" resets it too; 84 and 85 take 0 only.
    setI(ZOOM_VALUE_HOLDER_CONTROL, 0);
    // The counter has been running through the calls above, so the check compares with its value
    // here and not with 0.
    const int before = Heard(7953);
    setI(19, 0);
    EXPECT_GT(Heard(7953), before);
    GetHolderPlane(&p);
    EXPECT_DOUBLE_EQ(p.d, -1.0);
    int one = 1;
    // Refused values return 1 where accepted ones return 0.
    EXPECT_EQ(GetZoomSystem()->setValue(84, PROPERTY_INT, &one), 1);
    EXPECT_EQ(GetZoomSystem()->setValue(85, PROPERTY_INT, &one), 1);
}

// The frame coordinate of stage height z under the identity camera, a
// zoom factor of 1 and a ratio of 1.
double FrameY(double z) { return (1 - z) * 0.5; }

TEST_F(ZoomStatesTest, HolderFramesHoldTheHolderWithinTheCapture)
{
    SetZoomFactor(1);
    CameraBasis() = BASIS();
    RegistryImageX = RegistryImageY = 1000;           // d = dashed line / 2000
    GetPhotoFrameSettings()->captureHeight = 512;     // H = 0.128: lo 0.374, hi 0.626
    // The four numbers are left, top, right and bottom, and y grows downwards, so the top is the
    // smaller one.
    GetPhotoFrameSettings()->frame1 = {0.1, 0.45, 0.9, 0.55};
    GetPhotoFrameSettings()->frame3 = {0.2, 0.3, 0.8, 0.9};
    HOLDER_ENTRY& holder = *GetStationTables().holders[0];
    // The holder reaches from 0.1 - 0.05 to 0.1 + 0.05. A greater height has a smaller frame
    // coordinate, so its lower end lies at 0.475 and its upper end at 0.425.
    holder.level = 0.1;
    holder.height = 0.05;
    // The distance d is 20 / 2000 = 0.01 with the holder's dashed line and 10 / 2000 = 0.005 with
    // the zoom's.
    holder.dashedLine = 20;
    zoom(1).dashedLine = 10;
    // Direction z 0: z0 = 0, frame 3's bottom y(0) - d, d the zoom's
    // without a holder.
    const double edgeOn[4] = {1, 0, 0, 5};
    // This plane stands upright: its equation has no z part, so no height can be solved from it
    // and 0 is taken.
    SetHolderPlane(edgeOn);
    EXPECT_EQ(ComputeHolderFrames(), 1);
    EXPECT_NEAR(GetPhotoFrameSettings()->frame3.bottom, FrameY(0) - 0.005, 1e-12);
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame3.top, 0.3);
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame1.top, 0.45) << "no holder (control off): frame 1 stays";
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame1.bottom, 0.55);
    // A level plane z = 0.2.
    const double level[4] = {0, 0, 1, -0.2};
    SetHolderPlane(level);
    EXPECT_EQ(ComputeHolderFrames(), 1);
    // FrameY(0.2) is 0.4, so the bottom comes to 0.395.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame3.bottom, FrameY(0.2) - 0.005, 1e-12);

    SetHolderPlane(edgeOn);
    setI(ZOOM_VALUE_HOLDER_CONTROL, 1);
    const double y1 = FrameY(0.05), y2 = FrameY(0.15), d = 0.01;  // 0.475, 0.425
    // The top moves up to the holder's upper end; the bottom comes from
    // the holder alone: its lower end or half a dashed line below y(z0).
    EXPECT_EQ(ComputeHolderFrames(), 1);
    // The old top, 0.45, lies below the holder's upper end, so it moves to 0.425.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.top, y2, 1e-12);
    // Of the two candidates, 0.475 for the lower end and 0.5 + 0.01 = 0.51, the lower place in the
    // picture wins, which is the larger number.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.bottom, FrameY(0) + d, 1e-12);
    EXPECT_NEAR(GetPhotoFrameSettings()->frame3.bottom, FrameY(0) - d, 1e-12);
    EXPECT_NEAR(y1, 0.475, 1e-12);
    // A top already higher stays, but not past lo; a lower bottom is
    // replaced all the same.
    GetPhotoFrameSettings()->frame1 = {0.1, 0.4, 0.9, 0.95};
    EXPECT_EQ(ComputeHolderFrames(), 1);
    // 0.4 is already above 0.425 and inside the capture, so it stays, while the bottom goes from
    // 0.95 to 0.51.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.top, 0.4, 1e-12);
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.bottom, 0.51, 1e-12);
    GetPhotoFrameSettings()->frame1 = {0.1, 0.2, 0.9, 0.95};
    EXPECT_EQ(ComputeHolderFrames(), 1);
    // 0.2 lies outside the capture and is brought back to its upper limit, 0.5 - 0.128 + 0.002.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.top, 0.374, 1e-12);
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame1.left, 0.1);
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame1.right, 0.9);
    // A small capture bounds the bottom: hi = 0.5 + 0.025 - 0.002.
    GetPhotoFrameSettings()->captureHeight = 100;
    holder.height = 0.2;
    EXPECT_EQ(ComputeHolderFrames(), 1);
    // With a height of 0.2 the holder reaches from -0.1 to 0.3, that is from 0.55 to 0.35 in the
    // frame. Both ends pass the small capture, so both limits apply: 0.5 - 0.025 + 0.002 and 0.5 +
    // 0.025 - 0.002.
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.top, 0.477, 1e-12);
    EXPECT_NEAR(GetPhotoFrameSettings()->frame1.bottom, 0.523, 1e-12);
}

TEST_F(ZoomStatesTest, APixelSizeOfNothingChangesNoFrame)
{
    // With holder control on, frame 1 would be computed too, so its staying the same means
    // something.
    setI(ZOOM_VALUE_HOLDER_CONTROL, 1);
    // The calculation divides by the pixel size. Exactly 0 and a value close to it must both be
    // refused, as the second would give enormous coordinates.
    for (double size : {0.0, 1e-12}) {
        RegistryImageX = size;
        const PhotoFrameSettings before = *GetPhotoFrameSettings();
        EXPECT_EQ(ComputeHolderFrames(), 0) << size;
        EXPECT_EQ(GetPhotoFrameSettings()->frame1.top, before.frame1.top);
        EXPECT_EQ(GetPhotoFrameSettings()->frame1.bottom, before.frame1.bottom);
        EXPECT_EQ(GetPhotoFrameSettings()->frame3.bottom, before.frame3.bottom);
        // Equality with the earlier value would also hold for an infinite one, so this is checked
        // separately.
        EXPECT_TRUE(std::isfinite(GetPhotoFrameSettings()->frame3.bottom));
    }
}

TEST_F(ZoomStatesTest, ALoadedPhotoDeviceRefreshesTheCameraGeometryThroughTheHook)
{
    InstallZoomRefreshHook();
    zoom(1).magnification = 40;
    // The test doesn't call the refresh itself: loading the device runs the installed hook, and
    // the factor is read straight afterwards without a turn of the main loop.
    loadCamera();
    double factor = 0;
    GetZoomFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 0.4);
    SetZoomStateUpdate(nullptr);
}

}  // namespace
}  // namespace zoom_states_test
