// The sample statistics: sums and aggregates of every kind, the value
// array's growth and its limit, enumeration, the split kind, trimming and
// range copies.

#include "Diamond/SampleStatistics.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// These objects are ended through release(): the destructor is protected, as Watched below shows,
// so the default deleter of unique_ptr could not be used.
struct Release {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using Stats = std::unique_ptr<SampleStatistics, Release>;

// Takes over the object passed in, so callers can hand over a fresh pointer directly. The values
// are added in the given order, which the stored kinds keep.
Stats Filled(SampleStatistics* made, const std::vector<double>& values)
{
    Stats s(made);
    for (double v : values)
        s->add(v);
    return s;
}

using Sample = std::pair<double, void*>;

// An object kind with value i measured on objects[i].
Stats WithObjects(const std::vector<double>& values, int* objects)
{
    // The objects array needs at least as many elements as there are values and must outlive the
    // comparisons. Only the addresses matter; the tests never read the ints.
    Stats s(MakeObjectSampleStatistics());
    for (size_t i = 0; i < values.size(); ++i)
        s->addWithObject(values[i], &objects[i]);
    return s;
}

// A visitor for enumerate: data is the vector to fill, and the answer 1 asks for the next sample.
int Record(double value, void* object, void* data)
{
    static_cast<std::vector<Sample>*>(data)->push_back({value, object});
    return 1;
}

// The result of enumerate is ignored, so a kind that keeps no samples simply gives an empty
// vector.
std::vector<Sample> Samples(const SampleStatistics* s)
{
    std::vector<Sample> samples;
    s->enumerate(&Record, &samples);
    return samples;
}

std::vector<double> Values(const SampleStatistics* s)
{
    std::vector<double> values;
    for (const Sample& sample : Samples(s))
        values.push_back(sample.first);
    return values;
}

// Stops at the third sample.
int StopAtThird(double value, void*, void* data)
{
    // The vector is also the counter, so it must be empty when an enumeration starts; a reused one
    // has to be cleared first.
    auto* seen = static_cast<std::vector<double>*>(data);
    seen->push_back(value);
    return seen->size() == 3 ? 0 : 1;
}

// Collects the error lines printed while it lives.
class ErrorLines {
public:
    // The print function is a plain pointer without a data argument, so the static lines_ tells
    // Collect where to write. That allows one live collector at a time. The earlier function is
    // saved before it is replaced.
    ErrorLines() : previous_(GetErrorPrintFunction())
    {
        lines_ = &lines;
        SetErrorPrintFunction(&Collect);
    }
    ~ErrorLines()
    {
        // The old function goes back in before lines_ is cleared, so later messages no longer
        // reach this object.
        SetErrorPrintFunction(previous_);
        lines_ = nullptr;
    }

    std::vector<std::string> lines;

private:
    // The attribute lets the compiler check the arguments against the format, as it does for
    // printf.
    __attribute__((format(printf, 1, 2))) static int Collect(const char* format, ...)
    {
        char text[512];
        va_list args;
        va_start(args, format);
        // Longer messages are cut to 511 characters plus the terminating zero. The result is the
        // full length the text would have had, as vsnprintf defines it.
        const int n = std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (lines_)
            lines_->push_back(text);
        return n;
    }

