#pragma once

#include "Geometry/base/VertexSearch.h"

// The forbidden region a placement oracle answers: of the excluded groups,
// the defect points and the zones its model reaches into, the deepest, when
// deeper than eps (zones win a tie). Each maker fills its region and
// answers its depth; one not asked for counts as depth 0.
template <int D, class Groups, class Points, class Zones>
bool ChooseDeepestRegion(double eps, bool useGroups, bool usePoints, bool useZones, Groups fromGroups,
                         Points fromPoints, Zones fromZones, FORBIDDEN_REGION<D>& region)
{
    FORBIDDEN_REGION<D> groups, points, zones;
    double best = useGroups ? fromGroups(groups) : 0;
    FORBIDDEN_REGION<D>* bestList = &groups;
    if (usePoints) {
        const double q = fromPoints(points);
        if (q > best) {
            best = q;
            bestList = &points;
        }
    }
    const double z = useZones ? fromZones(zones) : 0;
    if (z < best) {
        if (!(best > eps))
            return false;
        region.swap(*bestList);
        return true;
    }
    if (!(z > eps))
        return false;
    region.swap(zones);
    return true;
}
