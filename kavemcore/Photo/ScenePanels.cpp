/*
 * Supplies the base behaviour of scene panels, the helpers that address them as a group, and the
 * mouse handling that moves placements and photo frames. A panel links itself to SceneRoot while
 * it exists, and group calls walk those links, picking panels by type code. Settings pass through
 * getValue and setValue, which answer 0 when an id is accepted; the draw flags, colour and user
 * object behind them are globals shared by the panels, not fields of one. Placement changes are
 * offered to the chosen objects first and reach the scene's own basis only if none of them claims
 * the move. Frame dragging keeps its state between messages in a flags word owned by the caller.
 */
#include "Photo/ScenePanels.h"

#include "Device/CameraGeometry.h"
#include "Device/ManualTools.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneBasis.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneView.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "document/SystemRegistry.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

OBJECT SceneRoot;
uint32_t SceneDrawFlags = 1;  // SceneDrawFlags2 lives with the zoom system
uint8_t SceneColour[3] = {0x00, 0xFF, 0x00};
OBJECT HolderPlaneObject;

namespace {

// One bit per option 0 to 3. The start value 12 is binary 1100, so options 2 and 3 begin on and
// options 0 and 1 off.
std::atomic<uint32_t> gSceneMoveOptions{12};
SCENE_MENU_DEPENDENT gSceneMenuDependent = nullptr;

// The reference is made on first use and never destroyed, so code that runs during process exit
// can still reach it.
OBJECT_REF& SceneUserRef()
{
    static OBJECT_REF* ref = new OBJECT_REF;  // kept to the end of the process
    return *ref;
}

// Lives with the context menu; the scene's value 24 is false once it went.
class SCENE_MENU_HOLDER final : public OBJECT {
public:
    explicit SCENE_MENU_HOLDER(SCENE_PANEL* panel) : OBJECT(OBJECT_DELETE_UNLINKED), panel_(panel) {}
    // Switches the menu-open value off again. A reference that no longer yields a scene panel is
    // skipped, because AsScenePanel answers null for a null object.
    ~SCENE_MENU_HOLDER() override
    {
        if (SCENE_PANEL* panel = AsScenePanel(panel_.get())) {
            int off = 0;
            panel->setValue(SCENE_VALUE_MENU_OPEN, PROPERTY_BOOL, &off);
        }
    }

private:
    OBJECT_REF panel_;
};

// The bit of a draw-flags value id: word, mask and the id's own type.
struct SCENE_FLAG_VALUE {
    int id;
    uint32_t* word;
    uint32_t mask;
    // The type also decides how a written value is read: a PROPERTY_INT entry looks at bit 0 only,
    // a PROPERTY_BOOL entry at any non-zero value. Writing 2 therefore clears the mouse tool bit
    // but would set the others.
    int type;
};

const SCENE_FLAG_VALUE kSceneFlagValues[] = {
    {SCENE_VALUE_DRAW_BIT11, &SceneDrawFlags, 1u << 11, PROPERTY_BOOL},
    {SCENE_VALUE_DRAW_BIT12, &SceneDrawFlags, 1u << 12, PROPERTY_BOOL},
    {SCENE_VALUE_DRAW_BIT0, &SceneDrawFlags, 1u << 0, PROPERTY_BOOL},
    {SCENE_VALUE_DRAW_BIT1, &SceneDrawFlags, 1u << 1, PROPERTY_BOOL},
    {SCENE_VALUE_DRAW_BIT2, &SceneDrawFlags, 1u << 2, PROPERTY_BOOL},
    {SCENE_VALUE_MOUSE_TOOL, &SceneDrawFlags, 1u << 6, PROPERTY_INT},
    {SCENE_VALUE_DRAW2_BIT4, &SceneDrawFlags2, 1u << 4, PROPERTY_BOOL},
};

// Null means that the id is not a plain flag bit; getValue and setValue then go on to their
// switch.
const SCENE_FLAG_VALUE* FindSceneFlagValue(int id)
{
    for (const SCENE_FLAG_VALUE& v : kSceneFlagValues)
        if (v.id == id)
            return &v;
    return nullptr;
}

// Bits 26 and 27 of SceneDrawFlags, holding a small number rather than two separate flags.
constexpr uint32_t kSceneFieldMask = 3u << 26;
constexpr int kSceneKeyEscape = 283;

void WakeForRefresh()
{
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

}  // namespace

// Has the visitor's signature so that it can be passed to ForEachScenePanel; the answer 0 lets the
// walk go on to the next panel.
int RefreshScenePanelView(OBJECT* panel, void*)
{
    if (SCENE_PANEL* scene = AsScenePanel(panel))
        scene->refresh();
    return 0;
}

OBJECT* GetSceneUserObject()
{
    return SceneUserRef().get();
}

// From here on ForEachScenePanel can find the panel. While a derived class is still being
// constructed, virtual calls reach the base versions below, which answer null, 0 or 1.0 or do
// nothing.
SCENE_PANEL::SCENE_PANEL()
{
    LinkObjects(&SceneRoot, this);
}

SCENE_PANEL::~SCENE_PANEL()
{
    UnlinkObjects(&SceneRoot, this);
}

int SCENE_PANEL::getType() const
{
    return SCENE_PANEL_FIRST_TYPE;
}

const char* SCENE_PANEL::getTypeName() const
{
    return "SCENE_PANEL";
}

// The const_cast is needed because getPanel is not const; the name is that of the panel object,
// not of the scene itself.
const char* SCENE_PANEL::getName() const
{
    return GetObjectName(const_cast<SCENE_PANEL*>(this)->getPanel());
}

OBJECT* SCENE_PANEL::getPanel()
{
    return nullptr;
}

OBJECT* SCENE_PANEL::getPicture()
{
    return nullptr;
}

ViewChannelTable* SCENE_PANEL::getConversions()
{
    return nullptr;
}

double SCENE_PANEL::getScale()
{
    return 1.0;
}

double SCENE_PANEL::setScale(double)
{
    return 1.0;
}

BASIS* SCENE_PANEL::getBasis()
{
    return nullptr;
}

void SCENE_PANEL::refresh() {}

SCENE_OBJECT* SCENE_PANEL::addObject(OBJECT*)
{
    return nullptr;
}

int SCENE_PANEL::removeObject(OBJECT*)
{
    return 0;
}

void SCENE_PANEL::removeControl(OBJECT*) {}

void SCENE_PANEL::updateLayout() {}

void SCENE_PANEL::resetView(const Gr_box*, int) {}

// Goes through the factories, where the last registered one that accepts the object wins. Null
// when none accepts it.
SCENE_OBJECT* SCENE_PANEL::createSceneObject(OBJECT* object)
{
    return CreateSceneObjectFor(object);
}

SCENE_HANDLE* SCENE_PANEL::findSceneObjects(OBJECT*, int)
{
    return nullptr;
}

SCENE_HANDLE* SCENE_PANEL::getSelection()
{
    return nullptr;
}

void SCENE_PANEL::photoCommand(OBJECT*, int) {}

// Needs both a type code in the scene panel range and a successful dynamic_cast, so null, a
// foreign object or a wrong class all give null.
SCENE_PANEL* AsScenePanel(OBJECT* object)
{
    return IsScenePanel(object) ? dynamic_cast<SCENE_PANEL*>(object) : nullptr;
}

// Returns int and takes a const object so that it can serve directly as the filter of FindLinked.
// A new panel kind must keep its type code within the first and last type, both inclusive, or the
// group calls pass it by.
int IsScenePanel(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= SCENE_PANEL_FIRST_TYPE && type <= SCENE_PANEL_LAST_TYPE ? 1 : 0;
}

// Answers 0 for an object that is no scene panel, for a refused id and for a flag that is off; a
// caller who must tell these apart has to use getValue.
int ReadSceneFlag(OBJECT* object, int id)
{
    int value = 0;
    if (!IsScenePanel(object) || static_cast<SCENE_PANEL*>(object)->getValue(id, PROPERTY_BOOL, &value) != 0)
        return 0;
    return value;
}

// For a scene panel this is setValue's answer, where 0 means accepted. An object that is no scene
// panel also gives 0, with nothing written.
int WriteSceneFlag(OBJECT* object, int id, int value)
{
    if (!IsScenePanel(object))
        return 0;
    return static_cast<SCENE_PANEL*>(object)->setValue(id, PROPERTY_BOOL, &value);
}

// A visitor that answers non-zero ends the walk, and its panel is still counted: stopping at the
// second of five gives 2. A null visitor just counts the panels. The next link is looked up from
// the current one after the visit, so a visitor should leave the visited panel linked.
int ForEachScenePanel(SCENE_PANEL_VISITOR visit, void* user)
{
    int count = 0;
    for (OBJECT_LINK* link = FindLinked(&SceneRoot, &IsScenePanel); link;
         link = FindNextLinked(&IsScenePanel, link)) {
        ++count;
        if (visit && visit(link->target(), user))
            break;
    }
    return count;
}

int SCENE_PANEL::getValue(int id, int type, void* buffer)
{
    if (const SCENE_FLAG_VALUE* flag = FindSceneFlagValue(id)) {
        const int on = (*flag->word & flag->mask) ? 1 : 0;
        return ConvertPropertyValue(buffer, type, &on, flag->type);
    }
    switch (id) {
    case SCENE_VALUE_HOLDER_PLANE: {
        int shown = 0;
        // The handle belongs to the caller, so it is deleted here once its existence has answered
        // the question.
        if (SCENE_HANDLE* found = findSceneObjects(&HolderPlaneObject, 0)) {
            shown = 1;
            delete found;
        }
        return ConvertPropertyValue(buffer, type, &shown, PROPERTY_BOOL);
    }
    case SCENE_VALUE_PIXEL_X:
    case SCENE_VALUE_PIXEL_Y: {
        // Y is derived from X: a size of 0.5 with a ratio of 1.2 gives 0.5 for X and 0.6 for Y.
        double size = 0, ratio = 1;
        GetCameraPixelSize(&size, &ratio);
        const double value = id == SCENE_VALUE_PIXEL_X ? size : size * ratio;
        return ConvertPropertyValue(buffer, type, &value, PROPERTY_DOUBLE);
    }
    case SCENE_VALUE_COLOUR: {
        // Packed as red, green, blue from the high byte down; the initial colour 00 FF 00 reads as
        // 0x00FF00, or 65280.
        const int rgb = SceneColour[0] << 16 | SceneColour[1] << 8 | SceneColour[2];
        return ConvertPropertyValue(buffer, type, &rgb, PROPERTY_INT);
    }
    case SCENE_VALUE_DRAW_FIELD: {
        const int field = static_cast<int>((SceneDrawFlags & kSceneFieldMask) >> 26);
        return ConvertPropertyValue(buffer, type, &field, PROPERTY_INT);
    }
    case SCENE_VALUE_MANUAL_TOOLS: {
        void* worker = GetManualToolsWorker();
        return ConvertPropertyValue(buffer, type, &worker, PROPERTY_POINTER);
    }
    // The pointer is handed out without conversion, so another type or a null buffer is refused.
    case SCENE_VALUE_USER_OBJECT:
        if (type != PROPERTY_POINTER || !buffer)
            return 1;
        *static_cast<void**>(buffer) = SceneUserRef().get();
        return 0;
    default:
        return 1;
    }
}

int SCENE_PANEL::setValue(int id, int type, void* buffer)
{
    // The flag words are global, so a write through one panel changes the setting for all of them;
    // the event announces that. The value is converted first, and a failed conversion leaves the
    // word untouched.
    if (const SCENE_FLAG_VALUE* flag = FindSceneFlagValue(id)) {
        int on = 0;
        if (ConvertPropertyValue(&on, flag->type, buffer, type))
            return 1;
        const bool set = flag->type == PROPERTY_INT ? (on & 1) != 0 : on != 0;
        *flag->word = set ? *flag->word | flag->mask : *flag->word & ~flag->mask;
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        return 0;
    }
    switch (id) {
    case SCENE_VALUE_MENU_OPENED: {
        void* menu = nullptr;
        if (ConvertPropertyValue(&menu, PROPERTY_POINTER, buffer, type) == 0 && menu) {
            // The value goes on before the holder exists, because the holder's destructor turns it
            // off. Without a registered adder the holder is deleted at once, and the value ends up
            // off again.
            int on = 1;
            setValue(SCENE_VALUE_MENU_OPEN, PROPERTY_BOOL, &on);
            auto* holder = new SCENE_MENU_HOLDER(this);
            if (gSceneMenuDependent)
                gSceneMenuDependent(menu, holder);
            else
                delete holder;
        }
        return 1;
    }
    case SCENE_VALUE_HOLDER_PLANE: {
        int on = 0;
        if (ConvertPropertyValue(&on, PROPERTY_BOOL, buffer, type))
            return 1;
        if (on)
            addObject(&HolderPlaneObject);
        else
            removeObject(&HolderPlaneObject);
        updateLayout();
        return 0;
    }
    case SCENE_VALUE_CURSOR: {
        void* cursor = nullptr;
        if (ConvertPropertyValue(&cursor, PROPERTY_POINTER, buffer, type))
            return 1;
        // Marks the cursor as set before changing it. A null cursor is a valid request and falls
        // back to the busy cursor logic.
        int on = 1;
        setValue(SCENE_VALUE_CURSOR_SET, PROPERTY_BOOL, &on);
        if (cursor)
            SetMouseCursor(static_cast<const MOUSE_CURSOR*>(cursor));
        else
            RefreshBusyCursor();
        return 0;
    }
    case SCENE_VALUE_COLOUR: {
        int rgb = 0;
        if (ConvertPropertyValue(&rgb, PROPERTY_INT, buffer, type))
            return 1;
        // The casts keep one byte each, so bits above the low 24 of the number are dropped.
        SceneColour[0] = static_cast<uint8_t>(rgb >> 16);
        SceneColour[1] = static_cast<uint8_t>(rgb >> 8);
        SceneColour[2] = static_cast<uint8_t>(rgb);
        return 0;
    }
    case SCENE_VALUE_ADD_OBJECT:
        message_printf("Adding object to scene may leads to memory leak.\n");
        return 1;
    case SCENE_VALUE_DRAW_FIELD: {
        // Only 0, 1 and 2 are accepted although two bits could hold 3. Field 2 is stored as 2 <<
        // 26, or 0x08000000, with the other bits of the word kept.
        int field = 0;
        if (ConvertPropertyValue(&field, PROPERTY_INT, buffer, type) || field < 0 || field > 2)
            return 1;
        SceneDrawFlags = (SceneDrawFlags & ~kSceneFieldMask) | static_cast<uint32_t>(field) << 26;
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        return 0;
    }
    case SCENE_VALUE_KEY: {
        int key = 0;
        if (ConvertPropertyValue(&key, PROPERTY_INT, buffer, type))
            return 1;
        // Escape deselects whatever getSelection returns; the handle is owned here and deleted
        // before the repaint. Other keys change nothing but are still answered with 0, since only
        // a failed conversion counts as refused.
        if (key == kSceneKeyEscape)
            if (SCENE_HANDLE* selection = getSelection()) {
                selection->setSelected(0);
                delete selection;
                refresh();
                WakeForRefresh();
            }
        return 0;
    }
    case SCENE_VALUE_USER_OBJECT:
        // The buffer holds the address of an object pointer, not the object itself. A null buffer
        // clears the reference.
        if (type != PROPERTY_POINTER)
            return 1;
        SceneUserRef().set(buffer ? *static_cast<OBJECT**>(buffer) : nullptr);
        return 0;
    default:
        return 1;
    }
}

// Each panel receives the same buffer, so it must suit them all and stay valid during the call.
// The answer is the number of panels visited, not the number that accepted the value.
int SendValueToScenePanels(int id, int type, void* buffer)
{
    // The lambda must be free of captures to convert to the plain visitor pointer, so the
    // arguments travel through the user pointer. The record can live on the stack because the walk
    // ends before this function returns.
    struct SEND {
        int id, type;
        void* buffer;
    } send{id, type, buffer};
    return ForEachScenePanel(
        [](OBJECT* panel, void* user) {
            const auto* s = static_cast<const SEND*>(user);
            if (SCENE_PANEL* scene = AsScenePanel(panel))
                scene->setValue(s->id, s->type, s->buffer);
            return 0;
        },
        &send);
}

// Reads, inverts and writes back, and passes a refusal on as it came. Nothing is repainted unless
// both steps were accepted.
int ToggleSceneValue(SCENE_PANEL* panel, int id)
{
    if (!panel)
        return 1;
    int on = 0;
    if (int refused = panel->getValue(id, PROPERTY_BOOL, &on))
        return refused;
    on = !on;
    if (int refused = panel->setValue(id, PROPERTY_BOOL, &on))
        return refused;
    if (id == SCENE_VALUE_DRAW_BIT11 || id == SCENE_VALUE_DRAW_BIT12)
        ForEachScenePanel(&RefreshScenePanelView, nullptr);
    else
        panel->refresh();
    WakeForRefresh();
    return 0;
}

// A panel that refuses the id counts as not showing it and is not refreshed. The two events are
// raised even if no panel was refreshed, so other listeners still learn of the change.
void RefreshScenePanelsShowing(int id)
{
    ForEachScenePanel(
        [](OBJECT* panel, void* user) {
            SCENE_PANEL* scene = AsScenePanel(panel);
            int shown = 0;
            if (scene && scene->getValue(*static_cast<int*>(user), PROPERTY_BOOL, &shown) == 0 && shown)
                scene->refresh();
            return 0;
        },
        &id);
    RaiseEvent(SCENE_EVENT_PHOTO, nullptr);
    RaiseEvent(SCENE_EVENT_FRAMES, nullptr);
    WakeForRefresh();
}

void RefreshFrame1Scenes()
{
    RefreshScenePanelsShowing(SCENE_VALUE_FRAME1);
}

void RefreshFrame2Scenes()
{
    RefreshScenePanelsShowing(SCENE_VALUE_FRAME2);
}

void RefreshFrame3Scenes()
{
    RefreshScenePanelsShowing(SCENE_VALUE_FRAME3);
}

void RefreshFlag45Scenes()
{
    RefreshScenePanelsShowing(SCENE_VALUE_FLAG45);
}

// An option outside 0 to 3 reads as off, and SetSceneMoveOption ignores it. With the start value
// 12, option 2 gives (12 >> 2) & 1 = 1 and option 1 gives (12 >> 1) & 1 = 0.
int GetSceneMoveOption(int option)
{
    if (option < 0 || option > 3)
        return 0;
    return (gSceneMoveOptions.load() >> option) & 1;
}

void SetSceneMoveOption(int option, int on)
{
    if (option < 0 || option > 3)
        return;
    // The atomic or and and change one bit in a single step, so simultaneous changes to different
    // options do not overwrite each other.
    const uint32_t bit = 1u << option;
    if (on)
        gSceneMoveOptions.fetch_or(bit);
    else
        gSceneMoveOptions.fetch_and(~bit);
}

void SetSceneMenuDependentAdder(SCENE_MENU_DEPENDENT adder)
{
    gSceneMenuDependent = adder;
}

// The test reads the pointer each time it is called, so it reflects an adder set later.
const HookEntry kHookSceneMenuDependent("SceneMenuDependent", [] { return gSceneMenuDependent != nullptr; });

// Puts the inverse motion in front of the placement. A model point p moved to motion(p) is first
// taken back to p and then placed as before, so it keeps its position on the screen. Does nothing
// without a scene or a basis.
void MoveScenePlacement(SCENE_PANEL* scene, const BASIS& motion)
{
    BASIS* placement = scene ? scene->getBasis() : nullptr;
    if (!placement)
        return;
    *placement = BASIS(*placement >> ~static_cast<const CONFORM&>(motion), placement->flags | 1);
}

namespace {

class ScenePlacementMover final : public PLACEMENT_MOVER {
public:
    explicit ScenePlacementMover(SCENE_PANEL* scene) : scene_(scene) {}
    void move(const BASIS& motion) override { MoveScenePlacement(static_cast<SCENE_PANEL*>(scene_.get()), motion); }
    // The mover is made with new and ends its own life here; its user calls release once and must
    // not touch it afterwards.
    void release() override { delete this; }

private:
    OBJECT_REF scene_;
};

}  // namespace

PLACEMENT_MOVER* NewScenePlacementMover(SCENE_PANEL* scene)
{
    return new ScenePlacementMover(scene);
}

// x and y are zoomed pixels measured from the drawing centre, with y downwards. The answer also
// holds the viewing direction in model coordinates and the model length of one pixel.
void SceneModelPoint(SCENE_PANEL* scene, const BASIS& placement, double x, double y, SCENE_MOUSE_POINT* out)
{
    // 256 makes the factor length / 256 equal to 1, so a missing or nearly zero pixel length falls
    // back to one unit per pixel instead of collapsing the point. With a length of 0.5, x = 100
    // gives Q.y = 100 * 0.5 / 256, about 0.195.
    double lengthX = 256.0, lengthY = 256.0, v = 0;
    if (scene && scene->getValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &v) == 0 && std::fabs(v) > 1e-6)
        lengthX = v;
    if (scene && scene->getValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &v) == 0 && std::fabs(v) > 1e-6)
        lengthY = v;
    // The drawing maps a model point p to (Q.y, -Q.z) * 256 / length with
    // Q the placement of p; this is its inverse on the plane Q.x = 0.
    const DEVORU q(0, x * lengthX / 256.0, -y * lengthY / 256.0);
    const DEVORU p = (~static_cast<const CONFORM&>(placement))(q);
    out->x = p.x;
    out->y = p.y;
    out->z = p.z;
    // Only the rotation is undone, since shift and scale do not change a direction.
    out->direction = (~placement.spin)(DEVORU(1, 0, 0));
    // Dividing by the placement's scale turns a screen length into a model length: length 0.5 at
    // scale 2 gives about 0.00098 per pixel. A zero scale gives 1.0 to avoid the division.
    out->pixel = placement.scale != 0 ? std::fabs(lengthX / 256.0 / placement.scale) : 1.0;
}