    static inline std::vector<std::string>* lines_ = nullptr;
    PRINT_FUNCTION previous_;
};

// A stored kind whose array may hold at most limit values.
template <typename Kind>
class Limited : public Kind {
public:
    // The limit is set once the base is built and before a sample can be added. The this-> is
    // required because the member belongs to a base that depends on the template parameter.
    explicit Limited(int64_t limit) { this->capacityLimit_ = limit; }
};

// A running kind that notes its deletion.
class Watched : public RunningSampleStatistics {
public:
    // The flag belongs to the test and must outlive the object, since the destructor writes to it.
    explicit Watched(bool* deleted) : deleted_(deleted) {}

protected:
    ~Watched() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// ---- Aggregates -------------------------------------------------------------------------------

struct KindCase {
    const char* name;
    SampleStatistics* (*make)();
    // The median expected after the single sample 5.0; it is 0 for the kind that keeps no samples.
    double medianOfFive;
};

// Wraps the split kind as a function without arguments, to fit KindCase::make. With threshold 0
// the sample 5.0 goes to the upper part, so the lower part stays empty and must not pull the
// minimum down to 0.
SampleStatistics* MakeSplitOfStored()
{
    return MakeSplitSampleStatistics(MakeStoredSampleStatistics(), MakeStoredSampleStatistics(), 0.0);
}

class OneSample : public ::testing::TestWithParam<KindCase> {};

TEST_P(OneSample, GivesItsValueEverywhereButTheRunningMedian)
{
    Stats s = Filled(GetParam().make(), {5.0});
    EXPECT_EQ(1, s->count());
    EXPECT_EQ(5.0, s->mean());
    EXPECT_EQ(0.0, s->variance());
    EXPECT_EQ(5.0, s->maximum());
    EXPECT_EQ(5.0, s->minimum());
    EXPECT_EQ(GetParam().medianOfFive, s->median());
}

// The last argument names each case after its kind, so a failure reports "Running" or "Stored" and
// not an index.
INSTANTIATE_TEST_SUITE_P(Kinds, OneSample,
                         ::testing::Values(KindCase{"Running", &MakeSampleStatistics, 0.0},
                                           KindCase{"Stored", &MakeStoredSampleStatistics, 5.0},
                                           KindCase{"Object", &MakeObjectSampleStatistics, 5.0},
                                           KindCase{"SplitOfStored", &MakeSplitOfStored, 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleStatistics, EmptyObjectsAnswerZero)
{
    // With a count of 0 the mean and variance must not be divided out: the answer is 0, not NaN.
    for (auto make : {&MakeSampleStatistics, &MakeStoredSampleStatistics, &MakeObjectSampleStatistics}) {
        Stats s(make());
        EXPECT_EQ(0, s->count());
        EXPECT_EQ(0.0, s->mean());
        EXPECT_EQ(0.0, s->median());
        EXPECT_EQ(0.0, s->variance());
        EXPECT_EQ(0.0, s->maximum());
        EXPECT_EQ(0.0, s->minimum());
    }
}

TEST(SampleStatistics, StoredMedianAndVariance)
{
    // An even count takes the mean of the two middle values, (2 + 3) / 2. The variance divides by
    // the count and not by count - 1: the squared deviations from 2.5 add up to 5, and 5 / 4 =
    // 1.25.
    Stats even = Filled(MakeStoredSampleStatistics(), {1, 2, 3, 4});
    EXPECT_EQ(2.5, even->median());
    EXPECT_EQ(1.25, even->variance());
    // Sorted this is 1 2 4 5, so the median is (2 + 4) / 2 = 3. The two middle values in order of
    // arrival, 5 and 2, would give 3.5.
    EXPECT_EQ(3.0, Filled(MakeStoredSampleStatistics(), {1, 5, 2, 4})->median());
    EXPECT_EQ(2.0, Filled(MakeObjectSampleStatistics(), {3, 1, 2})->median());
    // The running kind keeps the same sums but no samples.
    Stats running = Filled(MakeSampleStatistics(), {1, 2, 3, 4});
    EXPECT_EQ(1.25, running->variance());
    EXPECT_EQ(0.0, running->median());
}

TEST(SampleStatistics, MinimumAndMaximumFollowTheSamples)
{
    Stats s(MakeStoredSampleStatistics());
    // The first sample has to set both bounds. A maximum or minimum that merely started at 0 would
    // leave the minimum at 0 here.
    s->add(3);
    s->add(1);
    EXPECT_EQ(1.0, s->minimum());
    EXPECT_EQ(3.0, s->maximum());
    s->add(2);
    EXPECT_EQ(1.0, s->minimum());
    EXPECT_EQ(3.0, s->maximum());
    s->add(1);  // equal to the minimum: nothing changes
    s->add(7);
    EXPECT_EQ(1.0, s->minimum());
    EXPECT_EQ(7.0, s->maximum());
}

TEST(SampleStatistics, VarianceOfLargeNearlyEqualReadingsIsNotNegative)
{
    // The true variance is about 6e-6, but the squares are near 1e16, where neighbouring doubles
    // are 2 apart, so the difference drowns in rounding.
    const std::vector<double> readings = {1e8, 1e8 + 0.003, 1e8 + 0.006};
    // The plain formula rounds below zero for these readings.
    double sum = 0.0;
    double squares = 0.0;
    for (double r : readings) {
        sum += r;
        squares += r * r;
    }
    const double mean = sum / 3;
    // Makes sure these readings really drive the plain formula below zero on this platform;
    // otherwise the checks below would prove nothing.
    ASSERT_LT(squares / 3 - mean * mean, 0.0);

    for (auto make : {&MakeSampleStatistics, &MakeStoredSampleStatistics}) {
        Stats s = Filled(make(), readings);
        EXPECT_GE(s->variance(), 0.0);
        // The square root of even a tiny negative variance is NaN, which would spread through any
        // deviation computed from it.
        EXPECT_FALSE(std::isnan(std::sqrt(s->variance())));
    }
}

// The variance of the readings as doubles, in two passes of long doubles.
double ReferenceVariance(const std::vector<double>& readings)
{
    // The mean is finished first and the deviations are squared afterwards, so no two large
    // squares are subtracted from each other. Like the tested code it divides by the count. The
    // list must not be empty.
    long double mean = 0;
    for (double r : readings)
        mean += r;
    mean /= readings.size();
    long double spread = 0;
    for (double r : readings)
        spread += (r - mean) * (r - mean);
    return static_cast<double>(spread / readings.size());
}

TEST(SampleStatistics, VarianceOfLargeNearlyEqualReadingsIsExact)
{
    const struct {
        double base, step;
    } cases[] = {{1e8, 0.003}, {-3e9, 1e-4}, {1e12, 1.0}, {0.5, 1e-9}};
    for (const auto& c : cases) {
        std::vector<double> readings;
        // The offsets cycle through 0, 1 and 2 steps, so a third of the readings equal the base
        // exactly.
        for (int i = 0; i < 1000; ++i)
            readings.push_back(c.base + c.step * (i % 3));
        readings.push_back(c.base + 50 * c.step);  // an outlier last
        const double expected = ReferenceVariance(readings);
        for (auto make : {&MakeSampleStatistics, &MakeStoredSampleStatistics, &MakeObjectSampleStatistics}) {
            Stats s = Filled(make(), readings);
            // The tolerance is relative, since the expected value is about 3 times the squared
            // step and runs from about 3e-18 to about 3. A fixed tolerance would be far too loose
            // for the smallest step.
            EXPECT_NEAR(s->variance(), expected, 1e-12 * expected) << c.base << " " << c.step;
        }
        // The base is the threshold, so readings equal to it go to the lower part and the rest to
        // the upper one. The split object has to give the variance over both.
        Stats split(MakeSplitSampleStatistics(MakeSampleStatistics(), MakeSampleStatistics(), c.base));
        for (double r : readings)
            split->add(r);
        EXPECT_NEAR(split->variance(), expected, 1e-12 * expected) << c.base;
    }
}

TEST(SampleStatistics, NotANumberDoesNotUpsetMedianOrTrim)
{
    // NaN compares false with every number, so a plain less-than is not a valid order for sorting.
    // The NaN counts as a sample, and the median is (2 + 3) / 2.
    Stats s = Filled(MakeStoredSampleStatistics(), {2, NAN, 1, 3});
    EXPECT_EQ(4, s->count());
    EXPECT_EQ(2.5, s->median());  // sorted after the numbers: 1 2 3 NaN
    Stats kept(MakeStoredSampleStatistics());
    // floor(0.7 * 4 + 0.5) = 3 samples are kept. Which three is left open here; only the number
    // matters.
    EXPECT_EQ(3, TrimSampleStatistics(kept.get(), s.get(), 0.3));
    EXPECT_EQ(3, kept->count());
}

// ---- Storage ----------------------------------------------------------------------------------

TEST(StoredSampleStatistics, ArrayGrowsToTwiceTheCountPlusOne)
{
    // The typed pointer is kept next to the owning one because getCapacity is called on the stored
    // kind. It is valid as long as s lives.
    StoredSampleStatistics* stored = static_cast<StoredSampleStatistics*>(MakeStoredSampleStatistics());
    Stats s(stored);
    EXPECT_EQ(0, stored->getCapacity());
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        s->add(i);
        capacities.push_back(stored->getCapacity());
    }
    // The array grows only when it is full, from n to 2n + 1 places: 0, 1, 3, 7, 15. The eighth
    // value finds seven places taken and brings the step to 15.
    EXPECT_EQ((std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15, 15}), capacities);
    // Each growth has to carry the earlier values over in their order.
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Values(s.get()));
}

TEST(StoredSampleStatistics, MadeFromAnArray)
{
    const double values[] = {4, 1, 3};
    auto* stored = static_cast<StoredSampleStatistics*>(MakeStoredSampleStatisticsFromArray(values, 3));
    Stats s(stored);
    // The array is made exactly as large as the input, with no spare places, so the next add would
    // have to grow it.
    EXPECT_EQ(3, stored->getCapacity());
    EXPECT_EQ(3, s->count());
    EXPECT_EQ((std::vector<double>{4, 1, 3}), Values(s.get()));
    EXPECT_EQ(3.0, s->median());

    // A null array is accepted when the count is 0 and gives a usable empty object.
    auto* empty = static_cast<StoredSampleStatistics*>(MakeStoredSampleStatisticsFromArray(nullptr, 0));
    Stats e(empty);
    EXPECT_EQ(0, empty->getCapacity());
    EXPECT_EQ(0, e->count());
    // A negative count, or a null array with a positive count, gives no object at all, so callers
    // have to check for null.
    EXPECT_EQ(nullptr, MakeStoredSampleStatisticsFromArray(values, -1));
    EXPECT_EQ(nullptr, MakeStoredSampleStatisticsFromArray(nullptr, 2));
}

TEST(StoredSampleStatistics, GrownCapacityIsComputedWithoutOverflow)
{
    // The arguments are the present count and the limit. The result is 2 * count + 1, or the limit
    // where that is smaller.
    EXPECT_EQ(1, GrownSampleCapacity(0, INT_MAX));
    EXPECT_EQ(3, GrownSampleCapacity(1, INT_MAX));
    EXPECT_EQ(15, GrownSampleCapacity(7, INT_MAX));
    // 2 * count + 1 would pass the int32 range: the limit is the most.
    EXPECT_EQ(INT_MAX, GrownSampleCapacity(1100000000, INT_MAX));
    // One place is still free here, so the result is above the count. A result equal to the count,
    // as in the last case, means that the array cannot grow.
    EXPECT_EQ(INT_MAX, GrownSampleCapacity(INT_MAX - 1, INT_MAX));
    // Nothing more to be had.
    EXPECT_EQ(INT_MAX, GrownSampleCapacity(INT_MAX, INT_MAX));
}

TEST(StoredSampleStatistics, SampleBeyondTheLimitIsRefusedAndLoggedOnce)
{
    ErrorLines errors;
    auto* stored = new Limited<StoredSampleStatistics>(5);
    Stats s(stored);
    for (double v : {1, 2, 3, 4, 5})
        s->add(v);
    EXPECT_EQ(5, stored->getCapacity());  // 1, 3, then 7 cut to the limit
    // Filling the array up to the limit is normal and logs nothing; only the next sample is an
    // error.
    EXPECT_TRUE(errors.lines.empty());
    // Two samples are refused but one line is logged, so a long run of refused samples does not
    // flood the output.
    s->add(100);
    s->add(200);
    EXPECT_EQ(5, s->count());
    // A refused sample must not reach the sums or the maximum either, or they would no longer
    // describe the stored values: 15 / 5 = 3, and the squared deviations 4 + 1 + 0 + 1 + 4 give 10
    // / 5 = 2.
    EXPECT_EQ(3.0, s->mean());
    EXPECT_EQ(5.0, s->maximum());
    EXPECT_EQ(2.0, s->variance());
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), Values(s.get()));
    ASSERT_EQ(1u, errors.lines.size());
    EXPECT_NE(std::string::npos, errors.lines[0].find("not added"));
}

