// The tuning wizard's measuring pages on the simulated station inside a
// real wizard frame: the vertical flip page on a camera whose image centre
// lies off the axis, the camera rotation page on a camera whose image is
// turned, and the decimal camera rotation it sets on the engine.

#include "DesktopTestSupport.h"
#include "Device/RecordingEngine.h"
#include "glue_vc/Print.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationBases.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "ui/station/CameraRotationPage.h"
#include "ui/station/VerticalFlipPage.h"
#include "Photo/ZoomSystem.h"
#include "ui/station/ContourSource.h"
#include "ui/station/WizardFrame.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <string>
#include <thread>

namespace tuning_pages_station_test {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool Camera(STATION_CAMERA* camera)
{
    camera->level = 110;
    return true;
}

class TuningPagesStation : public desktop_test::DesktopTest {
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
        SetStationCameraHook(&Camera);
        frames_ = *GetPhotoFrameSettings();
        frame = static_cast<WIZARD_FRAME*>(CreateWizardFrame("Tune"));
    }
    void TearDown() override
    {
        for (WIZARD_FRAME* f : desktop_test::OpenPanels<WIZARD_FRAME>())
            PANEL::destroy(f);
        RunUntilIdle();
        // The flip page's guide lines are the photo frames.
        *GetPhotoFrameSettings() = frames_;
        // The simulated engine keeps its values and positions for the next load.
        if (GetEngineSystem()) {
            SetCameraRotation(0);
            const ENGINE_ITEM home[2] = {{4, 0}, {6, 0}};
            EngineMove(home, 2, true, nullptr, nullptr, nullptr);
        }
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
    // The simulated station with these camera keys, its motors at 0 but
    // for the stone's offset: Ox 1 mm off the axis, Oz -6 mm (a 12 mm
    // cylinder then spans the photo's rows).
    void station(const std::string& scene)
    {
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nTimeScale= 100\nSpeed= 100000\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
            "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
            "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" +
                scene + "EndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 1}, {5, 0}, {6, -6}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    template <class PAGE>
    PAGE* addPage(PAGE* page)
    {
        frame->addPage(page);
        frame->selectPage(frame->findPage(page));
        RunUntilIdle();
        return page;
    }
    void measure(WIZARD_PAGE* page)
    {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
        RunUntilIdle();
    }
    static std::string line(WIZARD_PAGE* page, int i) { return page->lines[static_cast<size_t>(i)]->getText(); }
    static double at(int motor)
    {
        double p = std::nan("");
        EngineGetPosition(motor, &p);
        return p;
    }
    // Waits, serving the main loop, until the motor stands at the position.
    bool reaches(int motor, double position)
    {
        for (int i = 0; i < 5000; ++i) {
            if (std::fabs(at(motor) - position) < 1e-6)
                return true;
            RunTurns(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    WIZARD_FRAME* frame = nullptr;
    vt_test::TempFolder folder_;
    double zoom_ = 1, imageX_ = 256, imageY_ = 256;
    PhotoFrameSettings frames_;
};

// Stops its page after the n-th image the page announces on the line.
class StopAfter : public PROGRESS_SINK {
public:
    StopAfter(WIZARD_PAGE* page, int n, int imageLine = 1) : PROGRESS_SINK(page), n(n), imageLine(imageLine) {}
    void write(int line, const char* text) override
    {
        PROGRESS_SINK::write(line, text);
        if (line == imageLine && text && images == 0)
            nextDuringRun = static_cast<WIZARD_STEP*>(page)->nextText();
        if (line == imageLine && text && ++images == n)
            page->running.store(0);
    }
    int n, imageLine, images = 0;
    std::string nextDuringRun;
};

constexpr int kSimMoveCount = 0x7F000001;  // the simulated engine's count of moves

TEST_F(TuningPagesStation, VerticalFlipOfAnOffCentreImageOverAHundredImages)
{
    // The image's centre 1.2 pixels right of the turning axis.
    station("Cylinder= 4 12\nZoom= 16\nImageCentre= 1.2 0\n");
    auto* page = addPage(new VERTICAL_FLIP_PAGE());
    ASSERT_EQ(page->source.imageCount.get(), 100);
    measure(page);
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->correction, 1.2, 0.05);
    char text[64];
    std::snprintf(text, sizeof text, "Find flip value %.3f", page->correction);
    EXPECT_EQ(page->lines.back()->getText(), std::string(text));
    EXPECT_EQ(page->source.count(), 100);
    EXPECT_TRUE(reaches(1, 0));
}

TEST_F(TuningPagesStation, VerticalFlipStoppedAfterTheThirdImageMeasuresThreeAndALoadedSetMovesNoMotor)
{
    station("Cylinder= 4 12\nZoom= 16\nImageCentre= 1.2 0\n");
    auto* page = addPage(new VERTICAL_FLIP_PAGE());
    StopAfter stop(page, 3);
    page->source.progress = &stop;
    measure(page);
    EXPECT_EQ(page->source.count(), 3);
    EXPECT_EQ(stop.nextDuringRun, "Stop");
    ASSERT_TRUE(page->found.load());
    // Images at 0, 3.6 and 7.2 degrees: the stone's 1 mm off the axis
    // (40.96 pixels) barely turned away.
    const double turned = (1 + std::cos(3.6 * kRadiansPerDegree) + std::cos(7.2 * kRadiansPerDegree)) / 3;
    EXPECT_NEAR(page->correction, 1.2 + 40.96 * turned, 0.1);
    EXPECT_STREQ(page->nextText(), "Set");
    // The same three contours again from the file side: no motor moves.
    page->source.progress = &page->progress;
    page->source.setMode(CONTOUR_SOURCE_FILE);
    int moves = 0, after = -1;
    ASSERT_TRUE(EngineGetValue(kSimMoveCount, &moves));
    const double correction = page->correction;
    measure(page);
    ASSERT_TRUE(EngineGetValue(kSimMoveCount, &after));
    EXPECT_EQ(after, moves);
    EXPECT_DOUBLE_EQ(page->correction, correction);
}

TEST_F(TuningPagesStation, CameraRotationFindsTheTurnedImagesAngleAndNextSetsItWithItsDecimals)
{
    // A lens spot of 1.5 pixels, as a real camera has: on pixel-sharp edges
    // the tracer's interpolated crossing is off by up to 0.09 pixels with
    // where the edge falls in its pixel, which the three rows do not share.
    station("Cylinder= 4 12\nZoom= 16\nRotation= 0.7\nBlur= 1.5\n");
    ASSERT_TRUE(SetCameraRotation(0.25 * kRadiansPerDegree));
    const ENGINE_ITEM start{1, 30};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    auto* page = addPage(new CAMERA_ROTATION_PAGE());
    // The page's own guide lines, rows 0.3 and 0.7 of the frame.
    double gl = 0, gt = 0, gr = 0, gb = 0;
    page->guides.get(&gl, &gt, &gr, &gb);
    EXPECT_DOUBLE_EQ(gt, 0.3);
    EXPECT_DOUBLE_EQ(gb, 0.7);
    EXPECT_FALSE(page->boxChecked());
    EXPECT_EQ(page->box->box.left, 52);
    EXPECT_EQ(page->box->box.top, 288);
    EXPECT_EQ(page->buttonFlags() & 1, 1);
    EXPECT_STREQ(page->finishText(), "Retry");
    EXPECT_EQ(page->lineCount, 5);
    EXPECT_STREQ(page->nextText(), "Skip");
    measure(page);
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->angle, -0.7, 0.02);
    char text[96];
    std::snprintf(text, sizeof text, "Find Camera rotation angle: %.4f.", page->angle);
    EXPECT_EQ(line(page, 3), text);
    std::snprintf(text, sizeof text, "Difference from previous value is %.4f.", page->angle - 0.25);
    EXPECT_EQ(line(page, 4), text);
    EXPECT_EQ(line(page, 2), "Calculating Camera rotation on 20 images.");
    EXPECT_TRUE(reaches(1, 30));
    // Next with the box checked: the engine keeps the angle's decimals.
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    EXPECT_NEAR(GetCameraRotation() / kRadiansPerDegree, page->angle, 1e-9);
    EXPECT_NEAR(GetStationBasisAngle(0), page->angle, 1e-9);
    std::snprintf(text, sizeof text, "Set Rotation angle %.3f\n", page->angle);
    EXPECT_EQ(page->resultText(), text);
    // The whole-number read of value 16 gives it rounded.
    int whole = 5;
    ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_CAMERA_ROTATION, &whole));
    EXPECT_EQ(whole, -1);
}

TEST_F(TuningPagesStation, CameraRotationVisitsAnEvenCountAndFindsNothingWithoutImages)
{
    station("Cylinder= 4 12\nZoom= 16\n");
    auto* page = addPage(new CAMERA_ROTATION_PAGE());
    page->source.imageCount.set(3);
    measure(page);
    EXPECT_EQ(line(page, 2), "Calculating Camera rotation on 4 images.");
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->angle, 0, 0.05);
    // No images: no angle; the box checked, Next sets nothing.
    ASSERT_TRUE(SetCameraRotation(0.5 * kRadiansPerDegree));
    page->source.imageCount.set(0);
    measure(page);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not found Camera rotation angle."));
    page->box->click();
    page->runStep();
    EXPECT_NEAR(GetCameraRotation() / kRadiansPerDegree, 0.5, 1e-9);
    EXPECT_EQ(page->resultText(), "");
}

