// Photo devices: resolutions, loading driver sections, offsets, zoom
// choice, taking and averaging photos under the photo lock, guarded driver
// calls and the settle time.

#include "../PhotoTestSupport.h"
#include "TempFolder.h"

#include "Device/DeviceLoaders.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/BusyCursor.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "glue_vc/Fault.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "sysdeck/Assert.h"
#include "glue_vc/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <thread>

using photo_test::PrintCapture;
using photo_test::TestDriver;

namespace {

// Drives the photo device code with a test driver in place of a camera. A driver section written
// to a temporary file goes through LoadPhotoDeviceBlock, which finds the factory registered as
// TestCam, and that factory returns whatever gNextDriver points to. The tests then take photos and
// compare pixels, return codes, printed lines and the calls the driver recorded. The fixture owns
// the driver and the devices refer to it, so the devices are freed before the fixture goes away.
// The settle tests at the end need no device, but share one remembered delay.
TestDriver* gNextDriver = nullptr;
std::string gFactoryVersion;

// Notes the version text of the section, then hands out the driver a test put in gNextDriver. The
// driver stays the property of the fixture, and a null gNextDriver means that no driver is made.
PHOTO_DRIVER* MakeTestDriver(HashTable* keys)
{
    if (keys) {
        // The key is in lower case although the sections spell it Version=. A missing key gives
        // null, which must not reach std::string, hence the empty text.
        const char* value = reinterpret_cast<const char*>(keys->lookup(reinterpret_cast<uintptr_t>("version=")));
        gFactoryVersion = value ? value : "";
    }
    return gNextDriver;
}

TEST(PhotoResolutionTest, TableOfSizesAndScales)
{
    // Sizes double from one id to the next, and the scale is the size over 512: id 3 gives 256 and
    // 256 / 512 = 0.5. The scales are powers of two, so they can be compared exactly.
    const struct {
        int id, size;
        double scale;
    } rows[] = {{1, 64, 0.125}, {2, 128, 0.25}, {3, 256, 0.5}, {4, 512, 1.0},
                {5, 1024, 2.0}, {6, 2048, 4.0}, {7, 4096, 8.0}};
    for (const auto& row : rows) {
        int size = 0, index = -1;
        double scale = 0;
        EXPECT_EQ(GetPhotoResolutionSize(size, row.id), 1);
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(GetPhotoResolutionScale(scale, row.id), 1);
        EXPECT_EQ(scale, row.scale);
        EXPECT_EQ(FindPhotoResolution(index, row.id), 1);
        EXPECT_EQ(index, row.id - 1);
    }
    EXPECT_STREQ(GetPhotoResolutionName(4), "Standard (512)");
}

TEST(PhotoResolutionTest, UnknownIdsLeaveTheOutputAlone)
{
    // 0 and 8 lie just outside the ids 1 to 7. The outputs start with values that no row holds, so
    // a write on the failing path would show.
    for (int id : {0, 8, -1}) {
        int size = 1234;
        double scale = 9.5;
        int index = 77;
        EXPECT_EQ(GetPhotoResolutionSize(size, id), 0);
        EXPECT_EQ(GetPhotoResolutionScale(scale, id), 0);
        EXPECT_EQ(FindPhotoResolution(index, id), 0);
        EXPECT_EQ(size, 1234);
        EXPECT_EQ(scale, 9.5);
        EXPECT_EQ(index, 77);
    }
}

// Gives each test an empty device list and a driver that records its calls. The list, the hooks
// and the averaging count are global, so they are put back in TearDown, which runs even when an
// ASSERT ends the test early.
class PhotoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallExceptionTranslator();
        SetEngineMainThread();  // the camera is prepared right here
        RegisterPhotoDriver("TestCam", &MakeTestDriver);
        InitPhotoDevices();
        savedFrames_ = PhotoAveragingFrames;
    }

    void TearDown() override
    {
        // The devices go first, while driver_ is still alive, because freeing a device gives its
        // driver back. Some tests have freed them already, so a second call has to work.
        FreePhotoDevices();
        PhotoAveragingFrames = savedFrames_;
        // A hook left in place would run in later tests, and the zoom hook of one test writes
        // through a pointer to a local variable of that test.
        SetZoomStateUpdate(nullptr);
        SetCameraPreparation(nullptr);
        gNextDriver = nullptr;
        ResetBusyCounts();
    }

    // Loads the data blocks of text one after the other, as the device
    // file reader hands each "Photo" section to its loader.
    int load(const std::string& text)
    {
        const std::string path = folder_.write("Drivers.ini", text);
        FILE* file = std::fopen(path.c_str(), "r");
        char* buffer = nullptr;
        int capacity = 0;
        int loaded = 0;
        // The loader allocates the buffer and keeps its size in capacity, so one buffer serves all
        // blocks and is deleted here once. The count includes blocks whose driver could not be
        // made.
        while (!std::feof(file) && LoadPhotoDeviceBlock(buffer, capacity, file))
            ++loaded;
        delete[] buffer;
        std::fclose(file);
        return loaded;
    }

    // Loads one section for the test driver and returns the resulting device, or null if there is
    // none. The extra lines go between the version and EndData, so each needs its own newline. The
    // pointer is valid until FreePhotoDevices.
    PhotoDevice* loadTestDevice(const std::string& extraLines = "")
    {
        gNextDriver = &driver_;
        load("BeginData\n  Version= TestCam\n" + extraLines + "EndData\n");
        return GetPhotoDevice();
    }

    vt_test::TempFolder folder_;
    TestDriver driver_;
    int savedFrames_ = 0;
};

