/*
 * Shows a layer in the scene: its row of controls, its drawer, its menus and its answers to the
 * mouse. A menu choice does not act at once: it posts a call holding a counted reference to the
 * layer or the row, and the posted function looks the object up again before acting. Mouse events
 * reach the free handlers, which pick a part of the layer through the row and then read or set
 * numbered values of the scene. Moves arrive as a world change and are either applied undoably or,
 * in mouse-tool mode, handed to the manual tools. Colours and refraction belong to the layer and
 * the row, and updateDrawer has to run after either changes for the painters to follow.
 */
#include "ui/scene/LayerSceneObject.h"
#include "ui/scene/PainterDrawer.h"

#include "Device/ManualTools.h"
#include "Device/MarkingPanelView.h"
#include "Device/StationState.h"
#include "Photo/LayerFit.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/figures/LayerPanel.h"
#include "ui/figures/LayerTools.h"
#include "ui/figures/StateUpdates.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/scene/LayerHandleOverlay.h"
#include "ui/painters/LayerPainters.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kHolderChanged = 7953;

OBJECT_LAYER* AsLayer(OBJECT* object)
{
    return IsLayer(object) ? static_cast<OBJECT_LAYER*>(object) : nullptr;
}

// The menus keep the row as a bare pointer, so it must still be alive at this point. Anything that
// runs later has to go through an OBJECT_REF instead.
LayerSceneObject* AsRow(void* sceneObject)
{
    return dynamic_cast<LayerSceneObject*>(static_cast<OBJECT*>(sceneObject));
}

OBJECT_LAYER* RefLayer(void* data)
{
    return AsLayer(static_cast<OBJECT_REF*>(data)->get());
}

// Routines posted here must read their data with RefLayer, since what they receive is the
// OBJECT_REF and not the layer itself.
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

// These are named constants because their addresses are template arguments: each text gets its own
// plain callback, which leaves the data pointer free for the layer reference. The same text is
// both the menu label and the command given to RunLayerMenuCommand, so rewording a label also
// changes the command.
const char* const kRevert = "Revert";
const char* const kLarge = "Make large piece";
const char* const kSmall = "Make small piece";
const char* const kTwo = "Cutting for 2 pieces";
const char* const kOne = "Cutting for 1 piece";
const char* const kSlab = "Cutting layer";

// The layer is taken from the row at the click, so the command stays with that layer even if the
// row shows another one by the time it runs.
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

// Refers to the row rather than its layer, because these commands also need the row's scene.
template <void (*Command)(LayerSceneObject*)>
void PostForRow(void* sceneObject)
{
    if (LayerSceneObject* row = AsRow(sceneObject))
        PostCall(&RunForRow<Command>, nullptr, new OBJECT_REF(row));
}

// Drops the int result so that the function fits the void signature PostForRow takes.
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

// One NaN or infinite component is enough to reject the plane.
bool Finite(const PLANE& plane)
{
    return std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) && std::isfinite(plane.normal.z) &&
           std::isfinite(plane.d);
}

// A copy of the layer moved by a world change; null when its planes come
// out not finite.
std::unique_ptr<OBJECT_LAYER> MovedCopy(OBJECT_LAYER& layer, const BASIS& change)
{
    // The change is tried on a clone first, so a move that breaks the planes leaves the real layer
    // untouched.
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
    // The flag lives in the row; the painters see it only through updateDrawer, which therefore
    // comes before the owner is told.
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
    // Without an owner figure there is no placement to apply, and the plane is returned as it is.
    OBJECT* figure = FindOwnerFigure(&layer);
    if (!IsFigure(figure))
        return plane;
    BASIS placement;
    static_cast<const FIGURE_ENTRY*>(figure)->getBasis(placement);
    const DEVORU n = placement.spin(plane.normal);
    // Example: no turn, scale 2, shift (0, 0, 3), normal (0, 0, 1) and d = -1, the plane z = 1.
    // The new d is -1 * 2 - 3 = -5, the plane z = 5, which is where 2 * 1 + 3 puts it.
    return PLANE(n, plane.d * placement.scale - (n | placement.shift));
}

}  // namespace

// ---- Drawer --------------------------------------------------------------------------------

