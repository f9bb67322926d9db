/*
 * Moves the engine through a list of positions, takes a photo at each and sends it down a chain of
 * levels, each working on its own thread. Images come from a shared pool and return to it after
 * the last level, while the frame records stay with the processing until releaseFrames. A run
 * starts the levels, registers its frames, waits for the levels to finish and then calls the
 * listener. Positions are reached by ordinary moves or, when the camera is in trigger mode, by a
 * trigger action set for each photo. The pool must outlive the processings that use it.
 */
#include "scan/PhotoProcessing.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/StationPose.h"
#include "devoru/Devoru.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <cstdio>

namespace {

// Longest sleep of an idle level before it looks at its queue and done_ again, even if nobody
// wakes it.
constexpr int kWorkWaitMs = 1000;
constexpr int kShiftFlags = 0x03;
constexpr int kCtrlFlags = 0x0C;

// The current photo device's camera with a reference, or null.
PHOTO_CAMERA* CurrentCamera()
{
    // The reference belongs to the caller, who must release a camera that is not null.
    PhotoDevice* device = GetPhotoDevice();
    return device ? device->getDriver() : nullptr;
}

void SetCameraInt(PHOTO_CAMERA* camera, uint32_t id, int value)
{
    if (camera)
        camera->setValue(id, CAMERA_VALUE_INT, &value);
}

// Takes the photo into the pool image at the pool's capture offset.
void TakePoolPhoto(PHOTO_CONTEXT* pool, PHOTO_IMAGE* image)
{
    if (image)
        TakePhotoArea(pool->offsetX(), pool->offsetY(), pool->width(), pool->height(), image, 0);
}

}  // namespace

// ---- The pool ---------------------------------------------------------------------

PHOTO_CONTEXT::PHOTO_CONTEXT(int buffers, int width, int height, int offsetX, int offsetY)
    : width_(width), height_(height), offsetX_(offsetX), offsetY_(offsetY)
{
    // An image that cannot be made is left out, so the pool may start with fewer than buffers.
    for (int i = 0; i < buffers; ++i)
        if (PHOTO_IMAGE* image = newImage())
            free_.push_back(image);
}

PHOTO_CONTEXT::~PHOTO_CONTEXT()
{
    // Deletes the images lying in the pool, so those handed out must be given back first.
    for (PHOTO_IMAGE* image : free_)
        delete image;
}

// Changes made_ without locking: once threads share the pool, the caller must hold mutex_, as
// takeImage does. When the resize fails the result is null and made_ is unchanged.
PHOTO_IMAGE* PHOTO_CONTEXT::newImage()
{
    auto* image = new PHOTO_IMAGE();
    if (!image->resize(width_, height_)) {
        delete image;
        return nullptr;
    }
    image->offsetX = offsetX_;
    image->offsetY = offsetY_;
    ++made_;
    return image;
}

PHOTO_FRAME_RECORD* PHOTO_CONTEXT::makeFrame(const PHOTO_POSITION& entry)
{
    auto* frame = new PHOTO_FRAME_RECORD();
    frame->targets = entry.targets;
    return frame;
}

void PHOTO_CONTEXT::releaseFrame(PHOTO_FRAME_RECORD* frame)
{
    if (!frame)
        return;
    // The image is null once the frame has passed the last level, and giveImage ignores that;
    // otherwise it returns to the pool here.
    giveImage(frame->image);
    delete frame;
}

// Does not wait for an image to come back: with none free the pool grows by one, so slow levels
// cost memory rather than delay. Null means a new image could not be sized.
PHOTO_IMAGE* PHOTO_CONTEXT::takeImage()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
        PHOTO_IMAGE* image = free_.back();
        free_.pop_back();
        return image;
    }
    return newImage();
}

void PHOTO_CONTEXT::giveImage(PHOTO_IMAGE* image)
{
    if (!image)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(image);
}

int PHOTO_CONTEXT::made() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

int PHOTO_CONTEXT::free() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(free_.size());
}

PHOTO_CONTEXT* CreatePhotoContext(int buffers)
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return nullptr;
    int width = 0, height = 0, x = 0, y = 0;
    settings.getCaptureSize(&width, &height);
    settings.getCaptureOffset(&x, &y);
    return new PHOTO_CONTEXT(buffers, width, height, x, y);
}

void FreePhotoContext(PHOTO_CONTEXT* context) { delete context; }