TEST_F(TuningPagesStation, CameraRotationStoppedAfterTheThirdImageMeasuresThreeAndTurnsBack)
{
    station("Cylinder= 4 12\nZoom= 16\n");
    const ENGINE_ITEM start{1, 30};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    auto* page = addPage(new CAMERA_ROTATION_PAGE());
    StopAfter stop(page, 3, 4);
    page->progress = &stop;
    int moves = 0, after = -1;
    ASSERT_TRUE(EngineGetValue(kSimMoveCount, &moves));
    measure(page);
    EXPECT_EQ(stop.nextDuringRun, "Stop");
    // Images at 0, 18 and 36 degrees have no opposite photo among them;
    // the message scrolls the lines up.
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not found Camera rotation angle."));
    EXPECT_EQ(line(page, 1), "Calculating Camera rotation on 3 images.");
    EXPECT_TRUE(reaches(1, 30));
    // Three turns to the photos and one back.
    ASSERT_TRUE(EngineGetValue(kSimMoveCount, &after));
    EXPECT_EQ(after - moves, 4);
}

std::string gErrors;
int RecordError(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gErrors += text;
    return n;
}

// An engine that keeps whole-number values only refuses the angle: the
// report does not say it was set.
class WholeNumberEngine : public vt_test::RecordingEngine {
public:
    int getValue(int id, int* value) override { return id == ENGINE_VALUE_CAMERA_ROTATION ? (*value = 0, 0) : 1; }
    int setValue(int id, int) override { return id == ENGINE_VALUE_CAMERA_ROTATION ? (++writes, 0) : 1; }
    int writes = 0;
};

