#pragma once
// A photo contour as the closed plane outline of the stone: the chain of
// pixel points split into runs where it breaks, each run kept inside the
// contour's frame and simplified, the runs joined along the frame where the
// silhouette leaves the photo, and the points taken to picture units with y
// upward.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class CONTOUR;

class DISTORTION_MAP;
struct CAMERA_FRAME;

// The parameters of a contour's outline and of its body. The defaults are
// those of the profile series; the model building fills the record for
// each contour (FillContourBodyParams).
struct CONTOUR_BODY_PARAMS {
    double tolerance = 0.01;                    // simplification tolerance in pixels; <= 0: none
    double halfDepth = 1000.0;                  // the body reaches from -halfDepth to +halfDepth
    const double* cameraOffsets = nullptr;      // offset distance, x shift, y shift; or null
    const CAMERA_FRAME* cameraFrame = nullptr;  // the cone's camera, or null: a prism
    uint32_t flags = 0;
    int windowBottom = KEY_UNSET;              // frame bottom override; KEY_UNSET: the contour's
    int32_t margins[4] = {0, 0, 0, 0};         // left, top, right, bottom limits (flag bits 16-19)
    int endRun = -1;                           // points fitted at a run's ends (3 at least)
    double endTolerance = 0.1;                 // RMS tolerance of the end-line fits
    DISTORTION_MAP* photoTransform = nullptr;  // photo correction, or null
    uint8_t valueFlag = 0;
    int32_t simplifyVersion = 0;  // 1: the body's outline is reduced (with tolerance > 0)
    uint8_t extendEnds = 1;       // re-aim the ends next to the holder cut
    uint8_t refined = 0;          // with sub-pixel data: SimplifyContourPointsRefined
    // The holder plane (world coordinates), or null. With it, ends on the
    // left and right edges join straight out to the frame, and the part of
    // the outline around its lowest point beyond the plane's trace is
    // replaced by the trace between the nearest crossings.
    const PLANE* holderPlane = nullptr;
    // Bits 0-15: four 4-bit border groups (left, top, right, bottom); a
    // group of 0 joins along the frame's own edge, 1 straight out to the
    // limit, 2 along the line fitted to the run's end (endRun points,
    // endTolerance) out to the limits or to the crossing with the next
    // run's line. Bits 16-19: margins used as the join limits (else -N and
    // 2N); bit 20: the contour's edge offset is added to the x shift of the
    // offset.
};

// A contour as a closed outline in picture units: count points, then the
// first again; further closed pieces of the same contour; a flag per point
// (2: a corner of the reduction) or none.
struct CONTOUR_POLYGON {
    int count = 0;
    std::vector<DEVORU2> points;
    std::vector<std::vector<DEVORU2>> pieces;
    std::vector<uint8_t> pointFlags;

    // Frees the points, the pieces and the flags.
    void release();
};

// The outline of the contour; count 0 for fewer than 2 points, a zero half
// size or zoom, or when no run reaches the frame at both ends. A photo
// point (x, y) becomes ((x - c) 131072 / (N halfSize), (c - y) 131072 /
// (N halfSize zoom)), N = 512 and c = (N - 1) / 2. Runs that close by
// themselves become pieces; with pieces and no outline the outline is the
// square of corners (+-1024, +-1024).
void BuildContourPolygon(CONTOUR_POLYGON& out, const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params);
// The outline's points alone (BuildContourPolygon), without the repeat.
void ContourToPolyline(DEVORU2_ARRAY& points, const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params);

// Exactly collinear middle points go; of the rest the Douglas-Peucker points
// stay, each released again when the chord of its kept neighbours stays
// within the tolerance of every point between them. Tolerance <= 0 keeps
// every point.
std::vector<DEVORU2> SimplifyContourPoints(const std::vector<DEVORU2>& points, double tolerance);
// SimplifyContourPoints, then every kept point but the ends nudged by step
// along x or y, up to 5 passes, where that lowers the sum of squared
// distances of the points it spans while every distance stays within the
// tolerance and the point within the tolerance of its place.
std::vector<DEVORU2> SimplifyContourPointsRefined(const std::vector<DEVORU2>& points, double tolerance, double step);
// Nearly collinear neighbours of a closed outline merge (cross product of
// their vectors below limit): the walk starts with the pair (last segment,
// first segment) and ends with the last one.
void MergeCollinearSegments(std::vector<DEVORU2>& points, double limit = 0.5);
