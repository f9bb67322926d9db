#include "ui/scene/LayerSceneObject.h"

#include "Device/ManualTools.h"
#include "Device/MarkingPanelView.h"
#include "Device/StationState.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/figures/LayerPanel.h"
#include "ui/figures/LayerTools.h"
#include "ui/figures/StateUpdates.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/painters/LayerPainters.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <string>

namespace {

constexpr int kHolderChanged = 7953;

OBJECT_LAYER* AsLayer(OBJECT* object)
{
    return IsLayer(object) ? static_cast<OBJECT_LAYER*>(object) : nullptr;
}

LayerSceneObject* AsRow(void* sceneObject)
{
    return dynamic_cast<LayerSceneObject*>(static_cast<OBJECT*>(sceneObject));
}

OBJECT_LAYER* RefLayer(void* data)
{
    return AsLayer(static_cast<OBJECT_REF*>(data)->get());
}

void PostForLayer(DEFERRED_ROUTINE routine, OBJECT* layer)
{
    if (IsLayer(layer))
        PostCall(routine, nullptr, new OBJECT_REF(layer));
}

// The menu commands run later on the layer, or the row, still there.
template <const char* const* Text>
void RunCommand(void* data)
{
    RunLayerMenuCommand(RefLayer(data), *Text);
}

const char* const kRevert = "Revert";
const char* const kLarge = "Make large piece";
const char* const kSmall = "Make small piece";
const char* const kTwo = "Cutting for 2 pieces";
const char* const kOne = "Cutting for 1 piece";
const char* const kSlab = "Cutting layer";

template <const char* const* Text>
void PostCommand(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostForLayer(&RunCommand<Text>, row->shown);
}

void OpenPanelNow(void* data)
{
    if (OBJECT_LAYER* layer = RefLayer(data))
        OpenLayerPanel(layer);
}

void OpenPanel(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostForLayer(&OpenPanelNow, row->shown);
}

void CopyToHolderNow(void* data)
{
    CopyLayerPlaneToHolder(RefLayer(data));
}

void SetOnHolderNow(void* data)
{
    SetLayerOnHolderPlane(RefLayer(data));
}

void CopyToHolder(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostForLayer(&CopyToHolderNow, row->shown);
}

void SetOnHolder(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostForLayer(&SetOnHolderNow, row->shown);
}

LayerSceneObject* RefRow(void* data)
{
    return dynamic_cast<LayerSceneObject*>(static_cast<OBJECT_REF*>(data)->get());
}

// The row's commands that need its scene run later on the row still there.
template <void (*Command)(LayerSceneObject*)>
void RunForRow(void* data)
{
    if (LayerSceneObject* row = RefRow(data))
        Command(row);
}

template <void (*Command)(LayerSceneObject*)>
void PostForRow(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostCall(&RunForRow<Command>, nullptr, new OBJECT_REF(row));
}

void StartTuning(LayerSceneObject* row)
{
    StartLayerTuning(row);
}

int IsChangeNotifier(const OBJECT* object)
{
    return object && object->getType() == CHANGE_NOTIFIER_TYPE ? 1 : 0;
}

int IsCameraPosition(const OBJECT* object)
{
    return object && object->getType() == FULL_BASIS_TYPE ? 1 : 0;
}

bool Finite(const PLANE& plane)
{
    return std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) && std::isfinite(plane.normal.z) &&
           std::isfinite(plane.d);
}

// A copy of the layer moved by a world change; null when its planes come
// out not finite.
std::unique_ptr<OBJECT_LAYER> MovedCopy(OBJECT_LAYER& layer, const BASIS& change)
{
    std::unique_ptr<OBJECT_LAYER> copy(layer.clone());
    copy->transform(change);
    if (!Finite(copy->plane1) || !Finite(copy->plane2))
        return nullptr;
    return copy;
}

template <bool On>
void SetRefractionNow(void* data)
{
    LayerSceneObject* row = RefRow(data);
    if (!row)
        return;
    if (On)
        row->layerFlags |= LAYER_SCENE_REFRACTION;
    else
        row->layerFlags &= ~LAYER_SCENE_REFRACTION;
    row->updateDrawer(row->drawer);
    row->notifyOwner(nullptr, SCENE_OWNER_STATE);
}

template <bool On>
void PostRefraction(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostCall(&SetRefractionNow<On>, nullptr, new OBJECT_REF(row));
}

// The placement carried over to world planes: normal turned, offset
// scale * d - (turned normal | shift).
PLANE WorldPlane(const OBJECT_LAYER& layer, const PLANE& plane)
{
    OBJECT* figure = FindOwnerFigure(&layer);
    if (!IsFigure(figure))
        return plane;
    BASIS placement;
    static_cast<const FIGURE_ENTRY*>(figure)->getBasis(placement);
    const DEVORU n = placement.spin(plane.normal);
    return PLANE(n, plane.d * placement.scale - (n | placement.shift));
}

}  // namespace

