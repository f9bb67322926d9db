/*
 * Measures zoom, offset and optical error from series of contour photos, and builds a holder model
 * from another series. Each task's constructor lists angles in angles_ and makes the photo takers;
 * its step() then calls takeSeries() repeatedly, which takes and polls one photo at a time and
 * hands the results to onPhoto(). When the series ends, the zoom and flip tasks average contour
 * edges in three bands inside the yellow frame and pass the means to the gauge calculations, while
 * the holder task starts a model builder. Contours must outlive that evaluation or build, so
 * finishPhotos() comes after it.
 */
#include "ui/station/TuneTasks.h"

#include "Device/EngineDevice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourModel.h"
#include "scan/ContourPrism.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourRange.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTuneTaskPi = 3.14159265358979323846;
constexpr double kTuneTaskTiny = 1e-6;

double TuneRadians(double degrees)
{
    return degrees * kTuneTaskPi / 180;
}

// x, or the tiny value when its size is below it.
double TuneNotTiny(double x)
{
    // The sign of a tiny value is dropped: -1e-9 becomes +1e-6. This keeps the divisions in
    // DistForZoom finite when two gauges have equal widths.
    return std::fabs(x) < kTuneTaskTiny ? kTuneTaskTiny : x;
}

// A point through the photo transformation (none: as it is).
void TuneCorrected(DISTORTION_MAP* map, double& x, double& y)
{
    if (map)
        TransformPhotoPoint(map, x, y);
}

// Sums of two edges per band and their count.
struct TUNE_BAND_SUMS {
    double first[3] = {0, 0, 0};
    double second[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};

    void add(int band, double a, double b)
    {
        // Both edges of a line share one count, so they must be added as a pair or the means go
        // wrong.
        first[band] += a;
        second[band] += b;
        ++count[band];
    }
    int total() const { return count[0] + count[1] + count[2]; }
    // The band's means; false (outputs left) for a band without edges.
    bool means(int band, double* a, double* b) const
    {
        // Returning before the division leaves the outputs alone, so callers preset them to 0 for
        // bands in which no edge was found.
        if (count[band] == 0)
            return false;
        *a = first[band] / count[band];
        *b = second[band] / count[band];
        return true;
    }
};

// For every photo and band line with contour points on it (a row, or with
// columns a column): visit (band, line, first, last edge).
template <class VISIT>
void ForEachBandEdge(const std::vector<CONTOUR*>& photos, const TUNE_BANDS& bands, bool columns, VISIT visit)
{
    for (const CONTOUR* photo : photos) {
        // Entries must not be null here. The tasks that use this function store only photos that
        // were taken, unlike ANGLE_SERIES_TASK, whose list can hold nulls.
        const PIXEL_CONTOUR view = photo->view();
        for (int b = 0; b < 3; ++b)
            for (int j = 0; j < bands.lines; ++j) {
                const int line = bands.line(b, j);
                double low = 0, high = 0;
                if (columns ? ContourColumnRange(low, high, &view, line) : ContourRowRange(low, high, &view, line))
                    visit(b, line, low, high);
            }
    }
}

}  // namespace

// ---- Calculations -----------------------------------------------------------------------------

bool ReadGaugeWidths(CALLBACK_LIST* panelZoom, double widths[3])
{
    if (!panelZoom)
        return false;
    // Read into a local array first, so that a failure on the second or third value leaves the
    // caller's widths untouched.
    double w[3];
    for (int i = 0; i < 3; ++i)
        if (panelZoom->getValue(32 + i, PROPERTY_DOUBLE, &w[i]) != 0)
            return false;
    std::copy(w, w + 3, widths);
    return true;
}

