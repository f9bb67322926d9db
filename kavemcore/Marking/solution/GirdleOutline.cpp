/*
 * Computes a closed girdle outline by cutting a model through the origin, parallel to its first
 * side. The contour points are ordered by azimuth, cleaned of repeated directions and straight
 * points, and split at sharp corners. Each piece becomes a curve over its chord length, which is
 * sampled span by span into a sink. GirdleSimplifier is such a sink: it collects one span between
 * begin and end, reduces it to a few chords and hands over the gathered points in finish.
 */
#include "Marking/solution/GirdleOutline.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/SectionPolyhedron.h"

#include <algorithm>
#include <cmath>

namespace {

// Azimuths are kept in degrees, whereas Turn answers in radians; the corner and straight limits
// below are therefore radians.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kCornerTurn = 0.3490658503988659;  // 20 degrees
constexpr double kSameDirection = 1e-6;             // degrees
constexpr double kSameRadius = 1e-6;
constexpr double kStraightTurn = 1e-7;
constexpr double kSameT = 1e-12;
constexpr double kSamePoint = 1e-12;

DEVORU2 Flat(const DEVORU& p)
{
    return DEVORU2(p.x, p.y);
}

double Distance(const DEVORU2& a, const DEVORU2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The signed turn from the direction current - previous to next - current.
double Turn(const DEVORU2& previous, const DEVORU2& current, const DEVORU2& next)
{
    double a[2] = {current.x, current.y}, b[2] = {previous.x, previous.y}, c[2] = {next.x, next.y};
    double d1[2], d2[2];
    Point2Difference(d1, a, b);
    Point2Difference(d2, c, a);
    // Cross over dot product gives the angle without normalising, between -pi and pi and positive
    // to the left. (0,0), (1,0), (1,1) gives cross 1, dot 0 and so pi / 2.
    return std::atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1]);
}

}  // namespace

// Expects ascending azimuths, since each vertex is compared only with the current representative.
// The result keeps the cyclic order but starts with the last direction.
std::vector<GirdleVertex> MergeGirdleDirections(const std::vector<GirdleVertex>& sorted)
{
    if (sorted.empty())
        return {};
    std::vector<GirdleVertex> merged;
    // Starting from the last vertex joins the two ends of the list, where -180 and 180 degrees are
    // one direction. Azimuths 10, 20, 30 come out as 30, 10, 20; the final representative is not
    // pushed, because its direction already went in first.
    GirdleVertex representative = sorted.back();
    for (const GirdleVertex& c : sorted) {
        const double e = std::fabs(representative.azimuth - c.azimuth);
        // The second test catches the seam: -180 and 180 differ by 360 and still count as equal.
        if (e >= kSameDirection && std::fabs(e - 360) >= kSameDirection) {
            merged.push_back(representative);
            representative = c;
            continue;
        }
        const double rc = std::hypot(c.point.x, c.point.y);
        const double rr = std::hypot(representative.point.x, representative.point.y);
        // Of two points in one direction the farther from the origin stays; when the radii agree
        // within 1e-6, the higher z decides.
        if (std::fabs(rr - rc) >= kSameRadius) {
            if (rr < rc)
                representative = c;
        } else if (c.point.z > representative.point.z) {
            representative = c;
        }
    }
    // Nothing was pushed when all vertices share one direction; the surviving one is returned
    // alone.
    if (merged.empty())
        merged.push_back(representative);
    return merged;
}

std::vector<GirdleVertex> DropStraightGirdlePoints(const std::vector<GirdleVertex>& merged)
{
    const int n = static_cast<int>(merged.size());
    std::vector<GirdleVertex> kept;
    for (int i = 0; i < n; ++i) {
        // Neighbours are taken from the full list, not from the points kept so far, so dropping
        // one point does not change the test of the next. Adding n keeps the index of the first
        // point's predecessor from going negative.
        const DEVORU2 f = Flat(merged[(i + n - 1) % n].point);
        const DEVORU2 h = Flat(merged[i].point);
        const DEVORU2 k = Flat(merged[(i + 1) % n].point);
        if (std::fabs(Turn(f, h, k)) >= kStraightTurn)
            kept.push_back(merged[i]);
    }
    return kept;
}