TEST(ObjectSampleStatistics, RefusedSampleKeepsObjectsBesideTheirValues)
{
    ErrorLines errors;
    int a = 0;
    int b = 0;
    int c = 0;
    Stats s(new Limited<ObjectSampleStatistics>(1));
    // The one place goes to the value 1 with &a. If a refused value still left its object behind,
    // values and objects would no longer match by position.
    s->addWithObject(1, &a);
    s->addWithObject(2, &b);
    s->addWithObject(3, &c);
    EXPECT_EQ(1, s->count());
    EXPECT_EQ((std::vector<Sample>{{1, &a}}), Samples(s.get()));
    EXPECT_EQ(1u, errors.lines.size());
}

// ---- Enumeration ------------------------------------------------------------------------------

TEST(SampleStatistics, EnumerateStopsAfterTheVisitorAnswersZero)
{
    for (auto make : {&MakeStoredSampleStatistics, &MakeObjectSampleStatistics}) {
        Stats s = Filled(make(), {10, 20, 30, 40, 50});
        std::vector<double> seen;
        // The sample at which the visitor stops is counted, so the answer is 3 and not 2.
        EXPECT_EQ(3, s->enumerate(&StopAtThird, &seen));
        EXPECT_EQ((std::vector<double>{10, 20, 30}), seen);
        // Without a visitor the call only answers how many samples could be enumerated.
        EXPECT_EQ(5, s->enumerate(nullptr, nullptr));
    }
    Stats running = Filled(MakeSampleStatistics(), {1, 2});
    std::vector<double> seen;
    // The running kind has no samples to show. It answers -1, which differs from the 0 of an empty
    // stored object, and never calls the visitor.
    EXPECT_EQ(-1, running->enumerate(&StopAtThird, &seen));
    EXPECT_EQ(-1, running->enumerate(nullptr, nullptr));
    EXPECT_TRUE(seen.empty());
}

