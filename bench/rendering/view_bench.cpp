// The generic view's pictures of the test brilliant at 800 x 600 off screen:
// the full CPU picture (supersampled, pair A) and the picture drawn while
// the stone is dragged (pair D), which must stay interactive.
#include "Brilliant.h"

#include "gemrender/RenderBody.h"
#include "gemrender/Polyhedron.h"
#include "rendering/view/GenericHDRRenderingView.h"
#include "rendering/view/RenderingDoc.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Draws the test brilliant through the generic view without a window, once as the full CPU picture
// and once as the picture shown during a drag. Stage owns the document and the view and does the
// loading; each benchmark checks for a display first, then checks that the stage is ready, then
// draws in a loop. View turns Invalidate into a no-op, so the pictures come from the benchmarks'
// own calls.
class View : public rendering::CGenericHDRRenderingView {
public:
    using CGenericHDRRenderingView::CGenericHDRRenderingView;
    void Invalidate(bool) override {}
};

struct Stage {
    Stage()
    {
        doc = new rendering::CRenderingDoc(nullptr);
        // This reference is given back by Release in the destructor.
        doc->AddRef();
        view = std::make_unique<View>(doc, nullptr, nullptr, false);
        std::string error;
        std::unique_ptr<gemrender::POLYHEDRON> stone = gemrender::test::BrilliantPolyhedron(error);
        const CONFORM tilted(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0, 0, 0), 1);
        view->SetViewSize(800, 600);
        // The order matters: the stone is tested before it is dereferenced, and the context is
        // created only once the model has loaded.
        ready = stone && view->LoadModel(*stone, tilted) && view->CreateGLContext();
    }
    ~Stage()
    {
        // The view was built on doc, so it must go before the document is released.
        view.reset();
        doc->Release();
    }
    rendering::CRenderingDoc* doc = nullptr;
    std::unique_ptr<View> view;
    bool ready = false;
};

bool display(benchmark::State& state)
{
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("no X display");
    return false;
}

void BM_FullCpuPicture(benchmark::State& state)
{
    if (!display(state))
        return;
    Stage stage;
    if (!stage.ready) {
        state.SkipWithError("the brilliant could not be loaded");
        return;
    }
    stage.doc->ApplyTraceSettings(0);
    rendering::Picture picture;
    for (auto _ : state) {
        // Marks the scene as changed in each pass, so that the loop measures drawing and not the
        // reuse of an earlier picture.
        stage.view->MarkChanged(rendering::CRenderingView::kSceneChanged);
        benchmark::DoNotOptimize(stage.view->RenderSupersampled(800, 600, picture));
    }
}
BENCHMARK(BM_FullCpuPicture)->Unit(benchmark::kMillisecond);

void BM_DragPicture(benchmark::State& state)
{
    if (!display(state))
        return;
    Stage stage;
    if (!stage.ready || !stage.view->MakeGLCurrent()) {
        state.SkipWithError("no context for the brilliant");
        return;
    }
    stage.view->SetDragging(true);
    double angle = 0;
    for (auto _ : state) {
        // Every drag step turns the stone, so the picture is traced anew.
        angle += 0.01;
        // The spin is set from the running total, not added to the last one: after 100 steps the
        // stone stands at 1 radian.
        stage.doc->renderBody->placement.spin = SPIN(DEVORU(0, 1, 0), angle);
        stage.view->MarkChanged(rendering::CRenderingView::kSceneChanged);
        stage.view->DrawScene();
        // Waits for the queued GL work, so that it counts towards this step.
        glFinish();
    }
}
BENCHMARK(BM_DragPicture)->Unit(benchmark::kMillisecond);

}  // namespace
