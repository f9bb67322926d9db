/*
 * Converts the flat outline curves into the two girdle rings. Each shape fetches its curve, turns
 * it so that the length lies along x, and renumbers it so that index 0 falls on the +y side and
 * the points run clockwise; writeRings then lifts the ring to both heights. The buildable checks
 * run the same curve code as the outline functions, so their answers match what those can build.
 */
#include "cutplugins/fancy/FancyOutline.h"

namespace fancy {

namespace {

void writeRings(GirdleOutline& outline, const CutPoint2* ring, double girdle)
{
    for (int i = 0; i < 64; ++i) {
        outline.upper(i) = {ring[i].x, ring[i].y, girdle / 2};
    }
    for (int i = 0; i < 64; ++i) {
        outline.lower(i) = {ring[i].x, ring[i].y, -girdle / 2};
    }
}

}  // namespace

int ovalOutline(double ratio, double girdle, double squareness, GirdleOutline& outline)
{
    OutlinePoint tmp[64];
    superellipseOutline(64, 0, 0.5, -0.5 * ratio, squareness, tmp);
    CutPoint2 ring[64];
    for (int i = 0; i < 64; ++i) {
        // The negative second half-axis and this quarter turn together give the clockwise order:
        // with ratio 1.5, point 0 is (0, 0.5) and point 16 is (0.75, 0).
        ring[i] = {-tmp[i].y, tmp[i].x};
    }
    writeRings(outline, ring, girdle);
    return 1;
}

int ovalGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline)
{
    return ovalOutline(Slot(instance, kOutlineRatio), Slot(instance, kOutlineGirdle),
                       Slot(instance, kOutlineDeviation), outline);
}

int lensGirdleOutline(double girdle, double ratio, double pointAngleOffset, GirdleOutline& outline)
{
    OutlinePoint tmp[64];
    // Only the pointed arc, points 16 to 32, is kept. The squareness 0.16 shapes the round part,
    // which is overwritten below, but it must still pass dropCurve's range test.
    if (dropOutline(tmp, ratio, pointAngleOffset, 0, 0.16) != 0) {
        return 0;
    }
    // The arc is reflected to the other end first, because the second loop copies the whole +x
    // half, points 1 to 31, across the axis.
    for (int j = 0; j <= 15; ++j) {
        tmp[16 - j] = {tmp[16 + j].x, -tmp[16 + j].y};
    }
    tmp[0] = {tmp[32].x, -tmp[32].y};
    for (int i = 0; i <= 30; ++i) {
        tmp[63 - i] = {-tmp[1 + i].x, tmp[1 + i].y};
    }
    CutPoint2 ring[64];
    for (int i = 0; i < 64; ++i) {
        // Swapping x and y reverses the sense of rotation, so the points are read backwards.
        // Adding 64 keeps the index from going negative once i exceeds 16.
        const OutlinePoint& q = tmp[(16 - i + 64) % 64];
        ring[i] = {0.5 * q.y, 0.5 * q.x};
    }
    writeRings(outline, ring, girdle);
    return 1;
}

int marquiseGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline)
{
    return lensGirdleOutline(Slot(instance, kOutlineGirdle), Slot(instance, kOutlineRatio),
                             Slot(instance, kOutlineDeviation), outline);
}

namespace {

int pearShape(const CuttingInstance& instance, OutlinePoint* points)
{
    const double L = Slot(instance, kOutlineRatio);
    // The round part becomes 2c + 1 = 2 * L * share in half-widths. L = 1.5 with share 0.4 gives c
    // = 0.1 and a round part of 1.2, so the widest line lies 0.6 widths from the round end.
    return pearOutline(points, L, Slot(instance, kOutlineDeviation), L * Slot(instance, kOutlineRoundShare) - 0.5,
                       Slot(instance, kOutlineSquareness));
}

}  // namespace

int pearShapeCheck(const CuttingInstance& instance) { return pearShape(instance, nullptr); }

int pearOutlineBuildable(const CuttingInstance& instance) { return pearShapeCheck(instance) == 0 ? 1 : 0; }

int lensOutlineBuildable(const CuttingInstance& instance)
{
    GirdleOutline scratch;
    return marquiseGirdleOutline(instance, scratch);
}

int pearGirdleOutline(const CuttingInstance& instance, GirdleOutline& outline)
{
    OutlinePoint q[64];
    pearShape(instance, q);
    CutPoint2 ring[64];
    for (int j = 0; j < 64; ++j) {
        // A pure quarter turn keeps the order of the points, so only the start moves, by 16, to
        // the widest point on the +y side.
        const OutlinePoint& p = q[(j + 16) % 64];
        ring[j] = {-p.y / 2, p.x / 2};
    }
    writeRings(outline, ring, Slot(instance, kOutlineGirdle));
    return 1;
}

void setLine3ThroughPoints(CutLine3& line, CutPoint3 a, CutPoint3 b)
{
    line.direction = MakeUnit3From(b - a);
    line.point = a;
}

}  // namespace fancy
