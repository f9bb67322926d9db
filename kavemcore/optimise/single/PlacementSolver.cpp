/*
 * Turns the rough's sides and the model's sections into the arrays a placement search reads, and
 * measures how deep a placed model reaches into the excluded regions. setPlanes sorts the sides
 * into single constraint planes and excluded regions of several planes, while setPoints,
 * setProfile and setProfiles each fill in a different form of model. Those three write the same
 * pointCount, so a later call changes what it counts. The solver owns the arrays themselves, not
 * the planes and regions that the pointers in them lead to.
 */
#include "optimise/single/PlacementSolver.h"

#include "optimise/search/DepthSearches.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

int SolverEntryLength(const SIDE_ENTRY entry)
{
    int k = 0;
    while (entry && entry[k])
        ++k;
    return k;
}

struct SolverProfilePoint {
    double r, z;
};

// Sorted by height ascending (equal heights keep their order), then closed
// by points on the axis where the lowest or highest radius is not 0.
std::vector<int> SolverProfileOrder(std::vector<double> heights)
{
    // heights is a copy, so the caller's list keeps its order. The result holds section indices:
    // heights 3, 1, 2 give 1, 2, 0. The closing points on the axis are added by the callers.
    std::vector<int> order(heights.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    for (size_t pass = 0; pass + 1 < heights.size(); ++pass)
        for (size_t i = 0; i + 1 < heights.size() - pass; ++i)
            if (heights[i] > heights[i + 1]) {
                std::swap(heights[i], heights[i + 1]);
                std::swap(order[i], order[i + 1]);
            }
    return order;
}

}  // namespace

// Frees the arrays only: the PLANE records behind planes and excluded are left alone, as are
// zones, defects, extraSides and diamond.
PLACEMENT_SOLVER::~PLACEMENT_SOLVER()
{
    delete[] xs;
    delete[] ys;
    delete[] zs;
    delete[] planes;
    delete[] excluded;
    freeShapes();
    delete[] modelPlanes;
}

void PLACEMENT_SOLVER::freeShapes()
{
    for (int s = 0; s < shapeCount; ++s) {
        delete[] shapeXs[s];
        delete[] shapeYs[s];
    }
    delete[] shapeXs;
    delete[] shapeYs;
    shapeXs = shapeYs = nullptr;
    shapeCount = 0;
}

void PLACEMENT_SOLVER::setPlanes(int sideCount, SIDE_ENTRY* sides, PLANE** environment, int roughCount)
{
    const int boxAt = roughCount >= 0 ? roughCount : sideCount;
    delete[] planes;
    delete[] excluded;
    planes = nullptr;
    excluded = nullptr;
    std::vector<PLANE*> ordinary;
    std::vector<SIDE_ENTRY> regions;
    for (int i = 0; i < sideCount; ++i) {
        const int length = SolverEntryLength(sides[i]);
        if (length == 1)
            ordinary.push_back(sides[i][0]);
        else if (length > 1)
            regions.push_back(sides[i]);
    }
    excludedCount = static_cast<int32_t>(regions.size());
    if (!regions.empty()) {
        excluded = new SIDE_ENTRY[regions.size()];
        std::copy(regions.begin(), regions.end(), excluded);
    }
    int k = 0;
    while (environment && environment[k])
        ++k;
    std::vector<PLANE*> kept = ordinary;
    // A single environment plane is treated as a cut through the box, and sides that do not reach
    // what is left of the box are dropped. The side array must then hold the box entries from
    // boxAt on.
    if (k == 1 && sides) {
        // The box sides follow the rough's sides; a missing or multi-plane
        // one leaves the sides as they are.
        double d[6];
        bool box = true;
        for (int j = 0; j < 6 && box; ++j) {
            const SIDE_ENTRY entry = sides[boxAt + j];
            box = SolverEntryLength(entry) == 1;
            if (box)
                d[j] = entry[0]->d;
        }
        if (box) {
            // The corners come from the constants alone, which takes the box sides in the order
            // +x, -x, +y, -y, +z, -z. Constants -5 and -5 in the first pair put the faces at x = 5
            // and x = -5.
            const DEVORU c[8] = {DEVORU(d[1], d[3], d[5]),   DEVORU(d[1], d[3], -d[4]),  DEVORU(d[1], -d[2], -d[4]),
                                 DEVORU(d[1], -d[2], d[5]),  DEVORU(-d[0], d[3], d[5]),  DEVORU(-d[0], d[3], -d[4]),
                                 DEVORU(-d[0], -d[2], -d[4]), DEVORU(-d[0], -d[2], d[5])};
            const PLANE& cut = *environment[0];
            double v[8];
            std::vector<DEVORU> points;
            for (int i = 0; i < 8; ++i) {
                v[i] = (cut.normal | c[i]) + cut.d;
                // A corner exactly on the cut is kept here, and its zero product below stops an
                // edge from adding it again.
                if (v[i] <= 0)
                    points.push_back(c[i]);
            }
            static const int kSolverBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& e : kSolverBoxEdges) {
                const int i = e[0], j = e[1];
                // The crossing is interpolated to value 0: v[i] = -1 and v[j] = 3 give three
                // quarters of c[i] plus a quarter of c[j]. Strictly opposite signs keep the
                // divisor away from 0.
                if (v[i] * v[j] < 0)
                    points.push_back((c[j] * v[i] - c[i] * v[j]) * (1.0 / (v[i] - v[j])));
            }
            // Fewer than four points cannot span a solid, so the sides then stay unfiltered.
            if (points.size() >= 4) {
                kept.clear();
                for (PLANE* side : ordinary) {
                    // A side stays if some point of the remaining body lies on or beyond it. The
                    // starting value only has to be negative.
                    double most = -1.0;
                    for (const DEVORU& p : points)
                        most = std::max(most, (side->normal | p) + side->d);
                    if (most >= 0)
                        kept.push_back(side);
                }
            }
        }
    }
    for (int i = 0; i < k; ++i)
        kept.push_back(environment[i]);
    planeCount = static_cast<int32_t>(kept.size());
    planes = new PLANE*[kept.empty() ? 1 : kept.size()];
    std::copy(kept.begin(), kept.end(), planes);
}

