/*
 * Forwards a plane cut, dropping the removed part on return.
 */
#include "Diamond/UserDiamond/BodyHelpers.h"

// Both pointers must be non-null.
BODY& CutBodyByMarkedPlane(BODY* body, const PLANE* plane, int mark)
{
    BODY cutOff;
    return body->cutByPlane(*plane, cutOff, mark);
}
