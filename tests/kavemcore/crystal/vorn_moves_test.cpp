// Trial moves, growth and step control of the vorn search, the local
// placement task, direction codes and line crossings.

#include "../../common/CubePolyhedron.h"
#include "crystal/LineCrossings.h"
#include "crystal/LocalPlacement.h"
#include "crystal/VornMoves.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vorn_moves_test {

constexpr double kPi = 3.14159265358979323846;

void ExpectNear(const DEVORU& a, const DEVORU& b, double tol = 1e-12)
{
    // The tolerance holds for each component on its own; a tolerance of 0 passes only equal
    // values.
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A fit that answers from a script (then `otherwise`) and records what it
// was asked.
struct ScriptedFit {
    // Used up one per call, in order; calls beyond the end get otherwise.
    std::vector<double> answers;
    double otherwise = 0.5;
    std::vector<BASIS> placements;
    std::vector<double> bounds;
    std::vector<double> steps;  // the context's step at each call
    VornContext* context = nullptr;

    // Static with the object passed as self, to fit a plain function pointer. The index is taken
    // before the placement is stored, so the first call gets answers[0].
    static double call(void* self, const BASIS& placement, double bound)
    {
        auto* fit = static_cast<ScriptedFit*>(self);
        const size_t i = fit->placements.size();
        fit->placements.push_back(placement);
        fit->bounds.push_back(bound);
        // The step is noted while the call runs, because the search changes it between rounds.
        // Without a context, steps stays empty.
        if (fit->context)
            fit->steps.push_back(fit->context->step);
        return i < fit->answers.size() ? fit->answers[i] : fit->otherwise;
    }
};

struct CountingTrace final : IVornTrace {
    int statuses = 0;
    int positions = 0;
    double lastBound = -1;
    bool lastOk = false;
    void status(const BASIS*, double bound, bool ok, double) override
    {
        ++statuses;
        lastBound = bound;
        lastOk = ok;
    }
    void localPosition(const VornContext*) override { ++positions; }
    void changeDiamond(DIAMOND_PRICE*) override {}
    void applyDiamond(const BASIS*, DIAMOND_PRICE*, double) override {}
    void finalResult(const BASIS*, DIAMOND_PRICE*, double) override {}
};

// p through current composed with base.
DEVORU Placed(const VornContext& c, const DEVORU& p)
{
    // base is applied first and current to its result; the reverse order would give another point
    // once either one turns or shifts.
    return c.current(c.base(p));
}

}  // namespace vorn_moves_test

using namespace vorn_moves_test;

TEST(VornMoves, IdentityFrameAndUnitShift)
{
    DEVORU u, v, n;
    VornLocalFrame(BASIS(), u, v, n);
    ExpectNear(n, DEVORU(0, 0, -1));
    // h = (-1, 0, 0): u = n x h.
    ExpectNear(u, DEVORU(0, 1, 0));
    // Here & is the cross product: (0,0,-1) x (0,1,0) = (1,0,0), the v that later tests rely on.
    ExpectNear(v, n & u);
    const auto* stepMove = static_cast<const double*>(RegistryValueByName("StepMove"));
    ASSERT_NE(stepMove, nullptr);
    // The expected shifts in this file rest on this setting: the length is step * unit * StepMove,
    // here 1.0 * 2.0 * 0.5 = 1.0.
    ASSERT_EQ(*stepMove, 0.5);
    BASIS move;
    // Set beforehand to show that makeMove writes shift, spin and scale but keeps the flags.
    move.flags = 0x40;
    // The low half of a code picks the axis, and the same bit 16 places higher makes the move
    // positive. Thus 0x10001 goes along +u and 0x1 along -u.
    VornContext::makeMove(move, BASIS(), 0x10001, 1.0, 2.0);
    ExpectNear(move.shift, DEVORU(0, 1, 0));  // +1.0 along u
    EXPECT_EQ(move.spin.w, 1.0);
    EXPECT_EQ(move.scale, 1.0);
    EXPECT_EQ(move.flags, 0x40);
    VornContext::makeMove(move, BASIS(), 0x1, 1.0, 2.0);
    ExpectNear(move.shift, DEVORU(0, -1, 0));
}