TEST_F(PhotoDeviceTest, LoaderIsRegisteredForPhotoSections)
{
    EXPECT_EQ(FindDeviceLoader("photo"), &LoadPhotoDeviceBlock);
}

TEST_F(PhotoDeviceTest, LoadedDeviceIsReportedNamedAndMarked)
{
    int zoomUpdates = 0;
    // The hook captures nothing, so it reaches the local count through this static pointer.
    static int* counter;
    counter = &zoomUpdates;
    SetZoomStateUpdate([] { ++*counter; });
    PrintCapture print;
    PhotoDevice* device = loadTestDevice("  Name= FrontCamera\n");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(print.printed(), "Photo device (TestCam) was loaded successfuly.\n");
    EXPECT_STREQ(device->getName(), "FrontCamera");
    EXPECT_EQ(device->references.load(), 1);
    EXPECT_EQ(driver_.camera.values[CAMERA_LOADED], 1);
    EXPECT_EQ(zoomUpdates, 1);
    // The factory receives the rest of the line with its newline, while the printed name has none.
    EXPECT_EQ(gFactoryVersion, "TestCam\n");
}

TEST_F(PhotoDeviceTest, SectionWithoutFactoryIsReportedAndLoadingGoesOn)
{
    PrintCapture print;
    gNextDriver = &driver_;
    // Two blocks are read, yet the first adds no device, as the count of one below shows. The
    // lower case testcam still finds the factory registered as TestCam.
    EXPECT_EQ(load("BeginData\n  Version= Missing\nEndData\nBeginData\n  Version= testcam\nEndData\n"), 2);
    EXPECT_EQ(print.printed(),
              "Photo device. Cannot create driver <Missing>.\n"
              "Photo device (testcam) was loaded successfuly.\n");
    EXPECT_NE(GetPhotoDevice(), nullptr);
    EXPECT_EQ(ForEachPhotoDevice([](PhotoDevice*, void*) { return false; }, nullptr), 1);
    EXPECT_EQ(ForEachPhotoDevice(nullptr, nullptr), 1) << "a null routine counts";
}

TEST_F(PhotoDeviceTest, SectionWithoutDataBlockIsNotRead)
{
    gNextDriver = &driver_;
    EXPECT_EQ(load("Version= TestCam\n"), 0);
    EXPECT_EQ(GetPhotoDevice(), nullptr);
}

