// The station services that photos rely on: device loaders, camera pixel
// size, the camera-preparation and zoom hooks, object names, the version
// banner and the photo name record.

#include "LoopTestSupport.h"

#include "Device/DeviceLoaders.h"
#include "document/ObjectNames.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "document/MemoryStream.h"
#include "mainlib/NamedGroup.h"
#include "Photo/PhotoName.h"
#include "Photo/FrameEditors.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/Events.h"
#include "glue_vc/Version.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <atomic>
#include <sys/eventfd.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

// Checks station services that are mostly process-wide: a loader table, settings variables, hooks,
// event listeners and photo frames. Tests that change settings or frames copy the old values first
// and write them back at the end, and the hook fixture clears its hooks in TearDown. Callbacks
// capture nothing and report through globals, which a test resets before the call it wants to
// observe. LoaderA and LoaderB are never called; their addresses alone tell which loader was
// found.
int LoaderA(char*&, int&, FILE*)
{
    return 1;
}

int LoaderB(char*&, int&, FILE*)
{
    return 2;
}

TEST(DeviceLoaderTest, LoadersByTypeNameInAnyCase)
{
    std::string name = "Engine";
    EXPECT_EQ(RegisterDeviceLoader(name.c_str(), &LoaderA), 1);
    name = "changed";  // the table keeps its own copy
    EXPECT_EQ(FindDeviceLoader("ENGINE"), &LoaderA);
    // Registering the same name in another case replaces the entry instead of adding a second, and
    // still returns 1.
    EXPECT_EQ(RegisterDeviceLoader("engine", &LoaderB), 1);
    EXPECT_EQ(FindDeviceLoader("Engine"), &LoaderB);
    // This holds as long as no other test in the process leaves a loader for "Line" behind.
    EXPECT_EQ(FindDeviceLoader("Line"), nullptr);
    EXPECT_EQ(FindDeviceLoader(nullptr), nullptr);
}

TEST(CameraPixelSizeTest, RatioOfVerticalToHorizontal)
{
    const double x = RegistryImageX, y = RegistryImageY;
    const struct {
        // The ratio is y / x: 3 / 2 gives 1.5 and 1 / -2 gives -0.5, so a negative width is
        // divided as it is. Widths of 0 and 1e-7 count as no width and give 1 instead of a
        // division by almost nothing.
        double x, y, ratio;
    } cases[] = {{256.0, 256.0, 1.0}, {2.0, 3.0, 1.5}, {0.0, 5.0, 1.0}, {1e-7, 5.0, 1.0}, {-2.0, 1.0, -0.5}};
    for (const auto& c : cases) {
        RegistryImageX = c.x;
        RegistryImageY = c.y;
        double size = 0, ratio = 0;
        GetCameraPixelSize(&size, &ratio);
        EXPECT_EQ(size, c.x);
        EXPECT_EQ(ratio, c.ratio);
    }
    RegistryImageX = x;
    RegistryImageY = y;
}

TEST(StationSettingsTest, PhotoRowsOfTheSettingsStore)
{
    // Counts the matching rows, so that a row that is absent fails the test as well as one with
    // wrong contents.
    int found = 0;
    for (int i = 0; i < RegistryRowCount; ++i) {
        const std::string key = RegistryRows[i].key;
        if (key == "Repeate photo(snap)") {
            // The key keeps its own spelling and is compared exactly; the name shown to users is a
            // separate field.
            EXPECT_EQ(RegistryRows[i].storage, &PhotoAveragingFrames);
            EXPECT_STREQ(RegistryRows[i].displayName, "Repeat photo(snap)");
            ++found;
        } else if (key == "__Image_X" || key == "__Image_Y") {
            EXPECT_EQ(RegistryRows[i].size, 8);
            EXPECT_STREQ(RegistryRows[i].format, "d");
            ++found;
        }
    }
    EXPECT_EQ(found, 3);
}

class StationHookTest : public loop_test::EngineTest {
protected:
    // The hooks are process-wide, so they are removed before the base class takes its part down
    // and can't fire in a later test.
    void TearDown() override
    {
        SetCameraPreparation(nullptr);
        SetZoomStateUpdate(nullptr);
        loop_test::EngineTest::TearDown();
    }
};

std::thread::id gPreparedOn;

TEST_F(StationHookTest, CameraIsPreparedOnTheMainThread)
{
    PrepareCamera();  // nothing installed: nothing happens
    RegisterRunOnMainThreadHandler();
    SetCameraPreparation([] { gPreparedOn = std::this_thread::get_id(); });
    PrepareCamera();
    EXPECT_EQ(gPreparedOn, std::this_thread::get_id());
    // Back to the id of no thread, so that the last check can't pass on the value left by the
    // direct call.
    gPreparedOn = {};
    // The worker waits until the main loop runs its call, then wakes the
    // loop's host.
    const int done = ::eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        PrepareCamera();
        // Set before the write below: when the descriptor wakes the loop, the main thread must
        // already find the flag true, or it would go back to waiting.
        returned = true;
        const uint64_t one = 1;
        EXPECT_EQ(::write(done, &one, sizeof one), 8);
    });
    // Lets the loop wait on the descriptor too. Without it runOnce could sleep on after the
    // worker's call was served, with nothing left to wake it.
    Kavem::MessageLoop::setHostInput(done, nullptr, nullptr);
    while (!returned)
        Kavem::MessageLoop::runOnce();
    // The loop must let go of the descriptor before it is closed.
    Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
    // The flag may be seen before the worker has written to the descriptor, so the thread has to
    // end before the descriptor is closed.
    worker.join();
    ::close(done);
    EXPECT_EQ(gPreparedOn, std::this_thread::get_id());
}

