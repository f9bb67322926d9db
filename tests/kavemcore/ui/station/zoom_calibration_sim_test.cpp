// The zoom factor by gauges and the cylinder chain on the simulated
// station: a stack of three gauges photographed at zoom 10, the gauge page
// measuring its sections through the photo cache, and the chain's scan
// pages turning it, each at its own section, before the calculation.

#include "SanitizerSlowdown.h"
#include "TuneStepSupport.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ZoomSystem.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "glue_vc/Clock.h"
#include "mainlib/MainLoop.h"
#include "scan/ContourStation.h"
#include "ui/station/ZoomCalibration.h"
#include "ui/station/ZoomCylinderPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

namespace zoom_calibration_sim_test {
namespace {

// The simulated optics: 0.390625 mm / zoom 12.5 = 1/32 mm per pixel, so
// that whole millimetres span whole pixels (the measurer's widths are
// those of traced pixel edges); the stack's sections 2.5 mm high from the
// middle row up, so section i (0 the top) has its middle at row
// 255.5 - (6.25 - 2.5 i) mm / pixel.
constexpr double kZoom = 12.5, kPixel = 0.390625 / kZoom;
double SectionRow(int i)
{
    return 255.5 - (6.25 - 2.5 * i) / kPixel;
}

// The marking panel's camera is asked on the main thread only.
std::atomic<int> gCameraAsked{0}, gCameraAskedElsewhere{0};
bool Camera(STATION_CAMERA* camera)
{
    ++gCameraAsked;
    if (!IsMainThread())
        ++gCameraAskedElsewhere;
    camera->level = 100;
    return true;
}

double ZoomValue(int id)
{
    double v = -1;
    EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    return v;
}

void SetZoomValue(int id, double v)
{
    ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id;
}

class ZoomSimulated : public tune_test::TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        // The simulated motors need the engine clock to run.
        SetClockSource(nullptr);
        SetEngineMainThread();
        InitPhotoDevices();
        InstallStationDrivers();
        SetStationCameraHook(&Camera);
        frame = Frame(CreateWizardFrame("Tune"));
    }
    void TearDown() override
    {
        for (WIZARD_FRAME* f : desktop_test::OpenPanels<WIZARD_FRAME>())
            PANEL::destroy(f);
        RunUntilIdle();
        SetStationCameraHook(nullptr);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        TuneStepTest::TearDown();
    }
    // The station photographing the stack of gauges d1 (top), d2, d3,
    // 2.5 mm each, its motors at 0.
    void station(double d1, double d2, double d3)
    {
        char scene[96];
        std::snprintf(scene, sizeof scene, "Gauges= %g %g %g 2.5\nZoom= %g\n", d1, d2, d3, kZoom);
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + test_support::SimTimeScaleLine(100) + "Speed= 100000\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" +
                std::string(scene) + "EndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        const ENGINE_ITEM home[1] = {{1, 0}};
        ASSERT_TRUE(EngineMove(home, 1, true, nullptr, nullptr, nullptr));
    }
    void show(WIZARD_STEP* step)
    {
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    WIZARD_FRAME* frame = nullptr;
    tune_test::RecordingScene scene;
    vt_test::TempFolder folder_;
};

// Gauges of 2, 5 and 8 mm at the frame's top, middle and bottom rows: the
// zoom within 0.1 %, the pixel offset as it was, and the set step writes
// the zoom.
TEST_F(ZoomSimulated, TheGaugePageFindsTheZoomOfThreeGauges)
{
    station(2, 5, 8);
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    const double d[3] = {2, 5, 8};
    for (int i = 0; i < 3; ++i)
        SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + i, d[i]);
    auto* page = new ZOOM_GAUGE_PAGE();
    page->source.imageCount.set(4);
    page->frame.set(0.2, SectionRow(0) / 512, 0.8, SectionRow(2) / 512);
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_TRUE(page->found.load()) << page->lines.back()->getText();
    EXPECT_NEAR(page->zoom, kZoom, kZoom * 0.001);
    ASSERT_NE(page->source.cache(), nullptr);
    EXPECT_EQ(page->source.cache()->count(), 4);
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    EXPECT_NEAR(ZoomValue(ZOOM_VALUE_MAGNIFIER), kZoom, kZoom * 0.001);
}

