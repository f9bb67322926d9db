// Cut parameter fitting: the evaluator's grid cells and range, the shared
// range cache (tolerance, recency, parameter sets) and its threads.

#include "Diamond/DiamondTestSupport.h"
#include "GradingStub.h"
#include "optimise/TerminalCapture.h"

#include "Marking/placement/ParametricDiamond.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace cut_fitting_test {

// One id shared by the model, the fit and the appraiser; they have to agree, or the appraiser
// would judge a value the fit does not move.
constexpr int kParameter = 5;

// Grade class 1 while the parameter lies in [0.3, 0.7], else 3.
class WindowAppraiser : public vt_test::GradingStub {
public:
    // Kind 9 is the one query answered and counted; for others 0 means "no answer" and inout stays
    // as it was. With the fixture's usual limit of 2, class 1 passes and class 3 does not.
    int query(int& inout, int kind, DIAMOND_PRICE* model) override
    {
        if (kind != 9)
            return 0;
        ++calls;
        double v = 0;
        model->getValue(kParameter, &v);
        inout = v >= 0.3 && v <= 0.7 ? 1 : 3;
        return 1;
    }
    // Atomic because eight threads share one appraiser in the last test.
    std::atomic<int> calls{0};
};

std::unique_ptr<dtest::CubeModel> Cube(double value = 0.5, double other = 0.0)
{
    auto cube = std::make_unique<dtest::CubeModel>();
    cube->parameters[kParameter] = value;
    cube->parameters[4096] = other;
    cube->recalculate();
    return cube;
}

class CutFitting : public ::testing::Test {
protected:
    // The fit cache is shared by the whole process, so it is emptied on both sides of a test to
    // keep the entry counts exact.
    void SetUp() override { ClearFitCache(); }
    void TearDown() override { ClearFitCache(); }

    // The bounds go in as the range to search and come back narrowed. A new cube is built per
    // call, so a cache hit rests on equal parameters and not on one kept model.
    int fit(double& lower, double& upper, double target = 1.0, int limit = 2, double other = 0.0)
    {
        auto cube = Cube(0.5, other);
        return FitParameterRange(lower, upper, cube.get(), kParameter, target, limit, &appraiser, nullptr);
    }

    WindowAppraiser appraiser;
};

