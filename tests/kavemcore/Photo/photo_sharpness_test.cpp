// The grey-level histogram of a photo's first frame, the focus search over
// motor 4 on a station of the test's own, the photo information samples
// and graph size, the frame reports, and the background correction by
// cells.

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/BackgroundCorrection.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoInformation.h"
#include "Photo/PhotoSharpness.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace photo_sharpness_test {

// ---- Histogram ---------------------------------------------------------------------------------

class Frame1 : public ::testing::Test {
protected:
    // The frame settings are shared by the whole process, so a test that narrows or widens frame1
    // has to put the old value back; otherwise the next test would measure another part of its
    // image.
    void SetUp() override { saved_ = GetPhotoFrameSettings()->frame1; }
    void TearDown() override { GetPhotoFrameSettings()->frame1 = saved_; }
    PHOTO_FRAME saved_{};
};

using Histogram = Frame1;

// The level function is a plain pointer, so the lambdas passed here cannot capture. An ASSERT in a
// helper leaves the helper alone: after a failed resize the calling test still runs on.
void FillImage(PHOTO_IMAGE& image, int w, int h, unsigned char (*level)(int x, int y))
{
    ASSERT_TRUE(image.resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.getPixels()[static_cast<size_t>(y) * w + x] = level(x, y);
}

TEST_F(Histogram, UniformLevelIsAllDarkWithNoSpread)
{
    PHOTO_IMAGE image;
    FillImage(image, 512, 512, [](int, int) -> unsigned char { return 128; });
    PHOTO_HISTOGRAM h;
    ComputePhotoHistogram(&image, h);
    // The total is compared with zero and not with 512 * 512, because here the frame is whatever
    // the settings hold at the start of the test.
    EXPECT_GT(h.total, 0);
    EXPECT_EQ(h.counts[128], h.total);
    // A single level counts as black even at 128, in the middle of the scale, because there is no
    // spread to divide into shares.
    EXPECT_DOUBLE_EQ(h.black, 1.0);
    EXPECT_DOUBLE_EQ(h.white, 0.0);
    EXPECT_DOUBLE_EQ(h.gray, 0.0);
    EXPECT_DOUBLE_EQ(h.mean, 128.0);
    EXPECT_DOUBLE_EQ(h.deviation, 0.0);
    // The minimum and maximum are pixel counts over the 256 levels, not grey levels: 255 levels
    // have no pixel, so the minimum is 0, and level 128 has all of them.
    EXPECT_EQ(h.minimum, 0u);
    EXPECT_EQ(h.maximum, h.total);
}

TEST_F(Histogram, EvenLevelsGiveTenAndElevenShares)
{
    // The whole image is the frame: every level the same number of times.
    GetPhotoFrameSettings()->frame1 = {0, 0, 1, 1};
    PHOTO_IMAGE image;
    // Column x has level x, so each of the 256 levels occurs 64 times, once per row, and the
    // smallest and largest counts agree.
    FillImage(image, 256, 64, [](int x, int) -> unsigned char { return static_cast<unsigned char>(x); });
    PHOTO_HISTOGRAM h;
    ComputePhotoHistogram(&image, h);
    EXPECT_EQ(h.total, 256 * 64);
    EXPECT_EQ(h.minimum, h.maximum);
    EXPECT_NEAR(h.black, 10.0 / 256, 1e-12);
    EXPECT_NEAR(h.white, 11.0 / 256, 1e-12);
    EXPECT_NEAR(h.gray, 235.0 / 256, 1e-12);
    EXPECT_NEAR(h.mean, 127.5, 1e-9);
    // The levels 0 .. n - 1 in equal numbers have the variance (n * n - 1) / 12; with n = 256 the
    // deviation is about 73.9.
    EXPECT_NEAR(h.deviation, std::sqrt((256.0 * 256 - 1) / 12), 1e-9);
}

TEST_F(Histogram, PhotoAndPhotoImageOfEqualPixelsReadTheSame)
{
    PHOTO photo;
    PHOTO_IMAGE image;
    FillImage(image, 512, 512,
              [](int x, int y) -> unsigned char { return static_cast<unsigned char>((x * 7 + y) % 200); });
    // The copy reads PHOTO_BYTES from the image, so the image must hold at least that many pixels;
    // a smaller one would be read past its end.
    std::memcpy(photo.pixels.get(), image.getPixels(), PHOTO_BYTES);
    PHOTO_HISTOGRAM a, b;
    ComputePhotoHistogram(&photo, a);
    ComputePhotoHistogram(&image, b);
    // Comparing the raw counts catches a pixel put into a wrong level even where the mean and the
    // shares happen to agree.
    EXPECT_EQ(0, std::memcmp(a.counts, b.counts, sizeof a.counts));
    EXPECT_EQ(a.total, b.total);
    EXPECT_DOUBLE_EQ(a.black, b.black);
    EXPECT_DOUBLE_EQ(a.white, b.white);
    EXPECT_DOUBLE_EQ(a.mean, b.mean);
    EXPECT_DOUBLE_EQ(a.deviation, b.deviation);
}

TEST_F(Histogram, NoPhotoOrNoPixelsCountsNothing)
{
    PHOTO_IMAGE empty;
    OBJECT other;
    // The three inputs are a null pointer, an image that was never resized and an object that is
    // no photo at all. The histogram is declared inside the loop so that no result carries over.
    for (const OBJECT* o : {static_cast<const OBJECT*>(nullptr), static_cast<const OBJECT*>(&empty),
                            static_cast<const OBJECT*>(&other)}) {
        PHOTO_HISTOGRAM h;
        ComputePhotoHistogram(o, h);
        EXPECT_EQ(h.total, 0);
        EXPECT_EQ(h.black, 0.0);
    }
}

TEST_F(Histogram, AFrameReachingTheImageEdgeReadsNoPixelBeyondIt)
{
    GetPhotoFrameSettings()->frame1 = {0, 0, 1, 1};
    PHOTO_IMAGE image;
    FillImage(image, 40, 30, [](int, int) -> unsigned char { return 9; });
    uint32_t counts[256] = {};
    // Both the returned number and the count of level 9 must be 1200: a read past the last row or
    // column would raise the first or add other levels.
    EXPECT_EQ(CollectFrameGreyLevels(&image, counts, nullptr), 40 * 30);
    EXPECT_EQ(counts[9], 40u * 30);
}

// ---- The focus search ----------------------------------------------------------------------------

// Motor 4 of a station that reaches its targets at once, or never.
class FocusStation : public ENGINE_SYSTEM {
public:
    bool motorExists(int motor) override { return motor == 4; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        // Anything but a single target for motor 4 is refused before it is recorded, so the list
        // of moves holds accepted moves alone.
        if (count != 1 || targets[0].motor != 4)
            return false;
        {
            // The lock ends with this block, before the callbacks are called. A callback that asks
            // for the position takes the same mutex, which is not recursive, and would block for
            // ever.
            std::lock_guard<std::mutex> lock(mutex);
            position_ = targets[0].position;
            moves.push_back(position_);
        }
        if (start)
            start(argument);
        // A hanging move has already stored its target as the position and still returns true. The
        // caller learns that something is wrong solely from the finish callback that does not
        // come.
        if (hang) {
            std::lock_guard<std::mutex> lock(mutex);
            pending.push_back({finish, argument});
        } else if (finish) {
            // The finish callback runs before move returns, on the caller's thread, so a caller
            // must have its waiting state ready before it calls move.
            finish(argument);
        }
        return true;
    }
    bool position(int motor, double* degrees) override
    {
        if (motor != 4)
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        *degrees = position_;
        return true;
    }
    double timeScale() override { return 6000; }  // a minute is 10 ms
    // Calls the finish callbacks that hanging moves left behind. The list is swapped out under the
    // lock and called outside it, so a callback may start another move without blocking or
    // changing the list being walked.
    void finishPending()
    {
        std::vector<std::pair<ENGINE_CALLBACK, void*>> calls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            calls.swap(pending);
        }
        for (auto& c : calls)
            if (c.first)
                c.first(c.second);
    }
    double at()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return position_;
    }
    // Returns a copy, so a test can walk the moves while a search thread may still add to them.
    std::vector<double> tried()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return moves;
    }

    std::mutex mutex;
    double position_ = 0;
    std::vector<double> moves;
    // Atomic because a test changes it on its own thread while move may read it on the search's
    // thread.
    std::atomic<bool> hang{false};
    std::vector<std::pair<ENGINE_CALLBACK, void*>> pending;
};