TEST(VornMoves, LocalFrameIsOrthonormalForTurnedPlacements)
{
    // The quarter turn about y brings n onto the x axis, parallel to the h of the identity case,
    // where a cross product with a fixed h would vanish.
    const SPIN spins[] = {SPIN(DEVORU(1, 0, 0), 0.7), SPIN(DEVORU(0, 1, 0), kPi / 2), SPIN(DEVORU(1, 2, 3), 2.1),
                          SPIN(DEVORU(0, 0, 1), 1.0)};
    for (const SPIN& s : spins) {
        // The shift and the scale of 2 must not affect the frame: u and v are still expected to
        // have length 1.
        BASIS frame(s, DEVORU(1, 2, 3), 2.0, 0);
        DEVORU u, v, n;
        VornLocalFrame(frame, u, v, n);
        ExpectNear(n, -s(DEVORU(0, 0, 1)), 1e-12);
        EXPECT_NEAR(abs(u), 1.0, 1e-12);
        EXPECT_NEAR(abs(v), 1.0, 1e-12);
        EXPECT_NEAR(u | n, 0.0, 1e-12);
        EXPECT_NEAR(v | n, 0.0, 1e-12);
        EXPECT_NEAR(u | v, 0.0, 1e-12);
    }
}

TEST(VornMoves, CodesSelectShiftsAndTurns)
{
    DEVORU shift(7, 7, 7);
    SPIN spin;
    spin.setComponents(9, 9, 9, 9);
    // Only turn bits: no shift, out untouched.
    EXPECT_FALSE(MoveTranslation(shift, BASIS(), VORN_TURN_X | 0x80000, 1.0));
    ExpectNear(shift, DEVORU(7, 7, 7));
    // Only shift bits: no turn.
    EXPECT_FALSE(MoveRotation(spin, VORN_SHIFT_U | VORN_SHIFT_N, 0.3));
    // The spin is untouched: setComponents brought (9,9,9,9) to unit length, 9 / 18 = 0.5, while
    // an identity would have w = 1.
    EXPECT_EQ(spin.w, 0.5);
    BASIS move;
    VornContext::makeMove(move, BASIS(), VORN_TURN_Z, 0.5, 1.0);
    // Where a code has no shift bits makeMove itself supplies a zero shift, and likewise an
    // identity spin for a code without turn bits.
    ExpectNear(move.shift, DEVORU(0, 0, 0));
    VornContext::makeMove(move, BASIS(), VORN_SHIFT_N | 0x40000, 1.0, 1.0);
    EXPECT_EQ(move.spin.w, 1.0);
    ExpectNear(move.shift, DEVORU(0, 0, -0.5));  // +0.5 along n

    struct Case {
        int code;
        SPIN expected;
    };
    // Each factor is (cos(a / 2), sin(a / 2) axis).
    const double a = 0.4, c = std::cos(a / 2), s = std::sin(a / 2);
    SPIN rx, rxNeg, ry, rzNeg;
    rx.setComponents(c, s, 0, 0);
    rxNeg.setComponents(c, -s, 0, 0);
    ry.setComponents(c, 0, s, 0);
    rzNeg.setComponents(c, 0, 0, -s);
    // The factors multiply in the order x, y, z whatever the signs; turns do not commute, so
    // another order would fail the last two cases.
    const Case cases[] = {
        {VORN_TURN_X | 0x80000, rx},
        {VORN_TURN_X, rxNeg},
        {VORN_TURN_Y | 0x100000, ry},
        {VORN_TURN_Z, rzNeg},
        {VORN_TURN_X | VORN_TURN_Y | 0x80000 | 0x100000, rx * ry},
        {VORN_TURN_X | VORN_TURN_Y | VORN_TURN_Z | 0x80000 | 0x100000, rx * ry * rzNeg},
    };
    for (const Case& k : cases) {
        SPIN out;
        ASSERT_TRUE(MoveRotation(out, k.code, a)) << std::hex << k.code;
        EXPECT_NEAR(out.w, k.expected.w, 1e-15);
        EXPECT_NEAR(out.x, k.expected.x, 1e-15);
        EXPECT_NEAR(out.y, k.expected.y, 1e-15);
        EXPECT_NEAR(out.z, k.expected.z, 1e-15);
    }
    // A diagonal shift adds both axes.
    DEVORU out;
    // MoveTranslation takes the length as given, without the StepMove factor. U has no plus bit
    // and V has one, hence -2 * (0,1,0) + 2 * (1,0,0).
    ASSERT_TRUE(MoveTranslation(out, BASIS(), VORN_SHIFT_U | VORN_SHIFT_V | 0x20000, 2.0));
    ExpectNear(out, DEVORU(2, -2, 0));  // -2 u + 2 v
}