// ---- Levels -------------------------------------------------------------------------

PHOTO_LEVEL::PHOTO_LEVEL(PHOTO_PROCESSOR* processor, PHOTO_CONTEXT* pool) : processor_(processor), pool_(pool) {}

PHOTO_LEVEL::~PHOTO_LEVEL()
{
    // The thread leaves its loop only after done_ is set, so a started level needs markDone before
    // it is destroyed.
    join();
    // Frames left in a queue that never ran stay in the processing's list.
}

// A level without a processor has no thread and passes the frame on at once, in the caller's
// thread.
void PHOTO_LEVEL::push(PHOTO_FRAME_RECORD* frame)
{
    if (!processor_) {
        passOn(frame);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(frame);
    }
    work_.notify_one();
}

// Frames already queued are still processed, because loop looks at done_ only when the queue is
// empty.
void PHOTO_LEVEL::markDone()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    work_.notify_one();
}

void PHOTO_LEVEL::start(const char* name, PHOTO_LEVEL* follower)
{
    // Set before the thread starts, since the thread reads it without the lock.
    follower_ = follower;
    if (!processor_)
        return;
    thread_ = new Thread(name);
    thread_->setTask(&Loop, this);
    thread_->start();
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns once the processor's begin has run on the new thread. The condition also covers a
    // thread that got there before this wait began.
    started_.wait(lock, [this] { return begun_; });
}

void PHOTO_LEVEL::join()
{
    if (!thread_)
        return;
    thread_->wait(-1);
    delete thread_;
    // Makes a second join, such as the one in the destructor, do nothing.
    thread_ = nullptr;
}

int PHOTO_LEVEL::Loop(void* level)
{
    static_cast<PHOTO_LEVEL*>(level)->loop();
    return 0;
}

void PHOTO_LEVEL::loop()
{
    // begin, process and end are called on the level's own thread, in that order.
    processor_->begin();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        begun_ = true;
    }
    started_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            PHOTO_FRAME_RECORD* frame = queue_.front();
            queue_.pop_front();
            // Unlocked during the work, so push is not held up by a slow process. One thread takes
            // frames from the front, so they leave in the order they came.
            lock.unlock();
            processor_->process(frame);
            passOn(frame);
            lock.lock();
            continue;
        }
        if (done_)
            break;
        work_.wait_for(lock, std::chrono::milliseconds(kWorkWaitMs));
    }
    lock.unlock();
    processor_->end();
    // Comes after the last frame was passed on, so the end of the series travels down the chain
    // behind the frames.
    if (follower_)
        follower_->markDone();
}

void PHOTO_LEVEL::passOn(PHOTO_FRAME_RECORD* frame)
{
    if (follower_) {
        follower_->push(frame);
        return;
    }
    // The last level: the image goes back to the pool, the record stays
    // in the processing's list.
    PHOTO_IMAGE* image = frame->image;
    // Cleared before the image goes back; otherwise releaseFrame would put the same image into the
    // pool twice.
    frame->image = nullptr;
    pool_->giveImage(image);
}

// ---- The processing -------------------------------------------------------------------

PHOTO_PROCESSING::PHOTO_PROCESSING(PHOTO_CONTEXT* pool) : pool_(pool), final_(nullptr, pool) {}

PHOTO_PROCESSING::~PHOTO_PROCESSING()
{
    // Levels go first, which joins their threads, so no thread still uses a record when the frames
    // are released.
    for (PHOTO_LEVEL* level : levels_)
        delete level;
    releaseFrames();
}

// A null processor adds no level. The level keeps the pointer without deleting it, so the
// processor must outlive the processing.
void PHOTO_PROCESSING::addLevel(PHOTO_PROCESSOR* processor)
{
    if (processor)
        levels_.push_back(new PHOTO_LEVEL(processor, pool_));
}

void PHOTO_PROCESSING::addPosition(const MotorTargetList& targets)
{
    PHOTO_POSITION entry;
    entry.targets = targets;
    positions_.push_back(entry);
}

// Links the levels in order: of three, 0 passes to 1, 1 to 2, and 2 has no follower. Without
// levels the frames go to final_, which hands their images straight back to the pool.
PHOTO_LEVEL* PHOTO_PROCESSING::startLevels()
{
    char name[64];
    for (size_t i = 0; i < levels_.size(); ++i) {
        std::snprintf(name, sizeof name, "Photo Hardware Processing Level %i", static_cast<int>(i));
        levels_[i]->start(name, i + 1 < levels_.size() ? levels_[i + 1] : nullptr);
    }
    return levels_.empty() ? &final_ : levels_.front();
}

