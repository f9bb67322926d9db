#pragma once
// The girdle outline of a cut model: a closed polygon in the girdle plane
// (the plane through the origin normal to side 0), within a tolerance.
// The section points are ordered by azimuth about z, directions that repeat
// and points where the outline does not turn are dropped, corners (turns
// above 20 degrees) split the girdle into stretches, each stretch is fitted
// with splines (straight lines for two points), sampled at a fixed step and
// handed to a sink; GirdleSimplifier reduces every sampled stretch to as
// few points as the tolerance allows. Coordinates in model units.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/PiecewiseLinear.h"
#include "scan/NaturalCubicSpline.h"

#include <memory>
#include <vector>

class POLYHEDRON;
struct SECTION_CONTOUR_LIST;

struct GirdleVertex {
    double azimuth;  // degrees, -180 .. 180
    int index;       // in its section contour
    DEVORU point;
};

// A stretch of the girdle between two corners (or the whole girdle): its
// points with context before and after, parametrised by chord length (0 at
// the first main vertex), and its curves.
struct KAVEM_API GirdleSegment {
    double startAzimuth = 0, endAzimuth = 0;
    std::vector<double> t, x, y;
    std::vector<double> mainT;  // parameters of the stretch's own vertices
    std::unique_ptr<NaturalCubicSpline> xSpline, ySpline;  // 3 or more points
    std::unique_ptr<PiecewiseLinearFunction> xLine, yLine;  // exactly 2

    // Splines over three or more stored points, lines over two, else none.
    void buildInterpolators();
    // The curve at t; (0, 0) without curves.
    DEVORU2 at(double t) const;
};

class KAVEM_API GirdleSampleSink {
public:
    virtual ~GirdleSampleSink() = default;
    // A stretch from `from` to `to` starts.
    virtual void begin(const DEVORU2& from, const DEVORU2& to) = 0;
    virtual void add(const DEVORU2& point) = 0;
    virtual void end() = 0;
    // Every stretch is done: the outline into out.
    virtual void finish(std::vector<DEVORU2>& out) = 0;
};

// Keeps of every stretch its first point and the points needed to stay
// within the tolerance of the samples; a stretch's end point is the next
// stretch's first.
class KAVEM_API GirdleSimplifier : public GirdleSampleSink {
public:
    explicit GirdleSimplifier(double tolerance) : tolerance_(tolerance) {}
    void begin(const DEVORU2& from, const DEVORU2& to) override;
    void add(const DEVORU2& point) override;
    void end() override;
    void finish(std::vector<DEVORU2>& out) override;

private:
    bool fits(const DEVORU2* q, int n) const;
    bool fitsTwoChords(const DEVORU2* q, int n) const;
    bool fitsThreeChords(const DEVORU2* q, int n) const;
    void simplifyRun(const DEVORU2* q, int n);

    double tolerance_;
    DEVORU2 pendingEnd_{0, 0};
    std::vector<DEVORU2> run_;
    std::vector<DEVORU2> result_;
};

// Fills out through the sink (its finish) with the outline of the model's
// section by the girdle plane, curves sampled every step.
KAVEM_API void ComputeGirdleOutline(std::vector<DEVORU2>& out, const POLYHEDRON& model, GirdleSampleSink& sink,
                                    double step);

// The stretch of span entries from start whose main vertices are the
// mainCount entries from mainStart; indices are cyclic (negative ones count
// from the end). Null when span <= 1 or mainCount is 0.
KAVEM_API std::unique_ptr<GirdleSegment> BuildGirdleSegment(const std::vector<GirdleVertex>& vertices, int start,
                                                            int span, int mainStart, int mainCount);

// Appends count points continuing the polyline p3, p2, p1, p0 beyond p0
// with the same change of direction and of length per step; answers the
// count (0 below 1).
KAVEM_API int ExtrapolateBySimilarity(std::vector<DEVORU2>& out, int count, const DEVORU2& p0, const DEVORU2& p1,
                                      const DEVORU2& p2, const DEVORU2& p3);

// Half the length of the sum of p(i-1) x p(i) around the closed contour.
KAVEM_API double ContourArea(const std::vector<DEVORU>& contour);
// The first contour of strictly largest area; null for none.
KAVEM_API const std::vector<DEVORU>* LargestContour(const SECTION_CONTOUR_LIST* section);

// The steps before the corners: the section points of the girdle plane as
// vertices sorted by azimuth, one per direction, without straight points
// (fewer than two are taken as they are).
KAVEM_API std::vector<GirdleVertex> CollectGirdleVertices(const POLYHEDRON& model);
// One vertex per azimuth direction (within 1e-6 degrees, also across
// +180/-180) of vertices sorted by azimuth: the farthest from the axis, of
// equally far ones the higher. The direction of the largest azimuths keeps
// the vertex chosen when the walk first leaves it.
KAVEM_API std::vector<GirdleVertex> MergeGirdleDirections(const std::vector<GirdleVertex>& sorted);
// The vertices at which the closed outline turns (by 1e-7 or more).
KAVEM_API std::vector<GirdleVertex> DropStraightGirdlePoints(const std::vector<GirdleVertex>& merged);

// True when the outline turns at current by more than threshold (radians).
KAVEM_API bool IsGirdleCorner(const DEVORU2& previous, const DEVORU2& current, const DEVORU2& next,
                              double threshold);
