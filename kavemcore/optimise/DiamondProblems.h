#pragma once
// What a placement process hands the cut-plan optimiser beside the rough:
// the diamond problem (the cut model with the parameter it may vary) and
// the zones of the rough that the diamond must keep clear of.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class OBJECT;
class POLYHEDRON;

// The parameter a first stage may vary: its code (7 or 10), the list of
// the environment and one more word.
struct DIAMOND_VARIATION {
    int32_t code = 0;
    OBJECT* environ = nullptr;
    int32_t extra = 0;
};

// The object read under "Diamond". The model and the variation stay the
// caller's.
class KAVEM_API DiamondProblem {
public:
    DiamondProblem(DIAMOND_PRICE* model, const DIAMOND_VARIATION* variation, int variationFlag, double crystalMass,
                   int diamondClass);
    virtual ~DiamondProblem() = default;

    DIAMOND_PRICE* model;
    const DIAMOND_VARIATION* variation;  // null: nothing varies
    int variationFlag;
    double crystalMass;  // carats
    int diamondClass;
};

// A new problem, or null when memory runs out.
KAVEM_API DiamondProblem* MakeDiamondProblem(DIAMOND_PRICE* model, const DIAMOND_VARIATION* variation,
                                             int variationFlag, double crystalMass, int diamondClass);

// One zone: an object of the rough (a figure, or a leaf of an inclusion
// tree) placed in the crystal's frame.
struct DIAMOND_ZONE {
    const void* object;  // not owned
    BASIS placement;
    int32_t a;
    int32_t b;
};

class KAVEM_API Zones {
public:
    int count() const { return static_cast<int>(entries.size()); }
    std::vector<DIAMOND_ZONE> entries;
};

// Appends one zone.
KAVEM_API void AddZone(Zones& zones, const void* object, const BASIS& placement, int a, int b);

// Restriction zones as the optimiser reads them: per zone a null-terminated
// array of half-space planes and a value. The list owns every block.
class KAVEM_API ZonePlaneList {
public:
    ZonePlaneList();
    ZonePlaneList(const ZonePlaneList&) = delete;
    ZonePlaneList& operator=(const ZonePlaneList&) = delete;

    virtual int count() const;
    // The planes of zone i, ending in a null; null outside 0 .. count - 1.
    virtual PLANE* const* planes(int i) const;
    // 0 outside 0 .. count - 1.
    virtual double value(int i) const;
    virtual ~ZonePlaneList();

    // Appends one zone: every side plane of body moved by placement
    // (rotation by its spin as given, then scale and shift) and stored
    // negated, so that the zone's inside is the planes' positive side.
    // False (nothing appended) when memory runs out.
    bool addBody(const POLYHEDRON& body, const CONFORM& placement, double value);

private:
    struct Zone {
        std::unique_ptr<PLANE* []> planes;
        std::unique_ptr<double> value;
        std::unique_ptr<PLANE[]> storage;
    };
    std::vector<Zone> zones_;
};
