/*
 * Turns the holder through one or two sweeps, photographs it at each angle, builds contours from
 * the photos and then filters, corrects and checks them. scan, on the step's thread, fills frame
 * buffers and queues their numbers while contourWorker, on a second thread, empties the queue;
 * lock_ guards the buffer states and the queue, queueEvent_ wakes the worker. The low two bits of
 * a buffer's state run 0 free, 1 claimed, 2 queued, 3 in work, and back to 0. afterCapture runs
 * once the worker has ended, so it uses the contour and image lists without the lock. Control and
 * project changes are handed to the main thread.
 */
#include "Marking/process/PhotoProcess.h"
#include "Device/StationPose.h"
#include "Marking/process/BrightnessSampler.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Device/StationState.h"
#include "Diamond/SampleStatistics.h"
#include "Marking/process/RunMessages.h"
#include "Photo/PHOTO/OutsideCalls.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "report/MoveFile.h"
#include "scan/ContourStation.h"
#include "scan/HolderContours.h"
#include "scan/ImageContours.h"
#include "sysdeck/Sync.h"
#include "ui/contours/ContourList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

constexpr uint32_t kPhotoDriverScanFlag = 0x0A100011;
constexpr double kPhotoMotorTimeout = 60.0;  // engine-clock seconds for one holder move
// Degrees per radian, for the move to a broken contour: a view angle of 1.5708 becomes 90.
constexpr double kPhotoRadToDeg = 57.29577951308232;
// Frame state bit: the photo could not be taken (the frame holds no photo).
constexpr uint32_t kPhotoFrameNotTaken = 4;

// The holder move's completion: sets the event it holds (its own
// reference, so that a move ending late touches nothing freed).
void PhotoProcessMoveDone(void* data)
{
    // data is a heap copy of the shared pointer made by startMove and belongs to this callback,
    // which deletes it after use. The event itself lives on while the process or another pending
    // move still holds it.
    auto* held = static_cast<std::shared_ptr<Notification>*>(data);
    (*held)->SetEvent();
    delete held;
}

// Leads the thread's plain function call back to the object. The process has to outlive the
// thread, which scan ensures by waiting for the worker before it returns.
int PhotoProcessWorkerEntry(void* process)
{
    static_cast<PhotoProcess*>(process)->contourWorker();
    return 0;
}

// "Contour correction" c0, c1, c2.
double* PhotoProcessCorrection()
{
    // 24 bytes are three doubles; a missing or shorter row gives null. Callers then skip the flip
    // correction and use 0 for both dust coefficients.
    const REGISTRY_ROW* row = FindRegistryRowByName("Contour correction");
    return row && row->size >= 24 ? static_cast<double*>(row->storage) : nullptr;
}

void PhotoProcessRegisterContour(void* contour)
{
    AddContourToControl(static_cast<CONTOUR*>(contour));
}

// Argument of PhotoProcessWriteStart. It lives on scan's stack and points at the process's own
// reference, so it is valid only during that RunOnMainThread call.
struct PhotoProcessStart {
    std::string folder;
    OBJECT_REF* reference;
};

// Main thread: the project and the background image into the scan folder.
void PhotoProcessWriteStart(void* argument)
{
    auto* start = static_cast<PhotoProcessStart*>(argument);
    const std::string project = start->folder + "\\Start.mmd";
    CreateFolderOfPath(project.c_str());
    AutosaveProject(project.c_str(), nullptr, 100, 0, 1);
    // The reference may be empty or hold another kind of object, so the type is compared before
    // the cast; without a photo image only the project is written.
    OBJECT* background = start->reference->get();
    if (background && background->getType() == PHOTO_IMAGE_TYPE) {
        const std::string path = start->folder + "\\System\\Background.bmp";
        if (!CreateFolderOfPath(path.c_str()) ||
            !WritePhotoFile(path.c_str(), static_cast<PHOTO_IMAGE*>(background), 2))
            error_printf("Cannot write %s\n", path.c_str());
    }
}

struct PhotoProcessCorrectionChange {
    double value;
};

// Main thread: c1 of "Contour correction" and the settings-changed event.
void PhotoProcessSetCorrection(void* argument)
{
    // Writes into the registry row's own storage, so afterCapture sees the new c1 through the
    // pointer it already holds.
    if (double* c = PhotoProcessCorrection())
        c[1] = static_cast<PhotoProcessCorrectionChange*>(argument)->value;
    RaiseEvent(0x1F11, nullptr);
}

