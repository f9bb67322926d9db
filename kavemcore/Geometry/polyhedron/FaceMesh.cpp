#include "Geometry/polyhedron/FaceMesh.h"

#include "Geometry/numeric/space/EdgeLoops.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/BonePairing.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kFaceMeshMaxElements = 0xFFFF;

// Removes sides that lie back to back on a neighbour with the same bones;
// answers whether any pair went.
bool RemoveBackToBackSides(BODY& body)
{
    bool found = false;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(s);
        if (!side->fPtr)
            continue;
        BODY_SIDE* other = RefNeighbour(side->fPtr);
        if (!other || other == side || other->listSize != side->listSize)
            continue;
        bool same = true;
        for (LIST_ITEM* r = side->fPtr; r && same; r = r->nextPtr)
            same = RefNeighbour(r) == other;
        if (!same)
            continue;
        found = true;
        other->forget();
        while (LIST_ITEM* r = side->removeFirst())
            body.bones.deleteItem(RefBone(r));
    }
    return found;
}

}  // namespace

void FaceMesh::clear()
{
    nv = nb = ns = 0;
    vertices = nullptr;
    bones = nullptr;
    sides = nullptr;
}

void FaceMesh::release()
{
    if (sides) {
        for (int j = ns - 1; j >= 0; --j)
            delete[] sides[j].loop;
    }
    delete[] sides;
    delete[] vertices;
    delete[] bones;
    clear();
}

void FaceMesh::initFromPolyhedron(const POLYHEDRON& p)
{
    release();
    nv = p.vertexCount;
    nb = p.boneCount;
    ns = p.sideCount;
    vertices = nv ? new DEVORU[nv] : nullptr;
    bones = nb ? new POLY_BONE[nb] : nullptr;
    sides = ns ? new POLY_SIDE[ns]() : nullptr;
    if (nv)
        std::memcpy(vertices, p.vertices, sizeof(DEVORU) * static_cast<size_t>(nv));
    if (nb)
        std::memcpy(bones, p.bones, sizeof(POLY_BONE) * static_cast<size_t>(nb));
    for (int j = 0; j < ns; ++j) {
        sides[j].plane = p.sides[j].plane;
        if (const uint16_t* loop = p.sides[j].loop) {
            const int length = SideLoopLength(loop);
            sides[j].loop = new uint16_t[static_cast<size_t>(length)];
            std::memcpy(sides[j].loop, loop, sizeof(uint16_t) * static_cast<size_t>(length));
        }
    }
}

void FaceMesh::computePlanes()
{
    for (int j = 0; j < ns; ++j) {
        const uint16_t* loop = sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        if (n < 1)
            continue;
        DEVORU normal(0, 0, 0), centre(0, 0, 0);
        for (int k = 0; k < n; ++k) {
            normal = normal + (vertices[loop[k]] & vertices[loop[k + 1]]);
            centre = centre + vertices[loop[k]];
        }
        centre = centre / n;
        const double length = abs(normal);
        if (length > 0)
            normal = normal / length;
        sides[j].plane = PLANE(normal, -(normal | centre));
    }
}

double FaceMesh::volume() const
{
    double sum = 0;
    for (int j = 0; j < ns; ++j) {
        const uint16_t* loop = sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        if (n < 3)
            continue;
        const DEVORU& p0 = vertices[loop[0]];
        double t = 0;
        for (int k = 1; k + 1 <= n; ++k)
            t += sides[j].plane.normal | ((vertices[loop[k]] - p0) & (vertices[loop[k + 1]] - p0));
        sum += sides[j].plane.d * t;
    }
    return -sum / 6;
}

bool FaceMesh::moveInto(POLYHEDRON& p)
{
    if (nv > static_cast<int>(kFaceMeshMaxElements) || nb > static_cast<int>(kFaceMeshMaxElements) ||
        ns > static_cast<int>(kFaceMeshMaxElements))
        return false;
    p.clear();
    p.vertices = vertices;
    p.bones = bones;
    p.sides = sides;
    p.vertexCount = static_cast<uint16_t>(nv);
    p.boneCount = static_cast<uint16_t>(nb);
    p.sideCount = static_cast<uint16_t>(ns);
    clear();
    return true;
}

