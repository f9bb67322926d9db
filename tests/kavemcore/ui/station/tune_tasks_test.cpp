// The tuning run's photo-series tasks on the simulated station: the angle
// series with a failing photo, the zoom level task on a pyramid of known
// widths, the horizontal flip of a lying cylinder seen upright and upside
// down, the holder series; and the zoom formulas, the line fit and the
// window search.

#include "TuneTaskSupport.h"

#include "Device/StationPose.h"
#include "Device/StationTables.h"
#include "Geometry/DistortionMap.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/ZoomSystem.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"
#include "ui/station/TuneTasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tune_task_test {
namespace {

// The gauge widths of a tune panel's zoom system (values 32-34).
class Gauges : public CALLBACK_LIST {
public:
    Gauges(double a, double b, double c) : w{a, b, c} {}
    // The return value is an error code: 0 means the width was written, 1 that nothing was. Value
    // 33 as a double gives w[1]; value 31, value 35 or any other type leaves out untouched.
    int getValue(int id, int type, void* out) override
    {
        if (id < 32 || id > 34 || type != PROPERTY_DOUBLE || (id == 34 && missingThird))
            return 1;
        *static_cast<double*>(out) = w[id - 32];
        return 0;
    }
    double w[3];
    // Set, it makes value 34 unreadable while 32 and 33 still answer, so a reader that gives up on
    // the third gauge can be told from one that never asks.
    bool missingThird = false;
};

// What the tasks asked of their takers.
struct TAKER_LOG {
    // One entry for each taker made, not for each photo: a series that turns one motor with a
    // single taker logs it once.
    std::vector<int> motors;
    std::vector<double> angles;     // radians, in the order asked
    std::vector<double> positions;  // the motor's position at each answer
    // Counted from 0 over the whole test and across all takers; -1 matches no ask, so nothing
    // fails.
    int failAt = -1;                // the ask that fails
};
// Global because the hook is a plain function pointer and can carry no state of its own. SetUp()
// empties it, otherwise asks of an earlier test would shift the indices.
TAKER_LOG gLog;

// The marking area's taker, logged; ask failAt fails without a photo.
class LoggedTaker : public TUNE_PHOTO_TAKER {
public:
    LoggedTaker(TUNE_PHOTO_TAKER* real, int motor) : real_(real), motor_(motor) {}
    bool take(double angle) override
    {
        // Read before the push, so it is the index this angle gets in gLog.angles.
        index_ = static_cast<int>(gLog.angles.size());
        gLog.angles.push_back(angle);
        failed_ = index_ == gLog.failAt;
        // The failing ask is still accepted, and the real taker never hears of it, so the motor
        // gets no move from it. The failure shows only later, through status().
        return failed_ || real_->take(angle);
    }
    int status() override
    {
        const int s = failed_ ? TUNE_PHOTO_FAILED : real_->status();
        // A caller may poll a finished photo again; logged_ lets each ask add one position at
        // most. A failed ask logs one too, which keeps positions in step with angles as long as
        // each ask is polled to its end.
        if (s != TUNE_PHOTO_PENDING && logged_ != index_) {
            double p = 0;
            EngineGetPosition(motor_, &p);
            gLog.positions.push_back(p);
            logged_ = index_;
        }
        return s;
    }
    CONTOUR* photo() override { return failed_ ? nullptr : real_->photo(); }
    void release() override
    {
        // The wrapper deletes itself, so it must come from new and must not be touched after this
        // call. The real taker goes first, while real_ can still be read.
        real_->release();
        delete this;
    }

private:
    TUNE_PHOTO_TAKER* real_;
    int motor_;
    int index_ = -1, logged_ = -1;
    bool failed_ = false;
};

// Has the signature of the makePhotoTaker hook. The wrapper owns the marking taker it gets here
// and passes it on to release().
TUNE_PHOTO_TAKER* MakeLoggedTaker(int level, int motor)
{
    gLog.motors.push_back(motor);
    return new LoggedTaker(MakeMarkingPhotoTaker(level, motor), motor);
}

// A photo transformation that moves every point by (dx, dy) pixels (maps
// work in 1/16 pixel).
class SHIFT_MAP : public DISTORTION_MAP {
public:
    // The shift is given in pixels but kept in map units: 3 pixels become 48.
    SHIFT_MAP(double dx, double dy) : dx_(16 * dx), dy_(16 * dy) {}
    void mapPoints(int, DEVORU2*) override {}
    void mapPixels(int, int32_t*) override {}
    void map(double x, double y, double* outX, double* outY) override
    {
        *outX = x + dx_;
        *outY = y + dy_;
    }
    // The exact inverse of map(), so a point sent through both comes back to its place.
    void unmap(double x, double y, double* outX, double* outY) override
    {
        *outX = x - dx_;
        *outY = y - dy_;
    }
    void getParameters(double*) override {}
    bool setParameters(const double*) override { return false; }
    int parameterSize() override { return 0; }

private:
    double dx_, dy_;
};

// A zoom system with one zoom, whose photo transformation is the map, for
// the test's time.
class ZOOM_WITH_TRANSFORM {
public:
    explicit ZOOM_WITH_TRANSFORM(DISTORTION_MAP* map)
    {
        // The tables are moved out and then assigned afresh, as a moved-from object has no
        // promised content. The one zoom entry has to be in place before CreateZoomSystem() and
        // the transformation after it.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        CreateZoomSystem();
        taken = SetCurrentPhotoTransform(map) == 0;
    }
    ~ZOOM_WITH_TRANSFORM()
    {
        // The reverse of the constructor: the zoom system goes first, then the saved tables come
        // back.
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }
    // Whether the transformation was accepted. A constructor cannot use ASSERT, so the test has to
    // check this itself before it relies on the shift.
    bool taken = false;

private:
    STATION_TABLES saved_;
};

class TuneTasks : public TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        gLog = TAKER_LOG();
        TUNE_MARKING_HOOKS hooks;
        hooks.makePhotoTaker = &MakeLoggedTaker;
        hooks.collectContours = &CollectMarkingPanelContours;
        SetTuneMarkingHooks(hooks);
        // Each test starts without options and switches on those it needs. Without
        // TUNE_USE_REMOVE_CONTOURS a zoom level task keeps its photos, and the test has to delete
        // them.
        run.flags = 0;
    }
    std::string printed()
    {
        // Text still waiting in the main loop has to arrive first. The result holds everything
        // since the last ClearTerminal(), not just the newest line.
        RunUntilIdle();
        std::string all;
        for (const std::string& line : loop_test::TerminalTexts())
            all += line + "\n";
        return all;
    }
    static double degrees(double radians) { return radians * 180 / M_PI; }

    TUNE_RUN_OPTIONS run;
};