namespace {

bool IsIdentityPlacement(const CONFORM& c)
{
    return std::fabs(c.scale - 1) < 1e-6 && abs(c.shift) < 1e-6 && std::fabs(c.spin.w - 1) < 1e-6;
}

}  // namespace

// Answers 1 when no camera basis is linked to the picture, 2 when the scene's basis undoes the
// camera's placement, 3 when it undoes the camera's transform and getTransform answered 2, and 0
// otherwise. State 2 is tested first, so it wins if both match.
int SceneBasisState(SCENE_PANEL* scene)
{
    OBJECT* photo = scene ? scene->getPicture() : nullptr;
    FULL_BASIS* camera = nullptr;
    if (photo) {
        LINK_LOCK lock;
        if (OBJECT_LINK* l = FindLinked(photo, [](const OBJECT* o) { return o->getType() == FULL_BASIS_TYPE ? 1 : 0; }))
            camera = static_cast<FULL_BASIS*>(l->target());
    }
    if (!camera)
        return 1;
    BASIS transform;
    const int mode = camera->getTransform(&transform);
    const BASIS* basis = scene->getBasis();
    // Without a scene basis the scale 0.1 makes the identity test fail on purpose-built values
    // (0.1 differs from 1 by 0.9), so state 2 cannot occur; state 3 then depends on the camera's
    // transform alone.
    const CONFORM r1 = basis ? CONFORM(*basis >> camera->placement) : CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 0.1);
    const CONFORM r2 = basis ? CONFORM(*basis >> transform) : CONFORM(transform);
    if (IsIdentityPlacement(r1))
        return 2;
    if (IsIdentityPlacement(r2) && mode == 2)
        return 3;
    return 0;
}

