#include "appraise/SearchPipeline.h"

#include "document/GradingObject.h"

#include "C/Thread/Mutex.h"
#include "C/Thread/ThreadPool.h"
#include "document/DiamondPrice.h"
#include "glue_vc/Print.h"
#include "glue_vc/Clock.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace {

void Wait()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

enum { TASK_GENERATOR, TASK_EVALUATOR, TASK_COLLECTOR };

}  // namespace

// ---- Progress ---------------------------------------------------------------

ProgressReporter::ProgressReporter(std::function<void(double)> sink, double from, double to)
    : sink_(std::move(sink)), lastReport_(GetMicroseconds()), from_(from), to_(to)
{
}

void ProgressReporter::fraction(double f)
{
    if (sink_)
        sink_(from_ + (to_ - from_) * f);
}

void ProgressReporter::report(int64_t index, int64_t total)
{
    if (total == 0 || GetMicroseconds() <= lastReport_ + 1000000.0)
        return;
    fraction(static_cast<double>(index) / static_cast<double>(total));
    lastReport_ += 1000000.0;
}

// ---- Grid -------------------------------------------------------------------

GridGenerator::GridGenerator(int parameterCount, const int32_t* ids, const int32_t* pointCounts, int pointCount,
                             const int32_t* positions, const double* starts, const double* ends, bool verbose)
    : verbose_(verbose)
{
    for (int i = 0; i < parameterCount; ++i) {
        Parameter p{};
        p.id = ids[i];
        p.points = pointCounts ? pointCounts[i] : pointCount >= 1 ? pointCount : 2;
        p.start = starts[i];
        p.step = p.points >= 2 ? (ends[i] - starts[i]) / (p.points - 1) : 0.0;
        p.position = positions ? positions[i] : i;
        parameters_.push_back(p);
    }
    reset();
}

int GridGenerator::count()
{
    return static_cast<int>(parameters_.size());
}

bool GridGenerator::reset()
{
    for (Parameter& p : parameters_)
        p.digit = 0;
    if (!parameters_.empty())
        parameters_.back().digit = -1;
    return true;
}

bool GridGenerator::next(double* values, int32_t* ids, int& outCount, int capacity)
{
    const int n = count();
    bool exhausted = n == 0;
    int carried = n - 1;  // the first parameter the carry reached
    for (int j = n - 1; j >= 0; --j) {
        carried = j;
        Parameter& p = parameters_[static_cast<size_t>(j)];
        if (++p.digit < p.points)
            break;
        p.digit = 0;
        if (j == 0)
            exhausted = true;
    }
    if (progress_ && n > 0) {
        int64_t total = 1;
        int64_t index = 0;
        for (const Parameter& p : parameters_) {
            // The total stops where it would pass the 32-bit range.
            if (p.points <= 0 || total * p.points > INT32_MAX)
                break;
            total *= p.points;
            index = index * p.points + p.digit;
        }
        progress_->report(index, total);
    }
    if (verbose_ && n > 2 && !exhausted && carried < 3)
        GetPrintFunction()("Block <%i %i %i>\n", parameters_[0].digit, parameters_[1].digit, parameters_[2].digit);
    if (exhausted)
        return false;
    const int m = n < capacity ? n : capacity;
    for (int j = 0; j < m; ++j) {
        const Parameter& p = parameters_[static_cast<size_t>(j)];
        if (p.position < 0 || p.position >= capacity)
            continue;
        values[p.position] = p.start + p.digit * p.step;
        ids[p.position] = p.id;
    }
    outCount = m;
    return true;
}

// ---- Product and sequence -----------------------------------------------------

ProductGenerator::ProductGenerator(const std::atomic<uint8_t>* stopFlag, int64_t* counter)
    : stopFlag_(stopFlag), counter_(counter)
{
}

void ProductGenerator::add(ParameterGenerator* generator)
{
    if (generator)
        subs_.push_back({generator, {}, {}, 0});
}

int ProductGenerator::count()
{
    int sum = 0;
    for (Sub& s : subs_)
        sum += s.generator->count();
    return sum;
}

bool ProductGenerator::fetch(Sub& sub)
{
    if (!sub.generator->next(sub.values.data(), sub.ids.data(), sub.count, static_cast<int>(sub.values.size()))) {
        sub.count = 0;
        return false;
    }
    return true;
}

bool ProductGenerator::reset()
{
    for (Sub& s : subs_) {
        if (!s.generator->reset())
            return false;
        const int n = s.generator->count();
        s.values.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
        s.ids.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
        s.count = 0;
    }
    for (size_t i = 0; i + 1 < subs_.size(); ++i)
        fetch(subs_[i]);
    advance_ = subs_.empty() ? 0 : subs_.size() - 1;
    return true;
}