// ---- Calculations -----------------------------------------------------------------------------

TEST_F(TuneTasks, TheOldZoomFormulaFitsThreeGaugesOrTheOuterTwo)
{
    const double left[3] = {0, 0, 0};
    struct Case {
        Gauges gauges;
        double right[3];
        const char* line;
    };
    // The second gauge's width of 0 in the second case takes it out of the fit. The outer two give
    // (400 - 100) / (8 - 2) = 50 and, as 50 x 2 is just 100, no offset.
    Case cases[] = {
        {{2, 5, 8}, {100, 250, 400},
         "DistForZoom3 d1,d2,d3,D1,D2,D3: 2.0000 5.0000 8.0000 100.0000 250.0000 400.0000 result_a,b: 50.0000 "
         "0.0000"},
        {{2, 0, 8}, {100, 0, 400}, "DistForZoom2 d1,d2,D1,D2: 2.0000 8.0000 100.0000 400.0000 result_a,b: 50.0000 0.0000"},
    };
    for (Case& c : cases) {
        ClearTerminal();
        double a = -1, b = -1;
        ASSERT_TRUE(DistForZoom(&a, &b, &c.gauges, left, c.right, 3));
        EXPECT_NEAR(a, 50, 1e-9);
        EXPECT_NEAR(b, 0, 1e-9);
        EXPECT_NE(printed().find(c.line), std::string::npos) << printed();
    }
    // An offset of 10 pixels on every gauge: the same slope, b = -10.
    Gauges g(2, 5, 8);
    // The offset counts as subtracted from the pixel width: 110 = 50 x 2 - (-10).
    const double wider[3] = {110, 260, 410};
    double a = 0, b = 0;
    ASSERT_TRUE(DistForZoom(&a, &b, &g, left, wider, 3));
    EXPECT_NEAR(a, 50, 1e-9);
    EXPECT_NEAR(b, -10, 1e-9);
}

