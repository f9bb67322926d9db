#pragma once
// The clarity and colour grade of a planned diamond figure from the
// inclusions of the rough it contains and the rough's own grade.

#include "KavemApi.h"

class BAG;
class DIAMOND_ENTRY;
class DiamondAppraiser;
class GROUP_DEFECT;
class OBJECT;

// Which inclusions of the environment grade the figure, by their role
// (bits 0-1 of the bag entry: 0 gray, 1 red, 2 green, 3 other).
enum : int {
    FIGURE_GRADE_NOT_GREEN = 0,
    FIGURE_GRADE_ROUGH_ONLY = 1,
    FIGURE_GRADE_ALL = 2,
    FIGURE_GRADE_NONE = 3,
    FIGURE_GRADE_RED_AND_OTHER = 4,
};

// True when a point of the defect lies inside every side plane of the
// figure's polyhedron by more than 0.001 over the figure's scale.
KAVEM_API bool TouchesInclusion(const DIAMOND_ENTRY& figure, const GROUP_DEFECT& defect);

// Grades the figure: the worst grade among the inclusions it touches, or,
// touching none, the rough's clarity (that of diamondData's diamond, 1
// without one) kept one better than the best graded inclusion; the colour
// is the rough's. An inclusion without a graded entry of the appraiser is
// ignored; a 3D inclusion is graded through its point cloud and touched by
// a cloud point or by a piece of its tree that the figure's body overlaps.
// Kind 3 leaves the figure as it is. environ and diamondData may be null.
KAVEM_API void AssignFigureGrade(DIAMOND_ENTRY* figure, DiamondAppraiser* appraiser, const BAG* environ,
                                 OBJECT* diamondData, int kind);
