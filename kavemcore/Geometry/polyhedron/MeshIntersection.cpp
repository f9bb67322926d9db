#include "Geometry/polyhedron/MeshIntersection.h"

#include "Geometry/numeric/DoubleLanes.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include "Geometry/polyhedron/PlaneRegions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using Face = MESH_INTERSECTION_TASK::Face;

constexpr double kTolerance = 1e-9;
constexpr size_t kMeshIntersectionMaxVertices = 65535;

bool Coincide(const DEVORU2& a, const DEVORU2& b)
{
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance;
}

bool SamePlane(const PLANE& a, const PLANE& b)
{
    return std::fabs(a.normal.x - b.normal.x) < kTolerance && std::fabs(a.normal.y - b.normal.y) < kTolerance &&
           std::fabs(a.normal.z - b.normal.z) < kTolerance && std::fabs(a.d - b.d) < kTolerance;
}

// The faces of a list by their normals' x, to find an equal plane among
// them; the list may grow behind the faces it was made of.
class FacePlaneLookup {
public:
    explicit FacePlaneLookup(const std::vector<Face>& faces) : faces_(faces), order_(faces.size())
    {
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = i;
        std::sort(order_.begin(), order_.end(),
                  [&](size_t i, size_t j) { return faces[i].plane.normal.x < faces[j].plane.normal.x; });
    }
    bool has(const PLANE& plane) const
    {
        auto k = std::lower_bound(order_.begin(), order_.end(), plane.normal.x - kTolerance,
                                  [&](size_t i, double x) { return faces_[i].plane.normal.x <= x; });
        for (; k != order_.end() && faces_[*k].plane.normal.x < plane.normal.x + kTolerance; ++k)
            if (SamePlane(faces_[*k].plane, plane))
                return true;
        return false;
    }

private:
    const std::vector<Face>& faces_;
    std::vector<size_t> order_;
};

struct Segment {
    DEVORU2 a, b;
};

// The smoothing values of the finish: ids 2, 1, 10 and 11, 0 when
// unanswered.
void ReadSmoothing(MESH_TASK_SETTINGS& settings, double smoothing[4])
{
    const int ids[4] = {2, 1, 10, 11};
    for (int k = 0; k < 4; ++k)
        if (settings.getValue(ids[k], 4, &smoothing[k]) != 0)
            smoothing[k] = 0;
}

// Closed chains of segments joined head to tail; open chains are dropped.
// Of several segments starting where a chain ends, the first listed goes on.
// Starts are found through a grid of cells far wider than the tolerance.
std::vector<PlaneLoop> ChainSegments(const std::vector<Segment>& segments)
{
    constexpr double kChainCell = 1e-6;
    auto cell = [](double v) { return static_cast<int64_t>(std::floor(v / kChainCell)); };
    auto key = [](int64_t cx, int64_t cy) {
        return (static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(cy);
    };
    std::unordered_multimap<uint64_t, size_t> starts;
    starts.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        starts.emplace(key(cell(segments[i].a.x), cell(segments[i].a.y)), i);
    std::vector<bool> used(segments.size(), false);
    auto following = [&](const DEVORU2& end) {
        size_t next = segments.size();
        const int64_t cx = cell(end.x), cy = cell(end.y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto [from, to] = starts.equal_range(key(x, y));
                for (auto k = from; k != to; ++k)
                    if (!used[k->second] && k->second < next && Coincide(segments[k->second].a, end))
                        next = k->second;
            }
        return next;
    };
    std::vector<PlaneLoop> chains;
    for (size_t first = 0; first < segments.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        PlaneLoop chain{segments[first].a};
        const DEVORU2 start = segments[first].a;
        DEVORU2 end = segments[first].b;
        bool closed = false;
        for (;;) {
            if (Coincide(end, start)) {
                closed = chain.size() >= 3;
                break;
            }
            const size_t next = following(end);
            if (next == segments.size())
                break;
            used[next] = true;
            chain.push_back(segments[next].a);
            end = segments[next].b;
        }
        if (closed)
            chains.push_back(std::move(chain));
    }
    return chains;
}

// The loops lifted back onto the plane as faces.
void CollectFaces(const std::vector<PlaneLoop>& loops, const PLANE& plane, std::vector<Face>& out)
{
    PLANE_LIFT lift;
    lift.set(plane);
    for (const PlaneLoop& loop : loops) {
        Face face{{}, plane};
        for (const DEVORU2& p : loop)
            face.points.push_back(lift(p));
        out.push_back(std::move(face));
    }
}

// The side's loop in its projection frame; empty when damaged.
PlaneLoop MeshSideLoop2D(const FaceMesh& mesh, const POLY_SIDE& side)
{
    PlaneLoop loop(static_cast<size_t>(SideLoopVertexCount(side, mesh.nv)));
    SideLoop2D(mesh.vertices, mesh.nv, side, loop.data());
    return loop;
}

// The loop without repeated indices: a stretch between two occurrences of
// one index is cut out (kept aside when it has more than two entries); a
// loop left with fewer than two entries gives way to the last one kept
// aside.
std::vector<int> CutRepeats(std::vector<int> loop)
{
    std::vector<std::vector<int>> aside;
    for (;;) {
        bool cut = true;
        while (cut) {
            cut = false;
            for (size_t i = 0; i < loop.size() && !cut; ++i) {
                for (size_t j = i + 1; j < loop.size() && !cut; ++j) {
                    if (loop[j] != loop[i])
                        continue;
                    if (j - i > 2)
                        aside.emplace_back(loop.begin() + static_cast<std::ptrdiff_t>(i),
                                           loop.begin() + static_cast<std::ptrdiff_t>(j));
                    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i),
                               loop.begin() + static_cast<std::ptrdiff_t>(j));
                    cut = true;
                }
            }
        }
        if (loop.size() >= 2 || aside.empty())
            return loop;
        loop = std::move(aside.back());
        aside.pop_back();
    }
}

}  // namespace

