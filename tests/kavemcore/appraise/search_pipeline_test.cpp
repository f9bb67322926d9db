// Grid, product and sequence generators, collectors and the threaded
// search pipeline against a plain sequential loop.

#include "FixedOptimizationSupport.h"

#include "appraise/ParameterAppraiser.h"
#include "appraise/SearchPipeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace gtest_grading;

namespace {

using Combination = std::vector<std::pair<int, double>>;

// Resets the generator and collects its combinations, each as pairs of id and value in output
// order, until next returns false. The capacity must not exceed the 16 places of the local arrays.
std::vector<Combination> Drain(ParameterGenerator& generator, int capacity = 16)
{
    std::vector<Combination> out;
    EXPECT_TRUE(generator.reset());
    double values[16];
    int32_t ids[16];
    int count = 0;
    while (generator.next(values, ids, count, capacity)) {
        Combination c;
        for (int i = 0; i < count; ++i)
            c.emplace_back(ids[i], values[i]);
        out.push_back(c);
        // Ends the loop for a generator that never finishes, so that the test fails instead of
        // hanging.
        if (out.size() > 100000)
            break;
    }
    return out;
}

// The number of parameters comes from ids, so the other vectors must be at least as long. The
// output positions are left null, which keeps the parameters in the given order.
GridGenerator Grid(std::vector<int32_t> ids, std::vector<int32_t> points, std::vector<double> starts,
                   std::vector<double> ends, bool verbose = false)
{
    return GridGenerator(static_cast<int>(ids.size()), ids.data(), points.data(), 0, nullptr, starts.data(),
                         ends.data(), verbose);
}

}  // namespace

TEST(GeneratorTest, GridWithOnePointParameterStaysAtItsStart)
{
    // Parameter 1 has a single point, so its end of 9.0 is never used. Parameter 7 has three
    // points and takes 0, 0.5 and 1.
    GridGenerator grid = Grid({1, 7}, {1, 3}, {0.5, 0.0}, {9.0, 1.0});
    EXPECT_EQ(Drain(grid), (std::vector<Combination>{{{1, 0.5}, {7, 0.0}}, {{1, 0.5}, {7, 0.5}}, {{1, 0.5}, {7, 1.0}}}));
    EXPECT_EQ(Drain(grid).size(), 3u) << "reset starts again";

    const int32_t ids[] = {5, 6};
    // Parameter 5 is written to place 1 and parameter 6 to place 0. In the last combination both
    // are at their ends, which gives 6 with 4.0 and then 5 with 3.0.
    const int32_t positions[] = {1, 0};
    const double starts[] = {1, 2};
    const double ends[] = {3, 4};
    GridGenerator swapped(2, ids, nullptr, 0, positions, starts, ends, false);  // 2 points each by default
    const auto all = Drain(swapped);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back(), (Combination{{6, 4.0}, {5, 3.0}})) << "written at the output positions";
}