TEST_F(PhotoDeviceTest, OffsetsFromTheSection)
{
    // InternalPhotoOffset wins when both keys are given, and its second number may be missing,
    // which leaves y at 0. PhotoOffset turns the mode off but needs both numbers: with 10 alone
    // the section counts as having no offset.
    const struct {
        const char* lines;
        bool mode;
        int x, y;
    } cases[] = {
        {"  InternalPhotoOffset= 7\n", true, 7, 0},
        {"  InternalPhotoOffset= 3 -4\n  PhotoOffset= 10 20\n", true, 3, -4},
        {"  PhotoOffset= 10 20\n", false, 10, 20},
        {"  PhotoOffset= 10\n", true, 0, 0},
        {"", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        PrintCapture quiet;
        PhotoDevice* device = loadTestDevice(c.lines);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->offsetMode, c.mode);
        EXPECT_EQ(device->offsetX, c.x);
        EXPECT_EQ(device->offsetY, c.y);
        // Starts the next case with an empty list, so that GetPhotoDevice cannot return the device
        // of an earlier case.
        FreePhotoDevices();
        InitPhotoDevices();
    }
}

TEST_F(PhotoDeviceTest, OffsetModeAsksTheDriverFirst)
{
    PrintCapture quiet;
    PhotoDevice* device = loadTestDevice("  InternalPhotoOffset= 5 6\n");
    int x = 0, y = 0;
    device->getOffset(x, y);
    EXPECT_EQ(x, 5);  // the driver gives nothing
    EXPECT_EQ(y, 6);
    driver_.camera.values[CAMERA_SENSOR_WIDTH] = 640;
    driver_.camera.values[CAMERA_SENSOR_HEIGHT] = 600;
    // With only the sensor size known, the 512 frame is centred on it: (640 - 512) / 2 = 64 and
    // (600 - 512) / 2 = 44.
    device->getOffset(x, y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 44);
    driver_.camera.values[CAMERA_OFFSET_X] = -3;
    driver_.camera.values[CAMERA_OFFSET_Y] = 9;
    // Offsets reported by the camera itself come before the centring.
    device->getOffset(x, y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 9);
    // With the mode off the camera's values are ignored, although they are still set, and the 5
    // and 6 of the section return.
    device->offsetMode = false;
    device->getOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(driver_.camera.references, 1);  // every camera reference given back
}

TEST_F(PhotoDeviceTest, ZoomIsChosenFromTheBaseZoomAndTheResolution)
{
    photo_test::TestCamera camera;
    // The code is base + (4 - resolution): base 1 and resolution 3 give 2. An unreadable base
    // counts as 0. A negative result is refused, as for base 0 and resolution 5, and so is one
    // that is too large, as 2 + 2 = 4.
    const struct {
        int base;  // -1: unreadable
        int resolution;
        bool chosen;
        int code;
    } cases[] = {{0, 4, true, 0},  {0, 3, true, 1},   {0, 2, true, 2},   {1, 3, true, 2},
                 {-1, 3, true, 1}, {0, 5, false, -1}, {0, 9, false, -1}, {2, 2, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " resolution " << c.resolution);
        camera.values.clear();
        if (c.base >= 0)
            camera.values[CAMERA_BASE_ZOOM] = c.base;
        int code = -1;
        EXPECT_EQ(ChoosePhotoZoom(code, c.resolution, &camera), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(camera.values[CAMERA_ZOOM_SET], c.code);
        }
    }
}

TEST_F(PhotoDeviceTest, WithoutACameraOnlyTheStandardResolutionIsChosen)
{
    // Starts at 5, so the 0 expected below must come from the call.
    int code = 5;
    EXPECT_TRUE(ChoosePhotoZoomForCurrent(code, 4));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(ChoosePhotoZoomForCurrent(code, 3));
}

