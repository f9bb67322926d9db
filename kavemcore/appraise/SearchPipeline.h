#pragma once
// A search over a cut's parameters: generators enumerate parameter
// combinations on grids, evaluators build and appraise a diamond for each
// combination, collectors keep the best diamonds by a criterion. The three
// stages run on threads of one pool, joined by two bounded queues.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;
class Mutex;

class KAVEM_API ParameterGenerator {
public:
    virtual ~ParameterGenerator() = default;
    // Parameters in one combination.
    virtual int count() = 0;
    // Starts again from the first combination; false on failure.
    virtual bool reset() = 0;
    // The next combination into values and ids (at most capacity, out count
    // set); false when none is left.
    virtual bool next(double* values, int32_t* ids, int& outCount, int capacity) = 0;
};

// Fraction progress from + (to - from) x f posted to a sink; the count face
// posts index / total at most once a second.
class KAVEM_API ProgressReporter {
public:
    explicit ProgressReporter(std::function<void(double)> sink, double from = 0, double to = 1);
    void fraction(double f);
    void report(int64_t index, int64_t total);

private:
    std::function<void(double)> sink_;
    double lastReport_;
    double from_;
    double to_;
};

class KAVEM_API GridGenerator : public ParameterGenerator {
public:
    // One point count per parameter (null: every parameter pointCount
    // points, 2 when pointCount < 1); output positions null: each its own
    // index. The step is (end - start) / (points - 1), 0 below 2 points.
    GridGenerator(int parameterCount, const int32_t* ids, const int32_t* pointCounts, int pointCount,
                  const int32_t* positions, const double* starts, const double* ends, bool verbose);
    int count() override;
    bool reset() override;
    bool next(double* values, int32_t* ids, int& outCount, int capacity) override;
    // The reporter is borrowed.
    void setProgress(ProgressReporter* reporter) { progress_ = reporter; }

private:
    struct Parameter {
        int32_t id;
        int32_t points;
        double start;
        double step;
        int32_t position;
        int32_t digit;
    };
    std::vector<Parameter> parameters_;
    bool verbose_;
    ProgressReporter* progress_ = nullptr;
};

// Every combination of the sub-generators' combinations, the last one
// changing fastest. The sub-generators are borrowed.
class KAVEM_API ProductGenerator : public ParameterGenerator {
public:
    // stopFlag: a nonzero byte ends the enumeration; counter: incremented per
    // combination. Both optional and borrowed.
    explicit ProductGenerator(const std::atomic<uint8_t>* stopFlag = nullptr, int64_t* counter = nullptr);
    void add(ParameterGenerator* generator);
    int count() override;
    bool reset() override;
    bool next(double* values, int32_t* ids, int& outCount, int capacity) override;

private:
    struct Sub {
        ParameterGenerator* generator;
        std::vector<double> values;
        std::vector<int32_t> ids;
        int count;
    };
    bool fetch(Sub& sub);
    std::vector<Sub> subs_;
    size_t advance_ = 0;
    const std::atomic<uint8_t>* stopFlag_;
    int64_t* counter_;
};

// The sub-generators one after the other (borrowed).
class KAVEM_API SequenceGenerator : public ParameterGenerator {
public:
    void add(ParameterGenerator* generator);
    int count() override;
    bool reset() override;
    bool next(double* values, int32_t* ids, int& outCount, int capacity) override;

private:
    std::vector<ParameterGenerator*> subs_;
    size_t current_ = 0;
};

// Builds a diamond from a combination and keeps it when both appraisers
// (either optional) grade it in a quality from 1 to the worst accepted.
// One evaluator per pipeline thread; the base and appraisers are borrowed.
class KAVEM_API DiamondEvaluator {
public:
    DiamondEvaluator(DIAMOND_PRICE* base, GradingObject* first, GradingObject* second, int worstQuality);
    virtual ~DiamondEvaluator() = default;
    // A new diamond (the caller's) or null.
    virtual DIAMOND_PRICE* evaluate(const double* values, const int32_t* ids, int count);

private:
    DIAMOND_PRICE* base_;
    GradingObject* first_;
    GradingObject* second_;
    int worst_;
};

