#pragma once
// Model matching: finds the rotation and shift that lay an imported model
// onto a source model by pairing their large plane features, then scores
// the fit by comparing the distances from each centre to the surface along
// probe directions. MatchPrepare, any number of MatchRun calls (all stages
// or one), MatchRelease. Failures come back as return values only.
//
// The solver works on its own copies of the provider's polyhedra: the
// caller's models never move.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"

#include <memory>
#include <vector>

struct MatchParameters {
    double sizeTolerance = 0.05;   // relative size tolerance; half of it pairs features
    double planeTolerance = 0.01;  // |n1 - n2|^2 + q^2 below this: planes alike
    int directionCount = 0;
    DEVORU* directions = nullptr;  // normalised in place by MatchPrepare
    int refine = 0;                // 1: every stage's best candidate is refined
    int mode = 0;                  // 1: guided matching, ten stages
};

// The best transform: a source point = rotation | imported point + shift
// (both models in the provider's coordinates). secondShift is the source
// centroid.
struct MatchResult {
    MATRIX rotation;
    DEVORU shift;
    DEVORU secondShift;
    double score = 1e8;
    double sourceSize = 0;
    double planeTolerance = 0;
};

struct MatchFeature {
    double area;
    DEVORU centre;
    PLANE plane;
    int largestSide;
};

// Returns the source model for 0, the imported one for 1 (null: failure).
using MatchModelProvider = POLYHEDRON* (*)(int which, void* user);
// Score of n probe directions from the two models' values.
using MatchScoreFunction = double (*)(int n, const double* first, const double* last);
// Stages left; a negative answer stops the run.
using MatchProgressCallback = int (*)(int stagesLeft, void* value);
// After the features of model 0 or 1 were built (code 8).
using MatchNotifyCallback = void (*)(int model, int code, void* user, POLYHEDRON* polyhedron,
                                     double sourceSize);
// One refinement trial (outcome 1 better, 0 not, -1 no candidate); -1 stops.
using MatchRefineCallback = int (*)(void* value, int kind, int outcome, double tolerance,
                                    double score);

struct MatchModel {
    std::unique_ptr<POLYHEDRON> polyhedron;  // own copy, centred
    std::vector<DEVORU> sideCentres;
    std::vector<double> sideAreas;
    std::vector<uint8_t> sideFlags;  // bit 0 forced, bit 1 excluded
    std::vector<MatchFeature> features;
    std::vector<int> order;  // feature indices by decreasing area
    std::vector<double> probe;
    std::vector<int> lastHit;
    DEVORU centroid{0, 0, 0};
    double size = 0;
    int candidates = 0;
    int guided[2] = {-1, -1};  // mode 1: the two sides chosen
};

struct MatchState {
    MatchProgressCallback progress = nullptr;
    void* progressValue = nullptr;
    MatchNotifyCallback notify = nullptr;
    void* notifyValue = nullptr;
    MatchRefineCallback refineHook = nullptr;
    void* refineValue = nullptr;
    MatchModel models[2];
    std::vector<DEVORU> turned;  // probe directions turned by a candidate
    std::vector<double> work;
    int largestSide = -1;
    DEVORU largestCentre{0, 0, 0};
    std::vector<int> hitSides;  // mode 1: source sides hit by probe rays
    bool released = true;
};

KAVEM_API void MatchInitConstants();
KAVEM_API void MatchInitLimit();
KAVEM_API int MatchPrepare(MatchParameters& parameters, MatchResult& result, MatchState& state,
                           MatchModelProvider provider, void* user);
KAVEM_API int MatchRun(int stage, MatchParameters& parameters, MatchResult& result,
                       MatchState& state, MatchModelProvider provider,
                       MatchScoreFunction score, void* user);
KAVEM_API void MatchRelease(MatchState& state);

// 2 + n (n / 2 - 1) unit directions; out must hold them.
KAVEM_API int SampleSphereDirections(DEVORU* out, int n);
KAVEM_API void SideCentre(int side, DEVORU& out, const POLYHEDRON& polyhedron);
KAVEM_API double SideArea(int side, DEVORU& centre, const POLYHEDRON& polyhedron);
KAVEM_API void TranslatePolyhedron(int sign, const DEVORU& v, POLYHEDRON& polyhedron);
KAVEM_API void AxisRotation(const DEVORU& axis, double c, double s, MATRIX& out);
KAVEM_API double DefaultMatchScore(int n, const double* first, const double* last);

// Small geometric routines.
KAVEM_API void PlaneAxes(const DEVORU& normal, DEVORU& u, DEVORU& v);
KAVEM_API MATRIX TransposeMatrix(const MATRIX& m);
// Axis and angle of a rotation matrix (angle in [0, pi]).
KAVEM_API double MatrixAxisAngle(const MATRIX& m, DEVORU& axis);
// cos and sin of the turn about the unit axis taking a onto b (projected).
KAVEM_API void TurnAbout(const DEVORU& axis, const DEVORU& a, const DEVORU& b, double& c,
                         double& s);
KAVEM_API bool PlanesAlike(const PLANE& a, const PLANE& b, double tolerance);