TEST_F(TuneTasks, TheNewZoomFormulaAveragesTheGaugesWithAWidth)
{
    const double left[3] = {10, 10, 10};
    Gauges g(2, 5, 8);
    const double right[3] = {110, 260, 410};
    double a = -1, b = -1;
    // The edges' differences are 100, 250 and 400 pixels; divided by 2, 5 and 8 mm each gives 50.
    // This formula reports no offset.
    ASSERT_TRUE(ZoomFromGaugesAverage(&a, &b, &g, left, right, 3));
    EXPECT_NEAR(a, 50, 1e-9);
    EXPECT_NEAR(b, 0, 1e-9);
    // Only the third gauge has a width.
    Gauges one(0, 1e-7, 4);
    // A width of 1e-7 counts as none, just as 0 does, so only 400 / 4 = 100 enters the average.
    ASSERT_TRUE(ZoomFromGaugesAverage(&a, &b, &one, left, right, 3));
    EXPECT_NEAR(a, 100, 1e-9);
    EXPECT_NEAR(b, 0, 1e-9);
    Gauges none(0, 1e-7, -1);
    // No usable gauge is not an error: the call succeeds and overwrites both results with 0.
    ASSERT_TRUE(ZoomFromGaugesAverage(&a, &b, &none, left, right, 3));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(TuneTasks, BothZoomFormulasNeedThreeBandsAndReadableGauges)
{
    const double left[3] = {0, 0, 0}, right[3] = {100, 250, 400};
    Gauges g(2, 5, 8);
    Gauges missing(2, 5, 8);
    missing.missingThird = true;
    for (auto formula : {&DistForZoom, &ZoomFromGaugesAverage}) {
        // The 7s are marks: after three refusals they must still stand, since a failing formula
        // may not write half a result.
        double a = 7, b = 7;
        EXPECT_FALSE(formula(&a, &b, nullptr, left, right, 3));
        EXPECT_FALSE(formula(&a, &b, &g, left, right, 2));
        EXPECT_FALSE(formula(&a, &b, &missing, left, right, 3));
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, 7);
    }
    double w[3] = {0, 0, 0};
    EXPECT_TRUE(ReadGaugeWidths(&g, w));
    EXPECT_EQ(w[2], 8);
}

TEST_F(TuneTasks, TheLineFitFallsBackToAThroughTheOriginSlopeForEqualX)
{
    struct Case {
        std::vector<double> x, y;
        double slope, offset;
    };
    // With equal x the slope is the sum of xy over the sum of xx: for x = 3, 3, 3 and y = 1, 2, 3
    // that is 18 / 27. A single point (2, 5) gives 10 / 4 = 2.5, and x all 0 gives 0 instead of a
    // division by zero.
    const Case cases[] = {
        {{0, 1, 2, 3}, {1, 3, 5, 7}, 2, 1},
        {{3, 3, 3}, {1, 2, 3}, 6.0 / 9.0, 0},
        {{0, 0}, {1, 2}, 0, 0},
        {{2}, {5}, 2.5, 0},
    };
    for (const Case& c : cases) {
        double slope = -1, offset = -1;
        ASSERT_TRUE(FitLine(&slope, &offset, c.x.data(), c.y.data(), static_cast<int>(c.x.size())));
        EXPECT_NEAR(slope, c.slope, 1e-12);
        EXPECT_NEAR(offset, c.offset, 1e-12);
    }
    double slope = 0, offset = 0;
    EXPECT_FALSE(FitLine(&slope, &offset, nullptr, nullptr, 0));
}