// Fits D = a * d - b, with d the gauge widths and D the measured ones, taking a as the mean of the
// three pairwise slopes. Widths 10, 20, 30 measured as 21, 41, 61 give slopes 2, 2, 2, so a = 2
// and b = (60 * 2 - 123) / 3 = -1. The outputs stay unchanged when false is returned.
bool DistForZoom(double* a, double* b, CALLBACK_LIST* panelZoom, const double left[3], const double right[3], int n)
{
    double d[3];
    if (n != 3 || !ReadGaugeWidths(panelZoom, d))
        return false;
    const double D1 = right[0] - left[0], D2 = right[1] - left[1], D3 = right[2] - left[2];
    const double p = TuneNotTiny(d[1] - d[0]), q = TuneNotTiny(d[2] - d[1]);
    const double s = (D3 - D1) / TuneNotTiny(d[2] - d[0]);
    // A middle width of zero or less means only the outer two gauges count: a is then the single
    // slope s, and p and q are not used.
    if (d[1] > 0) {
        *a = ((D3 - D2) / q + s + (D2 - D1) / p) / 3;
        *b = ((d[0] + d[1] + d[2]) * *a - (D1 + D2 + D3)) / 3;
        message_printf("DistForZoom3 d1,d2,d3,D1,D2,D3: %.4f %.4f %.4f %.4f %.4f %.4f result_a,b: %.4f %.4f\n", d[0],
                       d[1], d[2], D1, D2, D3, *a, *b);
    } else {
        *a = s;
        *b = ((d[0] + d[2]) * *a - (D1 + D3)) / 2;
        message_printf("DistForZoom2 d1,d2,D1,D2: %.4f %.4f %.4f %.4f result_a,b: %.4f %.4f\n", d[0], d[2], D1, D3,
                       *a, *b);
    }
    return true;
}

// Takes a as the mean of the ratios D / d, not of slopes, and b as the mean of D - a * d. Widths
// 10, 20, 30 measured as 21, 41, 61 give ratios 2.1, 2.05 and 2.033, so a is about 2.061 and b
// about -0.222.
bool ZoomFromGaugesAverage(double* a, double* b, CALLBACK_LIST* panelZoom, const double left[3],
                           const double right[3], int n)
{
    double d[3];
    if (n != 3 || !ReadGaugeWidths(panelZoom, d))
        return false;
    double ratio = 0;
    int used = 0;
    // Gauges with a width below the tiny value are left out of both loops. If none remains, both
    // results are 0 and the function still returns true.
    for (int i = 0; i < 3; ++i)
        if (d[i] >= kTuneTaskTiny) {
            ratio += (right[i] - left[i]) / d[i];
            ++used;
        }
    *a = used ? ratio / used : 0;
    // Needs a second pass, because the offset is what remains after the finished mean ratio has
    // been applied.
    double offset = 0;
    for (int i = 0; i < 3; ++i)
        if (d[i] >= kTuneTaskTiny)
            offset += (right[i] - left[i]) - *a * d[i];
    *b = used ? offset / used : 0;
    return true;
}

// Least squares line y = slope * x + offset. For x = 1, 2, 3 and y = 3, 5, 7 the sums are 6, 15,
// 14 and 34, so D = 6, slope = (102 - 90) / 6 = 2 and offset = (210 - 204) / 6 = 1.
bool FitLine(double* slope, double* offset, const double* x, const double* y, int n)
{
    if (n <= 0)
        return false;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double D = n * sxx - sx * sx;
    // D vanishes for a single point or when all x are equal. The line is then put through the
    // origin: the one point (4, 8) gives slope 2 and offset 0. With the x sum near zero too, the
    // slope is 0.
    if (std::fabs(D) < kTuneTaskTiny) {
        *offset = 0;
        *slope = std::fabs(sx) > kTuneTaskTiny ? sy / sx : 0;
        return true;
    }
    *slope = (n * sxy - sy * sx) / D;
    *offset = (sy * sxx - sxy * sx) / D;
    return true;
}

// Each record is six doubles: the value returned for the best record, then five numbers that are
// summed. The winner has the largest total over itself and its two neighbours, which favours a
// broad peak over a lone high record.
double BestWindowAngle(const double* records, int n)
{
    if (n <= 0 || !records)
        return 0;
    std::vector<double> sums(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double* r = records + 6 * i;
        sums[static_cast<size_t>(i)] = r[1] + r[2] + r[3] + r[4] + r[5];
    }
    int best = 0;
    double bestSum = 0;
    for (int i = 0; i < n; ++i) {
        // At the ends the missing neighbour is replaced by the record itself, so that an end
        // record counts twice. Sums 5, 1, 1 give windows 11, 7 and 3.
        const double w = sums[static_cast<size_t>(std::max(i - 1, 0))] + sums[static_cast<size_t>(i)] +
            sums[static_cast<size_t>(std::min(i + 1, n - 1))];
        // The first record always seeds the best, so negative sums work too. On a tie the later
        // record wins: sums 1, 1, 1 select the last one.
        if (i == 0 || w >= bestSum) {
            best = i;
            bestSum = w;
        }
    }
    return records[6 * best];
}

// ---- Edge lines -------------------------------------------------------------------------------

