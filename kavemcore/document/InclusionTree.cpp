/*
 * Reads, writes, corrects and converts inclusion trees, whose groups hold points and polyhedral
 * bodies as leaves. The stored form nests: a kind and a byte size precede each child's content, so
 * the size methods must agree with the writer to the byte. Correction walks a tree bottom-up and
 * hands back either the same nodes or replacements. The views and the reclassified tree are
 * instead built as new trees through one shared template. Two file-wide hooks supply body
 * splitting and hulls, with fallbacks while they are unset.
 */
#include "document/InclusionTree.h"
#include "glue_vc/HookTable.h"

#include "document/RecordInput.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/StreamFields.h"
#include "document/Inclusion.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kLoopEnd = 0xFFFF;

// Leaves the node without a polyhedron when the record is empty or its loops do not fit its
// vertices; only malformed numbers throw.
void ReadPolyhedral(PolyhedronInclusion* node, RECORD_INPUT& in)
{
    const uint32_t nv = in.count(24);
    std::vector<DEVORU> vertices;
    in.items(vertices, nv, 24, [](const unsigned char* b) {
        return DEVORU(LoadLEDouble(b), LoadLEDouble(b + 8), LoadLEDouble(b + 16));
    });
    for (const DEVORU& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            ThrowStreamError();
    const uint32_t ns = in.count(4);
    std::vector<uint16_t> loops;
    for (uint32_t s = 0; s < ns; ++s) {
        const uint32_t m = in.count(4);
        // An empty side has no last index, so back() below would be undefined.
        if (m == 0)
            ThrowStreamError();
        std::vector<uint32_t> indices;
        in.items(indices, m, 4, [](const unsigned char* b) { return LoadLE32(b); });
        // Loops hold 16-bit entries ended by 0xFFFF: a larger index would be cut to a wrong
        // vertex, and 0xFFFF itself would end the list early.
        for (uint32_t index : indices)
            if (index >= kLoopEnd)
                ThrowStreamError();
        // Closes the loop by putting the last index in front: stored 1, 2, 0 becomes 0, 1, 2, 0.
        loops.push_back(static_cast<uint16_t>(indices.back()));
        for (uint32_t index : indices)
            loops.push_back(static_cast<uint16_t>(index));
    }
    const bool anyLoop = !loops.empty();
    loops.push_back(kLoopEnd);
    if (nv == 0 && ns == 0 && !anyLoop)
        return;
    POLYHEDRON built(loops.data());
    // The loops decide how many vertices and sides the body has. With fewer stored vertices the
    // copy below would read past the vector; surplus stored vertices are dropped.
    if (nv < built.vertexCount || ns != built.sideCount)
        return;
    for (int i = 0; i < built.vertexCount; ++i)
        built.vertices[i] = vertices[static_cast<size_t>(i)];
    // The planes need the coordinates, so this follows the copy. The body is a local that ends
    // with this method, so the node must not keep its address.
    built.computeSidePlanes();
    node->setPolyhedron(&built);
}

void ReadContent(IInclusion* node, RECORD_INPUT& in, int depth);

// u32 kind, u32 size, then the content held to the size: the new node, or
// null for a kind without maker (skipped). depth: the node's level.
IInclusion* ReadChild(RECORD_INPUT& in, int depth)
{
    const int kind = in.i32();
    const uint32_t size = in.u32();
    // Checked only when the enclosing input has a limit; a child may not claim more bytes than its
    // parent has left.
    if (in.limited() && size > in.left())
        ThrowStreamError();
    RECORD_INPUT content(in, size);
    // The holder owns the node until release(), so a throw while reading the content frees the
    // partly built subtree.
    InclusionHolder node(MakeInclusionNode(kind));
    if (!node) {
        content.skipRest();
        return nullptr;
    }
    ReadContent(node.get(), content, depth);
    // Content must be used up exactly; leftover bytes mean the size and the content disagree, and
    // the next sibling would be read from the wrong place.
    if (content.left() != 0)
        ThrowStreamError();
    return node.release();
}

void ReadContent(IInclusion* node, RECORD_INPUT& in, int depth)
{
    if (InclusionGroup* group = AsInclusionGroup(node)) {
        // The root is level 1, so a group at the limit is still read, but a group below it throws.
        // This bounds the recursion on hostile or damaged nesting.
        if (depth > INCLUSION_TREE_DEPTH_LIMIT)
            ThrowStreamError();
        // A child takes at least 8 bytes, its kind and its size, even when its content is empty.
        const uint32_t n = in.count(8);
        for (uint32_t i = 0; i < n; ++i)
            if (IInclusion* child = ReadChild(in, depth + 1))
                group->insertChild(child, group->getCount());
    } else if (PointInclusion* point = AsPointInclusion(node)) {
        // Read in its own statement, since C++ does not fix the order in which arguments are
        // evaluated and the position comes before the size in the stream.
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

// Must mirror WriteInclusionTree, since the result is stored as the size the reader checks. A
// group holding one point gives 4 + 8 + 32 = 44; null children count for nothing in both methods.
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
        // A tetrahedron has 4 vertices and 4 loops of length 4 (three corners and the repeat): 8 +
        // 96 + 4 * 16 = 168. The length with its repeat equals the index count word plus the
        // indices; an empty loop still needs the count word, hence the minimum of 1.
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
        // Null children are skipped below, so they are left out of the count as well; otherwise
        // the reader would expect more children than follow.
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
            // The m entries after the first: the reader puts the last of
            // them in front again, so a read and a write give back the
            // stored order.
            const uint16_t* loop = p->sides[s].loop;
            // For the loop 0, 1, 2, 0 this is 3 and the entries written are 1, 2, 0. An empty loop
            // gives -1, which is stored as 0.
            const int m = SideLoopLength(loop) - 1;
            WriteU32(stream, static_cast<uint32_t>(m < 0 ? 0 : m));
            for (int k = 1; k <= m; ++k)
                WriteU32(stream, loop[k]);
        }
    }
}