TEST_F(TuningPagesStation, CameraRotationRefusedByTheEngineIsNotReportedAsSet)
{
    station("Cylinder= 4 12\nZoom= 16\nRotation= 0.4\n");
    auto* page = addPage(new CAMERA_ROTATION_PAGE());
    page->source.imageCount.set(4);
    measure(page);
    ASSERT_TRUE(page->found.load());
    ENGINE_SYSTEM* sim = GetEngineSystem();
    WholeNumberEngine whole;
    SetEngineSystem(&whole);
    page->box->click();
    gErrors.clear();
    const PRINT_FUNCTION saved = GetErrorPrintFunction();
    SetErrorPrintFunction(&RecordError);
    page->runStep();
    SetErrorPrintFunction(saved);
    SetEngineSystem(sim);
    EXPECT_EQ(whole.writes, 0);
    EXPECT_EQ(page->resultText(), "");
    EXPECT_NE(gErrors.find("The engine did not take the camera rotation angle"), std::string::npos);
}

TEST_F(TuningPagesStation, CameraRotationRowsOffTheStoneGiveNoAngle)
{
    // Both guide lines above the cylinder: no row has contour points.
    station("Cylinder= 4 2\nZoom= 16\n");
    auto* page = addPage(new CAMERA_ROTATION_PAGE());
    page->source.imageCount.set(4);
    page->guides.set(3.0, 0.1, 3.0, 0.2);
    measure(page);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not found Camera rotation angle."));
}

}  // namespace
}  // namespace tuning_pages_station_test
