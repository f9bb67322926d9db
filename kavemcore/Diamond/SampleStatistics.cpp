/*
 * Gathers repeated readings and answers their count, mean, median, spread and extremes. Unless
 * storage refuses the sample, every add ends in addToSums, which keeps the figures current, so
 * only the median, trimming and filtering need the samples themselves, and they get them through
 * enumerate. The storing kinds write a value at index count_ first and let addToSums raise the
 * count afterwards. Trimming and filtering read the source to its end before they add to the
 * destination. Objects live on the heap and end in release, which is also how a split ends its
 * parts.
 */
#include "Diamond/SampleStatistics.h"

#include "glue_vc/Print.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct Sample {
    double value;
    void* object;
};

// Answers 1 each time so that enumerate runs to the end; data must point to a vector of Sample.
int CollectSample(double value, void* object, void* data)
{
    static_cast<std::vector<Sample>*>(data)->push_back({value, object});
    return 1;
}

// A total order for sorting: not-a-number after every number.
bool LessNanLast(double a, double b)
{
    // Under a plain a < b a not-a-number would tie with every number, an order std::sort does not
    // allow. Here two of them tie only with each other.
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

// Every kept sample; the answer of enumerate.
int CollectSamples(const SampleStatistics* source, std::vector<Sample>* samples)
{
    return source->enumerate(&CollectSample, samples);
}

}  // namespace

// ---- SampleStatistics ---------------------------------------------------------------------

SampleStatistics::SampleStatistics()
    : count_(0), sum_(0.0), shift_(0.0), shiftedMean_(0.0), squaredSpread_(0.0), maximum_(0.0), minimum_(0.0), refusalLogged_(false)
{
}

SampleStatistics::~SampleStatistics() = default;

void SampleStatistics::addArray(const double* values, int n)
{
    if (!values)
        return;
    for (int i = 0; i < n; ++i)
        add(values[i]);
}

void SampleStatistics::addWithObject(double value, void*)
{
    add(value);
}

int SampleStatistics::count() const
{
    return count_;
}

double SampleStatistics::mean() const
{
    return count_ ? sum_ / count_ : 0.0;
}

double SampleStatistics::median() const
{
    std::vector<Sample> samples;
    const int n = CollectSamples(this, &samples);
    // A kind that keeps no samples answers -1, and so does a split with such a part, even when its
    // other part has handed some out.
    if (n < 1 || samples.empty())
        return 0.0;
    std::vector<double> values;
    values.reserve(samples.size());
    for (const Sample& s : samples)
        values.push_back(s.value);
    std::sort(values.begin(), values.end(), &LessNanLast);
    // For 1, 2, 10, 20 half is 2 and the answer is (2 + 10) * 0.5 = 6; for three values half is 1,
    // the middle index.
    const size_t half = values.size() / 2;
    if (values.size() % 2)
        return values[half];
    return (values[half - 1] + values[half]) * 0.5;
}

double SampleStatistics::variance() const
{
    if (!count_)
        return 0.0;
    const double v = squaredSpread_ / count_;
    return v > 0.0 ? v : 0.0;
}

double SampleStatistics::maximum() const
{
    return maximum_;
}

double SampleStatistics::minimum() const
{
    return minimum_;
}

void SampleStatistics::release()
{
    // The destructor is protected, so callers cannot delete directly. The object must come from
    // new and must not be used after this.
    delete this;
}

bool SampleStatistics::addToSums(double value)
{
    // Tested before any field is written, so a refusal leaves the figures as they were and
    // ++count_ cannot overflow.
    if (count_ == INT_MAX) {
        refuseSample("the count is at its limit");
        return false;
    }
    // The first reading replaces the constructor's zeros as both extremes and becomes the shift
    // for all later deviations.
    if (count_ == 0) {
        minimum_ = value;
        maximum_ = value;
        shift_ = value;
    } else if (value < minimum_) {
        minimum_ = value;
    } else if (value > maximum_) {
        maximum_ = value;
    }
    sum_ += value;
    ++count_;
    // count_ must already include this value. Readings 2, 4, 6 have deviations 0, 2, 4;
    // shiftedMean_ goes 0, 1, 2 and squaredSpread_ goes 0, 2, 8, so the variance is 8 / 3.
    const double deviation = value - shift_;
    const double delta = deviation - shiftedMean_;
    shiftedMean_ += delta / count_;
    squaredSpread_ += delta * (deviation - shiftedMean_);
    return true;
}

