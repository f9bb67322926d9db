/*
 * Tests a contour's point chain for a self-crossing by sorting its segments into square cells and
 * comparing those that share one; a crossing point lies in both bounding boxes, so crossing
 * segments meet in at least one cell.
 */
#include "scan/ContourInterlace.h"

#include "document/Contour.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCell = 8;

int64_t Cross(const PIXEL_POINT& o, const PIXEL_POINT& a, const PIXEL_POINT& b)
{
    return int64_t{a.x - o.x} * (b.y - o.y) - int64_t{a.y - o.y} * (b.x - o.x);
}

int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

// Each segment strictly on both sides of the other's line.
bool CrossProperly(const PIXEL_POINT& a, const PIXEL_POINT& b, const PIXEL_POINT& c, const PIXEL_POINT& d)
{
    const int s1 = Sign(Cross(a, b, c)), s2 = Sign(Cross(a, b, d));
    const int s3 = Sign(Cross(c, d, a)), s4 = Sign(Cross(c, d, b));
    // A point on the other line gives sign 0, so touching fails; using signs also keeps the
    // products from overflowing.
    return s1 * s2 < 0 && s3 * s4 < 0;
}

int64_t Key(int cx, int cy)
{
    // The cast stops a negative cy from spreading sign bits over the half that holds cx.
    return int64_t{cx} << 32 ^ static_cast<uint32_t>(cy);
}

int CellOf(int v)
{
    // Rounds down: -1 and -8 fall in cell -1, -9 in -2, where plain division would merge -7 to 7
    // into cell 0.
    return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell);
}

}  // namespace

bool IsContourInterlaced(const CONTOUR* contour)
{
    if (!contour || contour->status != 1 || contour->points.size() <= 8)
        return false;
    const std::vector<PIXEL_POINT>& p = contour->points;
    // Segment i runs from p[i] to p[i + 1]; the cells of its bounding box
    // list it, so that only segments near each other are compared.
    std::unordered_map<int64_t, std::vector<int>> cells;
    for (int i = 0; i + 1 < static_cast<int>(p.size()); ++i) {
        const int x0 = CellOf(std::min(p[i].x, p[i + 1].x)), x1 = CellOf(std::max(p[i].x, p[i + 1].x));
        const int y0 = CellOf(std::min(p[i].y, p[i + 1].y)), y1 = CellOf(std::max(p[i].y, p[i + 1].y));
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) {
                std::vector<int>& listed = cells[Key(cx, cy)];
                // The neighbour i - 1 shares a point with i and is left out.
                for (int j : listed)
                    if (j + 1 < i && CrossProperly(p[j], p[j + 1], p[i], p[i + 1]))
                        return true;
                listed.push_back(i);
            }
    }
    return false;
}
