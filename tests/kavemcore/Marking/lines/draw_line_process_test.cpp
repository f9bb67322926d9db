// The draw-line process, the line drawer's engine preparations, the
// laser readiness and the safe laser switch on the simulated station: the
// beam is read back from the station's gate record.

#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/DrawLineProcess.h"

#include "LineTestSupport.h"
#include "StationTestSupport.h"
#include "LoopTestSupport.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "Device/DrawLineTemplate.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/SafeLaserSwitch.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineDrawer.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/Bitmap8.h"
#include "document/PropertySet.h"
#include "Marking/process/ProcessValues.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/SystemServices.h"
#include "mainlib/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace draw_line_process_test {

// These two ids go to setData and getData of the engine system. The first plants an Rx encoder
// deviation, the second reads back one gate interval by its index.
constexpr int kInjectDeviation = 0x7F000002;  // the simulated station's test values
constexpr int kGateRecord = 0x7F000004;

// Tests append further settings such as Speed= or TimeScale= straight to this text, so its last
// line must keep its line break. The work areas matter as well: a line whose motor targets fall
// outside them does not count as reachable.
const char kMotors[] =
    "Rx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRy.Converter= 0 0.01 0\nRy.WorkArea= -90 90\n"
    "Ox.Converter= 0 0.0001 0\nOx.WorkArea= -20 20\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -20 20\n"
    "Oz.Converter= 0 0.0001 0\nOz.WorkArea= -20 20\n";

using line_test::Printed;

// The process's lines to burn that the station's standard head reaches
// at both ends.
int ReachableLines(DRAW_LINE_PROCESS& process)
{
    // The count uses its own head but the process's working frame, so it tells in advance what the
    // run should burn without moving a motor.
    LINE_MOTION_DEVICE head;
    const BASIS frame = process.drawer.workingFrame();
    int reachable = 0;
    for (int s = 0; s < process.lines.count(); ++s)
        for (int i = 0; i < process.lines.set(s)->lines.getCount(); ++i) {
            const auto& line = *static_cast<const BURN_LINE*>(process.lines.set(s)->lines.get(i));
            MotorTarget t[LINE_TARGETS];
            int n = 0;
            // The sum grows by 1 when bit 0 of the flags is clear and the head solves both ends.
            // The chain stops at the first failure, so a flagged line is not solved at all. Both
            // solve calls reuse t and n, as only their success matters here.
            reachable +=
                !(line.flags & 1) &&
                head.solve(t, &n, LINE_TARGETS, line.beamDirection, line.surfaceNormal, line.start, frame, true) &&
                head.solve(t, &n, LINE_TARGETS, line.beamDirection, line.surfaceNormal, line.end, frame, true);
        }
    return reachable;
}

// Adds to the simulated station the two ways these tests run a process: plainly on a worker, or
// with a count of the gate intervals against the lines the head can reach.
class Station : public line_test::SimStation {
protected:
    // Runs the process on a worker, as the draw-line page does, the test
    // thread serving the main thread meanwhile.
    static void RunOnWorker(DRAW_LINE_PROCESS& process)
    {
        // Set by the worker as its last step and read by the test thread, hence atomic.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            process.run();
            done = true;
        });
        // The test thread must keep serving until the worker has finished. Joining straight away
        // would block the very thread that the worker's calls to the main thread wait for.
        while (!done)
            Settle(1);
        worker.join();
    }
    // Runs the process: one gate interval per reachable line, then "Line
    // process complete".
    void BurnsEachReachableLineOnce(DRAW_LINE_PROCESS& process)
    {
        // Counted before the run, while the lines and the working frame are as the process
        // prepared them.
        const int reachable = ReachableLines(process);
        // Without this check a setup in which nothing is reachable would pass as 0 intervals for 0
        // lines. The assertion leaves only this helper, and the calling test goes on to its end.
        ASSERT_GT(reachable, 0);
        // The station's gate count is cumulative, so the tests compare the difference over the run
        // and not the total.
        const int before = Gates();
        RunOnWorker(process);
        RunUntilIdle();
        // The terminal texts are joined only to be shown if the gate count is wrong, since they
        // tell which lines were refused.
        std::string printed;
        for (const std::string& text : loop_test::TerminalTexts())
            printed += text;
        EXPECT_EQ(Gates() - before, reachable) << printed;
        EXPECT_TRUE(Printed("Line process complete"));
    }
};