TEST_F(CutFitting, GridCellsOfClampedValues)
{
    auto cube = Cube();
    const int ids[] = {kParameter};
    std::unique_ptr<ParametricCutEvaluator> e(MakeParametricDiamond(cube.get(), ids, 1, 1.0, 2));
    ASSERT_EQ(e->parameterCount(), 1);
    // The cell is the clamped value times 32, cut to a whole number: 0.5 gives 16, 0.999 gives 31
    // (31.97), 7.0 clamps to 1 and gives 32. NaN lands in cell 0 like a negative value.
    const struct {
        double t;
        uint64_t cell;
    } cases[] = {{1.0, 32}, {-0.5, 0},   {std::numeric_limits<double>::quiet_NaN(), 0},
                 {0.5, 16}, {0.999, 31}, {7.0, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(e->cellKey(&c.t), c.cell) << c.t;
    // One rebuild per cell: values in one cell share the cached unit mass.
    const double a = 0.51, b = 0.52;
    e->evaluateMass(&a, 1.0);
    e->evaluateMass(&b, 2.0);
    EXPECT_EQ(e->cachedCells(), 1u);
}

TEST_F(CutFitting, NarrowRanges)
{
    // Each end moves inwards by 1e-6 unless the range is as narrow as 5e-6, which stays. For id 7
    // the two ends also come back swapped.
    const struct {
        double low, high;
        int id;
        double wantLow, wantHigh;
    } cases[] = {
        {1.0, 1.000005, 3, 1.0, 1.000005},
        {1.0, 2.0, 3, 1.000001, 1.999999},
        {1.0, 2.0, 7, 1.999999, 1.000001},
    };
    for (const auto& c : cases) {
        double low = c.low, high = c.high;
        NarrowParameterRange(low, high, c.id);
        EXPECT_DOUBLE_EQ(low, c.wantLow);
        EXPECT_DOUBLE_EQ(high, c.wantHigh);
    }
}

TEST_F(CutFitting, FindsTheAcceptedPartAndSharesCloseTargets)
{
    double lower = 0, upper = 1;
    ASSERT_EQ(fit(lower, upper), 1);
    EXPECT_NEAR(lower, 0.3, 2e-6);
    EXPECT_NEAR(upper, 0.7, 2e-6);
    const int calls = appraiser.calls;
    double lower2 = 0, upper2 = 1;
    ASSERT_EQ(fit(lower2, upper2, 1.0000005), 1);
    EXPECT_EQ(appraiser.calls, calls) << "answered from the cache";
    EXPECT_EQ(lower2, lower);
    EXPECT_EQ(upper2, upper);
    EXPECT_EQ(FitCacheSize(), 1);
    // No accepted point: 0 and the bounds kept.
    double none[2] = {0.8, 1.0};
    // The range from 0.8 to 1.0 lies wholly above the appraiser's window, so no point is accepted.
    EXPECT_EQ(fit(none[0], none[1]), 0);
    EXPECT_EQ(none[0], 0.8);
    EXPECT_EQ(none[1], 1.0);
    ClearFitCache();
    EXPECT_EQ(FitCacheSize(), 0);
}

TEST_F(CutFitting, ElevenEntriesDropTheLeastRecentlyUsed)
{
    // The limit is part of what tells entries apart, so a new limit makes a new entry while the
    // model and target stay the same.
    auto fitAt = [this](int limit) {
        double lower = 0, upper = 1;
        fit(lower, upper, 1.0, limit);
    };
    for (int limit = 1; limit <= 11; ++limit)
        fitAt(limit);
    EXPECT_EQ(FitCacheSize(), 11);
    // After this hit the oldest entry is limit 2, so limit 12 pushes out 2 instead of 1. The call
    // counter tells a hit, which asks nothing, from a new search.
    fitAt(1);  // the oldest becomes the newest
    fitAt(12);
    EXPECT_EQ(FitCacheSize(), 11);
    const int calls = appraiser.calls;
    fitAt(1);
    EXPECT_EQ(appraiser.calls, calls) << "kept";
    fitAt(2);
    EXPECT_GT(appraiser.calls, calls) << "the least recently used went";
}

TEST_F(CutFitting, ParameterSetsCompare)
{
    const CUT_PARAMETERS base{{1, 2.0}, {kParameter, 0.5}, {4096, 1.0}};
    CUT_PARAMETERS close = base, low = base, high = base, shorter = base;
    close[1].second += 5e-7;
    low[1].second += 1e-3;
    high[2].second = 2.0;
    shorter.pop_back();
    polytest::TerminalCapture terminal;
    EXPECT_TRUE(SameCutParameters(base, close));
    EXPECT_FALSE(SameCutParameters(base, low));
    EXPECT_FALSE(SameCutParameters(base, shorter));
    // Checked before the last pair: a differing length or a difference of 1e-3 in id 1 is silent,
    // while the difference in id 4096 also writes a line.
    EXPECT_EQ(terminal.received, "");
    EXPECT_FALSE(SameCutParameters(base, high));
    EXPECT_NE(terminal.received.find("Исправление ошибки. Признаны одинаковыми разные огранки."), std::string::npos)
        << terminal.received;
    // Models differing there get entries of their own.
    double lower = 0, upper = 1;
    fit(lower, upper, 1.0, 2, 0.0);
    lower = 0, upper = 1;
    fit(lower, upper, 1.0, 2, 1.0);
    EXPECT_EQ(FitCacheSize(), 2);
}

TEST_F(CutFitting, EightThreadsAnswerAsOne)
{
    double lower = 0, upper = 1;
    ASSERT_EQ(fit(lower, upper, 2.0), 1);
    // Without this the threads would just read the entry of the single run and compute nothing.
    ClearFitCache();
    std::vector<double> lowers(8), uppers(8);
    std::vector<int> results(8);
    std::vector<std::thread> threads;
    // Each thread has its own cube and writes its own slot of vectors sized beforehand, so the
    // appraiser and the cache are what they share.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            lowers[i] = 0;
            uppers[i] = 1;
            auto cube = Cube();
            results[i] = FitParameterRange(lowers[i], uppers[i], cube.get(), kParameter, 2.0, 2, &appraiser, nullptr);
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(results[i], 1);
        EXPECT_EQ(lowers[i], lower);
        EXPECT_EQ(uppers[i], upper);
    }
    EXPECT_EQ(FitCacheSize(), 1);
}

}  // namespace cut_fitting_test
