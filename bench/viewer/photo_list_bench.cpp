// The thumbnail view over 500 photos of 320 x 240 in 5 sets, in a view of
// 330 x 800: a first paint (the layout made, every visible thumbnail
// stretched) against a repaint scrolled by one line, 160 pixels (most
// thumbnails reused).
// Needs a display (skipped without one).

#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include "BenchGui.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>

namespace {

CPhotoItem* Photo(int seed)
{
    CPhotoItem* photo = CreatePhotoItem();
    photo->CreateRgb24(320, 240);
    photo->Lock();
    unsigned char* bits = photo->GetBits();
    for (size_t i = 0; i < size_t(320) * 3 * 240; ++i)
        bits[i] = static_cast<unsigned char>(i * 7 + seed);
    photo->Unlock();
    return photo;
}

struct Fixture {
    Fixture()
    {
        document = new CVitrelDoc(&workspace);
        CVitrelModel* model = document->GetModel();
        for (int s = 0; s < 5; ++s) {
            CPhotoCollection* set = s == 0 ? model->GetPhotoCollection(0) : CreatePhotoCollection();
            for (int i = 0; i < 100; ++i)
                set->Add(Photo(s * 100 + i));
            if (s > 0)
                model->AddPhotoCollection(set);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "photos", wxDefaultPosition, wxSize(400, 900));
        view = new CPhotoListView(frame, [this]() -> IVitrelModel* { return document->GetModel(); });
        view->SetClientSize(330, 800);
        frame->Show();
        view->UpdateScrollSizes();
    }
    ~Fixture()
    {
        frame->Destroy();
        delete document;
    }
    WorkSpace workspace;
    CVitrelDoc* document = nullptr;
    wxFrame* frame = nullptr;
    CPhotoListView* view = nullptr;
};

Fixture* Shared()
{
    static std::unique_ptr<Fixture> fixture;
    if (!fixture && StartBenchGui())
        fixture = std::make_unique<Fixture>();
    return fixture.get();
}

void BM_PhotoListFirstPaint(benchmark::State& state)
{
    Fixture* f = Shared();
    if (!f) {
        state.SkipWithError("no display");
        return;
    }
    int width = 330;
    for (auto _ : state) {
        // Another width: the layout and its thumbnails are made again.
        width = width == 330 ? 331 : 330;
        f->view->SetClientSize(width, 800);
        f->view->Scroll(0, 0);
        benchmark::DoNotOptimize(f->view->RenderVisible());
    }
}
BENCHMARK(BM_PhotoListFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PhotoListScrolledRepaint(benchmark::State& state)
{
    Fixture* f = Shared();
    if (!f) {
        state.SkipWithError("no display");
        return;
    }
    f->view->Scroll(0, 0);
    f->view->RenderVisible();
    int y = 0;
    for (auto _ : state) {
        y = y == 0 ? 1 : 0;  // one line: a fifth of the view
        f->view->Scroll(0, y);
        benchmark::DoNotOptimize(f->view->RenderVisible());
    }
}
BENCHMARK(BM_PhotoListScrolledRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