TEST_F(PhotoDeviceTest, DriverUnitsKeepTheWholeShiftAndScaleTheRest)
{
    PrintCapture quiet;
    PhotoDevice* device = loadTestDevice();
    double fx = 0, fy = 0;
    // The whole part stays in the device for later captures and the rest is returned: 3.25 splits
    // into 3 and 0.25. For -2.5, floor(-2.5 + 0.5) is -2, which leaves -0.5.
    device->toDriverUnits(fx, fy, 3.25, -2.5);
    EXPECT_EQ(device->shiftX, 3);
    EXPECT_EQ(device->shiftY, -2);  // floor(x + 0.5)
    EXPECT_DOUBLE_EQ(fx, 0.25);
    EXPECT_DOUBLE_EQ(fy, -0.5);
    driver_.camera.values[CAMERA_ZOOM] = 2;  // factor 0.25
    // The rest is divided by the zoom factor: 0.25 / 0.25 = 1 and -0.5 / 0.25 = -2.
    device->toDriverUnits(fx, fy, 3.25, -2.5);
    EXPECT_DOUBLE_EQ(fx, 1.0);
    EXPECT_DOUBLE_EQ(fy, -2.0);
}

TEST_F(PhotoDeviceTest, PhotoWithoutAveragingIsCapturedStraightIntoTheImage)
{
    PhotoAveragingFrames = 0;
    PhotoDevice* device = loadTestDevice();
    PrintCapture print;
    driver_.camera.values[CAMERA_BASE_ZOOM] = 0;
    driver_.camera.values[CAMERA_ZOOM] = 1;  // factor 0.5 in force
    driver_.frameExtra = 10;                 // the driver's frame is 522
    double fx, fy;
    // Leaves the shift 6, -4 in the device. The photo below scales it by the factor 0.5 to 3, -2.
    device->toDriverUnits(fx, fy, 6.0, -4.0);
    // Turns the order of two calls into a pixel value: the capture yields 42 only if the
    // preparation hook has run before it. The variable is static because the hook captures
    // nothing.
    static int order;
    order = 0;
    SetCameraPreparation([] { order = 1; });
    driver_.onCapture = [](int) { return order == 1 ? 42 : 0; };
    PHOTO_IMAGE image;
    image.resize(100, 50);
    image.resolution = 3;  // zoom code 1 is chosen
    EXPECT_EQ(TakePhoto(&image, nullptr, 0), 1);
    EXPECT_EQ(image.getPixel(99, 49), 42);  // prepared before the capture
    ASSERT_EQ(driver_.calls.size(), 1u);
    const photo_test::CaptureCall& call = driver_.calls[0];
    EXPECT_EQ(call.x, 0);
    EXPECT_EQ(call.width, 100);
    EXPECT_EQ(call.height, 50);
    EXPECT_EQ(call.bitsPerPixel, 8);
    // round(shift * f + (s / 2 - width / 2)): s = 256 + 10
    EXPECT_EQ(call.originX, 3 + 133 - 50);
    // With s = 266 the origins come to 3 + 133 - 50 = 86 and -2 + 133 - 25 = 106.
    EXPECT_EQ(call.originY, -2 + 133 - 25);
    EXPECT_EQ(driver_.camera.values[CAMERA_ZOOM_SET], 1);
    EXPECT_EQ(driver_.camera.values[CAMERA_ZOOM_SET2], 1);
    EXPECT_EQ(print.printed(), "");
}

TEST_F(PhotoDeviceTest, AreasAndTheExtraShift)
{
    PhotoAveragingFrames = 0;
    PrintCapture quiet;
    loadTestDevice();
    PHOTO photo;
    EXPECT_EQ(TakePhotoArea(10, 20, 30, 40, &photo, 0), 1);
    EXPECT_EQ(TakeFullPhoto(&photo, 0), 1);
    ASSERT_EQ(driver_.calls.size(), 2u);
    EXPECT_EQ(driver_.calls[0].x, 10);
    EXPECT_EQ(driver_.calls[0].y, 20);
    EXPECT_EQ(driver_.calls[0].width, 30);
    EXPECT_EQ(driver_.calls[0].height, 40);
    EXPECT_EQ(driver_.calls[1].width, 512);
    // A full frame needs no centring: 512 / 2 - 512 / 2 = 0.
    EXPECT_EQ(driver_.calls[1].originX, 0);

    // 0.5 and -1.4 are the extra shift, rounded to whole pixels on top of a device shift of 0. The
    // two null pointers leave out the camera state.
    PHOTO_REQUEST request{photo.pixels.get(), 512, 512, 8, 4, 0, 0, 512, 512, 0.5, -1.4, nullptr, nullptr};
    EXPECT_EQ(GetPhotoDevice()->takePhoto(request), 1);
    EXPECT_EQ(driver_.calls[2].originX, 1);  // round(0.5)
    EXPECT_EQ(driver_.calls[2].originY, -1);
}