TEST_F(TuneTasks, TheWindowSearchTakesTheStrongestNeighbourhoodAndTheLastOfATie)
{
    // Each row is an angle followed by five strengths. Here every row sums to 5, so all windows
    // tie and the last angle wins.
    const double equal[3 * 6] = {10, 1, 1, 1, 1, 1, 11, 1, 1, 1, 1, 1, 12, 1, 1, 1, 1, 1};
    EXPECT_EQ(BestWindowAngle(equal, 3), 12);
    // Sums 0, 5, 0, 1: windows 5, 5, 6, 2.
    const double peak[4 * 6] = {1, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1, 3, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0, 0};
    // A window is a row with its two neighbours, and a row at either end stands in for the
    // neighbour it lacks: the first is 0 + 0 + 5, the last 0 + 1 + 1. The series does not wrap
    // round.
    EXPECT_EQ(BestWindowAngle(peak, 4), 3);
    const double middle[3 * 6] = {1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 9, 3, 0, 0, 0, 0, 1};
    EXPECT_EQ(BestWindowAngle(middle, 3), 3);  // 1+1+9, 1+9+1, 9+1+1: all equal
    EXPECT_EQ(BestWindowAngle(nullptr, 0), 0);
}

TEST_F(TuneTasks, BandsAreCentredOnTheFrameLinesAndTheMiddle)
{
    // The lines of a band lie two rows apart around its centre: nine of them start at 60 - 4 x 2 =
    // 52, five at 60 - 2 x 2 = 56. The middle centre, (60 + 211) / 2 = 135.5, is cut to 135.
    const TUNE_BANDS nine(60, 211, false), five(60, 211, true);
    EXPECT_EQ(nine.lines, 9);
    EXPECT_EQ(nine.line(0, 0), 52);
    EXPECT_EQ(nine.centre(0), 60);
    EXPECT_EQ(nine.centre(1), 135);
    EXPECT_EQ(nine.centre(2), 211);
    EXPECT_EQ(nine.line(2, 8), 219);
    EXPECT_EQ(five.line(0, 0), 56);
    EXPECT_EQ(five.centre(2), 211);
    TUNE_RUN_OPTIONS frame;
    frame.yellowFrame[0] = 10;
    frame.yellowFrame[1] = 20;
    frame.yellowFrame[2] = 30;
    frame.yellowFrame[3] = 40;
    int first = 0, last = 0;
    // The second frame value of a pair is a distance from the far edge: 511 - 40 = 471.
    TuneFrameLines(frame, false, 512, 1.0, &first, &last);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 471);
    // With the flag set, the frame's values 0 and 2 are used, times the scale: 10 x 2 = 20 and
    // 1023 - 30 x 2 = 963.
    TuneFrameLines(frame, true, 1024, 2.0, &first, &last);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 963);
}

// ---- Tasks -------------------------------------------------------------------------------------

TEST_F(TuneTasks, AnAngleSeriesKeepsIndexAndAngleTogetherPastAFailedPhotoAndGoesBack)
{
    load(TuneMotors(), "Cylinder= 6 4\nZoom= 16");
    // A start other than 0 shows that the series' angles count from where the motor stands, and
    // that it returns there and not to 0.
    const ENGINE_ITEM start{1, 20};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    gLog.failAt = 3;
    // Motor 1, first angle 5, step 10, six photos: 5, 15, 25, 35, 45, 55. The failed fourth keeps
    // an empty slot, so photo 4 still belongs to 45 degrees.
    auto task = std::make_unique<ANGLE_SERIES_TASK>(&run, 1, 5, 10, 6);
    ASSERT_TRUE(runTask(task.get()));
    ASSERT_EQ(task->photos().size(), 6u);
    std::vector<std::unique_ptr<OBJECT_REF>> refs;
    for (int i = 0; i < 6; ++i) {
        if (i == 3) {
            EXPECT_EQ(task->photos()[3], nullptr);
            continue;
        }
        ASSERT_NE(task->photos()[static_cast<size_t>(i)], nullptr) << i;
        // The references let the test see after the task's end whether the photos are gone; plain
        // pointers would dangle.
        refs.push_back(std::make_unique<OBJECT_REF>(task->photos()[static_cast<size_t>(i)]));
    }
    ASSERT_EQ(gLog.positions.size(), 6u);
    EXPECT_NEAR(task->angleOf(4), 45, 1e-12);
    EXPECT_NEAR(gLog.positions[4], 20 + 45, 1e-6);
    EXPECT_NEAR(gLog.positions[5], 20 + 55, 1e-6);
    EXPECT_EQ(gLog.motors, std::vector<int>{1});
    EXPECT_TRUE(reaches(1, 20));
    // The task's end deletes its photos.
    task.reset();
    RunUntilIdle();
    for (const auto& r : refs)
        EXPECT_EQ(r->get(), nullptr);
}

