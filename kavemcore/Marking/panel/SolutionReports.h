#pragma once
// Tools of the process page's context menu that inspect or rearrange the
// marking panel's selected solutions: their diamonds and table planes,
// their distances at one size, the directions of solutions grouped by
// colour and the side-by-side forms of like diamonds. Main thread only.

#include "KavemApi.h"

#include <string>

class MarkingOutPanel;
struct PLANE;

// The console command SelectSolution: does nothing.
KAVEM_API int SelectSolutionCommand(int argc, char** argv);
// "Plane nx ny nz dist d (tilt; azimuth)", the angles in degrees.
KAVEM_API std::string FormatTablePlane(const PLANE& plane);
// "Print Solution Info": every selected solution and its diamonds.
KAVEM_API void PrintSolutionInfo(MarkingOutPanel* panel);
// "Print Difference for 6mm diamond": each further selected solution's
// diamonds against the first's, all brought to size 6.
KAVEM_API void PrintSolutionDifferences(MarkingOutPanel* panel);
// "Compare solution directions": the tested solutions' smallest angles
// to the reference ones.
KAVEM_API void CompareSolutionDirections(MarkingOutPanel* panel);
// "Show base contour": a copy of the panel's base contour named "Base
// contour" joins the contour list and the current view (without a view it
// is announced as created). False when the panel has none.
KAVEM_API bool ShowBaseContour(MarkingOutPanel* panel);
// Whether the panel holds a base contour.
KAVEM_API bool HasBaseContour(MarkingOutPanel* panel);
// "Create 3D-form": one new solution per cut group of the selected
// diamonds, each at the origin at size 6 in distinct colours.
KAVEM_API void CreateDiamondForms(MarkingOutPanel* panel);
