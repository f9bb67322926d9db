// The low-level tuning run on the simulated station: its panel's check
// boxes choose the stages, its dialogs are answered by clicking their
// buttons, and what is set lands in the current zoom.

#include "TuneTaskSupport.h"

#include "Device/EngineCamera.h"
#include "Device/MotorSystem.h"
#include "Device/StationTables.h"
#include "Photo/FrameEditors.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "mainlib/StationSettings.h"
#include "document/PropertySet.h"
#include "mainlib/BusyCursor.h"
#include "report/Sounds.h"
#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/LowLevelTune.h"
#include "ui/station/LowLevelTunePanel.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/station/TimeoutTask.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tune_task_test {
namespace {

std::vector<std::string> gSounds;
bool RecordSound(const char* path)
{
    gSounds.push_back(path);
    return true;
}

class LowLevelTune : public TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        GetZoomFactor(&zoomFactor_);
        // One zoom of the defaults at the station's zoom factor, without
        // flips.
        tables_ = std::make_unique<STATION_TABLES>(std::move(GetStationTables()));
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().zooms[0]->flipX = 0;
        GetStationTables().zooms[0]->flipY = 0;
        GetStationTables().zooms[0]->magnification = zoomFactor_ * 100;
        CreateZoomSystem();
        previousPlayer_ = SetSoundPlayer(&RecordSound);
        gSounds.clear();
        panel = new NAMED_PANEL();
        panel->setRect(10, 10, 256, 256);
        run = new BUTTON(panel->getWindow(), 8, 206, 64, 20, nullptr, nullptr, nullptr);
        panel->addControl(run, "processRun");
        for (const char* name : {"useAutomaticLevel", "useAutomaticFlip", "useAutomaticHolder", "findVerticalSize"})
            panel->addControl(new CHECK_BOX(panel->getWindow(), 8, 30, nullptr, nullptr, nullptr, name), name);
    }
    void TearDown() override
    {
        PANEL::destroy(panel);
        WaitForSounds();
        SetSoundPlayer(previousPlayer_);
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(*tables_);
        SetZoomFactor(zoomFactor_);
        TuneTaskTest::TearDown();
    }
    void check(const char* name)
    {
        static_cast<WIDGET*>(panel->findControl(name))->setState(WIDGET_PRESSED);
    }
    // A cylinder on the axis, off the middle by 1.5 pixels.
    void cylinder() { load(TuneMotors(), "Cylinder= 6 8\nZoom= 16\nAxisOffset= 1.5"); }

    // Runs the process on a queue of its own, clicking in each dialog the
    // button that answers[title] gives (the dialogs' titles recorded).
    bool runProcess(LOW_LEVEL_TUNE_PROCESS* process, std::map<std::string, int> answers, double seconds = 60)
    {
        TASK_QUEUE queue(nullptr, nullptr);
        queue.push(process);
        return pumpUntil(
            [&] {
                auto* dialog = dynamic_cast<TIMEOUT_TASK*>(queue.top());
                if (WAIT_PANEL* p = dialog ? dialog->panel() : nullptr) {
                    const std::string title = p->getTitle() ? p->getTitle() : "";
                    titles.push_back(title);
                    const int code = answers.count(title) ? answers[title] : TUNE_CHOICE_CANCEL;
                    for (WAIT_PANEL::Choice* c : p->choices)
                        if (c->value == code) {
                            static_cast<WIDGET*>(p->findControl(c->name.c_str()))->click();
                            break;
                        }
                }
                return queue.step() == 1;
            },
            seconds);
    }
    static double zoomValue(int id)
    {
        double v = -12345;
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->getValue(id, PROPERTY_DOUBLE, &v);
            zoom->release();
        }
        return v;
    }

    NAMED_PANEL* panel = nullptr;
    BUTTON* run = nullptr;
    std::vector<std::string> titles;

private:
    SOUND_PLAYER previousPlayer_ = nullptr;
    double zoomFactor_ = 0;
    std::unique_ptr<STATION_TABLES> tables_;
};

TEST_F(LowLevelTune, WithEveryBoxOffTheRunGoesStraightToItsFinish)
{
    load(TuneMotors());
    PROPERTY_SET* settings = MakeHolderSearchSettings(panel);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, settings);
    EXPECT_EQ(settings->references(), 2);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_BUSY);
    // Without a useRemoveContours box the photos are removed.
    EXPECT_EQ(process->options(), uint32_t(TUNE_RESULTS_TO_ZOOM) | TUNE_USE_REMOVE_CONTOURS);
    ASSERT_TRUE(runProcess(process, {}));
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    EXPECT_EQ(settings->references(), 1);
    settings->release();
    WaitForSounds();
    ASSERT_EQ(gSounds.size(), 1u);
    EXPECT_NE(gSounds[0].find("Tune.wav"), std::string::npos) << gSounds[0];
}