using line_test::AddSet;
using line_test::BeamLine;

TEST_F(Station, EachBurnedLineIsOneGateIntervalAndTheRunCompletes)
{
    load(std::string(kMotors) + "Speed= 200\n");
    DRAW_LINE_PROCESS process(nullptr, false, true);
    // Three lines in two sets, the second of them with flag 1. That one is skipped, so 3 - 1 = 2
    // gate intervals are expected.
    AddSet(process.lines, {BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0.5, 0)), BeamLine(DEVORU(0, 1, 0), DEVORU(0, 1, 0.5), 1)});
    AddSet(process.lines, {BeamLine(DEVORU(0, -1, 0), DEVORU(0, -1, 0.4))});
    const int before = Gates();
    RunOnWorker(process);
    RunUntilIdle();
    EXPECT_EQ(Gates() - before, 2);
    EXPECT_EQ(Output(6), 1) << "closed at the end";
    EXPECT_TRUE(Printed("Line process complete"));
    for (int i = before; i < Gates(); ++i) {
        // The slot for the interval's index goes in as record[0], and the rest starts at -1. If
        // the station left the record untouched, record[1] would be -1 against an index of 0 or
        // more, and the check for a closed interval would fail.
        std::vector<double> record(2 + 15 * 64, -1);
        record[0] = i;
        ASSERT_EQ(GetEngineSystem()->getData(kGateRecord, record.data(), static_cast<int>(record.size() * 8)), 0);
        EXPECT_GE(record[1], record[0]) << "closed";
    }
}

// A device of the station's standard head that records the lights and
// the drawing value at every move.
struct RecordingDevice : LINE_MOTION_DEVICE {
    std::vector<std::vector<int>> seen;
    int stopAt = -1;
    int questions = 0;
    // The state is sampled before the move is passed on to the real head, so each row shows what
    // held when that move began. The row is the drawing value followed by outputs 1, 2 and 3.
    bool moveTo(const MotorTarget* list, int count) override
    {
        int drawing = -1;
        GetEngineSystem()->getData(ENGINE_DATA_DRAWING, &drawing, sizeof drawing);
        std::vector<int> row{drawing};
        for (int item = 1; item <= 3; ++item) {
            int v = -1;
            EngineGetValues(item, &v);
            row.push_back(v);
        }
        seen.push_back(row);
        return LINE_MOTION_DEVICE::moveTo(list, count);
    }
    // The count starts at 1 with the first question, so a stopAt of -1 never matches and the
    // drawing runs to its end. With 150 the 150th question alone is answered with 1, the stop.
    int progress(double) override { return ++questions == stopAt ? 1 : 0; }
};

TEST_F(Station, LightsAreDimmedWhileDrawingAndComeBackAlsoAfterAStop)
{
    load(kMotors);
    for (int stopAt : {-1, 150}) {
        SCOPED_TRACE(stopAt);
        // The outputs are set anew in each round, so the second round does not depend on the first
        // having restored them.
        ASSERT_TRUE(EngineSetValue(1, 300));
        ASSERT_TRUE(EngineSetValue(2, 45));
        ASSERT_TRUE(EngineSetValue(3, 256));
        LINE_DRAWER drawer;
        RecordingDevice device;
        device.stopAt = stopAt;
        LINE_SET_LIST list;
        AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0.3, 0.2)), BeamLine(DEVORU(0, 1, 0), DEVORU(0, 1, 0.5))});
        drawer.drawAll(list, device);
        ASSERT_GT(device.seen.size(), 1u);
        // Every move of the lines; without the stop the last one goes back
        // home after the drawing value was cleared.
        const size_t lineMoves = stopAt < 0 ? device.seen.size() - 1 : device.seen.size();
        // While drawing, the values lack their 256 part: 300 becomes 300 - 256 = 44, 45 has none
        // and stays, and 256 becomes 0. The leading 1 is the drawing value.
        for (size_t i = 0; i < lineMoves; ++i)
            EXPECT_EQ(device.seen[i], (std::vector<int>{1, 44, 45, 0})) << i;
        // On the way home the drawing value is already 0 but the lights are still dimmed. They
        // come back only after that move, which is why the full values are checked on the outputs
        // below and not in a row.
        if (stopAt < 0) {
            EXPECT_EQ(device.seen.back(), (std::vector<int>{0, 44, 45, 0}));
        }
        EXPECT_EQ(Output(1), 300);
        EXPECT_EQ(Output(2), 45);
        EXPECT_EQ(Output(3), 256);
        int drawing = -1;
        GetEngineSystem()->getData(ENGINE_DATA_DRAWING, &drawing, sizeof drawing);
        EXPECT_EQ(drawing, 0);
    }
}

