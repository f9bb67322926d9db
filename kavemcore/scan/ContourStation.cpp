/*
 * Takes photos of the stone at given motor positions and turns them into placed contours, cached
 * photos or widths across rows. The contour station serves one request at a time on a worker
 * thread, and callers go through request, wait, result and finally stopAndRelease. The cached
 * photo station works on the caller's thread and shoots a photo when it is first asked for.
 * ContourBandEdges reduces a contour to averaged left and right columns, and the width measurer
 * turns such columns into widths. The last functions take a contour as the motors stand and grade
 * the stone's shift between two contours.
 */
#include "scan/ContourStation.h"

#include "Device/EngineDevice.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "scan/ContourCapture.h"
#include "scan/HolderContours.h"
#include "scan/ImageContours.h"
#include "scan/PhotoTransformRef.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

STATION_CAMERA_HOOK gContourStationCamera = nullptr;
const HookEntry kHookStationCamera("StationCamera", [] { return gContourStationCamera != nullptr; });

// mutex_ guards the request, the state, the flags and the result. The camera, its placement, the
// zoom and the frame are written before the thread starts and only read afterwards, so serve uses
// them without the lock.
class ContourStationThread : public CONTOUR_STATION {
public:
    ContourStationThread(const STATION_CAMERA& camera, int mode) : camera_(camera), mode_(mode)
    {
        camera_basis_ = CameraBasis();
        GetZoomFactor(&zoom_);
        PHOTO_IMAGE frame;
        if (frame.resize(PHOTO_SIDE, PHOTO_SIDE))
            GetPhotoFrameRect(&left_, &top_, &right_, &bottom_, &frame);
        // Started last, because the worker reads the members filled in above.
        worker_ = std::thread([this] { run(); });
    }

    bool request(const MotorTarget* targets, int count, int option) override
    {
        if (count < 0 || (count > 0 && !targets))
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a busy or stopped station refuses. A delivered contour nobody took does not block a
        // new request; it is deleted when the next answer replaces it.
        if (stop_ || state_ == CONTOUR_STATION_BUSY)
            return false;
        targets_.assign(targets, targets + count);
        option_ = option;
        state_ = CONTOUR_STATION_BUSY;
        // asked_ is apart from state_: the worker clears it on picking the request up, while
        // state_ stays busy until the answer is stored.
        asked_ = true;
        changed_.notify_all();
        return true;
    }

    int state() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_ ? CONTOUR_STATION_STOPPED : state_;
    }

    bool wait(int milliseconds) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The test looks at state_ alone, so a stop does not cut the wait short; a request
        // accepted before the stop still gets its answer.
        auto served = [this] { return state_ != CONTOUR_STATION_BUSY; };
        if (milliseconds < 0) {
            changed_.wait(lock, served);
            return true;
        }
        // EngineClockMs is given seconds, so 60000 goes in as 60.0.
        return changed_.wait_for(lock, std::chrono::milliseconds(EngineClockMs(milliseconds / 1000.0)), served);
    }

    CONTOUR* result() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the delivered state goes back to idle. A busy state must stay, or request would
        // accept a second job while the first is running.
        if (state_ == CONTOUR_STATION_DELIVERED)
            state_ = CONTOUR_STATION_IDLE;
        return result_.release();
    }

    void stopAndRelease() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        // Joined outside the lock, because the worker needs the mutex to store its answer and to
        // see stop_. The delete has to follow the join, as the thread uses the members up to its
        // end.
        worker_.join();
        delete this;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || asked_; });
            // Tests asked_ and not stop_, so a request queued just before the stop is served first
            // and the loop ends on the next pass.
            if (!asked_)
                return;
            asked_ = false;
            const std::vector<MotorTarget> targets = targets_;
            // The move and the photo run unlocked, so state and timed waits stay responsive
            // meanwhile. The busy state keeps other requests out until the lock is taken again.
            lock.unlock();
            std::unique_ptr<CONTOUR> contour(serve(targets));
            lock.lock();
            result_ = std::move(contour);
            state_ = CONTOUR_STATION_DELIVERED;
            changed_.notify_all();
        }
    }

    CONTOUR* serve(const std::vector<MotorTarget>& targets) const
    {
        const int n = static_cast<int>(targets.size());
        // An empty target list skips the move, and the photo shows the stone as the motors stand.
        if (n > 0 && !EngineMove(targets.data(), n, true, nullptr, nullptr, nullptr))
            return nullptr;
        auto photo = std::make_unique<PHOTO_IMAGE>();
        PhotoDevice* device = camera_.device ? camera_.device : GetPhotoDevice();
        if (!device || !photo->resize(PHOTO_SIDE, PHOTO_SIDE) || TakePhoto(photo.get(), device, 1) != PHOTO_TAKEN)
            return nullptr;
        CONTOUR* contour =
            MakeImageContourWithThreshold(photo.get(), left_, right_, top_, bottom_, camera_.level, 0, 0);
        if (!contour)
            return nullptr;
        // An empty trace counts as a failure, so a contour handed out has at least one point.
        if (contour->points.empty()) {
            delete contour;
            return nullptr;
        }
        // The placement uses the camera basis and zoom read when the station was made; a later
        // change of either needs a new station.
        LinkObjects(contour, new FULL_BASIS(ContourStationPlacement(camera_basis_, targets.data(), n, zoom_)));
        return contour;
    }

    STATION_CAMERA camera_;
    int mode_;
    BASIS camera_basis_;
    double zoom_ = 1;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MotorTarget> targets_;
    int option_ = 0;
    int state_ = CONTOUR_STATION_IDLE;
    bool asked_ = false;
    bool stop_ = false;
    std::unique_ptr<CONTOUR> result_;
    std::thread worker_;
};

}  // namespace