TEST_F(LowLevelTune, TheHolderSearchSettingsHaveTheirDefaultsWithoutFields)
{
    PROPERTY_SET* settings = MakeHolderSearchSettings(nullptr);
    double dev = 0;
    int position = -1;
    ASSERT_EQ(settings->getValue(15, PROPERTY_DOUBLE, &dev), 0);
    EXPECT_DOUBLE_EQ(dev, 0.003);
    ASSERT_EQ(settings->getValue(14, PROPERTY_DOUBLE, &dev), 0);
    EXPECT_DOUBLE_EQ(dev, 0.015);
    ASSERT_EQ(settings->getValue(27, PROPERTY_INT, &position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_STREQ(settings->nameOf(27), "Plane position");
    EXPECT_EQ(settings->release(), 0);
}

TEST_F(LowLevelTune, ASixthReturnIsRefusedAndEndsTheRun)
{
    load(TuneMotors());
    LOW_LEVEL_TUNE_PROCESS process(nullptr, nullptr);
    for (int i = 0; i < TUNE_RETURN_DEPTH; ++i)
        EXPECT_TRUE(process.pushReturn(100 + i));
    EXPECT_FALSE(process.pushReturn(200));
    EXPECT_EQ(process.returnDepth(), TUNE_RETURN_DEPTH);
    EXPECT_EQ(process.popReturn(), 104);
    EXPECT_EQ(process.step(), 1);
    EXPECT_TRUE(process.finished());
}

TEST_F(LowLevelTune, TheVerticalFlipStageWritesTheFlipFoundIntoZoomValue3)
{
    cylinder();
    check("useAutomaticFlip");
    const double original = zoomValue(3);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, nullptr);
    ASSERT_TRUE(runProcess(process, {{"Vertical flip", TUNE_CHOICE_SET}}));
    // The axis stands 1.5 pixels off: the flip moves by as much.
    std::string out;
    for (const std::string& line : loop_test::TerminalTexts())
        out += line + "\n";
    // The axis stands 1.5 pixels off; the camera shifts by whole pixels,
    // so the second measurement is off by at most half a pixel: Set
    // without asking.
    EXPECT_TRUE(titles.empty());
    const size_t at = out.find("Setting vertical flip: offset ");
    ASSERT_NE(at, std::string::npos) << out;
    double offset = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Setting vertical flip: offset %lf", &offset), 1);
    EXPECT_NEAR(zoomValue(3), offset, 1e-3);
    EXPECT_NEAR(zoomValue(3) - original, 1.5, 0.5);
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(LowLevelTune, StopAllInTheZoomFactorErrorEndsTheRunBeforeTheFlip)
{
    cylinder();
    check("useAutomaticLevel");
    check("useAutomaticFlip");
    const double flip = zoomValue(3);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, nullptr);
    ASSERT_TRUE(runProcess(process, {{"Zoom factor error", TUNE_CHOICE_STOP}}));
    ASSERT_EQ(titles, std::vector<std::string>{"Zoom factor error"});
    EXPECT_EQ(zoomValue(3), flip);
    // The stage wrote the green and yellow frames first.
    int green[4], yellow[4];
    GetFrame1Pixels(&green[0], &green[1], &green[2], &green[3]);
    GetFrame2Pixels(&yellow[0], &yellow[1], &yellow[2], &yellow[3]);
    const int order[4] = {0, 2, 1, 3};  // left, right, top, bottom from left, top, right, bottom
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zoomValue(24 + i), green[order[i]]) << i;
        EXPECT_EQ(zoomValue(28 + i), yellow[order[i]]) << i;
    }
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(LowLevelTune, NothingFoundAsksAndStopAllKeepsTheFlipAndSkipsTheLaterStages)
{
    load(TuneMotors(), "Zoom= 16");  // an empty holder: no section to find
    check("useAutomaticFlip");
    check("findVerticalSize");
    const double original = zoomValue(3);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, nullptr);
    ASSERT_TRUE(runProcess(process, {{"Vertical flip: Error", TUNE_CHOICE_STOP}}));
    ASSERT_EQ(titles, std::vector<std::string>{"Vertical flip: Error"});
    EXPECT_EQ(zoomValue(3), original);
    EXPECT_TRUE(run->isEnabled());
}

