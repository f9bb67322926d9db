#pragma once
// The outside optimiser libraries, loaded by file name from the program's
// folder, and the once-per-run report bits of the optimisers.

#include "KavemApi.h"
#include "glue_vc/Fault.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PomarelInterfaces.h"

#include <atomic>
#include <cstdint>

// Report bits of OptimizerNoticeFlags; the marking run clears the word.
enum : uint32_t {
    NOTICE_POMAREL_LIBRARY_MISSING = 0x01,
    NOTICE_SURFACE_LIBRARY_MISSING = 0x02,
    NOTICE_POMAREL2_HOLDER_FAILED = 0x04,
    NOTICE_OPTIMIZATION_SET_FAILED = 0x08,
    NOTICE_POMAREL2_REFUSED = 0x10,
    NOTICE_POMAREL3_REFUSED = 0x20,
    NOTICE_TRIANGULATION_PROBLEM = 0x40,
    NOTICE_PLACEMENT_SEARCH_MISSING = 0x80,
    NOTICE_PLACEMENT_SOLVER_MISSING = 0x100,
    NOTICE_SOLVER_RUNS_MISSING = 0x200,
};
KAVEM_API extern std::atomic<uint32_t> OptimizerNoticeFlags;
// Sets bit; true only for the caller that found it clear (any thread), so
// each message prints once.
KAVEM_API bool FirstOptimizerNotice(uint32_t bit);

inline constexpr const char* POMAREL_LIBRARY = "Pomarel.so";
inline constexpr const char* POMAREL3_LIBRARY = "Pomarel3.so";
inline constexpr const char* POMAREL_RESERVED_LIBRARY = "PomarelReserved.so";
inline constexpr const char* SURFACE_LIBRARY = "Soventa.so";  // surface inside and distance tests
inline constexpr const char* VORN_LIBRARY = "Vorn.so";
inline constexpr const char* OMBREL_LIBRARY = "Ombrel.so";  // local optimisation
inline constexpr const char* CORVANE_LIBRARY = "Corvane.so";
inline constexpr const char* CORVANE_RESERVED_LIBRARY = "CorvaneReserved.so";

// The pomarel library's station: slot 2 hands out the store and IPomarel.
struct IPomarelStation {
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    virtual bool Query(const GUID& iid, void** out) = 0;
};

// The placement calculators' station: slot 4 answers 0 when it gives iid.
struct ICorvaneStation {
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual int QueryInterface(const GUID& iid, void** out) = 0;
};

// A station in full, as the optimiser registry uses it: references in
// slots 0 and 1, the query of slot 2, and slot 4, which answers 0 when it
// gives an interface or takes an engine object (*object holds it).
struct IOptimiserStation {
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual bool Query(const GUID& iid, void** out) = 0;
    virtual void Reserved3() = 0;
    virtual int Exchange(const GUID& iid, void* object) = 0;
};

struct DllModule;
// Loads fileName from the program folder and calls its "MakeStation" once,
// guarded. The station with the library in *library (the caller's), or
// null with nothing kept loaded.
KAVEM_API void* MakeLibraryStation(const char* fileName, DllModule** library);

// The surface library's station (slot 2 Query, as the pomarel station):
// gives ISurfaceInside, ISurfaceDistance and the optimisation debugger.
inline constexpr GUID IID_ISurfaceInside = {0xE8F3D6BB, 0x2361, 0x440D, {0x93, 0xDE, 0xE4, 0xF9, 0xE1, 0x05, 0xDA, 0x96}};
inline constexpr GUID IID_ISurfaceDistance = {0xD55962A8, 0x68BD, 0x4BB6, {0x9D, 0x2F, 0x52, 0x36, 0x9B, 0x51, 0xBC, 0x95}};

// The station of the library fileName (one of the names above): its
// "MakeStation" is called once and the library and station kept for the
// rest of the run. Null when the file, the entry or the station is missing
// (nothing printed, nothing kept: the next call tries again) or when the
// entry fails. Any thread.
KAVEM_API void* LoadOptimizerStation(const char* fileName);
inline IPomarelStation* PomarelStation()
{
    return static_cast<IPomarelStation*>(LoadOptimizerStation(POMAREL_LIBRARY));
}

// Runs a call into an outside library: an exception or a processor fault
// is reported as "Error in external code: <what>" and answers false.
template <class F> bool GuardedOutsideCall(F&& call, const char* what)
{
    try {
        CallGuarded(call);
        return true;
    } catch (...) {
        error_printf("Error in external code: %s\n", what);
    }
    return false;
}

inline IPomarelStation* SurfaceStation()
{
    return static_cast<IPomarelStation*>(LoadOptimizerStation(SURFACE_LIBRARY));
}

// The surface station, or null; without one the first call since the word
// was cleared prints "File <Soventa.so> for optimization algorithms could
// not found. Please contact to your distributor.\n" (bit
// NOTICE_SURFACE_LIBRARY_MISSING). Asked whenever distances by the outside
// module are wanted.
KAVEM_API IPomarelStation* SurfaceStationOrNotice();
