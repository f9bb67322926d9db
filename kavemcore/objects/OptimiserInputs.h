#pragma once
// What the diamond optimisation processes hand to the optimiser's runs:
// the inclusion points of a defect object and the revolved description of
// a round cut (the profile the engine's model searches read).
#include "Geometry/RevolvedProfile.h"
#include "KavemApi.h"
#include "devoru/Devoru.h"

class DIAMOND_PRICE;
class OBJECT;
struct BRILLIANT_HALF_SECTION;

// The points of the group defects and figures linked to the defect object,
// in world coordinates: a new array (FreeInclusionData) of *count points;
// null with *count 0 for a null object or one without points.
KAVEM_API DEVORU* MakeInclusionData(const OBJECT* defect, int* count);
KAVEM_API void FreeInclusionData(DEVORU* data);

// A cut's half section seen as the profile of a body of revolution.
struct KAVEM_API CUT_DESCRIPTION {
    BRILLIANT_HALF_SECTION* section = nullptr;
    REVOLVED_PROFILE profile;
};

// From the model's crown, pavilion, table and girdle; null when the section
// cannot be made. Free with FreeCutDescription (null allowed).
KAVEM_API CUT_DESCRIPTION* MakeCutDescription(DIAMOND_PRICE& cut);
KAVEM_API void FreeCutDescription(CUT_DESCRIPTION* description);