std::string Terminal()
{
    std::string out;
    for (const std::string& line : loop_test::TerminalTexts())
        out += line + "\n";
    return out;
}

TEST_F(LowLevelTune, TheJigsawStageFindsMotor2sZeroFourTimesAndPutsMotor1Back)
{
    // A standing cylinder, its foot 4 mm below the middle: its flat top
    // lies lowest in the picture at motor 2's zero, though by less than a
    // hundredth of a pixel within half a degree of it. The run starts 3
    // degrees off it, motor 1 at 20.
    cylinder();
    const ENGINE_ITEM placed[3] = {{1, 20}, {2, 3}, {6, -4}};
    ASSERT_TRUE(EngineMove(placed, 3, true, nullptr, nullptr, nullptr));
    LOW_LEVEL_TUNE_PANEL* p = new LOW_LEVEL_TUNE_PANEL(TUNE_PANEL_MENU_BITS);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(p, nullptr);
    ASSERT_TRUE(runProcess(process, {}, 120));
    EXPECT_TRUE(titles.empty());
    const std::string out = Terminal();
    // Each search is relative to motor 2's position, motor 1 at 20, 110,
    // 200, 290.
    for (double motor1 : {20.0, 110.0, 200.0, 290.0}) {
        char line[64];
        std::snprintf(line, sizeof line, " at %.3f\n", motor1);
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << line << out;
        const size_t begin = out.rfind("Found ", at);
        double found = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + begin, "Found %lf", &found), 1) << out;
        EXPECT_NEAR(found, -3, 0.5) << motor1;
    }
    const size_t zero = out.find("Found 0-jigsaw position at ");
    ASSERT_NE(zero, std::string::npos) << out;
    double position = -1, difference = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + zero, "Found 0-jigsaw position at %lf (difference %lf)", &position,
                          &difference), 2);
    EXPECT_NEAR(position, 0, 0.5);
    EXPECT_NEAR(position - difference, 3, 1e-9);
    EXPECT_TRUE(reaches(1, 20));
    EXPECT_TRUE(reaches(2, position));
    PANEL::destroy(p);
}

// The flips the photo flip test found, as kept in its dialog: "Only ver"
// and "Only hor" with the results going to the camera, OK to the zoom.
TEST_F(LowLevelTune, TheFlipTestsValuesGoIntoTheEnginesCameraOrTheZoom)
{
    cylinder();
    ENGINE_CAMERA* camera = GetEngineSystem()->camera(-1);
    ASSERT_NE(camera, nullptr);
    const auto value = [camera](int id) {
        double v = -12345;
        camera->getValue(id, PROPERTY_DOUBLE, &v);
        return v;
    };
    const auto put = [camera](int id, double v) { ASSERT_EQ(camera->setValue(id, PROPERTY_DOUBLE, &v), 0); };
    put(4, 1);
    put(5, 2.6);
    put(6, 1.2);
    ApplyFlipTestValues(TUNE_RESULTS_TO_CAMERA, true, 0.75, false, 9);
    EXPECT_EQ(value(5), 3 - 0.75);
    EXPECT_EQ(value(6), 1.2);
    EXPECT_EQ(value(4), 0);
    put(4, 1);
    ApplyFlipTestValues(TUNE_RESULTS_TO_CAMERA, false, 9, true, 0.5);
    EXPECT_EQ(value(5), 2.25);
    EXPECT_EQ(value(6), 1 - 0.5);
    EXPECT_EQ(value(4), 0);
    camera->release();
    // To the zoom: its flips (0 here) minus the found ones.
    ApplyFlipTestValues(TUNE_RESULTS_TO_ZOOM, true, 0.75, true, -1.25);
    EXPECT_NEAR(zoomValue(3), -0.75, 1e-9);
    EXPECT_NEAR(zoomValue(4), 1.25, 1e-9);
}

std::vector<OBJECT*> gMagnifierContours;
void CollectMagnifierContours(std::vector<OBJECT*>& out)
{
    out.insert(out.end(), gMagnifierContours.begin(), gMagnifierContours.end());
}

// A band from column 200 to 310 over rows top .. 509.
CONTOUR* MagnifierBand(int top)
{
    auto* c = new CONTOUR;
    c->halfSize = 256;
    c->zoom = 1;
    c->status = 1;
    for (int y = top; y <= 509; ++y)
        c->points.push_back({200, static_cast<int16_t>(y)});
    for (int y = 509; y >= top; --y)
        c->points.push_back({310, static_cast<int16_t>(y)});
    return c;
}

