#pragma once
// The placement pattern search: rigid trial moves (shifts along a frame's
// axes, turns about the coordinate axes) kept when the diamond can grow
// after them, successful moves moved to the front, a momentum blended
// from recent successes, and a step that grows after a run of successes
// and shrinks after a pass without one. What answers a trial is the
// caller's (a pomarel, a placement tester).

#include "KavemApi.h"
#include "optimise/MoveCodes.h"
#include "devoru/Devoru.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Move flag words: bits 0-2 shift, 3-5 turn, bit j + 16 the positive sense.
using MoveFlagList = std::vector<int>;

// Appends, for each set bit i of mask (rising), 1 << i and 0x10001 << i;
// then with pairs, for each pair i < j of set bits, the four sense
// combinations positive-positive first.
KAVEM_API void BuildMoveFlagList(MoveFlagList& list, int mask, bool withPairs);
// The shift of a move word in the frame of rotation q (see MoveTranslation);
// false, out untouched, without any of bits 0-2.
KAVEM_API bool MoveTranslationInFrame(DEVORU& out, const SPIN& frame, int flags, double length);
// q to the power t; q itself when it is within 1e-8 of the identity.
KAVEM_API void SpinPowerNearIdentity(SPIN& out, const SPIN& q, double t);
// Rotation d^a h^(1-a), shift a d + (1 - a) h, scale d.scale h.scale.
KAVEM_API void BlendMovesNearIdentity(CONFORM& out, const CONFORM& d, const CONFORM& h, double a);

// What the search asks. tryMove answers true with out the placement after
// move (relative to the reference) from placed, grown by the factor found.
class KAVEM_API PlacementTrial {
public:
    virtual ~PlacementTrial() = default;
    virtual bool tryMove(CONFORM* out, const CONFORM& move, const CONFORM& placed) = 0;
    // The diamond's size, read for every trial.
    virtual double diameter() = 0;
    // The frame the shifts are taken in.
    virtual SPIN referenceRotation() = 0;
    // The trial move of word at step: shift in the reference frame by
    // step D / 2, turn by pi step, scale 1.
    virtual CONFORM moveFor(int word, double step);
};

struct PatternSearchCounts {
    long long trials = 0;
    long long passes = 0;
};

// Runs the search from start while step >= minimumStep; the stop flag
// (may be null) is read between passes; a step that is not finite makes
// no pass. True when a move succeeded, with result the best placement;
// false leaves result untouched. list and momentum carry over between
// calls.
KAVEM_API bool PatternSearch(CONFORM* result, PlacementTrial& trial, const std::atomic<uint8_t>* stop,
                             MoveFlagList& list, const CONFORM& start, double step, double minimumStep,
                             bool capGrowth, CONFORM& momentum, PatternSearchCounts* counts = nullptr);
