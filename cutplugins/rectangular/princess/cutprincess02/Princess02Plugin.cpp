// cutprincess02: the princess with three pavilion rings, side middles and a
// lower ring of eight round the culet (101 facets over 73 vertices).

#include "cutplugins/rectangular/princess/PrincessPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <cmath>

namespace {

using namespace princess;

// The upper part is the same call as in cutprincess01; the 44 loops after it are this cut's own.
// The third ring moves the side middles to 60 to 63, the lower ring to 64 to 71 and the culet to
// 72.
constexpr FacetTableWriter<445 + 1> makeFacets()
{
    FacetTableWriter<445 + 1> t;
    appendPrincessUpperFacets(t);
    // With a third ring the facet under a side middle has five corners: 60, then two vertices from
    // each of the rings 52 to 59 and 44 to 51.
    t.loop({60, 59, 51, 44, 52});
    t.loop({61, 53, 45, 46, 54});
    t.loop({62, 55, 47, 48, 56});
    t.loop({63, 57, 49, 50, 58});
    // Fans of four triangles round each lower ring vertex, one more than with two rings. The fan
    // of 64 runs over 60, 52, 44, 36, 32 and the fan of 65 takes over at 32; the last one, round
    // 71, comes back to 60.
    t.loop({64, 60, 52});
    t.loop({64, 52, 44});
    t.loop({64, 44, 36});
    t.loop({64, 36, 32});
    t.loop({65, 32, 37});
    t.loop({65, 37, 45});
    t.loop({65, 45, 53});
    t.loop({65, 53, 61});
    t.loop({66, 61, 54});
    t.loop({66, 54, 46});
    t.loop({66, 46, 38});
    t.loop({66, 38, 33});
    t.loop({67, 33, 39});
    t.loop({67, 39, 47});
    t.loop({67, 47, 55});
    t.loop({67, 55, 62});
    t.loop({68, 62, 56});
    t.loop({68, 56, 48});
    t.loop({68, 48, 40});
    t.loop({68, 40, 34});
    t.loop({69, 34, 41});
    t.loop({69, 41, 49});
    t.loop({69, 49, 57});
    t.loop({69, 57, 63});
    t.loop({70, 63, 58});
    t.loop({70, 58, 50});
    t.loop({70, 50, 42});
    t.loop({70, 42, 35});
    t.loop({71, 35, 43});
    t.loop({71, 43, 51});
    t.loop({71, 51, 59});
    t.loop({71, 59, 60});
    t.loop({72, 71, 60, 64});
    t.loop({72, 64, 32, 65});
    t.loop({72, 65, 61, 66});
    t.loop({72, 66, 33, 67});
    t.loop({72, 67, 62, 68});
    t.loop({72, 68, 34, 69});
    t.loop({72, 69, 63, 70});
    t.loop({72, 70, 35, 71});
    t.end();
    return t;
}

constexpr FacetTableWriter<445 + 1> kFacets = makeFacets();
// Four pentagons take 24 entries, 32 triangles 128, eight quads 40 and the end mark 1, which with
// the 253 shared entries makes 446. A facet added or dropped changes both numbers here and the
// writer's size above.
static_assert(kFacets.size == 446 && kFacets.loops == 101);

// The +y keel facet first, then round the corner to the +x side; the +x
// keel facet flatter than pavilion angle 3.
int checkPavilion(const PrincessModel& model, const CuttingInstance& instance)
{
    static constexpr int kTurn[10][3] = {{60, 64, 72}, {52, 60, 64}, {44, 52, 64}, {36, 44, 64}, {32, 36, 64},
                                         {32, 64, 72}, {32, 65, 37}, {37, 65, 45}, {45, 65, 53}, {53, 65, 61}};
    // The quad {72, 65, 61, 66}, which follows the last row of kTurn on the way round. It is not
    // among the ten rows, so it is passed separately.
    static constexpr int kKeel[3] = {61, 65, 72};
    return checkPrincessPavilionTurn(model, instance, kTurn, 10, kKeel);
}

// Ids do not run in slot order: 4149 is slot 28 and 4150 is slot 27. Ids are also local to a
// cutting, as 4113 is the lower facets depth here but the total height in cutprincess01.
constexpr IdSlot kOwnIds[] = {{4112, 21}, {4113, 22}, {4125, 23}, {4146, 24},
                              {4147, 25}, {4148, 26}, {4149, 28}, {4150, 27}};

// The two slot triples run in parallel: by default {25, 24, 23} and {27, 28, 26} both read
// 0.6108652381979, 0.2617993877991, 0.12217304763957999.
constexpr PrincessLayout kLayout{29,   73,   3,    21,    22,   {25, 24, 23}, {27, 28, 26}, 60,          64,
                                 72,   kOwnIds, 8, 4114, 4115, true, false,        &checkPavilion};

// Angles are in radians: slot 28, the horizontal angle 5, starts at 0.2617993877991, which is 15
// degrees. Too few values would still compile and leave the last slots at zero.
const double kDefaultBlock[29] = {kBlockVersionOne,
                                  6.0,
                                  1.0,
                                  0.6981317007976,
                                  0.6283185307178399,
                                  0.31415926535891997,
                                  0.45378560551844,
                                  0.36651914291874,
                                  0.2617993877991,
                                  0.11,
                                  0.46,
                                  0.2,
                                  0.5,
                                  0.02,
                                  0.45,
                                  0.9773843811166399,
                                  0.872664625997,
                                  0.71558499331754,
                                  0.13,
                                  0.21,
                                  0.24,
                                  0.26,
                                  0.9,
                                  0.12217304763957999,
                                  0.2617993877991,
                                  0.6108652381979,
                                  0.12217304763957999,
                                  0.6108652381979,
                                  0.2617993877991};

// Also lists 4114 and 4115, the total heights, which have no slot in kOwnIds and reach the shared
// code through kLayout.
const int32_t kParameterIds[] = {1,    4136, 10,   4137, 4114, 4138, 4115, 38,   43,   7,    48,   4,
                                 37,   4106, 4107, 4116, 4117, 4118, 4119, 4120, 4121, 4108, 4125, 4146,
                                 4147, 4148, 4149, 4150, 4122, 4123, 4124, 4109, 4110, 4111, 4112, 4113};

const CuttingParameterName kNames[] = {
    PRINCESS_CROWN_NAMES,
    {4112, "Pav. facet depth 4", false},
    {4113, "Lower facets depth", false},
    {4114, "Total Height %", false},
    {4115, "TotalHeightFix %", false},
    {4149, "Pav. hor. angle 5", false, -3},
    {4150, "Pav. hor. angle 6", false, -3},
};

// kLayout is a template argument and so has to stay a constant expression. The description takes
// the address of the facet entries, which holds because kFacets lives as long as the library.
const CuttingPluginDescription kCutting = princessDescription<kLayout>(
    {0xA526D81D, 0x54DA, 0x45B4, {0xBE, 0xB1, 0x11, 0x88, 0x90, 0xCE, 0x68, 0x12}}, "cutprincess02",
    kFacets.entries.data(), kDefaultBlock, kParameterIds, kNames);

}  // namespace

// Kept outside the unnamed namespace to have external linkage. Each princess cut defines this same
// function, so two of them cannot be linked into one library.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
