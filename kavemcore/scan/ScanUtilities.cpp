/*
 * Thins a polyline by splitting it at far points, orders the eigenvalues of a symmetric matrix and
 * colours a figure's sides. SimplifyPolyline prepares the flags, runs SimplifyRange from end to
 * end and counts what stays. The flags are working state as well as result: the step that takes a
 * split back reads those set by other splits.
 */
#include "scan/ScanUtilities.h"

#include "Geometry/base/Moments.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"

#include <cmath>
#include <vector>

void SymmetricEigenvalues(const DEVORU& r0, const DEVORU& r1, const DEVORU& r2, double& largest, double& middle,
                          double& smallest)
{
    double l[3];
    Eigenvalues3x3(r0.x, r0.y, r0.z, r1.y, r1.z, r2.z, l);
    largest = l[0];
    middle = l[1];
    smallest = l[2];
}

namespace {

// |d x P[k] - g| of the chord from P[a] to P[b], largest over a < k < b: its
// index (-1 when none is positive) and the value.
int FarthestFromChord(const DEVORU2* p, int a, int b, double& best)
{
    // The value is distance times chord length, so callers compare its square with the squared
    // chord length times s and need neither root nor division.
    const DEVORU2 d = p[b] - p[a];
    const double g = d.x * p[a].y - d.y * p[a].x;
    int index = -1;
    best = 0;
    for (int k = a + 1; k < b; ++k) {
        const double delta = std::fabs(d.x * p[k].y - d.y * p[k].x - g);
        if (delta > best) {
            best = delta;
            index = k;
        }
    }
    return index;
}

double SquaredLength(const DEVORU2& v) { return v.x * v.x + v.y * v.y; }

struct RANGE_FRAME {
    int first, last, split, stage;
};

}  // namespace

void SimplifyRange(const DEVORU2* points, uint8_t* flags, int first, int last, double s)
{
    std::vector<RANGE_FRAME> stack{{first, last, -1, 0}};
    while (!stack.empty()) {
        // push_back may move the frames and leave f dangling, so split and stage are written
        // before it and f is not used after it.
        RANGE_FRAME& f = stack.back();
        if (f.stage == 0) {
            double delta = 0;
            const int k = FarthestFromChord(points, f.first, f.last, delta);
            // For (0, 0), (5, 1), (10, 0) delta is 10 and the squared chord 100; at tolerance 0.5
            // the test is 100 <= 25, so the middle point is flagged.
            if (k < 0 || delta * delta <= SquaredLength(points[f.last] - points[f.first]) * s) {
                stack.pop_back();
                continue;
            }
            flags[k] = 1;
            f.split = k;
            f.stage = 1;
            const RANGE_FRAME lower{f.first, k, -1, 0};
            stack.push_back(lower);
        } else if (f.stage == 1) {
            f.stage = 2;
            const RANGE_FRAME upper{f.split, f.last, -1, 0};
            stack.push_back(upper);
        } else {
            // Both halves are settled by now, so the nearest flagged points on either side are the
            // ones k would be dropped between.
            const int k = f.split;
            int a = k - 1, b = k + 1;
            while (a > f.first && !flags[a])
                --a;
            while (b < f.last && !flags[b])
                ++b;
            double delta = 0;
            FarthestFromChord(points, a, b, delta);
            if (delta * delta <= SquaredLength(points[b] - points[a]) * s)
                flags[k] = 0;
            stack.pop_back();
        }
    }
}

int SimplifyPolyline(int n, const DEVORU2* points, uint8_t* flags, double tolerance)
{
    if (n < 2)
        return 0;
    // Cleared first because SimplifyRange takes a flag already set for a kept neighbour.
    for (int i = 1; i + 1 < n; ++i)
        flags[i] = 0;
    flags[0] = flags[n - 1] = 1;
    SimplifyRange(points, flags, 0, n - 1, tolerance * tolerance);
    int kept = 2;
    for (int i = 1; i + 1 < n; ++i)
        kept += flags[i] ? 1 : 0;
    return kept;
}

void ColourSidesByLoop(PLACED_POLYHEDRON& figure, int colour, int defaultColour)
{
    figure.resetColours(defaultColour);
    // Without a polyhedron only the colour reset takes place.
    const POLYHEDRON* p = figure.polyhedron;
    for (int i = 0; p && i < p->sideCount; ++i) {
        const uint16_t* loop = p->sides[i].loop;
        if (loop && loop[1] < loop[0])
            figure.setSideColour(i, colour);
    }
}
