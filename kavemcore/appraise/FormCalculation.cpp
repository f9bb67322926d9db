#include "appraise/FormCalculation.h"
#include "glue_vc/HookTable.h"

#include "document/ObjectNames.h"
#include "mainlib/StationState.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/FixedcutWriter.h"
#include "document/GradingObject.h"
#include "document/ParameterNames.h"
#include "document/CalculatorRecordArrays.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

FORM_SOLUTION_SINK g_solutionSink = nullptr;

}  // namespace

void SetFormSolutionSink(FORM_SOLUTION_SINK sink)
{
    g_solutionSink = sink;
}

const HookEntry kHookFormSolutionSink("FormSolutionSink", [] { return g_solutionSink != nullptr; });

namespace {

using DiamondPtr = std::unique_ptr<DIAMOND_PRICE>;

// The name of a parameter as the calculation prints it.
std::string FormNameOf(int32_t id)
{
    char name[100];
    if (LookupCuttingParameter(name, sizeof name, id) != 0)
        std::snprintf(name, sizeof name, "%i", id);
    return name;
}

// Runs the call on the main thread and returns when it has run.
void OnMainThread(const std::function<void()>& call)
{
    RunOnMainThread([](void* argument) { (*static_cast<const std::function<void()>*>(argument))(); },
                    const_cast<std::function<void()>*>(&call));
}

bool FormContains(const std::vector<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

struct Link {
    std::vector<int32_t> ids;  // extended
    int base = 0;              // size before extension
};

// Independent subsets of the selected dependent parameters, each extended
// by the parameters that do not move it.
std::vector<Link> FindLinks(FormCalculationJob& job, PRINT_FUNCTION print)
{
    const RelationList& relations = job.relations;
    std::vector<int> remaining;
    for (int32_t id : job.dependent) {
        for (size_t r = 0; r < relations.size(); ++r) {
            if (relations[r].id == id) {
                remaining.push_back(static_cast<int>(r));
                break;
            }
        }
    }
    const std::vector<int> all = remaining;
    const int limit = 2 * static_cast<int>(all.size()) + 1;
    std::vector<Link> links;
    while (!remaining.empty() && job.stop.load() == 0) {
        std::vector<SubsetArray> found;
        FindIndependentSubset(found, remaining, relations);
        if (found.empty() || found[0].empty() || found[0][0] <= 0)
            break;
        const std::vector<int32_t> subset(found[0].begin() + 1, found[0].end());
        print("Select %i parameters:", static_cast<int>(subset.size()));
        for (int32_t id : subset)
            print(" %s", FormNameOf(id).c_str());
        print("\n");
        const size_t before = remaining.size();
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](int r) { return FormContains(subset, relations[static_cast<size_t>(r)].id); }),
                        remaining.end());
        std::vector<SubsetArray> extended;
        ExtendIndependentSubset(extended, subset.data(), static_cast<int>(subset.size()), limit, relations, all, -1,
                                5);
        Link link;
        link.base = static_cast<int>(subset.size());
        if (!extended.empty() && !extended[0].empty())
            link.ids.assign(extended[0].begin() + 1, extended[0].end());
        else
            link.ids = subset;
        print("Build %i parameters:", static_cast<int>(link.ids.size()));
        for (int32_t id : link.ids)
            print(" %s", FormNameOf(id).c_str());
        print("\n");
        links.push_back(std::move(link));
        if (remaining.size() == before)
            break;
    }
    return links;
}

