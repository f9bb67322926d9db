#pragma once
// Right circular cylinders inside a convex body whose axis is a base
// plane's normal, rated by the caller's scoring function and answered best
// first. The cross-section of a cylinder of half-height f about a middle
// plane is the largest circle inscribed in the common part of the body's
// sections f below and f above that plane. Runs on the caller's thread;
// another thread may set the stop flag at any time.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "scan/InscribedCircle.h"

#include <atomic>
#include <functional>
#include <vector>

class POLYHEDRON;

struct CYLINDER_CANDIDATE {
    INSCRIBED_CIRCLE circle;  // the cross-section, centred in the middle plane
    double heightRatio;       // half-height over the radius used
    double score;
};

// The caller's rating of a cylinder from three values; larger is better.
using CYLINDER_SCORE = std::function<double(double, double, double)>;

// The cylinder about the plane (unit normal) whose half-height is
// heightRatio times the radius of the plane's section circle; a
// diameterCap at 0 or above bounds the radius used by half of it. 1 and
// circle and ratio (half-height over the radius used) written when found;
// 0 with the circle's radius 0 and ratio heightRatio otherwise.
KAVEM_API int InscribedCylinderAt(const POLYHEDRON& body, const PLANE& plane, double heightRatio, double diameterCap,
                                  INSCRIBED_CIRCLE& circle, double& ratio);
// Cylinders centred on the plane for steps + 1 height ratios from
// firstRatio to lastRatio, each scored fn(diameter, scoreParameter, full
// height). 1 with the records sorted best first; 0 with results empty
// (steps below 0, no section, nothing found, or the stop flag set before
// the first ratio or after one that found nothing). stop may be null.
KAVEM_API int ScanCylinderRatios(const POLYHEDRON& body, const PLANE& plane, const CYLINDER_SCORE& fn,
                                 double firstRatio, double lastRatio, int steps, double scoreParameter,
                                 std::vector<CYLINDER_CANDIDATE>& results, const std::atomic<int>* stop);
// For each of the same ratios, the height of the cylinder's middle plane
// above the plane that scores best by ScoreCylinder, found by shrinking an
// interval between 0.00001 and the body's top less 0.00001; the stop flag
// ends a ratio's refinement early. 1 with the records sorted best first;
// 0 with results empty.
KAVEM_API int SearchCylinderPositions(const POLYHEDRON& body, const PLANE& plane, const CYLINDER_SCORE& fn,
                                      double minDepthRatio, double maxDepthRatio, double firstRatio, double lastRatio,
                                      int steps, std::vector<CYLINDER_CANDIDATE>& results,
                                      const std::atomic<int>* stop);
// fn(h, height, cylinderHeight): h the diameter bounded by the depth left
// below the cylinder over minDepthRatio, and 0 when below the depth over
// maxDepthRatio or when the cylinder reaches below the plane.
KAVEM_API double ScoreCylinder(double height, double diameter, double cylinderHeight, double minDepthRatio,
                               double maxDepthRatio, const CYLINDER_SCORE& fn);
// Largest score first; equal scores in no defined order.
KAVEM_API void SortCylinderCandidates(CYLINDER_CANDIDATE* records, int count);
