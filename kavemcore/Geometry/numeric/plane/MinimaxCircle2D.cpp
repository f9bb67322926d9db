/*
 * Minimises the largest absolute line value by moving from corner to corner in (x, y, r) space, in
 * the manner of the dual simplex method. A first triple of lines, flipped by orient so that their
 * triangle lies on the negative side of all three, gives the start corner, and edgeDirection gives
 * its three edges. Each round takes the line with the largest value, steps along one edge until
 * that line is tied as well, and bends the other two edges to match.
 */
#include "Geometry/numeric/plane/MinimaxCircle2D.h"

#include <algorithm>
#include <cmath>

namespace {

double lineValue(const LINE2& line, double x, double y) { return line.normal.x * x + line.normal.y * y + line.c; }

LINE2 negated(const LINE2& line) { return LINE2(DEVORU2(-line.normal.x, -line.normal.y), -line.c); }

bool nonParallel(const LINE2& p, const LINE2& q)
{
    return std::fabs(p.normal.x * q.normal.y - p.normal.y * q.normal.x) >= 1e-12;
}

// Negates line when the crossing of the other two lies on its positive side.
void orient(LINE2& line, const LINE2& p, const LINE2& q)
{
    const POINT2_RESULT at = IntersectLines2D(p, q);
    if (at.valid && lineValue(line, at.point.x, at.point.y) > 0)
        line = negated(line);
}

// The edge of (x, y, r) space where two lines' values stay tied, pointing
// to growing r.
DEVORU edgeDirection(const LINE2& p, const LINE2& q)
{
    // Along d both line values change by -d.z while r changes by d.z, so lines tied at -r stay
    // tied at -r.
    DEVORU d = DEVORU(p.normal.x, p.normal.y, 1) & DEVORU(q.normal.x, q.normal.y, 1);
    if (d.z < 0)
        d = DEVORU(-d.x, -d.y, -d.z);
    return d;
}

}  // namespace

CIRCLE2 MinimaxCircleOfLines2D(const LINE2* lines, int count)
{
    if (count <= 1 || !lines)
        return InvalidCircle2();
    if (count == 2) {
        const POINT2_RESULT at = IntersectLines2D(lines[0], lines[1]);
        if (!at.valid)
            return InvalidCircle2();
        return CIRCLE2{0, at.point, 1};
    }

    LINE2 f = lines[0];
    int i = 1;
    while (i < count && !nonParallel(f, lines[i]))
        ++i;
    if (i == count)
        return InvalidCircle2();
    LINE2 g = lines[i];
    // Lines skipped before i are parallel to f, so the third line can only come after i.
    int j = i + 1;
    while (j < count && !(nonParallel(f, lines[j]) && nonParallel(g, lines[j])))
        ++j;
    if (j == count)
        return InvalidCircle2();
    LINE2 h = lines[j];
    orient(f, g, h);
    orient(g, h, f);
    orient(h, f, g);

    DEVORU2 centre;
    if (!EqualValuePoint2D(h, f, g, centre))
        return InvalidCircle2();
    double x = centre.x, y = centre.y;
    const double tied = lineValue(h, x, y);
    double r = tied < 0 ? -tied : 0;
    DEVORU edges[3] = {edgeDirection(f, g), edgeDirection(g, h), edgeDirection(h, f)};

    for (int round = 0; round < count; ++round) {
        int k = 0;
        double largest = std::fabs(lineValue(lines[0], x, y));
        for (int l = 1; l < count; ++l) {
            const double v = std::fabs(lineValue(lines[l], x, y));
            if (v > largest) {
                largest = v;
                k = l;
            }
        }
        if (largest - r <= 1e-12 * std::max(r, 1.0))
            return CIRCLE2{r, DEVORU2(x, y), 1};
        LINE2 worst = lines[k];
        if (lineValue(worst, x, y) > 0)
            worst = negated(worst);

        // Ratio test: the edge along which the worst line is met first.
        double rates[3];
        int chosen = -1;
        for (int e = 0; e < 3; ++e) {
            // How fast the worst line's value plus r rises along the edge; the smallest z / rate
            // closes the gap with the least growth of r. With largest 5, r 2, rate 1.5 and z 0.5,
            // t is 2, r becomes 3 and the value goes from -5 to -3.
            rates[e] = worst.normal.x * edges[e].x + worst.normal.y * edges[e].y + edges[e].z;
            if (rates[e] >= 1e-12 &&
                (chosen < 0 || edges[e].z / rates[e] < edges[chosen].z / rates[chosen]))
                chosen = e;
        }
        if (chosen < 0)
            return InvalidCircle2();
        const DEVORU d = edges[chosen];
        const double t = (largest - r) / rates[chosen];
        x += t * d.x;
        y += t * d.y;
        r += t * d.z;
        for (int e = 0; e < 3; ++e) {
            if (e == chosen)
                continue;
            // Taking off q times d leaves the edge with rate 0, so the worst line stays tied along
            // it.
            const double q = rates[e] / rates[chosen];
            DEVORU moved(edges[e].x - q * d.x, edges[e].y - q * d.y, edges[e].z - q * d.z);
            moved.setLength(1);
            edges[e] = moved;
        }
    }
    return InvalidCircle2();
}