STATION_CAMERA_HOOK SetStationCameraHook(STATION_CAMERA_HOOK hook)
{
    STATION_CAMERA_HOOK old = gContourStationCamera;
    gContourStationCamera = hook;
    return old;
}

bool GetStationCamera(STATION_CAMERA* camera)
{
    return camera && gContourStationCamera && gContourStationCamera(camera);
}

CONTOUR_STATION* MakeContourStation(unsigned char mode)
{
    STATION_CAMERA camera;
    if (!gContourStationCamera || !gContourStationCamera(&camera))
        return nullptr;
    return new ContourStationThread(camera, mode);
}

CONTOUR_STATION* MakeIndependentContourStation(int level, PhotoDevice* device)
{
    STATION_CAMERA camera;
    camera.device = device;
    camera.level = level;
    return new ContourStationThread(camera, 0);
}

BASIS ContourStationPlacement(const BASIS& camera, const MotorTarget* targets, int count, double zoom)
{
    BASIS stone;
    StoneBasisOfMotors(stone, targets, count);
    // If the motors leave the stone's basis at identity, the camera and its inverse cancel and
    // only the scale remains: zoom 2 gives 0.5, zoom 0 gives 1.
    const BASIS placement = camera >> (BASIS(~stone, stone.flags) >> BASIS(~camera, camera.flags));
    return BASIS(placement.spin, placement.shift, zoom > 0 ? 1 / zoom : 1.0, placement.flags | 1);
}

// ---- The cached photo station and the width measurer ---------------------------------------

