// The low-level tuning run on the simulated station: its panel's check
// boxes choose the stages, its dialogs are answered by clicking their
// buttons, and what is set lands in the current zoom.

#include "TuneTaskSupport.h"

#include "Device/StationTables.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/StationSettings.h"
#include "document/PropertySet.h"
#include "mainlib/BusyCursor.h"
#include "report/Sounds.h"
#include "ui/station/LowLevelTune.h"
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
    EXPECT_EQ(process->options(), TUNE_RESULTS_TO_ZOOM | TUNE_USE_REMOVE_CONTOURS);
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

}  // namespace
}  // namespace tune_task_test
