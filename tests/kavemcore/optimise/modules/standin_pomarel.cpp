// An outside pomarel library for the tests: its station hands out sets
// whose pomarel objects answer, throw or fault as the asked identifier
// says, and counts every call made to them.

#include "optimise/GuardedPomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "Marking/placement/PlacementSpaces.h"
#include "standin_abandoned.h"
#include "standin_pomarel.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Serves pomarel objects that answer, throw or fault on request, so the engine's guards around
// outside code can be tried. The wish travels in the last byte of the identifier or in the store
// log's setMode; the set passes it to each object it makes, and the shared Behaviour acts on it.
// Calls are counted before they fail, so the counters hold for failing runs too. Objects that are
// about to fault are first handed to the abandoned list, since nobody will free them afterwards.
StandInCounters counters;

using standin::Abandoned;

// Its destroy functions delete directly and do not go through Free, so ending the leftovers
// changes no counter and throws nothing by mode.
Abandoned abandoned;

// Fails only if mode asks for it at this place; otherwise it returns false, which the callers
// ignore. The int and the fault belong to searches alone, while the other modes are compared with
// where directly.
bool Fail(int mode, int where)
{
    // An int is not a std::exception, so a handler for that type alone does not catch it.
    if (mode == STANDIN_THROWS_INT && where == STANDIN_THROWS_POMAREL)
        throw 7;
    if (mode == where)
        throw std::runtime_error("stand-in failure");
    if (mode == STANDIN_FAULTS && where == STANDIN_THROWS_POMAREL) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    return false;
}

bool Answer(double* result, double bound)
{
    // Only a factor above the bound counts as an answer. A bound equal to STANDIN_FACTOR gives
    // false and leaves the result untouched.
    if (bound >= STANDIN_FACTOR)
        return false;
    *result = STANDIN_FACTOR;
    return true;
}

// The calls both generations share, counted and failing by mode.
struct Behaviour {
    int mode;
    int searches = 0;
    // Ends the object in the set order: off the abandoned list, so it is not destroyed again at
    // unload, then destroyed, then the failure. When this throws, the object is already gone and
    // must not be freed a second time.
    void free(void* self, void (*destroy)(void*))
    {
        ++counters.frees;
        abandoned.forget(self);
        // The Behaviour is a member of the object being destroyed, so its mode is copied while it
        // can still be read.
        const int m = mode;
        destroy(self);
        Fail(m, STANDIN_THROWS_FREE);
    }
    void corvane()
    {
        ++counters.corvanes;
        Fail(mode, STANDIN_THROWS_CORVANE);
    }
    void modify()
    {
        ++counters.modifies;
        Fail(mode, STANDIN_THROWS_MODIFY);
    }
    // count picks the counter to raise, so plain and bound searches are told apart, while searches
    // is one tally for both.
    bool search(void* self, void (*destroy)(void*), int* count, double* result, double bound)
    {
        ++*count;
        // Has to come before the fault, as nothing after it runs.
        if (mode == STANDIN_FAULTS)
            abandoned.keep(self, destroy);
        // True only for the object's first search. With STANDIN_NAN_THEN_THROWS, call 1 gives NaN
        // and true, and call 2 throws; with STANDIN_NAN each call gives NaN.
        const bool first = searches++ == 0;
        if (mode == STANDIN_NAN || (mode == STANDIN_NAN_THEN_THROWS && first)) {
            *result = std::nan("");
            return true;
        }
        if (mode == STANDIN_NAN_THEN_THROWS)
            throw std::runtime_error("stand-in failure");
        Fail(mode, STANDIN_THROWS_POMAREL);
        return Answer(result, bound);
    }
};

class StandIn2 final : public IPomarel2 {
public:
    explicit StandIn2(int mode) : behaviour_{mode} {}
    void Free() override
    {
        behaviour_.free(this, &Destroy);
    }
    int GetInterfaceVersion() override { return 7; }
    void Corvane(const POLYHEDRON*) override { behaviour_.corvane(); }
    void ModifyDiamondVertex(const DEVORU*, int) override { behaviour_.modify(); }
    bool Pomarel(double* result, const CONFORM*, double bound) override
    {
        return behaviour_.search(this, &Destroy, &counters.pomarels, result, bound);
    }

private:
    ~StandIn2() = default;
    // self must come from a StandIn2 pointer, as the calls above pass it, for the cast back from
    // void* to be valid. The destructor is private, so objects end only through here.
    static void Destroy(void* self) { delete static_cast<StandIn2*>(self); }
    Behaviour behaviour_;
};

