/*
 * Reads engine-wide values from the settings globals on every call, and keeps two replaceable
 * routines in atomics. A setter stores a routine; the matching run function loads it and calls it
 * unless it is null. The camera routine is moved to the main thread, while the zoom routine runs
 * on the caller's thread.
 */
#include "mainlib/StationState.h"
#include "glue_vc/HookTable.h"

#include "C/Thread/ThreadPool.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<STATION_HOOK> gCameraPreparation{nullptr};
std::atomic<STATION_HOOK> gZoomStateUpdate{nullptr};

// The thread pools below the station size themselves by its setting.
[[maybe_unused]] const bool gThreadCountInstalled = (SetThreadCountFunction(&GetThreadCount), true);

void RunHook(void* routine)
{
    reinterpret_cast<STATION_HOOK>(routine)();
}

}  // namespace

int GetThreadCount()
{
    return RegistryProcessors > 0 ? RegistryProcessors : GetProcessorCount();
}

void GetCameraPixelSize(double* size, double* ratio)
{
    const double dx = RegistryImageX;
    if (size)
        *size = dx;
    if (ratio)
        *ratio = std::fabs(dx) > 1e-6 ? RegistryImageY / dx : 1.0;
}

void PrepareCamera()
{
    // Loaded once, so that a setter on another thread cannot turn the tested pointer null before
    // the call.
    const STATION_HOOK routine = gCameraPreparation.load();
    if (!routine)
        return;
    if (IsMainThread())
        routine();
    else
        RunOnMainThread(RunHook, reinterpret_cast<void*>(routine));
}

void UpdateZoomState()
{
    if (const STATION_HOOK routine = gZoomStateUpdate.load())
        routine();
}

void SetCameraPreparation(STATION_HOOK routine)
{
    gCameraPreparation.store(routine);
}

const HookEntry kHookCameraPreparation("CameraPreparation", [] { return gCameraPreparation.load() != nullptr; });

void SetZoomStateUpdate(STATION_HOOK routine)
{
    gZoomStateUpdate.store(routine);
}

int GetDistinctColor(int i)
{
    // Adding 6 keeps negative i in range: -1 gives (-1 + 6) % 6 = 5, so entry 8.
    const int entry = 3 + ((i % 6) + 6) % 6;
    return PaletteIndexOfColor(RegistryModelColors + 4 * entry);
}
