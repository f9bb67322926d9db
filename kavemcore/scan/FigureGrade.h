#pragma once
// A planned diamond's clarity and colour grade from the inclusions it
// touches: the defect environment (a bag whose flag words give each
// entry's role: 0 gray, 1 red, 2 green, 3 other) and the rough's own
// grade (the diamond-data object's diamond).

#include "KavemApi.h"

class BAG;
class DIAMOND_ENTRY;
class DIAMOND_PRICE;
class DiamondAppraiser;
class OBJECT;

// Grading kinds.
enum : int {
    GRADE_NOT_GREEN = 0,    // every inclusion but green ones
    GRADE_ROUGH_ONLY = 1,   // the rough's grade only
    GRADE_ALL = 2,          // every inclusion
    GRADE_NONE = 3,         // leave the diamond as it is
    GRADE_RED_OTHER = 4,    // red inclusions and role 3 only
};

// Margin test of the figure's diamond and one inclusion (a group defect or
// a 3D inclusion): a defect point touches when it lies inside every side
// plane by more than 0.001 / scale; a 3D inclusion when the diamond,
// brought into its frame, overlaps one of its pieces by a volume above
// 1e-14. False for other objects.
KAVEM_API bool TouchesInclusion(DIAMOND_ENTRY& figure, OBJECT* inclusion);
// The grade of a group defect or a 3D inclusion (its point cloud) for the
// appraiser: the largest of the three numbers of its record; false without
// a record (or values) for the appraiser.
KAVEM_API bool InclusionGrade(DiamondAppraiser* appraiser, OBJECT* object, int* grade);
// The diamond a diamond-data object stands for: a figure's or a stored
// diamond's model; null otherwise.
KAVEM_API DIAMOND_PRICE* DiamondDataModel(OBJECT* diamondData);
// Grades the figure (clarity from the worst touched inclusion, else one
// better than the best inclusion when the rough is not better, else the
// rough's; colour from the rough), then recomputes its model's values
// and updates it. Bags may be null; kind GRADE_NONE changes nothing.
KAVEM_API void AssignFigureGrade(DIAMOND_ENTRY& figure, DiamondAppraiser* appraiser, BAG* environ,
                                 OBJECT* diamondData, int kind);