bool ProductGenerator::next(double* values, int32_t* ids, int& outCount, int capacity)
{
    if ((stopFlag_ && stopFlag_->load() != 0) || subs_.empty())
        return false;
    for (size_t i = advance_;; --i) {
        Sub& sub = subs_[i];
        if (fetch(sub)) {
            int n = 0;
            for (Sub& s : subs_) {
                for (int k = 0; k < s.count && n < capacity; ++k, ++n) {
                    values[n] = s.values[static_cast<size_t>(k)];
                    ids[n] = s.ids[static_cast<size_t>(k)];
                }
            }
            outCount = n;
            advance_ = subs_.size() - 1;
            if (counter_)
                ++*counter_;
            return true;
        }
        if (i == 0)
            return false;
        // Wrap this one around and advance the one before it.
        if (!sub.generator->reset() || !fetch(sub))
            sub.count = 0;
    }
}

void SequenceGenerator::add(ParameterGenerator* generator)
{
    if (generator)
        subs_.push_back(generator);
}

int SequenceGenerator::count()
{
    int largest = 0;
    for (ParameterGenerator* g : subs_) {
        if (g->count() > largest)
            largest = g->count();
    }
    return largest;
}

bool SequenceGenerator::reset()
{
    for (ParameterGenerator* g : subs_) {
        if (!g->reset())
            return false;
    }
    current_ = 0;
    return true;
}

bool SequenceGenerator::next(double* values, int32_t* ids, int& outCount, int capacity)
{
    for (; current_ < subs_.size(); ++current_) {
        if (subs_[current_]->next(values, ids, outCount, capacity))
            return true;
    }
    return false;
}

// ---- Evaluation and collection -----------------------------------------------

DiamondEvaluator::DiamondEvaluator(DIAMOND_PRICE* base, GradingObject* first, GradingObject* second,
                                   int worstQuality)
    : base_(base), first_(first), second_(second), worst_(worstQuality)
{
}

DIAMOND_PRICE* DiamondEvaluator::evaluate(const double* values, const int32_t* ids, int count)
{
    DIAMOND_PRICE* copy = base_->cloneSelf();
    if (!copy)
        return nullptr;
    if (!copy->setValues(ids, values, count) || !copy->isCorrect()) {
        delete copy;
        return nullptr;
    }
    copy->recalculate();
    auto accepted = [&](GradingObject* appraiser) {
        int quality = 1;
        return appraiser->query(quality, KIND_GRADE, copy) && quality != 0 && quality <= worst_;
    };
    if ((first_ && !accepted(first_)) || (second_ && second_ != first_ && !accepted(second_))) {
        delete copy;
        return nullptr;
    }
    return copy;
}

DiamondCollector::~DiamondCollector()
{
    for (DIAMOND_PRICE* d : accepted_)
        delete d;
}

void DiamondCollector::offer(DIAMOND_PRICE* diamond, const double*, const int32_t*, int)
{
    if (!accepted_.empty() && compare(accepted_.back(), diamond) >= 0)
        return;
    if (DIAMOND_PRICE* copy = diamond->cloneSelf())
        accepted_.push_back(copy);
}

DIAMOND_PRICE* DiamondCollector::best()
{
    return accepted_.empty() ? nullptr : accepted_.back();
}

namespace {

int CompareMass(DIAMOND_PRICE* a, DIAMOND_PRICE* b)
{
    return a->mass() > b->mass() ? 1 : a->mass() == b->mass() ? 0 : -1;
}

}  // namespace

int BestMassCollector::compare(DIAMOND_PRICE* a, DIAMOND_PRICE* b)
{
    return CompareMass(a, b);
}

int ParameterCriterionCollector::compare(DIAMOND_PRICE* a, DIAMOND_PRICE* b)
{
    double va = 0;
    double vb = 0;
    const bool hasA = a->getValue(id_, &va) != 0;
    const bool hasB = b->getValue(id_, &vb) != 0;
    if (!hasA && hasB)
        return -1;
    if (hasA && !hasB)
        return 1;
    if (!hasA) {
        va = 0;
        vb = 0;
    }
    if (std::fabs(va - vb) > 1e-8) {
        const int larger = va > vb ? 1 : -1;
        return larger_ ? larger : -larger;
    }
    return CompareMass(a, b);
}

void CollectorSet::offer(DIAMOND_PRICE* diamond, const double* values, const int32_t* ids, int count)
{
    ++offered_;
    for (DiamondCollector* c : collectors_)
        c->offer(diamond, values, ids, count);
}

// ---- Pipeline -----------------------------------------------------------------

SearchPipeline::SearchPipeline(ParameterGenerator* generator, DiamondEvaluator* evaluator, CollectorSet* collectors)
    : mutex_(new Mutex)
{
    addGenerator(generator);
    addEvaluator(evaluator);
    addCollector(collectors);
}

