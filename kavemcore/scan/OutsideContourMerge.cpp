/*
 * Packs contours, model edges and face groups into the numbered slots of a VALUE_ARRAY, calls an
 * entry of an outside library with it and takes the results through a callback object in slot 7.
 * BindEntry finds the entry and CallEntry runs it under a fault guard; after one processor fault
 * no further binding succeeds. The sinks check what the library sends before storing it. The
 * caller's list or model is swapped with the result only after success, so a failure leaves it as
 * it was.
 */
#include "scan/OutsideContourMerge.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/Body.h"
#include "Geometry/base/Face.h"
#include "Geometry/ValueArray.h"
#include "Geometry/numeric/fits/SpaceFits.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourExchange.h"
#include "scan/ContourMarks.h"
#include "scan/ReconSets.h"
#include "scan/defects/DefectAnalyser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Callback objects ------------------------------------------------------------

MERGE_CONTOURS_SINK::MERGE_CONTOURS_SINK(const CONTOUR_RECORD* sources, int count)
        : sources_(sources), count_(sources ? std::max(count, 0) : 0), result_(new CONTOUR_LIST)
{
}

MERGE_CONTOURS_SINK::~MERGE_CONTOURS_SINK() = default;

void MERGE_CONTOURS_SINK::addMergedContour(double angle, int count, const double* points, int a, int b)
{
    // a and b index the source records the contour was merged from. If either is out of range the
    // whole contour is dropped, since its attributes could not be formed.
    if (a < 0 || a >= count_ || b < 0 || b >= count_)
        return;
    const CONTOUR_RECORD& first = sources_[a];
    const CONTOUR_RECORD& second = sources_[b];
    // Attribute 0 is the union of both sources' bits; then come both attributes 2 and both
    // attributes 1. Sources {1, 5, 7} and {2, 6, 8} give {3, 7, 8, 5, 6}.
    const int attributes[5] = {first.attributes[0] | second.attributes[0], first.attributes[2], second.attributes[2],
                               first.attributes[1], second.attributes[1]};
    // An unusable point array empties the contour but still records it with its angle and
    // attributes.
    if (!points || count < 0 || count > 65535)
        count = 0;
    // count is in points, so points must hold 2 * count doubles.
    result_->records.addNew()->set(angle, count, reinterpret_cast<const DEVORU2*>(points), attributes);
}

void MERGE_CONTOURS_SINK::idle() {}

struct EDGE_REDUCTION_SINK::PLANES {
    std::vector<double> values;  // four per plane
};

EDGE_REDUCTION_SINK::EDGE_REDUCTION_SINK() : faces_(new FACE_SET), planes_(new PLANES) {}

// Stays below the definition of PLANES, where that type is complete.
EDGE_REDUCTION_SINK::~EDGE_REDUCTION_SINK() = default;

void EDGE_REDUCTION_SINK::addSegment(const void* record)
{
    if (!record)
        return;
    double v[4];
    // The four doubles are copied out, so the record need not outlive the call.
    std::memcpy(v, record, sizeof v);
    planes_->values.insert(planes_->values.end(), v, v + 4);
}

int EDGE_REDUCTION_SINK::planeCount() const { return static_cast<int>(planes_->values.size() / 4); }

const double* EDGE_REDUCTION_SINK::plane(int i) const
{
    // The pointer leads into the vector's storage and may dangle after the next addSegment. Plane
    // 2 starts at value 8.
    return i >= 0 && i < planeCount() ? planes_->values.data() + 4 * i : nullptr;
}