TEST(ObjectSampleStatistics, KeepsEachObjectWithItsValue)
{
    int a = 0;
    int b = 0;
    Stats s(MakeObjectSampleStatistics());
    s->addWithObject(1, &a);
    // Added without an object, the value gets a null in its place. Skipping it would move &b to
    // the value 2.
    s->add(2);
    s->addWithObject(3, &b);
    const double more[] = {4, 5};
    s->addArray(more, 2);
    EXPECT_EQ((std::vector<Sample>{{1, &a}, {2, nullptr}, {3, &b}, {4, nullptr}, {5, nullptr}}), Samples(s.get()));
    // The stored kind drops objects.
    Stats stored(MakeStoredSampleStatistics());
    // The call is accepted and the value kept, so code that adds objects works with either kind;
    // only the pointer is lost.
    stored->addWithObject(1, &a);
    EXPECT_EQ((std::vector<Sample>{{1, nullptr}}), Samples(stored.get()));
}

// ---- Split kind -------------------------------------------------------------------------------

TEST(SplitSampleStatistics, ValuesAboveTheThresholdGoUp)
{
    // The split object takes both parts over. These pointers are only for looking inside and are
    // valid while split lives.
    SampleStatistics* lower = MakeStoredSampleStatistics();
    SampleStatistics* upper = MakeStoredSampleStatistics();
    Stats split = Filled(MakeSplitSampleStatistics(lower, upper, 2.0), {3, 1, 2, 5, 0});
    // The value 2 equals the threshold and stays in the lower part; only values strictly above it
    // go up.
    EXPECT_EQ((std::vector<double>{1, 2, 0}), Values(lower));
    EXPECT_EQ((std::vector<double>{3, 5}), Values(upper));
    EXPECT_EQ(5, split->count());
    EXPECT_EQ(11.0 / 5, split->mean());
    EXPECT_EQ(0.0, split->minimum());
    EXPECT_EQ(5.0, split->maximum());
    // Lower part first, then the upper part.
    EXPECT_EQ((std::vector<double>{1, 2, 0, 3, 5}), Values(split.get()));
    // Taken over all samples, sorted 0 1 2 3 5. It cannot be had from the medians of the two
    // parts, which are 1 and 4.
    EXPECT_EQ(2.0, split->median());
    EXPECT_EQ(5, split->enumerate(nullptr, nullptr));
}