void SampleStatistics::refuseSample(const char* why)
{
    if (refusalLogged_)
        return;
    refusalLogged_ = true;
    // Widened before 1 is added, since count_ may be INT_MAX.
    const long long sample = static_cast<long long>(count_) + 1;
    GetErrorPrintFunction()("Sample statistics: sample %lld not added: %s.\n", sample, why);
}

// ---- RunningSampleStatistics ----------------------------------------------------------------

void RunningSampleStatistics::add(double value)
{
    addToSums(value);
}

int RunningSampleStatistics::enumerate(SampleVisitor, void*) const
{
    return -1;
}

// ---- StoredSampleStatistics -----------------------------------------------------------------

int64_t GrownSampleCapacity(int64_t count, int64_t limit)
{
    if (count < 0)
        count = 0;
    if (count >= limit)
        return count;
    // From an empty array the capacities run 1, 3, 7, 15. With a limit of 5 the step from 3 gives
    // 5 instead of 7, and at 5 the answer stays 5, which storeValue takes as no room left.
    return std::min(2 * count + 1, limit);
}

StoredSampleStatistics::StoredSampleStatistics() : values_(nullptr), capacity_(0), capacityLimit_(INT_MAX) {}

StoredSampleStatistics::~StoredSampleStatistics()
{
    delete[] values_;
}

// The old array stays until the new one exists, so a failed allocation loses no values. The array
// never shrinks here, and a request for 0 succeeds without one.
bool StoredSampleStatistics::reserve(int64_t n)
{
    if (n <= capacity_)
        return true;
    if (n > capacityLimit_)
        return false;
    auto* grown = new (std::nothrow) double[static_cast<size_t>(n)];
    if (!grown)
        return false;
    // With no values yet, values_ may be null, which memcpy must not be given.
    if (count_)
        std::memcpy(grown, values_, sizeof(double) * static_cast<size_t>(count_));
    delete[] values_;
    values_ = grown;
    capacity_ = static_cast<int>(n);
    return true;
}

// count_ is left alone, so the value counts as kept only when the caller goes on to addToSums.
bool StoredSampleStatistics::storeValue(double value)
{
    if (count_ == capacity_) {
        const int64_t grown = GrownSampleCapacity(count_, capacityLimit_);
        if (grown <= count_) {
            refuseSample("the value array is at its limit");
            return false;
        }
        if (!reserve(grown)) {
            refuseSample("no memory for the value array");
            return false;
        }
    }
    values_[count_] = value;
    return true;
}

void StoredSampleStatistics::add(double value)
{
    if (storeValue(value))
        addToSums(value);
}

int StoredSampleStatistics::enumerate(SampleVisitor visitor, void* data) const
{
    if (!visitor)
        return count_;
    // i is already past the sample when the visitor answers, so a stop at the first of five gives
    // 1.
    for (int i = 0; i < count_;)
        if (!visitor(values_[i++], nullptr, data))
            return i;
    return count_;
}

// ---- ObjectSampleStatistics -----------------------------------------------------------------

void ObjectSampleStatistics::add(double value)
{
    // Stores a null object as well; otherwise later objects would sit at the wrong index.
    addWithObject(value, nullptr);
}

void ObjectSampleStatistics::addWithObject(double value, void* object)
{
    // The value's room first, so that a refused sample leaves the objects
    // parallel to the values.
    if (!storeValue(value))
        return;
    objects_.add(object);
    addToSums(value);
}

int ObjectSampleStatistics::enumerate(SampleVisitor visitor, void* data) const
{
    if (!visitor)
        return count_;
    for (int i = 0; i < count_;) {
        const int at = i++;
        if (!visitor(values_[at], objects_.get(at), data))
            return i;
    }
    return count_;
}

// ---- SplitSampleStatistics ------------------------------------------------------------------

namespace {

// Passes samples on until the visitor has answered 0 once.
struct StoppableVisit {
    SampleVisitor visitor;
    void* data;
    bool stopped;
};

// A part's answer cannot tell a stop from a full pass: with three samples it is 3 in both cases if
// the visitor stops at the third. The flag tells the split not to go on to the upper part.
int VisitUntilStopped(double value, void* object, void* data)
{
    auto* visit = static_cast<StoppableVisit*>(data);
    if (!visit->visitor(value, object, visit->data)) {
        visit->stopped = true;
        return 0;
    }
    return 1;
}

}  // namespace

SplitSampleStatistics::SplitSampleStatistics(SampleStatistics* lowerPart, SampleStatistics* upperPart,
                                             double threshold)
    : lowerPart_(lowerPart), upperPart_(upperPart), threshold_(threshold)
{
}

SplitSampleStatistics::~SplitSampleStatistics()
{
    if (lowerPart_)
        lowerPart_->release();
    if (upperPart_)
        upperPart_->release();
}

