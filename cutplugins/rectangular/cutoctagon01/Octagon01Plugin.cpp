// cutoctagon01: the octagon cut served through the skeleton's exports.

#include "cutplugins/rectangular/cutoctagon01/Octagon01.h"
#include "cutplugins/skeleton/CuttingExports.h"


namespace {

// The ids carry meanings of this cut alone: 4108 is labelled Crown H2/H here but Corner break
// ratio in cutoctagon02, so a label cannot be copied over by its number.
const CuttingParameterName kNames[] = {
    {4108, "Crown H2/H", false},
    {4110, "Corner break ratio", false},
    {4116, "Table break", false},
    {4117, "Table corner break", false},
    {4118, "Scarf front angle", false},
    {4119, "Scarf corner angle", false},
    {4120, "Scarf flank angle", false},
    {4121, "Corner break angle", false},
    {4122, "Upper girdle break", false},
    {4123, "Upper corner break", false},
    {4126, "Lower facets depth", true},
    {4127, "Middle facets depth", true},
    {4136, "Sec. Diameter", false},
    {4137, "TotalHeightFix %", true},
    {4138, "Total Height mm", false},
    {4139, "Total Height %", true},
    {4140, "TotalHeightFix mm", false},
};

using Cutting = ModuleCutting<&octagon01::buildOctagonVertices, &octagon01::isOctagonCorrect,
                              &octagon01::getOctagonParameter, &octagon01::setOctagonParameter>;

// The facet table names vertices by index, so kFacets, kVertices and the numbering written by
// buildOctagonVertices have to change together.
const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    octagon01::kBlockBytes, {0xB300D832, 0x4AA8, 0x4402, {0xB5, 0x87, 0x89, 0xD6, 0x74, 0x45, 0x26, 0xFA}},
    octagon01::kFacets.entries.data(), octagon01::kVertices, "cutoctagon01", octagon01::kDefaultBlock,
    octagon01::kParameterIds, kNames, 2);

}  // namespace

// kCutting has static storage, so the returned reference stays valid for as long as the module is
// loaded.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
