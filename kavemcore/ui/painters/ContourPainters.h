#pragma once
// The smaller figure painters: the raw pixels of a photo contour, a contour
// with its profile marks, zone and angle labels, the z axis of a
// placement, a light with its rays coloured by wavelength, and the chips
// of a pile (the defect finder's area marks). Main thread only.

#include "KavemApi.h"
#include "ui/painters/FigurePainter.h"

#include <cstdint>

class CONTOUR;
class FINE_LIGHT;
class OBJECT;
class PILE;

// The display option words the contour painter reads (a contour row's
// "Contour display" menu switches them).
enum : uint32_t {
    CONTOUR_PROFILE_MARKS = 1u << 9,  // A: segment and run colours
    CONTOUR_ANGLE_LABELS = 1u << 10,  // A: corner polyline with angles
    CONTOUR_DUST_MARKS = 1u << 23,    // A: values of the dust mask, else spikes
    CONTOUR_OPEN_OUTLINE = 1u << 31,  // A: the dust mask of an open stretch
    CONTOUR_ZONE_WIDTHS = 1u << 13,   // B: zone colours, width labels
    CONTOUR_ZONE_HEIGHTS = 1u << 14,  // B: zone colours, height labels
};
struct CONTOUR_DISPLAY_OPTIONS {
    uint32_t a = 0, b = 0;
};
KAVEM_API CONTOUR_DISPLAY_OPTIONS& ContourDisplayOptions();

// A picture a contour belongs to: its placement and resolution id.
class KAVEM_API CONTOUR_PICTURE {
public:
    virtual ~CONTOUR_PICTURE();
    // Null: none.
    virtual const BASIS* placement() = 0;
    // 0: none.
    virtual int resolution() = 0;
};

// Each contour pixel as a cell of kx / (view picture width) pixels.
class KAVEM_API CONTOUR_PIXELS_PAINTER : public FIGURE_PAINTER {
public:
    CONTOUR_PIXELS_PAINTER(CONTOUR* contour, int colour);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;  // 1

    CONTOUR* contour;  // not owned
    int colour;
};

enum : int {
    CONTOUR_PAINT_STORED = 1,  // the stored pixel pairs, else the refined points
    CONTOUR_PAINT_SKIP_MARKED = 2,
    CONTOUR_PAINT_PIXELS = 4,  // one pixel per point
};

class KAVEM_API CONTOUR_PAINTER : public FIGURE_PAINTER {
public:
    CONTOUR_PAINTER(CONTOUR* contour, int colour);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;  // 0

    CONTOUR* contour;  // not owned
    int paintFlags = CONTOUR_PAINT_PIXELS;
    int colour;
    CONTOUR_PICTURE* picture = nullptr;  // not owned
};

// The scene's axis object (index 0 or 1), named "Axis": the first shows
// the station's placement z axis, the second its picture axis.
KAVEM_API OBJECT* SceneAxisObject(int index);

// The placement's z axis, or the station's picture axis.
class KAVEM_API PLACEMENT_AXIS_PAINTER : public FIGURE_PAINTER {
public:
    explicit PLACEMENT_AXIS_PAINTER(const BASIS* placement);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;

    const BASIS* placement;  // not owned
};

class KAVEM_API LIGHT_PAINTER : public FIGURE_PAINTER {
public:
    explicit LIGHT_PAINTER(FINE_LIGHT* light);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;

    FINE_LIGHT* light;  // not owned
};

// The chips of a pile drawn on one window: main point, edges and points.
class KAVEM_API AREA_MARKS_PAINTER : public FIGURE_PAINTER {
public:
    AREA_MARKS_PAINTER(PILE* pile, OBJECT* window);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    int changeFlags() override;  // the pile's mode word
    void setHighlight(int on) { highlight = on; }

    PILE* pile;      // not owned
    OBJECT* window;  // the chips' window, not owned
    int highlight = 0;
};

// Palette index of a spectral colour (wavelength in metres).
KAVEM_API int WavelengthColour(double wavelength, double intensity);
// Canvas point of a placed light point, with the figure views' viewing
// distance (9).
KAVEM_API void ProjectLightPoint(int16_t* out, const DEVORU& p, double kx, double ky, double ox, double oy);
// The canvas segment of a ray piece, cut at 100 model units and 1000
// pixels; the ends saturate at the 16-bit range. Answers 1.
KAVEM_API int ClipRaySegment(int16_t* a, int16_t* b, const DEVORU& start, DEVORU end, double kx, double ky, double ox,
                             double oy);

class VIEW_OBJECT;
// Draws a scene view object other than a figure view by its painter: a
// layer's sections in its two colours, a group defect's points (refracted
// at its view's index), a contour in its camera's placement, a light with
// its rays, the station's axis, and the chips of a pile drawn on window
// (highlighted by the view's mark). False for other kinds.
KAVEM_API bool DrawSceneViewObject(VIEW_OBJECT& view, SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx,
                                   double ky, double ox, double oy, OBJECT* window);