// Fills an existing node from bare content, with no kind or size in front; the node's own kind
// decides how the bytes are read.
void ReadInclusionTree(IInclusion* node, STREAM& stream)
{
    RECORD_INPUT in(stream);
    ReadContent(node, in, 1);
}

IInclusion* ReadStoredInclusionTree(STREAM& stream)
{
    RECORD_INPUT in(stream);
    return ReadChild(in, 1);
}

// A null tree becomes kind -1 and size 0, which ReadStoredInclusionTree turns back into null.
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

// ---- Points ----------------------------------------------------------------------------------

namespace {

constexpr double kCloudGap = 0.1;

struct CLOUD {
    std::vector<DEVORU>& points;
    size_t limit;
    bool full = false;

    bool add(const DEVORU& p)
    {
        // Full means that a point was refused, not that the limit was reached: with a limit of 3,
        // three points still count as complete. Points already in the caller's vector use up the
        // limit too.
        if (points.size() >= limit) {
            full = true;
            return false;
        }
        points.push_back(p);
        return true;
    }

    // The points that halve a - b again and again until no part is longer
    // than the gap: 2^d - 1 evenly spaced points, in order from a.
    void addBone(const DEVORU& a, const DEVORU& b)
    {
        const DEVORU d = b - a;
        double length = std::sqrt(d | d);
        int levels = 0;
        // A length of 0.35 halves to 0.175 and 0.0875, so two levels give 4 parts and 3 inner
        // points. The cap keeps the shift below within 64 bits and ends the loop for an infinite
        // length.
        while (length > kCloudGap && levels < 62) {
            length /= 2;
            ++levels;
        }
        const uint64_t parts = uint64_t(1) << levels;
        // The ends are left out because addTree has already added the vertices. The return on a
        // refused point also keeps a very long bone from running through all its parts.
        for (uint64_t i = 1; i < parts; ++i)
            if (!add(a + d * (double(i) / double(parts))))
                return;
    }

    void addTree(IInclusion* node)
    {
        if (full || !node)
            return;
        if (InclusionGroup* group = AsInclusionGroup(node)) {
            for (int i = 0; i < group->getCount(); ++i)
                addTree(group->getChild(i));
        } else if (PointInclusion* point = AsPointInclusion(node)) {
            DEVORU position(0, 0, 0);
            point->getPosition(&position);
            add(position);
        } else if (POLYHEDRON* p = InclusionPolyhedron(node)) {
            for (int i = 0; i < p->vertexCount; ++i)
                add(p->vertices[i]);
            for (int k = 0; k < p->boneCount && !full; ++k) {
                const POLY_BONE& bone = p->bones[k];
                // A bone that names a vertex outside the array is skipped rather than read.
                if (bone.first < p->vertexCount && bone.second < p->vertexCount)
                    addBone(p->vertices[bone.first], p->vertices[bone.second]);
            }
        }
    }
};

}  // namespace

