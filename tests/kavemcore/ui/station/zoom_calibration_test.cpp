// The zoom factor by gauges and by cylinders: the fit rounds against a
// model camera whose widths follow the pixel offset, the photo cache, the
// frame rate, the report's bytes and the gauge page with its set step.

#include "TuneStepSupport.h"
#include "TerminalText.h"

#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "ui/station/ZoomCalibration.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/ZoomCylinderPages.h"
#include "Photo/PhotoImage.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Device/StationState.h"
#include "document/DeleteObjects.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tune_test::TuneStepTest;

// A camera of zoom factor z whose edges sit one pixel further out per
// pixel of offset beyond the true one: w = d / f + 2 (P - Ptrue).
struct ModelCamera {
    // The zoom only enters through slope(). At 16 a pixel covers 0.0244140625 mm, so a 2 mm gauge
    // is 81.92 pixels wide once the trial offset equals trueOffset.
    double zoom = 16;
    double trueOffset = 0.7;
    double noise = 0;  // added to gauge i as (-1)^i noise
    // Millimetres per pixel, which is why width() divides the diameter by it. A larger zoom gives
    // a smaller slope and so a wider image of the same gauge.
    double slope() const { return kZoomPixelAtOne / zoom; }
    // The offset error counts twice because both edges of a gauge shift by it. At p = 0 with a
    // true offset of 0.7 each width is 1.4 pixels short, whatever the diameter, so a line fitted
    // through several diameters can tell the offset from the zoom.
    double width(double d, double p, int i) const
    {
        // The noise changes sign from gauge to gauge, so it can't be absorbed as a common offset.
        // For three gauges it adds +noise, -noise, +noise, which bends the points off a straight
        // line.
        return d / slope() + 2 * (p - trueOffset) + (i % 2 ? -noise : noise);
    }
};

double ZoomValue(int id)
{
    // A failed read leaves -1 here, which is then returned. The check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value.
    double v = -1;
    EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    return v;
}

void SetZoomValue(int id, double v)
{
    // The property comes in through a pointer, so v must be a double to match PROPERTY_DOUBLE. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id;
}

struct RoundsData {
    // Passed through the opaque data pointer to MeasureModel. The vector d backs both the setup's
    // diameters and the widths written, so it must not be resized during a run.
    ModelCamera camera;
    std::vector<double> d;
    int measured = 0;
};

bool MeasureModel(double p, double* widths, void* data)
{
    // One call is one measuring pass over the whole set at trial offset p. It writes d.size()
    // widths, so the setup's count must match that size or the output buffer would be overrun or
    // partly left unset.
    auto* r = static_cast<RoundsData*>(data);
    ++r->measured;
    for (size_t i = 0; i < r->d.size(); ++i)
        widths[i] = r->camera.width(r->d[i], p, static_cast<int>(i));
    return true;
}

TEST(ZoomRounds, ThreeGaugesGiveTheZoomAndTheOffsetAndAnExactFitStopsAfterOneRound)
{
    // The start of 0.2 is 0.5 pixels below the true offset, so the first pass sees each width 1
    // pixel short. Half of that common shortfall added to the start gives 0.7, and the round
    // measured there fits exactly.
    RoundsData data;
    data.d = {2.0, 5.0, 8.0};
    ZOOM_ROUNDS_SETUP setup;
    setup.diameters = data.d.data();
    setup.count = 3;
    setup.start = 0.2;
    ZOOM_ROUNDS_RESULT r;
    ASSERT_TRUE(RunZoomRounds(setup, &MeasureModel, &data, r));
    EXPECT_NEAR(r.zoom, 16, 16 * 0.001);
    EXPECT_NEAR(r.offset, 0.7, 1e-9);
    EXPECT_LT(r.error, 0.1);
    EXPECT_EQ(r.rounds, 1);
    // The pass at the start offset isn't counted as a round, so one round means two calls of the
    // callback.
    EXPECT_EQ(data.measured, 2);  // the start and one round
}

TEST(ZoomRounds, WithoutAnExactFitAllTenRoundsRunAndTheBestIsKept)
{
    RoundsData data;
    data.d = {2.0, 5.0, 8.0};
    // With +0.05, -0.05 and +0.05 pixels at evenly spaced diameters, any straight line misses some
    // gauge by at least 0.05 pixels, about 0.0012 mm at zoom 16. No choice of offset removes that,
    // so the early stop isn't reached.
    data.camera.noise = 0.05;
    ZOOM_ROUNDS_SETUP setup;
    setup.diameters = data.d.data();
    setup.count = 3;
    ZOOM_ROUNDS_RESULT r;
    ASSERT_TRUE(RunZoomRounds(setup, &MeasureModel, &data, r));
    EXPECT_EQ(r.rounds, ZOOM_ROUNDS);
    EXPECT_GT(r.error, 0.1);
    // The noise spoils the error but hardly the slope: it is equal at the first and the last
    // gauge, so the tilt of the line stays and the zoom still lands within 0.1 percent.
    EXPECT_NEAR(r.zoom, 16, 16 * 0.001);
}

TEST(ZoomRounds, OneDiameterRunsNoRoundAndTheOriginFitNeedsWidths)
{
    // One width can be explained by endless pairs of zoom and offset. The run has to refuse before
    // it measures, which the count of 0 calls confirms.
    RoundsData data;
    data.d = {2.0};
    ZOOM_ROUNDS_SETUP setup;
    setup.diameters = data.d.data();
    setup.count = 1;
    ZOOM_ROUNDS_RESULT r;
    EXPECT_FALSE(RunZoomRounds(setup, &MeasureModel, &data, r));
    EXPECT_EQ(data.measured, 0);

    // With the offset taken as known, one unknown is left: 2 / 100 and 4 / 200 both give 0.02 mm
    // per pixel with no error. Widths that are all zero leave the slope without a value, so the
    // fit returns false.
    const double d[2] = {2, 4}, w[2] = {100, 200}, zero[2] = {0, 0};
    ASSERT_TRUE(FitZoomThroughOrigin(d, w, 2, r));
    EXPECT_DOUBLE_EQ(r.slope, 0.02);
    EXPECT_NEAR(r.error, 0, 1e-9);
    EXPECT_FALSE(FitZoomThroughOrigin(d, zero, 2, r));
}

