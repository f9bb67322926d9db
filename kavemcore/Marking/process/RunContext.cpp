/*
 * Fills the hash table that a process run reads its inputs from, and builds the environment
 * snapshot that goes into it. FillRunContext drives the work: it adds copied media, counters and
 * appraisers, then has BuildEnvironmentBag refresh the panel's cache, take a snapshot and merge it
 * into a new bag, and finally adds models, fixed diamonds, numbered storages and previous
 * solutions. The table holds bare addresses without types, so the objects behind them must outlive
 * its use; those created here are linked to the holder passed in. The cache carries the panel's
 * three model figures and their substitutes from one snapshot to the next.
 */
#include "Marking/process/RunContext.h"

#include "Diamond/CuttingRegistry.h"
#include "document/PropertySet.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunObjects.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/SourceObjectData.h"
#include "glue_vc/Clock.h"
#include "mainlib/HashTable.h"
#include "mainlib/LinkList.h"

#include <cstdio>
#include <utility>

// Kind 1 makes an int32_t counter and kind 2 a double, both starting at zero; a row of another
// kind adds nothing. Readers get an untyped address, so the kind must match the type they read.
const RUN_COUNTER_ROW RUN_COUNTER_TABLE[] = {
    {"Set.Init_Count", 1, nullptr},    {"Set.Set_Count", 1, nullptr},     {"Set.Pomarel_Count", 1, nullptr},
    {"Set.Vorn_Count", 1, nullptr},    {"Set.Set_Time", 2, nullptr},      {"Set.Pomarel_Time", 2, nullptr},
    {"Set.Vorn_Time", 2, nullptr},     {"C1.Process.Set", 2, nullptr},    {"C1.Time.Set", 2, nullptr},
    {"C1.Process.Second", 2, nullptr}, {"C1.Time.Second", 2, nullptr},    {"C1.Process.D", 2, nullptr},
    {"C1.Time.D", 2, nullptr},         {"C1.Process", 2, nullptr},        {"C1.Time", 2, nullptr},
    {"Model-1 mass", 2, nullptr},      {"Model-1 nsides", 1, nullptr},    {"Model-2 mass", 2, nullptr},
    {"Model-2 nsides", 1, nullptr},
};
const int RUN_COUNTER_COUNT = static_cast<int>(sizeof RUN_COUNTER_TABLE / sizeof RUN_COUNTER_TABLE[0]);

namespace {

// Used when there is no panel or its thickness value cannot be read.
constexpr double kRunContextDefaultThickness = 0.18;

// Key and value go in as plain integers made from their addresses, so a key built at run time
// needs storage that outlives the caller's buffer.
void RunContextPut(HashTable* context, const char* key, const void* value)
{
    context->insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
}

void RunContextLink(OBJECT* holder, OBJECT* object)
{
    if (holder && object)
        LinkObjects(holder, object);
}

}  // namespace

// The context gets the address of the value inside the new object, not a copy. The same address is
// returned, so a write through it is what later readers of the key see.
int32_t* AddContextInt(HashTable* context, const char* key, int32_t value, OBJECT* holder)
{
    auto* number = new RUN_INT_OBJECT(value);
    RunContextLink(holder, number);
    RunContextPut(context, key, &number->value);
    return &number->value;
}

double* AddContextDouble(HashTable* context, const char* key, double value, OBJECT* holder)
{
    auto* number = new RUN_DOUBLE_OBJECT(value);
    RunContextLink(holder, number);
    RunContextPut(context, key, &number->value);
    return &number->value;
}

// The caller must know the type behind the key: a number comes back as the address of its int32_t
// or double, other entries as the object itself. A null context or key gives null.
void* ContextValue(const HashTable* context, const char* key)
{
    return context && key ? reinterpret_cast<void*>(context->lookup(reinterpret_cast<uintptr_t>(key))) : nullptr;
}

// ---- Environment snapshot -------------------------------------------------------------------

ENVIRONMENT_OBJECT_WRAPPER::~ENVIRONMENT_OBJECT_WRAPPER()
{
    // A wrapper that does not own its target only refers to it and leaves it alive.
    if (owns_)
        delete target_.get();
}

OPTIMIZATION_ENVIRONMENT::~OPTIMIZATION_ENVIRONMENT() = default;