// Returns false when points were left out; those added before the limit stay in the vector. A
// negative limit acts as 0.
bool InclusionTreePoints(IInclusion* tree, int limit, std::vector<DEVORU>& points)
{
    CLOUD cloud{points, static_cast<size_t>(std::max(0, limit))};
    cloud.addTree(tree);
    return !cloud.full;
}

// ---- Correction and derived trees ----------------------------------------------------------

namespace {

INCLUSION_SPLIT_HOOK gSplit = nullptr;
INCLUSION_HULL_HOOK gHull = nullptr;

bool AllBonesConvex(POLYHEDRON* p)
{
    const CONVEX_BONE_FLAGS* flags = p->convexBoneFlags();
    return flags && flags->allConvex != 0;
}

// The caller owns the bodies and must delete them. The list may hold null entries, which
// CorrectedBody treats as empty bodies.
std::vector<POLYHEDRON*> SplitBodies(const POLYHEDRON* p)
{
    std::vector<POLYHEDRON*> bodies;
    if (gSplit) {
        gSplit(p, bodies);
    } else {
        auto* copy = new POLYHEDRON();
        p->copyTo(*copy);
        bodies.push_back(copy);
    }
    return bodies;
}

void TurnInsideOut(POLYHEDRON& p)
{
    for (int s = 0; s < p.sideCount; ++s) {
        uint16_t* loop = p.sides[s].loop;
        // The closing repeat is reversed along with the rest, so the loop stays closed: 0, 1, 2, 0
        // becomes 0, 2, 1, 0. Bones, caches and planes depend on the loops and are renewed after
        // all sides are turned.
        std::reverse(loop, loop + SideLoopLength(loop));
    }
    p.makeBones();
    p.dropGeometryCaches();
    p.computeSidePlanes();
}

// Picks the node kind from the bones. CorrectedBody deletes the body afterwards, so the node has
// to hold its own copy.
IInclusion* BodyNode(POLYHEDRON* body)
{
    IInclusion* node = AllBonesConvex(body) ? MakeConvexInclusion() : MakeNonConvexInclusion();
    AsPolyhedronInclusion(node)->setPolyhedron(body);
    return node;
}

// The corrected form of node, or node itself; node is left as it is.
IInclusion* Corrected(IInclusion* node, uint32_t& flags);

// Returns the node itself when nothing was found, null when no body is left, one new body node for
// a single piece, or a new group for several. Two bodies of which one is null thus give a single
// new node.
IInclusion* CorrectedBody(IInclusion* node, POLYHEDRON* p, uint32_t& flags)
{
    std::vector<POLYHEDRON*> bodies = SplitBodies(p);
    uint32_t found = 0;
    std::vector<POLYHEDRON*> pieces;
    for (POLYHEDRON* body : bodies) {
        if (!body) {
            found |= INCLUSION_EMPTY_BODY;
            continue;
        }
        if (body->volume() < -1e-15) {
            TurnInsideOut(*body);
            found |= INCLUSION_NEGATIVE_VOLUME;
        }
        pieces.push_back(body);
    }
    if (bodies.size() > 1)
        found |= INCLUSION_SEVERAL_BODIES;
    if (pieces.size() > 1)
        found |= INCLUSION_SEVERAL_PIECES;
    IInclusion* result = node;
    if (found) {
        // Only these two findings reach the caller; the several-bodies and several-pieces bits
        // just steer the result here.
        flags |= found & (INCLUSION_EMPTY_BODY | INCLUSION_NEGATIVE_VOLUME);
        if (found & INCLUSION_SEVERAL_PIECES) {
            result = MakeInclusionGroup();
            for (POLYHEDRON* piece : pieces)
                AsInclusionGroup(result)->insertChild(BodyNode(piece), -1);
        } else {
            result = pieces.empty() ? nullptr : BodyNode(pieces.front());
        }
    }
    for (POLYHEDRON* body : bodies)
        delete body;
    return result;
}

IInclusion* CorrectedGroup(InclusionGroup* group, uint32_t& flags)
{
    const int n = group->getCount();
    std::vector<IInclusion*> results(static_cast<size_t>(n));
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        results[static_cast<size_t>(i)] = Corrected(group->getChild(i), flags);
        changed |= results[static_cast<size_t>(i)] != group->getChild(i);
    }
    // Without a change every result is the child itself, so there is nothing new to release.
    if (!changed)
        return group;
    // The old group keeps its children until it is released: kept
    // children are copied, replacements moved in.
    InclusionGroup* out = AsInclusionGroup(MakeInclusionGroup());
    for (int i = 0; i < n; ++i) {
        IInclusion* child = group->getChild(i);
        IInclusion* result = results[static_cast<size_t>(i)];
        if (!result)
            continue;
        // An unchanged child still belongs to the old group, which CorrectInclusionTree may
        // destroy, so the new group gets a clone.
        if (result == child) {
            out->insertChild(child->clone(), -1);
        } else if (InclusionGroup* pieces = AsInclusionGroup(result); pieces && !AsInclusionGroup(child)) {
            // A body that split is spliced in place instead of adding a level: a group of A and B,
            // with B in two pieces, becomes A, B1, B2. The temporary group is destroyed once its
            // pieces are cloned.
            for (int k = 0; k < pieces->getCount(); ++k)
                out->insertChild(pieces->getChild(k)->clone(), -1);
            result->destroy();
        } else {
            out->insertChild(result, -1);
        }
    }
    return out;
}