MESH_INTERSECTION_TASK::MESH_INTERSECTION_TASK(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings)
    : result(MakeEmptyFaceMesh()), walkedMesh_(&b), otherMesh_(&a), settings_(settings)
{
    vertexDistances_.resize(static_cast<size_t>(std::max(a.nv, b.nv)));
    sideMarks_.resize(static_cast<size_t>(std::max(a.ns, b.ns)));
}

MESH_INTERSECTION_TASK::~MESH_INTERSECTION_TASK() = default;

int MESH_INTERSECTION_TASK::step()
{
    if (walkedMesh_->ns <= 0 || otherMesh_->ns <= 0)
        return 1;
    switch (state) {
    case 1:
    case 3:
        clipSide();
        return 0;
    case 2:
        sideIndex = 0;
        faces_.swap(firstPassFaces_);
        std::swap(walkedMesh_, otherMesh_);
        state = 3;
        return 0;
    case 4:
        mergeFaces();
        return 0;
    case 5: {
        sideCapacity_ = static_cast<int>(faces_.size());
        result->release();
        result->sides = new POLY_SIDE[static_cast<size_t>(sideCapacity_)]();
        edges_ = std::make_unique<OPEN_EDGE_TABLE>(0);
        sideIndex = 0;
        state = 6;
        return 0;
    }
    case 6:
        if (nextFace_ >= faces_.size())
            state = 7;
        else
            emitFace();
        return 0;
    case 7:
        result->nv = static_cast<int>(poolSize_);
        result->vertices = result->nv ? new DEVORU[static_cast<size_t>(result->nv)] : nullptr;
        for (const std::vector<PoolVertex>& bucket : pool_)
            for (const PoolVertex& v : bucket)
                result->vertices[v.index] = v.point;
        state = 8;
        return 0;
    case 8: {
        double smoothing[4] = {0, 0, 0, 0};
        if (settings_)
            ReadSmoothing(*settings_, smoothing);
        // A result past the 16-bit counts is not kept.
        if (!PairSideEdges(*result, *edges_, result->ns, settings_ ? smoothing : nullptr))
            result->release();
        return 1;
    }
    case 9:
        return 1;
    default:
        return 0;
    }
}

