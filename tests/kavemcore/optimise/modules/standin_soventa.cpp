// An outside surface library for the tests: inside, distance and debugger
// objects that answer, throw or fault as the log's modes say, and count
// every call made to them.

#include "optimise/OptimizerLibraries.h"
#include "optimise/SurfaceGuards.h"
#include "standin_abandoned.h"
#include "standin_soventa.h"

#include <cstring>
#include <stdexcept>

namespace {

// One log is shared by the objects and the station. It has static storage, so it starts zeroed:
// nothing offered, both modes SOVENTA_ANSWERS.
StandInSurfaceLog surfaceLog;

standin::Abandoned abandoned;

// A faulting object is kept for the library's end: its caller never frees it.
template <class Object> void Misbehave(int mode, Object* self)
{
    // With any other mode both tests fall through and the caller goes on to its normal answer.
    if (mode == SOVENTA_THROWS)
        throw std::runtime_error("stand-in failure");
    if (mode == SOVENTA_FAULTS) {
        // The object must be kept before the write below, because nothing after the fault runs.
        // The lambda restores the concrete type that the void pointer has lost.
        abandoned.keep(self, [](void* object) { delete static_cast<Object*>(object); });
        // Volatile keeps the compiler from dropping a write whose result nobody reads.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
}

class StandInInside final : public ISurfaceInside {
public:
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON* model) override { surfaceLog.lastModel = model; }
    void SetBound(double) override {}
    bool Inside(bool* out, const DEVORU*, int) override
    {
        // Counted before Misbehave, so a call that throws or faults still shows in the log; in
        // that case *out stays unwritten.
        ++surfaceLog.insideCalls;
        Misbehave(mode_, this);
        *out = true;
        return true;
    }
    bool Outside(bool* out, const DEVORU*, int) override
    {
        ++surfaceLog.insideCalls;
        Misbehave(mode_, this);
        *out = true;
        return true;
    }
    void Free() override
    {
        ++surfaceLog.insideFrees;
        // Forgotten before the delete, so an object that misbehaved and was freed after all is not
        // deleted again at the library's end.
        abandoned.forget(this);
        delete this;
    }

private:
    // Copied when the object is made: changing the log's mode later affects new objects, not this
    // one.
    int mode_ = surfaceLog.insideMode;
};

class StandInDistance final : public ISurfaceDistance {
public:
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON* model) override
    {
        ++surfaceLog.distanceModels;
        surfaceLog.lastModel = model;
    }
    bool Distance(double* out, const DEVORU* points, int count) override
    {
        ++surfaceLog.distanceCalls;
        Misbehave(mode_, this);
        // Points with x 1.5 and -2 give 1.5 and -2; a count of 0 writes nothing and still answers
        // true.
        for (int i = 0; i < count; ++i)
            out[i] = points[i].x;
        return true;
    }
    void Free() override
    {
        ++surfaceLog.distanceFrees;
        abandoned.forget(this);
        delete this;
    }

private:
    int mode_ = surfaceLog.distanceMode;
};

class Debugger final : public IOptimizationDebugger {
public:
    int GetInterfaceVersion() override { return STANDIN_DEBUGGER_VERSION; }
    bool ErrorDistance(char* message, bool, const double*, int, ISurfaceDistance*, const DEVORU*, int) override
    {
        ++surfaceLog.debuggerCalls;
        // Writes nine bytes with the terminator, so the caller's buffer must hold that many; the
        // text is set although the answer is false.
        std::strcpy(message, "stand-in");
        return false;
    }
    bool ErrorInside(char*, bool, const bool*, int, ISurfaceInside*, const DEVORU*, int) override { return false; }
    bool ErrorOutside(char*, bool, const bool*, int, ISurfaceInside*, const DEVORU*, int) override { return false; }
    void Free() override
    {
        ++surfaceLog.debuggerFrees;
        delete this;
    }
};

struct Station final : IPomarelStation {
    void Reserved0() override {}
    void Reserved1() override {}
    bool Query(const GUID& iid, void** out) override
    {
        // Answered before the offered test, since a test has to reach the log to set offered at
        // all.
        if (iid == IID_StandInSurfaceLog) {
            *out = &surfaceLog;
            return true;
        }
        if (!surfaceLog.offered)
            return false;
        if (iid == IID_ISurfaceInside) {
            // The cast to the interface comes before the conversion to void*, so the caller's cast
            // back to that interface gives the right pointer.
            ++surfaceLog.insidesMade;
            *out = static_cast<ISurfaceInside*>(new StandInInside);
            return true;
        }
        if (iid == IID_ISurfaceDistance) {
            ++surfaceLog.distancesMade;
            *out = static_cast<ISurfaceDistance*>(new StandInDistance);
            return true;
        }
        // When withheld, the request drops to the final false, while the other two interfaces are
        // still given.
        if (iid == IID_IOptimizationDebugger && !surfaceLog.withholdDebugger) {
            ++surfaceLog.debuggersMade;
            *out = static_cast<IOptimizationDebugger*>(new Debugger);
            return true;
        }
        return false;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* MakeStation()
{
    // Made on the first call; later calls return the same address, and the caller does not own it.
    static Station station;
    return static_cast<IPomarelStation*>(&station);
}
