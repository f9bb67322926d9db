#pragma once
// The working state of the engine's own pomarel: for a diamond placed in a
// model, how far can the placement's scale grow before the diamond meets
// the model's surface, an inclusion or another restriction? The context
// holds the geometry (model, diamond, obstacle bodies, convex inclusions,
// restriction points, bones and spheres), the inclusion testers and the
// move-to-front orders of the search; this file gives its set-up and
// release. One search at a time; no lock.

#include "KavemApi.h"
#include "optimise/DistanceCaches.h"
#include "devoru/Devoru.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class CONFORM;
class InsideTesterChoice;
class PtrArray;
class POLYHEDRON;

enum : int32_t {
    RESTRICTION_POINT = 0,
    RESTRICTION_SPHERE = 1,
    RESTRICTION_BONE_END = 2,
};

struct RestrictionPoint {
    DEVORU position;
    double radius;
    int32_t kind;  // RESTRICTION_POINT, _SPHERE or _BONE_END
};

// Points, spheres and bones with the caches of the search.
class KAVEM_API RestrictionStore {
public:
    RestrictionStore() = default;
    RestrictionStore(const RestrictionStore&) = delete;
    RestrictionStore& operator=(const RestrictionStore&) = delete;
    ~RestrictionStore();

    // The vertices the n pairs use become bone-end points (radius 0, in
    // ascending vertex order); each pair becomes a bone between them.
    // Pairs naming a negative vertex are left out.
    void addBones(const DEVORU vertices[], const int a[], const int b[], int n);
    // Orders to the identity, one clearance per bone in both buffers, one
    // position and flag per point (new entries 0).
    void resize();
    // Every point's side order becomes 0..sides-1; the diamond's bone order
    // 0..bones-1.
    void sizeDiamondOrders(int diamondSides, int diamondBones);
    // Empties the store.
    void clear();
    // Deletes both placed copies and empties nonHullSides.
    void forgetPlacedCopies();

    std::vector<RestrictionPoint> points;
    std::vector<std::pair<int32_t, int32_t>> bones;
    uint8_t currentBuffer = 0;
    std::vector<double> clearance[2];
    std::unique_ptr<POLYHEDRON> placedCopies[2];
    std::vector<int32_t> boneOrder;
    std::vector<int32_t> pointOrder;
    std::vector<DEVORU> pointPositions;
    std::vector<uint8_t> pointFlags;  // bit 0 position cached, bit 1 shot
    std::vector<std::vector<int32_t>> pointSideOrders;
    std::vector<int32_t> diamondBoneOrder;
    std::vector<uint8_t> nonHullSides;
};

// Per convex inclusion.
struct KAVEM_API InclusionRecord {
    InclusionRecord() = default;
    InclusionRecord(const InclusionRecord&) = delete;
    InclusionRecord& operator=(const InclusionRecord&) = delete;
    ~InclusionRecord();

    DEVORU work[2] = {{0, 0, 0}, {0, 0, 0}};
    std::unique_ptr<POLYHEDRON> box;  // the oriented box of the inclusion
    int32_t centreInside = 0;
    DEVORU entryNormal{0, 0, 0};
    DEVORU centroid{0, 0, 0};  // mean of the inclusion's vertices
    std::vector<int32_t> facingSides;
    std::vector<int32_t> boxSideOrder;
    std::vector<DEVORU> vertexWork;
    std::vector<DEVORU> boxVertexWork;
    void* source = nullptr;  // not owned
};

class KAVEM_API PomarelContext {
public:
    PomarelContext();
    PomarelContext(const PomarelContext&) = delete;
    PomarelContext& operator=(const PomarelContext&) = delete;
    // Releases everything the context owns.
    ~PomarelContext();

