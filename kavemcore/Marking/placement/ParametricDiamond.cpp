/*
 * Lets an optimiser vary one cutting parameter of a diamond model as a number between 0 and 1, and
 * answers a price or a mass for that number and a size. The constructor picks the parameter, takes
 * its range from the appraiser's table and has FitParameterRange cut it down to the part with
 * acceptable grades. Evaluation then measures the unit mass once per grid cell and scales it by
 * the cube of the size. Fit answers are shared between threads under one mutex, while an evaluator
 * takes no lock for its own cell cache.
 */
#include "Marking/placement/ParametricDiamond.h"

#include "Geometry/numeric/IntervalSolver.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "document/GradingObject.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Not a number and values below 0 become 0, above 1 become 1.
double ParametricClamp(double v) { return v >= 0.0 ? (v > 1.0 ? 1.0 : v) : 0.0; }

// Mass of a model at size 1.
double ParametricUnitMass(const DIAMOND_PRICE& model)
{
    // Mass grows with the cube of the size, so a mass of 1.0 at size 2 gives 0.125. A size of 0 or
    // less gives 0 instead of a division by zero.
    const double s = model.size();
    return s > 0.0 ? model.mass() / (s * s * s) : 0.0;
}

// The appraiser's translation of a parameter id for a purpose (10 writing,
// 11 the range table); the id itself without one.
int TranslatedParameter(GradingObject* appraiser, int id, int code, DIAMOND_PRICE* model)
{
    int translated = id;
    if (appraiser && appraiser->info(translated, code, model))
        return translated;
    return id;
}

}  // namespace

void NarrowParameterRange(double& minimum, double& maximum, int rangeId)
{
    // The tested width is larger than the two steps together, so the ends cannot cross. A
    // single-value range stays as it is.
    if (maximum - minimum > 0.00001) {
        minimum += 1e-6;
        maximum -= 1e-6;
    }
    // After the exchange minimum is the larger end, and the mapped value falls as the optimiser's
    // number rises. Code that uses the pair must not rely on minimum being the smaller.
    if (rangeId == 7)
        std::swap(minimum, maximum);
}

