#pragma once
// The editable polyhedron: three intrusive lists of vertices, bones (edges)
// and sides (faces).
//
// A bone joins vertex0 and vertex1 and carries two embedded references,
// ref0 linked into side0's list and ref1 into side1's list. A side walks its
// boundary through these references: by ref0 from vertex0 to vertex1, by
// ref1 from vertex1 to vertex0, and the neighbour across ref0 is side1,
// across ref1 side0. Seen from outside (against the outward normal) a side's
// boundary runs counter-clockwise. There are no vertex-to-bone links.
//
// A side does not own its references: deleting a side never touches the
// bones. A bone's destructor does not unlink its references, so whoever
// deletes a bone first takes its references out of their sides.

#include "Geometry/base/Face.h"
#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <cstddef>
#include <cstdint>

class BODY_SIDE;

// The memory of vertices, bones and sides: each comes alone or from a block
// that a copy fills at once; delete hands either back, and a block goes when
// its last item does (a large one is kept for the next copy).
void* BodyItemAllocate(std::size_t size);
void BodyItemRelease(void* item) noexcept;

// The allocation of the body's item classes (an empty base).
struct BODY_ITEM_MEMORY {
    static void* operator new(std::size_t size) { return BodyItemAllocate(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* item) noexcept { BodyItemRelease(item); }
    static void operator delete(void*, void*) noexcept {}
};

class BODY_VERTEX : public LIST_ITEM, public BODY_ITEM_MEMORY {
public:
    DEVORU position{0, 0, 0};
    // Scratch of the plane cut: the signed value against the cutting plane.
    double planeValue;

    BODY_VERTEX() = default;
    explicit BODY_VERTEX(const DEVORU& p) : position(p) {}
};

class BODY_BONE : public LIST_ITEM, public BODY_ITEM_MEMORY {
public:
    BODY_VERTEX* vertex0 = nullptr;
    BODY_VERTEX* vertex1 = nullptr;
    // Null while the bone is open.
    BODY_SIDE* side0 = nullptr;
    BODY_SIDE* side1 = nullptr;
    // The references held by side0 and side1; each points to this bone.
    LIST_POINTER_ITEM ref0{this};
    LIST_POINTER_ITEM ref1{this};

    BODY_BONE() = default;
    BODY_BONE(BODY_VERTEX* v0, BODY_VERTEX* v1) : vertex0(v0), vertex1(v1) {}
};

class BODY_SIDE : public REF_LIST, public BODY_ITEM_MEMORY {
public:
    // Scratch of the plane cut: 1 when the cut touched the side.
    int mark = 0;
    // Outward normal and offset.
    PLANE plane{DEVORU(0, 0, 0), 0};

    // The plane from the boundary: the Newell normal scaled to length 1 (a
    // zero sum stays zero) through the first vertex of the last
    // reference's bone. An empty side gets the all-zero plane.
    void computePlane();
};

// Reading a reference of a side's list.
inline BODY_BONE* RefBone(const LIST_ITEM* ref)
{
    return static_cast<BODY_BONE*>(static_cast<const LIST_POINTER_ITEM*>(ref)->pointer);
}
inline bool IsRef0(const LIST_ITEM* ref)
{
    return ref == &RefBone(ref)->ref0;
}
inline BODY_VERTEX* RefStart(const LIST_ITEM* ref)
{
    return IsRef0(ref) ? RefBone(ref)->vertex0 : RefBone(ref)->vertex1;
}
inline BODY_VERTEX* RefEnd(const LIST_ITEM* ref)
{
    return IsRef0(ref) ? RefBone(ref)->vertex1 : RefBone(ref)->vertex0;
}
// The side across the reference; null at an open bone.
inline BODY_SIDE* RefNeighbour(const LIST_ITEM* ref)
{
    return IsRef0(ref) ? RefBone(ref)->side1 : RefBone(ref)->side0;
}
// The bone's field naming the side that holds the reference.
inline BODY_SIDE*& RefSide(LIST_ITEM* ref)
{
    return IsRef0(ref) ? RefBone(ref)->side0 : RefBone(ref)->side1;
}
// The bone's other reference.
inline LIST_ITEM* RefTwin(LIST_ITEM* ref)
{
    BODY_BONE* b = RefBone(ref);
    return ref == &b->ref0 ? static_cast<LIST_ITEM*>(&b->ref1) : &b->ref0;
}
// Takes item out of list wherever it is (the list's current item moves as
// by removeCurrent).
inline void UnlinkItem(LIST& list, LIST_ITEM* item)
{
    list.cPtr = item;
    list.removeCurrent();
}

// Deletes body items one after another as delete would, handing a run of
// items from one block back at once: one update of the block's count per
// run instead of an atomic step per item. The items' lists are not
// touched.
struct BODY_ITEM_BLOCK;
class BODY_ITEM_DELETER {
public:
    BODY_ITEM_DELETER() = default;
    ~BODY_ITEM_DELETER() { finish(); }
    BODY_ITEM_DELETER(const BODY_ITEM_DELETER&) = delete;
    BODY_ITEM_DELETER& operator=(const BODY_ITEM_DELETER&) = delete;