TEST(VornMoves, TryMoveNeedsMoreThanTheGain)
{
    ScriptedFit fit;
    // The first two answers lie on either side of a small margin above VORN_GAIN: an excess of
    // 1e-15 is refused, 1e-13 accepted.
    fit.answers = {VORN_GAIN + 1e-15, VORN_GAIN + 1e-13, 0.0};
    CountingTrace trace;
    VornContext c;
    c.current = BASIS(SPIN(DEVORU(0, 0, 1), kPi / 2), DEVORU(0, 0, 1), 2.0, 0);
    c.base = BASIS(SPIN(DEVORU(1, 0, 0), 0.0), DEVORU(1, 0, 0), 1.0, 0);
    c.fitCallback = &ScriptedFit::call;
    c.fitContext = &fit;
    c.trace = &trace;
    BASIS move;
    move.shift = DEVORU(0, 1, 0);
    double k = 0;
    EXPECT_FALSE(c.tryMove(move, k));
    // The fit's answer is handed back in k even when the move is refused.
    EXPECT_EQ(k, VORN_GAIN + 1e-15);
    EXPECT_TRUE(c.tryMove(move, k));
    EXPECT_TRUE(trace.lastOk);
    EXPECT_FALSE(c.tryMove(move, k));
    EXPECT_EQ(trace.statuses, 3);
    EXPECT_EQ(trace.lastBound, VORN_GAIN);
    // The trial placement: base + move is the shift (1, 1, 0), turned a
    // quarter about z, scaled by 2, then shifted by (0, 0, 1).
    ASSERT_EQ(fit.placements.size(), 3u);
    EXPECT_EQ(fit.bounds[0], VORN_GAIN);
    // In numbers: (1,1,0) turns to (-1,1,0), doubles to (-2,2,0) and is lifted to (-2,2,1).
    ExpectNear(fit.placements[0].shift, DEVORU(-2, 2, 1));
    EXPECT_EQ(fit.placements[0].scale, 2.0);
    EXPECT_EQ(fit.placements[0].flags & 1, 1);
}

TEST(VornMoves, GrowScalesAboutTheShiftPoint)
{
    ScriptedFit fit;
    // The first answer is the factor to grow by; 0 and -1 both stand for a placement that does not
    // fit.
    fit.answers = {2.0, 0.0, -1.0};
    VornContext c;
    c.current = BASIS(SPIN(DEVORU(1, 1, 0), 0.8), DEVORU(0.5, -1, 2), 1.5, 0);
    c.base = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 0, 0), 1.0, 0);
    c.fitCallback = &ScriptedFit::call;
    c.fitContext = &fit;
    c.lastMoveValid = true;
    const DEVORU originBefore = Placed(c, DEVORU(0, 0, 0));
    const DEVORU pointBefore = Placed(c, DEVORU(1, 2, 3));
    ASSERT_TRUE(c.grow());
    // Growing drops the last move's validity, and the failing calls below do so too.
    EXPECT_FALSE(c.lastMoveValid);
    // A bound of 0 asks for the real factor, however small, where tryMove asks only for more than
    // VORN_GAIN.
    EXPECT_EQ(fit.bounds[0], 0.0);
    ExpectNear(fit.placements[0].shift, originBefore);
    const DEVORU originAfter = Placed(c, DEVORU(0, 0, 0));
    ExpectNear(originAfter, originBefore, 1e-12);
    // Seen from the image of the origin, each point moves out by the fit's factor of 2; only the
    // origin's image stays in place.
    ExpectNear(Placed(c, DEVORU(1, 2, 3)) - originAfter, 2.0 * (pointBefore - originBefore), 1e-12);
    // The start is 1.5 * 1.0, and the factor 2 makes it 3.0.
    EXPECT_NEAR(c.current.scale * c.base.scale, 3.0, 1e-12);
    // An invalid placement changes nothing.
    const BASIS kept = c.current;
    for (int i = 0; i < 2; ++i) {
        c.lastMoveValid = true;
        EXPECT_FALSE(c.grow());
        EXPECT_FALSE(c.lastMoveValid);
        EXPECT_EQ(c.current.scale, kept.scale);
        // Tolerance 0: a refused growth must leave the shift exactly as it was, not merely close.
        ExpectNear(c.current.shift, kept.shift, 0);
    }
}

