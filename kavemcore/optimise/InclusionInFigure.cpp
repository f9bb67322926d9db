/*
 * Tests whether a 3D inclusion has a point inside a figure's polyhedron. IsInclusionInFigure
 * builds one transform from the inclusion's frame to the figure's, then InclusionReachWalk
 * descends the geometry tree and hands points to InclusionPointInside. They share one
 * InclusionReach record, whose inside flag is never reset and so ends the walk at the first hit.
 */
#include "optimise/InclusionInFigure.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"

namespace {

struct InclusionReach {
    const POLYHEDRON* body;
    CONFORM toFigure;  // inclusion frame -> figure frame
    bool inside = false;
};

bool InclusionPointInside(InclusionReach& reach, const DEVORU& p)
{
    if (reach.body->containsPoint(reach.toFigure(p)))
        reach.inside = true;
    return reach.inside;
}

void InclusionReachWalk(InclusionReach& reach, IInclusion* node)
{
    // A null child is skipped, and geometry of a kind not handled below leaves the answer
    // unchanged.
    if (!node || reach.inside)
        return;
    if (InclusionGroup* group = AsInclusionGroup(node)) {
        for (int i = 0; i < group->getCount() && !reach.inside; ++i)
            InclusionReachWalk(reach, group->getChild(i));
    } else if (PointInclusion* point = AsPointInclusion(node)) {
        DEVORU p;
        if (point->getPosition(&p))
            InclusionPointInside(reach, p);
    } else if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        POLYHEDRON* p = nullptr;
        // The loop body is empty because the test sits in the condition: the first vertex inside
        // ends it.
        if (body->getPolyhedron(&p) && p)
            for (int i = 0; i < p->vertexCount && !InclusionPointInside(reach, p->vertices[i]); ++i) {
            }
    }
}

}  // namespace

int IsInclusionInFigure(const FIGURE_ENTRY* figure, const OBJECT* object)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron || !IsInclusion3D(object))
        return 0;
    const auto* inclusion = static_cast<const INCLUSION_3D*>(object);
    InclusionReach reach{figure->placed->polyhedron, ~CONFORM(figure->placed->placement) >> inclusion->placement()};
    InclusionReachWalk(reach, inclusion->geometry());
    return reach.inside ? 1 : 0;
}
