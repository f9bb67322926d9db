// A closed outline as region lines and convex holes: concave corners are
// cut off the outline's ring one by one, the cut-off triangles merged into
// convex pieces, and edges the ring and a piece share cancelled.

#include "optimise/single/SideRecords.h"
#include "Geometry/base/PolygonMeasures.h"

#include <cmath>
#include <vector>

namespace {

// A directed edge from (ax, ay) to (bx, by). Ring edges have the outline on their left; cut-off
// pieces run clockwise, with their inside on the right.
struct OutlineEdge {
    double ax, ay, bx, by;
};
using OutlinePiece = std::vector<OutlineEdge>;

bool OutlineSame(double a, double b)
{
    return std::fabs(a - b) <= 1e-9;
}

// One edge is the other reversed.
bool OutlineMatch(const OutlineEdge& e, const OutlineEdge& f)
{
    return OutlineSame(e.ax, f.bx) && OutlineSame(e.ay, f.by) && OutlineSame(e.bx, f.ax) && OutlineSame(e.by, f.ay);
}

double OutlineCross(const OutlineEdge& u, const OutlineEdge& v)
{
    return (u.bx - u.ax) * (v.by - v.ay) - (u.by - u.ay) * (v.bx - v.ax);
}

// The crossing of the lines of two edges; false when they are parallel.
bool OutlineMeet(const OutlineEdge& e, const OutlineEdge& f, double& x, double& y)
{
    const double ex = e.bx - e.ax, ey = e.by - e.ay, fx = f.bx - f.ax, fy = f.by - f.ay;
    const double den = ex * fy - ey * fx;
    if (std::fabs(den) < 1e-300)
        return false;
    // t is not limited to the edge, so the crossing may lie beyond its ends: (0, 0)-(2, 0) and the
    // line x = 3 give t = 1.5 and the point (3, 0).
    const double t = ((f.ax - e.ax) * fy - (f.ay - e.ay) * fx) / den;
    x = e.ax + t * ex;
    y = e.ay + t * ey;
    return true;
}

// Takes a triangle whose last edge is the reverse of the shortcut just put into the ring. Pieces
// keep this closing edge last, because a later triangle that uses the shortcut is recognised by
// matching against it.
void MergeHolePiece(std::vector<OutlinePiece>& pieces, OutlinePiece t)
{
    if (pieces.empty()) {
        pieces.push_back(std::move(t));
        return;
    }
    int current = static_cast<int>(pieces.size()) - 1;
    OutlinePiece& last = pieces.back();
    if (OutlineMatch(t[1], last.back())) {
        OutlineEdge& s = last.front();
        double x, y;
        // A left turn would make the joined piece concave, so the two stay apart and the last
        // piece is only stretched along its first edge to the triangle's closing line. Otherwise
        // the triangle's outer edges wrap around the piece and the shared edge drops out.
        if (OutlineCross(t[0], s) > 0) {
            if (OutlineMeet(s, t[2], x, y)) {
                s.ax = x;
                s.ay = y;
                last.back().bx = x;
                last.back().by = y;
            }
        } else {
            OutlinePiece joined{t[0]};
            joined.insert(joined.end(), last.begin(), last.end() - 1);
            joined.push_back(t[2]);
            pieces.pop_back();
            t = std::move(joined);
            --current;
        }
    }
    if (current > 0) {
        for (int k = current; k >= 0; --k) {
            OutlinePiece& p = pieces[k];
            if (!OutlineMatch(p.back(), t[0]))
                continue;
            OutlineEdge& b = p.size() > 1 ? p[p.size() - 2] : p.back();
            // No left turn where t leaves p, so p's closing edge is dropped and the remaining
            // edges of t continue it.
            if (OutlineCross(t[1], b) >= 0) {
                p.pop_back();
                p.insert(p.end(), t.begin() + 1, t.end());
                return;
            }
            const double bx = b.bx - b.ax, by = b.by - b.ay;
            size_t g = t.size() - 1;
            // Steps back from t's last edge until an edge starts on or left of the line of b; p is
            // then extended to where that edge's line meets it.
            while (g > 0 && by * (t[g].ax - b.bx) - bx * (t[g].ay - b.by) > 0)
                --g;
            double x, y;
            if (OutlineMeet(b, t[g], x, y)) {
                b.bx = x;
                b.by = y;
                p.back().ax = x;
                p.back().ay = y;
            }
            break;
        }
    }
    pieces.push_back(std::move(t));
}

}  // namespace

