// cutoval03: the plain oval; its outline's squareness is slot 10.

#include "cutplugins/fancy/plain/PlainPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

int outline(const CuttingInstance& instance, GirdleOutline& ring)
{
    return ovalOutline(Slot(instance, 2), Slot(instance, 5), Slot(instance, 10), ring);
}

// The pavilion angle from 3° to below π/2 (the culet at or above the
// girdle from π/2 on), a ratio of at least 1/2 and a squareness the outline
// takes.
int rangeTests(const CuttingInstance& instance)
{
    const double beta = Slot(instance, 6), squareness = Slot(instance, 10);
    return beta >= 0.052359877559819995 && beta < kPlainSteepest && Slot(instance, 2) >= 0.5 &&
           squareness >= -1 && squareness < 0.995;
}

constexpr PlainIdSlot kUserIds[] = {{4106, 7}, {4107, 11}, {4108, 10}};

constexpr PlainLayout kLayout{12,    &outline, 6,    7,    8,    9,          11, -1, -1, false,
                              kUserIds, 3,     4109, 4110, 4111, &rangeTests};

const double kDefaultBlock[12] = {kBlockVersionOne, 6.0, 1.2, 0.6981317007976, 0.6, 0.04, 0.6981317007976,
                                  0.8,              0,   0,   0,               0};

const int32_t kParameterIds[] = {1, 4136, 10, 4137, 4109, 4138, 4110, 38, 43, 48, 4, 7, 37, 4108, 4106, 4111, 4107,
                                 56, 57};

const CuttingParameterName kNames[] = {
    {4106, "Lower facets depth", false}, {4107, "Square table", false},      {4108, "Square deviation", false},
    {4109, "Total Height %", false},     {4110, "TotalHeightFix mm", false}, {4111, "Star facets", false},
    PLAIN_METRIC_NAMES,
};

const CuttingPluginDescription kCutting = plainDescription<kLayout>(
    {0xCD9C9B9B, 0x82D0, 0x4583, {0xB6, 0xCE, 0x53, 0xE9, 0x12, 0x23, 0x35, 0x36}}, "cutoval03", kDefaultBlock,
    kParameterIds, kNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