    void remove(LIST_ITEM* item) noexcept;
    // Hands the last run back.
    void finish() noexcept;

private:
    BODY_ITEM_BLOCK* run_ = nullptr;
    std::size_t length_ = 0;
};

class BODY_ITEM_FILLER;

// Room for the items a conversion makes, taken as one block: vertices,
// bones and sides come from it in order until a kind's room is used up,
// then alone. Room not handed out is given up when this goes; the items
// live on wherever they are linked.
class BODY_ITEM_ROOM {
public:
    BODY_ITEM_ROOM(std::size_t vertices, std::size_t bones, std::size_t sides);
    ~BODY_ITEM_ROOM();
    BODY_ITEM_ROOM(const BODY_ITEM_ROOM&) = delete;
    BODY_ITEM_ROOM& operator=(const BODY_ITEM_ROOM&) = delete;

    BODY_VERTEX* vertex(const DEVORU& position);
    BODY_BONE* bone(BODY_VERTEX* vertex0, BODY_VERTEX* vertex1);
    BODY_SIDE* side();

private:
    BODY_ITEM_FILLER* filler_;
};

class BODY_TEST;

class BODY {
public:
    LIST vertices;
    LIST bones;
    LIST sides;

    BODY() = default;
    // Deletes the sides, then the bones, then the vertices.
    ~BODY();
    BODY(const BODY&) = delete;
    BODY& operator=(const BODY&) = delete;

    // Exchanges the three lists with other's; no item moves.
    BODY& swap(BODY& other);
    // Makes this body an independent copy of source, reusing its own items
    // where it can. Keys, planes and reference order are copied; bones come
    // in the order their second side was met, open bones last. Nothing
    // happens when source is this body.
    BODY& assign(const BODY& source);
    // Deletes every vertex, then every bone, then every side.
    BODY& deleteAll();
    // Empties every side, then moves sides, bones and vertices to the ends
    // of dest's lists; this body is left empty.
    BODY& moveAllTo(BODY& dest);
    // Cuts the body by the plane, keeping n | p + d <= 0, and closes the cut
    // with new sides in the plane (outward normal n) carrying key. What is
    // removed goes to the end of spare's lists, and new items are taken from
    // spare first. A zero normal or an empty body changes nothing.
    BODY& cutByPlane(const PLANE& plane, BODY& spare, int key);
    // Every vertex position and every side normal multiplied by the
    // matrix; the side offsets stay.
    BODY& rotate(const MATRIX& m);

    // Runs the consistency checks through test's hooks and ends with its
    // print, whose result it answers.
    int test(BODY_TEST& test) const;