TEST(ZoomFrameRate, TheRingOfFortyEightStamps)
{
    ZOOM_FRAME_RATE rate;
    // With no stamp there is no interval to divide by, and the rate is 0 instead of a division by
    // zero.
    EXPECT_EQ(rate.rate(1), 0);
    rate.stamp(0);
    // A single stamp at 0 read at 0.5 gives 1 / 0.5 = 2 per second.
    EXPECT_DOUBLE_EQ(rate.rate(0.5), 2);  // now - the first
    rate.stamp(1);
    rate.stamp(2);
    EXPECT_DOUBLE_EQ(rate.rate(3), 1);    // (now - the second) / (count - 1)
    // These stamps restart at 0.3, earlier than the 2 stamped before. That does no harm because 97
    // of them follow, enough to push all the earlier stamps out of a ring of 48; the survivors are
    // i = 52 to 99.
    for (int i = 3; i < 100; ++i)
        rate.stamp(i * 0.1);
    // The oldest of the last 48 stamps is 5.2: 48 / (9.9 + 0.1 - 5.2).
    EXPECT_NEAR(rate.rate(10), 48 / (10 - 5.2), 1e-9);
    // Reading at the oldest kept stamp makes the interval zero, or a rounding remainder near it,
    // and that has to give 0, not a huge rate.
    EXPECT_EQ(rate.rate(5.2), 0);  // an interval not above 1e-6
}

// Counts the photos taken and given back.
struct CountingStation : ZOOM_PHOTO_STATION {
    // The station is destroyed together with the cache, so its own counters can't be read
    // afterwards. The caller lends an integer that outlives both and receives the final count.
    CountingStation(int n, int* back) : photos(n), backAtEnd(back) {}
    // The count is copied out only here, so the lent integer keeps its old value until the station
    // is gone. The override makes deletion through the base type reach this body.
    ~CountingStation() override { *backAtEnd = givenBack; }
    int count() const override { return static_cast<int>(photos.size()); }
    PHOTO_IMAGE* take(int i) override
    {
        // Failed attempts are counted as well. The address of an int stands for a photo, which
        // works as long as the pointer is only compared and passed along, not read as an image.
        // The vector keeps its size, so the addresses stay stable.
        ++taken;
        return failing ? nullptr : reinterpret_cast<PHOTO_IMAGE*>(&photos[i]);
    }
    void giveBack(int, PHOTO_IMAGE*) override { ++givenBack; }
    std::vector<int> photos;
    int taken = 0, givenBack = 0;
    int* backAtEnd;
    bool failing = false;
};

TEST(ZoomPhotoCache, TwoTakesAskTheStationOnceAndTwoReleasesGiveItBackOnce)
{
    int backAtEnd = 0;
    // Created with new and not deleted by the test: the cache built from it takes it over and
    // destroys it at the end of the inner scope.
    auto* station = new CountingStation(3, &backAtEnd);
    {
        ZOOM_PHOTO_CACHE cache(station);
        PHOTO_IMAGE *a = nullptr, *b = nullptr;
        ASSERT_TRUE(cache.take(1, a));
        // The second take finds photo 1 already lent and raises its use count, so both callers get
        // the same pointer and the station is asked once.
        ASSERT_TRUE(cache.take(1, b));
        EXPECT_EQ(a, b);
        EXPECT_EQ(station->taken, 1);
        EXPECT_TRUE(cache.release(1));
        // One of the two users is still holding the photo, so it must stay out. Giving it back at
        // the first release would leave b pointing to a returned photo.
        EXPECT_EQ(station->givenBack, 0);
        EXPECT_TRUE(cache.release(1));
        EXPECT_EQ(station->givenBack, 1);
        // The uses are down to 0, so a further release is refused and the station doesn't get the
        // same photo twice.
        EXPECT_FALSE(cache.release(1));
        // The station has photos 0 to 2, so 3 is the first index past the end. This has to be
        // tried before addFixed adds a further entry to the cache.
        EXPECT_FALSE(cache.take(3, a));
        EXPECT_FALSE(cache.take(-1, a));
        // A fixed entry never goes back, and once emptied it fails.
        int own = 0;
        const int fixed = cache.addFixed(reinterpret_cast<PHOTO_IMAGE*>(&own));
        ASSERT_TRUE(cache.take(fixed, a));
        EXPECT_EQ(a, reinterpret_cast<PHOTO_IMAGE*>(&own));
        EXPECT_TRUE(cache.release(fixed));
        EXPECT_EQ(station->givenBack, 1);
        // The release above didn't remove the fixed photo, so it can be taken again. It is left
        // lent on purpose: the final count shows that the cache's end doesn't pass it to the
        // station.
        EXPECT_TRUE(cache.take(fixed, a));
        // A failing station: no photo.
        station->failing = true;
        EXPECT_FALSE(cache.take(0, a));
        // The failed take must not leave a use behind, otherwise the cache would later give back a
        // photo it never received.
        EXPECT_EQ(cache.uses(0), 0);
        station->failing = false;
        // Left without a release. The station had 1 photo back before this, and the cache's
        // destructor returns this one, which makes the 2 checked after the scope.
        ASSERT_TRUE(cache.take(2, a));
    }
    // The photo still lent out goes back with the cache; the fixed one not.
    EXPECT_EQ(backAtEnd, 2);
}

