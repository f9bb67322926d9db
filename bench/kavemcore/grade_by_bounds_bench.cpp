// Grading by a quality bounds table on one thread: 30 mass groups, 5 or 10
// qualities, 10 parameters; stones of varied masses and values, each
// graded over all parameters through the current parameter appraiser.
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGroups = 30;
constexpr int kParameters = 10;
constexpr int kStones = 256;

// A stone of the cutting "Round": parameter id i + 1 has values[i].
class Stone : public DIAMOND_PRICE {
public:
    explicit Stone(double mass)
    {
        setCutting(GUID{}, "Round");
        setMassValue(mass);
        invalidate("Mass");
    }
    int initVertex() override { return 0; }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return new Stone(mass()); }
    DIAMOND_PRICE* cloneCutting() override { return new Stone(mass()); }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int getValueById(int id, double* out) override
    {
        if (id < 1 || id > kParameters)
            return DIAMOND_PRICE::getValueById(id, out);
        *out = values[id - 1];
        return 1;
    }
    double values[kParameters] = {};
};

// Groups of 0.5 ct from 0; bounds of grade q are [-(q + 1), q + 1] around
// each parameter's centre 10, so they widen from grade to grade.
QUALITY_BOUNDS_TABLE* MakeBounds(int qualities)
{
    std::vector<int> ids;
    for (int p = 1; p <= kParameters; ++p)
        ids.push_back(p);
    std::vector<MASS_RANGE> groups;
    for (int g = 0; g < kGroups; ++g)
        groups.push_back(MASS_RANGE{0.5 * g, 0.5 * g + 0.499});
    std::vector<int> codes;
    for (int q = 1; q <= qualities; ++q)
        codes.push_back(q);
    std::vector<double> values;
    for (int g = 0; g < kGroups; ++g)
        for (int q = 0; q < qualities; ++q)
            for (int p = 0; p < kParameters; ++p) {
                values.push_back(10.0 - (q + 1));
                values.push_back(10.0 + (q + 1));
            }
    auto* table = new QUALITY_BOUNDS_TABLE();
    SetBoundsTable(*table, kParameters, ids.data(), kGroups, groups.data(), qualities, codes.data(), values.data(),
                   nullptr);
    return table;
}

void GradeByBoundsPerSecond(benchmark::State& state)
{
    const int qualities = static_cast<int>(state.range(0));
    auto appraiser = std::make_unique<ParameterAppraiser>(5, "Bench");
    appraiser->registerTable(MakeBounds(qualities), "Round", true);
    AddParameterAppraiser(appraiser.get(), nullptr, nullptr);

    std::vector<std::unique_ptr<Stone>> stones;
    unsigned seed = 12345;
    for (int i = 0; i < kStones; ++i) {
        auto stone = std::make_unique<Stone>(0.05 + (i % (2 * kGroups)) * 0.25);
        for (double& v : stone->values) {
            seed = seed * 1103515245u + 12345u;
            v = 10.0 + (static_cast<double>((seed >> 16) % 2001) / 1000.0 - 1.0) * qualities;
        }
        stones.push_back(std::move(stone));
    }
    size_t i = 0;
    long graded = 0;
    for (auto _ : state) {
        int grade = 0;
        graded += GradeByBounds(grade, 1, stones[i].get(), 0);
        benchmark::DoNotOptimize(grade);
        i = (i + 1) % stones.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["graded"] = static_cast<double>(graded) / static_cast<double>(state.iterations());
    DestroyAllParameterAppraisers();
}
BENCHMARK(GradeByBoundsPerSecond)->Arg(5)->Arg(10);

}  // namespace
