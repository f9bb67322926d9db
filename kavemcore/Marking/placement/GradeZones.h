#pragma once
// Grade zones: the bodies and points of a problem's graded inclusions, as
// a set describes them, each carrying the inclusion's grade level; a
// placed diamond is graded by the worst zone it touches.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/RefCountedBase.h"

#include <memory>
#include <vector>

class CONFORM;
class DIAMOND_PRICE;
class DiamondAppraiser;
class IPlacementSpace;
class OBJECT;
class OptimizationManager;
class POLYHEDRON;
struct FaceMesh;

enum : int { GRADE_ZONE_BODY = 1, GRADE_ZONE_POINTS = 2 };

struct GradeZone {
    int kind;
    int level;
    std::unique_ptr<FaceMesh> mesh;  // body zones: the body's face mesh
    DEVORU lo, hi;                   // body zones: the body's box
    std::vector<DEVORU> points;      // point zones
};

class KAVEM_API GradeZones final : public RefCountedBase {
public:
    explicit GradeZones(DiamondAppraiser* appraiser);

    void addBody(int level, const POLYHEDRON& body);
    void addPoints(int level, const DEVORU* points, int count);
    // Sorts the zones, worst level first, and lowers defaultLevel below the
    // best zone level (to it when that is 1).
    void finish();
    // Sets the diamond's value 2 to the level of the first zone the placed
    // diamond touches (defaultLevel when none), value 1 to colourValue when
    // known, and marks its cached values stale.
    void gradeDiamond(DIAMOND_PRICE* diamond, const CONFORM& placement);

    std::vector<GradeZone> zones;
    int colourValue = -1;
    int defaultLevel = 1;
    DiamondAppraiser* appraiser;

private:
    ~GradeZones() override;
};

// Zones of the group defects and 3D inclusions among restrictions that the
// set holds once prepared for them (set is replaced when a new one was
// needed), at the levels their records give for the appraiser. The default
// level and the colour come from the appraiser on storedDiamond (1 and -1
// without it). Null without a set. Runs under the bridge's critical
// section when a bridge is given.
KAVEM_API GradeZones* MakeGradeZones(OptimizationManager* bridge, IPlacementSpace*& set, DiamondAppraiser* appraiser,
                                     OBJECT* const* restrictions, int n, DIAMOND_PRICE* storedDiamond);
