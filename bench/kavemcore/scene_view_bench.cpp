// The scene view's repaint of an 800 x 600 picture (zoom 0.5-4, photo
// cache on and off, 0-3 lenses, 1000 lines drawn, the visible box against
// the whole picture), and the photo resamplers into 640 x 480. The pair
// SceneResample_Ours/_Peer scales the same photo file to 640 x 480 by
// area averaging, each a fresh process timed by its CPU time: ours a
// program of the area resampling alone (kavem_area_resample), the peer
// ImageMagick's "convert -scale" (skipped when it is not installed).

#include "BenchInputs.h"

#include "Photo/ObjectDrag.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneObjects.h"
#include "mainlib/GrayImage.h"
#include "mainlib/SharedPicture.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/SceneViewWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void FillPattern(PHOTO_IMAGE& photo, int width, int height)
{
    photo.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.getPixels()[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>((x * 7 + y * 13) ^ (x >> 3));
}

// 1000 lines across the drawing canvas.
class LinesDrawer : public SCENE_DRAWER {
public:
    void draw(CANVAS& canvas, const CONFORM&, double, double, double c, double d) override
    {
        canvas.setColor(201, CANVAS_SET);
        for (int i = 0; i < 1000; ++i)
            canvas.line(static_cast<int>(c) - 400 + i % 800, static_cast<int>(d) - 300,
                        static_cast<int>(c) + 400 - i % 800, static_cast<int>(d) + 300);
    }
};

struct Scene {
    Scene(double zoom, bool cache, int lenses)
        : view(std::make_unique<SCENE_VIEW_WINDOW>(nullptr, 0, 0, 640, 480))
    {
        if (!cache)
            view->flags &= ~SCENE_VIEW_KEEP_CACHE;
        VIEW_TRANSFORM t;
        t.setPictureRect(0, 0, 800, 600);
        t.setCapture(0, 0, 800, 600, 4);
        t.setZoom(zoom);
        view->setViewTransform(t);
        FillPattern(view->photo, 800, 600);
        view->flags |= SCENE_VIEW_CACHE_STALE;
        view->addDrawer(&lines, true);
        for (int i = 0; i < lenses; ++i) {
            auto* lens = new SCENE_LENS(view.get(), 4);
            lens->softMagnify = 4.0;
            lens->setBox(-300 + 200 * i, -100, 150, 150);
            lens->rebuildPicture();
            view->addLayer(lens);
        }
    }
    ~Scene()
    {
        view->removeDrawer(&lines);
        while (!view->layers.empty())
            view->removeLayer(view->layers.back());
    }

    LinesDrawer lines;
    std::unique_ptr<SCENE_VIEW_WINDOW> view;
};

// Args: zoom in tenths, cache on (1) or off (0), lenses.
void SceneRepaintFull(benchmark::State& state)
{
    Scene scene(state.range(0) / 10.0, state.range(1) != 0, static_cast<int>(state.range(2)));
    for (auto _ : state)
        scene.view->repaint(0, 0, 799, 599);
}
BENCHMARK(SceneRepaintFull)
    ->ArgNames({"zoom10", "cache", "lenses"})
    ->Args({5, 1, 0})->Args({10, 1, 0})->Args({20, 1, 0})->Args({40, 1, 0})
    ->Args({5, 0, 0})->Args({10, 0, 0})->Args({20, 0, 0})->Args({40, 0, 0})
    ->Args({10, 1, 1})->Args({10, 1, 3})->Args({10, 0, 3})
    ->Unit(benchmark::kMillisecond);

// The visible box of a 640 x 480 control at zoom 2 against the whole.
void SceneRepaintVisibleBox(benchmark::State& state)
{
    Scene scene(2.0, true, 0);
    for (auto _ : state)
        scene.view->repaint(100, 100, 419, 339);
}
BENCHMARK(SceneRepaintVisibleBox)->Unit(benchmark::kMillisecond);

// Scale in tenths; into 640 x 480 from a source that the scale fills it with.
template <typename Show>
void TimeAreaShow(benchmark::State& state, Show show)
{
    const double s = state.range(0) / 10.0;
    PHOTO_IMAGE photo;
    FillPattern(photo, static_cast<int>(640 / s), static_cast<int>(480 / s));
    GRAY_IMAGE target(640, 480);
    IMAGE_CANVAS canvas(&target);
    for (auto _ : state)
        show(&canvas, &photo, photo.width / 2.0, photo.height / 2.0, s, GreyToPaletteMap());
}

void SceneResampleArea(benchmark::State& state)
{
    TimeAreaShow(state, ResampleAreaToCanvas);
}
BENCHMARK(SceneResampleArea)->ArgName("scale10")->Arg(3)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

void SceneMagnified(benchmark::State& state)
{
    TimeAreaShow(state, ShowImageMagnified);
}
BENCHMARK(SceneMagnified)->ArgName("scale10")->Arg(3)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

// The photo file of a scale: a PGM the scale brings to 640 x 480.
fs::path ResampleInput(int scale10)
{
    const double s = scale10 / 10.0;
    PHOTO_IMAGE photo;
    FillPattern(photo, static_cast<int>(640 / s), static_cast<int>(480 / s));
    const fs::path path = bench::Scratch("resample_" + std::to_string(scale10) + ".pgm");
    return bench::WritePgm(path.string(), photo.width, photo.height, photo.getPixels()) ? path : fs::path();
}

void TimeResample(benchmark::State& state, bool ours)
{
    if (!ours && !bench::Installed("convert")) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    const int scale10 = static_cast<int>(state.range(0));
    const fs::path input = ResampleInput(scale10);
    if (input.empty()) {
        state.SkipWithError("cannot write the photo");
        return;
    }
    const std::string command =
        ours ? std::string("'") + VT_AREA_RESAMPLER + "' " + std::to_string(scale10 / 10.0) + " '" + input.string() +
                   "' '" + input.string() + ".out.pgm' > /dev/null 2>&1"
             : "convert '" + input.string() + "' -scale 640x480! '" + input.string() + ".out.pgm' > /dev/null 2>&1";
    bench::TimeCommand(state, command, ours ? "the resampling process failed" : "convert failed");
    fs::remove(input);
    fs::remove(input.string() + ".out.pgm");
}

void SceneResample_Ours(benchmark::State& state)
{
    TimeResample(state, true);
}

void SceneResample_Peer(benchmark::State& state)
{
    TimeResample(state, false);
}
BENCHMARK(SceneResample_Ours)->ArgName("scale10")->Arg(3)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(SceneResample_Peer)->ArgName("scale10")->Arg(3)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
