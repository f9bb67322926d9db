#pragma once
// Engine objects turned into optimiser adapters (cut models into diamond
// sources, stored diamonds into diamond results, markings into solution
// lists) and optimiser answers turned back into engine models with the
// placement that brings them to the rough.

#include "KavemApi.h"
#include "optimise/DiamondAdapters.h"

class BAG;
class DIAMOND_PRICE;
class DIAMOND_STORAGE;
class DiamondAppraiser;
class GradingObject;
class MARKING;
class OBJECT;
class PtrArray;

// A list with one source for model. Variants (the check appraiser's
// command 29 for the grade class) only when withoutVariants is clear, the
// mask is not 0 and variants are wanted. placementOut (may be null)
// receives placement composed with the inverse of the source's
// normalising placement. Null when no source can be made.
KAVEM_API DiamondSourceList* MakePlacedSourceList(CONFORM* placementOut, DIAMOND_PRICE* model,
                                                  const CONFORM& placement, bool withoutVariants, int mask,
                                                  int gradeClass, double roughMass, GradingObject* checkAppraiser,
                                                  GradingObject* rangeAppraiser, bool variantsWanted);
// A result on a normalised copy of the stored diamond's model, with the
// placement of the real diamond and the stored price as value. The
// outputs (may be null) get the normalising placement and the mirror
// flag. Null without a stored diamond or model.
KAVEM_API IDiamondResult* MakeDiamondResult(CONFORM* placementOut, bool* mirrorOut, DIAMOND_STORAGE* stored);
// One result per diamond of the marking, in order; null without a marking.
KAVEM_API ISolutionResult* MakeSolutionResult(MARKING* marking);
// One solution list for first, then one per marking of the array.
KAVEM_API DiamondSourceList* MakeSolutionResultList(MARKING* first, PtrArray* markings);

// Grades the model at the placement (scale 1) as a placed figure is graded
// (AssignFigureGrade with the bag, the diamond data and the kind); the
// grades come back to the model. Nothing without an appraiser.
KAVEM_API void GradeCutInPlacement(DIAMOND_PRICE* model, const CONFORM& placement, DiamondAppraiser* appraiser,
                                   BAG* environ, OBJECT* diamondData, int kind);

// A new model (the caller's) from the result, upright and at scale 1 in
// *placementOut; graded there with a diamond appraiser (kind 2), priced by
// a parameter appraiser. False (outputs untouched) without diamond object,
// placement or engine model.
KAVEM_API bool ConvertDiamondResult(DIAMOND_PRICE** modelOut, CONFORM* placementOut, IDiamondResult* result,
                                    DiamondAppraiser* diamondAppraiser = nullptr, BAG* environ = nullptr,
                                    OBJECT* diamondData = nullptr, GradingObject* parameterAppraiser = nullptr);
// The first element of results that converts: a solution list is tried
// diamond by diamond; any other element as a diamond result (its answer
// to IID_DiamondResult, or itself when it is one without answering). The
// appraisers, bag and diamond data go to ConvertDiamondResult.
KAVEM_API bool FindConvertedResult(DIAMOND_PRICE** modelOut, CONFORM* placementOut, IAdapterList* results,
                                   DiamondAppraiser* diamondAppraiser = nullptr, BAG* environ = nullptr,
                                   OBJECT* diamondData = nullptr, GradingObject* parameterAppraiser = nullptr);
