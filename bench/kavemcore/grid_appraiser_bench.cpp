// The grid appraiser on one thread: grading on a lattice of 10^4 points
// (kind 14 exact, kind 34 in range mode), and loading a version-4 file of
// 10^5 source points.
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GridAppraiser.h"
#include "appraise/ParsAppraiserFile.h"
#include "glue_vc/Print.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// A stone of the cutting "Round" with the values by id.
class Stone : public DIAMOND_PRICE {
public:
    Stone() { setCutting(GUID{}, "Round"); }
    int initVertex() override { return 0; }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return new Stone(*this); }
    DIAMOND_PRICE* cloneCutting() override { return new Stone(*this); }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int getValueById(int id, double* out) override
    {
        const auto it = values.find(id);
        if (it == values.end())
            return DIAMOND_PRICE::getValueById(id, out);
        *out = it->second;
        return 1;
    }
    std::map<int, double> values;

private:
    Stone(const Stone& other) : DIAMOND_PRICE(), values(other.values) { setCutting(GUID{}, "Round"); }
};

// 100 x 100 points of parameters 7 and 3, cells of width 1, qualities 1-4.
std::unique_ptr<GridAppraiser> Lattice()
{
    auto grid = std::make_unique<GridAppraiser>(1, "Bench");
    grid->setQualities({{"--", 0, 14.0}, {"A", 1, 1.0}, {"B", 2, 2.0}, {"C", 3, 3.0}, {"D", 4, 4.0}});
    GridCutRecord& record = grid->record("Round");
    record.gridParams = {7, 3};
    record.steps = {0.5, 0.5};
    record.ranges = {1.2, 1.2};
    record.diameterRanges.emplace_back();
    GridDiameterRange& range = record.diameterRanges.back();
    range.low = 0;
    range.high = 1000;
    for (int q = 1; q <= 4; ++q) {
        range.qualityGrids.push_back(GridQualityGrid{q, {}, {}});
    }
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            range.qualityGrids[static_cast<size_t>((i + j) % 4)].points.push_back({double(i), double(j)});
        }
    }
    grid->buildLattice();
    return grid;
}

void Grade(benchmark::State& state, int kind)
{
    auto grid = Lattice();
    Stone stone;
    stone.values[1] = 6.0;
    int n = 0;
    for (auto _ : state) {
        stone.values[7] = 1 + (n * 37) % 97;
        stone.values[3] = 1 + (n * 53) % 97;
        ++n;
        int quality = 1;
        benchmark::DoNotOptimize(grid->query(quality, kind, &stone));
        benchmark::DoNotOptimize(quality);
    }
    state.SetItemsProcessed(state.iterations());
}

void GridGradeExact(benchmark::State& state)
{
    Grade(state, 14);
}

void GridGradeRange(benchmark::State& state)
{
    Grade(state, 34);
}

void GridLoadFile(benchmark::State& state)
{
    const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const std::string points = folder + "/grid_bench_points.txt";
    const std::string file = folder + "/grid_bench.txt";
    {
        std::ofstream out(points);
        for (int i = 0; i < 100000; ++i) {
            out << i % 400 << ' ' << i / 400 << ' ' << "ABCD"[i % 4] << '\n';
        }
        std::ofstream(file) << "[Appraiser]\nVersion: 4\nTitle: Bench\nSerialNumber: 1\n[quality]\nA 1\nB 2\nC 3\nD "
                               "4\n[end]\n[cut]\nTable: Main\nBeginData\nName: Round\nSteps: 0.5 0.5\nEndData\n"
                               "Table: Points\nBeginData\nParameters: Table UpAngle\nSource: grid_bench_points.txt\n"
                               "EndData\n[end]\n[end]\n";
    }
    SetPrintFunction(&PrintNothing);
    std::string command = "loadParsAppraiser";
    std::string path = file;
    char* argv[] = {command.data(), path.data()};
    for (auto _ : state) {
        LoadParsAppraiserCommand(2, argv);
        state.PauseTiming();
        DestroyAllParameterAppraisers();
        state.ResumeTiming();
    }
    std::remove(points.c_str());
    std::remove(file.c_str());
}

}  // namespace

BENCHMARK(GridGradeExact);
BENCHMARK(GridGradeRange);
BENCHMARK(GridLoadFile)->Unit(benchmark::kMillisecond);
