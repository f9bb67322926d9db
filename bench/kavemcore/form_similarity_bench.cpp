// The similarity test of the form collection: 1000 near duplicates of 50
// Brilliant forms against those forms, through the collector's distance
// caches (500 points per cache) on 1 and on all workers, and the
// reference, which takes every vertex through the signed distance to
// each form's surface.
#include "mainlib/StationState.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "appraise/FormCalculation.h"
#include "appraise/FormCollection.h"
#include "Diamond/RecordBufferArray.h"
#include "document/CalculatorRecordArrays.h"
#include "glue_vc/Print.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kForms = 50;
constexpr int kItems = 1000;
constexpr double kDistance = 0.1;

int Quiet(const char*, ...)
{
    return 0;
}

std::unique_ptr<DIAMOND_PRICE> Form(double pavilion, double table)
{
    std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
    model->setValueById(7, &table);
    model->setValueById(4, &pavilion);
    const double diameter = 6.0;
    model->setValueById(1, &diameter);
    model->recalculate();
    return model;
}

double Pavilion(int form)
{
    return 0.62 + 0.005 * form;
}

double Table(int form)
{
    return 0.52 + 0.002 * form;
}

// The forms, and the items as the records of a tsmx file: item i is form
// i mod 50 moved by a few micrometres.
struct Inputs {
    Inputs()
    {
        SetPrintFunction(&Quiet);
        RegisterBuiltinCutting(new BRILLIANT_CUT2());
        for (int f = 0; f < kForms; ++f)
            forms.push_back(Form(Pavilion(f), Table(f)));
        for (int i = 0; i < kItems; ++i) {
            const int f = i % kForms;
            auto item = Form(Pavilion(f) + 1e-5 * (i / kForms + 1), Table(f));
            RECORD_OBJECT* record = RawCutRecord(item.get());
            records.add(record->getType(), static_cast<int>(record->bytes().size()), record->bytes().data());
            delete record;
            items.push_back(std::move(item));
        }
    }
    std::vector<std::unique_ptr<DIAMOND_PRICE>> forms;
    std::vector<std::unique_ptr<DIAMOND_PRICE>> items;
    RECORD_BUFFER_ARRAY records;
};

Inputs& Shared()
{
    static Inputs inputs;
    return inputs;
}

int AllWorkers()
{
    return std::max(1, GetThreadCount());
}

// The collector's pass over every item (none is new), caches kept from one
// iteration to the next as over one collection.
void BM_CachedSimilarity(benchmark::State& state)
{
    Inputs& in = Shared();
    const int workers = state.range(0) == 0 ? AllWorkers() : static_cast<int>(state.range(0));
    auto* collector = new FormCollector(kDistance);
    collector->setWorkers(workers);
    FormCollectionOptions options;
    options.normalisation = FORM_OPTION_NO_NORM;
    for (auto& form : in.forms)
        collector->addForm(form->cloneSelf());
    for (auto _ : state) {
        int start = 0;
        DIAMOND_PRICE* found = nullptr;
        if (collector->nextNewForm(start, found, in.records, options))
            state.SkipWithError("an item was new");
        delete found;
    }
    collector->Release();
    state.counters["workers"] = workers;
    state.SetItemsProcessed(state.iterations() * kItems);
}

bool ReferenceSimilar(DIAMOND_PRICE& form, DIAMOND_PRICE& diamond)
{
    for (int v = 0; v < diamond.vertexCount; ++v) {
        const double t = PointDistanceToPolyhedron(&form, diamond.vertices[v]);
        const double s = t >= 0 ? std::sqrt(t) : -std::sqrt(-t);
        if (s < -kDistance || s >= kDistance)
            return false;
    }
    return true;
}

// Every vertex of every item against the forms in order, the first
// similar form ending the item.
void BM_ReferenceSimilarity(benchmark::State& state)
{
    Inputs& in = Shared();
    const int workers = state.range(0) == 0 ? AllWorkers() : static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::atomic<int> similar{0};
        auto work = [&] {
            for (int i = next++; i < kItems; i = next++) {
                for (auto& form : in.forms) {
                    if (ReferenceSimilar(*form, *in.items[static_cast<size_t>(i)])) {
                        ++similar;
                        break;
                    }
                }
            }
        };
        std::vector<std::thread> threads;
        for (int w = 1; w < workers; ++w)
            threads.emplace_back(work);
        work();
        for (auto& t : threads)
            t.join();
        if (similar != kItems)
            state.SkipWithError("an item was new");
    }
    state.counters["workers"] = workers;
    state.SetItemsProcessed(state.iterations() * kItems);
}

}  // namespace

// range(0): workers, 0 for all (the thread count setting).
BENCHMARK(BM_CachedSimilarity)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceSimilarity)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
