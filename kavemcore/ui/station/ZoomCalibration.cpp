/*
 * Finds the zoom factor and the pixel offset from objects of known diameter. Widths in pixels are
 * measured on many photos, averaged per object and fitted against the diameters; the offset is
 * then moved and the widths are measured again until the fit is good enough. The gauge page and
 * the cylinder calculation share this loop and differ in the measuring function they hand to it.
 * Measuring writes the trial offset into the zoom system, so both keep the old value and put it
 * back. Results carry the change of the offset, which SetZoomResult adds to the restored value.
 */
#include "ui/station/ZoomCalibration.h"

#include "Device/EngineDevice.h"
#include "Device/MicroscopeBasis.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "Photo/CameraRefresh.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "scan/ContourStation.h"
#include "ui/station/SettingsForm.h"
#include "ui/toolkit/Buttons.h"

#include <cmath>
#include <ctime>
#include <memory>

namespace zoom_calibration_detail {

// Lets unique_ptr give the statistics up through release() instead of delete.
struct STATS_DELETER {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using STATS = std::unique_ptr<SampleStatistics, STATS_DELETER>;

// The mean of the 70 % of the samples nearest their mean; the plain mean
// when too few to trim.
double ZcTrimmedMean(const SampleStatistics* samples)
{
    STATS kept(MakeStoredSampleStatistics());
    if (kept && TrimSampleStatistics(kept.get(), samples, 0.3) > 0)
        return kept->mean();
    // Also reached when the second statistics object could not be made. The callers here refuse an
    // empty set first, so there is at least one sample to average.
    return samples->mean();
}

// The largest error in microns for diameters in mm. Only the slope is used, so an offset left in
// the widths shows up as error: slope 0.01, width 101 and diameter 1 give |1.01 - 1| * 1000 = 10.
double LargestDeviation(double slope, const double* widths, const double* diameters, int count)
{
    double e = 0;
    for (int i = 0; i < count; ++i)
        e = std::max(e, std::fabs(slope * widths[i] - diameters[i]) * 1000);
    return e;
}

bool ZcReadDouble(int id, double& value)
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    // getValue answers 0 for success, so a missing zoom system and a failed read both come out as
    // false.
    return zoom && zoom->getValue(id, PROPERTY_DOUBLE, &value) == 0;
}

void ZcWriteDouble(int id, double value)
{
    if (ZOOM_SYSTEM* zoom = GetZoomSystem())
        zoom->setValue(id, PROPERTY_DOUBLE, &value);
}

// Zoom value 96 as it was when made, on every way out.
class PIXEL_OFFSET_GUARD {
public:
    PIXEL_OFFSET_GUARD() { readable_ = ZcReadDouble(ZOOM_VALUE_PIXEL_SHIFT, p0_); }
    ~PIXEL_OFFSET_GUARD()
    {
        // Without a successful read p0_ is only its initial 0, which must not be written back as
        // if it were the old value.
        if (readable_)
            ZcWriteDouble(ZOOM_VALUE_PIXEL_SHIFT, p0_);
    }
    double p0() const { return readable_ ? p0_ : 0; }

private:
    double p0_ = 0;
    bool readable_ = false;
};

bool ZcMotorPosition(int motor, double& position)
{
    // The motor number goes in and the position comes back in the same item; the caller's variable
    // stays as it was when the read fails.
    MotorTarget item{motor, 0};
    if (!ReadMotorTargets(&item, 1))
        return false;
    position = item.position;
    return true;
}

// Sent back, not waited for.
void ZcMotorBack(int motor, double position)
{
    const ENGINE_ITEM back{motor, position};
    EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
}

double ZcSeconds()
{
    return GetPerformanceSeconds();
}

}  // namespace zoom_calibration_detail
using namespace zoom_calibration_detail;

// Least squares for a line without an intercept: slope = sum(w * d) / sum(w * w). Widths 100 and
// 200 for diameters 1 and 2 give 500 / 50000 = 0.01 mm per pixel. The offset is not filled in, as
// the caller knows at which one it measured.
bool FitZoomThroughOrigin(const double* diameters, const double* widths, int count, ZOOM_ROUNDS_RESULT& result)
{
    double wd = 0, ww = 0;
    for (int i = 0; i < count; ++i) {
        wd += widths[i] * diameters[i];
        ww += widths[i] * widths[i];
    }
    // Written as a negation so that NaN is refused along with zero; a count of 0 ends here too.
    if (!(ww > 0))
        return false;
    const double f = wd / ww;
    if (!(f > 0))
        return false;
    result.found = true;
    result.slope = f;
    result.zoom = kZoomPixelAtOne / f;
    result.error = LargestDeviation(f, widths, diameters, count);
    result.widths.assign(widths, widths + count);
    return true;
}