void MESH_INTERSECTION_TASK::clipSide()
{
    const FaceMesh& walked = *walkedMesh_;
    const FaceMesh& other = *otherMesh_;
    const POLY_SIDE& side = walked.sides[sideIndex];
    if (side.loop && side.loop[0] != side.loop[1]) {
        const PLANE& plane = side.plane;
        const PLANE_PROJECTION project = SelectPlaneProjection(plane.normal);
        for (int v = 0; v < other.nv; ++v)
            vertexDistances_[static_cast<size_t>(v)] = (plane.normal | other.vertices[v]) + plane.d;
        for (int i = 0; i < other.nb; ++i) {
            const POLY_BONE& bone = other.bones[i];
            if (bone.first >= other.nv || bone.second >= other.nv || bone.firstSide >= other.ns ||
                bone.secondSide >= other.ns)
                continue;
            const double d0 = vertexDistances_[bone.first], d1 = vertexDistances_[bone.second];
            if ((d0 > kTolerance && d1 > kTolerance) || (d0 < -kTolerance && d1 < -kTolerance))
                continue;
            sideMarks_[bone.firstSide] = 1;
            sideMarks_[bone.secondSide] = 1;
        }
        // The section of the other mesh by the plane, as directed segments:
        // along normal x side normal, the solid on their left.
        std::vector<Segment> segments;
        for (int s = other.ns - 1; s >= 0; --s) {
            const POLY_SIDE& cut = other.sides[s];
            if (!sideMarks_[static_cast<size_t>(s)])
                continue;
            sideMarks_[static_cast<size_t>(s)] = 0;
            if (!cut.loop)
                continue;
            const DEVORU along = plane.normal & cut.plane.normal;
            if (std::fmax(std::fabs(along.x), std::fmax(std::fabs(along.y), std::fabs(along.z))) < kTolerance)
                continue;
            std::vector<DEVORU2> points;
            const int n = SideLoopLength(cut.loop) - 1;
            for (int k = 0; k < n; ++k) {
                const int u = cut.loop[k], w = cut.loop[k + 1];
                const double du = vertexDistances_[static_cast<size_t>(u)];
                const double dw = vertexDistances_[static_cast<size_t>(w)];
                const bool uOn = std::fabs(du) <= kTolerance, wOn = std::fabs(dw) <= kTolerance;
                if ((du > kTolerance && dw < -kTolerance) || (du < -kTolerance && dw > kTolerance))
                    points.push_back(project(other.vertices[u] + (other.vertices[w] - other.vertices[u]) * (du / (du - dw))));
                else if (uOn && !wOn && dw < du)
                    points.push_back(project(other.vertices[u]));
                else if (wOn && !uOn && du < dw)
                    points.push_back(project(other.vertices[w]));
            }
            const DEVORU2 direction = project(along);
            std::stable_sort(points.begin(), points.end(), [&](const DEVORU2& a, const DEVORU2& b) {
                return (a | direction) < (b | direction);
            });
            for (size_t k = 0; k + 1 < points.size(); k += 2)
                if (!Coincide(points[k], points[k + 1]))
                    segments.push_back({points[k], points[k + 1]});
        }
        const std::vector<PlaneLoop> chains = ChainSegments(segments);
        if (!chains.empty())
            CollectFaces(IntersectRegions2D({MeshSideLoop2D(walked, side)}, chains), plane, faces_);
    }
    if (++sideIndex >= walked.ns)
        ++state;
}

void MESH_INTERSECTION_TASK::mergeFaces()
{
    if (faces_.empty() && firstPassFaces_.empty()) {
        state = 9;
        return;
    }
    std::vector<Face> output, matched;
    const FacePlaneLookup firstPass(firstPassFaces_);
    for (Face& f : faces_)
        (firstPass.has(f.plane) ? matched : output).push_back(std::move(f));
    if (matched.empty()) {
        for (Face& f : firstPassFaces_)
            output.push_back(std::move(f));
    } else {
        // The first-pass faces that join go after the matched ones, which
        // alone are looked up.
        const FacePlaneLookup matchedPlanes(matched);
        for (Face& f : firstPassFaces_)
            (matchedPlanes.has(f.plane) ? matched : output).push_back(std::move(f));
        // Faces of one plane are united.
        while (!matched.empty()) {
            const PLANE plane = matched.front().plane;
            const PLANE_PROJECTION project = SelectPlaneProjection(plane.normal);
            std::vector<PlaneLoop> loops;
            std::vector<Face> rest;
            for (Face& f : matched) {
                if (!SamePlane(f.plane, plane)) {
                    rest.push_back(std::move(f));
                    continue;
                }
                PlaneLoop loop;
                for (const DEVORU& p : f.points)
                    loop.push_back(project(p));
                loops.push_back(std::move(loop));
            }
            CollectFaces(UniteRegions2D(loops), plane, output);
            matched.swap(rest);
        }
    }
    faces_.swap(output);
    firstPassFaces_.clear();
    state = 5;
}

