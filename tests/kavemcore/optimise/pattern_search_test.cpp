/*
 * Checks the pattern search, which tries a list of move words at a step length, keeps the moves
 * that succeed and shrinks the step when a whole pass fails. The kernels that turn a word into a
 * shift or a turn are tested first, by themselves. The runs then use a scripted trial that
 * succeeds or fails by call number, so the order of trials, the stop byte, the step cap and the
 * momentum can be followed through the recorded moves. One run uses a real box in a sphere, and
 * the last is stopped from a second thread.
 */
#include "optimise/PatternSearch.h"
#include "scan/PlacementContext.h"
#include "optimise/PomarelInterfaces.h"

#include "SearchFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace pattern_search_test {

// A trial whose answers a test decides call by call; it keeps the moves
// asked and the shift lengths (step D / 2 with D = 1).
class ScriptedTrial : public PlacementTrial {
public:
    // The move is recorded and the stop raised before the answer is given, so a stop can fall in
    // the middle of a trial that still succeeds. A success keeps the placement and raises its
    // scale by 1 %; a failure leaves the output untouched.
    bool tryMove(CONFORM* out, const CONFORM& move, const CONFORM& placed) override
    {
        moves.push_back(move);
        const int call = static_cast<int>(moves.size());
        if (stopAfter && call >= stopAfter)
            stop.store(1);
        if (!answer(call))
            return false;
        *out = CONFORM(placed.spin, placed.shift, placed.scale * 1.01);
        return true;
    }
    double diameter() override { return 1.0; }
    SPIN referenceRotation() override { return SPIN().setIdentity(); }

    std::function<bool(int)> answer = [](int) { return false; };
    std::vector<CONFORM> moves;
    std::atomic<uint8_t> stop{0};
    int stopAfter = 0;
};

using search_fixtures::SpherePomarel;

// The corners of a box of these half-sides about the origin.
std::vector<DEVORU> BoxCorners(const DEVORU& half)
{
    std::vector<DEVORU> corners;
    // The three low bits of the number choose the signs of x, y and z: corner 5, binary 101, is
    // (+x, -y, +z).
    for (int corner = 0; corner < 8; ++corner)
        corners.emplace_back((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y,
                             (corner & 4 ? 1 : -1) * half.z);
    return corners;
}

}  // namespace pattern_search_test

using namespace pattern_search_test;

TEST(MoveKernels, MoveFlagListOfMaskNineWithPairs)
{
    MoveFlagList list;
    BuildMoveFlagList(list, 9, true);
    // Mask 9 is bits 0 and 3. Each gives its plain word and one with the same bit repeated 16
    // places higher, as 0x1 and 0x10001. With pairs on, the four sign combinations of both bits
    // follow.
    EXPECT_EQ(list, (MoveFlagList{0x1, 0x10001, 0x8, 0x80008, 0x90009, 0x10009, 0x80009, 0x9}));
    // The 42 shows that the builder appends and does not clear the list.
    MoveFlagList singles{42};
    BuildMoveFlagList(singles, 9, false);
    EXPECT_EQ(singles, (MoveFlagList{42, 0x1, 0x10001, 0x8, 0x80008}));
}

TEST(MoveKernels, MovesWithoutTheirBitsLeaveTheOutput)
{
    const SPIN frame(DEVORU(1, 2, 3), 0.7);
    DEVORU shift(7, 8, 9);
    // The shift reads bits 0 to 2 and the turn bits 3 to 5. The high bits 0x70000 alone ask for no
    // move, so the answer is false and the output keeps its old values.
    EXPECT_FALSE(MoveTranslationInFrame(shift, frame, 0x38 | 0x70000, 1.0));
    EXPECT_EQ(shift.x, 7);
    EXPECT_EQ(shift.z, 9);
    SPIN turn;
    turn.w = 2;
    turn.z = 5;
    EXPECT_FALSE(MoveRotation(turn, 0x7 | 0x380000, 1.0));
    EXPECT_EQ(turn.w, 2);
    EXPECT_EQ(turn.z, 5);
    // With the bits: the axis shift is -L times the frame's turned z axis.
    SPIN identity;
    identity.setIdentity();
    ASSERT_TRUE(MoveTranslationInFrame(shift, identity, 0x4, 0.5));
    EXPECT_NEAR(shift.z, 0.5, 1e-12);
}

