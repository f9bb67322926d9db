#pragma once
// The scene row of a defect maker's object (DF_OBJECT): a left press picks
// the photo area under the pointer, the panel button's menu collects
// (area, photo) pairs into the defect and recomputes it, and the row's
// drawer shows the areas, the recorded defect areas, the defect's body and
// the maker's cursor over the camera picture. The current area and photo
// live in the maker's object, so every scene showing it shares them.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "ui/scene/SceneControlRow.h"

#include <cstdint>

class CANVAS;
class DF_AREA;
class DF_DEFECT;
class DF_OBJECT;
class DF_PHOTO;
class MENU;
struct SCENE_MOUSE_POINT;

enum : int { DEFECT_FINDER_SCENE_OBJECT_TYPE = 8455 };

// The row's options, one bit each.
enum : uint32_t {
    DF_SCENE_SELF_AREAS = 1,    // "Self areas": the current photo's areas
    DF_SCENE_CURRENT_AREA = 2,  // the current area (a recorded one picked)
    DF_SCENE_REDRAW = 4,        // set for one refresh pass
    DF_SCENE_RECORDING = 8,     // "Recording photo": recorded areas of this camera position
    DF_SCENE_SHOW_DEFECT = 16,  // "Show defect": the computed body
    DF_SCENE_SHOW_CURSOR = 32,  // "Show cursor": the maker's cursor cross
};

class KAVEM_API DefectFinderSceneObject : public SCENE_CONTROL, public SCENE_DRAWER {
public:
    int getType() const override;
    // The row; the panel button opens the maker's "Defect" panel and
    // offers the defect menu, the colour box the drawing options; a left
    // press picks an area.
    void createControls(OBJECT* host) override;
    // The row's own drawer: it is the object.
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    // Null: nothing of the object is deleted.
    SCENE_DRAWER* dropDrawer(SCENE_DRAWER* drawer) override;

    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    void drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                    double centreX, double centreY, const DRAW_SCALE* scale) override;
    // 4 while option 4 or the maker object's redraw mark is set.
    int needsRepaint() override;
    int order() override;  // 0

    // The shown maker object; null when it is none.
    DF_OBJECT* finder() const;
    // The left press at a picture position (photo pixels); always taken.
    int pickArea(int x, int y);
    // The defect menu of the panel button, built as it opens.
    void fillDefectMenu(MENU* menu);
    void fillOptionsMenu(MENU* menu);
    // The menu actions.
    void addCurrentArea();
    void removeCurrentArea();
    void makePairCurrent(int index);
    void toggleOption(uint32_t bit);
    // "Refresh defect": one step of the defect's recomputation per main
    // loop turn under the busy cursor, ended when the row goes;
    // "Not found main model\n" without a main model.
    void refreshDefect();

    uint32_t options = DF_SCENE_SHOW_DEFECT;
};

// The first index whose photo and area are the pair; -1 when none is.
KAVEM_API int FindDefectPair(const DF_PHOTO* photo, const DF_AREA* area, const DF_DEFECT* defect);
// Sets option 4 of the row for exactly one refresh pass.
KAVEM_API void RequestSceneObjectRedraw(DefectFinderSceneObject* row);
// Draws the area's boxes (photo pixels of the photo's resolution) onto the
// canvas under the view placement about the drawing centre: a box
// narrower than a screen pixel as one point. A photo whose camera has
// scale 0 draws nothing.
KAVEM_API void DrawPhotoArea(CANVAS& canvas, const CONFORM& view, const DF_AREA& area, const DF_PHOTO* photo,
                             int sceneResolution, double centreX, double centreY);
// Whether the photo's camera composed with the scene placement is the
// identity within 1e-6 (the photo was taken from the present position).
KAVEM_API bool TakenFromPlacement(const CONFORM& scene, const DF_PHOTO& photo);

KAVEM_API SCENE_OBJECT* NewDefectFinderSceneObject();
// The factory of maker objects' rows (8455), tried before all others.
KAVEM_API void RegisterDefectFinderSceneObject();
