#include "document/InclusionTree.h"

#include "document/RecordInput.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "document/StreamFields.h"
#include "scan/defects/Inclusion.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kLoopEnd = 0xFFFF;

void ReadPolyhedral(PolyhedronInclusion* node, RECORD_INPUT& in)
{
    const uint32_t nv = in.count(24);
    std::vector<DEVORU> vertices;
    in.items(vertices, nv, 24, [](const unsigned char* b) {
        return DEVORU(LoadLEDouble(b), LoadLEDouble(b + 8), LoadLEDouble(b + 16));
    });
    const uint32_t ns = in.count(4);
    std::vector<uint16_t> loops;
    for (uint32_t s = 0; s < ns; ++s) {
        const uint32_t m = in.count(4);
        if (m == 0)
            ThrowStreamError();
        std::vector<uint32_t> indices;
        in.items(indices, m, 4, [](const unsigned char* b) { return LoadLE32(b); });
        for (uint32_t index : indices)
            if (index >= kLoopEnd)
                ThrowStreamError();
        loops.push_back(static_cast<uint16_t>(indices.back()));
        for (uint32_t index : indices)
            loops.push_back(static_cast<uint16_t>(index));
    }
    const bool anyLoop = !loops.empty();
    loops.push_back(kLoopEnd);
    if (nv == 0 && ns == 0 && !anyLoop)
        return;
    POLYHEDRON built(loops.data());
    if (nv < built.vertexCount || ns != built.sideCount)
        return;
    for (int i = 0; i < built.vertexCount; ++i)
        built.vertices[i] = vertices[static_cast<size_t>(i)];
    built.computeSidePlanes();
    node->setPolyhedron(&built);
}

void ReadContent(IInclusion* node, RECORD_INPUT& in);

// u32 kind, u32 size, then the content held to the size: the new node, or
// null for a kind without maker (skipped).
IInclusion* ReadChild(RECORD_INPUT& in)
{
    const int kind = in.i32();
    const uint32_t size = in.u32();
    if (in.limited() && size > in.left())
        ThrowStreamError();
    RECORD_INPUT content(in, size);
    InclusionHolder node(MakeInclusionNode(kind));
    if (!node) {
        content.skipRest();
        return nullptr;
    }
    ReadContent(node.get(), content);
    if (content.left() != 0)
        ThrowStreamError();
    return node.release();
}

void ReadContent(IInclusion* node, RECORD_INPUT& in)
{
    if (InclusionGroup* group = AsInclusionGroup(node)) {
        const uint32_t n = in.count(8);
        for (uint32_t i = 0; i < n; ++i)
            if (IInclusion* child = ReadChild(in))
                group->insertChild(child, group->getCount());
    } else if (PointInclusion* point = AsPointInclusion(node)) {
        const DEVORU position = ReadDevoru(in);
        point->setPositionAndSize(position, ReadF64(in));
    } else if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        ReadPolyhedral(body, in);
    }
}

}  // namespace

IInclusion* MakeInclusionNode(int kind)
{
    switch (kind) {
    case INCLUSION_GROUP:
        return MakeInclusionGroup();
    case INCLUSION_POINT:
        return MakePointInclusion();
    case INCLUSION_CONVEX:
        return MakeConvexInclusion();
    case INCLUSION_NON_CONVEX:
        return MakeNonConvexInclusion();
    default:
        return nullptr;
    }
}

int InclusionTreeSize(IInclusion* node)
{
    if (InclusionGroup* group = AsInclusionGroup(node)) {
        int size = 4;
        for (int i = 0; i < group->getCount(); ++i)
            if (IInclusion* child = group->getChild(i))
                size += 8 + InclusionTreeSize(child);
        return size;
    }
    if (AsPointInclusion(node))
        return 32;
    if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        POLYHEDRON* p = nullptr;
        if (!body->getPolyhedron(&p))
            return 8;
        int size = 8 + 24 * p->vertexCount;
        // u32 m and m indices: the loop without its closing repeat.
        for (int s = 0; s < p->sideCount; ++s)
            size += 4 * std::max(1, SideLoopLength(p->sides[s].loop));
        return size;
    }
    return 0;
}

void WriteInclusionTree(IInclusion* node, STREAM& stream)
{
    if (InclusionGroup* group = AsInclusionGroup(node)) {
        int n = 0;
        for (int i = 0; i < group->getCount(); ++i)
            n += group->getChild(i) != nullptr;
        WriteU32(stream, static_cast<uint32_t>(n));
        for (int i = 0; i < group->getCount(); ++i)
            if (IInclusion* child = group->getChild(i))
                WriteStoredInclusionTree(child, stream);
    } else if (PointInclusion* point = AsPointInclusion(node)) {
        DEVORU position(0, 0, 0);
        double size = 0;
        point->getPosition(&position);
        point->getSize(&size);
        WriteDevoru(stream, position);
        WriteF64(stream, size);
    } else if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        POLYHEDRON* p = nullptr;
        if (!body->getPolyhedron(&p)) {
            WriteU32(stream, 0);
            WriteU32(stream, 0);
            return;
        }
        WriteU32(stream, p->vertexCount);
        for (int i = 0; i < p->vertexCount; ++i)
            WriteDevoru(stream, p->vertices[i]);
        WriteU32(stream, p->sideCount);
        for (int s = 0; s < p->sideCount; ++s) {
            const uint16_t* loop = p->sides[s].loop;
            const int m = SideLoopLength(loop) - 1;
            WriteU32(stream, static_cast<uint32_t>(m < 0 ? 0 : m));
            for (int k = 0; k < m; ++k)
                WriteU32(stream, loop[k]);
        }
    }
}

void ReadInclusionTree(IInclusion* node, STREAM& stream)
{
    RECORD_INPUT in(stream);
    ReadContent(node, in);
}

IInclusion* ReadStoredInclusionTree(STREAM& stream)
{
    RECORD_INPUT in(stream);
    return ReadChild(in);
}

void WriteStoredInclusionTree(IInclusion* tree, STREAM& stream)
{
    WriteI32(stream, tree ? tree->getKind() : -1);
    WriteU32(stream, tree ? static_cast<uint32_t>(InclusionTreeSize(tree)) : 0);
    if (tree)
        WriteInclusionTree(tree, stream);
}

int StoredInclusionTreeSize(IInclusion* tree)
{
    return 8 + (tree ? InclusionTreeSize(tree) : 0);
}