TEST_F(PhotoDeviceTest, AveragedFramesAreRoundedMeans)
{
    PrintCapture quiet;
    loadTestDevice();
    // Means are rounded to the nearest value, halves up: 21 / 2 = 10.5 gives 11, while 34 / 3 also
    // gives 11. A failed capture ends the series and the mean covers the frames before it, so 10,
    // -5, 30 gives 10 after two calls.
    const struct {
        int frames;
        std::vector<int> values;  // a negative value fails that capture
        int expected;
        int calls;
    } cases[] = {
        {3, {10, 11, 13}, 11, 3}, {2, {10, 11}, 11, 2},    {3, {10, -5, 30}, 10, 2},
        {1, {200}, 200, 1},       {4, {1, 2, 3, 4}, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        PhotoAveragingFrames = c.frames;
        // The driver passes its running capture number to the callback, which uses it less one as
        // an index. Without the reset the second case would start at 4 and read past its two
        // values.
        driver_.captures = 0;
        driver_.calls.clear();
        const std::vector<int> values = c.values;
        driver_.onCapture = [values](int call) { return values[static_cast<size_t>(call - 1)]; };
        PHOTO photo;
        EXPECT_EQ(TakeFullPhoto(&photo, 0), 1);
        EXPECT_EQ(photo.pixels[0], c.expected);
        EXPECT_EQ(photo.pixels[PHOTO_BYTES - 1], c.expected);
        EXPECT_EQ(driver_.captures, c.calls);
    }
}

TEST_F(PhotoDeviceTest, APhotoNoCaptureProducedFailsWithTheDriversCode)
{
    loadTestDevice();
    PrintCapture print;
    driver_.onCapture = [](int) { return -7; };
    // The error line is printed once for each photo and not for each frame, so three photos give
    // three lines although the last one averages 3 frames.
    for (int frames : {0, 1, 3}) {
        PhotoAveragingFrames = frames;
        PHOTO photo;
        photo.pixels[0] = 9;
        EXPECT_EQ(TakeFullPhoto(&photo, 0), -7);
        EXPECT_EQ(photo.pixels[0], 9);  // the image keeps its bytes
    }
    EXPECT_EQ(print.printed(), "Photo error -7\nPhoto error -7\nPhoto error -7\n");
}

TEST_F(PhotoDeviceTest, FiltersConvertTheAveragedFrame)
{
    PrintCapture quiet;
    loadTestDevice();
    PhotoAveragingFrames = 1;
    driver_.onCapture = [](int) { return 100; };
    // The chain is returned by reference and outlives the test, so its old content is copied here
    // and put back right after the photo.
    ViewChannelTable& filters = PhotoFilterChain();
    const ViewChannelTable saved = filters;
    filters.entries = {{CONVERT_LAPLACE1, 1}};  // a flat frame gives 0 inside its border
    PHOTO_IMAGE image;
    image.resize(8, 8);
    EXPECT_EQ(TakePhoto(&image, nullptr, 0), 1);
    filters = saved;
    EXPECT_EQ(image.getPixel(4, 4), 0);
}

TEST_F(PhotoDeviceTest, CameraStateAfterThePhoto)
{
    PrintCapture quiet;
    PhotoAveragingFrames = 0;
    PhotoDevice* device = loadTestDevice();
    PHOTO photo;
    int state = 0, flag = -1;
    // The last two pointers ask for the camera state: flag tells whether it could be read, and
    // state receives it.
    PHOTO_REQUEST request{photo.pixels.get(), 512, 512, 8, 4, 0, 0, 512, 512, 0, 0, &flag, &state};
    EXPECT_EQ(device->takePhoto(request), 1);
    EXPECT_EQ(state, 0x5A5A);
    EXPECT_EQ(flag, 1);
    driver_.camera.stateReadable = false;
    EXPECT_EQ(device->takePhoto(request), 1);
    EXPECT_EQ(flag, 0);
}

TEST_F(PhotoDeviceTest, SecondTakeWaitsForThePhotoLockAtMostOneSecond)
{
    PhotoAveragingFrames = 0;
    loadTestDevice();
    PrintCapture print;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> inside{false};
    std::atomic<int> busyCursor{-1};
    // Blocks inside the driver call, and so with the photo lock held, until the test releases it.
    // The busy cursor is noted here because it is back to the arrow once the photo ends.
    driver_.onCapture = [&](int) {
        busyCursor = GetBusyCursor();
        inside = true;
        released.wait();
        return 5;
    };
    PHOTO first, second;
    std::thread holder([&] { EXPECT_EQ(TakeFullPhoto(&first, 0), 1); });
    // The second take must not start before the first is inside the driver. Otherwise it could win
    // the lock and block in the same callback, with nobody left to call set_value.
    while (!inside)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TakeFullPhoto(&second, 0), -3);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Has to come before the join, since the holder thread waits for it.
    release.set_value();
    holder.join();
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_EQ(print.printed(), "Invalid action\n");
    EXPECT_EQ(busyCursor, BUSY_CURSOR_CAMERA);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);  // the photo counted itself out
    EXPECT_EQ(first.pixels[0], 5);
}