// Each round fits a line to the last widths, shifts the offset by what the line's intercept
// suggests and measures again there. The best round is kept, not the last one. A failed fit or
// measurement ends the loop, and what was found up to then still counts.
bool RunZoomRounds(const ZOOM_ROUNDS_SETUP& setup, ZOOM_MEASURE_FN measure, void* data, ZOOM_ROUNDS_RESULT& result,
                   ZOOM_ROUND_FN roundDone)
{
    result = ZOOM_ROUNDS_RESULT();
    const int k = setup.count;
    // Slope and intercept are two unknowns, so fewer than two diameters cannot settle them.
    if (k < 2 || !setup.diameters || !measure)
        return false;
    std::vector<double> widths(k), next(k);
    double p = setup.start;
    // Widths already measured at setup.start save one full pass over the photos.
    if (setup.startWidths)
        widths.assign(setup.startWidths, setup.startWidths + k);
    else if (!measure(p, widths.data(), data))
        return false;
    for (int round = 0; round < setup.rounds; ++round) {
        double f = 0, o = 0;
        if (!FitSamples(f, o, widths.data(), setup.diameters, k, 0) || !(f >= setup.minSlope))
            break;
        // o / f turns the intercept from mm into pixels, and half of that is applied: f = 0.01 and
        // o = 0.04 make 4 pixels, so p moves by 2.
        p += o / f * 0.5;
        if (!measure(p, next.data(), data))
            break;
        ++result.rounds;
        // The slope of the old widths is judged on the new ones, without the intercept. The error
        // therefore falls only as the shift makes the intercept vanish.
        const double e = LargestDeviation(f, next.data(), setup.diameters, k);
        // The first measured round is taken whatever its error; after that only a smaller error
        // replaces it, so a tie keeps the earlier round.
        if (!result.found || e < result.error) {
            result.found = true;
            result.slope = f;
            result.zoom = kZoomPixelAtOne / f;
            result.offset = p;
            result.error = e;
            result.widths = next;
            if (roundDone)
                roundDone(result, setup.diameters, k, data);
        }
        // The next fit starts from the newest widths even when this round was not the best.
        widths = next;
        if (e < 0.1)
            break;
    }
    return result.found;
}

void ZOOM_FRAME_RATE::stamp(double now)
{
    // A ring of 48 stamps: the 49th lands in slot 0 again and replaces the first.
    ring_[count_ % 48] = now;
    ++count_;
}

double ZOOM_FRAME_RATE::rate(double now) const
{
    double interval = 0;
    if (count_ >= 48)
        interval = (now - ring_[count_ % 48]) / 48;  // the oldest stamp kept
    else if (count_ >= 2)
        interval = (now - ring_[1]) / (count_ - 1);
    else if (count_ == 1)
        interval = now - ring_[0];
    // A tiny or zero interval answers 0 instead of a huge or infinite rate, as after the first
    // stamp when now is that same moment.
    return interval > 1e-6 ? 1 / interval : 0;
}

// Takes the station over and deletes it in the destructor; null is allowed and leaves a cache for
// fixed photos only.
ZOOM_PHOTO_CACHE::ZOOM_PHOTO_CACHE(ZOOM_PHOTO_STATION* station) : station_(station)
{
    reset();
}

ZOOM_PHOTO_CACHE::~ZOOM_PHOTO_CACHE()
{
    // Photos go back while the station still exists, whether or not their uses were released.
    // Fixed photos belong to someone else and are left alone.
    for (int i = 0; i < count(); ++i)
        if (!entries_[i].fixed && entries_[i].photo && station_)
            station_->giveBack(i, entries_[i].photo);
    delete station_;
}

// Forgets the use counts and drops the fixed entries as well, so no borrowed photo may be held
// across it.
void ZOOM_PHOTO_CACHE::reset()
{
    for (int i = 0; i < count(); ++i)
        if (!entries_[i].fixed && entries_[i].photo && station_)
            station_->giveBack(i, entries_[i].photo);
    entries_.assign(station_ ? std::max(0, station_->count()) : 0, ENTRY());
}

// Fixed photos are numbered after the station's: with 3 station photos the first one gets index 3.
// That index must not be passed to the station, hence the fixed flag.
int ZOOM_PHOTO_CACHE::addFixed(PHOTO_IMAGE* photo)
{
    ENTRY e;
    e.fixed = true;
    e.photo = photo;
    entries_.push_back(e);
    return count() - 1;
}

