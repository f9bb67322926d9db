#pragma once
// The simple facet model of a scanned polished round brilliant: a convex
// polyhedron whose sides are the recognised facets, the proportions they
// give a sample brilliant, and the reports of the facets to the calling
// panel through its message callback.
//
// The parameter set (the panel's "UI") is read by id: 14, 15, 22, 23, 24
// the eps values, 16 "epsLinear", 19/20 the message callback and its
// context, 21 "Angle deviation", 25/26 the star callback and its context,
// 27 "Plane position", 45 the sample diamond (a DIAMOND_PRICE pointer), 46
// "averageValue", 47 "Stages" (bit 0 stage 1: proportions; bit 1 stage 2:
// the facets searched anew with stage 1's levels; bit 2 stage 3: border
// re-assignment). Callbacks and the diamond are pointer properties.

#include "Geometry/Body.h"
#include "scan/SideClusters.h"

#include <vector>

class CALLBACK_LIST;
class PLACED_POLYHEDRON;
class POLYHEDRON;

// *out = FitSimpleModel(scan, ui); with a null ui, "UI = 0 in
// CreateSimpleModel" on the terminal and *out null. Answers null.
void* CreateSimpleModel(PLACED_POLYHEDRON** out, const PLACED_POLYHEDRON* scan, CALLBACK_LIST* ui);
// The new model lying where the scan lies (the caller owns it and its
// polyhedron), or null: no scan, no sides, no ui, or neither stage 1 nor 2.
PLACED_POLYHEDRON* FitSimpleModel(const PLACED_POLYHEDRON* scan, CALLBACK_LIST* ui);

// Kinds 1, 2 per side of the model, 7.
void ReportFacets(const BODY& model, CALLBACK_LIST* ui);
// The model rebuilt from its girdle sides (key < 0) and, with a message
// callback, the table, culet and the plane of every facet of S (kinds 4
// and 5 reported).
void AssembleFacetModel(BODY& S, std::vector<SIDE_INFO>& infos, BODY& model, CALLBACK_LIST* ui);
// The proportions measured on the pavilion-main sides (key 1) of a zone
// search's model: angles in radians, heights as ratios to the mean
// diameter. False without a pavilion main.
bool ProportionsFromModel(BODY& model, double& pavilionAngle, double& crownAngle, double& crownHeight,
                          double& girdle, double& totalDepth);
// The "Square table" of a table ratio t: 0 at 0.6, else sign(b) 0.13
// (10 |b|)^log2(17/13), b = 0.6 - t.
double SquareTable(double t);
// The normal of the polyhedron side of largest area x exp(-10 theta),
// theta its angle to direction; false without sides.
bool TableSideToward(const POLYHEDRON& polyhedron, const DEVORU& direction, DEVORU& normal);
