// Connected parts of a polyhedron through its face set.
#include "scan/PolyhedronParts.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/space/FaceChecks.h"
#include "Geometry/polyhedron/MeshConversions.h"

int ForEachPolyhedronPart(const POLYHEDRON* polyhedron, PART_VISITOR* visitor)
{
    if (!polyhedron || !visitor)
        return 0;
    FACE_SET faces;
    PolyhedronToFaceSet(*polyhedron, faces);
    LIST parts;
    faces.splitComponents(parts);
    if (!parts.fPtr) {
        visitor->visit(FaceSetToPolyhedron(faces));
        return 1;
    }
    int count = 0;
    for (LIST_ITEM* item = parts.fPtr; item; item = item->nextPtr) {
        ++count;
        if (!visitor->visit(FaceSetToPolyhedron(static_cast<FACE_SET_ITEM*>(item)->faceSet)))
            break;
    }
    parts.deleteAll();
    return count;
}