void PLACEMENT_SOLVER::setPoints(int sectionCount, const CUT_SECTION* sections, const CUT_PLANE_LIST* planeList)
{
    int count = 0;
    for (int i = 0; i < sectionCount; ++i)
        count += sections[i].pointCount;
    // Arrays of the right length are reused. zs is tested as well because profileArrays leaves it
    // null after a round model.
    if (count != pointCount || !xs || !zs) {
        delete[] xs;
        delete[] ys;
        delete[] zs;
        xs = new double[count > 0 ? count : 1];
        ys = new double[count > 0 ? count : 1];
        zs = new double[count > 0 ? count : 1];
        pointCount = count;
    }
    int k = 0;
    for (int i = 0; i < sectionCount; ++i) {
        const CUT_SECTION& s = sections[i];
        for (int j = 0; j < s.pointCount; ++j, ++k) {
            // Only x and y are scaled: scale 2 turns (0.5, 0) at height 3 into (1, 0, 3).
            xs[k] = s.scale * s.points[2 * j];
            ys[k] = s.scale * s.points[2 * j + 1];
            zs[k] = s.height;
        }
    }
    if (planeList) {
        if (planeList->count != modelPlaneCount || !modelPlanes) {
            delete[] modelPlanes;
            modelPlanes = new PLANE[planeList->count > 0 ? planeList->count : 1];
            modelPlaneCount = planeList->count;
        }
        for (int i = 0; i < planeList->count; ++i)
            modelPlanes[i] = planeList->planes[i];
    }
}

// In a round profile xs holds radii and ys heights, so zs is nulled and code that reads zs needs a
// model from setPoints.
void PLACEMENT_SOLVER::profileArrays(int count)
{
    delete[] xs;
    delete[] ys;
    delete[] zs;
    zs = nullptr;
    xs = new double[count > 0 ? count : 1];
    ys = new double[count > 0 ? count : 1];
    pointCount = count;
}

