#include "Geometry/polyhedron/BodyConversions.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/BodyHelpers.h"
#include "Geometry/base/EdgeLoops.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/BonePairing.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMaxElements = 0xFFFF;

struct Edge {
    int from;
    int to;
};

// Adds a -> b, or cancels a b -> a already there (a slit).
void AddDirectedEdge(std::vector<Edge>& edges, int a, int b)
{
    for (auto it = edges.begin(); it != edges.end(); ++it) {
        if (it->from == b && it->to == a) {
            edges.erase(it);
            return;
        }
    }
    edges.push_back({a, b});
}

// Takes the first edge and the edges that follow it head to tail out of
// edges; stops when the chain closes or no edge continues it.
std::vector<Edge> ExtractEdgeLoop(std::vector<Edge>& edges)
{
    std::vector<Edge> chain{edges.front()};
    edges.erase(edges.begin());
    const int start = chain.front().from;
    while (chain.back().to != start && !edges.empty()) {
        bool moved = false;
        for (size_t i = 0; i < edges.size() && chain.back().to != start;) {
            if (edges[i].from == chain.back().to) {
                chain.push_back(edges[i]);
                edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
                moved = true;
            } else {
                ++i;
            }
        }
        if (!moved)
            break;
    }
    return chain;
}

// An open bone as an edge between vertex indices, for chaining.
class OPEN_BONE_EDGE : public EDGE_ITEM {
public:
    BODY_BONE* bone = nullptr;
};

// Items made one after another mostly lie one after another: a list walk
// fetches as far ahead as eight steps like the next one go.
inline void FetchAhead(const LIST_ITEM* item)
{
    if (const LIST_ITEM* next = item->nextPtr) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(next);
        __builtin_prefetch(reinterpret_cast<const void*>(at + 8 * (at - reinterpret_cast<uintptr_t>(item))));
    }
}

}  // namespace

BODY& PolyhedronToBody(const POLYHEDRON& p, BODY& body)
{
    body.deleteAll();
    const int nv = p.vertexCount;
    if (nv == 0 || !p.vertices)
        return body;

    // Vertex keys hold their indices while the bones are paired.
    std::vector<BODY_VERTEX*> vertex(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        vertex[i] = new BODY_VERTEX(p.vertices[i]);
        vertex[i]->key = i;
        body.vertices.insertAfter(vertex[i]);
    }
    BONE_PAIRING pairing(body, vertex);
    std::vector<Edge> edges;
    for (int j = 0; j < p.sideCount && p.sides; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        const int length = BoundedSideLoopLength(loop, nv);
        if (length == 0 || loop[0] == loop[1])
            continue;
        edges.clear();
        for (int k = 0; k + 1 < length; ++k) {
            const int a = loop[k];
            const int b = loop[k + 1];
            if (a != b)
                AddDirectedEdge(edges, a, b);
        }
        while (!edges.empty()) {
            const std::vector<Edge> chain = ExtractEdgeLoop(edges);
            auto* side = new BODY_SIDE;
            side->plane = p.sides[j].plane;
            body.sides.insertAfter(side);
            for (const Edge& e : chain)
                pairing.addEdge(*side, e.from, e.to);
        }
    }

    // Open edges: closed chains of them become new sides running round the
    // other way. Bones that close no loop keep their one side.
    LIST open, loops;
    for (int i = 0; i < nv; ++i) {
        pairing.forEachWaiting(i, [&](BODY_BONE* bone) {
            auto* edge = new OPEN_BONE_EDGE;
            edge->from = i;
            edge->to = bone->vertex1->key;
            edge->bone = bone;
            open.insertAfter(edge);
        });
    }
    ChainEdgesIntoLoops<OPEN_BONE_EDGE, LOOP_LIST>(open, loops);
    for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        const LIST* chain = static_cast<LOOP_LIST*>(l);
        auto* side = new BODY_SIDE;
        body.sides.insertAfter(side);
        for (LIST_ITEM* e = chain->fPtr; e; e = e->nextPtr) {
            BODY_BONE* bone = static_cast<OPEN_BONE_EDGE*>(e)->bone;
            side->insertBefore(&bone->ref1);
            bone->side1 = side;
        }
        side->computePlane();
    }
    pairing.flush();
    for (BODY_VERTEX* v : vertex)
        v->key = KEY_UNSET;
    return body;
}

