/*
 * Binds the dimension-independent vertex search to six variables for the convex cuts and the
 * search built on them; only the region cut does more than forward its arguments.
 */
#include "Geometry/numeric/VertexCones.h"

void CutConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, double eps, double minValue, const DEVORU6& c,
                     VERTEX_CONE_LIST& spare)
{
    cutBestEdge<6>(plane, cones, eps, minValue, c, spare);
}

// The six-variable pass stops as soon as maxNew new cones were made.
void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare)
{
    // A maxNew of zero or less cuts nothing, but the region is still emptied below.
    if (maxNew > 0)
        vertex_search_detail::BranchRegion<6>(region, cones, eps, maxNew, true, minValue, c, spare);
    region.deleteAll();
}

bool SearchConesConvex(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps,
                       const DEVORU6& c, DEVORU6& result)
{
    return vertex_search_detail::RunLinearSearch<6>(maxCount, cones, oracle, eps, c, result, true);
}
