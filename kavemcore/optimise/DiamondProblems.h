#pragma once
// The zones of the rough that a placed diamond must keep clear of, as a
// placement process hands them to the cut-plan optimiser.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

class POLYHEDRON;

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