TEST_F(Station, ARefusedApproachIsReportedAndTheNextLineBurns)
{
    // The zone forbids Oy from 0.8 to 20. The first line at y = -1 needs Oy = 1 and is refused;
    // the second runs from y = 0 to 0.5, which is Oy 0 to -0.5, and stays clear of it.
    load(std::string(kMotors) + "Speed= 200\n", "Zone: Holder 2\n Oy 0.8 20\nEnd\n");
    DRAW_LINE_PROCESS process(nullptr, false, false);
    // Oy is -y: the first line lies in the forbidden zone.
    AddSet(process.lines, {BeamLine(DEVORU(0, -1, 0), DEVORU(0, -1, 0.5)), BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0.5, 0))});
    const int before = Gates();
    RunOnWorker(process);
    RunUntilIdle();
    const std::vector<std::string> texts = loop_test::TerminalTexts();
    bool report = false;
    // The report is three texts in a row: the heading, the From text and the To text. The bound is
    // written as i + 2 < size() because size() - 2 would wrap around with fewer than two texts.
    for (size_t i = 0; i + 2 < texts.size(); ++i)
        if (texts[i] == "Do not draw line due to restrictions:")
            report = texts[i + 1].find("From:") != std::string::npos &&  // the terminal shows the tab as spaces
                     texts[i + 1].find("Oy: 1.000") != std::string::npos && texts[i + 2].find("To:") != std::string::npos;
    EXPECT_TRUE(report);
    EXPECT_EQ(Gates() - before, 1) << "the second line burned";
}