TEST(SplitSampleStatistics, MissingPartTakesNothing)
{
    SampleStatistics* upper = MakeStoredSampleStatistics();
    Stats split = Filled(MakeSplitSampleStatistics(nullptr, upper, 0.0), {-1, 4, -2, 6});
    // The split object counts each value itself, also those whose part is missing. So count and
    // mean, (-1 + 4 - 2 + 6) / 4, cover all four values, while enumeration finds only the two that
    // were stored.
    EXPECT_EQ(4, split->count());
    EXPECT_EQ(7.0 / 4, split->mean());
    EXPECT_EQ((std::vector<double>{4, 6}), Values(split.get()));
    EXPECT_EQ(2, split->enumerate(nullptr, nullptr));

    Stats none = Filled(MakeSplitSampleStatistics(nullptr, nullptr, 0.0), {1, 2});
    EXPECT_EQ(2, none->count());
    EXPECT_EQ(0, none->enumerate(nullptr, nullptr));
    // No samples are held anywhere, so the median is 0 although the count is 2.
    EXPECT_EQ(0.0, none->median());
}

TEST(SplitSampleStatistics, VisitorStopsInEitherPart)
{
    // Stops in the lower part: the upper part is not visited.
    Stats inLower = Filled(MakeSplitSampleStatistics(MakeStoredSampleStatistics(), MakeStoredSampleStatistics(), 10),
                           {1, 2, 3, 4, 20});
    std::vector<double> seen;
    // Reaching the end of the lower part and being stopped by the visitor must be told apart, or
    // the 20 in the upper part would be visited too.
    EXPECT_EQ(3, inLower->enumerate(&StopAtThird, &seen));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), seen);

    // Stops in the upper part.
    Stats inUpper = Filled(MakeSplitSampleStatistics(MakeStoredSampleStatistics(), MakeStoredSampleStatistics(), 10),
                           {1, 20, 30, 40});
    // StopAtThird counts by the size of this vector, so old values would upset where it stops.
    seen.clear();
    // The answer adds up both parts: one sample from the lower and two from the upper.
    EXPECT_EQ(3, inUpper->enumerate(&StopAtThird, &seen));
    EXPECT_EQ((std::vector<double>{1, 20, 30}), seen);
}

