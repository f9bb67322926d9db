#pragma once
// The intersection of two closed face meshes as a cooperative task: each
// step clips one side of one mesh against the other or emits one result
// face, so a long intersection never blocks its caller for long.
//
// The result is the boundary of A and B's common part: the parts of B's
// sides inside A and of A's sides inside B, sides of both in one plane with
// one orientation merged into one face; it is closed and cleaned at the
// end like a repaired mesh.

#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"
#include "mainlib/Task.h"

#include <memory>
#include <vector>

// The optional value object of an intersection: getValue answers 0 when
// it has the id's value (type 4: a double written to out).
class MESH_TASK_SETTINGS {
public:
    virtual int getValue(int id, int type, void* out) = 0;

protected:
    ~MESH_TASK_SETTINGS() = default;
};

class MESH_INTERSECTION_TASK : public TASK {
public:
    // Neither input nor the settings are owned; result is handed out at
    // once and is the caller's after the task ends. With settings, the
    // finish reads the values of ids 2, 1, 10 and 11 (0 when unanswered)
    // and smooths the result with them (SmoothBodyFacets) when the first
    // or the second is not zero.
    MESH_INTERSECTION_TASK(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings = nullptr);
    ~MESH_INTERSECTION_TASK() override;

    // 1 when finished, 0 when more steps are needed.
    int step() override;

    // 1 and 3 clip one side, 2 swaps the meshes, 4 merges coplanar faces,
    // 5 allocates, 6 emits a face, 7 fills the vertices, 8 finishes, 9
    // empty intersection.
    int state = 1;
    int sideIndex = 0;
    FaceMesh* result;

    struct Face {
        std::vector<DEVORU> points;
        PLANE plane;
    };
    struct PoolVertex {
        DEVORU point;
        int index;
    };

private:
    void clipSide();
    void mergeFaces();
    void emitFace();
    int findOrAddVertex(const DEVORU& p);

    const FaceMesh* walkedMesh_;
    const FaceMesh* otherMesh_;
    std::vector<Face> faces_;
    size_t nextFace_ = 0;  // the next face to emit
    std::vector<Face> firstPassFaces_;
    std::vector<double> vertexDistances_;
    std::vector<char> sideMarks_;
    // Buckets ordered by x, and the vertices in each; a bucket holding more
    // vertices than there are buckets is split in two.
    std::vector<std::vector<PoolVertex>> pool_;
    size_t poolSize_ = 0;
    int sideCapacity_ = 0;
    std::unique_ptr<OPEN_EDGE_TABLE> edges_;
    MESH_TASK_SETTINGS* settings_;
};

// A new task over A and B; *result receives its result mesh at once. A
// result past 65535 vertices, bones or sides is left empty, the "Model
// contains" line printed.
MESH_INTERSECTION_TASK* StartMeshIntersection(const FaceMesh& a, const FaceMesh& b, FaceMesh** result,
                                              MESH_TASK_SETTINGS* settings = nullptr);
// Runs a task to the end and moves its result into out (released first).
void IntersectFaceMeshes(const FaceMesh& a, const FaceMesh& b, FaceMesh& out);
// A new body: the common part of a and b (empty when none, or when either
// body or the result passes 65535 vertices, bones or sides). The bodies'
// vertex and side keys are overwritten.
BODY* IntersectBodies(BODY& a, BODY& b);
// False when either mesh has no sides or the clipping finds no face.
bool MeshesIntersect(const FaceMesh& a, const FaceMesh& b);

// The task's result for two closed convex meshes, made from the planes
// alone; the object keeps its working arrays from one call to the next.
class CONVEX_MESH_INTERSECTION {
public:
    CONVEX_MESH_INTERSECTION();
    ~CONVEX_MESH_INTERSECTION();
    CONVEX_MESH_INTERSECTION(const CONVEX_MESH_INTERSECTION&) = delete;
    CONVEX_MESH_INTERSECTION& operator=(const CONVEX_MESH_INTERSECTION&) = delete;

    // A new mesh: a clipped by b's planes, the faces in a's side order
    // and then b's, a side of b in a side's plane giving way to it. Null
    // (the task is the way) unless both meshes are clearly convex (loops
    // of three or more corners on their planes turning about their unit
    // normals, every corner off no other side's plane by less than 1e-6
    // inside and met by three sides or more, every edge run both ways, one
    // sphere) and so is the common part, with no triangle the task's
    // clean-up would raise to its neighbours' apex; null also when
    // settings ask for smoothing (ids 2 and 1, read as the task reads
    // them; their exceptions pass). The corners of the cuts are the task's
    // within rounding; the bones are made from the loops. known: bit 1
    // when a, bit 2 when b is known to be clearly convex (a result of this
    // call), which is then not checked again.
    FaceMesh* intersect(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings = nullptr, int known = 0);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};
