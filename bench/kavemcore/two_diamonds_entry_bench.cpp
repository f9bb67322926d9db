// SolveTwoDiamonds on a seeded rough of about 60 sides (the hull of 32
// points on an ellipsoid) with a layer across it, over two default
// brilliants priced by a capped price per carat: per layout (kind 1 with
// parameter flag 0 or 1, kind 0 with flag 0) and method 0 or 2. Time per
// call; variants per second (the slab cells of kind 0, method 2, run out of
// steps on these models and report none). One thread, fixed seed.
#include "Diamond/CuttingFigures.h"
#include "document/DiamondAppraiser.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "optimise/pair/TwoDiamonds.h"
#include "optimise/pair/TwoDiamondsEntry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// 1000 per carat up to 1000 x 0.05 carats.
class TwoDBenchAppraiser final : public DiamondAppraiser {
public:
    int gradeText(const char*& out, int, DIAMOND_PRICE*) override
    {
        out = "bench";
        return 1;
    }
    int gradeValue(int& out, int, DIAMOND_PRICE*) override
    {
        out = 1;
        return 0;
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int, int, DIAMOND_PRICE*) override { return 0; }
    int optionCount(int& count, int, DIAMOND_PRICE*) override
    {
        count = 0;
        return 0;
    }
    double pricePerCarat(DIAMOND_PRICE* diamond) override
    {
        const double m = diamond->mass();
        return m > 0.05 ? 50.0 / m : 1000.0;
    }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return "Un"; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 4242; }
    const char* name() override { return "two-diamond bench"; }
};

struct TwoDBenchScene {
    TwoDBenchScene()
    {
        std::mt19937_64 g(20261230);
        std::normal_distribution<double> n;
        std::vector<DEVORU> points;
        for (int k = 0; k < 32; ++k) {
            DEVORU p(n(g), n(g), n(g));
            p.setLength(1);
            points.emplace_back(4 * p.x, 3.5 * p.y, 5 * p.z);
        }
        rough = std::make_unique<POLYHEDRON_ENTRY>(ConvexHullOfPoints(static_cast<int>(points.size()), points.data()));
        layer = std::make_unique<OBJECT_LAYER>(rough.get(), 0.3);
        for (auto& d : diamonds) {
            d.reset(MakeDefaultBrilliantFigure());
            d->model->setPriceSource(&appraiser);
        }
    }
    TwoDBenchAppraiser appraiser;
    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    std::unique_ptr<OBJECT_LAYER> layer;
    std::unique_ptr<DIAMOND_ENTRY> diamonds[2];
};

// Arguments: kind, parameter flag, method.
void BM_SolveTwoDiamonds(benchmark::State& state)
{
    static TwoDBenchScene scene;
    const int kind = static_cast<int>(state.range(0)), flag = static_cast<int>(state.range(1));
    const int method = static_cast<int>(state.range(2));
    ONE_PARAMETER_DIAMOND d1(scene.diamonds[0]->model, flag ? 7 : 0, 0.8, 1.2);
    ONE_PARAMETER_DIAMOND d2(scene.diamonds[1]->model, flag ? 7 : 0, 0.8, 1.2);
    long variants = 0;
    for (auto _ : state) {
        TWO_DIAMONDS_EVALUATOR evaluator(1.0, &d1, &d2, kind, flag);
        SolveTwoDiamonds(&evaluator, scene.rough.get(), scene.layer.get(), 99.0, 0.001, 1000, 1, method, nullptr, 0);
        variants += static_cast<long>(evaluator.variants.listSize);
    }
    // The slab cells stop after 100 steps and then report nothing, which
    // they do on these 57-vertex models; every other driver must find one.
    if (variants == 0 && !(kind == 0 && method == 2)) {
        state.SkipWithError("no variant found");
        return;
    }
    state.counters["variants/s"] = benchmark::Counter(static_cast<double>(variants), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SolveTwoDiamonds)
    ->ArgNames({"kind", "flag", "method"})
    ->Args({1, 0, 0})
    ->Args({1, 0, 2})
    ->Args({1, 1, 0})
    ->Args({1, 1, 2})
    ->Args({0, 0, 0})
    ->Args({0, 0, 2})
    ->Unit(benchmark::kMillisecond);