// The mean of the 70 % of the samples closest to their mean.
double PhotoProcessTrimmedMean(SampleStatistics* all)
{
    // Stored statistics are preferred, with the plain ones as fallback. If neither can be made the
    // mean stays 0, which as a correction changes nothing.
    SampleStatistics* kept = MakeStoredSampleStatistics();
    if (!kept)
        kept = MakeSampleStatistics();
    double mean = 0;
    if (kept) {
        TrimSampleStatistics(kept, all, 0.3);
        mean = kept->mean();
        kept->release();
    }
    // Gives up the caller's reference too: afterCapture passes a fresh set straight in and must
    // not use it afterwards.
    all->release();
    return mean;
}

// Pools the flip samples of the given contours into one set, so a contour with more samples weighs
// more. The caller has to release the result, which PhotoProcessTrimmedMean does.
SampleStatistics* PhotoProcessFlipSamples(const std::vector<CONTOUR*>& contours)
{
    SampleStatistics* s = MakeStoredSampleStatistics();
    if (!s)
        s = MakeSampleStatistics();
    if (s)
        for (CONTOUR* c : contours)
            for (double v : c->flipSamples)
                s->add(v);
    return s;
}

}  // namespace

// ---- Capture rate, dust and offset ----------------------------------------------------------

void CaptureRate::note(double now)
{
    // n is the count before this photo. The second photo uses the one interval there is; from the
    // third on, the first interval is left out until the ring is full. With n = 3 the span from
    // times[1] to now holds two intervals, hence n - 1.
    const int n = taken;
    double period = 0;
    if (n == 1)
        period = now - times[0];
    else if (n >= 2 && n < PHOTO_RATE_RING)
        period = (now - times[1]) / (n - 1);
    else if (n >= PHOTO_RATE_RING)
        period = (now - times[n % PHOTO_RATE_RING]) / PHOTO_RATE_RING;
    // A period of a microsecond or less gives rate 0 instead of a huge value or a division by
    // zero.
    framesPerSecond = period > 1e-6 ? 1 / period : 0;
    // Must follow the period calculation: with a full ring this slot still holds the time 48
    // photos back. At n = 50 it is slot 2, and now - times[2] spans 48 intervals.
    times[n % PHOTO_RATE_RING] = now;
    taken = n + 1;
}

void HolderDustVisitor::visit(CONTOUR* contour, double a, double b)
{
    // Both sides must show dust for a finding, since the smaller value decides. The limits apply
    // to squared values while the text prints roots: errorLimit 0.09 corresponds to a printed
    // 0.300, smallLimit 0.01 to 0.100.
    const double m = std::min(a, b);
    const char* name = contour ? contour->getName() : nullptr;
    if (!name)
        name = "";
    if (m >= errorLimit) {
        message_printf("Controur %s may be incorrect (contains dust on holder left: %.3f, right: %.3f).\n", name,
                       std::sqrt(a), std::sqrt(b));
        records.push_back({contour, m, index});
    } else if (m >= smallLimit) {
        GetPrintFunction()("Controur %s contains small dust on holder (contains dust on holder left: %.3f, right: "
                           "%.3f).\n",
                           name, std::sqrt(a), std::sqrt(b));
    }
    // Counts calls without a finding as well, so that index is the contour's place in the sequence
    // and clusters can measure distances and derive its window from it.
    ++index;
}

std::vector<HolderDustRecord> HolderDustVisitor::clusters() const
{
    // After 360 calls the window is 10: with the largest finding at index 100, one at 95 is
    // dropped and one at 110 stays. Below 36 calls the window is 0 and nothing is dropped as a
    // neighbour.
    const int window = index / 36;
    std::vector<HolderDustRecord> left = records, out;
    while (!left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (left[i].m > left[best].m)
                best = i;
        const HolderDustRecord picked = left[best];
        out.push_back(picked);
        // The picked finding is excluded by position, not by distance, because with window 0 its
        // own distance of 0 would pass the test and the loop would not end.
        std::vector<HolderDustRecord> rest;
        for (size_t i = 0; i < left.size(); ++i)
            if (i != best && std::abs(left[i].index - picked.index) >= window)
                rest.push_back(left[i]);
        left.swap(rest);
    }
    return out;
}

// ---- The method ------------------------------------------------------------------------------

