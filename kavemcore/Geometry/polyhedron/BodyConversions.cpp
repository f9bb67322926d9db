#include "Geometry/polyhedron/BodyConversions.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/base/EdgeLoops.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/BonePairing.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <algorithm>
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
        for (BODY_BONE* bone : pairing.pending()[static_cast<size_t>(i)]) {
            auto* edge = new OPEN_BONE_EDGE;
            edge->from = i;
            edge->to = bone->vertex1->key;
            edge->bone = bone;
            open.insertAfter(edge);
        }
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

POLYHEDRON* BodyToPolyhedron(BODY& body)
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
        const uint32_t n = side->listSize;
        if (n == 0)
            continue;
        // Start the loop at a vertex the side passes once.
        for (uint32_t turn = 0; turn < n; ++turn) {
            const BODY_VERTEX* start = RefStart(side->fPtr);
            bool again = false;
            for (LIST_ITEM* r = side->fPtr->nextPtr; r && !again; r = r->nextPtr)
                again = RefStart(r) == start;
            if (!again)
                break;
            side->rotateToLast(side->fPtr);
        }
        auto* loop = new uint16_t[n + 1];
        uint32_t k = 0;
        for (LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            loop[k++] = static_cast<uint16_t>(RefStart(r)->key);
        loop[n] = loop[0];
        p->sides[written].loop = loop;
        p->sides[written].plane = side->plane;
        side->key = written++;
    }
    p->sideCount = static_cast<uint16_t>(written);

    index = 0;
    for (LIST_ITEM* item = body.bones.fPtr; item; item = item->nextPtr, ++index) {
        const auto* bone = static_cast<BODY_BONE*>(item);
        POLY_BONE& out = p->bones[index];
        out.first = static_cast<uint16_t>(bone->vertex0->key);
        out.second = static_cast<uint16_t>(bone->vertex1->key);
        out.firstSide = static_cast<uint16_t>(bone->side0 ? bone->side0->key : 0);
        out.secondSide = static_cast<uint16_t>(bone->side1 ? bone->side1->key : out.firstSide);
    }
    return p.release();
}

POLYHEDRON* CutPolyhedron(const POLYHEDRON& polyhedron, int count, const PLANE* planes)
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
