// The tuning contour source on the simulated station: a scan by a turn of
// the stone inside a procedure page of a real wizard frame, its progress
// lines, Stop and the motor sent back; the source choice; a set saved and
// loaded again through the contour-file step, and the settings step that
// places loaded contours anew with the current settings.

#include "DesktopTestSupport.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "optimise/TerminalCapture.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourStation.h"
#include "mainlib/LinkList.h"
#include "ui/station/ContourSource.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/PyramidPages.h"
#include "Photo/ZoomSystem.h"
#include "Device/StationState.h"
#include "mainlib/StationState.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

namespace contour_source_test {
namespace {

OBJECT* NewBasis()
{
    return new FULL_BASIS(BASIS());
}

// The stored types of a contour set, as the program registers them at
// start-up (the registry keeps a code's first entry, and has no removal).
void RegisterContourSetTypes()
{
    if (!IsWritableType(CONTOUR_TYPE))
        RegisterContourType();
    if (!IsWritableType(FULL_BASIS_TYPE))
        RegisterObjectType(&NewBasis, FULL_BASIS_TYPE, "Basis", 0);
}

bool gHasCamera = true;
bool Camera(STATION_CAMERA* camera)
{
    camera->level = 110;
    return gHasCamera;
}

// A page whose procedure acquires the source's contours; its sink records
// the lines and may stop the page at an image.
class ScanPage : public WIZARD_PAGE {
public:
    class Sink : public PROGRESS_SINK {
    public:
        explicit Sink(ScanPage* p) : PROGRESS_SINK(p), owner(p) {}
        void write(int line, const char* text) override
        {
            PROGRESS_SINK::write(line, text);
            int output = -1;
            EngineGetValue(6, &output);
            std::lock_guard<std::mutex> hold(owner->seenLock);
            owner->seen.push_back(std::to_string(line) + ": " + (text ? text : "(none)") + " [" +
                                  std::to_string(output) + "]");
            if (line == 1 && text && owner->stopAt > 0 && ++owner->images == owner->stopAt)
                owner->running.store(0);
        }
        ScanPage* owner;
    };
    ScanPage() : WIZARD_PAGE(5, nullptr), sink(this) { source.progress = &sink; }
    ~ScanPage() override { stopRun(); }
    void run() override
    {
        got.clear();
        source.acquire(got, &running);
    }
    TUNE_CONTOUR_SOURCE source;
    Sink sink;
    std::vector<CONTOUR*> got;
    std::mutex seenLock;
    std::vector<std::string> seen;
    int stopAt = 0, images = 0;
};

class ContourSource : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InitPhotoDevices();
        InstallStationDrivers();
        GetZoomFactor(&zoom_);
        imageX_ = RegistryImageX;
        imageY_ = RegistryImageY;
        gHasCamera = true;
        SetStationCameraHook(&Camera);
        frame = static_cast<WIZARD_FRAME*>(CreateWizardFrame("Tune"));
    }
    void TearDown() override
    {
        for (WIZARD_FRAME* f : desktop_test::OpenPanels<WIZARD_FRAME>())
            PANEL::destroy(f);
        RunUntilIdle();
        SetStationCameraHook(nullptr);
        SetZoomFactor(zoom_);
        RegistryImageX = imageX_;
        RegistryImageY = imageY_;
        CameraBasis() = BASIS();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        DesktopTest::TearDown();
    }
    // The simulated station with a standing cylinder and the "_BeforeTune"
    // state, its motors at 0.
    void station(const std::string& beforeTune = " Set 6 257\n Wait 1\n Set 6 1\n",
                 const std::string& scene = "Cylinder= 6 4\nZoom= 16\n")
    {
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nTimeScale= 100\nSpeed= 100000\nOutputs= 6\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
            "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
            "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\n"
            "State: \"_BeforeTune\"\n" + beforeTune + "End\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" +
                scene + "EndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
        // The station keeps its outputs from an earlier load too.
        ASSERT_TRUE(EngineSetValue(6, 0));
    }
    ScanPage* scanPage()
    {
        auto* page = new ScanPage;
        frame->addPage(page);
        return page;
    }
    static void scan(ScanPage* page, int images)
    {
        page->source.imageCount.set(images);
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
    }
    static double at(int motor)
    {
        double p = std::nan("");
        EngineGetPosition(motor, &p);
        return p;
    }
    // Waits, serving the main loop, until motor 1 stands at the position.
    bool motor1Reaches(double position)
    {
        for (int i = 0; i < 5000; ++i) {
            if (std::fabs(at(1) - position) < 1e-6)
                return true;
            RunTurns(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    WIZARD_FRAME* frame = nullptr;
    vt_test::TempFolder folder_;
    double zoom_ = 1, imageX_ = 256, imageY_ = 256;
};

TEST_F(ContourSource, AScanTurnsTheStoneInEqualStepsAfterTheTuneStateAndSendsTheMotorBack)
{
    station();
    const ENGINE_ITEM start{1, 15};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    ScanPage* page = scanPage();
    scan(page, 4);
    ASSERT_EQ(page->got.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(page->got[i]->basis(), nullptr);
        BASIS expected = ContourStationPlacement(CameraBasis(), std::vector<MotorTarget>{{1, 90.0 * i}}.data(), 1,
                                                 [] { double z = 1; GetZoomFactor(&z); return z; }());
        const BASIS& got = page->got[i]->basis()->placement;
        EXPECT_NEAR(std::fabs(got.spin.w), std::fabs(expected.spin.w), 1e-6) << i;
        EXPECT_NEAR(std::fabs(got.spin.z), std::fabs(expected.spin.z), 1e-6) << i;
    }
    const std::vector<std::string> want = {
        "0: Getting image process. [0]",        "1: Now getting image 1 (leave 3). [1]",
        "1: Now getting image 2 (leave 2). [1]", "1: Now getting image 3 (leave 1). [1]",
        "1: Now getting image 4 (leave 0). [1]", "1: (none) [1]"};
    EXPECT_EQ(page->seen, want);
    EXPECT_TRUE(motor1Reaches(15));
    EXPECT_EQ(page->source.count(), 4);
}

TEST_F(ContourSource, StopEndsAfterTheCurrentImageAndStillSendsTheMotorBack)
{
    station();
    ScanPage* page = scanPage();
    page->stopAt = 2;
    scan(page, 6);
    EXPECT_EQ(page->got.size(), 2u);
    EXPECT_EQ(page->seen.back(), "1: (none) [1]");
    EXPECT_TRUE(motor1Reaches(0));
}

TEST_F(ContourSource, NoImagesOrNoStationGiveAnEmptySet)
{
    station();
    ScanPage* page = scanPage();
    scan(page, 0);
    EXPECT_TRUE(page->got.empty());
    EXPECT_EQ(page->seen.size(), 2u);  // no image asked for
    gHasCamera = false;
    page->seen.clear();
    scan(page, 3);
    EXPECT_TRUE(page->got.empty());
    EXPECT_EQ(page->seen, std::vector<std::string>{"0: Getting image process. [1]"});
}

TEST_F(ContourSource, StopEndsAWaitForAStateThatDoesNotEnd)
{
    // 1000 engine seconds: ten real seconds.
    station(" Set 6 257\n Wait 1000\n Set 6 1\n");
    ScanPage* page = scanPage();
    page->source.imageCount.set(3);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(page->RunProcess(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(page->runStep(), page);  // Stop
    page->waitForRun();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(page->got.empty());
    EXPECT_EQ(page->seen.back().substr(0, 9), "1: (none)");
}

// The state ends after Stop ended the scan: its end reaches a completion
// the scan left behind, not the scan's own record, which went.
TEST_F(ContourSource, AStateEndingAfterStopFindsTheScanGone)
{
    // 30 engine seconds: 0.3 real seconds.
    station(" Set 6 257\n Wait 30\n Set 6 1\n");
    ScanPage* page = scanPage();
    page->source.imageCount.set(3);
    ASSERT_EQ(page->RunProcess(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(page->runStep(), page);  // Stop
    page->waitForRun();
    EXPECT_TRUE(page->got.empty());
    // The state's last step, then its end.
    int gate = 0;
    for (int i = 0; i < 400 && !(EngineGetValues(6, &gate) && gate == 1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(gate, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

class Filler : public HEADER_PAGE {
public:
    Filler() : HEADER_PAGE(nullptr) {}
};

TEST_F(ContourSource, TheSourceChoiceGoesToTheBranchThatExistsAndEmptiesAChangedSet)
{
    TUNE_CONTOUR_SOURCE source;
    auto* choice = new CONTOUR_SOURCE_STEP("Source", "Select", "Scan new set of contours",
                                           "Load a set of contours of the pyramid from file", &source);
    auto* scanFirst = new Filler;
    auto* fileFirst = new Filler;
    PAGE_HOLDER back;
    choice->scanFirst = scanFirst;
    choice->scanLast = scanFirst;
    choice->processBack = &back;
    frame->addPage(choice);
    frame->addPage(scanFirst);
    frame->addPage(fileFirst);
    frame->selectPage(0);
    EXPECT_TRUE(choice->button1->isChecked());
    EXPECT_EQ(choice->buttonFlags(), 0xFC);
    EXPECT_EQ(choice->runStep(), scanFirst);
    EXPECT_EQ(back.get(), scanFirst);

    // Without a file branch its button stays disabled.
    source.setMode(CONTOUR_SOURCE_FILE);
    frame->selectPage(1);
    frame->selectPage(0);
    EXPECT_TRUE(choice->button2->isChecked());
    EXPECT_EQ(choice->buttonFlags(), 0xDC);
    EXPECT_EQ(choice->runStep(), choice);

    choice->fileFirst = fileFirst;
    choice->fileLast = fileFirst;
    source.setContours({new CONTOUR});
    EXPECT_EQ(choice->runStep(), fileFirst);
    EXPECT_EQ(back.get(), fileFirst);
    EXPECT_EQ(source.count(), 1);
    choice->button1->click();
    EXPECT_EQ(choice->runStep(), scanFirst);
    EXPECT_EQ(source.getMode(), CONTOUR_SOURCE_SCAN);
    EXPECT_EQ(source.count(), 0);
}

TEST_F(ContourSource, ALoadedSetAtOtherSettingsIsPlacedLikeAFreshScan)
{
    station();
    RegisterContourSetTypes();
    SetZoomFactor(1);
    RegistryImageY = RegistryImageX;  // ratio 1
    ScanPage* page = scanPage();
    scan(page, 3);
    ASSERT_EQ(page->got.size(), 3u);
    // One contour without a placement keeps it and still counts.
    delete page->got[1]->basis();
    ASSERT_EQ(page->got[1]->basis(), nullptr);
    OBJECT holder;
    for (CONTOUR* c : page->got) {
        LinkObjects(&holder, c);
        if (c->basis())
            LinkObjects(&holder, c->basis());
    }
    const std::string saved = folder_.file("contours.mmd");
    ASSERT_TRUE(SaveProjectObjects(&holder, saved.c_str(), 1, 1));
    for (CONTOUR* c : page->got) {
        UnlinkObjects(&holder, c);
        if (c->basis())
            UnlinkObjects(&holder, c->basis());
    }

    // Both the zoom factor and the pixel ratio change.
    SetZoomFactor(2);
    RegistryImageY = 1.25 * RegistryImageX;
    TUNE_CONTOUR_SOURCE source;
    source.setMode(CONTOUR_SOURCE_FILE);
    auto* file = new CONTOUR_FILE_STEP("File", "Select", "Pyramid source:",
                                       "Select the file containing the pyramid contours", &source);
    auto* settings = new CONTOUR_SETTINGS_STEP("Settings", "Differ", &source);
    auto* next = new Filler;
    file->settingsStep = settings;
    file->nextStep = next;
    frame->addPage(file);
    frame->addPage(settings);
    frame->addPage(next);
    frame->selectPage(frame->findPage(file));
    EXPECT_EQ(file->buttonFlags(), 0xDC);
    EXPECT_EQ(file->runStep(), file);
    polytest::TerminalCapture capture;
    file->file.takePath("C:\\Data\\contours.mmd");
    EXPECT_EQ(file->buttonFlags(), 0xFC);
    EXPECT_EQ(file->runStep(), file);  // refused, nothing loaded
    file->file.takePath(saved);
    EXPECT_EQ(file->runStep(), settings);
    ASSERT_EQ(source.count(), 3);
    frame->selectPage(frame->findPage(settings));
    EXPECT_TRUE(settings->button2->isChecked());
    EXPECT_EQ(settings->runStep(), nullptr);

    ScanPage* fresh = scanPage();
    scan(fresh, 3);
    ASSERT_EQ(fresh->got.size(), 3u);
    std::vector<CONTOUR*> loaded;
    source.list(loaded);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        ASSERT_NE(loaded[i]->basis(), nullptr);
        const BASIS& a = loaded[i]->basis()->placement;
        const BASIS& b = fresh->got[i]->basis()->placement;
        EXPECT_NEAR(a.scale, b.scale, 1e-9);
        EXPECT_NEAR(a.spin.w, b.spin.w, 1e-9);
        EXPECT_NEAR(a.spin.z, b.spin.z, 1e-9);
        EXPECT_NEAR(a.shift.x, b.shift.x, 1e-9);
        EXPECT_NEAR(loaded[i]->halfSize, fresh->got[i]->halfSize, 1e-9);
        EXPECT_NEAR(loaded[i]->zoom, fresh->got[i]->zoom, 1e-9);
    }
    EXPECT_EQ(loaded[1]->basis(), nullptr);

    // At the settings it was saved with the set goes on to the next step;
    // "as is" leaves the contours as they are.
    SetZoomFactor(1);
    RegistryImageY = RegistryImageX;
    EXPECT_EQ(file->runStep(), next);
    loaded.clear();
    source.list(loaded);
    ASSERT_EQ(loaded.size(), 3u);
    settings->button1->click();
    const double scale = loaded[0]->basis()->placement.scale;
    EXPECT_EQ(settings->runStep(), nullptr);
    EXPECT_DOUBLE_EQ(loaded[0]->basis()->placement.scale, scale);

    // A file without contours, or a damaged one, keeps the step and the set.
    OBJECT nothing;
    const std::string empty = folder_.file("empty.mmd");
    ASSERT_TRUE(SaveProjectObjects(&nothing, empty.c_str(), 1, 1));
    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = folder_.write("cut.mmd", bytes.substr(0, bytes.size() / 2));
    for (const std::string& bad : {empty, cut}) {
        SCOPED_TRACE(bad);
        file->file.takePath(bad);
        EXPECT_EQ(file->runStep(), file);
        EXPECT_EQ(source.count(), 3);
    }
    DrainTerminalQueue();
    const std::string text = capture.received;
    EXPECT_NE(text.find("Load 3 contours from file <" + saved + ">"), std::string::npos) << text;
    EXPECT_NE(text.find("Apply new settings to 3 contours"), std::string::npos) << text;
    EXPECT_NE(text.find("Drive letters have no meaning here: C:\\Data\\contours.mmd"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannot read the contours of file <" + cut + ">"), std::string::npos) << text;
}

}  // namespace
}  // namespace contour_source_test

namespace contour_source_test {
namespace {

// The cylinder page on the simulated station: a lying cylinder of 2 mm
// seen with pixels 1.05 times as high as wide. A contour row is the
// camera's pixel (0.390625 / 16 mm at zoom factor 0.16), the station's
// pixel size 256: the vertical size found is 256 / 1.05 within 0.2 %, and
// Set leaves the ratio 1 / 1.05 (the station's height-to-width form).
TEST_F(ContourSource, TheCylinderPageFindsTheSimulatedVerticalPixelSize)
{
    const double simRatio = 1.05;
    station(" Set 6 257\n Wait 1\n Set 6 1\n", "LyingCylinder= 2 4\nZoom= 16\nRatio= 1.05\n");
    SetZoomFactor(0.16);
    CreateZoomSystem();
    double p0 = 0, r0 = 0;
    GetCameraPixelSize(&p0, &r0);
    SetCameraPixelSize(256, 1);
    const double diameter = 2;
    ASSERT_EQ(GetZoomSystem()->setValue(38, PROPERTY_DOUBLE, &diameter), 0);
    auto* page = new CYLINDER_RATIO_PAGE();
    frame->addPage(page);
    frame->selectPage(frame->findPage(page));
    RunUntilIdle();
    page->waitForRun();
    if (!page->found.load()) {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
    }
    ASSERT_TRUE(page->found.load());
    const double want = 256 / simRatio;
    EXPECT_NEAR(page->vertical, want, 0.002 * want);
    EXPECT_EQ(page->runStep(), nullptr);
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    EXPECT_DOUBLE_EQ(p, 256);
    EXPECT_NEAR(r, 1 / simRatio, 0.002 / simRatio);
    SetCameraPixelSize(p0, r0);
    SetZoomSystem(nullptr);
}

}  // namespace
}  // namespace contour_source_test

namespace contour_source_test {
namespace {

// The simulated calibration pyramid: base 3 mm, height 2 mm, on a thin
// holder column reaching the photo's bottom (the station's contours run
// from frame edge to frame edge), pixels 1.05 times as high as wide, its
// nominal angles confirmed in the zoom values.
class SimulatedPyramid : public ContourSource {
protected:
    void pyramidStation(const std::string& extra = "")
    {
        station(" Set 6 257\n Wait 1\n Set 6 1\n",
                "Pyramid= 3 2\nHolder= 10 0 1\nZoom= 16\nRatio= 1.05\n" + extra);
        SetZoomFactor(0.16);
        CreateZoomSystem();
        GetCameraPixelSize(&p0, &r0);
        SetCameraPixelSize(256, 1);
        const double degrees = 180 / 3.14159265358979323846;
        const double side = std::atan2(2, 1.5) * degrees, between = 180 - std::acos(2.25 / 6.25) * degrees;
        for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
            const double v = i < 4 ? side : between;
            ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &v), 0);
        }
        const int one = 1;
        ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &one), 0);
    }
    // Shows the page (its scan starts on entering), runs it again when that
    // found nothing; the dashed line just above the base.
    template <class PAGE> void runPage(PAGE* page)
    {
        page->holderLine.set(0.49);
        frame->addPage(page);
        frame->selectPage(frame->findPage(page));
        RunUntilIdle();
        page->waitForRun();
        if (!page->found.load()) {
            ASSERT_EQ(page->RunProcess(), 1);
            page->waitForRun();
        }
    }
    void TearDown() override
    {
        SetCameraPixelSize(p0, r0);
        SetZoomSystem(nullptr);
        ContourSource::TearDown();
    }
    double p0 = 0, r0 = 0;
};

// 400 photos of the turning pyramid: the vertical pixel size is 256 / 1.05
// within 0.5 %, and Set leaves the station ratio 1 / 1.05.
TEST_F(SimulatedPyramid, ThePyramidPageFindsTheVerticalPixelSize)
{
    pyramidStation();
    auto* page = new PYRAMID_RATIO_PAGE();
    runPage(page);
    ASSERT_TRUE(page->found.load());
    const double want = 256 / 1.05;
    EXPECT_NEAR(page->vertical, want, 0.005 * want);
    EXPECT_STREQ(page->nextText(), "Set");
    EXPECT_EQ(page->runStep(), nullptr);
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    EXPECT_DOUBLE_EQ(p, 256);
    EXPECT_NEAR(r, 1 / 1.05, 0.005 / 1.05);
}

// The stone leaning 0.5 degrees on the holder: the slope page's normal is
// the pyramid's axis within 0.05 degrees (the vertical pixel size set
// first, as the wizard does before this page), its azimuth 30 degrees.
TEST_F(SimulatedPyramid, TheSlopePageFindsATiltOfHalfADegree)
{
    pyramidStation("StoneTilt= 0.5 30\n");
    SetCameraPixelSize(256, 1 / 1.05);
    auto* page = new HOLDER_SLOPE_PAGE();
    runPage(page);
    ASSERT_TRUE(page->found.load());
    const double degrees = 180 / 3.14159265358979323846, t = 0.5 / degrees, az = 30 / degrees;
    const DEVORU axis(std::sin(t) * std::cos(az), std::sin(t) * std::sin(az), std::cos(t));
    const DEVORU n = page->normal;
    const double len = std::sqrt(n | n);
    ASSERT_GT(len, 0);
    const double c = std::clamp((n | axis) / len, -1.0, 1.0);
    EXPECT_LT(std::acos(c) * degrees, 0.05) << n.x / len << " " << n.y / len << " " << n.z / len;
    double slope = 0, azimuth = 0;
    PlaneSlopeAzimuth(n / len, slope, azimuth);
    EXPECT_NEAR(azimuth, 30, 6);
}

}  // namespace
}  // namespace contour_source_test
namespace contour_source_test {
namespace {

class SimulatedBrilliant : public ContourSource {
protected:
    void TearDown() override
    {
        SetCameraPixelSize(p0, r0);
        SetZoomSystem(nullptr);
        ContourSource::TearDown();
    }
    // The page's procedure once more; true when it found a plane.
    static bool rerun(HOLDER_BRILLIANT_PAGE* page)
    {
        EXPECT_EQ(page->RunProcess(), 1);
        page->waitForRun();
        return page->found.load() != 0;
    }
    double p0 = 0, r0 = 0;
};

// A round brilliant of 5 mm lying on its table on a thin holder column,
// leaning 0.5 degrees towards 30 degrees, photographed with 16 sub-rows
// per row: the brilliant page scans 100 photos and finds the
// table plane within 0.05 degrees (about 0.035 is left: the lean moves the
// rim by half a pixel) and 0.005 mm (the table passes through the origin),
// from the dashed line on the table and, on the same contours, 0.05 mm
// above or below it; leaving forward hands the plane to the result step.
// Distance-only keeps the record's direction.
TEST_F(SimulatedBrilliant, TheBrilliantPageFindsTheTablePlaneOfALeaningBrilliant)
{
    station(" Set 6 257\n Wait 1\n Set 6 1\n", "Brilliant= 5\nHolder= 10 0 1\nZoom= 16\nSubRows= 16\nStoneTilt= 0.5 30\n");
    SetZoomFactor(0.16);
    CreateZoomSystem();
    GetCameraPixelSize(&p0, &r0);
    SetCameraPixelSize(256, 1);
    HOLDER_PLANE_RESULT_STEP result;
    auto* page = new HOLDER_BRILLIANT_PAGE(&result.record, BRILLIANT_PLANE_WHOLE, &result);
    page->source.imageCount.set(100);
    page->holderLine.set(0.49);  // through the photo's centre row: the table
    frame->addPage(page);
    frame->selectPage(frame->findPage(page));
    RunUntilIdle();
    ASSERT_TRUE(rerun(page));
    ASSERT_EQ(page->source.count(), 100);
    const double degrees = 180 / 3.14159265358979323846, t = 0.5 / degrees, az = 30 / degrees;
    const DEVORU up(std::sin(t) * std::cos(az), std::sin(t) * std::sin(az), std::cos(t));
    const auto expectTable = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_STREQ(page->lines[0]->getText(), "The diamond is built successfully.");
        const DEVORU n = page->normal;
        EXPECT_LT(std::acos(std::clamp(n | up, -1.0, 1.0)) * degrees, 0.05) << n.x << " " << n.y << " " << n.z;
        EXPECT_NEAR(page->distance, 0, 0.005);
    };
    expectTable("scanned");
    EXPECT_EQ(page->runStep(), &result);
    EXPECT_EQ(result.record.flags, BRILLIANT_PLANE_WHOLE);

    std::vector<CONTOUR*> contours;
    page->source.list(contours);
    page->source.setMode(CONTOUR_SOURCE_FILE);
    // The dashed point's height is affine in the line.
    DEVORU at0, at1;
    ASSERT_TRUE(DashedHolderPoint(contours, 0.49, at0));
    ASSERT_TRUE(DashedHolderPoint(contours, 0.39, at1));
    ASSERT_NEAR(at0.z, 0, 1e-9);
    for (double line : {0.05, -0.05}) {
        page->holderLine.set(0.49 - 0.1 * line / (at1.z - at0.z));
        DEVORU dashed;
        ASSERT_TRUE(DashedHolderPoint(contours, page->holderLine.get(), dashed));
        ASSERT_NEAR(dashed.z, line, 1e-9);
        ASSERT_TRUE(rerun(page)) << line;
        expectTable(line > 0 ? "line above" : "line below");
    }
    // The record's exact direction stays; the distance is found again.
    const double exact[3] = {up.x, up.y, up.z};
    result.record.setPlane(exact, 0.04);
    page->setDistanceOnly(1);
    ASSERT_TRUE(rerun(page));
    EXPECT_DOUBLE_EQ(page->normal.x, up.x);
    EXPECT_DOUBLE_EQ(page->normal.y, up.y);
    EXPECT_DOUBLE_EQ(page->normal.z, up.z);
    EXPECT_NEAR(page->distance, 0, 0.005);
}

}  // namespace
}  // namespace contour_source_test
