#pragma once
// A scene drawer over one figure painter: each draw hands the painter a
// canvas painter with the view's projection values.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

#include <memory>

class CANVAS;
class FIGURE_PAINTER;

// Draws the painter onto the canvas under the view placement with the
// projection values (a, b, c, d) as its kx, ky, ox, oy.
KAVEM_API void DrawFigurePainter(FIGURE_PAINTER& painter, CANVAS& canvas, const CONFORM& view, double a, double b,
                                 double c, double d);

class KAVEM_API PAINTER_DRAWER : public SCENE_DRAWER {
public:
    explicit PAINTER_DRAWER(FIGURE_PAINTER* painter);
    ~PAINTER_DRAWER() override;
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;

    std::unique_ptr<FIGURE_PAINTER> painter;
};
