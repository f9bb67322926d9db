#include "Geometry/ViewDetection.h"

#include "Geometry/base/EdgeLists.h"
#include "Geometry/base/PolygonMeasures.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Dense series are matched at one-step spacing in a single pass.
bool isDense(int profiles, bool fullTurn)
{
    return profiles > (fullTurn ? 150 : 75);
}

// How many candidates on either side of a feature: 3 below 1 degree of
// spacing, 4 below 2, else 5.
int candidateReach(int profiles, bool fullTurn)
{
    if (profiles <= 0)
        return 5;
    const double spacing = (fullTurn ? 2 * std::numbers::pi : std::numbers::pi) / profiles * DEGREES_PER_RADIAN;
    return spacing < 1 ? 3 : spacing < 2 ? 4 : 5;
}

// 2 reach + 1 candidates around centre, spacing apart, on step angles.
void candidatesAround(double centre, double spacing, int reach, double* out)
{
    for (int j = -reach; j <= reach; ++j)
        out[j + reach] = CandidateStepKey(centre + j * spacing) * PROFILE_ANGLE_STEP;
}

// Angle difference folded to at most pi / 2, as between views of a half
// turn.
double foldedHalfTurn(double delta)
{
    double d = std::fabs(delta);
    if (d > std::numbers::pi)
        d -= std::numbers::pi;
    if (d > std::numbers::pi / 2)
        d = std::numbers::pi - d;
    return d;
}

}  // namespace

int CandidateStepKey(double angle)
{
    int key = ProfileStepKey(angle) % PROFILE_STEPS_PER_TURN;
    if (key < 0)
        key += PROFILE_STEPS_PER_TURN;
    return key;
}

double HalfBandMeanWidth(const SERIES_ZONE& zone, bool side, double x0, const DEVORU2* points, int n)
{
    const double height = zone.hi - zone.lo;
    if (!(height > 0))
        return 0;
    if (zone.whole)
        return PolygonArea2D(points, n) / height;
    if (n < 3)
        return 0;
    EDGE2_LIST polygon;
    polygon.setPoints(points, n);
    if (side)
        polygon.clipByLine(LINE2(DEVORU2(-1, 0), x0), KEY_UNSET);
    else
        polygon.clipByLine(LINE2(DEVORU2(1, 0), -x0), KEY_UNSET);
    // The left part is measured mirrored (order reversed, x negated): the
    // two sign changes cancel, so its area is that of the unmirrored part.
    return ClippedBandWidth(polygon, zone.lo, zone.hi);
}

bool SilhouetteZoneWidths(const DEVORU2* points, int n, double& axisX, RANGE_ARRAY& leftZones,
                          RANGE_ARRAY& rightZones, GROWABLE_ARRAY<ZONE_WIDTH>& widths)
{
    leftZones.setCount(0);
    rightZones.setCount(0);
    widths.setCount(0);
    if (n < 9)
        return false;
    double heights[6];
    SilhouetteHeights(points, n, heights);
    ZONE_ARRAY zonesLeft, zonesRight;
    RANGE_ARRAY range;
    BuildZones(heights, zonesLeft, zonesRight, range);
    for (uint32_t i = 0; i < zonesLeft.count; ++i)
        *leftZones.addNew() = HEIGHT_RANGE{zonesLeft.data[i].lo, zonesLeft.data[i].hi};
    for (uint32_t i = 0; i < zonesRight.count; ++i)
        *rightZones.addNew() = HEIGHT_RANGE{zonesRight.data[i].lo, zonesRight.data[i].hi};

    int top = 0;
    double least = points[0].x, greatest = points[0].x;
    for (int i = 1; i < n; ++i) {
        if (points[i].y > points[top].y)
            top = i;
        least = std::min(least, points[i].x);
        greatest = std::max(greatest, points[i].x);
    }
    axisX = points[top].x;

    auto add = [&](double edge, const HEIGHT_RANGE& band, bool whole, bool side) {
        SERIES_ZONE zone;
        zone.lo = band.lo;
        zone.hi = band.hi;
        zone.whole = whole ? 1 : 0;
        *widths.addNew() =
            ZONE_WIDTH{edge, (band.lo + band.hi) / 2, HalfBandMeanWidth(zone, side, axisX, points, n)};
    };
    if (range.count)
        add(0, HEIGHT_RANGE{range.data[0].lo, range.data[range.count - 1].hi}, true, true);
    for (uint32_t i = 0; i < leftZones.count; ++i)
        add(least, leftZones.data[i], false, false);
    for (uint32_t i = 0; i < rightZones.count; ++i)
        add(greatest, rightZones.data[i], false, true);
    return true;
}

