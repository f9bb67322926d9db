#pragma once
// Statistics of repeated readings: count, mean, median, variance, maximum
// and minimum. Four kinds share the SampleStatistics interface: a running
// kind that keeps only sums, a storing kind that also keeps every value,
// an object-storing kind that keeps with each value the object it was
// measured on (not owned), and a split kind that forwards each value to
// one of two owned parts by a threshold. Objects come from the Make...
// factories (null when memory is exhausted) and go through release.
//
// One thread at a time; nothing is locked.

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>

// Called for each kept sample with (value, its object or null, the data
// given to enumerate); 0 stops the enumeration.
typedef int (*SampleVisitor)(double value, void* object, void* data);

class KAVEM_API SampleStatistics {
public:
    SampleStatistics(const SampleStatistics&) = delete;
    SampleStatistics& operator=(const SampleStatistics&) = delete;

    virtual void add(double value) = 0;
    // add for each of the n values in order.
    virtual void addArray(const double* values, int n);
    // add (value); the object is ignored.
    virtual void addWithObject(double value, void* object);
    virtual int count() const;
    // sum / count; 0 when empty.
    virtual double mean() const;
    // The middle kept value (the mean of the two middle ones for an even
    // number); 0 when enumerate hands out nothing.
    virtual double median() const;
    // Population variance, 0 when empty; kept by Welford's updates of the
    // deviations from the first reading, so large, nearly equal readings
    // lose no digits to cancellation.
    virtual double variance() const;
    virtual double maximum() const;
    virtual double minimum() const;
    // Hands the kept samples in the order added to the visitor and stops
    // right after a call that answers 0; answers the number handed out
    // (the stopping one included), the number kept with a null visitor,
    // -1 for a kind that keeps no samples.
    virtual int enumerate(SampleVisitor visitor, void* data) const = 0;
    // Deletes the object.
    virtual void release();

protected:
    SampleStatistics();
    virtual ~SampleStatistics();

    // The running sums; false (nothing changed, an error logged once per
    // object) when the count is at its limit.
    bool addToSums(double value);
    // Logs the refusal of a sample the first time only.
    void refuseSample(const char* why);

    int count_;
    double sum_;
    double shift_;         // the first reading
    double shiftedMean_;   // mean of (reading - shift_)
    double squaredSpread_; // sum of squared deviations from the mean
    double maximum_;
    double minimum_;
    bool refusalLogged_;
};

// Keeps only the sums; enumerate answers -1, so the median is 0.
class KAVEM_API RunningSampleStatistics : public SampleStatistics {
public:
    void add(double value) override;
    int enumerate(SampleVisitor visitor, void* data) const override;
};

// Keeps every value in an array that grows to 2 * count + 1.
class KAVEM_API StoredSampleStatistics : public SampleStatistics {
public:
    StoredSampleStatistics();

    void add(double value) override;
    // Each value with a null object.
    int enumerate(SampleVisitor visitor, void* data) const override;

    int getCapacity() const { return capacity_; }

protected:
    friend SampleStatistics* MakeStoredSampleStatisticsFromArray(const double* values, int n);

    ~StoredSampleStatistics() override;

    // Makes room for one more value and puts it at index count; false
    // (nothing changed, an error logged once) when no room can be had.
    bool storeValue(double value);
    // Grows the array to hold at least n values; false when it cannot.
    bool reserve(int64_t n);

    double* values_;
    int capacity_;
    // The array never grows beyond it (the int32 limit; smaller in tests).
    int64_t capacityLimit_;
};

// A stored kind that keeps with each value the object it was measured on
// (null for values added without one); the objects are not owned.
class KAVEM_API ObjectSampleStatistics : public StoredSampleStatistics {
public:
    void add(double value) override;
    void addWithObject(double value, void* object) override;
    int enumerate(SampleVisitor visitor, void* data) const override;

protected:
    ~ObjectSampleStatistics() override = default;

    PtrArray objects_;
};

// Forwards values above the threshold to the upper part, the others to
// the lower part (a missing part takes nothing), and sums every value
// itself. Owns both parts.
class KAVEM_API SplitSampleStatistics : public SampleStatistics {
public:
    SplitSampleStatistics(SampleStatistics* lowerPart, SampleStatistics* upperPart, double threshold);

    void add(double value) override;
    // The lower part's samples, then the upper part's; the sum of the
    // parts' answers, -1 when either answers a negative number.
    int enumerate(SampleVisitor visitor, void* data) const override;

    SampleStatistics* getLowerPart() const { return lowerPart_; }
    SampleStatistics* getUpperPart() const { return upperPart_; }

protected:
    ~SplitSampleStatistics() override;

    SampleStatistics* lowerPart_;
    SampleStatistics* upperPart_;
    double threshold_;
};

KAVEM_API SampleStatistics* MakeSampleStatistics();
KAVEM_API SampleStatistics* MakeStoredSampleStatistics();
// A stored kind with an array of n values that has received them; null
// also for a negative n or null values with n > 0.
KAVEM_API SampleStatistics* MakeStoredSampleStatisticsFromArray(const double* values, int n);
KAVEM_API SampleStatistics* MakeObjectSampleStatistics();
// Takes both parts (either may be null), also when it answers null.
KAVEM_API SampleStatistics* MakeSplitSampleStatistics(SampleStatistics* lowerPart, SampleStatistics* upperPart,
                                                      double threshold);

// Adds to destination the share (1 - fraction) of the source's samples
// that lie closest to the source's mean, with their objects, closest
// first; samples as far from the mean as the last one kept are kept too.
// Answers the number added: 0 for a source that keeps no samples or a
// share below one sample, every sample for a fraction of 0 or below. The
// source is not changed.
KAVEM_API int TrimSampleStatistics(SampleStatistics* destination, const SampleStatistics* source, double fraction);
// Adds every sample of the source with low <= value <= high, with its
// object, to destination; answers the number added.
KAVEM_API int CopySampleStatisticsInRange(SampleStatistics* destination, const SampleStatistics* source, double low,
                                          double high);

// The capacity the value array grows to from count values: 2 * count + 1
// computed without overflow, at most limit; not above count when nothing
// more can be had.
KAVEM_API int64_t GrownSampleCapacity(int64_t count, int64_t limit);
