#pragma once
// The stone model from photo contours: every source (a contour, a stored
// diamond, a figure or a body already built) becomes a body object that
// carries a mesh, and a cooperative task intersects the bodies pairwise
// until one is left; the models it reaches go to a delivery callback.

#include "document/ObjectQueue.h"
#include "mainlib/Task.h"
#include "scan/ContourPrism.h"

#include <cstdint>
#include <memory>
#include <vector>

struct FaceMesh;
struct POLY_SIDE;
class POLYHEDRON;
class PtrArray;
class LinkList;
class CONTOUR;
class CALLBACK_LIST;
class COUNTED_CALLBACK_LIST;
class MESH_INTERSECTION_TASK;
class CONVEX_MESH_INTERSECTION;

enum : int {
    BODY_OBJECT_TYPE = 0x1200,
    EVENT_MODEL_PAIR = 0x1F12,       // before an intersection; argument: a LinkList of both bodies
    EVENT_MODEL_PAIR_DONE = 0x1F13,  // after it; argument: null
};

// A document object carrying one mesh. Record "CHS0": the tag, the name,
// a 32-bit flag (1: a "bdy1" mesh chunk follows).
class KAVEM_API BODY_OBJECT : public OBJECT {
public:
    // Named "Body"; takes the mesh (may be null).
    explicit BODY_OBJECT(FaceMesh* mesh = nullptr);
    ~BODY_OBJECT() override;

    int getType() const override;  // 0x1200
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // Name and mesh change only once the whole record has been read; a
    // short or malformed record throws the stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;  // "Body"

    // Hands the mesh over; the object keeps none.
    FaceMesh* takeMesh();

    std::unique_ptr<FaceMesh> mesh;

private:
    char* name_ = nullptr;
};

// Registers the type 0x1200 as "Body".
KAVEM_API void RegisterBodyObjectType();

// Answers nonzero when it keeps the model; on 0 the builder deletes it.
using MODEL_DELIVERY = int (*)(void* context, POLYHEDRON* model, int index);

class KAVEM_API CONTOUR_MODEL_BUILDER : public TASK {
public:
    // Frees the plan, the result and what is still queued or paired (the
    // builder owns the bodies it pairs), and gives the values back.
    ~CONTOUR_MODEL_BUILDER() override;

    // One transition: 1 pair, 2 store, 3 deliver; answers 1 only in state 4.
    int step() override;
    // Later pairings keep the first body and drop the second.
    virtual void cancel();
    const char* name() override { return "ContourModelBuilder"; }

    // The body of one input: itself for a body; a new body for a contour
    // (its swept silhouette), a stored diamond or a figure (the placed
    // polyhedron); null for anything else or a contour without a body.
    BODY_OBJECT* toBody(OBJECT* object);

    FaceMesh* result = nullptr;
    int32_t delivered = 0;
    BODY_OBJECT* first = nullptr;
    BODY_OBJECT* second = nullptr;
    MESH_INTERSECTION_TASK* job = nullptr;
    FaceMesh* intersection = nullptr;
    OBJECT_QUEUE queue;
    int stepIndex = 0;
    int modelIndex = 0;
    int state = 1;  // 1 pair, 2 store, 3 deliver, 4 done
    // Per step: bits 0-15 the queue position of its result, bit 16 deliver.
    std::vector<int32_t> plan;
    double extent = 4.0;
    void* messageKey = nullptr;
    double cameraOffsets[3] = {0, 0, 0};
    void* deliverContext = nullptr;
    MODEL_DELIVERY deliver = nullptr;
    int frameMode = 0;
    CAMERA_FRAME cameraFrame;
    uint32_t flags = 0;
    int32_t cancelled = 0;
    COUNTED_CALLBACK_LIST* values = nullptr;

private:
    friend CONTOUR_MODEL_BUILDER* MakeContourModelBuilder(const PtrArray&, MODEL_DELIVERY, void*, int, double, int,
                                                          const CAMERA_FRAME*, uint32_t, void*, COUNTED_CALLBACK_LIST*);
    CONTOUR_MODEL_BUILDER() = default;
    void pair();
    void intersect();
    void store();
    void deliverModel();
    void setResult(FaceMesh* mesh, bool owned);

    bool resultOwned_ = false;  // false: a queued body holds the result
    // The convex intersection and the queued meshes it made.
    struct ConvexMesh {
        const FaceMesh* mesh;
        const DEVORU* vertices;
        const POLY_SIDE* sides;
        int nv, ns;
    };
    std::unique_ptr<CONVEX_MESH_INTERSECTION> convex_;
    std::vector<ConvexMesh> convexMeshes_;
};

// A builder in state 1 over the objects (in order); previewCount > 0
// merges the first min(previewCount, N - 1) + 1 inputs first and delivers
// their model; a null cameraFrame means the InitCameraFrame defaults. The
// builder takes a reference on values (may be null). The caller steps it
// (RunTask) to the end and deletes it.
KAVEM_API CONTOUR_MODEL_BUILDER* MakeContourModelBuilder(const PtrArray& objects, MODEL_DELIVERY deliver,
                                                         void* deliverContext, int previewCount, double extent,
                                                         int frameMode, const CAMERA_FRAME* cameraFrame, uint32_t flags,
                                                         void* messageKey, COUNTED_CALLBACK_LIST* values);

// The objects after the first reordered so that each next one is the view
// least aligned (the sum of (d_i . d_j)^4) with those already taken; ties
// within 1e-8 go to the earlier input. directions move with the objects.
void OrderBySpread(std::vector<DEVORU>& directions, std::vector<OBJECT*>& objects);
// Appends the non-null objects of source to destination: the contour of
// the smallest chain area first, then by view spread.
KAVEM_API void OrderContoursForModel(PtrArray& destination, const LinkList& source);

// The camera placement linked to the contour (the FULL_BASIS); identity,
// scale 1 and flags 0 without one.
BASIS ContourCameraBasis(const OBJECT* contour);
// The x axis turned by the camera placement's rotation.
DEVORU ContourViewDirection(const OBJECT* contour);
// Over the chain: x(k) added where y falls to the next point, subtracted
// where it rises; the enclosed area with its orientation for unit steps.
double ContourChainArea(const CONTOUR& contour);

// The body of one contour, cut at holderPlane when one is given (and the
// station setting "findHolder" is on); null, "Contour %s was removed from
// model" printed, for 60 points or fewer or when no body came back.
KAVEM_API FaceMesh* MakeContourBody(const CONTOUR& contour, const double* cameraOffsets, double extent, uint32_t F,
                                    int frameMode, const CAMERA_FRAME* cameraFrame, CALLBACK_LIST* values,
                                    const PLANE* holderPlane);
