/*
 * Finds cylinders inscribed in a body along a plane's normal and rates them. InscribedCylinderAt
 * builds one cylinder for one height ratio; ScanCylinderRatios calls it on the fixed plane for a
 * row of ratios, while SearchCylinderPositions also moves the plane, narrowing an interval of
 * heights by the values of ScoreCylinder. Both clear and fill the caller's vector, poll the stop
 * flag between probes and sort what they found through Finish.
 */
#include "scan/defects/InscribedCylinder.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/defects/PointRings.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Serves SearchCylinderPositions both as a length, where the interval is narrow enough, and as the
// least score or score difference that counts.
constexpr double kTolerance = 0.00001;
// Heights of the body above the plane at or below this do not count.
constexpr double kLeastTop = 0.00002;

// The closed rings in which a plane cuts the body.
class BodySection {
public:
    BodySection(const POLYHEDRON& body, const PLANE& plane) : section_(body, plane)
    {
        // The array comes back through a raw pointer; the unique_ptr takes it over and frees it
        // with delete[].
        SECTION_CONTOUR* rings = nullptr;
        count_ = section_.contours(rings);
        rings_.reset(rings);
    }
    // Further rings are not looked at.
    SECTION_CONTOUR* first() const { return count_ > 0 ? &rings_[0] : nullptr; }

private:
    PLANE_SECTION section_;
    std::unique_ptr<SECTION_CONTOUR[]> rings_;
    int count_ = 0;
};

// A point's height is normal | p + d, so lowering d by x moves the plane x along its unit normal:
// d = -2 and x = 3 give -5, and the plane goes from normal | p = 2 to 5.
PLANE Moved(const PLANE& plane, double x) { return PLANE(plane.normal, plane.d - x); }

bool Stopped(const std::atomic<int>* stop) { return stop && stop->load() != 0; }

// The cylinder of one height ratio with its middle plane x above the base.
struct Probe {
    INSCRIBED_CIRCLE circle{};
    double ratio = 0;
    double score = 0;
};

}  // namespace

int InscribedCylinderAt(const POLYHEDRON& body, const PLANE& plane, double heightRatio, double diameterCap,
                        INSCRIBED_CIRCLE& circle, double& ratio)
{
    ratio = heightRatio;
    circle.radius = 0;
    BodySection middle(body, plane);
    INSCRIBED_CIRCLE first{};
    if (!middle.first() || !InscribedCircleOfList(*middle.first(), plane, first, -1))
        return 0;
    // The half-height is fixed by the middle section's circle, before the final circle is known.
    // With ratio 0.5 and radius 2 it is 1; if the common part then holds a circle of radius 1.6,
    // the ratio answered is 1 / 1.6 = 0.625.
    const double f = heightRatio * first.radius;
    BodySection lower(body, Moved(plane, -f)), upper(body, Moved(plane, f));
    if (!lower.first() || !upper.first())
        return 0;
    CONTOUR_RING_VIEW below(*lower.first()), above(*upper.first());
    // Both rings are brought into the middle plane, the lower one up and the upper one down by f,
    // because they can be intersected as flat rings just when they share a plane.
    below.ring.translate(plane.normal * f);
    above.ring.translate(plane.normal * -f);
    const std::unique_ptr<POINT_RING> common = IntersectConvexRings(below.ring, above.ring);
    const std::vector<DEVORU> points = common->points();
    if (!LargestInscribedCircle(points.data(), static_cast<int>(points.size()), plane, circle, diameterCap / 2))
        return 0;
    const double used = diameterCap < 0 ? circle.radius : std::min(diameterCap / 2, circle.radius);
    ratio = f / used;
    return 1;
}

double ScoreCylinder(double height, double diameter, double cylinderHeight, double minDepthRatio,
                     double maxDepthRatio, const CYLINDER_SCORE& fn)
{
    // The height of the cylinder's lower end above the plane. Height 5 and cylinder height 2 give
    // depth 4; with minDepthRatio 0.5 a diameter of 10 is bounded to 8, and with maxDepthRatio 2
    // anything below 2 becomes 0. The rating is called with that 0 too, so it must accept it.
    const double depth = height - cylinderHeight / 2;
    double h = diameter > depth / minDepthRatio ? depth / minDepthRatio : diameter;
    if (h < depth / maxDepthRatio || height < cylinderHeight / 2)
        h = 0;
    return fn(h, height, cylinderHeight);
}

void SortCylinderCandidates(CYLINDER_CANDIDATE* records, int count)
{
    // std::sort needs a strict ordering, so the rating must not answer NaN.
    if (records && count > 1)
        std::sort(records, records + count,
                  [](const CYLINDER_CANDIDATE& a, const CYLINDER_CANDIDATE& b) { return a.score > b.score; });
}

namespace {

// Sorts the records and answers 1, or empties them and answers 0.
int Finish(std::vector<CYLINDER_CANDIDATE>& results)
{
    if (results.empty()) {
        results.shrink_to_fit();
        return 0;
    }
    SortCylinderCandidates(results.data(), static_cast<int>(results.size()));
    return 1;
}

double RatioStep(double firstRatio, double lastRatio, int steps)
{
    // steps counts the intervals, not the ratios: 1 to 2 in 4 steps gives 0.25 and five ratios.
    // With 0 steps firstRatio alone is tried.
    return steps ? (lastRatio - firstRatio) / steps : 0.0;
}

}  // namespace

