#include "report/CutKinds.h"

int RecognizeCutKind(const POLYHEDRON*)
{
    return 0;
}

const char* CutKindShortName(int kind)
{
    switch (kind) {
    case 1:
        return "RBC";
    case 2:
        return "Princess";
    case 4:
        return "Oval";
    case 5:
        return "Marquis";
    case 6:
        return "Pear";
    case 9:
        return "StepCut";
    case 14:
        return "Triangle StepCut";
    case 15:
        return "Radiant";
    case 16:
        return "Cushion";
    case 17:
        return "Square Radiant";
    case 20:
        return "Square StepCut";
    default:
        return "Unknown";
    }
}

void ClassifyCutFacets(int, const POLYHEDRON*, int*)
{
}