void PLACEMENT_SOLVER::setProfile(int sectionCount, const CUT_SECTION* sections)
{
    delete[] modelPlanes;
    modelPlanes = nullptr;
    if (sectionCount == 1) {
        // One section is a flat disc: two opposite planes pin the height to z and the third limits
        // the radius to r.
        const double r = sections[0].scale, z = sections[0].height;
        profileArrays(1);
        xs[0] = r;
        ys[0] = z;
        modelPlanes = new PLANE[3]{PLANE(DEVORU(0, 0, -1), z), PLANE(DEVORU(0, 0, 1), -z), PLANE(DEVORU(1, 0, 0), -r)};
        modelPlaneCount = 3;
        return;
    }
    std::vector<double> heights(sectionCount);
    for (int i = 0; i < sectionCount; ++i)
        heights[i] = sections[i].height;
    std::vector<SolverProfilePoint> profile;
    for (int i : SolverProfileOrder(heights)) {
        const SolverProfilePoint p{sections[i].scale, sections[i].height};
        // A repeated point would give an edge without a direction.
        if (!profile.empty() && profile.back().r == p.r && profile.back().z == p.z)
            continue;
        profile.push_back(p);
    }
    if (!profile.empty() && profile.front().r != 0)
        profile.insert(profile.begin(), SolverProfilePoint{0, profile.front().z});
    if (!profile.empty() && profile.back().r != 0)
        profile.push_back(SolverProfilePoint{0, profile.back().z});
    profileArrays(static_cast<int>(profile.size()));
    for (size_t i = 0; i < profile.size(); ++i) {
        xs[i] = profile[i].r;
        ys[i] = profile[i].z;
    }
    modelPlaneCount = pointCount > 1 ? pointCount - 1 : 0;
    modelPlanes = new PLANE[modelPlaneCount > 0 ? modelPlaneCount : 1];
    for (int j = 0; j < modelPlaneCount; ++j) {
        const double dz = ys[j + 1] - ys[j], dr = xs[j + 1] - xs[j];
        const double length = std::sqrt(dz * dz + dr * dr);
        // Heights ascend, so the radial part dz is never negative and the normal does not point
        // towards the axis. The edge from (1, 0) to (0, 1) gives normal (1, 0, 1) / sqrt(2) and
        // constant -0.707, a negative value at the origin inside.
        modelPlanes[j] = PLANE(DEVORU(dz / length, 0, -dr / length), (dr * ys[j] - dz * xs[j]) / length);
    }
}

void PLACEMENT_SOLVER::setProfiles(int shapes, int sectionCount, CUT_SECTION* const* sectionArrays)
{
    freeShapes();
    if (shapes <= 0)
        return;
    std::vector<double> heights(sectionCount);
    for (int i = 0; i < sectionCount; ++i)
        heights[i] = sectionArrays[0][i].height;
    // The order and the closing points are taken from shape 0 and applied to every shape, so that
    // index i means the same ring throughout. Repeated points stay in for the same reason, unlike
    // in setProfile.
    const std::vector<int> order = SolverProfileOrder(heights);
    const bool lead = sectionCount > 0 && sectionArrays[0][order.front()].scale != 0;
    const bool trail = sectionCount > 0 && sectionArrays[0][order.back()].scale != 0;
    const int count = sectionCount + (lead ? 1 : 0) + (trail ? 1 : 0);
    shapeCount = shapes;
    shapeXs = new double*[shapes];
    shapeYs = new double*[shapes];
    for (int s = 0; s < shapes; ++s) {
        std::vector<double> r, z;
        for (int i : order) {
            r.push_back(sectionArrays[s][i].scale);
            z.push_back(sectionArrays[s][i].height);
        }
        if (lead) {
            r.insert(r.begin(), 0.0);
            z.insert(z.begin(), z.front());
        }
        if (trail) {
            r.push_back(0.0);
            z.push_back(z.back());
        }
        shapeXs[s] = new double[count > 0 ? count : 1];
        shapeYs[s] = new double[count > 0 ? count : 1];
        for (int i = 0; i < count; ++i) {
            // Shape 0 has to be written first because the others subtract it: radii 5 and 5.4 are
            // stored as 5 and 0.4.
            shapeXs[s][i] = s == 0 ? r[i] : r[i] - shapeXs[0][i];
            shapeYs[s][i] = s == 0 ? z[i] : z[i] - shapeYs[0][i];
        }
    }
    pointCount = count;
}

double DeepestExcludedOverlap(const PLACEMENT_SOLVER& solver, int count, const PLANE* planes, PLANE* const*& chosen,
                              DEVORU& point)
{
    const double h = solver.startSize;
    double best = 0;
    chosen = nullptr;
    for (int g = 0; g < solver.excludedCount; ++g) {
        const double start[4] = {h, h, h, h};
        double result[4] = {best, 0, 0, 0};
        pieceDepthInPolytope(count, planes, solver.excluded[g], start, 1e-5, result);
        // Of equally deep regions the first one stays. point is written only here, so it keeps the
        // caller's value when chosen is null.
        if (result[0] > best) {
            best = result[0];
            chosen = solver.excluded[g];
            point = DEVORU(result[1], result[2], result[3]);
        }
    }
    return best;
}
