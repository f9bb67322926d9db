#pragma once
// Cutting a contour into runs of points that each lie close to one straight
// line. Every method answers a breakpoint list: ascending point indices,
// each the last point of one piece.

#include "devoru/Devoru.h"

#include <cstdint>
#include <random>
#include <vector>

// A total-least-squares line over points added and removed one at a time:
// the normal is the unit axis of least spread, c = -(normal | mean); its
// sign is not normalised.
class INCREMENTAL_LINE_FIT {
public:
    virtual ~INCREMENTAL_LINE_FIT() = default;
    // False for n < 2.
    bool init(int n, const DEVORU2* points, LINE2& line);
    void addPointAndSolve(const DEVORU2& p, LINE2& line);
    void addPoint(const DEVORU2& p);
    int addPoints(const DEVORU2* points, int k);
    void removePoint(const DEVORU2& p);
    int removePoints(const DEVORU2* points, int k);
    void save();
    void restore();
    void solve(LINE2& line) const;
    int count() const { return state_.count; }

private:
    struct STATE {
        double mx = 0, my = 0;
        int count = 0;
        double xx = 0, xy = 0, yy = 0;  // raw second moments
    };
    STATE state_, saved_;
};

class CONTOUR_SEGMENTER {
public:
    // The generator is seeded once from the clock.
    CONTOUR_SEGMENTER();
    virtual ~CONTOUR_SEGMENTER() = default;
    void seed(uint32_t value) { random_.seed(value); }

    // Pieces grown while the largest squared distance to their line stays
    // below tolerance; consecutive pieces overlap by two points.
    bool splitByGrowing(int n, const DEVORU2* points, double tolerance, std::vector<int>& breakpoints);
    // Lines found by random sampling, their inlier runs the pieces.
    bool splitByRansac(int n, const DEVORU2* points, double threshold, std::vector<int>& breakpoints);
    // The points Douglas-Peucker keeps at distance tolerance, 0 and n - 1
    // included.
    bool splitByDouglasPeucker(int n, const DEVORU2* points, double tolerance, std::vector<int>& breakpoints);
    // Of trials lines through a drawn point and a drawn neighbour within
    // radius, the one of least sum of min(|distance|, threshold). False when
    // no trial gave a line.
    bool findRansacLine(int n, const DEVORU2* points, int trials, double threshold, double radius, LINE2& line);

private:
    std::mt19937 random_;
};

// Marks in keep the points between first and last farther than tolerance
// from the chord of their current ends.
void DouglasPeuckerMark(double tolerance, const DEVORU2* points, int first, int last, int* keep);
// Appends a breakpoint before the first point reaching each of the
// ascending levels in y, then n - 1. False for n = 0.
bool SplitAtLevels(int n, const DEVORU2* points, const std::vector<double>& levels,
                   std::vector<int>& breakpoints);
