#pragma once
// Drawing the model over a photo: how a model point lands on the view (a
// similarity, the 2D views' projection at 256 pixels a unit, the photo's
// pixel aspect and lens, the zoom and the image's place in the view), and
// the outline, refracted-outline and refracted-inclusion routines.

#include "devoru/Devoru.h"
#include "viewer/scene/Scene2DDraw.h"

class C3DInclusionContainer;
class IPhotoItem;
class IPolygonArray;
class POLYHEDRON;
class wxGraphicsContext;

// Model point to view pixel: v = view(p); (256 v.y, -256 v.z) (the first
// coordinate is dropped, as in the 2D views); with a photo item, the
// vertical coordinate over its pixel aspect and the point through its lens
// model; then times the zoom plus the offset.
struct PhotoMapping {
    SIMILARITY view;
    const IPhotoItem* item = nullptr;
    double zoom = 1.0;
    double offsetX = 0;
    double offsetY = 0;
    ScenePointF Map(const DEVORU& p) const;
    // The view direction in model coordinates (the view's first axis back
    // through the similarity), normalised.
    DEVORU ViewDirection() const;
};

// A one-pixel line in the colour on the device context (every pixel the
// context lets through).
void DrawPixelLine(SceneDC& dc, int x0, int y0, int x1, int y1, SceneColour colour);

// Every side whose normal makes a non-negative product with the view
// direction, as a closed line through its vertex loop.
void DrawPolyhedronOutline(SceneDC& dc, const POLYHEDRON& polyhedron, const PhotoMapping& mapping,
                           const DEVORU& viewDirection, SceneColour colour);

// Every polygon of the array as a closed polyline, points rounded to the
// nearest pixel. A null array draws nothing.
void DrawPolygonOutlines(SceneDC& dc, IPolygonArray* polygons, const PhotoMapping& mapping, SceneColour colour);

// The inner polyhedron seen through the front sides of the outer one
// (kind picks the colour: -1, 0, 1, any other): first dark through every
// front side, then its inside-out copy through the front sides of area at
// least 1. Nothing when the outer polyhedron has no sides.
void DrawRefractedOutlines(SceneDC& dc, const POLYHEDRON* inner, const PhotoMapping& mapping, const POLYHEDRON* outer,
                           const DEVORU& viewDirection, int kind, double refractiveIndex);
// The outline colour of a kind and the dark pen's (each channel x 0.625).
SceneColour RefractedOutlineColour(int kind);
SceneColour DarkOutlineColour(SceneColour colour);

// The fill colour of an inclusion seen through side `side` of the diamond,
// shaded by the light leaving through it; false when no light leaves
// (nothing to draw).
bool RefractedInclusionColour(int kind, int type, const DEVORU& viewDirection, const DEVORU& sideNormal,
                              double refractiveIndex, SceneColour* colour);

// The inclusion (a 3D container with a polyhedron) refracted through side
// `side` of the diamond (with `throughOneSide`, through side 3 of the
// box made on that side) filled at alpha 50 in its colour. Answers the
// number of polygons filled.
int FillRefractedInclusion(wxGraphicsContext* target, const C3DInclusionContainer* inclusion,
                           const PhotoMapping& mapping, const POLYHEDRON* diamond, int side,
                           const DEVORU& viewDirection, int type, int kind, double refractiveIndex,
                           bool throughOneSide);
