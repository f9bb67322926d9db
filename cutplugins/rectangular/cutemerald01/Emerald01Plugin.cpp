// cutemerald01: the step-cut octagon with a keel, served through the
// skeleton's exports.

#include "cutplugins/rectangular/cutemerald01/Emerald.h"
#include "cutplugins/skeleton/CuttingExports.h"


namespace {

// Names exist only for the ids from 4106 up; the eight lower ids in kParameterIds have no entry
// here.
const CuttingParameterName kNames[] = {
    {4106, "Crown H2/H", false},
    {4107, "Crown H3/H", false},
    {4108, "Corner break ratio", false},
    {4109, "Pav. H1", false},
    {4110, "Pav. H2/H1", false},
    {4111, "Pav. H3/H2", false},
    {4112, "Total Height %", false},
    {4113, "TotalHeightFix %", false},
    {4116, "Crown angle1", false},
    {4117, "Crown angle2", false},
    {4118, "Crown angle3", false},
    {4119, "Corner break angle", false},
    {4120, "Pav. angle1", false},
    {4121, "Pav. angle2", false},
    {4122, "Pav. angle3", false},
    {4123, "Pav. angle4", false},
    {4136, "Sec. Diameter", false},
    {4137, "Total Height mm", false},
    {4138, "TotalHeightFix mm", false},
};

using Cutting = ModuleCutting<&emerald01::buildEmeraldVertices, &emerald01::isEmeraldCorrect,
                              &emerald01::getEmeraldCutParameter, &emerald01::setEmeraldCutParameter>;

// These pieces have to agree: 160 block bytes for the 20 default slots, and 66 vertices both for
// what buildEmeraldVertices writes and for the highest number, 65, in the facet table. A change to
// the slot or vertex layout has to reach all of them.
const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    emerald01::kBlockBytes, {0x6F8130E1, 0xB8A8, 0x4FB2, {0x97, 0x5C, 0x22, 0x90, 0x6A, 0x05, 0x6F, 0x42}},
    emerald01::kFacets.entries.data(), emerald01::kVertices, "cutemerald01", emerald01::kDefaultBlock,
    emerald01::kParameterIds, kNames, 2);

}  // namespace

// Returns a reference to a constant with static storage, so the caller does not own it.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
