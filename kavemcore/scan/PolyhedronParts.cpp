// Connected parts of a polyhedron through its face set.
#include "scan/PolyhedronParts.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/space/FaceChecks.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/numeric/fits/PrincipalAxes.h"

#include <algorithm>

int ForEachPolyhedronPart(const POLYHEDRON* polyhedron, PART_VISITOR* visitor)
{
    if (!polyhedron || !visitor)
        return 0;
    FACE_SET faces;
    PolyhedronToFaceSet(*polyhedron, faces);
    LIST parts;
    faces.splitComponents(parts);
    // An empty list means there was nothing to split off, so the whole set is handed on and the
    // visitor's answer has no effect.
    if (!parts.fPtr) {
        visitor->visit(FaceSetToPolyhedron(faces));
        return 1;
    }
    int count = 0;
    for (LIST_ITEM* item = parts.fPtr; item; item = item->nextPtr) {
        // Counted before the visit, so a part that the visitor stops at is included: stopping at
        // the second of five answers 2.
        ++count;
        if (!visitor->visit(FaceSetToPolyhedron(static_cast<FACE_SET_ITEM*>(item)->faceSet)))
            break;
    }
    parts.deleteAll();
    return count;
}

bool PrincipalBoxFaceSet(const FACE_SET& model, FACE_SET& box)
{
    const PRINCIPAL_AXES axes = PrincipalAxesOfFaceSet(model);
    if (!axes.valid || model.points.count <= 0)
        return false;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        // The operator | is the dot product, giving a point's coordinate along the axis. Starting
        // from the first point needs the check for an empty model above.
        lo[k] = hi[k] = axes.axes[k] | model.points.data[0];
        for (int i = 1; i < model.points.count; ++i) {
            const double v = axes.axes[k] | model.points.data[i];
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    }
    FACE_SET made;
    // The box is made around the origin from half-lengths, then moved into place: coordinates from
    // -1 to 5 along an axis give half-length 3 and centre 2.
    made.makeBox((hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2);
    if (made.points.count == 0)
        return false;
    SPIN turn;
    turn.setAxes(axes.axes[0], axes.axes[1], axes.axes[2]);
    // The centre is in axis coordinates, so it is turned into model space before it serves as the
    // shift.
    const DEVORU centre((hi[0] + lo[0]) / 2, (hi[1] + lo[1]) / 2, (hi[2] + lo[2]) / 2);
    const PLACEMENT_MATRIX placement = PlacementOfSpin(turn, 1, turn(centre));
    for (int i = 0; i < made.points.count; ++i)
        TransformPoint(made.points.data[i], placement);
    // Face planes are stored apart from the points and must get the same placement.
    for (int f = 0; f < made.faces.count; ++f)
        TransformPlane(made.faces.data[f].plane, placement);
    // box is first written here, after the last step that can fail, which keeps it untouched on
    // false.
    box.points.resize(made.points.count);
    std::copy(made.points.data, made.points.data + made.points.count, box.points.data);
    box.faces.assign(made.faces);
    return true;
}

POLYHEDRON* PrincipalBoxPolyhedron(const POLYHEDRON& polyhedron)
{
    FACE_SET model, box;
    PolyhedronToFaceSet(polyhedron, model);
    return PrincipalBoxFaceSet(model, box) ? FaceSetToPolyhedron(box) : nullptr;
}
