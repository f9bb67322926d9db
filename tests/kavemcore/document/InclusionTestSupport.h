#pragma once
// Shared pieces of the inclusion tests: a cube polyhedron and a small tree
// of every kind.

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace inctest {

// The box [x0, x0 + w] x [-h, h] x [-h, h] with outward loops and planes.
inline POLYHEDRON* MakeBox(double h = 1.0, double x0 = -1.0, double w = 2.0)
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto* box = new POLYHEDRON(loops);
    const double x1 = x0 + w;
    const double c[8][3] = {{x0, -h, -h}, {x1, -h, -h}, {x1, h, -h}, {x0, h, -h},
                            {x0, -h, h},  {x1, -h, h},  {x1, h, h},  {x0, h, h}};
    for (int i = 0; i < 8; ++i)
        box->vertices[i] = DEVORU(c[i][0], c[i][1], c[i][2]);
    box->computeSidePlanes();
    return box;
}

// The box with every loop running clockwise from outside (negative volume).
inline POLYHEDRON* InsideOutBox()
{
    POLYHEDRON* box = MakeBox();
    for (int s = 0; s < box->sideCount; ++s) {
        uint16_t* loop = box->sides[s].loop;
        std::reverse(loop, loop + SideLoopLength(loop));
    }
    box->makeBones();
    box->computeSidePlanes();
    return box;
}

using Tree = InclusionHolder;

inline IInclusion* Point(double x, double size)
{
    IInclusion* p = MakePointInclusion();
    AsPointInclusion(p)->setPositionAndSize(DEVORU(x, 0, 0), size);
    return p;
}

inline IInclusion* Body(int kind, const POLYHEDRON* polyhedron)
{
    IInclusion* b = kind == INCLUSION_CONVEX ? MakeConvexInclusion() : MakeNonConvexInclusion();
    AsPolyhedronInclusion(b)->setPolyhedron(polyhedron);
    return b;
}

// group { point, group { convex box, non-convex without polyhedron }, point }
inline IInclusion* SampleTree()
{
    std::unique_ptr<POLYHEDRON> box(MakeBox(0.5, -0.5, 1.0));
    IInclusion* root = MakeInclusionGroup();
    IInclusion* inner = MakeInclusionGroup();
    AsInclusionGroup(inner)->insertChild(Body(INCLUSION_CONVEX, box.get()), -1);
    AsInclusionGroup(inner)->insertChild(MakeNonConvexInclusion(), -1);
    InclusionGroup* g = AsInclusionGroup(root);
    g->insertChild(Point(1, 0.25), -1);
    g->insertChild(inner, -1);
    g->insertChild(Point(2, 0.5), -1);
    return root;
}

}  // namespace inctest
