#pragma once
// Restriction tests over burn lines: a line that fails a test is halved
// until its failing pieces are short and those carry a flag. The obstacles
// a line must keep clear of, and the reach, incidence and beam tests.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"

class FIGURE_ENTRY;
class POLYHEDRON;
struct BURN_LINE;
struct LASER_HEAD_GEOMETRY;
struct MotorTarget;

// Something a segment must not touch. The caller owns it.
class KAVEM_API LINE_OBSTACLE {
public:
    virtual ~LINE_OBSTACLE() = default;
    // True when the segment a-b touches the obstacle.
    virtual bool hits(const DEVORU& a, const DEVORU& b) const = 0;
};

class KAVEM_API SPHERE_OBSTACLE : public LINE_OBSTACLE {
public:
    SPHERE_OBSTACLE(const DEVORU& centre, double radius) : centre(centre), squaredRadius(radius * radius) {}
    // The point of the segment nearest the centre (the start for a segment
    // under 1e-4 long) lies closer than the radius.
    bool hits(const DEVORU& a, const DEVORU& b) const override;

    DEVORU centre;
    double squaredRadius;
};

class KAVEM_API POLYHEDRON_OBSTACLE : public LINE_OBSTACLE {
public:
    // A copy of the polyhedron mapped by the placement; the box of the
    // mapped vertices widened by margin. The polyhedron stays the caller's.
    POLYHEDRON_OBSTACLE(const POLYHEDRON& polyhedron, const CONFORM& placement, double margin, int ambiguous);
    ~POLYHEDRON_OBSTACLE() override;
    POLYHEDRON_OBSTACLE(const POLYHEDRON_OBSTACLE&) = delete;
    POLYHEDRON_OBSTACLE& operator=(const POLYHEDRON_OBSTACLE&) = delete;
    // False without vertices or with both ends beyond one face of the box;
    // otherwise from the ends' surface distances (SegmentNearPolyhedron),
    // the ambiguous answer when neither decides.
    bool hits(const DEVORU& a, const DEVORU& b) const override;

    double box[6] = {0, 0, 0, 0, 0, 0};  // xmin, ymin, zmin, xmax, ymax, zmax
    POLYHEDRON* polyhedron;
    double margin;
    int ambiguous;
};

// Owns its members and asks them in order.
class KAVEM_API COMPOSITE_OBSTACLE : public LINE_OBSTACLE {
public:
    COMPOSITE_OBSTACLE() = default;
    ~COMPOSITE_OBSTACLE() override;
    COMPOSITE_OBSTACLE(const COMPOSITE_OBSTACLE&) = delete;
    COMPOSITE_OBSTACLE& operator=(const COMPOSITE_OBSTACLE&) = delete;
    // Takes the obstacle.
    void add(LINE_OBSTACLE* obstacle) { members.add(obstacle); }
    bool hits(const DEVORU& a, const DEVORU& b) const override;

    PtrArray members;  // LINE_OBSTACLE pointers
};

// A test over one whole line: 1 pass, 0 fail.
typedef int (*LINE_TEST)(const BURN_LINE& line, const void* context);

// The line into out as it is (1) when it has flag or passes; otherwise,
// longer than smallest, its two halves split in turn, equal-flagged
// neighbours at the cut joined; short, the line flagged. Answers the
// number of pieces appended. out takes the line.
KAVEM_API int SplitLine(PtrArray& out, BURN_LINE* line, uint32_t flag, double smallest, LINE_TEST test,
                        const void* context);
// Every line of lines replaced by its pieces, in order; answers the count.
KAVEM_API int SplitLines(PtrArray& lines, uint32_t flag, double smallest, LINE_TEST test, const void* context);

// Context of the external-head tests. cosineLimit for IncidenceWithin;
// rough (may be null) for BeamClear.
struct EXTERNAL_HEAD_TEST {
    const LASER_HEAD_GEOMETRY* geometry;
    double cosineLimit;
    FIGURE_ENTRY* rough;
};

// context: a LINE_OBSTACLE. Passes when it is not hit.
KAVEM_API int ObstacleClear(const BURN_LINE& line, const void* context);
// context: EXTERNAL_HEAD_TEST. The head reaches the ends and the sampled
// points along the surface normal, the motors moving from point to point.
KAVEM_API int ExternalHeadReach(const BURN_LINE& line, const void* context);
// context: EXTERNAL_HEAD_TEST. The turned normal's y stays at or above the
// cosine limit at every sampled point.
KAVEM_API int IncidenceWithin(const BURN_LINE& line, const void* context);
// context: EXTERNAL_HEAD_TEST. The beam reaches the middle, the start and
// the end; passes without a rough.
KAVEM_API int BeamClear(const BURN_LINE& line, const void* context);
// context: the stone BASIS. ReachBothEnds along the beam direction.
KAVEM_API int SixAxisReach(const BURN_LINE& line, const void* context);

// The marking pose reaches a and b along direction in the stone basis and
// the move between the two target lists is allowed.
KAVEM_API int ReachBothEnds(const DEVORU& a, const DEVORU& b, const DEVORU& direction, const BASIS& stone);
// y of the normal turned by the external head's Rx at the point (the
// normal's own y without Rx); 0 when the head cannot reach the point.
KAVEM_API int RotatedNormalY(double* y, const DEVORU& normal, const DEVORU& point,
                             const LASER_HEAD_GEOMETRY& geometry);
// The external head's beam, posed for the point and normal, meets the
// rough within 0.1 of its spot (0.5 on a side parallel to the normal).
KAVEM_API int BeamReachesPoint(const DEVORU& point, const DEVORU& normal, FIGURE_ENTRY& rough,
                               const LASER_HEAD_GEOMETRY& geometry);
