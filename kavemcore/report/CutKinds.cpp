/*
 * Translates cut kind numbers into short and long names. The recogniser answers 0 for every
 * polyhedron, so the name taken from a polyhedron is always "Unknown". The two name sets cover
 * different numbers: kind 3 has a long name but no short one.
 */
#include "report/CutKinds.h"

#include <iterator>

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

bool CutKindLongName(const char*& out, int kind)
{
    // The kind is the index, so a nullptr holds the place of a number without a name; removing one
    // would shift all names after it. Kinds 7 and 9 share a name.
    static const char* const names[] = {"Unknown",  "Brilliant", "Princess",   "Pyramid", "Oval",
                                        "Marquise", "Pear",      "Step Cut",   nullptr,   "Step Cut",
                                        "Princess", nullptr,     "AsianRound", "Rough",   "Triangle",
                                        "Radiant",  "Cushion",   "Square Radiant", nullptr, nullptr,
                                        "Square StepCut"};
    if (kind < 0 || kind >= static_cast<int>(std::size(names)) || !names[kind])
        return false;
    out = names[kind];
    return true;
}

const char* CutKindNameOfPolyhedron(const POLYHEDRON* polyhedron)
{
    return CutKindShortName(RecognizeCutKind(polyhedron));
}

void ClassifyCutFacets(int, const POLYHEDRON*, int*)
{
}