TEST_F(Station, ALateMoveClosesTheGateUntilItArrives)
{
    // An engine second is 10 ms: the move of 300 s arrives 60 s after the
    // second time-out, a margin that holds on a loaded machine.
    load("TimeScale= 100\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 1\n");
    DRAW_LINE_PROCESS process(nullptr, false, false);
    // The gate is opened by hand, without drawing a line, so that a closing during the move can be
    // seen on output 6.
    process.laserOn(nullptr, 0, nullptr, 0);
    Settle(20);
    // On output 6 these tests read 257 as the open gate and 1 as the closed one.
    EXPECT_EQ(Output(6), 257);
    // The move on a worker, the test thread serving the main thread.
    double rx = 0;
    ASSERT_TRUE(EngineGetPosition(1, &rx));
    // At Rx.Speed 1 a way of 300 takes 300 engine seconds, which is 3 s of real time at this time
    // scale. The target is relative to the current position, so the length of the move does not
    // depend on where Rx stands.
    const MotorTarget far = {1, rx + 300};
    std::atomic<bool> done{false};
    bool moved = false;
    std::thread mover([&] {
        moved = process.moveTo(&far, 1);
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    bool closedMeanwhile = false;
    while (!done) {
        Settle(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The time-outs fall at 120 and 240 engine seconds, so at 1200 and 2400 ms. The window
        // from 1500 to 2200 ms lies between them with room on both sides, so a gate found closed
        // here was closed by the first one.
        if (ms > 1500 && ms < 2200 && Output(6) == 1)
            closedMeanwhile = true;  // after the first 120 engine seconds
    }
    mover.join();
    RunUntilIdle();
    EXPECT_TRUE(moved);
    EXPECT_TRUE(closedMeanwhile) << "closed at the first time-out";
    Settle(20);
    EXPECT_EQ(Output(6), 257) << "open again on arrival";
    process.laserOff();
    EXPECT_TRUE(Printed("Laser burning. Motor system could not reach position during 120 sec."));
    EXPECT_TRUE(Printed("Laser burning. Motor system could not reach position during next 120 sec. SYSTEM LOCKED."));
    bool elapsed = false;
    for (const std::string& text : loop_test::TerminalTexts()) {
        double seconds = 0;
        // The time is in engine seconds and should be near 300. The upper bound is loose because 1
        // ms of delay on the machine already counts as 0.1 engine second.
        if (std::sscanf(text.c_str(), "Laser burning. Motor system reach position!!! Elapsed time %lf.", &seconds) == 1)
            elapsed = seconds >= 295 && seconds < 350;
    }
    EXPECT_TRUE(elapsed);
}

TEST_F(Station, AStopEndsTheWatchdogsWait)
{
    load("TimeScale= 1000\nStall= 1\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\n");
    DRAW_LINE_PROCESS process(nullptr, false, false);
    const MotorTarget far = {1, 250};
    std::thread stop([&] {
        // An engine second is 1 ms here, so the stop comes about 300 engine seconds into the move,
        // after both time-outs of 120 s. The wait must still notice the stop then and make moveTo
        // return false.
        SleepMs(300);
        process.requestStop();
    });
    EXPECT_FALSE(process.moveTo(&far, 1));
    stop.join();
}

TEST_F(Station, AnRxDeviationIsCorrectedByATurn)
{
    load(kMotors);
    DRAW_LINE_PROCESS process(nullptr, false, false);
    const ENGINE_ENCODER_RECORD deviation = {20, 1, 0, 2.5};
    // The first member repeats the record's size in bytes, the same 20 that is passed to setData.
    // The last member is the deviation in degrees that the messages below quote.
    ASSERT_EQ(GetEngineSystem()->setData(kInjectDeviation, &deviation, 20), 0);
    process.checkEncodersAndCover();
    EXPECT_TRUE(Printed("Draw line process found error in Rx encoder: 2.5 degrees. Try to correct..."));
    EXPECT_TRUE(Printed("Rotate Rx around 360 degrees"));
    EXPECT_TRUE(Printed("Error on Motor Rx was corrected."));
    // A corrected deviation must leave neither flag behind, or the process would not go on
    // drawing.
    EXPECT_EQ(process.flags() & (DRAW_STOP | DRAW_SUSPENDED), 0u);
}

// A deviation no re-sync corrects (the station's stuck flag) stops the
// run with its error, the gate closed.
TEST_F(Station, AnUncorrectableRxDeviationStopsTheRun)
{
    // Goes into the record's third member, where the correctable deviation of the test above has
    // 0.
    constexpr int kStuck = 2;
    load(std::string(kMotors) + "Speed= 2000\n");
    DRAW_LINE_PROCESS process(nullptr, false, false);
    AddSet(process.lines, {BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0.5, 0)), BeamLine(DEVORU(0, -1, 0), DEVORU(0, -1, 0.4))});
    const ENGINE_ENCODER_RECORD deviation = {20, 1, kStuck, 2.5};
    ASSERT_EQ(GetEngineSystem()->setData(kInjectDeviation, &deviation, 20), 0);
    const int before = Gates();
    RunOnWorker(process);
    RunUntilIdle();
    EXPECT_TRUE(Printed("Rotate Rx around 360 degrees"));
    EXPECT_TRUE(Printed("Draw line process cannot correct 2.5 degrees on motor Rx. Process stopped."));
    EXPECT_FALSE(Printed("Error on Motor Rx was corrected."));
    EXPECT_NE(process.flags() & DRAW_STOP, 0u);
    // Both lines could otherwise burn, so 0 intervals shows that the encoder check comes before
    // the first opening of the gate.
    EXPECT_EQ(Gates() - before, 0);
    EXPECT_NE(Output(6), 257) << "never opened";
    // The closing message is printed for a stopped run too, so it does not tell whether the lines
    // were burned.
    EXPECT_TRUE(Printed("Line process complete"));
}

// Tests compare this count with one taken earlier, as other boxes may be open already.
int OpenBoxes()
{
    int n = 0;
    // Held for the whole walk, so the panel list cannot change under the link being followed.
    LINK_LOCK hold;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        n += dynamic_cast<MESSAGE_BOX*>(link->target()) != nullptr;
    return n;
}


// Mode 3 on a test marking panel's layer: one gate interval per line the
// station's head can reach.
TEST_F(Station, TheLayersLinesBurnOneGateIntervalEach)
{
    load(std::string(kMotors) + "Speed= 2000\n");
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    const int on = 1, off = 0;
    ASSERT_EQ(panel->processValues()->setValue(lmLayer_Middle, PROPERTY_INT, &on), 0);
    ASSERT_EQ(panel->processValues()->setValue(lmLayer_Both, PROPERTY_INT, &off), 0);
    line_test::Rough rough(MakeBoxPolyhedron(DEVORU(-2, -2, -1), DEVORU(2, 2, 1)));
    OBJECT_LAYER layer(rough.figure.get());
    // The plane holds the points with normal | p + d = 0, so these two lie at x = -0.2 and x =
    // -0.4, both inside the box.
    layer.setPlane1(PLANE(DEVORU(1, 0, 0), 0.2));
    layer.setPlane2(PLANE(DEVORU(1, 0, 0), 0.4));
    panel->layerSelector()->setObject(&layer);
    // The lines are collected in the constructor. The options and the selected layer must
    // therefore be set before this line; a later change would not reach this process.
    DRAW_LINE_PROCESS process(panel.get(), true, false);
    ASSERT_EQ(process.lines.count(), 1);
    BurnsEachReachableLineOnce(process);
}

// Mode 0 on a test marking panel: without the draw-line page there is no
// template field, so the template's lines of the panel's sample marking
// (a brilliant in a box rough) are added as mode 0 adds them, then burned.
TEST_F(Station, ASampleMarkingsLinesBurnOneGateIntervalEach)
{
    load(std::string(kMotors) + "Speed= 2000\n");
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    line_test::Rough rough(MakeBoxPolyhedron(DEVORU(-2, -2, -1), DEVORU(2, 2, 1)));
    ASSERT_EQ(panel->setFieldObject("model3Object", rough.figure.get()), 0);
    MARKING sample;
    auto* diamond = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    diamond->placement = BASIS(getIdentitySpin(), DEVORU(0, 0, 0.1), 0.3, 7);
    sample.addDiamond(diamond);
    ASSERT_NE(panel->addSolution(&sample, 0, 0), 0);
    ASSERT_NE(panel->currentMarking(), nullptr);

    DRAW_LINE_PROCESS process(panel.get(), false, false);
    process.collectLines(0);
    EXPECT_TRUE(Printed("System could not find 'Draw line template'."));
    // The model and the marking were found, so the missing template alone is why no line was
    // added.
    EXPECT_FALSE(Printed("System could not find model for burning line."));
    EXPECT_FALSE(Printed("System could not find marking for burning line."));
    EXPECT_EQ(process.lines.count(), 0);

    DRAW_LINE_TEMPLATE record;
    COUNTED_CALLBACK_LIST* values = record.runtimeObject();
    const int on = 1;
    for (int id : {2, 6})  // the culet form and the table plane
        ASSERT_EQ(values->setValue(id, PROPERTY_INT, &on), 0);
    // The values are released once the options are set; the record itself is used on the next
    // line.
    values->release();
    process.addMarkingLines(*panel->currentMarking(), *rough.figure, record);
    ASSERT_GT(process.lines.count(), 0);
    BurnsEachReachableLineOnce(process);
}

TEST_F(Station, TheRestrictionsBoxOpensOncePerProcessAndClosesWithIt)
{
    load(std::string(kMotors) + "Restriction1= Keep the holder clear\n");
    const int before = OpenBoxes();
    {
        DRAW_LINE_PROCESS process(nullptr, false, false);
        EXPECT_EQ(OpenBoxes(), before + 1);
        process.checkEncodersAndCover();
        EXPECT_EQ(OpenBoxes(), before + 1);
    }
    // The box is gone from the panel list only after the main thread has handled its closing, so
    // the count must wait for that.
    RunUntilIdle();
    EXPECT_EQ(OpenBoxes(), before);
}

TEST_F(Station, OptionThirtySevenLeavesTheRxEncoderAlone)
{
    load(kMotors);
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    const int on = 1;
    // Must be set before the check below, which would otherwise turn Rx to correct the same
    // deviation of 2.5 degrees.
    ASSERT_EQ(panel->processValues()->setValue(37, PROPERTY_INT, &on), 0);
    DRAW_LINE_PROCESS process(panel.get(), false, false);
    const ENGINE_ENCODER_RECORD deviation = {20, 1, 0, 2.5};
    ASSERT_EQ(GetEngineSystem()->setData(kInjectDeviation, &deviation, 20), 0);
    process.checkEncodersAndCover();
    EXPECT_FALSE(Printed("Draw line process found error in Rx encoder"));
    EXPECT_EQ(process.flags() & DRAW_SUSPENDED, 0u);
    EXPECT_EQ(process.progress(0.5), 0);
}

TEST_F(Station, AnOpenCoverSuspendsWithTheGateClosed)
{
    load(kMotors);
    DRAW_LINE_PROCESS process(nullptr, false, false);
    process.laserOn(nullptr, 0, nullptr, 0);
    Settle(20);
    ASSERT_EQ(Output(6), 257);
    const int before = OpenBoxes();
    ASSERT_TRUE(EngineSetValue(12, 1));
    // The answers of progress seen here are 0 to go on, 101 while suspended and 1 after a stop.
    // The open cover is noticed by this question itself, before checkEncodersAndCover has run.
    EXPECT_EQ(process.progress(0.5), 101);
    Settle(20);
    EXPECT_EQ(Output(6), 1) << "closed within one question";
    process.checkEncodersAndCover();
    EXPECT_NE(process.flags() & DRAW_SUSPENDED, 0u);
    EXPECT_EQ(process.progress(0.5), 101);
    process.checkEncodersAndCover();
    EXPECT_EQ(OpenBoxes(), before + 1) << "the cover box once";
    ASSERT_TRUE(EngineSetValue(12, 0));
    process.checkEncodersAndCover();
    RunUntilIdle();
    EXPECT_EQ(OpenBoxes(), before) << "closed with the cover";
    EXPECT_EQ(process.flags() & DRAW_SUSPENDED, 0u);
    EXPECT_EQ(process.progress(0.5), 0);
    // Closing the cover lifts the suspension but does not reopen the gate; that is left to a new
    // laserOn.
    EXPECT_EQ(Output(6), 1) << "resumes closed";
    process.requestStop();
    EXPECT_EQ(process.progress(0.5), 1);
}

// A host that records what it would show, without waiting.
struct RecordingHost : MESSAGE_HOST {
    // Both calls add to shown, but only showTimed adds to timeouts, so the two lists need not
    // share indices. The test clears shown alone, and timeouts[0] remains the first timed message
    // this host received.
    std::vector<std::string> shown;
    std::vector<int> timeouts;
    void showTimed(const char* title, const char* text, int timeoutMs) override
    {
        shown.push_back(std::string(title) + " / " + text);
        timeouts.push_back(timeoutMs);
    }
    int ask(const char* title, const char* text, int, const char* const*) override
    {
        shown.push_back(std::string(title) + " / " + text);
        return 0;
    }
};

TEST_F(Station, TheLaserIsReadyWithTheDoorClosedOnceEachOutputWarmedUp)
{
    load(std::string(kMotors) + "WarmUp9= 2\nWarmUp10= 2\nWarmUp5= 2\n");
    SwitchOff();
    ASSERT_TRUE(EngineSetValue(12, 1));
    // Without a host the open door is answered with 1000 and no message; with a host the answer is
    // 1 and the warning is shown.
    EXPECT_EQ(WaitLaserReady(nullptr), 1000);
    EXPECT_LT(Output(9), 256) << "nothing switched";
    RecordingHost host;
    EXPECT_EQ(WaitLaserReady(&host), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].rfind("Warning ! / Laser marking process can't work when the door is open.", 0), 0u);
    ASSERT_TRUE(EngineSetValue(12, 0));

    host.shown.clear();
    // The host returns at once instead of waiting the 2 s, so the output is still cold and the
    // answer stays positive.
    EXPECT_GT(WaitLaserReady(&host), 0) << "closed early: still warming";
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "Warm-up Laser / Waiting for warming up marking laser (Power Supply).");
    EXPECT_NEAR(host.timeouts[0], 2000, 5);
    EXPECT_EQ(Output(9), 257);
    EXPECT_LT(Output(10), 256) << "the next only once this one is warm";
}