// Drops the object references first and the kept counts after them, because the last release of an
// owning wrapper deletes the object that a group may still refer to. The snapshot deletes itself
// at the end, so it must come from new and not be touched afterwards.
void OPTIMIZATION_ENVIRONMENT::destroy()
{
    entries_.clear();
    for (auto& g : groups_)
        for (OBJECT_REF& r : g)
            r.set(nullptr);
    for (CountedObject* k : kept_)
        k->Release();
    kept_.clear();
    delete this;
}

// An index out of range gives 0, which looks the same as a stored kind of 0; loop up to
// entryCount() to tell them apart.
int OPTIMIZATION_ENVIRONMENT::entryKind(int i) const
{
    return i >= 0 && i < entryCount() && entries_[i] ? entries_[i]->kind : 0;
}

OBJECT* OPTIMIZATION_ENVIRONMENT::entryObject(int i) const
{
    return i >= 0 && i < entryCount() && entries_[i] ? entries_[i]->object.get() : nullptr;
}

int OPTIMIZATION_ENVIRONMENT::entryValue(int i) const
{
    return i >= 0 && i < entryCount() && entries_[i] ? entries_[i]->value : 0;
}

void OPTIMIZATION_ENVIRONMENT::addEntry(int32_t kind, OBJECT* object, int32_t value)
{
    auto e = std::make_unique<ENTRY>();
    e->kind = kind;
    e->object.set(object);
    e->value = value;
    entries_.push_back(std::move(e));
}

// Both indexes run from 0 to 2; a call outside that range is ignored.
void OPTIMIZATION_ENVIRONMENT::setGroup(int g, int k, OBJECT* object)
{
    if (g >= 0 && g < 3 && k >= 0 && k < 3)
        groups_[g][k].set(object);
}

// Each call takes one count and records it, so an object kept twice is also released twice in
// destroy().
void OPTIMIZATION_ENVIRONMENT::keep(CountedObject* object)
{
    if (!object)
        return;
    object->AddRef();
    kept_.push_back(object);
}

// The fallback serves only for a missing wrapper. A wrapper whose target is null yields null, not
// the fallback.
OBJECT* OPTIMIZATION_ENVIRONMENT::keep(ENVIRONMENT_OBJECT_WRAPPER* wrapper, OBJECT* fallback)
{
    if (!wrapper)
        return fallback;
    keep(static_cast<CountedObject*>(wrapper));
    return wrapper->target();
}

// The count is held through the kept list, so data replaced by a second call stays referenced
// until destroy().
void OPTIMIZATION_ENVIRONMENT::setSourceData(ISourceObjectData* data)
{
    keep(data);
    sourceData_ = data;
}

OBJECT* OPTIMIZATION_ENVIRONMENT::group(int g, int k) const
{
    return k >= 0 && k < 3 ? groups_[g][k].get() : nullptr;
}

ENVIRONMENT_SNAPSHOT_HOLDER::~ENVIRONMENT_SNAPSHOT_HOLDER() = default;

// ---- The panel's environment cache ------------------------------------------------------------

namespace {

// A fingerprint of a figure: mass, the vertex, bone and side counts in that order, and placement.
// It lets a slot notice that a figure was changed in place while its address stayed the same.
struct RUN_CONTEXT_FIGURE_STATE {
    double mass = 0;
    uint32_t counts[3] = {};
    BASIS placement;
};

// Anything that is not a figure gives zero mass and counts, and a figure without a placed
// polyhedron still gives its placement.
RUN_CONTEXT_FIGURE_STATE RunContextFigureState(OBJECT* object)
{
    RUN_CONTEXT_FIGURE_STATE state;
    if (!IsFigure(object))
        return state;
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    figure->getBasis(state.placement);
    if (const PLACED_POLYHEDRON* placed = figure->placed) {
        state.mass = placed->mass;
        if (const POLYHEDRON* p = placed->polyhedron) {
            state.counts[0] = p->vertexCount;
            state.counts[1] = p->boneCount;
            state.counts[2] = p->sideCount;
        }
    }
    return state;
}

// Compares exactly, without tolerance: the smallest shift or turn counts as a change and costs the
// slot its substitutes.
bool RunContextSameBasis(const BASIS& a, const BASIS& b)
{
    return a.spin.w == b.spin.w && a.spin.x == b.spin.x && a.spin.y == b.spin.y && a.spin.z == b.spin.z &&
           a.shift.x == b.shift.x && a.shift.y == b.shift.y &&
           a.shift.z == b.shift.z && a.scale == b.scale && a.flags == b.flags;
}

}  // namespace

