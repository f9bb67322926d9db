/*
 * Turns each step of the movement tool into a short-lived placement change of the scene holding
 * the row. The tool calls back into the row, the row posts a PENDING_STEP to the main loop, and
 * the loop's two calls set the change before the refresh and reset it afterwards. The pending
 * count rises with the post and falls at the end of the second call. Size, record and control
 * requests go straight on to the tool.
 */
#include "ui/scene/MovementSceneObject.h"

#include "Photo/MovementTool.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/toolkit/Panel.h"

#include <utility>

int MovementPendingCount = 0;

namespace {

constexpr char kMovementRowTag[4] = {'S', 'C', 'M', '0'};

// One posted step: the scene (a reference, so a closed scene is no
// target) and its own copy of the change.
struct PENDING_STEP {
    PENDING_STEP(SCENE_PANEL* scene, const CONFORM& change) : scene(scene), change(BASIS(change, 0)) {}
    OBJECT_REF scene;
    FULL_BASIS change;
};

void SetScenePlacement(PENDING_STEP* step, int id)
{
    // A scene closed since the post gives null here, so nothing is set. The scene receives the
    // address of a pointer, and that pointer leads to the step's own copy of the change.
    if (auto* scene = dynamic_cast<SCENE_PANEL*>(step->scene.get())) {
        CONFORM* change = &step->change.placement;
        scene->setValue(id, PROPERTY_POINTER, &change);
    }
}

void ChangeBeforeRefresh(void* data)
{
    SetScenePlacement(static_cast<PENDING_STEP*>(data), SCENE_VALUE_PLACEMENT_CHANGE);
}

// Last user of the step, so it frees it; ChangeBeforeRefresh must leave it alive. The count drops
// even when the scene has gone, or the tools would go on holding back their repeats.
void ResetAfterRefresh(void* data)
{
    auto* step = static_cast<PENDING_STEP*>(data);
    SetScenePlacement(step, SCENE_VALUE_PLACEMENT_RESET);
    delete step;
    --MovementPendingCount;
}

void OnStep(const CONFORM& change, void* row)
{
    static_cast<MovementSceneObject*>(row)->step(change);
}

void PlaceToolControl(Control* control, const Gr_box& box, void* data)
{
    auto* visit = static_cast<std::pair<SCENE_STRIP_RECT_FN, void*>*>(data);
    visit->first(control, box, visit->second);
}

void VisitToolControl(Control* control, void* data)
{
    auto* visit = static_cast<std::pair<SCENE_STRIP_FN, void*>*>(data);
    visit->first(control, visit->second);
}

}  // namespace

MovementSceneObject::MovementSceneObject() : tool_(MakeMovementTool())
{
    tool_->setCallback(&OnStep, this, &MovementPendingCount);
}

MovementSceneObject::~MovementSceneObject()
{
    tool_->release();
}

int MovementSceneObject::getType() const
{
    return MOVEMENT_SCENE_OBJECT_TYPE;
}

int MovementSceneObject::getSize(STREAM&)
{
    // The 4 is the tag that write puts first; both must change together.
    return tool_->recordSize() + 4;
}

void MovementSceneObject::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    tool_->read(stream);
}

void MovementSceneObject::write(STREAM& stream)
{
    stream.write(kMovementRowTag, 4);
    tool_->write(stream);
}

void MovementSceneObject::awake()
{
    tool_->hook();
}

void MovementSceneObject::getRowSize(int* width, int* height)
{
    tool_->getSize(width, height);
}

void MovementSceneObject::createControls(OBJECT* host)
{
    tool_->create(dynamic_cast<EDIT_PANEL*>(host));
}

void MovementSceneObject::attachHost(OBJECT* host)
{
    tool_->attach(dynamic_cast<EDIT_PANEL*>(host));
}

void MovementSceneObject::forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user)
{
    if (!fn)
        return;
    // The pair lives on this stack frame, so the tool has to make its callbacks before layout
    // returns.
    std::pair<SCENE_STRIP_RECT_FN, void*> visit{fn, user};
    tool_->layout(&PlaceToolControl, stripLeft, stripTop, &visit);
}

void MovementSceneObject::forEachControl(SCENE_STRIP_FN fn, void* user)
{
    if (!fn)
        return;
    std::pair<SCENE_STRIP_FN, void*> visit{fn, user};
    tool_->forEachControl(&VisitToolControl, &visit);
}

void MovementSceneObject::step(const CONFORM& change)
{
    SCENE_PANEL* scene = getScene();
    if (!scene)
        return;
    // Counted only once a scene is known, because the matching decrement runs only for a posted
    // step.
    ++MovementPendingCount;
    PostCallEx(&ChangeBeforeRefresh, &ResetAfterRefresh, new PENDING_STEP(scene, change), 0);
}

SCENE_OBJECT* NewMovementSceneObject()
{
    return new MovementSceneObject;
}

int IsMovementPlaceholder(const OBJECT* object)
{
    return object == &MovementPlaceholder ? 1 : 0;
}

void RegisterMovementSceneObject()
{
    RegisterSceneObjectFactory(&NewMovementSceneObject, MOVEMENT_SCENE_OBJECT_TYPE, &IsMovementPlaceholder);
}
