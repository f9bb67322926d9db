#pragma once
// Recut mass ratios between cut shapes: how many carats of a stone of cut B
// are needed per carat of the largest cut-A diamond placed in it. A cache
// computes each pair once by running the set-diamond placement on model
// stones and falls back to a fixed table when the placement cannot run.
//
// The placement belongs to the optimisers, above this area: they install
// it here (InstallRecutPlacement). Without one every pair takes the table.

#include "KavemApi.h"
#include "C/Thread/Mutex.h"
#include "mainlib/RefCounted.h"

#include <memory>
#include <string>
#include <vector>

class HashTable;
struct PLANE;

// One option handed to the placement: its id, its kind (PROPERTY_INT or
// PROPERTY_DOUBLE) and the value of that kind.
struct RECUT_PLACEMENT_OPTION {
    int id;
    int type;
    int intValue;
    double doubleValue;
};

// Runs the set-diamond placement over the named inputs (text keys:
// "Model1" the stone's FIGURE_ENTRY, "DiamondStorage1" the DIAMOND_STORAGE
// to place; both live for the call) with the options, on the base plane: 1 with the placed diamond's mass in carats;
// 0 when it could not run or placed nothing.
typedef int (*RECUT_PLACEMENT)(HashTable& inputs, const RECUT_PLACEMENT_OPTION* options, int count,
                               const PLANE& base, double& mass);
// Safe from any thread; null takes the placement away.
KAVEM_API void InstallRecutPlacement(RECUT_PLACEMENT placement);
KAVEM_API RECUT_PLACEMENT InstalledRecutPlacement();

// The fixed table, names without regard to case; 4.0 for pairs it lacks.
KAVEM_API double DefaultRecutRatio(const char* a, const char* b);

class KAVEM_API RECUT_RATIO_CACHE : public REF_COUNTED {
public:
    struct Entry {
        std::string a;
        std::string b;
        double ratio;
    };

    explicit RECUT_RATIO_CACHE(double referenceMass);
    ~RECUT_RATIO_CACHE() override;

    // The stored ratio of the pair; computed and stored when absent. The
    // lock is held throughout, so concurrent askers compute a pair once.
    double ratio(const char* a, const char* b);
    // Stores the ratio, making the entry with copies of the names.
    void setRatio(const char* a, const char* b, double ratio);
    // The entry whose names equal a and b without regard to case; null
    // when none. Entries live as long as the cache.
    Entry* find(const char* a, const char* b);
    // Runs the placement of a cut-a diamond in a cut-b stone of the
    // reference mass; the table's ratio when it cannot.
    double compute(const char* a, const char* b);

    double referenceMass() const { return referenceMass_; }

private:
    Mutex lock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    double referenceMass_;
};

// A new cache with count 1; null when it cannot be made.
KAVEM_API RECUT_RATIO_CACHE* MakeRecutRatioCache(double referenceMass);
// The engine's cache (reference mass 10 ct), made on first use; each call
// retains it once for the caller.
KAVEM_API RECUT_RATIO_CACHE* SharedRecutRatioCache();
