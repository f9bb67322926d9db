#pragma once
// The 3-D scene of a scene window: a ring of view objects, a second ring
// of extra view objects (lenses), and the update flags word that the
// refresh reads. The view objects are what the window control's rows add
// for the objects they show; drawing them is the painters' business.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>

class FIGURE_PAINTER;
class OBJECT;
class SCENE_3D;

enum VIEW_OBJECT_KIND : int {
    VIEW_FIGURE = 1,
    VIEW_RAY_TRACE,
    VIEW_AXIS,
    VIEW_GROUP_DEFECT,
    VIEW_LAYER,
    VIEW_CONTOUR,
    VIEW_LENS,
    VIEW_LIGHT,
    VIEW_PROGRAM,
};

class KAVEM_API VIEW_OBJECT {
public:
    VIEW_OBJECT(VIEW_OBJECT_KIND kind, OBJECT* object);
    VIEW_OBJECT(const VIEW_OBJECT&) = delete;
    VIEW_OBJECT& operator=(const VIEW_OBJECT&) = delete;
    // Leaves its scene's ring.
    virtual ~VIEW_OBJECT();

    VIEW_OBJECT_KIND kind;
    OBJECT* object;  // what it shows; not owned
    SCENE_3D* scene = nullptr;
    VIEW_OBJECT* next = nullptr;
    VIEW_OBJECT* previous = nullptr;
    bool extra = false;  // in the extra ring
    int colour = 0;
    int colourOverride = 0;  // 0: none
};

// Over a figure's geometry; the display mode and the pair geometry (the
// first figure of a figure pair, null for none) are the row's.
class KAVEM_API FIGURE_VIEW : public VIEW_OBJECT {
public:
    FIGURE_VIEW(OBJECT* figure, int colour);
    void setDisplayMode(int mode) { displayMode = mode & 0xFFF; }
    void setPairGeometry(OBJECT* figure) { pair = figure; }

    int displayMode = 0;
    OBJECT* pair = nullptr;  // not owned
    // The size of the view's picture in pixels; 0 while unknown.
    int pictureWidth = 0, pictureHeight = 0;
    // Head of the ring of painters that draw the view (ui/painters/FigurePainter.h
    // links, unlinks and draws them); not owned.
    FIGURE_PAINTER* painters = nullptr;
};

class KAVEM_API RAY_TRACE_VIEW : public VIEW_OBJECT {
public:
    RAY_TRACE_VIEW(OBJECT* figure, double refraction, int reflections, int colour);
    double refraction;
    int reflections;  // 0-2
};

// The group-defect view has a refraction index; the layer view two
// colours (colour, colour2); the program view a mark flag.
class KAVEM_API SHADED_VIEW : public VIEW_OBJECT {
public:
    SHADED_VIEW(VIEW_OBJECT_KIND kind, OBJECT* object, int colour);
    double refraction = 1.0;
    int colour2 = 0;
    int mark = 0;
};

class KAVEM_API SCENE_3D {
public:
    SCENE_3D() = default;
    SCENE_3D(const SCENE_3D&) = delete;
    SCENE_3D& operator=(const SCENE_3D&) = delete;
    // The view objects stay, without a scene.
    ~SCENE_3D();

    // Inserts before the head of its ring (the extra ring for extra ones)
    // and sets the view's scene; a view in another scene leaves it first.
    void add(VIEW_OBJECT* view);
    // Unlinks it; a removed head moves on. Nothing for a view of another
    // scene.
    void remove(VIEW_OBJECT* view);
    // The views of a ring, from the head.
    int count(bool extra) const;
    VIEW_OBJECT* head(bool extra) const { return extra ? extraHead : viewHead; }

    uint32_t updateFlags = 0;

private:
    VIEW_OBJECT* viewHead = nullptr;
    VIEW_OBJECT* extraHead = nullptr;
};
