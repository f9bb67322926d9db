/*
 * Builds small bodies of known geometry and reads polyhedra back out of an inclusion tree.
 * Outlines pass through PrismLoops for their side loops, and PrismDiamond then places the vertices
 * for the current size, so loop numbering and vertex order must agree. Boxes are made from two
 * opposite corners, singly or in pairs. The tree helpers collect the polyhedra and add up their
 * volumes.
 */
#pragma once
// Bodies and diamonds for the sandwich geometry tests.

#include "../Geometry/PolyhedronTestSupport.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "document/Inclusion.h"

#include <memory>
#include <utility>
#include <vector>

namespace sandwich_support {

using Outline = std::vector<std::pair<double, double>>;

// Loops of polytest::Prism for an outline of n corners.
inline std::vector<uint16_t> PrismLoops(int n)
{
    // All n corners lie at the origin because only the vertex numbers in the loops are wanted, not
    // the shape. The prism is destroyed on return, so its loops are copied out.
    const std::unique_ptr<POLYHEDRON> prism = polytest::Prism(Outline(static_cast<size_t>(n), {0.0, 0.0}), 0, 1);
    std::vector<uint16_t> loops;
    for (int s = 0; s < prism->sideCount; ++s) {
        const uint16_t* loop = prism->sides[s].loop;
        const int m = SideLoopLength(loop);
        loops.insert(loops.end(), loop, loop + m);
    }
    loops.push_back(polytest::END);
    return loops;
}

// A diamond model: the prism over the outline from z0 to z1, all in units
// of size / 6, so that scaling the model scales the prism.
class PrismDiamond : public DIAMOND_PRICE {
public:
    PrismDiamond(Outline outline, double z0, double z1)
        : DIAMOND_PRICE(PrismLoops(static_cast<int>(outline.size())).data()), outline_(std::move(outline)), z0_(z0),
          z1_(z1)
    {
        // Has to run in this body: initVertex reads outline_, z0_ and z1_, which are initialised
        // after the base. By the same order, the base initialiser reads outline.size() before the
        // outline is moved away.
        recalculate();
    }
    int initVertex() override
    {
        // Size 6 gives s = 1; at size 12 the cube corner (-3, -3, -3) moves to (-6, -6, -6).
        // Vertex n + i lies straight above vertex i.
        const double s = size() / 6.0;
        const int n = static_cast<int>(outline_.size());
        for (int i = 0; i < n; ++i) {
            vertices[i] = DEVORU(outline_[i].first * s, outline_[i].second * s, z0_ * s);
            vertices[n + i] = DEVORU(outline_[i].first * s, outline_[i].second * s, z1_ * s);
        }
        return 1;
    }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }

private:
    Outline outline_;
    double z0_, z1_;
};

// The cube [-3, 3]^3 at size 6.
inline PrismDiamond* CubeDiamond()
{
    return new PrismDiamond({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, -3, 3);
}

// An L over [0, 2]^2 less [1, 2]^2, z from 0 to 2: not convex; its hull
// has the face x + y = 3.
inline PrismDiamond* LDiamond()
{
    return new PrismDiamond({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 2);
}

inline std::unique_ptr<POLYHEDRON> Box(const DEVORU& lo, const DEVORU& hi)
{
    // Corner i + 4 lies above corner i. The loops name corners by number, so reordering this list
    // would twist the sides.
    return polytest::Make(polytest::CubeLoops(), {{lo.x, lo.y, lo.z},
                                                  {hi.x, lo.y, lo.z},
                                                  {hi.x, hi.y, lo.z},
                                                  {lo.x, hi.y, lo.z},
                                                  {lo.x, lo.y, hi.z},
                                                  {hi.x, lo.y, hi.z},
                                                  {hi.x, hi.y, hi.z},
                                                  {lo.x, hi.y, hi.z}});
}

// Two boxes in one polyhedron.
inline std::unique_ptr<POLYHEDRON> TwoBoxes(const DEVORU& lo1, const DEVORU& hi1, const DEVORU& lo2,
                                            const DEVORU& hi2)
{
    std::vector<uint16_t> loops = polytest::CubeLoops();
    // The first END must go, or the joined list would end after one box. The second box's corners
    // are shifted by 8, so 3 becomes 11, while its END stays unshifted and closes the whole list.
    loops.pop_back();
    for (uint16_t v : polytest::CubeLoops())
        loops.push_back(v == polytest::END ? v : static_cast<uint16_t>(v + 8));
    std::vector<DEVORU> points;
    for (const auto& [lo, hi] : {std::pair{lo1, hi1}, std::pair{lo2, hi2}}) {
        const std::unique_ptr<POLYHEDRON> box = Box(lo, hi);
        points.insert(points.end(), box->vertices, box->vertices + 8);
    }
    return polytest::Make(loops, points);
}

inline PtrArray& List(PtrArray& list, std::initializer_list<const POLYHEDRON*> polyhedra)
{
    for (const POLYHEDRON* p : polyhedra)
        list.add(const_cast<POLYHEDRON*>(p));
    return list;
}

// The polyhedra of a tree, in depth-first order.
inline std::vector<POLYHEDRON*> TreePolyhedra(IInclusion* tree)
{
    std::vector<POLYHEDRON*> out;
    VisitInclusions(
        tree,
        [](IInclusion* node, void* context) {
            if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
                POLYHEDRON* p = nullptr;
                if (body->getPolyhedron(&p))
                    static_cast<std::vector<POLYHEDRON*>*>(context)->push_back(p);
            }
            return false;
        },
        &out);
    return out;
}

inline double TreeVolume(IInclusion* tree)
{
    // A plain sum: polyhedra that overlap or nest each count in full, and a tree without any gives
    // 0.
    double v = 0;
    for (POLYHEDRON* p : TreePolyhedra(tree))
        v += p->volume();
    return v;
}

}  // namespace sandwich_support
