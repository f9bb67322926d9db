#pragma once
// The stored content of an inclusion tree inside a record. Integers are
// little-endian 32-bit, vectors three doubles:
//   group       u32 child count; per child u32 kind, u32 content size, content
//   point       position (24 bytes), radius (double)
//   polyhedral  u32 vertex count, the vertices, u32 side count; per side
//               u32 m and the m vertex indices of its loop
// A node's kind is stored beside it by its container, never in its content.

#include "KavemApi.h"

class IInclusion;
class STREAM;

// A new node of a stored kind: 0 group, 1 point, 2 convex, 3 non-convex;
// null for any other kind.
KAVEM_API IInclusion* MakeInclusionNode(int kind);
// Bytes of the node's content.
KAVEM_API int InclusionTreeSize(IInclusion* node);
KAVEM_API void WriteInclusionTree(IInclusion* node, STREAM& stream);
// Reads the content of an existing node of the stored kind. Every child is
// held to its stored size: a child of a kind without maker is skipped by
// it, one that does not fill it exactly, a count the bytes cannot hold or a
// vertex index beyond 16 bits throws the stream error. A polyhedron whose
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