namespace {

POLYHEDRON* WriteBodyAsPolyhedron(BODY& body, bool emptying)
{
    const uint32_t nv = body.vertices.listSize;
    const uint32_t nb = body.bones.listSize;
    const uint32_t ns = body.sides.listSize;
    if (nv > kMaxElements || nb > kMaxElements || ns > kMaxElements) {
        error_printf("Model contains %d verts %d bones %d sides ( max is 65535 )\n", static_cast<int>(nv),
                     static_cast<int>(nb), static_cast<int>(ns));
        return new POLYHEDRON();
    }
    std::unique_ptr<POLYHEDRON> p(new POLYHEDRON(static_cast<int>(nv), static_cast<int>(nb), static_cast<int>(ns)));

    int index = 0;
    for (LIST_ITEM* item = body.vertices.fPtr; item; item = item->nextPtr, ++index) {
        p->vertices[index] = static_cast<BODY_VERTEX*>(item)->position;
        item->key = index;
    }

    int written = 0;
    for (LIST_ITEM* item = body.sides.fPtr; item; item = item->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(item);
        FetchAhead(item);
        const uint32_t n = side->listSize;
        if (n == 0)
            continue;
        auto* loop = new uint16_t[n + 1];
        // The loop as the references run, and whether the first vertex is
        // passed again.
        const BODY_VERTEX* const first = RefStart(side->fPtr);
        loop[0] = static_cast<uint16_t>(first->key);
        bool again = false;
        uint32_t k = 1;
        for (LIST_ITEM* r = side->fPtr->nextPtr; r; r = r->nextPtr) {
            const BODY_VERTEX* const v = RefStart(r);
            again |= v == first;
            loop[k++] = static_cast<uint16_t>(v->key);
        }
        if (again) {
            // Start the loop at a vertex the side passes once.
            for (uint32_t turn = 0; turn < n; ++turn) {
                const BODY_VERTEX* start = RefStart(side->fPtr);
                bool passedAgain = false;
                for (LIST_ITEM* r = side->fPtr->nextPtr; r && !passedAgain; r = r->nextPtr)
                    passedAgain = RefStart(r) == start;
                if (!passedAgain)
                    break;
                side->rotateToLast(side->fPtr);
            }
            k = 0;
            for (LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
                loop[k++] = static_cast<uint16_t>(RefStart(r)->key);
        }
        loop[n] = loop[0];
        p->sides[written].loop = loop;
        p->sides[written].plane = side->plane;
        side->key = written++;
    }
    p->sideCount = static_cast<uint16_t>(written);

    index = 0;
    BODY_ITEM_DELETER deleter;
    for (LIST_ITEM* item = body.bones.fPtr; item; ++index) {
        auto* bone = static_cast<BODY_BONE*>(item);
        FetchAhead(item);
        POLY_BONE& out = p->bones[index];
        out.first = static_cast<uint16_t>(bone->vertex0->key);
        out.second = static_cast<uint16_t>(bone->vertex1->key);
        out.firstSide = static_cast<uint16_t>(bone->side0 ? bone->side0->key : 0);
        out.secondSide = static_cast<uint16_t>(bone->side1 ? bone->side1->key : out.firstSide);
        item = item->nextPtr;
        // The sides' references are not read again: emptying a side forgets
        // them without a look.
        if (emptying)
            deleter.remove(bone);
    }
    if (emptying) {
        deleter.finish();
        body.bones.forget();
        body.deleteAll();
    }
    return p.release();
}

}  // namespace

POLYHEDRON* BodyToPolyhedron(BODY& body)
{
    return WriteBodyAsPolyhedron(body, false);
}

POLYHEDRON* BodyToPolyhedronEmptying(BODY& body)
{
    return WriteBodyAsPolyhedron(body, true);
}

namespace {

// From this many planes on, a convex polyhedron is cut at once as the
// intersection of its own and the given half-spaces.
constexpr int kHalfSpaceCutPlanes = 256;

// True, with the mean of the vertices in inside, for a closed convex
// polyhedron with clean loops: each loop has three or more distinct
// vertices on its side's plane and turns counter-clockwise about its
// normal, every loop edge meets its reverse in one other loop, the surface
// is one sphere, and across every bone the next vertex lies behind the
// side's plane.
bool ConvexWithInside(const POLYHEDRON& p, DEVORU& inside)
{
    const int nv = p.vertexCount, ns = p.sideCount;
    if (nv < 4 || ns < 4 || !p.vertices || !p.sides)
        return false;
    double reach = 0;
    for (int i = 0; i < nv; ++i)
        reach = std::max(reach, abs(p.vertices[i]));
    const double tolerance = 1e-9 * (1 + reach);

    // Directed edges as from << 16 | to, each with its side and the vertex
    // that follows the edge's end in the loop.
    struct LoopEdge {
        uint32_t key;
        int side;
        int next;
    };
    std::vector<LoopEdge> edges;
    std::vector<int> stamp(static_cast<size_t>(nv), -1);
    std::vector<char> used(static_cast<size_t>(nv), 0);
    for (int s = 0; s < ns; ++s) {
        const uint16_t* loop = p.sides[s].loop;
        const int n = BoundedSideLoopLength(loop, nv) - 1;
        const PLANE& plane = p.sides[s].plane;
        const double length = abs(plane.normal);
        if (n < 3 || !(length > 0))
            return false;
        DEVORU turn(0, 0, 0);
        for (int k = 0; k < n; ++k) {
            const int a = loop[k];
            if (stamp[a] == s)
                return false;
            stamp[a] = s;
            used[a] = 1;
            const DEVORU& q = p.vertices[a];
            if (!(std::fabs((plane.normal | q) + plane.d) <= tolerance * length))
                return false;
            turn = turn + (q & p.vertices[loop[k + 1]]);
            edges.push_back({static_cast<uint32_t>(a) << 16 | loop[k + 1], s, loop[(k + 2) % n]});
        }
        if (!((turn | plane.normal) > 0))
            return false;
    }
    std::sort(edges.begin(), edges.end(), [](const LoopEdge& a, const LoopEdge& b) { return a.key < b.key; });
    for (size_t e = 1; e < edges.size(); ++e)
        if (edges[e].key == edges[e - 1].key)
            return false;
    for (const LoopEdge& e : edges) {
        const uint32_t reverse = (e.key & 0xFFFF) << 16 | e.key >> 16;
        const auto it = std::lower_bound(edges.begin(), edges.end(), reverse,
                                         [](const LoopEdge& a, uint32_t key) { return a.key < key; });
        if (it == edges.end() || it->key != reverse || it->side == e.side)
            return false;
        const PLANE& plane = p.sides[e.side].plane;
        if (!((plane.normal | p.vertices[it->next]) + plane.d <= tolerance * abs(plane.normal)))
            return false;
    }
    int usedCount = 0;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < nv; ++i)
        if (used[i]) {
            ++usedCount;
            sum = sum + p.vertices[i];
        }
    if (usedCount - static_cast<int>(edges.size() / 2) + ns != 2)
        return false;
    inside = sum / usedCount;
    return true;
}

}  // namespace