TEST_F(PhotoDeviceTest, DeviceValuesAreSetOnTheCamera)
{
    PrintCapture quiet;
    loadTestDevice();
    // A null device means the current one, so this succeeds here and gives 0 once the devices are
    // freed.
    EXPECT_EQ(SetPhotoDeviceValue(11, nullptr), 1);
    EXPECT_EQ(SetPhotoDeviceValue2(12, nullptr), 1);
    EXPECT_EQ(SetPhotoDeviceValue3(13, GetPhotoDevice()), 1);
    EXPECT_EQ(driver_.camera.values[CAMERA_VALUE_1], 11);
    EXPECT_EQ(driver_.camera.values[CAMERA_VALUE_2], 12);
    EXPECT_EQ(driver_.camera.values[CAMERA_VALUE_3], 13);
    FreePhotoDevices();
    EXPECT_EQ(SetPhotoDeviceValue(1, nullptr), 0);
    EXPECT_TRUE(driver_.released);
}

TEST_F(PhotoDeviceTest, DriverExceptionsFailThePhoto)
{
    loadTestDevice();
    PrintCapture print;
    PhotoAveragingFrames = 0;
    driver_.onCapture = [](int) -> int { throw std::runtime_error("camera gone"); };
    PHOTO photo;
    // The exception stops at the guarded driver call and becomes a return code. The busy count has
    // to be undone on this path too, which the arrow cursor below shows.
    EXPECT_EQ(TakeFullPhoto(&photo, 0), PHOTO_CAPTURE_FAILED);
    EXPECT_EQ(print.printed(), "Error in get photo\nPhoto error -100\n");
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    // The device keeps its driver after an exception.
    driver_.onCapture = [](int) { return 3; };
    EXPECT_EQ(TakeFullPhoto(&photo, 0), 1);
}