TEST(SplitSampleStatistics, RunningPartMakesTheAnswerNegative)
{
    Stats split =
        Filled(MakeSplitSampleStatistics(MakeSampleStatistics(), MakeStoredSampleStatistics(), 0), {-1, 1, 2});
    std::vector<Sample> seen;
    // The lower part cannot be enumerated, yet the upper part is still visited. The negative
    // answer tells the caller that the samples seen are not all there are.
    EXPECT_EQ(-1, split->enumerate(&Record, &seen));
    EXPECT_EQ((std::vector<Sample>{{1, nullptr}, {2, nullptr}}), seen);
    EXPECT_EQ(-1, split->enumerate(nullptr, nullptr));
    // The value -1 in the running part is not available, so no median over all three samples can
    // be formed, and the answer is 0. The count is still complete.
    EXPECT_EQ(0.0, split->median());
    EXPECT_EQ(3, split->count());
}

TEST(SplitSampleStatistics, ReleaseFreesBothParts)
{
    bool lowerDeleted = false;
    bool upperDeleted = false;
    SampleStatistics* split =
        MakeSplitSampleStatistics(new Watched(&lowerDeleted), new Watched(&upperDeleted), 0.0);
    split->add(1);
    // Released by hand and not through Stats, so the flags can be checked right afterwards. The
    // parts were handed over and must not be released separately.
    split->release();
    EXPECT_TRUE(lowerDeleted);
    EXPECT_TRUE(upperDeleted);
}

// ---- Trimming -----------------------------------------------------------------------------------

TEST(TrimSampleStatistics, KeepsTheShareClosestToTheMean)
{
    // Mean 3.2; residuals 3.2 2.2 1.2 0.2 6.8: k = floor(0.7 * 5 + 0.5) = 4.
    Stats five = Filled(MakeStoredSampleStatistics(), {0, 1, 2, 3, 10});
    Stats kept(MakeStoredSampleStatistics());
    EXPECT_EQ(4, TrimSampleStatistics(kept.get(), five.get(), 0.3));
    // The kept samples arrive ordered by distance from the mean, the closest first, and not in
    // their order in the source.
    EXPECT_EQ((std::vector<double>{3, 2, 1, 0}), Values(kept.get()));

    // Ten samples with distinct residuals keep seven.
    Stats ten = Filled(MakeStoredSampleStatistics(), {1, 2, 4, 8, 16, 32, 64, 128, 256, 512});
    Stats seven(MakeStoredSampleStatistics());
    // The mean is 102.3 and k = floor(0.7 * 10 + 0.5) = 7. The value 2 is 100.3 away and is the
    // last one kept; 1 is 101.3 away and falls out, as do 256 and 512.
    EXPECT_EQ(7, TrimSampleStatistics(seven.get(), ten.get(), 0.3));
    EXPECT_EQ((std::vector<double>{128, 64, 32, 16, 8, 4, 2}), Values(seven.get()));
}