TEST_F(TuneTasks, TheZoomLevelTaskWithOneImageAsksForAngleZeroTwice)
{
    load(TuneMotors(), "Cylinder= 6 4\nZoom= 16");
    run.imagesNumber = 1;
    double zoom = 0, offset = 0;
    ZOOM_LEVEL_TASK task(1, &zoom, &offset, &run, 0);
    ASSERT_TRUE(runTask(&task));
    // The series closes with another ask for 0, which turns the stone back.
    EXPECT_EQ(gLog.angles, (std::vector<double>{0, 0}));
    // The second answer was the first photo: one kept.
    EXPECT_EQ(task.photos().size(), 1u);
    // Copied first, so that the deletion does not work on the task's own list.
    std::vector<OBJECT*> kept(task.photos().begin(), task.photos().end());
    DeleteObjectsTogether(kept);
}

TEST_F(TuneTasks, TheZoomLevelTaskFindsTheZoomFactorFromThePyramidsWidths)
{
    // The pyramid's base is 8 mm wide, its apex 6 mm up; the photo row r
    // lies (255.5 - r) / 40.96 mm above the holder at zoom 16.
    load(TuneMotors(), "Pyramid= 8 6\nZoom= 16");
    run.imagesNumber = 4;
    run.yellowFrame[1] = 60;
    run.yellowFrame[3] = 300;
    run.levelBase = 3;
    // The band centres for this frame: 60 from the top, 511 - 300 = 211 from the bottom, and the
    // middle cut to 135.
    const int rows[3] = {60, 135, 211};
    // At row 60 the height is 195.5 / 40.96 = 4.77 mm, which leaves a width of 1.64 mm or about 67
    // pixels.
    auto width = [](int row) { return 8 * (1 - (255.5 - row) / 40.96 / 6); };
    Gauges gauges(width(rows[0]), width(rows[1]), width(rows[2]));
    run.panelZoom = &gauges;
    run.flags = TUNE_USE_REMOVE_CONTOURS;
    double zoom = 0, offset = 99, scale = 0, left[3] = {}, right[3] = {};
    int centres[3] = {};
    ZOOM_LEVEL_TASK task(0, &zoom, &offset, &run, 0, centres, left, right, &scale);
    ASSERT_TRUE(runTask(&task));
    // Four photos at 0, 90, 180 and 270 degrees and the closing one at 0.
    ASSERT_EQ(gLog.angles.size(), 5u);
    EXPECT_NEAR(degrees(gLog.angles[3]), 270, 1e-9);
    EXPECT_EQ(gLog.angles[4], 0);
    EXPECT_NEAR(zoom, 16, 16 * 0.001);
    EXPECT_LT(std::fabs(offset), 2.0);
    EXPECT_EQ(scale, 1.0);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(centres[b], rows[b]);
        EXPECT_NEAR(right[b] - left[b], width(rows[b]) * 40.96, 2.0);
        EXPECT_NEAR((left[b] + right[b]) / 2, 255.5, 0.5);
    }
    char line[96];
    std::snprintf(line, sizeof line, "Level 3 Calculated Zoom.magn %.3f offset %.2f. Method Old.", zoom, offset);
    EXPECT_NE(printed().find(line), std::string::npos) << printed();
    // The run removes the series' photos.
    EXPECT_TRUE(task.photos().empty());
}