int MESH_INTERSECTION_TASK::findOrAddVertex(const DEVORU& p)
{
    auto byX = [](const PoolVertex& v, double x) { return v.point.x < x; };
    for (const std::vector<PoolVertex>& bucket : pool_) {
        if (bucket.back().point.x <= p.x - kTolerance)
            continue;
        if (bucket.front().point.x >= p.x + kTolerance)
            break;
        for (auto i = std::upper_bound(bucket.begin(), bucket.end(), p.x - kTolerance,
                                       [](double x, const PoolVertex& v) { return x < v.point.x; });
             i != bucket.end() && i->point.x < p.x + kTolerance; ++i)
            if (std::fabs(i->point.y - p.y) < kTolerance && std::fabs(i->point.z - p.z) < kTolerance)
                return i->index;
    }
    const int index = static_cast<int>(poolSize_++);
    if (pool_.empty()) {
        pool_.push_back({{p, index}});
        return index;
    }
    size_t b = 0;
    while (b + 1 < pool_.size() && pool_[b].back().point.x < p.x)
        ++b;
    std::vector<PoolVertex>& bucket = pool_[b];
    bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), p.x, byX), {p, index});
    if (bucket.size() > pool_.size()) {
        const auto half = static_cast<std::ptrdiff_t>(bucket.size() / 2);
        std::vector<PoolVertex> front(bucket.begin(), bucket.begin() + half);
        bucket.erase(bucket.begin(), bucket.begin() + half);
        pool_.insert(pool_.begin() + static_cast<std::ptrdiff_t>(b), std::move(front));
    }
    return index;
}

void MESH_INTERSECTION_TASK::emitFace()
{
    const Face face = std::move(faces_[nextFace_++]);
    faces_[nextFace_ - 1].points = {};
    const int facesLeft = static_cast<int>(faces_.size() - nextFace_);
    std::vector<int> loop;
    for (const DEVORU& p : face.points)
        loop.push_back(findOrAddVertex(p));
    if (poolSize_ > kMeshIntersectionMaxVertices) {
        // Loops of 16-bit indexes cannot name these vertices: no result.
        error_printf("Model contains %d verts %d bones %d sides ( max is 65535 )\n", static_cast<int>(poolSize_), 0,
                     sideIndex + facesLeft + 1);
        faces_.clear();
        nextFace_ = 0;
        pool_.clear();
        poolSize_ = 0;
        result->release();
        state = 9;
        return;
    }
    loop = CutRepeats(std::move(loop));

    if (sideIndex >= sideCapacity_) {
        const int capacity = sideCapacity_ + facesLeft + 1;
        auto* sides = new POLY_SIDE[static_cast<size_t>(capacity)]();
        std::copy(result->sides, result->sides + sideIndex, sides);
        delete[] result->sides;
        result->sides = sides;
        sideCapacity_ = capacity;
    }
    POLY_SIDE& side = result->sides[sideIndex];
    side.plane = face.plane;
    if (loop.size() >= 2) {
        side.loop = new uint16_t[loop.size() + 1];
        for (size_t k = 0; k < loop.size(); ++k)
            side.loop[k] = static_cast<uint16_t>(loop[k]);
        side.loop[loop.size()] = side.loop[0];
    }
    result->ns = ++sideIndex;
    PairSideEdges(*result, *edges_, sideIndex - 1);
}

MESH_INTERSECTION_TASK* StartMeshIntersection(const FaceMesh& a, const FaceMesh& b, FaceMesh** result,
                                              MESH_TASK_SETTINGS* settings)
{
    auto* task = new MESH_INTERSECTION_TASK(a, b, settings);
    if (result)
        *result = task->result;
    return task;
}

void IntersectFaceMeshes(const FaceMesh& a, const FaceMesh& b, FaceMesh& out)
{
    MESH_INTERSECTION_TASK task(a, b);
    while (task.step() != 1) {
    }
    out.release();
    std::swap(out.nv, task.result->nv);
    std::swap(out.nb, task.result->nb);
    std::swap(out.ns, task.result->ns);
    std::swap(out.vertices, task.result->vertices);
    std::swap(out.bones, task.result->bones);
    std::swap(out.sides, task.result->sides);
    DeleteFaceMesh(task.result);
}

BODY* IntersectBodies(BODY& a, BODY& b)
{
    FaceMesh meshA, meshB, common;
    meshA.initFromBody(a);
    meshB.initFromBody(b);
    IntersectFaceMeshes(meshA, meshB, common);
    auto* body = new BODY;
    FaceMeshToBody(common, *body);
    return body;
}

bool MeshesIntersect(const FaceMesh& a, const FaceMesh& b)
{
    if (a.ns <= 0 || b.ns <= 0)
        return false;
    MESH_INTERSECTION_TASK task(a, b);
    while (task.state <= 3)
        task.step();
    task.step();  // the merge: 9 when no face was found
    const bool found = task.state != 9;
    DeleteFaceMesh(task.result);
    return found;
}

// ---- Convex meshes -----------------------------------------------------------