// The first use fetches the photo and later uses share it. A failure counts no use and leaves the
// caller's pointer alone, so release is due only after true.
bool ZOOM_PHOTO_CACHE::take(int index, PHOTO_IMAGE*& photo)
{
    if (index < 0 || index >= count())
        return false;
    ENTRY& e = entries_[index];
    if (e.uses == 0 && !e.photo) {
        if (e.fixed || !station_)
            return false;
        e.photo = station_->take(index);
        if (!e.photo)
            return false;
    }
    ++e.uses;
    photo = e.photo;
    return true;
}

bool ZOOM_PHOTO_CACHE::release(int index)
{
    if (index < 0 || index >= count() || entries_[index].uses <= 0)
        return false;
    ENTRY& e = entries_[index];
    // Only the last user hands the photo back to the station; a fixed entry keeps its pointer so
    // that it can be taken again.
    if (--e.uses == 0 && !e.fixed) {
        if (station_ && e.photo)
            station_->giveBack(index, e.photo);
        e.photo = nullptr;
    }
    return true;
}

int ZOOM_PHOTO_CACHE::uses(int index) const
{
    return index < 0 || index >= count() ? 0 : entries_[index].uses;
}

ZOOM_CACHE_PHOTOS::ZOOM_CACHE_PHOTOS(ZOOM_PHOTO_CACHE* cache, bool owned) : cache_(cache), owned_(owned) {}

ZOOM_CACHE_PHOTOS::~ZOOM_CACHE_PHOTOS()
{
    // The loan ends before the cache may be deleted, since release needs it.
    giveBack();
    if (owned_)
        delete cache_;
}

int ZOOM_CACHE_PHOTOS::count() const
{
    return cache_ ? cache_->count() : 0;
}

// One photo is lent at a time: each call first releases the previous one, so the earlier pointer
// must not be used any more.
const PHOTO_IMAGE* ZOOM_CACHE_PHOTOS::photo(int index)
{
    giveBack();
    PHOTO_IMAGE* photo = nullptr;
    if (!cache_ || !cache_->take(index, photo))
        return nullptr;
    lent_ = index;
    return photo;
}

int ZOOM_CACHE_PHOTOS::taken() const
{
    return count();
}

void ZOOM_CACHE_PHOTOS::giveBack()
{
    if (lent_ >= 0 && cache_)
        cache_->release(lent_);
    // Reset even when nothing was lent, so a second call cannot release the same use twice.
    lent_ = -1;
}

namespace zoom_calibration_detail {

// The photos of a turn: the cached photo station keeps what it took.
class TURN_PHOTOS : public ZOOM_PHOTO_STATION {
public:
    explicit TURN_PHOTOS(CACHED_PHOTO_STATION* station) : station_(station) {}
    int count() const override { return station_ ? station_->count() : 0; }
    PHOTO_IMAGE* take(int index) override
    {
        // The cache's interface hands out non-const photos while the station's are const; they
        // still belong to the station.
        return station_ ? const_cast<PHOTO_IMAGE*>(station_->photo(index)) : nullptr;
    }
    void giveBack(int, PHOTO_IMAGE*) override {}

private:
    std::unique_ptr<CACHED_PHOTO_STATION> station_;
};

}  // namespace zoom_calibration_detail

ZOOM_PHOTO_SOURCE::~ZOOM_PHOTO_SOURCE()
{
    dropPhotos();
}

void ZOOM_PHOTO_SOURCE::dropPhotos()
{
    // The measurer reads through the cache: it goes first.
    delete measurer;
    measurer = nullptr;
    // This also deletes the cache's station and with it the series taken so far. Until
    // rebuildTargets runs again, MeasureWithSource finds no measurer and fails.
    cache_.reset();
}

void ZOOM_PHOTO_SOURCE::rebuildTargets()
{
    dropPhotos();
    targets.clear();
    if (useCurrentPhoto.get() != 0) {
        cache_ = std::make_unique<ZOOM_PHOTO_CACHE>();
        // Without a current photo the cache stays empty, and a run then has no image to measure.
        if (currentPhoto)
            cache_->addFixed(currentPhoto);
    } else {
        const int n = imageCount.get();
        std::vector<MotorTargetList> requests = EvenTurnRequests(n, targets);
        cache_ = std::make_unique<ZOOM_PHOTO_CACHE>(
            new TURN_PHOTOS(n > 0 ? MakeCachedPhotoStation(requests.data(), n) : nullptr));
    }
    // The cache is passed as not owned because cache_ already owns it; true here would delete it
    // twice.
    measurer = new PHOTO_WIDTH_MEASURER(new ZOOM_CACHE_PHOTOS(cache_.get(), false), 100);
}