TEST_F(TuneTasks, TheZoomLevelTaskWithoutGaugesOrFrameWritesAFailedZoomOrNothing)
{
    load(TuneMotors(), "Pyramid= 8 6\nZoom= 16");
    run.yellowFrame[1] = 60;
    run.yellowFrame[3] = 300;
    double zoom = 5, offset = 7;
    {
        ZOOM_LEVEL_TASK task(1, &zoom, &offset, &run, 0);
        ASSERT_TRUE(runTask(&task));
        std::vector<OBJECT*> kept(task.photos().begin(), task.photos().end());
        DeleteObjectsTogether(kept);
    }
    // Without gauges the zoom is set to -1 and the offset keeps its old value, so a caller has to
    // look at the zoom before it uses the offset.
    EXPECT_EQ(zoom, -1.0);
    EXPECT_EQ(offset, 7);
    EXPECT_NE(printed().find("Method New."), std::string::npos);
    // A frame whose top row is not above its bottom row: nothing written.
    ClearTerminal();
    // The bottom row stays 511 - 300 = 211, so the top row 300 now lies below it.
    run.yellowFrame[1] = 300;
    zoom = 5;
    ZOOM_LEVEL_TASK task(1, &zoom, &offset, &run, 0);
    ASSERT_TRUE(runTask(&task));
    EXPECT_EQ(zoom, 5);
    EXPECT_EQ(printed().find("Calculated Zoom"), std::string::npos);
    std::vector<OBJECT*> kept(task.photos().begin(), task.photos().end());
    DeleteObjectsTogether(kept);
}

TEST_F(TuneTasks, WithThePhotoTransformationTheTasksMeasureTheCorrectedEdges)
{
    ZOOM_WITH_TRANSFORM zoom(new SHIFT_MAP(3, 1));
    ASSERT_TRUE(zoom.taken);
    load(TuneMotors("-1000 1000", "-200 200"), "Pyramid= 8 6\nZoom= 16");
    run.imagesNumber = 2;
    run.yellowFrame[1] = 60;
    run.yellowFrame[3] = 300;
    Gauges gauges(4, 4, 4);
    run.panelZoom = &gauges;
    run.flags = TUNE_USE_REMOVE_CONTOURS;
    double left[2][3] = {}, right[2][3] = {};
    // The first pass measures without the transformation, the second with it. Only the difference
    // counts, so the gauges need to be readable but not true to the pyramid.
    for (int on = 0; on < 2; ++on) {
        if (on)
            run.flags |= TUNE_USE_PHOTO_TRANSFORMATION;
        double factor = 0, offset = 0;
        ZOOM_LEVEL_TASK task(1, &factor, &offset, &run, 0, nullptr, left[on], right[on]);
        ASSERT_TRUE(runTask(&task));
    }
    for (int b = 0; b < 3; ++b) {
        EXPECT_NEAR(left[1][b] - left[0][b], 3, 1e-9);
        EXPECT_NEAR(right[1][b] - right[0][b], 3, 1e-9);
    }
    // The horizontal flip's rows move down one: the error one less.
    run.yellowFrame[0] = 100;
    run.yellowFrame[2] = 100;
    double error[2] = {}, magnifier = 0;
    for (int on = 0; on < 2; ++on) {
        // Set afresh in each pass, as the loop above left the transformation's flag on.
        run.flags = TUNE_USE_REMOVE_CONTOURS | (on ? uint32_t(TUNE_USE_PHOTO_TRANSFORMATION) : 0u);
        int notFound = 0;
        HORIZONTAL_FLIP_TASK task(&error[on], &magnifier, &run, &notFound);
        ASSERT_TRUE(runTask(&task));
        EXPECT_EQ(notFound, 0);
    }
    EXPECT_NEAR(error[1] - error[0], -1, 1e-9);
}

TEST_F(TuneTasks, TheHorizontalFlipStartsAtMinus180OnlyWhenTheRangeHasItAnd180Not)
{
    struct Case {
        const char* area;
        double start;
    };
    // The second range is the flip motor's. In order: only -180 lies inside, neither does, both
    // do, only 180 does.
    const Case cases[] = {{"-200 90", -180}, {"-90 90", 180}, {"-200 200", 180}, {"-90 190", 180}};
    for (const Case& c : cases) {
        load(TuneMotors("-1000 1000", c.area));
        HORIZONTAL_FLIP_TASK task(nullptr, nullptr, &run, nullptr);
        EXPECT_EQ(task.firstStart(), c.start) << c.area;
        // Each case loads its own station, so the last one has to go and the drivers be made ready
        // again.
        sim_station::UnloadStation();
        sim_station::PrepareStationDrivers();
    }
}

