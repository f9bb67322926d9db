#pragma once
// The scene rows of a light and of a photo contour. A light row opens the
// light's panel and lets the scene move the light. A contour row chooses
// the contour's colour, puts the scene back on the camera placement kept
// with the contour, and switches how contours are drawn.

#include "KavemApi.h"
#include "ui/scene/PainterDrawer.h"
#include "ui/scene/SceneControlRow.h"

#include <cstdint>

class CONTOUR;
class FINE_LIGHT;
class MENU;

enum : int {
    CONTOUR_SCENE_OBJECT_TYPE = 8452,
    LIGHT_SCENE_OBJECT_TYPE = 8453,
};

class KAVEM_API LightSceneObject : public SCENE_CONTROL {
public:
    int getType() const override;
    // The row; the panel button (click, or "Control panel" in its menu)
    // opens the light's panel.
    void createControls(OBJECT* host) override;
    // The light's placement; answers the current bit.
    bool getPlacement(BASIS& out) override;
    // The light moved by the change with change state 4; null: state 0.
    void applyPlacement(const BASIS* change) override;
    // previous, or a new drawer of the light and its rays.
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    // The shown light; null when it is none.
    FINE_LIGHT* light() const;
};

// The contour's options: 1 "Draw chop contour", 2 "BIT1", 4 "Draw thin
// point" (the painter's word).
class KAVEM_API CONTOUR_DRAWER : public PAINTER_DRAWER {
public:
    CONTOUR_DRAWER(CONTOUR* contour, SCENE_PANEL* scene);
    ~CONTOUR_DRAWER() override;
    int& options();
    void setColour(int index);
    int colour() const;

private:
    class SCENE_PICTURE;
    std::unique_ptr<SCENE_PICTURE> picture_;
};

class KAVEM_API ContourSceneObject : public SCENE_CONTROL {
public:
    int getType() const override;
    // The row; the panel button's click puts the scene on the contour's
    // camera placement ("Accuracy revert to contour basis"), its menu
    // chooses the colour, the colour box's menu the drawing modes.
    void createControls(OBJECT* host) override;
    // previous, or a new contour drawer (option 4) over the scene,
    // coloured.
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    void setCurrent(bool on) override;

    // The shown contour; null when it is none.
    CONTOUR* contour() const;
    // The palette index nearest to the contour's colour, or the owner's
    // choice (kind 8) while current, into the drawer.
    void updateDrawerColour();
    void fillColourMenu(MENU* menu);
    void fillDrawingMenu(MENU* menu);
    // The contour's colour from a palette index; redrawn.
    void setContourColour(int paletteIndex);
    // The scene's basis becomes the inverse of the contour's camera
    // placement: as the placement reads (mode applied) or, for the motor,
    // as stored; the scene refreshes. Nothing without scene, basis or
    // camera placement.
    void revertToContourBasis(bool motor);
    // A drawer option switched; the scene refreshes.
    void toggleDrawerOption(int bit);
};

// The contour's 24-bit colour (0x00RRGGBB), kept in its run-time bytes.
KAVEM_API uint32_t ContourColour(const CONTOUR* contour);
KAVEM_API void SetContourColour(CONTOUR* contour, uint32_t rgb);

// The drawing modes of contours: bits 9 ("Draw dust & fract") and 10
// ("Draw broken line") of SceneDrawFlags keep bits 13 and 14 of
// SceneDrawFlags2 off, bit 14 ("Add cont info uni") keeps 9, 10 and 13
// off; bit 23 of SceneDrawFlags ("Polished model") stands alone. which is
// 9, 10 or 23 of the first word, or 14 + 32 for the second word's bit 14.
KAVEM_API void SetDrawingModeOption(int which);
enum : int { DRAWING_MODE_CONTOUR_INFO = 14 + 32 };

KAVEM_API SCENE_OBJECT* NewLightSceneObject();
KAVEM_API SCENE_OBJECT* NewContourSceneObject();
KAVEM_API void RegisterContourSceneObject();
// Rows of lights (IsFineLight).
KAVEM_API void RegisterLightSceneObject();
