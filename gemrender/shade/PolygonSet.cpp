/*
 * Measures shaded polygons, hands out their records from blocks made on demand, and merges two
 * sets by appending their pairwise overlaps to a third. The merge gives each polygon a segment
 * list, a centre and a diameter, rejects distant pairs by the last two, and intersects the rest.
 * The cut segments are chained into a contour, which is copied into the next free record of the
 * output and coloured from both parents. One pool serves the segment lists of the whole merge.
 */
#include "gemrender/shade/PolygonSet.h"

#include "gemrender/GraphicInterface.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace gemrender {

double ShadedPolygon::SignedArea() const
{
    // Shoelace sum with the last vertex joined to the first: the square (0,0), (1,0), (1,1), (0,1)
    // has the terms 0, 1, 1, 0 and the area 1.
    const int n = vertexCount;
    if (n <= 0 || !outline)
        return 0;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        sum += outline[2 * i] * outline[2 * j + 1] - outline[2 * j] * outline[2 * i + 1];
    }
    return sum / 2;
}

double ShadedPolygon::Diameter() const
{
    double best = 0;
    for (int i = 0; i < vertexCount; ++i)
        for (int j = i + 1; j < vertexCount; ++j)
            best = std::max(best, std::hypot(outline[2 * i] - outline[2 * j], outline[2 * i + 1] - outline[2 * j + 1]));
    return best;
}

double ShadedPolygon::SignedDistance(double px, double py) const
{
    const int n = vertexCount;
    if (n <= 0 || !outline)
        return 0;
    // A squared distance, signed only when it came from an edge, hence the comparisons by
    // magnitude. In the unit square, (0.5, 0.25) gives f = -0.25 at the lower edge and the result
    // -0.0625, a quarter unit inside.
    double best = 0;
    int vertex = -1;  // the nearest vertex, or -1 for an edge
    for (int i = 0; i < n; ++i) {
        const int q = (i + n - 1) % n;
        const double Qx = outline[2 * q], Qy = outline[2 * q + 1];
        const double Rx = outline[2 * i], Ry = outline[2 * i + 1];
        const double ex = px - Qx, ey = py - Qy;
        const double e = ex * ex + ey * ey;
        if (i == 0 || e < std::fabs(best)) {
            best = e;
            vertex = q;
        }
        const double dx = Rx - Qx, dy = Ry - Qy, d2 = dx * dx + dy * dy;
        const double l = ex * dx + ey * dy;
        if (d2 != 0 && l >= 0 && l <= d2) {
            const double f = ex * dy - ey * dx;
            const double v = f * std::fabs(f) / d2;
            if (std::fabs(v) < std::fabs(best)) {
                best = v;
                vertex = -1;
            }
        }
    }
    if (vertex < 0)
        return best;
    // Beside a corner the turn decides the sign: at a convex corner of a counter-clockwise outline
    // the point is outside, at a reflex one (cross below 0) inside.
    const int a = (vertex + n - 1) % n, b = (vertex + 1) % n;
    const double vx = outline[2 * vertex], vy = outline[2 * vertex + 1];
    const double cross = (vx - outline[2 * a]) * (outline[2 * b + 1] - vy) - (vy - outline[2 * a + 1]) * (outline[2 * b] - vx);
    return cross < 0 ? -best : best;
}

ShadedPolygon* BlockArray::At(int index)
{
    // Index 2050 is slot 2 of block 2. The shift and kBlock must change together, here and in
    // Find.
    const int block = index >> 10;
    if (index < 0 || block >= int(blocks_.size())) {
        Notify("Polygon index " + std::to_string(index) + " lies beyond the polygon set's " +
               std::to_string(blocks_.size()) + " blocks.");
        return nullptr;
    }
    if (!blocks_[block]) {
        blocks_[block].reset(new (std::nothrow) ShadedPolygon[kBlock]);
        if (!blocks_[block])
            return nullptr;
    }
    return &blocks_[block][index & (kBlock - 1)];
}

