/*
 * Builds the crown above a girdle outline and provides the mirror and vertex steps that complete
 * it. Table and star corners are points on rays from a common apex, and the star corners then fix
 * the facets onto which the upper girdle is lowered. That lowering covers one quadrant, so
 * MirrorGirdleQuadrant has to run before all 64 girdle points are written out.
 */
#include "cutplugins/cushion/common/CushionCrown.h"

#include <cmath>

bool FinitePoint(CutPoint3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Moves p vertically; if the plane has no single point above or below it, p stays as it was and 0
// is returned.
int DropOntoPlane(CutPoint3& p, const CutPlane3& plane)
{
    CutPoint3 on;
    if (!IntersectLinePlane3(MakeLine3({0, 0, 1}, p), plane, on)) {
        return 0;
    }
    p = on;
    return 1;
}

CutPlane3 DepthPlane(double girdleThickness, double h)
{
    return MakePlane3({0, 0, 1}, -girdleThickness / 2 - h);
}

int BuildCushionCrown(const CuttingInstance& instance, GirdleOutline& outline, CushionCrown& crown)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double T = Slot(instance, kTableDiameter);
    crown.apex = {0, 0, g / 2 + std::tan(Slot(instance, kCrownAngle)) / 2};
    for (int k = 0; k < 8; ++k) {
        // T = 0.6 puts the corner 60 percent of the way from the apex to the girdle.
        crown.table[k] = crown.apex + T * (outline.upper(8 * k) - crown.apex);
    }
    // Tangent octagon at the girdle's main points.
    CutLine2 tangents[8];
    // The tangent at a main point is parallel to the chord between its neighbours. k = 0 asks for
    // upper(-1), so the index has to wrap.
    for (int k = 0; k < 8; ++k) {
        const CutPoint3 u = outline.upper(8 * k);
        const CutPoint3 next = outline.upper(8 * k + 1);
        const CutPoint3 previous = outline.upper(8 * k - 1);
        MakeLine2WithDirection(MakeUnit2XY(next.x - previous.x, next.y - previous.y), {u.x, u.y}, tangents[k]);
    }
    // A failed construction leaves its point as the primitive leaves it
    // (tangents that do not meet: the star corner at the origin).
    const double f = StarFactor(T, Slot(instance, kSquareTable));
    for (int k = 0; k < 8; ++k) {
        CutPoint2 c;
        IntersectLines2(tangents[k], tangents[(k + 1) % 8], c);
        crown.star[k] = crown.apex + f * (CutPoint3{c.x, c.y, g / 2} - crown.apex);
    }
    // Upper girdle of the first quadrant onto the upper girdle facets.
    for (int k = 0; k < 2; ++k) {
        for (int h = 0; h < 2; ++h) {
            const int first = 8 * k + 4 * h;
            CutPlane3 facet;
            MakePlane3ThroughPoints(outline.upper(first), outline.upper(first + 4), crown.star[k], facet);
            // The end points of each span define the facet and stay put; the three between them
            // move.
            for (int i = first + 1; i < first + 4; ++i) {
                DropOntoPlane(outline.upper(i), facet);
            }
        }
    }
    for (int k = 0; k < 8; ++k) {
        if (!FinitePoint(crown.table[k]) || !FinitePoint(crown.star[k])) {
            return 0;
        }
    }
    return 1;
}

void MirrorGirdleQuadrant(GirdleOutline& outline)
{
    for (int i = 0; i <= 15; ++i) {
        outline.upper(32 - i) = MirrorInY(outline.upper(i));
        outline.lower(32 - i) = MirrorInY(outline.lower(i));
    }
    // Reads points 17..31 written by the first loop, so the order of the loops matters.
    for (int i = 1; i <= 31; ++i) {
        outline.upper(64 - i) = MirrorInX(outline.upper(i));
        outline.lower(64 - i) = MirrorInX(outline.lower(i));
    }
}

void WriteCushionCrownVertices(const CushionCrown& crown, const GirdleOutline& outline, double diameter,
                               double* out)
{
    // Fixes the numbering the facet loops rely on: table 0..7, star 8..15, upper girdle 16..79,
    // lower girdle 80..143.
    for (int k = 0; k < 8; ++k) {
        WriteVertex(out, k, crown.table[k], diameter);
        WriteVertex(out, 8 + k, crown.star[k], diameter);
    }
    for (int i = 0; i < 64; ++i) {
        WriteVertex(out, 16 + i, outline.upper(i), diameter);
        WriteVertex(out, 80 + i, outline.lower(i), diameter);
    }
}
