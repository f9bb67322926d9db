// The contour station over the simulated station, loaded from a
// description file as the program loads it, and the contour comparison.
#include "scan/ContourStation.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Photo/PhotoImage.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "scan/ContourCapture.h"

#include "ScopedProgramDir.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace contour_station_test {

// Each test calls station() itself, because speed and scene lines differ between tests. What
// SetUp() and the tests change through free functions (zoom, camera basis, camera hook, engine
// pointers) is not held in the fixture, so TearDown() has to put it back or the next test would
// start from it.
class ContourStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterRunOnMainThreadHandler();
        InitPhotoDevices();
        InstallStationDrivers();
        GetZoomFactor(&zoom_);
    }
    void TearDown() override
    {
        SetZoomFactor(zoom_);
        CameraBasis() = BASIS();
        // Without this reset a hook set by one test would stay in place, and the tests that expect
        // null from MakeContourStation() or StoneOffsetContourTool() before setting a hook would
        // depend on the run order.
        SetStationCameraHook(nullptr);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
    }
    // The simulated station with a standing 6 mm cylinder; speed the motors' speed.
    void station(const std::string& speed = "100000", const std::string& scene = "")
    {
        // The scene text goes in just before the last EndData, so it adds lines to the Photo Sim
        // block and cannot touch the engine's. Each scene line must bring its own newline.
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nSpeed= " + speed +
                "\nRx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
                "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
                "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
                "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n"
                "Cylinder= 6 4\nZoom= 16\n" + scene + "EndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The argument array takes char*, so the path is copied into a string that can be written
        // to and that stays alive through the call.
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        // A failed ASSERT here leaves only station(), not the calling test, which then runs on
        // with whatever was loaded.
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        // The engine device outlives a load: the stone back at its start.
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        // The zeros in speeds only name the motors to ask about; EngineGetMotorSpeeds() fills in
        // the values. They are read before the fast ones are set and written back after the move,
        // so a test that asked for speed 45 still gets it, while the way home is run at 1e5.
        MotorTargetList fast, speeds;
        for (int m : {1, 2, 4, 5, 6}) {
            fast.add(m, 1e5);
            speeds.add(m, 0);
        }
        ASSERT_TRUE(EngineGetMotorSpeeds(speeds));
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
        ASSERT_TRUE(EngineSetMotorSpeeds(speeds));
    }
    vt_test::TempFolder folder_;
    double zoom_ = 0;
};

// The contour's width on a row, from its refined points on the row.
double ContourWidth(const CONTOUR& c, int row)
{
    const PIXEL_CONTOUR view = c.view();
    // The limits start crossed over. A row with no contour point therefore gives -2e9, which fails
    // any comparison with a real width instead of passing as a narrow one.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < view.count; ++i) {
        double x = 0, y = 0;
        // The coordinates are used only if point() succeeds. Refined points rarely lie exactly on
        // a row, so those less than half a pixel above or below count as being on it.
        if (PIXEL_CONTOUR::point(&view, i, x, y) && std::fabs(y - row) < 0.5) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return hi - lo;
}