std::string ReportText(const ZOOM_REPORT& report)
{
    // The temporary file is opened for binary update, so newlines are compared as written. The
    // writer leaves the file open; it is rewound here because a switch from writing to reading
    // needs a reposition, and is closed after the read.
    FILE* f = std::tmpfile();
    EXPECT_TRUE(WriteZoomReport(f, report));
    std::rewind(f);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

TEST(ZoomReport, SuccessAndFailureLines)
{
    ZOOM_REPORT r;
    r.used = 3;
    r.hour = 9;
    r.minute = 5;
    r.year = 2026;
    r.month = 3;
    r.day = 7;
    r.found = true;
    r.zoom = 16;
    r.offset = 0.7;
    // The values are chosen so the columns can be told apart. Cylinder 1 gets 200 - 1.4 = 198.6
    // pixels at offset zero and 81.92 at the found offset, and 81.92 pixels at zoom 16 come to 2.0
    // mm. The last two cylinders are unused.
    for (int i = 0; i < 5; ++i) {
        ZOOM_REPORT_CYLINDER c;
        c.diameter = i + 2;
        c.used = i < 3;
        c.widthAtZero = 100 * (i + 2) - 1.4;
        c.width = 40.96 * (i + 2);
        r.cylinders.push_back(c);
    }
    // Unused cylinders keep their number and caliber but have no measured columns. In the literal
    // the semicolon after the hex escape also ends it, since a hex escape takes in every hex digit
    // that follows.
    EXPECT_EQ(ReportText(r), "Zoom calibration per 3 (from 5) cylinders at 09:05 2026.03.07\n"
                             "Status;Success;\nMagnifier;16.000000;\nOffset;0.700000;\n"
                             "Calibration data details\n\xB9;Caliber,mm;d:0,pix;d,pix;D,mm\n"
                             "1;2.0000;198.600000;81.920000;2.000000;\n"
                             "2;3.0000;298.600000;122.880000;3.000000;\n"
                             "3;4.0000;398.600000;163.840000;4.000000;\n"
                             "4;5.0000;\n5;6.0000;\n\n\n");
    // The cylinder's data stay as they were, so the changes in the text come from the flag and the
    // counts. The width at offset zero is still printed because it needs no fit, while the fitted
    // width and diameter become n/a.
    r.found = false;
    r.used = 1;
    r.cylinders.resize(1);
    EXPECT_EQ(ReportText(r), "Zoom calibration per 1 (from 1) cylinder at 09:05 2026.03.07\n"
                             "Status;Failed;\nMagnifier;n/a;\nOffset;n/a\n"
                             "Calibration data details\n\xB9;Caliber,mm;d:0,pix;d,pix;D,mm\n"
                             "1;2.0000;198.600000;n/a;n/a;\n\n\n");
    // A report file that couldn't be opened reaches the writer as null, and it answers false
    // without writing.
    EXPECT_FALSE(WriteZoomReport(nullptr, r));
}

TEST(ZoomPhotoNames, KeptPhotosAndTheCalibrationFolder)
{
    // The cylinder number goes into the folder and the photo number is padded to four digits, so
    // names sort in photo order. The last argument picks the extension: true for bmp, false for
    // jpg.
    EXPECT_EQ(ZoomPhotoName("Calibration/Zoom/x", 2, 7, true), "Calibration/Zoom/x/C2/Photo_0007.bmp");
    EXPECT_EQ(ZoomPhotoName("f", 1, 12, false), "f/C1/Photo_0012.jpg");
    const std::string folder = ZoomCalibrationFolder(0);
    // Only the prefix and the length are compared. Time 0 can fall on a different date and hour in
    // another time zone, but the zero-padded fields keep the length the same.
    EXPECT_EQ(folder.rfind("Calibration/Zoom/", 0), 0u);
    EXPECT_EQ(folder.size(), std::string("Calibration/Zoom/1970_01_01___00_00").size());
}

// ---- with the zoom system ----

class ZoomCalibration : public TuneStepTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the frame is created in the environment it prepares.
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
    }
    void show(WIZARD_STEP* step)
    {
        // Pages are selected by position, so the step must already have been added to the frame.
        // The idle run then lets the work queued by the page change finish before the test looks
        // at controls.
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    WIZARD_FRAME* frame = nullptr;
};

// The cylinders' widths read the pixel offset from zoom value 96.
struct CylinderModel {
    ModelCamera camera;
    std::vector<double> d;
    int calls = 0;
};

bool CylinderWidth(int k, int, double, bool, double* value, double* weight, void* data)
{
    // The trial offset isn't an argument here, unlike in MeasureModel. The calculation writes it
    // into the zoom system before measuring, and the model reads it back, so a calculation that
    // failed to write it would see widths that don't change.
    auto* m = static_cast<CylinderModel*>(data);
    ++m->calls;
    double p = 0;
    GetZoomSystem()->getValue(ZOOM_VALUE_PIXEL_SHIFT, PROPERTY_DOUBLE, &p);
    *value = m->camera.width(m->d[k], p, 0);
    *weight = 21;
    return true;
}

TEST_F(ZoomCalibration, ThreeOfFiveCylindersGiveTheZoomAndTheReportAndKeepThePixelOffset)
{
    // This start value is 0.45 below the true offset, and it differs from both 0 and 0.7, so a
    // value that was reset or left at the result would show.
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    CylinderModel model;
    model.d = {2, 3, 4, 5, 6};
    ZOOM_CYLINDER_SETUP setup;
    // All five cylinders are listed but only the first three are used. The model has a diameter
    // for each, so wrongly measuring an unused one would not fail by itself; the report checks
    // below tell them apart.
    for (int k = 0; k < 5; ++k) {
        ZOOM_CYLINDER c;
        c.used = k < 3;
        c.diameter = model.d[k];
        c.photos = 4;
        setup.cylinders.push_back(c);
    }
    setup.width = &CylinderWidth;
    setup.data = &model;
    const std::string path = ::testing::TempDir() + "ZoomCalibration.csv";
    // Removed first so that a report left by an earlier run can't satisfy the checks.
    std::remove(path.c_str());
    ZOOM_CYLINDER_RESULT r;
    ASSERT_TRUE(CalculateZoomByCylinders(setup, r, path.c_str()));
    EXPECT_NEAR(r.zoom, 16, 16 * 0.001);
    // The result holds a change relative to the stored offset, about 0.45 here, not the offset
    // itself. Whoever applies it must add it to the value in force when the calculation ran.
    EXPECT_NEAR(0.25 + r.offsetChange, 0.7, 1e-6);
    // The trial offsets passed through this same value, so exact equality shows it was put back
    // and not recalculated.
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    EXPECT_EQ(ZoomCylinderResultRow(r), "Zoom magnifier result per 3 cylinders:");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    char line[256];
    // The first line carries the time of the run, so just its start is compared; the rest of the
    // file is gathered and searched for fixed pieces.
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    EXPECT_EQ(std::string(line).rfind("Zoom calibration per 3 (from 5) cylinders at ", 0), 0u);
    std::string rest;
    while (std::fgets(line, sizeof line, f))
        rest += line;
    std::fclose(f);
    EXPECT_NE(rest.find("Status;Success;\n"), std::string::npos);
    EXPECT_NE(rest.find("\n4;5.0000;\n5;6.0000;\n\n\n"), std::string::npos);
    std::remove(path.c_str());

    // One cylinder: the automatic fit fails; by handle it succeeds.
    for (int k = 1; k < 5; ++k)
        setup.cylinders[k].used = false;
    // A single diameter can't separate zoom from offset. The null path asks for no report, and the
    // calculation works the same without one.
    EXPECT_FALSE(CalculateZoomByCylinders(setup, r, nullptr));
    EXPECT_EQ(ZoomCylinderResultRow(r), "System could not found zoom magnifier.");
    // With the offset supplied, the zoom is the only unknown and one cylinder is enough: 2 mm over
    // 81.92 pixels gives 0.0244140625 mm per pixel, zoom 16.
    setup.byHandle = true;
    setup.handleOffset = 0.7;
    ASSERT_TRUE(CalculateZoomByCylinders(setup, r, nullptr));
    EXPECT_NEAR(r.zoom, 16, 16 * 0.001);
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
}

struct PageModel {
    // Carries the gauges and the image counter through the page's data pointer. The counter tells
    // how far a run got, which the stop test relies on.
    ModelCamera camera;
    double d[3] = {2.0, 5.0, 8.0};
    int images = 0;
};