ParametricCutEvaluator::ParametricCutEvaluator(DIAMOND_PRICE* model_, const int* ids, int idCount, double size_,
                                               int option_)
        : model(model_), size(size_), option(option_)
{
    // With no model count stays 0 and evaluator stays null, so evaluate answers 0.
    if (!model)
        return;
    evaluator = std::make_unique<DIAMOND_COPY>(*model);
    GradingObject* intervals = CurrentParameterAppraiser();
    // The range table is the interval appraiser's; without one the range
    // is the model's value alone.
    QUALITY_BOUNDS_TABLE* table = intervals ? intervals->tableFor(model) : nullptr;
    int row = 0;
    const bool hasRow = table && FindIntervalIndex(row, size, *table);
    // The count test ends the loop at the first parameter taken; later ids keep the model's
    // values.
    for (int i = 0; ids && i < idCount && count == 0; ++i) {
        double value = 0.0;
        if (!model->getValue(ids[i], &value))
            continue;
        const int range = TranslatedParameter(intervals, ids[i], 11, model);
        if (table && !table->columnOf(range))
            continue;
        double low = value, high = value;
        if (table) {
            // A table without the target mass's row leaves nothing to vary.
            if (!hasRow || !GetBoundForQuality(low, high, row, option, range, *table))
                low = high = value;
            // Leaving before the lists are filled keeps count at 0, and the shape is then treated
            // as fixed. A row without a bound for this parameter differs: the parameter is kept
            // with a range of no width.
            if (!hasRow)
                break;
        }
        NarrowParameterRange(low, high, range);
        minimum.push_back(low);
        maximum.push_back(high);
        current.push_back(value);
        rangeId.push_back(range);
        // Reading, range lookup and writing may each use a different id for the same parameter, so
        // the writing id is stored beside the range id.
        setId.push_back(TranslatedParameter(intervals, ids[i], 10, model));
        count = 1;
    }
    setting.reset(model->cloneSelf());
    evaluation.reset(model->cloneSelf());
    parametricCut_ = setting.get();
    if (count == 1 && table) {
        // The search rebuilds and rescales the model it is given, so it gets a clone of its own.
        // If nothing in the range is acceptable, count drops to 0 and the filled lists are no
        // longer read.
        std::unique_ptr<DIAMOND_PRICE> trial(model->cloneSelf());
        if (!trial ||
            !FitParameterRange(minimum[0], maximum[0], trial.get(), setId[0], size, option, intervals,
                               OptimizationAppraiser()))
            count = 0;
    }
    fixedValue = ParametricUnitMass(*model);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
ParametricCutEvaluator::~ParametricCutEvaluator() = default;

int ParametricCutEvaluator::setParameters(const double* values)
{
    if (count == 0)
        return 1;
    if (!setting || !values)
        return 0;
    // The values go to the setting copy first, so a refusal there returns before the caller's
    // model is touched. With a range of 0.50 to 0.60, an input of 0.25 becomes 0.525.
    std::vector<double> mapped(count);
    for (int i = 0; i < count; ++i) {
        mapped[i] = minimum[i] + (maximum[i] - minimum[i]) * ParametricClamp(values[i]);
        if (!setting->setValue(setId[i], &mapped[i]))
            return 0;
    }
    setting->recalculate();
    for (int i = 0; i < count; ++i) {
        if (!model->setValue(setId[i], &mapped[i]))
            return 0;
        current[i] = mapped[i];
    }
    model->recalculate();
    return 1;
}

int ParametricCutEvaluator::getParameters(double* values) const
{
    for (int i = 0; i < count; ++i) {
        const double range = maximum[i] - minimum[i];
        // Exchanged ends work too, as both differences are negative: from 0.6 to 0.5 with 0.525
        // set, -0.075 / -0.1 gives 0.75.
        values[i] = range != 0 ? (current[i] - minimum[i]) / range : 0.0;
    }
    return 1;
}

uint64_t ParametricCutEvaluator::cellKey(const double* values) const
{
    uint64_t key = 0, weight = 1;
    for (int i = 0; i < count; ++i) {
        // With 32 levels an input of 0.49 gives floor(15.68) = 15. The constructor takes at most
        // one parameter, so the key is that cell number, 0 to 32.
        key += static_cast<uint64_t>(std::floor(levels * ParametricClamp(values[i]))) * weight;
        weight *= static_cast<uint64_t>(levels);
    }
    return key;
}

double ParametricCutEvaluator::unitMass(const double* values)
{
    if (count == 0 || !evaluation || !values)
        return fixedValue;
    const uint64_t key = cellKey(values);
    const auto found = cache_.find(key);
    if (found != cache_.end())
        return found->second;
    for (int i = 0; i < count; ++i) {
        // Snaps to the lower edge of the cell with the same floor as cellKey, so 0.49 is measured
        // at 15/32 = 0.46875. The cached mass thus does not depend on which input reached the cell
        // first. Changing levels or the range once cells are cached would leave masses of other
        // shapes under the same keys.
        const double t = std::floor(levels * ParametricClamp(values[i])) / levels;
        const double value = minimum[i] + (maximum[i] - minimum[i]) * t;
        evaluation->setValue(setId[i], &value);
    }
    evaluation->recalculate();
    const double mass = std::max(ParametricUnitMass(*evaluation), 0.001);
    cache_.emplace(key, mass);
    return mass;
}

double ParametricCutEvaluator::evaluate(const double* values, double atSize)
{
    // Stored before the price is asked, because evaluateMass and the mass variant read it
    // afterwards. A unit mass of 0.125 at size 2 gives 1.0.
    lastMass_ = unitMass(values) * atSize * atSize * atSize;
    if (!evaluator)
        return lastMass_;
    evaluator->setMass(lastMass_);
    return evaluator->price();
}

double ParametricCutEvaluator::evaluateMass(const double* values, double atSize)
{
    evaluate(values, atSize);
    return lastMass_;
}

double ParametricCutMassEvaluator::evaluate(const double* values, double atSize)
{
    // The qualified call reaches the base version; a plain evaluate would call itself without end.
    ParametricCutEvaluator::evaluate(values, atSize);
    return lastMass_;
}

ParametricCutEvaluator* MakeParametricDiamond(DIAMOND_PRICE* model, const int* ids, int idCount, double size,
                                              int option)
{
    return new (std::nothrow) ParametricCutEvaluator(model, ids, idCount, size, option);
}

ParametricCutEvaluator* MakeParametricDiamondMass(DIAMOND_PRICE* model, const int* ids, int idCount, double size,
                                                  int option)
{
    return new (std::nothrow) ParametricCutMassEvaluator(model, ids, idCount, size, option);
}

// ---- Range fitting and its cache ------------------------------------------------------------

CUT_PARAMETERS ReadCutParameters(DIAMOND_PRICE& model)
{
    CUT_PARAMETERS values;
    // Rising ids keep the list sorted, which the binary search and the merge in
    // SameCutParametersIn rely on.
    for (int id = 0; id <= 5095; ++id) {
        double v = 0;
        if (model.getValue(id, &v))
            values.emplace_back(id, v);
    }
    return values;
}

namespace {

// False when an id of [first, last] held by both differs by more than 1e-6.
bool SameCutParametersIn(const CUT_PARAMETERS& p, const CUT_PARAMETERS& q, int first, int last)
{
    auto a = std::lower_bound(p.begin(), p.end(), std::make_pair(first, -HUGE_VAL));
    auto b = std::lower_bound(q.begin(), q.end(), std::make_pair(first, -HUGE_VAL));
    // Walks both sorted lists together and steps over an id that only one of them holds. With ids
    // 3, 5 and 3, 6 only the values at 3 are compared.
    while (a != p.end() && b != q.end() && a->first <= last && b->first <= last) {
        if (a->first < b->first) {
            ++a;
        } else if (b->first < a->first) {
            ++b;
        } else {
            // Written as a negated comparison so that a value that is not a number counts as
            // different.
            if (!(std::fabs(a->second - b->second) <= 1e-6))
                return false;
            ++a;
            ++b;
        }
    }
    return true;
}

}  // namespace

bool SameCutParameters(const CUT_PARAMETERS& p, const CUT_PARAMETERS& q)
{
    if (p.size() != q.size() || !SameCutParametersIn(p, q, 0, 4095))
        return false;
    if (!SameCutParametersIn(p, q, 4096, 5095)) {
        message_printf("Исправление ошибки. Признаны одинаковыми разные огранки.\n");
        return false;
    }
    return true;
}

namespace {

// Serves as question and as stored answer: matches reads the question fields and ignores result,
// lower and upper.
struct FitCacheEntry {
    DIAMOND_PRICE* model = nullptr;  // not owned; only for the record
    CUT_PARAMETERS parameters;
    int id = 0;
    int limit = 0;
    double target = 0;
    double lower = 0, upper = 0;            // found
    double startLower = 0, startUpper = 0;  // given
    int result = 0;
    GradingObject* a1 = nullptr;
    GradingObject* a2 = nullptr;

    // The start interval counts too: a search over another interval must
    // not answer a part outside it.
    bool matches(const FitCacheEntry& key) const
    {
        return a1 == key.a1 && a2 == key.a2 && id == key.id && limit == key.limit &&
            std::fabs(target - key.target) <= 1e-6 && startLower == key.startLower && startUpper == key.startUpper &&
            SameCutParameters(parameters, key.parameters);
    }
};

// Most recently used first; at most 11 entries after an insertion.
std::mutex& FitCacheLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold FitCacheLock for as long as they use the list.
std::list<FitCacheEntry>& FitCache()
{
    static std::list<FitCacheEntry> cache;
    return cache;
}

// A hit moves to the front and is copied out.
bool FitCacheLookup(const FitCacheEntry& key, FitCacheEntry& out)
{
    std::lock_guard<std::mutex> guard(FitCacheLock());
    auto& cache = FitCache();
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->matches(key)) {
            // splice relinks the node without copying the entry. The copy for the caller is made
            // under the lock, since another thread may drop the entry later.
            cache.splice(cache.begin(), cache, it);
            out = cache.front();
            return true;
        }
    return false;
}

struct FitPredicateData {
    DIAMOND_PRICE* model;
    const FitCacheEntry* entry;
};

// The grade class of the appraiser lies in 1 .. limit.
bool FitAccepts(GradingObject* appraiser, DIAMOND_PRICE* model, int limit)
{
    int grade = 0;
    return appraiser->query(grade, 9, model) && grade > 0 && grade <= limit;
}

bool FitPredicate(double x, void* data)
{
    auto* d = static_cast<FitPredicateData*>(data);
    DIAMOND_PRICE* model = d->model;
    const FitCacheEntry& entry = *d->entry;
    if (!model->setValue(entry.id, &x)) {
        // A refused value puts back every parameter read before the search, so the next trial
        // starts from a known shape.
        for (const auto& [id, value] : entry.parameters)
            model->setValue(id, &value);
        model->recalculate();
        return false;
    }
    model->recalculate();
    const double b = model->mass();
    // Brings the model to the target mass: for target 1.0 and mass 0.125 the factor is the cube
    // root of 8, which is 2. A mass near 0 is left unscaled to avoid dividing by it.
    if (b > 1e-6)
        model->scale(std::cbrt(entry.target / b));
    // A missing first appraiser rejects every value, while a missing second one only drops its
    // test.
    if (!entry.a1 || !FitAccepts(entry.a1, model, entry.limit))
        return false;
    return !entry.a2 || entry.a2 == entry.a1 || FitAccepts(entry.a2, model, entry.limit);
}

}  // namespace