TEST(VornMoves, ScaleStep)
{
    VornContext c;
    const BASIS move(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(0.3, 0, 0), 1.0, 3);
    c.step = 0.3;
    c.lastMove = move;
    // Doubling gives 0.6, which is cut to 0.5. The last move follows the ratio really applied, 0.5
    // / 0.3, so its shift of 0.3 and its angle of 0.3 both become 0.5.
    c.scaleStep(2, true, 0.5);
    EXPECT_DOUBLE_EQ(c.step, 0.5);
    ExpectNear(c.lastMove.shift, DEVORU(0.5, 0, 0), 1e-12);
    EXPECT_NEAR(c.lastMove.spin.angle(), 0.5, 1e-12);
    // Shrinking is not clamped.
    c.step = 0.3;
    c.lastMove = move;
    c.scaleStep(0.5, true, 0.5);
    EXPECT_DOUBLE_EQ(c.step, 0.15);
    ExpectNear(c.lastMove.shift, DEVORU(0.15, 0, 0), 1e-12);
    // Without the clamp the step grows freely.
    c.step = 0.3;
    c.scaleStep(2, false, 0.5);
    EXPECT_DOUBLE_EQ(c.step, 0.6);
    // A step above 1000 resets lastMove.
    c.step = 1500;
    c.lastMove = move;
    // The step before scaling decides: 1500 is above the limit although the resulting 750 is not.
    c.scaleStep(0.5, false, 0);
    EXPECT_EQ(c.step, 750);
    EXPECT_EQ(c.lastMove.spin.w, 1.0);
    ExpectNear(c.lastMove.shift, DEVORU(0, 0, 0), 0);
    EXPECT_EQ(c.lastMove.scale, 1.0);
    EXPECT_EQ(c.lastMove.flags, 0);
    // A vanishing shift becomes zero.
    c.step = 1;
    c.lastMove = BASIS(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(1e-8, 0, 0), 1.0, 0);
    // Half of 1e-8 is 5e-9, which is set to exactly 0 and not carried on as noise.
    c.scaleStep(0.5, false, 0);
    ExpectNear(c.lastMove.shift, DEVORU(0, 0, 0), 0);
}

TEST(DirectionCodes, SinglesAndPairs)
{
    // The longest list below is 72 codes plus the closing 0, so 73 places are needed.
    int out[80];
    EXPECT_EQ(BuildDirectionCodes(out, 0), 0);
    EXPECT_EQ(out[0], 0);
    // Each bit of the mask gives its negative code and then its positive one. The count leaves out
    // the closing 0.
    ASSERT_EQ(BuildDirectionCodes(out, 0x5), 4);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{1, 0x10001, 4, 0x40004, 0}));
    // A single bit has no partner, so there are no pairs, but the closing 0 is still written.
    EXPECT_EQ(BuildPairDirectionCodes(out, 0x10), 0);
    EXPECT_EQ(out[0], 0);
    // The four sign choices of the pair 1 and 4: both plus, only 1 plus, only 4 plus, both minus.
    ASSERT_EQ(BuildPairDirectionCodes(out, 0x5), 4);
    EXPECT_EQ(std::vector<int>(out, out + 5),
              (std::vector<int>{0x50005, 0x10005, 0x40005, 0x5, 0}));
    // Singles then pairs in one list: 2n + 2n(n - 1) codes.
    int n = BuildDirectionCodes(out, 0x3F);
    // Starting at out + n overwrites the closing 0 of the singles; otherwise a reader of the
    // joined list would stop after 12 codes.
    n += BuildPairDirectionCodes(out + n, 0x3F);
    EXPECT_EQ(n, 12 + 60);
    EXPECT_EQ(out[n], 0);
    EXPECT_EQ(std::count(out, out + n, 0), 0);
    // The highest bit's positive code.
    EXPECT_EQ(BuildDirectionCodes(out, 0x8000), 2);
    // The plus bit of 0x8000 is the sign bit of an int, so this code is negative. A walk over the
    // list must test for 0, not for values above 0.
    EXPECT_EQ(out[1], static_cast<int>(0x80008000u));
}

