/*
 * Draws comparison outlines and a line of size text straight onto the scene's canvas. Each draw
 * first reads the scene's tool flag, then asks the installed source for the current models, so
 * nothing about them is kept between calls. Both drawing helpers use OutlinePlacement to get the
 * view's axes in the figure's frame and measure the unmapped polyhedron against them. PlacedFigure
 * and ShownVisible decide beforehand what may be drawn.
 */
#include "Photo/OutlineOverlay.h"

#include "Device/ComparisonColour.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kMouseToolValue = 58;
constexpr int kVisibleRectValue = 63;

OUTLINE_MODEL_SOURCE gModelSource = nullptr;
// The test reads the pointer when it is called, so it also sees a source installed after start-up.
const HookEntry kHookOutlineModelSource("OutlineModelSource", [] { return gModelSource != nullptr; });

// A non-null result guarantees both placed and its polyhedron, which the drawing helpers
// dereference without a check.
const FIGURE_ENTRY* PlacedFigure(const OBJECT* object)
{
    const auto* figure = IsFigure(object) ? static_cast<const FIGURE_ENTRY*>(object) : nullptr;
    return figure && figure->placed && figure->placed->polyhedron ? figure : nullptr;
}

// Whether the scene shows the figure visibly.
bool ShownVisible(SCENE_PANEL* scene, OBJECT* figure)
{
    // The handle is owned here and deleted on return; no handle counts as not visible.
    std::unique_ptr<SCENE_HANDLE> handle(scene->findSceneObjects(figure, 0));
    return handle && handle->isVisible();
}

void DrawOutline(CANVAS& canvas, const CONFORM& view, const FIGURE_ENTRY& figure, double a, double b, double c,
                 double d)
{
    const POLYHEDRON& p = *figure.placed->polyhedron;
    const CONFORM g = OutlinePlacement(view, figure.placed->placement);
    DEVORU x, y, z;
    g.spin.getAxes(x, y, z);
    CANVAS_VIEW_PAINTER out(canvas);
    out.a = a;
    out.b = b;
    out.c = c;
    out.d = d;
    // Edge-on sides count as facing here (>= 0), and a side index beyond sideCount does not. One
    // facing side makes a bone visible.
    const auto faces = [&](int side) { return side < p.sideCount && (p.sides[side].plane.normal | x) >= 0; };
    for (int i = 0; i < p.boneCount; ++i) {
        const POLY_BONE& bone = p.bones[i];
        if (bone.first >= p.vertexCount || bone.second >= p.vertexCount)
            continue;
        double x0, y0, x1, y1;
        out.project(g, p.vertices[bone.first], &x0, &y0);
        out.project(g, p.vertices[bone.second], &x1, &y1);
        if (faces(bone.firstSide) || faces(bone.secondSide))
            out.line(x0, y0, x1, y1);
        else
            out.secondLine(x0, y0, x1, y1);
    }
}

void DrawSizeText(CANVAS& canvas, SCENE_PANEL* scene, const CONFORM& view, const FIGURE_ENTRY& figure)
{
    const POLYHEDRON& p = *figure.placed->polyhedron;
    // This box stands in when the scene gives no visible rectangle; the text then starts at (10,
    // 545).
    Gr_box box{0, 0, 767, 575};
    Gr_box* visible = nullptr;
    if (scene->getValue(kVisibleRectValue, PROPERTY_POINTER, &visible) == 0 && visible)
        box = *visible;
    const CONFORM g = OutlinePlacement(view, figure.placed->placement);
    DEVORU axes[3];
    g.spin.getAxes(axes[0], axes[1], axes[2]);
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        // Starting from the first vertex requires at least one, which draw checks before the call.
        low[k] = high[k] = axes[k] | p.vertices[0];
        for (int i = 1; i < p.vertexCount; ++i) {
            const double v = axes[k] | p.vertices[i];
            low[k] = std::min(low[k], v);
            high[k] = std::max(high[k], v);
        }
    }
    // Only the figure's own scale is applied, so zooming the view leaves the numbers alone. Width
    // is taken along y, height along z and depth along x: y from -2 to 3 at scale 1.2 prints a
    // width of 6.000.
    const double s = figure.placed->placement.scale;
    char text[160];
    std::snprintf(text, sizeof text, "W-H-D: %.3f x %.3f x %.3f", (high[1] - low[1]) * s, (high[2] - low[2]) * s,
                  (high[0] - low[0]) * s);
    canvas.text(box.left + 10, box.bottom - 30, text, nullptr, figure.placed->defaultColour);
}

}  // namespace

void SetOutlineModelSource(OUTLINE_MODEL_SOURCE source)
{
    gModelSource = source;
}

// The figure's placement acts first, then the view's, so the view also turns and scales the
// figure's shift. Without rotation, a view of scale 2 and shift (0, 10, 0) over a figure of scale
// 3 and shift (0, 1, 0) gives scale 6 and shift (0, 12, 0).
CONFORM OutlinePlacement(const CONFORM& view, const BASIS& figure)
{
    const SPIN product = view.spin * figure.spin;
    SPIN s;
    s.setComponents(product.w, product.x, product.y, product.z);
    return CONFORM(s, view.shift + view.scale * view.spin(figure.shift), view.scale * figure.scale);
}

int OutlineOverlay::getType() const
{
    return OUTLINE_OVERLAY_TYPE;
}

int OutlineOverlay::stateFlags() const
{
    return 3;
}

SCENE_DRAWER* OutlineOverlay::drawer(SCENE_DRAWER*)
{
    return this;
}

int OutlineOverlay::needsRepaint()
{
    return 0;
}

int OutlineOverlay::order()
{
    return 1;
}

void OutlineOverlay::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    SCENE_PANEL* scene = getScene();
    int tool = 0;
    if (!scene || scene->getValue(kMouseToolValue, PROPERTY_INT, &tool) != 0 || tool == 0)
        return;
    OUTLINE_MODELS models;
    if (!gModelSource || !gModelSource(models))
        return;
    for (int i = 0; i < 3; ++i) {
        OBJECT* w = models.model[i];
        // A model already in an earlier slot is skipped: with A, A, B slots 0 and 2 are tried,
        // even if slot 0 drew nothing.
        if (!w || std::find(models.model, models.model + i, w) != models.model + i)
            continue;
        const FIGURE_ENTRY* compared = PlacedFigure(models.compared[i]);
        // The visibility asked for is that of the model, not of the figure compared with it.
        if (!compared || models.compared[i] == w || !ShownVisible(scene, w))
            continue;
        canvas.setColor(ComparisonColourIndex(), CANVAS_SET);
        DrawOutline(canvas, view, *compared, a, b, c, d);
    }
    // The last filled slot wins: A, B, null gives B. If that one is hidden, no text appears; the
    // earlier slots are not tried instead.
    OBJECT* q = models.model[2] ? models.model[2] : models.model[1] ? models.model[1] : models.model[0];
    const FIGURE_ENTRY* figure = PlacedFigure(q);
    if (figure && figure->placed->polyhedron->vertexCount > 0 && ShownVisible(scene, q))
        DrawSizeText(canvas, scene, view, *figure);
}