int FitParameterRange(double& lower, double& upper, DIAMOND_PRICE* model, int id, double target, int limit,
                      GradingObject* a1, GradingObject* a2)
{
    if (!model)
        return 0;
    FitCacheEntry entry;
    entry.model = model;
    // Read before the search changes the model, since the key must describe the shape as it was
    // given.
    entry.parameters = ReadCutParameters(*model);
    entry.id = id;
    entry.limit = limit;
    entry.target = target;
    entry.startLower = entry.lower = lower;
    entry.startUpper = entry.upper = upper;
    entry.a1 = a1;
    entry.a2 = a2;
    FitCacheEntry hit;
    if (FitCacheLookup(entry, hit)) {
        lower = hit.lower;
        upper = hit.upper;
        return hit.result;
    }
    // Searched outside the lock: the predicate rebuilds the model and asks
    // the appraisers, which must not hold up the other optimiser threads.
    double start = 0;
    const bool hasStart = model->getValue(id, &start);
    FitPredicateData data{model, &entry};
    double low = lower, high = upper;
    entry.result = SolveInterval(low, high, 1e-6, 0, hasStart ? &start : nullptr, &FitPredicate, &data);
    // When nothing is found the entry keeps the given ends, so the caller's lower and upper come
    // back unchanged.
    if (entry.result) {
        entry.lower = low;
        entry.upper = high;
    }
    {
        std::lock_guard<std::mutex> guard(FitCacheLock());
        auto& cache = FitCache();
        // Looked up again because another thread may have stored the same answer during the
        // unlocked search. Its entry then wins, and both callers get the same range.
        auto same = std::find_if(cache.begin(), cache.end(), [&](const FitCacheEntry& e) { return e.matches(entry); });
        if (same != cache.end()) {
            cache.splice(cache.begin(), cache, same);
        } else {
            // Tested before the insertion: at 11 entries the oldest goes and the new one makes 11
            // again.
            if (cache.size() > 10)
                cache.pop_back();
            cache.push_front(std::move(entry));
        }
        // Read from the list and not from entry, which may have been moved away.
        lower = cache.front().lower;
        upper = cache.front().upper;
        return cache.front().result;
    }
}

// Appraisers are matched by address, so a cached answer stands for the appraiser as it was when
// asked. Clearing is the way to drop answers once that changes. A search already running still
// stores its answer afterwards.
void ClearFitCache()
{
    std::lock_guard<std::mutex> guard(FitCacheLock());
    FitCache().clear();
}

int FitCacheSize()
{
    std::lock_guard<std::mutex> guard(FitCacheLock());
    return static_cast<int>(FitCache().size());
}