void TunePhotoSize(const CONTOUR* photo, int* size, double* scale)
{
    *size = 512;
    *scale = 1.0;
    // Size and scale are replaced only when both lookups succeed, so a looked-up size is never
    // paired with the default scale.
    int s = 0;
    double k = 0;
    if (photo && GetPhotoResolutionSize(s, photo->sourceFactor) && GetPhotoResolutionScale(k, photo->sourceFactor)) {
        *size = s;
        *scale = k;
    }
}

void TuneFrameLines(const TUNE_RUN_OPTIONS& run, bool columns, int size, double scale, int* first, int* last)
{
    // Margins are scaled to the photo's resolution: 10 and 20 at size 1024 and scale 2 give first
    // 20 and last 1023 - 40 = 983. Large margins can put last before first, so callers compare the
    // two before making bands.
    const int lead = columns ? run.yellowFrame[0] : run.yellowFrame[1];
    const int tail = columns ? run.yellowFrame[2] : run.yellowFrame[3];
    *first = static_cast<int>(lead * scale);
    *last = static_cast<int>(size - 1 - tail * scale);
}

TUNE_BANDS::TUNE_BANDS(int first, int last, bool only5) : lines(only5 ? 5 : 9)
{
    // With nine lines, first 20 and last 983, the bands start at 12, 493 and 975.
    start[0] = first - lines + 1;
    start[1] = (first + last) / 2 - lines + 1;
    start[2] = last - lines + 1;
}

// ---- TUNE_SERIES_TASK -------------------------------------------------------------------------

TUNE_SERIES_TASK::TUNE_SERIES_TASK(const TUNE_RUN_OPTIONS* run) : run_(run) {}

TUNE_SERIES_TASK::~TUNE_SERIES_TASK()
{
    release(taker_);
}

// Does at most one thing per call: starts a photo, polls it, or reports it to onPhoto(). True
// comes only on a call after the last report, so the callers' evaluation sees the complete series.
// A failed photo does not end the series; it is reported with a null contour.
bool TUNE_SERIES_TASK::takeSeries()
{
    if (waiting_) {
        TUNE_PHOTO_TAKER* taker = takerFor(next_ - 1);
        // After a refused take the taker's status is not asked, since it would not belong to this
        // angle.
        const int status = refused_ ? TUNE_PHOTO_FAILED : taker->status();
        if (status == TUNE_PHOTO_PENDING)
            return false;
        waiting_ = false;
        // A photo that already existed is handed on as well, with its status, so onPhoto() can use
        // it without adding it to the list that gets deleted.
        const bool shown = !refused_ && (status == TUNE_PHOTO_TAKEN || status == TUNE_PHOTO_EXISTS);
        onPhoto(next_ - 1, status, shown ? taker->photo() : nullptr);
        return false;
    }
    if (next_ >= static_cast<int>(angles_.size()))
        return true;
    TUNE_PHOTO_TAKER* taker = takerFor(next_);
    refused_ = !taker || !taker->take(angles_[static_cast<size_t>(next_++)]);
    waiting_ = true;
    return false;
}

void TUNE_SERIES_TASK::deletePhotos()
{
    std::vector<OBJECT*> held;
    for (CONTOUR* c : photos_)
        if (c)
            held.push_back(c);
    // Cleared before the deletion, so the list holds no pointers to deleted contours.
    photos_.clear();
    DeleteObjectsTogether(held);
}

void TUNE_SERIES_TASK::finishPhotos()
{
    // Without the option the contours stay after the task.
    if (run_ && run_->has(TUNE_USE_REMOVE_CONTOURS))
        deletePhotos();
}

void TUNE_SERIES_TASK::release(TUNE_PHOTO_TAKER*& taker)
{
    if (taker)
        taker->release();
    // The pointer is passed by reference and nulled here, so that the destructor's release does
    // nothing after step() has already released the taker.
    taker = nullptr;
}

// ---- ANGLE_SERIES_TASK ------------------------------------------------------------------------

ANGLE_SERIES_TASK::ANGLE_SERIES_TASK(const TUNE_RUN_OPTIONS* run, int kind, double start, double step, int count)
        : TUNE_SERIES_TASK(run), motor_(kind), start_(start), step_(step), count_(std::max(count, 0))
{
    // Where the motor was sent last: an earlier series' move back may not
    // have ended.
    ENGINE_ITEM sent{motor_, 0};
    savedKnown_ = EngineGetTargetPositions(&sent, 1);
    saved_ = savedKnown_ ? sent.position : 0;
    for (int i = 0; i < count_; ++i)
        angles_.push_back(TuneRadians(angleOf(i)));
    taker_ = MakePhotoTaker(0, motor_);
}

