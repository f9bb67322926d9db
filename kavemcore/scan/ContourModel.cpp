/*
 * Builds one polyhedron from contours and other bodies by intersecting them two at a time. The
 * builder keeps a queue of objects and a state: one step() makes bodies of the next two and
 * intersects them, the next puts the result back in the queue, and a third delivers it when the
 * plan says so, until the queue is empty. The plan tells where a round's result goes and whether
 * it is delivered, which lets a few well-spread views form an early preview. Meshes change owner
 * along the way, so the order of release matters.
 */
#include "scan/ContourModel.h"

#include "Device/StationState.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "document/Contour.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "document/TypeRegistry.h"
#include "Device/CameraGeometry.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Stream.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Prints what was caught: the engine's report of its own errors, the text
// of any other.
void ReportCaught(std::exception_ptr caught)
{
    // Rethrowing lets the catch clauses sort the error by type; caught must hold an exception, as
    // it does when taken inside a catch block.
    try {
        std::rethrow_exception(caught);
    } catch (const _ErrorState& error) {
        ReportException(error);
    } catch (const std::exception& error) {
        error_printf("%s\n", error.what());
    } catch (...) {
        error_printf("Unknown error\n");
    }
}

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

const char* NameOf(const OBJECT& object) { return object.getName() ? object.getName() : ""; }

// The run's values as the mesh intersection reads them.
class MESH_VALUES final : public MESH_TASK_SETTINGS {
public:
    // The list is borrowed and read without a null test, so callers pass no settings at all when
    // the run has no values.
    explicit MESH_VALUES(CALLBACK_LIST* values) : values_(values) {}
    int getValue(int id, int type, void* out) override { return values_->getValue(id, type, out); }

private:
    CALLBACK_LIST* values_;
};

// Numbers the intersection bodies over the whole process.
int gIntersectCounter = 0;

}  // namespace

// ---- Body object -----------------------------------------------------------

BODY_OBJECT::BODY_OBJECT(FaceMesh* m) : mesh(m), name_(CopyText("Body")) {}

BODY_OBJECT::~BODY_OBJECT() { delete[] name_; }

int BODY_OBJECT::getType() const { return BODY_OBJECT_TYPE; }

const char* BODY_OBJECT::getName() const { return name_; }

void BODY_OBJECT::setName(const char* name)
{
    // Copied before the old text is freed, so that the object's own name may be passed in.
    char* copy = CopyText(name);
    delete[] name_;
    name_ = copy;
}

int BODY_OBJECT::getSize(STREAM& stream)
{
    // The 8 are the tag and the mesh flag, four bytes each; the sum must match what write() puts
    // out.
    return stream.sizeofString(name_) + 8 + (mesh ? FaceMeshChunkSize(*mesh) : 0);
}

void BODY_OBJECT::read(STREAM& stream)
{
    // Everything is read into locals first; if a read throws, the body keeps its name and mesh.
    ReadU32(stream);  // the tag
    char* text = nullptr;
    stream.readString(text);
    std::unique_ptr<char[]> name(text);
    const int32_t hasMesh = ReadI32(stream);
    std::unique_ptr<FaceMesh> newMesh;
    if (hasMesh) {
        newMesh.reset(MakeEmptyFaceMesh());
        ReadFaceMeshChunk(*newMesh, stream);
    }
    delete[] name_;
    name_ = name.release();
    mesh = std::move(newMesh);
}

void BODY_OBJECT::write(STREAM& stream)
{
    stream.write("CHS0", 4);
    stream.writeString(name_);
    WriteI32(stream, mesh ? 1 : 0);
    if (mesh)
        WriteFaceMeshChunk(*mesh, stream);
}

const char* BODY_OBJECT::getTypeName() const { return "Body"; }

FaceMesh* BODY_OBJECT::takeMesh() { return mesh.release(); }

void RegisterBodyObjectType()
{
    RegisterObjectType([]() -> OBJECT* { return new BODY_OBJECT; }, BODY_OBJECT_TYPE, "Body", 0);
}

// ---- Contours ----------------------------------------------------------------

BASIS ContourCameraBasis(const OBJECT* contour)
{
    const FULL_BASIS* basis = contour ? FindLinkedFullBasis(contour) : nullptr;
    return basis ? basis->placement : BASIS();
}