// Whether the model takes the best's parameters and then gives the same
// values; prints what differs.
bool Rebuilds(DIAMOND_PRICE* best, DIAMOND_PRICE* model, const std::vector<int32_t>& ids, PRINT_FUNCTION print)
{
    for (int32_t id : ids) {
        double value = 0;
        if (!best->getValue(id, &value))
            continue;
        if (!model->setValue(id, &value)) {
            message_printf("Parameter %s could not be set.\n", FormNameOf(id).c_str());
            return false;
        }
    }
    model->recalculate();
    bool same = true;
    for (int32_t id : ids) {
        double wanted = 0;
        if (!best->getValue(id, &wanted))
            continue;
        double got = 0;
        const bool answered = model->getValue(id, &got) != 0;
        if (answered && std::fabs(got - wanted) <= 1e-6)
            continue;
        double factor = 1;
        const char* unit = nullptr;
        if (!ParameterUnitFactor(id, &factor, &unit))
            factor = 1;
        print("Parameter %s differ after recovering: %.6f -> %.6f\n", FormNameOf(id).c_str(), wanted * factor,
              got * factor);
        same = false;
    }
    return same;
}

void CheckRebuild(DIAMOND_PRICE* best, int position, const std::vector<int32_t>& ids, PRINT_FUNCTION print)
{
    const char* cutting = best->cuttingName();
    DiamondPtr model(cutting ? FindCuttingModelByName(cutting) : nullptr);
    if (!model || !Rebuilds(best, model.get(), ids, print))
        error_printf("%s %i could not be recovered. Please, contact developer team.\n", cutting ? cutting : "",
                     position);
}

// The highest n of the "Full_<n>.tsmx" files in the folder; 0 when none.
int HighestResultNumber(const std::string& folder)
{
    int highest = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 10 || name.compare(0, 5, "Full_") != 0)
            continue;
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.substr(dot) != ".tsmx")
            continue;
        const std::string digits = name.substr(5, dot - 5);
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max(highest, std::atoi(digits.c_str()));
    }
    return highest;
}

}  // namespace

// ---- Job ----------------------------------------------------------------------

FormCalculationJob::~FormCalculationJob()
{
    if (optimization)
        EndAppraiserHold(optimization);
    if (appraiser)
        EndAppraiserHold(appraiser);
}

void FormCalculationJob::takeAppraisers()
{
    if (optimization)
        EndAppraiserHold(optimization);
    if (appraiser)
        EndAppraiserHold(appraiser);
    optimization = OptimizationAppraiser();
    appraiser = CurrentParameterAppraiser();
    if (optimization)
        HoldAppraiser(optimization);
    if (appraiser)
        HoldAppraiser(appraiser);
}

int FormCalculationLevel(GradingObject* appraiser, DIAMOND_PRICE* diamond)
{
    int selection = 0;
    if (appraiser && diamond && appraiser->query(selection, KIND_CUT_SELECTION, diamond) && selection >= 2)
        return selection - 1;
    return 1;
}

// ---- Result files -----------------------------------------------------------------

RECORD_OBJECT* RawCutRecord(DIAMOND_PRICE* diamond)
{
    return FirstCutRecord(diamond);
}

bool WriteRecordContainer(const std::vector<RECORD_OBJECT*>& records, const std::string& path)
{
    CreateFolderOfPath(path.c_str());
    return SaveObjectContainer(std::vector<OBJECT*>(records.begin(), records.end()), path.c_str());
}

std::string FormResultFolder()
{
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    char name[64];
    std::snprintf(name, sizeof name, "Diamond/%04i_%02i_%02i___%02i_%02i", year, month, day, hour, minute);
    return platform::joinPath(platform::dataDir(), name);
}

FormResultSaver::FormResultSaver(std::string folder, int64_t limit)
    : DiamondCollector("Results"), folder_(std::move(folder)), limit_(limit)
{
}

FormResultSaver::~FormResultSaver()
{
    for (RECORD_OBJECT* record : pending_)
        delete record;
}

void FormResultSaver::offer(DIAMOND_PRICE* diamond, const double*, const int32_t*, int)
{
    RECORD_OBJECT* record = RawCutRecord(diamond);
    if (!record)
        return;
    pending_.push_back(record);
    pendingSize_ += static_cast<int64_t>(record->bytes().size()) + 32;
    if (pendingSize_ > limit_)
        flush();
}