IInclusion* Corrected(IInclusion* node, uint32_t& flags)
{
    if (!node)
        return nullptr;
    if (InclusionGroup* group = AsInclusionGroup(node))
        return CorrectedGroup(group, flags);
    if (POLYHEDRON* p = InclusionPolyhedron(node))
        return CorrectedBody(node, p, flags);
    return node;
}

// A convex node holding p, or its hull when p has a non-convex bone.
void HoldConvexForm(IInclusion* node, POLYHEDRON* p)
{
    if (AllBonesConvex(p)) {
        AsPolyhedronInclusion(node)->setPolyhedron(p);
        return;
    }
    // The hull is freed on return, after the node has taken its form; without a hull the node
    // falls back to the body as it is.
    std::unique_ptr<POLYHEDRON> hull(ConvexHullOfDiamond(p));
    AsPolyhedronInclusion(node)->setPolyhedron(hull ? hull.get() : p);
}

// A derived tree: groups copied with the views of their children (null ones
// left out), points and other leaves cloned, bodies given by
// bodyView(node, its polyhedron or null).
template <typename BodyView>
IInclusion* GroupView(IInclusion* node, BodyView bodyView)
{
    if (!node)
        return nullptr;
    InclusionGroup* group = AsInclusionGroup(node);
    if (!group)
        return AsPolyhedronInclusion(node) ? bodyView(node, InclusionPolyhedron(node)) : node->clone();
    IInclusion* out = MakeInclusionGroup();
    for (int i = 0; i < group->getCount(); ++i)
        if (IInclusion* view = GroupView(group->getChild(i), bodyView))
            AsInclusionGroup(out)->insertChild(view, -1);
    return out;
}

}  // namespace

void SetInclusionGeometryHooks(INCLUSION_SPLIT_HOOK split, INCLUSION_HULL_HOOK hull)
{
    gSplit = split;
    gHull = hull;
}

// The lambda reads the pointers when it is called, so it reports hooks set later, and is true only
// when both are set.
const HookEntry kHookInclusionGeometryHooks("InclusionGeometryHooks", [] { return gSplit && gHull; });

// Takes over the node: when the result differs the old tree is destroyed, so callers must go on
// with the returned pointer alone, which may be null. Findings are added to the flags, leaving
// bits already set.
IInclusion* CorrectInclusionTree(uint32_t* flags, IInclusion* node)
{
    uint32_t found = 0;
    IInclusion* result = Corrected(node, found);
    if (result != node && node)
        node->destroy();
    if (flags)
        *flags |= found;
    return result;
}

