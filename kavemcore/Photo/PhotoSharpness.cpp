/*
 * Turns the grey levels inside a photo's first frame into a histogram, and uses their spread to
 * look for the sharpest position of a motor. start() claims a process-wide slot and launches run()
 * on a thread; run() gives a cube search an objective that calls evaluateAt() for a tried
 * position, which moves the motor, waits, and measures through the main thread. The atomic stop_
 * is how a caller, a failed move or a missing photo ends the search. run() finishes by sending the
 * motor back and restoring the averaging count.
 */
#include "Photo/PhotoSharpness.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/VornCubes.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

bool GetPhotoFrame1Area(const OBJECT* photo, PHOTO_FRAME_AREA& area)
{
    if (!photo)
        return false;
    // Filled as a local and assigned to area only after the checks, which is what leaves the
    // caller's struct untouched on false.
    PHOTO_FRAME_AREA a{};
    if (photo->getType() == PHOTO_TYPE) {
        a.pixels = static_cast<const PHOTO*>(photo)->pixels.get();
        a.width = a.height = PHOTO_SIDE;
        GetFrameRectOfSize(&a.left, &a.top, &a.right, &a.bottom, a.width, a.height, 0, 0);
    } else if (photo->getType() == PHOTO_IMAGE_TYPE) {
        const auto* image = static_cast<const PHOTO_IMAGE*>(photo);
        a.pixels = image->getPixels();
        a.width = image->width;
        a.height = image->height;
        GetPhotoFrameRect(&a.left, &a.top, &a.right, &a.bottom, image);
    } else {
        return false;
    }
    if (!a.pixels || a.width <= 0 || a.height <= 0)
        return false;
    area = a;
    return true;
}

int64_t CollectFrameGreyLevels(const OBJECT* photo, uint32_t* counts, SampleStatistics* levels)
{
    PHOTO_FRAME_AREA a{};
    if (!GetPhotoFrame1Area(photo, a))
        return 0;
    // The frame's far edges are inclusive; they never reach past the image.
    const int x0 = std::max(0, a.left), x1 = std::min(a.width - 1, a.width - a.right);
    // Rows follow the rule of the columns. With a width of 100, left 10 and right 10, columns 10
    // to 90 are taken, 81 in all; a right inset of 0 would give 100 and is cut to 99. If the near
    // edge lies beyond the far one, the loops do not run and the answer is 0.
    const int y0 = std::max(0, a.top), y1 = std::min(a.height - 1, a.height - a.bottom);
    int64_t taken = 0;
    for (int y = y0; y <= y1; ++y) {
        const unsigned char* row = a.pixels + static_cast<size_t>(y) * a.width;
        for (int x = x0; x <= x1; ++x) {
            if (counts)
                ++counts[row[x]];
            if (levels)
                levels->add(row[x]);
            ++taken;
        }
    }
    return taken;
}

void ComputePhotoHistogram(const OBJECT* photo, PHOTO_HISTOGRAM& h)
{
    std::memset(&h, 0, sizeof h);
    SampleStatistics* levels = MakeSampleStatistics();
    CollectFrameGreyLevels(photo, h.counts, levels);
    h.minimum = *std::min_element(std::begin(h.counts), std::end(h.counts));
    h.maximum = *std::max_element(std::begin(h.counts), std::end(h.counts));
    for (uint32_t c : h.counts)
        h.total += c;
    if (h.total > 0) {
        int first = 0, last = 255;
        for (int i = 0; i < 256; ++i)
            if (h.counts[i]) {
                // Levels 40 to 200 in use give first 50 and last 190: dark counts 40 to 49, light
                // 190 to 200, gray what lies between.
                first = i + 10;
                break;
            }
        for (int i = 255; i >= 0; --i)
            if (h.counts[i]) {
                last = i - 10;
                break;
            }
        // A narrow range makes the limits cross: levels 100 to 105 give 110 and 95, so last
        // becomes 111 and all pixels count as dark. Keeping last above first means no pixel falls
        // in both shares.
        if (first >= last)
            last = first + 1;
        int64_t dark = 0, light = 0;
        // first reaches 265 when only level 255 is used, so the bound is cut to the array's 256
        // entries.
        for (int i = 0; i < std::min(first, 256); ++i)
            dark += h.counts[i];
        for (int i = std::max(last, 0); i < 256; ++i)
            light += h.counts[i];
        const double total = static_cast<double>(h.total);
        h.black = dark / total;
        h.white = light / total;
        h.gray = (h.total - dark - light) / total;
        if (levels) {
            h.mean = levels->mean();
            h.deviation = std::sqrt(std::max(0.0, levels->variance()));
        }
    }
    if (levels)
        levels->release();
}

