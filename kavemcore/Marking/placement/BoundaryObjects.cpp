/*
 * Gives each boundary class its own type code and matching type name, so a holder of an OBJECT
 * pointer can tell them apart.
 */
#include "Marking/placement/BoundaryObjects.h"

#include "Marking/solution/Marking.h"

int DIAMOND_BOUNDARY::getType() const
{
    return DIAMOND_BOUNDARY_TYPE;
}

const char* DIAMOND_BOUNDARY::getTypeName() const
{
    return "DIAMOND_BOUNDARY";
}

int MARKING_BOUNDARY::getType() const
{
    return MARKING_BOUNDARY_TYPE;
}

const char* MARKING_BOUNDARY::getTypeName() const
{
    return "MARKING_BOUNDARY";
}