// The photo magnifier stage on four marking-panel contours 110 pixels
// wide about column 255: flip 0.5; with gauges of 110 / 40.96 mm the
// magnifier is 16; "Only flip" sets the flip alone.
TEST_F(LowLevelTune, ThePhotoMagnifierStageMeasuresTheMarkingContoursRowsAndOnlyFlipSetsTheFlip)
{
    for (int top : {20, 10, 30, 15})
        gMagnifierContours.push_back(MagnifierBand(top));
    TUNE_MARKING_HOOKS hooks = TuneMarkingHooks(), test = hooks;
    test.collectContours = &CollectMagnifierContours;
    SetTuneMarkingHooks(test);
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    ASSERT_NE(zoom, nullptr);
    const double gauge = 110 / 40.96;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(zoom->setValue(32 + i, PROPERTY_DOUBLE, &gauge), 0);
    zoom->release();
    panel->addControl(new CHECK_BOX(panel->getWindow(), 8, 30, nullptr, nullptr, nullptr, "m"), "usePhotoMagnifier");
    check("usePhotoMagnifier");
    const double factor = zoomValue(0);
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, nullptr);
    ASSERT_TRUE(runProcess(process, {{"Photo flipping and scene magnifier", TUNE_CHOICE_OTHER}}));
    SetTuneMarkingHooks(hooks);
    for (OBJECT* c : gMagnifierContours)
        delete c;
    gMagnifierContours.clear();
    EXPECT_EQ(titles, std::vector<std::string>{"Photo flipping and scene magnifier"});
    const std::string out = Terminal();
    // The terminal shows the tab as spaces.
    for (const char* line : {"== 20.000 at 0\n", "<= 10.000 at 1\n", "=> 30.000 at 2\n",
                             "Processed 4 (4) objects.\n", "Average flipping 0.500 (255.000)\n",
                             "On level 255 width 110.000 (200.000 310.000), 255.000\n",
                             "Round flip min 0.5000 max 0.5000\n", "High contour point: 10.0000 30.0000 (20.0000)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_NEAR(zoomValue(3), -0.5, 1e-9);
    EXPECT_EQ(zoomValue(0), factor);
    EXPECT_TRUE(run->isEnabled());
}

// Before each zoom measurement the level scan prints the level whose
// widths at the gauge rows fit the gauge widths best: the 6 mm cylinder at
// zoom 16 is 40.96 pixels per millimetre at every level.
TEST_F(LowLevelTune, TheZoomStagesLevelScanPrintsTheBestLevelsPixelsPerMillimetre)
{
    cylinder();
    check("useAutomaticLevel");
    const double gauges[3] = {6, 0, 0};
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    ASSERT_NE(zoom, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(zoom->setValue(32 + i, PROPERTY_DOUBLE, &gauges[i]), 0);
    zoom->release();
    auto* process = new LOW_LEVEL_TUNE_PROCESS(panel, nullptr);
    ASSERT_TRUE(runProcess(process, {{"Zoom factor error", TUNE_CHOICE_STOP}, {"Find zoom factor", TUNE_CHOICE_STOP}},
                           120));
    const std::string out = Terminal();
    const size_t at = out.find("Best magn at ");
    ASSERT_NE(at, std::string::npos) << out;
    int level = 99;
    double magn = 0, pixels = 0, offset = 1;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Best magn at %i: magn %lf (%lf pix per mm) offset %lf.", &level, &magn,
                          &pixels, &offset),
              4);
    EXPECT_NEAR(pixels, 40.96, 0.3);
    EXPECT_NEAR(magn, 390.625 / pixels, 0.005);  // pixels printed to 0.01
    // One gauge row: every level fits without offset, the first is kept.
    EXPECT_EQ(offset, 0);
    EXPECT_LE(level, 0);
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(LowLevelTune, TheCrampStageSearchesDownAndUpAndTurnsMotor2ByTheZero)
{
    // Motor 2 may reach -180: the up search starts there. The cylinder is
    // no cramp: the down search finds its flat top, the up search (the
    // highest top) runs to an end of its window round -180.
    load(TuneMotors("-1000 1000", "-1000 1000"), "Cylinder= 6 8\nZoom= 16");
    const ENGINE_ITEM placed[2] = {{2, 3}, {6, -4}};
    ASSERT_TRUE(EngineMove(placed, 2, true, nullptr, nullptr, nullptr));
    auto* p = new LOW_LEVEL_TUNE_PANEL((1u << 0) | (1u << 1));
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(p, nullptr), {}, 120));
    PANEL::destroy(p);
    const std::string out = Terminal();
    double down = 0, up = 0, zero = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("Find DownAngle at "), "Find DownAngle at %lf", &down), 1) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("Find UpAngle at "), "Find UpAngle at %lf", &up), 1) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("Zero Angle: "), "Zero Angle: %lf", &zero), 1) << out;
    EXPECT_NEAR(down, -3, 0.5);
    EXPECT_GE(up, -180 - 6.2);
    EXPECT_LE(up, -180 + 6.2);
    EXPECT_NEAR(zero, (up + down) / 2 + 90, 1e-3);
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(at(2) - (3 + zero)) < 1e-6; })) << at(2);
}

