#include "optimise/PlacementProcess.h"

#include "Geometry/DIAMOND/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/PropertySet.h"
#include "optimise/OptionWords.h"

#include <new>

std::atomic<int> liveResultCount{0};

PlacementResult::PlacementResult(DIAMOND_STORAGE* diamond, const PLANE& plane, double value)
    : diamond_(diamond), value_(value), plane_(plane)
{
    liveResultCount.fetch_add(1, std::memory_order_relaxed);
}

PlacementResult::~PlacementResult()
{
    delete diamond_;
    liveResultCount.fetch_sub(1, std::memory_order_relaxed);
}

double PlacementResult::GetMass()
{
    return diamond_ && diamond_->model ? diamond_->model->mass() : 0.0;
}

double PlacementResult::GetPrice()
{
    return diamond_ ? diamond_->price : 0.0;
}

DIAMOND_STORAGE* PlacementResult::GetDiamond()
{
    return diamond_;
}

double PlacementResult::GetValue()
{
    return value_;
}

int PlacementResult::GetPlane(PLANE& out)
{
    out = plane_;
    return 1;
}

PlacementResult* MakePlacementResult(DIAMOND_STORAGE* diamond, const PLANE& plane, double value)
{
    return new (std::nothrow) PlacementResult(diamond, plane, value);
}

void DefinePlacementOptions(PROPERTY_SET& options)
{
    options.addInt(PLACEMENT_CRYSTAL, "Crystal", 2);
    options.addInt(PLACEMENT_DIAMOND, "Diamond", 1);
    options.addInt(PLACEMENT_DEFECT, "Defect", 1);
    options.addBool(PLACEMENT_QUICK, "Quick", true);
    options.addBool(PLACEMENT_BOUND, "Bound", true);
    options.addDouble(PLACEMENT_PRECISION, "Precision", 5, 0.001);
    options.addInt(PLACEMENT_PARAMETER, "Parameter", 1);
    options.addInt(PLACEMENT_FORM1, "Form 1", 2);
    options.addInt(PLACEMENT_FORM2, "Form 2", 0);
    options.addInt(PLACEMENT_RESIZE, "Resize", 1);
    options.addInt(PLACEMENT_APPRAISE, "Appraise", 2);
    options.addBool(PLACEMENT_SCAN, "Scan", false);
    options.addInt(PLACEMENT_MOVE2D, "Move 2D", 0);
}

IPlacementProcess* MakeCorvaneProcessOfKind(HashTable& inputs, int kind)
{
    (void)inputs;
    (void)kind;
    return nullptr;
}

IPlacementProcess* MakeCorvaneProcess(HashTable& inputs)
{
    const uint32_t word = CorvaneOptionWord;
    if (!(word & 1))
        return MakeCorvaneProcessOfKind(inputs, 2);
    IPlacementProcess* master = MakeCorvaneProcessOfKind(inputs, static_cast<int>(OptionBits(word, 1, 3)));
    if (!master)
        return nullptr;
    const uint32_t again = CorvaneOptionWord;
    if (!(again & 0x10))
        return master;
    if (IPlacementProcess* slave = MakeCorvaneProcessOfKind(inputs, static_cast<int>(OptionBits(again, 5, 3)))) {
        // The comparator arrives with the process kinds; no kind exists
        // yet, so no slave is ever made and the master runs alone.
        slave->Release();
    }
    return master;
}
