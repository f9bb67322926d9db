#pragma once
// Defect finder areas made ready by hand: computed (flag bit 0), their ray
// (model frame) through a point along a unit direction, a given body.

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/defects/DefectFinderObjects.h"

#include <cmath>

namespace vt_test {

// Appends to the link a computed area (and a photo of its own) whose ray
// passes through point along ray (made unit) and whose prism is body, with
// bodyPoint as its point; the link holds one reference to each.
inline void AddPreparedArea(DF_DEFECT& link, const DEVORU& point, const DEVORU& ray, POLYHEDRON* body,
                            const DEVORU& bodyPoint)
{
    const DEVORU d = ray / std::sqrt(ray | ray);
    auto* area = new DF_AREA;
    area->addRef();
    area->flags = 1;
    area->direction = d;
    area->surfacePoint = point - d;
    body->computeSidePlanes();
    area->body = new DF_BODY;
    area->body->addRef();
    area->body->set(body, bodyPoint, BASIS(), true);
    auto* photo = new DF_PHOTO;
    photo->addRef();
    link.areas.add(area);
    link.photos.add(photo);
}

}  // namespace vt_test
