/*
 * Finds the camera's vertical flip error from photos of a body turned on motor 1, in two
 * half-series that start at 0 and at 180 degrees, or from contours already marked. Each step call
 * runs advance once: odd states ask for a photo, even states wait for it, and state 5 evaluates
 * and ends the task. The photos gather in records_, where a failed one stays as an entry without a
 * contour. evaluate turns their edge columns into the error, the axis line and, by option, the
 * holder's level data and the shaft beat table. finish must come after it, since it may delete the
 * contours.
 */
#include "ui/station/VerticalFlipTask.h"

#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/Sinusoid.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourCheck.h"
#include "ui/contours/ContourRange.h"
#include "ui/scene/AxisPanels.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/TunePhotos.h"
#include "ui/station/TuneTasks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFlipMiddle = 255.5;
// Below this the deviations are not divided by the zoom, which would blow them up.
constexpr double kSmallestZoomPixels = 1e-9;
constexpr int kHolderRowsAbove = 20;

// One line's midpoints over the photos, with their angles and records.
struct FLIP_ROW_SAMPLES {
    // values, angles and records grow together, one entry per photo with an edge on this row;
    // amplitude, phase and offset count only when fitted is true.
    int row = 0;
    std::vector<double> values, angles;
    std::vector<int> records;
    double amplitude = 0, phase = 0, offset = 0;
    bool fitted = false;
};

// (value, height) pairs of a holder edge (CollectContourEdges).
struct FLIP_EDGE_SAMPLES {
    std::vector<double> levels, values;
};

FLIP_EDGE_SAMPLES FlipEdgeSamples(const SampleStatistics* s)
{
    FLIP_EDGE_SAMPLES out;
    // The lambda captures nothing, so it reaches the result through the data pointer. Without
    // statistics both lists stay empty.
    if (s)
        s->enumerate(
            [](double value, void* object, void* data) {
                auto* samples = static_cast<FLIP_EDGE_SAMPLES*>(data);
                samples->values.push_back(value);
                samples->levels.push_back(ContourSampleValue(object));
                return 1;
            },
            &out);
    return out;
}

// The holder's edges per photo for the zoom system's level data.
struct FLIP_LEVEL_DATA {
    // Index i means the same photo in angles and in both sides; side 0 is left, side 1 right.
    std::vector<double> angles;
    std::vector<FLIP_EDGE_SAMPLES> sides[2];
};

void FlipTaskOnMain(void (*routine)(void*), void* argument)
{
    // The level data handed over is a local of evaluate, so the routine must be through with it
    // before this call returns.
    if (IsMainThread())
        routine(argument);
    else
        RunOnMainThread(routine, argument);
}

void FlipRefreshPanelsOnMain(void*) { RefreshAllPanels(); }

// The level data cleared, then one record per photo.
void FlipLevelDataOnMain(void* argument)
{
    const auto& level = *static_cast<const FLIP_LEVEL_DATA*>(argument);
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return;
    const int clear = 0;
    zoom->setValue(ZOOM_VALUE_CLEAR_PROFILE, PROPERTY_INT, &clear);
    for (size_t i = 0; i < level.angles.size(); ++i) {
        const FLIP_EDGE_SAMPLES& left = level.sides[0][i];
        const FLIP_EDGE_SAMPLES& right = level.sides[1][i];
        // The record only points into level's vectors. One count per side serves both of its
        // arrays, because FlipEdgeSamples fills them in step.
        const AZIMUTH_SAMPLE_RECORD sample{&level.angles[i],
                                           static_cast<int32_t>(left.values.size()),
                                           static_cast<int32_t>(right.values.size()),
                                           left.levels.data(),
                                           right.levels.data(),
                                           left.values.data(),
                                           right.values.data()};
        zoom->setValue(ZOOM_VALUE_ADD_SAMPLE, PROPERTY_POINTER, &sample);
    }
    zoom->release();
}


// The largest row of the contour's points; 0 without points.
int FlipContourBottomRow(const CONTOUR* contour)
{
    int bottom = 0;
    for (const PIXEL_POINT& p : contour->points)
        bottom = std::max(bottom, static_cast<int>(p.y));
    return bottom;
}

}  // namespace