SearchPipeline::~SearchPipeline()
{
    for (Appraised& a : appraised_)
        delete a.diamond;
    delete mutex_;
}

void SearchPipeline::addGenerator(ParameterGenerator* generator)
{
    if (generator)
        generators_.push_back(generator);
}

void SearchPipeline::addEvaluator(DiamondEvaluator* evaluator)
{
    if (evaluator)
        evaluators_.push_back(evaluator);
}

void SearchPipeline::addCollector(CollectorSet* collectors)
{
    if (collectors)
        collectors_.push_back(collectors);
}

int SearchPipeline::RunTask(void* argument)
{
    auto* task = static_cast<Task*>(argument);
    switch (task->kind) {
    case TASK_GENERATOR:
        task->pipeline->runGenerator(static_cast<ParameterGenerator*>(task->object));
        break;
    case TASK_EVALUATOR:
        task->pipeline->runEvaluator(static_cast<DiamondEvaluator*>(task->object));
        break;
    default:
        task->pipeline->runCollector(static_cast<CollectorSet*>(task->object));
        break;
    }
    return 0;
}

void SearchPipeline::run()
{
    std::vector<Task> tasks;
    {
        MutexLock lock(mutex_, 1);
        runningGenerators_ = static_cast<int>(generators_.size());
        runningEvaluators_ = static_cast<int>(evaluators_.size());
        runningCollectors_ = static_cast<int>(collectors_.size());
    }
    for (ParameterGenerator* g : generators_)
        tasks.push_back({this, TASK_GENERATOR, g});
    for (DiamondEvaluator* e : evaluators_)
        tasks.push_back({this, TASK_EVALUATOR, e});
    for (CollectorSet* c : collectors_)
        tasks.push_back({this, TASK_COLLECTOR, c});
    if (tasks.empty())
        return;
    std::vector<void*> arguments;
    for (Task& t : tasks)
        arguments.push_back(&t);
    const int count = static_cast<int>(tasks.size());
    ThreadPool pool("Appraiser Analisator", count - 1);
    pool.runEach(&SearchPipeline::RunTask, arguments.data(), count);
}

void SearchPipeline::runGenerator(ParameterGenerator* generator)
{
    generator->reset();
    const int n = generator->count() > 0 ? generator->count() : 0;
    Combination buffer{std::vector<double>(static_cast<size_t>(n)), std::vector<int32_t>(static_cast<size_t>(n)), 0};
    for (;;) {
        bool full;
        {
            MutexLock lock(mutex_, 1);
            full = generated_.size() >= QUEUE_LIMIT;
        }
        if (full) {
            Wait();
            continue;
        }
        if (!generator->next(buffer.values.data(), buffer.ids.data(), buffer.count, n))
            break;
        MutexLock lock(mutex_, 1);
        generated_.push_back(std::move(buffer));
        if (generated_.size() > largestQueue_)
            largestQueue_ = generated_.size();
        buffer = Combination{std::vector<double>(static_cast<size_t>(n)), std::vector<int32_t>(static_cast<size_t>(n)), 0};
    }
    MutexLock lock(mutex_, 1);
    --runningGenerators_;
}

void SearchPipeline::runEvaluator(DiamondEvaluator* evaluator)
{
    for (;;) {
        Combination taken;
        {
            MutexLock lock(mutex_, 1);
            const bool room = appraised_.size() < QUEUE_LIMIT;
            if (room && !generated_.empty()) {
                taken = std::move(generated_.front());
                generated_.pop_front();
            } else if (generated_.empty() && runningGenerators_ == 0) {
                --runningEvaluators_;
                return;
            } else {
                taken.count = -1;
            }
        }
        if (taken.count < 0) {
            Wait();
            continue;
        }
        DIAMOND_PRICE* diamond = evaluator->evaluate(taken.values.data(), taken.ids.data(), taken.count);
        if (!diamond)
            continue;
        MutexLock lock(mutex_, 1);
        appraised_.push_back({diamond, std::move(taken)});
        if (appraised_.size() > largestQueue_)
            largestQueue_ = appraised_.size();
    }
}

void SearchPipeline::runCollector(CollectorSet* collectors)
{
    for (;;) {
        Appraised taken{nullptr, {}};
        {
            MutexLock lock(mutex_, 1);
            if (!appraised_.empty()) {
                taken = std::move(appraised_.front());
                appraised_.pop_front();
            } else if (runningEvaluators_ == 0) {
                --runningCollectors_;
                return;
            }
        }
        if (!taken.diamond) {
            Wait();
            continue;
        }
        collectors->offer(taken.diamond, taken.combination.values.data(), taken.combination.ids.data(),
                          taken.combination.count);
        delete taken.diamond;
    }
}