namespace {

// A corner nearer than this to the plane of a side it is not on leaves the
// meshes to the task, whose clean-up merges what lies that close.
constexpr double kConvexClearance = 1e-6;
// The clean-up raises a triangle to its neighbours' apex within 0.001 of
// its plane; a triangle with an apex this near leaves the meshes to the
// task.
constexpr double kApexReach = 0.0011;

double PlaneValue(const PLANE& plane, const DEVORU& p) { return (plane.normal | p) + plane.d; }

// The loop edges of one mesh by their first corners: whether the mesh is
// clearly convex (as IntersectConvexMeshes says), then the sides of its
// edges, its triangles and its bones.
class CONVEX_CHECK {
public:
    bool clear(const FaceMesh& m)
    {
        const int nv = m.nv, ns = m.ns;
        if (nv < 4 || ns < 4 || nv > 65535 || ns > 65535 || !m.vertices || !m.sides)
            return false;
        double reach = 0;
        for (int i = 0; i < nv; ++i)
            reach = std::max(reach, m.vertices[i] | m.vertices[i]);
        const double onPlane = 1e-9 * (1 + std::sqrt(reach));
        corners_.assign(static_cast<size_t>(nv), Corner{});
        edges_.clear();
        lengths_.clear();
        for (int s = 0; s < ns; ++s) {
            const uint16_t* loop = m.sides[s].loop;
            const PLANE& plane = m.sides[s].plane;
            if (!loop || !(std::fabs((plane.normal | plane.normal) - 1) <= 2e-9))
                return false;
            // The corners up to the return of the first: distinct, so at
            // most nv + 1 entries are read.
            DEVORU turn(0, 0, 0);
            int n = 0;
            for (;; ++n) {
                const int a = loop[n];
                if (n > 0 && a == loop[0])
                    break;
                if (a >= nv)
                    return false;
                Corner& corner = corners_[static_cast<size_t>(a)];
                const int b = loop[n + 1];
                if (corner.stamp == s || !(std::fabs(PlaneValue(plane, m.vertices[a])) <= onPlane) || b >= nv ||
                    side(a, b) >= 0)
                    return false;
                corner.stamp = s;
                ++corner.sides;
                turn = turn + (m.vertices[a] & m.vertices[b]);
                edges_.push_back({b, s, corner.head});
                corner.head = static_cast<int>(edges_.size()) - 1;
            }
            if (n < 3 || !((turn | plane.normal) > 0))
                return false;
            lengths_.push_back(n);
        }
        int used = 0;
        for (int a = 0; a < nv; ++a) {
            const Corner& corner = corners_[static_cast<size_t>(a)];
            if (corner.sides == 0)
                continue;
            if (corner.sides < 3)
                return false;
            ++used;
            for (int e = corner.head; e >= 0; e = edges_[static_cast<size_t>(e)].next)
                if (side(edges_[static_cast<size_t>(e)].to, a) < 0)
                    return false;
        }
        if (used - static_cast<int>(edges_.size() / 2) + ns != 2)
            return false;
        // Every corner clearly behind the plane of each side it is not on:
        // the loop's corners are the only ones near the plane.
        if (used == nv)
            copyCoordinates(m);
        for (int s = 0; s < ns; ++s) {
            const PLANE& plane = m.sides[s].plane;
            if (used == nv) {
                if (nearCount(plane, m) != lengths_[static_cast<size_t>(s)])
                    return false;
                continue;
            }
            const uint16_t* loop = m.sides[s].loop;
            for (int k = 0; k < lengths_[static_cast<size_t>(s)]; ++k)
                corners_[loop[k]].stamp = s;
            for (int i = 0; i < nv; ++i) {
                const Corner& corner = corners_[static_cast<size_t>(i)];
                if (corner.sides && corner.stamp != s && !(PlaneValue(plane, m.vertices[i]) < -kConvexClearance))
                    return false;
            }
        }
        return true;
    }

    // The side whose loop runs from -> to; -1 when none does.
    int side(int from, int to) const
    {
        for (int e = corners_[static_cast<size_t>(from)].head; e >= 0; e = edges_[static_cast<size_t>(e)].next)
            if (edges_[static_cast<size_t>(e)].to == to)
                return edges_[static_cast<size_t>(e)].side;
        return -1;
    }

    // Whether the clean-up would raise a triangle of the mesh checked to
    // the apex of its neighbours' planes.
    bool raisesTriangle(const FaceMesh& m) const
    {
        for (int s = 0; s < m.ns; ++s) {
            const uint16_t* loop = m.sides[s].loop;
            if (loop[3] != loop[0])
                continue;
            const POINT_RESULT apex =
                PlanesIntersectionPoint(m.sides[side(loop[1], loop[0])].plane, m.sides[side(loop[2], loop[1])].plane,
                                        m.sides[side(loop[3], loop[2])].plane);
            if (apex.valid && !(std::fabs(PlaneValue(m.sides[s].plane, apex.point)) > kApexReach))
                return true;
        }
        return false;
    }