TEST(GeneratorTest, ProductRunsTheLastFastestAndSequenceRunsOneAfterTheOther)
{
    GridGenerator a = Grid({1}, {2}, {0}, {1});
    GridGenerator b = Grid({2}, {3}, {10}, {12});
    ProductGenerator product;
    product.add(&a);
    product.add(&b);
    // The widths add up in a product, while the numbers of combinations multiply: 2 times 3 gives
    // 6. The second grid starts again for each point of the first, so combination 3 is {1, 10}.
    EXPECT_EQ(product.count(), 2);
    const auto combos = Drain(product);
    ASSERT_EQ(combos.size(), 6u);
    EXPECT_EQ(combos[0], (Combination{{1, 0}, {2, 10}}));
    EXPECT_EQ(combos[1], (Combination{{1, 0}, {2, 11}}));
    EXPECT_EQ(combos[3], (Combination{{1, 1}, {2, 10}}));
    EXPECT_EQ(combos[5], (Combination{{1, 1}, {2, 12}}));

    GridGenerator two = Grid({1, 2}, {2, 1}, {0, 0}, {1, 0});
    GridGenerator five = Grid({3, 4, 5, 6, 7}, {1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
    SequenceGenerator sequence;
    sequence.add(&two);
    sequence.add(&five);
    // A sequence is as wide as its widest part, which is what a caller's buffer has to hold. The
    // single combinations keep their own widths, 2 and 5 here.
    EXPECT_EQ(sequence.count(), 5);
    const auto seq = Drain(sequence);
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[1], (Combination{{1, 1}, {2, 0}}));
    EXPECT_EQ(seq[2].size(), 5u);
}

TEST(GeneratorTest, VerboseGridPrintsBlocksWhenTheLastDigitWraps)
{
    PrintCapture capture;
    GridGenerator grid = Grid({1, 2, 3, 4}, {3, 3, 3, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, true);
    EXPECT_EQ(Drain(grid).size(), 81u);
    const std::string printed = TakePrinted();
    // The line shows the three leading digits after the step: the first wrap of the last digit has
    // just moved the third one to 1.
    EXPECT_EQ(printed.rfind("Block <0 0 1>\n", 0), 0u) << printed.substr(0, 40);
    size_t lines = 0;
    for (char c : printed)
        lines += c == '\n';
    // 81 combinations with 3 points in the last place wrap 27 times. The last wrap ends the grid
    // and prints nothing.
    EXPECT_EQ(lines, 26u) << "one line per wrap of the last digit, none after the end";
}

TEST(GeneratorTest, StopFlagEndsTheProductAndProgressIsThrottled)
{
    std::atomic<uint8_t> stop{0};
    int64_t counter = 0;
    GridGenerator grid = Grid({1}, {100}, {0}, {1});
    std::vector<double> posted;
    // The reporter maps a fraction of its part of the work to the range from 0.5 to 1.0.
    ProgressReporter reporter([&](double f) { posted.push_back(f); }, 0.5, 1.0);
    grid.setProgress(&reporter);
    ProductGenerator product(&stop, &counter);
    product.add(&grid);
    ASSERT_TRUE(product.reset());
    double v[1];
    int32_t id[1];
    int n = 0;
    EXPECT_TRUE(product.next(v, id, n, 1));
    EXPECT_TRUE(product.next(v, id, n, 1));
    stop = 1;
    // The flag is looked at before a combination is produced, so the third call fails although 98
    // points remain, and the counter stays at 2.
    EXPECT_FALSE(product.next(v, id, n, 1));
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(posted.empty()) << "no report within the first second";

    reporter.fraction(0.5);
    // Half of the range from 0.5 to 1.0 is 0.75. A direct call is posted at once, unlike the
    // reports of the grid.
    EXPECT_EQ(posted, std::vector<double>{0.75});
}

namespace {

// A cube of the size (its mass follows from the volume) and table.
std::unique_ptr<dtest::CubeModel> SizedCube(double size, double table)
{
    auto m = std::make_unique<dtest::CubeModel>();
    m->setValue(DIAMOND_PARAMETER_SIZE, &size);
    // A table of 0 leaves parameter 7 unset, which gives the tests a model that does not answer
    // for it.
    if (table > 0)
        m->parameters[7] = table;
    // The mass is derived from the size here, so this has to follow the setting of the values.
    m->recalculate();
    return m;
}

}  // namespace

TEST(CollectorTest, FirstOfEqualDiamondsWinsAndCriteriaOrder)
{
    auto small = SizedCube(1.0, 0.5);
    auto big = SizedCube(2.0, 0.6);
    auto bigToo = SizedCube(2.0, 0.55);
    BestMassCollector mass("mass");
    ParameterCriterionCollector lowTable("table", 7, false);
    CollectorSet set;
    set.add(&mass);
    set.add(&lowTable);
    // The order matters: big comes before its equal in mass, so the 0.6 checked below shows that
    // the first one is kept.
    for (DIAMOND_PRICE* m : {small.get(), big.get(), bigToo.get()})
        set.offer(m, nullptr, nullptr, 0);
    EXPECT_EQ(set.offered(), 3);
    ASSERT_NE(mass.best(), nullptr);
    // The small one is kept at first, then the big one replaces it.
    EXPECT_EQ(mass.kept(), 2) << "the equal second heavy one is not kept";
    double t = 0;
    mass.best()->getValue(7, &t);
    EXPECT_DOUBLE_EQ(t, 0.6);
    // The first model has the lowest table already, so neither of the later ones replaces it.
    EXPECT_EQ(lowTable.kept(), 1);
    lowTable.best()->getValue(7, &t);
    EXPECT_DOUBLE_EQ(t, 0.5);

    auto none = SizedCube(5.0, 0);  // answers no 7
    // A model without the value loses in both directions, even though it is the heavier one here.
    EXPECT_EQ(lowTable.compare(none.get(), small.get()), -1);
    EXPECT_EQ(lowTable.compare(small.get(), none.get()), 1);
    ParameterCriterionCollector sameTable("same", 7, true);
    // The tables differ by 1e-9, which counts as equal, so the heavier model wins.
    auto sameHeavier = SizedCube(3.0, 0.5 + 1e-9);
    EXPECT_EQ(sameTable.compare(sameHeavier.get(), small.get()), 1) << "mass decides within 1e-8";
}

namespace {

// The grid of the pipeline tests and the quality it gets: table (7) and
// crown (3); quality 1 when table + crown <= 1.2, 2 up to 1.3, else 3.
struct SearchCase {
    std::unique_ptr<LinkedModel> base;
    ScriptedAppraiser appraiser;
    SearchCase()
    {
        base = std::make_unique<LinkedModel>();
        base->setCutting(GUID{}, "Cube");
        const double size = 2;
        base->setValue(DIAMOND_PARAMETER_SIZE, &size);
        base->parameters = {{7, 0.5}, {3, 0.6}};
        base->recalculate();
        // The size counts as well, so a heavier stone can get a worse grade. Table 0.5 and crown
        // 0.65 give 1.15 and quality 1 at size 2, but 1.22 and quality 2 at size 2.7.
        appraiser.grade = [](DIAMOND_PRICE* d) {
            double t = 0, c = 0, s = 0;
            d->getValue(7, &t);
            d->getValue(3, &c);
            d->getValue(DIAMOND_PARAMETER_SIZE, &s);
            const double sum = t + c + (s - 2) * 0.1;
            return sum <= 1.2 ? 1 : sum <= 1.3 ? 2 : 3;
        };
    }
    // 9 times 9 times 7 gives 567 combinations, in steps of 0.05, 0.05 and 0.2.
    GridGenerator grid() { return Grid({7, 3, DIAMOND_PARAMETER_SIZE}, {9, 9, 7}, {0.4, 0.5, 1.5}, {0.8, 0.9, 2.7}); }
};

// What a search is compared by. Many combinations share the lowest table, so the mass of that
// winner is kept too and shows whether the tie was decided the same way.
struct Bests {
    double mass;
    double lowTable;
    double lowTableMass;
    int64_t offered;
};

// The grid through the evaluators into the set: on the pipeline, or in a
// plain loop with the first evaluator.
void Search(GridGenerator& grid, const std::vector<std::unique_ptr<DiamondEvaluator>>& evaluators, CollectorSet& set,
            bool pipeline)
{
    // The pipeline starts without an evaluator and gets them one by one; each stays owned by the
    // caller and must live until run returns.
    if (pipeline) {
        SearchPipeline run(&grid, nullptr, &set);
        for (auto& e : evaluators)
            run.addEvaluator(e.get());
        run.run();
        EXPECT_LE(run.largestQueue(), static_cast<size_t>(SearchPipeline::QUEUE_LIMIT));
        return;
    }
    // Room for exactly the three parameters of the search grid.
    double values[3];
    int32_t ids[3];
    int n = 0;
    grid.reset();
    while (grid.next(values, ids, n, 3)) {
        // A refused combination comes back as null and is not offered, so the number offered
        // counts the accepted ones alone.
        std::unique_ptr<DIAMOND_PRICE> d(evaluators[0]->evaluate(values, ids, n));
        if (d)
            set.offer(d.get(), values, ids, n);
    }
}

Bests Collect(SearchCase& c, int evaluators, bool pipeline)
{
    BestMassCollector mass("mass");
    ParameterCriterionCollector lowTable("table", 7, false);
    CollectorSet set;
    set.add(&mass);
    set.add(&lowTable);
    GridGenerator grid = c.grid();
    // One evaluator object per worker, all on the same base model and appraiser. The limit of 2
    // lets qualities 1 and 2 through and refuses 3.
    std::vector<std::unique_ptr<DiamondEvaluator>> owned;
    for (int i = 0; i < evaluators; ++i)
        owned.push_back(std::make_unique<DiamondEvaluator>(c.base.get(), &c.appraiser, nullptr, 2));
    Search(grid, owned, set, pipeline);
    // Starts with zeros, which remain if no model was accepted.
    Bests b{};
    b.offered = set.offered();
    if (mass.best())
        b.mass = mass.best()->mass();
    if (lowTable.best()) {
        lowTable.best()->getValue(7, &b.lowTable);
        b.lowTableMass = lowTable.best()->mass();
    }
    return b;
}

}  // namespace

// Threads hand in their models in changing order, so the winners must not depend on who comes
// first. The plain loop over the same grid gives the expected values.
TEST(SearchPipelineTest, SameBestsAsASequentialLoopWithAnyEvaluatorCount)
{
    SearchCase c;
    const Bests expected = Collect(c, 1, false);
    ASSERT_GT(expected.offered, 0);
    // Without refusals the comparison would not show that the pipeline drops the same models.
    ASSERT_LT(expected.offered, 9 * 9 * 7) << "the appraiser refuses some";
    for (int evaluators : {1, 2, 3, 8}) {
        const Bests got = Collect(c, evaluators, true);
        EXPECT_EQ(got.offered, expected.offered) << evaluators;
        EXPECT_DOUBLE_EQ(got.mass, expected.mass) << evaluators;
        EXPECT_DOUBLE_EQ(got.lowTable, expected.lowTable) << evaluators;
        EXPECT_DOUBLE_EQ(got.lowTableMass, expected.lowTableMass) << evaluators;
    }
}

TEST(SearchPipelineTest, StopFlagDrainsTheQueuesAndBoundsHold)
{
    SearchCase c;
    std::atomic<uint8_t> stop{0};
    int64_t produced = 0;
    // 40000 combinations: more than a queue holds.
    GridGenerator grid = Grid({7, 3}, {200, 200}, {0.4, 0.5}, {0.8, 0.9});
    // The grid takes neither the flag nor the counter, so it is wrapped in a product of one part
    // that does.
    ProductGenerator product(&stop, &produced);
    product.add(&grid);

    // Stops the generator after its first hundred evaluations.
    class StoppingEvaluator : public DiamondEvaluator {
    public:
        StoppingEvaluator(DIAMOND_PRICE* base, std::atomic<uint8_t>& stop)
            : DiamondEvaluator(base, nullptr, nullptr, 3), stop_(stop)
        {
        }
        DIAMOND_PRICE* evaluate(const double* v, const int32_t* ids, int n) override
        {
            // The counter is atomic, so exactly one call sees 100 even with several threads. That
            // call still evaluates its combination, which the equal totals below depend on.
            if (++calls == 100)
                stop_ = 1;
            return DiamondEvaluator::evaluate(v, ids, n);
        }
        std::atomic<int> calls{0};

    private:
        std::atomic<uint8_t>& stop_;
    };
    StoppingEvaluator evaluator(c.base.get(), stop);
    BestMassCollector mass("mass");
    CollectorSet set;
    set.add(&mass);
    SearchPipeline pipeline(&product, &evaluator, &set);
    pipeline.run();
    // The generator may run past 100 by what was already queued, but the queue limit keeps it from
    // finishing the grid before the flag is set.
    EXPECT_LT(produced, 40000);
    // There is no appraiser to refuse anything, so a difference here would mean that queued work
    // was lost at the stop.
    EXPECT_EQ(set.offered(), produced) << "everything generated is evaluated and collected";
    EXPECT_EQ(evaluator.calls.load(), produced);
    EXPECT_LE(pipeline.largestQueue(), static_cast<size_t>(SearchPipeline::QUEUE_LIMIT));

    SearchPipeline empty(nullptr, nullptr, nullptr);
    empty.run();  // no task: returns at once
}

// Repeats the comparison with a table-based appraiser in place of the scripted one, so that worker
// threads share its lookups.
TEST(SearchPipelineTest, RealParameterAppraiserGivesTheSequentialBests)
{
    SearchCase c;
    ParameterAppraiser appraiser(12, "Pipeline");
    const double values[] = {10, 20, 30};
    const char* names[] = {"Ideal", "Good", "Fair"};
    // Names and values are listed from the best down and get the codes 1, 2 and 3, to which the
    // rows of the table below refer.
    appraiser.setQualities(3, values, names, nullptr);
    // Ideal: table 0.4-0.6, crown 0.5-0.7; Good: table 0.4-0.8, crown 0.5-0.9.
    appraiser.registerTable(MakeTable({7, 3}, {1, 2}, {0.4, 0.6, 0.5, 0.7, 0.4, 0.8, 0.5, 0.9}).release(), "Cube",
                            true);
    // Returns the number offered, the greatest mass and the highest crown, so that two runs can be
    // compared as a whole.
    auto run = [&](int evaluators, bool pipeline) {
        BestMassCollector mass("mass");
        ParameterCriterionCollector highCrown("crown", 3, true);
        CollectorSet set;
        set.add(&mass);
        set.add(&highCrown);
        GridGenerator grid = c.grid();
        std::vector<std::unique_ptr<DiamondEvaluator>> owned;
        for (int i = 0; i < evaluators; ++i)
            owned.push_back(std::make_unique<DiamondEvaluator>(c.base.get(), &appraiser, nullptr, 1));  // Ideal only
        Search(grid, owned, set, pipeline);
        double crown = 0;
        if (highCrown.best())
            highCrown.best()->getValue(3, &crown);
        return std::make_tuple(set.offered(), mass.best() ? mass.best()->mass() : 0.0, crown);
    };
    const auto expected = run(1, false);
    ASSERT_GT(std::get<0>(expected), 0);
    // The upper crown limit of Ideal, which is also a grid point: 0.5 plus four steps of 0.05.
    EXPECT_NEAR(std::get<2>(expected), 0.7, 1e-12);
    // Tuples compare exactly, without a tolerance: four threads must find the very same numbers as
    // the loop.
    EXPECT_EQ(run(4, true), expected);
}