TEST(ObjectNameTest, NamesByKind)
{
    EXPECT_EQ(GetObjectName(nullptr), nullptr);
    NAMED_GROUP group("group");
    EXPECT_STREQ(GetObjectName(&group), "group");
    PHOTO_NAME name("a.bmp");
    EXPECT_STREQ(GetObjectName(&name), "a.bmp");
    OBJECT plain;
    // Compares the pointers, not the texts: an object of no special kind gives whatever its own
    // getName returns.
    EXPECT_EQ(GetObjectName(&plain), plain.getName());
}

TEST(VersionBannerTest, CutAndZeroFilled)
{
    char full[200];
    // Filled with a visible character so that the loop below can tell zeros that were written from
    // memory left untouched.
    std::memset(full, 'x', sizeof full);
    ComposeVersionBanner(full, sizeof full);
    const std::string banner = full;
    const std::string version = KavemVersionText();
    // Stops the test before the subtractions below could wrap around.
    ASSERT_GT(banner.size(), version.size());
    EXPECT_EQ(banner.substr(banner.size() - version.size()), version);
    EXPECT_EQ(banner[banner.size() - version.size() - 1], ' ');
    // A reverse search limited to position 0 is a test for a prefix.
    EXPECT_EQ(version.rfind("Version 5.7.471.0 (", 0), 0u);
    EXPECT_EQ(version.back(), '.');
    EXPECT_LT(banner.size(), 80u);
    for (size_t i = banner.size(); i < sizeof full; ++i)
        ASSERT_EQ(full[i], 0) << i;

    char small[10];
    std::memset(small, 'x', sizeof small);
    ComposeVersionBanner(small, 10);
    // Ten bytes hold nine characters and the terminator.
    EXPECT_EQ(std::string(small), banner.substr(0, 9));
    char one[2] = {'x', 'y'};
    // A size of 1 leaves room for the terminator alone, and the 'y' behind it shows that nothing
    // is written past the size.
    ComposeVersionBanner(one, 1);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 'y');
    ComposeVersionBanner(one, 0);
    EXPECT_EQ(one[1], 'y');
}

TEST(PhotoNameTest, RecordFN01)
{
    PHOTO_NAME name("IMG1.BMP");
    EXPECT_EQ(name.getType(), 1285);
    EXPECT_TRUE(name.flags & OBJECT_DELETE_UNLINKED);
    MEMORY_STREAM stream(32);
    // Four bytes of tag, four of length and the eight characters of the name, without a
    // terminator.
    EXPECT_EQ(name.getSize(stream), 4 + 4 + 8);
    name.write(stream);
    ASSERT_EQ(stream.size(), 16u);
    EXPECT_EQ(std::memcmp(stream.data(), "FN01", 4), 0);
    PHOTO_NAME back(nullptr);
    back.read(stream);
    EXPECT_STREQ(back.getName(), "IMG1.BMP");

    MEMORY_STREAM empty(32);
    empty.write("XXXX\0\0\0\0", 8);  // the tag is not checked; no text
    // The object still holds "IMG1.BMP" here, so a length of 0 must replace the old name, and with
    // an empty text rather than null.
    back.read(empty);
    EXPECT_STREQ(back.getName(), "");
}

int gFrameEditorEvents[2] = {};

TEST(FrameEditorTest, EachEditorStoresItsFrameAndAnnouncesIt)
{
    int keep[3][4];
    GetFrame1Pixels(&keep[0][0], &keep[0][1], &keep[0][2], &keep[0][3]);
    GetFrame2Pixels(&keep[1][0], &keep[1][1], &keep[1][2], &keep[1][3]);
    GetFrame3Pixels(&keep[2][0], &keep[2][1], &keep[2][2], &keep[2][3]);
    // Only the address of this variable matters: it identifies the listeners when they are
    // removed.
    int key = 0;
    AddEventListener(7938, &key, [](void*, void*) { ++gFrameEditorEvents[0]; });
    AddEventListener(7964, &key, [](void*, void*) { ++gFrameEditorEvents[1]; });
    using EDITOR = int (*)(int, int, int, int);
    using GETTER = void (*)(int*, int*, int*, int*);
    const std::pair<EDITOR, GETTER> editors[] = {{&SetGreenFramePixels, &GetFrame1Pixels},
                                                 {&SetYellowFramePixels, &GetFrame2Pixels},
                                                 {&SetFrame3Bottom, &GetFrame3Pixels}};
    int n = 0;
    for (const auto& [edit, get] : editors) {
        gFrameEditorEvents[0] = gFrameEditorEvents[1] = 0;
        // The first value differs for each editor (11, 12, 13), so an editor that stored into
        // another editor's frame would be noticed.
        EXPECT_EQ(edit(11 + n, 12, 13, 14), 1);
        int got[4] = {};
        get(&got[0], &got[1], &got[2], &got[3]);
        EXPECT_EQ(got[0], 11 + n) << n;
        EXPECT_EQ(got[3], 14) << n;
        EXPECT_EQ(gFrameEditorEvents[0], 1) << n;
        EXPECT_EQ(gFrameEditorEvents[1], 1) << n;
        ++n;
    }
    RemoveEventListener(7938, &key);
    RemoveEventListener(7964, &key);
    // The listeners are gone by now, so putting the frames back isn't counted.
    SetFrame1Pixels(keep[0][0], keep[0][1], keep[0][2], keep[0][3]);
    SetFrame2Pixels(keep[1][0], keep[1][1], keep[1][2], keep[1][3]);
    SetFrame3Pixels(keep[2][0], keep[2][1], keep[2][2], keep[2][3]);
}

}  // namespace
