/*
 * Runs a maximum search over one-dimensional cubes and checks it both as a whole and stage by
 * stage. The search fixture builds the stages from plain numbers and hands them to search(); the
 * objective counts its calls and the reporter keeps the final list, so tests see how much work was
 * done and what came out. The stage tests move cubes by hand between two lists, and the source
 * list must outlive split cubes, which point back into it.
 */
#include "Geometry/VornCubes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vorn_cubes_test {

using namespace VornCubes;

Point P1(double x)
{
    Point p(1);
    p[0] = x;
    return p;
}

// A one-dimensional function that counts its computations.
class Function final : public Objective {
public:
    explicit Function(std::function<double(double)> f) : f_(std::move(f)) {}
    void compute(Evaluation& e) override
    {
        ++computed;
        e.setValue(f_(e.point()[0]));
    }
    void computeAll(int n, Evaluation** all) override
    {
        ++batches;
        Objective::computeAll(n, all);
    }
    int computed = 0;
    int batches = 0;

private:
    std::function<double(double)> f_;
};

// Keeps the centres, values and widths of the final cubes.
class Capture final : public Reporter {
public:
    // The vectors are appended to and not cleared, so one Capture serves one run.
    void report(int iterations, const CubeList& list) override
    {
        rounds = iterations;
        for (int i = 0; i < list.count(); ++i) {
            centres.push_back(list[i].centre[0]);
            // A cube without an evaluation yields NaN, which fails a later equality or near check
            // instead of passing as a value.
            values.push_back(list[i].evaluation ? list[i].evaluation->value() : NAN);
            widths.push_back(2 * list[i].halfSize[0]);
        }
    }
    int rounds = -1;
    std::vector<double> centres, values, widths;
};

struct Search {
    // Members are set up in the order of their declaration, so function has to stand before
    // evaluator, which refers to it.
    Search(std::function<double(double)> f, double centre, double half, int maxIterations, double tolerance, int first,
           int later, double minWidth, int keep, double ratio, double lower, double upper)
            : function(std::move(f)), allocator(1), initializer(P1(centre), P1(half)), stop(maxIterations, tolerance),
              splitter(first, later, minWidth), evaluator(function), selector(keep, ratio, nullptr),
              narrower(lower, upper)
    {
    }
    int run() { return search(allocator, initializer, stop, splitter, evaluator, selector, narrower, &capture); }
    Function function;
    CubeAllocator allocator;
    Initializer initializer;
    StopRule stop;
    Splitter splitter;
    Evaluator evaluator;
    Selector selector;
    Narrower narrower;
    Capture capture;
};

double Bump(double x) { return std::exp(-(x - 1.234) * (x - 1.234)); }

TEST(VornCubesPoint, ErrorsAreThrown)
{
    Point one(1), two(2);
    EXPECT_THROW(one = two, Point::DifDim);
    EXPECT_THROW(one[-1], Point::OutOfRange);
    EXPECT_THROW(one[1], Point::OutOfRange);
    EXPECT_THROW(one.setDimension(0), Point::BadDim);
    EXPECT_THROW(Point(-1), Point::BadDim);
    EXPECT_THROW(CubeAllocator(0), Point::BadDim);
    try {
        one = two;
        FAIL();
    } catch (const Point::Error&) {
    }
    // Copies own their coordinates.
    two[1] = 3;
    Point copy(two);
    two[1] = 4;
    EXPECT_EQ(copy[1], 3);
    Cube cube;
    cube.centre.setDimension(1);
    EXPECT_THROW(cube.contains(two), Point::DifDim);
}

TEST(VornCubesSearch, OneRoundAtMostWithMaxIterationsOne)
{
    Search s(Bump, 0, 5, 1, 0.01, 21, 3, 0.01, 3, 0.75, -5, 5);
    EXPECT_EQ(s.run(), 1);
    EXPECT_EQ(s.capture.rounds, 1);
    EXPECT_EQ(s.function.batches, 2);  // the first cube, then one split round

    // An initial cube within the tolerance is never split.
    Search small(Bump, 0, 0.004, 1, 0.01, 21, 3, 0.01, 3, 0.75, -5, 5);
    // Half size 0.004 means a width of 0.008, under the tolerance 0.01, so the run ends after
    // evaluating the one initial cube.
    EXPECT_EQ(small.run(), 0);
    EXPECT_EQ(small.function.computed, 1);
}