std::vector<GirdleVertex> CollectGirdleVertices(const POLYHEDRON& model)
{
    std::vector<GirdleVertex> vertices;
    if (model.sideCount == 0 || !model.sides)
        return vertices;
    const DEVORU normal = model.sides[0].plane.normal;
    // The plane passes through the origin, so the model's origin is expected to lie at girdle
    // height.
    const std::unique_ptr<SECTION_CONTOUR_LIST> section = SectionPolyhedron(model, PLANE(normal, 0), normal);
    if (const std::vector<DEVORU>* contour = LargestContour(section.get())) {
        for (size_t i = 0; i < contour->size(); ++i) {
            const DEVORU& p = (*contour)[i];
            vertices.push_back({std::atan2(p.y, p.x) * kDegreesPerRadian, static_cast<int>(i), p});
        }
    }
    if (vertices.size() < 2)
        return vertices;
    // Merging needs this order. It follows the contour only if the contour goes round the origin
    // once without turning back in azimuth.
    std::sort(vertices.begin(), vertices.end(),
              [](const GirdleVertex& a, const GirdleVertex& b) { return a.azimuth < b.azimuth; });
    return DropStraightGirdlePoints(MergeGirdleDirections(vertices));
}

// ---- Segment ---------------------------------------------------------------------------

void GirdleSegment::buildInterpolators()
{
    // All four are cleared first, because at() prefers the splines and would otherwise go on using
    // those of earlier points.
    xSpline.reset();
    ySpline.reset();
    xLine.reset();
    yLine.reset();
    const int n = static_cast<int>(t.size());
    // Three or more points make a smooth curve, two a straight line. With fewer no interpolator
    // exists and at() answers (0, 0). x and y are separate functions of the same t, which has to
    // ascend strictly.
    if (n >= 3) {
        xSpline = std::make_unique<NaturalCubicSpline>(n, t.data(), x.data());
        ySpline = std::make_unique<NaturalCubicSpline>(n, t.data(), y.data());
    } else if (n == 2) {
        xLine = std::make_unique<PiecewiseLinearFunction>();
        yLine = std::make_unique<PiecewiseLinearFunction>();
        xLine->build(t.data(), x.data(), 2, false);
        yLine->build(t.data(), y.data(), 2, false);
    }
}

DEVORU2 GirdleSegment::at(double u) const
{
    if (xSpline && ySpline)
        return DEVORU2(xSpline->value(u), ySpline->value(u));
    if (xLine && yLine)
        return DEVORU2(xLine->value(u), yLine->value(u));
    return DEVORU2(0, 0);
}