// Code 1 counts a merge as done or failed; code 0 delivers a mesh, which replaces the stored
// faces. The mesh is checked in full before faces_ is touched, so a refused one leaves the earlier
// faces in place. Other codes and null objects are ignored.
void EDGE_REDUCTION_SINK::notify(int code, const void* object)
{
    if (code == 1 && object) {
        ++(static_cast<const EXCHANGE_MERGE_REPORT*>(object)->done ? done : failed);
        return;
    }
    if (code != 0 || !object)
        return;
    const EXCHANGE_MESH& mesh = *static_cast<const EXCHANGE_MESH*>(object);
    if (mesh.pointCount < 0 || mesh.faceCount < 0 || mesh.pointCount > 65535 || mesh.faceCount > 65535 ||
        (mesh.pointCount && !mesh.points) || (mesh.faceCount && (!mesh.faceSizes || !mesh.indices)))
        return;
    // Needs 64 bits: 65535 faces of 65535 corners come to 4294836225 indices, beyond a 32-bit int.
    int64_t total = 0;
    for (int f = 0; f < mesh.faceCount; ++f) {
        if (mesh.faceSizes[f] < 3 || mesh.faceSizes[f] > 65535)
            return;
        total += mesh.faceSizes[f];
    }
    for (int64_t k = 0; k < total; ++k)
        if (mesh.indices[k] < 0 || mesh.indices[k] >= mesh.pointCount)
            return;
    FACE_SET& set = *faces_;
    set.points.resize(mesh.pointCount);
    for (int i = 0; i < mesh.pointCount; ++i)
        set.points.data[i] = DEVORU(mesh.points[3 * i], mesh.points[3 * i + 1], mesh.points[3 * i + 2]);
    set.faces.resize(mesh.faceCount);
    // The indices of the faces lie one after another without gaps; ring moves on by the size of
    // each face.
    const int32_t* ring = mesh.indices;
    for (int f = 0; f < mesh.faceCount; ++f) {
        FACE& face = set.faces.data[f];
        const int c = mesh.faceSizes[f];
        face.setCount(c);
        for (int j = 0; j < c; ++j)
            face.indices.data[j] = ring[j];
        // The first index is repeated after the last, so the edge from corner i to i + 1 can be
        // read without wrapping: 4, 7, 9 is stored as 4, 7, 9, 4.
        face.indices.data[c] = ring[0];
        ring += c;
    }
    set.computePlanes().linkNeighbours();
}

// ---- Binding -------------------------------------------------------------------------

namespace {

using EXCHANGE_ENTRY = unsigned char (*)(VALUE_ARRAY*);

// A processor fault inside the library stops its use for the run.
bool gLibraryFaulted = false;

// Gives null, with a message, when the library has faulted before, does not load or lacks the
// entry. Callers take null as failure and leave their output alone.
EXCHANGE_ENTRY BindEntry(const char* name)
{
    if (gLibraryFaulted) {
        message_printf("Not link ezor.so\n");
        return nullptr;
    }
    DllModule* module = LoadModule("ezor.dll");
    if (!module) {
        message_printf("Not link ezor.so\n");
        return nullptr;
    }
    auto entry = reinterpret_cast<EXCHANGE_ENTRY>(GetModuleProc(module, name));
    KeepModuleLoaded(module);
    if (!entry)
        message_printf("Not get '%s' in ezor.so\n", name);
    return entry;
}

// The entry's answer under the fault guard; false, with a message, when it
// throws or faults.
bool CallEntry(EXCHANGE_ENTRY entry, VALUE_ARRAY& block)
{
    unsigned char answer = 0;
    try {
        CallGuarded([&] { answer = entry(&block); });
    } catch (const _ErrorState& e) {
        // A processor fault alone bars later calls; after another exception the library may be
        // tried again.
        if (e.code == ERROR_PROCESSOR_FAULT)
            gLibraryFaulted = true;
        message_printf("error in ezor.so\n");
        return false;
    } catch (...) {
        message_printf("error in ezor.so\n");
        return false;
    }
    return answer != 0;
}

// Slots 0 to 3: the count, the angles, the point counts and the point
// arrays of n contours.
struct CONTOUR_SLOTS {
    std::vector<double> angles;
    std::vector<unsigned> counts;
    std::vector<const void*> points;
    // Call it after the last add: slot 0 takes the size of the moment, and a later add may move
    // the storage the other slots were given.
    void fill(VALUE_ARRAY& block)
    {
        block.setUInt(0, static_cast<unsigned>(angles.size()));
        block.setDoublePtr(1, angles.data());
        block.setUIntPtr(2, counts.data());
        block.setData(3, points.data());
    }
    void add(double angle, int n, const DEVORU2* p)
    {
        angles.push_back(angle);
        // A contour without usable points keeps its place with count 0, so positions still match
        // the caller's records.
        counts.push_back(static_cast<unsigned>(n > 0 && p ? n : 0));
        points.push_back(n > 0 ? p : nullptr);
    }
};

}  // namespace

bool MergeContoursOutside(const CONTOUR_RECORD* sources, int n, CONTOUR_LIST& list)
{
    const EXCHANGE_ENTRY entry = BindEntry("merge_contours");
    if (!entry)
        return false;
    n = sources ? std::max(n, 0) : 0;
    CONTOUR_SLOTS slots;
    for (int i = 0; i < n; ++i)
        slots.add(sources[i].angle, sources[i].points.count, sources[i].points.data);
    VALUE_ARRAY block(1024);
    slots.fill(block);
    // The sink gets the same sources and n as the slots, so the indices the library reports are
    // checked against the range it was given.
    MERGE_CONTOURS_SINK sink(sources, n);
    block.setObject(7, &sink);
    if (!CallEntry(entry, block))
        return false;
    // Exchanges the arrays instead of copying records; the former ones go to the sink's result.
    std::swap(list.records, sink.result().records);
    return true;
}