VERTICAL_FLIP_TASK::VERTICAL_FLIP_TASK(double* outError, const TUNE_RUN_OPTIONS* options, uint32_t* outNotFound)
    : options_(options), outError_(outError), outNotFound_(outNotFound)
{
    if (outError_)
        *outError_ = 0;
    // Each half-series has n_ photos. With imagesNumber 100 that is 50 photos, 3.6 degrees apart
    // with the shaft beat (0 to 176.4, then 180 to 356.4) and 0.1 degrees apart without it (0 to
    // 4.9, then 180 to 184.9).
    n_ = std::max(1, options_->imagesNumber / 2);
    stepDegrees_ = (options_->has(TUNE_USE_SHAFT_BEAT) ? 180.0 : 5.0) / n_;
    EngineGetPosition(1, &savedPosition_);
    if (options_->has(TUNE_USE_MARKING_CONTOURS)) {
        std::vector<OBJECT*> listed;
        CollectMarkingContours(listed);
        bool onlyContours = true;
        for (OBJECT* object : listed) {
            if (!IsContour(object)) {
                onlyContours = false;
                continue;
            }
            RECORD record;
            record.contour = static_cast<CONTOUR*>(object);
            record.angle = ContourViewAngle(record.contour);
            records_.push_back(record);
        }
        if (onlyContours)
            state_ = 5;
    }
    // State 5 needs no photos, so the first step evaluates the marked contours directly and no
    // taker is held.
    if (state_ != 5)
        taker_ = MakePhotoTaker(0, 1);
}

VERTICAL_FLIP_TASK::~VERTICAL_FLIP_TASK()
{
    if (taker_)
        taker_->release();
}

int VERTICAL_FLIP_TASK::step()
{
    return RunSimpleFlipGuarded(*this);
}

// Answers 0 when the half-series is complete or there is no taker, 1 when a photo was asked for
// and 2 when the ask was refused. After a refusal the state stays, and the next step tries the
// next angle.
int VERTICAL_FLIP_TASK::nextPhoto(double offset)
{
    if (count_ >= n_ || !taker_)
        return 0;
    RECORD record;
    record.angle = count_ * stepDegrees_ * std::numbers::pi / 180 + offset;
    // The record goes in before the ask because photoArrived stores its contour in the last
    // record.
    records_.push_back(record);
    if (taker_->take(record.angle))
        return 1;
    ++count_;  // refused: the record stays without a photo
    return 2;
}

bool VERTICAL_FLIP_TASK::photoArrived()
{
    const int status = taker_->status();
    if (status == TUNE_PHOTO_PENDING)
        return false;
    if (status == TUNE_PHOTO_TAKEN)
        records_.back().contour = taker_->photo();
    // A failed photo is counted too, so the series moves on instead of asking for the same angle
    // again.
    ++count_;
    return true;
}

// Answers 0 while there is work left and 1 when done. A finished half-series resets the count and
// skips the waiting state, 1 to 3 and 3 to 5; an ask goes from 1 to 2 or 3 to 4, and its answer
// leads back.
int VERTICAL_FLIP_TASK::advance()
{
    switch (state_) {
    case 1:
    case 3:
        switch (nextPhoto(state_ == 1 ? 0 : std::numbers::pi)) {
        case 0:
            count_ = 0;
            state_ += 2;
            break;
        case 1:
            ++state_;
            break;
        default:
            break;
        }
        return 0;
    case 2:
    case 4:
        if (photoArrived())
            --state_;
        return 0;
    default: {
        const ENGINE_ITEM back{1, savedPosition_};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
        if (records_.empty())
            reportNotFound();
        else
            evaluate();
        finish();
        return 1;
    }
    }
}

void VERTICAL_FLIP_TASK::reportNotFound()
{
    // Only bit 0 is set, so what other bits the caller keeps there survive.
    if (outNotFound_)
        *outNotFound_ |= 1;
    if (outError_)
        *outError_ = kFlipMiddle;
}

