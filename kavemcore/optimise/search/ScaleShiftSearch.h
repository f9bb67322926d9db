#pragma once
// The largest copy of a convex model at a fixed turn inside a convex
// container and clear of convex obstacles, and a local search over turns
// on top of it.
//
// At a fixed turn R the placed model s R v + t is inside the plane n.p + d
// <= 0 exactly when s h(n) + n.t + d <= 0, h(n) being the largest n.R v over
// the model's vertices, and is kept from an obstacle by the axis a when
// s h(a) + a.t <= (least a.b over the obstacle's vertices) - margin. So for
// each choice of separating axis the best (s, t) is a linear programme in
// four variables, solved by constraint generation on an EDGE_CONE<4>. Two
// convex polyhedra that do not overlap are kept apart by one of their side
// normals or by the cross product of an edge of each, so over those axes
// the answer is exact for one obstacle; with several, each obstacle the
// current answer meets takes its best axis in turn. A ball takes the
// model's normals and 600 axes spread over the sphere besides, the best of
// them turned on towards its neighbours while the answer grows.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class POLYHEDRON;

// A convex model: vertices, unit outward side normals and edge directions
// (one a bone), in its own frame.
struct KAVEM_API ScaleShiftModel {
    std::vector<DEVORU> vertices;
    std::vector<DEVORU> normals;
    std::vector<DEVORU> edges;

    // From a polyhedron whose side planes are set; empty when it has no
    // vertices.
    static ScaleShiftModel fromPolyhedron(const POLYHEDRON& body);
};

// What the model is kept clear of: the hull of the vertices grown by
// margin (a sphere is its centre and radius, a point its own vertex), with
// the body's unit outward side normals and edge directions, if it has any.
struct KAVEM_API ScaleShiftObstacle {
    std::vector<DEVORU> vertices;
    std::vector<DEVORU> normals;
    std::vector<DEVORU> edges;
    double margin = 0;
};

struct KAVEM_API ScaleShiftProblem {
    ScaleShiftModel model;
    // The container: inside where every n.p + d <= 0.
    std::vector<PLANE> planes;
    std::vector<ScaleShiftObstacle> obstacles;
    // The container's bounding box.
    DEVORU low{0, 0, 0}, high{0, 0, 0};
    // Constraint violations below this count as met (a length).
    double tolerance = 1e-12;
};

// The best scale and shift at the turn; false when the programme has no
// answer with a positive scale (or could not be solved).
KAVEM_API bool BestScaleShift(const ScaleShiftProblem& problem, const SPIN& turn, double& scale, DEVORU& shift);

// From the turn given, a compass search over small turns (about the
// container's axes and their diagonals, from initialStep radians down to
// finalStep) for the largest BestScaleShift; the best turn, scale and
// shift found. False when the start turn has no answer.
KAVEM_API bool BestTurnScaleShift(const ScaleShiftProblem& problem, SPIN& turn, double& scale, DEVORU& shift,
                                  double initialStep = 0.05, double finalStep = 1e-4, int evaluationLimit = 300);