TEST(MoveKernels, SpinPowerNearIdentity)
{
    SPIN identity, out;
    identity.setIdentity();
    // The identity has no axis to divide by, so the result must be exactly the identity.
    SpinPowerNearIdentity(out, identity, 0.3);
    EXPECT_EQ(out.w, 1);
    EXPECT_EQ(out.x, 0);
    const SPIN q(DEVORU(0, 0, 1), 1.2);
    SpinPowerNearIdentity(out, q, 1.0);
    EXPECT_NEAR(out.w, q.w, 1e-12);
    EXPECT_NEAR(out.z, q.z, 1e-12);
    SpinPowerNearIdentity(out, q, 0.5);
    EXPECT_NEAR(out.angle(), 0.6, 1e-12);
    CONFORM blend;
    const CONFORM d(q, DEVORU(1, 0, 0), 2.0), h(identity, DEVORU(0, 1, 0), 3.0);
    // The weight 0.25 goes to d and 0.75 to h: the angle is 0.25 * 1.2 = 0.3 and the shift (0.25,
    // 0.75, 0). The scales are multiplied, 2 * 3 = 6, and not weighted.
    BlendMovesNearIdentity(blend, d, h, 0.25);
    EXPECT_NEAR(blend.spin.angle(), 0.3, 1e-12);
    EXPECT_NEAR(blend.shift.x, 0.25, 1e-12);
    EXPECT_NEAR(blend.shift.y, 0.75, 1e-12);
    EXPECT_EQ(blend.scale, 6.0);
}

TEST(PatternSearchRuns, SuccessMovesTheWordToTheFront)
{
    ScriptedTrial trial;
    trial.answer = [](int call) { return call == 4; };
    MoveFlagList list{1, 0x10001, 2, 0x10002, 4};
    CONFORM momentum, result;
    EXPECT_TRUE(PatternSearch(&result, trial, nullptr, list, CONFORM(), 0.1, 0.01, false, momentum));
    // The word of the fourth trial, 0x10002, comes first and the others keep their order, so the
    // next pass begins with what worked last.
    EXPECT_EQ(list, (MoveFlagList{0x10002, 1, 0x10001, 2, 4}));
    EXPECT_NEAR(result.scale, 1.01, 1e-12);
}

TEST(PatternSearchRuns, StepBelowMinimumOrStopMakesNoTrial)
{
    ScriptedTrial trial;
    trial.answer = [](int) { return true; };
    MoveFlagList list{1, 0x10001};
    CONFORM momentum;
    CONFORM result(SPIN().setIdentity(), DEVORU(5, 5, 5), 3.0);
    EXPECT_FALSE(PatternSearch(&result, trial, nullptr, list, CONFORM(), 0.009, 0.01, false, momentum));
    std::atomic<uint8_t> stop{1};
    EXPECT_FALSE(PatternSearch(&result, trial, &stop, list, CONFORM(), 1, 0.01, false, momentum));
    // An infinite step would never shrink below the minimum.
    EXPECT_FALSE(PatternSearch(&result, trial, nullptr, list, CONFORM(), INFINITY, 0.01, false, momentum));
    EXPECT_TRUE(trial.moves.empty());
    EXPECT_EQ(result.scale, 3.0);
    // An empty list fails every pass until the step is below the minimum.
    MoveFlagList none;
    PatternSearchCounts counts;
    EXPECT_FALSE(PatternSearch(&result, trial, nullptr, none, CONFORM(), 1, 0.01, false, momentum, &counts));
    // Four failed passes take the step from 1 to below 0.01. With a constant factor it would have
    // to lie between about 0.22 and 0.32.
    EXPECT_EQ(counts.passes, 4);
}

TEST(PatternSearchRuns, AStopEndsTheSearchAfterTheCurrentTrial)
{
    struct Case {
        int successCall;  // 0: every trial fails
        size_t trials;
        bool found;
    };
    for (const Case c : {Case{0, 3, false}, Case{2, 2, true}}) {
        ScriptedTrial trial;
        // Calls are counted from 1, so 0 matches none. The list has four words, so without the
        // stop both cases would make more trials.
        trial.answer = [&c](int call) { return call == c.successCall; };
        trial.stopAfter = c.successCall ? c.successCall : 3;
        MoveFlagList list{1, 0x10001, 8, 0x80008};
        CONFORM momentum, result;
        EXPECT_EQ(PatternSearch(&result, trial, &trial.stop, list, CONFORM(), 0.2, 0.01, false, momentum), c.found);
        EXPECT_EQ(trial.moves.size(), c.trials);
        if (c.found) {
            EXPECT_DOUBLE_EQ(result.scale, 1.01);
        }
    }
}

