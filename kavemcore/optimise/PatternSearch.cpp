/*
 * Improves a placement by trying small coded moves and keeping the first that the trial accepts,
 * with a step that shrinks when no move helps and grows after a run of successes. The helpers
 * build the move codes, turn a code and a step into a move, and raise or blend moves for the
 * momentum, which remembers the recent direction of success. The move list and the momentum are
 * changed in place, so a later search given the same ones starts with what this one learned.
 */
#include "optimise/PatternSearch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPatternStepFactor = 4.0;
constexpr double kPatternBlendWeight = 0.789;
constexpr double kPatternMomentumLimit = 1000.0;
constexpr int kPatternGrowthRun = 4;

// The momentum shortened (or lengthened) by r: its turn to the power r,
// its shift times r (dropped below 1e-8), scale 1.
void RescaleMomentum(CONFORM& momentum, double r)
{
    SPIN turned;
    SpinPowerNearIdentity(turned, momentum.spin, r);
    // The turn keeps its axis while its angle is multiplied by r, so turn and shift change in the
    // same proportion as the step.
    DEVORU shift = r * momentum.shift;
    if (std::sqrt(shift | shift) < 1e-8)
        shift = DEVORU(0, 0, 0);
    momentum = CONFORM(turned, shift, 1.0);
}

}  // namespace

void BuildMoveFlagList(MoveFlagList& list, int mask, bool withPairs)
{
    mask &= 0xFFFF;
    int bits = 0;
    for (int j = 0; j < 16; ++j)
        bits += (mask >> j) & 1;
    const size_t at = list.size();
    // Room for the largest number of codes, cut back to the number written below: 3 mask bits
    // reserve 6 + 12 + 2 = 20 entries. Codes already in the list stay in front.
    list.resize(at + static_cast<size_t>(2 * bits + 2 * bits * std::max(bits - 1, 0) + 2));
    int n = BuildDirectionCodes(list.data() + at, mask);
    if (withPairs)
        n += BuildPairDirectionCodes(list.data() + at + n, mask);
    list.resize(at + static_cast<size_t>(n));
}

bool MoveTranslationInFrame(DEVORU& out, const SPIN& frame, int flags, double length)
{
    return MoveTranslation(out, BASIS(frame, DEVORU(0, 0, 0), 1.0, 0), flags, length);
}

void SpinPowerNearIdentity(SPIN& out, const SPIN& q, double t)
{
    // Close to no turn the axis length is nearly 0 and would be divided by, so the spin is
    // returned as it is, whatever t.
    if (q.w * q.w > 0.99999999) {
        out = q;
        return;
    }
    const double sine = std::sqrt(1 - q.w * q.w);
    // phi is the half angle of a unit spin times t: w = 0 is a half turn, and with t = 0.5 phi
    // becomes pi/4, a quarter turn about the same axis.
    const double phi = std::atan2(sine, q.w) * t;
    const double axis = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const double k = std::sin(phi) / axis;
    out.w = std::cos(phi);
    out.x = k * q.x;
    out.y = k * q.y;
    out.z = k * q.z;
}

void BlendMovesNearIdentity(CONFORM& out, const CONFORM& d, const CONFORM& h, double a)
{
    SPIN pd, ph;
    SpinPowerNearIdentity(pd, d.spin, a);
    SpinPowerNearIdentity(ph, h.spin, 1 - a);
    // With a = 0.789 the shift is 0.789 of d's plus 0.211 of h's. The scales are multiplied, not
    // weighted.
    out = CONFORM(pd * ph, a * d.shift + (1 - a) * h.shift, d.scale * h.scale);
}

CONFORM PlacementTrial::moveFor(int word, double step)
{
    CONFORM move;
    DEVORU shift(0, 0, 0);
    // The shift is measured against half the diameter: step 0.01 and diameter 10 give a length of
    // 0.05. The turn below uses pi x step, so one step governs both.
    if (MoveTranslationInFrame(shift, referenceRotation(), word, step * diameter() * 0.5))
        move.shift = shift;
    SPIN turn;
    if (MoveRotation(turn, word, M_PI * step))
        move.spin = turn;
    move.scale = 1.0;
    return move;
}