const PROFILE* PROFILE_SERIES::scoreCandidate(const FEATURE_RECORD& feature, double a, double& score) const
{
    double look = std::fmod(a, 2 * std::numbers::pi);
    if (look < 0)
        look += 2 * std::numbers::pi;
    if (!fullTurn && look >= std::numbers::pi)
        look -= std::numbers::pi;
    const PROFILE* p = profileOfKey(ProfileStepKey(look));
    if (!p)
        return nullptr;
    const bool side = fullTurn || a < std::numbers::pi;
    const double c = std::cos(a), s = std::sin(a);
    const double x0 = c * centre.x + s * centre.y;
    score = HalfBandMeanWidth(feature.zone, side, x0, p->points.data, p->points.count) -
            (c * feature.point.x + s * feature.point.y);
    return p;
}

void PROFILE_SERIES::matchViews(const FEATURE_RECORD* features, int count, GROWABLE_ARRAY<VIEW_CHOICE>& choices)
{
    if (count <= 0)
        return;
    const int n = profiles.count;
    const bool whole = fullTurn != 0;
    const bool dense = isDense(n, whole);
    const int reach = candidateReach(n, whole);
    const int width = 2 * reach + 1;
    const double spacing = (dense ? 1 : 6) * PROFILE_ANGLE_STEP;

    std::vector<double> angles(static_cast<size_t>(count) * width);
    std::vector<DOUBLE_ARRAY_REF> arrays(static_cast<size_t>(count));
    auto prepare = [&](int i, double centre) {
        double* block = angles.data() + static_cast<size_t>(i) * width;
        candidatesAround(centre, spacing, reach, block);
        arrays[static_cast<size_t>(i)] = DOUBLE_ARRAY_REF(block, width);
    };
    // The best candidate of the feature among the array (the first of
    // equal scores), null when none has a profile.
    auto best = [&](int array, const FEATURE_RECORD& feature) -> const PROFILE* {
        const double* block = angles.data() + static_cast<size_t>(array) * width;
        double bestScore = 1e9;
        const PROFILE* chosen = nullptr;
        for (int j = 0; j < width; ++j) {
            double score = 0;
            const PROFILE* p = scoreCandidate(feature, block[j], score);
            if (p && score < bestScore) {
                bestScore = score;
                chosen = p;
            }
        }
        return chosen;
    };

    for (int i = 0; i < count; ++i)
        prepare(i, features[i].angle);
    ensureProfiles(arrays.data(), count);
    const uint32_t firstNew = choices.count;
    for (int i = 0; i < count; ++i)
        if (const PROFILE* p = best(i, features[i]))
            *choices.addNew() = VIEW_CHOICE{p, features[i].squaredWidth, i};
    const int found = static_cast<int>(choices.count - firstNew);
    if (dense || found == 0)
        return;

    // A second pass at one-step spacing around each choice.
    const double fine = PROFILE_ANGLE_STEP;
    for (int r = 0; r < found; ++r) {
        double* block = angles.data() + static_cast<size_t>(r) * width;
        candidatesAround(choices.data[firstNew + r].profile->angle, fine, reach, block);
        arrays[static_cast<size_t>(r)] = DOUBLE_ARRAY_REF(block, width);
    }
    ensureProfiles(arrays.data(), found);
    GROWABLE_ARRAY<VIEW_CHOICE> refined;
    for (int r = 0; r < found; ++r) {
        const int f = choices.data[firstNew + r].feature;
        if (const PROFILE* p = best(r, features[f]))
            *refined.addNew() = VIEW_CHOICE{p, features[f].squaredWidth, f};
    }
    choices.setCount(firstNew);
    choices.append(refined);
}