// The page's gauges at its three rows: top, middle and bottom of the frame.
bool GaugeImage(double* out, const double* rows, int count, int, int, void* data)
{
    auto* m = static_cast<PageModel*>(data);
    ++m->images;
    double p = 0;
    GetZoomSystem()->getValue(ZOOM_VALUE_PIXEL_SHIFT, PROPERTY_DOUBLE, &p);
    for (int i = 0; i < count; ++i) {
        // The gauge is chosen by where the row lies, not by its place in the list, so it stays
        // right when the page asks for fewer rows. In a frame 512 rows high, 0.3, 0.5 and 0.7 fall
        // near rows 154, 256 and 358, one in each range.
        const int gauge = rows[i] < 200 ? 0 : rows[i] < 300 ? 1 : 2;
        // Each row takes two output places, the width and then its weight, so row 2 fills places 4
        // and 5.
        out[2 * i] = m->camera.width(m->d[gauge], p, 0);
        out[2 * i + 1] = 21;
    }
    return true;
}

TEST_F(ZoomCalibration, TheGaugePageFindsTheZoomAndItsSetStepWritesItOnlyWithTheBoxChecked)
{
    // The three start values differ from what the set step writes, so each later check can tell an
    // untouched value from a written one.
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    SetZoomValue(ZOOM_VALUE_MAGNIFIER, 10);
    SetZoomValue(ZOOM_VALUE_LEVEL, 3);
    for (int i = 0; i < 3; ++i)
        SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + i, (PageModel().d)[i]);
    // Taking the text empties what was collected before, so the search further down can only match
    // output of this run.
    vt_test::TakeTerminalText();
    auto* page = new ZOOM_GAUGE_PAGE();
    PageModel model;
    // The hooks and the source must be in place before RunProcess, because the run measures
    // through them instead of a camera.
    page->measureImage = &GaugeImage;
    page->measureData = &model;
    page->source.imageCount.set(5);
    page->frame.set(0.2, 0.3, 0.8, 0.7);
    frame->addPage(page);
    show(page);
    EXPECT_EQ(page->box->box.left, 52);
    EXPECT_EQ(page->box->box.top, 288);

    // A return of 1 means the run was started, not that it has finished. The results may be read
    // only after waitForRun.
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->zoom, 16, 16 * 0.001);
    EXPECT_EQ(page->rounds, 1);
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    // The expected text is built from the page's own numbers, so this checks format and units,
    // while the checks above judge the values. At zoom 16 the pixel size is 390.625 / 16 = 24.41
    // mkm.
    char line1[128];
    std::snprintf(line1, sizeof line1, "Find Zoom factor: %.4f (pixel %.2f mkm). Maximum error %.1f mkm", page->zoom,
                  390.625 / page->zoom, page->bestError);
    EXPECT_EQ(page->lines[1]->getText(), std::string(line1));
    char terminal[160];
    // The terminal shows the absolute offset, so the change is added to the stored 0.25 and prints
    // as 0.700.
    std::snprintf(terminal, sizeof terminal, "%s. Pixel offset %.3f.\n", line1, 0.25 + page->offsetChange);
    EXPECT_NE(vt_test::TakeTerminalText().find(terminal), std::string::npos) << terminal;

    // The box is checked after a successful run, so the first click clears it. The step then
    // skips, and both the magnifier and the offset must keep their old values.
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Skip");
    page->runStep();
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_MAGNIFIER), 10);
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    EXPECT_NEAR(ZoomValue(ZOOM_VALUE_MAGNIFIER), 16, 16 * 0.001);
    EXPECT_NEAR(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.7, 1e-6);
    // Setting a new factor also takes the level from 3 back to 0.
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_LEVEL), 0);
    char set[64];
    std::snprintf(set, sizeof set, "Set Zoom factor %.4f\n", page->zoom);
    EXPECT_EQ(page->resultText(), set);

    // One usable gauge (the second under 0.001 mm, the third unused).
    SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + 1, 0.0005);
    // Only the 2 mm gauge is left, one point for two unknowns, so no round runs. The flag must
    // also fall back to false, because the previous run on this same page had set it.
    page->use[2].set(0);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->rounds, 0);
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not found Zoom factor."));
}

// Stop inside the first round, after the round wrote its trial offset:
// value 96 is P0 again and there is no result.
struct StoppingGauges {
    PageModel model;
    WIZARD_PAGE* page = nullptr;
    // Number of the image, counted from 1, at which the stop is raised.
    int stopAt = 0;
};

bool StoppingGaugeImage(double* out, const double* rows, int count, int index, int level, void* data)
{
    auto* s = static_cast<StoppingGauges*>(data);
    // GaugeImage raises the counter only when it is called below, so the image about to be
    // measured is images + 1. The hook still measures it and returns true: the run has to end
    // because it sees the cleared flag, not because a measurement failed.
    if (s->model.images + 1 == s->stopAt)
        s->page->running.store(0);
    return GaugeImage(out, rows, count, index, level, &s->model);
}

TEST_F(ZoomCalibration, AStoppedGaugeRunLeavesThePixelOffsetAsItWas)
{
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    for (int i = 0; i < 3; ++i)
        SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + i, (PageModel().d)[i]);
    auto* page = new ZOOM_GAUGE_PAGE();
    StoppingGauges s;
    s.page = page;
    // Image 7 is the second of the first round, so at that moment the zoom system holds a trial
    // offset that has to be undone.
    s.stopAt = 7;  // images 1-5 are the first pass, 6 on are the first round
    page->measureImage = &StoppingGaugeImage;
    page->measureData = &s;
    page->source.imageCount.set(5);
    page->frame.set(0.2, 0.3, 0.8, 0.7);
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    // At least 7, not exactly 7, since the run may take further images before it notices the flag.
    EXPECT_GE(s.model.images, 7);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
}

// A photo of three dark bands d / f pixels wide (f = 0.025 mm per pixel,
// zoom 15.625) about the middle column, 60 rows each from row 100.
void PaintGauges(PHOTO_IMAGE& photo, const double* d)
{
    // The painting below writes one byte per pixel with rows of 512, so it depends on this size.
    ASSERT_TRUE(photo.resize(512, 512));
    unsigned char* px = photo.getPixels();
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Integer division rounds toward zero, so rows 41 to 99 would also come out as band 0.
            // The test y >= 100 on the next line keeps them bright and also keeps negative bands
            // away from d.
            const int band = (y - 100) / 60;
            const double half = y >= 100 && band < 3 ? d[band] / 0.025 / 2 : 0;
            // The half pixel makes the band symmetric about the middle. For 2 mm the half width is
            // 40, so x from 216 to 295 is dark, exactly 80 pixels.
            px[y * 512 + x] = std::fabs(x - 256 + 0.5) < half ? 20 : 200;
        }
}