TEST_F(LowLevelTune, TheSideToLineReportCountsThePhotosOfItsQuarterTurn)
{
    cylinder();
    const ENGINE_ITEM placed{6, -4};
    ASSERT_TRUE(EngineMove(&placed, 1, true, nullptr, nullptr, nullptr));
    panel->addControl(new CHECK_BOX(panel->getWindow(), 8, 30, nullptr, nullptr, nullptr, "x"), "useHolderPosition");
    check("useHolderPosition");
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr), {}, 120));
    const std::string out = Terminal();
    // 361 photos 0.25 degree apart, every one with the top in all five
    // columns.
    EXPECT_NE(out.find("Found 361 point from 361 contours\n"), std::string::npos) << out;
    double angle = -1;
    const size_t at = out.find("Found answer (side to line) @");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Found answer (side to line) @%lf", &angle), 1);
    EXPECT_GE(angle, 0);
    EXPECT_LE(angle, 90);
}

TEST_F(LowLevelTune, ASearchWithoutUsablePhotosAnswersTheFirstAngleOfEachSeries)
{
    load(TuneMotors());  // no camera: every photo fails
    panel->addControl(new CHECK_BOX(panel->getWindow(), 8, 30, nullptr, nullptr, nullptr, "x"), "findLeftMaximum");
    check("findLeftMaximum");
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr), {}));
    // -5 (11 photos 1 degree apart round 0), then -5 - 5 x 0.2, then
    // -6 - 5 x 0.04.
    EXPECT_NE(Terminal().find("Find Left maximum at 0.000 (-6.200)\n"), std::string::npos) << Terminal();
}

TEST_F(LowLevelTune, TheZoomValuesStageGivesEachGaugeBandsFactor)
{
    // The cylinder, 6 mm across, as the gauge of the first two bands; the
    // third band has no gauge. The yellow frame's rows 200 to 311.
    cylinder();
    const ENGINE_ITEM placed{6, -4};
    ASSERT_TRUE(EngineMove(&placed, 1, true, nullptr, nullptr, nullptr));
    int frame[4];
    GetFrame2Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    ASSERT_EQ(SetYellowFramePixels(51, 200, 51, 200), 1);
    for (int id : {32, 33})
        ASSERT_TRUE(SetZoomValueDouble(6, id));
    ASSERT_TRUE(SetZoomValueDouble(0, 34));
    auto* p = new LOW_LEVEL_TUNE_PANEL((1u << 4) | (1u << 5) | (1u << 6));
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(p, nullptr), {}));
    SetYellowFramePixels(frame[0], frame[1], frame[2], frame[3]);
    PANEL::destroy(p);

    const std::string out = Terminal();
    const size_t at = out.find("Find Zoom values: ");
    ASSERT_NE(at, std::string::npos) << out;
    double m1 = 0, p1 = 0, m2 = 0, percent = 0, p2 = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Find Zoom values: %lf, pixel %lf", &m1, &p1), 2) << out;
    // The band lines follow, their tab shown as blanks.
    const size_t second = out.find('\n', at);
    ASSERT_NE(second, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + second, " %lf (%lf%%), pixel %lf", &m2, &percent, &p2), 3) << out;
    // The simulation's zoom is 16: 6 mm are 245.76 pixels, the traced
    // edges within half a pixel of the true ones.
    EXPECT_NEAR(m1, 16, 0.04);
    EXPECT_NEAR(m2, 16, 0.04);
    EXPECT_NEAR(p1, 245.76, 0.5);
    EXPECT_NEAR(percent, (m2 - m1) / m1 * 100, 0.01);
    // No line for the band without a gauge.
    EXPECT_EQ(out.find("%), pixel", out.find("%), pixel", at) + 1), std::string::npos) << out;
}

