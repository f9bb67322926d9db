// cutpear04: the plain pear; its apex and culet move with the round part.

#include "cutplugins/fancy/plain/PlainPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

// The pear can be built, and its pavilion angle lies in (0, π/2).
int rangeTests(const CuttingInstance& instance)
{
    // Slot 9, in radians, is the same slot that kLayout names; a NaN fails both comparisons.
    const double beta = Slot(instance, 9);
    return pearShapeCheck(instance) == 0 && beta > 0 && beta < kPlainSteepest;
}

// Each pair ties an id to the slot that holds its value; 4110, 4111 and 4114 have no slot and go
// into the layout by themselves.
constexpr PlainIdSlot kUserIds[] = {{4106, 6}, {4107, 7}, {4108, 10}, {4109, 13}, {4112, 14}, {4113, 8}};

// The 15 and the 6 are the lengths of kDefaultBlock and kUserIds and have to follow them. Slots 7
// and 14, where the plain marquise and oval pass -1, are those of ids 4107 and 4112.
constexpr PlainLayout kLayout{15,    &pearGirdleOutline, 9,    10,   11,   12,         13, 7, 14, false,
                              kUserIds, 6,               4110, 4111, 4114, &rangeTests};

// Slots 3 and 9 hold 40° in radians, so the default lies inside the angle test.
const double kDefaultBlock[15] = {kBlockVersionOne, 6.0, 1.5, 0.6981317007976, 0.6, 0.04, 0, 0.34, 0,
                                  0.6981317007976,  0.8, 0,   0,               0,   0};

const int32_t kParameterIds[] = {1,  4136, 10,   4137, 4110, 4138, 4111, 38,   43,   48,   4,
                                 7,  37,   4106, 4113, 4107, 4112, 4108, 4114, 4109, 56,   57};

const CuttingParameterName kNames[] = {
    {4106, "Square girdle", false},  {4107, "Lh", false}, {4108, "Lower facets depth", false},
    {4109, "Square table", false},   {4110, "Total Height %", false}, {4111, "TotalHeightFix mm", false},
    {4112, "vL", false},             {4113, "vs", false}, {4114, "Star facets", false},
    PLAIN_METRIC_NAMES,
};

const CuttingPluginDescription kCutting = plainDescription<kLayout>(
    {0xC3C1A347, 0xD4B9, 0x490C, {0xA4, 0x69, 0x78, 0x52, 0xD5, 0x39, 0x15, 0xFE}}, "cutpear04", kDefaultBlock,
    kParameterIds, kNames, 1);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
