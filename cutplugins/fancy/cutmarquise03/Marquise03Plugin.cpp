// cutmarquise03: the plain marquise on the lens outline, 2 slot 2 - 1
// widths long; id 4107 keeps a value nothing reads.

#include "cutplugins/fancy/plain/PlainPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

// The pavilion angle from 3° to below π/2 (the culet at or above the
// girdle from π/2 on).
int rangeTests(const CuttingInstance& instance)
{
    const double beta = Slot(instance, 8);
    return beta >= 0.052359877559819995 && beta < kPlainSteepest;
}

constexpr PlainIdSlot kUserIds[] = {{4106, 6}, {4107, 7}, {4108, 9}, {4109, 12}};

constexpr PlainLayout kLayout{13,    &marquiseGirdleOutline, 8,    9,    10,   11,         12, -1, -1, true,
                              kUserIds, 4,                   4110, 4111, 4112, &rangeTests};

const double kDefaultBlock[13] = {kBlockVersionOne, 6.0, 1.5, 0.6981317007976, 0.6, 0.04, 0,
                                  0.34,             0.6981317007976, 0.8, 0, 0, 0};

const int32_t kParameterIds[] = {1, 4136, 10, 4137, 4110, 4138, 4111, 38, 43, 7, 48, 4, 37, 4106, 4108, 4112, 4109,
                                 56, 57};

const CuttingParameterName kNames[] = {
    {4106, "Square deviation", false}, {4107, "Lh", false},          {4108, "Lower facets depth", false},
    {4109, "Square table", false},     {4110, "Total Height %", false}, {4111, "TotalHeightFix mm", false},
    {4112, "Star facets", false},      PLAIN_METRIC_NAMES,
};

const CuttingPluginDescription kCutting = plainDescription<kLayout>(
    {0xB128D821, 0x71B9, 0x46C8, {0xA6, 0xFE, 0xC6, 0xE6, 0xD1, 0x9E, 0x0D, 0xD2}}, "cutmarquise03", kDefaultBlock,
    kParameterIds, kNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