TEST_F(ContourStation, ARequestMovesTakesAPhotoAndAnswersItsContourAtTheTargetsPlacement)
{
    station();
    // A turned and shifted camera is used because with an identity basis a wrong order of camera
    // and stone in the placement would give the same numbers.
    CameraBasis() = BASIS(SPIN(DEVORU(0.2, -0.4, 1), 0.3), DEVORU(1, 2, -0.5), 1.0, 3);
    // The zoom factor shows up in the placement's scale, 1 at zoom 1 and 0.0625 at zoom 16, while
    // the width in pixels is expected to be the same in both passes.
    for (double zoom : {1.0, 16.0}) {
        SetZoomFactor(zoom);
        // Traced halfway between the background (180) and the stone (40).
        CONTOUR_STATION* s = MakeIndependentContourStation(110);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->state(), CONTOUR_STATION_IDLE);
        const MotorTarget targets[2] = {{1, 30}, {4, 0.25}};
        ASSERT_TRUE(s->request(targets, 2, 0));
        EXPECT_TRUE(s->wait(-1));
        EXPECT_EQ(s->state(), CONTOUR_STATION_DELIVERED);
        double at = 0;
        EXPECT_TRUE(EngineGetPosition(1, &at));
        EXPECT_NEAR(at, 30, 1e-3);
        CONTOUR* c = s->result();
        ASSERT_NE(c, nullptr);
        // The first result() hands the contour over: the caller must delete it, a second call
        // gives null, and the state goes back from delivered to idle.
        EXPECT_EQ(s->result(), nullptr);
        EXPECT_EQ(s->state(), CONTOUR_STATION_IDLE);
        ASSERT_NE(c->basis(), nullptr);
        const BASIS& placement = c->basis()->placement;
        EXPECT_NEAR(placement.scale, 1 / zoom, 1e-12);
        EXPECT_TRUE(placement.flags & 1);
        // Unscaled, the placement carries G(p) to G(S^-1(p)).
        BASIS stone;
        StoneBasisOfMotors(stone, targets, 2);
        const BASIS& g = CameraBasis();
        for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, -2, 3), DEVORU(-0.5, 4, 0.25)}) {
            const DEVORU want = g((~stone)(p));
            // Spin and shift are applied by hand, leaving out the placement's scale of 1 / zoom,
            // so one expected point serves both zooms.
            const DEVORU got = placement.spin(g(p)) + placement.shift;
            EXPECT_NEAR(got.x, want.x, 1e-9);
            EXPECT_NEAR(got.y, want.y, 1e-9);
            EXPECT_NEAR(got.z, want.z, 1e-9);
        }
        // The cylinder's width: 6 mm at zoom 16 is 245.76 pixels; the
        // contour keeps its points in sixteenths of a pixel.
        EXPECT_NEAR(ContourWidth(*c, 200), 245.76, 0.1);
        delete c;
        s->stopAndRelease();
    }
}

TEST_F(ContourStation, AWaitOfTenMillisecondsCanTimeOutAndAnUnlimitedOneEndsOnDelivery)
{
    // The low speed keeps the turn to 90 going well beyond the 10 ms wait below; at the default
    // 100000 the request could be delivered before the time-out is seen.
    station("45");
    CONTOUR_STATION* s = MakeIndependentContourStation();
    const MotorTarget target{1, 90};
    ASSERT_TRUE(s->request(&target, 1, 0));
    EXPECT_FALSE(s->request(&target, 1, 0));  // one at a time
    EXPECT_FALSE(s->wait(10));
    EXPECT_EQ(s->state(), CONTOUR_STATION_BUSY);
    // The wait that timed out did not cancel the request: the same request is still served and
    // delivered here.
    EXPECT_TRUE(s->wait(-1));
    EXPECT_EQ(s->state(), CONTOUR_STATION_DELIVERED);
    // Stopping with the contour not taken frees it with the station.
    s->stopAndRelease();
}

TEST_F(ContourStation, StopAndReleaseEndsTheThreadWhileARequestIsServed)
{
    station("45");
    CONTOUR_STATION* s = MakeIndependentContourStation();
    const MotorTarget target{1, 20};
    ASSERT_TRUE(s->request(&target, 1, 0));
    // The pointer must not be used after this call. The position checked below shows that the move
    // under way is carried through to 20 and not broken off.
    s->stopAndRelease();
    double at = 0;
    EXPECT_TRUE(EngineGetPosition(1, &at));
    EXPECT_NEAR(at, 20, 1e-3);
}

bool NoPanel(STATION_CAMERA*) { return false; }

// Only the level is filled in, halfway between the stone (40) and the background (180). Returning
// true is what lets a panel station be made; with NoPanel() the answer is null.
bool TestPanel(STATION_CAMERA* camera)
{
    camera->level = 110;
    return true;
}

TEST_F(ContourStation, WithoutAMarkingPanelOnlyTheIndependentStationIsMade)
{
    station();
    EXPECT_EQ(MakeContourStation(0), nullptr);
    SetStationCameraHook(&NoPanel);
    EXPECT_EQ(MakeContourStation(0), nullptr);
    CONTOUR_STATION* own = MakeIndependentContourStation();
    ASSERT_NE(own, nullptr);
    SetStationCameraHook(&TestPanel);
    CONTOUR_STATION* panel = MakeContourStation(1);
    ASSERT_NE(panel, nullptr);
    for (CONTOUR_STATION* s : {own, panel}) {
        // No targets are given, so the photo is taken with the motors where station() left them.
        ASSERT_TRUE(s->request(nullptr, 0, 0));
        EXPECT_TRUE(s->wait(-1));
        CONTOUR* c = s->result();
        EXPECT_NE(c, nullptr);
        delete c;
        s->stopAndRelease();
    }
    EXPECT_FALSE(own == panel);
}

