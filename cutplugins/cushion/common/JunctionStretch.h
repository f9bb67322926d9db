#pragma once
// The pavilion stretch of the cuts whose corner main stands between the
// junctions 145 and 147 (cutcushion01, and cutcushion05 and 06 on their
// shorter block): the junction points 144..148 stretched about the
// girdle's lower plane, the front and flank angles taken again through a
// point of the lower girdle ring each (the cut says which), the cut's
// heights scaled and the corner angle nudged.

#include "cutplugins/cushion/common/Cushion05Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"

#include <initializer_list>

// The two blocks name the pavilion's head slots alike.
static_assert(int(cushion05::kPavilionDepth) == int(kPavilionDepth) &&
              int(cushion05::kPavFrontAngle) == int(kPavFrontAngle) &&
              int(cushion05::kPavCornerAngle) == int(kPavCornerAngle) &&
              int(cushion05::kPavFlankAngle) == int(kPavFlankAngle));

template <class Pavilion>
int StretchJunctionPavilion(double factor, const CuttingInstance& instance, const CushionCutSteps<Pavilion>& steps,
                            int frontLower, int flankLower, double cornerMargin, std::initializer_list<int> heights)
{
    double* block = BlockSlots(instance);
    const double culetZ = -block[kGirdleThicknessBezel] / 2 - block[kPavilionDepth];
    GirdleOutline o;
    Pavilion p;
    StretchPavilion(instance, steps, factor, 144, 148, o, p);
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), p.at(145), o.lower(frontLower)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(147), p.at(148), o.lower(flankLower)));
    for (int slot : heights) {
        block[slot] *= factor;
    }
    block[kPavCornerAngle] = StretchedCornerAngle(factor, block[kPavCornerAngle], culetZ, p, cornerMargin);
    return 1;
}