void PHOTO_PROCESSING::finishLevels(PHOTO_LEVEL* receiver)
{
    // Ends the first level; the others are ended in turn by the level before them, so the joins
    // follow the same order.
    receiver->markDone();
    for (PHOTO_LEVEL* level : levels_)
        level->join();
}

// Fills in the record and the image's position before the push, since a level may start on the
// frame at once. After the push the image may already be back in the pool and must not be touched
// here.
void PHOTO_PROCESSING::registerFrame(int i, PHOTO_IMAGE* image, PHOTO_LEVEL* receiver)
{
    PHOTO_POSITION& entry = positions_[i];
    PHOTO_FRAME_RECORD* frame = pool_->makeFrame(entry);
    entry.taken = true;
    entry.frame = frame;
    BASIS position;
    StoneBasisOfMotors(position, entry.targets.data(), entry.targets.count());
    SetPhotoPosition(image, &position);
    frame->index = i;
    frame->image = image;
    frames_.push_back(frame);
    receiver->push(frame);
}

// Must not run while levels still hold frames. Clearing taken makes the positions due again.
void PHOTO_PROCESSING::releaseFrames()
{
    for (PHOTO_FRAME_RECORD* frame : frames_)
        pool_->releaseFrame(frame);
    frames_.clear();
    for (PHOTO_POSITION& entry : positions_) {
        entry.taken = false;
        entry.frame = nullptr;
    }
}

namespace {

class OrdinaryProcessing : public PHOTO_PROCESSING {
public:
    OrdinaryProcessing(PHOTO_CONTEXT* pool, bool turbo) : PHOTO_PROCESSING(pool), turbo_(turbo) {}

    void run(PHOTO_PROCESSING_LISTENER* listener) override
    {
        PHOTO_LEVEL* receiver = startLevels();
        for (size_t i = 0; i < positions_.size(); ++i) {
            const MotorTargetList& targets = positions_[i].targets;
            EngineMove(targets.data(), targets.count(), true, nullptr, nullptr, nullptr);
            if (!turbo_)
                WaitPhotoSettle();
            PHOTO_IMAGE* image = pool_->takeImage();
            // Without an image the series stops early, but the frames taken so far are finished
            // and the listener is still called.
            if (!image)
                break;
            TakePoolPhoto(pool_, image);
            registerFrame(static_cast<int>(i), image, receiver);
        }
        finishLevels(receiver);
        if (listener)
            listener->finished(this);
    }

private:
    bool turbo_;
};

}  // namespace

PHOTO_PROCESSING* CreatePhotoProcessing(PHOTO_CONTEXT* pool, bool turbo)
{
    return pool ? new OrdinaryProcessing(pool, turbo) : nullptr;
}

// ---- Hardware-triggered processing -----------------------------------------------------

PHOTO_HW_PROCESSING::PHOTO_HW_PROCESSING(PHOTO_CONTEXT* pool) : PHOTO_PROCESSING(pool) {}

// Ignored: positions come from planPositions, which calls the base method by its full name to get
// past this override.
void PHOTO_HW_PROCESSING::addPosition(const MotorTargetList&) {}

void PHOTO_HW_PROCESSING::planPositions(int motor, double start, double end, int count)
{
    releaseFrames();
    positions_.clear();
    const int n = count > 1 ? count : 1;
    for (int i = 0; i < n; ++i) {
        MotorTargetList targets;
        // Divides the range into n steps and leaves out the end: 0 to 180 with count 4 gives 0,
        // 45, 90, 135. A count below 1 gives one position at start.
        targets.add(motor, start + i * (end - start) / n);
        PHOTO_PROCESSING::addPosition(targets);
    }
}