class StandIn3 final : public IPomarel3 {
public:
    explicit StandIn3(int mode) : behaviour_{mode} {}
    void Free() override
    {
        behaviour_.free(this, &Destroy);
    }
    void Corvane(const POLYHEDRON*) override { behaviour_.corvane(); }
    void ModifyDiamondVertex(const DEVORU*, int) override { behaviour_.modify(); }
    bool Pomarel(double* result, const CONFORM*, double bound) override
    {
        return behaviour_.search(this, &Destroy, &counters.pomarels, result, bound);
    }
    bool BoundPomarel(double* result, const CONFORM*, const PLANE*, double bound) override
    {
        // Shares Behaviour with Pomarel, so a bound search can use up the first-search NaN and the
        // next plain search throws.
        return behaviour_.search(this, &Destroy, &counters.bounds, result, bound);
    }

private:
    ~StandIn3() = default;
    static void Destroy(void* self) { delete static_cast<StandIn3*>(self); }
    Behaviour behaviour_;
};

// Makes objects that carry their own copy of the mode, so they do not need the set once they
// exist. ended is given only by the store; a set asked from the station directly leaves no trace
// of its end.
class StandInSet final : public IPomarelSet {
public:
    explicit StandInSet(int mode, int* ended = nullptr) : mode_(mode), ended_(ended) {}
    void Free() override
    {
        if (ended_)
            ++*ended_;
        delete this;
    }
    bool Query(const GUID& iid, void** out) override
    {
        if (mode_ == STANDIN_REFUSES)
            return false;
        // Each pointer is cast to the interface asked for before it becomes void*, since the
        // caller reads it back as exactly that type.
        if (iid == IID_IPomarel2)
            *out = static_cast<IPomarel2*>(new StandIn2(mode_));
        else if (iid == IID_IPomarel3)
            *out = static_cast<IPomarel3*>(new StandIn3(mode_));
        else
            return false;
        return true;
    }

private:
    ~StandInSet() = default;
    int mode_;
    int* ended_;
};

StandInStoreLog storeLog;

void Record(char call)
{
    // As the last element is never written, a zeroed log remains a terminated string.
    if (storeLog.callCount < static_cast<int>(sizeof storeLog.calls) - 1)
        storeLog.calls[storeLog.callCount++] = call;
}

class StandInHandle final : public IStationHandle {
public:
    StandInHandle() { ++storeLog.handlesMade; }
    void End() override
    {
        ++storeLog.handlesEnded;
        Record('x');
        delete this;
    }

private:
    ~StandInHandle() = default;
};

class StandInStore final : public IStationStore {
public:
    void End() override
    {
        Record('E');
        // A store that once faulted may be on the list; without this it would be deleted again at
        // unload.
        abandoned.forget(this);
        delete this;
    }
    void Start() override { Record('S'); }
    void Reserved2() override {}
    void SetBounds(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) override
    {
        Record('B');
        const double bounds[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
        for (int i = 0; i < 6; ++i)
            storeLog.bounds[i] = bounds[i];
        // Thrown after the bounds and the 'B' are stored, so the log shows what arrived even in
        // this mode.
        if (storeLog.mode == STORE_THROWS_BOUNDS)
            throw std::runtime_error("stand-in bounds");
    }
    void Reserved4() override {}
    void BoundsSet() override { Record('D'); }
    IStationHandle* AddPoints(const DEVORU*, int n) override
    {
        Record('P');
        // Sizes are kept for the first 64 calls only; later ones still leave their 'P'.
        if (storeLog.pointCalls < 64)
            storeLog.pointCounts[storeLog.pointCalls++] = n;
        return new StandInHandle;
    }
    IStationHandle* AddBody(const POLYHEDRON*, int kind) override
    {
        // Faults before Record, so the body that caused it leaves no digit in the log.
        if (storeLog.mode == STORE_FAULTS_BODY) {
            abandoned.keep(this, [](void* self) { delete static_cast<StandInStore*>(self); });
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }
        // The kind is logged as its digit, 4 as '4', which holds for kinds 0 to 9.
        Record(static_cast<char>('0' + kind));
        // The '4' is already logged, so the log shows the request although no handle was made.
        if (kind == 4 && storeLog.mode == STORE_NO_SECOND_LIST)
            return nullptr;
        return new StandInHandle;
    }
    IPomarelSet* CreateSet(const GUID&, IHandleList* list) override
    {
        Record('C');
        storeLog.lastListCount = list->Count();
        // Looks one step outside the list on both sides: with 3 handles, items -1 and 3 must both
        // be null.
        storeLog.listEdgesNull = !list->Item(-1) && !list->Item(list->Count());
        if (storeLog.setMode == STORE_NO_SET)
            return nullptr;
        // Counted only past the refusal, so setsMade can be compared with setsEnded.
        ++storeLog.setsMade;
        return new StandInSet(storeLog.setMode, &storeLog.setsEnded);
    }

private:
    ~StandInStore() = default;
};

// Always answers STANDIN_FACTOR, whatever bound it is given, unlike the objects that go through
// Answer.
class StandInPomarel final : public IPomarel {
public:
    int GetInterfaceVersion() override { return STANDIN_IPOMAREL_VERSION; }
    void SetModel(const POLYHEDRON*) override {}
    void Corvane(const POLYHEDRON*) override {}
    void ModifyDiamondVertex(const DEVORU*, int) override {}
    void ClearRestrictions() override {}
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const*, int) override {}
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override {}
    bool Pomarel(double* result, const CONFORM*, double) override
    {
        *result = STANDIN_FACTOR;
        return true;
    }
    void Free() override { delete this; }
};