TEST(PatternSearchRuns, CapGrowthKeepsTheStep)
{
    for (bool cap : {true, false}) {
        ScriptedTrial trial;
        trial.answer = [](int) { return true; };
        trial.stopAfter = 60;
        MoveFlagList list{1, 0x10001};
        CONFORM momentum, result;
        EXPECT_TRUE(PatternSearch(&result, trial, &trial.stop, list, CONFORM(), 0.2, 0.01, cap, momentum));
        double longest = 0;
        for (const CONFORM& m : trial.moves)
            longest = std::fmax(longest, std::sqrt(m.shift | m.shift));
        // Shift lengths are step / 2 for the list's own words.
        if (cap)
            EXPECT_LE(longest, 0.1 + 1e-12);
        else
            EXPECT_GT(longest, 0.1 + 1e-12);
    }
}

TEST(PatternSearchRuns, LargeStepTurnsTheMomentumOffUntilTheNextSuccess)
{
    // The two starts lie on either side of the step size at which the momentum is turned off.
    struct Case {
        double start;
        bool blendAfterFirstSuccess;
    };
    for (const Case c : {Case{2000, false}, Case{500, true}}) {
        ScriptedTrial trial;
        // Pass 1 fails both words; calls 3 and then 5 succeed.
        trial.answer = [](int call) { return call == 3 || call == 5; };
        trial.stopAfter = 7;
        MoveFlagList list{0x8, 0x80008};
        CONFORM momentum, result;
        EXPECT_TRUE(PatternSearch(&result, trial, &trial.stop, list, CONFORM(), c.start, 1, false, momentum));
        ASSERT_GE(trial.moves.size(), 4u);
        const CONFORM& first = trial.moves[2];
        const CONFORM& next = trial.moves[3];
        // Momentum off: the success is taken as it is and becomes the
        // momentum, so the next call is a list word again.
        EXPECT_EQ(std::fabs(next.spin.x - first.spin.x) > 1e-12, c.blendAfterFirstSuccess) << c.start;
    }
}

TEST(PatternSearchRuns, ReachesTheLargestBoxInTheSphere)
{
    const DEVORU h(0.3, 0.2, 0.1);
    SpherePomarel pomarel;
    pomarel.vertices = BoxCorners(h);
    PlacementContext context;
    context.buildMoveFlags(63, 0.05, 1e-7);
    const SPIN tilt(DEVORU(1, 1, 0), 0.4);
    const CONFORM start(tilt, DEVORU(0.2, -0.1, 0.15), 0.5);
    CONFORM momentum, result;
    EXPECT_TRUE(context.patternSearch(&result, &pomarel, nullptr, context.moveFlags, start, 0.05, 1e-7, true, momentum));
    // The best box is centred with its corners on the unit sphere, at any rotation. Its half
    // diagonal is the root of 0.09 + 0.04 + 0.01, about 0.374, so the scale is about 2.67.
    EXPECT_NEAR(result.scale, 1 / std::sqrt(h | h), 1e-3);
}

TEST(PatternSearchRuns, AStopSetFromAnotherThreadEndsAnEndlessSearch)
{
    // Every trial succeeds and the capped step never shrinks: only the stop ends the search.
    ScriptedTrial trial;
    std::atomic<int> calls{0};
    trial.answer = [&calls](int) {
        ++calls;
        return true;
    };
    std::atomic<uint8_t> stop{0};
    std::thread stopper([&] {
        while (calls.load() < 50)
            std::this_thread::yield();
        stop.store(1);
    });
    MoveFlagList list{1, 0x10001, 8};
    CONFORM momentum, result;
    const bool found = PatternSearch(&result, trial, &stop, list, CONFORM(), 0.2, 0.01, true, momentum);
    // The thread must be joined before the test ends: it uses the local counters, and destroying a
    // joinable thread ends the program.
    stopper.join();
    EXPECT_TRUE(found);
    EXPECT_GE(calls.load(), 50);
    EXPECT_GT(result.scale, 1.0);
}