void PolygonCentroidDiameter(const ZOList& outline, double c[2], double& diameter)
{
    c[0] = c[1] = 0;
    diameter = 0;
    std::vector<std::pair<double, double>> pts;
    for (const TarlItem* t = outline.first; t; t = t->next)
        pts.push_back({static_cast<const Otrezok*>(t)->x1, static_cast<const Otrezok*>(t)->y1});
    if (pts.empty())
        return;
    for (const auto& p : pts)
        c[0] += p.first, c[1] += p.second;
    // The plain mean of the vertices, not the centre of area. It lies in their convex hull, so no
    // point of the polygon is farther from it than the diameter; the merge's rejection test relies
    // on this.
    c[0] /= double(pts.size());
    c[1] /= double(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            diameter = std::max(diameter, std::hypot(pts[i].first - pts[j].first, pts[i].second - pts[j].second));
}

namespace {

struct OutlineRecord {
    std::unique_ptr<ZOList> outline;
    ShadedPolygon* polygon;
    double centre[2];
    double diameter;
};

std::vector<OutlineRecord> records(PolygonSet& set)
{
    std::vector<OutlineRecord> out;
    for (int i = set.count - 1; i >= 0; --i) {
        ShadedPolygon* p = set.blocks.At(i);
        if (!p)
            continue;
        OutlineRecord r{std::make_unique<ZOList>(p->vertexCount, p->outline.get()), p, {0, 0}, 0};
        PolygonCentroidDiameter(*r.outline, r.centre, r.diameter);
        out.push_back(std::move(r));
    }
    return out;
}

void blend(const ShadedPolygon& a, const ShadedPolygon& b, int rule, double x, double out[3])
{
    const double gA = a.colour[1], gB = b.colour[1];
    for (int c = 0; c < 3; ++c) {
        switch (rule) {
        case 6: out[c] = (a.colour[c] + b.colour[c]) / 2; break;
        case 7: out[c] = gB > gA ? b.colour[c] : a.colour[c]; break;
        case 8: out[c] = gB < gA ? b.colour[c] : a.colour[c]; break;
        default: {
            const double S = gA + gB;
            // The weights add up to S. With greens 1 and 3, x = 0 weights each colour by its own
            // green and gives green 2.5, x = 1 swaps the weights and gives 1.5, and x = 0.5 gives
            // the mean, 2.
            const double wB = gB * (1 - x) + gA * x, wA = gA * (1 - x) + gB * x;
            out[c] = S == 0 ? 0 : (b.colour[c] * wB + a.colour[c] * wA) / S;
        }
        }
    }
}

}  // namespace

void MergePolygonSets(PolygonSet& A, PolygonSet& B, PolygonSet& out, int rule, double x)
{
    if (A.count <= 0 || B.count <= 0)
        return;
    const std::vector<OutlineRecord> ra = records(A), rb = records(B);
    ZOList pool, cut, contour;
    for (const OutlineRecord& a : ra)
        for (const OutlineRecord& b : rb) {
            if (std::hypot(a.centre[0] - b.centre[0], a.centre[1] - b.centre[1]) > a.diameter + b.diameter)
                continue;
            ZOList::IntersectOutlinesPooled(*a.outline, *b.outline, cut, pool);
            if (cut.count <= 2)
                continue;
            ZOList::ChainContour(contour, cut);
            if (contour.count <= 2)
                continue;
            ShadedPolygon* p = out.blocks.At(out.count);
            if (!p)
                return;
            ++out.count;
            const int n = contour.count;
            p->vertexCount = n;
            p->outline.reset(new (std::nothrow) double[2 * size_t(n)]);
            if (!p->outline) {
                // The record is already counted, so it stays in the set as an empty polygon whose
                // measures are 0.
                p->vertexCount = 0;
                continue;
            }
            int k = 0;
            // Starts at the second segment and stores the first one's point last: P0, P1, P2
            // become P1, P2, P0, the same cycle. The loop leaves k at n - 1 for that point.
            for (const TarlItem* t = contour.first->next; t; t = t->next, ++k) {
                p->outline[2 * k] = static_cast<const Otrezok*>(t)->x1;
                p->outline[2 * k + 1] = static_cast<const Otrezok*>(t)->y1;
            }
            p->outline[2 * k] = static_cast<const Otrezok*>(contour.first)->x1;
            p->outline[2 * k + 1] = static_cast<const Otrezok*>(contour.first)->y1;
            blend(*a.polygon, *b.polygon, rule, x, p->colour);
            p->statistics = std::make_unique<PathStatistics>(0, 0.0);
            const PathStatistics* sa = a.polygon->statistics.get();
            const PathStatistics* sb = b.polygon->statistics.get();
            // The larger parent value is kept, even for the mean path length; unless both parents
            // have statistics, the new record keeps its initial values.
            if (sa && sb) {
                p->statistics->meanPathLength = std::max(sa->meanPathLength, sb->meanPathLength);
                p->statistics->angleAtMaximum = std::max(sa->angleAtMaximum, sb->angleAtMaximum);
                p->statistics->largestWeightedAngle = std::max(sa->largestWeightedAngle, sb->largestWeightedAngle);
                p->statistics->largestUpwardWeightedAngle =
                    std::max(sa->largestUpwardWeightedAngle, sb->largestUpwardWeightedAngle);
            }
            TarlList::MoveAllTo(contour, pool);
        }
}

}  // namespace gemrender