// ---- Drawer --------------------------------------------------------------------------------

LAYER_DRAWER::LAYER_DRAWER(OBJECT_LAYER* layer) : painter(new LAYER_PAINTER(layer)) {}

LAYER_DRAWER::~LAYER_DRAWER() = default;

void LAYER_DRAWER::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    BASIS placement;
    static_cast<CONFORM&>(placement) = view;
    CANVAS_VIEW_PAINTER out(canvas);
    out.a = a;
    out.b = b;
    out.c = c;
    out.d = d;
    painter->draw(out, placement, a, b, c, d, nullptr);
}

int LAYER_DRAWER::order()
{
    return 2;
}

void LAYER_DRAWER::setColours(int first, int second)
{
    colour1 = first;
    colour2 = second;
    painter->setColours(first, second);
}

void LAYER_DRAWER::setRefraction(bool on)
{
    for (SECTION_PAINTER* part : {painter->first.get(), painter->second.get()})
        if (part)
            part->style = on ? (part->style | SECTION_FILLED) : (part->style & ~SECTION_FILLED);
}

// ---- Scene object ----------------------------------------------------------------------------

int LayerSceneObject::getType() const
{
    return LAYER_SCENE_OBJECT_TYPE;
}

void LayerSceneObject::createControls(OBJECT* host)
{
    if (OBJECT_LAYER* shownLayer = layer())
        colour = static_cast<uint32_t>(PaletteColor(shownLayer->colour1));
    SCENE_CONTROL::createControls(host);
    if (panelButton) {
        panelButton->setClickCallback([](void* row) { return OpenPanel(row), 0; }, this);
        panelButton->setContextMenu(&FillLayerMenu);
    }
    if (activeToggle)
        activeToggle->setContextMenu(&FillRefractionMenu);
}

OBJECT_LAYER* LayerSceneObject::layer() const
{
    return AsLayer(shown);
}

bool LayerSceneObject::getPlacement(BASIS& out)
{
    out = BASIS();
    return isCurrent() != 0;
}

void LayerSceneObject::applyPlacement(const BASIS* change)
{
    OBJECT_LAYER* target = layer();
    if (!target)
        return;
    if (!change) {
        target->setSectionState(0);
        return;
    }
    SCENE_PANEL* scene = getScene();
    int mode = 0;
    if (!scene || scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &mode) != 0 || mode != 1) {
        const std::unique_ptr<OBJECT_LAYER> moved = MovedCopy(*target, *change);
        if (!moved)
            return;
        SetLayerPositionUndoable(target, moved->plane1, moved->plane2);
        target->setSectionState(4);
        if (OBJECT_LINK* notifier = FindLinked(target, &IsChangeNotifier))
            NotifyChange(notifier->target(), nullptr, target);
        return;
    }
    void* tools = nullptr;
    if (scene->getValue(SCENE_VALUE_MANUAL_TOOLS, PROPERTY_POINTER, &tools) != 0)
        tools = nullptr;
    const std::unique_ptr<OBJECT_LAYER> moved = MovedCopy(*target, *change);
    if (!moved)
        return;
    if (tools)
        static_cast<MANUAL_TOOLS_WORKER*>(tools)->post(target, moved.get(), this);
    target->transform(*change);
    target->setSectionState(4);
    MarkingPanelSolutionCache(0);
}

void LayerSceneObject::notifyIfActive()
{
    updateDrawer(drawer);
    SCENE_CONTROL::notifyIfActive();
}

SCENE_DRAWER* LayerSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    if (previous)
        return previous;
    auto* made = new LAYER_DRAWER(layer());
    updateDrawer(made);
    return made;
}

void LayerSceneObject::setCurrent(bool on)
{
    SCENE_CONTROL::setCurrent(on);
    updateDrawer(drawer);
}

void LayerSceneObject::updateDrawer(SCENE_DRAWER* target)
{
    auto* layerDrawer = dynamic_cast<LAYER_DRAWER*>(target);
    OBJECT_LAYER* shownLayer = layer();
    if (!layerDrawer || !shownLayer)
        return;
    if (isCurrent())
        layerDrawer->setColours(shownLayer->colour1, shownLayer->colour1);
    else
        layerDrawer->setColours(shownLayer->colour2, shownLayer->colour3);
    layerDrawer->setRefraction(layerFlags & LAYER_SCENE_REFRACTION);
}

SCENE_OBJECT* NewLayerSceneObject()
{
    return new LayerSceneObject;
}

void RegisterLayerSceneObjects()
{
    RegisterSceneObjectFactory(&NewLayerSceneObject, LAYER_SCENE_OBJECT_TYPE, &IsLayer);
}

// ---- Menus ------------------------------------------------------------------------------------