void FormResultSaver::flush()
{
    if (pending_.empty())
        return;
    // A run that starts in the same minute as an earlier one goes on after
    // its files.
    if (counter_ < 0)
        counter_ = HighestResultNumber(folder_);
    ++counter_;
    char name[32];
    std::snprintf(name, sizeof name, "Full_%04i.tsmx", counter_);
    const std::string path = platform::joinPath(folder_, name);
    if (WriteRecordContainer(pending_, path))
        written_.push_back(path);
    for (RECORD_OBJECT* record : pending_)
        delete record;
    pending_.clear();
    pendingSize_ = 0;
}

// ---- The calculation ----------------------------------------------------------------

namespace {

// The best diamonds' masses, their fixed-cut sets and rebuild check, and
// each as a test solution (on the main thread).
void ReportFormResults(const FormCalculationJob& job, const std::vector<std::unique_ptr<DiamondCollector>>& collectors,
                       const std::vector<int32_t>& output, PRINT_FUNCTION print)
{
    bool first = true;
    for (auto& c : collectors) {
        if (!c->best())
            continue;
        print(" %s%.5f", first ? "Weights: " : "", c->best()->mass());
        first = false;
    }
    print("\n");

    const char* levelName = nullptr;
    if (job.appraiser && !job.appraiser->text(levelName, KIND_QUALITY_NAME, 1.0, job.level))
        levelName = nullptr;
    std::vector<DIAMOND_PRICE*> set1, set2;
    for (size_t i = 0; i < collectors.size(); ++i) {
        DIAMOND_PRICE* best = collectors[i]->best();
        if (!best)
            continue;
        if (job.criteria[i].setFlags & FORM_SET_1)
            set1.push_back(best);
        if (job.criteria[i].setFlags & FORM_SET_2)
            set2.push_back(best);
    }
    WriteFixedcutSets(output.data(), static_cast<int>(output.size()),
                      {{&set1, "OptimizationSet1", levelName, "Corvane1"},
                       {&set2, "OptimizationSet2", levelName, "Corvane2"}});

    int position = 0;
    for (auto& c : collectors) {
        ++position;
        if (c->best())
            CheckRebuild(c->best(), position, output, print);
    }

    // Test solutions: the marking panel belongs to the main thread.
    int number = 0;
    for (auto& c : collectors) {
        DIAMOND_PRICE* best = c->best();
        if (!best)
            continue;
        const int n = number++;
        OnMainThread([best, n] {
            DIAMOND_PRICE* copy = best->cloneSelf();
            if (!copy)
                return;
            DIAMOND_ENTRY figure(copy);
            char name[32];
            std::snprintf(name, sizeof name, "Test %i", n);
            SetObjectName(&figure, name);
            DIAMOND_STORAGE storage;
            storage.assignFromFigure(figure);
            if (FORM_SOLUTION_SINK sink = g_solutionSink)
                sink(&storage, 0, 0);
        });
    }
}

}  // namespace