    // The bones of the mesh checked, from its edges.
    void makeBones(FaceMesh& m) const
    {
        delete[] m.bones;
        m.bones = nullptr;
        m.nb = static_cast<int>(edges_.size() / 2);
        m.bones = new POLY_BONE[static_cast<size_t>(m.nb)];
        int i = 0;
        for (int a = 0; a < m.nv; ++a)
            for (int e = corners_[static_cast<size_t>(a)].head; e >= 0; e = edges_[static_cast<size_t>(e)].next) {
                const Edge& edge = edges_[static_cast<size_t>(e)];
                if (edge.to > a)
                    m.bones[i++] = {static_cast<uint16_t>(a), static_cast<uint16_t>(edge.to),
                                    static_cast<uint16_t>(edge.side), static_cast<uint16_t>(side(edge.to, a))};
            }
    }

private:
    // The mesh's corners' coordinates, for nearCount.
    void copyCoordinates(const FaceMesh& m)
    {
        const size_t nv = static_cast<size_t>(m.nv);
        coordinates_.resize(3 * nv);
        for (size_t i = 0; i < nv; ++i) {
            coordinates_[i] = m.vertices[i].x;
            coordinates_[nv + i] = m.vertices[i].y;
            coordinates_[2 * nv + i] = m.vertices[i].z;
        }
    }
    // How many corners of the mesh are not clearly behind the plane, two
    // at a time from the coordinates copyCoordinates took.
    int nearCount(const PLANE& plane, const FaceMesh& m)
    {
        const size_t nv = static_cast<size_t>(m.nv);
        const double* xs = coordinates_.data();
        const double* ys = xs + nv;
        const double* zs = ys + nv;
        const DOUBLE_LANES nx = {plane.normal.x, plane.normal.x}, ny = {plane.normal.y, plane.normal.y},
                           nz = {plane.normal.z, plane.normal.z}, d = {plane.d, plane.d},
                           limit = {-kConvexClearance, -kConvexClearance};
        int near = 0;
        size_t i = 0;
        for (; i + 2 <= nv; i += 2) {
            // As PlaneValue sums, lane by lane.
            const DOUBLE_LANES v = ((nx * LoadLanes(xs + i) + ny * LoadLanes(ys + i)) + nz * LoadLanes(zs + i)) + d;
            const auto behind = v < limit;  // -1 in a lane behind
            near += 2 + static_cast<int>(behind[0] + behind[1]);
        }
        for (; i < nv; ++i)
            near += !(PlaneValue(plane, m.vertices[i]) < -kConvexClearance);
        return near;
    }

    struct Corner {
        int head = -1;   // its first edge, -1 for none
        int stamp = -1;  // the last side that named it
        int sides = 0;   // the sides it is on
    };
    struct Edge {
        int to;
        int side;
        int next;  // the next edge from the same corner, -1 ends
    };
    std::vector<Corner> corners_;
    std::vector<Edge> edges_;
    std::vector<int> lengths_;  // per side its corners
    std::vector<double> coordinates_;  // the corners' x, then y, then z
};

// A convex solid as corners and faces (loops of corner indices with their
// planes), cut plane after plane.
class CONVEX_CUT {
public:
    // Starts again from the mesh.
    void reset(const FaceMesh& m)
    {
        numbered_.resize(static_cast<size_t>(m.nv));
        numberedCount_ = 0;
        corners_.clear();
        faces_.clear();
        planes_.clear();
        remap_.assign(static_cast<size_t>(m.nv), -1);
        for (int s = 0; s < m.ns; ++s) {
            const uint16_t* loop = m.sides[s].loop;
            const int start = static_cast<int>(corners_.size());
            int k = 0;
            do
                corners_.push_back(number(loop[k], m.vertices));
            while (loop[++k] != loop[0]);
            faces_.push_back({start, k, s});
            planes_.push_back(m.sides[s].plane);
        }
        numbered_.resize(numberedCount_);
        points_.swap(numbered_);
    }

