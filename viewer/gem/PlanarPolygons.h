#pragma once
// Outlines in the plane: the polygon object handed across the plug-in
// boundary, and polygons of several contours in the clipper layout
// (contour count, hole flags, contours of {vertex count, vertices}) with
// two filters applied to clipping results.

#include "devoru/Devoru.h"
#include "glue_vc/BlockOwner.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <vector>

struct gpc_vertex {
    double x;
    double y;
};

struct gpc_vertex_list {
    int num_vertices;
    ArrayOwner<gpc_vertex> vertex;
};

struct gpc_polygon {
    int num_contours;
    ArrayOwner<int> hole;  // one flag per contour
    ArrayOwner<gpc_vertex_list> contour;
};

// Frees the contours, their vertices and the hole flags; the polygon is
// left empty.
void FreeGpcPolygon(gpc_polygon* polygon);

class CPolygon2d final : public IPolygon2d {
public:
    // count vertices, all (0, 0).
    explicit CPolygon2d(int count);
    CPolygon2d(const CPolygon2d&) = delete;
    CPolygon2d& operator=(const CPolygon2d&) = delete;

    int GetCount() override { return count_; }
    // x and y of the point; unchecked, callers stay below the count.
    const double* GetPoint(int index) override { return &vertices_[index].x; }
    DEVORU2* Point(int index) { return &vertices_[index]; }
    void Release() override { delete this; }

private:
    ~CPolygon2d() override { delete[] vertices_; }

    DEVORU2* vertices_;
    int count_;
};

// False for null or fewer than 3 vertices; else whether twice the signed
// area exceeds 0.00001 in absolute value.
bool ContourHasArea(const gpc_vertex_list* contour);

// A polygon whose contours are all small but one keeps only that one (the
// others are freed) and answers true; one contour: true, unchanged;
// otherwise false, unchanged. A contour is large once the running sum of
// its vertices' distances from its last vertex exceeds the limit; the last
// contour counts as large unmeasured when every earlier one was small.
bool KeepSingleLargeContour(gpc_polygon* polygon, double limit);

// The vector scaled to the length; a zero vector stays zero.
void SetDevoru2Length(DEVORU2& v, double length);

// Plain contours for the clipper: each a list of points, closing from the
// last to the first.
using PlanarContour = std::vector<DEVORU2>;

// The union of the contours (non-zero filling), outer contours and holes
// alike in the result; coordinates are kept to 1e-6.
std::vector<PlanarContour> UniteContours(const std::vector<PlanarContour>& contours);
// Whether the two contour sets share any area.
bool ContoursOverlap(const std::vector<PlanarContour>& a, const std::vector<PlanarContour>& b);
