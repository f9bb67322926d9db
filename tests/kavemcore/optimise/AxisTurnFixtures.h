/*
 * Sets up a small placement problem for the solver and measures placements with formulas of its
 * own, so that a solver's answer can be checked independently. The constructor gives a complete
 * problem, and the setters then replace the points or the rough, or add defects and excluded
 * regions. The solver sees raw pointers into vectors held beside it, so inputs have to be changed
 * through the setters, which renew those pointers. A placement is five numbers: two for turn and
 * scale together, then the shift.
 */
#pragma once
// Point-model placement fixtures: the octahedron |x| + |y| + |z| <= 1
// (symmetry 4 about z) as model points and side planes in the cube
// [-1, 1]^3, with defect points, excluded regions and zones of the tests'
// own.

#include "optimise/DiamondProblems.h"
#include "optimise/single/PlacementSolver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace axis_turn_fixtures {

// Zones given by plane lists and margins.
class TestZones final : public ZonePlaneList {
public:
    void add(std::vector<PLANE> planes, double margin)
    {
        auto zone = std::make_unique<Zone>();
        zone->planes = std::move(planes);
        // Addresses are taken only after the planes have reached their final vector. Each zone
        // lives in its own heap block, so adding more zones does not move them, and a null pointer
        // closes the list.
        for (PLANE& p : zone->planes)
            zone->pointers.push_back(&p);
        zone->pointers.push_back(nullptr);
        zone->margin = margin;
        zones_.push_back(std::move(zone));
    }
    int count() const override { return static_cast<int>(zones_.size()); }
    PLANE* const* planes(int i) const override { return zones_[i]->pointers.data(); }
    double value(int i) const override { return zones_[i]->margin; }

private:
    struct Zone {
        std::vector<PLANE> planes;
        std::vector<PLANE*> pointers;
        double margin = 0;
    };
    std::vector<std::unique_ptr<Zone>> zones_;
};

class CubeProblem {
public:
    PLACEMENT_SOLVER solver;
    std::vector<PLANE> rough;
    std::vector<DEVORU> defects;
    std::vector<std::vector<PLANE>> groups;
    std::vector<std::vector<PLANE*>> groupPointers;

