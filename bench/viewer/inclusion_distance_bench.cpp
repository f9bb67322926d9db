// Inclusion distances: measuring a solution of 10 diamonds against an
// inclusion of 10,000 points through the engine's distance call, and
// selecting a solution measured before (kept: no engine call).

#include "RichProject.h"

#include "api/ExportedFunctions.h"
#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "document/GroupDefect.h"
#include "viewer/gem/InclusionDistance.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// Times selecting a solution in the distance model, once with its results dropped before each
// selection and once with them kept. Both benchmarks share one Fixture, whose tree is filled by
// handing it a model-created message, and each makes its own distance model over that tree. The
// second routes the engine's distance call through a counter to prove that its timed loop measures
// nothing.
MARKING* Solution(int number, int diamonds)
{
    auto* marking = new MARKING;
    marking->setNumber(number);
    marking->setName(number == 1 ? "ten" : "one");
    for (int i = 0; i < diamonds; ++i)
        marking->addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
    return marking;
}

// A tree of one model: solutions of 10 and 1 diamonds, one inclusion of
// 10,000 points spread through the stone.
struct Fixture {
    Fixture()
    {
        rich_project::RegisterTypes();
        Kavem::KavemModel* model = Kavem::KavemModel::make();
        auto* panel = static_cast<Kavem::KavemModelImp*>(model)->panel();
        panel->addSolutionRow(Solution(1, 10));
        panel->addSolutionRow(Solution(2, 1));
        GROUP_DEFECT defect;
        // A 100 x 100 grid from -1 to 0.98 in x and y, with z cycling through seven levels from
        // -0.3 to 0.3. Point 205 has remainder 5, row 2 and level 2, so it lies at (-0.9, -0.96,
        // -0.1).
        for (int i = 0; i < 10000; ++i)
            defect.addPoint(DEVORU((i % 100) * 0.02 - 1, (i / 100) * 0.02 - 1, (i % 7) * 0.1 - 0.3));
        auto* inclusion = new Kavem::InclusionImp(&defect, nullptr);
        inclusion->setStoredName("Cloud");
        static_cast<Kavem::KavemModelImp*>(model)->adoptInclusion(inclusion);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
        tree.ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        // Keeps one pointer per item even if the list names an item twice, so that the indexes 0
        // and 1 used below mean two different solutions.
        for (SolutionTreeItem* s : tree.GetTopItem()->GetSolutionItems(0))
            if (std::find(solutions.begin(), solutions.end(), s) == solutions.end())
                solutions.push_back(s);
        // More children first: the benchmarks rely on index 0 being the solution of ten diamonds.
        std::sort(solutions.begin(), solutions.end(),
                  [](SolutionTreeItem* a, SolutionTreeItem* b) { return a->GetChildren().size() > b->GetChildren().size(); });
    }
    TreeModel tree;
    std::vector<SolutionTreeItem*> solutions;  // ten diamonds first
};

Fixture& Shared()
{
    // Built at the first call, which both benchmarks make ahead of their timed loops, and kept
    // until the program ends.
    static Fixture fixture;
    return fixture;
}

void BM_RebuildTenDiamondsTenThousandPoints(benchmark::State& state)
{
    Fixture& f = Shared();
    CInclusionDistanceModel model;
    for (auto _ : state) {
        model.SetTreeModel(nullptr);  // drops every kept result
        model.SetTreeModel(&f.tree);
        model.Select(f.solutions[0], f.tree.GetTopItem()->GetInclusions(), false);
        benchmark::DoNotOptimize(model.GetWorkObject());
    }
    // One item is one diamond against one point, 100,000 per iteration.
    state.SetItemsProcessed(state.iterations() * 10 * 10000);
}
BENCHMARK(BM_RebuildTenDiamondsTenThousandPoints)->Unit(benchmark::kMillisecond);

void BM_SelectMeasuredSolutionAgain(benchmark::State& state)
{
    Fixture& f = Shared();
    CInclusionDistanceModel model;
    std::atomic<int> calls{0};
    // Counts each call, then passes it on to the engine unchanged, so the results stay real.
    model.SetDistanceCounter([&](double* size, double* d, Kavem::Diamond* diamond, const DEVORU* p, int n) {
        ++calls;
        return Kavem::CountDistance(size, d, diamond, p, n);
    });
    model.SetTreeModel(&f.tree);
    TreeItem* node = f.tree.GetTopItem()->GetInclusions();
    // Both solutions are measured here, untimed; the count taken next is the mark that the loop
    // must not move.
    model.Select(f.solutions[0], node, false);
    model.Select(f.solutions[1], node, false);
    const int measured = calls;
    // Taking turns makes each selection a change of solution; one iteration is two selections.
    for (auto _ : state) {
        model.Select(f.solutions[0], node, false);
        model.Select(f.solutions[1], node, false);
    }
    if (calls != measured)
        state.SkipWithError("a kept solution was measured again");
}
BENCHMARK(BM_SelectMeasuredSolutionAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