TEST_F(Station, RepeatedReadinessCallsSwitchTheOutputsInTurn)
{
    load(std::string(kMotors) + "TimeScale= 100\nWarmUp9= 2\nWarmUp10= 2\nWarmUp5= 2\n");
    SwitchOff();
    std::vector<int> order;
    double answer = 0;
    // A positive answer means not ready yet. Each warm-up of 2 engine seconds lasts 20 ms, so
    // about 60 ms are needed in all, and the limit of 2000 rounds only keeps a failure from
    // looping forever.
    for (int round = 0; round < 2000 && (answer = WaitLaserReady(nullptr)) > 0; ++round) {
        // An output is noted the first time it is seen switched on, so order holds no duplicates.
        for (int item : {9, 10, 5})
            if (Output(item) >= 256 && std::find(order.begin(), order.end(), item) == order.end())
                order.push_back(item);
        Settle(2);
    }
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(order, (std::vector<int>{9, 10, 5}));
}

TEST_F(Station, TheSafeSwitchOpensAfterThePauseAndReleaseCloses)
{
    load(kMotors);
    pause_[0] = 0.2;
    auto* laser = new SAFE_LASER_SWITCH();
    laser->on();
    // The pause is 0.2 s: 50 ms after on() the gate must still be closed, and 350 ms after it the
    // opening is due.
    Settle(50);
    EXPECT_NE(Output(6), 257) << "not before the pause";
    Settle(300);
    EXPECT_EQ(Output(6), 257);
    laser->off();
    Settle(20);
    EXPECT_EQ(Output(6), 1);
    laser->on();
    laser->off();  // a close drops the opening still waiting
    // Longer than the pause, so an opening that had not been dropped would show by now.
    Settle(300);
    EXPECT_EQ(Output(6), 1);
    // Without a pause the switching is done when the call returns: a burn
    // shorter than the worker's wake-up still opens the gate.
    pause_[0] = 0;
    laser->on();
    EXPECT_EQ(Output(6), 257);
    laser->off();
    EXPECT_EQ(Output(6), 1);
    laser->on();
    Settle(300);
    // The gate is open at this point, so the closing comes from release itself. The object is
    // given up here and must not be used afterwards.
    laser->release();
    EXPECT_EQ(Output(6), 1);
}

}  // namespace draw_line_process_test