// The shipped station's stone is no gauge stack: the page's defaults find
// no zoom, and the page says so in its last row; "Set" then writes nothing.
TEST_F(ZoomSimulated, OnTheShippedStationTheGaugePageSaysItFoundNothing)
{
    std::string file = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
    }
    ASSERT_NE(GetPhotoDevice(), nullptr);
    const double magnifier = ZoomValue(ZOOM_VALUE_MAGNIFIER);
    auto* page = new ZOOM_GAUGE_PAGE();
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    RunUntilIdle();
    EXPECT_FALSE(page->found.load());
    EXPECT_STREQ(page->lines[1]->getText(), "Calculating Zoom factor on 20 images.");
    EXPECT_STREQ(page->lines.back()->getText(), "System could not found Zoom factor.");
    // The box that stood on that row is gone: nothing to set.
    EXPECT_FALSE(page->box->isAttached());
    EXPECT_STREQ(page->nextText(), "Skip");
    EXPECT_EQ(page->resultText(), "System could not found Zoom factor.\n");
    page->runStep();
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_MAGNIFIER), magnifier);
    // A new run brings the box back, checked.
    ASSERT_EQ(page->RunProcess(), 1);
    EXPECT_TRUE(page->box->isAttached());
    EXPECT_STREQ(page->nextText(), "Stop");
    page->waitForRun();
    RunUntilIdle();
    EXPECT_FALSE(page->box->isAttached());
}

// Cylinders of 2, 3 and 4 mm on pages 1-3 (each scan at its own section
// of the stack), pages 4 and 5 cleared: every scan is acceptable and
// moves on by itself, and the calculation finds the zoom within 0.1 %.
TEST_F(ZoomSimulated, TheCylinderChainFindsTheZoomOfThreeCylinders)
{
    station(2, 3, 4);
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    ZOOM_CYLINDER_CHAIN chain = BuildZoomCylinderChain(frame, "Find Zoom factor of scene using cylinders.", 5);
    ZOOM_CALIBRATION_PAGE* result = chain.result;
    result->store->setSwapFolder(folder_.file("Swap").c_str());
    result->reportFile = folder_.file("ZoomCalibration.csv");
    result->imageCount.set(3);
    for (int k = 0; k < 5; ++k) {
        ZOOM_CYLINDER_RECORD& c = *result->cylinders[k];
        c.use->set(k < 3);
        c.diameter->set(k + 2);
        const double row = SectionRow(k % 3) / 512;
        c.frame.set(0.2, row - 0.01, 0.8, row + 0.01);
    }
    gCameraAsked = gCameraAskedElsewhere = 0;
    for (int k = 0; k < 3; ++k) {
        ZOOM_CYLINDER_SCAN_PAGE* scan = chain.scanPages[k];
        show(scan);
        ASSERT_EQ(scan->RunProcess(), 1);
        scan->waitForRun();
        RunUntilIdle();
        EXPECT_EQ(scan->result.load(), ZOOM_SCAN_ACCEPTABLE)
            << k << " " << scan->lines[2]->getText() << " " << scan->lines[3]->getText();
        EXPECT_EQ(result->cylinders[k]->photos.size(), 3u) << k;
        EXPECT_EQ(frame->currentPage(), chain.caliberPages[k + 1]) << k;
    }
    // Each scan's contours before and after: their stations made on the
    // main thread.
    EXPECT_GE(gCameraAsked.load(), 6);
    EXPECT_EQ(gCameraAskedElsewhere.load(), 0);
    // "Preview contour during calculation": the measured contours shown.
    SetCurrentObject(&scene);
    result->previewContour.set(1);
    show(result);
    ASSERT_EQ(result->RunProcess(), 1);
    result->waitForRun();
    RunUntilIdle();
    EXPECT_FALSE(scene.added.empty());
    // The recording scene does not own what it shows.
    for (const auto& c : result->cylinders)
        PhotoPreview(nullptr, nullptr, &c->source.previewRef);
    SetCurrentObject(nullptr);
    ASSERT_TRUE(result->found.load()) << result->lines[0]->getText();
    EXPECT_NEAR(result->result.zoom, kZoom, kZoom * 0.001);
    EXPECT_EQ(std::string(result->lines[0]->getText()), "Zoom magnifier result per 3 cylinders:");
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    std::ifstream report(result->reportFile);
    std::string first, status;
    std::getline(report, first);
    std::getline(report, status);
    EXPECT_EQ(first.rfind("Zoom calibration per 3 (from 5) cylinders at ", 0), 0u) << first;
    EXPECT_EQ(status, "Status;Success;");
}

}  // namespace
}  // namespace zoom_calibration_sim_test
