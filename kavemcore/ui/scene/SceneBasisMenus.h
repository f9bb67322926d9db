#pragma once
// The scene menus about the scene basis and the photo: the basis-reset
// menu (resets and their options), the "Basis" menu (fixed turns and
// resets) and the photo menu (turns, parallax, a new light, combinations
// with the current scene's photo, copies from it, the dashed frame). The
// argument of each fill is the scene (a SCENE_PANEL); every command runs
// later on the main loop and does nothing once the scene is gone.
//
// Main thread only.

#include "KavemApi.h"

class MENU;
class SCENE_PANEL;

// The engine's current object as a scene panel, or null.
KAVEM_API SCENE_PANEL* CurrentScene();

// "Reset scene basis using holder (green)", "Reset scene basis per photo
// (dark green)" and the submenus "Reset basis options" (value 52) and
// "Photo basis options" (value 53).
KAVEM_API void FillBasisResetMenu(MENU* menu, void* scene);
// The turns about z ("Axis") and y ("Cramp"), "Reset to motors", "Reset
// to photo" (only when the scene's photo carries a placement) and
// "Reset".
KAVEM_API void FillBasisMenu(MENU* menu, void* scene);
// "Rotate" (the "Basis" menu), "Reset", the parallax switch when the scene
// answers value 1, "Light", the combinations with the current scene and,
// when that is another scene, the copies from it, then "Set dashed frame
// to center".
KAVEM_API void FillPhotoMenu(MENU* menu, void* scene);

// The turns of the "Cramp +35 deg 10'" and "Cramp -35 deg 10'" items, in degrees.
inline constexpr double SCENE_CRAMP_DEGREES = 35.264385;
