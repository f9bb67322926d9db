/*
 * Measures the stone's edges and widths on a series of photos. bandEdges does the work for one
 * photo: it gets the photo from the cache, traces a contour inside the frame and reads the edges
 * at each row. measureWidths runs it over every photo, and meanWidths reduces that table to one
 * trimmed mean per row. MakeContourCapture gathers the camera, offset and map on the main thread
 * before it builds the capture.
 */
#include "scan/ContourCapture.h"

#include "Device/MotorTargets.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "mainlib/MainThreadCalls.h"
#include "scan/ContourStation.h"
#include "scan/ImageContours.h"

#include <algorithm>
#include <memory>
#include <vector>

CONTOUR_CAPTURE::CONTOUR_CAPTURE(CACHED_PHOTO_STATION* cache, int base, double offsetX, DISTORTION_MAP* map,
                                 CONTOUR_CAPTURE_DISPLAY display, void* owner)
    : cache_(cache), base_(base), offsetX_(offsetX), map_(map), display_(display), owner_(owner)
{
    // The image serves only to ask for the frame at the full photo size; if it can't be allocated,
    // the frame stays all zero.
    PHOTO_IMAGE frame;
    if (frame.resize(PHOTO_SIDE, PHOTO_SIDE))
        GetPhotoFrameRect(&frame_[0], &frame_[1], &frame_[2], &frame_[3], &frame);
}

// The cache belongs to the capture; the map and the owner are only borrowed and must outlive it.
CONTOUR_CAPTURE::~CONTOUR_CAPTURE() { delete cache_; }

void CONTOUR_CAPTURE::setLevel(int level) { level_ = level; }

int CONTOUR_CAPTURE::count() const { return cache_ ? cache_->count() : 0; }

bool CONTOUR_CAPTURE::bandEdges(double* left, double* right, int* kept, const double* rows, int n, int index,
                                bool corrected, double* axisCos)
{
    if (n < 0 || (n > 0 && (!left || !right || !rows)))
        return false;
    // Cleared before anything can fail, so that a false return below still leaves zeros in every
    // row.
    for (int k = 0; k < n; ++k) {
        left[k] = right[k] = 0;
        if (kept)
            kept[k] = 0;
    }
    const PHOTO_IMAGE* photo = cache_ ? cache_->photo(index) : nullptr;
    if (!photo)
        return false;
    // Keeps the sum within the grey range: base 100 with level -120 traces at 0.
    const int level = std::clamp(base_ + level_, 0, 255);
    // The frame is stored as left, top, right, bottom but passed as left, right, top, bottom.
    std::unique_ptr<CONTOUR> contour(
        MakeImageContourWithThreshold(photo, frame_[0], frame_[2], frame_[1], frame_[3], level, 0, 0));
    if (!contour || contour->points.empty())
        return false;
    // The contour is destroyed when this method returns, so the display must not keep the pointer.
    if (display_)
        display_(owner_, photo, contour.get());
    BAND_EDGE_CORRECTION correction;
    correction.offsetX = offsetX_;
    correction.map = map_;
    for (int k = 0; k < n; ++k) {
        const int samples = ContourBandEdges(contour.get(), rows[k], &left[k], &right[k],
                                             corrected ? &correction : nullptr, axisCos ? &axisCos[k] : nullptr);
        if (kept)
            kept[k] = samples;
    }
    return true;
}

bool CONTOUR_CAPTURE::edgesAtRows(double* left, double* right, const double* rows, int n, int index, int)
{
    return bandEdges(left, right, nullptr, rows, n, index, true);
}

// Fills one row of n widths per photo: with n = 4, photo 2 and row 1 land in out[9]. A failed
// photo still writes its zeros, so the whole table is defined, though the photo is not counted.
int CONTOUR_CAPTURE::measureWidths(double* out, const double* rows, int n)
{
    if (n < 0 || (n > 0 && (!out || !rows)))
        return 0;
    std::vector<double> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    std::vector<int> kept(static_cast<size_t>(n));
    int measured = 0;
    for (int i = 0; i < count(); ++i) {
        const bool ok = bandEdges(left.data(), right.data(), kept.data(), rows, n, i, true);
        measured += ok;
        for (int k = 0; k < n; ++k)
            out[static_cast<size_t>(i) * n + k] = ok && kept[k] > 0 ? right[k] - left[k] : 0;
    }
    return measured;
}

int CONTOUR_CAPTURE::meanWidths(double* out, const double* rows, int n)
{
    if (n < 0 || (n > 0 && (!out || !rows)))
        return 0;
    const int photos = count();
    std::vector<double> widths(static_cast<size_t>(photos) * n);
    measureWidths(widths.data(), rows, n);
    // The statistics objects are given back through release, not delete; as the deleter it also
    // covers the continue paths below.
    const auto release = [](SampleStatistics* s) {
        if (s)
            s->release();
    };
    int found = 0;
    for (int k = 0; k < n; ++k) {
        out[k] = 0;
        std::unique_ptr<SampleStatistics, decltype(release)> all(MakeSampleStatistics(), release),
            kept(MakeSampleStatistics(), release);
        if (!all || !kept)
            continue;
        // A width of 0 means nothing was measured and would drag the mean down, so it is skipped.
        for (int i = 0; i < photos; ++i)
            if (widths[static_cast<size_t>(i) * n + k] > 0)
                all->add(widths[static_cast<size_t>(i) * n + k]);
        if (all->count() == 0)
            continue;
        // Trims the share 0.3 of the samples; when that leaves none, the mean of all of them is
        // used.
        out[k] = TrimSampleStatistics(kept.get(), all.get(), 0.3) > 0 ? kept->mean() : all->mean();
        ++found;
    }
    return found;
}

namespace {

struct CaptureStation {
    STATION_CAMERA camera;
    double offsetX = 0;
    DISTORTION_MAP* map = nullptr;
};

// Runs on the main thread and writes into the caller's local station, which is read as soon as
// RunOnMainThread returns.
void ReadCaptureStation(void* argument)
{
    auto* s = static_cast<CaptureStation*>(argument);
    GetStationCamera(&s->camera);
    double centre = 0;
    // The offset keeps its 0 when the zoom gives no centre.
    if (GetZoomOpticsValue(&centre, 5))
        s->offsetX = -centre;
    s->map = GetCurrentPhotoTransform();
}

}  // namespace

CONTOUR_CAPTURE* MakeContourCapture(const MotorTargetList* requests, int count, CONTOUR_CAPTURE_DISPLAY display,
                                    void* owner)
{
    if (count < 0 || (count > 0 && !requests))
        return nullptr;
    CaptureStation station;
    RunOnMainThread(&ReadCaptureStation, &station);
    CACHED_PHOTO_STATION* cache = MakeCachedPhotoStation(requests, count, station.camera.device);
    if (!cache)
        return nullptr;
    // From here on the capture owns the cache and deletes it.
    return new CONTOUR_CAPTURE(cache, station.camera.level, station.offsetX, station.map, display, owner);
}