TEST_F(TuneTasks, TheHorizontalFlipFindsTheRowOffsetOfACylinderSeenBothWaysUp)
{
    // The image centre 2 rows down: the axis of the turn lies on row 257.5.
    load(TuneMotors("-1000 1000", "-200 200"), "LyingCylinder= 4 10\nZoom= 16\nImageCentre= 0 2");
    run.imagesNumber = 2;
    run.yellowFrame[0] = 100;
    run.yellowFrame[2] = 100;
    Gauges gauges(4, 4, 4);
    run.panelZoom = &gauges;
    run.flags = TUNE_USE_REMOVE_CONTOURS;
    double error = 0, magnifier = 0;
    int notFound = 0;
    HORIZONTAL_FLIP_TASK task(&error, &magnifier, &run, &notFound);
    ASSERT_TRUE(runTask(&task));
    // One taker for each way up, both on motor 2; the three asks are 180, 0 and the closing 0.
    EXPECT_EQ(gLog.motors, (std::vector<int>{2, 2}));
    ASSERT_EQ(gLog.angles.size(), 3u);
    EXPECT_NEAR(degrees(gLog.angles[0]), 180, 1e-9);
    EXPECT_EQ(gLog.angles[1], 0);
    EXPECT_EQ(gLog.angles[2], 0);
    EXPECT_EQ(notFound, 0);
    // An axis two rows below the centre row 255.5 gives -2: the error is negative when the axis
    // lies lower.
    EXPECT_NEAR(error, -2, 0.05);
    EXPECT_NEAR(magnifier, 16, 16 * 0.01);
    EXPECT_TRUE(task.photos().empty());
}

TEST_F(TuneTasks, TheHorizontalFlipWithoutPhotosReportsNothingFound)
{
    load(TuneMotors("-1000 1000", "-200 200"));
    double error = 3, magnifier = 4;
    int notFound = 0;
    HORIZONTAL_FLIP_TASK task(&error, &magnifier, &run, &notFound);
    ASSERT_TRUE(runTask(&task));
    // Only the lowest bit is tested, as other bits may be set as well. The error must keep the 3
    // it came with.
    EXPECT_EQ(notFound & 1, 1);
    EXPECT_EQ(error, 3);
}

TEST_F(TuneTasks, TheHolderSeriesTurnsFrom190DownTo0AndBuildsAModelOfTheStoneOnItsHolder)
{
    load(TuneMotors(), "Cylinder= 6 4\nZoom= 16\nHolder= 7 0 0");
    struct CAMERA_GUARD {
        // The old basis is saved before the body replaces it, and the destructor puts it back even
        // when an ASSERT leaves the test early. 16 / 0.390625 is 40.96 pixels per mm.
        CAMERA_GUARD() : saved(CameraBasis()) { CameraBasis() = sim_station::SimCameraBasis(0.390625, 16); }
        ~CAMERA_GUARD() { CameraBasis() = saved; }
        BASIS saved;
    } camera;
    run.panelImages = 3;  // x 1.05: 3 photos, 95 degrees apart
    run.flags = TUNE_USE_REMOVE_CONTOURS;
    POLYHEDRON* model = nullptr;
    HOLDER_IMAGES_TASK task(&model, &run);
    EXPECT_EQ(task.count(), 3);
    ASSERT_TRUE(runTask(&task, 60));
    ASSERT_EQ(gLog.angles.size(), 3u);
    EXPECT_NEAR(degrees(gLog.angles[0]), 190, 1e-9);
    EXPECT_NEAR(degrees(gLog.angles[1]), 95, 1e-9);
    EXPECT_EQ(gLog.angles[2], 0);
    EXPECT_NE(model, nullptr);
    EXPECT_TRUE(task.photos().empty());
    // The task hands the model over to the caller, who deletes it.
    delete model;
    // Without the field 20 x 1.05 photos; at least two.
    TUNE_RUN_OPTIONS none;
    EXPECT_EQ(HOLDER_IMAGES_TASK(nullptr, &none).count(), 21);
    none.panelImages = 0;
    // Two is the smallest series that still has both ends, 190 and 0.
    EXPECT_EQ(HOLDER_IMAGES_TASK(nullptr, &none).count(), 2);
}

}  // namespace
}  // namespace tune_task_test
