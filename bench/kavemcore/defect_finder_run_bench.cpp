// The defect finder run with "Intersect" over 4 blocks of 10 links each:
// 10 inclusions inside a cube stone (fixed seed), every block seeing each
// through two areas whose prisms are thin boxes along its own direction
// (the blocks 45 degrees apart). Time per run (link bodies, every layer of
// combinations, pruning, naming and sorting) and the chains kept per
// layer, one thread.
#include "../../tests/common/CubePolyhedron.h"
#include "../../tests/common/PreparedAreas.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectFinderRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFinderBenchBlocks = 4;
constexpr int kFinderBenchLinks = 10;

// One link of two areas seeing the point along directions a little either
// side of the angle (degrees, about the vertical).
DF_DEFECT* FinderBenchLink(const DEVORU& point, double degrees)
{
    auto* link = new DF_DEFECT;
    link->addRef();
    const double a = degrees * M_PI / 180;
    const DEVORU u(std::cos(a), std::sin(a), 0);
    const DEVORU v(-std::sin(a), std::cos(a), 0);
    for (int side = -1; side <= 1; side += 2) {
        POLYHEDRON* box = vt_test::MakeCube(1.0);
        for (int i = 0; i < box->vertexCount; ++i) {
            const DEVORU& c = box->vertices[i];
            box->vertices[i] = point + 1.5 * c.x * u + 0.05 * c.y * v + DEVORU(0, 0, 0.05 * c.z);
        }
        vt_test::AddPreparedArea(*link, point, u + 0.1 * side * v, box, point);
    }
    return link;
}

DF_BLOCK_SET* FinderBenchSet()
{
    std::mt19937 draw(23);
    std::uniform_real_distribution<double> at(-0.6, 0.6);
    std::vector<DEVORU> points;
    for (int i = 0; i < kFinderBenchLinks; ++i) {
        const double x = at(draw), y = at(draw), z = at(draw);
        points.emplace_back(x, y, z);
    }
    auto* set = new DF_BLOCK_SET;
    set->addRef();
    for (int b = 0; b < kFinderBenchBlocks; ++b) {
        auto* block = new DF_PHOTO_BLOCK;
        block->addRef();
        block->setName(("block " + std::to_string(b)).c_str());
        for (const DEVORU& p : points)
            block->links.add(FinderBenchLink(p, 45.0 * b));
        set->blocks.add(block);
    }
    return set;
}

// Counts the chains of each layer from the run's "Answer" lines.
class FinderBenchTerminal final : public TerminalView {
public:
    bool putChar(int c) override
    {
        if (c != '\n') {
            line += static_cast<char>(c);
            return true;
        }
        return addLine(line.c_str(), 0, 0);
    }
    bool addLine(const char* text, int, int) override
    {
        int layer = 0, chains = 0;
        if (std::sscanf(text, "Answer %i (%i):", &layer, &chains) == 2 && layer >= 0 && layer < 8)
            counts[layer] += chains;
        line.clear();
        return true;
    }
    void clear() override {}
    bool text(std::string& out) override
    {
        out.clear();
        return true;
    }
    double counts[8] = {};
    std::string line;
};

void BM_DefectFinderRunIntersect(benchmark::State& state)
{
    POLYHEDRON_ENTRY stone(vt_test::MakeCube(1.0));
    auto* parameters = new PROPERTY_SET;
    parameters->addRef();
    MakeDefectFinderParameters(parameters);
    const int one = 1;
    if (parameters->has(25))
        parameters->setValue(25, PROPERTY_INT, &one);
    else
        parameters->addInt(25, "Intersect", 1);
    const double offset = 10.0;
    parameters->setValue(31, PROPERTY_DOUBLE, &offset);
    FinderBenchTerminal terminal;
    TerminalView* previous = InstalledTerminalView();
    SetMainThreadForOutput();
    InstallTerminalView(&terminal);
    for (auto _ : state) {
        state.PauseTiming();
        DF_BLOCK_SET* set = FinderBenchSet();
        state.ResumeTiming();
        DEFECT_FINDER_TASK* task = MakeDefectFinderTask(set, &stone, parameters, nullptr, nullptr);
        while (task->step() != 1) {
        }
        delete task;
        state.PauseTiming();
        set->release();
        state.ResumeTiming();
    }
    InstallTerminalView(previous);
    parameters->release();
    for (int i = 0; i < 5; ++i)
        state.counters["layer" + std::to_string(i)] =
            benchmark::Counter(terminal.counts[i], benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_DefectFinderRunIntersect)->Unit(benchmark::kMillisecond)->Iterations(2);
