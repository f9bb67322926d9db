// A stand-in of the outside local-optimisation library: its station hands
// out a geometry store that records every call the engine makes.

#include "standin_ombrel.h"

#include "Device/DriversFile.h"
#include "optimise/GuardedPomarel.h"
#include "Marking/placement/LocalOptimizationCollector.h"
#include "optimise/LocalOptimizationRequests.h"
#include "Device/OptimizerRegistry.h"

#include <cstring>

namespace {

// Records what the engine does with a geometry store, from the station down to the algorithms. The
// station gives out the log through Query and a new store through Exchange; the store gives out
// handles and data objects, and the data gives out algorithms. All of them write to one log that
// nothing here clears. The alive counts rise in constructors and fall in destructors, so a
// reference the engine forgets to release leaves them above zero.
StandInOmbrelLog gLog;

void Call(char c)
{
    // Stops one short of the array, so a log that began zeroed keeps its closing null after at
    // most 1023 letters.
    if (gLog.callCount < static_cast<int>(sizeof gLog.calls) - 1)
        gLog.calls[gLog.callCount++] = c;
}

// GetName takes the first virtual slot after those of IAdapterObject. The object that answers
// IID_NamedString must have the same layout, because the cast from void* checks nothing.
struct INamed : IAdapterObject {
    virtual bool GetName(const char** out) = 0;
};

// Gives "" for a null object, for one that does not answer the id and for one that leaves the name
// null, so the result can always be copied.
const char* NameOf(IAdapterObject* object)
{
    void* named = nullptr;
    const char* name = nullptr;
    if (object && object->Query(IID_NamedString, &named) == 0)
        static_cast<INamed*>(named)->GetName(&name);
    return name ? name : "";
}

// Starts at 1 for whoever made the object, and the Release that reaches 0 deletes it. Queries are
// refused with the out value untouched unless a derived class overrides them.
template <class Face = IAdapterObject> class Counted : public Face {
public:
    int AddRef() override { return ++count_; }
    int Release() override
    {
        // Kept in a local because the member is gone after the delete.
        const int left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }

private:
    int count_ = 1;
};

class Handle final : public Counted<> {
public:
    Handle()
    {
        ++gLog.handlesMade;
        ++gLog.handlesAlive;
    }
    ~Handle() override { --gLog.handlesAlive; }
};

IAdapterObject* NewHandle(IAdapterObject* previous)
{
    // Only the first 32 seeds are noted; later handles are still made. Copying 31 characters
    // leaves the last byte of the row as it was, zero in a fresh log.
    if (gLog.seedCount < 32) {
        std::strncpy(gLog.seeds[gLog.seedCount], NameOf(previous), 31);
        ++gLog.seedCount;
    }
    return new Handle;
}

class Algorithm final : public Counted<> {
public:
    Algorithm() { ++gLog.algorithmsAlive; }
    ~Algorithm() override { --gLog.algorithmsAlive; }
};

class Data final : public Counted<ILocalOptimizationData> {
public:
    Data() { ++gLog.dataAlive; }
    ~Data() override { --gLog.dataAlive; }
    int Query(const GUID& id, void** out) override
    {
        // The letter is noted only when the out value is null on entry. The query is refused
        // either way, so the log is the only trace of it.
        if (id == IID_LocalOptimizationDataEnd && out && !*out)
            Call('Q');
        return -1;
    }
    bool CreateAlgorithmOf(const GUID&, IAdapterObject** out, void*) override
    {
        // Both ways of creating give the same kind of object; the letter's case is what tells them
        // apart.
        Call('a');
        *out = new Algorithm;
        return true;
    }
    bool CreateAlgorithmData(const GUID&, IAdapterObject**, void*) override { return false; }
    bool CreateAlgorithm(IAdapterObject** out, void*) override
    {
        Call('A');
        *out = new Algorithm;
        return true;
    }
};

void RecordRestrictions(IAdapterList* list)
{
    // The full count is stored, but details only for the first 16: a list of 20 gives restrictions
    // = 20 and fills entries 0 to 15.
    gLog.restrictions = list ? list->count() : 0;
    for (int i = 0; i < gLog.restrictions && i < 16; ++i) {
        IAdapterObject* item = list->item(i);
        void* face = nullptr;
        // The adapter id has to be asked first: an adapter forwards ids it does not know to its
        // handle, while a weighted list refuses this one.
        if (item->Query(IID_DiamondAdapter, &face) == 0) {
            gLog.kinds[i] = 2;
            continue;
        }
        gLog.kinds[i] = 1;
        // An item without this face leaves its weight and extent as the call before left them.
        if (item->Query(IID_HandleWeights, &face) == 0) {
            auto* weights = static_cast<IHandleWeights*>(face);
            gLog.weights[i] = weights->weight();
            gLog.extents[i] = weights->extent();
        }
        if (item->Query(IID_HandleList, &face) == 0)
            gLog.handleCounts[i] = static_cast<IAdapterList*>(face)->count();
    }
}

class Store final : public Counted<IGeometryStore> {
public:
    int Query2(const GUID& id, void** out) override
    {
        // The store's end query is watched on Query2, the data's on Query.
        if (id == IID_StoreEnd && out && !*out)
            Call('E');
        return -1;
    }
    void SetPartners(IAdapterObject* partners) override
    {
        Call('P');
        // strncpy fills the rest of the field with zeros, so a shorter name leaves no tail of an
        // earlier one.
        std::strncpy(gLog.partnerName, NameOf(partners), sizeof gLog.partnerName - 1);
        void* other = nullptr;
        gLog.partnerHasStore = partners && partners->Query(IID_PartnerStore, &other) == 0;
    }
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void Reserved10() override {}
    void SetBox(const DEVORU&, const DEVORU&) override { Call('X'); }
    IAdapterObject* AddModelBody(const POLYHEDRON*, IAdapterObject*) override
    {
        Call('M');
        // Made directly, not through NewHandle, so model bodies add no entry to the seeds.
        return new Handle;
    }
    IAdapterObject* AddRestrictionBody(const POLYHEDRON*, IAdapterObject* previous) override
    {
        Call('R');
        return NewHandle(previous);
    }
    IAdapterObject* AddRestrictionPoints(const DEVORU*, int, IAdapterObject* previous) override
    {
        Call('T');
        return NewHandle(previous);
    }
    void Reserved15() override {}
    void Reserved16() override {}
    void Reserved17() override {}
    bool CreateFor(const GUID&, IAdapterObject** out, IAdapterList* request) override
    {
        Call('F');
        // The request carries the model handle as item 0 and the restriction list as item 1.
        // CreateData gets the same two as separate arguments, and both fill the same log fields.
        gLog.modelHandleGiven = request && request->item(0) != nullptr;
        RecordRestrictions(request ? static_cast<IAdapterList*>(request->item(1)) : nullptr);
        *out = new Data;
        return true;
    }
    bool CreateData(IAdapterObject** out, IAdapterObject* model, IAdapterList* restrictions, void*) override
    {
        Call('C');
        gLog.modelHandleGiven = model != nullptr;
        RecordRestrictions(restrictions);
        *out = new Data;
        return true;
    }
};

class Station final : public IOptimiserStation {
public:
    // The station is a static object, so the count is only reported and reaching 0 deletes
    // nothing. It starts at 1, so the first AddRef logs 2.
    int AddRef() override { return gLog.stationReferences = ++count_; }
    int Release() override { return gLog.stationReferences = --count_; }
    bool Query(const GUID& iid, void** out) override
    {
        if (iid != IID_StandInOmbrelLog)
            return false;
        *out = &gLog;
        return true;
    }
    void Reserved3() override {}
    // The id decides what object points to: for messages a sink pointer to read, for the store a
    // place to write the new one. 0 means done, -1 an unknown id.
    int Exchange(const GUID& iid, void* object) override
    {
        if (iid == IID_StationMessages) {
            Call('S');
            // A null object and a null sink inside it both end up as level -1.
            HWMessage_Interface* sink = object ? *static_cast<HWMessage_Interface**>(object) : nullptr;
            gLog.sinkLevel = sink ? sink->debugLevel : -1;
            return 0;
        }
        if (iid == IID_LocalOptimizationStore) {
            *static_cast<IGeometryStore**>(object) = new Store;
            return 0;
        }
        return -1;
    }

private:
    int count_ = 1;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* MakeStation()
{
    static Station station;
    // Counts calls, not stations: two calls give 2 and the same pointer.
    ++gLog.stationsMade;
    return static_cast<IOptimiserStation*>(&station);
}