// The current-photo choice: the page measures the source's own photo, one
// fixed entry of its photo cache, and the station is never asked.
TEST_F(ZoomCalibration, TheGaugePageMeasuresTheCurrentPhotoThroughItsPhotoCache)
{
    const double d[3] = {2, 5, 8};
    for (int i = 0; i < 3; ++i)
        SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + i, d[i]);
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    // The page keeps a pointer to this photo, so it has to stay alive and unchanged until the run
    // has ended.
    PHOTO_IMAGE photo;
    PaintGauges(photo, d);
    auto* page = new ZOOM_GAUGE_PAGE();
    page->source.useCurrentPhoto.set(1);
    page->source.currentPhoto = &photo;
    // The frame runs from row 130 to row 250 with its middle at 190. Those are the middles of the
    // three bands, 30 rows from the nearest band edge, so the measured rows don't mix two
    // diameters.
    page->frame.set(0.2, 130 / 512.0, 0.8, 250 / 512.0);
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_NE(page->source.cache(), nullptr);
    // One entry although no image count was set: with the current photo chosen the cache holds
    // just that photo.
    EXPECT_EQ(page->source.cache()->count(), 1);
    ASSERT_TRUE(page->found.load()) << page->lines.back()->getText();
    EXPECT_NEAR(page->zoom, 15.625, 15.625 * 0.001);
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
}

// A new image count tells the page: the series of the old count goes and
// the frame reads the buttons again; the same count changes nothing.
TEST_F(ZoomCalibration, AChangedImageCountDropsTheGaugePagesSeriesAndRefreshesTheButtons)
{
    PHOTO_IMAGE photo;
    const double d[3] = {2, 5, 8};
    PaintGauges(photo, d);
    auto* page = new ZOOM_GAUGE_PAGE();
    page->source.useCurrentPhoto.set(1);
    page->source.currentPhoto = &photo;
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    // The end of the run leaves work for the frame. It must be handled before the marker text is
    // set below, or a late refresh would overwrite the marker and look like a reaction to the
    // image count.
    RunUntilIdle();
    ASSERT_NE(page->source.cache(), nullptr);
    // Clearing the box makes the proper button text "Skip", which differs from the marker "x". A
    // refresh can then be recognised by the text alone.
    SetBoxChecked(page->box, false);
    frame->nextButton->setText("x");
    // Writing the same value back must have no effect: the cache survives and the marker stays.
    page->source.imageCount.set(page->source.imageCount.get());
    RunUntilIdle();
    EXPECT_NE(page->source.cache(), nullptr);
    EXPECT_STREQ(frame->nextButton->getText(), "x");
    page->source.imageCount.set(page->source.imageCount.get() + 5);
    RunUntilIdle();
    EXPECT_EQ(page->source.cache(), nullptr);
    // The measurer goes together with the cache. One left behind would still refer to the photos
    // of the dropped series.
    EXPECT_EQ(page->source.measurer, nullptr);
    EXPECT_STREQ(frame->nextButton->getText(), "Skip");
}

// ---- the cylinder pages ----

namespace zoom_cylinder_test {

// A square contour of side 40 whose left edge is at x, 0.001 mm per pixel.
CONTOUR* Square(int x)
{
    auto* c = new CONTOUR;
    c->halfSize = 256;
    c->zoom = 1;
    c->status = 1;
    // Each side adds 40 points and stops one short of the corner, where the next side begins. The
    // four sides make a closed outline of 160 points with no corner repeated.
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + i), 100});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + 40), static_cast<int16_t>(100 + i)});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x + 40 - i), 140});
    for (int i = 0; i < 40; ++i)
        c->points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(140 - i)});
    // The basis carries the scale: 0.256 over a half size of 256 pixels is 0.001 mm per pixel, so
    // moving the square by 30 pixels means 0.030 mm.
    LinkObjects(c, new FULL_BASIS(BASIS(SPIN(), DEVORU(), 0.256, 7)));
    return c;
}

// Contours before and after at the given left edges (-1: none) and small
// photos for the series.
struct ScanHooks {
    int edges[2] = {100, 100};
    int contours = 0;
    int photosAsked = 0;
    PHOTO_IMAGE photo;
};

CONTOUR* HookContour(void* data)
{
    auto* h = static_cast<ScanHooks*>(data);
    // The first call after a reset gives the contour before the scan, and later calls give the one
    // after it. The counter has to be set to 0 before another run, otherwise both contours come
    // from edges[1].
    const int x = h->edges[std::min(h->contours++, 1)];
    return x < 0 ? nullptr : Square(x);
}

const PHOTO_IMAGE* HookPhoto(int, int, void* data)
{
    auto* h = static_cast<ScanHooks*>(data);
    // The same small image serves each request, so the number of photos is known only from this
    // counter.
    ++h->photosAsked;
    return &h->photo;
}

class ZoomCylinders : public ZoomCalibration {
protected:
    void SetUp() override
    {
        ZoomCalibration::SetUp();
        // The holder plane is shared beyond this fixture, so it is saved before the flat one is
        // set and put back in TearDown.
        GetHolderPlane(&plane_);
        const double flat[4] = {0, 0, -1, 0};
        SetHolderPlane(flat);
        ASSERT_TRUE(hooks.photo.resize(16, 16));
        store = new IMAGE_BUFFER_STORE;
        store->setSwapFolder(::testing::TempDir().c_str());
    }
    void TearDown() override
    {
        delete store;
        // The saved coefficients are negated on the way back, the sign convention in which the
        // flat plane above is given with -1 for z. If the saved distance isn't finite there is no
        // plane to restore, and four zeros are set instead.
        const double back[4] = {-plane_.normal.x, -plane_.normal.y, -plane_.normal.z, -plane_.d};
        const double zero[4] = {0, 0, 0, 0};
        SetHolderPlane(std::isfinite(plane_.d) ? back : zero);
        ZoomCalibration::TearDown();
    }
    ZOOM_CYLINDER_SCAN_PAGE* scanPage(ZOOM_CYLINDER_RECORD* record)
    {
        // The page receives the address of the fixture's pointer, not the store itself, so the
        // pointer must stay valid for as long as the page uses it.
        auto* page = new ZOOM_CYLINDER_SCAN_PAGE("1st", record, &store);
        page->takeContour = &HookContour;
        page->takePhoto = &HookPhoto;
        page->hookData = &hooks;
        frame->addPage(page);
        show(page);
        return page;
    }
    ScanHooks hooks;
    IMAGE_BUFFER_STORE* store = nullptr;

private:
    PLANE plane_;
};