ProcessNode* PHOTO_METHOD::makeProcess() const
{
    return new PhotoProcess(parameters);
}

// ---- The process -----------------------------------------------------------------------------

PhotoProcess::PhotoProcess(const PhotoParameters& parameters)
    : parameters_(parameters),
      queueEvent_(new Notification(0, 1, nullptr)),
      lock_(new CriticalSection),
      motorEvent_(std::make_shared<Notification>(0, 1, nullptr))
{
}

PhotoProcess::~PhotoProcess()
{
    delete child_;
    sampler_.reset();  // after the child, before the frames: its factor is written back
    for (PHOTO_IMAGE* f : frames_)
        delete f;
    // No thread uses these any more, as scan waited for its worker. motorEvent_ is shared instead,
    // because a holder move can still complete after the process is gone.
    delete queueEvent_;
    delete lock_;
}

// Can run again: the old sampler and frames are dropped first. On a failed resize the frames made
// so far stay in frames_, to be deleted by the next call or the destructor.
int PhotoProcess::isReady()
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return 0;
    int w = 0, h = 0, x = 0, y = 0;
    settings.getCaptureSize(&w, &h);
    settings.getCaptureOffset(&x, &y);
    const int mode = settings.getCaptureMode();
    int resolution = 512;
    if (!GetPhotoResolutionSize(resolution, mode))
        resolution = 512;
    sampler_.reset();
    if (parameters_.flags & PhotoParameters::PHOTO_BRIGHTNESS_SAMPLER) {
        OBJECT* background = parameters_.reference.get();
        sampler_.reset(MakeBrightnessSampler(
            background && background->getType() == PHOTO_IMAGE_TYPE ? static_cast<PHOTO_IMAGE*>(background) : nullptr,
            parameters_.contourLevel, 0, x - w / 2, y - h / 2, 0));
    }
    cameraX_ = x;
    cameraY_ = y;
    // Offset of the capture area plus half of what the resolution has beyond it: x = 10,
    // resolution 512 and w = 400 give 10 + 56 = 66.
    contourOriginX_ = x + (resolution - w) * 0.5;
    contourOriginY_ = y + (resolution - h) * 0.5;
    for (PHOTO_IMAGE* f : frames_)
        delete f;
    frames_.clear();
    for (int i = 0; i < PHOTO_FRAME_BUFFERS; ++i) {
        auto* frame = new PHOTO_IMAGE;
        frames_.push_back(frame);
        if (!frame->resize(w, h))
            return 0;
        frame->resolution = mode;
        frame->offsetX = x;
        frame->offsetY = y;
        frame->clear();
        frameStates_[i] = 0;
    }
    // The frames share one size, resolution and offset, so the margins read from the first one
    // serve for the rest.
    GetPhotoFrameRect(&marginLeft_, &marginTop_, &marginRight_, &marginBottom_, frames_[0]);
    // Looked up once and kept as a pointer; null means the run offers no such flag, and stopped
    // then goes by the node's own bit.
    runStop_ = static_cast<const std::atomic<bool>*>(findObject("RunStop"));
    state_ = 1;
    return 1;
}

// States 1 and 2 alternate, one child task per input, until the input reports PROCESS_FINISHED.
// Only then does state 3 do the whole scan within a single call.
int PhotoProcess::step()
{
    switch (state_) {
    case 1:
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2:
        delete child_;
        child_ = nullptr;
        state_ = inputStatus_ == PROCESS_FINISHED ? 3 : 1;
        return 0;
    default:
        scan();
        afterCapture();
        return 1;
    }
}

bool PhotoProcess::stopped() const
{
    return (runFlags_.load() & RUN_STOPPED) || (runStop_ && runStop_->load());
}

// Without an "Owner" the event is dropped. Several callers pass the address of a local variable or
// of a frame in use, so they depend on the main-thread call being done with data when it returns.
void PhotoProcess::event(const char* name, void* data)
{
    if (void* owner = findObject("Owner"))
        CallOnMainThread(owner, name, data);
}

void PhotoProcess::setStoneOffsetStatus(int status)
{
    if (auto* value = static_cast<int32_t*>(findObject("StoneOffsetStatus")))
        *value = status;
}