void FillLayerMenu(MENU* menu, void* sceneObject)
{
    menu->addItem(&OpenPanel, sceneObject, "Control panel", 0);
    menu->addItem(&PostForRow<&StartTuning>, sceneObject, "Set layer position by handle", 0);
    menu->addSeparator();
    menu->addItem(&PostCommand<&kRevert>, sceneObject, kRevert, 0);
    menu->addItem(&PostCommand<&kLarge>, sceneObject, kLarge, 0);
    menu->addItem(&PostCommand<&kSmall>, sceneObject, kSmall, 0);
    menu->addItem(&PostCommand<&kTwo>, sceneObject, kTwo, 0);
    menu->addItem(&PostCommand<&kOne>, sceneObject, kOne, 0);
    menu->addItem(&PostCommand<&kSlab>, sceneObject, kSlab, 0);
    menu->addSeparator();
    menu->addItem(&SetOnHolder, sceneObject, "Set as holder plane", 0);
    menu->addItem(&CopyToHolder, sceneObject, "Copy value to holder plane", 0);
    menu->addSeparator();
    menu->addItem(&PostForRow<&SetLayerAsFocalPlane>, sceneObject, "Set as focal plane", 0);
}

void FillRefractionMenu(MENU* menu, void* sceneObject)
{
    LayerSceneObject* row = AsRow(sceneObject);
    const bool on = row && (row->layerFlags & LAYER_SCENE_REFRACTION);
    menu->addCheckItem(&PostRefraction<false>, sceneObject, "No Refraction", on ? 0 : 1);
    menu->addCheckItem(&PostRefraction<true>, sceneObject, "Refraction", on ? 1 : 0);
}

// ---- Holder plane -------------------------------------------------------------------------

void CopyLayerPlaneToHolder(OBJECT* object)
{
    OBJECT_LAYER* layer = AsLayer(object);
    if (!layer)
        return;
    PLANE plane = WorldPlane(*layer, layer->plane2);
    if (!(plane.normal.z >= 0))
        plane = -plane;
    const double value[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
    SetHolderPlane(value);
    RaiseEvent(kHolderChanged, nullptr);
}

void SetLayerOnHolderPlane(OBJECT* object)
{
    OBJECT_LAYER* layer = AsLayer(object);
    if (!layer)
        return;
    const double thickness = std::fabs(layer->plane2.d - layer->plane1.d);
    PLANE holder;
    GetHolderPlane(&holder);
    layer->setFromWorldPlane(-holder);
    layer->plane1.d -= thickness;
    layer->update();
    QueueLayerStateUpdate(layer);
}

// ---- Focal plane, tuning ------------------------------------------------------------------

void SetLayerAsFocalPlane(LayerSceneObject* row)
{
    OBJECT_LAYER* target = row ? row->layer() : nullptr;
    SCENE_PANEL* scene = target ? row->getScene() : nullptr;
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    OBJECT_LINK* link = picture ? FindLinked(picture, &IsCameraPosition) : nullptr;
    if (!link)
        return;
    const BASIS& camera = static_cast<FULL_BASIS*>(link->target())->placement;
    const SPIN& q = camera.spin;
    // The camera's x axis.
    const DEVORU n(q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z, 2 * (q.w * q.z + q.x * q.y),
                   2 * (q.x * q.z - q.w * q.y));
    target->setFromWorldPlane(PLANE(n, -(n | camera.shift)));
    target->update();
    QueueLayerStateUpdate(target);
}

LAYER_TUNING_OBJECT::LAYER_TUNING_OBJECT(OBJECT_LAYER* layer)
    : NAMED_OBJECT((std::string("Tune: ") + (layer && layer->getName() ? layer->getName() : "")).c_str()),
      layerRef(layer)
{
}

int LAYER_TUNING_OBJECT::getType() const
{
    return LAYER_TUNING_OBJECT_TYPE;
}

OBJECT_LAYER* LAYER_TUNING_OBJECT::layer()
{
    return AsLayer(layerRef.get());
}

int IsLayerTuningObject(const OBJECT* object)
{
    return object && object->getType() == LAYER_TUNING_OBJECT_TYPE ? 1 : 0;
}

int StartLayerTuning(LayerSceneObject* row)
{
    OBJECT_LAYER* target = row ? row->layer() : nullptr;
    SCENE_PANEL* scene = target ? row->getScene() : nullptr;
    if (!scene)
        return 0;
    auto* tuning = new LAYER_TUNING_OBJECT(target);
    SCENE_HANDLE* shown = scene->findSceneObjects(tuning, 1);
    if (!shown) {
        delete tuning;
        return 0;
    }
    void* linked = tuning;
    scene->setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_POINTER, &linked);
    shown->setVisible(1);
    delete shown;
    PostCallEx(nullptr, nullptr, nullptr, 0);  // wakes the main loop
    return 1;
}
