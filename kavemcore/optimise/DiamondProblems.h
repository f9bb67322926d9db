#pragma once
// The zones of the rough that a placed diamond must keep clear of, as a
// placement process hands them to the cut-plan optimiser.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/NonconvexSet.h"

#include <cstdint>
#include <memory>
#include <vector>

class POLYHEDRON;

// Restriction zones as the optimiser reads them: per zone a null-terminated
// array of half-space planes and a value. The list owns every block.
class KAVEM_API ZonePlaneList : public NonconvexSet {
public:
    ZonePlaneList();

    int count() const override;
    PLANE* const* planes(int i) const override;
    // 0 also for a zone stored without a value.
    double value(int i) const override;
    ~ZonePlaneList() override;

    // Appends one zone: every side plane of body moved by placement
    // (rotation by its spin as given, then scale and shift) and stored
    // negated, so that the zone's inside is the planes' positive side.
    // False (nothing appended) when memory runs out.
    bool addBody(const POLYHEDRON& body, const CONFORM& placement, double value);
    // Appends one zone of the n given planes, taking them over; value may
    // be null (a zone without one). False (nothing appended) when memory
    // runs out.
    bool addPlanes(std::unique_ptr<PLANE[]> storage, int n, const double* value);

protected:
    void swapZones(ZonePlaneList& other) { zones_.swap(other.zones_); }

private:
    struct Zone {
        std::unique_ptr<PLANE* []> planes;
        std::unique_ptr<double> value;
        std::unique_ptr<PLANE[]> storage;
    };
    std::vector<Zone> zones_;
};
