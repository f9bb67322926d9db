#pragma once
// The photo-series processing: an image pool, position entries of motor
// targets, and a chain of processing levels, each a worker thread that
// takes frames from its queue, hands them to its processor and passes them
// on. The last level gives each frame's image back to the pool, so a run
// reuses the pool's images instead of making one per frame.
//
// A processing object is made, given its levels and positions, run once
// on one thread (not the engine's main thread: its moves complete on the
// motor queue the main loop serves) and deleted there.

#include "Device/MotorTargets.h"
#include "KavemApi.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class PHOTO_IMAGE;
class PHOTO_LEVEL;
class PHOTO_PROCESSING;
class Thread;

// A planned photo: the motor targets to move to, whether it was taken and
// the frame record made for it.
struct PHOTO_POSITION {
    MotorTargetList targets;
    bool taken = false;
    struct PHOTO_FRAME_RECORD* frame = nullptr;
};

// A taken photo on its way through the levels: the index of its position
// entry, its targets and the pool image holding it (null once given back).
struct PHOTO_FRAME_RECORD {
    int index = -1;
    MotorTargetList targets;
    PHOTO_IMAGE* image = nullptr;
};

// The image pool: 8-bit images of the capture size, handed out and taken
// back from any thread.
class KAVEM_API PHOTO_CONTEXT {
public:
    PHOTO_CONTEXT(int buffers, int width, int height, int offsetX, int offsetY);
    PHOTO_CONTEXT(const PHOTO_CONTEXT&) = delete;
    PHOTO_CONTEXT& operator=(const PHOTO_CONTEXT&) = delete;
    // Deletes the free images; images still handed out stay their holder's.
    virtual ~PHOTO_CONTEXT();

    // A frame record for the entry (its targets copied, no image yet).
    virtual PHOTO_FRAME_RECORD* makeFrame(const PHOTO_POSITION& entry);
    // Gives the record's image back and deletes the record (null: nothing).
    virtual void releaseFrame(PHOTO_FRAME_RECORD* frame);
    // A free image; a new one when none is free (null when it cannot be had).
    virtual PHOTO_IMAGE* takeImage();
    // Back into the free list (null: nothing).
    virtual void giveImage(PHOTO_IMAGE* image);

    // How many images the pool has made and how many are free now.
    int made() const;
    int free() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }

private:
    PHOTO_IMAGE* newImage();

    mutable std::mutex mutex_;
    std::vector<PHOTO_IMAGE*> free_;
    int made_ = 0;
    int width_, height_, offsetX_, offsetY_;
};

// A pool of that many preallocated images of the frame settings' capture
// size, with their capture offset; null when the settings cannot be had.
KAVEM_API PHOTO_CONTEXT* CreatePhotoContext(int buffers);
KAVEM_API void FreePhotoContext(PHOTO_CONTEXT* context);

// What a level does with its frames, on the level's thread.
class KAVEM_API PHOTO_PROCESSOR {
public:
    virtual ~PHOTO_PROCESSOR() = default;
    virtual void begin() {}
    // The frame then goes to the following level, or back to the pool
    // after the last one.
    virtual void process(PHOTO_FRAME_RECORD* frame) = 0;
    virtual void end() {}
};

// One processing level: its processor (null for the final level, which
// only gives the images back), a frame queue under its lock, the started
// and work notifications, the done flag, its thread and the level after it.
class KAVEM_API PHOTO_LEVEL {
public:
    PHOTO_LEVEL(PHOTO_PROCESSOR* processor, PHOTO_CONTEXT* pool);
    PHOTO_LEVEL(const PHOTO_LEVEL&) = delete;
    PHOTO_LEVEL& operator=(const PHOTO_LEVEL&) = delete;
    ~PHOTO_LEVEL();

    // Appends the frame and wakes the thread; a level without processor
    // gives the image back at once.
    void push(PHOTO_FRAME_RECORD* frame);
    // Sets the done flag and wakes the thread.
    void markDone();
    // Starts the level's thread (named name) on the loop and waits until
    // its processor has begun.
    void start(const char* name, PHOTO_LEVEL* follower);
    // Waits without limit for the loop to end and deletes the thread.
    void join();

private:
    static int Loop(void* level);
    void loop();
    void passOn(PHOTO_FRAME_RECORD* frame);