ANGLE_SERIES_TASK::~ANGLE_SERIES_TASK()
{
    // Deletes the photos whatever the run options say, so users of this series must finish with
    // the contours before the task is destroyed.
    deletePhotos();
}

void ANGLE_SERIES_TASK::onPhoto(int, int status, CONTOUR* photo)
{
    // A null is stored for a photo not taken, which keeps photos_[i] matched to angle i. A photo
    // that already existed also becomes null, so the destructor does not delete it.
    photos_.push_back(status == TUNE_PHOTO_TAKEN ? photo : nullptr);
}

int ANGLE_SERIES_TASK::step()
{
    if (state == 1 && takeSeries()) {
        // Without a known earlier target the motor stays where it is; saved_ is then just 0, not a
        // position to return to.
        if (savedKnown_) {
            const ENGINE_ITEM back{motor_, saved_};
            EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
        }
        release(taker_);
        state = 2;
    }
    return state == 2 ? 1 : 0;
}

// ---- ZOOM_LEVEL_TASK --------------------------------------------------------------------------

ZOOM_LEVEL_TASK::ZOOM_LEVEL_TASK(int method, double* outZoom, double* outOffset, const TUNE_RUN_OPTIONS* run,
                                 int level, int* outRows, double* outLeft, double* outRight, double* outScale)
        : TUNE_SERIES_TASK(run), method_(method), outZoom_(outZoom), outOffset_(outOffset), level_(level),
          outRows_(outRows), outLeft_(outLeft), outRight_(outRight), outScale_(outScale)
{
    const int n = run ? run->imagesNumber : 0;
    const double step = n > 0 ? 360.0 / n : 0;
    for (int i = 0; i < n; ++i)
        angles_.push_back(TuneRadians(i * step));
    // A closing photo at 0 follows the full turn: four images give 0, 90, 180, 270 and 0 degrees.
    // Its contour supplies the size and scale for evaluate(), and the list is never empty even
    // with no images.
    angles_.push_back(0);
    taker_ = MakePhotoTaker(level, 1);
}

ZOOM_LEVEL_TASK::~ZOOM_LEVEL_TASK() = default;

void ZOOM_LEVEL_TASK::onPhoto(int index, int status, CONTOUR* photo)
{
    if (status == TUNE_PHOTO_TAKEN)
        photos_.push_back(photo);
    // Kept whatever its status, so an existing photo can still supply the scale although its edges
    // are not measured. If it is null, evaluate() is skipped and the outputs stay as they were.
    if (index == static_cast<int>(angles_.size()) - 1)
        last_ = photo;
}

int ZOOM_LEVEL_TASK::step()
{
    if (state == 1 && takeSeries()) {
        if (last_)
            evaluate();
        release(taker_);
        finishPhotos();
        state = 2;
    }
    return state == 2 ? 1 : 0;
}

void ZOOM_LEVEL_TASK::evaluate()
{
    int size = 512;
    double k = 1;
    TunePhotoSize(last_, &size, &k);
    int t = 0, u = 0;
    TuneFrameLines(*run_, false, size, k, &t, &u);
    if (t >= u)
        return;
    if (outScale_)
        *outScale_ = k;
    DISTORTION_MAP* map = run_->has(TUNE_USE_PHOTO_TRANSFORMATION) ? GetCurrentPhotoTransform() : nullptr;
    const TUNE_BANDS bands(t, u, run_->has(TUNE_USE_ONLY_5_LINES));
    TUNE_BAND_SUMS sums;
    ForEachBandEdge(photos_, bands, false, [&](int b, int row, double low, double high) {
        // Each edge gets its own copy of the row, because the correction changes both coordinates.
        // The band is still chosen by the uncorrected row.
        double y = row, y2 = row;
        TuneCorrected(map, low, y);
        TuneCorrected(map, high, y2);
        sums.add(b, low, high);
    });
    double left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
    for (int b = 0; b < 3; ++b)
        if (sums.means(b, &left[b], &right[b])) {
            if (outRows_)
                outRows_[b] = bands.centre(b);
            if (outLeft_)
                outLeft_[b] = left[b];
            if (outRight_)
                outRight_[b] = right[b];
        }
    double a = 0, offset = 0;
    const bool found = method_ == 1 ? ZoomFromGaugesAverage(&a, &offset, run_->panelZoom, left, right, 3)
                                    : DistForZoom(&a, &offset, run_->panelZoom, left, right, 3);
    // -1 reports that no zoom could be calculated. Otherwise dividing by k removes the photo
    // resolution: a = 5.12 at k = 1 and a = 10.24 at k = 2 both give 2.
    double zoom = -1.0;
    if (found)
        zoom = a / (k * 2.56);
    if (outZoom_)
        *outZoom_ = zoom;
    if (found && outOffset_)
        *outOffset_ = offset;
    message_printf("Level %i Calculated Zoom.magn %.3f offset %.2f. Method %s.\n", level_ + run_->levelBase, zoom,
                   outOffset_ ? *outOffset_ : offset, method_ == 1 ? "New" : "Old");
}