POLYHEDRON* InclusionPolyhedron(IInclusion* node)
{
    PolyhedronInclusion* body = AsPolyhedronInclusion(node);
    POLYHEDRON* p = nullptr;
    return body && body->getPolyhedron(&p) ? p : nullptr;
}

bool IsConvexBodyNode(IInclusion* node)
{
    POLYHEDRON* p = InclusionPolyhedron(node);
    return p && AllBonesConvex(p);
}

// Not the opposite of IsConvexBodyNode: both are false for a group, a point or a body without a
// polyhedron.
bool IsNonConvexBodyNode(IInclusion* node)
{
    POLYHEDRON* p = InclusionPolyhedron(node);
    return p && !AllBonesConvex(p);
}

// Groups are walked but never offered to the predicate. The callback captures nothing, so its
// state travels through the context pointer.
int CollectTreeNodes(IInclusion* tree, bool (*predicate)(IInclusion*), PtrArray& list)
{
    struct Walk {
        bool (*predicate)(IInclusion*);
        PtrArray* list;
        int added;
    } walk{predicate, &list, 0};
    VisitInclusions(
        tree,
        [](IInclusion* node, void* context) {
            auto* w = static_cast<Walk*>(context);
            if (!AsInclusionGroup(node) && w->predicate(node)) {
                w->list->add(node);
                ++w->added;
            }
            return false;
        },
        &walk);
    return walk.added;
}

// The list receives pointers to polyhedra the nodes still hold; they must not be deleted or used
// after the tree is gone.
int CollectTreePolyhedra(IInclusion* tree, PtrArray& list)
{
    PtrArray nodes;
    CollectTreeNodes(tree, [](IInclusion* node) { return InclusionPolyhedron(node) != nullptr; }, nodes);
    for (int i = 0; i < nodes.getCount(); ++i)
        list.add(InclusionPolyhedron(static_cast<IInclusion*>(nodes.get(i))));
    return nodes.getCount();
}

// The hook gets only bodies with sides and a volume above 1e-9; flat, tiny or inside-out ones are
// hulled from their vertices alone. The caller deletes the result.
POLYHEDRON* ConvexHullOfDiamond(const POLYHEDRON* p)
{
    if (!p)
        return nullptr;
    if (gHull && p->sideCount > 0 && p->volume() > 1e-9)
        return gHull(p);
    return ConvexHullOfPoints(p->vertexCount, p->vertices);
}

IInclusion* ConvexViewOfInclusion(IInclusion* node)
{
    return GroupView(node, [](IInclusion* leaf, POLYHEDRON* p) -> IInclusion* {
        if (!p || p->vertexCount == 0)
            return nullptr;
        IInclusion* view = leaf->clone();
        if (!AllBonesConvex(p))
            HoldConvexForm(view, p);
        return view;
    });
}

IInclusion* SimplifiedViewOfInclusion(IInclusion* node)
{
    return GroupView(node, [](IInclusion*, POLYHEDRON* p) -> IInclusion* {
        if (!p || p->vertexCount == 0)
            return nullptr;
        DEVORU low = p->vertices[0], high = p->vertices[0];
        for (int i = 1; i < p->vertexCount; ++i) {
            const DEVORU& v = p->vertices[i];
            low = DEVORU(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = DEVORU(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        // The longest box edge decides the form. A box of 0.2 by 0.1 by 0.2 counts as 0.2 and
        // becomes a point of size 0.15, half its diagonal of 0.3.
        const double size = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
        if (size < 0.3) {
            IInclusion* point = MakePointInclusion();
            const DEVORU centre((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
            // The sphere through the box's corners: a placement kept clear
            // of the view is clear of the inclusion too.
            const DEVORU diagonal = high - low;
            AsPointInclusion(point)->setPositionAndSize(centre, std::sqrt(diagonal | diagonal) / 2);
            return point;
        }
        IInclusion* convex = MakeConvexInclusion();
        if (size >= 1.0)
            HoldConvexForm(convex, p);
        return convex;
    });
}

// Builds a new tree and leaves the old one alone; each body's kind is chosen afresh from its
// bones, and bodies without a polyhedron are left out.
IInclusion* ReclassifyInclusionTree(IInclusion* tree)
{
    return GroupView(tree, [](IInclusion*, POLYHEDRON* p) -> IInclusion* {
        return p ? BodyNode(p) : nullptr;
    });
}