namespace draw_line_process_test {

// Mode 3 on a test marking panel: the layer chosen in its selector.
class LayerLines : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        panel_.reset(NewMarkingOutPanel());
        LinkObjects(&PanelList, panel_.get());
    }
    void TearDown() override
    {
        // The panel goes before the base class tears down the engine, the reverse of the order in
        // SetUp.
        panel_.reset();
        EngineTest::TearDown();
    }
    // Takes effect on a process built afterwards. A failed assertion leaves this helper only, not
    // the test.
    void option(int id, int value) { ASSERT_EQ(panel_->processValues()->setValue(id, PROPERTY_INT, &value), 0); }
    std::unique_ptr<MarkingOutPanel> panel_;
};

TEST_F(LayerLines, TheOptionsPickTheMiddleAndBothPlanes)
{
    line_test::Rough rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)));
    OBJECT_LAYER layer(rough.figure.get());
    layer.setPlane1(PLANE(DEVORU(0, 0, 1), 1));  // z = -1
    layer.setPlane2(PLANE(DEVORU(0, 0, 1), 2));  // z = -2
    ASSERT_NE(panel_->layerSelector(), nullptr);
    panel_->layerSelector()->setObject(&layer);

    option(lmLayer_Middle, 0);
    option(lmLayer_Both, 0);
    DRAW_LINE_PROCESS none(panel_.get(), true, false);
    EXPECT_EQ(none.lines.count(), 0);
    EXPECT_FALSE(Printed("Not found layer")) << "no options: nothing asked, no error";

    option(lmLayer_Middle, 1);
    option(lmLayer_Both, 1);
    DRAW_LINE_PROCESS both(panel_.get(), true, false);
    // The middle comes first, then plane 1 and plane 2: (-1 - 2) / 2 = -1.5, -1 and -2. The start
    // of a set's first line is enough to tell its height, as the planes are horizontal.
    ASSERT_EQ(both.lines.count(), 3);
    const double heights[] = {-1.5, -1, -2};
    for (int s = 0; s < 3; ++s) {
        ASSERT_GT(both.lines.set(s)->lines.getCount(), 0) << s;
        EXPECT_NEAR(static_cast<BURN_LINE*>(both.lines.set(s)->lines.get(0))->start.z, heights[s], 1e-9) << s;
    }
    // A horizontal cut through the box is a square, hence four lines.
    EXPECT_TRUE(Printed("Make plane with 4 lines"));

    // With the options still on, a missing layer is an error that gets printed, unlike the silent
    // case with both options off.
    panel_->layerSelector()->setObject(nullptr);
    DRAW_LINE_PROCESS missing(panel_.get(), true, false);
    EXPECT_EQ(missing.lines.count(), 0);
    EXPECT_TRUE(Printed("Not found layer for burning line"));
}

