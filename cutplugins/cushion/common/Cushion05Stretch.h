#pragma once
// The pavilion stretch of the cutcushion05 block, which cutcushion05 and
// cutcushion06 share: the junction points 144..148 stretched about the
// girdle's lower plane, the front and flank angles taken again through a
// point of the lower girdle ring each (the cut says which), the heights
// scaled and the corner angle nudged.

#include "cutplugins/cushion/common/Cushion05Parameters.h"
#include "cutplugins/cushion/common/CushionCutBuild.h"

namespace cushion05 {

template <class Pavilion>
int StretchBlockPavilion(double factor, const CuttingInstance& instance, const CushionCutSteps<Pavilion>& steps,
                         int frontLower, int flankLower, double cornerMargin)
{
    double* block = BlockSlots(instance);
    const double culetZ = -block[kGirdleThicknessBezel] / 2 - block[kPavilionDepth];
    GirdleOutline o;
    Pavilion p;
    StretchPavilion(instance, steps, factor, 144, 148, o, p);
    block[kPavFrontAngle] = Slope(PlaneOfPoints(p.at(144), p.at(145), o.lower(frontLower)));
    block[kPavFlankAngle] = Slope(PlaneOfPoints(p.at(147), p.at(148), o.lower(flankLower)));
    for (int slot : {kPavilionDepth, kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0, kPavCornFacetH2}) {
        block[slot] *= factor;
    }
    block[kPavCornerAngle] = StretchedCornerAngle(factor, block[kPavCornerAngle], culetZ, p, cornerMargin);
    return 1;
}

}  // namespace cushion05