    // Measures and orderings.
    double volume() const;
    // The solid's centroid; valid 0 when the volume is 0.
    FACE_CENTROID centroid() const;
    // The number of pieces joined through bones; every side's key becomes
    // its piece number (1, 2, ...). Keys stay with at most one side.
    int countPieces();
    // Orders the bone list by the list positions of the bones' vertices
    // (smaller, then larger); answers the bone count. Vertex keys become
    // their positions, bone keys their ranks.
    int sortBonesByVertices();

    // Topological clean-up. Each keeps a consistent body consistent and
    // deletes what it removes; vertex and bone keys are used as counters.
    // Merges the two bones of every vertex that has exactly two (no
    // geometric test), dissolves sides left with two bones and deletes
    // unused vertices.
    void removeTwoBoneVertices();
    // Deletes bones that no side uses and bones with both references in one
    // side: a dead-end spike goes, a bridge between two loops splits the
    // side (the new side, with the same plane, is appended).
    void removeBridgeBones();
    // Collapses, shortest first, every bone shorter than length into its
    // midpoint; answers how many. A length of 0 or less does nothing.
    int collapseShortBones(double length);
    // Negates the plane of every side of more than two references whose
    // area is negative.
    void orientSides();
    // Splits every side whose boundary passes twice through one vertex.
    void splitPinchedSides();
    // Removes back-and-forth spikes, merges consecutive bones bordering the
    // same neighbour and hands nearly folded-back bones to the neighbour.
    void cleanSideBoundaries(double tolerance);
    // One of its steps, on the consecutive references prev and cur of the
    // side; true when something changed.
    bool cleanBoundaryStep(BODY_SIDE& side, LIST_ITEM* prev, LIST_ITEM* cur, double tolerance);
    // Absorbs a triangle into the neighbour across its longest edge when the
    // opposite vertex lies within tolerance of that neighbour's plane; the
    // triangle is left empty.
    void dissolveFlatTriangle(BODY_SIDE& side, double tolerance);
    // Removes a side of two bones joining the same two vertices; it is left
    // empty unless a bridge split its neighbour into it.
    void dissolveTwoBoneSide(BODY_SIDE& side);
    // Dissolves every side of at most three references that can go and
    // deletes the sides left empty.
    void removeDegenerateSides();
    // Sorts the bones by their vertices, then joins bones of the same two
    // vertices that each have one side and run them in opposite directions:
    // the first keeps both sides, the second is deleted. Answers the bone
    // count left.
    int mergeTwinBones();

    // Geometric simplification.
    // Replaces every triangle whose three neighbour planes meet within
    // tolerance of it, over it, by that point; nearest first.
    void collectTriangleApexes(double tolerance);
    // Replaces the triangle by the apex; nothing changes when a neighbour
    // would turn over.
    void raiseTriangleToApex(BODY_SIDE& triangle, const DEVORU& apex);
    // Replaces every four-edged side by an edge where its neighbours meet,
    // when both ends of that edge lie within tolerance of the side's plane;
    // of the two ways a side can collapse the nearer is taken, nearest side
    // first.
    void collapseSmallQuads(double tolerance);
    // Collapses the four-edged side to the edge along which the neighbours
    // across its references pair and pair + 2 (pair 0 or 1) meet; false,
    // nothing changed, when the planes do not give such an edge or a
    // neighbour would turn over.
    bool collapseQuadToEdge(BODY_SIDE& quad, int pair);
    // Folds triangles lying back to back on an opposite-facing neighbour
    // into it.
    void foldOppositeTriangles(double tolerance);
    // Merges two sides of opposite normals across their common bone when one
    // lies within tolerance of the other's plane.
    void mergeOppositeSides(double tolerance);
};

// Merges neighbour sides whose vertices lie in a slab 2 x tolerance thick
// and gives each merged side the common plane; then removes vertices of two
// bones and moves each vertex met by more than two sides to the
// least-squares point of their planes. Bone keys are left as
// (int)(1e9 x cosine between their sides), side keys as the sides' indices.
void MergeCoplanarSides(BODY& body, double tolerance);

// The checker's report and hooks. The default hooks count and keep the
// extremes, and print writes the report to the terminal text stream; a
// derived test may collect the offending items.
class BODY_TEST {
public:
    double maxDeviation = 0;
    double minArea = 0;
    double deviationLimitValue;
    double areaLimitValue;
    // LIST::check texts; null for a sound list.
    const char* vertListError = nullptr;
    const char* boneListError = nullptr;
    const char* sideListError = nullptr;
    uint32_t deviationCount = 0;
    uint32_t smallAreaCount = 0;
    uint32_t nullBoneCount = 0;
    uint32_t nullSideCount = 0;
    uint32_t equalSidesCount = 0;
    uint32_t outVertCount = 0;
    uint32_t notBoneCount = 0;
    uint32_t notOrderCount = 0;
    uint32_t notInBoneCount = 0;
    uint32_t intersectCount = 0;