// ---- HORIZONTAL_FLIP_TASK ---------------------------------------------------------------------

HORIZONTAL_FLIP_TASK::HORIZONTAL_FLIP_TASK(double* outError, double* outMagnifier, const TUNE_RUN_OPTIONS* run,
                                           int* outNotFound)
        : TUNE_SERIES_TASK(run), outError_(outError), outMagnifier_(outMagnifier), outNotFound_(outNotFound)
{
    // At least one photo per half keeps the step's division valid. Twenty images give n_ = 10 and
    // a step of 1 degree, so each half runs from 9 down to 0 degrees from its start.
    n_ = std::max(1, (run ? run->imagesNumber : 0) / 2);
    step_ = 10.0 / n_;
    const ENGINE_ITEM motor{2, 0};
    int present = 0;
    double low = 0, high = 0, steps = 0;
    // The first half starts from -180 only when the motor's range excludes 180 but includes -180.
    if (EngineGetRanges(&motor, 1, &present, &low, &high, &steps) && present && !(low <= 180 && 180 <= high) &&
        low <= -180 && -180 <= high)
        firstStart_ = -180;
    // The first half-series, then the second and the final photo.
    for (int i = 0; i < n_; ++i)
        angles_.push_back(TuneRadians((n_ - 1 - i) * step_ + firstStart_));
    for (int i = 0; i < n_; ++i)
        angles_.push_back(TuneRadians((n_ - 1 - i) * step_));
    // With n_ = 10, indexes 0 to 9 are the first half, 10 to 19 the second and 20 this closing
    // photo; takerFor() and onPhoto() rely on that order.
    angles_.push_back(0);
    taker_ = MakePhotoTaker(0, 2);
    second_ = MakePhotoTaker(0, 2);
}

HORIZONTAL_FLIP_TASK::~HORIZONTAL_FLIP_TASK()
{
    release(second_);
}

TUNE_PHOTO_TAKER* HORIZONTAL_FLIP_TASK::takerFor(int index)
{
    return index < n_ ? taker_ : second_;
}

void HORIZONTAL_FLIP_TASK::onPhoto(int index, int status, CONTOUR* photo)
{
    if (index < 2 * n_) {
        if (status == TUNE_PHOTO_TAKEN)
            photos_.push_back(photo);
        return;
    }
    // The closing photo stays out of photos_: it gives evaluate() the size and scale, but its
    // edges are not measured.
    last_ = photo;
    lastStatus_ = status;
}

int HORIZONTAL_FLIP_TASK::step()
{
    if (state == 1 && takeSeries()) {
        evaluate();
        // Not being in photos_, the closing photo is deleted here regardless of the remove option,
        // but only if this series took it. It must follow evaluate(), which reads it.
        if (lastStatus_ == TUNE_PHOTO_TAKEN && last_)
            DeleteObjectsTogether({last_});
        release(taker_);
        release(second_);
        finishPhotos();
        state = 2;
    }
    return state == 2 ? 1 : 0;
}