int SceneBasisStateColour(int state)
{
    static const int kColours[4][3] = {{128, 0, 0}, {128, 128, 0}, {0, 128, 0}, {0, 255, 0}};
    // The clamp keeps the index inside the table: state 7 takes the colour of 3, a negative state
    // that of 0.
    const int* c = kColours[std::clamp(state, 0, 3)];
    return NearestPaletteIndex(c[0], c[1], c[2]);
}

// Offers the change to the objects and, if none of them is current, moves the scene's basis
// instead. Answers true only in the second case; a move taken by objects, a missing basis or
// option 1 gives false.
bool ChangeScenePlacement(SCENE_PANEL* scene, const CONFORM& change, SCENE_OBJECT* const* objects, int count,
                          bool asMotor)
{
    BASIS* basis = scene ? scene->getBasis() : nullptr;
    bool anyCurrent = false;
    for (int i = 0; i < count; ++i) {
        BASIS identity;
        // Only the answer matters here; the copied placement is not used.
        if (!objects[i]->getPlacement(identity))
            continue;
        // Set before the options are looked at, so a current object keeps the view still even when
        // options 0 and 3 together stop the object from moving.
        anyCurrent = true;
        if (!GetSceneMoveOption(0) || !GetSceneMoveOption(3)) {
            // The change is seen on the screen: in model coordinates it is
            // basis^-1 o change o basis.
            const BASIS seen(change, 1);
            const BASIS moved = basis ? BASIS(~static_cast<const CONFORM&>(*basis), 0) >> (seen >> *basis) : seen;
            objects[i]->applyPlacement(&moved);
        } else if (GetSceneMoveOption(2)) {
            PlaySoundSync("System\\MoveError.wav");
        }
    }
    if (anyCurrent || !basis || GetSceneMoveOption(1))
        return false;
    CONFORM step = change;
    // Limits zooming in: at basis scale 60 a step of 2 would give 120, so the step's scale becomes
    // 1, while its rotation and shift still apply.
    if (step.scale * basis->scale > 100)
        step.scale = 1;
    const BASIS proposed = BASIS(step, 1) >> *basis;
    *basis = asMotor ? ConstrainCameraPlacement(*basis, proposed) : proposed;
    // The basis is already stored at this point, so the repaint, the linked scenes and the
    // listeners of the event see the new placement.
    scene->refresh();
    SyncLinkedScenes(scene);
    RaiseEvent(SCENE_EVENT_BASIS_MOVED, scene);
    return true;
}

