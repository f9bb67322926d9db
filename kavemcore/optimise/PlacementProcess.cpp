/*
 * Holds placement results, the shared option table and the choice of which process implementation
 * to make. Makers are installed per kind in a process-wide table, and the option word selects one
 * of them, or two joined in a comparator. Makers must therefore be installed before a process is
 * asked for. A result owns its diamond from construction until its last release.
 */
#include "optimise/PlacementProcess.h"

#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/PropertySet.h"
#include "optimise/OptionWords.h"
#include "optimise/PlacementComparator.h"

#include <new>

// Relaxed ordering is enough for this count because no other data is published through it.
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
    // A diamond may be present without a cut model, so both pointers are tested.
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
    // If allocation fails the constructor never runs, so the diamond still belongs to the caller.
    return new (std::nothrow) PlacementResult(diamond, plane, value);
}

namespace {

// The closing null marks the end of each list, as no length is passed along with it.
const char* const kDefectChoices[] = {"None", "Red", "Red & Yellow", "Full", nullptr};
const char* const kParameterChoices[] = {"None", "H", "Rt", nullptr};
const char* const kForm1Choices[] = {"Circles", "Full->Simple", "Circle or Full", "Full->Simple", "Full", nullptr};
const char* const kForm2Choices[] = {"None", "Rotate", "Full", nullptr};
const char* const kResizeChoices[] = {"None",        "Resize",        "Vorn", "Fixed Vorn", "2% Fixed Vorn",
                                      "Vorn for ScanInMiddle", nullptr};
const char* const kAppraiseChoices[] = {"None", "Red & Yellow", "Full", "Red", nullptr};
const char* const kMove2DChoices[] = {"None", "1", nullptr};

// Static storage starts these as null, so a kind has no maker until one is installed.
std::atomic<PLACEMENT_PROCESS_MAKER> gMakers[PLACEMENT_KIND_COUNT];

}  // namespace

void DefinePlacementOptions(PROPERTY_SET& options)
{
    // Ids are given explicitly and do not follow the order of the calls: "Defect", id 12, is added
    // third.
    options.addInt(PLACEMENT_CRYSTAL, "Crystal", 2);
    options.addInt(PLACEMENT_DIAMOND, "Diamond", 1);
    options.addChoice(PLACEMENT_DEFECT, "Defect", kDefectChoices, 1);
    options.addBool(PLACEMENT_QUICK, "Quick", true);
    options.addBool(PLACEMENT_BOUND, "Bound", true);
    options.addDouble(PLACEMENT_PRECISION, "Precision", 5, 0.001);
    options.addChoice(PLACEMENT_PARAMETER, "Parameter", kParameterChoices, 1);
    options.addChoice(PLACEMENT_FORM1, "Form 1", kForm1Choices, 2);
    options.addChoice(PLACEMENT_FORM2, "Form 2", kForm2Choices, 0);
    options.addChoice(PLACEMENT_RESIZE, "Resize", kResizeChoices, 1);
    options.addChoice(PLACEMENT_APPRAISE, "Appraise", kAppraiseChoices, 2);
    options.addBool(PLACEMENT_SCAN, "Scan", false);
    options.addChoice(PLACEMENT_MOVE2D, "Move 2D", kMove2DChoices, 0);
}

PLACEMENT_PROCESS_MAKER SetPlacementProcessMaker(int kind, PLACEMENT_PROCESS_MAKER maker)
{
    if (kind < 0 || kind >= PLACEMENT_KIND_COUNT)
        return nullptr;
    return gMakers[kind].exchange(maker);
}

IPlacementProcess* MakeCorvaneProcessOfKind(HashTable& inputs, int kind)
{
    if (kind < 0 || kind >= PLACEMENT_KIND_COUNT)
        return nullptr;
    // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
    // maker.
    const PLACEMENT_PROCESS_MAKER make = gMakers[kind].load();
    return make ? make(inputs) : nullptr;
}

IPlacementProcess* MakeCorvaneProcess(HashTable& inputs)
{
    const uint32_t word = CorvaneOptionWord;
    if (!(word & 1))
        return MakeCorvaneProcessOfKind(inputs, PLACEMENT_KIND_FIRST);
    // Word 0x15 has bits 0, 2 and 4 set: the master is kind 2 and the slave kind 0. A three-bit
    // field can also hold 3 to 7, which yield no process.
    IPlacementProcess* master = MakeCorvaneProcessOfKind(inputs, static_cast<int>(OptionBits(word, 1, 3)));
    if (!master)
        return nullptr;
    // The word is read again once the master exists, so a change made in the meantime affects the
    // comparison and the slave but not the master.
    const uint32_t again = CorvaneOptionWord;
    if (!(again & 0x10))
        return master;
    IPlacementProcess* slave = MakeCorvaneProcessOfKind(inputs, static_cast<int>(OptionBits(again, 5, 3)));
    if (!slave)
        return master;
    auto* comparator = new (std::nothrow) CorvaneComparator(master, slave);
    // With no comparator to take them over, both references are dropped here and the caller gets
    // null.
    if (!comparator) {
        slave->Release();
        master->Release();
    }
    return comparator;
}