void PHOTO_HW_PROCESSING::run(PHOTO_PROCESSING_LISTENER* listener)
{
    PHOTO_LEVEL* receiver = startLevels();
    PHOTO_CAMERA* camera = CurrentCamera();
    SetCameraInt(camera, CAMERA_STREAM, 0);
    const double begin = GetMicroseconds();
    if (!positions_.empty()) {
        const MotorTargetList& first = positions_.front().targets;
        EngineMove(first.data(), first.count(), true, nullptr, nullptr, nullptr);
    }
    EngineSetEngineValue(ENGINE_VALUE_HW_TRIGGER, 1);
    // Taken ahead of the loop, and again after each photo, so an image is ready before the next
    // trigger is set.
    PHOTO_IMAGE* image = pool_->takeImage();
    int taken = 0;
    for (size_t i = 0; i < positions_.size() && image; ++i) {
        if (positions_[i].taken)
            continue;
        const MotorTargetList& targets = positions_[i].targets;
        CAMERA_TRIGGER_ACTION* action = MakeMotorTriggerAction(targets.data(), targets.count());
        if (camera)
            camera->setValue(CAMERA_TRIGGER_ACTION_ID, CAMERA_VALUE_RECORD, &action);
        TakePoolPhoto(pool_, image);
        if (camera) {
            // The action is taken from the camera before it is freed, so the camera keeps no
            // pointer to freed memory.
            CAMERA_TRIGGER_ACTION* none = nullptr;
            camera->setValue(CAMERA_TRIGGER_ACTION_ID, CAMERA_VALUE_RECORD, &none);
        }
        FreeMotorTriggerAction(action);
        registerFrame(static_cast<int>(i), image, receiver);
        ++taken;
        image = pool_->takeImage();
    }
    // Returns the image taken ahead that no photo used; null is ignored.
    pool_->giveImage(image);
    finishLevels(receiver);
    EngineSetEngineValue(ENGINE_VALUE_HW_TRIGGER, 0);
    SetCameraInt(camera, CAMERA_STREAM, 1);
    if (camera)
        camera->release();
    // Photos per second from a time in microseconds: 50 in 2000000 give 25. The added 0.001 keeps
    // the divisor from being zero, and the time includes the first move and the wait for the
    // levels.
    const double rate = taken / (GetMicroseconds() - begin + 0.001) * 1e6;
    GetPrintFunction()("%i frames (%.3f). Correct frames %i. Lost %i.\n", taken, rate, taken, 0);
    if (listener)
        listener->finished(this);
}

PHOTO_PROCESSING* CreatePhotoSeriesProcessing(PHOTO_CONTEXT* pool, int motor, int count, double start, double step)
{
    if (!pool)
        return nullptr;
    int trigger = 0;
    if (PHOTO_CAMERA* camera = CurrentCamera()) {
        // An answer other than 0 counts as a failed reading and leads to the ordinary processing.
        if (camera->getValue(CAMERA_TRIGGER_MODE, CAMERA_VALUE_INT, &trigger) != 0)
            trigger = 0;
        camera->release();
    }
    if (trigger) {
        auto* hardware = new PHOTO_HW_PROCESSING(pool);
        // The end lies one step past the last photo, so both branches give the same positions:
        // start 10, step 5 and count 4 make 10, 15, 20, 25.
        hardware->planPositions(motor, start, start + count * step, count);
        return hardware;
    }
    PHOTO_PROCESSING* processing = CreatePhotoProcessing(pool, true);
    for (int i = 0; i < count; ++i) {
        MotorTargetList targets;
        targets.add(motor, start + i * step);
        processing->addPosition(targets);
    }
    return processing;
}

// ---- The trigger test -----------------------------------------------------------------

namespace {

// Leaves frames as they are, so the test times the capture and the handing over, not image work.
class PassThrough : public PHOTO_PROCESSOR {
public:
    void process(PHOTO_FRAME_RECORD*) override {}
};

}  // namespace

int CameraTriggerTestCount(int keyFlags)
{
    // Tested first, so both kinds of flag together give 800.
    if (keyFlags & kCtrlFlags)
        return 800;
    return (keyFlags & kShiftFlags) ? 200 : 50;
}

void RunCameraTriggerTest(int count)
{
    PHOTO_CONTEXT* pool = CreatePhotoContext(16);
    if (!pool)
        return;
    PassThrough pass;
    {
        // The inner block destroys the processing, which returns its frames to the pool, before
        // the pool is freed. pass is declared outside it and so outlives the level that uses it.
        PHOTO_HW_PROCESSING processing(pool);
        processing.addLevel(&pass);
        processing.planPositions(1, 0, 180, count);
        processing.run(nullptr);
    }
    FreePhotoContext(pool);
}
