#pragma once
// Engine objects for the box, restriction-body and placement-space tests:
// figures, group defects, 3-D inclusions and planned-diamond boundaries
// made by the document classes themselves, owned by one fixture object.

#include "../Geometry/PolyhedronTestSupport.h"
#include "document/DiamondPrice.h"
#include "Marking/placement/BoundaryObjects.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Inclusion.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace restriction_fixtures {

inline const BASIS kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1, 0);

inline BASIS Turned(double angle, const DEVORU& shift = DEVORU(0, 0, 0), double scale = 1)
{
    return BASIS(SPIN(DEVORU(0, 0, 1), angle), shift, scale, 0);
}

// A cut model over the cube [-0.5, 0.5]^3 at size 1: its geometry is taken
// as it stands.
class CubeCut final : public DIAMOND_PRICE {
public:
    CubeCut() : DIAMOND_PRICE(polytest::CubeLoops().data())
    {
        const auto points = polytest::CubePoints(-0.5, 0.5);
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = points[i];
        computeSidePlanes();
        const double size = 1;
        setValueById(DIAMOND_PARAMETER_SIZE, &size);
    }
    int initVertex() override { return 0; }
    int cutKind() override { return 0; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
};

// The hull hook that keeps a body as it is, so that both views of an
// inclusion keep its bodies.
inline POLYHEDRON* KeepBody(const POLYHEDRON* p)
{
    auto* copy = new POLYHEDRON;
    p->copyTo(*copy);
    return copy;
}

inline IInclusion* PointLeaf(const DEVORU& centre, double radius)
{
    IInclusion* point = MakePointInclusion();
    AsPointInclusion(point)->setPositionAndSize(centre, radius);
    return point;
}

inline IInclusion* BodyLeaf(const POLYHEDRON& body, bool convex = true)
{
    IInclusion* node = convex ? MakeConvexInclusion() : MakeNonConvexInclusion();
    AsPolyhedronInclusion(node)->setPolyhedron(&body);
    return node;
}

inline IInclusion* Group(std::initializer_list<IInclusion*> children)
{
    IInclusion* group = MakeInclusionGroup();
    for (IInclusion* child : children)
        AsInclusionGroup(group)->insertChild(child, -1);
    return group;
}

// A flat disc whose two sides have 33000 corners each: more than 65535
// fan triangles, so it cannot be triangulated.
inline std::unique_ptr<POLYHEDRON> Untriangulable()
{
    constexpr int n = 33000;
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    loops.push_back(0);
    for (int i = n - 1; i >= 1; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    loops.push_back(polytest::END);
    std::vector<DEVORU> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0);
    return polytest::Make(loops, points);
}

// Owns every object it makes; the newest goes first.
class Objects {
public:
    Objects() = default;
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    ~Objects()
    {
        for (OBJECT* object : owned_)
            delete object;
    }

    POLYHEDRON_ENTRY* figure(std::unique_ptr<POLYHEDRON> body, const BASIS& placement = kIdentity)
    {
        auto* f = own(new POLYHEDRON_ENTRY(body.release()));
        f->placed->placement = placement;
        return f;
    }
    GROUP_DEFECT* defect(OBJECT* owner, const BASIS& placement, std::initializer_list<DEVORU> points)
    {
        auto* d = own(new GROUP_DEFECT(owner));
        d->placement = placement;
        for (const DEVORU& p : points)
            d->addPoint(p);
        return d;
    }
    INCLUSION_3D* inclusion(IInclusion* tree, const BASIS& placement = kIdentity)
    {
        auto* i = own(new INCLUSION_3D);
        i->setGeometry(tree);
        i->setPlacement(placement);
        return i;
    }
    // A stored diamond of the cube cut in the placement.
    DIAMOND_STORAGE* diamond(const BASIS& placement)
    {
        auto* d = new DIAMOND_STORAGE(new CubeCut);
        d->placement = placement;
        return d;
    }
    DIAMOND_BOUNDARY* diamondBoundary(const BASIS& placement, double size)
    {
        DIAMOND_STORAGE* d = own(diamond(placement));
        return own(new DIAMOND_BOUNDARY(d, size));
    }
    MARKING_BOUNDARY* markingBoundary(std::initializer_list<BASIS> placements, double size)
    {
        auto* marking = own(new MARKING);
        for (const BASIS& placement : placements)
            marking->addDiamond(diamond(placement));
        return own(new MARKING_BOUNDARY(marking, size));
    }

    template <typename T> T* own(T* object)
    {
        owned_.insert(owned_.begin(), object);
        return object;
    }

private:
    std::vector<OBJECT*> owned_;
};

inline bool SameGeometry(const POLYHEDRON& a, const POLYHEDRON& b)
{
    if (a.vertexCount != b.vertexCount || a.sideCount != b.sideCount)
        return false;
    for (int i = 0; i < a.vertexCount; ++i)
        if (a.vertices[i].x != b.vertices[i].x || a.vertices[i].y != b.vertices[i].y ||
            a.vertices[i].z != b.vertices[i].z)
            return false;
    for (int s = 0; s < a.sideCount; ++s)
        for (int k = 0; k < SideLoopLength(a.sides[s].loop); ++k)
            if (a.sides[s].loop[k] != b.sides[s].loop[k])
                return false;
    return true;
}

}  // namespace restriction_fixtures
