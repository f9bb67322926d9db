// cutoctagon02: the step-crown, scarf-pavilion octagon served through the
// skeleton's exports.

#include "cutplugins/rectangular/cutoctagon02/ScarfOctagon.h"
#include "cutplugins/skeleton/CuttingExports.h"


namespace {

// Ids 4126 and 4127 are labelled as pavilion angles but reach the azimuth slots, which turn in
// plan about the axis and are not slopes. Those two and 4128 are the only entries that set the
// fourth field. Low ids that the cut also accepts, such as 1 and 48, have no entry here.
const CuttingParameterName kNames[] = {
    {4106, "Crown H2/H", false},
    {4107, "Crown H3/H", false},
    {4108, "Corner break ratio", false},
    {4109, "Lower facets depth", false},
    {4110, "Depth front scarf", false},
    {4111, "Depth flank scarf", false},
    {4112, "Depth corner scarf", false},
    {4116, "Crown angle1", false},
    {4117, "Crown angle2", false},
    {4118, "Crown angle3", false},
    {4122, "Corner break angle", false},
    {4123, "Angle front scarf", false},
    {4124, "Angle corner scarf", false},
    {4125, "Angle flank scarf", false},
    {4126, "Front pav. angle", false, -3},
    {4127, "Flank pav. angle", false, -3},
    {4128, "Cul. fac. edge ang.", false, -3},
    {4136, "Sec. Diameter", false},
    {4137, "Total Height mm", false},
    {4138, "Total Height %", true},
    {4139, "TotalHeightFix mm", false},
    {4140, "TotalHeightFix %", true},
};

using Cutting = ModuleCutting<&octagon02::buildScarfOctagonVertices, &octagon02::isScarfOctagonCorrect,
                              &octagon02::getScarfOctagonParameter, &octagon02::setScarfOctagonParameter>;

// The block size and the default block both follow kScarfSlots: 24 slots of 8 bytes make 192.
const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    octagon02::kBlockBytes, {0xF091487A, 0x9FDF, 0x4E8C, {0xAB, 0x6E, 0x61, 0xE4, 0x55, 0xA7, 0x6D, 0xF9}},
    octagon02::kFacets.entries.data(), octagon02::kVertices, "cutoctagon02", octagon02::kDefaultBlock,
    octagon02::kParameterIds, kNames, 2);

}  // namespace

// Each call yields the same object.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