int ScanCylinderRatios(const POLYHEDRON& body, const PLANE& plane, const CYLINDER_SCORE& fn, double firstRatio,
                       double lastRatio, int steps, double scoreParameter, std::vector<CYLINDER_CANDIDATE>& results,
                       const std::atomic<int>* stop)
{
    results.clear();
    if (steps < 0)
        return 0;
    {
        BodySection section(body, plane);
        if (!section.first() || section.first()->pointCount() < 2)
            return 0;
    }
    if (Stopped(stop))
        return 0;
    const double step = RatioStep(firstRatio, lastRatio, steps);
    for (int j = 0; j <= steps; ++j) {
        Probe probe;
        if (InscribedCylinderAt(body, plane, firstRatio + j * step, -1, probe.circle, probe.ratio)) {
            const double diameter = 2 * probe.circle.radius;
            // The ratio is half-height over radius, so diameter times ratio is the full height:
            // radius 2 and ratio 0.5 give 4 * 0.5 = 2.
            results.push_back({probe.circle, probe.ratio, fn(diameter, scoreParameter, diameter * probe.ratio)});
        }
        // Tested after the record is kept, so a stop still answers the cylinders found so far.
        if (Stopped(stop))
            break;
    }
    return Finish(results);
}

int SearchCylinderPositions(const POLYHEDRON& body, const PLANE& plane, const CYLINDER_SCORE& fn,
                            double minDepthRatio, double maxDepthRatio, double firstRatio, double lastRatio, int steps,
                            std::vector<CYLINDER_CANDIDATE>& results, const std::atomic<int>* stop)
{
    results.clear();
    {
        BodySection section(body, plane);
        if (!section.first() || section.first()->pointCount() < 1)
            return 0;
    }
    double top = kLeastTop;
    for (int v = 0; v < body.vertexCount; ++v)
        top = std::max(top, (plane.normal | body.vertices[v]) + plane.d);
    // kLeastTop is twice kTolerance, so a top above it leaves room between e and top - e for the
    // interval searched below.
    if (!(top > kLeastTop) || steps < 0)
        return 0;
    const double e = kTolerance;
    const double step = RatioStep(firstRatio, lastRatio, steps);
    for (int j = 0; j <= steps; ++j) {
        const double r = firstRatio + j * step;
        auto probeAt = [&](double x, double cap) {
            Probe p;
            // The answer need not be checked: a failure leaves radius 0 and ratio r, which is
            // scored as a cylinder of diameter and height 0.
            InscribedCylinderAt(body, Moved(plane, x), r, cap, p.circle, p.ratio);
            const double diameter = 2 * p.circle.radius;
            p.score = ScoreCylinder(x, diameter, diameter * p.ratio, minDepthRatio, maxDepthRatio, fn);
            return p;
        };
        // x over the probe's diameter; unbounded without a circle.
        auto depthRatio = [](double x, const Probe& p) {
            return p.circle.radius > 0 ? x / (2 * p.circle.radius) : std::numeric_limits<double>::infinity();
        };
        bool found = false;
        double best = 0;
        double lower = e, upper = top - e;
        // atUpper and atLower belong to the current ends of the interval and must be moved
        // together with them; that way a round needs three new probes instead of five.
        Probe atUpper = probeAt(upper, upper / minDepthRatio), atLower = probeAt(lower, lower / minDepthRatio);
        // After a stop the current ratio is still recorded if a score was found, while the ratios
        // after it compute their two end probes and add nothing.
        while (upper - lower > e && !Stopped(stop)) {
            const double length = upper - lower;
            const double p1 = upper - length / 4, mid = upper - length / 2, p3 = lower + length / 4;
            const Probe at1 = probeAt(p1, p1 / minDepthRatio), at2 = probeAt(mid, mid / minDepthRatio),
                        at3 = probeAt(p3, p3 / minDepthRatio);
            const double sU = atUpper.score, s1 = at1.score, s2 = at2.score, s3 = at3.score, sL = atLower.score;
            if (sU >= e || s1 >= e || s2 >= e || s3 >= e || sL >= e) {
                found = true;
                // Keeps the half that holds the better score. Over 0 to 8 the probes lie at 6, 4
                // and 2; scores of 1 at the top, 3 at 6 and 2 at 4 set best to 6 and lower to 4.
                // When neither side beats the middle by more than e, the part from 2 to 6 stays.
                if (s1 > s2 + e || sU > s1 + e) {
                    best = s1 < sU ? upper : p1;
                    lower = mid, atLower = at2;
                } else if (s3 > s2 + e || sL > s3 + e) {
                    best = s3 < sL ? lower : p3;
                    upper = mid, atUpper = at2;
                } else {
                    best = s2 < s1 ? p1 : mid;
                    lower = p3, atLower = at3;
                    upper = p1, atUpper = at1;
                }
            } else if (depthRatio(p1, at1) < minDepthRatio) {
                // Nothing scores yet, so the depth ratio steers. The probes are tried from the top
                // down, and the quarter just above the first one that is too shallow for its
                // diameter is kept, or the lowest quarter if none is.
                lower = p1, atLower = at1;
            } else if (depthRatio(mid, at2) < minDepthRatio) {
                lower = mid, atLower = at2;
                upper = p1, atUpper = at1;
            } else if (depthRatio(p3, at3) < minDepthRatio) {
                lower = p3, atLower = at3;
                upper = mid, atUpper = at2;
            } else {
                upper = p3, atUpper = at3;
            }
        }
        if (!found)
            continue;
        Probe chosen;
        // Done again without the cap, so the record holds the largest circle at this height;
        // ScoreCylinder applies the depth bound to it.
        if (InscribedCylinderAt(body, Moved(plane, best), r, -1, chosen.circle, chosen.ratio)) {
            const double diameter = 2 * chosen.circle.radius;
            results.push_back({chosen.circle, chosen.ratio,
                               ScoreCylinder(best, diameter, diameter * chosen.ratio, minDepthRatio, maxDepthRatio,
                                             fn)});
        }
    }
    return Finish(results);
}