// The window of span vertices from start shapes the curve, but only the mainCount vertices from
// mainStart enter mainT and get sampled. Indices may run below 0 or past n, as the list is cyclic.
std::unique_ptr<GirdleSegment> BuildGirdleSegment(const std::vector<GirdleVertex>& vertices, int start, int span,
                                                  int mainStart, int mainCount)
{
    const int n = static_cast<int>(vertices.size());
    if (span <= 1 || mainCount == 0 || n == 0)
        return nullptr;
    // In C++ -1 % 5 is -1, so n is added before the second remainder: with n = 5, index -1 reads
    // vertex 4 and index 7 reads vertex 2.
    const auto entry = [&](int i) -> const GirdleVertex& { return vertices[(n + i % n) % n]; };
    std::vector<DEVORU2> before, main, after;
    for (int i = start; i < mainStart; ++i)
        before.push_back(Flat(entry(i).point));
    for (int i = mainStart; i < mainStart + mainCount; ++i)
        main.push_back(Flat(entry(i).point));
    if (mainStart + mainCount - start < span)
        for (int i = mainStart + mainCount; i < start + span; ++i)
            after.push_back(Flat(entry(i).point));

    // A natural spline has no curvature at its ends. Five extra points on a side without
    // neighbours move that end away from the main part. The extrapolation needs four points, so
    // shorter pieces go without.
    if (mainCount > 3) {
        if (before.empty()) {
            std::vector<DEVORU2> generated;
            ExtrapolateBySimilarity(generated, 5, main[0], main[1], main[2], main[3]);
            // The points were generated outwards from main[0]; reversed, they run towards it like
            // the rest of the curve.
            before.assign(generated.rbegin(), generated.rend());
        }
        if (after.empty()) {
            const size_t l = main.size() - 1;
            ExtrapolateBySimilarity(after, 5, main[l], main[l - 1], main[l - 2], main[l - 3]);
        }
    }

    auto segment = std::make_unique<GirdleSegment>();
    segment->startAzimuth = entry(mainStart).azimuth;
    segment->endAzimuth = entry(mainStart + mainCount - 1).azimuth;

    double u = 0;
    if (!before.empty()) {
        // Starting at minus the length of the lead-in puts main[0] at t = 0. With (-3,0), (-1,0)
        // before (0,0) the length is 1 + 2, and t runs -3, -1, 0.
        double length = Distance(before.back(), main[0]);
        for (size_t i = 1; i < before.size(); ++i)
            length += Distance(before[i - 1], before[i]);
        u = -length;
    }
    const auto store = [&](const DEVORU2& p, bool isMain) {
        // Keeps t strictly ascending for the interpolators. A point that adds no length is skipped
        // altogether, so mainT never holds a value missing from t.
        if (!segment->t.empty() && !(std::fabs(u - segment->t.back()) > kSameT))
            return;
        segment->t.push_back(u);
        segment->x.push_back(p.x);
        segment->y.push_back(p.y);
        if (isMain)
            segment->mainT.push_back(u);
    };
    // Carried across the three lists, so the gaps between them count towards the length as well.
    const DEVORU2* previous = nullptr;
    for (const auto* list : {&before, &main, &after}) {
        for (const DEVORU2& p : *list) {
            if (previous)
                u += Distance(*previous, p);
            store(p, list == &main);
            previous = &p;
        }
    }
    segment->buildInterpolators();
    return segment;
}

// Continues the sequence p3, p2, p1, p0 beyond p0. The change of turn between the last steps goes
// on, and each step is longer or shorter by the same ratio.
int ExtrapolateBySimilarity(std::vector<DEVORU2>& out, int count, const DEVORU2& p0, const DEVORU2& p1,
                            const DEVORU2& p2, const DEVORU2& p3)
{
    if (count < 1)
        return 0;
    const DEVORU2 d01 = p0 - p1, d12 = p1 - p2, d23 = p2 - p3;
    const double a0 = std::atan2(d12 & d01, d12 | d01);
    const double a1 = std::atan2(d23 & d12, d23 | d12);
    const double w = a0 - a1;
    // p1 and p2 must differ, since their distance is the divisor. Steps of 1, 2, 4 give the ratio
    // 2, so the next steps are 8 and 16.
    const double s = d01.abs() / d12.abs();
    DEVORU2 p = p0, d = d01;
    for (int k = 1; k <= count; ++k) {
        // The turn grows evenly: after turns of 8 and then 10 degrees, w is 2 and the new steps
        // turn by 12, 14 and so on.
        const double theta = k * w + a0;
        const double c = std::cos(theta), sn = std::sin(theta);
        d = DEVORU2(s * (d.x * c - d.y * sn), s * (d.x * sn + d.y * c));
        p = p + d;
        out.push_back(p);
    }
    return count;
}

// The cross products around the closed loop add up to a vector twice as long as the area, whatever
// the tilt of the plane. The unit square from (0,0) gives 0 + 1 + 1 + 0 = 2, hence 1. Fewer than
// three points give 0.
double ContourArea(const std::vector<DEVORU>& contour)
{
    const size_t n = contour.size();
    DEVORU sum(0, 0, 0);
    for (size_t i = 1; i < n; ++i)
        sum = sum + (contour[i - 1] & contour[i]);
    if (n >= 2)
        sum = sum + (contour[n - 1] & contour[0]);
    return 0.5 * std::sqrt(sum | sum);
}

