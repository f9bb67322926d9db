// The vertical flip task on the simulated station: a standing cylinder
// photographed over two half-turns of motor 1 gives the axis's offset, the
// station's axis line and, when asked, the shaft-beat table; the marking
// contours alone take no photo; a failing step ends the task with its
// message.

#include "TuneTaskSupport.h"

#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "ui/station/VerticalFlipTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace tune_task_test {
namespace {

// The moves the engine was asked for.
void RecordMove(const ENGINE_ITEM* targets, int count, void* data)
{
    auto* moves = static_cast<std::vector<std::vector<ENGINE_ITEM>>*>(data);
    moves->emplace_back(targets, targets + count);
}

std::vector<OBJECT*> gMarkingContours;
int gTakersMade = 0;

void CollectTestContours(std::vector<OBJECT*>& out)
{
    out.insert(out.end(), gMarkingContours.begin(), gMarkingContours.end());
}
TUNE_PHOTO_TAKER* CountTaker(int level, int motor)
{
    ++gTakersMade;
    return MakeMarkingPhotoTaker(level, motor);
}

class VerticalFlip : public TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        GetZoomFactor(&zoomFactor_);
        std::memcpy(line_, RegistryValue("CorrectPoint1"), 16);
        std::memcpy(line_ + 2, RegistryValue("CorrectPoint2"), 16);
        AddMotorMoveListener(&RecordMove, &moves);
        options.imagesNumber = 8;
        // The yellow frame's top and bottom rows 200 and 311 (insets 200,
        // 200 of 512): the cylinder below fills both bands.
        const int frame[4] = {51, 200, 51, 200};
        std::copy(frame, frame + 4, options.yellowFrame);
    }
    void TearDown() override
    {
        RemoveMotorMoveListener(&RecordMove, &moves);
        SetZoomFactor(zoomFactor_);
        std::memcpy(RegistryValue("CorrectPoint1"), line_, 16);
        std::memcpy(RegistryValue("CorrectPoint2"), line_ + 2, 16);
        SetShaftBeatTable(nullptr, nullptr, 0);
        gMarkingContours.clear();
        if (tables_) {
            SetZoomSystem(nullptr);
            GetStationTables() = std::move(*tables_);
        }
        TuneTaskTest::TearDown();
    }
    // A cylinder 6 mm across and 8 mm high on the axis, its foot 4 mm below
    // the middle row, with these further camera keys; motor 1 at start.
    void load(const std::string& keys, double start = 0)
    {
        station(TuneMotors(), "Cylinder= 6 8\nZoom= 16\n" + keys);
        // The engine outlives a load: every motor placed.
        const ENGINE_ITEM placed[5] = {{1, start}, {2, 0}, {4, 0}, {5, 0}, {6, -4}};
        ASSERT_TRUE(EngineMove(placed, 5, true, nullptr, nullptr, nullptr));
        moves.clear();
    }
    static std::string terminal()
    {
        std::string all;
        for (const std::string& line : loop_test::TerminalTexts())
            all += line + "\n";
        return all;
    }
    // Empty station tables for the test, put back at its end.
    void zoomTables()
    {
        tables_ = std::make_unique<STATION_TABLES>(std::move(GetStationTables()));
        GetStationTables() = STATION_TABLES{};
    }
    // The axis line's ends (column, row).
    static std::vector<double> axisLine()
    {
        const double* a = static_cast<const double*>(RegistryValue("CorrectPoint1"));
        const double* b = static_cast<const double*>(RegistryValue("CorrectPoint2"));
        return {a[0], a[1], b[0], b[1]};
    }

    TUNE_RUN_OPTIONS options;
    double error = -1;
    uint32_t notFound = 0;
    std::vector<std::vector<ENGINE_ITEM>> moves;

private:
    double zoomFactor_ = 0;
    double line_[4] = {};
    std::unique_ptr<STATION_TABLES> tables_;
};

