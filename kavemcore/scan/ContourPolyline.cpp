#include "scan/ContourPolyline.h"

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Geometry/DistortionMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int PHOTO_SIZE = 512;

struct POLYLINE_FRAME {
    double x0, y0, x1, y1;
};

// Border classes of an end: 1 right, 2 top, 3 left, 4 bottom; 0 none.
int BorderClass(const DEVORU2& p, const POLYLINE_FRAME& w)
{
    if (p.y == w.y1)
        return 4;
    if (p.x == w.x0)
        return 3;
    if (p.y == w.y0)
        return 2;
    if (p.x == w.x1)
        return 1;
    return 0;
}

// The 4-bit group of a border class in the flags (left, top, right, bottom
// from bit 0).
int BorderGroup(uint32_t flags, int borderClass)
{
    static const int shift[5] = {0, 8, 4, 0, 12};
    return borderClass ? static_cast<int>(flags >> shift[borderClass] & 15) : 0;
}

double SegmentDistance(const DEVORU2& p, const DEVORU2& a, const DEVORU2& b)
{
    const DEVORU2 d = b - a;
    const double length = abs(d);
    if (length == 0)
        return abs(p - a);
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / length;
}

void KeepFarPoints(const std::vector<DEVORU2>& p, size_t first, size_t last, double tolerance, std::vector<char>& keep)
{
    if (last <= first + 1)
        return;
    size_t far = first;
    double best = tolerance;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = SegmentDistance(p[i], p[first], p[last]);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    if (far == first)
        return;
    keep[far] = 1;
    KeepFarPoints(p, first, far, tolerance, keep);
    KeepFarPoints(p, far, last, tolerance, keep);
}

}  // namespace

namespace {

// The points of SimplifyContourPoints as indices into p, the input without
// repeated and exactly collinear middle points.
std::vector<size_t> SimplifiedIndices(const std::vector<DEVORU2>& in, double tolerance, std::vector<DEVORU2>& p)
{
    p.clear();
    for (const DEVORU2& q : in) {
        if (!p.empty() && p.back().x == q.x && p.back().y == q.y)
            continue;
        if (p.size() >= 2) {
            const DEVORU2& a = p[p.size() - 2];
            const DEVORU2& b = p.back();
            if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) == 0 &&
                (b.x - a.x) * (q.x - b.x) + (b.y - a.y) * (q.y - b.y) > 0) {
                p.back() = q;
                continue;
            }
        }
        p.push_back(q);
    }
    std::vector<size_t> stay;
    if (p.size() <= 2) {
        for (size_t i = 0; i < p.size(); ++i)
            stay.push_back(i);
        return stay;
    }
    std::vector<char> keep(p.size(), 0);
    keep.front() = keep.back() = 1;
    KeepFarPoints(p, 0, p.size() - 1, tolerance, keep);
    std::vector<size_t> kept;
    for (size_t i = 0; i < p.size(); ++i)
        if (keep[i])
            kept.push_back(i);
    // A released point leaves its kept neighbour before it as the start of
    // the next chord.
    stay.push_back(kept.front());
    for (size_t k = 1; k + 1 < kept.size(); ++k) {
        const size_t a = stay.back(), b = kept[k + 1];
        bool within = true;
        for (size_t i = a + 1; i < b && within; ++i)
            within = SegmentDistance(p[i], p[a], p[b]) <= tolerance;
        if (!within)
            stay.push_back(kept[k]);
    }
    if (kept.size() > 1)
        stay.push_back(kept.back());
    return stay;
}

}  // namespace

std::vector<DEVORU2> SimplifyContourPoints(const std::vector<DEVORU2>& in, double tolerance)
{
    if (tolerance <= 0)
        return in;
    std::vector<DEVORU2> p;
    std::vector<DEVORU2> out;
    for (size_t i : SimplifiedIndices(in, tolerance, p))
        out.push_back(p[i]);
    return out;
}

