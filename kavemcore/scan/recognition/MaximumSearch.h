#pragma once
// Cooperative searches of the largest value of a function on an interval
// by repeated subdivision. The grid variant bounds a piece by the larger of
// its end values, the spline variant by the maximum of a cubic spline
// through the samples. Each step splits the best pieces; the task is done
// when the best piece is narrower than the width tolerance.

#include "Geometry/base/List.h"
#include "mainlib/Task.h"

class REAL_FUNCTION;

// An evaluated point.
class KAVEM_API SEARCH_POINT : public LIST_ITEM {
public:
    double value = 0;
    double x = 0;
};

// A piece of the interval with its bound.
class KAVEM_API SEARCH_PIECE : public LIST_ITEM {
public:
    double left = 0, right = 0;
    double leftValue = 0, rightValue = 0;
    double bound = 0;
};

class KAVEM_API MAXIMUM_SEARCH_TASK : public TASK {
public:
    // 1 when done (no piece, or the pieces narrower than the tolerance).
    int step() override;

    int pointCount() const { return static_cast<int>(points.listSize); }
    // The stored values and abscissas, best first.
    void copyPoints(double* values, double* abscissas) const;

    int keep;               // pieces kept per step, at least 1
    int subdivisions;       // parts per piece, at least 2; may shrink
    double widthTolerance;  // absolute value
    double valueFraction;   // absolute value
    REAL_FUNCTION& function;
    LIST points;  // SEARCH_POINTs, by descending value
    LIST pieces;  // SEARCH_PIECEs, by descending bound

protected:
    // The ends in either order; n initial pieces at most.
    MAXIMUM_SEARCH_TASK(REAL_FUNCTION& f, double a, double b, double tolerance, double fraction, int n, int k, int s,
                        bool spline);

private:
    void addPoint(double value, double x);
    void dropLowestPoint();
    // Bounds from a spline through the samples (the larger end value where
    // the spline cannot be made) into list as pieces.
    static void addSplinePieces(int count, const double* x, const double* y, LIST& list);
    void splitOnGrid(const SEARCH_PIECE& piece, double width, LIST& parts);
    void splitWithSpline(const SEARCH_PIECE& piece, double width, LIST& parts);

    bool spline_;
};

class KAVEM_API GRID_MAXIMUM_TASK : public MAXIMUM_SEARCH_TASK {
public:
    GRID_MAXIMUM_TASK(REAL_FUNCTION& f, double a, double b, double tolerance, double fraction, int n, int k, int s)
            : MAXIMUM_SEARCH_TASK(f, a, b, tolerance, fraction, n, k, s, false)
    {
    }
};

class KAVEM_API SPLINE_MAXIMUM_TASK : public MAXIMUM_SEARCH_TASK {
public:
    SPLINE_MAXIMUM_TASK(REAL_FUNCTION& f, double a, double b, double tolerance, double fraction, int n, int k, int s)
            : MAXIMUM_SEARCH_TASK(f, a, b, tolerance, fraction, n, k, s, true)
    {
    }
};