// Keeps copies of the diamonds that beat its best; the last is the best.
class KAVEM_API DiamondCollector {
public:
    explicit DiamondCollector(std::string name) : name_(std::move(name)) {}
    virtual ~DiamondCollector();
    DiamondCollector(const DiamondCollector&) = delete;
    DiamondCollector& operator=(const DiamondCollector&) = delete;
    virtual void offer(DIAMOND_PRICE* diamond, const double* values, const int32_t* ids, int count);
    // > 0 when a is better than b, 0 when as good.
    virtual int compare(DIAMOND_PRICE* a, DIAMOND_PRICE* b) = 0;
    // Null before any diamond was kept.
    virtual DIAMOND_PRICE* best();
    const std::string& name() const { return name_; }
    int kept() const { return static_cast<int>(accepted_.size()); }

private:
    std::string name_;
    std::vector<DIAMOND_PRICE*> accepted_;
};

// Larger mass is better.
class KAVEM_API BestMassCollector : public DiamondCollector {
public:
    using DiamondCollector::DiamondCollector;
    int compare(DIAMOND_PRICE* a, DIAMOND_PRICE* b) override;
};

// By a parameter (larger better when largerIsBetter), then by mass.
class KAVEM_API ParameterCriterionCollector : public DiamondCollector {
public:
    ParameterCriterionCollector(std::string name, int id, bool largerIsBetter)
        : DiamondCollector(std::move(name)), id_(id), larger_(largerIsBetter)
    {
    }
    int compare(DIAMOND_PRICE* a, DIAMOND_PRICE* b) override;

private:
    int id_;
    bool larger_;
};

// Offers every diamond to each collector in order (borrowed).
class KAVEM_API CollectorSet {
public:
    void add(DiamondCollector* collector) { collectors_.push_back(collector); }
    void offer(DIAMOND_PRICE* diamond, const double* values, const int32_t* ids, int count);
    int64_t offered() const { return offered_; }

private:
    std::vector<DiamondCollector*> collectors_;
    int64_t offered_ = 0;
};

// Runs generators, evaluators and collector sets together, one task per
// object on a pool named "Appraiser Analisator" (the caller's thread runs
// the first). The objects are borrowed. Runs once.
class KAVEM_API SearchPipeline {
public:
    enum { QUEUE_LIMIT = 10000 };
    SearchPipeline(ParameterGenerator* generator, DiamondEvaluator* evaluator, CollectorSet* collectors);
    ~SearchPipeline();
    SearchPipeline(const SearchPipeline&) = delete;
    SearchPipeline& operator=(const SearchPipeline&) = delete;
    void addGenerator(ParameterGenerator* generator);
    void addEvaluator(DiamondEvaluator* evaluator);
    void addCollector(CollectorSet* collectors);
    // Returns when every task has finished.
    void run();
    // The largest length either queue reached during the run.
    size_t largestQueue() const { return largestQueue_; }

private:
    struct Combination {
        std::vector<double> values;
        std::vector<int32_t> ids;
        int count;
    };
    struct Appraised {
        DIAMOND_PRICE* diamond;
        Combination combination;
    };
    struct Task {
        SearchPipeline* pipeline;
        int kind;
        void* object;
    };
    static int RunTask(void* task);
    void runGenerator(ParameterGenerator* generator);
    void runEvaluator(DiamondEvaluator* evaluator);
    void runCollector(CollectorSet* collectors);

    std::vector<ParameterGenerator*> generators_;
    std::vector<DiamondEvaluator*> evaluators_;
    std::vector<CollectorSet*> collectors_;
    std::deque<Combination> generated_;
    std::deque<Appraised> appraised_;
    int runningGenerators_ = 0;
    int runningEvaluators_ = 0;
    int runningCollectors_ = 0;
    size_t largestQueue_ = 0;
    Mutex* mutex_;
};