// ok carries the first failure through to the end: every later write is skipped, so a full disk
// leaves a cut report and a false answer. Cylinders that took no part get only their number and
// diameter.
bool WriteZoomReport(FILE* file, const ZOOM_REPORT& r)
{
    if (!file)
        return false;
    bool ok = std::fprintf(file, "Zoom calibration per %i (from %i) cylinder%s at %02i:%02i %04i.%02i.%02i\n", r.used,
                           static_cast<int>(r.cylinders.size()), r.used > 1 ? "s" : "", r.hour, r.minute, r.year,
                           r.month, r.day) > 0;
    ok = ok && std::fprintf(file, "Status;%s;\n", r.found ? "Success" : "Failed") > 0;
    if (r.found)
        ok = ok && std::fprintf(file, "Magnifier;%.6f;\nOffset;%.6f;\n", r.zoom, r.offset) > 0;
    else
        ok = ok && std::fputs("Magnifier;n/a;\nOffset;n/a\n", file) >= 0;
    ok = ok && std::fputs("Calibration data details\n\xB9;Caliber,mm;d:0,pix;d,pix;D,mm\n", file) >= 0;
    for (size_t i = 0; ok && i < r.cylinders.size(); ++i) {
        const ZOOM_REPORT_CYLINDER& c = r.cylinders[i];
        ok = std::fprintf(file, "%i;%.4f;", static_cast<int>(i) + 1, c.diameter) > 0;
        if (ok && c.used) {
            ok = std::fprintf(file, "%.6f;", c.widthAtZero) > 0;
            // zoom * 2.56 is pixels per mm, matching the 390.625 / zoom microns per pixel of the
            // messages: at zoom 10 it is 25.6, so a width of 256 pixels is 10 mm.
            if (ok && r.found)
                ok = std::fprintf(file, "%.6f;%.6f;", c.width, c.width / (r.zoom * 2.56)) > 0;
            else if (ok)
                ok = std::fputs("n/a;n/a;", file) >= 0;
        }
        ok = ok && std::fputs("\n", file) >= 0;
    }
    ok = ok && std::fputs("\n\n", file) >= 0;
    // Buffered text may fail only when it reaches the disk, so the flush is part of the answer.
    return ok && std::fflush(file) == 0;
}

std::string ZoomReportPath()
{
    return platform::outputFilePath("ZoomCalibration.csv");
}

// The change is added to the offset in force, so that one must be back at its value from before
// the calculation, and a result is to be applied once. With 1.5 in force, a change of 0.25 makes
// 1.75.
bool SetZoomResult(double zoom, double offsetChange)
{
    ZOOM_SYSTEM* system = GetZoomSystem();
    if (!system)
        return false;
    double offset = 0;
    if (system->getValue(ZOOM_VALUE_PIXEL_SHIFT, PROPERTY_DOUBLE, &offset) != 0)
        offset = 0;
    system->setValue(ZOOM_VALUE_MAGNIFIER, PROPERTY_DOUBLE, &zoom);
    const int level = 0;
    system->setValue(ZOOM_VALUE_LEVEL, PROPERTY_INT, &level);
    offset += offsetChange;
    system->setValue(ZOOM_VALUE_PIXEL_SHIFT, PROPERTY_DOUBLE, &offset);
    // Comes after all three values are written, so that the refresh does not see a new magnifier
    // with an old offset.
    RefreshCameraGeometry();
    return true;
}

// ---- the gauge page ----