ENVIRONMENT_MODEL_SLOT::~ENVIRONMENT_MODEL_SLOT()
{
    setSubstitute(0, nullptr);
    setSubstitute(1, nullptr);
    figure.set(nullptr);
}

// Stores the figure together with its fingerprint of this moment, which holds() later compares
// with a fresh one.
void ENVIRONMENT_MODEL_SLOT::setFigure(OBJECT* object)
{
    const RUN_CONTEXT_FIGURE_STATE state = RunContextFigureState(object);
    figure.set(object);
    mass = state.mass;
    for (int i = 0; i < 3; ++i)
        counts[i] = state.counts[i];
    placement = state.placement;
}

// True only for the same object in the same state. A figure stored with 58 sides and now showing
// 57 fails here, though the pointer still matches.
bool ENVIRONMENT_MODEL_SLOT::holds(OBJECT* object) const
{
    if (figure.get() != object)
        return false;
    const RUN_CONTEXT_FIGURE_STATE state = RunContextFigureState(object);
    return state.mass == mass && state.counts[0] == counts[0] && state.counts[1] == counts[1] &&
           state.counts[2] == counts[2] && RunContextSameBasis(state.placement, placement);
}

// Takes over the caller's count on the substitute without adding one, and releases the substitute
// it replaces. Null empties the place.
void ENVIRONMENT_MODEL_SLOT::setSubstitute(int i, ENVIRONMENT_OBJECT_WRAPPER* substitute)
{
    if (i < 0 || i > 1)
        return;
    if (ENVIRONMENT_OBJECT_WRAPPER* old = std::exchange(substitutes[i], substitute))
        old->Release();
}

OPTIMIZATION_ENVIRONMENT_CACHE::~OPTIMIZATION_ENVIRONMENT_CACHE()
{
    setSourceData(nullptr);
    for (ENTRY& e : entries)
        if (e.wrapper)
            e.wrapper->Release();
    entries.clear();
}

// Adds its own count, unlike setSubstitute. The new data is counted before the old is released, so
// setting the same data again cannot drop its last count in between.
void OPTIMIZATION_ENVIRONMENT_CACHE::setSourceData(ISourceObjectData* data)
{
    if (data)
        data->AddRef();
    if (ISourceObjectData* old = std::exchange(sourceData_, data))
        old->Release();
}

// The entry takes over the caller's count on the wrapper, which the destructor releases. A null
// name is stored as an empty one.
void OPTIMIZATION_ENVIRONMENT_CACHE::addEntry(const char* name, int32_t kind, ENVIRONMENT_OBJECT_WRAPPER* wrapper,
                                              int32_t value)
{
    entries.push_back({name ? name : "", kind, wrapper, value});
}

// Brings the three slots in line with the panel's fields; without a panel they are emptied.
void OPTIMIZATION_ENVIRONMENT_CACHE::update(MARKING_HOST* panel)
{
    static const char* const kSlots[3] = {"simpleObject", "modelObject", "model3Object"};
    for (int k = 0; k < 3; ++k) {
        OBJECT* object = panel ? panel->getFieldObject(kSlots[k]) : nullptr;
        // An unchanged figure keeps its substitutes. A changed one loses both, since they stood
        // for its former state.
        if (slots[k].holds(object))
            continue;
        slots[k].setSubstitute(0, nullptr);
        slots[k].setSubstitute(1, nullptr);
        slots[k].setFigure(object);
    }
}