DEVORU ContourViewDirection(const OBJECT* contour)
{
    // This is the x axis turned by the spin quaternion: w = 1 with x, y and z at 0 gives (1, 0,
    // 0).
    const SPIN s = ContourCameraBasis(contour).spin;
    return DEVORU(s.w * s.w + s.x * s.x - s.y * s.y - s.z * s.z, 2 * (s.w * s.z + s.x * s.y),
                  2 * (s.x * s.z - s.w * s.y));
}

double ContourChainArea(const CONTOUR& contour)
{
    // Sums x over the steps that change row, signed by the direction of travel: (0, 0), (0, 1),
    // (4, 1), (4, 0), (0, 0) gives 4, the reverse -4. A step counts x once however many rows it
    // spans, so the sum is an area for single-row steps.
    double area = 0;
    const std::vector<PIXEL_POINT>& p = contour.points;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (p[k + 1].y < p[k].y)
            area += p[k].x;
        else if (p[k + 1].y > p[k].y)
            area -= p[k].x;
    }
    return area;
}

void OrderBySpread(std::vector<DEVORU>& directions, std::vector<OBJECT*>& objects)
{
    // Greedy order: the front stays, then each place takes the remaining view with the lowest sum
    // of c^4 against the views already placed. Opposite views count as equal and perpendicular
    // ones as 0: after a view at 0 degrees, one at 10 scores 0.94 and one at 90 scores 0, so the
    // latter comes next. Both vectors must have the same length.
    const size_t n = objects.size();
    std::vector<double> score(n, 0.0);
    std::vector<size_t> input(n);
    for (size_t i = 0; i < n; ++i)
        input[i] = i;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            size_t best = i;
            double bestScore = static_cast<double>(n);
            for (size_t j = i; j < n; ++j) {
                // Scores within 1e-8 count as equal and go by input place, which is carried along
                // because the swaps disturb the order.
                if (score[j] < bestScore - 1e-8 ||
                    (std::fabs(score[j] - bestScore) <= 1e-8 && input[j] < input[best])) {
                    best = j;
                    bestScore = score[j];
                }
            }
            std::swap(score[i], score[best]);
            std::swap(input[i], input[best]);
            std::swap(directions[i], directions[best]);
            std::swap(objects[i], objects[best]);
        }
        // Position 0 counts too: each later view is scored against every
        // one taken.
        for (size_t j = i + 1; j < n; ++j) {
            const double c = directions[i] | directions[j];
            score[j] += c * c * c * c;
        }
    }
}

namespace {

// The contour of the smallest chain area to the front (the first of equal
// ones; it swaps places with the front), then the rest by view spread.
void OrderForModel(std::vector<OBJECT*>& objects)
{
    // Objects other than contours keep a zero direction, so their score stays 0 and, behind the
    // front, they come before views with a positive score.
    std::vector<DEVORU> directions(objects.size(), DEVORU(0, 0, 0));
    size_t smallest = objects.size();
    double area = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!IsContour(objects[i]))
            continue;
        directions[i] = ContourViewDirection(objects[i]);
        const double a = ContourChainArea(*static_cast<CONTOUR*>(objects[i]));
        if (smallest == objects.size() || a < area) {
            smallest = i;
            area = a;
        }
    }
    if (smallest < objects.size() && smallest > 0) {
        std::swap(objects[0], objects[smallest]);
        std::swap(directions[0], directions[smallest]);
    }
    OrderBySpread(directions, objects);
}

// A body holding the mesh of the polyhedron, each vertex moved by the
// placement and the side planes made again.
BODY_OBJECT* PlacedBody(const POLYHEDRON& polyhedron, const CONFORM& placement)
{
    FaceMesh* mesh = MakeFaceMesh(polyhedron);
    for (int i = 0; i < mesh->nv; ++i)
        mesh->vertices[i] = placement(mesh->vertices[i]);
    mesh->computePlanes();
    return new BODY_OBJECT(mesh);
}

}  // namespace

void OrderContoursForModel(PtrArray& destination, const LinkList& source)
{
    std::vector<OBJECT*> objects;
    for (int i = 0; i < source.getCount(); ++i)
        if (OBJECT* object = source.get(i))
            objects.push_back(object);
    OrderForModel(objects);
    for (OBJECT* object : objects)
        destination.add(object);
}