LAYER_DRAWER::LAYER_DRAWER(OBJECT_LAYER* layer) : painter(new LAYER_PAINTER(layer)) {}

LAYER_DRAWER::~LAYER_DRAWER() = default;

void LAYER_DRAWER::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    DrawFigurePainter(*painter, canvas, view, a, b, c, d);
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

// Refraction is carried by the SECTION_FILLED bit of both section painters; their other style bits
// are kept. Either painter may be absent.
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
    // Set before the base call, so that the base already finds the layer's colour when it creates
    // the controls.
    if (OBJECT_LAYER* shownLayer = layer())
        colour = static_cast<uint32_t>(PaletteColor(shownLayer->colour1));
    SCENE_CONTROL::createControls(host);
    if (panelButton) {
        // OpenPanel returns nothing while the lambda has to return a value, hence the comma and
        // the 0.
        panelButton->setClickCallback([](void* row) { return OpenPanel(row), 0; }, this);
        panelButton->setContextMenu(&FillLayerMenu);
    }
    if (activeToggle)
        activeToggle->setContextMenu(&FillRefractionMenu);
    addHandler(513, &OnLayerHover, this, nullptr, nullptr, nullptr);
    addHandler(515, &OnLayerRightPress, this, nullptr, nullptr, nullptr);
    addHandler(514, &OnLayerLeftPress, this, nullptr, nullptr, nullptr);
}

OBJECT_LAYER* LayerSceneObject::layer() const
{
    return AsLayer(shown);
}

bool LayerSceneObject::getPlacement(BASIS& out)
{
    // The placement handed out is the identity whatever the layer's position; the result tells
    // only whether the row is current. This matches applyPlacement, which takes a change to the
    // planes as they stand and not an absolute position.
    out = BASIS();
    return isCurrent() != 0;
}

// A null change only resets the section state to 0. A real change takes one of two routes, chosen
// by the scene's mouse tool, and both give up before touching the layer when the moved planes are
// not finite.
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
    // getValue returns 0 on success, so a missing scene, a failed read and a mode other than 1 all
    // lead to the undoable route.
    if (!scene || scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &mode) != 0 || mode != 1) {
        const std::unique_ptr<OBJECT_LAYER> moved = MovedCopy(*target, *change);
        if (!moved)
            return;
        // Only the copy has been moved so far; the layer gets its new planes through this call,
        // which is what makes the step undoable.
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
    // Posted before the transform below, while the target still has its old planes and the copy
    // has the new ones. The copy is freed when this function returns.
    if (tools)
        static_cast<MANUAL_TOOLS_WORKER*>(tools)->post(target, moved.get(), this);
    target->transform(*change);
    target->setSectionState(4);
    MarkingPanelSolutionCache(0);
    ShowLayerReadouts(true, true);
}

int LayerSceneObject::stateFlags() const
{
    return SCENE_CONTROL::stateFlags() | 0x40;
}

int LayerSceneObject::fitTest(const SCENE_MOUSE_POINT& mouse) const
{
    OBJECT_LAYER* shownLayer = layer();
    return shownLayer ? LayerFitTest(shownLayer, mouse) : 0;
}

