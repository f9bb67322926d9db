#pragma once
// The grey levels of a photo inside its first frame: their histogram with
// the shares of dark, light and middle pixels, their mean and spread; and
// the focus search, which moves the focusing motor (motor 4) over ten
// degrees around where it stands, renews the photo at each tried position
// and keeps the position whose grey levels spread most.
//
// The histogram is main-thread work. A search runs on its own thread
// "Find sharpness", one in the process at a time; the photo is renewed and
// read on the main thread, the averaging count is set there too.

#include "KavemApi.h"
#include "crystal/NormalisedProfile.h"

#include <atomic>
#include <cstdint>
#include <memory>

class OBJECT;
class SampleStatistics;
class Thread;

// The pixels of a PHOTO or PHOTO_IMAGE and its first frame's insets
// (GetPhotoFrameRect).
struct PHOTO_FRAME_AREA {
    const unsigned char* pixels;
    int width;
    int height;
    int left;
    int top;
    int right;   // inset
    int bottom;  // inset
};

// False (area untouched) for anything but a PHOTO or a PHOTO_IMAGE with
// pixels.
KAVEM_API bool GetPhotoFrame1Area(const OBJECT* photo, PHOTO_FRAME_AREA& area);

// Every pixel with left <= x <= W - right and top <= y <= H - bottom (kept
// inside the image) counted into counts[level] (when not null) and added to
// levels (when not null). Answers the pixels taken; 0 for no photo.
KAVEM_API int64_t CollectFrameGreyLevels(const OBJECT* photo, uint32_t* counts, SampleStatistics* levels);

struct PHOTO_HISTOGRAM {
    uint32_t counts[256];
    uint32_t minimum;  // the smallest and largest of the counts
    uint32_t maximum;
    int64_t total;
    // Shares of the pixels below the first level in use + 10, from the
    // last level in use - 10 (at least the first + 1), and between; the
    // mean grey level and its standard deviation. All 0 when total is 0.
    double black;
    double white;
    double gray;
    double mean;
    double deviation;
};

// The histogram of the photo's first frame; all zero without a photo.
KAVEM_API void ComputePhotoHistogram(const OBJECT* photo, PHOTO_HISTOGRAM& histogram);

// Renews the photo the search measures (on the main thread) and collects
// its frame-1 grey levels into levels. False when there is no photo; it may
// throw, which the search reports as its error.
typedef bool (*SHARPNESS_PHOTO)(void* data, SampleStatistics* levels);

class KAVEM_API SHARPNESS_SEARCH {
public:
    enum : int {
        FOCUS_MOTOR = 4
    };
    static constexpr double kHalfRange = 5.0;
    static constexpr int kAveraging = 5;

    SHARPNESS_SEARCH(SHARPNESS_PHOTO photo, void* data);
    // stop().
    ~SHARPNESS_SEARCH();
    SHARPNESS_SEARCH(const SHARPNESS_SEARCH&) = delete;
    SHARPNESS_SEARCH& operator=(const SHARPNESS_SEARCH&) = delete;

    // Starts run() on the thread "Find sharpness" (main thread). False,
    // with nothing started, while a search of the process runs.
    bool start();
    // True from start() until run() has ended.
    bool running() const { return running_.load(); }
    // Asks a running search to end and waits for its thread; a caller on
    // the main thread serves the thread's main-thread calls meanwhile.
    void stop();

    // The search itself on the calling thread: the profile reset to the
    // start position +- 5, the averaging count 5, the cube search over the
    // positions, then motor 4 sent back to its start without waiting and
    // the averaging count restored, also after an error (printed as
    // "- TestRecut - error -").
    void run();
    // One tried position: motor 4 moved there (waiting at most the engine
    // device's minute; a move that fails prints an error line and ends the
    // search), the photo renewed and read, "Ox: %.3f. Disp: %.3f. Value
    // %.3f\n" printed, (position, deviation / 128) added to the profile.
    // Answers the deviation, 0 when the search is ending.
    double evaluateAt(double position);

    NormalisedProfile& profile() { return profile_; }
    // The profile at t of its range (0 its low end, 1 its high end).
    double profileAt(double t);
    // Asked to end (stop, a failed move).
    bool stopping() const { return stop_.load(); }

private:
    static int ThreadBody(void* search);
    // False when the search is ending; taken tells whether a photo was
    // there to measure.
    bool measure(double& deviation, bool& taken);

    SHARPNESS_PHOTO photo_;
    void* data_;
    NormalisedProfile profile_;
    std::unique_ptr<Thread> thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<double> start_{0.0};
    // Photos measured, and those of them that showed any spread.
    std::atomic<int> measured_{0};
    std::atomic<int> withSpread_{0};
};