FaceMesh* MakeContourBody(const CONTOUR& contour, const double* cameraOffsets, double extent, uint32_t F, int frameMode,
                          const CAMERA_FRAME* cameraFrame, CALLBACK_LIST* values, const PLANE* holderPlane)
{
    CONTOUR_BODY_PARAMS params;
    params.windowBottom = KEY_UNSET;
    params.extendEnds = 1;
    params.holderPlane = holderPlane && StationSettingInt("findHolder", 0) ? holderPlane : nullptr;
    FillContourBodyParams(params, extent, 1000.0, cameraOffsets, cameraFrame, 10, 0.5, F, frameMode, contour, values,
                          ModelBuildPhotoTransform());
    const char* name = NameOf(contour);
    debug_printf("Processing %s\n", name);
    FaceMesh* mesh = nullptr;
    // A contour of 60 points or fewer gets no body and ends in the removal message below.
    if (contour.points.size() > 60) {
        try {
            mesh = BuildContourBody(contour, params);
        } catch (...) {
            GetPrintFunction()("Error in %s\n", name);
            ReportCaught(std::current_exception());
            mesh = nullptr;
        }
    }
    if (mesh && params.holderPlane) {
        try {
            FaceMesh* cut = CutFaceMeshByPlane(*mesh, *params.holderPlane);
            // A cut that leaves no sides is dropped in favour of the uncut mesh, and an error
            // thrown by the cutting call keeps it too, so the holder alone does not remove a
            // contour.
            if (cut && cut->ns > 0) {
                DeleteFaceMesh(mesh);
                mesh = cut;
            } else {
                DeleteFaceMesh(cut);
            }
        } catch (...) {
            error_printf("Error when cutting per holder in %s\n", name);
            ReportCaught(std::current_exception());
        }
    }
    if (!mesh)
        error_printf("Contour %s was removed from model\n", name);
    return mesh;
}

// ---- Model builder -------------------------------------------------------------

CONTOUR_MODEL_BUILDER* MakeContourModelBuilder(const PtrArray& objects, MODEL_DELIVERY deliver, void* deliverContext,
                                               int previewCount, double extent, int frameMode,
                                               const CAMERA_FRAME* cameraFrame, uint32_t flags, void* messageKey,
                                               COUNTED_CALLBACK_LIST* values)
{
    auto* b = new CONTOUR_MODEL_BUILDER;
    const ENGINE_CAMERA_GEOMETRY& g = GetEngineCameraGeometry();
    b->cameraOffsets[0] = g.opticalBase;
    b->cameraOffsets[1] = -g.centreX;
    b->cameraOffsets[2] = -g.centreY;
    b->values = values;
    if (values)
        values->addRef();
    b->deliver = deliver;
    b->deliverContext = deliverContext;
    b->extent = extent;
    b->frameMode = frameMode;
    if (cameraFrame)
        b->cameraFrame = *cameraFrame;
    else
        InitCameraFrame(b->cameraFrame);
    b->flags = flags;
    b->messageKey = messageKey;

    std::vector<OBJECT*> inputs;
    for (int i = 0; i < objects.getCount(); ++i)
        inputs.push_back(static_cast<OBJECT*>(objects.get(i)));
    const int n = static_cast<int>(inputs.size());
    // An entry holds the queue place for the round's result in the low 16 bits and a deliver flag
    // in 0x10000, so n must stay below 65536. n objects take n - 1 rounds, so entry n - 2 is the
    // last and is flagged; a place of n lies beyond whatever is left.
    b->plan.assign(static_cast<size_t>(n), n);
    if (n >= 2)
        b->plan[static_cast<size_t>(n - 2)] |= 0x10000;
    else if (n == 1)
        b->plan[0] |= 0x10000;
    if (previewCount > 0 && n > 1) {
        // With n = 10 and previewCount = 3, the entries 2, 1 and a flagged 10 turn A B C D into AB
        // placed behind C D, then CD behind AB, then ABCD, which is delivered in the third round.
        // This counts on every object giving a body.
        const int m = std::min(previewCount, n - 1);
        for (int j = 0; j + 1 < m; ++j)
            b->plan[static_cast<size_t>(j)] = m - j - 1;
        b->plan[static_cast<size_t>(m - 1)] |= 0x10000;
        OrderForModel(inputs);
    }
    for (OBJECT* object : inputs)
        b->queue.insert(object, b->queue.count());
    b->state = 1;
    return b;
}