void HORIZONTAL_FLIP_TASK::evaluate()
{
    const CONTOUR* last = last_;
    int size = 512;
    double k = 1;
    TunePhotoSize(last, &size, &k);
    int t = 0, u = 0;
    TuneFrameLines(*run_, true, size, k, &t, &u);
    TUNE_BAND_SUMS sums;
    if (!photos_.empty() && t < u) {
        DISTORTION_MAP* map = run_->has(TUNE_USE_PHOTO_TRANSFORMATION) ? GetCurrentPhotoTransform() : nullptr;
        const TUNE_BANDS bands(t, u, run_->has(TUNE_USE_ONLY_5_LINES));
        ForEachBandEdge(photos_, bands, true, [&](int b, int column, double top, double bottom) {
            top += run_->cameraOffset[1];
            bottom += run_->cameraOffset[1];
            // The camera offset is added before the correction, and x2 is copied before x is
            // changed, so both edges enter it with the same column.
            double x = column + run_->cameraOffset[0], x2 = x;
            TuneCorrected(map, x, top);
            TuneCorrected(map, x2, bottom);
            sums.add(b, top, bottom);
        });
    }
    // No photo, no frame or no edge: nothing found.
    if (sums.total() == 0) {
        // Sets one bit and keeps those already there, so several tasks can share the same flag
        // word. The other outputs stay unchanged.
        if (outNotFound_)
            *outNotFound_ |= 1;
        return;
    }
    // Averages all upper and lower edges together, so a band with more edges weighs more. The
    // result is the middle row of the contours: at k = 1 a mean of 250 gives an error of 255.5 -
    // 250 = 5.5.
    const double m = (sums.first[0] + sums.first[1] + sums.first[2] + sums.second[0] + sums.second[1] +
                      sums.second[2]) /
        (2.0 * sums.total());
    if (outError_)
        *outError_ = k * 255.5 - m;
    double top[3] = {0, 0, 0}, bottom[3] = {0, 0, 0};
    for (int b = 0; b < 3; ++b)
        sums.means(b, &top[b], &bottom[b]);
    double a = 0, offset = 0;
    const bool found = ZoomFromGaugesAverage(&a, &offset, run_->panelZoom, top, bottom, 3);
    // Failure is reported as 0 here, while ZOOM_LEVEL_TASK uses -1.
    if (outMagnifier_)
        *outMagnifier_ = found ? a / (k * 2.56) : 0;
}

// ---- HOLDER_IMAGES_TASK -----------------------------------------------------------------------

HOLDER_IMAGES_TASK::HOLDER_IMAGES_TASK(POLYHEDRON** outModel, const TUNE_RUN_OPTIONS* run)
        : TUNE_SERIES_TASK(run), outModel_(outModel)
{
    const int images = run && run->panelImages >= 0 ? run->panelImages : 20;
    // Five percent more photos than asked for, and at least two so that the step's division is
    // valid. The default 20 gives 21 photos, 9.5 degrees apart, from 190 down to 0.
    n_ = std::max(2, static_cast<int>(images * 1.05));
    step_ = 190.0 / (n_ - 1);
    eps_ = run && run->modelEps >= 0 ? run->modelEps : 0.5;
    for (int i = 0; i < n_; ++i)
        angles_.push_back(TuneRadians((n_ - 1 - i) * step_));
    taker_ = MakePhotoTaker(0, 1);
}

HOLDER_IMAGES_TASK::~HOLDER_IMAGES_TASK()
{
    delete builder_;
}

int HOLDER_IMAGES_TASK::Deliver(void* context, POLYHEDRON* model, int)
{
    auto* self = static_cast<HOLDER_IMAGES_TASK*>(context);
    if (!model)
        return 0;
    // A later model replaces and deletes the earlier one, so a pointer read from outModel_ holds
    // only until the next delivery. The destructor does not delete stored_, so the last model
    // outlives the task.
    if (self->stored_ && self->stored_ != model)
        delete self->stored_;
    self->stored_ = model;
    if (self->outModel_)
        *self->outModel_ = model;
    return 1;
}

void HOLDER_IMAGES_TASK::onPhoto(int, int status, CONTOUR* photo)
{
    if (status == TUNE_PHOTO_TAKEN)
        photos_.push_back(photo);
}

int HOLDER_IMAGES_TASK::step()
{
    if (state == 1 && takeSeries()) {
        // The builder runs as a sub-task: done when this task steps again.
        PtrArray objects;
        for (CONTOUR* c : photos_)
            objects.add(c);
        const CAMERA_FRAME frame = CurrentCameraFrame();
        builder_ = MakeContourModelBuilder(objects, &Deliver, this, 0, eps_, 2, &frame, 0xC000, nullptr, nullptr);
        state = 2;
        // If no builder was made, the next step just cleans up, and outModel_ is never written.
        if (builder_)
            RunTask(this, builder_);
        return 0;
    }
    if (state == 2) {
        // The builder was given the contours, so it is deleted before finishPhotos() may delete
        // them.
        delete builder_;
        builder_ = nullptr;
        release(taker_);
        finishPhotos();
        state = 3;
    }
    return state == 3 ? 1 : 0;
}
