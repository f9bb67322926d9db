#pragma once
// Rough-model recognition by side groups: the match index of two figures
// (their groups of nearly coplanar sides, the larger ones paired by area,
// the angles between their planes), the search that lays triples of import
// groups onto triples of source groups and scores each placement by rays,
// the result objects and their order, and the direct matching of two
// models.

#include "C/Thread/Mutex.h"
#include "document/ObjectNames.h"
#include "scan/FacetTables.h"

#include <atomic>
#include <vector>

class FIGURE_ENTRY;
struct DIRECTION_PROFILE;
struct SIDE_CROSSING_TABLE;

// Groups of nearly coplanar sides: per group its side numbers, count,
// area and plane (normal | p + d = 0). A dropped group keeps its place
// with no sides and area 0.
using SIDE_GROUP_LIST = FACET_TABLE;

constexpr int SIDE_MATCH_MAX_GROUPS = 30;

struct AREA_PAIRING {
    int selectedSourceCount = 0;
    int selectedSource[SIDE_MATCH_MAX_GROUPS] = {};
    // Per chosen source group: candidates as positions in selectedImport,
    // nearest area first.
    std::vector<int> candidates[SIDE_MATCH_MAX_GROUPS];
    // Angles (radians) between the normals of two chosen groups, row-major
    // over SIDE_MATCH_MAX_GROUPS columns.
    double sourceAngles[SIDE_MATCH_MAX_GROUPS * SIDE_MATCH_MAX_GROUPS] = {};
    double importAngles[SIDE_MATCH_MAX_GROUPS * SIDE_MATCH_MAX_GROUPS] = {};
    int selectedImportCount = 0;
    int selectedImport[SIDE_MATCH_MAX_GROUPS] = {};
};

enum : int {
    SIDE_MATCH_SOURCE_GROUPS = 1,
    SIDE_MATCH_IMPORT_GROUPS = 2,
    SIDE_MATCH_PAIRING = 4,
};

// The derived tables of one source and one import figure, every operation
// under the index's mutex. A search reads the tables without it between
// beginRead and endRead; meanwhile nothing that frees them runs.
class KAVEM_API SIDE_MATCH_INDEX {
public:
    SIDE_MATCH_INDEX();
    ~SIDE_MATCH_INDEX();
    SIDE_MATCH_INDEX(const SIDE_MATCH_INDEX&) = delete;
    SIDE_MATCH_INDEX& operator=(const SIDE_MATCH_INDEX&) = delete;

    void setSource(FIGURE_ENTRY* figure);
    void setImport(FIGURE_ENTRY* figure);
    // which 0: source, 1: import. The figure was deleted, its model's side
    // table with it: the slot is emptied without touching either.
    void forgetFigure(int which);
    // which 0: source, 1: import. Null without that figure; built on first
    // use.
    SIDE_GROUP_LIST* getGroups(int which);
    // 1 when a tolerance moved by more than 1e-6 or the mode changed: both
    // lists are rebuilt and the pairing dropped; else 0.
    int setGrouping(double tolerance2, double tolerance1, int colourMode);
    // mode bit 0: only groups with a white side; bit 1: no group with a
    // black side. Always 1.
    int filterByColour(int which, int mode);
    // 1 when rebuilt (a value moved by more than 1e-6, or none built).
    int setPairing(double minArea, double ratioMin, double ratioMax);

    void beginRead();
    void endRead();

    const AREA_PAIRING& pairing() const { return pairing_; }
    const SIDE_GROUP_LIST& sourceGroups() const { return sourceGroups_; }
    const SIDE_GROUP_LIST& importGroups() const { return importGroups_; }
    int validFlags() const { return valid_; }
    SIDE_CROSSING_TABLE* sidePolygons(int which) const { return which ? importPolygons_ : sourcePolygons_; }

private:
    void setFigure(int which, FIGURE_ENTRY* figure);
    void dropPairing();
    void waitForReaders(MutexLock& lock);

    Mutex mutex_;
    SIDE_GROUP_LIST sourceGroups_;
    SIDE_GROUP_LIST importGroups_;
    double tolerance2_ = 0.03;
    double tolerance1_ = 0.01;
    int colourMode_ = 0;
    AREA_PAIRING pairing_;
    double minArea_ = 10.0;
    double ratioMin_ = 1.0;
    double ratioMax_ = 1.0;
    SIDE_CROSSING_TABLE* sourcePolygons_ = nullptr;
    SIDE_CROSSING_TABLE* importPolygons_ = nullptr;
    POLYHEDRON* sourcePolyhedron_ = nullptr;  // the models the tables were taken of
    POLYHEDRON* importPolyhedron_ = nullptr;
    FIGURE_ENTRY* sourceFigure_ = nullptr;
    FIGURE_ENTRY* importFigure_ = nullptr;
    int valid_ = 0;
    std::atomic<int> readers_{0};
};