bool HandleSceneFrames(SCENE_PANEL* scene, uint32_t* flags, const VIEW_TRANSFORM& t, int x, int y, int buttons,
                       const bool shown[3], uint32_t cursorBits, SCENE_EDGE_CURSOR cursor, void* data)
{
    int px = 0, py = 0, pw = 0, ph = 0, cx = 0, cy = 0, cw = 0, ch = 0, mode = 0;
    t.getPictureRect(&px, &py, &pw, &ph);
    t.getCapture(&cx, &cy, &cw, &ch, &mode);
    // Takes the pointer from the picture's rectangle into photo pixels, with cw / 2 and ch / 2 as
    // integer divisions. For x = 10, px = 100, cx = 300 and cw = 512, fx is 10 + 100 - 300 + 256 =
    // 66.
    const double fx = x + px - cx + cw / 2, fy = y + py - cy + ch / 2;
    // shown follows this order, not the frame numbers: shown[1] belongs to frame 3 and shown[2] to
    // frame 2. Frame 1 comes first and is the only one still tried while a bit of cursorBits is
    // set; the flags are read anew for each frame, so bits set by an earlier one count.
    const int order[3] = {1, 3, 2};
    for (int k = 0; k < 3; ++k) {
        if (!shown[k] || (k > 0 && (*flags & cursorBits)))
            continue;
        int edges = 0;
        const bool taken = HandleFrameMouse(order[k], flags, fx, fy, buttons, &edges);
        if (edges && cursor) {
            const MOUSE_CURSOR* shape = cursor(edges, data);
            scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &shape);
        }
        if (taken)
            return true;
    }
    return false;
}

