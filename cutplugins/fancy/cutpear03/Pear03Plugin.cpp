// cutpear03: the moon pear on the four-main pavilion, with its own
// numbering of the moon ids.

#include "cutplugins/fancy/FourMains.h"
#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

// Strict inclination tests, success 100.
int checkPavilion(const CuttingInstance& instance, const MoonModel& model)
{
    return checkFourMainsPavilion({true, 100}, instance, model);
}

// The first column is the id this cutting shows, the second the shared moon id it stands for; the
// {0, 0} row ends the list. The columns overlap, so an id may be translated only once: 4110
// becomes 4106, and a second pass would turn that into 4111.
constexpr int32_t kIdMap[][2] = {{4110, 4106}, {4113, 4107}, {4108, 4108}, {4111, 4109}, {4112, 4110},
                                 {4106, 4111}, {4107, 4112}, {4114, 4113}, {4115, 4114}, {4116, 4116},
                                 {4117, 4117}, {4139, 4136}, {4138, 4137}, {4136, 4138}, {0, 0}};

// buildFourMains, its check and the kFourMainsFacets table passed below belong together; the
// nullptr means no depth solver is named.
constexpr MoonCutting kCut{&pearGirdleOutline, 54,    &pearOutlineBuildable, false, true,
                           &buildFourMains,    &checkPavilion,               4,     false,
                           false,              nullptr,                      kIdMap};

// The ids are the cutting's own, in the row order of kIdMap's first column.
const CuttingParameterName kNames[] = {
    {4110, "Square table", false},      {4113, "Star facets", false},      {4108, "Lower facets depth", false},
    {4111, "Total Height %", false},    {4112, "TotalHeightFix mm", false}, {4106, "Square deviation", false},
    {4107, "Lh", false},                {4114, "vL", false},               {4115, "vs", false},
    {4116, "Moon facet angle", false},  {4117, "Moon rotate angle", false}, {4139, "Total Height mm", false},
    {4138, "TotalHeightFix %", false},  {4136, "Sec. diameter", false},
};

// These are the cutting's own numbers too, so 4136 here is the secondary diameter.
const int32_t kParameterIds[] = {1,  4136, 10,   4139, 4111, 4138, 4112, 38,   43,   7,    48,  4,
                                 37, 4106, 4115, 4107, 4114, 4108, 4116, 4117, 4113, 4110, 56};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0x15D55151, 0x28DA, 0x4782, {0x9E, 0xC1, 0xE2, 0x90, 0x3F, 0x24, 0x64, 0xDF}}, "cutpear03", kParameterIds,
    kNames, 1, kFourMainsFacets.entries.data());

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
