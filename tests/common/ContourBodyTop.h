#pragma once
// The contour-body model the builder makes from contours, and its highest
// vertex: where a leaning stone's apex or culet lies in the models' frame.

#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/LinkList.h"
#include "scan/ContourModel.h"

#include <memory>

// False when the builder delivers no model.
inline bool ContourBodyTop(const PtrArray& contours, DEVORU& top)
{
    POLYHEDRON* model = nullptr;
    auto keep = [](void* out, POLYHEDRON* p, int) {
        *static_cast<POLYHEDRON**>(out) = p;
        return 1;
    };
    CONTOUR_MODEL_BUILDER* b = MakeContourModelBuilder(contours, keep, &model, 0, 4.0, 0, nullptr, 0, nullptr, nullptr);
    while (b->step() != 1) {
    }
    delete b;
    if (!model)
        return false;
    std::unique_ptr<POLYHEDRON> kept(model);
    top = DEVORU(0, 0, -1e9);
    for (int i = 0; i < model->vertexCount; ++i)
        if (model->vertices[i].z > top.z)
            top = model->vertices[i];
    return true;
}