// Fills the scene's label sink with the masses, thickness and tilt; the flags choose which part
// lines appear. Every successful begin is matched by an end, and a refused begin returns before
// anything is cleared.
void LayerSceneObject::ShowLayerReadouts(bool part1, bool part2)
{
    SCENE_PANEL* scene = getScene();
    void* pointer = nullptr;
    if (!scene || scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &pointer) != 0 || !pointer)
        return;
    auto* sink = static_cast<LINE_LABEL_SINK*>(pointer);
    if (!sink->begin(1))
        return;
    sink->clear();
    OBJECT_LAYER* shownLayer = layer();
    OBJECT* figure = shownLayer ? FindOwnerFigure(shownLayer) : nullptr;
    double m1 = 0, ms = 0, m2 = 0;
    // When there is no figure or the masses can't be had, the sink has been cleared and is still
    // ended, so old labels do not stay.
    if (IsFigure(figure) && shownLayer->masses(&m1, &ms, &m2)) {
        const auto* entry = static_cast<const FIGURE_ENTRY*>(figure);
        BASIS placement;
        entry->getBasis(placement);
        const double total = m1 + ms + m2;
        // Guards the division for an empty stone. With masses 1, 0.5 and 2.5 the total is 4 and
        // the shares are 25, 12.5 and 62.5 percent.
        const auto share = [total](double m) { return total > 1e-6 ? 100 * m / total : 0.0; };
        char text[256];
        std::snprintf(text, sizeof text, "Stone: %.2f ct (%.1f%%)", total, 0.0);
        sink->addLabel(text, entry->placed ? entry->placed->defaultColour : 0);
        if (part1) {
            std::snprintf(text, sizeof text, "Part 1: %.2f ct (%.1f%%)", m1, share(m1));
            sink->addLabel(text, shownLayer->colour2);
        }
        if (part2) {
            std::snprintf(text, sizeof text, "Part 2: %.2f ct (%.1f%%)", m2, share(m2));
            sink->addLabel(text, shownLayer->colour3);
        }
        const char* name = shownLayer->getName();
        std::snprintf(text, sizeof text, "%s: %.2f ct (%.1f%%)", name && *name ? name : "Saw", ms, share(ms));
        sink->addLabel(text, shownLayer->colour1);
        // The difference is signed and counts on plane2.d being the larger. It is in the figure's
        // units: offsets -1.0 and -0.8 at scale 2 give 0.4 mm.
        std::snprintf(text, sizeof text, "Thickness: %.3f mm", (shownLayer->plane2.d - shownLayer->plane1.d) * placement.scale);
        sink->addLabel(text, shownLayer->colour1);
        // The degree sign is written as a single byte, so the labels are not UTF-8 text.
        std::snprintf(text, sizeof text, "Tilt: %.2f\xB0", LayerTiltDegrees(*shownLayer));
        sink->addLabel(text, shownLayer->colour1);
    }
    sink->end();
}

void LayerSceneObject::notifyIfActive()
{
    updateDrawer(drawer);
    SCENE_CONTROL::notifyIfActive();
}

SCENE_DRAWER* LayerSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    // An existing drawer is kept as it is; only a new one is coloured here, before it is handed
    // over.
    if (previous)
        return previous;
    auto* made = new LAYER_DRAWER(layer());
    updateDrawer(made);
    return made;
}

void LayerSceneObject::setCurrent(bool on)
{
    // The base call comes first because updateDrawer picks the colours by isCurrent().
    SCENE_CONTROL::setCurrent(on);
    updateDrawer(drawer);
}

// Accepts null or another kind of drawer and then does nothing, so callers may pass the row's
// drawer at any time. A current row paints both sections in colour1; otherwise they get colour2
// and colour3, the colours of the part 1 and part 2 read-outs.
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
    // Ties the tuning objects made by StartLayerTuning to the handle overlay.
    RegisterSceneObjectFactory(&NewLayerHandleOverlay, LAYER_HANDLE_OVERLAY_TYPE, &IsLayerTuningObject);
}

// ---- Mouse --------------------------------------------------------------------------------------

namespace {

// The row and its scene for a mouse event, with the picked part; null
// when the row shows no layer or nothing is picked.
LayerSceneObject* PickedRow(void* argument, void* data, int* fit)
{
    // The data is the row's own this as given to addHandler, so a static cast restores it. On a
    // miss fit is still written, but it stays untouched when the row, the point or the layer is
    // missing.
    auto* row = static_cast<LayerSceneObject*>(data);
    auto* point = static_cast<SCENE_MOUSE_POINT*>(argument);
    if (!row || !point || !row->layer())
        return nullptr;
    *fit = row->fitTest(*point);
    return *fit & LAYER_FIT_PART_MASK ? row : nullptr;
}

// False for a null scene. The press handlers rely on this: a true result also proves that
// PickedRow found a row.
bool InMouseToolMode(SCENE_PANEL* scene)
{
    int mode = 0;
    return scene && scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &mode) == 0 && mode == 1;
}

// For scene values that act as plain notices, where the id says everything.
void SendNothing(SCENE_PANEL* scene, int id)
{
    scene->setValue(id, PROPERTY_NONE, nullptr);
}