void PhotoProcess::setDriverFlag(int value)
{
    PhotoDevice* device = GetPhotoDevice();
    PHOTO_CAMERA* camera = device ? device->getDriver() : nullptr;
    if (!camera)
        return;
    CallOutsideQuietly(device->faulted, [&] { camera->setValue(kPhotoDriverScanFlag, CAMERA_VALUE_INT, &value); });
    // The driver obtained above is released here, after its last use. Without a camera the
    // function returns earlier and driverFlagSet_ keeps its value, so the end of the step resets
    // only a flag that was really sent.
    CallOutsideQuietly(device->faulted, [&] { camera->release(); });
    driverFlagSet_ = value != 0;
}

bool PhotoProcess::startMove(double angle)
{
    // Reset before the move begins: a signal left from the previous move would end the next
    // waitMove at once, and a short move could finish before a later reset.
    motorEvent_->ResetEvent();
    if (!GetEngineSystem())
        return false;
    const ENGINE_ITEM target = {1, angle};
    // The move gets its own heap reference to the event. PhotoProcessMoveDone deletes it; when
    // EngineMove refuses the move the callback does not take it over, so it is deleted here.
    auto* held = new std::shared_ptr<Notification>(motorEvent_);
    if (EngineMove(&target, 1, false, nullptr, &PhotoProcessMoveDone, held))
        return true;
    delete held;
    return false;
}

bool PhotoProcess::waitMove(double angle)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EngineClockMs(kPhotoMotorTimeout));
    while (!stopped()) {
        SingleLock wait(motorEvent_.get(), 0);
        // Waits in slices of 20 ms so that a stop is noticed quickly. Called after a stop, the
        // function returns false without waiting, and failed_ is left alone.
        if (wait.Lock(20))
            return true;
        if (std::chrono::steady_clock::now() >= end) {
            // failed_ separates a timeout from an ordinary stop: afterCapture does not try to send
            // the holder back after it. notify then ends the capture loops.
            failed_ = true;
            notify();
            error_printf("The holder did not reach %.2f degrees in time: the photo step stops.\n", angle);
            event("message", const_cast<char*>("Holder motor does not move"));
            return false;
        }
    }
    return false;
}

