#pragma once
// What the optimisation test panel's optimiser tests share: the objects of
// the panel's record, the main-axis frame, the free-parameter id list, the
// optimiser's property set, the second diamond as a plane set, the defect
// points and the placement a found result gives. Crystal coordinates are
// those of the crystal's polyhedron (the inverse of its placement C).

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"
#include "optimise/CutPlanOptimizer.h"

#include <memory>

class BAG;
class DIAMOND_PRICE;
class PARAMETRIC_DIAMOND;
class DIAMOND_ENTRY;
class FIGURE_ENTRY;
class OBJECT_LAYER;
class PLANE_SET;
class TREE_NODE;

// The record's crystal (a figure with a placed polyhedron), diamond and
// second diamond (diamond entries with a cut model), defect bag; null for
// a missing or unusable one.
struct KAVEM_API OPTIMISER_TEST_OBJECTS {
    FIGURE_ENTRY* crystal = nullptr;
    DIAMOND_ENTRY* diamond = nullptr;
    DIAMOND_ENTRY* diamond2 = nullptr;
    BAG* defects = nullptr;
};
KAVEM_API OPTIMISER_TEST_OBJECTS OptimiserTestObjects(TREE_NODE* data);

// The SadOptiPanelData1Type block of a test's record, or null.
KAVEM_API TREE_NODE* OptimiserTestData(TREE_NODE* node);

// The layer linked to the crystal, or null.
KAVEM_API OBJECT_LAYER* CrystalLayer(FIGURE_ENTRY* crystal);
// e1 = n.orthogonal(), e2 = n x e1, then n.
KAVEM_API void AxisFrame(const DEVORU& n, DEVORU frame[3]);
// The frame about plane 2's normal of the crystal's layer; without one
// (1, 0, 0), (0, 1, 0), (0, 0, 1) and false.
KAVEM_API bool GetLayerFrame(FIGURE_ENTRY* crystal, DEVORU frame[3]);
// Minus plane 1's normal with rev, else plane 2's normal.
KAVEM_API DEVORU LayerAxis(const OBJECT_LAYER& layer, bool rev);

// The ids of the switches on ("A" 38, "B" 4, "h" 2, "Dp" 7, "Rt" 10), in
// that order; answers their number.
KAVEM_API int OptimiserTestParameterIds(const TREE_NODE* data, int ids[5]);
// 1 with "Cir" on, else 2.
KAVEM_API int OptimiserTestDiamondIndex(const TREE_NODE* data);

// The crystal placement's inverse.
KAVEM_API BASIS CrystalInverse(FIGURE_ENTRY* crystal);
// The second diamond's body in crystal coordinates as one obstacle of the
// plane value; null when memory runs out.
KAVEM_API PLANE_SET* SecondDiamondPlaneSet(FIGURE_ENTRY* crystal, DIAMOND_ENTRY* diamond2, double value);

// The points of the bag's members (or of the crystal's group defect) in
// the given frame, entered as 88 and 89 into problem; null, nothing
// entered, without a bag (defect) or points. The caller frees the array.
KAVEM_API DEVORU* BagDefectPoints(BAG* bag, const BASIS& transform, PROPERTY_SET* problem);
KAVEM_API DEVORU* CrystalDefectPoints(FIGURE_ENTRY* crystal, const BASIS& transform, PROPERTY_SET* problem);

// The placement of a rotation result (c, s, shift) about the frame: scale
// |(c, s)|, the turn taking (0, 0, 1) onto n and R2 (0, 1, 0) onto e2, then
// the turn by the angle of (c, s) about n; flags 0.
KAVEM_API BASIS RotationResultPlacement(double c, double s, const DEVORU& shift, const DEVORU frame[3]);
// The diamond moved (and its cut rescaled) so that its placement becomes
// C o n, n given in crystal coordinates.
KAVEM_API void ApplyTestResult(DIAMOND_ENTRY* diamond, FIGURE_ENTRY* crystal, const BASIS& n);

// The optimiser's inputs of one test: the optimisation diamond object, its
// settings record, the frame and the property set (42, 34, 35, 36, 39, 43
// and, with a second diamond, 40). Freed in the order defect points,
// diamond object, plane set, property set.
class KAVEM_API OPTIMISER_TEST_INPUT {
public:
    // The diamond object over model with the given free ids; settings kind,
    // bound and epsilon from the record; the frame about (0, 0, 1). False
    // when the crystal has no side records or memory runs out.
    bool build(TREE_NODE* data, const OPTIMISER_TEST_OBJECTS& objects, DIAMOND_PRICE* model, const int* ids,
               int idCount);
    ~OPTIMISER_TEST_INPUT();

    DIAMOND_FLAGS flags{};
    DEVORU frame[3];
    PROPERTY_SET problem;
    PARAMETRIC_DIAMOND* diamondObject = nullptr;
    PLANE_SET* planeSet = nullptr;
    DEVORU* defectPoints = nullptr;
    PLANE* environment[2] = {nullptr, nullptr};
    PLANE environmentPlane;

};

// The tests of the panel's Method list: 0 without a SadOptiPanelData1Type
// record, else 1; missing objects end a test without output.
// "section 1": one optimizeDiamond run about the layer axis.
KAVEM_API int SectionOneTest(TREE_NODE* node);
// "optiRot2a": the free-placement optimiser for an axis and its opposite.
KAVEM_API int RotationTestTwoAxes(TREE_NODE* node);
// "optiRot3a" and "optiRot3b": the free-rotation and quaternion rotation
// optimisers.
KAVEM_API int RotationTestA(TREE_NODE* node);
KAVEM_API int RotationTestB(TREE_NODE* node);
// "testOneD": optimizeDiamond timed without and with a search context over
// 10 quasi-random axes while a section plane moves through the crystal.
KAVEM_API int OneDiamondTimingTest(TREE_NODE* node);
// "deftest": three passes over 100 quasi-random axes (free parameter 38,
// fixed parameters, the placement optimiser's check); masses printed.
KAVEM_API int DefaultOptimiserTest(TREE_NODE* node);
