#pragma once
// The outside optimiser libraries, loaded by file name from the program's
// folder, and the once-per-run report bits of the optimisers.

#include "KavemApi.h"
#include "optimise/PomarelInterfaces.h"

#include <atomic>
#include <cstdint>

// Report bits of OptimizerNoticeFlags; the marking run clears the word.
enum : uint32_t {
    NOTICE_POMAREL_LIBRARY_MISSING = 0x01,
    NOTICE_POMAREL2_REFUSED = 0x10,
    NOTICE_POMAREL3_REFUSED = 0x20,
};
KAVEM_API extern std::atomic<uint32_t> OptimizerNoticeFlags;
// Sets bit; true only for the caller that found it clear (any thread), so
// each message prints once.
KAVEM_API bool FirstOptimizerNotice(uint32_t bit);

inline constexpr const char* POMAREL_LIBRARY = "Pomarel.so";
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