bool PatternSearch(CONFORM* result, PlacementTrial& trial, const std::atomic<uint8_t>* stop, MoveFlagList& list,
                   const CONFORM& start, double step, double minimumStep, bool capGrowth, CONFORM& momentum,
                   PatternSearchCounts* counts)
{
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed) != 0; };
    // A stop already set leaves result, list and momentum untouched.
    if (stopped())
        return false;
    PatternSearchCounts local;
    PatternSearchCounts& c = counts ? *counts : local;
    auto attempt = [&](CONFORM* out, const CONFORM& move, const CONFORM& placed) {
        ++c.trials;
        return trial.tryMove(out, move, placed);
    };
    const double stepPassed = step;
    CONFORM m = start;
    int successCount = 0;
    bool anySuccess = false;
    // Starts on, so the caller's momentum is already used at the first success.
    bool momentumOn = true;
    // A step that is not a number never falls below the minimum.
    while (step >= minimumStep && std::isfinite(step)) {
        ++c.passes;
        CONFORM buf;
        CONFORM move;
        // The list size stands for no hit; an empty list therefore only shrinks the step until the
        // loop ends.
        size_t hit = list.size();
        bool halted = false;
        for (size_t k = 0; k < list.size(); ++k) {
            move = trial.moveFor(list[k], step);
            if (attempt(&buf, move, m)) {
                hit = k;
                break;
            }
            if ((halted = stopped()))
                break;
        }
        // A stop ends the search after the trial that saw it, keeping the
        // best placement so far.
        if (halted)
            break;
        // The accepted move is kept, but the momentum trials are skipped so that the stop takes
        // effect at once.
        if (hit != list.size() && stopped()) {
            m = buf;
            anySuccess = true;
            break;
        }
        auto changeStep = [&](double newStep) {
            // The momentum follows the step, so a step divided by 4 also quarters its turn and
            // shift. Above the limit it is switched off instead, and the next hit starts it afresh
            // from its own move.
            if (momentumOn) {
                if (step > kPatternMomentumLimit)
                    momentumOn = false;
                else
                    RescaleMomentum(momentum, newStep / step);
            }
            step = newStep;
        };
        if (hit == list.size()) {
            successCount = 0;
            changeStep(step / kPatternStepFactor);
        } else {
            // The successful code goes to the front, so the next pass tries the same move first.
            std::rotate(list.begin(), list.begin() + static_cast<long>(hit), list.begin() + static_cast<long>(hit) + 1);
            if (!momentumOn) {
                momentumOn = true;
                m = buf;
                momentum = move;
            } else {
                CONFORM blend;
                BlendMovesNearIdentity(blend, momentum, move, kPatternBlendWeight);
                CONFORM next;
                // Both momentum trials start from m, not from buf, and replace the plain move if
                // accepted. The blend comes first, then the old momentum alone; if both fail, the
                // move already accepted is used and becomes the momentum.
                if (attempt(&next, blend, m)) {
                    m = next;
                    momentum = blend;
                } else if (attempt(&next, momentum, m)) {
                    m = next;
                } else {
                    m = buf;
                    momentum = move;
                }
            }
            anySuccess = true;
            // Counts passes with a hit in a row, since a pass without one resets it. The fourth
            // takes a step of 0.01 to 0.04, or back to the starting step when growth is capped.
            if (++successCount == kPatternGrowthRun) {
                double newStep = step * kPatternStepFactor;
                if (capGrowth && newStep > stepPassed)
                    newStep = stepPassed;
                changeStep(newStep);
                successCount = 0;
            }
        }
        if (stopped())
            break;
    }
    // Without a success result is not written, though the momentum may have been rescaled.
    if (!anySuccess)
        return false;
    if (result)
        *result = m;
    return true;
}
