// The photo step's capture on simulated 1024 x 1024 frames: a holder
// motor whose moves end at a fixed rate and a camera that draws the
// stone's silhouette, 48 frames per sweep. Counters: the frames per
// second reached, the most frames queued ahead of the contour worker (its
// largest lag, at most 8) and how often the capture waited for a free
// buffer with all 8 taken.

#include "Device/EngineDevice.h"
#include "Marking/process/PhotoProcess.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/contours/ContourList.h"
#include "document/Contour.h"
#include "glue_vc/PtrArray.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Moves end 1 / rate seconds after they start.
class BenchHolderMotor : public ENGINE_SYSTEM {
public:
    bool motorExists(int motor) override { return motor == 1; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    bool position(int motor, double* degrees) override
    {
        *degrees = motor == 1 ? angle.load() : 0;
        return motor == 1;
    }
    // Calls start at once on the caller's thread, and done later from a detached thread; the
    // return value only says that the move has begun. At rate 100 a move lasts 10 ms. The thread
    // keeps a pointer to this motor, which therefore must outlive any pending move.
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK done,
              void* data) override
    {
        if (start)
            start(data);
        const double to = count > 0 ? targets[0].position : 0;
        const double seconds = 1.0 / rate;
        std::thread([this, to, seconds, done, data] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            // Set before done is called, so a callback that reads the position or takes a frame
            // sees the new angle. The angle is atomic because this thread writes it while others
            // may read it.
            angle = to;
            done(data);
        }).detach();
        return true;
    }
    double rate = 100;
    std::atomic<double> angle{0};
};

class BenchCameraValues : public PHOTO_CAMERA {
public:
    // The count is a dummy: this object is a member of the camera, so it must not be deleted
    // through its references.
    int addRef() override { return 1; }
    int release() override { return 1; }
    int getValue(uint32_t, int, void*) override { return 1; }
    int setValue(uint32_t, int, const void*) override { return 0; }
};

// A dark ellipse on a grey background, wider as the holder turns.
class BenchCamera : public PHOTO_DRIVER {
public:
    void release() override {}
    PHOTO_CAMERA* getCamera() override { return &values_; }
    int frameSize(int size) override { return size; }
    // Draws from the motor's current angle, so motor has to be set before the first frame. At
    // width 1024 the half-width runs from 307.2 at 0 degrees to 204.8 at 90, and the half-height
    // is 256 at height 1024.
    int capture(unsigned char* pixels, int w, int h, int, int, int, int, int, int, int) override
    {
        const double t = motor->angle.load() * 3.14159265358979323846 / 180;
        const double a = w * (0.2 + 0.1 * std::fabs(std::cos(t))), b = h * 0.25;
        for (int y = 0; y < h; ++y) {
            const double v = (y + 0.5 - h / 2.0) / b;
            // Rows above or below the ellipse get -1, which no absolute distance can reach, so
            // they come out entirely grey.
            const double half = v * v < 1 ? a * std::sqrt(1 - v * v) : -1;
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = std::fabs(x + 0.5 - w / 2.0) <= half ? 40 : 180;
        }
        return 1;
    }
    int captureDirect(unsigned char* p, int w, int h, int x, int y, int pw, int ph, int ox, int oy) override
    {
        return capture(p, w, h, x, y, pw, ph, ox, oy, 8);
    }
    BenchHolderMotor* motor = nullptr;

private:
    BenchCameraValues values_;
};

// Both have static storage because the engine and the detached motor threads hold their addresses
// beyond any single benchmark run.
BenchHolderMotor gBenchMotor;
BenchCamera gBenchCamera;

PHOTO_DRIVER* MakeBenchCamera(HashTable*)
{
    return &gBenchCamera;
}

void SetUpBenchStation()
{
    // The benchmark function is entered again for each rate and possibly for trial runs, while the
    // registrations below are meant to happen once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Marks the calling thread as the engine's main thread; the same thread later runs the
    // marshalled calls in the benchmark loop.
    SetEngineMainThread();
    RegisterRunOnMainThreadHandler();
    gBenchCamera.motor = &gBenchMotor;
    SetEngineSystem(&gBenchMotor);
    // The name has to match the Version entry written below, and the driver is registered before
    // the block that names it is loaded.
    RegisterPhotoDriver("BenchCam", &MakeBenchCamera);
    InitPhotoDevices();
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/photo_capture_bench.ini";
    // The loader reads its settings from an open FILE, so the block is written to a temporary
    // file, read back and removed. The loader may allocate buffer, which is released here.
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs("BeginData\nVersion= BenchCam\nEndData\n", f);
        std::fclose(f);
    }
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char* buffer = nullptr;
        int capacity = 0;
        LoadPhotoDeviceBlock(buffer, capacity, f);
        delete[] buffer;
        std::fclose(f);
    }
    std::remove(path.c_str());
    PhotoFrameNotifier frames(0);
    frames.attach();
    frames.setCaptureSize(1024, 1024);
    frames.setCaptureMode(5);
}

void BM_PhotoCapture1024(benchmark::State& state)
{
    SetUpBenchStation();
    gBenchMotor.rate = static_cast<double>(state.range(0));
    double fps = 0, lag = 0, waits = 0;
    int runs = 0;
    for (auto _ : state) {
        PhotoParameters p;
        p.frameCount = 48;
        p.sweepAngle = 360;
        PhotoProcess process(p);
        HashTable context;
        context.useStringKeys();
        ProcessController in, out;
        process.setController(&in);
        process.setEnvironment(&context);
        in.setParent(&out);
        // The input is closed before the run because nothing will be fed to this step. What it
        // posts goes to out, the parent, and is collected there after the sweep.
        in.closeInput();
        if (process.isReady() != 1) {
            state.SkipWithError("the photo step did not initialise");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        std::atomic<bool> done{false};
        // The step runs on its own thread so that this one is free to serve calls marshalled to
        // the main thread. Joining straight away would leave such calls unserved and could hang
        // both threads, so the join comes after done is set.
        std::thread worker([&] {
            while (!process.step()) {
            }
            done = true;
        });
        while (!done)
            RunMarshalledCall();
        worker.join();
        // Wall-clock time, since much of a sweep is spent sleeping in the motor and CPU time would
        // miss it.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        fps += process.framesTaken() / seconds;
        lag += process.largestQueue();
        waits += process.bufferWaits();
        ++runs;
        state.PauseTiming();
        // Frees what the sweep posted, with the timer paused, so that objects do not pile up from
        // one pass to the next.
        if (PtrArray* posted = out.inputs())
            for (int i = 0; i < posted->getCount(); ++i)
                delete static_cast<OBJECT*>(posted->get(i));
        CONTOUR* listed[64];
        const int n = ListedContours(listed, 64);
        // The count returned may exceed the array's size, hence the second bound; 64 leaves room
        // for the 48 frames of a sweep.
        for (int i = 0; i < n && i < 64; ++i)
            delete listed[i];
        state.ResumeTiming();
    }
    if (runs > 0) {
        state.counters["frames_per_s"] = fps / runs;
        state.counters["largest_lag"] = lag / runs;
        state.counters["full_buffer_waits"] = waits / runs;
    }
}
// The argument is the motor's rate: moves take 40, 10 and 2.5 ms. The faster the moves, the more
// the capture and the contour worker determine the frame rate.
BENCHMARK(BM_PhotoCapture1024)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