TEST_F(ZoomCylinders, AScanWhoseContoursAgreeKeepsItsPhotosAndAMovedCylinderShowsSkip)
{
    ZOOM_CYLINDER_RECORD record(1);
    record.imageCount.set(4);
    // With the default edges both contours lie at 100, so the measured movement is zero and the
    // scan is acceptable.
    ZOOM_CYLINDER_SCAN_PAGE* page = scanPage(&record);
    // A following page is needed, since without one the automatic advance would have nowhere to
    // go.
    auto* after = new SETTINGS_FORM_STEP("Zoom", "After the scan.", nullptr);
    frame->addPage(after);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    RunUntilIdle();
    EXPECT_EQ(page->result.load(), ZOOM_SCAN_ACCEPTABLE);
    EXPECT_EQ(frame->currentPage(), after);  // moved on by itself once the scan ended
    EXPECT_EQ(hooks.photosAsked, 4);
    EXPECT_EQ(record.photos.size(), 4u);
    EXPECT_TRUE(record.scanned);
    EXPECT_STREQ(page->nextText(), "Next >>");
    EXPECT_EQ(std::string(page->lines[2]->getText()), "Scanned images acceptable for tune zoom factor.");

    // Moved by 30 pixels (0.03 mm): large, "Skip", Next's bit 0x20 cleared.
    hooks.contours = 0;
    // The counters are reset so the second run again starts with the contour before the scan; only
    // the second edge differs.
    hooks.photosAsked = 0;
    hooks.edges[1] = 130;
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    EXPECT_EQ(page->result.load(), ZOOM_SCAN_LARGE);
    EXPECT_STREQ(page->nextText(), "Skip");
    EXPECT_EQ(page->buttonFlags() & 0x20, 0);
    EXPECT_EQ(std::string(page->lines[2]->getText()),
              "Large difference between position of caliber before and after scanning.");
    EXPECT_EQ(std::string(page->lines[3]->getText()), "Caliber was moved on 0.030 mm.");
    // Four and not eight: the second scan replaces the series in the record. The photos are kept
    // even though the check failed.
    EXPECT_EQ(record.photos.size(), 4u);  // the earlier series given back, the new one kept
    hooks.contours = 0;
    // The first run had moved the frame on to the next page, so the second could not show whether
    // a failed check advances. Here the page is current again and the queued work is run, so
    // staying on it means something.
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    RunUntilIdle();
    EXPECT_EQ(frame->currentPage(), page);  // no advance after a failed check
}

TEST(ZoomScanLines, MissingContoursGiveTheirReason)
{
    // With no result the reason depends on which contours exist. When both exist, neither is to
    // blame and the reason is "unknown".
    const struct {
        bool before, after;
        const char* reason;
    } cases[] = {{false, false, "Reason: contours not present."},
                 {false, true, "Reason: contour before scanning not present."},
                 {true, false, "Reason: contour after scanning not present."},
                 {true, true, "Reason: unknown."}};
    for (const auto& c : cases) {
        std::string lines[3];
        ZoomScanLines(ZOOM_SCAN_NONE, 0, c.before, c.after, lines);
        EXPECT_EQ(lines[0], "Position of caliber before and after scanning not available.");
        EXPECT_EQ(lines[1], c.reason);
        EXPECT_EQ(lines[2], "Press Back for scan new images or ignore caliber.");
    }
    std::string lines[3];
    // The distance is given in mm and printed with three decimals, so 0.0042 becomes 0.004.
    ZoomScanLines(ZOOM_SCAN_SMALL, 0.0042, true, true, lines);
    EXPECT_EQ(lines[0], "Small difference between position of caliber before and after scanning.");
    EXPECT_EQ(lines[1], "Caliber was moved on 0.004 mm.");
}

TEST(ZoomLoadPhotos, BitmapsBeforeJpegsInAnyCaseAndNoDriveLetters)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "zoom_load" / "C2";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    // The names mix upper and lower case in the extensions, and the text file must be left out.
    // Bitmaps come first and then the jpegs, each group by name, which puts c.bmp before a.jpg.
    for (const char* name : {"b.JPG", "a.jpg", "c.bmp", "A.BMP", "note.txt"})
        if (FILE* f = std::fopen((dir / name).string().c_str(), "w"))
            std::fclose(f);
    std::vector<std::string> files;
    ASSERT_TRUE(ListZoomPhotos(ZoomLoadFolder((dir.parent_path()).string(), 2), files));
    std::vector<std::string> names;
    for (const std::string& f : files)
        names.push_back(fs::path(f).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"A.BMP", "c.bmp", "a.jpg", "b.JPG"}));
    // An empty base gives the bare folder name without a leading slash, so the path stays
    // relative.
    EXPECT_EQ(ZoomLoadFolder("", 3), "C3");
    // The list still holds four names from the call above. A refused folder has to clear it, or
    // old files would be taken for those of the new folder.
    EXPECT_FALSE(ListZoomPhotos("C:\\Zoom", files));
    EXPECT_TRUE(files.empty());
    fs::remove_all(dir.parent_path());
}

// Widths of the cylinders from the model camera at zoom value 96.
bool PageCylinderWidth(int k, int, double, bool, double* value, double* weight, void* data)
{
    // This one keeps no count of its calls, so the hooks that wrap it for timing and stopping do
    // their own counting.
    auto* m = static_cast<CylinderModel*>(data);
    double p = 0;
    GetZoomSystem()->getValue(ZOOM_VALUE_PIXEL_SHIFT, PROPERTY_DOUBLE, &p);
    *value = m->camera.width(m->d[k], p, 0);
    *weight = 21;
    return true;
}