TEST_F(ContourStation, TheStoneOffsetToolTakesTheStoneAsTheMotorsStandThroughThePanelsCamera)
{
    station();
    CONTOUR panel;  // stands for the marking panel
    // A contour is given, but no camera hook is set yet, so the answer is null. The check after it
    // turns this round: hook set, contour missing.
    EXPECT_EQ(StoneOffsetContourTool(&panel), nullptr);
    SetStationCameraHook(&TestPanel);
    EXPECT_EQ(StoneOffsetContourTool(nullptr), nullptr);
    CONTOUR* before = StoneOffsetContourTool(&panel);
    ASSERT_NE(before, nullptr);
    const ENGINE_ITEM slide{4, 0.1};
    ASSERT_TRUE(EngineMove(&slide, 1, true, nullptr, nullptr, nullptr));
    CONTOUR* after = StoneOffsetContourTool(&panel);
    ASSERT_NE(after, nullptr);
    // 0.1 mm across is 4.096 pixels, each ContourScale mm at half size 256.
    double shift = -1;
    // A contour compared with itself gives the lowest answer, 1, and a shift of exactly 0.
    EXPECT_EQ(CompareContours(&shift, before, before), 1);
    EXPECT_EQ(shift, 0);
    const double s = ContourScale(after);
    const int answer = CompareContours(&shift, before, after);
    EXPECT_NEAR(shift, 4.096 * s, 0.3 * s);
    // The expected answer is worked out from the measured shift. With 0.1 mm over 4.096 pixels, s
    // is about 0.0244 mm, so the upper limit is about 0.0172 mm and a shift near 0.1 mm answers 3.
    EXPECT_EQ(answer, shift > 0.5 * s + 0.005 ? 3 : shift > 0.25 * s + 0.0015 ? 2 : 1);
    delete before;
    delete after;
}

TEST_F(ContourStation, TheCachedStationTakesEachPhotoOnceAndTheMeasurerAnswersWidthsAtTheRows)
{
    station();
    MotorTargetList turns[3];
    for (int i = 0; i < 3; ++i)
        turns[i].add(1, 40.0 * i);
    CACHED_PHOTO_STATION* cache = MakeCachedPhotoStation(turns, 3);
    ASSERT_NE(cache, nullptr);
    const PHOTO_IMAGE* first = cache->photo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->taken(), 1);
    EXPECT_EQ(cache->photo(1), first);
    EXPECT_EQ(cache->taken(), 1);
    // Indexes run from 0 to 2 for the three turns; one past either end gives null.
    EXPECT_EQ(cache->photo(3), nullptr);
    EXPECT_EQ(cache->photo(-1), nullptr);

    auto* measurer = new PHOTO_WIDTH_MEASURER(cache, 110);  // halfway between stone and background
    const double rows[3] = {150, 200.4, 60};
    // Each row takes two places, the width and then the number of pixel rows it was taken from:
    // out[0] and out[1] belong to row 150, out[4] and out[5] to row 60. The -1 filling shows that
    // the zeros expected for row 60 were really written.
    double out[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_NE(measurer->measure(out, rows, 3, 0, 0, 0), 0);
    // Photo 1 was taken above, and measuring index 0 adds the second. The later measurements at
    // other levels trace that same photo again, so the count stays at 2.
    EXPECT_EQ(cache->taken(), 2);
    EXPECT_NEAR(out[0], 245.76, 0.15);  // sixteenths of a pixel
    EXPECT_GE(out[1], 14);              // 70 % of 21 rows
    EXPECT_LE(out[1], 21);
    EXPECT_NEAR(out[2], 245.76, 0.15);
    EXPECT_EQ(out[4], 0);  // above the cylinder
    EXPECT_EQ(out[5], 0);
    // A level nearer the background takes in more of the edge pixels.
    double wide[2] = {0, 0}, narrow[2] = {0, 0};
    // Corrections of 60 either way put the level at 170 and 50, still between the stone's 40 and
    // the background's 180, so an edge is found both times.
    measurer->setLevelCorrection(60);
    ASSERT_NE(measurer->measure(wide, rows, 1, 0, 0, 0), 0);
    measurer->setLevelCorrection(-60);
    ASSERT_NE(measurer->measure(narrow, rows, 1, 0, 0, 0), 0);
    EXPECT_NE(wide[0], narrow[0]);
    EXPECT_EQ(cache->taken(), 2);
    EXPECT_EQ(measurer->measure(out, rows, 3, 3, 0, 0), 0);
    // The cache is not released separately here, and it is not used after this call.
    measurer->destroy();
}