CONTOUR_MODEL_BUILDER::~CONTOUR_MODEL_BUILDER()
{
    // The job goes first, since it works on the meshes of first and second and writes to
    // intersection.
    delete job;
    DeleteFaceMesh(intersection);
    delete first;
    delete second;
    if (resultOwned_)
        DeleteFaceMesh(result);
    OBJECT* object = nullptr;
    while (queue.pop(object))
        if (object && object->getType() == BODY_OBJECT_TYPE)
            delete object;
    if (values)
        values->release();
}

void CONTOUR_MODEL_BUILDER::cancel() { cancelled = 1; }

void CONTOUR_MODEL_BUILDER::setResult(FaceMesh* mesh, bool owned)
{
    if (resultOwned_ && result != mesh)
        DeleteFaceMesh(result);
    result = mesh;
    resultOwned_ = owned;
}

BODY_OBJECT* CONTOUR_MODEL_BUILDER::toBody(OBJECT* object)
{
    if (!object)
        return nullptr;
    const int type = object->getType();
    // Returned as it is, so a body given as input is used up and deleted like one made here.
    if (type == BODY_OBJECT_TYPE)
        return static_cast<BODY_OBJECT*>(object);
    if (type == CONTOUR_TYPE) {
        PLANE holder;
        const PLANE* plane = nullptr;
        if ((flags & 3) == 3 && !(flags & 0x40000)) {
            GetHolderPlane(&holder);
            plane = &holder;
        }
        FaceMesh* mesh = MakeContourBody(*static_cast<CONTOUR*>(object), cameraOffsets, extent, flags, frameMode,
                                         &cameraFrame, values, plane);
        return mesh ? new BODY_OBJECT(mesh) : nullptr;
    }
    if (type == DIAMOND_STORAGE_TYPE) {
        const auto* storage = static_cast<DIAMOND_STORAGE*>(object);
        return storage->model ? PlacedBody(*storage->model, storage->placement) : nullptr;
    }
    if (IsFigure(object)) {
        const auto* figure = static_cast<FIGURE_ENTRY*>(object);
        if (!figure->placed || !figure->placed->polyhedron)
            return nullptr;
        BASIS placement;
        figure->getBasis(placement);
        return PlacedBody(*figure->placed->polyhedron, placement);
    }
    return nullptr;
}

int CONTOUR_MODEL_BUILDER::step()
{
    // One state per call. Two contours that give bodies take five: pair, store, deliver, then pair
    // finds the lone result and deliver ends the run with 1.
    switch (state) {
    case 1:
        pair();
        break;
    case 2:
        store();
        break;
    case 3:
        deliverModel();
        break;
    default:
        return 1;
    }
    return state == 4 ? 1 : 0;
}

void CONTOUR_MODEL_BUILDER::pair()
{
    BODY_OBJECT* bodies[2] = {nullptr, nullptr};
    int found = 0;
    OBJECT* object = nullptr;
    // Objects that give no body are dropped on the way, so the pair may come from further back in
    // the queue.
    while (found < 2 && queue.pop(object))
        if (BODY_OBJECT* body = toBody(object))
            bodies[found++] = body;
    if (found == 2) {
        first = bodies[0];
        second = bodies[1];
        if (HasEventListeners(EVENT_MODEL_PAIR)) {
            LinkList both;
            both.add(first);
            both.add(second);
            RaiseEvent(EVENT_MODEL_PAIR, &both);
        }
        intersect();
        state = 2;
    } else if (found == 1) {
        // The queue is used up and this body is the end result. Its mesh is taken before the
        // delete, because result may already point to it as borrowed; from now on the builder owns
        // it.
        setResult(bodies[0]->takeMesh(), true);
        delete bodies[0];
        state = 3;
    } else {
        state = 3;
    }
}