TEST_F(ZoomCylinders, TheResultPageSetsTheZoomAndKeepsTheScannedPhotosWhenAsked)
{
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    SetZoomValue(ZOOM_VALUE_MAGNIFIER, 10);
    auto* page = new ZOOM_CALIBRATION_PAGE(5);
    CylinderModel model;
    model.d = {2, 3, 4, 5, 6};
    page->width = &PageCylinderWidth;
    page->widthData = &model;
    page->reportFile = ::testing::TempDir() + "ZoomCalibration.csv";
    page->folder = ::testing::TempDir() + "zoom_keep";
    std::filesystem::remove_all(page->folder);
    for (int k = 0; k < 5; ++k) {
        ZOOM_CYLINDER_RECORD& c = *page->cylinders[k];
        c.use->set(k < 3);
        c.diameter->set(model.d[k]);
    }
    // Two scanned photos each for cylinders 1 and 3.
    for (int k : {0, 2})
        for (int j = 0; j < 2; ++j) {
            int n = -1;
            // The store hands out a photo with its number. Releasing it ends the use of the
            // pointer but leaves the photo stored, and the cylinder refers to it by number from
            // then on.
            PHOTO_IMAGE* photo = page->store->takeNew(&n);
            ASSERT_TRUE(photo);
            ASSERT_TRUE(photo->resize(16, 16));
            page->store->release(photo);
            page->cylinders[k]->photos.push_back(n);
            page->cylinders[k]->scanned = true;
        }
    page->cylinders[1]->photos = {};
    page->cylinders[1]->scanned = false;
    frame->addPage(page);
    show(page);
    EXPECT_EQ(page->removeBox->box.left, 52);
    EXPECT_EQ(page->removeBox->box.top, 248);
    EXPECT_EQ(page->setBox->box.top, 288);
    // There is nothing to set before a calculation, while the scanned photos can already be
    // removed, so the two boxes start in different states.
    EXPECT_FALSE(page->setBox->isEnabled());
    EXPECT_TRUE(page->removeBox->isEnabled());

    // The model gives widths for every photo asked; cylinder 2 has none.
    page->cylinders[1]->photos = {};
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    // The hook could answer for cylinder 2, but a used cylinder with an empty photo list fails the
    // whole calculation instead of being left out silently.
    EXPECT_FALSE(page->found.load());  // cylinder 2 has no photos to measure
    EXPECT_EQ(std::string(page->lines[0]->getText()), "System could not found zoom magnifier.");
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);

    // Cylinders 1 and 3 remain, 2 mm and 4 mm. Two different diameters are just enough for the two
    // unknowns.
    page->cylinders[1]->use->set(0);
    page->cylinders[3]->use->set(0);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->result.zoom, 16, 0.016);
    EXPECT_EQ(std::string(page->lines[0]->getText()), "Zoom magnifier result per 2 cylinders:");
    EXPECT_STREQ(page->nextText(), "Set");
    EXPECT_TRUE(page->setBox->isEnabled());

    // The box was checked, so the click clears it, and the set step writes the photos to the
    // folder instead of dropping them.
    page->removeBox->click();  // keep the photos
    page->runStep();
    EXPECT_NEAR(ZoomValue(ZOOM_VALUE_MAGNIFIER), 16, 0.016);
    EXPECT_NEAR(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.7, 1e-6);
    EXPECT_EQ(page->photosWritten, 4);
    // One running number over the cylinders: C1 holds 1 and 2, C3 3 and 4.
    const auto written = [&](int cylinder, int number) {
        // Either extension is accepted, so the check covers the numbering and not the file format.
        return std::filesystem::exists(ZoomPhotoName(page->folder, cylinder, number, true)) ||
               std::filesystem::exists(ZoomPhotoName(page->folder, cylinder, number, false));
    };
    EXPECT_TRUE(written(1, 1));
    EXPECT_TRUE(written(1, 2));
    EXPECT_TRUE(written(3, 3));
    EXPECT_TRUE(written(3, 4));
    EXPECT_FALSE(written(3, 1));
    // Once written, the photos leave the store, and the lists are emptied with them so that no
    // record keeps a number the store no longer has.
    EXPECT_EQ(page->store->count(), 0);
    EXPECT_TRUE(page->cylinders[0]->photos.empty());
    // Loaded photos are never removed: the box stays disabled.
    page->cylinders[0]->scanned = true;
    // The cylinder is marked as scanned again so that the box would otherwise be enabled. The
    // disabled state can then come only from the choice of loaded photos.
    page->useLoaded.set(1);
    page->updateBoxes();
    EXPECT_FALSE(page->removeBox->isEnabled());
    page->cylinders[0]->scanned = false;
    std::filesystem::remove_all(page->folder);
    std::remove(page->reportFile.c_str());
}

// Each photo takes a quarter of a second of the engine clock; what row 0
// showed before each photo, with the clock when it changed.
struct TimedWidths {
    CylinderModel model;
    ZOOM_CALIBRATION_PAGE* page = nullptr;
    std::string last;
    std::vector<int64_t> changes;
};

bool TimedCylinderWidth(int k, int j, double row, bool incline, double* value, double* weight, void* data)
{
    auto* t = static_cast<TimedWidths*>(data);
    // The row is read before the clock moves, so it shows the progress text in force when this
    // photo is about to be measured.
    const std::string shown = t->page->lines[0]->getText();
    // Only a new progress text counts. Other texts in the same row are remembered in last but give
    // no time stamp.
    if (shown != t->last && shown.find("(image ") != std::string::npos)
        t->changes.push_back(wizard_test::gMicros.load());
    t->last = shown;
    wizard_test::gMicros += 250000;
    return PageCylinderWidth(k, j, row, incline, value, weight, &t->model);
}

TEST_F(ZoomCylinders, TheProgressRowChangesAtMostOnceASecond)
{
    auto* page = new ZOOM_CALIBRATION_PAGE(3);
    TimedWidths timed;
    timed.page = page;
    timed.model.d = {2, 3, 4};
    page->width = &TimedCylinderWidth;
    page->widthData = &timed;
    page->reportFile = ::testing::TempDir() + "ZoomProgress.csv";
    for (int k = 0; k < 3; ++k) {
        page->cylinders[k]->diameter->set(timed.model.d[k]);
        // These numbers have no photos behind them in the store. They only make five measurements
        // per cylinder, 15 in a pass, so a pass takes 3.75 seconds of the engine clock.
        page->cylinders[k]->photos = {0, 1, 2, 3, 4};  // measured by the hook only
    }
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_TRUE(page->found.load());
    // Four photos a second: the row changes on every fourth photo.
    ASSERT_GE(timed.changes.size(), 5u);
    for (size_t i = 1; i < timed.changes.size(); ++i)
        EXPECT_EQ(timed.changes[i] - timed.changes[i - 1], 1000000) << i;
    std::remove(page->reportFile.c_str());
}

TEST_F(ZoomCylinders, TheChainRegistersItsPagesInOrderWithTheirOrdinals)
{
    EXPECT_EQ(ZoomOrdinal(1), "1st");
    EXPECT_EQ(ZoomOrdinal(3), "3rd");
    EXPECT_EQ(ZoomOrdinal(5), "5th");
    ZOOM_CYLINDER_CHAIN chain = BuildZoomCylinderChain(frame, "Zoom", 5);
    ASSERT_EQ(chain.scanPages.size(), 5u);
    std::vector<WIZARD_STEP*> order;
    // The expected order keeps the three pages of one cylinder together, followed by the pages
    // shared by all cylinders. The loop below then checks that each page directly follows the
    // previous one.
    for (int k = 0; k < 5; ++k) {
        order.push_back(chain.caliberPages[k]);
        order.push_back(chain.linePages[k]);
        order.push_back(chain.scanPages[k]);
    }
    for (WIZARD_STEP* s : {static_cast<WIZARD_STEP*>(chain.calculation), static_cast<WIZARD_STEP*>(chain.load),
                           chain.loadLines, static_cast<WIZARD_STEP*>(chain.result)})
        order.push_back(s);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(frame->findPage(order[i]), frame->findPage(order[i - 1]) + 1) << i;
    EXPECT_EQ(chain.scanPages[4]->header.subtitle, "Scan images for 5th caliber.");
    // The scan page works on the very record the result page owns, so a scan needs no copying to
    // reach the calculation.
    EXPECT_EQ(chain.scanPages[1]->cylinder, chain.result->cylinders[1].get());
    // Cylinders 1-3 take their diameters from zoom values 32-34.
    SetZoomValue(ZOOM_VALUE_GAUGE_FIRST + 2, 4.5);
    EXPECT_EQ(chain.result->cylinders[2]->diameter->get(), 4.5);
    // The diameter is shared between the scanned and the loaded record of a cylinder, so one
    // entered on either branch holds for both.
    chain.result->cylinders[3]->diameter->set(7);
    EXPECT_EQ(chain.result->loaded[3]->diameter->get(), 7);
}