// A cylinder leaning 10 degrees across the view: along the row it is
// 1 / cos 10 degrees wider; the incline mode measures it across its axis.
TEST_F(ContourStation, TheMeasurersInclineModeTakesTheWidthAcrossALeaningCylinder)
{
    station("100000", "StoneTilt= 10 90\n");  // towards the model's x: across the view
    MotorTargetList turn[1];
    turn[0].add(1, 0);
    auto* measurer = new PHOTO_WIDTH_MEASURER(MakeCachedPhotoStation(turn, 1), 110);
    const double row = 150;
    double along[2] = {0, 0}, across[2] = {0, 0};
    ASSERT_NE(measurer->measure(along, &row, 1, 0, 0, 0), 0);
    ASSERT_NE(measurer->measure(across, &row, 1, 0, 1, 0), 0);
    // The cosine is about 0.985, so the width along the row is about 249.55 pixels against 245.76
    // across the axis. The gap of nearly 3.8 pixels is far above the tolerance of 0.3, so the two
    // modes cannot be mistaken for each other.
    const double c = std::cos(10 * M_PI / 180);
    EXPECT_NEAR(along[0], 245.76 / c, 0.3);
    EXPECT_NEAR(across[0], 245.76, 0.3);
    EXPECT_EQ(across[1], along[1]);
    measurer->destroy();
}

// The capture measures as the width measurer does; it shows each photo
// with its contour, moves the columns by its offset and lays the widths of
// every photo out row after row.
TEST_F(ContourStation, TheCaptureFindsTheEdgesAtTheRowsOfEachPhotoAndShowsThem)
{
    station();
    MotorTargetList turns[2];
    for (int i = 0; i < 2; ++i)
        turns[i].add(1, 90.0 * i);
    struct Shown {
        int photos = 0, contours = 0;
    } shown;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the counters
    // reach it through the owner argument instead.
    const auto show = [](void* owner, const PHOTO_IMAGE* photo, const CONTOUR* contour) {
        auto* s = static_cast<Shown*>(owner);
        s->photos += photo != nullptr;
        s->contours += contour != nullptr;
    };
    // Each of the three objects gets a cache of its own, since each is released on its own at the
    // end.
    auto* plain = new CONTOUR_CAPTURE(MakeCachedPhotoStation(turns, 2), 110, 0, nullptr, show, &shown);
    auto* moved = new CONTOUR_CAPTURE(MakeCachedPhotoStation(turns, 2), 110, 3, nullptr);
    auto* measurer = new PHOTO_WIDTH_MEASURER(MakeCachedPhotoStation(turns, 2), 110);
    const double rows[2] = {150, 60};
    double left[2] = {-1, -1}, right[2] = {-1, -1}, movedLeft[2], movedRight[2], widths[4];
    ASSERT_TRUE(plain->edgesAtRows(left, right, rows, 2, 0, 0));
    EXPECT_EQ(shown.photos, 1);
    EXPECT_EQ(shown.contours, 1);
    ASSERT_NE(measurer->measure(widths, rows, 2, 0, 0, 0), 0);
    EXPECT_NEAR(right[0] - left[0], widths[0], 1e-9);
    EXPECT_EQ(left[1], 0);  // above the cylinder
    EXPECT_EQ(right[1], 0);
    ASSERT_TRUE(moved->edgesAtRows(movedLeft, movedRight, rows, 2, 0, 0));
    // The offset of 3 moves both edges alike, so the width between them stays as it was.
    EXPECT_NEAR(movedLeft[0], left[0] + 3, 1e-9);
    EXPECT_NEAR(movedRight[0], right[0] + 3, 1e-9);

    double out[4] = {-1, -1, -1, -1};
    // The answer is the number of photos. With two rows, out[0] and out[1] are photo 0 at rows 150
    // and 60, and out[2] and out[3] are photo 1 at the same rows.
    EXPECT_EQ(plain->measureWidths(out, rows, 2), 2);
    EXPECT_NEAR(out[0], widths[0], 1e-9);
    EXPECT_EQ(out[1], 0);
    EXPECT_NEAR(out[2], widths[0], 0.5);  // the cylinder turned a quarter
    EXPECT_EQ(out[3], 0);
    double means[2] = {-1, -1};
    EXPECT_EQ(plain->meanWidths(means, rows, 2), 1);
    EXPECT_GE(means[0], std::min(out[0], out[2]));
    EXPECT_LE(means[0], std::max(out[0], out[2]));
    EXPECT_EQ(means[1], 0);
    // The level is kept for the following photos.
    plain->setLevel(60);
    double wide[2], wideRight[2];
    ASSERT_TRUE(plain->edgesAtRows(wide, wideRight, rows, 1, 0, 0));
    EXPECT_NE(wideRight[0] - wide[0], right[0] - left[0]);
    // Past the list: nothing, both edges 0.
    EXPECT_FALSE(plain->edgesAtRows(left, right, rows, 2, 2, 0));
    // The edges found earlier are overwritten with 0, so a failed call leaves no old values
    // behind.
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(MakeContourCapture(nullptr, 2, nullptr, nullptr), nullptr);
    plain->release();
    moved->release();
    measurer->destroy();
}