// In buttons, 0x001 and 0x004 tell that the right or left button is down, and 0x100 and 0x400 that
// it has just changed. Both bits mean a press, the high one alone a release.
void DispatchSceneClick(SCENE_OBJECT* o, SCENE_MOUSE_POINT* point, int buttons, bool chosen)
{
    const bool rightPress = (buttons & 0x101) == 0x101, rightRelease = (buttons & 0x101) == 0x100;
    const bool leftPress = (buttons & 0x404) == 0x404, leftRelease = (buttons & 0x404) == 0x400;
    if (rightPress)
        o->dispatch(515, point);
    if (rightRelease)
        o->dispatch(518, point);
    // Codes 515 and 518 have gone out by now whatever the choice. The rest needs a chosen object
    // or state bit 0x40, so a right press sends 515 and 516 to a chosen object but only 515 to
    // another.
    if (!chosen && !(o->stateFlags() & 0x40))
        return;
    // Code 516 follows either press and 519 either release; the else keeps each from being sent
    // twice when both buttons change in one message.
    if (leftPress) {
        o->dispatch(514, point);
        o->dispatch(516, point);
    } else if (rightPress) {
        o->dispatch(516, point);
    }
    if (leftRelease) {
        o->dispatch(517, point);
        o->dispatch(519, point);
    } else if (rightRelease) {
        o->dispatch(519, point);
    }
}

