// The polyhedron painter on a 1024 x 1024 picture: a prism of 2,000 sides
// drawn as a wire frame, filled and shaded; and the polygon fill of
// polygons 1,000 rows high; the contour painter over a contour of 4,000
// points with marks and angle labels, and the inclusion images painter on
// a stone of 2,000 sides with 50 defect points.

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "Photo/SceneObjects.h"
#include "mainlib/GrayImage.h"
#include "document/Contour.h"
#include "document/GroupDefect.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FigurePainter.h"
#include "ui/painters/InclusionPainters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A prism over a regular polygon of n corners: n + 2 sides.
POLYHEDRON* FigureBenchPrism(int n)
{
    // Each side is a ring of corner numbers that repeats its first to close, and 0xFFFF ends the
    // list, since the constructor gets no length. For n = 4 the rings are 3 2 1 0 3, then 4 5 6 7
    // 4, then walls such as 0 1 5 4 0. The bottom runs backwards so that all rings wind alike seen
    // from outside. Corner numbers reach 2n - 1, which must stay below 0xFFFF, so n may be 32767
    // at most.
    std::vector<uint16_t> loops;
    for (int i = n - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(n - 1));
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(n + i));
    loops.push_back(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int v : {i, j, n + j, n + i, i})
            loops.push_back(static_cast<uint16_t>(v));
    }
    loops.push_back(0xFFFF);
    auto* p = new POLYHEDRON(loops.data());
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p->vertices[i] = DEVORU(std::cos(a), std::sin(a), -0.7);
        p->vertices[n + i] = DEVORU(std::cos(a), std::sin(a), 0.7);
    }
    // Needs the corner positions, so it comes after they are filled in.
    p->computeSidePlanes();
    return p;
}

// The prism's 1998 walls and two caps make the 2000 sides.
struct FigureBenchScene {
    FigureBenchScene()
            : image(1024, 1024), canvas(&image), out(canvas), prism(FigureBenchPrism(1998)),
              placed(prism.get(), BASIS()), painter(&placed, 0)
    {
        std::memset(image.data, 0, image.size);
        placed.defaultColour = 200;
        view.spin.setAxisAngle(DEVORU(0.2, 1, 0.4), 0.6);
    }
    // Members are initialised in this order and later ones take earlier ones: canvas the image,
    // out the canvas, placed the prism, painter placed. Reordering them would hand out objects not
    // yet built.
    GRAY_IMAGE image;
    IMAGE_CANVAS canvas;
    CANVAS_VIEW_PAINTER out;
    std::unique_ptr<POLYHEDRON> prism;
    PLACED_POLYHEDRON placed;
    POLYHEDRON_PAINTER painter;
    BASIS view;
};

void BM_PolyhedronPainterWire(benchmark::State& state)
{
    FigureBenchScene s;
    for (auto _ : state)
        s.painter.draw(s.out, s.view, 400, 400, 512, 512, nullptr);
}
BENCHMARK(BM_PolyhedronPainterWire);

void BM_PolyhedronPainterFilled(benchmark::State& state)
{
    FigureBenchScene s;
    // Colours cycle through 16 to 215, so neighbouring walls differ.
    for (int i = 0; i < s.placed.sideCount(); ++i)
        s.placed.setSideColour(i, 16 + i % 200);
    s.painter.fillFlags = 1;
    for (auto _ : state)
        s.painter.draw(s.out, s.view, 400, 400, 512, 512, nullptr);
}
BENCHMARK(BM_PolyhedronPainterFilled);

void BM_PolyhedronPainterShaded(benchmark::State& state)
{
    FigureBenchScene s;
    s.painter.setMode(0x41);  // one pass, light set 4
    for (auto _ : state)
        s.painter.draw(s.out, s.view, 400, 400, 512, 512, nullptr);
}
BENCHMARK(BM_PolyhedronPainterShaded);

void BM_FillPolygon2D(benchmark::State& state)
{
    GRAY_IMAGE image(1024, 1024);
    IMAGE_CANVAS canvas(&image);
    CANVAS_VIEW_PAINTER out(canvas);
    std::vector<double> xy;
    // Coordinates are interleaved as x, y and span 12 to 1012, so the whole polygon lies inside
    // the picture.
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * M_PI * i / 64;
        xy.push_back(512 + 500 * std::cos(a));
        xy.push_back(512 + 500 * std::sin(a));
    }
    for (auto _ : state)
        FillPolygon2D(out, 64, xy.data());
}
BENCHMARK(BM_FillPolygon2D);

void BM_ContourPainterMarksAndAngles(benchmark::State& state)
{
    FigureBenchScene scene;
    CONTOUR contour;
    for (int i = 0; i < 4000; ++i) {
        const double a = 2 * M_PI * i / 4000;
        contour.points.push_back(
            {static_cast<int16_t>(256 + 200 * std::cos(a)), static_cast<int16_t>(256 + 200 * std::sin(a))});
        // Marks switch between 210 and 219 every 200 points, giving 20 stretches around the
        // contour.
        contour.marks.push_back(static_cast<uint8_t>(i % 400 < 200 ? 210 : 219));
    }
    for (int j = 0; j < 40; ++j) {
        const double a = 2 * M_PI * j / 40;
        // The 40 labels sit 9 degrees apart, each holding its own position angle, 0 to 351.
        contour.angleList.push_back({256 + 200 * std::cos(a), 256 + 200 * std::sin(a), 9.0 * j});
    }
    // The options outlive this benchmark, so they are put back after the loop; otherwise later
    // ones in the process would run with the flags set here.
    const CONTOUR_DISPLAY_OPTIONS saved = ContourDisplayOptions();
    // Colours from the marks and the angle labels, without re-marking: the
    // contour has no photo, so the profile marking refuses at once.
    ContourDisplayOptions().a = (1u << 9) | (1u << 10);
    CONTOUR_PAINTER painter(&contour, 200);
    painter.paintFlags = CONTOUR_PAINT_STORED;
    for (auto _ : state)
        painter.draw(scene.out, BASIS(), 2, 2, 512, 512, nullptr);
    ContourDisplayOptions() = saved;
}
BENCHMARK(BM_ContourPainterMarksAndAngles);

void BM_InclusionImagesPainter(benchmark::State& state)
{
    FigureBenchScene scene;
    FIGURE_ENTRY stone;
    stone.placed = new PLACED_POLYHEDRON(scene.prism.get(), BASIS());
    auto* defect = new GROUP_DEFECT(&stone);
    // The points wind around the axis at radius 0.3 with z from -0.5 to 0.48, inside the prism,
    // whose caps lie at -0.7 and 0.7.
    for (int i = 0; i < 50; ++i)
        defect->addPoint(DEVORU(0.3 * std::cos(i * 0.7), 0.3 * std::sin(i * 0.7), -0.5 + 0.02 * i));
    INCLUSION_IMAGES_PAINTER painter(&stone);
    painter.setOptics(2.417);
    for (auto _ : state)
        painter.draw(scene.out, scene.view, 300, 300, 512, 512, nullptr);
    // The defect was made with the stone's address, so it goes while the stone is still whole. The
    // placed pointer is cleared after its delete so that the entry is not left with a dangling
    // one; the prism itself belongs to the scene.
    delete defect;
    delete stone.placed;
    stone.placed = nullptr;
}
BENCHMARK(BM_InclusionImagesPainter);

}  // namespace