// The snapshot takes its own counts on the source data and the substitutes, so a later update() of
// the cache does not pull them away from a run in progress.
OPTIMIZATION_ENVIRONMENT* OPTIMIZATION_ENVIRONMENT_CACHE::snapshot() const
{
    auto* snapshot = new OPTIMIZATION_ENVIRONMENT;
    if (sourceData_)
        snapshot->setSourceData(sourceData_);
    for (int k = 0; k < 3; ++k) {
        const ENVIRONMENT_MODEL_SLOT& slot = slots[k];
        // Group 2 gets the figure itself, group 1 substitute 0 or else the figure, group 0
        // substitute 1 or else what group 1 got. With figure F and only substitute 0 set to S,
        // groups 0 and 1 hold S and group 2 holds F.
        OBJECT* b = snapshot->keep(slot.substitutes[0], slot.figure.get());
        snapshot->setGroup(1, k, b);
        snapshot->setGroup(2, k, slot.figure.get());
        snapshot->setGroup(0, k, snapshot->keep(slot.substitutes[1], b));
    }
    for (const ENTRY& e : entries)
        snapshot->addEntry(e.kind, e.wrapper ? e.wrapper->target() : nullptr, e.value);
    return snapshot;
}

// Hands the snapshot to the holder through a wrapper object, so the caller gets a pointer to use,
// not to destroy. Null without a panel or when the panel builds none.
OPTIMIZATION_ENVIRONMENT* BuildOptimizationEnvironment(MARKING_HOST* panel, OBJECT* holder)
{
    OPTIMIZATION_ENVIRONMENT* snapshot = panel ? panel->buildOptimizationEnvironment() : nullptr;
    if (snapshot)
        RunContextLink(holder, new ENVIRONMENT_SNAPSHOT_HOLDER(snapshot));
    return snapshot;
}

BAG* BuildEnvironmentBag(MARKING_HOST* panel, OPTIMIZATION_ENVIRONMENT** out, OBJECT* holder)
{
    // The cache has to be refreshed before the snapshot is taken, or the snapshot would show the
    // figures of an earlier state.
    if (panel)
        panel->updateOptimizationEnvironmentCache(false);
    OPTIMIZATION_ENVIRONMENT* snapshot = BuildOptimizationEnvironment(panel, holder);
    if (out)
        *out = snapshot;
    // The run's own bag: the run's fragments never enter the panel's.
    auto* bag = new BAG;
    if (BAG* environment = panel ? panel->getEnvironObject() : nullptr) {
        bag->setName(environment->getName());
        for (int i = 0; i < environment->count(); ++i)
            if (OBJECT* member = environment->object(i))
                bag->add(member, environment->value(i));
    }
    // The snapshot's entries follow the panel's own members; entries without an object are left
    // out.
    for (int i = 0; snapshot && i < snapshot->entryCount(); ++i)
        if (OBJECT* member = snapshot->entryObject(i))
            bag->add(member, static_cast<uint32_t>(snapshot->entryValue(i)));
    RunContextLink(holder, bag);
    return bag;
}

// ---- Diamond storages -----------------------------------------------------------------------

DIAMOND_STORAGE* MakeDefaultDiamondFigure(int index)
{
    // The index counts from zero but the name from one: index 4 becomes "Diam 5". Null when no
    // cutting is found for the index.
    DIAMOND_STORAGE* d = FindCuttingByIdName(index);
    if (!d)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "Diam %i", index + 1);
    d->setCutName(name);
    return d;
}

void AddDiamondStorageEntries(HashTable* context, DIAMOND_STORAGE* diamond, int index, OBJECT* holder)
{
    if (!diamond)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "DiamondStorage%i", index);
    auto* entry = new DIAMOND_STORAGE_ENTRY(name, diamond);
    RunContextLink(holder, entry);
    // The key is the name held by the entry, because the local buffer ends with this call. The
    // value is the diamond, not the entry: index 3 puts it under "DiamondStorage3".
    RunContextPut(context, entry->getName(), diamond);
}

double MarkingPanelLayerThickness(MARKING_HOST* panel)
{
    double thickness = kRunContextDefaultThickness;
    // A nonzero status means the read failed; the default is then set again, whatever the call may
    // have left in the variable.
    if (!panel || panel->processValues()->getValue(4, PROPERTY_DOUBLE, &thickness) != 0)
        thickness = kRunContextDefaultThickness;
    return thickness;
}

// ---- FillRunContext -------------------------------------------------------------------------

