/*
 * Cuts bodies by marked planes, dropping the part cut off, and afterwards merges corners that
 * coincide, looking for one short bone first so that other bodies stay unmodified.
 */
#include "Geometry/BodyHelpers.h"

BODY& CutBodyByMarkedPlane(BODY* body, const PLANE* plane, int mark)
{
    BODY cutOff;
    return body->cutByPlane(*plane, cutOff, mark);
}

void MergeCoincidentCorners(BODY& body)
{
    constexpr double kCoincident = 1e-9;
    bool any = false;
    for (LIST_ITEM* item = body.bones.fPtr; item && !any; item = item->nextPtr) {
        const auto* bone = static_cast<const BODY_BONE*>(item);
        any = abs(bone->vertex1->position - bone->vertex0->position) < kCoincident;
    }
    if (any && body.collapseShortBones(kCoincident) > 0) {
        body.removeDegenerateSides();
    }
}
