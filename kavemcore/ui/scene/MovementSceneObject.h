#pragma once
// The movement tool as a row of a scene panel: its buttons move the
// scene's selected objects (or its basis) by steps, each step applied as a
// placement change of that scene. The row shows MovementPlaceholder and
// nothing else. Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

class CONFORM;
class MOVEMENT_TOOL;
class STREAM;

enum : int { MOVEMENT_SCENE_OBJECT_TYPE = 8454 };

// Steps posted by any movement row but not yet applied in full; the
// movement tools read it to hold back their repeats.
KAVEM_API extern int MovementPendingCount;

class KAVEM_API MovementSceneObject : public SCENE_OBJECT {
public:
    // The tool from MakeMovementTool, its steps coming here.
    MovementSceneObject();
    ~MovementSceneObject() override;

    int getType() const override;
    // Record "SCM0": the tag, then the tool's own record.
    int getSize(STREAM& stream) override;
    // The 4-byte tag is taken unchecked.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // The tool's size, its controls made on the host panel, moved to
    // another (null: none), visited with their boxes from the row's
    // corner, or alone.
    void getRowSize(int* width, int* height) override;
    void createControls(OBJECT* host) override;
    void attachHost(OBJECT* host) override;
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override;
    void forEachControl(SCENE_STRIP_FN fn, void* user) override;

    // One step of the tool: posted to the main loop as the scene's
    // placement change (value 21) before the refresh and its reset (value
    // 22) after it, counted in MovementPendingCount meanwhile. Dropped
    // uncounted when the row is in no scene.
    void step(const CONFORM& change);

    MOVEMENT_TOOL* tool() const { return tool_; }

private:
    MOVEMENT_TOOL* tool_;
};

KAVEM_API SCENE_OBJECT* NewMovementSceneObject();
// 1 for MovementPlaceholder only.
KAVEM_API int IsMovementPlaceholder(const OBJECT* object);
// The factory of movement rows (8454).
KAVEM_API void RegisterMovementSceneObject();
