#pragma once
// The photo step of a marking run (PHOTO_METHOD's process). Its scan runs
// in one call of step (state 3) on the run's task thread: the holder turns
// to each angle of a sweep, a photo is taken into one of 8 frame buffers
// and queued, and the thread "Get photo: contour process" builds one
// contour per queued frame meanwhile. After the sweeps the contours are
// filtered, flip-corrected and checked for dust on the holder, rejected
// images move aside, the contours go on to the next step, a finish contour
// checks the stone's offset, and the holder turns back.
//
// Events go to the run's "Owner" on the main thread (CallOnMainThread).
// Every wait checks the stop of the node and of the run ("RunStop"); a
// holder move that does not end within a minute of the engine clock fails
// the step with a message.

#include "KavemApi.h"
#include "Marking/process/ScanImages.h"
#include "Marking/programs/StepMethods.h"
#include "devoru/Devoru.h"
#include "optimise/ProcessNode.h"
#include "scan/HolderContours.h"
#include "ui/contours/ContourCheck.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class BRIGHTNESS_SAMPLER;
class CONTOUR;
class CriticalSection;
class Notification;
class PHOTO_IMAGE;

inline constexpr int PHOTO_FRAME_BUFFERS = 8;
inline constexpr int PHOTO_RATE_RING = 48;

// The capture rate over a ring of the last 48 capture times (seconds).
struct KAVEM_API CaptureRate {
    // Notes a photo taken at now and updates framesPerSecond.
    void note(double now);
    double framesPerSecond = 0;
    double times[PHOTO_RATE_RING] = {};
    int taken = 0;
};

// One dust finding: the contour, the smaller of its two values, its index.
struct HolderDustRecord {
    CONTOUR* contour;
    double m;
    int index;
};

// Prints the dust of each contour and keeps the findings at or above the
// error limit (ScanHolderDust calls it once per contour).
class KAVEM_API HolderDustVisitor : public ContourDustVisitor {
public:
    void visit(CONTOUR* contour, double a, double b) override;
    // The findings to report: the largest m first (the earliest on ties),
    // dropping the findings within the window of a reported one
    // (calls / 36).
    std::vector<HolderDustRecord> clusters() const;

    double smallLimit = 0.01;
    double errorLimit = 0.09;
    void* owner = nullptr;
    int index = 0;
    std::vector<HolderDustRecord> records;
};

class KAVEM_API PhotoProcess : public ProcessNode {
public:
    // Bits of runFlags.
    enum : uint32_t {
        RUN_STOPPED = 1,
        RUN_WORKER_END = 2,
        RUN_CAPTURE_DONE = 4,
        RUN_BROKEN_SEEN = 0x20,
    };

    explicit PhotoProcess(const PhotoParameters& parameters);
    ~PhotoProcess() override;
    PhotoProcess(const PhotoProcess&) = delete;
    PhotoProcess& operator=(const PhotoProcess&) = delete;

    // Initialise: the frame settings, the frame buffers and the margins.
    int isReady() override;
    int step() override;
    // Stop.
    void notify() override { runFlags_.fetch_or(RUN_STOPPED); }

    const PhotoParameters& parameters() const { return parameters_; }
    // The contours kept after the checks, in order.
    const std::vector<CONTOUR*>& contours() const { return contours_; }
    const CaptureRate& rate() const { return rate_; }
    int framesTaken() const { return rate_.taken; }
    uint32_t runFlags() const { return runFlags_.load(); }
    // The scan folder (absolute) of the last scan; "" before one.
    const std::string& scanFolder() const { return scanFolder_; }
    // The photo list: every frame with its contour and file name.
    const ImageFileList& photoList() const { return photoList_; }
    // The most frames queued ahead of the worker, and how often the capture
    // waited for a free buffer.
    int largestQueue() const { return largestQueue_; }
    int bufferWaits() const { return bufferWaits_; }
    bool failed() const { return failed_; }

    // The worker thread's body.
    void contourWorker();

private:
    bool stopped() const;
    void event(const char* name, void* data);
    void setStoneOffsetStatus(int status);
    void scan();
    void afterCapture();
    // Starts the holder move; false without motors.
    bool startMove(double angle);
    // Waits for the started move; false (the step failed, message given)
    // when it did not end in time, or when stopped.
    bool waitMove(double angle);
    // A free buffer set to 1, or -1 when stopped.
    int claimBuffer();
    // The frame's contour as the worker builds it, named; with an angle it
    // carries the camera's pixel size and the placement of a photo at that
    // holder angle (degrees), the model step's input. Null when none.
    CONTOUR* buildContour(PHOTO_IMAGE* frame, const char* name, const double* angle);
    void setDriverFlag(int value);

    PhotoParameters parameters_;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
    OBJECT* input_ = nullptr;
    std::vector<PHOTO_IMAGE*> frames_;
    std::unique_ptr<BRIGHTNESS_SAMPLER> sampler_;  // with flag 0x1
    uint32_t frameStates_[PHOTO_FRAME_BUFFERS] = {};
    double frameAngles_[PHOTO_FRAME_BUFFERS] = {};  // the holder angle of each frame's photo
    std::vector<int> queue_;
    OBJECT_REF startContour_;
    std::vector<CONTOUR*> contours_;
    std::vector<CONTOUR*> broken_;
    double contourOriginX_ = 0;
    double contourOriginY_ = 0;
    double cameraX_ = 0;
    double cameraY_ = 0;
    int marginLeft_ = 0;
    int marginTop_ = 0;
    int marginRight_ = 0;
    int marginBottom_ = 0;
    Notification* queueEvent_;
    CriticalSection* lock_;
    std::shared_ptr<Notification> motorEvent_;
    CaptureRate rate_;
    std::atomic<uint32_t> runFlags_{0};
    const std::atomic<bool>* runStop_ = nullptr;
    ImageFileList photoList_{"\\Images\\Photo_"};
    ImageFileList compareList_{"\\Intermediate\\Compare_"};
    ImageFileList specialList_{"\\Special\\Special_"};
    std::unique_ptr<NumberedImageSaver> saver_;
    std::string scanFolder_;
    double startAngle_ = 0;
    double formerAngle_ = 0;
    bool holderPresent_ = false;
    bool driverFlagSet_ = false;
    bool failed_ = false;
    int failuresInRow_ = 0;
    int largestQueue_ = 0;
    int bufferWaits_ = 0;
    double pixelSize_ = 0;
    double pixelRatio_ = 1;
    BASIS cameraBasis_;
    double zoomFactor_ = 1;
};
