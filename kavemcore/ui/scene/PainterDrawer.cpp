/*
 * Draws a figure painter onto a canvas, giving the projection values both to the canvas painter
 * and to the draw call.
 */
#include "ui/scene/PainterDrawer.h"

#include "devoru/Devoru.h"
#include "ui/painters/FigurePainter.h"

void DrawFigurePainter(FIGURE_PAINTER& painter, CANVAS& canvas, const CONFORM& view, double a, double b, double c,
                       double d)
{
    BASIS placement;
    static_cast<CONFORM&>(placement) = view;
    CANVAS_VIEW_PAINTER out(canvas);
    out.a = a;
    out.b = b;
    out.c = c;
    out.d = d;
    painter.draw(out, placement, a, b, c, d, nullptr);
}

PAINTER_DRAWER::PAINTER_DRAWER(FIGURE_PAINTER* painter) : painter(painter) {}

// Defined here because destroying the owned painter needs its full type, which the header only
// declares.
PAINTER_DRAWER::~PAINTER_DRAWER() = default;

void PAINTER_DRAWER::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    if (painter)
        DrawFigurePainter(*painter, canvas, view, a, b, c, d);
}