TEST_F(PhotoDeviceTest, ADriverThatFaultedIsNotCalledAgain)
{
    PhotoDevice* device = loadTestDevice();
    PrintCapture print;
    PhotoAveragingFrames = 2;
    // The trap raises a processor fault, not a C++ exception. After it the device no longer hands
    // out its driver.
    driver_.onCapture = [](int) -> int { __builtin_trap(); };
    PHOTO photo;
    EXPECT_EQ(TakeFullPhoto(&photo, 0), PHOTO_CAPTURE_FAILED);
    EXPECT_TRUE(device->driverFaulted());
    EXPECT_NE(print.printed().find("Error in get photo\n"), std::string::npos);
    EXPECT_EQ(TakeFullPhoto(&photo, 0), PHOTO_NO_DRIVER);
    EXPECT_EQ(device->getDriver(), nullptr);
    // One capture in total: neither the second averaging frame nor the second photo reached the
    // driver.
    EXPECT_EQ(driver_.captures, 1);
    FreePhotoDevices();
    EXPECT_FALSE(driver_.released);  // not even to give it back
}

TEST_F(PhotoDeviceTest, RawCaptureUsesTheCurrentShift)
{
    PrintCapture quiet;
    PhotoDevice* device = loadTestDevice();
    double fx, fy;
    device->toDriverUnits(fx, fy, 4.0, 2.0);
    PHOTO photo;
    EXPECT_EQ(TakeFullPhotoRaw(&photo), 1);
    // Raw photos go through the driver's direct capture, which is counted apart from the ordinary
    // ones. The shift stored above reaches it unscaled, as no zoom is set.
    EXPECT_EQ(driver_.directCaptures, 1);
    EXPECT_EQ(driver_.calls[0].originX, 4);
    EXPECT_EQ(driver_.calls[0].originY, 2);
    EXPECT_EQ(photo.pixels[100], 77);
}

TEST_F(PhotoDeviceTest, WithoutADeviceNothingIsTaken)
{
    static std::string asserted;
    asserted.clear();
    // Catches the assertion text in place of a message box. The callback captures nothing, so the
    // text is kept in a static variable.
    SetAssertBoxAsker(
        [](const char*, const char* message, void*) {
            asserted += message;
            return AssertButton::No;
        },
        nullptr);
    PHOTO photo;
    EXPECT_EQ(GetPhotoDevice(), nullptr);
    EXPECT_EQ(TakeFullPhoto(&photo, 0), 0);
    SetAssertBoxAsker(nullptr, nullptr);
    EXPECT_NE(asserted.find("assertion failed: file PHOTO, line 215"), std::string::npos);
    PhotoDevice bare;
    PrintCapture print;
    // A device without a driver fails in another way than no device at all: -1 and a printed line,
    // where the call above gave 0 and an assertion.
    EXPECT_EQ(TakePhoto(&photo, &bare, 0), -1);
    EXPECT_EQ(print.printed(), "Not photo driver\n");
}

TEST(PhotoSettleTest, DeadlinesFollowTheRememberedDelay)
{
    // 50 ms of slack for a loaded machine.
    constexpr double kSlack = 50000;
    // Times are in microseconds. Setting a delay puts the deadline 2 s ahead at once;
    // StartPhotoSettle then replaces it by now plus the remembered delay.
    SetPhotoSettleTime(500000);
    double now = GetMicroseconds();
    EXPECT_NEAR(GetPhotoSettleDeadline(), now + 2e6, kSlack);
    SetPhotoSettleTime(100000);  // shorter: not remembered
    StartPhotoSettle();
    now = GetMicroseconds();
    EXPECT_NEAR(GetPhotoSettleDeadline(), now + 500000, kSlack);
    // The first start used up the remembered delay, so this one sets the deadline to now. A longer
    // delay left behind would keep the 30000 of the next test from being remembered.
    StartPhotoSettle();
    now = GetMicroseconds();
    EXPECT_NEAR(GetPhotoSettleDeadline(), now, kSlack);
}

TEST(PhotoSettleTest, WaitSleepsUntilTheDeadline)
{
    SetPhotoSettleTime(30000);
    StartPhotoSettle();
    const auto start = std::chrono::steady_clock::now();
    WaitPhotoSettle();
    // 30 ms are set and 25 ms demanded, which leaves 5 ms of tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    const auto again = std::chrono::steady_clock::now();
    WaitPhotoSettle();  // the deadline has passed
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(25));
}

}  // namespace
