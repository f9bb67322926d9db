#include "Geometry/numeric/VertexCones.h"

namespace {

// Edges of b = n.E at or above this are not taken as entering by the convex
// cuts.
constexpr double ENTERING_LIMIT = -1e-6;

const CUT_PLANE6* ConvexPlane(const LIST_ITEM* item) { return static_cast<const CUT_PLANE6*>(item); }

// What a convex pass does with one cone.
enum class ConvexPass { Skip, Cut, CutAndStop };

// Walks the cone list from the first: every cone that cutOne(cone, work)
// cuts is parked; new cones collected in work are merged at the end.
template <class CutOne>
void ConvexCutPass(VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, const CutOne& cutOne)
{
    VERTEX_CONE_LIST work;
    for (LIST_ITEM* item = cones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        const ConvexPass done = cutOne(*static_cast<VERTEX_CONE*>(item), work);
        if (done != ConvexPass::Skip) {
            cones.cPtr = item;
            cones.moveCurrentToFront(spare);
        }
        if (done == ConvexPass::CutAndStop)
            break;
        item = next;
    }
    vertex_search_detail::SortAndMerge(cones, work);
}

// The convex cuts' entering edge: among the edges with b <= -1e-6 the one of
// the smallest ratio c.E / b; on equal ratios the first, or with
// steeperOnTies the one of more negative b. -1 when there is none.
int EnteringEdge(const VERTEX_CONE& cone, const double (&b)[6], const DEVORU6& c, bool steeperOnTies)
{
    int entering = -1;
    double best = 0;
    for (int i = 0; i < 6; ++i) {
        if (!(b[i] <= ENTERING_LIMIT))
            continue;
        const double ratio = DotD<6>(c, cone.edges[i]) / b[i];
        if (entering < 0 || ratio < best || (steeperOnTies && ratio == best && b[i] < b[entering])) {
            entering = i;
            best = ratio;
        }
    }
    return entering;
}

// A new cone of a convex cut at apex with value, its edges those of cone
// cut along edge i, added to work.
void AddConvexCone(const VERTEX_CONE& cone, int i, const double (&b)[6], const DEVORU6& apex, double value,
                   VERTEX_CONE_LIST& spare, VERTEX_CONE_LIST& work)
{
    VERTEX_CONE* made = vertex_search_detail::PoolVertex(spare);
    made->apex = apex;
    made->value = value;
    vertex_search_detail::ProjectEdges<6>(cone, i, b, *made);
    spare.moveCurrentToEnd(work);
}

}  // namespace

void CutConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, double eps, double minValue, const DEVORU6& c,
                     VERTEX_CONE_LIST& spare)
{
    ConvexCutPass(cones, spare, [&](VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        const double a = plane.valueAt(cone.apex);
        if (!(a >= eps))
            return ConvexPass::Skip;
        double b[6];
        vertex_search_detail::EdgeProducts<6>(plane.normal, cone, b);
        const int entering = EnteringEdge(cone, b, c, false);
        if (entering >= 0) {
            cone.apex = MinusScaledD<6>(cone.apex, a / b[entering], cone.edges[entering]);
            const double value = DotD<6>(c, cone.apex);
            if (value > minValue)
                AddConvexCone(cone, entering, b, cone.apex, value, spare, work);
        }
        return ConvexPass::Cut;
    });
}

void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare)
{
    int made = 0;
    if (maxNew > 0)
        ConvexCutPass(cones, spare, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
            if (!AllPlanesViolated(region, cone.apex, eps))
                return ConvexPass::Skip;
            for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
                const CUT_PLANE6& plane = *ConvexPlane(q);
                double b[6];
                vertex_search_detail::EdgeProducts<6>(plane.normal, cone, b);
                const int entering = EnteringEdge(cone, b, c, true);
                if (entering < 0)
                    continue;
                const DEVORU6 apex =
                    MinusScaledD<6>(cone.apex, plane.valueAt(cone.apex) / b[entering], cone.edges[entering]);
                const double value = DotD<6>(c, apex);
                if (!(value > minValue))
                    continue;
                AddConvexCone(cone, entering, b, apex, value, spare, work);
                if (++made >= maxNew)
                    return ConvexPass::CutAndStop;
            }
            return ConvexPass::Cut;
        });
    region.deleteAll();
}

bool SearchConesConvex(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps,
                       const DEVORU6& c, DEVORU6& result)
{
    return runVertexSearch<6>(
        maxCount, cones, oracle, eps, result,
        [&](const CUT_PLANE6& plane, VERTEX_CONE_LIST& spare) {
            CutConesByPlane(plane, cones, eps, oracle.minValue, c, spare);
        },
        [&](CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& spare) {
            CutConesByRegion(region, cones, eps, maxCount, oracle.minValue, c, spare);
        });
}