void BuildOutlineRegion(int count, const DEVORU2* points, std::vector<std::vector<REGION_LINE>>& holes,
                        std::vector<REGION_LINE>& lines)
{
    std::vector<OutlineEdge> ring;
    // The ring runs counter-clockwise: a clockwise outline is read backwards.
    const bool clockwise = PolygonArea2D(points, count) <= 0;
    for (int k = 0; k < count; ++k) {
        const DEVORU2& from = clockwise ? points[(count - k) % count] : points[k];
        const DEVORU2& to = clockwise ? points[count - 1 - k] : points[(k + 1) % count];
        if (from.x != to.x || from.y != to.y)
            ring.push_back(OutlineEdge{from.x, from.y, to.x, to.y});
    }

    std::vector<OutlinePiece> pieces;
    size_t j = 0;
    while (ring.size() >= 3) {
        const size_t prev = j == 0 ? ring.size() - 1 : j - 1;
        const OutlineEdge r = ring[prev];
        OutlineEdge& s = ring[j];
        const double shortcut = std::hypot(s.bx - r.ax, s.by - r.ay);
        // The cross product divided by the shortcut's length is the corner's height over the
        // shortcut, so a dent of 0.00001 or less counts as straight.
        if (OutlineCross(r, s) < -0.00001 * shortcut) {
            const OutlineEdge bc = s;
            s.ax = r.ax;
            s.ay = r.ay;
            MergeHolePiece(pieces, {r, bc, OutlineEdge{bc.bx, bc.by, r.ax, r.ay}});
            ring.erase(ring.begin() + static_cast<long>(prev));
            // The removal moved the later edges down by one; j follows, so that the shortcut's
            // start corner is tested next.
            if (prev < j)
                --j;
            // A shortcut at the end of the ring sends the scan back to 0, where its end corner is
            // tested, instead of into the stop below.
            if (j == ring.size() - 1)
                j = 0;
            continue;
        }
        if (j == ring.size() - 1)
            break;
        ++j;
    }

    for (OutlinePiece& piece : pieces) {
        // A piece gives up at most one edge. For the outline (0,0), (2,0), (2,1), (1,1), (1,2),
        // (0,2) the edge between (2,1) and (1,2) goes from both, leaving four lines and the hole x
        // > 1, y > 1.
        bool cancelled = false;
        for (size_t e = 0; e < piece.size() && !cancelled; ++e)
            for (size_t k = 0; k < ring.size(); ++k)
                if (OutlineMatch(ring[k], piece[e])) {
                    ring.erase(ring.begin() + static_cast<long>(k));
                    piece.erase(piece.begin() + static_cast<long>(e));
                    cancelled = true;
                    break;
                }
    }
    for (const OutlineEdge& e : ring)
        pieces.push_back({e});

    for (const OutlinePiece& piece : pieces) {
        std::vector<REGION_LINE> pieceLines;
        for (const OutlineEdge& e : piece) {
            const double length = std::hypot(e.bx - e.ax, e.by - e.ay);
            if (length == 0)
                continue;
            const double dx = (e.bx - e.ax) / length, dy = (e.by - e.ay) / length;
            // The line's value is a signed distance, negative on the left of the edge: 0 or less
            // inside the ring, positive inside a hole.
            pieceLines.push_back(REGION_LINE{dy, -dx, dx * e.ay - dy * e.ax});
        }
        if (pieceLines.size() == 1)
            lines.push_back(pieceLines[0]);
        else if (pieceLines.size() > 1)
            holes.push_back(std::move(pieceLines));
    }
}