    CubeProblem()
    {
        setPoints({DEVORU(1, 0, 0), DEVORU(-1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, -1, 0), DEVORU(0, 0, 1),
                   DEVORU(0, 0, -1)});
        solver.modelPlaneCount = 8;
        solver.modelPlanes = new PLANE[8];
        const double k = 1 / std::sqrt(3.0);
        // The bits of i choose the signs: i = 5 gives the normal (-k, k, -k). With k = 1/sqrt(3)
        // the normals have unit length, and at the vertex (1, 0, 0) the first plane gives k - k =
        // 0.
        for (int i = 0; i < 8; ++i)
            solver.modelPlanes[i] =
                PLANE(DEVORU((i & 1) ? -k : k, (i & 2) ? -k : k, (i & 4) ? -k : k), -k);
        setRough({PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(-1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), -1),
                  PLANE(DEVORU(0, -1, 0), -1), PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0, 0, -1), -1)});
        solver.symmetry = 4;
        solver.startSize = 2;
        solver.tolerance = 1e-6;
        solver.budget = 3000;
    }
    ~CubeProblem()
    {
        // Members are destroyed in reverse order, so the defect vector goes before the solver. The
        // borrowed pointer is cleared here so that the solver is not left holding released
        // storage.
        solver.defects = nullptr;
        solver.defectCount = 0;
    }

    void setPoints(const std::vector<DEVORU>& points)
    {
        delete[] solver.xs;
        delete[] solver.ys;
        delete[] solver.zs;
        const size_t n = points.size();
        solver.xs = new double[n];
        solver.ys = new double[n];
        solver.zs = new double[n];
        for (size_t i = 0; i < n; ++i) {
            solver.xs[i] = points[i].x;
            solver.ys[i] = points[i].y;
            solver.zs[i] = points[i].z;
        }
        solver.pointCount = static_cast<int32_t>(n);
    }
    void setRough(std::vector<PLANE> planes)
    {
        // The planes are stored first and their addresses taken afterwards, since the solver's
        // table points into this vector.
        rough = std::move(planes);
        delete[] solver.planes;
        solver.planes = new PLANE*[rough.size()];
        for (size_t i = 0; i < rough.size(); ++i)
            solver.planes[i] = &rough[i];
        solver.planeCount = static_cast<int32_t>(rough.size());
    }
    // The rough as count tangent planes of the sphere of the radius about
    // the origin (a fixed seed).
    void setBallRough(double radius, int count = 3000)
    {
        std::mt19937 random(11);
        std::normal_distribution<double> gauss;
        std::vector<PLANE> planes;
        for (int i = 0; i < count; ++i) {
            DEVORU n(gauss(random), gauss(random), gauss(random));
            // Scaling a normally distributed vector to unit length spreads the directions evenly
            // over the sphere.
            n = n * (1 / std::sqrt(n | n));
            planes.push_back(PLANE(n, -radius));
        }
        setRough(planes);
    }
    void addDefects(const std::vector<DEVORU>& points)
    {
        defects.insert(defects.end(), points.begin(), points.end());
        // Growing the vector may move its storage, so the pointer is set again after every
        // addition.
        solver.defects = defects.data();
        solver.defectCount = static_cast<int32_t>(defects.size());
    }
    // An excluded region: where every plane value is 0 or more.
    void addGroup(std::vector<PLANE> planes)
    {
        groups.push_back(std::move(planes));
        // Clearing frees the old pointer lists, so the lists of all groups are rebuilt and the
        // solver's table is filled anew. Each list ends with a null pointer.
        groupPointers.clear();
        for (auto& g : groups) {
            groupPointers.emplace_back();
            for (PLANE& p : g)
                groupPointers.back().push_back(&p);
            groupPointers.back().push_back(nullptr);
        }
        delete[] solver.excluded;
        solver.excluded = new SIDE_ENTRY[groups.size()];
        for (size_t i = 0; i < groups.size(); ++i)
            solver.excluded[i] = groupPointers[i].data();
        solver.excludedCount = static_cast<int32_t>(groups.size());
    }

    DEVORU place(const double* x, int i) const
    {
        // The pair (a, b) turns about z and scales by its length s, which also scales z. For x =
        // (0, 2, 0, 0, 1) the point (1, 0, 0) lands at (0, 2, 1).
        const double a = x[0], b = x[1], s = std::hypot(a, b);
        return DEVORU(x[2] + a * solver.xs[i] - b * solver.ys[i], x[3] + b * solver.xs[i] + a * solver.ys[i],
                      x[4] + s * solver.zs[i]);
    }
    // The largest value of a rough plane at a placed model point (0 at least).
    double worstViolation(const double* x) const
    {
        // Starting at 0 makes every placement inside the rough return 0. With x = (0.5, 0, 0.75,
        // 0, 0) the point (1, 0, 0) lands at x = 1.25 and the result is 0.25.
        double worst = 0;
        for (int j = 0; j < solver.planeCount; ++j)
            for (int i = 0; i < solver.pointCount; ++i)
                worst = std::max(worst, (solver.planes[j]->normal | place(x, i)) + solver.planes[j]->d);
        return worst;
    }
    // The largest model side value of the world origin, in world units.
    double sideValueOfCentre(const double* x) const
    {
        // Undoes the placement to bring the origin into model space, so a and b must not both be
        // 0. For x = (0, 2, 0, 0, 1) that point is (0, 0, -0.5), the largest side value is about
        // -0.289, and times s = 2 it is -0.577; negative means inside.
        const double a = x[0], b = x[1], s2 = a * a + b * b, s = std::sqrt(s2);
        const DEVORU d = DEVORU(0, 0, 0) - DEVORU(x[2], x[3], x[4]);
        const DEVORU p((a * d.x + b * d.y) / s2, (a * d.y - b * d.x) / s2, d.z / s);
        double most = -1e300;
        for (int j = 0; j < solver.modelPlaneCount; ++j)
            most = std::max(most, (solver.modelPlanes[j].normal | p) + solver.modelPlanes[j].d);
        return most * s;
    }
};

}  // namespace axis_turn_fixtures