TEST_F(VerticalFlip, FindsTheAxisOffsetOnAStationWhoseAxisIsOffTheMiddleAndGoesBack)
{
    load("AxisOffset= 1.5", 20);
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    EXPECT_EQ(error, 0.0);
    ASSERT_TRUE(runTask(&task));
    EXPECT_EQ(notFound, 0u);
    // The error is the middle (255.5) less the axis column found.
    EXPECT_NEAR(error, -1.5, 0.05);
    EXPECT_TRUE(reaches(1, 20));
    // Four photos per half-turn, 1.25 degrees apart round 0 and 180.
    ASSERT_EQ(task.records().size(), 8u);
    EXPECT_EQ(task.perHalfTurn(), 4);
    EXPECT_DOUBLE_EQ(task.angleStep(), 1.25);
    EXPECT_NEAR(task.records()[3].angle, 3.75 * std::numbers::pi / 180, 1e-12);
    EXPECT_NEAR(task.records()[4].angle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(task.records()[7].angle, std::numbers::pi + 3.75 * std::numbers::pi / 180, 1e-12);
    // The rows' fitted offsets: the axis line at the column 257 (255.5 +
    // 1.5) from the first band's top line (192) to the last (319).
    const std::vector<double> line = axisLine();
    EXPECT_NEAR(line[0], 257, 0.05);
    EXPECT_EQ(line[1], 192);
    EXPECT_NEAR(line[2], 257, 0.05);
    EXPECT_EQ(line[3], 319);
    // The photos are deleted at the end.
    for (const auto& record : task.records())
        EXPECT_EQ(record.contour, nullptr);
    const std::string out = terminal();
    EXPECT_NE(out.find("Center possible: "), std::string::npos) << out;
    EXPECT_NE(out.find("Sinus answer: "), std::string::npos) << out;
}

TEST_F(VerticalFlip, WithTheShaftBeatThePhotosCoverAFullTurnAndTheTableFollowsTheWobble)
{
    load("AxisOffset= 1.5\nWobble= 2 30");
    options.flags |= TUNE_USE_SHAFT_BEAT | TUNE_USE_ONLY_5_LINES;
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&task));
    EXPECT_DOUBLE_EQ(task.angleStep(), 45);
    ASSERT_EQ(task.records().size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(task.records()[i].angle, i * std::numbers::pi / 4, 1e-12) << i;
    // Over a full turn the wobble averages out.
    EXPECT_NEAR(error, -1.5, 0.05);
    std::vector<double> angles, deviations;
    ASSERT_EQ(GetShaftBeatTable(&angles, &deviations), 8);
    double zoom = 0;
    GetZoomFactor(&zoom);
    // What is left after the section's sinus is the noise of the edges.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(angles[i], i * std::numbers::pi / 4, 1e-12);
        EXPECT_NEAR(deviations[i] * zoom * 256, 0, 0.05) << i;
    }
    // The section's sinus is the wobble: 2 pixels, 30 degrees ahead.
    const std::string out = terminal();
    const size_t at = out.find("Sinus answer: ");
    ASSERT_NE(at, std::string::npos) << out;
    double amplitude = 0, phase = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Sinus answer: %lf * sin (x%lf)", &amplitude, &phase), 2) << out;
    EXPECT_NEAR(amplitude, 2, 0.05);
    EXPECT_NEAR(phase, std::numbers::pi / 6, 0.03);
}

TEST_F(VerticalFlip, TheHolderDeviationHandsTheHoldersEdgesPerPhotoToTheZoomSystem)
{
    zoomTables();
    GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
    GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
    HOLDER_ENTRY& holder = *GetStationTables().holders[0];
    holder.lines = 4;  // the edges at 9 levels, 1 mm round the holder's level
    holder.profile.push_back(std::make_unique<AZIMUTH_SAMPLE>());  // cleared first
    CreateZoomSystem();
    load("AxisOffset= 1.5");
    options.imagesNumber = 4;
    options.flags = TUNE_USE_HOLDER_DEVIATION;  // the photos kept
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&task));
    ASSERT_EQ(task.records().size(), 4u);
    // One record per photo, the old one cleared; each holder level (-1 to
    // 1 mm) with the cylinder's edges less the photo's centre, in the
    // camera model's millimetres: its radius of 122.88 pixels either way.
    const CONTOUR* first = task.records()[0].contour;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->basis(), nullptr);
    const double millimetre = first->basis()->placement.scale / first->halfSize;
    ASSERT_EQ(holder.profile.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const AZIMUTH_SAMPLE& sample = *holder.profile[i];
        EXPECT_NEAR(sample.angle, task.records()[i].angle, 1e-12);
        ASSERT_EQ(sample.leftValues.size(), 9u);
        ASSERT_EQ(sample.rightValues.size(), 9u);
        EXPECT_DOUBLE_EQ(sample.leftLevels.front(), -1);
        EXPECT_DOUBLE_EQ(sample.rightLevels.back(), 1);
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(sample.leftValues[k], -122.88 * millimetre, 0.5 * millimetre) << i << " " << k;
            EXPECT_NEAR(sample.rightValues[k], 122.88 * millimetre, 0.5 * millimetre) << i << " " << k;
        }
    }
    for (const auto& record : task.records())
        delete record.contour;
}

TEST_F(VerticalFlip, AZoomFactorOfNothingGivesNoShaftBeatTableButAnErrorLine)
{
    load("");
    SetZoomFactor(1e-12);
    const double kept[1] = {0.5}, keptAngle[1] = {1};
    SetShaftBeatTable(keptAngle, kept, 1);
    options.imagesNumber = 2;
    options.flags |= TUNE_USE_SHAFT_BEAT;
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&task));
    EXPECT_NEAR(error, 0, 0.05);
    EXPECT_EQ(GetShaftBeatTable(nullptr, nullptr), 1);
    EXPECT_NE(terminal().find("too small"), std::string::npos) << terminal();
}