// ---- The search --------------------------------------------------------------------------------

namespace {

std::atomic<SHARPNESS_SEARCH*> gSharpnessActive{nullptr};

// The routine on the main thread: there at once, else through the main
// loop (which runs nothing once it has stopped).
void SharpnessOnMain(MAIN_THREAD_ROUTINE routine, void* argument)
{
    // Callers pass structs on their own stack and read them right after, so the routine must have
    // finished, or been dropped for good, when this returns.
    if (IsMainThread())
        routine(argument);
    else
        RunOnMainThread(routine, argument);
}

struct SharpnessAveraging {
    int32_t value;
    int32_t former;
};

void SharpnessSwapAveraging(void* data)
{
    auto* a = static_cast<SharpnessAveraging*>(data);
    a->former = PhotoAveragingFrames;
    PhotoAveragingFrames = a->value;
}

// Carries one measurement to the main thread and its outcome back. ran stays false when the main
// loop dropped the call, which differs from a call that ran and found no photo.
struct SharpnessMeasure {
    SHARPNESS_PHOTO photo;
    void* data;
    SampleStatistics* levels;
    bool ran = false;
    bool taken = false;
    bool threw = false;
};

void SharpnessMeasureOnMain(void* data)
{
    auto* m = static_cast<SharpnessMeasure*>(data);
    m->ran = true;
    // An exception must not leave through the main loop, so it is only noted here and measure()
    // throws anew on the calling thread.
    try {
        m->taken = m->photo && m->photo(m->data, m->levels);
    } catch (...) {
        m->threw = true;
    }
}

// A move's end, told from the device's thread; shared, since a move that
// ends after the wait gave up still tells it.
struct SharpnessMove {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void SharpnessMoveEnded(void* data)
{
    // data is a heap-held shared_ptr that belongs to this callback, so the state lives until here
    // even if evaluateAt() has returned.
    auto* held = static_cast<std::shared_ptr<SharpnessMove>*>(data);
    {
        std::lock_guard<std::mutex> lock((*held)->mutex);
        (*held)->done = true;
    }
    (*held)->ended.notify_all();
    delete held;
}

// The search's end: the sharpest positions, or, when no photo showed any
// spread, that nothing was found (a position from no measurement is none).
class SharpnessReporter : public VornCubes::Reporter {
public:
    SharpnessReporter(const std::atomic<int>& measured, const std::atomic<int>& withSpread)
        : measured_(measured), withSpread_(withSpread)
    {
    }
    void report(int iterations, const VornCubes::CubeList& list) override
    {
        if (withSpread_.load() > 0) {
            VornCubes::Reporter::report(iterations, list);
            return;
        }
        // A search that measured no photo has said why it ended.
        if (measured_.load() == 0)
            return;
        GetErrorPrintFunction()("Sharpness: none of the %d photos showed any spread (Disp 0.000): no focus position "
                                "found; the motor is back at its start.\n",
                                measured_.load());
    }

private:
    const std::atomic<int>& measured_;
    const std::atomic<int>& withSpread_;
};

// Joins the cube search to evaluateAt(): the search varies an offset, and start_ turns it into a
// motor position. The stop flag is checked before and after a try, because a failed move raises it
// inside evaluateAt(), and is passed on to the stop rule.
class SharpnessObjective : public VornCubes::Objective {
public:
    SharpnessObjective(SHARPNESS_SEARCH& search, double start) : search_(search), start_(start) {}
    void compute(VornCubes::Evaluation& evaluation) override
    {
        if (search_.stopping()) {
            evaluation.setValue(0);
            if (stopRule)
                stopRule->requestStop();
            return;
        }
        const double offset =
            std::clamp(evaluation.point()[0], -SHARPNESS_SEARCH::kHalfRange, SHARPNESS_SEARCH::kHalfRange);
        evaluation.setValue(search_.evaluateAt(start_ + offset));
        if (search_.stopping() && stopRule)
            stopRule->requestStop();
    }
    VornCubes::StopRule* stopRule = nullptr;

private:
    SHARPNESS_SEARCH& search_;
    double start_;
};

template <class T>
struct SharpnessReleaser {
    void operator()(T* t) const
    {
        if (t)
            t->release();
    }
};
template <class T>
using SharpnessPart = std::unique_ptr<T, SharpnessReleaser<T>>;

}  // namespace

SHARPNESS_SEARCH::SHARPNESS_SEARCH(SHARPNESS_PHOTO photo, void* data) : photo_(photo), data_(data) {}

SHARPNESS_SEARCH::~SHARPNESS_SEARCH() { stop(); }

bool SHARPNESS_SEARCH::start()
{
    SHARPNESS_SEARCH* none = nullptr;
    if (running_.load() || !gSharpnessActive.compare_exchange_strong(none, this))
        return false;
    stop_ = false;
    running_ = true;
    // running_ was false at the check above, so the old thread has left run() and needs no more
    // main-thread calls; an unbounded wait cannot lock up with it.
    if (thread_)
        thread_->wait(-1);  // the last search's end, which has come or is coming
    else
        thread_ = std::make_unique<Thread>("Find sharpness");
    thread_->setTask(&SHARPNESS_SEARCH::ThreadBody, this);
    thread_->start();
    return true;
}

int SHARPNESS_SEARCH::ThreadBody(void* search)
{
    auto* s = static_cast<SHARPNESS_SEARCH*>(search);
    s->run();
    // The slot is freed before running_ drops, so a caller who sees running() turn false finds it
    // given up. The exchange clears it only if this search still holds it.
    SHARPNESS_SEARCH* self = s;
    gSharpnessActive.compare_exchange_strong(self, nullptr);
    s->running_ = false;
    return 0;
}

void SHARPNESS_SEARCH::stop()
{
    stop_ = true;
    if (!thread_)
        return;
    // The search's thread may itself be waiting for a routine on the main thread, so a plain wait
    // here would deadlock; short waits alternate with serving those calls.
    if (IsMainThread()) {
        while (!thread_->wait(2))
            RunMarshalledCall();
    } else {
        thread_->wait(-1);
    }
    thread_.reset();
}

void SHARPNESS_SEARCH::run()
{
    double start = 0.0;
    if (!EngineGetPosition(FOCUS_MOTOR, &start))
        start = 0.0;
    start_ = start;
    measured_ = 0;
    withSpread_ = 0;
    profile_.setEnds(start - kHalfRange, start + kHalfRange);
    // former is preset to the current count, so the restore at the end writes that back even if
    // the first swap never ran.
    SharpnessAveraging averaging{kAveraging, PhotoAveragingFrames};
    SharpnessOnMain(&SharpnessSwapAveraging, &averaging);
    {
        SharpnessObjective objective(*this, start);
        // The search runs over the offset from the start, which the bounds
        // of the narrower keep within the range.
        SharpnessPart<VornCubes::CubeAllocator> allocator;
        SharpnessPart<VornCubes::Initializer> initializer;
        SharpnessPart<VornCubes::StopRule> stopRule;
        SharpnessPart<VornCubes::Splitter> splitter;
        SharpnessPart<VornCubes::Evaluator> evaluator;
        SharpnessPart<VornCubes::Selector> selector;
        SharpnessPart<VornCubes::Narrower> narrower;
        SharpnessPart<VornCubes::Reporter> reporter;
        try {
            allocator.reset(new VornCubes::CubeAllocator(1));
            VornCubes::Point centre(1), half(1);
            half[0] = kHalfRange;
            initializer.reset(new VornCubes::Initializer(centre, half));
            stopRule.reset(new VornCubes::StopRule(0, 0.01));
            splitter.reset(new VornCubes::Splitter(21, 3, 0.01));
            evaluator.reset(new VornCubes::Evaluator(objective));
            selector.reset(new VornCubes::Selector(3, 0.75, nullptr));
            narrower.reset(new VornCubes::Narrower(-kHalfRange, kHalfRange));
            reporter.reset(new SharpnessReporter(measured_, withSpread_));
            // The objective is made before the stop rule, so the link is set here. Without it a
            // stop would give the value 0 to further tries but not ask the search to end.
            objective.stopRule = stopRule.get();
            VornCubes::search(*allocator, *initializer, *stopRule, *splitter, *evaluator, *selector, *narrower,
                              reporter.get());
        } catch (...) {
            GetErrorPrintFunction()("- TestRecut - error -\n");
        }
    }
    // Reached after a stop, a failed move or a caught error as well. No callback is passed, so
    // nothing waits for the motor to arrive.
    if (GetEngineSystem()) {
        const ENGINE_ITEM back{FOCUS_MOTOR, start};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
    averaging.value = averaging.former;
    SharpnessOnMain(&SharpnessSwapAveraging, &averaging);
}

bool SHARPNESS_SEARCH::measure(double& deviation, bool& taken)
{
    SampleStatistics* levels = MakeSampleStatistics();
    if (!levels)
        throw std::runtime_error("no statistics");
    SharpnessMeasure m{photo_, data_, levels};
    SharpnessOnMain(&SharpnessMeasureOnMain, &m);
    taken = m.taken;
    deviation = m.taken ? std::sqrt(std::max(0.0, levels->variance())) : 0.0;
    // Released after the variance was read and before the throw below, so a failed photo does not
    // leak it.
    levels->release();
    if (m.threw)
        throw std::runtime_error("the photo could not be renewed");
    return m.ran;
}

double SHARPNESS_SEARCH::evaluateAt(double position)
{
    if (stop_.load())
        return 0.0;
    PRINT_FUNCTION error = GetErrorPrintFunction();
    if (!GetEngineSystem()) {
        error("Sharpness: no engine device to move motor %d.\n", static_cast<int>(FOCUS_MOTOR));
        stop_ = true;
        return 0.0;
    }
    // The state has two owners, this call and the pointer meant for the callback, so a time-out
    // can return while the device may still signal later.
    auto move = std::make_shared<SharpnessMove>();
    auto* held = new std::shared_ptr<SharpnessMove>(move);
    const ENGINE_ITEM target{FOCUS_MOTOR, position};
    if (!EngineMove(&target, 1, false, nullptr, &SharpnessMoveEnded, held)) {
        delete held;  // a refused move calls nothing
        error("Sharpness: motor %d refused the move to %.3f.\n", static_cast<int>(FOCUS_MOTOR), position);
        stop_ = true;
        return 0.0;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EngineClockMs(60));
    {
        std::unique_lock<std::mutex> lock(move->mutex);
        // stop() sets a flag but does not signal ended, so the wait is cut into 5 ms slices to
        // notice it. The deadline bounds a move that never reports its end.
        while (!move->done && !stop_.load() && std::chrono::steady_clock::now() < end)
            move->ended.wait_for(lock, std::chrono::milliseconds(5));
        if (!move->done) {
            if (!stop_.load())
                error("Sharpness: motor %d did not reach %.3f in time.\n", static_cast<int>(FOCUS_MOTOR), position);
            stop_ = true;
            return 0.0;
        }
    }
    double deviation = 0.0;
    bool taken = false;
    if (!measure(deviation, taken))
        return 0.0;
    if (!taken) {
        // Tries without a photo measure nothing: the search ends here.
        error("Sharpness: no photo to measure (the current object is no photo, nor a scene with one): no focus "
              "position found; the motor is back at its start.\n");
        stop_ = true;
        return 0.0;
    }
    ++measured_;
    if (deviation > 0.0)
        ++withSpread_;
    // A deviation of 32 becomes 0.25 in the profile and the print, while the search itself is
    // given the 32.
    const double value = deviation / 128.0;
    GetPrintFunction()("Ox: %.3f. Disp: %.3f. Value %.3f\n", position, deviation, value);
    profile_.addPoint(position, value);
    return deviation;
}

// t = 0.5 is the start itself; from a start of 12, t = 0 reads the profile at 7 and t = 1 at 17.
double SHARPNESS_SEARCH::profileAt(double t) { return profile_.value(start_.load() + (2 * t - 1) * kHalfRange); }