namespace vorn_moves_test {

// A context over a scripted fit with the codes of mask.
struct TaskScene {
    ScriptedFit fit;
    VornContext context;
    int codes[64];
    explicit TaskScene(int mask, double step)
    {
        // Fills the list and its closing 0; with mask 0 the list is just that 0.
        BuildDirectionCodes(codes, mask);
        context.step = step;
        context.moveUnit = 1;
        // The context points to fit and codes, and fit points back to the context, so a scene must
        // not be copied or moved once built.
        context.fitCallback = &ScriptedFit::call;
        context.fitContext = &fit;
        context.directionCodes = codes;
        fit.context = &context;
    }
};

}  // namespace vorn_moves_test

TEST(LocalPlacement, AnEmptyListShrinksTheStepUntilTheEnd)
{
    TaskScene scene(0, 1.0);
    LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
    EXPECT_EQ(task.step(), 1);
    EXPECT_TRUE(scene.fit.placements.empty());
    // Halved from 1 while not below the minimum: 1/8 = 0.125 is still above 0.1, 1/16 = 0.0625
    // ends the search.
    EXPECT_DOUBLE_EQ(scene.context.step, 1.0 / 16);
    EXPECT_EQ(task.capValue, 0.1);
}

TEST(LocalPlacement, TheFourthSuccessGrowsTheStepOnce)
{
    // One code: the first round tries the trial alone, the next three the
    // trial and its blend; the eighth evaluation fails.
    TaskScene scene(0x1, 0.4);
    // One evaluation in the first round and two in each of the next three make seven, so exactly
    // four rounds succeed.
    scene.fit.answers.assign(7, 1.5);
    CountingTrace trace;
    scene.context.trace = &trace;
    LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
    EXPECT_EQ(task.step(), 1);
    // Codes 1 and 0x10001: the failed round asks twice.
    ASSERT_GE(scene.fit.steps.size(), 10u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(scene.fit.steps[i], 0.4) << i;
    // The fourth success doubles 0.4 to 0.8. Both codes fail at that step, calls 7 and 8, and call
    // 9 is back at 0.4.
    EXPECT_EQ(scene.fit.steps[7], 0.8);
    EXPECT_EQ(scene.fit.steps[8], 0.8);
    EXPECT_EQ(scene.fit.steps[9], 0.4);
    EXPECT_EQ(*std::max_element(scene.fit.steps.begin(), scene.fit.steps.end()), 0.8);
    EXPECT_LT(scene.context.step, 0.1);
    // One report for each accepted move; the failed rounds add none.
    EXPECT_EQ(trace.positions, 4);
    // Four accepted moves of 0.2 along u ((0, 1, 0) for the identity),
    // each grown by 1.5.
    EXPECT_NEAR(scene.context.current.scale, std::pow(1.5, 4), 1e-12);
    // The failed rounds at the end do not take back the validity of the last accepted move.
    EXPECT_TRUE(scene.context.lastMoveValid);
}

TEST(LocalPlacement, WithTheCapTheStepNeverGrowsAboveItsStart)
{
    TaskScene scene(0x3, 0.25);
    // Forty good answers allow many more than the four successes after which the step would
    // otherwise double.
    scene.fit.answers.assign(40, 1.2);
    // The limit equals the starting step, so with the cap on, growth stops at 0.25, and the first
    // shrink falls below the limit and ends the search.
    LocalPlacementTask task(&scene.context, 0.25, 2.0, true);
    EXPECT_EQ(task.step(), 1);
    ASSERT_FALSE(scene.fit.steps.empty());
    EXPECT_EQ(*std::max_element(scene.fit.steps.begin(), scene.fit.steps.end()), 0.25);
    EXPECT_LT(scene.context.step, 0.25);
}

TEST(LocalPlacement, AcceptedCodeMovesToTheFront)
{
    TaskScene scene(0x3, 0.5);
    // Codes 1, 0x10001, 2, 0x20002: the third is the first accepted.
    scene.fit.answers = {0.5, 0.5, 1.1};
    LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
    // Called directly to run a single round; step would go on and reorder the list again.
    ASSERT_TRUE(task.tryMoves());
    // The accepted code 2 moves to the front and those before it slide back one place, keeping
    // their order, so the next round begins with what last worked.
    EXPECT_EQ(std::vector<int>(scene.codes, scene.codes + 5), (std::vector<int>{2, 1, 0x10001, 0x20002, 0}));
    EXPECT_EQ(task.trials, 3);
    EXPECT_NEAR(scene.context.current.scale, 1.1, 1e-12);
}

TEST(LocalPlacement, MomentumBlendOrLastMoveOrTrial)
{
    struct Case {
        const char* name;
        std::vector<double> answers;  // trial, blend, last move
        DEVORU shift;                 // of the chosen move
        double scale;
    };
    // lastMove: +0.5 along v ((1, 0, 0) for the identity); trial +0.25
    // along u; momentum 0.5.
    const Case cases[] = {
        {"blend", {1.2, 1.3}, DEVORU(0.25, 0.125, 0), 1.3},
        {"last move", {1.2, 0.5, 1.4}, DEVORU(0.5, 0, 0), 1.4},
        {"trial", {1.2, 0.5, 0.5}, DEVORU(0, 0.25, 0), 1.2},
    };
    for (const Case& k : cases) {
        TaskScene scene(0x1, 0.5);
        // Puts the positive code first, so the first trial goes along +u and is accepted before
        // any other code is tried.
        scene.codes[0] = 0x10001;
        scene.fit.answers = k.answers;
        scene.context.momentum = 0.5;
        scene.context.lastMoveValid = true;
        scene.context.lastMove = BASIS(SPIN(DEVORU(1, 0, 0), 0.0), DEVORU(0.5, 0, 0), 1.0, 0);
        LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
        ASSERT_TRUE(task.tryMoves()) << k.name;
        // The chosen move becomes lastMove, ready to be blended into the next round.
        ExpectNear(scene.context.lastMove.shift, k.shift);
        // The same shift is expected because the context starts at the identity.
        ExpectNear(scene.context.current.shift, k.shift);
        EXPECT_NEAR(scene.context.current.scale, k.scale, 1e-12) << k.name;
    }
}

TEST(LocalPlacement, AFactorOrMinimumThatCannotEndTheSearchEndsAtOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double minimum, factor;
    };
    // None of these can shrink a step below the minimum: a factor of 1 keeps it, 0.5 enlarges it,
    // -2 flips its sign, and halving does not pass below 0 or -1. Comparisons with NaN are false.
    const Case cases[] = {{0.1, 1.0}, {0.1, 0.5}, {0.1, -2.0}, {0.1, nan}, {0.0, 2.0}, {-1.0, 2.0}, {nan, 2.0}};
    for (const Case& k : cases) {
        TaskScene scene(0x3, 1.0);
        LocalPlacementTask task(&scene.context, k.minimum, k.factor, false);
        EXPECT_EQ(task.step(), 1);
        // The fit must not be called even once, and the step stays at its start.
        EXPECT_TRUE(scene.fit.placements.empty()) << k.minimum << " " << k.factor;
        EXPECT_EQ(scene.context.step, 1.0);
    }
    // A step that is not a number tries nothing.
    TaskScene scene(0x3, nan);
    LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
    EXPECT_EQ(task.step(), 1);
    EXPECT_TRUE(scene.fit.placements.empty());
}