    PHOTO_PROCESSOR* processor_;
    PHOTO_CONTEXT* pool_;
    PHOTO_LEVEL* follower_ = nullptr;
    Thread* thread_ = nullptr;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable started_;
    std::deque<PHOTO_FRAME_RECORD*> queue_;
    bool done_ = false;
    bool begun_ = false;
};

// Told once a run has ended.
class KAVEM_API PHOTO_PROCESSING_LISTENER {
public:
    virtual void finished(PHOTO_PROCESSING* processing) = 0;

protected:
    ~PHOTO_PROCESSING_LISTENER() = default;
};

// The processing interface, with the levels, positions and taken frames
// that both variants keep.
class KAVEM_API PHOTO_PROCESSING {
public:
    explicit PHOTO_PROCESSING(PHOTO_CONTEXT* pool);
    PHOTO_PROCESSING(const PHOTO_PROCESSING&) = delete;
    PHOTO_PROCESSING& operator=(const PHOTO_PROCESSING&) = delete;
    // Releases the taken frames through the pool and deletes the levels
    // (not their processors, which stay the caller's).
    virtual ~PHOTO_PROCESSING();

    // Runs the series, then tells the listener (null: none).
    virtual void run(PHOTO_PROCESSING_LISTENER* listener) = 0;
    // Appends a level calling the processor (kept, not owned).
    virtual void addLevel(PHOTO_PROCESSOR* processor);
    // Appends a position entry (ignored by the hardware processing, which
    // plans its own).
    virtual void addPosition(const MotorTargetList& targets);

    const std::vector<PHOTO_POSITION>& positions() const { return positions_; }
    int levelCount() const { return static_cast<int>(levels_.size()); }

protected:
    // Starts each level's thread, chains them and answers the receiver of
    // the frames: the first level, else the final level.
    PHOTO_LEVEL* startLevels();
    // The receiver marked done, every level thread joined.
    void finishLevels(PHOTO_LEVEL* receiver);
    // Makes entry i's frame record with the image, attaches the targets to
    // the photo and pushes it into the receiver.
    void registerFrame(int i, PHOTO_IMAGE* image, PHOTO_LEVEL* receiver);
    // Every taken frame record given back; the entries not taken again.
    void releaseFrames();

    PHOTO_CONTEXT* pool_;
    std::vector<PHOTO_LEVEL*> levels_;
    PHOTO_LEVEL final_;
    std::vector<PHOTO_FRAME_RECORD*> frames_;
    std::vector<PHOTO_POSITION> positions_;
};

// The ordinary processing: for each entry the motors move there (waiting),
// the photo settle time is awaited unless turbo, and the photo is taken.
KAVEM_API PHOTO_PROCESSING* CreatePhotoProcessing(PHOTO_CONTEXT* pool, bool turbo);

// The processing with camera-triggered moves: the camera is handed an
// action that starts the move to each entry and captures when it ends.
class KAVEM_API PHOTO_HW_PROCESSING : public PHOTO_PROCESSING {
public:
    explicit PHOTO_HW_PROCESSING(PHOTO_CONTEXT* pool);
    void run(PHOTO_PROCESSING_LISTENER* listener) override;
    void addPosition(const MotorTargetList& targets) override;
    // The frames taken so far released; then count positions of the motor
    // start + i x (end - start) / count, i = 0 .. count - 1 (only the
    // start for a count of 1 or less).
    void planPositions(int motor, double start, double end, int count);
};

// The hardware processing when the camera answers 0x0A10002F non-zero,
// planned from start to start + count x step; otherwise the ordinary
// processing, turbo on, with the positions start + i x step.
KAVEM_API PHOTO_PROCESSING* CreatePhotoSeriesProcessing(PHOTO_CONTEXT* pool, int motor, int count, double start,
                                                        double step);

// The trigger test: a pass-through level over 16 pooled buffers, motor 1
// from 0 to 180 in count steps (800 with Ctrl held, 200 with Shift, else
// 50 as the keyboard flags tell); count is that number.
KAVEM_API void RunCameraTriggerTest(int count);
// The count of the trigger test for the keyboard flags.
KAVEM_API int CameraTriggerTestCount(int keyFlags);