// Ends the move with a null placement for the objects that report themselves current, the same
// test by which ChangeScenePlacement picks them.
void EndScenePlacement(SCENE_OBJECT* const* objects, int count)
{
    for (int i = 0; i < count; ++i) {
        BASIS identity;
        if (objects[i]->getPlacement(identity))
            objects[i]->applyPlacement(nullptr);
    }
}

// Called for each mouse message. A left press within 3 pixels of an edge starts a drag, later
// messages move the grabbed edges, and the release ends it. Answers true while this frame has the
// drag, including the release; edges reports what to show in the cursor even without a drag.
bool HandleFrameMouse(int frame, uint32_t* flags, double x, double y, int buttons, int* edges)
{
    constexpr uint32_t kLeft = 1u << 7, kTop = 1u << 8, kRight = 1u << 9, kBottom = 1u << 10, kTaken = 1u << 11,
                       kEdges = kLeft | kTop | kRight | kBottom;
    // Each frame has its own running bit, while the edge bits and the taken bit are shared by the
    // three frames.
    const uint32_t running = frame == 1 ? 1u << 6 : frame == 2 ? 1u << 13 : 1u << 15;
    *edges = 0;
    PhotoFrameSettingsRef ref;
    if (frame < 1 || frame > 3 || !ref.attach())
        return false;
    int sx = 512, sy = 512;
    ref.getFrameScale(&sx, &sy);
    const PHOTO_FRAME& f = frame == 1 ? ref.getFrame1() : frame == 2 ? ref.getFrame2() : ref.getFrame3();
    // Frames are stored as fractions of the frame scale: a left of 0.25 at scale 512 lies at pixel
    // 128. The setters below get the values divided back.
    double l = f.left * sx, t = f.top * sy, r = f.right * sx, b = f.bottom * sy;
    uint32_t hit = 0;
    if (frame == 1) {
        if (l - 3 < x && x < r + 3 && t - 3 < y && y < b + 3) {
            // One horizontal and one vertical edge can be hit together, which grabs a corner. In a
            // frame too narrow to tell them apart, left wins over right and top over bottom.
            hit |= x < l + 3 ? kLeft : x > r - 3 ? kRight : 0;
            hit |= y < t + 3 ? kTop : y > b - 3 ? kBottom : 0;
        }
    } else if (frame == 3) {
        // Only the bottom edge.
        if (l - 3 < x && t - 3 < y && x < r + 3 && b - 3 < y && y < b + 3)
            hit = kBottom;
    } else {
        // The lines themselves, without a containment test.
        hit |= std::fabs(x - l) < 3 ? kLeft : std::fabs(x - r) < 3 ? kRight : 0;
        hit |= std::fabs(y - t) < 3 ? kTop : std::fabs(y - b) < 3 ? kBottom : 0;
    }
    if (!(*flags & running) && (buttons & 0x404) == 0x404)
        *flags = (*flags & ~(running | kEdges | kTaken)) | hit | (hit ? running | kTaken : 0);
    // During a drag the stored edges count, so the cursor keeps its shape even when the pointer
    // leaves the edge.
    const uint32_t shown = (*flags & running) ? (*flags & kEdges) : hit;
    *edges = ((shown & kLeft) ? EDGE_LEFT : 0) | ((shown & kTop) ? EDGE_TOP : 0) |
             ((shown & kRight) ? EDGE_RIGHT : 0) | ((shown & kBottom) ? EDGE_BOTTOM : 0);
    if (!(*flags & running))
        return false;
    // The release does not move the edges; they stay where the last message put them. The edge
    // bits may remain, as they are read only while a running bit is set and the next press that
    // starts no drag clears them.
    if ((buttons & 0x404) == 0x400) {
        *flags &= ~(running | kTaken);
        return true;
    }
    // A press falls through to here as well, so the edge jumps to the pointer at once: grabbing
    // 128 at x = 130 moves it to 130.
    const double before[4] = {l, t, r, b};
    if (*flags & kLeft)
        l = x;
    if (*flags & kRight)
        r = x;
    if (*flags & kTop)
        t = y;
    if (*flags & kBottom)
        b = y;
    // A right edge dragged past the left one takes it along: with l = 100 and the pointer at 80
    // both become 80. The bottom edge does the same with the top.
    if ((*flags & kRight) && r < l)
        l = r;
    if ((*flags & kBottom) && b < t)
        t = b;
    // Only a real change reaches the notifier, so a still pointer during a drag causes no writes.
    if (l != before[0] || t != before[1] || r != before[2] || b != before[3]) {
        PhotoFrameNotifier notifier(1);
        if (notifier.attach()) {
            if (frame == 1)
                notifier.setFrame1(l / sx, t / sy, r / sx, b / sy);
            else if (frame == 2)
                notifier.setFrame2(l / sx, t / sy, r / sx, b / sy);
            else
                notifier.setFrame3(l / sx, t / sy, r / sx, b / sy);
        }
    }
    return true;
}