TEST(VornCubesSearch, ChildHoldingParentPointReusesItsValue)
{
    Function f([](double x) { return x + 10; });
    CubeAllocator allocator(1);
    CubeList l(allocator), p(allocator);
    Initializer(P1(0), P1(1)).make(l);
    Evaluator evaluator(f);
    evaluator.evaluate(l);
    EXPECT_EQ(f.computed, 1);
    // The cube from -1 to 1 falls into three with centres -2/3, 0 and 2/3; the middle one holds
    // the parent's point 0 and shares its evaluation by pointer.
    Splitter(3, 3, 0.01).split(1, l, p);
    ASSERT_EQ(p.count(), 3);
    evaluator.evaluate(p);
    EXPECT_EQ(f.computed, 3);  // only the two outer children
    EXPECT_EQ(f.batches, 2);
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].parent, &l[0]);
        EXPECT_EQ(p[i].mark, 1);
        if (p[i].evaluation == l[0].evaluation)
            ++shared;
    }
    EXPECT_EQ(shared, 1);
    evaluator.forget(p);
    EXPECT_EQ(p[0].evaluation, nullptr);
    EXPECT_EQ(p[0].mark, 0);
}

TEST(VornCubesSearch, SmallCubePassesUnchangedAndIsNotNarrowed)
{
    Function f([](double) { return 1; });
    CubeAllocator allocator(1);
    CubeList l(allocator), p(allocator);
    l.resize(2);
    l[0].centre = P1(0);
    l[0].halfSize = P1(0.001);  // narrower than the minimum width
    l[1].centre = P1(5);
    l[1].halfSize = P1(1);
    // The cube around 5 spans 4 to 6, so its four children are 0.5 wide, with centres 4.25, 4.75,
    // 5.25 and 5.75. The other cube is 0.002 wide, under the minimum 0.01, and moves on whole.
    Splitter(4, 4, 0.01).split(2, l, p);
    ASSERT_EQ(p.count(), 5);
    // Taken from the last cube: four children first, then the small one.
    EXPECT_DOUBLE_EQ(p[0].centre[0], 4.25);
    EXPECT_DOUBLE_EQ(p[3].centre[0], 5.75);
    EXPECT_EQ(p[4].parent, nullptr);
    EXPECT_DOUBLE_EQ(p[4].halfSize[0], 0.001);
    Evaluator evaluator(f);
    evaluator.evaluate(p);
    EXPECT_EQ(f.computed, 5);  // the parent was never evaluated
    Narrower(-100, 100).apply(p);
    EXPECT_DOUBLE_EQ(p[4].halfSize[0], 0.001);
    // Splitting had set the parent link; narrowing clears it, so the list no longer points into l.
    EXPECT_EQ(p[0].parent, nullptr);
}

TEST(VornCubesSelector, RatioDecidesWhichOfTheKeptStay)
{
    // Values by centre: 5, 3, 5, 1.
    const std::vector<double> values = {5, 3, 5, 1};
    Function f([&values](double x) { return values[static_cast<int>(x)]; });
    struct Case {
        int keep;
        double ratio;
        std::vector<double> centres;
    };
    // The best value is 5. Ratio 0 admits all that keep allows, ratio 1 just the values equal to
    // the best, and 0.7 drops the 3. Keep 0 means no limit. Results run from high to low value
    // with ties in input order, so keep 1 gives centre 0 and not 2.
    const Case cases[] = {
        {3, 0, {0, 2, 1}}, {3, 1, {0, 2}}, {0, 0, {0, 2, 1, 3}}, {9, 0.7, {0, 2}}, {1, 1, {0}},
    };
    for (const Case& c : cases) {
        CubeAllocator allocator(1);
        CubeList in(allocator), out(allocator);
        in.resize(4);
        for (int i = 0; i < 4; ++i) {
            in[i].centre = P1(i);
            in[i].halfSize = P1(0.1);
        }
        Evaluator evaluator(f);
        evaluator.evaluate(in);
        Selector(c.keep, c.ratio, nullptr).select(in, out);
        std::vector<double> got;
        for (int i = 0; i < out.count(); ++i)
            got.push_back(out[i].centre[0]);
        EXPECT_EQ(got, c.centres) << c.keep << " " << c.ratio;
    }
}

TEST(VornCubesSearch, PhotoPipelineSetUpFindsSmoothMaximum)
{
    Search s(Bump, 0, 5, 0, 0.01, 21, 3, 0.01, 3, 0.75, -5, 5);
    // Zero as maxIterations sets no limit. Width 10 cut into 21 leaves about 0.476, far above the
    // tolerance 0.01, so one round cannot be enough.
    s.run();
    ASSERT_FALSE(s.capture.centres.empty());
    EXPECT_NEAR(s.capture.centres[0], 1.234, 0.01);
    for (double w : s.capture.widths)
        EXPECT_LE(w, 0.01);
    EXPECT_GT(s.capture.rounds, 1);
}

TEST(VornCubesSearch, StopRequestTakesEffectAtNextCheck)
{
    Search s(Bump, 0, 5, 0, 0.01, 21, 3, 0.01, 3, 0.75, -5, 5);
    // The request comes before the run and is not reset by it: the first cube is still evaluated,
    // then the check ends the search with no round done.
    s.stop.requestStop();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.function.computed, 1);
}

}  // namespace vorn_cubes_test
