/*
 * Hands out one station per library file name from a list behind a mutex, loading the library on
 * the first request and answering later ones from the list. A library stays loaded only together
 * with a station; any failure on the way unloads it again. Separately, a shared atomic word of
 * report bits lets a message about a missing library print once until its bit is cleared.
 */
#include "optimise/OptimizerLibraries.h"

#include "glue_vc/Fault.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"

#include <mutex>
#include <string>
#include <vector>

std::atomic<uint32_t> OptimizerNoticeFlags{0};

bool FirstOptimizerNotice(uint32_t bit)
{
    // fetch_or returns the word as it was before: with 0x01 set, bit 0x02 gives 0x01 & 0x02 = 0,
    // so true; the next call sees 0x03 and answers false.
    return (OptimizerNoticeFlags.fetch_or(bit, std::memory_order_acq_rel) & bit) == 0;
}

namespace {

struct LoadedStation {
    std::string name;
    DllModule* library;  // kept loaded for the rest of the run
    void* station;
};

std::mutex& StationLock()
{
    // Allocated and never deleted, so the lock outlives static destruction and late callers can
    // still take it.
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<LoadedStation>& Stations()
{
    static auto* stations = new std::vector<LoadedStation>;
    return *stations;
}

}  // namespace

void* MakeLibraryStation(const char* fileName, DllModule** library)
{
    *library = fileName ? LoadModule(fileName) : nullptr;
    if (!*library)
        return nullptr;
    auto make = reinterpret_cast<OptimizerStationMaker>(GetModuleProc(*library, OPTIMIZER_STATION_ENTRY));
    void* station = nullptr;
    if (make) {
        try {
            CallGuarded([&] { station = make(); });
        } catch (...) {
            error_printf("Error in external code: %s of %s\n", OPTIMIZER_STATION_ENTRY, fileName);
            station = nullptr;
        }
    }
    // Reached alike by a missing entry, one that failed and one that returned null.
    if (!station) {
        FreeModule(*library);
        *library = nullptr;
    }
    return station;
}

void* LoadOptimizerStation(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // Held across the load as well, so two threads asking for the same new file cannot both call
    // its entry.
    std::lock_guard<std::mutex> hold(StationLock());
    for (const LoadedStation& loaded : Stations())
        if (loaded.name == fileName)
            return loaded.station;
    DllModule* library = nullptr;
    void* station = MakeLibraryStation(fileName, &library);
    if (!station)
        return nullptr;
    // Only a success is recorded; after a failure the next call loads the file afresh.
    Stations().push_back({fileName, library, station});
    return station;
}

IPomarelStation* SurfaceStationOrNotice()
{
    IPomarelStation* station = SurfaceStation();
    // The engine's own tests follow: a note, not an error.
    if (!station && FirstOptimizerNotice(NOTICE_SURFACE_LIBRARY_MISSING))
        message_printf("File <%s> for optimization algorithms could not found. Please contact to your distributor.\n",
                     SURFACE_LIBRARY);
    return station;
}