TEST(TrimSampleStatistics, SamplesTiedWithTheLastKeptStay)
{
    // 1..10: mean 5.5, residuals in pairs; the 8th is as far as the 7th.
    Stats ten = Filled(MakeStoredSampleStatistics(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Stats kept(MakeStoredSampleStatistics());
    // k is again 7, and the seventh distance is 3.5, which both 2 and 9 have. Neither is
    // preferred, so both stay and the result may exceed k.
    EXPECT_EQ(8, TrimSampleStatistics(kept.get(), ten.get(), 0.3));
    EXPECT_EQ(8, kept->count());
    // Only the bounds are checked, because the order inside a pair of equal distances is not
    // something to rely on.
    EXPECT_EQ(2.0, kept->minimum());
    EXPECT_EQ(9.0, kept->maximum());
}

TEST(TrimSampleStatistics, ObjectsTravelWithTheirValues)
{
    int objects[5] = {};
    Stats source = WithObjects({0, 1, 2, 3, 10}, objects);
    Stats kept(MakeObjectSampleStatistics());
    ASSERT_EQ(4, TrimSampleStatistics(kept.get(), source.get(), 0.3));
    // The samples are reordered by distance, so each object has to move together with its value.
    EXPECT_EQ((std::vector<Sample>{{3, &objects[3]}, {2, &objects[2]}, {1, &objects[1]}, {0, &objects[0]}}),
              Samples(kept.get()));
}

TEST(TrimSampleStatistics, Fractions)
{
    Stats source = Filled(MakeStoredSampleStatistics(), {5, 1, 4, 2, 3});
    const std::vector<double> before = Values(source.get());
    struct Case {
        double fraction;
        int moved;
    };
    // The fraction is the share to drop. 0.95 keeps floor(0.05 * 5 + 0.5) = 0 samples, and
    // negative fractions keep no more than the five there are. For -1e300 the product is far
    // outside the int range, so it must be limited before it is converted. NaN keeps nothing.
    for (const Case& c : {Case{1.0, 0}, Case{0.95, 0}, Case{0.0, 5}, Case{-0.5, 5}, Case{-1e300, 5}, Case{NAN, 0}}) {
        Stats kept(MakeStoredSampleStatistics());
        EXPECT_EQ(c.moved, TrimSampleStatistics(kept.get(), source.get(), c.fraction)) << c.fraction;
        EXPECT_EQ(c.moved, kept->count()) << c.fraction;
    }
    // The source stays as it was, including its order: the sorting by distance must not happen in
    // its own array.
    EXPECT_EQ(before, Values(source.get()));
    EXPECT_EQ(5, source->count());
}

TEST(TrimSampleStatistics, SourceWithoutSamplesGivesNothing)
{
    Stats running = Filled(MakeSampleStatistics(), {1, 2, 3});
    Stats empty(MakeStoredSampleStatistics());
    Stats kept(MakeStoredSampleStatistics());
    // A running source has a count of 3 but no samples to pass on, so it is treated like an empty
    // one.
    EXPECT_EQ(0, TrimSampleStatistics(kept.get(), running.get(), 0.3));
    EXPECT_EQ(0, TrimSampleStatistics(kept.get(), empty.get(), 0.3));
    // A null destination is accepted here, where there is nothing to store.
    EXPECT_EQ(0, TrimSampleStatistics(nullptr, running.get(), 0.3));
    EXPECT_EQ(0, kept->count());
}

// ---- Range copies -------------------------------------------------------------------------------

TEST(CopySampleStatisticsInRange, KeepsBothBoundsAndTheObjects)
{
    int objects[5] = {};
    Stats source = WithObjects({0.5, 1, 2, 3, 3.5}, objects);
    Stats kept(MakeObjectSampleStatistics());
    // Both bounds belong to the range: 1 and 3 are copied, 0.5 and 3.5 are not. The order of the
    // source is kept.
    EXPECT_EQ(3, CopySampleStatisticsInRange(kept.get(), source.get(), 1, 3));
    EXPECT_EQ((std::vector<Sample>{{1, &objects[1]}, {2, &objects[2]}, {3, &objects[3]}}), Samples(kept.get()));
    EXPECT_EQ(5, source->count());

    Stats empty(MakeStoredSampleStatistics());
    EXPECT_EQ(0, CopySampleStatisticsInRange(kept.get(), empty.get(), -1e9, 1e9));
    Stats running = Filled(MakeSampleStatistics(), {1});
    EXPECT_EQ(0, CopySampleStatisticsInRange(kept.get(), running.get(), -1e9, 1e9));
    // The three samples of the first copy are still there, so a copy that finds nothing does not
    // clear its destination.
    EXPECT_EQ(3, kept->count());
}

}  // namespace