// A square contour of side 40 whose left edge is at x, its placement scale
// giving 0.001 mm per pixel.
CONTOUR* Square(int x)
{
    auto* c = new CONTOUR;
    c->halfSize = 256;
    c->zoom = 1;
    c->status = 1;
    // Each side has 40 points and stops one short of the next corner, where the following side
    // begins. The outline thus has 160 points with no corner doubled.
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + i), 100});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + 40), static_cast<int16_t>(100 + i)});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + 40 - i), 140});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(140 - i)});
    // The scale 0.256 over the half size 256 gives the 0.001 mm per pixel that the limits in the
    // comparison test rest on.
    LinkObjects(c, new FULL_BASIS(BASIS(SPIN(), DEVORU(), 0.256, 7)));
    return c;
}

TEST(CompareContours, TheShiftIsJudgedAgainstTheScaleAndAMissingContourAnswersZero)
{
    const double saved[4] = {0, 0, 0, 0};
    PLANE plane;
    // The holder plane is read before the test sets its own, so that it can be put back at the
    // end.
    GetHolderPlane(&plane);
    const double flat[4] = {0, 0, -1, 0};
    SetHolderPlane(flat);
    // 0.001 mm per pixel: small beyond 1.75 pixels, large beyond 5.5.
    const struct {
        int shift;
        int answer;
    } cases[] = {{0, 1}, {1, 1}, {-1, 1}, {2, 2}, {5, 2}, {-5, 2}, {6, 3}, {30, 3}};
    CONTOUR* before = Square(100);
    // The limits are 0.25 * 0.001 + 0.0015 = 0.00175 mm and 0.5 * 0.001 + 0.005 = 0.0055 mm. A
    // shift of 2 pixels (0.002) passes the first and answers 2, 5 pixels (0.005) is still 2, and 6
    // pixels (0.006) answers 3.
    for (const auto& c : cases) {
        CONTOUR* after = Square(100 + c.shift);
        double d = -1;
        EXPECT_EQ(CompareContours(&d, before, after), c.answer) << c.shift;
        // The shift comes back without its sign: -5 pixels gives 0.005 just as 5 does.
        EXPECT_NEAR(d, std::abs(c.shift) * 0.001, 1e-9) << c.shift;
        delete after;
    }
    double d = -1;
    EXPECT_EQ(CompareContours(&d, before, nullptr), 0);
    EXPECT_EQ(CompareContours(&d, nullptr, before), 0);
    // With either contour missing the shift is left untouched, so only the answer 0 tells the
    // caller that nothing was compared.
    EXPECT_EQ(d, -1);
    delete before;
    // The plane goes back with all four numbers negated, the way the setter takes them. If the
    // distance read was not finite, four zeros are set instead.
    const double back[4] = {-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.d};
    SetHolderPlane(std::isfinite(plane.d) ? back : saved);
}

}  // namespace contour_station_test
