#pragma once
// Inclusion trees for tests and benchmarks: polyhedral and point leaves, a
// group of them, and a hull hook that keeps a body as it is (so that the
// views of an inclusion keep its non-convex pieces).

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Inclusion.h"

#include <initializer_list>

namespace inclusion_leaves {

inline POLYHEDRON* KeepBody(const POLYHEDRON* p)
{
    auto* copy = new POLYHEDRON;
    p->copyTo(*copy);
    return copy;
}

inline IInclusion* Leaf(IInclusion* node, const POLYHEDRON& body)
{
    AsPolyhedronInclusion(node)->setPolyhedron(&body);
    return node;
}

inline IInclusion* PointLeaf(const DEVORU& centre, double radius)
{
    IInclusion* point = MakePointInclusion();
    AsPointInclusion(point)->setPositionAndSize(centre, radius);
    return point;
}

inline void AddChild(IInclusion* group, IInclusion* child)
{
    AsInclusionGroup(group)->insertChild(child, -1);
}

inline IInclusion* Group(std::initializer_list<IInclusion*> children)
{
    IInclusion* group = MakeInclusionGroup();
    for (IInclusion* child : children)
        AddChild(group, child);
    return group;
}

}  // namespace inclusion_leaves