// IPomarel whose Pomarel writes through a null pointer.
class FaultingPomarel final : public IPomarel {
public:
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON*) override {}
    void Corvane(const POLYHEDRON*) override {}
    void ModifyDiamondVertex(const DEVORU*, int) override {}
    void ClearRestrictions() override {}
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const*, int) override {}
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override {}
    bool Pomarel(double*, const CONFORM*, double) override
    {
        ++counters.pomarels;
        // Registered just before the write below, with a destroy function that bypasses Free and
        // so leaves counters.frees alone.
        abandoned.keep(this, [](void* self) { delete static_cast<FaultingPomarel*>(self); });
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        return true;
    }
    void Free() override
    {
        ++counters.frees;
        abandoned.forget(this);
        delete this;
    }
};

// Fills the whole buffer without an end and answers true when the master
// found a result.
class StandInDebugger final : public IPomarelDebugger {
public:
    int GetInterfaceVersion() override { return 1; }
    bool Error(char* message, bool master, double, int, IPomarel*, const CONFORM*, double) override
    {
        // Writes exactly 256 characters, so the caller must offer at least that many and close the
        // string itself.
        for (int i = 0; i < 256; ++i)
            message[i] = 'x';
        return master;
    }
    void Release() override { delete this; }
};

class Station final : public IPomarelStation {
public:
    void Reserved0() override {}
    void Reserved1() override {}
    bool Query(const GUID& iid, void** out) override
    {
        // The last byte is cleared so that identifiers differing only there form one family. For a
        // set that byte is the mode: an id ending in 5 gives a set of mode 5. The other ids are
        // compared whole.
        GUID family = iid;
        family.data4[7] = 0;
        if (family == IID_StandInCounters) {
            *out = &counters;
            return true;
        }
        if (iid == IID_IPomarel) {
            *out = static_cast<IPomarel*>(new StandInPomarel);
            return true;
        }
        if (iid == IID_StandInFaultingPomarel) {
            *out = static_cast<IPomarel*>(new FaultingPomarel);
            return true;
        }
        if (iid == IID_IPomarelDebugger) {
            *out = static_cast<IPomarelDebugger*>(new StandInDebugger);
            return true;
        }
        if (iid == IID_StandInStoreLog) {
            *out = &storeLog;
            return true;
        }
        if (iid == IID_StationStore) {
            // Tested before the count, so stores holds only those really handed out.
            if (storeLog.mode == STORE_WITHHELD)
                return false;
            ++storeLog.stores;
            *out = static_cast<IStationStore*>(new StandInStore);
            return true;
        }
        if (family == IID_StandInSet) {
            *out = static_cast<IPomarelSet*>(new StandInSet(iid.data4[7]));
            return true;
        }
        return false;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* MakeStation()
{
    // Slow enough that callers on several threads overlap.
    ++counters.stations;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The language guarantees that a local static is built once even when several threads arrive
    // together, so they all get the same station, while counters.stations counts the calls.
    static Station station;
    return static_cast<IPomarelStation*>(&station);
}