// ---- Groups of coplanar faces ----------------------------------------------------

namespace {

// An empty faces vector marks a group that was absorbed by an earlier one. cost is the area of the
// two starting faces and is not updated when the group grows.
struct FACE_GROUP {
    std::vector<int> faces;
    PLANE plane;
    double cost;
};

// The plane fitted to the vertices of the faces (shared ones counted each
// time) and its thickness, the plane's own level included.
bool FitFaces(const FACE_SET& set, const std::vector<int>& faces, PLANE& plane, double& thickness)
{
    std::vector<DEVORU> points;
    for (int f : faces) {
        const FACE& face = set.faces.data[f];
        for (int i = 0; i < face.count; ++i)
            points.push_back(set.points.data[face.ring()[i]]);
    }
    const PLANE_RESULT fit = PrincipalPlaneOfPoints(points.data(), static_cast<int>(points.size()));
    if (!fit.valid)
        return false;
    plane = fit.plane;
    // The plane's own level is -d along its normal, and the range starts there. With d -2 and
    // points at 2.01 and 2.02 the thickness is 0.02, not 0.01, so an offset of all points to one
    // side counts too.
    double lo = -plane.d, hi = -plane.d;
    for (const DEVORU& p : points) {
        const double v = plane.normal | p;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    thickness = hi - lo;
    return true;
}

// Negating normal and d together leaves the same plane with its other side in front. This keeps a
// fitted plane, whose sign is arbitrary, turned the way of the face or group it came from.
void TurnToward(PLANE& plane, const DEVORU& normal)
{
    if ((plane.normal | normal) <= 0)
        plane = PLANE(-plane.normal, -plane.d);
}

// Run before the indices are used, because FitFaces and the area calls read vertices without
// checking.
bool FacesValid(const FACE_SET& set)
{
    for (int f = 0; f < set.faces.count; ++f) {
        const FACE& face = set.faces.data[f];
        if (face.count > 0 && !face.indices.data)
            return false;
        for (int i = 0; i < face.count; ++i)
            if (face.ring()[i] < 0 || face.ring()[i] >= set.points.count)
                return false;
    }
    return true;
}

}  // namespace

void FindMergeableFacetGroups(const FACE_SET& set, double tolerance, double cosine, std::vector<MERGE_GROUP>& groups)
{
    groups.clear();
    const int m = set.faces.count;
    if (m <= 4 || !FacesValid(set))
        return;
    std::vector<FACE_GROUP> found;
    for (int t = 0; t < m; ++t) {
        const FACE& face = set.faces.data[t];
        for (int i = 0; i < face.count; ++i) {
            const int o = face.neighbours()[i];
            // Takes a pair from its lower face, so the two sides of an edge do not both report it,
            // and passes over edges without a neighbour.
            if (o <= t || o >= m)
                continue;
            const DEVORU& nt = face.plane.normal;
            // A cosine of 0.99 lets through normals up to about 8.1 degrees apart.
            if ((set.faces.data[o].plane.normal | nt) < cosine)
                continue;
            FACE_GROUP g{{t, o}, PLANE(DEVORU(0, 0, 0), 0), 0};
            double thickness = 0;
            if (!FitFaces(set, g.faces, g.plane, thickness) || thickness > tolerance)
                continue;
            TurnToward(g.plane, nt);
            g.cost = face.area(set.points.data) + set.faces.data[o].area(set.points.data);
            found.push_back(std::move(g));
        }
    }
    // Larger pairs come first and so absorb smaller ones. The stable sort keeps pairs of equal
    // area in the order found, which makes the result repeatable.
    std::stable_sort(found.begin(), found.end(),
                     [](const FACE_GROUP& a, const FACE_GROUP& b) { return a.cost > b.cost; });
    for (size_t w = 0; w < found.size(); ++w) {
        FACE_GROUP& W = found[w];
        // Grows W by later pairs that share one face with it. From {1,2}, {2,3}, {3,4} the first
        // becomes {1,2,3} and then {1,2,3,4} if both fits hold. If 3 does not fit, {2,3} is
        // dropped, and {3,4} shares nothing with W and stays a group of its own.
        for (size_t k = w + 1; k < found.size() && !W.faces.empty(); ++k) {
            std::vector<int>& O = found[k].faces;
            if (O.empty())
                continue;
            for (size_t j = 0; j < O.size();)
                if (std::find(W.faces.begin(), W.faces.end(), O[j]) != W.faces.end()) {
                    // The last face fills the gap and j stays, so the moved face is tested as
                    // well.
                    O[j] = O.back();
                    O.pop_back();
                } else {
                    ++j;
                }
            // Two left means no shared face, and the pair is kept for later groups; none left
            // means W already holds both.
            if (O.size() != 1)
                continue;
            std::vector<int> grown = W.faces;
            grown.push_back(O[0]);
            PLANE plane;
            double thickness = 0;
            // The plane is fitted anew to the whole group, so small deviations cannot add up over
            // many faces. The limit is strict here, while a starting pair may equal it.
            if (FitFaces(set, grown, plane, thickness) && thickness < tolerance) {
                TurnToward(plane, W.plane.normal);
                W.faces.swap(grown);
                W.plane = plane;
            }
            // The pair is used up whether or not its face was accepted.
            O.clear();
        }
    }
    for (FACE_GROUP& g : found)
        if (!g.faces.empty())
            groups.push_back({std::move(g.faces), g.plane});
}

// ---- Edge reduction ----------------------------------------------------------------

bool ReduceModelEdges(const CONTOUR_LIST& contours, BODY& model, double tolerance, double cosine)
{
    const EXCHANGE_ENTRY entry = BindEntry("edge_reduction");
    if (!entry)
        return false;
    CONTOUR_SLOTS slots;
    // Sized before the loop and kept until the call is over, because the slots point into these
    // vectors.
    std::vector<std::vector<DEVORU2>> corners(contours.records.count);
    for (uint32_t i = 0; i < contours.records.count; ++i) {
        const CONTOUR_RECORD& r = contours.records.data[i];
        const int n = r.points.count;
        std::vector<double> values(static_cast<size_t>(std::max(n, 0)), 1.0);
        GROWABLE_ARRAY<MARKED_RANGE> ranges;
        if (n > 0)
            markPolylineBreaks(n, r.points.data, values.data(), ranges, false);
        segmentCorners(r.points.data, values.data(), n, corners[i]);
        slots.add(r.angle, static_cast<int>(corners[i].size()), corners[i].data());
    }
    VALUE_ARRAY block(1024);
    slots.fill(block);
    FACE_SET faces;
    MakeFacesFromBody(model, faces);
    std::vector<int32_t> edges;
    for (int f = 0; f < faces.faces.count; ++f) {
        const FACE& face = faces.faces.data[f];
        for (int i = 0; i < face.count; ++i) {
            const int o = face.neighbours()[i];
            // A shared edge is written once, from its lower face: one between faces 2 and 5 is
            // stored at f 2 and skipped at f 5. An edge with no neighbour is written with its
            // negative o. An entry is start vertex, end vertex, face, neighbour.
            if (o < 0 || o > f)
                edges.insert(edges.end(), {face.ring()[i], face.ring()[i + 1], f, o});
        }
    }
    const EXCHANGE_EDGE_LIST edgeList{static_cast<int32_t>(edges.size() / 4), 0, edges.data()};
    block.setData(8, &edgeList);
    std::vector<MERGE_GROUP> groups;
    FindMergeableFacetGroups(faces, tolerance, cosine, groups);
    std::vector<unsigned> list;
    for (const MERGE_GROUP& g : groups) {
        list.insert(list.end(), g.faces.begin(), g.faces.end());
        // The face count closes each group, as it cannot be a face index. With 10 faces, {1,2,3}
        // and {6,7} become 1 2 3 10 6 7 10, and slot 13 holds 7.
        list.push_back(static_cast<unsigned>(faces.faces.count));
    }
    block.setUInt(13, static_cast<unsigned>(list.size()));
    block.setUIntPtr(14, list.data());
    EDGE_REDUCTION_SINK sink;
    block.setObject(7, &sink);
    message_printf("%g %g %d\n", tolerance, std::acos(cosine) * 57.295780490442965, static_cast<int>(groups.size()));
    if (!CallEntry(entry, block))
        return false;
    message_printf("%d merger(s) is ok from %d\n", sink.done, sink.done + sink.failed);
    // A closed body needs at least 4 faces. Success without an accepted mesh ends here too.
    if (sink.faces().faces.count <= 3)
        return false;
    // Built aside, so model keeps its old shape if no sides result.
    BODY rebuilt;
    MakeBodyFromFaces(sink.faces(), rebuilt);
    if (!rebuilt.sides.fPtr)
        return false;
    model.swap(rebuilt);
    return true;
}