void FillRunContext(HashTable* context, MARKING_HOST* panel, OBJECT* holder)
{
    if (!context || !panel)
        return;
    static const char* const kMedium[2][2] = {{"optimizeDiamond1", "DiamondData1"},
                                              {"optimizeDiamond2", "DiamondData2"}};
    for (const auto& m : kMedium) {
        OBJECT* medium = panel->getFieldObject(m[0]);
        // A field that holds no diamond storage leaves its key out of the context, so readers must
        // expect it to be missing.
        if (!IsDiamondStorage(medium))
            continue;
        // The run works on a clone, not on the medium the panel holds.
        DIAMOND_STORAGE* copy = static_cast<DIAMOND_STORAGE*>(medium)->clone();
        RunContextLink(holder, copy);
        RunContextPut(context, m[1], copy);
    }
    const double thickness = MarkingPanelLayerThickness(panel);
    AddContextDouble(context, "LayerThickness", thickness, holder);
    RunContextPut(context, "DiamondAppraiser", CurrentDiamondAppraiser());
    // Keys and getters are paired by hand and their names differ: "ParameterAppraiser" holds the
    // optimisation appraiser, "IntervalAppraiser" the current parameter appraiser.
    RunContextPut(context, "ParameterAppraiser", OptimizationAppraiser());
    RunContextPut(context, "IntervalAppraiser", CurrentParameterAppraiser());
    AddContextDouble(context, "OptimizationStartTime", GetMicroseconds(), holder);
    for (int i = 0; i < RUN_COUNTER_COUNT; ++i) {
        const RUN_COUNTER_ROW& row = RUN_COUNTER_TABLE[i];
        if (row.kind == 1)
            AddContextInt(context, row.key, 0, holder);
        else if (row.kind == 2)
            AddContextDouble(context, row.key, 0.0, holder);
    }

    OPTIMIZATION_ENVIRONMENT* environment = nullptr;
    BAG* environ = BuildEnvironmentBag(panel, &environment, holder);
    OBJECT* m0 = environment ? environment->groupA(0) : nullptr;
    OBJECT* m1 = environment ? environment->groupA(1) : nullptr;
    OBJECT* m2 = environment ? environment->groupA(2) : nullptr;
    // Stands in for any missing model. With only m0 present all three keys get m0; with m0 and m2,
    // "Model2" gets m2. A model key is null only when all three are missing.
    OBJECT* middle = m1 ? m1 : m2 ? m2 : m0;
    RunContextPut(context, "Model1", m0 ? m0 : middle);
    RunContextPut(context, "Model2", middle);
    RunContextPut(context, "Model3", m2 ? m2 : middle);
    if (environment) {
        RunContextPut(context, "OptimizationEnvironment", environment);
        if (environment->sourceData())
            RunContextPut(context, "SourceObjectData", environment->sourceData());
    }
    RunContextPut(context, "Environ", environ);

    auto* fixed = new MARKING;
    RunContextLink(holder, fixed);
    int fixedFlags[10] = {};
    // Gets the same bag and thickness that the context carries, so the fixed diamonds are
    // collected under the values the run will read.
    panel->collectFixedDiamonds(fixed, fixedFlags, 10, environ, thickness, holder);
    RunContextPut(context, "FixedMarking", fixed);

    // Stored diamonds are packed without gaps: if only slots 0 and 2 are filled, they become
    // "DiamondStorage1" and "DiamondStorage2".
    int next = 1;
    for (int j = 0; j < 20 && next <= 20; ++j)
        if (DIAMOND_STORAGE* d = panel->storedDiamond(j))
            AddDiamondStorageEntries(context, d, next++, holder);
    // The remaining numbers up to 20 get default cuttings chosen by key number, so after two
    // stored diamonds "DiamondStorage3" is named "Diam 3". A number without a default cutting gets
    // no entry.
    for (; next <= 20; ++next)
        AddDiamondStorageEntries(context, MakeDefaultDiamondFigure(next - 1), next, holder);

    // Holds clones of the collected solutions. The list is put into the context even when it is
    // empty, so readers find an empty list instead of a missing key.
    auto* previous = new LinkList;
    RunContextLink(holder, previous);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    for (MARKING* m : selected) {
        MARKING* copy = m->clone();
        RunContextLink(holder, copy);
        previous->add(copy);
    }
    RunContextPut(context, "PreviuosMarkingArray", previous);
}
