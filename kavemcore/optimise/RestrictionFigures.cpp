/*
 * Grows a polyhedron by a thickness, and pairs an object pointer with a data pointer in a linkable
 * record. The growing works on a copy, so the model stays untouched.
 */
#include "optimise/RestrictionFigures.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/PointsOfPlanes.h"
#include "mainlib/HashTable.h"

#include <memory>
#include <new>
#include <vector>

POLYHEDRON* FigureModelAtSize(const POLYHEDRON* model, double thickness)
{
    if (!model || model->sideCount == 0 || model->vertexCount == 0)
        return nullptr;
    std::unique_ptr<POLYHEDRON> grown(new (std::nothrow) POLYHEDRON);
    if (!grown)
        return nullptr;
    model->copyTo(*grown);
    // Holds, per vertex, the moved planes of the sides whose loops pass through it.
    std::vector<std::vector<PLANE>> planes(model->vertexCount);
    for (int s = 0; s < model->sideCount; ++s) {
        PLANE moved = model->sides[s].plane;
        // With unit normal (1, 0, 0) and d = -2, a thickness of 0.5 gives d = -2.5: the plane goes
        // from x = 2 to x = 2.5.
        moved.d -= thickness;
        const uint16_t* loop = model->sides[s].loop;
        const int n = SideLoopLength(loop);
        for (int i = 0; i + 1 < n; ++i)  // the closing entry repeats the first
            if (loop[i] < model->vertexCount)
                planes[loop[i]].push_back(moved);
    }
    for (int v = 0; v < model->vertexCount; ++v) {
        if (!SolvePlaneIntersection(&grown->vertices[v], planes[v].data(), static_cast<int>(planes[v].size())))
            return nullptr;
    }
    // The copy still carries the model's planes, so they are derived again from the moved
    // vertices.
    grown->computeSidePlanes();
    return grown.release();
}

SOURCE_OBJECT_RECORD::SOURCE_OBJECT_RECORD(void* data_, OBJECT* object_)
    : OBJECT(OBJECT_DELETE_UNLINKED), data(data_), object(object_)
{
}

int SOURCE_OBJECT_RECORD::getType() const
{
    return SOURCE_OBJECT_RECORD_TYPE;
}

SOURCE_OBJECT_RECORD* MakeObjectRecord(OBJECT* object, void* data)
{
    // The constructor takes data first, the reverse of this function's order.
    return new (std::nothrow) SOURCE_OBJECT_RECORD(data, object);
}

SOURCE_OBJECT_RECORD* MakeSourceObjectRecord(const HashTable& inputs, OBJECT* figure)
{
    return MakeObjectRecord(figure, reinterpret_cast<void*>(inputs.lookup(reinterpret_cast<uintptr_t>("SourceObjectData"))));
}