const std::vector<DEVORU>* LargestContour(const SECTION_CONTOUR_LIST* section)
{
    if (!section)
        return nullptr;
    const std::vector<DEVORU>* best = nullptr;
    double bestArea = 0;
    for (const auto& contour : section->contours) {
        const double area = ContourArea(contour);
        // The first contour is taken even with area 0, so null means there were no contours; on
        // equal areas the earlier one stays. The result points into the list and lives no longer
        // than it.
        if (!best || area > bestArea) {
            best = &contour;
            bestArea = area;
        }
    }
    return best;
}

bool IsGirdleCorner(const DEVORU2& previous, const DEVORU2& current, const DEVORU2& next, double threshold)
{
    // Strictly above the threshold, in either direction. At 20 degrees a square has four corners,
    // while a regular 32-gon, turning 11.25 degrees at each vertex, has none.
    return std::fabs(Turn(previous, current, next)) > threshold;
}

// ---- Outline ---------------------------------------------------------------------------

void ComputeGirdleOutline(std::vector<DEVORU2>& out, const POLYHEDRON& model, GirdleSampleSink& sink, double step)
{
    const std::vector<GirdleVertex> vertices = CollectGirdleVertices(model);
    const int n = static_cast<int>(vertices.size());

    std::vector<int> corners;
    for (int i = 0; i < n; ++i)
        if (IsGirdleCorner(Flat(vertices[(i + n - 1) % n].point), Flat(vertices[i].point),
                           Flat(vertices[(i + 1) % n].point), kCornerTurn))
            corners.push_back(i);

    std::vector<std::unique_ptr<GirdleSegment>> segments;
    const int m = static_cast<int>(corners.size());
    if (m > 0) {
        for (int k = 0; k < m; ++k) {
            // Each piece runs from one corner to the next, both included; the first begins at the
            // last corner, one round back. With n = 10 and corners 2 and 7, it starts at -3 and
            // has 6 vertices: 7, 8, 9, 0, 1, 2. A single corner gives one piece around the whole
            // loop.
            const int first = k == 0 ? corners[m - 1] - n : corners[k - 1];
            const int count = corners[k] - first + 1;
            if (auto s = BuildGirdleSegment(vertices, first, count, first, count))
                segments.push_back(std::move(s));
        }
    } else if (auto s = BuildGirdleSegment(vertices, -n, 3 * n + 1, 0, n + 1)) {
        // Without corners the loop is one curve with a full round of vertices on both sides, so it
        // passes smoothly through its own start. For n = 4 the window is -4 to 8 and the main part
        // 0 to 4, where 4 is vertex 0 again. With no vertices the span is 1 and no segment
        // results.
        segments.push_back(std::move(s));
    }

    for (const auto& segment : segments) {
        const std::vector<double>& mt = segment->mainT;
        // A piece without length has nothing to sample. Past this test t holds at least two
        // values, so an interpolator exists.
        if (mt.empty() || !(std::fabs(mt.back() - mt.front()) > kSameT))
            continue;
        const bool curved = segment->xSpline != nullptr;
        for (size_t i = 0; i + 1 < mt.size(); ++i) {
            const double t0 = mt[i], t1 = mt[i + 1];
            if (!(std::fabs(t1 - t0) > kSameT))
                continue;
            sink.begin(segment->at(t0), segment->at(t1));
            if (curved && step > 0)
                for (long k = 1;; ++k) {
                    // Computed from k rather than added up, so rounding does not accumulate. From
                    // 0 to 0.0035 with step 0.001 the samples are 0.001, 0.002 and 0.003; the end
                    // point itself came with begin.
                    const double u = t0 + k * step;
                    if (!(u < t1))
                        break;
                    sink.add(segment->at(u));
                }
            sink.end();
        }
    }
    sink.finish(out);
}

