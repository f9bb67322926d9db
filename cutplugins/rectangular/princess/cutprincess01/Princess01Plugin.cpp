// cutprincess01: the princess with two pavilion rings, side middles and a
// lower ring of eight round the culet (93 facets over 65 vertices).

#include "cutplugins/rectangular/princess/PrincessPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <cmath>

namespace {

using namespace princess;

// Evaluated at compile time. The shared upper facets go in first, then the 36 pavilion loops in
// this cut's own vertex numbers, with 64 as the culet where the last eight loops meet.
constexpr FacetTableWriter<405 + 1> makeFacets()
{
    FacetTableWriter<405 + 1> t;
    appendPrincessUpperFacets(t);
    // Each ring vertex 56 to 63 carries a fan of three triangles, and a fan starts where the one
    // before it ended: 56 runs over 52, 44, 36, 32, and 57 goes on from 32. Neighbouring loops
    // cross their shared edge in opposite directions (44 to 56 here, 56 to 44 in the next), so a
    // changed loop has to keep this winding.
    t.loop({56, 52, 44});
    t.loop({56, 44, 36});
    t.loop({56, 36, 32});
    t.loop({57, 32, 37});
    t.loop({57, 37, 45});
    t.loop({57, 45, 53});
    t.loop({58, 53, 46});
    t.loop({58, 46, 38});
    t.loop({58, 38, 33});
    t.loop({59, 33, 39});
    t.loop({59, 39, 47});
    t.loop({59, 47, 54});
    t.loop({60, 54, 48});
    t.loop({60, 48, 40});
    t.loop({60, 40, 34});
    t.loop({61, 34, 41});
    t.loop({61, 41, 49});
    t.loop({61, 49, 55});
    t.loop({62, 55, 50});
    t.loop({62, 50, 42});
    t.loop({62, 42, 35});
    t.loop({63, 35, 43});
    t.loop({63, 43, 51});
    t.loop({63, 51, 52});
    // Fills the gap between two fans at a side middle: 52 ends the fan of 63 and starts that of
    // 56, which leaves 52, 51, 44 open.
    t.loop({52, 51, 44});
    t.loop({53, 45, 46});
    t.loop({54, 47, 48});
    t.loop({55, 49, 50});
    t.loop({64, 63, 52, 56});
    t.loop({64, 56, 32, 57});
    t.loop({64, 57, 53, 58});
    t.loop({64, 58, 33, 59});
    t.loop({64, 59, 54, 60});
    t.loop({64, 60, 34, 61});
    t.loop({64, 61, 55, 62});
    t.loop({64, 62, 35, 63});
    t.end();
    return t;
}

constexpr FacetTableWriter<405 + 1> kFacets = makeFacets();
// A loop stores its vertices and the first one again: 28 triangles take 112 entries, eight quads
// 40 and the end mark 1. The shared upper part supplies the other 253 entries and 57 loops.
static_assert(kFacets.size == 406 && kFacets.loops == 93);

// The +y keel facet first, then round the corner to the +x side; the last
// facet of the turn flatter than pavilion angle 3.
int checkPavilion(const PrincessModel& model, const CuttingInstance& instance)
{
    // Three vertices of a facet stand for its plane, so {52, 56, 64} is the quad {64, 63, 52, 56}.
    // Renumbering vertices in makeFacets means renumbering these rows too.
    static constexpr int kTurn[8][3] = {{52, 56, 64}, {44, 52, 56}, {36, 44, 56}, {36, 56, 32},
                                        {64, 56, 32}, {37, 57, 32}, {37, 45, 57}, {45, 53, 57}};
    return checkPrincessPavilionTurn(model, instance, kTurn, 8, kTurn[7]);
}

constexpr IdSlot kOwnIds[] = {{4112, 21}, {4125, 22}, {4146, 23}, {4147, 24}, {4148, 25}};

// Filled by position and tied to the tables here: 26 is the length of kDefaultBlock, 65 the vertex
// count, 5 the length of kOwnIds.
constexpr PrincessLayout kLayout{26,   65,   2,    20,    21,    {23, 22, 0}, {24, 25, 0}, 52,           56,
                                 64,   kOwnIds, 5, 4113, 4114, false, true,        &checkPavilion};

// Indexed by slot, so the order is fixed by kOwnIds and kLayout: 4112 reads slot 21, which starts
// at 0.9.
const double kDefaultBlock[26] = {kBlockVersionOne,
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
                                  0.26,
                                  0.9,
                                  0.2617993877991,
                                  0.6108652381979,
                                  0.6108652381979,
                                  0.2617993877991};

const int32_t kParameterIds[] = {1,    4136, 10,   4137, 4113, 4138, 4114, 38,   43,   7,    48,
                                 4,    37,   4106, 4107, 4116, 4117, 4118, 4119, 4120, 4121, 4108,
                                 4125, 4146, 4147, 4148, 4122, 4123, 4124, 4109, 4110, 4111, 4112};

const CuttingParameterName kNames[] = {
    PRINCESS_CROWN_NAMES,
    {4112, "Lower facets depth", false},
    {4113, "Total Height %", false},
    {4114, "TotalHeightFix %", false},
};

const CuttingPluginDescription kCutting = princessDescription<kLayout>(
    {0xC81B1A4B, 0x5017, 0x4A81, {0x98, 0x9E, 0x64, 0x02, 0x4F, 0xDA, 0xA7, 0x54}}, "cutprincess01",
    kFacets.entries.data(), kDefaultBlock, kParameterIds, kNames);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