void PruneDuplicateViews(const FEATURE_RECORD* features, int count, double step, bool addOnly,
                         GROWABLE_ARRAY<VIEW_CHOICE>& choices)
{
    if (choices.count < 2)
        return;
    std::vector<VIEW_CHOICE> edges, valleys;
    for (uint32_t i = 0; i < choices.count; ++i) {
        const VIEW_CHOICE& c = choices.data[i];
        if (c.feature < 0 || c.feature >= count)
            continue;
        (features[c.feature].zone.whole ? valleys : edges).push_back(c);
    }
    if (edges.empty() || valleys.empty())
        return;
    const double scale = choices.data[0].profile->contourScale;
    const double bar = 0.001 / scale + (addOnly ? 1.0 : 0.3);
    std::vector<bool> gone(valleys.size(), false);
    bool removed = false;
    for (const VIEW_CHOICE& e : edges) {
        double bound = step;
        int nearest = -1;
        for (size_t v = 0; v < valleys.size(); ++v) {
            if (gone[v])
                continue;
            const double d = foldedHalfTurn(valleys[v].profile->angle - e.profile->angle);
            if (d < bound) {
                bound = d;
                nearest = static_cast<int>(v);
            }
        }
        if (nearest < 0)
            continue;
        bool drop = 8 * bound < step;
        if (!drop) {
            const SERIES_ZONE& zone = features[e.feature].zone;
            const PROFILE& a = *e.profile;
            const PROFILE& b = *valleys[static_cast<size_t>(nearest)].profile;
            drop = MaxProfileGap(a.points.data, a.points.count, b.points.data, b.points.count, zone.lo, zone.hi) <
                   0.5 * bar;
        }
        if (drop) {
            gone[static_cast<size_t>(nearest)] = true;
            removed = true;
        }
    }
    if (!removed)
        return;
    choices.setCount(0);
    for (size_t v = 0; v < valleys.size(); ++v)
        if (!gone[v])
            *choices.addNew() = valleys[v];
    for (const VIEW_CHOICE& e : edges)
        *choices.addNew() = e;
}

void PROFILE_SERIES::detectViews(bool addOnly, GROWABLE_ARRAY<VIEW_CHOICE>& choices)
{
    choices.setCount(0);
    ZONE_ARRAY zonesLeft, zonesRight;
    RANGE_ARRAY range;
    zones(zonesLeft, zonesRight, range);
    if (!zonesLeft.count || !zonesRight.count || !range.count)
        return;

    SERIES_ZONE valleyZone;
    valleyZone.lo = range.data[0].lo;
    valleyZone.hi = range.data[range.count - 1].hi;
    valleyZone.whole = 1;

    GROWABLE_ARRAY<FEATURE_RECORD> features;
    DOUBLE_BUFFER angles, widths;
    meanWidths(range, angles, widths);
    if (widths.count) {
        LIST valleys;
        FindWidthValleys(angles.data, widths.data, static_cast<int>(widths.count), 0.3, 0.21, std::numbers::pi, valleys);
        for (LIST_ITEM* it = valleys.fPtr; it; it = it->nextPtr) {
            const VIEW_FEATURE* v = static_cast<const VIEW_FEATURE*>(it);
            *features.addNew() = FEATURE_RECORD{v->angle, v->point, v->squaredWidth, valleyZone};
        }
    }
    const int h = halves.count;
    DetectZoneEdges(*this, addOnly, zonesRight.data, static_cast<int>(zonesRight.count), 0, h / 2, features);
    DetectZoneEdges(*this, addOnly, zonesLeft.data, static_cast<int>(zonesLeft.count), h / 2, h, features);

    const int count = static_cast<int>(features.count);
    matchViews(features.data, count, choices);
    if (profiles.count > 0)
        PruneDuplicateViews(features.data, count, (fullTurn ? 2 * std::numbers::pi : std::numbers::pi) / profiles.count, addOnly, choices);
}

bool RunBodySeries(const BODY& body, GROWABLE_ARRAY<RUN_RECORD>& out)
{
    out.setCount(0);
    BODY_PROFILE_SERIES series(body, 1600);
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
    series.detectViews(true, choices);
    uint64_t total = 0;
    auto count = [&](const PROFILE& p) { total += ResampledPointCount(p.points.data, p.points.count); };
    for (int i = 0; i < series.profiles.count; ++i)
        count(series.profiles.data[i]);
    for (uint32_t i = 0; i < choices.count; ++i)
        count(*choices.data[i].profile);
    if (total > RUN_POINT_LIMIT)
        return false;
    out.reserve(static_cast<uint32_t>(series.profiles.count) + choices.count);
    auto add = [&](const PROFILE& p, int kind) {
        RUN_RECORD* r = out.addNew();
        r->angle = p.angle;
        r->kind = kind;
        TrimAndResample(p.points.data, p.points.count, r->points);
    };
    for (int i = 0; i < series.profiles.count; ++i)
        add(series.profiles.data[i], 0);
    for (uint32_t i = 0; i < choices.count; ++i)
        add(*choices.data[i].profile, 1);
    return true;
}