    // Keeps n | p + d <= 0 and closes the cut with a face in the plane;
    // false when no clear solid is left.
    bool cut(const PLANE& plane)
    {
        // Each point inside (1), on the plane (2) or outside (4); points
        // that no face names any more are looked at too, which is cheaper
        // than telling them apart.
        const size_t np = points_.size();
        distances_.resize(np);
        sides_.resize(np);
        bool outside = false;
        for (size_t i = 0; i < np; ++i) {
            const double d = PlaneValue(plane, points_[i]);
            distances_[i] = d;
            sides_[i] = static_cast<uint8_t>(1 + (d >= -kTolerance) + 2 * (d > kTolerance));
            outside |= d > kTolerance;
        }
        if (!outside)
            return true;
        // What the faces' corners are.
        faceSeen_.resize(faces_.size());
        int seen = 0;
        for (size_t f = 0; f < faces_.size(); ++f) {
            const int* loop = corners_.data() + faces_[f].start;
            int faceSeen = 0;
            for (int k = 0; k < faces_[f].count; ++k)
                faceSeen |= sides_[static_cast<size_t>(loop[k])];
            faceSeen_[f] = static_cast<uint8_t>(faceSeen);
            seen |= faceSeen;
        }
        if (!(seen & 4))
            return true;
        if (!(seen & 1))
            return false;
        crossHead_.assign(np, -1);
        crossings_.clear();
        capEdges_.clear();
        // The faces inside stay as they are, a face the plane crosses gets
        // a loop of its own at the end of the corners, the others go.
        size_t kept = 0;
        for (size_t f = 0; f < faces_.size(); ++f) {
            const Face face = faces_[f];
            const int n = face.count;
            const int faceSeen = faceSeen_[f];
            if (faceSeen == 1) {
                faces_[kept++] = face;
                continue;
            }
            if (!(faceSeen & 1))
                continue;  // outside, or touching the plane from outside
            const size_t first = corners_.size();
            for (int k = 0; k < n; ++k) {
                const int u = corners_[static_cast<size_t>(face.start + k)];
                const int w = corners_[static_cast<size_t>(face.start + (k + 1 < n ? k + 1 : 0))];
                const int su = sides_[static_cast<size_t>(u)], sw = sides_[static_cast<size_t>(w)];
                if (su <= 2)
                    corners_.push_back(u);
                if ((su | sw) == 5)  // one inside, the other outside
                    corners_.push_back(crossing(plane, u, w));
            }
            const size_t m = corners_.size() - first;
            if (m < 3) {
                corners_.resize(first);
                continue;
            }
            size_t onPlane = 0;
            for (size_t k = 0; k < m; ++k) {
                const int x = corners_[first + k], y = corners_[k + 1 < m ? first + k + 1 : first];
                if (sides_[static_cast<size_t>(x)] == 2) {
                    ++onPlane;
                    if (sides_[static_cast<size_t>(y)] == 2)
                        capEdges_.push_back({y, x});
                }
            }
            if (onPlane == m)
                return false;
            faces_[kept++] = {static_cast<int>(first), static_cast<int>(m), face.plane};
        }
        faces_.resize(kept);
        // The cut's face: the faces' edges in the plane run backwards.
        if (capEdges_.size() < 3)
            return false;
        capNext_.assign(points_.size(), -1);
        for (const CapEdge& e : capEdges_) {
            if (capNext_[static_cast<size_t>(e.from)] >= 0)
                return false;
            capNext_[static_cast<size_t>(e.from)] = e.to;
        }
        const size_t capFirst = corners_.size();
        const int start = capEdges_.front().from;
        size_t count = 0;
        for (int c = start; count <= capEdges_.size();) {
            corners_.push_back(c);
            ++count;
            c = capNext_[static_cast<size_t>(c)];
            if (c < 0)
                return false;
            if (c == start)
                break;
        }
        if (count != capEdges_.size())
            return false;
        faces_.push_back({static_cast<int>(capFirst), static_cast<int>(count), static_cast<int>(planes_.size())});
        planes_.push_back(plane);
        return true;
    }