// ---- The panels ----------------------------------------------------------------------------------

bool IsChecked(NAMED_PANEL* p, const char* name)
{
    auto* box = dynamic_cast<WIDGET*>(p->findControl(name));
    return box && (box->getState() & WIDGET_PRESSED) != 0;
}

std::vector<LOW_LEVEL_TUNE_PANEL*> OpenTunePanels()
{
    std::vector<LOW_LEVEL_TUNE_PANEL*> found;
    LINK_LOCK hold;
    for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
        if (auto* p = dynamic_cast<LOW_LEVEL_TUNE_PANEL*>(l->target()))
            found.push_back(p);
    return found;
}

// Opens the panel through its main-menu entry (the start-up's opener, or
// this area's when the test runs without the start-up).
LOW_LEVEL_TUNE_PANEL* OpenThroughMenu(const char* caption)
{
    const WORKSPACE_ACTION before = FindWorkspaceAction(caption);
    if (!before)
        InstallLowLevelTunePanels();
    WORKSPACE_ACTION action = FindWorkspaceAction(caption);
    EXPECT_NE(action, nullptr);
    LOW_LEVEL_TUNE_PANEL* found = nullptr;
    if (action) {
        action();
        found = OpenTunePanels().size() == 1 ? OpenTunePanels()[0] : nullptr;
    }
    if (!before) {
        SetWorkspaceAction("Tune...", nullptr);
        SetWorkspaceAction("Tune low-level hardware...", nullptr);
    }
    return found;
}

TEST_F(LowLevelTune, TuneOpensTheFullPanelWithItsDefaults)
{
    LOW_LEVEL_TUNE_PANEL* p = OpenThroughMenu("Tune...");
    ASSERT_NE(p, nullptr);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    const DesktopWindow* w = p->getWindow();
    EXPECT_EQ(w->left, x - 128);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->width, 256);
    EXPECT_EQ(w->height, 256);
    EXPECT_STREQ(p->getTitle(), "Tune");
    ASSERT_EQ(p->pageCount(), 2);
    ASSERT_NE(p->getTabBar(), nullptr);
    EXPECT_EQ(p->getTabBar()->box.left, 8);
    EXPECT_EQ(p->getTabBar()->box.top, 228);
    EXPECT_EQ(p->getTabBar()->width(), 240);
    EXPECT_EQ(p->currentPage(), p->page(1));
    for (const char* on : {"useAutomaticFlip", "useAutomaticHolder", "useRemoveContours"})
        EXPECT_TRUE(IsChecked(p, on)) << on;
    for (const char* off : {"useAutomaticLevel", "findVerticalSize", "useShaftBeat", "useHolderDeviation"})
        EXPECT_FALSE(IsChecked(p, off)) << off;
    EXPECT_EQ(static_cast<INT_SLIDER*>(p->findValueField("imagesNumber"))->getValue(), 20);
    EXPECT_DOUBLE_EQ(static_cast<NUMBER_EDIT*>(p->findValueField("devVol"))->getValue(), 0.003);
    EXPECT_DOUBLE_EQ(static_cast<NUMBER_EDIT*>(p->findValueField("devMax"))->getValue(), 0.015);
    Control* run = p->findControl("processRun");
    EXPECT_EQ(run->box.left, 8);
    EXPECT_EQ(run->box.top, 206);
    EXPECT_EQ(run->width(), 64);

    // The process reads the boxes and the images by name.
    LOW_LEVEL_TUNE_PROCESS process(p, nullptr);
    EXPECT_EQ(process.options(),
              uint32_t(TUNE_RESULTS_TO_ZOOM) | TUNE_USE_REMOVE_CONTOURS | TUNE_USE_AUTOMATIC_FLIP |
                  TUNE_USE_AUTOMATIC_HOLDER);
    EXPECT_EQ(process.run().imagesNumber, 20);
    EXPECT_FALSE(static_cast<WIDGET*>(run)->isEnabled());
    PANEL::destroy(p);
}

TEST_F(LowLevelTune, TuneRunsOnAWorkerAndIsDisabledUntilTheRunEnds)
{
    load(TuneMotors());
    RegisterRunOnMainThreadHandler();  // as at start-up: the worker's panel calls
    LOW_LEVEL_TUNE_PANEL* p = OpenTunePanel();
    for (const char* name : {"useAutomaticFlip", "useAutomaticHolder"})
        static_cast<WIDGET*>(p->findControl(name))->setState(0);
    auto* tune = static_cast<WIDGET*>(p->findControl("processRun"));
    tune->click();
    EXPECT_FALSE(tune->isEnabled());
    // The worker's panel calls are served here.
    ASSERT_TRUE(pumpUntil([&] {
        RunMarshalledCall();
        return tune->isEnabled();
    }));
    EXPECT_TRUE(pumpUntil([] { return GetBusyCursor() == BUSY_CURSOR_ARROW; }));
    WaitForSounds();
    ASSERT_EQ(gSounds.size(), 1u);
    PANEL::destroy(p);
}