// The point where three planes (normal | p + d = 0) meet, by Cramer's
// rule; the zero point when |det| < 1e-12.
KAVEM_API DEVORU PlanesMeetingPoint(const PLANE& a, const PLANE& b, const PLANE& c);

struct TRIPLE_ENUMERATOR {
    int layer = 0, i = 0, j = 0, k = 0, restart = 0;
};
typedef int (*TRIPLE_CALLBACK)(TRIPLE_ENUMERATOR* enumerator, void* context);
// Triples i < j < k < n by rising i + j + k, then i, then j; returns the
// first non-zero answer of callback (the next call goes on with the next
// triple), 0 when all were visited. threeN is 3 n.
KAVEM_API int EnumerateSideTriples(TRIPLE_ENUMERATOR* enumerator, int n, int threeN, TRIPLE_CALLBACK callback,
                                   void* context);

struct TRIPLE_CANDIDATE {
    int sourceGroup[3];
    int importGroup[3];
    int valid;
    CONFORM relative;  // import model coordinates to source model coordinates
    double meanDeviation;
    double weightedDeviation;
};

struct TRIPLE_SEARCH_CONTEXT {
    const AREA_PAIRING* pairing = nullptr;
    const SIDE_GROUP_LIST* sourceGroups = nullptr;
    const SIDE_GROUP_LIST* importGroups = nullptr;
    double perpendicularTolerance = 85.0 * 3.141592653589793 / 180.0;
    double angleTolerance = 3.141592653589793 / 180.0;
    double orientationTolerance = 0.01;
    std::vector<TRIPLE_CANDIDATE> candidates;
    DIRECTION_PROFILE* rayDirections = nullptr;  // null: no ray pairs
    BASIS sourcePlacement;
};

// The callback of the enumeration: non-zero when it added a candidate.
KAVEM_API int MatchSideTriple(TRIPLE_ENUMERATOR* enumerator, void* context);
// The world placement of the import figure for a relative placement.
KAVEM_API BASIS ComposeImportPlacement(const BASIS& sourcePlacement, const CONFORM& relative);

// Ray statistics of one placement: mean |d|, mean |d| e^d and the share of
// |d| < level (d = source distance - import distance, a missed or negative
// import distance counting 100); all 0 without pairs.
struct RAY_FIT {
    int count = 0;
    double mean = 0, weighted = 0, inliers = 0;
};
KAVEM_API RAY_FIT MeasureRayFit(DIRECTION_PROFILE* rays, const BASIS& placement, double level);

class KAVEM_API RECOGNITION_RESULT : public NAMED_OBJECT {
public:
    BASIS placement;
    double measure1 = 0, measure2 = 0, measure3 = 0;
    int importGroup[3] = {0, 0, 0};
};

// Names the result "<prefix><mean x 1000> (<share %> less <level x 1000>),
// <weighted x 1000>".
KAVEM_API void DescribeRayFit(double rayLevel, DIRECTION_PROFILE* rays, RECOGNITION_RESULT* result, const char* prefix);
// measure1, then 2, then 3 ascending; a NaN measure orders after numbers.
KAVEM_API int CompareResults(const RECOGNITION_RESULT* a, const RECOGNITION_RESULT* b);
KAVEM_API void KeepBetterResult(RECOGNITION_RESULT** best, RECOGNITION_RESULT* result);
// Unit axis and angle 2 atan2(|v|, w); (0, 0, 1) and 0 for |v| < 1e-16.
KAVEM_API void SpinToAxisAngle(const SPIN& spin, DEVORU& axis, double& angle);
// x duplicates the earlier y: y's placement after x's inverse has a scale
// within 1e-8 of 1, a shift under 0.01 and a turn under 1 degree.
KAVEM_API bool IsDuplicateResult(const RECOGNITION_RESULT& x, const RECOGNITION_RESULT& y);
// Candidates to results (measure3 2) sorted by CompareResults; the
// candidates are cleared. The results are the caller's.
KAVEM_API std::vector<RECOGNITION_RESULT*> CandidatesToResults(TRIPLE_SEARCH_CONTEXT& context);

// Lays importFigure onto sourceFigure by the side-triple search over the
// engine's recognition parameters and refines the placement with the
// shape fit; without a match the import stays where it was. Answers 1
// when it moved the import.
KAVEM_API int MatchModelsDirect(FIGURE_ENTRY* sourceFigure, FIGURE_ENTRY* importFigure);
KAVEM_API int MatchModelsDirectAlias(FIGURE_ENTRY* sourceFigure, FIGURE_ENTRY* importFigure);