void FaceMesh::takeFrom(POLYHEDRON& p)
{
    release();
    p.dropGeometryCaches();
    nv = p.vertexCount;
    nb = p.boneCount;
    ns = p.sideCount;
    vertices = p.vertices;
    bones = p.bones;
    sides = p.sides;
    p.vertices = nullptr;
    p.bones = nullptr;
    p.sides = nullptr;
    p.vertexCount = p.boneCount = p.sideCount = 0;
}

FaceMesh* MakeFaceMesh(const POLYHEDRON& polyhedron)
{
    auto* mesh = new FaceMesh;
    mesh->initFromPolyhedron(polyhedron);
    return mesh;
}

FaceMesh* MakeEmptyFaceMesh()
{
    return new FaceMesh;
}

void DeleteFaceMesh(FaceMesh* mesh)
{
    delete mesh;
}

POLYHEDRON* FaceMeshToPolyhedron(const FaceMesh* mesh)
{
    if (!mesh)
        return nullptr;
    auto p = std::make_unique<POLYHEDRON>(mesh->nv, mesh->nb, mesh->ns);
    if (p->vertexCount)
        std::memcpy(p->vertices, mesh->vertices, sizeof(DEVORU) * p->vertexCount);
    if (p->boneCount)
        std::memcpy(p->bones, mesh->bones, sizeof(POLY_BONE) * p->boneCount);
    for (int j = 0; j < p->sideCount; ++j) {
        p->sides[j].plane = mesh->sides[j].plane;
        if (const uint16_t* loop = mesh->sides[j].loop) {
            const int length = SideLoopLength(loop);
            p->sides[j].loop = new uint16_t[static_cast<size_t>(length)];
            std::memcpy(p->sides[j].loop, loop, sizeof(uint16_t) * static_cast<size_t>(length));
        }
    }
    return p.release();
}

BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body)
{
    body.deleteAll();
    if (mesh.nv <= 0)
        return body;
    std::vector<BODY_VERTEX*> vertex(static_cast<size_t>(mesh.nv));
    for (int i = 0; i < mesh.nv; ++i) {
        vertex[static_cast<size_t>(i)] = new BODY_VERTEX(mesh.vertices[i]);
        body.vertices.addLast(vertex[static_cast<size_t>(i)]);
    }
    BONE_PAIRING pairing(body, vertex);
    for (int j = 0; j < mesh.ns; ++j) {
        const uint16_t* loop = mesh.sides[j].loop;
        if (!loop || loop[0] == loop[1])
            continue;
        LIST edges, pool, loops;
        const int length = SideLoopLength(loop);
        for (int k = 0; k + 1 < length; ++k) {
            if (loop[k] != loop[k + 1] && loop[k] < mesh.nv && loop[k + 1] < mesh.nv)
                ToggleEdge(loop[k], loop[k + 1], edges, pool);
        }
        ChainEdgesIntoLoops(edges, loops);
        for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
            auto* side = new BODY_SIDE;
            side->plane = mesh.sides[j].plane;
            side->key = j;
            body.sides.insertAfter(side);
            for (LIST_ITEM* e = static_cast<LIST*>(l)->fPtr; e; e = e->nextPtr)
                pairing.addEdge(*side, static_cast<EDGE_ITEM*>(e)->from, static_cast<EDGE_ITEM*>(e)->to);
        }
    }
    pairing.flush();
    if (RemoveBackToBackSides(body))
        body.removeDegenerateSides();
    return body;
}

bool BodyToFaceMesh(BODY& body, FaceMesh& mesh)
{
    if (body.vertices.listSize > kFaceMeshMaxElements || body.bones.listSize > kFaceMeshMaxElements ||
        body.sides.listSize > kFaceMeshMaxElements)
        return false;
    const std::unique_ptr<POLYHEDRON> p(BodyToPolyhedron(body));
    mesh.takeFrom(*p);
    return true;
}