std::vector<DEVORU2> SimplifyContourPointsRefined(const std::vector<DEVORU2>& in, double tolerance, double step)
{
    if (tolerance <= 0)
        return in;
    std::vector<DEVORU2> p;
    const std::vector<size_t> index = SimplifiedIndices(in, tolerance, p);
    std::vector<DEVORU2> q;
    for (size_t i : index)
        q.push_back(p[i]);
    // The squared distances of the points spanned by q[a] -> q[b] (with q[k]
    // at at), or -1 when one lies beyond the tolerance.
    auto span = [&](size_t a, size_t b, const DEVORU2& from, const DEVORU2& to) {
        double sum = 0;
        for (size_t i = index[a] + 1; i < index[b]; ++i) {
            const double d = SegmentDistance(p[i], from, to);
            if (d > tolerance)
                return -1.0;
            sum += d * d;
        }
        return sum;
    };
    const DEVORU2 moves[4] = {DEVORU2(step, 0), DEVORU2(-step, 0), DEVORU2(0, step), DEVORU2(0, -step)};
    for (int pass = 0; pass < 5; ++pass) {
        bool moved = false;
        for (size_t k = 1; k + 1 < q.size(); ++k) {
            double best = span(k - 1, k, q[k - 1], q[k]) + span(k, k + 1, q[k], q[k + 1]);
            for (const DEVORU2& m : moves) {
                const DEVORU2 t = q[k] + m;
                if (abs(t - p[index[k]]) > tolerance)
                    continue;
                const double before = span(k - 1, k, q[k - 1], t), after = span(k, k + 1, t, q[k + 1]);
                if (before < 0 || after < 0 || before + after >= best)
                    continue;
                best = before + after;
                q[k] = t;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return q;
}

namespace {

// a x + b y + c = 0 with a unit normal (a, b); all zero when unknown.
struct END_LINE {
    double a = 0, b = 0, c = 0;
};

struct CHAIN {
    std::vector<DEVORU2> points;
    int startCode, endCode;
    END_LINE startLine, endLine;
};

// The total-least-squares line of the points; while its RMS distance is
// not below tolerance and more than 3 points are fitted, the last point
// goes and the line is fitted again.
END_LINE FitEndLine(std::vector<DEVORU2> p, double tolerance)
{
    END_LINE line;
    while (!p.empty()) {
        const double n = static_cast<double>(p.size());
        double mx = 0, my = 0;
        for (const DEVORU2& q : p)
            mx += q.x, my += q.y;
        mx /= n, my /= n;
        double sxx = 0, syy = 0, sxy = 0;
        for (const DEVORU2& q : p)
            sxx += (q.x - mx) * (q.x - mx), syy += (q.y - my) * (q.y - my), sxy += (q.x - mx) * (q.y - my);
        const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);
        const double cs = std::cos(theta), sn = std::sin(theta);
        // The spread along (cos, sin) and along its normal.
        const double along = cs * cs * sxx + 2 * cs * sn * sxy + sn * sn * syy;
        const double across = sn * sn * sxx - 2 * cs * sn * sxy + cs * cs * syy;
        if (across <= along)
            line.a = -sn, line.b = cs;
        else
            line.a = cs, line.b = sn;
        line.c = -(line.a * mx + line.b * my);
        double sum = 0;
        for (const DEVORU2& q : p) {
            const double d = line.a * q.x + line.b * q.y + line.c;
            sum += d * d;
        }
        if (std::sqrt(sum / n) < tolerance || p.size() <= 3)
            break;
        p.pop_back();
    }
    return line;
}

class OUTLINE_BUILDER {
public:
    OUTLINE_BUILDER(const POLYLINE_FRAME& w, const POLYLINE_FRAME& limits) : w_(w), l_(limits) {}

    int outlineStart = 0, outlineEnd = 0;  // codes of the outline's ends
    END_LINE startLine, endLine;           // the lines fitted at them

    void add(const CHAIN& c)
    {
        DEVORU2 corner;
        if (const int closing = closesItself(c, corner)) {
            pieces.push_back(c.points);
            if (closing == 2)
                pieces.back().push_back(corner);
            return;
        }
        if (outline.empty()) {
            outline = c.points;
            outlineStart = c.startCode;
            outlineEnd = c.endCode;
            startLine = c.startLine;
            endLine = c.endLine;
            return;
        }
        join(outlineEnd, endLine, c.startCode, c.startLine, c.points.front());
        outline.insert(outline.end(), c.points.begin() + 1, c.points.end());
        outlineEnd = c.endCode;
        endLine = c.endLine;
    }

    void close()
    {
        if (outline.empty())
            return;
        const DEVORU2 start = outline.front();
        join(outlineEnd, endLine, outlineStart, startLine, start);
        // The closing point repeats the first.
        if (outline.size() > 1 && outline.back().x == start.x && outline.back().y == start.y)
            outline.pop_back();
    }

    std::vector<DEVORU2> outline;
    std::vector<std::vector<DEVORU2>> pieces;  // each closed by its last segment to its first point

private:
    POLYLINE_FRAME w_, l_;

    // 1: the chain closes by the segment E -> S, 2: through the corner
    // (set), 0: it does not close by itself.
    int closesItself(const CHAIN& c, DEVORU2& corner) const
    {
        const int hS = c.startCode >> 4, gS = c.startCode & 15;
        const int hE = c.endCode >> 4, gE = c.endCode & 15;
        if (hS != 3)
            return 0;
        const DEVORU2& S = c.points.front();
        const DEVORU2& E = c.points.back();
        bool direct = false, through = false;
        switch (gS) {
        case 1:
            direct = gE == 1 && S.y > E.y, through = gE == 2 && hE == 3, corner = DEVORU2(w_.x1, w_.y0);
            break;
        case 2:
            direct = gE == 2 && S.x > E.x, through = gE == 3 && hE == 3, corner = DEVORU2(w_.x0, w_.y0);
            break;
        case 3:
            direct = gE == 3 && E.y > S.y, through = gE == 4 && hE == 3, corner = DEVORU2(w_.x0, w_.y1);
            break;
        case 4:
            direct = gE == 4 && E.x > S.x, through = gE == 1 && hE == 3, corner = DEVORU2(w_.x1, w_.y1);
            break;
        default:
            break;
        }
        return direct ? 1 : through ? 2 : 0;
    }

    void to(const DEVORU2& p) { outline.push_back(p); }

    // Moves the end of the last segment to the target when it runs along
    // the target's line, else adds a segment to it.
    void connect(const DEVORU2& target)
    {
        const size_t n = outline.size();
        if (n >= 2) {
            DEVORU2& end = outline[n - 1];
            const DEVORU2& before = outline[n - 2];
            if ((before.x == end.x && target.x == end.x) || (before.y == end.y && target.y == end.y)) {
                end = target;
                return;
            }
        }
        if (outline.back().x != target.x || outline.back().y != target.y)
            to(target);
    }

    // Where the line leaves the box of the limits to the right, left, top
    // or bottom.
    DEVORU2 exitRight(const END_LINE& l) const { return sideExit(l, l_.x1, true); }
    DEVORU2 exitLeft(const END_LINE& l) const { return sideExit(l, l_.x0, false); }
    DEVORU2 exitUp(const END_LINE& l) const { return levelExit(l, l_.y0, false); }
    DEVORU2 exitDown(const END_LINE& l) const { return levelExit(l, l_.y1, true); }

    DEVORU2 sideExit(const END_LINE& l, double X, bool right) const
    {
        const double T = l_.y0, B = l_.y1;
        if (l.a == 0)
            return DEVORU2(X, -l.c / l.b);
        const double xB = -(l.c + l.b * B) / l.a, xT = -(l.c + l.b * T) / l.a;
        const bool bottom = right ? xB >= xT : xB <= xT;
        const double m = bottom ? xB : xT;
        if (right ? m < X : m > X)
            return DEVORU2(m, bottom ? B : T);
        return DEVORU2(X, -(l.c + l.a * X) / l.b);
    }

    DEVORU2 levelExit(const END_LINE& l, double Y, bool down) const
    {
        const double L = l_.x0, R = l_.x1;
        if (l.b == 0)
            return DEVORU2(-l.c / l.a, Y);
        const double yL = -(l.c + l.a * L) / l.b, yR = -(l.c + l.a * R) / l.b;
        const bool left = down ? yL >= yR : yL <= yR;
        const double m = left ? yL : yR;
        if (down ? m < Y : m > Y)
            return DEVORU2(left ? L : R, m);
        return DEVORU2(-(l.c + l.b * Y) / l.a, Y);
    }

    // The lines' crossing E -> X -> S when both ends join by their lines,
    // the corner cut off at a limit X passes; false when they do not.
    bool joinDirectly(const END_LINE& l1, const END_LINE& l2, const DEVORU2& S)
    {
        const DEVORU2 E = outline.back();
        const double dot = l1.a * l2.a + l1.b * l2.b;
        const double det = l1.a * l2.b - l2.a * l1.b;
        if (dot * dot > 0.9999 || det == 0)
            return false;
        const DEVORU2 X((l1.b * l2.c - l2.b * l1.c) / det, (l2.a * l1.c - l1.a * l2.c) / det);
        if ((X.x - E.x) * (X.y - S.y) - (X.y - E.y) * (X.x - S.x) < 0)
            return false;
        // Limits in the order L, R, T, B: X strictly beyond, E and S not.
        const double limit[4] = {l_.x0, l_.x1, l_.y0, l_.y1};
        for (int k = 0; k < 4; ++k) {
            const bool vertical = k < 2;
            const double sign = k % 2 ? 1 : -1;
            auto beyond = [&](const DEVORU2& p) { return sign * ((vertical ? p.x : p.y) - limit[k]); };
            if (!(beyond(X) > 0 && beyond(E) <= 0 && beyond(S) <= 0))
                continue;
            auto cross = [&](const DEVORU2& p, const DEVORU2& q) {
                const double t = (limit[k] - (vertical ? p.x : p.y)) / ((vertical ? q.x - p.x : q.y - p.y));
                return p + (q - p) * t;
            };
            to(cross(E, X));
            to(cross(X, S));
            to(S);
            return true;
        }
        to(X);
        to(S);
        return true;
    }

    void join(int endCode, const END_LINE& l1, int startCode, const END_LINE& l2, const DEVORU2& S)
    {
        if ((endCode & 15) == 2 && (startCode & 15) == 2 && joinDirectly(l1, l2, S))
            return;
        leaveEnd(endCode, l1);
        const std::vector<DEVORU2> leadIn = leadInOf(startCode, l2, S);
        turnCorners(endCode, startCode);
        connect(leadIn.empty() ? S : leadIn.front());
        for (size_t i = 1; i < leadIn.size(); ++i)
            to(leadIn[i]);
        if (!leadIn.empty())
            to(S);
    }

    // From the end E along the limits its code names, or out along its
    // line l1.
    void leaveEnd(int endCode, const END_LINE& l1)
    {
        const DEVORU2 E = outline.back();
        const double L = l_.x0, T = l_.y0, R = l_.x1, B = l_.y1;
        DEVORU2 P;
        switch (endCode) {
        case 0x11:
            to(DEVORU2(R, E.y));
            break;
        case 0x13:
            to(DEVORU2(E.x, B));
            to(DEVORU2(R, B));
            break;
        case 0x21:
            to(DEVORU2(E.x, T));
            break;
        case 0x23:
            to(DEVORU2(R, E.y));
            to(DEVORU2(R, T));
            break;
        case 0x31:
            to(DEVORU2(L, E.y));
            break;
        case 0x33:
            to(DEVORU2(E.x, T));
            to(DEVORU2(L, T));
            break;
        case 0x41:
            to(DEVORU2(E.x, B));
            break;
        case 0x43:
            to(DEVORU2(L, E.y));
            to(DEVORU2(L, B));
            break;
        case 0x12:
            if (l1.b != 0) {
                to(P = exitRight(l1));
                if (P.y == B && P.x != R)
                    to(DEVORU2(R, B));
            }
            break;
        case 0x22:
            if (l1.a != 0) {
                to(P = exitUp(l1));
                if (P.x == R && P.y != T)
                    to(DEVORU2(R, T));
            }
            break;
        case 0x32:
            if (l1.b != 0) {
                to(P = exitLeft(l1));
                if (P.y == T && P.x != L)
                    to(DEVORU2(L, T));
            }
            break;
        case 0x42:
            if (l1.a != 0) {
                to(P = exitDown(l1));
                if (P.x == L && P.y != B)
                    to(DEVORU2(L, B));
            }
            break;
        default:
            break;
        }
    }

    // The points that lead into the start S by its code and its line l2.
    std::vector<DEVORU2> leadInOf(int startCode, const END_LINE& l2, const DEVORU2& S) const
    {
        const double L = l_.x0, T = l_.y0, R = l_.x1, B = l_.y1;
        DEVORU2 P;
        std::vector<DEVORU2> leadIn;
        switch (startCode) {
        case 0x11:
            leadIn = {DEVORU2(R, S.y)};
            break;
        case 0x13:
            leadIn = {DEVORU2(R, T), DEVORU2(S.x, T)};
            break;
        case 0x21:
            leadIn = {DEVORU2(S.x, T)};
            break;
        case 0x23:
            leadIn = {DEVORU2(L, T), DEVORU2(L, S.y)};
            break;
        case 0x31:
            leadIn = {DEVORU2(L, S.y)};
            break;
        case 0x33:
            leadIn = {DEVORU2(L, B), DEVORU2(S.x, B)};
            break;
        case 0x41:
            leadIn = {DEVORU2(S.x, B)};
            break;
        case 0x43:
            leadIn = {DEVORU2(R, B), DEVORU2(R, S.y)};
            break;
        case 0x12:
            if (l2.b != 0) {
                P = exitRight(l2);
                leadIn = P.y == T && P.x != R ? std::vector<DEVORU2>{DEVORU2(R, T), P} : std::vector<DEVORU2>{P};
            }
            break;
        case 0x22:
            if (l2.a != 0) {
                P = exitUp(l2);
                leadIn = P.x == L && P.y != T ? std::vector<DEVORU2>{DEVORU2(L, T), P} : std::vector<DEVORU2>{P};
            }
            break;
        case 0x32:
            if (l2.b != 0) {
                P = exitLeft(l2);
                leadIn = P.y == B && P.x != L ? std::vector<DEVORU2>{DEVORU2(L, B), P} : std::vector<DEVORU2>{P};
            }
            break;
        case 0x42:
            if (l2.a != 0) {
                P = exitDown(l2);
                leadIn = P.x == R && P.y != B ? std::vector<DEVORU2>{DEVORU2(R, B), P} : std::vector<DEVORU2>{P};
            }
            break;
        default:
            break;
        }
        return leadIn;
    }

    // The corners from the end's side to the start's, in the order
    // right, top, left, bottom.
    void turnCorners(int endCode, int startCode)
    {
        const double L = l_.x0, T = l_.y0, R = l_.x1, B = l_.y1;
        const int hE = endCode >> 4, hS = startCode >> 4;
        if (hE >= 1 && hE <= 4 && hS >= 1 && hS <= 4) {
            for (int side = hE; side != hS;) {
                side = side % 4 + 1;
                const DEVORU2 cur = outline.back();
                switch (side) {
                case 2:
                    if (cur.y != T)
                        to(DEVORU2(R, T));
                    break;
                case 3:
                    if (cur.x != L)
                        to(DEVORU2(L, T));
                    break;
                case 4:
                    if (cur.y != B)
                        to(DEVORU2(L, B));
                    break;
                default:
                    if (cur.x != R)
                        to(DEVORU2(R, B));
                    break;
                }
            }
        }
    }
};

}  // namespace

void MergeCollinearSegments(std::vector<DEVORU2>& p, double limit)
{
    struct SEGMENT {
        DEVORU2 a, b;
    };
    const size_t n = p.size();
    std::vector<SEGMENT> segs;
    for (size_t i = 0; i < n; ++i)
        segs.push_back({p[i], p[(i + 1) % n]});
    size_t kept = segs.size() - 1;
    size_t next = 0;
    while (next < segs.size() && next != kept && segs.size() > 2) {
        const DEVORU2 u = segs[kept].b - segs[kept].a, v = segs[next].b - segs[next].a;
        if (std::fabs(u.x * v.y - u.y * v.x) < limit) {
            segs[kept].b = segs[next].b;
            segs.erase(segs.begin() + static_cast<long>(next));
            if (kept > next)
                --kept;
        } else {
            kept = next++;
        }
    }
    p.clear();
    for (const SEGMENT& s : segs)
        p.push_back(s.a);
}

namespace {

// The holder plane's trace in the outline's units: the placement (scale
// over 256) takes the outline point (x, y) to the world point of (0, x, y).
LINE2 HolderTrace(const CONTOUR& contour, const PLANE& holder)
{
    const FULL_BASIS* basis = contour.basis();
    CONFORM placement(SPIN(), DEVORU(0, 0, 0), 1.0 / 256);
    if (basis)
        placement = CONFORM(basis->placement.spin, basis->placement.shift, basis->placement.scale / 256);
    const PLANE local = (~placement)(holder);
    return LINE2(DEVORU2(local.normal.y, local.normal.z), local.d);
}

double Side(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

// Where the segment a -> b crosses the line, when it does (a and b on
// opposite sides, or b on it) and the crossing lies within x lo ... hi.
bool Crossing(const LINE2& line, const DEVORU2& a, const DEVORU2& b, double lo, double hi, DEVORU2& at)
{
    const double sa = Side(line, a), sb = Side(line, b);
    if ((sa > 0) == (sb > 0) && sb != 0)
        return false;
    at = sa == sb ? b : a + (b - a) * (sa / (sa - sb));
    return at.x >= lo && at.x <= hi;
}

// The outline end moved along the outline's direction next to it (skipping
// 3 units, fitting the following 10 by their length-weighted mean direction
// and midpoint) onto the holder line, unless the two are nearly parallel.
DEVORU2 ReaimEnd(const std::vector<DEVORU2>& path, const LINE2& line)
{
    DEVORU2 direction(0, 0), middle(0, 0);
    double walked = 0, fitted = 0;
    for (size_t i = 0; i + 1 < path.size() && fitted < 10; ++i) {
        DEVORU2 a = path[i], b = path[i + 1];
        const double length = abs(b - a);
        if (length <= 0)
            continue;
        const DEVORU2 unit = (b - a) * (1 / length);
        double from = std::max(0.0, 3 - walked), to = std::min(length, 13 - walked);
        walked += length;
        if (to <= from)
            continue;
        const DEVORU2 p = a + unit * from, q = a + unit * to;
        direction = direction + (q - p);
        middle = middle + (p + q) * (0.5 * (to - from));
        fitted += to - from;
    }
    const DEVORU2& end = path.front();
    const double length = abs(direction);
    if (fitted <= 0 || length <= 0)
        return end;
    const DEVORU2 u = direction * (1 / length);
    const DEVORU2 m = middle * (1 / fitted);
    const double normal = std::hypot(line.normal.x, line.normal.y);
    const double along = line.normal.x * u.x + line.normal.y * u.y;
    if (normal <= 0 || std::fabs(along) / normal <= 0.1)
        return end;
    return m - u * (Side(line, m) / along);
}

// Cuts off the part of the closed outline around its lowest point that lies
// beyond the holder line (on the lowest point's side), between the nearest
// crossings with x in lo ... hi, and closes it along the line.
void CutAtHolder(std::vector<DEVORU2>& p, const LINE2& line, double lo, double hi, bool extendEnds)
{
    const size_t n = p.size();
    if (n < 3)
        return;
    size_t low = 0;
    for (size_t i = 1; i < n; ++i)
        if (0.0001 * p[i].x - p[i].y > 0.0001 * p[low].x - p[low].y)
            low = i;
    std::rotate(p.begin(), p.begin() + static_cast<long>(low), p.end());
    const double lowSide = Side(line, p[0]);
    if (lowSide == 0)
        return;
    auto beyond = [&](const DEVORU2& q) { return Side(line, q) * lowSide > 0; };
    // Forward from the lowest point to the first crossing, and backward.
    size_t f = 0;
    DEVORU2 forward, backward;
    for (; f + 1 < n; ++f)
        if (!beyond(p[f + 1]) && Crossing(line, p[f], p[f + 1], lo, hi, forward))
            break;
    size_t b = n;
    for (; b > f + 1; --b)
        if (!beyond(p[b - 1]) && Crossing(line, p[b % n], p[b - 1], lo, hi, backward))
            break;
    if (f + 1 >= n || b <= f + 1)
        return;
    // Kept: forward, p[f + 1] ... p[b - 1], backward.
    std::vector<DEVORU2> kept{forward};
    kept.insert(kept.end(), p.begin() + static_cast<long>(f + 1), p.begin() + static_cast<long>(b));
    kept.push_back(backward);
    if (extendEnds && kept.size() > 2) {
        const DEVORU2 first = ReaimEnd(kept, line);
        std::vector<DEVORU2> reversed(kept.rbegin(), kept.rend());
        const DEVORU2 last = ReaimEnd(reversed, line);
        kept.front() = first;
        kept.back() = last;
    }
    // Ends off the line go onto it along its normal.
    const double nn = line.normal.x * line.normal.x + line.normal.y * line.normal.y;
    for (DEVORU2* e : {&kept.front(), &kept.back()}) {
        const double d = Side(line, *e);
        if (nn > 0 && std::fabs(d) / std::sqrt(nn) > 1e-9)
            *e = *e - line.normal * (d / nn);
    }
    p = kept;
}

}  // namespace

void CONTOUR_POLYGON::release()
{
    count = 0;
    points.clear();
    points.shrink_to_fit();
    pieces.clear();
    pieces.shrink_to_fit();
    pointFlags.clear();
    pointFlags.shrink_to_fit();
}

namespace {

// Each point moves by d along the unit sum of the right-hand normals of
// its two edges (the incoming edge's direction when they cancel), then by
// the shift.
void OffsetClosedOutline(std::vector<DEVORU2>& p, double d, const DEVORU2& shift)
{
    const size_t n = p.size();
    if (n < 2)
        return;
    // Offset 0 and shift +0 move no finite point: each stays as it is,
    // a zero of either sign becoming +0, as the sums below make it.
    if (d == 0 && shift.x == 0 && shift.y == 0 && !std::signbit(shift.x) && !std::signbit(shift.y) &&
        std::all_of(p.begin(), p.end(), [](const DEVORU2& q) { return std::isfinite(q.x) && std::isfinite(q.y); })) {
        for (DEVORU2& q : p)
            q = DEVORU2(q.x + 0.0, q.y + 0.0);
        return;
    }
    auto rightNormal = [](const DEVORU2& v) {
        const double l = abs(v);
        return l > 0 ? DEVORU2(v.y / l, -v.x / l) : DEVORU2(0, 0);
    };
    // Edge i runs from point i to the next; each edge's normal is made once.
    std::vector<DEVORU2> edges(n), normals(n);
    for (size_t i = 0; i < n; ++i) {
        edges[i] = p[i + 1 < n ? i + 1 : 0] - p[i];
        normals[i] = rightNormal(edges[i]);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t before = i > 0 ? i - 1 : n - 1;
        DEVORU2 b = normals[before] + normals[i];
        if (b.x == 0 && b.y == 0)
            b = edges[before];
        const double l = abs(b);
        p[i] = p[i] + (l > 0 ? b * (d / l) : DEVORU2(0, 0)) + shift;
    }
}

}  // namespace

void BuildContourPolygon(CONTOUR_POLYGON& out, const CONTOUR& contour, const CONTOUR_BODY_PARAMS& options)
{
    out.release();
    const int count = static_cast<int>(contour.points.size());
    const double s1 = contour.halfSize, s2 = contour.zoom;
    if (count < 2 || s1 == 0 || s2 == 0)
        return;
    const double N = PHOTO_SIZE;
    POLYLINE_FRAME w{static_cast<double>(contour.frame[0]), static_cast<double>(contour.frame[1]),
                     static_cast<double>(contour.frame[2]), static_cast<double>(contour.frame[3])};
    if (options.windowBottom != KEY_UNSET)
        w.y1 = options.windowBottom;
    const uint32_t f = options.flags;
    auto limit = [&](int side, double fallback) {
        return (f >> (16 + side) & 1) ? static_cast<double>(options.margins[side]) : fallback;
    };
    const POLYLINE_FRAME limits{(f & 15) ? limit(0, -N) : w.x0, (f >> 4 & 15) ? limit(1, -N) : w.y0,
                                (f >> 8 & 15) ? limit(2, 2 * N) : w.x1, (f >> 12 & 15) ? limit(3, 2 * N) : w.y1};

    const PIXEL_CONTOUR view = contour.view();
    // Sub-pixel steps per pixel.
    const double subpixel = static_cast<double>(1 << PIXEL_CONTOUR::fractionBits(&view));
    OUTLINE_BUILDER builder(w, limits);
    int i = 0;
    while (i < count) {
        // A run ends where two neighbours lie more than a pixel apart.
        int end = i + 1;
        while (end < count && std::abs(contour.points[end].x - contour.points[end - 1].x) <= 1 &&
               std::abs(contour.points[end].y - contour.points[end - 1].y) <= 1)
            ++end;
        std::vector<DEVORU2> kept;
        kept.reserve(static_cast<size_t>(end - i));
        for (int k = i; k < end; ++k) {
            int mark = 0;
            if (PIXEL_CONTOUR::getMark(&view, k, mark) && mark)
                continue;
            double x, y;
            PIXEL_CONTOUR::point(&view, k, x, y);
            if (x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1)
                kept.emplace_back(x, y);
        }
        i = end;
        if (kept.size() < 2)
            continue;
        // The run's ends, within a pixel of the frame, go onto it.
        for (DEVORU2* p : {&kept.front(), &kept.back()}) {
            const double d[4] = {p->x - w.x0, p->y - w.y0, w.x1 - p->x, w.y1 - p->y};
            int edge = 0;
            for (int e = 1; e < 4; ++e)
                if (d[e] < d[edge])
                    edge = e;
            if (d[edge] > 1)
                continue;
            if (edge == 0)
                p->x = w.x0;
            else if (edge == 1)
                p->y = w.y0;
            else if (edge == 2)
                p->x = w.x1;
            else
                p->y = w.y1;
        }
        CHAIN chain;
        chain.points = subpixel >= 2 && options.refined
            ? SimplifyContourPointsRefined(kept, options.tolerance, 1 / subpixel)
            : SimplifyContourPoints(kept, options.tolerance);
        if (chain.points.size() < 2)
            continue;
        const int hS = BorderClass(chain.points.front(), w), hE = BorderClass(chain.points.back(), w);
        if (!hS || !hE)
            continue;
        if (chain.points.size() == 2)
            chain.points.insert(chain.points.begin() + 1, (chain.points[0] + chain.points[1]) * 0.5);
        int gS = BorderGroup(f, hS), gE = BorderGroup(f, hE);
        if (options.holderPlane) {
            if (hS == 3)
                gS = 1;
            if (hE == 1)
                gE = 1;
        }
        chain.startCode = hS * 16 + gS;
        chain.endCode = hE * 16 + gE;
        if (options.photoTransform) {
            options.photoTransform->mapPoints(static_cast<int>(chain.points.size()), chain.points.data());
            options.photoTransform->mapPoints(static_cast<int>(kept.size()), kept.data());
        }
        if ((gS == 2 || gE == 2) && kept.size() >= 2) {
            const size_t run = std::min(kept.size(), static_cast<size_t>(std::max(options.endRun, 3)));
            chain.startLine = FitEndLine(std::vector<DEVORU2>(kept.begin(), kept.begin() + static_cast<long>(run)),
                                         options.endTolerance);
            chain.endLine = FitEndLine(std::vector<DEVORU2>(kept.rbegin(), kept.rbegin() + static_cast<long>(run)),
                                       options.endTolerance);
        }
        builder.add(chain);
    }
    builder.close();
    std::vector<DEVORU2>& outline = builder.outline;
    // The merge limit is 0.5 in sub-pixel units.
    if (options.tolerance > 0 && outline.size() > 2)
        MergeCollinearSegments(outline, 0.5 / (subpixel * subpixel));
    const double c = (N - 1) / 2;
    const double sx = 131072 / (N * s1), sy = 131072 / (N * s1 * s2);
    auto toModel = [&](std::vector<DEVORU2>& points) {
        for (DEVORU2& q : points)
            q = DEVORU2((q.x - c) * sx, (c - q.y) * sy);
    };
    toModel(outline);
    for (std::vector<DEVORU2>& piece : builder.pieces)
        toModel(piece);
    const bool standIn = outline.empty() && !builder.pieces.empty();
    if (standIn)
        outline = {DEVORU2(1024, 1024), DEVORU2(-1024, 1024), DEVORU2(-1024, -1024), DEVORU2(1024, -1024)};
    if (outline.empty())
        return;
    if (options.cameraOffsets || (f & 0x100000)) {
        const double* o = options.cameraOffsets;
        const DEVORU2 shift(o ? o[1] : 0, o ? o[2] : 0);
        const DEVORU2 moved = shift + DEVORU2((f & 0x100000) ? contour.edgeOffset : 0, 0);
        if (!standIn)
            OffsetClosedOutline(outline, o ? o[0] : 0, moved);
        for (std::vector<DEVORU2>& piece : builder.pieces)
            OffsetClosedOutline(piece, o ? o[0] : 0, moved);
    }
    if (options.holderPlane && !standIn) {
        // Crossings count only inside the frame narrowed by 30 pixels at
        // either side.
        CutAtHolder(outline, HolderTrace(contour, *options.holderPlane), (w.x0 + 30 - c) * sx, (w.x1 - 30 - c) * sx,
                    options.extendEnds != 0);
    }
    out.count = static_cast<int>(outline.size());
    out.points = std::move(outline);
    out.points.push_back(out.points.front());
    out.pieces = std::move(builder.pieces);
}

void ContourToPolyline(DEVORU2_ARRAY& points, const CONTOUR& contour, const CONTOUR_BODY_PARAMS& options)
{
    CONTOUR_POLYGON polygon;
    BuildContourPolygon(polygon, contour, options);
    points.resize(polygon.count);
    for (int k = 0; k < polygon.count; ++k)
        points.data[k] = polygon.points[static_cast<size_t>(k)];
}