// Both print routines, from any thread.
std::mutex gPrintedMutex;
std::string gPrinted;
std::string gErrors;

int PrintTo(std::string& out, const char* format, va_list args)
{
    // A line longer than 511 characters is cut in the captured text, while the returned number is
    // the full length, as with printf.
    char text[512];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    // Formatting needs no lock since the buffer is local; the lock covers just the append to the
    // shared string.
    std::lock_guard<std::mutex> lock(gPrintedMutex);
    out += text;
    return n;
}

int CapturePrinted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = PrintTo(gPrinted, format, args);
    va_end(args);
    return n;
}

int CaptureErrors(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = PrintTo(gErrors, format, args);
    va_end(args);
    return n;
}

// What the photo shows: a spread peaking 1.5 degrees above the start.
struct FocusPhoto {
    FocusStation* station;
    // The search starts at 20, so a search that merely stayed at its start could not pass for one
    // that found the focus.
    double focus = 21.5;
    std::atomic<int> photos{0};
    // Holds the averaging count in force at the latest photo, which shows what the search set
    // while it was running.
    std::atomic<int> averagingSeen{0};
    bool throws = false;
};

// Stands in for the camera: it adds two samples whose deviation depends on where the motor is now,
// so the sharpness follows the station's position.
bool TakeFocusPhoto(void* data, SampleStatistics* levels)
{
    auto* p = static_cast<FocusPhoto*>(data);
    // Counted before the throw, so a photo that fails is counted too.
    ++p->photos;
    p->averagingSeen = PhotoAveragingFrames;
    if (p->throws)
        throw std::runtime_error("camera gone");
    // At 20 the spread is 60 - 15 = 45, at 21.5 it is 60. At 15 the formula gives -5, and the
    // floor of 1 keeps the spread positive.
    const double spread = std::max(1.0, 60 - 10 * std::fabs(p->station->at() - p->focus));
    // Two samples at equal distance from 128 have the mean 128 and the deviation spread, which
    // makes the printed values predictable.
    levels->add(128 - spread);
    levels->add(128 + spread);
    return true;
}

class FocusSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's thread becomes the main thread before the handler is registered, so calls
        // that a search thread hands over are carried out here.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        // Written before the station is handed to the engine: this is the start to which a search
        // must bring the motor back.
        station_.position_ = 20;
        SetEngineSystem(&station_);
        photo_.station = &station_;
        savedAveraging_ = PhotoAveragingFrames;
        // Differs from the 5 that the search uses, so a count that was not put back shows up as a
        // failure.
        PhotoAveragingFrames = 2;
        savedPrint_ = GetPrintFunction();
        savedErrors_ = GetErrorPrintFunction();
        SetPrintFunction(&CapturePrinted);
        SetErrorPrintFunction(&CaptureErrors);
        std::lock_guard<std::mutex> lock(gPrintedMutex);
        gPrinted.clear();
        gErrors.clear();
    }
    void TearDown() override
    {
        // Callbacks still waiting are called while the station is registered. After that the
        // engine must drop its pointer, because the station is a member and dies with the fixture.
        station_.finishPending();
        SetEngineSystem(nullptr);
        PhotoAveragingFrames = savedAveraging_;
        // A saved PrintNothing is put back as null, which stands for having no print function of
        // one's own.
        SetPrintFunction(savedPrint_ == &PrintNothing ? nullptr : savedPrint_);
        SetErrorPrintFunction(savedErrors_);
    }
    static std::string printed()
    {
        std::lock_guard<std::mutex> lock(gPrintedMutex);
        return gPrinted;
    }
    static std::string errors()
    {
        std::lock_guard<std::mutex> lock(gPrintedMutex);
        return gErrors;
    }
    // The main loop's part while the search runs.
    static void serveUntilEnded(SHARPNESS_SEARCH& search)
    {
        // The bound gives up after at least 4 seconds (20000 rounds of 200 microseconds), so a
        // search that does not end fails the test instead of hanging it.
        for (int i = 0; i < 20000 && search.running(); ++i) {
            // The search thread takes its photos through calls handed to this thread; without this
            // the search would wait for a photo nobody takes.
            RunMarshalledCall();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    FocusStation station_;
    FocusPhoto photo_;
    int32_t savedAveraging_ = 0;
    PRINT_FUNCTION savedPrint_ = nullptr;
    PRINT_FUNCTION savedErrors_ = nullptr;
};

TEST_F(FocusSearch, TriesPositionsAroundTheStartAndReturnsTheMotor)
{
    SHARPNESS_SEARCH search(&TakeFocusPhoto, &photo_);
    search.run();
    const std::vector<double> moves = station_.tried();
    // At least 21 tries and the move back to the start.
    ASSERT_GE(moves.size(), 22u);
    // The loop stops one short of the end because the last move is the return and not a try.
    for (size_t i = 0; i + 1 < moves.size(); ++i) {
        EXPECT_GE(moves[i], 15.0 - 1e-9);
        EXPECT_LE(moves[i], 25.0 + 1e-9);
    }
    EXPECT_DOUBLE_EQ(moves.back(), 20.0);  // sent back
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
    EXPECT_EQ(photo_.averagingSeen.load(), 5);
    EXPECT_EQ(PhotoAveragingFrames, 2);
    // One photo per try, and none after the motor is sent back.
    EXPECT_EQ(static_cast<size_t>(photo_.photos.load()), moves.size() - 1);
    // One line per try, with the position, the spread and the profile's value.
    const std::string text = printed();
    size_t lines = 0;
    for (size_t at = text.find("Ox: "); at != std::string::npos; at = text.find("Ox: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, moves.size() - 1);
    char first[96];
    const double spread = std::max(1.0, 60 - 10 * std::fabs(moves[0] - 21.5));
    // The value is the deviation divided by the mean: at 21.5 it would be 60 / 128, printed as
    // 0.469.
    std::snprintf(first, sizeof first, "Ox: %.3f. Disp: %.3f. Value %.3f\n", moves[0], spread, spread / 128);
    // Position 0 means that nothing at all is printed before the line of the first try.
    EXPECT_EQ(text.find(first), 0u) << text.substr(0, 200);
    // The search narrows towards the focus.
    double best = 0, bestAt = 0;
    for (size_t i = 0; i + 1 < moves.size(); ++i) {
        const double s = std::max(1.0, 60 - 10 * std::fabs(moves[i] - 21.5));
        if (s > best)
            best = s, bestAt = moves[i];
    }
    EXPECT_NEAR(bestAt, 21.5, 0.25);
    EXPECT_GT(search.profile().pointCount(), 20);
    // The profile is scaled to its peak, so the focus reads about 1 and not 60 / 128.
    EXPECT_NEAR(search.profile().value(21.5), 1.0, 0.05);
    // The range runs from 15 to 25, so 0.65 is 15 + 0.65 * 10 = 21.5, the focus itself.
    EXPECT_NEAR(search.profileAt(0.65), 1.0, 0.05);  // relative to the range
    EXPECT_EQ(search.profileAt(0.0), 0.0);
    EXPECT_EQ(errors(), "");
    // The sharpest positions are reported at the end.
    EXPECT_NE(text.find("step(s)"), std::string::npos);
}

// Photos of one level everywhere: every try measures no spread, and the
// search says it found nothing instead of a position.
bool TakeFlatPhoto(void*, SampleStatistics* levels)
{
    // Two equal samples have the mean 80 and the deviation 0, so the value is zero at whatever
    // position is tried.
    levels->add(80);
    levels->add(80);
    return true;
}

TEST_F(FocusSearch, ASearchWhosePhotosShowNoSpreadSaysItFoundNothing)
{
    SHARPNESS_SEARCH search(&TakeFlatPhoto, nullptr);
    search.run();
    const std::string text = printed();
    // The tries are still printed as measurements; what must be missing is the closing report with
    // a position.
    EXPECT_NE(text.find("Ox: "), std::string::npos);
    EXPECT_EQ(text.find("step(s)"), std::string::npos) << text.substr(text.size() > 300 ? text.size() - 300 : 0);
    EXPECT_EQ(text.find("x = "), std::string::npos);
    EXPECT_NE(errors().find("showed any spread (Disp 0.000): no focus position found"), std::string::npos) << errors();
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
}

// No photo to renew (no current photo): the first try ends the search and
// says why; no try is printed as a measurement.
bool TakeNoPhoto(void*, SampleStatistics*)
{
    // Returning false leaves the samples empty, which the search must tell apart from a photo that
    // measured no spread.
    return false;
}

TEST_F(FocusSearch, WithoutAPhotoTheFirstTryEndsTheSearchAndSaysWhy)
{
    SHARPNESS_SEARCH search(&TakeNoPhoto, nullptr);
    search.run();
    EXPECT_EQ(printed().find("Ox: "), std::string::npos) << printed();
    EXPECT_EQ(errors(), "Sharpness: no photo to measure (the current object is no photo, nor a scene with one): no "
                        "focus position found; the motor is back at its start.\n");
    const std::vector<double> moves = station_.tried();
    // The single try and the way back: the search must not go on to further positions once there
    // is no photo.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves.back(), 20.0);
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
}

TEST_F(FocusSearch, AnErrorIsReportedAndTheMotorAndCountAreStillRestored)
{
    photo_.throws = true;
    SHARPNESS_SEARCH search(&TakeFocusPhoto, &photo_);
    search.run();
    // The exact comparison also shows that the exception's own text, "camera gone", does not reach
    // the error output.
    EXPECT_EQ(errors(), "- TestRecut - error -\n");
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
    EXPECT_EQ(printed().find("Ox: "), std::string::npos);
}

TEST_F(FocusSearch, AMotorThatNeverArrivesEndsTheSearchWithAnErrorLine)
{
    station_.hang = true;
    SHARPNESS_SEARCH search(&TakeFocusPhoto, &photo_);
    search.run();
    EXPECT_NE(errors().find("did not reach"), std::string::npos) << errors();
    // A motor that does not arrive has its own message and must not be reported as an exception.
    EXPECT_EQ(errors().find("TestRecut"), std::string::npos);
    // The photo waits for the motor's arrival, so none is taken when the finish callback does not
    // come.
    EXPECT_EQ(photo_.photos.load(), 0);
    // One try, then back to the start.
    const std::vector<double> moves = station_.tried();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves.back(), 20.0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
}

TEST_F(FocusSearch, WithoutAStationNothingMovesAndTheSearchSaysSo)
{
    // Takes away the station that SetUp registered; station_ itself still exists but receives no
    // calls.
    SetEngineSystem(nullptr);
    SHARPNESS_SEARCH search(&TakeFocusPhoto, &photo_);
    search.run();
    EXPECT_NE(errors().find("no engine device"), std::string::npos);
    EXPECT_EQ(photo_.photos.load(), 0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
}

TEST_F(FocusSearch, OnItsThreadOneSearchAtATimeAndStopEndsIt)
{
    station_.hang = true;  // the first try waits until stopped
    SHARPNESS_SEARCH first(&TakeFocusPhoto, &photo_);
    SHARPNESS_SEARCH second(&TakeFocusPhoto, &photo_);
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.running());
    // The limit of one search holds across objects: the running search refuses a second start, and
    // so does another object.
    EXPECT_FALSE(first.start());
    EXPECT_FALSE(second.start());
    // Stopping returns after the search has cleaned up, so the motor and the averaging count can
    // be checked at once, with no waiting.
    first.stop();
    EXPECT_FALSE(first.running());
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
    // Free again: a full search on the thread, its photos on this thread.
    station_.finishPending();
    // Must be cleared before the second search starts, or its first move would wait like that of
    // the first search.
    station_.hang = false;
    ASSERT_TRUE(second.start());
    serveUntilEnded(second);
    EXPECT_FALSE(second.running());
    EXPECT_GT(photo_.photos.load(), 20);
    EXPECT_DOUBLE_EQ(station_.at(), 20.0);
    EXPECT_EQ(PhotoAveragingFrames, 2);
}

// ---- Photo information -------------------------------------------------------------------------

using PhotoInformation = Frame1;

TEST_F(PhotoInformation, SamplesTheFrameOfAPhotoImageOnly)
{
    GetPhotoFrameSettings()->frame1 = {0.25, 0.25, 0.75, 0.75};
    PHOTO_IMAGE image;
    // The largest level is (511 + 511) / 4 = 255, so the ramp fits a byte without wrapping.
    FillImage(image, 512, 512, [](int x, int y) -> unsigned char { return static_cast<unsigned char>((x + y) / 4); });
    // The frame is 128 .. 384 in both directions.
    EXPECT_DOUBLE_EQ(SamplePhotoInFrame(0, 0, &image), 64 / 255.0);
    // Halfway across the frame and at its top: x = 128 + 0.5 * 256 = 256 and y = 128, which gives
    // level 96, or 96 / 255.
    EXPECT_DOUBLE_EQ(SamplePhotoInFrame(0.5, 0, &image), (256 + 128) / 4 / 255.0);
    EXPECT_DOUBLE_EQ(SamplePhotoInFrame(1, 1, &image), 192 / 255.0);
    // Three frame widths in, x would be 128 + 3 * 256 = 896, beyond the 512 columns, and the
    // answer is 0.
    EXPECT_DOUBLE_EQ(SamplePhotoInFrame(3, 0, &image), 0.0);  // outside
    PHOTO photo;
    std::memcpy(photo.pixels.get(), image.getPixels(), PHOTO_BYTES);
    // The same pixels in a PHOTO give 0, because the sampler reads a PHOTO_IMAGE and nothing else.
    EXPECT_EQ(SamplePhotoInFrame(0.5, 0.5, &photo), 0.0);
    EXPECT_EQ(SamplePhotoInFrame(0.5, 0.5, nullptr), 0.0);
}

// The width is 512 * zoomX * (0.5 - 0.25), the height 256 * zoomY whatever the frame's height.
// Fractions are cut off: zoomX = 0.999 gives 127.87 and thus 127. Negative zooms give 0 and not a
// negative size.
TEST(PhotoInformationGraph, SizeFollowsTheZoomsAndTheFrame)
{
    const struct {
        double zoomX, zoomY;
        int width, height;
    } cases[] = {{2.0, 0.5, 256, 128}, {1.0, 1.0, 128, 256}, {-1.0, -0.5, 0, 0}, {0.999, 0.001, 127, 0}};
    const PHOTO_FRAME frame{0.25, 0.1, 0.5, 0.9};
    for (const auto& c : cases) {
        // Starting at -1 shows that a size of 0 was really written.
        int w = -1, h = -1;
        PhotoInformationGraphSize(c.zoomX, c.zoomY, frame, w, h);
        EXPECT_EQ(w, c.width) << c.zoomX;
        EXPECT_EQ(h, c.height) << c.zoomY;
    }
}

// ---- Frame reports -------------------------------------------------------------------------------

std::atomic<int64_t> gFakeCounter{0};
bool FakeCounter(int64_t* value)
{
    *value = gFakeCounter.load();
    return true;
}
// A million counts a second makes the fake counter run in microseconds, so 20000 is a frame of 20
// ms.
int64_t FakeFrequency() { return 1000000; }
uint32_t FakeTicks() { return 0; }

std::vector<PHOTO_FRAME_READOUTS> gReadouts;
void KeepReadouts(const PHOTO_FRAME_READOUTS& r, void*) { gReadouts.push_back(r); }

TEST(PhotoFrameReports, FromTheHundredthReportTheRateIsOverTheLastHundredFrames)
{
    SetEngineMainThread();
    CLOCK_SOURCE fake{&FakeCounter, &FakeFrequency, &FakeTicks};
    SetClockSource(&fake);
    gReadouts.clear();
    // No readout may arrive here, and the 250 readouts checked below begin with the first report
    // made after the sink is set.
    ReportPhotoFrame(1, 2);  // without a panel nothing is counted
    EXPECT_TRUE(gReadouts.empty());
    SetPhotoFrameSink(&KeepReadouts, nullptr);
    // A frame every 20 ms, then every 10 ms from the 150th on.
    int64_t t = 5000000;
    for (int i = 1; i <= 250; ++i) {
        t += i <= 150 ? 20000 : 10000;
        gFakeCounter = t;
        ReportPhotoFrame(i, -i);
    }
    // The sink and the clock are taken out before the first ASSERT, so a failed check cannot leave
    // them set. The clock source is a local variable and its pointer must not outlive the test.
    SetPhotoFrameSink(nullptr, nullptr);
    SetClockSource(nullptr);
    ASSERT_EQ(gReadouts.size(), 250u);
    // The step between neighbours is checked and not the first value, since the counter's starting
    // point depends on earlier reports.
    for (size_t i = 1; i < gReadouts.size(); ++i)
        EXPECT_EQ(gReadouts[i].counter, gReadouts[i - 1].counter + 1);
    EXPECT_EQ(gReadouts[9].value1, 10);
    EXPECT_EQ(gReadouts[9].value2, -10);
    // Reports 100 on: each against the report a hundred before.
    EXPECT_NEAR(gReadouts[120].rate100, 100 / 2.0, 1e-6);
    EXPECT_NEAR(gReadouts[120].rate, 50, 1e-6);
    // Index 249 is report 250, compared with report 150: a hundred frames of 10 ms take 1 second.
    EXPECT_NEAR(gReadouts[249].rate100, 100 / 1.0, 1e-6);
    EXPECT_NEAR(gReadouts[249].rate, 100, 1e-6);
    // Report 200 against report 100 spans 50 frames of 20 ms and 50 of 10 ms, 1.5 seconds in all.
    EXPECT_NEAR(gReadouts[199].rate100, 100 / 1.5, 1e-6);
}

// ---- Background correction -----------------------------------------------------------------------

void Background(PHOTO_IMAGE& image, int w, int h, double factor)
{
    // The pattern runs from 100 to 139. Even at factor 1.1 the brightest pixel rounds to 153, so
    // nothing overflows a byte, and no background pixel is 0, the level used for spoilt ones.
    ASSERT_TRUE(image.resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.getPixels()[static_cast<size_t>(y) * w + x] =
                static_cast<unsigned char>(std::floor(factor * (100 + (x * 3 + y * 5) % 40) + 0.5));
}

// Nothing is clipped: the rectangle must lie inside the image, or the write lands outside the
// pixels or in the next row.
void Cover(PHOTO_IMAGE& image, int x0, int y0, int w, int h, unsigned char level)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            image.getPixels()[static_cast<size_t>(y) * image.width + x] = level;
}

TEST(BackgroundCorrection, MatchingBackgroundsRebuildNothing)
{
    // An image brighter by a tenth everywhere has the same ratio in all its cells, so it must
    // count as matching just as an equal one does.
    for (double factor : {1.0, 1.1}) {
        PHOTO_IMAGE previous, fresh;
        Background(previous, 500, 500, 1.0);
        Background(fresh, 500, 500, factor);
        // The correction works in place on the fresh image, so its pixels are copied first for the
        // comparison.
        const std::vector<unsigned char> before(fresh.getPixels(), fresh.getPixels() + 500 * 500);
        double share = -1;
        EXPECT_EQ(CorrectBackground(share, &fresh, &previous), 1);
        EXPECT_EQ(share, 0.0) << factor;
        EXPECT_EQ(0, std::memcmp(before.data(), fresh.getPixels(), before.size())) << factor;
    }
}

TEST(BackgroundCorrection, ASpoiltCellIsRebuiltWithItsNeighbours)
{
    PHOTO_IMAGE previous, fresh;
    Background(previous, 500, 500, 1.0);
    Background(fresh, 500, 500, 1.1);
    Cover(fresh, 250, 250, 25, 25, 0);  // cell (10, 10) of 20 x 20
    double share = -1;
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    // The covered cell and its 8 neighbours are 9 of the 20 * 20 cells.
    EXPECT_DOUBLE_EQ(share, 9.0 / 400);
    // The covered cell comes back as the previous one times the ratio
    // around it; cells away from it keep their new pixels.
    const auto at = [](const PHOTO_IMAGE& i, int x, int y) {
        return i.getPixels()[static_cast<size_t>(y) * i.width + x];
    };
    // From 225 to 299 are the cells 9 to 11 in both directions, the whole rebuilt block; the step
    // of 7 takes several pixels from each cell. The tolerance of 1.01 allows for rounding in the
    // fresh and in the rebuilt pixels.
    for (int y = 225; y < 300; y += 7)
        for (int x = 225; x < 300; x += 7)
            EXPECT_NEAR(at(fresh, x, y), 1.1 * at(previous, x, y), 1.01) << x << "," << y;
    PHOTO_IMAGE untouched;
    Background(untouched, 500, 500, 1.1);
    EXPECT_EQ(at(fresh, 10, 10), at(untouched, 10, 10));
    // x = 320 is in column 12, two cells from the covered one and so just outside the rebuilt
    // block.
    EXPECT_EQ(at(fresh, 320, 250), at(untouched, 320, 250));
}

TEST(BackgroundCorrection, AnInvalidCornerCellRebuildsFourCells)
{
    PHOTO_IMAGE previous, fresh;
    Background(previous, 250, 250, 1.0);
    Background(fresh, 250, 250, 1.0);
    Cover(fresh, 0, 0, 25, 25, 0);
    double share = -1;
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    // A corner cell has 3 neighbours, so 4 of the 10 * 10 cells are rebuilt.
    EXPECT_DOUBLE_EQ(share, 4.0 / 100);
}

TEST(BackgroundCorrection, ImageSidesNotAMultipleOfTheCellMakeSmallerCells)
{
    // 30 x 30: cells of 25 x 25, 5 x 25, 25 x 5 and 5 x 5. A spoilt 5 x 5
    // corner makes its cell invalid, and every cell is its neighbour.
    PHOTO_IMAGE previous, fresh;
    Background(previous, 30, 30, 1.0);
    Background(fresh, 30, 30, 1.0);
    Cover(fresh, 25, 25, 5, 5, 0);
    double share = -1;
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    EXPECT_DOUBLE_EQ(share, 1.0);
    // The 5 x 5 cell alone: 4 of its 25 pixels spoilt is under 90 %.
    Background(fresh, 30, 30, 1.0);
    // The image is filled anew before each further case because the call before it changed the
    // pixels in place.
    Cover(fresh, 25, 25, 2, 2, 0);
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    EXPECT_DOUBLE_EQ(share, 1.0);
    // One pixel of 25 keeps 24 samples: at least round(22.5) = 23, valid.
    Background(fresh, 30, 30, 1.0);
    Cover(fresh, 25, 25, 1, 1, 0);
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    EXPECT_DOUBLE_EQ(share, 0.0);
}

TEST(BackgroundCorrection, ACellNeedsFiveHundredSixtyThreeSamples)
{
    // A full cell has 25 * 25 = 625 pixels, and 90 % of that is 562.5, rounded up to 563. So 62
    // spoilt pixels are the most a cell can bear.
    for (int spoilt : {62, 63}) {
        PHOTO_IMAGE previous, fresh;
        Background(previous, 100, 100, 1.0);
        Background(fresh, 100, 100, 1.0);
        for (int i = 0; i < spoilt; ++i)
            fresh.getPixels()[static_cast<size_t>(25 + i / 25) * 100 + 25 + i % 25] = 0;
        double share = -1;
        ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
        // 563 samples left: valid; 562: the cell and its 8 neighbours of 16.
        EXPECT_DOUBLE_EQ(share, spoilt == 62 ? 0.0 : 9.0 / 16) << spoilt;
    }
}

TEST(BackgroundCorrection, RebuiltPixelsStopAtWhite)
{
    // A dark corner cell that doubled raises the ratio of the bright cells
    // around the covered middle one above 255 / 240.
    PHOTO_IMAGE previous, fresh;
    ASSERT_TRUE(previous.resize(75, 75));
    ASSERT_TRUE(fresh.resize(75, 75));
    std::memset(previous.getPixels(), 240, 75 * 75);
    std::memset(fresh.getPixels(), 250, 75 * 75);
    Cover(previous, 0, 0, 25, 25, 100);
    // The corner's ratio is 200 / 100 = 2 against 250 / 240 elsewhere. The middle cell is invalid
    // itself, so its ratio is the mean of its 8 neighbours.
    Cover(fresh, 0, 0, 25, 25, 200);
    Cover(fresh, 25, 25, 25, 25, 0);
    double share = -1;
    ASSERT_EQ(CorrectBackground(share, &fresh, &previous), 1);
    // In 3 x 3 cells the middle one touches all the others, so the whole image is rebuilt.
    EXPECT_DOUBLE_EQ(share, 1.0);
    // (2 + 7 x 250 / 240) / 8 x 240 is about 279: white, not its low byte.
    for (int y = 25; y < 50; ++y)
        for (int x = 25; x < 50; ++x)
            ASSERT_EQ(fresh.getPixels()[y * 75 + x], 255) << x << "," << y;
}

TEST(BackgroundCorrection, RefusesImagesItCannotCompare)
{
    PHOTO_IMAGE empty, a, b;
    Background(a, 50, 50, 1.0);
    Background(b, 60, 50, 1.0);
    // An unusual start value, checked at the end: a refused call must leave the share as it was.
    double share = -7;
    // The two empty images have equal sizes, so the size comparison alone would not refuse them.
    EXPECT_EQ(CorrectBackground(share, &empty, &empty), 0);
    EXPECT_EQ(CorrectBackground(share, &a, &b), 0);
    EXPECT_EQ(CorrectBackground(share, &a, nullptr), 0);
    EXPECT_EQ(share, -7);
}

TEST(BackgroundCorrection, NeighbourRatioLeavesInvalidCellsOut)
{
    // 4 x 2 cells: the second of the top row invalid.
    const std::vector<double> ratios{1.0, -1.0, 1.2, 1.5, 1.1, 1.3, 1.4, 1.6};
    int flag = -1;
    // The ratios lie row by row and a negative one marks an invalid cell. Cell (0, 0) averages
    // itself and its valid neighbours 1.1 and 1.3; the -1 is neither added nor counted.
    EXPECT_DOUBLE_EQ(NeighbourCellRatio(0, 0, ratios, 4, 2, 9, flag), (1.0 + 1.1 + 1.3) / 3);
    EXPECT_EQ(flag, 0);
    // The neighbourhood of the lower right cell is cut to 2 x 2 by the grid's edge. All four cells
    // are valid, so the flag is 1, whereas one invalid cell was enough to make it 0 above.
    EXPECT_DOUBLE_EQ(NeighbourCellRatio(3, 1, ratios, 4, 2, 9, flag), (1.2 + 1.5 + 1.4 + 1.6) / 4);
    EXPECT_EQ(flag, 1);
    const std::vector<double> none{-1.0};
    // With no valid cell there is nothing to average, and the value passed in, 9, comes back
    // instead of a division by zero.
    EXPECT_DOUBLE_EQ(NeighbourCellRatio(0, 0, none, 1, 1, 9, flag), 9);
    EXPECT_EQ(flag, 0);
}

}  // namespace photo_sharpness_test
