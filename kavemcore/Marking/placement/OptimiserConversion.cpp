/*
 * Carries cut models, stored diamonds and markings into reference-counted adapters for the
 * optimiser, and carries its answers back into plain models with a placement. On the way out a
 * model is brought to a normal position, and the inverse of that step is composed into the
 * placement so that the diamond keeps its place in the rough. On the way back ConvertDiamondResult
 * takes mirroring and scale out of the placement, then grades and prices a copy.
 * FindConvertedResult drives it over a list of answers and stops at the first that converts.
 */
#include "Marking/placement/OptimiserConversion.h"

#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "appraise/VariantSources.h"
#include "document/DiamondStorage.h"
#include "glue_vc/PtrArray.h"
#include "appraise/DiamondSources.h"
#include "Diamond/CuttingFigures.h"
#include "document/Figures.h"
#include "scan/FigureGrade.h"
#include "scan/InternalPlacementRun.h"

#include <cmath>
#include <memory>

DiamondSourceList* MakePlacedSourceList(CONFORM* placementOut, DIAMOND_PRICE* model, const CONFORM& placement,
                                        bool withoutVariants, int mask, int gradeClass, double roughMass,
                                        GradingObject* checkAppraiser, GradingObject* rangeAppraiser,
                                        bool variantsWanted)
{
    if (!model)
        return nullptr;
    AppraiserVariantSource variants;
    // open stands last in the chain, so the check appraiser is asked only when the flags and the
    // mask allow variants. If it fails, the source is still made, just without them.
    const bool withVariants = !withoutVariants && mask != 0 && variantsWanted &&
                              variants.open(checkAppraiser, model, gradeClass, 29);
    DiamondSource* source = DiamondSource::make(model, mask, gradeClass, rangeAppraiser, checkAppraiser,
                                                withVariants ? &variants : nullptr, roughMass);
    if (!source)
        return nullptr;
    if (placementOut)
        *placementOut = placement >> ~source->placement();
    auto* list = new DiamondSourceList;
    list->add(source);
    // The list has the source by now, so the local reference is given up.
    source->Release();
    return list;
}

IDiamondResult* MakeDiamondResult(CONFORM* placementOut, bool* mirrorOut, DIAMOND_STORAGE* stored)
{
    DIAMOND_PRICE* copy = stored && stored->model ? stored->model->cloneSelf() : nullptr;
    if (!copy)
        return nullptr;
    bool mirrored = false;
    // Changes the copy and sets mirrored, so it has to run before the object is made from both.
    const CONFORM normalising = NormaliseForOptimiser(*copy, mirrored);
    DiamondObject* object = MakeDiamondObject(copy, mirrored);
    if (placementOut)
        *placementOut = normalising;
    if (mirrorOut)
        *mirrorOut = mirrored;
    const CONFORM real = stored->placement >> ~normalising;
    return new DiamondResult(object, real, stored->price);
}

ISolutionResult* MakeSolutionResult(MARKING* marking)
{
    if (!marking)
        return nullptr;
    auto* list = new SolutionResult;
    // A diamond without a model is skipped, so positions can shift: with diamonds 0, 1 and 2 and
    // no model in 1, the second result comes from diamond 2.
    for (int i = 0; i < marking->diamondCount(); ++i)
        if (IDiamondResult* result = MakeDiamondResult(nullptr, nullptr, marking->getDiamond(i))) {
            list->add(result);
            result->Release();
        }
    return list;
}

DiamondSourceList* MakeSolutionResultList(MARKING* first, PtrArray* markings)
{
    auto* list = new DiamondSourceList;
    auto append = [&](MARKING* marking) {
        if (ISolutionResult* result = MakeSolutionResult(marking)) {
            list->add(result);
            result->Release();
        }
    };
    append(first);
    for (int i = 0; markings && i < markings->getCount(); ++i)
        append(static_cast<MARKING*>(markings->get(i)));
    return list;
}

void GradeCutInPlacement(DIAMOND_PRICE* model, const CONFORM& placement, DiamondAppraiser* appraiser, BAG* environ,
                         OBJECT* diamondData, int kind)
{
    if (!model || !appraiser)
        return;
    // Grading reads a placed figure; the grades come back to the model.
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    if (!figure)
        return;
    DIAMOND_STORAGE placed(model->cloneSelf());
    placed.placement = BASIS(placement, 0);
    placed.assignToFigure(*figure);
    AssignFigureGrade(*figure, appraiser, environ, diamondData, kind);
    // If the figure ends up without a model, the caller's model keeps the grades it had.
    if (figure->model) {
        model->setFirstGrade(figure->model->firstGrade());
        model->setSecondGrade(figure->model->secondGrade());
    }
}

bool ConvertDiamondResult(DIAMOND_PRICE** modelOut, CONFORM* placementOut, IDiamondResult* result,
                          DiamondAppraiser* diamondAppraiser, BAG* environ, OBJECT* diamondData,
                          GradingObject* parameterAppraiser)
{
    IDiamondObject* object = result ? result->diamondObject() : nullptr;
    CONFORM placement;
    if (!object || !result->placement(&placement))
        return false;
    DIAMOND_PRICE* model = DiamondModelOf(object);
    if (!model)
        return false;
    // Only a DiamondObject carries the mirror flag; another implementation of the interface is
    // taken as not mirrored.
    auto* engineObject = dynamic_cast<DiamondObject*>(object);
    if (engineObject && engineObject->mirrored())
        placement = placement >> CONFORM(HalfTurnAboutX(), DEVORU{0, 0, 0}, 1);
    DIAMOND_PRICE* copy = model->cloneSelf();
    if (!copy)
        return false;
    // Moves the scale from the placement into the model: at 1.02 the copy grows by 2 percent and
    // the placement goes back to 1. This precedes grading and pricing, which must see the cut at
    // its real size.
    if (std::fabs(placement.scale - 1) > 1e-8) {
        copy->scale(placement.scale);
        placement.scale = 1;
    }
    GradeCutInPlacement(copy, placement, diamondAppraiser, environ, diamondData, 2);
    if (parameterAppraiser)
        PricePlacementResult(copy, parameterAppraiser);
    // Without modelOut the copy is dropped, so a call can ask for the placement alone.
    if (modelOut)
        *modelOut = copy;
    else
        delete copy;
    if (placementOut)
        *placementOut = placement;
    return true;
}

bool FindConvertedResult(DIAMOND_PRICE** modelOut, CONFORM* placementOut, IAdapterList* results,
                         DiamondAppraiser* diamondAppraiser, BAG* environ, OBJECT* diamondData,
                         GradingObject* parameterAppraiser)
{
    const int n = results ? results->count() : 0;
    for (int i = 0; i < n; ++i) {
        IAdapterObject* element = results->item(i);
        if (!element)
            continue;
        void* found = nullptr;
        if (element->Query(IID_SolutionResult, &found) == 0 && found) {
            auto* list = static_cast<ISolutionResult*>(found);
            for (int k = 0; k < list->count(); ++k)
                if (ConvertDiamondResult(modelOut, placementOut, list->GetDiamond(k), diamondAppraiser, environ,
                                         diamondData, parameterAppraiser))
                    return true;
            // A solution list in which no diamond converts is left here and is not tried again as
            // a single diamond.
            continue;
        }
        IDiamondResult* result = element->Query(IID_DiamondResult, &found) == 0
                                     ? static_cast<IDiamondResult*>(found)
                                     : dynamic_cast<IDiamondResult*>(element);
        if (ConvertDiamondResult(modelOut, placementOut, result, diamondAppraiser, environ, diamondData,
                                 parameterAppraiser))
            return true;
    }
    return false;
}