namespace zoom_calibration_detail {

int GaugeBoxToggled(void* page)
{
    // The box decides between "Set" and "Skip" on the Next button, so the frame has to read the
    // text again.
    static_cast<ZOOM_GAUGE_PAGE*>(page)->refreshButtons();
    return 0;
}

// A new image count: the series taken for the old one goes (the next run
// takes a new one) and the frame reads the buttons again. A running
// procedure keeps its photos.
void GaugeImageCountChanged(void* owner, int)
{
    auto* page = static_cast<ZOOM_GAUGE_PAGE*>(owner);
    // A run measures through the measurer that dropPhotos deletes.
    if (!page->bodyRunning())
        page->source.dropPhotos();
    page->refreshButtons();
}

bool MeasureWithSource(double* out, const double* rows, int count, int index, int level, void* data)
{
    // data must have been made from a PHOTO_SOURCE pointer, as the page's constructor does; a void
    // pointer made from the derived type need not have the same address.
    PHOTO_SOURCE* source = static_cast<PHOTO_SOURCE*>(data);
    if (!source->measurer)
        return false;
    source->measurer->setLevelCorrection(level);
    return source->measurer->measure(out, rows, count, index, 0, 0) != 0;
}

// Carries run()'s arguments through the plain data pointer of the callbacks. The rows are borrowed
// and must live until RunZoomRounds returns.
struct GAUGE_RUN {
    ZOOM_GAUGE_PAGE* page;
    const double* rows;
    int count;
    int images;
    int level;
};

bool MeasureGaugesAt(double pixelOffset, double* widths, void* data)
{
    auto* run = static_cast<GAUGE_RUN*>(data);
    // The offset is set before the photos are measured, because the widths are meant to be those
    // at this offset. It stays changed; run() restores it.
    ZcWriteDouble(ZOOM_VALUE_PIXEL_SHIFT, pixelOffset);
    return run->page->measureGauges(run->rows, run->count, run->images, run->level, widths);
}

void GaugeRoundShown(const ZOOM_ROUNDS_RESULT& best, const double* diameters, int count, void* data)
{
    auto* run = static_cast<GAUGE_RUN*>(data);
    char text[256];
    std::snprintf(text, sizeof text, "Find Zoom factor: %.4f (pixel %.2f mkm). Maximum error %.1f mkm", best.zoom,
                  390.625 / best.zoom, best.error);
    run->page->setMessageLine(1, text);
    for (int i = 0; i < count; ++i) {
        // Signed, unlike the maximum error: slope 0.01, width 199 and diameter 2 show -10.0
        // microns.
        std::snprintf(text, sizeof text, "        Error on diameter %.3fmm is %.1fmkm", diameters[i],
                      (best.slope * best.widths[i] - diameters[i]) * 1000);
        run->page->setMessageLine(2 + i, text);
    }
}

}  // namespace zoom_calibration_detail
using namespace zoom_calibration_detail;

ZOOM_GAUGE_PAGE::ZOOM_GAUGE_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(8, taskEntry)
{
    for (int i = 0; i < ZOOM_GAUGE_COUNT; ++i) {
        diameters[i].id = ZOOM_VALUE_GAUGE_FIRST + i;
        use[i].set(1);
    }
    measureImage = &MeasureWithSource;
    // Cast to the base first, since MeasureWithSource casts the void pointer back to exactly that
    // type.
    measureData = static_cast<PHOTO_SOURCE*>(&source);
    source.imageCount.setOwner(&GaugeImageCountChanged, this);
}

ZOOM_GAUGE_PAGE::~ZOOM_GAUGE_PAGE()
{
    // The run works on this page's members, so it has to end before any of them goes.
    stopRun();
    delete box;
}

void ZOOM_GAUGE_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &GaugeBoxToggled, &GaugeBoxToggled, this,
                        "Set the obtained Zoom factor.");
    SetBoxChecked(box, true);
    group.addControl(box, 24, 140);
}

// Before create there is no box, and the result counts as wanted. A box that was taken off its
// window after a failed run counts as unchecked.
bool ZOOM_GAUGE_PAGE::boxChecked() const
{
    return !box || (box->isAttached() && box->isChecked());
}

int ZOOM_GAUGE_PAGE::RunProcess()
{
    // A failed run took the box away; a new attempt brings it back, checked, before the base
    // starts.
    if (box && !box->isAttached() && !isRunning()) {
        box->attach();
        SetBoxChecked(box, true);
        box->redraw();
    }
    return WIZARD_PAGE::RunProcess();
}

void ZOOM_GAUGE_PAGE::runEnded()
{
    // Only a run without a result goes on from here: there is nothing to set, so the box
    // disappears and Next becomes "Skip".
    if (found.load() || !box || !box->isAttached())
        return;
    box->detach();
    if (DesktopWindow* window = box->getWindow())
        window->redraw();
    refreshButtons();
}

const char* ZOOM_GAUGE_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return boxChecked() ? "Set" : "Skip";
}

WIZARD_STEP* ZOOM_GAUGE_PAGE::runStep()
{
    // Read before the base steps, as that call may change the running state; a press that meant
    // "Stop" must not apply a result.
    const bool wasRunning = isRunning();
    if (!wasRunning && found.load() && boxChecked()) {
        char text[64];
        std::snprintf(text, sizeof text, "Set Zoom factor %.4f\n", zoom);
        // Set before the base's step, so that the text is already there when the step leaves the
        // page.
        setResultText(text);
    }
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    // Applied only when the step really leaves this page.
    if (!wasRunning && next != this && found.load() && boxChecked())
        SetZoomResult(zoom, offsetChange);
    return next;
}

