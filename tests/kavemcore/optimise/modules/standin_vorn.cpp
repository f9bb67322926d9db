// A stand-in of the outside vorn library: it records the engine's calls,
// ends and releases, and answers each run true with no result object or
// false, as the test chose.

#include "standin_vorn.h"

#include "Marking/placement/GradeClassPlacement.h"
#include "optimise/OptimizerLibraries.h"
#include "Marking/placement/PlacementSpaces.h"
#include "appraise/VornStationObjects.h"
#include "standin_abandoned.h"

#include <cstring>

namespace {

// The library's own copies of the identifiers it answers.
constexpr GUID kInterfaceId = {0xDBEAF5AB, 0x6799, 0x47B3, {0x99, 0xDA, 0xF6, 0x93, 0x15, 0x8D, 0x4E, 0x7C}};
constexpr GUID kParameterBlockId = {0xD533459E, 0x850D, 0x439B, {0xB7, 0xEC, 0x95, 0x60, 0x52, 0x53, 0x1A, 0x5F}};
constexpr GUID kFinalPassId = {0x785847D1, 0x7623, 0x4FD8, {0x9D, 0xF1, 0x81, 0xB2, 0x94, 0x3C, 0x5C, 0xF4}};

StandInVornLog gLog;

// Ends and releases are only recorded, so a second one shows in the log
// rather than crashing: the library keeps what it hands out and deletes it
// when it is unloaded.
standin::Abandoned gVornKept;

// T is deduced as the concrete class, so Kept(new Vorn) stores a deleter for Vorn. It must be
// called before the pointer is converted to an interface.
template <class T>
T* Kept(T* object)
{
    gVornKept.keep(object, [](void* o) { delete static_cast<T*>(o); });
    return object;
}

void Call(char c)
{
    // One byte is held back, so the zeroed log always ends in a null: at most 255 of the 256
    // characters are used and later calls are dropped silently.
    if (gLog.callCount < static_cast<int>(sizeof gLog.calls) - 1)
        gLog.calls[gLog.callCount++] = c;
}

class Handle final : public IStationHandle {
public:
    // The letter tells apart handles that otherwise behave alike: 'e' is given to model handles,
    // 'h' to the body, points and mark handles.
    explicit Handle(char end) : end_(end) {}
    void End() override { Call(end_); }

private:
    char end_;
};

class RunObject final : public IVornRunObject {
public:
    explicit RunObject(IAdapterObject* forwarder) : forwarder_(forwarder) {}
    // The count is a constant, not a tally; Release logs a letter and deletes nothing, so the
    // object outlives any number of releases.
    int AddRef() override { return 2; }
    int Release() override
    {
        Call('r');
        return 0;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID& id, void** out) override
    {
        // Here out carries data in: *out must already point at a block of at least two doubles,
        // which are copied to the log. A null at either level gets -1.
        if (id == kFinalPassId && out && *out) {
            Call('F');
            const double* block = static_cast<const double*>(*out);
            gLog.finalStep = block[0];
            gLog.finalMinStep = block[1];
            return 0;
        }
        return -1;
    }
    bool setUp(void*) override
    {
        Call('U');
        void* found = reinterpret_cast<void*>(1);
        // Without a forwarder both logged answers keep their earlier values. For the unknown
        // identifier just the answer code is logged; the pointer in found is dropped.
        if (forwarder_) {
            gLog.unknownQuery = forwarder_->Query2(IID_StandInVornUnknown, &found);
            gLog.knownQuery = forwarder_->Query2(IID_StandInVornKnown, &gLog.knownPointer);
        }
        return true;
    }
    bool run(void* result, void*, void* value, void*) override
    {
        Call('X');
        // runCount counts stored values, not runs: a run with a null value, or one after the
        // sixteenth value, leaves an 'X' but no entry.
        if (gLog.runCount < 16 && value)
            gLog.runValues[gLog.runCount++] = *static_cast<const double*>(value);
        // Cleared whatever the answer is, so a caller that hears true still finds a null result
        // object.
        if (result)
            *static_cast<IVornStationResult**>(result) = nullptr;
        // With noResultObject 1 the run answers true, with 0 it answers false.
        return gLog.noResultObject != 0;
    }

private:
    IAdapterObject* forwarder_;
};

class Problem final : public IVornProblem {
public:
    int AddRef() override { return 2; }
    int Release() override
    {
        Call('q');
        return 0;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    bool makeRun(IVornRunObject** out, IAdapterObject* forwarder) override
    {
        // The run stores the forwarder's bare pointer and takes no reference, so the forwarder
        // must live until setUp has used it.
        Call('N');
        *out = Kept(new RunObject(forwarder));
        return true;
    }
};

class Vorn final : public IVorn {
public:
    int AddRef() override { return 2; }
    int Release() override
    {
        Call('v');
        return 0;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    IStationHandle* modelHandle(const POLYHEDRON*) override
    {
        Call('m');
        return Kept(new Handle('e'));
    }
    IStationHandle* bodyHandle(const POLYHEDRON*) override
    {
        Call('b');
        return Kept(new Handle('h'));
    }
    IStationHandle* pointsHandle(const DEVORU*, int) override
    {
        Call('p');
        return Kept(new Handle('h'));
    }
    IStationHandle* markHandle(const BodyMark*, int32_t, int32_t) override
    {
        Call('k');
        return Kept(new Handle('h'));
    }
    bool makeProblem(IVornProblem** out, IStationHandle*, IHandleList*, int) override
    {
        Call('B');
        *out = Kept(new Problem);
        return true;
    }
};

class Station final : public IOptimiserStation {
public:
    int AddRef() override { return 2; }
    int Release() override { return 1; }
    bool Query(const GUID&, void**) override { return false; }
    void Reserved3() override {}
    // The meaning of object depends on the identifier: the log and the interface are written
    // through it, the parameter block is read through it. 0 means handled, -1 unknown.
    int Exchange(const GUID& iid, void* object) override
    {
        // Leaves no letter in calls, so a test can fetch the log without disturbing the recorded
        // order.
        if (iid == IID_StandInVornLog) {
            *static_cast<void**>(object) = &gLog;
            return 0;
        }
        if (iid == kParameterBlockId) {
            // Keeps the address alone; the block's contents are not copied.
            gLog.parameterBlock = *static_cast<void**>(object);
            return 0;
        }
        if (iid == kInterfaceId) {
            // Each request makes another Vorn and logs another 'I', so repeated binding shows in
            // the log.
            Call('I');
            *static_cast<void**>(object) = static_cast<IVorn*>(Kept(new Vorn));
            return 0;
        }
        return -1;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* MakeStation()
{
    // One station per loaded library, made on the first call and kept until the end; its Release
    // answers 1 and frees nothing.
    static Station station;
    return static_cast<IOptimiserStation*>(&station);
}