namespace {

// photos_ runs parallel to requests_: slot i is null until photo i succeeds, and the station owns
// what it holds.
class CachedPhotoStation : public CACHED_PHOTO_STATION {
public:
    CachedPhotoStation(const MotorTargetList* requests, int count, PhotoDevice* device)
            : requests_(requests, requests + count), photos_(static_cast<size_t>(count)), device_(device)
    {
    }
    int count() const override { return static_cast<int>(requests_.size()); }
    int taken() const override { return taken_; }
    const PHOTO_IMAGE* photo(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        // A reference to the slot, so the move at the end fills the cache. The failing returns
        // leave it null, which makes the next call try again.
        std::unique_ptr<PHOTO_IMAGE>& kept = photos_[static_cast<size_t>(index)];
        if (kept)
            return kept.get();
        const MotorTargetList& targets = requests_[static_cast<size_t>(index)];
        if (targets.count() > 0 && !EngineMove(targets.data(), targets.count(), true, nullptr, nullptr, nullptr))
            return nullptr;
        auto photo = std::make_unique<PHOTO_IMAGE>();
        PhotoDevice* device = device_ ? device_ : GetPhotoDevice();
        if (!device || !photo->resize(PHOTO_SIDE, PHOTO_SIDE))
            return nullptr;
        // Counted before the outcome is known, so a failed shot is included and a retry counts
        // once more.
        ++taken_;
        if (TakePhoto(photo.get(), device, 1) != PHOTO_TAKEN)
            return nullptr;
        kept = std::move(photo);
        return kept.get();
    }

private:
    std::vector<MotorTargetList> requests_;
    std::vector<std::unique_ptr<PHOTO_IMAGE>> photos_;
    PhotoDevice* device_;
    int taken_ = 0;
};

// The statistics object is given up through its own release call, so the smart pointer needs this
// deleter instead of a plain delete.
struct ContourStationStatsRelease {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using ContourStationStats = std::unique_ptr<SampleStatistics, ContourStationStatsRelease>;

}  // namespace

CACHED_PHOTO_STATION* MakeCachedPhotoStation(const MotorTargetList* requests, int count, PhotoDevice* device)
{
    if (count < 0 || (count > 0 && !requests))
        return nullptr;
    return new CachedPhotoStation(requests, count, device);
}

// Collects the extreme columns per row, corrects them if asked, drops the rows whose widths stand
// out and averages the rest. The outputs are set to 0, and the cosine to 1, before anything can
// fail.
int ContourBandEdges(const CONTOUR* contour, double row, double* left, double* right,
                     const BAND_EDGE_CORRECTION* correction, double* axisCos)
{
    *left = *right = 0;
    if (axisCos)
        *axisCos = 1;
    // Rejecting infinities, NaN and huge rows keeps lround and the index arithmetic below within
    // range.
    if (!contour || !std::isfinite(row) || std::fabs(row) > 1e6)
        return 0;
    const long centre = std::lround(row);
    double lo[21], hi[21];
    bool seen[21] = {};
    const PIXEL_CONTOUR view = contour->view();
    for (int i = 0; i < view.count; ++i) {
        double x = 0, y = 0;
        if (!PIXEL_CONTOUR::point(&view, i, x, y))
            continue;
        // Slot 10 is the centre row. With centre 100, a point at y = 93.6 rounds to 94 and lands
        // in slot 4; y = 111 would give 21 and is skipped.
        const long k = std::lround(y) - centre + 10;
        if (k < 0 || k > 20)
            continue;
        lo[k] = seen[k] ? std::min(lo[k], x) : x;
        hi[k] = seen[k] ? std::max(hi[k], x) : x;
        seen[k] = true;
    }
    if (correction)
        for (int k = 0; k < 21; ++k) {
            if (!seen[k])
                continue;
            const double y = static_cast<double>(centre + k - 10);
            double xl = lo[k] + correction->offsetX, yl = y, xr = hi[k] + correction->offsetX, yr = y;
            if (correction->map) {
                TransformPhotoPoint(correction->map, xl, yl);
                TransformPhotoPoint(correction->map, xr, yr);
            }
            // Only the mapped columns are kept; the mapped rows are dropped, and the slot goes on
            // standing for its nominal row.
            lo[k] = xl;
            hi[k] = xr;
        }
    ContourStationStats widths(MakeObjectSampleStatistics()), kept(MakeObjectSampleStatistics());
    if (!widths || !kept)
        return 0;
    // The slot number travels in the object pointer, so that the rows surviving the trim can be
    // traced back to their columns. It must never be dereferenced.
    for (int k = 0; k < 21; ++k)
        if (seen[k])
            widths->addWithObject(hi[k] - lo[k], reinterpret_cast<void*>(static_cast<intptr_t>(k)));
    if (widths->count() == 0 || TrimSampleStatistics(kept.get(), widths.get(), 0.3) <= 0)
        return 0;
    struct Sums {
        const double* lo;
        const double* hi;
        double y0;
        double left = 0, right = 0;
        int n = 0;
        DEVORU2 middles[21] = {};
    } sums{lo, hi, static_cast<double>(centre - 10)};
    // The callback captures nothing and reaches its totals through the data pointer, so sums has
    // to stay alive during the enumeration.
    kept->enumerate(
        [](double, void* object, void* data) {
            auto* s = static_cast<Sums*>(data);
            const auto k = reinterpret_cast<intptr_t>(object);
            s->left += s->lo[k];
            s->right += s->hi[k];
            if (s->n < 21)
                s->middles[s->n] = DEVORU2((s->lo[k] + s->hi[k]) / 2, s->y0 + static_cast<double>(k));
            ++s->n;
            return 1;
        },
        &sums);
    if (sums.n == 0)
        return 0;
    *left = sums.left / sums.n;
    *right = sums.right / sums.n;
    DEVORU2 axis;
    // A direction of (0.6, 0.8) gives 0.8; the absolute value makes it irrelevant which way along
    // the axis the fit points. A failed fit leaves the 1 set at the start.
    if (axisCos && FitLineDirection(axis, sums.middles, std::min(sums.n, 21)))
        *axisCos = std::fabs(axis.y);
    return sums.n;
}

PHOTO_WIDTH_MEASURER::PHOTO_WIDTH_MEASURER(CACHED_PHOTO_STATION* cache, int level, WIDTH_MEASURER_DISPLAY display,
                                           void* owner)
    : capture_(new CONTOUR_CAPTURE(cache, level, 0, nullptr, display, owner))
{
}

PHOTO_WIDTH_MEASURER::~PHOTO_WIDTH_MEASURER() { capture_->release(); }

void PHOTO_WIDTH_MEASURER::setLevelCorrection(int correction) { capture_->setLevel(correction); }

int PHOTO_WIDTH_MEASURER::measure(double* out, const double* rows, int count, int index, int incline, int)
{
    if (!out || count < 0 || (count > 0 && !rows))
        return 0;
    std::vector<double> left(static_cast<size_t>(count)), right(static_cast<size_t>(count));
    std::vector<double> cosines(static_cast<size_t>(count), 1.0);
    std::vector<int> kept(static_cast<size_t>(count));
    // Without incline the cosines stay at their initial 1.0, so the width formula below serves
    // both cases.
    if (!capture_->bandEdges(left.data(), right.data(), kept.data(), rows, count, index, false,
                             incline ? cosines.data() : nullptr))
        return 0;
    for (int k = 0; k < count; ++k) {
        // Two values per row, so out must hold 2 * count doubles. Columns 400 and 410 with cosine
        // 0.8 give a width of 8, and a row with nothing kept gives 0 with weight 0.
        out[2 * k] = kept[k] > 0 ? (right[k] - left[k]) * cosines[k] : 0;
        out[2 * k + 1] = kept[k];
    }
    return 1;
}

CONTOUR* StoneOffsetContourTool(OBJECT* markingPanel)
{
    return TakeStationContour(markingPanel ? MakeContourStation(0) : nullptr);
}

CONTOUR* TakeStationContour(CONTOUR_STATION* station)
{
    if (!station)
        return nullptr;
    // No targets means no move. After a timeout the release below still waits for the worker to
    // finish, and a contour arriving late is deleted with the station.
    CONTOUR* contour = station->request(nullptr, 0, 0) && station->wait(60000) ? station->result() : nullptr;
    station->stopAndRelease();
    return contour;
}

int CompareContours(double* shift, const CONTOUR* before, const CONTOUR* after)
{
    PLANE plane;
    GetHolderPlane(&plane);
    double d = 0;
    // On this return shift is left unwritten, so callers must check the answer before reading it.
    if (!before || !after || !MeasureStoneOffset(before, after, plane, &d))
        return 0;
    d = std::fabs(d);
    if (shift)
        *shift = d;
    double limits[4];
    StoneOffsetLimits(limits);
    // The class is raised by one to keep 0 free for a comparison that could not be made.
    return 1 + ClassifyStoneOffset(d, ContourScale(after), limits);
}