POLYHEDRON* CutPolyhedron(const POLYHEDRON& polyhedron, int count, const PLANE* planes)
{
    DEVORU inside;
    if (count >= kHalfSpaceCutPlanes && planes && ConvexWithInside(polyhedron, inside)) {
        std::vector<PLANE> all;
        all.reserve(static_cast<size_t>(polyhedron.sideCount + count));
        for (int s = 0; s < polyhedron.sideCount; ++s)
            all.push_back(polyhedron.sides[s].plane);
        all.insert(all.end(), planes, planes + count);
        // Keys as the cuts give them: the body's sides unset, the caps 0.
        std::vector<int> keys(static_cast<size_t>(polyhedron.sideCount), KEY_UNSET);
        keys.resize(all.size(), 0);
        BODY body;
        if (IntersectHalfSpaces(all, keys, inside, body)) {
            body.removeDegenerateSides();
            return BodyToPolyhedron(body);
        }
    }
    return CutPolyhedronInOrder(polyhedron, count, planes);
}

POLYHEDRON* CutPolyhedronInOrder(const POLYHEDRON& polyhedron, int count, const PLANE* planes)
{
    BODY body;
    PolyhedronToBody(polyhedron, body);
    for (int i = 0; i < count && planes; ++i) {
        BODY scrap;
        body.cutByPlane(planes[i], scrap, 0);
    }
    body.removeDegenerateSides();
    return BodyToPolyhedron(body);
}

namespace {

class CutService final : public CLIP_PROVIDER {
public:
    POLYHEDRON* make(POLYHEDRON* polyhedron, int planeCount, const PLANE* planes) override
    {
        return polyhedron ? CutPolyhedron(*polyhedron, planeCount, planes) : nullptr;
    }
    void release(POLYHEDRON* clipped) override { delete clipped; }
};

CutService gCutService;

// Unloading sets the provider back to none; cuts still cached go back to
// the service, which holds no state.
struct CutServiceRemoval {
    ~CutServiceRemoval() { RemoveCutService(); }
};
const CutServiceRemoval gCutServiceRemoval;

}  // namespace

void InstallCutService()
{
    SetClipProvider(&gCutService);
}

void RemoveCutService()
{
    SetClipProvider(nullptr);
}

POLYHEDRON* BodyToPolyhedronByFaces(BODY& body)
{
    FACE_SET faces;
    if (CopyFacesFromBody(body, faces)) {
        if (POLYHEDRON* p = FaceSetToPolyhedron(faces))
            return p;
    }
    return new POLYHEDRON();
}