// Averages each gauge's width over the images. An image that cannot be measured is skipped, but a
// stop or a gauge without a single sample fails the whole call, since the fit needs a width for
// every row.
bool ZOOM_GAUGE_PAGE::measureGauges(const double* rows, int count, int imageCount, int levelCorrection,
                                    double* widths)
{
    std::vector<STATS> stats;
    for (int i = 0; i < count; ++i) {
        stats.emplace_back(MakeStoredSampleStatistics());
        if (!stats.back())
            return false;
    }
    // Two numbers per row: the width and then its weight, where a weight of 0 or less means not
    // found.
    std::vector<double> out(2 * count);
    for (int image = 0; image < imageCount && isRunning(); ++image) {
        char text[64];
        std::snprintf(text, sizeof text, "Getting image %i from %i.", image + 1, imageCount);
        setMessageLine(4, text);
        if (!measureImage || !measureImage(out.data(), rows, count, image, levelCorrection, measureData))
            continue;
        for (int i = 0; i < count; ++i)
            if (out[2 * i + 1] > 0)
                stats[i]->add(out[2 * i]);
    }
    if (!isRunning())
        return false;
    for (int i = 0; i < count; ++i) {
        if (stats[i]->count() == 0)
            return false;
        widths[i] = ZcTrimmedMean(stats[i].get());
    }
    return true;
}

void ZOOM_GAUGE_PAGE::run()
{
    // Cleared first, so that a result of an earlier run cannot be applied after this one fails.
    found.store(0);
    setResultText(nullptr);
    setMessageLine(4, "Start zoom calibration...");
    zoom = offsetChange = bestError = 0;
    level = 0;
    rounds = 0;
    // The photo source restarted: a new series.
    int images = source.imageCount.get();
    // Another measuring function brings its own images, so no photos are taken and the set image
    // count is used as it is.
    if (measureImage == &MeasureWithSource) {
        source.rebuildTargets();
        images = source.cache() ? source.cache()->count() : 0;
    }
    double motor = 0;
    const bool motorRead = ZcMotorPosition(1, motor);
    double z = 0;
    const int levelValue = ZcReadDouble(ZOOM_VALUE_LEVEL, z) ? static_cast<int>(std::lround(z)) : 0;
    PIXEL_OFFSET_GUARD guard;
    const double p0 = guard.p0();

    double l = 0, t = 0, r = 0, b = 0;
    frame.get(&l, &t, &r, &b);
    // The gauges lie at the frame's two edges and its middle, scaled by 512: t = 0.25 and b = 0.75
    // give the rows 128, 256 and 384.
    const double y[3] = {t, (t + b) / 2, b};
    std::vector<double> d, rows;
    for (int i = 0; i < ZOOM_GAUGE_COUNT; ++i) {
        const double di = std::fabs(diameters[i].get());
        // Diameters and rows are pushed together so that they stay paired when a gauge is left
        // out: without the second, index 1 means the third gauge in both.
        if (use[i].get() != 0 && di >= 0.001) {
            d.push_back(di);
            rows.push_back(y[i] * 512);
        }
    }
    const int k = static_cast<int>(d.size());
    std::vector<double> widths(k);
    bool measured = k > 0 && measureGauges(rows.data(), k, images, -levelValue, widths.data());
    char text[256];
    std::snprintf(text, sizeof text, "Calculating Zoom factor on %i images.", images);
    setMessageLine(2, text);

    ZOOM_ROUNDS_RESULT best;
    // A single gauge can be measured but not fitted, and ends in the failure message.
    if (measured && k >= 2) {
        GAUGE_RUN runData{this, rows.data(), k, images, -levelValue};
        ZOOM_ROUNDS_SETUP setup;
        setup.diameters = d.data();
        setup.count = k;
        setup.start = p0;
        setup.minSlope = 0.001;
        setup.startWidths = widths.data();
        RunZoomRounds(setup, &MeasureGaugesAt, &runData, best, &GaugeRoundShown);
        rounds = best.rounds;
    }
    // The old offset is back before found is set, because offsetChange counts from p0.
    ZcWriteDouble(ZOOM_VALUE_PIXEL_SHIFT, p0);
    if (best.found) {
        zoom = best.zoom;
        offsetChange = best.offset - p0;
        bestError = best.error;
        message_printf("Find Zoom factor: %.4f (pixel %.2f mkm). Maximum error %.1f mkm. Pixel offset %.3f.\n", zoom,
                       390.625 / zoom, bestError, p0 + offsetChange);
        found.store(1);
    } else {
        setMessageLine(-1, "System could not found Zoom factor.");
        setResultText("System could not found Zoom factor.\n");  // the finish page tells it too
    }
    double now = 0;
    // Motor 1 is sent back only if it now stands more than 0.001 from where it was before the run.
    if (motorRead && ZcMotorPosition(1, now) && std::fabs(now - motor) > 0.001)
        ZcMotorBack(1, motor);
}