    BODY_TEST(double deviationLimit, double areaLimit)
        : minArea(areaLimit), deviationLimitValue(deviationLimit), areaLimitValue(areaLimit)
    {
    }
    virtual ~BODY_TEST() = default;

    virtual void reset();
    virtual double deviationLimit();
    virtual double areaLimit();
    virtual void addDeviation(const BODY_SIDE* side, const BODY_VERTEX* vertex, double deviation);
    virtual void addSmallArea(const BODY_SIDE* side, double area);
    virtual void setVertListError(const char* text);
    virtual void setBoneListError(const char* text);
    virtual void setSideListError(const char* text);
    virtual void boneIsNull(const BODY_BONE* bone);
    virtual void boneHasNullSide(const BODY_BONE* bone);
    virtual void boneHasEqualSides(const BODY_BONE* bone);
    virtual void boneHasOutVert(const BODY_BONE* bone, const BODY_VERTEX* vertex);
    virtual void sideHasNotBone(const BODY_SIDE* side, const BODY_BONE* bone);
    virtual void sideHasNotOrder(const BODY_SIDE* side, const BODY_VERTEX* expected, const BODY_VERTEX* found);
    virtual void sideHasNotInBone(const BODY_SIDE* side, const BODY_BONE* bone);
    virtual void sideIntersect(const BODY_SIDE* side);
    // The line "volume =" and the value, at once.
    virtual void printVolume(double volume);
    // The report: one line per list text, non-zero counter and extreme,
    // then "end test". Answers the number of findings.
    virtual int print();
};

// BODY::test with the default test and the two limits; the report goes to
// the terminal text stream.
int TestBody(const BODY& body, double deviationLimit, double areaLimit);

// Side measures. The walks leave the side's current reference alone.
// Signed area about the side's normal (scaling with its length); 0 below
// three references.
double SideArea(const BODY_SIDE& side);
// Adds the sum of start x end over the references (twice the vector area).
void SideAreaDevoru(const BODY_SIDE& side, DEVORU& sum);
// Raises max and lowers min to direction | p of every start vertex.
void SideExtent(const DEVORU& direction, const BODY_SIDE& side, double& max, double& min);
// No reference: valid 0. One or two: the first bone's midpoint. Otherwise
// the area centroid, valid 0 when the area about the normal is 0.
FACE_CENTROID SideCentroid(const BODY_SIDE& side);

// A bone with the list positions of its vertices, smaller first.
struct BONE_INDEX_TRIPLE {
    int first;
    int second;
    BODY_BONE* bone;
};

// A triangle side that can be raised to the apex where its three
// neighbours' planes meet, at this distance from its own plane.
struct APEX_RECORD {
    double distance;
    DEVORU apex;
    BODY_SIDE* side;
};

// In-place ascending sorts (not stable).
void SortInts(int* values, int n);
// By first, then second.
void SortIndexTriples(BONE_INDEX_TRIPLE* triples, int n);
// By distance.
void SortApexRecords(APEX_RECORD* records, int n);