void VERTICAL_FLIP_TASK::evaluate()
{
    const CONTOUR* last = nullptr;
    // The last contour sets image size and scale for the whole evaluation, so all photos are taken
    // to have the same resolution.
    for (const RECORD& r : records_)
        if (r.contour)
            last = r.contour;
    int size = 512;
    double k = 1.0;
    TunePhotoSize(last, &size, &k);
    int top = 0, bottom = 0;
    TuneFrameLines(*options_, false, size, k, &top, &bottom);
    if (top >= bottom) {
        reportNotFound();
        return;
    }

    // Rows are two apart: a half of 4 around row 100 gives 96, 98, 100, 102 and 104, a half of 8
    // gives nine rows.
    const int half = options_->has(TUNE_USE_ONLY_5_LINES) ? 4 : 8;
    std::vector<FLIP_ROW_SAMPLES> lines;
    for (int band : {top, bottom})
        for (int row = band - half; row <= band + half; row += 2) {
            lines.emplace_back();
            lines.back().row = row;
        }

    const double cameraX = options_->cameraOffset[0], cameraY = options_->cameraOffset[1];
    DISTORTION_MAP* transform =
        options_->has(TUNE_USE_PHOTO_TRANSFORMATION) ? GetCurrentPhotoTransform() : nullptr;
    double sumLeft = 0, sumRight = 0;
    int found = 0;
    const RECORD* first = nullptr;
    for (size_t i = 0; i < records_.size(); ++i) {
        RECORD& record = records_[i];
        if (!record.contour)
            continue;
        const PIXEL_CONTOUR view = record.contour->view();
        for (FLIP_ROW_SAMPLES& line : lines) {
            double left = 0, right = 0;
            if (!ContourRowRange(left, right, &view, line.row))
                continue;
            left += cameraX;
            right += cameraX;
            if (transform) {
                double yl = line.row + cameraY, yr = yl;
                TransformPhotoPoint(transform, left, yl);
                TransformPhotoPoint(transform, right, yr);
            }
            sumLeft += left;
            sumRight += right;
            // The sum holds both edges of each row, hence the division by twice the rows for the
            // photo's mean column.
            record.sum += left + right;
            ++record.rows;
            line.values.push_back((left + right) / 2);
            line.angles.push_back(record.angle);
            line.records.push_back(static_cast<int>(i));
            ++found;
            // The pointer stays valid because records_ doesn't grow during the evaluation.
            if (!first)
                first = &record;
        }
        if (record.rows > 0)
            record.mean = record.sum / (2 * record.rows);
    }

    double centre = 0, holder = 0, millimetre = 0;
    if (first) {
        const CONTOUR* c = first->contour;
        // The bands reach equally far around top and bottom, so this is the row halfway between
        // them, as a fraction of 512.
        centre = AxisColumnAtRow(c, (lines.front().row + lines.back().row) / 2.0 / 512);
        holder = AxisColumnAtRow(c, (FlipContourBottomRow(c) - kHolderRowsAbove) / 512.0);
        const FULL_BASIS* basis = c->basis();
        // Without a basis or a half size the factor is 0, and the holder values scaled with it
        // below become 0.
        millimetre = basis && c->halfSize != 0 ? basis->placement.scale / c->halfSize : 0;
        message_printf("Center possible: %.3f. Holder possible %.3f. SizeofMM %.4f\n", centre, holder, millimetre);
    }
    double m = 0;
    if (found == 0) {
        if (outNotFound_)
            *outNotFound_ |= 1;
    } else {
        // The mean middle column relative to the axis. Edge sums of 2000 and 3000 over 10 rows
        // give 250; with the axis at -1.5, m is 251.5 and the error 4.0. The sign is opposite to
        // the flip page's offset, which subtracts the axis and 255.5 from the middle.
        m = (sumLeft + sumRight) / (2.0 * found) - centre;
    }
    // With no edge found m is still 0, so the error is 255.5, the same answer reportNotFound
    // gives.
    if (outError_)
        *outError_ = kFlipMiddle - m;

    std::vector<double> axisColumns;
    std::vector<int> axisRows;
    for (FLIP_ROW_SAMPLES& line : lines) {
        if (line.values.empty())
            continue;
        // On one row the middle of an off-centre body swings as a sine of the angle; the fit's
        // offset is the column it swings around, which is taken as the axis at that row.
        line.fitted = FitSinusoid(line.amplitude, line.phase, line.offset, line.angles.data(), line.values.data(),
                                  static_cast<int>(line.values.size()));
        if (line.fitted) {
            axisColumns.push_back(line.offset);
            axisRows.push_back(line.row);
        }
    }
    SetAxisLineFromRows(axisColumns.data(), axisRows.data(), static_cast<int>(axisColumns.size()));
    FlipTaskOnMain(&FlipRefreshPanelsOnMain, nullptr);
    if (found == 0)
        return;

    const bool holderDeviation = options_->has(TUNE_USE_HOLDER_DEVIATION);
    std::vector<const RECORD*> used;
    std::vector<double> angles, deviations;
    std::vector<FLIP_EDGE_SAMPLES> edges[2];
    for (const RECORD& record : records_) {
        if (record.rows == 0)
            continue;
        // used, angles and deviations share one index, and so do the edges when the holder
        // deviation is wanted.
        used.push_back(&record);
        angles.push_back(record.angle);
        deviations.push_back(record.mean - m);
        if (!holderDeviation)
            continue;
        SampleStatistics* sides[2] = {MakeObjectSampleStatistics(), MakeObjectSampleStatistics()};
        CollectContourEdges(sides[0], sides[1], nullptr, record.contour, cameraX, cameraY, transform);
        for (int s = 0; s < 2; ++s) {
            // An entry is added even when a side has no statistics, so edges[s][i] keeps belonging
            // to used[i].
            edges[s].push_back(FlipEdgeSamples(sides[s]));
            if (sides[s])
                sides[s]->release();
        }
    }
    double amplitude = 0, phase = 0, offset = 0;
    if (FitSinusoid(amplitude, phase, offset, angles.data(), deviations.data(), static_cast<int>(angles.size()))) {
        message_printf("Sinus answer: %.3f * sin (x%+.3f)%+.3f\n", amplitude, phase, offset);
    } else {
        // With zeros the sine below is 0 everywhere, so the deviations go on without a correction.
        amplitude = phase = offset = 0;
        message_printf("Not found sinus for round section.\n");
    }

    double zoomFactor = 0;
    GetZoomFactor(&zoomFactor);
    const double pixels = zoomFactor * 256;
    const bool scalable = std::fabs(pixels) >= kSmallestZoomPixels;
    if (!scalable)
        error_printf("Vertical flip: zoom factor %g too small; no shaft beat.\n", zoomFactor);
    FLIP_LEVEL_DATA level;
    for (size_t i = 0; i < used.size(); ++i) {
        const double t = amplitude * std::sin(used[i]->angle + phase) + offset;
        // Must come before the division below, as it needs the deviation in pixels. m cancels out,
        // leaving the photo's mean column plus holder minus t: 252 - 1 - 0.5 = 250.5. An edge at
        // 260.5 with 0.01 mm per pixel then becomes 0.1.
        const double c = m + deviations[i] + holder - t;
        // What the sine doesn't explain, scaled by the zoom: a deviation of 0.5 with t at 0.2 and
        // a zoom factor of 1 gives 0.3 / 256, about 0.0012.
        if (scalable)
            deviations[i] = (deviations[i] - t) / pixels;
        if (!holderDeviation)
            continue;
        for (FLIP_EDGE_SAMPLES* side : {&edges[0][i], &edges[1][i]})
            for (double& v : side->values)
                v = (v - c) * millimetre;
        level.angles.push_back(used[i]->angle);
        // The edges are moved out, so they have to be rescaled before this and not used after it.
        level.sides[0].push_back(std::move(edges[0][i]));
        level.sides[1].push_back(std::move(edges[1][i]));
    }
    if (holderDeviation)
        FlipTaskOnMain(&FlipLevelDataOnMain, &level);
    if (options_->has(TUNE_USE_SHAFT_BEAT) && scalable)
        SetShaftBeatTable(angles.data(), deviations.data(), static_cast<int>(angles.size()));
}

void VERTICAL_FLIP_TASK::finish()
{
    if (taker_) {
        taker_->release();
        // Cleared so that the destructor doesn't release the taker a second time.
        taker_ = nullptr;
    }
    if (options_->has(TUNE_USE_REMOVE_CONTOURS)) {
        std::vector<OBJECT*> contours;
        for (RECORD& record : records_) {
            // A contour may stand in several records but must be deleted once; the records let go
            // of it before the deletion.
            if (record.contour && std::find(contours.begin(), contours.end(), record.contour) == contours.end())
                contours.push_back(record.contour);
            record.contour = nullptr;
        }
        DeleteObjectsTogether(contours);
    }
}

// An exception counts as done, so the task isn't stepped again. The rest of advance is skipped,
// finish included if it wasn't reached; a taker still held is then released by the destructor.
int RunSimpleFlipGuarded(VERTICAL_FLIP_TASK& task)
{
    try {
        return task.advance();
    } catch (...) {
        error_printf("Error in 'Simple flip'. Process status: %i. Process stopped.\n", task.state());
        return 1;
    }
}