int RunFormCalculation(FormCalculationJob* job)
{
    if (!job || !job->diamond)
        return 0;
    PRINT_FUNCTION print = GetPrintFunction();
    DIAMOND_PRICE* diamond = job->diamond.get();
    FormCalculationPanel* panel = job->panel;
    FormResultSaver saver(job->resultFolder.empty() ? FormResultFolder() : job->resultFolder, job->resultLimit);

    const std::vector<Link> links = FindLinks(*job, print);

    QUALITY_BOUNDS_TABLE* table = job->optimization ? job->optimization->tableFor(diamond) : nullptr;
    if (!table)
        table = diamond->appraisalValue();
    int massRange = 0;
    if (table)
        FindIntervalIndex(massRange, diamond->mass(), *table);

    const SearchRanges independent = FindSearchRanges(job->independent, massRange, job->level, table, job->relations);
    const int I = independent.count();

    std::vector<SearchRanges> linkRanges;
    std::vector<int> linkNumbers;
    int D = 0;
    for (size_t l = 0; l < links.size(); ++l) {
        SearchRanges r = FindSearchRanges(links[l].ids, massRange, job->level, table, job->relations);
        if (r.count() == 0)
            continue;
        D = std::max(D, r.count());
        linkNumbers.push_back(static_cast<int>(l + 1));
        linkRanges.push_back(std::move(r));
    }

    auto sink = [panel](double f) {
        if (panel)
            OnMainThread([panel, f] { panel->setStatus(1, f); });
    };
    const int G = static_cast<int>(linkRanges.size());
    std::vector<std::unique_ptr<GridGenerator>> linkGrids;
    std::vector<std::unique_ptr<ProgressReporter>> reporters;
    for (int g = 0; g < G; ++g) {
        const SearchRanges& r = linkRanges[static_cast<size_t>(g)];
        linkGrids.push_back(MakeSearchGrid(r, GridPointCount(r.count() + I) + 2, false));
        const double from = G >= 2 ? static_cast<double>(g) / G : 0.0;
        const double to = G >= 2 ? static_cast<double>(g + 1) / G : 1.0;
        reporters.push_back(std::make_unique<ProgressReporter>(sink, from, to));
        linkGrids.back()->setProgress(reporters.back().get());
        print("LinkCount %i contain %i parameters (biult on %i)\n", linkNumbers[static_cast<size_t>(g)], r.count(),
              links[static_cast<size_t>(linkNumbers[static_cast<size_t>(g)] - 1)].base);
        for (int i = 0; i < r.count(); ++i)
            print("\t%i: %s\n", i + 1, FormNameOf(r.ids[static_cast<size_t>(i)]).c_str());
    }

    std::vector<int32_t> output = links.empty() ? std::vector<int32_t>{} : links.front().ids;
    output.insert(output.end(), job->allIndependent.begin(), job->allIndependent.end());

    std::unique_ptr<GridGenerator> independentGrid = MakeSearchGrid(independent, GridPointCount(I + D) + 2, false);
    print("Independend parameters %i\n", I);
    for (int i = 0; i < I; ++i)
        print("\t%i: %s\n", i + 1, FormNameOf(independent.ids[static_cast<size_t>(i)]).c_str());

    // A generator without parameters yields nothing, so only grids with
    // found parameters take part.
    int64_t combinations = 0;
    ProductGenerator product(&job->stop, &combinations);
    SequenceGenerator sequence;
    for (auto& grid : linkGrids)
        sequence.add(grid.get());
    if (G > 0)
        product.add(&sequence);
    if (I > 0)
        product.add(independentGrid.get());

    const int threads = std::max(1, GetThreadCount());
    std::vector<std::unique_ptr<DiamondEvaluator>> evaluators;
    for (int i = 0; i < threads; ++i)
        evaluators.push_back(
            std::make_unique<DiamondEvaluator>(diamond, job->optimization, job->appraiser, job->level));

    std::vector<std::unique_ptr<DiamondCollector>> collectors;
    CollectorSet set;
    for (const FormCriterion& c : job->criteria) {
        if (c.parameter)
            collectors.push_back(std::make_unique<ParameterCriterionCollector>("-", *c.parameter, c.largerIsBetter));
        else
            collectors.push_back(std::make_unique<BestMassCollector>("Maximum"));
        set.add(collectors.back().get());
    }
    set.add(&saver);

    if (G > 0 || I > 0) {
        SearchPipeline pipeline(&product, evaluators[0].get(), &set);
        for (size_t i = 1; i < evaluators.size(); ++i)
            pipeline.addEvaluator(evaluators[i].get());
        pipeline.run();
    }

    print("; Check %i diamonds. Inside group %i.", static_cast<int>(combinations), static_cast<int>(set.offered()));
    ReportFormResults(*job, collectors, output, print);

    collectors.clear();
    if (panel) {
        if (job->stop.load() == 0)
            OnMainThread([panel] { panel->setStatus(2, 0); });
        panel->endJob(&job->stop);
    }
    saver.flush();
    return 0;
}
