/*
 * Looks up a cut model's grade class through the current parameter appraiser, querying into a
 * local so that a failed or non-positive answer never reaches the caller.
 */
#include "Diamond/GradeClass.h"

#include "document/DiamondPrice.h"
#include "document/GradingObject.h"

int GetDiamondGradeClass(int* grade, DIAMOND_PRICE* model)
{
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    GradingObject* appraiser = services ? services->currentParameterAppraiser() : nullptr;
    if (!grade || !model || !appraiser || !appraiser->entryFor(model))
        return 0;
    int value = 1;
    if (appraiser->query(value, KIND_GRADE_ALL, model) == 0 || value < 1)
        return 0;
    *grade = value;
    return 1;
}