// Bit 0 for part 2 or the whole layer, bit 1 for part 1 or the whole.
int PickedParts(int part)
{
    // The whole layer gives 1 | 2 = 3, the second part alone 1 and the first alone 2, as
    // LayerHitRecord expects.
    return (part == LAYER_PART_SECOND || part == LAYER_PART_BOTH ? 1 : 0) |
           (part == LAYER_PART_FIRST || part == LAYER_PART_BOTH ? 2 : 0);
}

void FillContributorMenu(MENU* menu, void* contributor)
{
    static_cast<SCENE_MENU_CONTRIBUTOR*>(contributor)->fillMenu(menu);
}

}  // namespace

int OnLayerHover(int, void* argument, void* data, void*)
{
    int fit = 0;
    LayerSceneObject* row = PickedRow(argument, data, &fit);
    SCENE_PANEL* scene = row ? row->getScene() : nullptr;
    if (!row)
        return 0;
    const int part = LayerFitPart(fit);
    if (scene) {
        const char* name = row->layer()->getName();
        const char* which = part == LAYER_PART_FIRST ? "1st" : part == LAYER_PART_SECOND ? "2nd" : "both";
        char text[256];
        // For a layer named A this gives "A: 1st plane", "A: 2nd plane" or "A: both planes".
        std::snprintf(text, sizeof text, "%s: %s plane%s", name ? name : "", which, part == LAYER_PART_BOTH ? "s" : "");
        const char* status = text;
        scene->setValue(54, PROPERTY_TEXT, &status);
    }
    // In the mouse-tool mode the picked part is the marking extension's,
    // which takes none here.
    if (scene && !InMouseToolMode(scene)) {
        void* cursor = const_cast<MOUSE_CURSOR*>(GetCursorShape(BUSY_CURSOR_ARROW));
        scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &cursor);
    }
    // Sent in either mode, once the layer is hit and the row has a scene.
    if (scene)
        SendNothing(scene, SCENE_VALUE_CLAIM);
    return 1;
}

int OnLayerRightPress(int, void* argument, void* data, void*)
{
    int fit = 0;
    LayerSceneObject* row = PickedRow(argument, data, &fit);
    SCENE_PANEL* scene = row ? row->getScene() : nullptr;
    if (!InMouseToolMode(scene))
        return 0;
    // This function holds its own reference to the contributor and gives it up with the release at
    // the end, whichever way the offer goes.
    SCENE_MENU_CONTRIBUTOR* contributor = NewLayerMenuContributor(row, PickedParts(LayerFitPart(fit)));
    void* offered = contributor;
    // The scene is offered the contributor first. A nonzero result means it was not taken, and the
    // layer then opens a popup of its own; only if that menu really opens is the dispatch stopped.
    if (scene->setValue(SCENE_VALUE_MENU_CONTRIBUTOR, PROPERTY_POINTER, &offered) != 0) {
        if (MENU* menu = ShowPopupMenuAtMouse(&FillContributorMenu, contributor)) {
            SendNothing(scene, SCENE_VALUE_STOP_DISPATCH);
            void* opened = menu;
            scene->setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &opened);
        }
    }
    contributor->release();
    return 0;
}

