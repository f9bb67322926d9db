#pragma once
// Painters of a layer's two plane sections: segments on front facets
// solid, on back facets dotted (wire style), or the inside of the section
// seen refracted through the front facets (filled style); and the images
// of one polyhedron seen through the front sides of another. Main thread
// only.

#include "KavemApi.h"
#include "ui/painters/FigurePainter.h"

class OBJECT_LAYER;
class PLANE_SECTION;
class POLYHEDRON;

enum : int {
    SECTION_FILLED = 1,  // style: the inside seen through the stone
};

class KAVEM_API SECTION_PAINTER : public FIGURE_PAINTER {
public:
    // section: the layer's member holding the section, read at every draw.
    SECTION_PAINTER(OBJECT_LAYER* layer, PLANE_SECTION* const* section, int colour);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    // The section's tag; 0 without one.
    int changeFlags() override;

    OBJECT_LAYER* layer;  // not owned
    int colour;
    PLANE_SECTION* const* section;
    int style = 0;
};

class KAVEM_API LAYER_PAINTER : public FIGURE_PAINTER {
public:
    // No section painters when the layer reaches no figure.
    explicit LAYER_PAINTER(OBJECT_LAYER* layer);
    ~LAYER_PAINTER() override;
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;
    int drawPass() override;  // 2
    void setColours(int first, int second);
    // Both sections' styles.
    void setStyle(int style);

    std::unique_ptr<SECTION_PAINTER> first;
    std::unique_ptr<SECTION_PAINTER> second;
};

// The images of inner seen through the sides of stone facing the viewer
// (both in the model coordinates of basis), closed polygons in the current
// colour.
KAVEM_API void DrawImagesThroughSides(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox,
                                      double oy, const PICTURE_PROJECTION* projection, const POLYHEDRON& stone,
                                      const POLYHEDRON& inner);
