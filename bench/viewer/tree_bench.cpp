// Adding inclusions to a shown model tree: each new row's parent is found
// by a walk over the rows. Needs a display (skipped without one).

#include "viewer/gem/InclusionContainer.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/tree/TreeBar.h"

#include "BenchGui.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>

namespace {

// Times adding inclusions one by one to a tree model while a viewport shows it in a tree control.
// The window and control serve all iterations, but each iteration gets a new model and viewport,
// so it starts from the same few rows and not from those the last one added.
void BM_AddInclusionsToShownTree(benchmark::State& state)
{
    if (!StartBenchGui()) {
        state.SkipWithError("no display");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* control = new wxTreeCtrl(frame, TREE_CONTROL_ID, wxDefaultPosition, wxSize(300, 400),
                                   wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxTR_HIDE_ROOT);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<TreeModel>();
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
        tree->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        TreeViewport viewport(control);
        viewport.AttachModel(tree.get());
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            tree->AddInclusionFromContainer(new C3DInclusionContainer());
        state.PauseTiming();
        // The viewport outlives the model here, so it must let go of it before the reset destroys
        // it. Both steps stay off the clock.
        viewport.AttachModel(nullptr);
        tree.reset();
        state.ResumeTiming();
    }
    // Reports a rate per inclusion, so the runs of 500 and 5000 show how the cost of one grows
    // with the tree.
    state.SetItemsProcessed(state.iterations() * count);
    frame->Destroy();
}

}  // namespace

BENCHMARK(BM_AddInclusionsToShownTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
