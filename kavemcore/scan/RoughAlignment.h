#pragma once
// Alignment of two polyhedral models of one rough stone: the rigid
// transform that lays model B onto model A, from an optional preparatory
// stage (principal axes with silhouettes, else a random search over side
// triples) and three rounds of side matching and least-squares fits.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class FACE_SET;
class FIGURE_ENTRY;
class OBJECT;

// One face as a plane (points x with n | x + d = 0), its vertex mean and
// its index.
struct ALIGN_SIDE {
    DEVORU n{0, 0, 0};
    double d = 0;
    DEVORU c{0, 0, 0};
    int face = 0;
};
typedef std::vector<ALIGN_SIDE> SIDE_LIST;

struct SIDE_PAIR {
    int a, b;
};
typedef std::vector<SIDE_PAIR> SIDE_PAIR_LIST;

struct ALIGN_PARAMETERS {
    int maxSides = 50;
    double tolerance = 0.07;
    double cos5;
    double cos10;
    ALIGN_PARAMETERS();
};

// Told the ellipsoid deviations of the three principal axes and whether
// all are below 0.12; false stops the alignment.
class KAVEM_API PRELIMINARY_ESTIMATE_SINK {
public:
    virtual bool report(double x1, double x2, double x3, bool pass) = 0;

protected:
    ~PRELIMINARY_ESTIMATE_SINK() = default;
};

enum : int {
    ALIGN_OK = 0,
    ALIGN_NO_FIGURE = 1,
    ALIGN_NO_VOLUME_A = 2,
    ALIGN_NO_VOLUME_B = 3,
    ALIGN_NO_PREPARATION = 4,
    ALIGN_MAIN_FAILED = 5,
    ALIGN_REFUSED = 6,
};

KAVEM_API void TransformSide(const CONFORM& t, ALIGN_SIDE& side);
KAVEM_API void TransformSides(const CONFORM& t, SIDE_LIST& sides);
// One side per face, by decreasing area (equal areas keep face order).
KAVEM_API void BuildSideList(const FACE_SET& faces, SIDE_LIST& out);
KAVEM_API void MatchSides(const ALIGN_PARAMETERS& p, int n1, const SIDE_LIST& l1, int n2, const SIDE_LIST& l2,
                          SIDE_PAIR_LIST& out);
// The A->B matches of the first 50 sides, then the B->A ones not yet
// among them.
KAVEM_API void CollectSidePairs(const ALIGN_PARAMETERS& p, const SIDE_LIST& a, const SIDE_LIST& b, SIDE_PAIR_LIST& out);
KAVEM_API bool EstimatePairRotation(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, SPIN& out);
KAVEM_API bool EstimatePairShift(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs,
                                 const SPIN& rotation, DEVORU& out);
KAVEM_API bool EstimatePairTransform(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, CONFORM& out);
KAVEM_API bool FitTransformToPairs(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, CONFORM& out);
// Drops the worst pairs (squared residual at least 0.0001), at most a
// quarter of them.
KAVEM_API void PruneSidePairs(const SIDE_LIST& a, const SIDE_LIST& b, const CONFORM& f, SIDE_PAIR_LIST& pairs);

// Moves the face set's points and face planes.
KAVEM_API void TransformFaceSet(const CONFORM& t, FACE_SET& faces);

// transform comes in as the identity and leaves mapping B onto A; the
// preparatory stage moves B's points and planes. Codes ALIGN_*.
KAVEM_API int AlignRoughModels(const FACE_SET& a, FACE_SET& b, bool preparatory, bool main, CONFORM& transform,
                               PRELIMINARY_ESTIMATE_SINK* sink);

// Rotation (w, x, y, z) and shift of an alignment.
struct ALIGN_RESULT {
    double rotation[4];
    double shift[3];
};
// Aligns a copy of B; the identity on any failure.
KAVEM_API void AlignFaceSets(const FACE_SET& a, const FACE_SET& b, ALIGN_RESULT& out);

// Aligns the import figure onto the source in world coordinates. On code 0
// the import is moved (on the main thread) and its state update queued;
// else nothing changes. ALIGN_NO_FIGURE for a null figure.
KAVEM_API int CompareRoughModels(FIGURE_ENTRY* source, FIGURE_ENTRY* import, bool preparatory, bool main,
                                 PRELIMINARY_ESTIMATE_SINK* sink);
// The same alignment without the move: motion (untouched on failure) is
// what brings the import onto the source. Reads the figures only.
KAVEM_API int AlignRoughFigures(const FIGURE_ENTRY* source, const FIGURE_ENTRY* import, bool preparatory, bool main,
                                PRELIMINARY_ESTIMATE_SINK* sink, BASIS& motion);
// Moves the figure by an alignment's motion and queues its state update.
// Main thread only.
KAVEM_API void MoveAlignedFigure(FIGURE_ENTRY* figure, const BASIS& motion);
// The desktop's state-update queue for a moved figure; the previous hook.
typedef void (*FIGURE_UPDATE_HOOK)(OBJECT* figure);
KAVEM_API FIGURE_UPDATE_HOOK SetAlignedFigureUpdateHook(FIGURE_UPDATE_HOOK hook);

// ---- preparatory stage ----

typedef std::vector<DEVORU2> SILHOUETTE;

// The centred convex hull of (u | p, w | p) over the points.
KAVEM_API void ProjectSilhouette(const FACE_SET& faces, const DEVORU& u, const DEVORU& w, SILHOUETTE& out);
// Area of P inside Q over the larger area: 1 for equal, 0 for disjoint.
KAVEM_API double ConvexOverlapRatio(const SILHOUETTE& p, const SILHOUETTE& q);
KAVEM_API double RotatedOverlap(const SILHOUETTE& p, const SILHOUETTE& q, double angle);
KAVEM_API double BestRotationAboutAxis(const FACE_SET& a, const DEVORU& u1, const DEVORU& u2, const FACE_SET& b,
                                       const DEVORU& w1, const DEVORU& w2, const DEVORU& axis, SPIN& out);
KAVEM_API void ChooseAxisSigns(const FACE_SET& a, const DEVORU& a1, const DEVORU& a2, const DEVORU& a3,
                               const FACE_SET& b, DEVORU& b1, DEVORU& b2, DEVORU& b3);
// The silhouette score at which a turn about the unique axis is accepted.
constexpr double PRINCIPAL_AXES_MIN_SCORE = 0.95;
// moments: A's three, then B's, smallest first (always written).
KAVEM_API bool AlignByPrincipalAxes(const FACE_SET& a, const FACE_SET& b, CONFORM& out, double moments[6]);
// A silhouette score that accepts the turn: at least 0.95.
KAVEM_API bool PrincipalScoreAccepted(double score);
// k >= 3 plane pairs (A's, B's); the rotation and shift, scale 1.
KAVEM_API bool TransformFromPlanePairs(const PLANE* planesA, const PLANE* planesB, int k, CONFORM& out);
KAVEM_API bool AlignBySideTriples(const ALIGN_PARAMETERS& p, const SIDE_LIST& a, const SIDE_LIST& b, CONFORM& out);
// The side-triple search's generator: g = g * 1103515245 + 12345 from 0,
// index floor(g n / 2^32) in 64 bits.
struct TRIPLE_RANDOM {
    uint32_t g = 0;
    int next(int n)
    {
        g = g * 1103515245u + 12345u;
        return static_cast<int>((static_cast<uint64_t>(g) * static_cast<uint64_t>(n)) >> 32);
    }
};
