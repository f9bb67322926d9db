// Side triangulation of polyhedra.
#include "Geometry/polyhedron/SideTriangulation.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"

#include <vector>

namespace {

// Keeps only a pointer to the points, so the caller's array must outlive the object. The quality
// does not depend on size: the corners (0,0), (1,0), (0,1) give a doubled area of 1 over squared
// sides 1 + 2 + 1, so 0.25, and an equilateral triangle gives about 0.289.
class TriangleQuality final : public TRIANGLE_WEIGHT {
public:
    explicit TriangleQuality(const DEVORU2* points) : p_(points) {}

    double weight(int i, int j, int k) const override
    {
        const DEVORU2 &a = p_[i], &b = p_[j], &c = p_[k];
        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Written as a negation so that a NaN area leaves here too. Three coincident corners also
        // stop here, before their zero side sum could become a divisor.
        if (!(area > 0))
            return area;
        const double ab = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        const double bc = (c.x - b.x) * (c.x - b.x) + (c.y - b.y) * (c.y - b.y);
        const double ca = (a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y);
        return area / (ab + bc + ca);
    }

private:
    const DEVORU2* p_;
};

}  // namespace

TRIPLE_BUFFER& TriangulatePolygonQuality(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateOptimal(TriangleQuality(points), CombinePositiveSum(), n, triangles);
}

int SideLoopInPlaneFrame(const DEVORU* vertices, int vertexCount, const POLY_SIDE& side, DEVORU2* out)
{
    const int n = SideLoopVertexCount(side, vertexCount);
    const DEVORU u = side.plane.normal.orthogonal();
    const DEVORU w = side.plane.normal & u;
    for (int k = 0; k < n; ++k) {
        const DEVORU& p = vertices[side.loop[k]];
        out[k] = DEVORU2(u | p, w | p);
    }
    return n;
}

void TriangulateSides(const POLYHEDRON& polyhedron, LIST& triangles)
{
    std::vector<DEVORU2> points;
    TRIPLE_BUFFER local;
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const POLY_SIDE& side = polyhedron.sides[s];
        const int n = SideLoopVertexCount(side, polyhedron.vertexCount);
        // A damaged loop counts 0 vertices and is skipped here, before points.data() is used.
        if (n < 3)
            continue;
        points.resize(static_cast<size_t>(n));
        SideLoopInPlaneFrame(polyhedron.vertices, polyhedron.vertexCount, side, points.data());
        TriangulatePolygonQuality(points.data(), n, local);
        // The test comes before the decrement, so an unsigned count of 0 ends the loop at once
        // instead of wrapping round.
        for (uint32_t t = local.count; t-- > 0;) {
            const int* i = local.data[t].index;
            // The triangulation numbers corners by their position in the loop; side.loop turns
            // them into polyhedron vertex indices.
            triangles.addLast(new SIDE_TRIANGLE_ITEM(s, side.loop[i[0]], side.loop[i[1]], side.loop[i[2]]));
        }
    }
}
