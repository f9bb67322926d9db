#pragma once
// The table plane of a placed diamond of a solution, as a small counted
// result object.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/RefCountedBase.h"

#include <memory>

class DIAMOND_PRICE;

// A placed diamond as the solution-result adapters read it; the diamond
// stays the caller's.
struct PlacedSolutionRecord {
    DIAMOND_PRICE* diamond = nullptr;
    SPIN rotation = getIdentitySpin();
    DEVORU shift{0, 0, 0};
    double scale = 1;
};

// Counted from 1; the last Release deletes it with its source record.
class KAVEM_API PlaneResult : public RefCountedBase {
public:
    PlaneResult(std::unique_ptr<PlacedSolutionRecord> source, const DEVORU& normal, double offset);
    // normal x, y, z, then the offset.
    virtual void plane(double out[4]) const;
    virtual const PlacedSolutionRecord* source() const { return source_.get(); }

    double factor = 1.0;
    DEVORU normal;
    double offset;

protected:
    ~PlaneResult() override;

private:
    std::unique_ptr<PlacedSolutionRecord> source_;
};

// Plane result objects alive in the process.
KAVEM_API int LivePlaneResults();

// Side 0's plane (n, d) of the diamond (of a recalculated copy when it has
// no sides), placed: normal = rotation(n), offset = d * scale - normal |
// shift. Takes the record. Null for a record without diamond or when no
// side 0 can be had.
KAVEM_API PlaneResult* MakePlacedTablePlane(std::unique_ptr<PlacedSolutionRecord> record);