TEST(LocalPlacement, StopAndTheInternalSetting)
{
    TaskScene scene(0x1, 1.0);
    LocalPlacementTask task(&scene.context, 0.1, 2.0, false);
    // stop only sets the low flag bit; the next step sees it and reports the end without asking
    // the fit.
    task.stop();
    EXPECT_EQ(task.stopFlags & 1, 1);
    EXPECT_EQ(task.step(), 1);
    EXPECT_TRUE(scene.fit.placements.empty());
    EXPECT_STREQ(task.name(), "Proc");

    auto* internalMax = static_cast<int32_t*>(RegistryValueByName("Internal Vorn(max)"));
    ASSERT_NE(internalMax, nullptr);
    *internalMax = 3;
    // The setting was put to 3 beforehand, so the 0 read after the step must have been written by
    // the task.
    LocalPlacementTask second(&scene.context, 0.1, 2.0, false);
    second.step();
    EXPECT_EQ(*internalMax, 0);
}

namespace vorn_moves_test {

std::vector<double> Crossings(POLYHEDRON* p, const DEVORU& origin, const DEVORU& direction)
{
    std::vector<double> t;
    // The values are multiples of direction, not lengths, and crossings behind the origin come out
    // negative.
    IntersectLineWithPolyhedron(t, p, origin, direction);
    return t;
}

}  // namespace vorn_moves_test

