// Plane section contours of a face set, from the crossings a cut uses.
#include "Geometry/numeric/space/FaceSetSection.h"

#include "Geometry/numeric/space/FaceSetCut.h"

namespace {

// Exact comparison without a tolerance, so distinct points stay apart however close they lie.
bool SamePoint(const DEVORU& a, const DEVORU& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Section(const FACE_SET& set, const PLANE& plane, CONTOUR3_LIST& contours, LIST& edges, LIST& loops, LIST& pool)
{
    PLANE scaled;
    DOUBLE_BUFFER distances;
    if (set.points.count == 0 || !PlaneDistances(set, plane, scaled, distances))
        return false;
    // Shared by all faces: a neighbour finds the crossing already made on their common edge here,
    // and the contour points are read from it after the loop.
    GROWABLE_ARRAY<CROSSING_RECORD> records;
    CROSSING_ENTRIES leaving, entering;
    for (int f = 0; f < set.faces.count; ++f) {
        if (set.faces.data[f].count < 3)
            continue;
        if (!CollectFaceCrossings(set, f, scaled, distances.data, records, leaving, entering) ||
            !PairFaceCrossings(set, records, leaving, entering))
            return false;
        // Pairing has made both counts equal. The ends are vertex numbers, not coordinates: with 8
        // input points, 10 means records.data[2].
        for (uint32_t i = 0; i < leaving.count; ++i)
            AppendEdgeFromPool(edges, entering.data[i].vertex, leaving.data[i].vertex, pool);
    }
    ChainEdgesIntoLoops(edges, loops);
    contours.setCount(loops.listSize);
    uint32_t c = 0;
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr, ++c) {
        DEVORU_BUFFER& contour = contours.data[c];
        contour.setCount(0);
        for (const LIST_ITEM* i = static_cast<const LIST*>(l)->fPtr; i; i = i->nextPtr) {
            const DEVORU& p = CrossingVertexPoint(set, records, static_cast<const EDGE_ITEM*>(i)->from);
            // Different vertex numbers can still have equal coordinates, so repeats are dropped by
            // position.
            if (contour.count == 0 || !SamePoint(contour.data[contour.count - 1], p))
                *contour.addNew() = p;
        }
        // The contour closes implicitly: A B C A becomes A B C. A loop shrunk to one place keeps
        // its single point.
        while (contour.count > 1 && SamePoint(contour.data[contour.count - 1], contour.data[0]))
            contour.setCount(contour.count - 1);
    }
    return true;
}

} // namespace

bool PlaneSectionOfFaceSet(const FACE_SET& faceSet, const PLANE& plane, CONTOUR3_LIST& contours)
{
    LIST edges, loops, pool;
    if (!Section(faceSet, plane, contours, edges, loops, pool)) {
        // Section fails before it touches contours, so the caller's earlier contents are cleared
        // here.
        contours.setCount(0);
        return false;
    }
    return true;
}
