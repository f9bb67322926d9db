// cutradiant01: the radiant on the octagon's girdle and crown, served
// through the skeleton's exports.

#include "cutplugins/rectangular/cutradiant01/Radiant.h"
#include "cutplugins/skeleton/CuttingExports.h"


namespace {

// The names only label ids. The values behind them come from getRadiantParameter and
// setRadiantParameter, so an id added here needs handling there too.
const CuttingParameterName kNames[] = {
    {4108, "Crown H2/H", false},
    {4110, "Corner break ratio", false},
    {4112, "Scarf front ht0", false},
    {4113, "Scarf front ht1", false},
    {4114, "Scarf flank ht0", false},
    {4115, "Scarf flank ht1", false},
    {4116, "Table break", false},
    {4117, "Table corner break", false},
    {4118, "Scarf front angle", false},
    {4119, "Scarf flank angle", false},
    {4120, "Corner break angle", false},
    {4121, "Upper girdle break", false},
    {4122, "Upper corner break", false},
    {4126, "Lower facets depth", true},
    {4127, "Lower facets shift", true},
    {4136, "Sec. Diameter", false},
    {4137, "TotalHeightFix %", true},
    {4138, "Total Height mm", false},
    {4139, "Total Height %", true},
    {4140, "TotalHeightFix mm", false},
};

using Cutting = ModuleCutting<&radiant01::buildRadiantVertices, &radiant01::isRadiantCorrect,
                              &radiant01::getRadiantParameter, &radiant01::setRadiantParameter>;

// The facet loops refer to vertices by number, so kFacets, kVertices and buildRadiantVertices have
// to change together. The block size is 26 slots of eight bytes, 208 in all, and the default block
// has the same 26 entries.
const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    radiant01::kBlockBytes, {0xC2E71C02, 0x3CEB, 0x4E4A, {0x9F, 0x49, 0x0A, 0xE0, 0xD4, 0xF3, 0xC1, 0x84}},
    radiant01::kFacets.entries.data(), radiant01::kVertices, "cutradiant01", radiant01::kDefaultBlock,
    radiant01::kParameterIds, kNames, 2);

}  // namespace

// The reference stays valid while the module is loaded, because kCutting has static storage.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