TEST(LineCrossings, ParametersOfACube)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    struct Case {
        const char* name;
        DEVORU origin, direction;
        std::vector<double> sorted;
    };
    // The cube reaches from -1 to 1. From x = -3 its sides are met after 2 and 4; from (-2,-2,0)
    // the line enters at the edge (-1,-1) at 1 and leaves at 3, each counted for two sides.
    const Case cases[] = {
        {"through the middle", DEVORU(0, 0, 0), DEVORU(1, 0, 0), {-1, 1}},
        {"direction of length 2", DEVORU(0, 0, 0), DEVORU(2, 0, 0), {-0.5, 0.5}},
        {"from outside", DEVORU(-3, 0.5, 0.5), DEVORU(0, 0, 0) + DEVORU(1, 0, 0), {2, 4}},
        // In the plane of the top side: that side is skipped, the two
        // sides it meets are crossed on their edges.
        {"in a side's plane", DEVORU(0, 1, 0), DEVORU(1, 0, 0), {-1, 1}},
        {"parallel outside", DEVORU(0, 3, 0), DEVORU(1, 0, 0), {}},
        // Through two edges: each crossing once per side.
        {"through shared edges", DEVORU(-2, -2, 0), DEVORU(1, 1, 0), {1, 1, 3, 3}},
        {"missing", DEVORU(0, 5, 0), DEVORU(1, 0, 1), {}},
    };
    for (const Case& k : cases) {
        std::vector<double> t = Crossings(cube.get(), k.origin, k.direction);
        // Sorted because the crossings need not come in order along the line.
        std::sort(t.begin(), t.end());
        ASSERT_EQ(t.size(), k.sorted.size()) << k.name;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], k.sorted[i], 1e-12) << k.name;
    }
    // Appended, not cleared.
    std::vector<double> t = {42};
    IntersectLineWithPolyhedron(t, cube.get(), DEVORU(0, 0, 0), DEVORU(0, 0, 1));
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 42);
    t.clear();
    // A null polyhedron adds nothing and is no error.
    IntersectLineWithPolyhedron(t, nullptr, DEVORU(0, 0, 0), DEVORU(0, 0, 1));
    EXPECT_TRUE(t.empty());
}

TEST(LineCrossings, PointsWithAndWithoutTransform)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    // Enters at z = -1 with parameter 1.5 and leaves at z = 1 with 2.5.
    const DEVORU origin(0.5, 0.25, -4), direction(0, 0, 2);
    std::vector<double> t;
    IntersectLineWithPolyhedron(t, cube.get(), origin, direction);
    PtrArray plain;
    CollectLineCrossings(plain, cube.get(), origin, direction, nullptr);
    // Doubles, turns a quarter about z and then shifts by 1 in x: the crossing (0.5,0.25,-1)
    // becomes (1.5,-1,-2).
    LINE_TRANSFORM map{MATRIX(DEVORU(0, 2, 0), DEVORU(-2, 0, 0), DEVORU(0, 0, 2)), DEVORU(1, 0, 0)};
    PtrArray mapped;
    CollectLineCrossings(mapped, cube.get(), origin, direction, &map);
    ASSERT_EQ(plain.getCount(), 2);
    ASSERT_EQ(mapped.getCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto* p = static_cast<DEVORU*>(plain.get(i));
        const auto* q = static_cast<DEVORU*>(mapped.get(i));
        // Compared index by index with the unsorted t, so the points must come in the same order
        // as the parameters.
        ExpectNear(*p, origin + t[i] * direction);
        ExpectNear(*q, DEVORU(2 * p->y + 1, -2 * p->x, 2 * p->z));
        // The array holds plain pointers to points made by CollectLineCrossings; the caller has to
        // delete them.
        delete p;
        delete q;
    }
}