int OnLayerLeftPress(int, void* argument, void* data, void*)
{
    int fit = 0;
    LayerSceneObject* row = PickedRow(argument, data, &fit);
    SCENE_PANEL* scene = row ? row->getScene() : nullptr;
    const auto* point = static_cast<SCENE_MOUSE_POINT*>(argument);
    // The order of the tests matters: the mode test rules out a null row and, through PickedRow, a
    // null point before either is used. An already checked button is left alone, and the press
    // goes on to other handlers.
    if (!InMouseToolMode(scene) || !row->currentButton || row->currentButton->isChecked() || !point->record ||
        !(point->record->flags & 3))
        return 0;
    // Goes through the button rather than calling setCurrent, so the row becomes current the same
    // way as by a user's click.
    row->currentButton->click();
    SendNothing(scene, SCENE_VALUE_STOP_DISPATCH);
    return 1;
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
    // A row that can't be resolved counts as off, so exactly one of the two items is checked.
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
    // A plane and its negative are the same plane, so the holder always gets the form whose normal
    // does not point down: (0, 0, -1) with d = 5 becomes (0, 0, 1) with d = -5. Written as a
    // negated test, it also catches a NaN.
    if (!(plane.normal.z >= 0))
        plane = -plane;
    const double value[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
    SetHolderPlane(value);
    // Raised after the write, so listeners that read the holder plane get the new one.
    RaiseEvent(kHolderChanged, nullptr);
}

void SetLayerOnHolderPlane(OBJECT* object)
{
    OBJECT_LAYER* layer = AsLayer(object);
    if (!layer)
        return;
    // Has to be read before setFromWorldPlane replaces the planes. It is in the figure's units,
    // like the offset it is later taken from, so no scale is needed.
    const double thickness = std::fabs(layer->plane2.d - layer->plane1.d);
    PLANE holder;
    GetHolderPlane(&holder);
    layer->setFromWorldPlane(-holder);
    // Restores the thickness by moving plane1 alone. If both offsets stand at 1.0 and the
    // thickness was 0.2, plane1.d becomes 0.8 and plane2.d - plane1.d is 0.2 again.
    layer->plane1.d -= thickness;
    layer->update();
    QueueLayerStateUpdate(layer);
}

// ---- Focal plane, tuning ------------------------------------------------------------------

void SetLayerAsFocalPlane(LayerSceneObject* row)
{
    // Each step passes null on, so a missing row, layer, scene, picture or camera position all end
    // at the single test of the link.
    OBJECT_LAYER* target = row ? row->layer() : nullptr;
    SCENE_PANEL* scene = target ? row->getScene() : nullptr;
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    OBJECT_LINK* link = picture ? FindLinked(picture, &IsCameraPosition) : nullptr;
    if (!link)
        return;
    const BASIS& camera = static_cast<FULL_BASIS*>(link->target())->placement;
    // The normal is the first column of the rotation matrix of q, of unit length only for a unit
    // q. No turn gives (1, 0, 0); a quarter turn about z, with w = z = 0.7071, gives (0, 1, 0).
    const SPIN& q = camera.spin;
    // The camera's x axis.
    const DEVORU n(q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z, 2 * (q.w * q.z + q.x * q.y),
                   2 * (q.x * q.z - q.w * q.y));
    // This offset makes the plane pass through camera.shift: normal (1, 0, 0) and shift (2, 0, 0)
    // give d = -2, the plane x = 2.
    target->setFromWorldPlane(PLANE(n, -(n | camera.shift)));
    target->update();
    QueueLayerStateUpdate(target);
}

// A missing layer or a layer without a name gives just "Tune: "; the test keeps a null pointer
// from being appended to the string.
LAYER_TUNING_OBJECT::LAYER_TUNING_OBJECT(OBJECT_LAYER* layer)
    : NAMED_OBJECT((std::string("Tune: ") + (layer && layer->getName() ? layer->getName() : "")).c_str()),
      layerRef(layer)
{
}

int LAYER_TUNING_OBJECT::getType() const
{
    return LAYER_TUNING_OBJECT_TYPE;
}

// Looked up through the reference on each call, so callers must test the result for null every
// time.
OBJECT_LAYER* LAYER_TUNING_OBJECT::layer()
{
    return AsLayer(layerRef.get());
}

int IsLayerTuningObject(const OBJECT* object)
{
    return object && object->getType() == LAYER_TUNING_OBJECT_TYPE ? 1 : 0;
}

// Returns 1 once the tuning object is in the scene and shown, and 0 when there is no layer, no
// scene or no scene object for it.
int StartLayerTuning(LayerSceneObject* row)
{
    OBJECT_LAYER* target = row ? row->layer() : nullptr;
    SCENE_PANEL* scene = target ? row->getScene() : nullptr;
    if (!scene)
        return 0;
    auto* tuning = new LAYER_TUNING_OBJECT(target);
    SCENE_HANDLE* shown = scene->findSceneObjects(tuning, 1);
    // Nothing else has taken the tuning object yet, so it is deleted here. After
    // SCENE_VALUE_ADD_OBJECT this function no longer deletes it.
    if (!shown) {
        delete tuning;
        return 0;
    }
    void* linked = tuning;
    scene->setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_POINTER, &linked);
    shown->setVisible(1);
    // Frees only the handle returned by the search; the tuning object stays.
    delete shown;
    PostCallEx(nullptr, nullptr, nullptr, 0);  // wakes the main loop
    return 1;
}
