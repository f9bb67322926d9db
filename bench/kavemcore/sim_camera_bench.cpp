// The simulated camera's photos of a standing cylinder (512 x 512, four
// sub-rows with refined edges), plain and under the lights with the
// camera's exposure, and the width measurer over 400 cached photos at 10
// rows, in photos per second; 200 frames through 1, 2 and 3 pass-through
// processing levels, camera-triggered and ordinary, in frames per second
// (the difference is the queue hand-off and the buffer reuse); no outside
// peer.
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoImage.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "scan/ContourStation.h"
#include "scan/PhotoProcessing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kSimCameraBenchPlain[] = "Cylinder= 6 4\nZoom= 16\nNoise= 2 5\n";
// The same lit by the rear and front lights, the exposure from the camera.
constexpr char kSimCameraBenchLit[] = "Lit= 1\nCylinder= 6 4\nZoom= 16\nNoise= 2 5\nGain= 60\nShutter= -5\n";

// Loads the simulated station with these camera keys (again only when
// they change), its motors fast.
bool SimCameraBenchStation(const char* photo = kSimCameraBenchPlain)
{
    static std::string loadedWith;
    if (loadedWith == photo)
        return GetPhotoDevice() != nullptr;
    static const bool once = [] {
        ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 0);
        RegisterRunOnMainThreadHandler();
        InitPhotoDevices();
        InstallStationDrivers();
        return true;
    }();
    (void)once;
    const std::string file = (std::filesystem::temp_directory_path() / "sim_camera_bench_Drivers.ini").string();
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fprintf(f,
                     "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nSpeed= 1000000\nLightSwitch= 0\n"
                     "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nEndData\nEndDevice\n"
                     "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n%sEndData\nEndDevice\n",
                     photo);
        std::fclose(f);
    }
    std::string path = file;
    char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
    FreePhotoDevices();
    InitPhotoDevices();
    LoadDeviceCommand(3, argv);
    std::filesystem::remove(file);
    loadedWith = photo;
    return GetPhotoDevice() != nullptr;
}

// Times photos of the current camera.
void SimCameraBenchPhotos(benchmark::State& state)
{
    PHOTO_IMAGE image;
    image.resize(PHOTO_SIDE, PHOTO_SIDE);
    for (auto _ : state)
        if (TakePhoto(&image, GetPhotoDevice(), 0) != PHOTO_TAKEN) {
            state.SkipWithError("no photo");
            return;
        }
    state.SetItemsProcessed(state.iterations());
}

void BM_SimCameraPhoto(benchmark::State& state)
{
    if (!SimCameraBenchStation()) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    SimCameraBenchPhotos(state);
}
BENCHMARK(BM_SimCameraPhoto)->Unit(benchmark::kMillisecond);

void BM_WidthMeasurerCached(benchmark::State& state)
{
    if (!SimCameraBenchStation()) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    // Few enough that filling the cache (a photo each) stays within the
    // runner's bound of a row.
    constexpr int kPhotos = 100;
    std::vector<MotorTargetList> turns(kPhotos);
    for (int i = 0; i < kPhotos; ++i)
        turns[i].add(1, 0.9 * i);
    auto* measurer = new PHOTO_WIDTH_MEASURER(MakeCachedPhotoStation(turns.data(), kPhotos), 110);
    double rows[10], out[20];
    for (int k = 0; k < 10; ++k)
        rows[k] = 110 + 14 * k;
    for (int i = 0; i < kPhotos; ++i)  // the cache filled outside the timing
        measurer->measure(out, rows, 10, i, 0, 0);
    for (auto _ : state)
        for (int i = 0; i < kPhotos; ++i)
            benchmark::DoNotOptimize(measurer->measure(out, rows, 10, i, 0, 0));
    state.SetItemsProcessed(state.iterations() * kPhotos);
    measurer->destroy();
}
BENCHMARK(BM_WidthMeasurerCached)->Unit(benchmark::kMillisecond);

// Photos under the lights: rear at 90, front at 20, the exposure applied.
void BM_SimCameraLitPhoto(benchmark::State& state)
{
    if (!SimCameraBenchStation(kSimCameraBenchLit)) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    const ENGINE_ITEM lights[3] = {{1, 256 + 90}, {2, 256 + 20}, {3, 0}};
    if (!EngineSetValueSync(lights, 3)) {
        state.SkipWithError("the lights could not be set");
        return;
    }
    SimCameraBenchPhotos(state);
}
BENCHMARK(BM_SimCameraLitPhoto)->Unit(benchmark::kMillisecond);

// The same camera, triggered by the motors.
constexpr char kSimCameraBenchTriggered[] = "Cylinder= 6 4\nZoom= 16\nNoise= 2 5\nTrigger= 1\n";
constexpr int kProcessingFrames = 200;

class PassThroughLevel final : public PHOTO_PROCESSOR {
public:
    void process(PHOTO_FRAME_RECORD*) override {}
};

// Turns while the loop has work, ten at most: the motor queue and the
// marshalled calls served.
int SimCameraBenchOneTurn(unsigned long, void* context)
{
    auto* left = static_cast<int*>(context);
    bool work = false;
    for (int i = 0; i < WAKEUP_EVENT_COUNT; ++i)
        if (i != WAKE_MARSHALLED_CALL && WAKEUP_EVENTS[i].GetState())
            work = true;
    return (*left)-- <= 0 || !work ? 1 : 0;
}

// Runs the processing on a worker while this thread serves the loop.
void SimCameraBenchRun(PHOTO_PROCESSING* processing)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        processing->run(nullptr);
        done = true;
    });
    while (!done) {
        int left = 10;
        Kavem::MessageLoop::setHostInput(-1, &SimCameraBenchOneTurn, &left);
        Kavem::MessageLoop::runOnce();
        RunMarshalledCall();
    }
    worker.join();
    Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
}

// 200 frames of motor 1 over half a turn through state.range(0) levels.
void SimCameraBenchProcessing(benchmark::State& state, bool triggered)
{
    if (!SimCameraBenchStation(triggered ? kSimCameraBenchTriggered : kSimCameraBenchPlain)) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    SetEngineMainThread();  // this thread serves the loop the moves complete on
    PHOTO_CONTEXT* pool = CreatePhotoContext(16);
    if (!pool) {
        state.SkipWithError("no image pool");
        return;
    }
    std::vector<PassThroughLevel> levels(state.range(0));
    // The rate line of each triggered run stays out of the report.
    const PRINT_FUNCTION print = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    for (auto _ : state) {
        PHOTO_PROCESSING* processing = CreatePhotoSeriesProcessing(pool, 1, kProcessingFrames, 0, 0.9);
        if (triggered != (dynamic_cast<PHOTO_HW_PROCESSING*>(processing) != nullptr)) {
            delete processing;
            state.SkipWithError("the camera's trigger was not as asked");
            break;
        }
        for (PassThroughLevel& level : levels)
            processing->addLevel(&level);
        SimCameraBenchRun(processing);
        delete processing;
    }
    SetPrintFunction(print);
    state.SetItemsProcessed(state.iterations() * kProcessingFrames);
    FreePhotoContext(pool);
}

void BM_PhotoProcessingTriggered(benchmark::State& state) { SimCameraBenchProcessing(state, true); }
BENCHMARK(BM_PhotoProcessingTriggered)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoProcessingOrdinary(benchmark::State& state) { SimCameraBenchProcessing(state, false); }
BENCHMARK(BM_PhotoProcessingOrdinary)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