// The figures named "Lines" on the figure list.
std::vector<POLYHEDRON_ENTRY*> LinesFigures()
{
    std::vector<POLYHEDRON_ENTRY*> found;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = FiguresRoot.firstLink(); link; link = link->next()) {
        auto* figure = dynamic_cast<POLYHEDRON_ENTRY*>(link->target());
        // The name may be null and is tested before the string is built from it.
        if (figure && figure->getName() && std::string(figure->getName()) == "Lines")
            found.push_back(figure);
    }
    return found;
}

TEST(LinesFigure, EveryLineIsAnEdgeAndAFlaggedOneIsRed)
{
    LINE_SET_LIST lines;
    // The lines lie at y = 0, 1 and 2, so a vertex's y tells which line it belongs to. They carry
    // the flags 0x404, 1 and 0, one for each colour case.
    AddSet(lines, {BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0), 0x404)});
    AddSet(lines, {BeamLine(DEVORU(0, 1, 0), DEVORU(1, 1, 0), 1), BeamLine(DEVORU(0, 2, 0), DEVORU(1, 2, 0))});
    std::unique_ptr<POLYHEDRON_ENTRY> figure(ShowLinesFigure(lines));
    ASSERT_NE(figure, nullptr);
    EXPECT_STREQ(figure->getName(), "Lines");
    const POLYHEDRON& body = *figure->model;
    ASSERT_EQ(body.vertexCount, 6);
    ASSERT_EQ(body.boneCount, 3);
    ASSERT_EQ(body.sideCount, 3);
    const int red = NearestPaletteIndex(255, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const POLY_BONE& bone = body.bones[i];
        // Each line has two vertices of its own, 2n and 2n + 1, so half the first index is the
        // line's number, whatever the order of the bones.
        const int line = bone.first / 2;
        EXPECT_EQ(bone.second, bone.first + 1) << i;
        EXPECT_EQ(body.vertices[bone.first].y, line) << i;
        // The others in their category's colour: line 0 device restricted,
        // line 2 regular.
        const int colour = line == 1 ? red : static_cast<int>(LineCategoryColour(line == 0 ? 0x404 : 0) & 0xFF);
        EXPECT_EQ(figure->placed->boneMark(i), colour) << i;
        EXPECT_EQ(body.sides[line].plane.normal.x, 1) << "the beam is the face's normal";
    }
    // Sides are numbered like the lines across the sets, so side 1 is the line with flag 1.
    EXPECT_EQ(figure->placed->sideColour(1), red);
    EXPECT_EQ(figure->placed->sideColour(0), static_cast<int>(LineCategoryColour(0x404) & 0xFF));
    EXPECT_EQ(figure->placed->sideColour(2), static_cast<int>(LineCategoryColour(0) & 0xFF));
}

