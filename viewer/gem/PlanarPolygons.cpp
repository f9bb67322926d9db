#include "viewer/gem/PlanarPolygons.h"

#include <cmath>
#include <vector>

void FreeGpcPolygon(gpc_polygon* polygon)
{
    if (!polygon)
        return;
    for (int i = 0; i < polygon->num_contours; ++i)
        delete[] polygon->contour[i].vertex;
    delete[] polygon->contour;
    delete[] polygon->hole;
    polygon->contour = nullptr;
    polygon->hole = nullptr;
    polygon->num_contours = 0;
}

CPolygon2d::CPolygon2d(int count) : vertices_(new DEVORU2[count > 0 ? count : 0]), count_(count > 0 ? count : 0)
{
    for (int i = 0; i < count_; ++i)
        vertices_[i] = DEVORU2(0, 0);
}

bool ContourHasArea(const gpc_vertex_list* contour)
{
    if (!contour || !contour->vertex || contour->num_vertices < 3)
        return false;
    const int n = contour->num_vertices;
    const gpc_vertex* v = contour->vertex;
    double twice = 0;
    for (int k = 0; k < n; ++k)
        twice += v[k].x * (v[(k + 1) % n].y - v[(k + n - 1) % n].y);
    return std::fabs(twice) > 0.00001;
}

namespace {

bool IsLarge(const gpc_vertex_list& contour, double limit)
{
    const int n = contour.num_vertices;
    if (n <= 0 || !contour.vertex)
        return false;
    const gpc_vertex& last = contour.vertex[n - 1];
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        sum += std::hypot(contour.vertex[k].x - last.x, contour.vertex[k].y - last.y);
        if (sum > limit)
            return true;
    }
    return false;
}

}  // namespace

bool KeepSingleLargeContour(gpc_polygon* polygon, double limit)
{
    if (!polygon || polygon->num_contours <= 0 || !polygon->contour)
        return false;
    const int count = polygon->num_contours;
    if (count == 1)
        return true;
    int small = 0;
    int large = -1;
    for (int i = 0; i < count; ++i) {
        const bool isLarge = (i == count - 1 && small == count - 1) || IsLarge(polygon->contour[i], limit);
        if (isLarge)
            large = i;
        else
            ++small;
    }
    if (small != count - 1)
        return false;
    for (int i = 0; i < count; ++i)
        if (i != large)
            delete[] polygon->contour[i].vertex;
    polygon->contour[0] = polygon->contour[large];
    polygon->num_contours = 1;
    return true;
}

void SetDevoru2Length(DEVORU2& v, double length)
{
    v.setLength(length);
}