    // The solid as a new mesh without bones, its corners numbered as the
    // loops meet them; null past 65535 corners or faces.
    FaceMesh* mesh()
    {
        remap_.assign(points_.size(), -1);
        numbered_.resize(points_.size());
        numberedCount_ = 0;
        for (const Face& face : faces_)
            for (int k = 0; k < face.count; ++k) {
                int& c = corners_[static_cast<size_t>(face.start + k)];
                c = number(c, points_.data());
            }
        numbered_.resize(numberedCount_);
        points_.swap(numbered_);
        const int nv = static_cast<int>(points_.size()), ns = static_cast<int>(faces_.size());
        if (nv > 65535 || ns > 65535)
            return nullptr;
        auto out = std::make_unique<FaceMesh>();
        out->vertices = new DEVORU[static_cast<size_t>(nv)];
        out->nv = nv;
        std::copy(points_.begin(), points_.end(), out->vertices);
        out->sides = new POLY_SIDE[static_cast<size_t>(ns)]();
        out->ns = ns;
        for (int s = 0; s < ns; ++s) {
            const Face& face = faces_[static_cast<size_t>(s)];
            POLY_SIDE& side = out->sides[s];
            side.plane = planes_[static_cast<size_t>(face.plane)];
            side.loop = new uint16_t[static_cast<size_t>(face.count) + 1];
            for (int k = 0; k < face.count; ++k)
                side.loop[k] = static_cast<uint16_t>(corners_[static_cast<size_t>(face.start + k)]);
            side.loop[face.count] = side.loop[0];
        }
        return out.release();
    }

private:
    // The new number of point c of points, given on its first call (at
    // most one per entry numbered_ was sized to).
    int number(int c, const DEVORU* points)
    {
        int& to = remap_[static_cast<size_t>(c)];
        if (to < 0) {
            to = static_cast<int>(numberedCount_++);
            numbered_[static_cast<size_t>(to)] = points[c];
        }
        return to;
    }

    // The point where the edge u-w crosses the plane, made once per edge.
    int crossing(const PLANE& plane, int u, int w)
    {
        const int lo = std::min(u, w), hi = std::max(u, w);
        for (int c = crossHead_[static_cast<size_t>(lo)]; c >= 0; c = crossings_[static_cast<size_t>(c)].next)
            if (crossings_[static_cast<size_t>(c)].other == hi)
                return crossings_[static_cast<size_t>(c)].point;
        const DEVORU p = PlaneCrossingPoint(plane, points_[static_cast<size_t>(lo)], points_[static_cast<size_t>(hi)],
                                            distances_[static_cast<size_t>(lo)], distances_[static_cast<size_t>(hi)]);
        const int index = static_cast<int>(points_.size());
        points_.push_back(p);
        distances_.push_back(0);
        sides_.push_back(2);
        crossings_.push_back({hi, index, crossHead_[static_cast<size_t>(lo)]});
        crossHead_[static_cast<size_t>(lo)] = static_cast<int>(crossings_.size()) - 1;
        return index;
    }

    // A face: its loop at corners_[start] on, of count corners, in the
    // plane planes_[plane].
    struct Face {
        int start;
        int count;
        int plane;
    };
    struct Crossing {
        int other;  // the edge's larger corner
        int point;
        int next;   // the next crossing at the smaller corner, -1 ends
    };
    struct CapEdge {
        int from;
        int to;
    };
    std::vector<DEVORU> points_, numbered_;
    size_t numberedCount_ = 0;  // of numbered_, those given a number
    // The faces' loops; a loop replaced by a cut stays behind, unused.
    std::vector<int> corners_;
    std::vector<Face> faces_;
    std::vector<PLANE> planes_;   // the first mesh's and then the cuts'
    std::vector<double> distances_;
    std::vector<uint8_t> sides_;  // per point 1 inside, 2 on, 4 outside the plane
    std::vector<uint8_t> faceSeen_;  // per face its corners' sides together
    std::vector<int> remap_;
    std::vector<int> crossHead_;
    std::vector<Crossing> crossings_;
    std::vector<CapEdge> capEdges_;
    std::vector<int> capNext_;
};

}  // namespace

struct CONVEX_MESH_INTERSECTION::Work {
    CONVEX_CHECK check;
    CONVEX_CUT solid;
};

CONVEX_MESH_INTERSECTION::CONVEX_MESH_INTERSECTION() : work_(std::make_unique<Work>()) {}

CONVEX_MESH_INTERSECTION::~CONVEX_MESH_INTERSECTION() = default;

FaceMesh* CONVEX_MESH_INTERSECTION::intersect(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings,
                                              int known)
{
    if (settings) {
        double smoothing[4] = {0, 0, 0, 0};
        ReadSmoothing(*settings, smoothing);
        if (smoothing[0] != 0 || smoothing[1] != 0)
            return nullptr;
    }
    CONVEX_CHECK& check = work_->check;
    if ((!(known & 1) && !check.clear(a)) || (!(known & 2) && !check.clear(b)))
        return nullptr;
    CONVEX_CUT& solid = work_->solid;
    solid.reset(a);
    for (int j = 0; j < b.ns; ++j)
        if (!solid.cut(b.sides[j].plane))
            return nullptr;
    std::unique_ptr<FaceMesh> out(solid.mesh());
    if (!out || !check.clear(*out) || check.raisesTriangle(*out))
        return nullptr;
    check.makeBones(*out);
    return out.release();
}
