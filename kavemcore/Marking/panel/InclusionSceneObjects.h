#pragma once
// Scene objects of 3D inclusions and of the sandwich preview: drawing into
// a scene view, the pick test, moving the inclusion, and the inclusion's
// row menu, clarity menu, commands and pointer handlers. Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

#include <memory>
#include <string>

class BITMAP_CONTROL;
class INCLUSION_3D;
class IInclusion;
class MENU;
class OBJECT;
class POLYHEDRON;

enum : int {
    INCLUSION_SCENE_OBJECT_TYPE = 8460,
    SANDWICH_PREVIEW_SCENE_OBJECT_TYPE = 8464,
};

class KAVEM_API InclusionSceneObject : public SCENE_OBJECT {
public:
    int getType() const override;
    bool getPlacement(BASIS& out) override;
    void applyPlacement(const BASIS* transform) override;
    void drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale) override;
    int drawState() const override;
    // The row's panel button (context menu: FillInclusionMenu; click:
    // ShowClarityMenu) and the pointer handlers.
    void attachRow(DesktopWindow* window, int x, int y) override;
    ~InclusionSceneObject() override;

    INCLUSION_3D* inclusion() const;
    std::unique_ptr<BITMAP_CONTROL> panelButton;
};

class KAVEM_API SandwichPreviewSceneObject : public SCENE_OBJECT {
public:
    int getType() const override;
    void drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale) override;
    // Tells the callback (kind 2 set, 4 clear, then 5) instead of
    // selecting itself.
    void select(bool on) override;
};

// Registers both factories (start-up).
KAVEM_API void RegisterInclusionSceneObjects();

// One node under placement P: groups by their children, spheres as a
// circle (radius r > 0.5) or a point, polyhedra edge by edge (solid when a
// side faces the viewer, else the second style).
KAVEM_API void DrawGeometryNode(SCENE_VIEW_PAINTER& view, const BASIS& placement, double radiusScale,
                                IInclusion* node);
// The polyhedron's bones under the placement: solid where a side faces
// the viewer (or both are seen edge-on), else in the second style.
KAVEM_API void DrawPolyhedronEdges(SCENE_VIEW_PAINTER& view, const BASIS& placement, const POLYHEDRON& p);
// Two polylines from the top point down both sides to the bottom point.
KAVEM_API void DrawCircle(SCENE_VIEW_PAINTER& view, double cx, double cy, double r);
KAVEM_API void DrawSandwichPreview(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale,
                                   const OBJECT& preview);
// Whether the pick ray passes through the inclusion's geometry.
KAVEM_API bool InclusionHitTest(const INCLUSION_3D& inclusion, const SCENE_PICK& pick);
// Grows the box by the polyhedron's vertices.
KAVEM_API void ExtendBox(DEVORU& lo, DEVORU& hi, const POLYHEDRON& polyhedron);

// The row menu of an inclusion's scene object (argument: the scene object).
KAVEM_API void FillInclusionMenu(MENU* menu, void* sceneObject);
// The clarity menu at the panel button; nothing without an inclusion.
KAVEM_API void ShowClarityMenu(SCENE_OBJECT* sceneObject);
// Opens the sandwich panel for the object when it is a 3D inclusion.
KAVEM_API void MakeSandwichCommand(OBJECT* object);
KAVEM_API void ConvertToPointInclusion(SCENE_OBJECT* sceneObject);
KAVEM_API void ConvertToConvexInclusion(SCENE_OBJECT* sceneObject);
// The "modelObject", "model3Object" or "simpleObject" of the marking
// panel; null without a panel or figure.
KAVEM_API OBJECT* CurrentRoughModel();

// Pointer handlers of the inclusion's scene object.
KAVEM_API int OnInclusionPress(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags);
KAVEM_API int OnInclusionRelease(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags);
KAVEM_API int OnInclusionDoubleClick(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick,
                                     int flags);
KAVEM_API int OnInclusionPick(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags);

// What a double click on an inclusion offers its view: reference counted
// from 1; a view that takes it keeps its own reference (addRef).
class KAVEM_API InclusionInteraction {
public:
    InclusionInteraction(INCLUSION_3D* inclusion, SCENE_VIEW_HOST* view);
    InclusionInteraction(const InclusionInteraction&) = delete;
    InclusionInteraction& operator=(const InclusionInteraction&) = delete;

    void addRef() { ++count_; }
    void release();
    // The inclusion's name, "noname" without one.
    const char* text() const { return text_.c_str(); }
    // Stores 3 (first negative) or second in bits 0-1 of the state word;
    // answers the previous word.
    int setState(int first, int second);
    int state() const { return state_; }
    // The popup filler: the menu, then the view told 56/8 and 23/5.
    static void fillPopup(MENU* menu, void* interaction);

    OBJECT_REF inclusion;
    SCENE_VIEW_HOST* view;

private:
    ~InclusionInteraction() = default;
    std::string text_;
    int state_ = 3;
    int count_ = 1;
};