TEST_F(LowLevelTune, TheCompactPanelStacksItsRowsWithOnlyTheJigsawDownChecked)
{
    LOW_LEVEL_TUNE_PANEL* p = OpenThroughMenu("Tune low-level hardware...");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getTitle(), "Tune low-level hardware");
    EXPECT_EQ(p->pageCount(), 0);
    const std::pair<const char*, int> rows[] = {
        {"useCramp", 30},        {"findHorisontalPlane", 48}, {"findZoom", 66},          {"s_masterGauge", 84},
        {"widthInMeter1", 102},  {"findLeftMaximum", 122},    {"findRightMinimum", 140}, {"findJigsawDown", 158},
    };
    for (const auto& [name, top] : rows) {
        Control* c = p->findControl(name);
        const int at = c ? c->box.top : p->findValueField(name) ? p->findValueField(name)->textBox->box.top : -1;
        EXPECT_EQ(at, top) << name;
        EXPECT_EQ(IsChecked(p, name), std::string(name) == "findJigsawDown") << name;
    }
    EXPECT_EQ(p->findControl("processRun")->box.top, 226);
    LOW_LEVEL_TUNE_PROCESS process(p, nullptr);
    EXPECT_EQ(process.options(), uint32_t(TUNE_RESULTS_TO_ZOOM) | TUNE_USE_REMOVE_CONTOURS | TUNE_FIND_JIGSAW_DOWN);

    // Its system menu: the advanced mode, a separator, the standard items.
    MENU* menu = ShowPopupMenu([](MENU* m, void* panel) { static_cast<LOW_LEVEL_TUNE_PANEL*>(panel)->fillSystemMenu(m); },
                               p, 400, 300);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getItemCount(), 4);
    EXPECT_STREQ(menu->getItem(0)->getText(), "Set advanced mode");
    EXPECT_EQ(dynamic_cast<MENU_ITEM*>(menu->getItem(1)), nullptr) << "the separator";
    EXPECT_STREQ(menu->getItem(2)->getText(), "Close");
    EXPECT_STREQ(menu->getItem(3)->getText(), "Minimize");
    menu->findItem("Set advanced mode")->click();  // no action of its own: the popup closes
    EXPECT_EQ(OpenTunePanels().size(), 1u);
    CloseAllPopupMenus();
    PANEL::destroy(p);
}

TEST_F(LowLevelTune, TheGaugeFieldsAndTheTransformSwitchFollowTheZoomBothWays)
{
    LOW_LEVEL_TUNE_PANEL* p = OpenTunePanel();
    auto* gauge = static_cast<NUMBER_EDIT*>(p->findValueField("widthInMeter1"));
    EXPECT_DOUBLE_EQ(gauge->getValue(), 2.0);  // the zoom's first gauge
    ASSERT_TRUE(SetZoomValueDouble(32, 32));
    EXPECT_DOUBLE_EQ(gauge->getValue(), 32);
    gauge->setText("4.5");
    gauge->fireCallback();
    EXPECT_DOUBLE_EQ(zoomValue(32), 4.5);

    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    ASSERT_NE(zoom, nullptr);
    const int none = 0;
    zoom->setValue(23, PROPERTY_INT, &none);
    EXPECT_FALSE(static_cast<WIDGET*>(p->findControl("usePhotoTransformation"))->isEnabled());
    zoom->release();

    static_cast<NUMBER_EDIT*>(p->findValueField("devVol"))->setValue(0.25);
    static_cast<INT_SLIDER*>(p->findValueField("planePosition"))->setValue(2);
    PROPERTY_SET* settings = MakeHolderSearchSettings(p);
    double dev = 0;
    int position = 0;
    settings->getValue(15, PROPERTY_DOUBLE, &dev);
    settings->getValue(27, PROPERTY_INT, &position);
    EXPECT_DOUBLE_EQ(dev, 0.25);
    EXPECT_EQ(position, 2);
    settings->release();
    PANEL::destroy(p);
}