TEST_F(VerticalFlip, NoRowFoundSetsBitZeroAndTheErrorIsTheMiddle)
{
    // Both bands of the yellow frame above and below the cylinder.
    load("");
    options.yellowFrame[1] = options.yellowFrame[3] = 30;
    options.imagesNumber = 1;
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&task));
    EXPECT_EQ(task.perHalfTurn(), 1);
    EXPECT_EQ(task.records().size(), 2u);
    EXPECT_EQ(notFound, 1u);
    EXPECT_EQ(error, 255.5);
}

TEST_F(VerticalFlip, WithoutPhotosOrWithAnEmptyFrameNothingIsFoundEither)
{
    load("");
    options.imagesNumber = 2;
    // The frame's top row below its bottom row.
    options.yellowFrame[1] = 300;
    options.yellowFrame[3] = 300;
    VERTICAL_FLIP_TASK flat(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&flat));
    EXPECT_EQ(notFound, 1u);
    EXPECT_EQ(error, 255.5);
    // No photo taker: no photo at all.
    SetTuneMarkingHooks(TUNE_MARKING_HOOKS());
    notFound = 0;
    error = -1;
    VERTICAL_FLIP_TASK none(&error, &options, &notFound);
    ASSERT_TRUE(runTask(&none));
    EXPECT_TRUE(none.records().empty());
    EXPECT_EQ(notFound, 1u);
    EXPECT_EQ(error, 255.5);
}

TEST_F(VerticalFlip, OnlyMarkingContoursTakeNoPhotoAndMakeJustTheReturnMove)
{
    load("", 10);
    TUNE_MARKING_HOOKS hooks = TuneMarkingHooks();
    hooks.collectContours = &CollectTestContours;
    hooks.makePhotoTaker = &CountTaker;
    SetTuneMarkingHooks(hooks);
    gTakersMade = 0;
    // Two photos of the station taken beforehand, at 0 and half a turn.
    for (double angle : {0.0, std::numbers::pi}) {
        TUNE_PHOTO_TAKER* taker = MakeMarkingPhotoTaker(0, 1);
        ASSERT_NE(taker, nullptr);
        ASSERT_TRUE(taker->take(angle));
        ASSERT_TRUE(pumpUntil([taker] { return taker->status() != TUNE_PHOTO_PENDING; }));
        ASSERT_EQ(taker->status(), TUNE_PHOTO_TAKEN);
        gMarkingContours.push_back(taker->photo());
        taker->release();
    }
    ASSERT_TRUE(reaches(1, 10 + 180));
    moves.clear();
    options.flags = TUNE_USE_MARKING_CONTOURS;  // the contours stay
    VERTICAL_FLIP_TASK task(&error, &options, &notFound);
    EXPECT_EQ(task.state(), 5);
    ASSERT_TRUE(runTask(&task));
    EXPECT_EQ(gTakersMade, 0);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(moves[0].size(), 1u);
    EXPECT_EQ(moves[0][0].motor, 1);
    EXPECT_NEAR(moves[0][0].position, 190, 1e-6);
    ASSERT_EQ(task.records().size(), 2u);
    EXPECT_NEAR(task.records()[0].angle, ContourViewAngle(static_cast<CONTOUR*>(gMarkingContours[0])), 1e-12);
    EXPECT_EQ(task.records()[1].contour, gMarkingContours[1]);
    EXPECT_EQ(notFound, 0u);
    for (OBJECT* contour : gMarkingContours)
        delete contour;
}

TEST_F(VerticalFlip, SteppedOnAWorkerThreadAsTheRunSchedulesIt)
{
    load("AxisOffset= 1.5");
    options.imagesNumber = 4;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        VERTICAL_FLIP_TASK task(&error, &options, &notFound);
        while (task.step() != 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done = true;
    });
    const bool ended = loop_test::PumpUntil([&done] { return done.load(); });
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_NEAR(error, -1.5, 0.05);
    EXPECT_TRUE(reaches(1, 0));
}

// Fails in its second step.
class FailingFlip : public VERTICAL_FLIP_TASK {
public:
    using VERTICAL_FLIP_TASK::VERTICAL_FLIP_TASK;
    int advance() override
    {
        if (state() == 2)
            throw std::runtime_error("lost");
        return VERTICAL_FLIP_TASK::advance();
    }
};

TEST_F(VerticalFlip, AnExceptionInAStepEndsTheTaskWithItsState)
{
    load("");
    FailingFlip task(&error, &options, &notFound);
    EXPECT_EQ(task.step(), 0);
    EXPECT_EQ(task.step(), 1);
    EXPECT_NE(terminal().find("Error in 'Simple flip'. Process status: 2. Process stopped.\n"), std::string::npos)
        << terminal();
}

}  // namespace
}  // namespace tune_task_test
