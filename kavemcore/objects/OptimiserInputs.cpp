/*
 * Turns a defect object and a round cut into the plain arrays the optimiser reads, each result
 * being a heap allocation that the caller gives back through the matching free function.
 */
#include "objects/OptimiserInputs.h"

#include "objects/OptimiserAdapters.h"
#include "scan/ObstacleCollectors.h"

static_assert(sizeof(DEVORU2) == 2 * sizeof(double), "a section point is a (radius, height) pair");

DEVORU* MakeInclusionData(const OBJECT* defect, int* count)
{
    *count = 0;
    if (!defect)
        return nullptr;
    int n = 0;
    DEVORU* points = CollectFigurePoints(&n, defect, BASIS());
    // An array that came back without points is freed here, so the caller never has one to release
    // while *count is 0.
    if (!points || n <= 0) {
        delete[] points;
        return nullptr;
    }
    *count = n;
    return points;
}

void FreeInclusionData(DEVORU* data) { delete[] data; }

CUT_DESCRIPTION* MakeCutDescription(DIAMOND_PRICE& cut)
{
    BRILLIANT_HALF_SECTION* section = MakeBrilliantHalfSection(cut);
    if (!section)
        return nullptr;
    auto* description = new CUT_DESCRIPTION;
    // The profile only points into the section's arrays, so the section must live exactly as long
    // as the description.
    description->section = section;
    description->profile.pointCount = static_cast<int32_t>(section->pointCount);
    description->profile.points = reinterpret_cast<const double*>(section->points);
    description->profile.lineCount = static_cast<int32_t>(section->lineCount);
    description->profile.lines = section->lines ? &section->lines[0][0] : nullptr;
    return description;
}

void FreeCutDescription(CUT_DESCRIPTION* description)
{
    if (!description)
        return;
    FreeBrilliantHalfSection(description->section);
    delete description;
}
