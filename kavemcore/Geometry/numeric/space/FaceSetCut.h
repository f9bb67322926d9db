#pragma once
// Plane cuts of face sets: the part of a closed face set on a plane's inner
// side (normal | x + d <= 0) as a new closed face set, its opening closed by
// cap faces in the plane; and the intersection of a face set with the
// convex body of another one's face planes.

#include "Geometry/base/Face.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/base/EdgeLoops.h"

// Where edge `edge` of face `face` crosses the plane. A cut makes the
// records in face order and, within a face, in edge order.
struct CROSSING_RECORD {
    int face;
    int edge;
    DEVORU point;
};

// One boundary crossing of a face, entering the inner side or leaving it.
// vertex is an input point, or point count + record index for a crossing
// point.
struct CROSSING_ENTRY {
    double key;
    int edge;
    int vertex;
};

// A point number in a list.
class VERTEX_ITEM : public LIST_ITEM {
public:
    int point = 0;
};

// The reusable buffers of cuts: after the first cuts of a body, further
// cuts of bodies of its size take nothing new from the heap per face.
class CUT_WORKSPACE {
public:
    DOUBLE_BUFFER distances;                    // signed distance per point
    GROWABLE_ARRAY<int> newIndex;               // new number per point
    GROWABLE_ARRAY<int> wholeFaces;             // faces kept whole
    GROWABLE_ARRAY<CROSSING_RECORD> crossings;  // sorted by (face, edge)
    LIST vertexPool;                            // spare VERTEX_ITEMs
    LIST edgePool;                              // spare EDGE_ITEMs
    LIST piecePool;                             // spare piece lists
    GROWABLE_ARRAY<EDGE_ITEM*> outEdge;         // a cap edge per start point
    // Index blocks of result faces of 3 to 3 + spareRingKinds - 1 corners,
    // kept from the faces a cut's result replaced.
    static const int spareRingKinds = 16;
    GROWABLE_ARRAY<int*> spareRings[spareRingKinds];

    CUT_WORKSPACE() = default;
    CUT_WORKSPACE(const CUT_WORKSPACE&) = delete;
    CUT_WORKSPACE& operator=(const CUT_WORKSPACE&) = delete;
    ~CUT_WORKSPACE();

    // Makes face a ring of c corners with room for its neighbours, taking
    // a spare block of that size, and keeping its own, when it can.
    void setRing(FACE& face, int c);
    // Keeps the face's index block as a spare and leaves it without one.
    void keepRing(FACE& face);
};

// A hole loop while holes are joined to an outer loop: its nearest pair of
// edges and their squared distance. kind 0: the two edges start at one
// point; 1: the hole edge's start is nearest to the outer edge; 2: the outer
// edge's start is nearest to the hole edge.
struct HOLE_RECORD {
    LOOP_LIST* loop = nullptr;
    EDGE_ITEM* outerEdge = nullptr;
    EDGE_ITEM* holeEdge = nullptr;
    double distance = 1e300;
    bool merged = false;
    int kind = 0;
};

// Per-face entry arrays.
typedef INLINE_GROWABLE_ARRAY<CROSSING_ENTRY, 9> CROSSING_ENTRIES;

// The steps a cut shares with the plane section.
//
// The plane scaled so its largest |normal component| is 1, and the signed
// distance of every point (the dominant axis added last). False for a zero
// normal.
bool PlaneDistances(const FACE_SET& set, const PLANE& plane, PLANE& scaled, DOUBLE_BUFFER& distances);
// Clears the arrays and collects the crossings of face f's boundary with
// the plane: an edge crossing it (its point made once and shared with the
// neighbour face through records), or a vertex on it where the boundary
// leaves or enters the inner side. False when f's ring names a point
// outside the set or the neighbour's record is missing.
bool CollectFaceCrossings(const FACE_SET& set, int f, const PLANE& scaled, const double* distances,
                          GROWABLE_ARRAY<CROSSING_RECORD>& records, CROSSING_ENTRIES& leaving,
                          CROSSING_ENTRIES& entering);
// Orders several crossings of one face along their chord direction so that
// entering[k] -> leaving[k] runs through the face's inside for every k.
// False when the counts differ or the chords sum to zero.
bool PairFaceCrossings(const FACE_SET& set, const GROWABLE_ARRAY<CROSSING_RECORD>& records,
                       CROSSING_ENTRIES& leaving, CROSSING_ENTRIES& entering);
// The point of an entry's vertex number.
inline const DEVORU& CrossingVertexPoint(const FACE_SET& set, const GROWABLE_ARRAY<CROSSING_RECORD>& records,
                                         int vertex)
{
    return vertex < set.points.count ? set.points.data[vertex] : records.data[vertex - set.points.count].point;
}

// (face, edge) order of a record and a key: true when key comes before the
// record; equality of the two.
bool CrossingRecordLess(const CROSSING_RECORD& record, const CROSSING_RECORD& key);
bool CrossingRecordEquals(const CROSSING_RECORD& record, const CROSSING_RECORD& key);

// Cuts source by the plane and puts the part with normal | x + d <= 0 into
// result: faces kept whole, then the trimmed pieces (plane and key of their
// face), then one cap face per cap loop (the plane as given, capKey),
// linked. False for source = result (nothing touched), a zero normal,
// adjacency that does not match, or a face whose crossings give no chord
// direction; result is then empty and source unchanged.
bool CutFaceSetByPlane(const FACE_SET& source, const PLANE& plane, FACE_SET& result, CUT_WORKSPACE& workspace,
                       int capKey);
// The same in place, with fresh working storage and cap key 0: the cut
// replaces the set's contents; false, the set unchanged, when it fails.
bool CutFaceSetByPlane(FACE_SET& faces, const PLANE& plane);

// Fills the record's nearest pair between the outer loop's edges and its
// hole loop's edges when closer than its distance so far. Two edges from
// one point (or equal points) end the search at distance 0.
void NearestSegmentPair(const LOOP_LIST& outer, const DEVORU* points, HOLE_RECORD& record);

// Joins every hole loop of holes (a LIST of LOOP_LISTs inside outer) into
// outer by bridge edges, nearest hole first. Each bridge replaces an edge,
// which forms a triangle loop with the two bridge edges; that triangle loop
// takes the hole's place in holes (a hole touching outer at a point leaves
// holes). New edges come from the workspace's edge pool.
void MergeHolesIntoLoop(LOOP_LIST& outer, LIST& holes, const DEVORU* points, const PLANE& plane,
                        CUT_WORKSPACE& workspace);

// result := source cut by the plane of every clipper face in turn (cap key
// the face's key). A clipper or source of fewer than four faces empties
// result and succeeds. False, result untouched, when a cut fails. result may
// be source or clipper.
bool ClipFaceSetByFaceSet(const FACE_SET& clipper, const FACE_SET& source, FACE_SET& result);