void SplitSampleStatistics::add(double value)
{
    // A value equal to the threshold goes to the lower part, as does a not-a-number, which fails
    // the comparison.
    SampleStatistics* part = value > threshold_ ? upperPart_ : lowerPart_;
    if (part)
        part->add(value);
    addToSums(value);
}

int SplitSampleStatistics::enumerate(SampleVisitor visitor, void* data) const
{
    StoppableVisit visit{visitor, data, false};
    int total = 0;
    bool negative = false;
    for (SampleStatistics* part : {lowerPart_, upperPart_}) {
        if (!part)
            continue;
        if (visit.stopped)
            break;
        const int n = visitor ? part->enumerate(&VisitUntilStopped, &visit) : part->enumerate(nullptr, nullptr);
        // The loop goes on after a negative answer, so the visitor may have received samples
        // although the result is -1.
        if (n < 0)
            negative = true;
        else
            total += n;
    }
    return negative ? -1 : total;
}

// ---- Factories ------------------------------------------------------------------------------

SampleStatistics* MakeSampleStatistics()
{
    return new (std::nothrow) RunningSampleStatistics;
}

SampleStatistics* MakeStoredSampleStatistics()
{
    return new (std::nothrow) StoredSampleStatistics;
}

SampleStatistics* MakeStoredSampleStatisticsFromArray(const double* values, int n)
{
    if (n < 0 || (n > 0 && !values))
        return nullptr;
    auto* made = new (std::nothrow) StoredSampleStatistics;
    if (!made)
        return nullptr;
    // Room for all n values is made at once, so addArray does not have to grow the array.
    if (!made->reserve(n)) {
        made->release();
        return nullptr;
    }
    made->addArray(values, n);
    return made;
}

SampleStatistics* MakeObjectSampleStatistics()
{
    return new (std::nothrow) ObjectSampleStatistics;
}

SampleStatistics* MakeSplitSampleStatistics(SampleStatistics* lowerPart, SampleStatistics* upperPart,
                                            double threshold)
{
    auto* made = new (std::nothrow) SplitSampleStatistics(lowerPart, upperPart, threshold);
    // The parts were handed over with the call, so they are released here rather than leaked.
    if (!made) {
        if (lowerPart)
            lowerPart->release();
        if (upperPart)
            upperPart->release();
    }
    return made;
}

// ---- Trimming and filtering -----------------------------------------------------------------

int TrimSampleStatistics(SampleStatistics* destination, const SampleStatistics* source, double fraction)
{
    if (!destination || !source)
        return 0;
    const int n = source->count();
    // In double, so that any fraction (0 or below keeps all) stays in range.
    const double share = std::floor((1.0 - fraction) * n + 0.5);
    // Ten samples and a fraction of 0.25 give floor(7.5 + 0.5) = 8; a fraction of 0.96 gives
    // floor(0.9) = 0, and nothing is added. The negated test also turns away a share that is not a
    // number.
    if (n <= 0 || !(share >= 1.0))
        return 0;
    // Compared before the cast, because a negative fraction can give a share beyond the range of
    // int.
    int k = share > n ? n : static_cast<int>(share);
    std::vector<Sample> samples;
    // The samples must account for the whole count. A split with a missing part may have counted
    // values it cannot hand out, and then nothing is added.
    if (CollectSamples(source, &samples) != n || samples.size() != static_cast<size_t>(n))
        return 0;
    const double m = source->mean();
    std::sort(samples.begin(), samples.end(), [m](const Sample& a, const Sample& b) {
        return LessNanLast(std::fabs(a.value - m), std::fabs(b.value - m));
    });
    // For 1, 2, 3 and a fraction of 0.5, k starts at 2. The distances from the mean are 0, 1, 1,
    // so the third sample ties with the second and k becomes 3. k is at least 1 here, which keeps
    // k - 1 a valid index.
    while (k < n && std::fabs(samples[k].value - m) <= std::fabs(samples[k - 1].value - m))
        ++k;
    for (int i = 0; i < k; ++i)
        destination->addWithObject(samples[i].value, samples[i].object);
    return k;
}

int CopySampleStatisticsInRange(SampleStatistics* destination, const SampleStatistics* source, double low,
                                double high)
{
    if (!destination || !source || source->count() == 0)
        return 0;
    std::vector<Sample> samples;
    CollectSamples(source, &samples);
    int added = 0;
    for (const Sample& s : samples) {
        // A not-a-number fails this test, and a low above high lets nothing through.
        if (low <= s.value && s.value <= high) {
            destination->addWithObject(s.value, s.object);
            ++added;
        }
    }
    return added;
}