// A photo view whose frame flags (10 shown, 26 the second frame) the
// panels' buttons set.
class FrameScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (id != SCENE_VALUE_FRAME1 && id != SCENE_VALUE_FRAME2)
            return SCENE_PANEL::getValue(id, type, buffer);
        *static_cast<int*>(buffer) = flags[id];
        return 0;
    }
    int setValue(int id, int type, void* buffer) override
    {
        if (id != SCENE_VALUE_FRAME1 && id != SCENE_VALUE_FRAME2)
            return SCENE_PANEL::setValue(id, type, buffer);
        flags[id] = *static_cast<int*>(buffer);
        return 0;
    }
    void refresh() override { ++refreshes; }
    std::map<int, int> flags{{SCENE_VALUE_FRAME1, 0}, {SCENE_VALUE_FRAME2, 0}};
    int refreshes = 0;
};

int gGridTransformations = 0;
int CountGridTransformation(void*)
{
    ++gGridTransformations;
    return 1;
}

// "Frame" shows the zoom's frames in the active photo view, then hides
// them while they stand so; with neither zoom nor flip stage checked it
// shows the holder's frame. "Green" toggles the frames; "Make" runs the
// grid transformation.
TEST_F(LowLevelTune, FrameGreenAndMakeActOnTheActivePhotoView)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    ASSERT_NE(zoom, nullptr);
    const int values[12][2] = {{24, 10}, {25, 20}, {26, 30}, {27, 40}, {28, 50}, {29, 60},
                               {30, 70}, {31, 80}, {42, 11}, {43, 21}, {44, 31}, {45, 41}};
    for (const auto& v : values)
        ASSERT_EQ(zoom->setValue(v[0], PROPERTY_INT, &v[1]), 0) << v[0];
    zoom->release();
    const PhotoFrameSettings frames = *GetPhotoFrameSettings();
    FrameScene scene;
    SetCurrentObject(&scene);
    auto* full = new LOW_LEVEL_TUNE_PANEL();
    Control* frame = full->findControl("setYellowFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->box.left, 172);
    EXPECT_EQ(frame->box.top, 206);
    EXPECT_EQ(frame->width(), 76);
    const auto pixels = [](void (*get)(int*, int*, int*, int*)) {
        std::vector<int> p(4);
        get(&p[0], &p[1], &p[2], &p[3]);
        return p;
    };
    static_cast<WIDGET*>(frame)->click();  // "Find vertical flip" is checked
    EXPECT_EQ(pixels(&GetFrame1Pixels), (std::vector<int>{10, 30, 20, 40}));
    EXPECT_EQ(pixels(&GetFrame2Pixels), (std::vector<int>{50, 70, 60, 80}));
    EXPECT_TRUE(FramesMatch(full));
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME1], 1);
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME2], 1);
    EXPECT_EQ(scene.refreshes, 1);
    static_cast<WIDGET*>(frame)->click();
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME1], 0);
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME2], 0);
    static_cast<WIDGET*>(full->findControl("useAutomaticFlip"))->setState(0);
    EXPECT_FALSE(FramesMatch(full));
    static_cast<WIDGET*>(frame)->click();
    EXPECT_EQ(pixels(&GetFrame1Pixels), (std::vector<int>{11, 31, 21, 41}));
    EXPECT_TRUE(FramesMatch(full));
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME1], 1);
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME2], 0);

    TUNE_MARKING_HOOKS hooks = TuneMarkingHooks(), counting = hooks;
    counting.makeGridTransformation = &CountGridTransformation;
    SetTuneMarkingHooks(counting);
    gGridTransformations = 0;
    auto* make = static_cast<WIDGET*>(full->findControl("makePhotoTransformation"));
    ASSERT_NE(make, nullptr);
    make->click();
    EXPECT_EQ(gGridTransformations, 1);
    SetTuneMarkingHooks(hooks);
    PANEL::destroy(full);

    auto* compact = new LOW_LEVEL_TUNE_PANEL(TUNE_PANEL_MENU_BITS);
    auto* green = static_cast<WIDGET*>(compact->findControl("setGreenFrame"));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->box.left, 172);
    EXPECT_EQ(green->box.top, 226);
    green->click();
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME1], 0);
    green->click();
    EXPECT_EQ(scene.flags[SCENE_VALUE_FRAME1], 1);
    EXPECT_EQ(scene.refreshes, 5);
    PANEL::destroy(compact);
    SetCurrentObject(nullptr);
    *GetPhotoFrameSettings() = frames;
}

}  // namespace
}  // namespace tune_task_test