// The photo-source choice opens the chain: the snapshot (checked first)
// leads to the image count and the scans, the folders to the load page;
// the calculation goes back to the branch taken and reads its photos.
TEST_F(ZoomCylinders, ThePhotoSourceChoiceOpensTheChainAndPicksTheBranch)
{
    auto* before = new SETTINGS_FORM_STEP("Zoom", "The tune mode.", nullptr);
    frame->addPage(before);
    // The optional last argument names the page in front of the chain. It adds the photo-source
    // choice and the image count before the first cylinder, and the choice's Back leads to that
    // page.
    ZOOM_CYLINDER_CHAIN chain = BuildZoomCylinderChain(frame, "Zoom", 5, before);
    ASSERT_NE(chain.choice, nullptr);
    EXPECT_EQ(chain.choice->header.subtitle, "Select photo source for Zoom factor.");
    EXPECT_EQ(frame->findPage(chain.choice), frame->findPage(before) + 1);
    EXPECT_EQ(frame->findPage(chain.imageCount), frame->findPage(chain.choice) + 1);
    EXPECT_EQ(frame->findPage(chain.caliberPages[0]), frame->findPage(chain.imageCount) + 1);
    EXPECT_EQ(chain.choice->onBack(), before);
    ASSERT_EQ(chain.choice->choices.size(), 2u);
    EXPECT_EQ(chain.choice->choices[0]->text, "Snapshot new series of photo.");
    EXPECT_EQ(chain.choice->choices[1]->text, "Load photo series from folders.");
    show(chain.choice);

    // Running the choice does more than return the next page: it also sets where the calculation's
    // Back leads and which photos the result reads. Those checks are valid only after this call.
    EXPECT_EQ(chain.choice->runStep(), chain.imageCount);
    EXPECT_EQ(chain.calculation->onBack(), chain.scanPages[4]);
    EXPECT_EQ(chain.result->useLoaded.get(), 0);
    EXPECT_EQ(chain.imageCount->nextPage, chain.caliberPages[0]);
    // One count for every scan.
    chain.result->imageCount.set(12);
    EXPECT_EQ(chain.result->cylinders[3]->images->get(), 12);

    chain.choice->selectChoice(1);
    EXPECT_EQ(chain.choice->runStep(), chain.load);
    EXPECT_EQ(chain.calculation->onBack(), chain.loadLines);
    EXPECT_EQ(chain.result->useLoaded.get(), 1);
    // Choosing the snapshot again must undo the earlier switch to loaded photos, so the last
    // choice run decides.
    chain.choice->selectChoice(0);
    chain.choice->runStep();
    EXPECT_EQ(chain.result->useLoaded.get(), 0);
}

TEST_F(ZoomCylinders, TheLoadPageListsEachCylindersFolderAndChoosesTheLoadedPhotos)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(::testing::TempDir()) / "zoom_base";
    fs::remove_all(base);
    // Only C1 and C3 are created. The missing folders must give empty lists and not keep the step
    // from going on.
    fs::create_directories(base / "C1");
    fs::create_directories(base / "C3");
    for (const fs::path& f : {base / "C1" / "p.jpg", base / "C3" / "q.BMP", base / "C3" / "r.jpg"})
        if (FILE* out = std::fopen(f.string().c_str(), "w"))
            std::fclose(out);
    ZOOM_CYLINDER_CHAIN chain = BuildZoomCylinderChain(frame, "Zoom", 5);
    show(chain.load);
    ASSERT_TRUE(chain.load->folderPage()->field);
    EXPECT_STREQ(chain.load->folderPage()->labelControl->getText(), "Select folder:");
    // The path is handed over as if picked in the folder dialog. The files are then listed by
    // runStep, so the lists are checked after it.
    chain.load->folderPage()->takePath(base.string());
    EXPECT_EQ(chain.load->runStep(), chain.loadLines);
    EXPECT_EQ(chain.result->useLoaded.get(), 1);
    // Index 2 is the third cylinder, whose folder is C3; the folder numbers start at 1.
    ASSERT_EQ(chain.result->loaded[2]->files.size(), 2u);
    EXPECT_EQ(fs::path(chain.result->loaded[2]->files[0]).filename(), "q.BMP");
    EXPECT_EQ(chain.result->loaded[0]->files.size(), 1u);
    EXPECT_TRUE(chain.result->loaded[1]->files.empty());
    fs::remove_all(base);
}

// Stops the page (as Stop does) at the given measurement.
struct StoppingModel {
    CylinderModel model;
    WIZARD_PAGE* page = nullptr;
    int stopAt = 0;
    int calls = 0;
};

bool StoppingWidth(int k, int j, double row, bool incline, double* value, double* weight, void* data)
{
    auto* s = static_cast<StoppingModel*>(data);
    // The measurement during which the flag falls is still carried out and succeeds, so the
    // calculation must end on the flag itself.
    if (++s->calls == s->stopAt)
        s->page->running.store(0);
    return PageCylinderWidth(k, j, row, incline, value, weight, &s->model);
}

TEST_F(ZoomCylinders, StopMidCalculationLeavesThePixelOffsetAndWritesNoReport)
{
    SetZoomValue(ZOOM_VALUE_PIXEL_SHIFT, 0.25);
    auto* page = new ZOOM_CALIBRATION_PAGE(3);
    StoppingModel s;
    s.model.d = {2, 3, 4};
    s.page = page;
    // Three cylinders with two photos each make 6 measurements in the first pass, so the seventh
    // is the first one made at a trial offset.
    s.stopAt = 7;  // inside the first round
    page->width = &StoppingWidth;
    page->widthData = &s;
    page->reportFile = ::testing::TempDir() + "ZoomStopped.csv";
    // Removed beforehand, so that a file found at the end could only come from the stopped run.
    std::remove(page->reportFile.c_str());
    for (int k = 0; k < 3; ++k) {
        page->cylinders[k]->diameter->set(s.model.d[k]);
        page->cylinders[k]->photos = {0, 1};
    }
    frame->addPage(page);
    show(page);
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    EXPECT_GE(s.calls, 7);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(ZoomValue(ZOOM_VALUE_PIXEL_SHIFT), 0.25);
    EXPECT_FALSE(std::filesystem::exists(page->reportFile));
    page->cylinders[0]->photos.clear();
    page->cylinders[1]->photos.clear();
    page->cylinders[2]->photos.clear();
}

}  // namespace zoom_cylinder_test

}  // namespace
