#pragma once
// Figure painters: what draws itself in a figure or scene view, the
// projection of view points to screen pixels, and the line, polygon and
// marker primitives the painters share. They draw through the scene view
// painter (Photo/SceneObjects.h): lines, second (dotted) lines, pixels and
// spans. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

class BONE_SPLIT_TABLE;
class SCENE_VIEW_PAINTER;
class FIGURE_VIEW;
class PLACED_POLYHEDRON;
class PhotoTransformRef;

// The projection a scene view hands its painters (x is the depth axis).
struct KAVEM_API PICTURE_PROJECTION {
    uint32_t flags = 0;  // bit 0 central projection, bit 1 picture distortion
    double eye = 0;      // depth of the eye
    double cy = 0, cz = 0;
    double focal = 1;
    PhotoTransformRef* distortion = nullptr;  // not owned
    double dox = 0, doy = 0, dsx = 1, dsy = 1;
};

// Canvas point of a view point: (y kx + ox, -z ky + oy) after the central
// projection and distortion, each clamped to [-1e9, 1e9].
KAVEM_API void ProjectToScreen(double* outX, double* outY, const DEVORU& point, double kx, double ky, double ox,
                               double oy, const PICTURE_PROJECTION* projection);
// Segments of 100 pixels and more are split at their 3-D midpoint so that
// they follow the projection; dotted draws one pixel in four.
KAVEM_API void DrawScreenSegment(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                                 const PICTURE_PROJECTION* projection, int dotted, const double* pa, const double* pb,
                                 const DEVORU& a, const DEVORU& b);
KAVEM_API void DrawSegment3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                             const PICTURE_PROJECTION* projection, int dotted, const DEVORU& a, const DEVORU& b);
// Nothing for n < 2.
KAVEM_API void DrawPolyline3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                              const PICTURE_PROJECTION* projection, int dotted, const DEVORU* points, int n);
KAVEM_API void FillPolygon3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                             const PICTURE_PROJECTION* projection, const DEVORU* points, int n);
// Scan-line spans in the current colour; xy holds n (x, y) pairs. Only the
// part in the painter's drawing area (when it knows its size) or within
// 10000 pixels of the origin is filled.
KAVEM_API void FillPolygon2D(SCENE_VIEW_PAINTER& out, int n, const double* xy);
// Kind 1 one pixel, kind 2 a cross of five, other kinds a 5 x 5 ring.
KAVEM_API void DrawMarker(SCENE_VIEW_PAINTER& out, int x, int y, int kind);
// plot(data, x, y) for each point of the digital line from (x1, y1) towards
// (x2, y2) that lies in the box (inclusive corners, xmin <= xmax, ymin <=
// ymax), in the order of the walk. The major axis (x on equal extents)
// steps one point at a time; the minor coordinate rounds half down at an
// exact midpoint, except that an entry through the major bound rounds it
// half up.
KAVEM_API void StepClippedLine(int x1, int y1, int x2, int y2, int xmin, int ymin, int xmax, int ymax,
                               void (*plot)(void* data, int x, int y), void* data);
// viewBasis after figureBasis, flags | 1.
KAVEM_API BASIS ComposePlacement(const BASIS& viewBasis, const BASIS& figureBasis);

// Everything drawn in a figure or scene view; the view keeps its painters
// in a ring.
class KAVEM_API FIGURE_PAINTER {
public:
    FIGURE_PAINTER() = default;
    FIGURE_PAINTER(const FIGURE_PAINTER&) = delete;
    FIGURE_PAINTER& operator=(const FIGURE_PAINTER&) = delete;

    // 0: not handled.
    virtual int mousePress();
    virtual void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
                      const PICTURE_PROJECTION* projection) = 0;
    // The change bits of what is drawn.
    virtual int changeFlags() = 0;
    virtual ~FIGURE_PAINTER();
    // Lower passes are drawn first; 0 here.
    virtual int drawPass();

    FIGURE_VIEW* view = nullptr;  // owning view, null while in none
    FIGURE_PAINTER* next = this;
    FIGURE_PAINTER* previous = this;
};

// Links the painter last into the view's ring (leaving its old view
// first); unlinking makes it a ring of its own with no view.
KAVEM_API void AddFigurePainter(FIGURE_VIEW* view, FIGURE_PAINTER* painter);
KAVEM_API void RemoveFigurePainter(FIGURE_PAINTER* painter);
// Draws the view's painters in three passes: drawPass below 1, 1, above 1.
KAVEM_API void DrawFigurePainters(const FIGURE_VIEW& view, SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx,
                                  double ky, double ox, double oy, const PICTURE_PROJECTION* projection);

// The light directions (view coordinates) and weights of light set n;
// n outside 1..4 means 1.
struct FIGURE_LIGHT {
    double weight;
    DEVORU direction;
};
KAVEM_API const std::vector<FIGURE_LIGHT>& GetLightSet(int n);

// Draws a placed polyhedron: a wire frame with dotted hidden bones, the
// sides with their own colours filled (fillFlags bit 0), or shaded sides
// (mode: bits 0-3 trace depth L, bits 4-7 light set S). Holds references;
// the polyhedron outlives the painter.
class KAVEM_API POLYHEDRON_PAINTER : public FIGURE_PAINTER {
public:
    POLYHEDRON_PAINTER(PLACED_POLYHEDRON* placed, int colour);
    ~POLYHEDRON_PAINTER() override;

    // Starts a mouse drag: 1 when one runs already, else 2.
    int mousePress() override;
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;

    void setMode(int word) { mode = word; }
    // Splits the bones where they cross the inner figure (null: none).
    void setInnerFigure(PLACED_POLYHEDRON* figure);
    // The light set the mode's S selects (0 when not shaded).
    int lightSet() const;
    // facing[i] = 2, 1 or 0 as n_i . v is > 0, = 0 or < 0.
    void updateFacing(const DEVORU& v);
    // 4 both sides front, 2 one, 1 none; a missing side is not front.
    void updateBoneClasses();
    void drawOnce(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox, double oy,
                  const PICTURE_PROJECTION* projection);

    std::vector<uint16_t> facing;
    std::vector<uint16_t> boneClass;
    std::vector<uint16_t> boneColour;
    PLACED_POLYHEDRON* placed;           // not owned
    PLACED_POLYHEDRON* inner = nullptr;  // not owned
    int overrideColour = 0;
    int fillFlags = 0;
    int mode = 0;
    // Stereo drawing (red, then green) instead of the display option.
    int stereo = -1;  // -1: the engine's anaglyph option

private:
    // The traced wire view (no light set) or the shaded one.
    void drawTraced(SCENE_VIEW_PAINTER& out, const BASIS& basis, const DEVORU& v, double kx, double ky, double ox,
                    double oy, const PICTURE_PROJECTION* projection);
    // The inner figure's images seen through the front sides, dotted.
    void drawInnerImages(SCENE_VIEW_PAINTER& out, const BASIS& basis, const DEVORU& v, double kx, double ky, double ox,
                         double oy, const PICTURE_PROJECTION* projection);
    void resize();
    // The pieces of the bones of the class, inside the inner figure in 228.
    void drawBones(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox, double oy,
                   const PICTURE_PROJECTION* projection, bool hidden);
    void setCanvasColour(SCENE_VIEW_PAINTER& out, int colour);
    int lastColour_ = -1;
    std::unique_ptr<BONE_SPLIT_TABLE> bonePieces_;
};

// 1 when some side of the placed polyhedron has a colour of its own.
KAVEM_API int HasOwnSideColours(const PLACED_POLYHEDRON* placed);
