#pragma once
// The stored content of an inclusion tree inside a record. Integers are
// little-endian 32-bit, vectors three doubles:
//   group       u32 child count; per child u32 kind, u32 content size, content
//   point       position (24 bytes), radius (double)
//   polyhedral  u32 vertex count, the vertices, u32 side count; per side
//               u32 m and the m vertex indices of its loop
// A node's kind is stored beside it by its container, never in its content.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class IInclusion;
class POLYHEDRON;
class PtrArray;
class STREAM;

// Groups nest at most this deep in a stored tree (the root is level 1);
// a deeper tree is refused with the stream error.
enum : int { INCLUSION_TREE_DEPTH_LIMIT = 256 };

// A new node of a stored kind: 0 group, 1 point, 2 convex, 3 non-convex;
// null for any other kind.
KAVEM_API IInclusion* MakeInclusionNode(int kind);
// Bytes of the node's content.
KAVEM_API int InclusionTreeSize(IInclusion* node);
KAVEM_API void WriteInclusionTree(IInclusion* node, STREAM& stream);
// Reads the content of an existing node of the stored kind. Every child is
// held to its stored size: a child of a kind without maker is skipped by
// it, one that does not fill it exactly, a count the bytes cannot hold, a
// vertex index beyond 16 bits, a vertex that is not finite or groups nested
// beyond INCLUSION_TREE_DEPTH_LIMIT throw the stream error. A polyhedron whose
// counts do not match the one built from its loops is dropped (the node
// stays without one).
KAVEM_API void ReadInclusionTree(IInclusion* node, STREAM& stream);
// Reads u32 kind, u32 size and the content held to that size (the form of
// a tree in records); null for kind -1 or a kind without maker, whose bytes
// are skipped. Errors as ReadInclusionTree (nothing is kept).
KAVEM_API IInclusion* ReadStoredInclusionTree(STREAM& stream);
// Writes u32 kind (-1 without a tree), u32 size (0) and the content.
KAVEM_API void WriteStoredInclusionTree(IInclusion* tree, STREAM& stream);
// Bytes that WriteStoredInclusionTree writes.
KAVEM_API int StoredInclusionTreeSize(IInclusion* tree);

// Appends the tree's points: a point's position; a body's vertices, then
// for each bone the points that split it evenly until no gap exceeds 0.1.
// False when it stopped at limit points.
KAVEM_API bool InclusionTreePoints(IInclusion* tree, int limit, std::vector<DEVORU>& points);

// Correction flags.
enum : uint32_t {
    INCLUSION_EMPTY_BODY = 1,      // a body was empty (dropped)
    INCLUSION_NEGATIVE_VOLUME = 2, // a body was inside out (turned)
    INCLUSION_SEVERAL_BODIES = 4,  // a polyhedron fell apart
    INCLUSION_SEVERAL_PIECES = 8,  // into more than one non-empty body
};

// The tree with empty bodies dropped, inside-out bodies turned and
// polyhedra that fall apart split into groups of their bodies; a group
// whose child split takes the bodies as its own children. Answers the
// node itself when nothing needed correction; otherwise the node is
// released. Null in, null out. The empty-body and negative-volume flags
// are or-ed into *flags (flags may be null).
KAVEM_API IInclusion* CorrectInclusionTree(uint32_t* flags, IInclusion* node);

// New derived trees (the caller's); null where nothing remains.
// Convex view: every body with vertices, non-convex ones as their hull.
KAVEM_API IInclusion* ConvexViewOfInclusion(IInclusion* node);
// Simplified view: by the largest extent s of a body's vertex box, a point
// of radius s / 2 at the box centre (s < 0.3), a convex node without
// polyhedron (s < 1.0), or the body as in the convex view.
KAVEM_API IInclusion* SimplifiedViewOfInclusion(IInclusion* node);
// A copy whose bodies are made anew as convex or non-convex by their bones;
// bodies without polyhedron are left out.
KAVEM_API IInclusion* ReclassifyInclusionTree(IInclusion* tree);
// A new polyhedron, the convex hull of p (null when it has no face).
KAVEM_API POLYHEDRON* ConvexHullOfDiamond(const POLYHEDRON* p);

// The polyhedron of a convex or non-convex node; null for other nodes and
// a node without one.
KAVEM_API POLYHEDRON* InclusionPolyhedron(IInclusion* node);
// Predicates of CollectTreeNodes: a body whose bones are all convex; a
// body with some non-convex bone.
KAVEM_API bool IsConvexBodyNode(IInclusion* node);
KAVEM_API bool IsNonConvexBodyNode(IInclusion* node);
// Appends every node of the tree that the predicate accepts to list, in
// depth-first order; answers the number appended.
KAVEM_API int CollectTreeNodes(IInclusion* tree, bool (*predicate)(IInclusion*), PtrArray& list);
// Appends the polyhedra of the tree's bodies that hold one, in the same
// order (not copies); answers the number appended.
KAVEM_API int CollectTreePolyhedra(IInclusion* tree, PtrArray& list);

// Above this layer: the split of a polyhedron into its connected bodies
// (new polyhedra, null for an empty body; answers their number) and the
// hull of a solid body. Without a split every polyhedron is one body;
// without a hull ConvexHullOfPoints serves.
using INCLUSION_SPLIT_HOOK = int (*)(const POLYHEDRON* polyhedron, std::vector<POLYHEDRON*>& bodies);
using INCLUSION_HULL_HOOK = POLYHEDRON* (*)(const POLYHEDRON* polyhedron);
KAVEM_API void SetInclusionGeometryHooks(INCLUSION_SPLIT_HOOK split, INCLUSION_HULL_HOOK hull);