// ---- the cylinder calculation ----

namespace zoom_calibration_detail {

struct CYLINDER_RUN {
    const ZOOM_CYLINDER_SETUP* setup;
    std::vector<int> used;  // the taking-part cylinders' indices
    ZOOM_FRAME_RATE rate;
    // Far in the past, so the first photo already writes a progress row.
    double lastRow = -1e9;
    // Tells a stop by the user from a failed measurement; after a stop no report is written.
    bool stopped = false;
};

bool Running(const CYLINDER_RUN& run)
{
    return !run.setup->page || run.setup->page->isRunning();
}

double Now(const CYLINDER_RUN& run)
{
    return run.setup->clock ? run.setup->clock() : ZcSeconds();
}

// widths is indexed by the place among the used cylinders, while the width function gets the
// cylinder's own index: with cylinders 0 and 2 in use, widths[1] belongs to cylinder 2.
bool MeasureCylindersAt(double pixelOffset, double* widths, void* data)
{
    auto* run = static_cast<CYLINDER_RUN*>(data);
    const ZOOM_CYLINDER_SETUP& s = *run->setup;
    ZcWriteDouble(ZOOM_VALUE_PIXEL_SHIFT, pixelOffset);
    const int m = static_cast<int>(run->used.size());
    for (int u = 0; u < m; ++u) {
        const int k = run->used[u];
        const ZOOM_CYLINDER& c = s.cylinders[k];
        STATS stats(MakeStoredSampleStatistics());
        if (!stats)
            return false;
        for (int j = 0; j < c.photos; ++j) {
            if (!Running(*run)) {
                run->stopped = true;
                return false;
            }
            double value = 0, weight = 0;
            if (s.width && s.width(k, j, c.row, s.incline, &value, &weight, s.data) && weight > 0)
                stats->add(value);
            const double now = Now(*run);
            run->rate.stamp(now);
            // At most one progress row a second, however fast the photos go by.
            if (s.page && now - run->lastRow >= 1) {
                run->lastRow = now;
                char text[160];
                std::snprintf(text, sizeof text,
                              "Calculating zoom magnifier using %i cylinders (image %i:%i; %.1f fps).", m, k + 1,
                              j + 1, run->rate.rate(now));
                s.page->setMessageLine(0, text);
            }
        }
        if (stats->count() == 0)
            return false;
        widths[u] = ZcTrimmedMean(stats.get());
    }
    return true;
}

void ShowCylinderResult(const ZOOM_CYLINDER_SETUP& s, const ZOOM_ROUNDS_RESULT& best, double p,
                        const std::vector<double>& d)
{
    if (!s.page)
        return;
    char text[256];
    std::snprintf(text, sizeof text, "Zoom factor: %.4f (%.1f mkm/pix). Error %.2f mkm. Offset %.3f pix.", best.zoom,
                  best.slope * 1000, best.error, p);
    s.page->setMessageLine(1, text);
    for (size_t i = 0; i < d.size(); ++i) {
        std::snprintf(text, sizeof text, "        Error on diameter %.4f mm is %.1fmkm", d[i],
                      (best.slope * best.widths[i] - d[i]) * 1000);
        s.page->setMessageLine(2 + static_cast<int>(i), text);
    }
}

}  // namespace zoom_calibration_detail
using namespace zoom_calibration_detail;

