/*
 * Supplies the tables that fit the shared cushion parameter code to a block without side heights
 * h1. Each stored id is paired with its slot, and kLayout hands those pairs on together with their
 * count.
 */
#include "cutplugins/cushion/common/Cushion05Parameters.h"

#include <iterator>

namespace cushion05 {

namespace {

// Inside this namespace the pavilion names mean Slot05, which hides the global Cushion01Slot names
// of the same spelling. Id 4115 therefore leads to kPavCornFacetH2, and 4149 and 4150 have no row.
constexpr CushionStoredId kLayoutIds[] = {
    {1, kDiameter},            {10, kGirdleRatio},          {43, kCrownAngle},        {7, kTableDiameter},
    {4111, kSquareTable},      {37, kGirdleThicknessBezel}, {4147, kGirdleFacetPar2}, {4106, kGirdleFacetPar1},
    {4107, kRoundFirstDir},    {4108, kRoundSecondDir},     {4109, kCornerRoundness}, {48, kPavilionDepth},
    {4110, kLowerFacetsDepth}, {4116, kPavFrontAngle},      {4118, kPavCornerAngle},  {4117, kPavFlankAngle},
    {4112, kPavFrontFacetH0},  {4114, kPavCornFacetH0},     {4113, kPavFlankFacetH0}, {4115, kPavCornFacetH2},
};

}  // namespace

const CushionLayout kLayout{kLayoutIds, static_cast<int>(std::size(kLayoutIds))};

// Eight of these ids have no stored slot and are derived: 4136, 4137, 19, 4138, 4148, 38, 4 and
// 4146.
const int32_t kParameterIds[28] = {1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                   48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4110, 4116,
                                   4117, 4118, 4112, 4113, 4114, 4115, 4146, 4111};

const CuttingParameterName kNames[20] = {
    {4136, "Sec. diameter", false},       {4137, "Total Height mm", false},
    {19, "Total Height %", true},         {4138, "TotalHeightFix %", false},
    {4148, "TotalHeightFix mm", true},    {4146, "Star facets", true},
    {4111, "Square table", false},        {4147, "Girdle facet par. 2", true},
    {4106, "Girdle facet par. 1", false}, {4107, "RoundFirstDir", false},
    {4108, "RoundSecondDir", false},      {4109, "Corner roundness ", false},
    {4110, "Lower facets depth", false},  {4116, "Pav. front angle", false},
    {4118, "Pav. corner angle", false},   {4117, "Pav. flank angle", false},
    {4112, "Pav. front facet h0", false}, {4114, "Pav. corn. facet h0", false},
    {4113, "Pav. flank facet h0", false}, {4115, "Pav. corn. facet h2", false},
};

}  // namespace cushion05