void CONTOUR_MODEL_BUILDER::intersect()
{
    // The pair's meshes are used up here. A mesh is known by its record and
    // arrays, so that another made where a lost one was is not taken for it.
    int known = 0;
    // Bit 0 of known stands for the first mesh, bit 1 for the second. It is set when the mesh came
    // unchanged from the convex intersection of an earlier round.
    for (int k = 0; k < 2; ++k) {
        const FaceMesh* mesh = (k ? second : first)->mesh.get();
        const auto at = std::find_if(convexMeshes_.begin(), convexMeshes_.end(),
                                     [mesh](const ConvexMesh& m) { return m.mesh == mesh; });
        if (!mesh || at == convexMeshes_.end())
            continue;
        if (at->vertices == mesh->vertices && at->sides == mesh->sides && at->nv == mesh->nv && at->ns == mesh->ns)
            known |= 1 << k;
        convexMeshes_.erase(at);
    }
    // Cancelling does not stop the rounds: each remaining pair hands on its first mesh uncut, and
    // the queue still runs empty.
    if (cancelled) {
        intersection = first->takeMesh();
        return;
    }
    try {
        if (values) {
            // Roughly the number of halvings left: 7 waiting objects give 3, 6 give 2 and none
            // gives 0.
            const int32_t progress = static_cast<int32_t>(std::trunc(std::log2(queue.count() + 1.0)));
            values->setValue(3, PROPERTY_INT, &progress);
        }
        static FaceMesh empty;
        MESH_VALUES settings(values);
        const FaceMesh& a = first->mesh ? *first->mesh : empty;
        const FaceMesh& b = second->mesh ? *second->mesh : empty;
        // Convex bodies, as contours mostly give, are cut straight by the
        // planes; the task takes the others.
        if (!convex_)
            convex_ = std::make_unique<CONVEX_MESH_INTERSECTION>();
        // A null answer hands the pair to the general task; a mesh is noted in convexMeshes_ for
        // the round that meets it again.
        intersection = convex_->intersect(a, b, values ? &settings : nullptr, known);
        if (intersection) {
            convexMeshes_.push_back(
                {intersection, intersection->vertices, intersection->sides, intersection->nv, intersection->ns});
        } else {
            // The job is a member, so the catch block and the destructor can remove it; it runs to
            // its end here, so one step() covers the whole pair.
            job = StartMeshIntersection(a, b, &intersection, values ? &settings : nullptr);
            while (!job->step()) {
            }
            delete job;
            job = nullptr;
        }
        delivered = 0;
    } catch (...) {
        error_printf("Critical Error in model building.\n");
        ReportCaught(std::current_exception());
        // The first body's mesh stands for the intersection; the job and
        // its partial result go.
        delete job;
        job = nullptr;
        DeleteFaceMesh(intersection);
        intersection = first->takeMesh();
        delivered = 0;
    }
}

void CONTOUR_MODEL_BUILDER::store()
{
    RaiseEvent(EVENT_MODEL_PAIR_DONE, nullptr);
    delete first;
    delete second;
    first = second = nullptr;
    auto* body = new BODY_OBJECT(intersection);
    // The new body owns the mesh; result merely borrows it, and intersection is cleared so that
    // the destructor does not free it a second time.
    setResult(intersection, false);
    intersection = nullptr;
    char name[32] = "Intersect ";
    const size_t prefix = std::strlen(name);
    *std::to_chars(name + prefix, name + sizeof name - 1, ++gIntersectCounter).ptr = '\0';
    body->setName(name);
    const int32_t entry = stepIndex < static_cast<int>(plan.size()) ? plan[static_cast<size_t>(stepIndex)] : 0xFFFF;
    // Only the builder holds its bodies: they wait without a link.
    queue.insertHeld(body, entry & 0xFFFF);
    state = 3;
}

void CONTOUR_MODEL_BUILDER::deliverModel()
{
    if (messageKey) {  // no listener: no wait for the main loop
        char text[32];
        std::snprintf(text, sizeof text, "Make model %i", stepIndex + 2);
        SendMainThreadMessage(messageKey, text);
    }
    const int32_t entry = stepIndex < static_cast<int>(plan.size()) ? plan[static_cast<size_t>(stepIndex)] : 0x10000;
    // Delivers in a flagged round or when the queue is empty. delivered stops the closing round,
    // whose result is the mesh of the round before, from handing out the same model again.
    if (result && ((entry & 0x10000) || queue.count() == 0)) {
        if (deliver && !delivered) {
            if (POLYHEDRON* model = FaceMeshToPolyhedron(result)) {
                // A nonzero answer takes over the model; otherwise it is deleted here and still
                // counts as delivered.
                if (!deliver(deliverContext, model, modelIndex))
                    delete model;
                delivered = 1;
            }
        }
        ++modelIndex;
    }
    ++stepIndex;
    state = queue.count() == 0 ? 4 : 1;
}