// Option 42 on the layer's lines: the process leaves the figure on the
// figure list, one edge per line.
TEST_F(LayerLines, OptionFortyTwoShowsTheLinesAsAFigure)
{
    line_test::Rough rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)));
    OBJECT_LAYER layer(rough.figure.get());
    layer.setPlane1(PLANE(DEVORU(0, 0, 1), 1));
    layer.setPlane2(PLANE(DEVORU(0, 0, 1), 2));
    panel_->layerSelector()->setObject(&layer);
    option(lmLayer_Middle, 1);
    option(lmLayer_Both, 0);
    option(42, 0);
    { DRAW_LINE_PROCESS quiet(panel_.get(), true, false); }
    // Checked with the option off first, so the one figure found later must come from the second
    // process.
    EXPECT_TRUE(LinesFigures().empty());
    option(42, 1);
    DRAW_LINE_PROCESS process(panel_.get(), true, false);
    const std::vector<POLYHEDRON_ENTRY*> shown = LinesFigures();
    ASSERT_EQ(shown.size(), 1u);
    // The figure is not deleted with the process; the test takes it over so that it leaves the
    // figure list at the end.
    std::unique_ptr<POLYHEDRON_ENTRY> figure(shown.front());
    ASSERT_EQ(process.lines.count(), 1);
    EXPECT_EQ(figure->model->boneCount, process.lines.set(0)->lines.getCount());
}

}  // namespace draw_line_process_test
