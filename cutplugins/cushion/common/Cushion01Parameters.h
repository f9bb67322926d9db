#pragma once
// The parameter block, published ids, names, reads and writes of
// cutcushion01, shared by the cuts that use its parameter code: a cut hands
// its own pavilion solvers to the writes, and the number of slots of its
// block (a shorter block lacks the ids of the missing slots).

#include "cutplugins/skeleton/CuttingPlugin.h"
#include "cutplugins/skeleton/GirdleOutline.h"

#include <cstddef>

// Slots behind the common cushion head.
enum Cushion01Slot : int {
    kPavilionDepth = kCushionHeadSlots,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavCornFacetH0,
    kPavFlankFacetH0,
    kPavFrontFacetH1,
    kPavFlankFacetH1,
    kPavCornFacetHt,
    kCushion01Slots
};

constexpr int32_t kCushion01BlockBytes = kCushion01Slots * 8;

extern const double kCushion01DefaultBlock[kCushion01Slots];
extern const int32_t kCushion01ParameterIds[30];
extern const CuttingParameterName kCushion01Names[22];

// The pavilion solvers a cut's writes run.
struct CushionPavilionSolvers {
    // 1 when the pavilion triangle beside the front (mode 1) or flank
    // (mode 2) axis faces across its axis.
    int (*testHalfFacetFold)(int mode, const CuttingInstance& instance);
    // Scales the pavilion depth and heights by factor, re-deriving the main
    // angles.
    int (*scalePavilionHeights)(double factor, const CuttingInstance& instance);
};

// Total height over the width: crown height + pavilionDepth + girdle.
double CushionTotalHeight(const CuttingInstance& instance);
double CushionCrownHeight(const CuttingInstance& instance);

// A parameter id stored as one slot of the block.
struct CushionStoredId {
    int32_t id;
    int slot;
};
// The slot of id in the table, -1 when the table has no such id.
template <size_t N>
int FindStoredSlot(const CushionStoredId (&ids)[N], int32_t id)
{
    for (const CushionStoredId& stored : ids) {
        if (stored.id == id) {
            return stored.slot;
        }
    }
    return -1;
}

// The slots of a cut whose block is not cutcushion01's cut short: every id
// it stores and the slot that holds it.
struct CushionLayout {
    const CushionStoredId* ids;
    int count;
};

// Reads and writes on cutcushion01's layout within the cut's first slots,
// or on the cut's own layout when given.
int GetCushionParameter(int32_t id, const CuttingInstance& instance, double* out, int slots,
                        const CushionLayout* layout = nullptr);
// 1 for every id the cut takes (also when a guard ignores the value), 0
// for any other id. The front and flank lowest-point writes (4112, 4113)
// move their side heights (4149, 4150) by the pair rule when the cut has
// them and a fold test, else store alone.
int SetCushionParameter(int32_t id, double value, const CuttingInstance& instance,
                        const CushionPavilionSolvers& solvers, int slots, const CushionLayout* layout = nullptr);

// Scales the whole height by k: the girdle, then the pavilion through the
// cut's solver, then the crown.
void ScaleCushionTotalHeight(double k, const CuttingInstance& instance,
                             int (*scalePavilionHeights)(double factor, const CuttingInstance& instance));

// The write of a main facet's lowest point h0 with its side point h1, given
// what the fold test answered on the block before the write: h1 follows h0,
// except that a folded triangle keeps h0 on the way down and h1 on the way
// up.
void ApplyHalfFacetPairRule(int folded, double& h0, double& h1, double value);
// The crown writes every cushion cut shares: 7 (tableDiameter below 1), 43
// (crownAngle keeping the crown height) and 38 (crown height through the
// table); 1 for these ids, 0 (nothing written) for any other.
int SetCrownShapeParameter(int32_t id, double value, const CuttingInstance& instance);

// Range checks of IsCorrect, with the girdleRatio bounds (both allowed);
// every double word of the block's slots must be finite.
// The pavilion depth and lower facets depth sit in the slots given (cutcushion01's
// by default).
int CheckCushionRanges(const CuttingInstance& instance, double minRatio, double maxRatio, int slots,
                       int depthSlot = kPavilionDepth, int lowerFacetsSlot = kLowerFacetsDepth);
// Every double word of the block's first slots is finite.
bool CushionSlotsFinite(const CuttingInstance& instance, int slots);
