#pragma once
// The outline overlay of a scene panel: while the scene's mouse-tool flag
// (value 58) is set it draws the outlines of the figures compared with the
// marking panel's model figures (visible and hidden edges apart) and the
// size of the current model figure as seen: "W-H-D: w x h x d". It has no
// row; it only draws. Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

class CANVAS;

enum : int { OUTLINE_OVERLAY_TYPE = 8448 };

// The marking panel's model holder as the overlay reads it: per slot the
// model figure and the figure compared with it (null: none).
struct OUTLINE_MODELS {
    OBJECT* model[3] = {nullptr, nullptr, nullptr};
    OBJECT* compared[3] = {nullptr, nullptr, nullptr};
};
// Fills the slots and answers true while the marking panel holds models;
// the marking area installs it (null: none, nothing is drawn).
typedef bool (*OUTLINE_MODEL_SOURCE)(OUTLINE_MODELS& out);
KAVEM_API void SetOutlineModelSource(OUTLINE_MODEL_SOURCE source);

class KAVEM_API OutlineOverlay : public PLAIN_SCENE_OBJECT, public SCENE_DRAWER {
public:
    int getType() const override;  // 8448
    int stateFlags() const override;  // 3
    // The overlay is its own drawer.
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;
    int needsRepaint() override;  // 0
    int order() override;         // 1
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
};

// The view placement composed with a figure's placement.
KAVEM_API CONFORM OutlinePlacement(const CONFORM& view, const BASIS& figure);
