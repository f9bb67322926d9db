#pragma once
// Planar depth searches and the largest inscribed disc: small linear
// programmes in three variables in the plane, solved by pivoting a cone.
//
// A line (nx, ny, c) has the value nx x + ny y + c. A polygon contains the
// points where every value is 0 or less, a piece (a hole) the points where
// every value is 0 or more. The depth of a point in a polygon is its
// smallest -value, in a piece its smallest value. The searches but
// fitInscribedDisc work in (t, x, y), t the depth; they start from the cone
// with apex (h, h, h) (or a given start) and the negative axes as edges.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/single/SideRecords.h"

#include <vector>

// An outline and its holes as arrays of line pointers (each hole's array
// ends with a null pointer); the lines stay the caller's.
class KAVEM_API LineLists {
public:
    LineLists(const std::vector<std::vector<REGION_LINE>>& holeLines, const std::vector<REGION_LINE>& outline);

    int lineCount = 0;
    int holeCount = 0;
    std::vector<const REGION_LINE*> lines;
    std::vector<std::vector<const REGION_LINE*>> holes;
};

// The disc (x, y, r) inside the outline and clear of the holes with the
// largest r, by the linear search from the corner (h, h, h) of the box of
// extent h. False when the search found none.
KAVEM_API bool fitInscribedDisc(const LineLists& lists, double h, double eps, double& x, double& y, double& radius);

// The oracle of fitInscribedDisc over (x, y, r): a violated outline line,
// or the deepest hole that the disc reaches into by more than eps.
class KAVEM_API InscribedDiscOracle final : public SearchOracle<3> {
public:
    InscribedDiscOracle(const LineLists& lists, double h, double eps) : lists_(lists), h_(h), eps_(eps) {}
    bool violatedPlane(const DEVORU& point, HALF_SPACE_ITEM<3>& plane) override;
    bool violatedRegion(const DEVORU& point, FORBIDDEN_REGION<3>& planes) override;

private:
    const LineLists& lists_;
    double h_, eps_;
};

// The point of the piece (null-terminated line pointers) deepest in it
// among the points of the disc (cx, cy, r), a point within r + eps of the
// centre counting as inside. result (t, x, y) holds the depth to beat on
// entry and is written only on success; false on a failed pivot, after 100
// pivots, or when the depth cannot beat result[0].
KAVEM_API bool pieceDepthInDisc(const REGION_LINE* const* piece, const double* disc, const double* start, double eps,
                                double* result);

// The point of the piece deepest in it among the points of the polygon:
// result (t, x, y) is the apex the pivots end at (the caller judges t).
KAVEM_API void pieceDepthInPolygon(const std::vector<REGION_LINE>& polygon, const std::vector<REGION_LINE>& piece,
                                   double h, double tolerance, double* result);

// The oracle of pieceDepthInPolygon over (t, x, y).
class KAVEM_API PieceInPolygonOracle final : public SearchOracle<3> {
public:
    PieceInPolygonOracle(double tolerance, const std::vector<REGION_LINE>& polygon,
                         const std::vector<REGION_LINE>& piece)
        : tolerance_(tolerance), polygon_(polygon), piece_(piece)
    {
    }
    bool violatedPlane(const DEVORU& point, HALF_SPACE_ITEM<3>& plane) override;
    bool violatedRegion(const DEVORU&, FORBIDDEN_REGION<3>&) override { return false; }

private:
    double tolerance_;
    const std::vector<REGION_LINE>& polygon_;
    const std::vector<REGION_LINE>& piece_;
};

// The point of the polygon (lineCount lines of three doubles) deepest in it
// among the points of the disc of radius rho about centre, a point at rho +
// eps or more from the centre counting as outside. Writes point (x, y) and
// depth; false only when a pivot fails. After 100 pivots the apex is
// answered as it is.
KAVEM_API bool polygonDepthInDisc(double h, double rho, const double* centre, int lineCount, const double* lines,
                                  double eps, double* point, double& depth);
