#pragma once
// Coarse models from a scanned stone's detailed model: the support planes
// or the fitted cluster planes of the complex model cut the simple
// (enclosing) model, and the facet smoothing of a model. Each result is a
// new PLACED_POLYHEDRON in world coordinates with the identity placement;
// the caller owns it and its polyhedron. Safe on any thread for models no
// other thread changes.

#include "KavemApi.h"

class CALLBACK_LIST;
class FIGURE_ENTRY;
class PLACED_POLYHEDRON;
class POLYHEDRON_ENTRY;

// The parameter ids of BuildClusteredModel.
enum : int {
    MODEL_EPS_MAXIMUM = 14,
    MODEL_EPS_VOLUME = 15,
    MODEL_EPS_LINEAR = 16,
    MODEL_EPS_BEGIN = 22,
    MODEL_EPS_STEP = 23,
    MODEL_EPS_END = 24,
    MODEL_PLANE_POSITION = 27,
    MODEL_AVERAGE_VALUE = 46,
};

// The simple model cut by the support planes of the complex one (those no
// complex vertex passes by more than supportTolerance), deepest first while
// a plane reaches at least cutThreshold into it. Null for a null model.
KAVEM_API PLACED_POLYHEDRON* BuildSimpleModel(const PLACED_POLYHEDRON* complex, const PLACED_POLYHEDRON* simple,
                                              double supportTolerance, double cutThreshold);
KAVEM_API PLACED_POLYHEDRON* BuildSimpleModel(const FIGURE_ENTRY* complex, const FIGURE_ENTRY* simple,
                                              double supportTolerance, double cutThreshold);

// The simple model cut by the planes fitted to clusters of the complex
// model's sides that no complex vertex passes by more than epsMaximum
// (14); the clusters grow with epsVolume (15) over the thicknesses
// epsBegin (22), epsStep (23), epsEnd (24), the plane at position kind 27
// (default 4) mixed by 46 (default 1); planes cut while they reach epsLinear
// (16, default 0.1) into the model. Without one of 14, 15, 22, 23 or 24:
// "One or more parameter is not available." on the terminal and null.
KAVEM_API PLACED_POLYHEDRON* BuildClusteredModel(const PLACED_POLYHEDRON* complex, const PLACED_POLYHEDRON* simple,
                                                 CALLBACK_LIST* parameters);
KAVEM_API PLACED_POLYHEDRON* BuildClusteredModel(const FIGURE_ENTRY* complex, const FIGURE_ENTRY* simple,
                                                 CALLBACK_LIST* parameters);

// A smoothed copy of the figure's polyhedron (SmoothBodyFacets) with the
// parameters of ids 15, 14, 10 and 11 of values (0.01, 0.02, 0.005 and
// 1.002 when unanswered or without values) in *out, the figure's default
// colour kept; null for a figure without a polyhedron. Answers null.
KAVEM_API void* SmoothModelFacets(PLACED_POLYHEDRON** out, const FIGURE_ENTRY* figure, CALLBACK_LIST* values);

// The four smoothing parameters at the offsets a fragment record keeps
// them.
struct FRAGMENT_SMOOTHING {
    double switchValue;  // offset 0
    double thickness;    // offset 8
    double threshold;    // offset 16
    double unused[2];
    double scale;        // offset 40
};
// A new fragment figure ("Fragment %i") holding the smoothed copy of the
// placed polyhedron's model; null without one.
KAVEM_API POLYHEDRON_ENTRY* SmoothFragmentFacets(const PLACED_POLYHEDRON* placed,
                                                 const FRAGMENT_SMOOTHING& parameters);