// ---- Simplifier ------------------------------------------------------------------------

void GirdleSimplifier::begin(const DEVORU2& from, const DEVORU2& to)
{
    // The end is held back until end(), since the samples passed to add() in between must come
    // before it.
    pendingEnd_ = to;
    run_.push_back(from);
}

void GirdleSimplifier::add(const DEVORU2& point)
{
    if (run_.empty() || Distance(point, run_.back()) > kSamePoint)
        run_.push_back(point);
}

// Every point of q[0 .. n-1] within the tolerance of the chord q[0] q[n-1]
// (of the point q[0] when the chord has no length).
bool GirdleSimplifier::fits(const DEVORU2* q, int n) const
{
    if (n <= 0)
        return true;
    const double dx = q[n - 1].x - q[0].x, dy = q[n - 1].y - q[0].y;
    const double length = std::hypot(dx, dy);
    for (int i = 0; i < n; ++i) {
        // Distance from the endless line through both ends. For the chord (0,0) to (4,0) and the
        // point (1, 0.002) it is 0.008 / 4 = 0.002, too far for a tolerance of 0.001.
        const double distance = length > 0 ? std::fabs((dy * (q[i].x - q[0].x) - dx * (q[i].y - q[0].y)) / length)
                                            : Distance(q[i], q[0]);
        // The negated form makes a NaN distance count as a misfit.
        if (!(distance <= tolerance_))
            return false;
    }
    return true;
}

bool GirdleSimplifier::fitsTwoChords(const DEVORU2* q, int n) const
{
    if (n <= 2)
        return false;
    const int a = n / 2;
    // Both parts contain the joint q[a], so the chords meet: five points split into 0 to 2 and 2
    // to 4.
    return fits(q, a + 1) && fits(q + a, n - a);
}

bool GirdleSimplifier::fitsThreeChords(const DEVORU2* q, int n) const
{
    if (n <= 3)
        return false;
    const int f = n / 3;
    // Seven points split into 0 to 2, 2 to 4 and 4 to 6; the last part also takes the remainder of
    // the division.
    return fits(q, f + 1) && fits(q + f, f + 1) && fits(q + 2 * f, n - 2 * f);
}

// Tries one chord, then two, then three, and otherwise halves the run. Only the start of each
// chord is stored: the end of the run is the start of the next one, and storing it here would
// double it.
void GirdleSimplifier::simplifyRun(const DEVORU2* q, int a)
{
    if (a <= 0)
        return;
    if (fits(q, a)) {
        result_.push_back(q[0]);
        return;
    }
    const int h = a / 2;
    if (fitsTwoChords(q, a)) {
        result_.push_back(q[0]);
        // The same index as the joint tested in fitsTwoChords; the two divisions have to stay
        // alike.
        result_.push_back(q[h]);
    } else if (fitsThreeChords(q, a)) {
        const int f = a / 3;
        result_.push_back(q[0]);
        result_.push_back(q[f]);
        result_.push_back(q[2 * f]);
    } else {
        // The halves share q[h]. The first does not store it as its end and the second stores it
        // as its start, so it appears once. Both are shorter than the run, which ends the
        // recursion.
        simplifyRun(q, h + 1);
        simplifyRun(q + h, a - h);
    }
}

void GirdleSimplifier::end()
{
    // Goes through add(), so an end that coincides with the last sample is not stored twice.
    add(pendingEnd_);
    const int n = static_cast<int>(run_.size());
    // A span of one or two distinct points is already a single chord and gives just its start.
    if (n == 1 || n == 2)
        result_.push_back(run_[0]);
    else if (n >= 3)
        simplifyRun(run_.data(), n);
    // Empties the span for the next begin(), while result_ goes on collecting across spans.
    run_.clear();
}

void GirdleSimplifier::finish(std::vector<DEVORU2>& out)
{
    // Replaces what out held. result_ keeps its points, so each outline needs a simplifier of its
    // own.
    out = result_;
}