    // Clears every field, then sets up for the diamond inside the model
    // (neither owned; both must outlive the context).
    void init(POLYHEDRON* diamond, POLYHEDRON* model);
    // Points, then spheres, then the model's reflex bones.
    void setRestrictions(const DEVORU points[], int pointCount, const DEVORU sphereCentres[],
                         const double sphereRadii[], int sphereCount);
    // Bone restrictions from every body, and the bodies merged (side loops
    // reversed) into obstacle bodies of at most 65,535 vertices, bones and
    // sides each: the first takes every body that fits, the others what is
    // left, by the same rule. The bodies stay the caller's.
    void addInclusionBodies(const PtrArray& bodies);
    // Takes body and merges it into the obstacle (a further obstacle body
    // when the sum would pass 65,535); clears flags bit 0.
    void setModel(POLYHEDRON* body);
    // The model's sections by the planes (normal | p + d = 0) as the
    // obstacle, replacing any; sets flags bit 0.
    void setSectionBody(const PLANE planes[], int count);
    // Takes the convex inclusions (POLYHEDRON*) with their sources (null,
    // or one entry per inclusion); nothing for an empty list.
    void prepare(PtrArray& convexInclusions, const PtrArray* sources);
    // Re-sizes the per-diamond data when the diamond's counts or bones
    // differ from those stored (only once allocDiamondBones was called).
    void diamondChanged(POLYHEDRON* diamond);
    void forgetPlacedDiamond();
    void allocDiamondBones();

    // The search (PomarelShoot.cpp). shoot answers the largest factor k
    // (at most 1e6) by which the placement's scale may grow about its
    // shift; k not above L + 1e-14 means no growth beyond L, -1 an invalid
    // placement. Each method takes the best k so far and answers a bound
    // not above it.
    double shoot(const CONFORM& placement, double L);
    double shootVertices(const CONFORM& placement, double best, double L, bool global);
    double shootPoints(const CONFORM& placement, double best, double L);
    double shootBones(const CONFORM& placement, double best, double L);
    double shootConvexInclusions(const CONFORM& placement, double best, double L);
    double checkTesters(const CONFORM& placement, double best, double L);
    // Places the diamond into restrictions.placedCopies[buffer] (made on
    // first need; nonHullSides filled when a copy is made and it is empty).
    POLYHEDRON* placeDiamondCopy(int buffer, const CONFORM& placement);

    // Obstacle bodies: the obstacle first, then the further ones.
    int obstacleCount() const;
    POLYHEDRON* obstacleBody(int i) const;
    SidePolygonSet* obstacleSidePolygons(int i);

    POLYHEDRON* model = nullptr;
    std::unique_ptr<POLYHEDRON> obstacle;
    int32_t flags = 0;               // bit 0: the obstacle is a section region
    RestrictionStore restrictions;
    TesterArray testers;
    std::vector<int32_t> testerOrder;
    POLYHEDRON* diamond = nullptr;
    std::vector<CandidateList> vertexCandidates;
    std::vector<int32_t> candidateCounts;
    std::vector<double> vertexBest;
    std::vector<int32_t> vertexOrder;
    int32_t candidateCapacity = 0;
    int32_t vertexCount = 0;
    int32_t boneCount = 0;
    int32_t sideCount = 0;
    bool hasBoneCopy = false;
    std::vector<POLY_BONE> diamondBones;
    int32_t inclusionCount = 0;
    std::vector<std::unique_ptr<POLYHEDRON>> inclusions;
    std::vector<int32_t> inclusionOrder;
    std::vector<std::vector<int32_t>> inclusionSideOrders;
    std::vector<int32_t> inclusionVertexOrder;
    std::vector<std::vector<int32_t>> inclusionBoneOrders;
    std::vector<int32_t> inclusionEdgeOrder;
    std::vector<std::vector<std::vector<int32_t>>> vertexSideOrders;
    std::vector<std::unique_ptr<InclusionRecord>> inclusionRecords;
    std::vector<int32_t> vertexMarks;
    int32_t methodOrder[6] = {0, 1, 2, 3, 4, 5};
    SidePolygonSet modelPolygons;
    SidePolygonSet obstaclePolygons;
    SidePolygonSet diamondPolygons;
    std::unique_ptr<InsideTesterChoice> modelTester;
    // Obstacle bodies beyond the first and their polygons.
    std::vector<std::unique_ptr<POLYHEDRON>> moreObstacles;
    std::vector<std::unique_ptr<SidePolygonSet>> moreObstaclePolygons;
    // Per search: one done flag per diamond vertex.
    std::vector<uint8_t> vertexDone;
    // The thread inside shoot (checked in debug builds).
    std::atomic<std::thread::id> searchingThread{};

private:
    void release();
    void freeCandidateLists();
    void resetVertexData();
    void placeObstacle(POLYHEDRON* body);
};