// Measures, fits, shows the result and then builds the report, which is filled in after a failure
// too. Only a call without any used cylinder returns before that.
bool CalculateZoomByCylinders(const ZOOM_CYLINDER_SETUP& setup, ZOOM_CYLINDER_RESULT& result, const char* reportFile)
{
    result = ZOOM_CYLINDER_RESULT();
    CYLINDER_RUN run;
    run.setup = &setup;
    std::vector<double> d;
    for (size_t k = 0; k < setup.cylinders.size(); ++k)
        if (setup.cylinders[k].used) {
            run.used.push_back(static_cast<int>(k));
            d.push_back(setup.cylinders[k].diameter);
        }
    const int m = static_cast<int>(run.used.size());
    result.used = m;
    char text[160];
    std::snprintf(text, sizeof text, "Calculating zoom magnifier using %i cylinders...", m);
    if (setup.page)
        setup.page->setMessageLine(0, text);
    if (m == 0)
        return false;

    PIXEL_OFFSET_GUARD guard;
    const double p0 = guard.p0();
    ZOOM_ROUNDS_RESULT best;
    std::vector<double> widths(m);
    double p = 0;
    // With the offset given by hand only the slope is unknown, so one cylinder is enough. The
    // search for the offset needs two and starts at 0, not at the offset in force.
    if (setup.byHandle) {
        p = setup.handleOffset;
        if (MeasureCylindersAt(p, widths.data(), &run) && FitZoomThroughOrigin(d.data(), widths.data(), m, best))
            best.offset = p;
    } else if (MeasureCylindersAt(0, widths.data(), &run)) {
        ZOOM_ROUNDS_SETUP rounds;
        rounds.diameters = d.data();
        rounds.count = m;
        rounds.start = 0;
        rounds.minSlope = 1e-6;
        rounds.startWidths = widths.data();
        RunZoomRounds(rounds, &MeasureCylindersAt, &run, best);
        p = best.offset;
    }
    if (best.found) {
        ShowCylinderResult(setup, best, best.offset, d);
        result.found = true;
        result.zoom = best.zoom;
        // The measured offset is absolute and the result is relative: p0 = 1.5 and a best offset
        // of 2 give 0.5, which SetZoomResult turns into 2 again.
        result.offsetChange = best.offset - p0;
        result.handleOffset = setup.byHandle ? setup.handleOffset : best.offset;
    }

    // The report.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    ZOOM_REPORT& report = result.report;
    report.used = m;
    report.hour = local.tm_hour;
    report.minute = local.tm_min;
    report.year = local.tm_year + 1900;
    report.month = local.tm_mon + 1;
    report.day = local.tm_mday;
    report.found = result.found;
    report.zoom = result.zoom;
    report.offset = p0 + result.offsetChange;
    std::vector<double> atZero(m, 0);
    // One more pass at offset 0 for the report's own column. It can be stopped as well, which is
    // why the flag is tested again before the file is written.
    if (!run.stopped)
        MeasureCylindersAt(0, atZero.data(), &run);
    // Walks the used cylinders only, as the width arrays have no place for the others.
    int u = 0;
    for (const ZOOM_CYLINDER& c : setup.cylinders) {
        ZOOM_REPORT_CYLINDER line;
        line.diameter = c.diameter;
        line.used = c.used;
        if (c.used) {
            line.widthAtZero = atZero[u];
            line.width = best.found ? best.widths[u] : 0;
            ++u;
        }
        report.cylinders.push_back(line);
    }
    if (reportFile && !run.stopped) {
        // Appends, so earlier reports stay in the file. A failure to write is only printed and
        // does not change the answer.
        FILE* file = std::fopen(reportFile, "a+");
        if (file) {
            message_printf("Write calibration details into %s file\n", reportFile);
            if (!WriteZoomReport(file, report))
                error_printf("Zoom calibration details could not be written into %s file\n", reportFile);
            std::fclose(file);
        } else {
            error_printf("Zoom calibration details could not be written into %s file\n", reportFile);
        }
    }
    (void)p;
    return result.found;
}

std::string ZoomCylinderResultRow(const ZOOM_CYLINDER_RESULT& result)
{
    if (!result.found)
        return "System could not found zoom magnifier.";
    char text[96];
    std::snprintf(text, sizeof text, "Zoom magnifier result per %i cylinders:", result.used);
    return text;
}

// Cylinder 2 and number 7 as a bitmap make "/C2/Photo_0007.bmp" after the folder.
std::string ZoomPhotoName(const std::string& folder, int cylinder, int number, bool bitmap)
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "/C%i/Photo_%04i.%s", cylinder, number, bitmap ? "bmp" : "jpg");
    return folder + tail;
}

std::string ZoomCalibrationFolder(long long t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&tt, &local);
    char name[80];
    // A relative path in local time with padded numbers, so the names sort by time. Two calls
    // within the same minute get the same folder.
    std::snprintf(name, sizeof name, "Calibration/Zoom/%04i_%02i_%02i___%02i_%02i", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return name;
}