// The state is tested and changed under one lock. The lock is let go before the sleep, or the
// worker could not free a buffer. A stop gives -1 only if no buffer was free in that pass.
int PhotoProcess::claimBuffer()
{
    for (bool waited = false;; waited = true) {
        {
            SingleLock guard(lock_, 1);
            for (int i = 0; i < PHOTO_FRAME_BUFFERS; ++i)
                if ((frameStates_[i] & 3) == 0) {
                    frameStates_[i] = (frameStates_[i] & ~3u) | 1;
                    // waited is a bool, so one claim adds at most 1 however many milliseconds it
                    // slept.
                    bufferWaits_ += waited;
                    return i;
                }
        }
        if (stopped())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

CONTOUR* PhotoProcess::buildContour(PHOTO_IMAGE* frame, const char* name, const double* angle)
{
    // floor rounds downwards for negative origins too, where a bare cast would go towards zero:
    // -0.5 becomes -1, not 0.
    const int ox = static_cast<int>(std::floor(contourOriginX_));
    const int oy = static_cast<int>(std::floor(contourOriginY_));
    CONTOUR* contour =
        sampler_ ? MakeImageContourWithMargins(frame, marginLeft_, marginRight_, marginTop_, marginBottom_, *sampler_,
                                               ox, oy)
                 : MakeImageContourWithThreshold(frame, marginLeft_, marginRight_, marginTop_, marginBottom_,
                                                 parameters_.contourLevel, ox, oy);
    if (contour)
        contour->setName(name);
    if (contour && angle) {
        // With the camera's pixel size and ratio and the placement of the
        // camera at the holder angle of the photo.
        contour->halfSize = pixelSize_;
        contour->zoom = pixelRatio_;
        // Motor 1 is the one startMove turns. The angle is the one asked for, not a position read
        // back from the engine.
        const MotorTarget at{1, *angle};
        LinkObjects(contour, new FULL_BASIS(ContourStationPlacement(cameraBasis_, &at, 1, zoomFactor_)));
    }
    return contour;
}

void PhotoProcess::scan()
{
    const uint32_t flags = parameters_.flags;
    // Chosen in every save mode, so scanFolder() has a name even when no image is written.
    scanFolder_ = UnusedScanFolder(platform::dataDir() + "/" + ScanFolderName());
    if (parameters_.saveMode()) {
        saver_ = std::make_unique<NumberedImageSaver>(scanFolder_, ScanPhotoFileKind());
        for (ImageFileList* list : {&photoList_, &compareList_, &specialList_})
            list->saver.setSaver(saver_.get());
        PhotoProcessStart start{scanFolder_, &parameters_.reference};
        RunOnMainThread(&PhotoProcessWriteStart, &start);
    }
    double position[1] = {0};
    holderPresent_ = EngineGetPositions(position, 1);
    formerAngle_ = holderPresent_ ? position[0] : 0;
    setDriverFlag(1);
    // -1 means the height check is still pending; photos start after another answer or a stop.
    while (!stopped() && WaitHolderHeightCheck(findObject("WaitPanelInterface"), nullptr) == -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    queueEvent_->ResetEvent();
    auto* worker = new Thread("Get photo: contour process");
    worker->setTask(&PhotoProcessWorkerEntry, this);
    worker->start();

    const int n = parameters_.frameCount;
    // A centred sweep lies around the present angle: at 30 degrees with a sweep of 20 it starts at
    // 20. Otherwise it starts at 0.
    startAngle_ = flags & PhotoParameters::PHOTO_CENTRED_SWEEP ? formerAngle_ - parameters_.sweepAngle * 0.5 : 0;
    const double angleStep = n >= 1 ? parameters_.sweepAngle / n : 0;
    PhotoDevice* device = GetPhotoDevice();
    // The stop keeps the loops below from running, but the worker is already started and still
    // ends in the normal way through RUN_CAPTURE_DONE.
    if (n > 0 && !device) {
        error_printf("No photo device: the photo step takes no photo.\n");
        failed_ = true;
        notify();
    }
    const int sweeps = flags & PhotoParameters::PHOTO_SECOND_SWEEP ? 2 : 1;
    for (int sweep = 0; sweep < sweeps && !stopped(); ++sweep)
        for (int i = 0; i < n && !stopped(); ++i) {
            // The end angle itself is not photographed: 100 frames over 180 degrees step by 1.8
            // and end at 178.2. The second sweep repeats the angles 90 degrees further, so frame 3
            // is taken at 5.4 and then at 95.4.
            const double target = startAngle_ + i * angleStep + 90.0 * sweep;
            // The move starts before a buffer is claimed, so the holder turns while the worker may
            // still be freeing one. Without motors the photo is taken where the holder stands.
            const bool moving = startMove(target);
            const int b = claimBuffer();
            if (b < 0)
                break;
            if (moving && !waitMove(target)) {
                SingleLock guard(lock_, 1);
                // The claimed buffer holds no photo, so it goes straight back to free instead of
                // into the queue.
                frameStates_[b] &= ~3u;
                break;
            }
            const bool taken = TakePhoto(frames_[b], device, 0) == PHOTO_TAKEN;
            {
                SingleLock guard(lock_, 1);
                rate_.note(GetMicroseconds() * 1e-6);
                // Packs buffer state, failure bit and frame number: with n = 100, sweep 1 and i =
                // 3 the number is 103, giving 103 * 256 + 2 = 26370, or 26374 when the photo
                // failed. A failed frame is queued as well, so that the worker reports it and
                // counts it as a failure.
                frameStates_[b] = 2u | (taken ? 0u : kPhotoFrameNotTaken) | static_cast<uint32_t>(sweep * n + i) << 8;
                frameAngles_[b] = target;
                queue_.push_back(b);
                largestQueue_ = std::max(largestQueue_, static_cast<int>(queue_.size()));
            }
            queueEvent_->SetEvent();
        }
    // Set after the last frame was queued. The worker looks at the queue before this flag, so it
    // finishes the waiting frames first, even after a stop.
    runFlags_.fetch_or(RUN_CAPTURE_DONE);
    queueEvent_->SetEvent();
    worker->wait(-1);
    delete worker;
}

void PhotoProcess::contourWorker()
{
    // Camera size, placement and zoom are read once, before the first frame, so the contours of
    // one scan share them.
    GetCameraPixelSize(&pixelSize_, &pixelRatio_);
    cameraBasis_ = CameraBasis();
    GetZoomFactor(&zoomFactor_);
    startContour_.set(nullptr);
    const uint32_t flags = parameters_.flags;
    const bool brokenIsError = flags & PhotoParameters::PHOTO_BROKEN_CONTOUR_ERROR;
    ImageFileListPair first{&compareList_, &photoList_};
    failuresInRow_ = 0;
    bool errorRaised = false;
    while (!(runFlags_.load() & RUN_WORKER_END)) {
        int b = -1;
        int index = 0;
        double angle = 0;
        double framesPerSecond = 0;
        bool notTaken = false;
        {
            SingleLock guard(lock_, 1);
            if (!queue_.empty()) {
                b = queue_.front();
                queue_.erase(queue_.begin());
                // Turns state 2 into 3 while the frame number above bit 8 is kept. The capture
                // cannot claim the buffer until the low bits are cleared at the end of this pass.
                frameStates_[b] |= 3;
                index = static_cast<int>(frameStates_[b] >> 8);
                angle = frameAngles_[b];
                notTaken = frameStates_[b] & kPhotoFrameNotTaken;
                framesPerSecond = rate_.framesPerSecond;
            } else if (runFlags_.load() & RUN_CAPTURE_DONE) {
                runFlags_.fetch_or(RUN_WORKER_END);
                break;
            } else {
                // Reset under the lock while the queue is known to be empty. A frame queued later
                // sets the event after its push, so its signal is not lost.
                queueEvent_->ResetEvent();
            }
        }
        if (b < 0) {
            SingleLock wait(queueEvent_, 0);
            // The capture-done flag is set without the lock, so its signal can fall just before
            // the reset above; the 100 ms limit makes the worker look again anyway.
            wait.Lock(100);
            continue;
        }
        PHOTO_IMAGE* frame = frames_[b];
        char name[512];
        // Numbering goes on from the contours already counted: with contourCount 5, frame 103 gets
        // number 108.
        std::snprintf(name, sizeof name, parameters_.contourNameFormat(), parameters_.contourCount + index);

        CONTOUR* contour = nullptr;
        const int dazzle = LightDazzleLevel();
        bool dazzled = false;
        // A level outside 0-255 switches the check off. At 255 it finds nothing, since a pixel is
        // one byte and must exceed the level.
        if (!notTaken && dazzle >= 0 && dazzle <= 255) {
            const unsigned char* pixels = frame->getPixels();
            for (int y = marginTop_; pixels && !dazzled && y < frame->height - marginBottom_; ++y)
                for (int x = marginLeft_; x < frame->width - marginRight_; ++x)
                    if (pixels[static_cast<size_t>(y) * frame->width + x] > dazzle) {
                        dazzled = true;
                        break;
                    }
            if (dazzled)
                error_printf("Contour '%s' was removed. Photo contain light dazzle (more then %i)\n", name, dazzle);
        }
        if (notTaken)
            error_printf("Contour '%s' was removed: its photo could not be taken\n", name);
        int kind = 0;
        if (!dazzled && !notTaken)
            contour = buildContour(frame, name, &angle);
        if (contour) {
            kind = CheckContour(contour);
            // Such a contour has not been registered or listed yet, so it can be deleted here.
            // From the registration below on, this code no longer deletes it.
            if (kind >= 256) {
                delete contour;
                contour = nullptr;
            } else {
                RunOnMainThread(&PhotoProcessRegisterContour, contour);
                contours_.push_back(contour);
                // A broken contour stays among the results and is only noted in broken_, yet it
                // counts as a failure further down.
                if (kind == 2) {
                    broken_.push_back(contour);
                    if (brokenIsError) {
                        runFlags_.fetch_or(RUN_BROKEN_SEEN);
                        setStoneOffsetStatus(2);
                    }
                    event("scanProcessBreakContourWarning", contour);
                }
            }
        }
        // The first frame goes into both the compare and the photo list, and its contour becomes
        // the reference for the finish check. If it gave none, that check is skipped.
        if (index == 0) {
            first.add(contour, frame);
            startContour_.set(contour);
        } else {
            photoList_.add(contour, frame);
        }
        // Only an unbroken series counts: the fourth failure in a row acts, and one good contour
        // sets the count back to 0. Without the error flag the warning is repeated for each
        // further failure of the series.
        const bool failure = !contour || kind == 2;
        failuresInRow_ = failure ? failuresInRow_ + 1 : 0;
        if (failuresInRow_ > 3 && !errorRaised) {
            if (brokenIsError) {
                // Frames already queued follow; the step stops once.
                errorRaised = true;
                setStoneOffsetStatus(2);
                event(contour && kind == 2 ? "scanProcessBreakContourError" : "scanProcessUncorrectContourError",
                      contour);
                notify();
            } else {
                event("scanProcessBreakContourWarning", contour);
            }
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.2f Fr/s.", framesPerSecond);
        // The record points at the frame and the local text, so the buffer is freed only after the
        // event below; freed earlier, the next photo could overwrite the image being shown.
        RUN_SCAN_RECORD record{frame, contour, text};
        event("scanProcessData", &record);
        SingleLock guard(lock_, 1);
        frameStates_[b] &= ~(3u | kPhotoFrameNotTaken);
    }
}

void PhotoProcess::afterCapture()
{
    const uint32_t flags = parameters_.flags;
    const bool centred = flags & PhotoParameters::PHOTO_CENTRED_SWEEP;
    // The contour filter.
    if (!stopped() && (flags & PhotoParameters::PHOTO_CONTOUR_FILTER) && !centred) {
        event("freeContoursList", nullptr);
        if (CONTOUR_REQUEST* request = MakeContourRequest(parameters_.reference.get(), parameters_.contourLevel,
                                                          &specialList_, 1.0)) {
            PtrArray all, first, second;
            for (CONTOUR* c : contours_)
                all.add(c);
            // On success the first group followed by the second replaces the list, so contours in
            // neither group count as rejected below. On failure the list stays as it was.
            if (FilterHolderContours(&all, request, 0.3, (flags >> 12) & 1, &first, &second)) {
                contours_.clear();
                for (PtrArray* list : {&first, &second})
                    for (int i = 0; i < list->getCount(); ++i)
                        contours_.push_back(static_cast<CONTOUR*>(list->get(i)));
            }
            delete request;
        }
    }
    // The flip correction.
    double* correction = PhotoProcessCorrection();
    if ((flags & PhotoParameters::PHOTO_FLIP_CORRECTION) && correction) {
        const double c1 = correction[1];
        // Two passes: the mean flip is added to c1, the contours are corrected, and what flip
        // remains is measured and added too. With c1 = 0.02, a = 0.01 and b = -0.002, c1 becomes
        // 0.03 and then 0.028.
        const double a = PhotoProcessTrimmedMean(PhotoProcessFlipSamples(contours_));
        GetPrintFunction()("Average flip is %.3f. New contour correction changed from %.4f to %.4f.\n", a, c1,
                           a + c1);
        PhotoProcessCorrectionChange change{a + c1};
        RunOnMainThread(&PhotoProcessSetCorrection, &change);
        for (CONTOUR* c : contours_)
            ApplyContourCorrection(c, correction[1], correction[2], GetContourPhotoTransform());
        const double b = PhotoProcessTrimmedMean(PhotoProcessFlipSamples(contours_));
        // correction[1] already holds the first pass's result here, because the main-thread call
        // wrote it through the same storage.
        change.value = correction[1] + b;
        GetPrintFunction()("Second correction %.3f. Set to %.4f.\n", b, change.value);
        RunOnMainThread(&PhotoProcessSetCorrection, &change);
        for (CONTOUR* c : contours_)
            ApplyContourCorrection(c, correction[1], correction[2], GetContourPhotoTransform());
    }
    // Dust on the holder.
    HolderDustVisitor dust;
    // The dust scan follows the flip correction so that it works with the final coefficients.
    dust.owner = findObject("Owner");
    for (CONTOUR* c : contours_)
        ScanHolderDust(c, correction ? correction[1] : 0, correction ? correction[2] : 0,
                       GetContourPhotoTransform(), &dust);
    for (HolderDustRecord& record : dust.clusters())
        event("dustOnHolder", &record);
    // The flip autocorrection is not there.
    if (flags & PhotoParameters::PHOTO_FLIP_AUTOCORRECTION) {
        int value = 0;
        COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
        // The message is left out only when the zoom system answers the query with a value other
        // than 0.
        if (!zoom || zoom->getValue(63, PROPERTY_INT, &value) != 0 || value == 0)
            message_printf("Flip autocorrection not yet emplemented.\n");
        if (zoom)
            zoom->release();
    }
    // Rejected images move aside.
    if (saver_) {
        // An entry whose frame gave no contour is rejected too, as null is not among the kept
        // contours. The compare list is not searched, so its images stay in place.
        std::vector<std::string> rejected;
        for (ImageFileList* list : {&photoList_, &specialList_})
            for (const IMAGE_FILE_ENTRY& e : list->entries)
                if (!e.name.empty() && std::find(contours_.begin(), contours_.end(), e.contour) == contours_.end())
                    rejected.push_back(e.name);
        if (!rejected.empty()) {
            const std::string cancel = scanFolder_ + "\\Cancel\\";
            CreateFolderOfPath(cancel.c_str());
            for (const std::string& file : rejected) {
                // Keeps only the name after the last separator of either kind: "Images\Photo_7"
                // becomes "Cancel\Photo_7" in the scan folder.
                const size_t cut = file.find_last_of("\\/");
                const std::string to = cancel + (cut == std::string::npos ? file : file.substr(cut + 1));
                if (!MoveFileTo(file.c_str(), to.c_str()))
                    error_printf("Cannot move %s to %s\n", file.c_str(), to.c_str());
            }
        }
    }
    // The contours go on.
    for (CONTOUR* c : contours_)
        postResult(new OBJECT_REF(c));
    event("freeContoursCache", nullptr);
    // Raised before the finish check and the holder's return, so the step is still working when
    // the owner hears of it.
    event("dataProcessComplete", nullptr);
    // The finish contour and the stone offset check.
    const bool finish = (flags & PhotoParameters::PHOTO_FINISH_CONTOUR) && !centred;
    // Read through the reference because the contours have already been passed on; it is null when
    // the first frame gave none or its contour has been deleted since.
    auto* start = static_cast<CONTOUR*>(startContour_.get());
    if (finish && !stopped() && !(flags & PhotoParameters::PHOTO_NO_CAMERA_SWITCHING) && start && !frames_.empty()) {
        // Back to the angle of the first photo, so that both contours show the same view and a
        // difference between them means the stone has shifted. The worker has ended, so a buffer
        // is free at once.
        const bool moving = startMove(startAngle_);
        const int b = claimBuffer();
        if (b >= 0 && (!moving || waitMove(startAngle_))) {
            PHOTO_IMAGE* frame = frames_[b];
            CONTOUR* contour = TakePhoto(frame, GetPhotoDevice(), 0) == PHOTO_TAKEN
                                   ? buildContour(frame, "Contour.Finish", nullptr)
                                   : nullptr;
            compareList_.add(contour, frame);
            if (contour) {
                CheckContour(contour);
                PLANE plane;
                GetHolderPlane(&plane);
                double e = 0;
                if (MeasureStoneOffset(start, contour, plane, &e)) {
                    // The direction of the shift is dropped: -0.02 and 0.02 are classified alike.
                    double d = std::fabs(e);
                    double limits[4];
                    StoneOffsetLimits(limits);
                    switch (ClassifyStoneOffset(d, ContourScale(contour), limits)) {
                    case 2:
                        setStoneOffsetStatus(2);
                        error_printf("Start contour do not match with contour made after scanning on %.3f mm\n", d);
                        event("stoneOffsetError", &d);
                        break;
                    case 1:
                        setStoneOffsetStatus(1);
                        message_printf("Small difference between starting and aditional contour is %.3f mm\n", d);
                        event("stoneOffsetWarning", &d);
                        break;
                    default:
                        event("stoneOffset", &d);
                    }
                }
                // Registered whether or not the offset could be measured. The finish contour is
                // not added to contours_ and is not posted to the next step.
                RunOnMainThread(&PhotoProcessRegisterContour, contour);
            }
        }
        if (b >= 0) {
            SingleLock guard(lock_, 1);
            frameStates_[b] &= ~3u;
        }
    }
    // The holder at the end.
    if (!(runFlags_.load() & RUN_BROKEN_SEEN)) {
        if (holderPresent_ && !failed_) {
            const double angle = centred ? formerAngle_ : 0;
            if (startMove(angle))
                waitMove(angle);
        }
    } else {
        for (CONTOUR* c : contours_)
            if (std::find(broken_.begin(), broken_.end(), c) != broken_.end()) {
                // Turns to the first broken contour that survived the filter, to bring it into
                // view, and does not wait for the holder to arrive.
                startMove(ContourViewAngle(c) * kPhotoRadToDeg);
                break;
            }
    }
    // Comes after the last postResult, as no further contour follows.
    closeOutput();
    if (driverFlagSet_)
        setDriverFlag(0);
}
