/*
 * Answers, for a pair of cut names, the ratio of a reference mass to the mass a placement run gets
 * for a diamond of cut a in a stone of cut b, and remembers it per pair. ratio looks in the
 * entries first; failing that, compute runs the installed callback through PlacedMass and falls
 * back to the default table when no usable mass comes back. The callback is one process-wide
 * atomic pointer. The entries are guarded by the cache's lock, which nested calls take again, so
 * it must be re-entrant.
 */
#include "Diamond/RecutRatioCache.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "glue_vc/Text.h"

#include <atomic>
#include <cmath>
#include <new>

namespace {

std::atomic<RECUT_PLACEMENT> gPlacement{nullptr};

struct DefaultRow {
    const char* a;  // null: any
    const char* b;
    double ratio;
};

// Searched from the top and the first match wins, so a row with a null b has to stay below the
// named pairs of the same a, and the all-null row last. "Pear" with an unlisted b gets 4.0.
const DefaultRow kDefaultRatios[] = {
    {"Brilliant", "Pear", 1.54},   {"Brilliant", "Marquise", 1.98}, {"Brilliant", "Prince", 1.92},
    {"Pear", "Brilliant", 2.45},   {"Pear", "Marquise", 1.4},       {"Pear", "Prince", 2.19},
    {"Pear", nullptr, 4.0},        {"Marquise", "Brilliant", 4.04}, {"Marquise", "Pear", 1.64},
    {"Marquise", "Prince", 4.29},  {"Marquise", nullptr, 4.0},      {"Prince", "Brilliant", 1.91},
    {"Prince", "Pear", 2.26},      {"Prince", "Marquise", 3.72},    {nullptr, nullptr, 4.0},
};

bool Matches(const char* row, const char* name)
{
    return !row || (name && EqualsNoCase(row, name));
}

// What a recut run sets: crystal model 1, no bound, resize kind 2,
// parameter 1, first form 1, quick, precision 0.01.
const RECUT_PLACEMENT_OPTION kRecutOptions[] = {
    {1, PROPERTY_INT, 1, 0.0},  {6, PROPERTY_INT, 0, 0.0}, {10, PROPERTY_INT, 2, 0.0},
    {7, PROPERTY_INT, 1, 0.0},  {8, PROPERTY_INT, 1, 0.0}, {3, PROPERTY_INT, 1, 0.0},
    {5, PROPERTY_DOUBLE, 0, 0.01},
};

// The mass of a cut-a diamond placed in a cut-b stone of the reference
// mass; 0 when there is no placement, no such cuttings or no result.
int PlacedMass(const char* a, const char* b, double reference, double& placed)
{
    RECUT_PLACEMENT placement = gPlacement.load(std::memory_order_acquire);
    if (!placement)
        return 0;
    DIAMOND_PRICE* modelA = FindCuttingByName(a);
    DIAMOND_PRICE* modelB = FindCuttingByName(b);
    if (!modelA || !modelB) {
        delete modelA;
        delete modelB;
        return 0;
    }
    const double m = modelB->mass();
    // Mass grows with the cube of the linear scale: a reference of 10 against a mass of 1.25 gives
    // f = 8 and a scale of 2. A mass near 0 gives f = 1, which avoids the division and leaves the
    // model as it is.
    const double f = std::fabs(m) > 1e-6 ? std::fabs(reference / m) : 1.0;
    if (std::fabs(f - 1.0) > 1e-6)
        modelB->scale(std::cbrt(f));

    // The figures own their models from here on.
    DIAMOND_ENTRY stone(modelB);
    DIAMOND_ENTRY diamond(modelA);
    diamond.refreshValues();
    DIAMOND_STORAGE storage;
    storage.assignFromFigure(diamond);
    if (modelB->sideCount == 0 || !modelB->sides)
        return 0;
    const PLANE base = modelB->sides[0].plane;

    HashTable inputs;
    inputs.useStringKeys();
    // The table holds plain addresses of locals, good only during the placement call. The cast to
    // FIGURE_ENTRY* comes first so that the address is that of the base part.
    inputs.insert(reinterpret_cast<uintptr_t>("Model1"),
                  reinterpret_cast<uintptr_t>(static_cast<FIGURE_ENTRY*>(&stone)));
    inputs.insert(reinterpret_cast<uintptr_t>("DiamondStorage1"), reinterpret_cast<uintptr_t>(&storage));
    const int count = static_cast<int>(sizeof(kRecutOptions) / sizeof(kRecutOptions[0]));
    return placement(inputs, kRecutOptions, count, base, placed);
}

}  // namespace

void InstallRecutPlacement(RECUT_PLACEMENT placement)
{
    gPlacement.store(placement, std::memory_order_release);
}

RECUT_PLACEMENT InstalledRecutPlacement()
{
    return gPlacement.load(std::memory_order_acquire);
}

double DefaultRecutRatio(const char* a, const char* b)
{
    for (const DefaultRow& row : kDefaultRatios) {
        if (Matches(row.a, a) && Matches(row.b, b))
            return row.ratio;
    }
    return 4.0;
}

RECUT_RATIO_CACHE::RECUT_RATIO_CACHE(double referenceMass) : referenceMass_(referenceMass) {}

RECUT_RATIO_CACHE::~RECUT_RATIO_CACHE() = default;

double RECUT_RATIO_CACHE::ratio(const char* a, const char* b)
{
    // Held through compute, so threads asking for the same pair at once compute it once. A default
    // is stored too, and a placement installed later does not replace it.
    MutexLock lock(&lock_, 1);
    if (const Entry* entry = find(a, b))
        return entry->ratio;
    const double value = compute(a, b);
    setRatio(a, b, value);
    return value;
}

void RECUT_RATIO_CACHE::setRatio(const char* a, const char* b, double ratio)
{
    MutexLock lock(&lock_, 1);
    if (Entry* entry = find(a, b)) {
        entry->ratio = ratio;
        return;
    }
    entries_.push_back(std::make_unique<Entry>(Entry{a ? a : "", b ? b : "", ratio}));
}

// The returned entry is used after this inner lock is gone, so callers hold the lock themselves.
RECUT_RATIO_CACHE::Entry* RECUT_RATIO_CACHE::find(const char* a, const char* b)
{
    MutexLock lock(&lock_, 1);
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (EqualsNoCase(entry->a.c_str(), a ? a : "") && EqualsNoCase(entry->b.c_str(), b ? b : ""))
            return entry.get();
    }
    return nullptr;
}

double RECUT_RATIO_CACHE::compute(const char* a, const char* b)
{
    MutexLock lock(&lock_, 1);
    double placed = 0;
    if (PlacedMass(a, b, referenceMass_, placed) && std::fabs(placed) > 1e-6) {
        // With a reference of 10, a placed mass of 4 gives 2.5, while 9.5 gives about 1.05, which
        // is raised to 1.1.
        const double value = std::fabs(referenceMass_ / placed);
        return value < 1.1 ? 1.1 : value;
    }
    return DefaultRecutRatio(a, b);
}

RECUT_RATIO_CACHE* MakeRecutRatioCache(double referenceMass)
{
    return new (std::nothrow) RECUT_RATIO_CACHE(referenceMass);
}

RECUT_RATIO_CACHE* SharedRecutRatioCache()
{
    // The engine's own reference lives as long as the process: askers may
    // release theirs late in the exit.
    static RECUT_RATIO_CACHE* const shared = MakeRecutRatioCache(10.0);
    // Each call adds a reference for its caller to release. A failed first allocation is
    // remembered, so later calls answer null as well.
    if (shared)
        shared->retain();
    return shared;
}
