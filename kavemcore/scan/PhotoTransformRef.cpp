#include "scan/PhotoTransformRef.h"

void PhotoTransformRef::transformPoint(double& x, double& y) const
{
    if (!map_)
        return;
    double u, v;
    map_->map(x, y, &u, &v);
    x = u;
    y = v;
}
