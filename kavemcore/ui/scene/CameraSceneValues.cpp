// The value protocol of CAMERA_SCENE_PANEL, its context menu and its
// mouse dispatch.

#include "ui/scene/CameraScenePanel.h"

#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneView.h"
#include "Device/PanelPositions.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/photo/CameraPanel.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/ScenePictureCommands.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tool-button ids of the host used here.
enum : int {
    kFrameButton = 3,
    kDeactivateButton = 5,
    kToolButton = 10,
    kHolderButton = 11,
    kAutoMotorButton = 14,
    kAutoPhotoButton = 15,
};

// The boolean values that are one flag bit.
struct FlagValue {
    int id;
    uint32_t bit;
};
// FindFlagValue is asked before the switch in both getValue and setValue, so an id listed here
// never reaches a case there. Value 24, for example, reads and writes bit 11 (0x800) of flags and
// nothing else. An id that needs a side effect on writing must stay out of this table.
const FlagValue kFlagValues[] = {
    {12, CAMERA_SCENE_AUTO_SELECT}, {16, CAMERA_SCENE_MOVE_OBJECT}, {17, CAMERA_SCENE_BRIGHTNESS},
    {18, CAMERA_SCENE_SELECT},      {24, CAMERA_SCENE_PRESS_TAKEN}, {26, CAMERA_SCENE_FRAME2},
    {27, CAMERA_SCENE_FRAME3},      {28, CAMERA_SCENE_AS_MOTOR},    {29, CAMERA_SCENE_LINKED},
    {41, CAMERA_SCENE_CURSOR_SET},  {44, CAMERA_SCENE_PHOTO_OFFSET}, {45, CAMERA_SCENE_FLAG45},
};

const FlagValue* FindFlagValue(int id)
{
    for (const FlagValue& f : kFlagValues)
        if (f.id == id)
            return &f;
    return nullptr;
}

bool Pressed(const BITMAP_CONTROL* b)
{
    // A button the host does not have counts as not pressed, so callers can pass the result of
    // toolButton straight in.
    return b && (b->flags & WIDGET_PRESSED) != 0;
}

// Pointer values: type 5 only.
template <class T>
int ReadPointer(T** out, int type, void* buffer)
{
    // On refusal *out is left as it was. The callers that test the pointer afterwards therefore
    // start it at null, and a refused write of photoSource or clip keeps the former pointer.
    if (type != PROPERTY_POINTER || !buffer)
        return 1;
    *out = *static_cast<T**>(buffer);
    return 0;
}

// Hands out the bare pointer. A null value is written too and answers 0, so a reader must test the
// pointer as well as the answer.
template <class T>
int WritePointer(void* buffer, int type, T* value)
{
    if (type != PROPERTY_POINTER || !buffer)
        return 1;
    *static_cast<T**>(buffer) = value;
    return 0;
}

int Bool(int type, void* buffer, int* on)
{
    // The target and its type come first, then the source and its type; an answer other than 0
    // means the value could not be converted and the caller refuses the write.
    return ConvertPropertyValue(on, PROPERTY_BOOL, buffer, type);
}

const char* Text(int type, void* buffer)
{
    const char* text = nullptr;
    // A number is not turned into text here: a type other than PROPERTY_TEXT gives null, which the
    // callers answer with 1.
    return type == PROPERTY_TEXT && buffer && ConvertPropertyValue(&text, PROPERTY_TEXT, buffer, type) == 0 ? text
                                                                                                          : nullptr;
}

// A deferred call on a scene that may close before it runs.
class SceneCall : public OBJECT {
public:
    // The two integers are free for the user of the call: RunPhotoCommand takes the command kind
    // from a, RunCreateLens takes the size from a and the resolution id from b.
    SceneCall(CAMERA_SCENE_PANEL* scene, int a, int b) : OBJECT(0), scene(scene), a(a), b(b) {}
    // The unchecked cast holds because the constructor accepts nothing but a CAMERA_SCENE_PANEL.
    // Null means the scene has gone, and the deferred call must then do nothing.
    CAMERA_SCENE_PANEL* get() { return static_cast<CAMERA_SCENE_PANEL*>(scene.get()); }
    OBJECT_REF scene;
    int a, b;
};

// ---- "Select" and "Visualization" ---------------------------------------------------

struct ObjectItem {
    CAMERA_SCENE_PANEL* scene;
};

SCENE_OBJECT* NthObject(CAMERA_SCENE_PANEL* scene, int index)
{
    const std::vector<SCENE_OBJECT*>& list = scene->host->overlays();
    // The index was packed into a menu item when the menu was filled, and the overlay list may
    // have become shorter by the time the item is chosen.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

// The value of an item: the object's index in bits 8 and up, its new
// state flags in the low byte.
void ChooseObjectState(void* scene, int value)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    if (SCENE_OBJECT* o = NthObject(s, value >> 8)) {
        // The low byte replaces the whole state rather than being merged into it. With value 0x20F
        // the object at index 2 gets state 15.
        o->setStateFlags(value & 0xFF);
        s->refresh();
        PostCallEx(nullptr, nullptr, nullptr, 0);
    }
}

void ChooseAllStates(void* scene, int value)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    // The value is a complete state: 3 or 17 from the Visualization menu. Both lack bits 4 and 8,
    // so after this call no object keeps them.
    for (SCENE_OBJECT* o : s->host->overlays())
        o->setStateFlags(value);
    s->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

const char* ShownName(SCENE_OBJECT* o)
{
    // An object that shows nothing, or whose name is missing or empty, still gets an item text.
    const char* name = o->shown ? GetObjectName(o->shown) : nullptr;
    return name && *name ? name : "?";
}

void FillSelectMenu(MENU* menu, void* scene)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    const std::vector<SCENE_OBJECT*>& list = s->host->overlays();
    for (size_t i = 0; i < list.size(); ++i) {
        const int f = list[i]->stateFlags();
        // An object without bit 8 is judged as if bits 1 and 2 were set. Choosing it therefore
        // also makes it visible.
        const int g = (f & 8) ? f : f | 3;
        if (!(g & 4))
            continue;
        // The item carries the state after the click, with bit 8 turned over. State 5 gives g = 7
        // and value 15; state 15 gives value 7, which takes bit 8 away again. State 3 lacks bit 4
        // and was passed over above.
        const int value = (g & 7) | ((f & 8) ? 0 : 8);
        menu->addCheckValueItem(&ChooseObjectState, s, static_cast<int>(i) << 8 | value, ShownName(list[i]),
                                (f & 8) ? 1 : 0);
    }
}

void FillVisualizationMenu(MENU* menu, void* scene)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    const std::vector<SCENE_OBJECT*>& list = s->host->overlays();
    bool anyHidden = false, anyShown = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const int f = list[i]->stateFlags();
        if (!list[i]->shown || !(f & 1))
            continue;
        // Turns bit 2 over and, when hiding, sets bit 4, the bit FillSelectMenu looks for. State 3
        // becomes 5 and state 5 becomes 3 again. Bit 8 is not carried over, so hiding an object in
        // state 15 also gives 5.
        const int value = (f & 1) | ((~f) & 2) | ((f & 2) << 1);
        menu->addCheckValueItem(&ChooseObjectState, s, static_cast<int>(i) << 8 | value, ShownName(list[i]),
                                (f & 2) ? 1 : 0);
        (f & 2 ? anyShown : anyHidden) = true;
    }
    // With nothing listed there is no separator either; otherwise each of the two closing items
    // appears when at least one listed object would change by it.
    if (!anyHidden && !anyShown)
        return;
    menu->addSeparator();
    if (anyHidden)
        menu->addValueItem(&ChooseAllStates, s, 3, "Visual all objects", 0);
    if (anyShown)
        menu->addValueItem(&ChooseAllStates, s, 17, "Hide all objects", 0);
}

// ---- "Photo" ------------------------------------------------------------------------

void RunPhotoCommand(void* data)
{
    auto* call = static_cast<SceneCall*>(data);
    // The scene is looked up when the call runs, not when it was posted. The null image stands for
    // the scene's own photo.
    if (CAMERA_SCENE_PANEL* scene = call->get())
        scene->photoCommand(nullptr, call->a);
}

void PostPhotoCommand(void* scene, int kind)
{
    // The menu item merely posts the command, so the photo work starts outside the menu's own
    // handler.
    PostCall(&RunPhotoCommand, nullptr, new SceneCall(static_cast<CAMERA_SCENE_PANEL*>(scene), kind, 0));
}

void ToggleCamera(void*)
{
    ToggleCameraOverlay(nullptr);
}

PhotoDevice* NthDevice(int index)
{
    struct Find {
        int index;
        PhotoDevice* found;
    } find{index, nullptr};
    ForEachPhotoDevice(
        [](PhotoDevice* d, void* f) {
            auto* find = static_cast<Find*>(f);
            // The counter passes 0 once at most: for index 2 it reads 2, 1, 0 and the third device
            // is taken. An index past the last device, or a negative one, leaves found at null.
            if (find->index-- == 0) {
                find->found = d;
                return true;
            }
            return false;
        },
        &find);
    return find.found;
}

const char* DeviceName(PhotoDevice* d)
{
    // Accepts null, so the result of NthDevice can be passed in unchecked even when the device has
    // gone since the count was taken.
    const char* name = d ? d->getName() : nullptr;
    return name && *name ? name : "Unknown camera";
}

void ChooseSource(void* scene, int index)
{
    // The item "default" carries -1 and so writes a null source. Value 55 takes the address of the
    // pointer, like the other pointer values.
    PhotoDevice* d = index >= 0 ? NthDevice(index) : nullptr;
    static_cast<CAMERA_SCENE_PANEL*>(scene)->setValue(55, PROPERTY_POINTER, &d);
}

void OpenSourceSettings(void*, int index)
{
    // The device is looked up again by its index at the time of the click; when it is gone or has
    // no settings of its own, no panel opens.
    PhotoDevice* d = NthDevice(index);
    CALLBACK_LIST* settings = d ? d->driverSettings() : nullptr;
    if (!settings)
        return;
    const std::string title = std::string("Photo: ") + DeviceName(d);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    OpenValuesPanel(settings, title.c_str(), x, y, 0);
}

void FillPhotoSourceMenu(MENU* menu, void* scene)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    // A null source means that the scene follows the default device. In that case the default item
    // below gets the check mark and none of the listed devices does.
    PhotoDevice* own = nullptr;
    if (s->getValue(55, PROPERTY_POINTER, &own))
        own = nullptr;
    // Called without a callback, the enumeration serves as a plain count.
    const int count = ForEachPhotoDevice(nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        PhotoDevice* d = NthDevice(i);
        menu->addCheckValueItem(&ChooseSource, s, i, DeviceName(d), d == own ? 1 : 0);
    }
    if (count > 0) {
        menu->addSeparator();
        // The device's name may be missing or empty; the item then reads "default: <default>".
        PhotoDevice* current = GetPhotoDevice();
        const char* name = current && current->getName() && *current->getName() ? current->getName() : "<default>";
        const std::string text = std::string("default: ") + name;
        menu->addCheckValueItem(&ChooseSource, s, -1, text.c_str(), own ? 0 : 1);
        menu->addSeparator();
    }
    // The second group opens settings instead of choosing a source, which the trailing "..." tells
    // the user. The item value is the same device index as in the first group.
    for (int i = 0; i < count; ++i) {
        const std::string text = std::string(DeviceName(NthDevice(i))) + "...";
        menu->addValueItem(&OpenSourceSettings, s, i, text.c_str(), 0);
    }
}

void OpenLoadPhoto(void* scene)
{
    LoadScenePhotoDialog(static_cast<CAMERA_SCENE_PANEL*>(scene)->host);
}

void FillScenePhotoMenu(MENU* menu, void* scene)
{
    // The item values 0 and 1 are photo command kinds: PostPhotoCommand passes them on unchanged
    // to photoCommand, so they cannot be renumbered here.
    menu->addValueItem(&PostPhotoCommand, scene, 0, "Snapshot", 0);
    menu->addValueItem(&PostPhotoCommand, scene, 1, "Clear", 0);
    menu->addCheckItem(&ToggleCamera, scene, "Camera", CameraSwitch() ? 1 : 0);
    // With a single device there is nothing to choose between, so the submenu is left out, and the
    // settings items inside it go with it.
    if (ForEachPhotoDevice(nullptr, nullptr) > 1)
        menu->addSubmenu(&FillPhotoSourceMenu, scene, "Photo source", 0);
    menu->addItem(&OpenLoadPhoto, scene, "Load photo...", 0);
}

// ---- "Create lens" and "Mouse" -------------------------------------------------------

struct LensItem {
    const char* text;
    int size;
    int resolution;
};
// The position in this table is the value of the menu item, so FillCreateLensMenu and
// PostCreateLens must use the same table. The last number is a resolution id for createLens, not a
// factor; the factor is looked up from it there.
const LensItem kLensItems[] = {{"Lens 128 (Standard)", 128, 4},
                               {"Lens 256 (Standard)", 256, 4},
                               {"Lens 128 (Double)", 128, 5},
                               {"Lens 256 (Double)", 256, 5},
                               {"Lens 512 (Double)", 512, 5}};

void RunCreateLens(void* data)
{
    auto* call = static_cast<SceneCall*>(data);
    if (CAMERA_SCENE_PANEL* scene = call->get())
        scene->createLens(call->a, call->b);
}

void PostCreateLens(void* scene, int index)
{
    // The index needs no check: FillCreateLensMenu makes it by running over this same table.
    const LensItem& item = kLensItems[index];
    PostCall(&RunCreateLens, nullptr,
             new SceneCall(static_cast<CAMERA_SCENE_PANEL*>(scene), item.size, item.resolution));
}

void FillCreateLensMenu(MENU* menu, void* scene)
{
    for (int i = 0; i < static_cast<int>(std::size(kLensItems)); ++i)
        menu->addValueItem(&PostCreateLens, scene, i, kLensItems[i].text, 0);
}

void MouseKeyItem(void*, int key)
{
    MouseModeKey(key);
}

void FillMouseMenu(MENU* menu, void* scene)
{
    // The item value is the character handed to MouseModeKey. On a US keyboard '!', '$' and '*'
    // are Shift with 1, 4 and 8, the digits shown in the texts.
    menu->addValueItem(&MouseKeyItem, scene, '!', "1: Move x,y", 0);
    menu->addValueItem(&MouseKeyItem, scene, '$', "4: Rotate x,y", 0);
    menu->addValueItem(&MouseKeyItem, scene, '*', "8: Resize x, Move y", 0);
}

// ---- Mouse dispatch ------------------------------------------------------------------

int ForeignHandler(int code, void* argument, void* function, void* registered)
{
    auto f = reinterpret_cast<SCENE_FOREIGN_FUNCTION>(function);
    // Undoes the shift made when value 14 registered the handler: event 513 reaches the function
    // as 768, event 519 as 774. The registered argument comes last, after the event's own. Without
    // a function the answer is 0.
    return f ? f(code + 255, argument, registered) : 0;
}

void ContributorsMenu(MENU* menu, void* scene)
{
    auto* s = static_cast<CAMERA_SCENE_PANEL*>(scene);
    // A single contributor writes straight into the popup, so its items need no further step. With
    // several, each gets a submenu, which keeps their items apart.
    if (s->contributors.size() == 1) {
        s->contributors[0]->fillMenu(menu);
    } else {
        for (SCENE_MENU_CONTRIBUTOR* c : s->contributors)
            menu->addSubmenu([](MENU* sub, void* contributor) {
                static_cast<SCENE_MENU_CONTRIBUTOR*>(contributor)->fillMenu(sub);
            }, c, c->name() ? c->name() : "?", 0);
        // The submenus fill later: the menu keeps the contributors.
        for (SCENE_MENU_CONTRIBUTOR* c : s->contributors) {
            // mouseEvent gives up the scene's own counts as soon as showMenuContributors returns,
            // while the submenus still point to the contributors. This extra count covers that
            // time.
            c->retain();
            class Keeper : public OBJECT {
            public:
                explicit Keeper(SCENE_MENU_CONTRIBUTOR* c) : OBJECT(OBJECT_DELETE_UNLINKED), c_(c) {}
                // Gives back the one count taken just before this keeper was made. The two must
                // stay paired, one keeper to one retain.
                ~Keeper() override { c_->release(); }

            private:
                SCENE_MENU_CONTRIBUTOR* c_;
            };
            menu->addDependent(new Keeper(c));
        }
    }
    // Told last, when the popup has its items, in the same way as fillContextMenu does it for the
    // scene's menu.
    s->setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &menu);
}

void SceneContextMenu(MENU* menu, void* scene)
{
    static_cast<CAMERA_SCENE_PANEL*>(scene)->fillContextMenu(menu);
}

void LensMenu(MENU* menu, void* lens)
{
    static_cast<SCENE_LENS*>(lens)->fillMenu(menu);
}

}  // namespace

bool LoadScenePhoto(SCENE_PANEL* scene, const char* path)
{
    // Covers a null scene, a scene without a picture and a picture of another class in one test.
    auto* photo = dynamic_cast<PHOTO_IMAGE*>(scene ? scene->getPicture() : nullptr);
    if (!photo || !path)
        return false;
    // Read aside: a failed read leaves the photo and the placement alone.
    PHOTO_IMAGE read;
    if (!ReadPhotoFile(nullptr, path, &read, PHOTO_FILE_BY_NAME))
        return false;
    // The placement is looked for on the image just read, where the file's data went. It is used
    // further down while that image still exists.
    FULL_BASIS* camera = nullptr;
    if (OBJECT_LINK* l = read.findLinkOfType(FULL_BASIS_TYPE))
        camera = static_cast<FULL_BASIS*>(l->target());
    CopyPhotoImage(photo, &read);
    // Equal sizes are taken as the sign that the copy succeeded. The offsets, the name and the
    // placement follow only after this test.
    if (photo->width != read.width || photo->height != read.height)
        return false;
    photo->offsetX = read.offsetX;
    photo->offsetY = read.offsetY;
    SetObjectName(photo, path);
    // The scene's basis is asked for only when the file carried a camera; without either of them
    // the placement stays as it is.
    if (BASIS* basis = camera ? scene->getBasis() : nullptr)
        *basis = BASIS(~static_cast<const CONFORM&>(camera->placement), 0);
    // Comes after the offsets and the placement are in place, because the lenses rebuild during
    // this command. Kind 7 itself neither sets the placement nor raises SCENE_EVENT_PHOTO.
    scene->photoCommand(nullptr, 7);
    // The view scales the new photo again at its next repaint.
    if (auto* camera = dynamic_cast<CAMERA_SCENE_PANEL*>(scene))
        camera->host->view()->flags |= SCENE_VIEW_TELL_OWNER | SCENE_VIEW_CACHE_STALE;
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return true;
}

int CAMERA_SCENE_PANEL::getValue(int id, int type, void* buffer)
{
    // An answer of 0 means that the buffer was filled, 1 that the value was refused. The flag
    // values come first and are handed out as 0 or 1, not as the bare bit.
    if (const FlagValue* f = FindFlagValue(id)) {
        const int on = (flags & f->bit) ? 1 : 0;
        return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
    }
    SCENE_VIEW_WINDOW* view = host->view();
    switch (id) {
    case SCENE_VALUE_STRIP_HOST:
        return WritePointer(buffer, type, host->stripHost());
    case SCENE_VALUE_CONTEXT_MENU: {
        // Here the buffer is an input although this is a read: it holds the menu to be filled.
        // Values 43, 62 and 63 work in the same way with a pointer the caller supplies.
        MENU* menu = nullptr;
        if (ReadPointer(&menu, type, buffer) || !menu)
            return 1;
        fillContextMenu(menu);
        return 0;
    }
    case SCENE_VALUE_MOUSE_X:
        return ConvertPropertyValue(buffer, type, &mouseX, PROPERTY_INT);
    case SCENE_VALUE_MOUSE_Y:
        return ConvertPropertyValue(buffer, type, &mouseY, PROPERTY_INT);
    case SCENE_VALUE_FRAME1: {
        // The button's pressed state is the only store of this value. There is no flag bit to keep
        // in step with it, and setValue changes the button directly.
        const int on = Pressed(host->toolButton(kFrameButton)) ? 1 : 0;
        return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
    }
    case SCENE_VALUE_CAPTURE_MODE:
        return ConvertPropertyValue(buffer, type, &view->photo.resolution, PROPERTY_INT);
    case 20: {
        const int word = static_cast<int>(flags);
        return ConvertPropertyValue(buffer, type, &word, PROPERTY_INT);
    }
    case 31: {
        const int bgr = PaletteColor(view->drawColor);
        // Swaps the lowest and the third byte and keeps the middle one: 0x112233 becomes 0x332211.
        const int rgb = ((bgr >> 16) & 0xFF) | (bgr & 0xFF00) | ((bgr & 0xFF) << 16);
        return type == PROPERTY_INT ? ConvertPropertyValue(buffer, type, &rgb, PROPERTY_INT) : 1;
    }
    case 33: {
        SCENE_LENS* lens = findLens();
        // The answer concerns the first lens layer alone: no lens and a hidden lens both read as
        // 0.
        const int on = lens && !(lens->flags & LENS_HIDDEN) ? 1 : 0;
        return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
    }
    case 34:
    case 35: {
        SCENE_LENS* lens = findLens();
        if (!lens)
            return 1;
        int px = 0, py = 0, pw = 0, ph = 0;
        view->viewTransform().getPictureRect(&px, &py, &pw, &ph);
        // The lens box counts from the picture's centre, so half the size and the rectangle's
        // origin are added. With origin 0, width 640 and a left edge of -32 the result is 320 - 32
        // = 288. The halving is done in integers, before the conversion to double.
        const double v = id == 34 ? pw / 2 + lens->box[0] + px : ph / 2 + lens->box[1] + py;
        return ConvertPropertyValue(buffer, type, &v, PROPERTY_DOUBLE);
    }
    case SCENE_VALUE_PIXEL_X:
        return ConvertPropertyValue(buffer, type, &pixelWidth, PROPERTY_DOUBLE);
    case SCENE_VALUE_PIXEL_Y:
        return ConvertPropertyValue(buffer, type, &pixelHeight, PROPERTY_DOUBLE);
    case SCENE_VALUE_CAPTURE_SIZE: {
        int px = 0, py = 0, pw = 0, ph = 0;
        view->viewTransform().getPictureRect(&px, &py, &pw, &ph);
        const int size = static_cast<int>((static_cast<uint32_t>(pw) << 16) | (static_cast<uint32_t>(ph) & 0xFFFF));
        return ConvertPropertyValue(buffer, type, &size, PROPERTY_INT);
    }
    case 43: {
        MENU* menu = nullptr;
        if (ReadPointer(&menu, type, buffer) || !menu)
            return 1;
        host->fillMenu(menu);
        return 0;
    }
    case 55:
        return WritePointer(buffer, type, photoSource);
    case SCENE_VALUE_HOVER_SINK:
        if (type != PROPERTY_POINTER || !buffer)
            return 1;
        // While hoverPass runs, its temporary list takes precedence, so that what the objects draw
        // can be compared before it is shown. Between passes the embedded overlay is given if
        // value 60 is on; otherwise the read is refused.
        if (overlayPointer)
            return WritePointer<LINE_LABEL_SINK>(buffer, type, overlayPointer);
        if (flags & CAMERA_SCENE_OVERLAY_ON)
            return WritePointer<LINE_LABEL_SINK>(buffer, type, &overlay);
        return 1;
    case SCENE_VALUE_CLIP:
        return WritePointer(buffer, type, clip);
    case SCENE_VALUE_VIEW_BOX:
    case SCENE_VALUE_CLIPPED_VIEW_BOX: {
        // The buffer holds a pointer to four integers of the caller, which receive left, top,
        // right and bottom.
        int* box = nullptr;
        if (ReadPointer(&box, type, buffer) || !box)
            return 1;
        // The control's box in centred picture coordinates.
        int W = 0, H = 0;
        view->viewTransform().getPictureSize(&W, &H);
        double z = 1;
        view->viewTransform().getZoom(&z);
        // Written as a negated comparison so that NaN is caught as well as zero and negative
        // zooms; the divisions below need a positive z.
        if (!(z > 0))
            z = 1;
        // The visible area is in zoomed pixels. With a picture 640 wide, zoom 2 and visible.left
        // 200 this gives 100 - 320 = -220.
        box[0] = static_cast<int>(std::lround(view->visible.left / z)) - W / 2;
        box[1] = static_cast<int>(std::lround(view->visible.top / z)) - H / 2;
        // The right edge is inclusive, hence the -1. Continuing the example with a viewport 400
        // wide: 599 / 2 = 299.5 rounds to 300, and 300 - 320 = -20.
        box[2] = static_cast<int>(std::lround((view->visible.left + view->viewportWidth() - 1) / z)) - W / 2;
        box[3] = static_cast<int>(std::lround((view->visible.top + view->viewportHeight() - 1) / z)) - H / 2;
        // Intersects the two boxes. When they do not meet, right comes out below left or bottom
        // below top, and the answer is still 0, so the caller has to test for an empty box.
        if (id == SCENE_VALUE_CLIPPED_VIEW_BOX && clip) {
            box[0] = std::max(box[0], clip->left);
            box[1] = std::max(box[1], clip->top);
            box[2] = std::min(box[2], clip->right);
            box[3] = std::min(box[3], clip->bottom);
        }
        return 0;
    }
    default:
        return SCENE_PANEL::getValue(id, type, buffer);
    }
}

int CAMERA_SCENE_PANEL::setValue(int id, int type, void* buffer)
{
    if (const FlagValue* f = FindFlagValue(id)) {
        int on = 0;
        if (Bool(type, buffer, &on))
            return 1;
        flags = on ? flags | f->bit : flags & ~f->bit;
        return 0;
    }
    SCENE_VIEW_WINDOW* view = host->view();
    int on = 0;
    switch (id) {
    case 4:
    case 48:
    case 5: {
        const char* text = Text(type, buffer);
        if (!text)
            return 1;
        // Value 5 goes to the status text; 4 and 48 both replace the hint.
        if (id == 5)
            host->setStatusText(text);
        else
            host->setHintText(text);
        return 0;
    }
    case 54: {
        const char* text = Text(type, buffer);
        if (!text)
            return 1;
        const char* old = host->hintText();
        // Adds to the hint instead of replacing it: "a" followed by "b" shows "a; b". mouseEvent
        // empties the hint before it dispatches, so the texts gathered this way belong to one
        // event.
        host->setHintText(old && *old ? (std::string(old) + "; " + text).c_str() : text);
        return 0;
    }
    case SCENE_VALUE_MOUSE_X:
        // Values 6 and 7 have to be written before 13 or 69: mouseEvent and hoverPass take the
        // point from these members, not from the record.
        return ConvertPropertyValue(&mouseX, PROPERTY_INT, buffer, type);
    case SCENE_VALUE_MOUSE_Y:
        return ConvertPropertyValue(&mouseY, PROPERTY_INT, buffer, type);
    case SCENE_VALUE_MOUSE_MOVED:
        showPointReadout();
        return 0;
    case SCENE_VALUE_BASIS_STATE:
        if (Bool(type, buffer, &on))
            return 1;
        // Writing 0 is accepted and changes nothing; writing 1 recolours the button after the
        // present state of the basis.
        if (on)
            if (BITMAP_CONTROL* button = host->resetBasis()) {
                const int colour = SceneBasisStateColour(SceneBasisState(this));
                button->setColors(colour, colour);
                button->redraw();
            }
        return 0;
    case SCENE_VALUE_FRAME1:
        if (Bool(type, buffer, &on))
            return 1;
        // The button is redrawn only when its state really changes, so repeated writes cause no
        // flicker.
        if (BITMAP_CONTROL* frame = host->toolButton(kFrameButton); frame && Pressed(frame) != (on != 0)) {
            frame->flags = on ? frame->flags | WIDGET_PRESSED : frame->flags & ~WIDGET_PRESSED;
            frame->redraw();
        }
        return 0;
    case SCENE_VALUE_MOUSE_RECORD: {
        SCENE_MOUSE_RECORD* record = nullptr;
        if (ReadPointer(&record, type, buffer) || !record)
            return 1;
        mouseEvent(*record);
        return 0;
    }
    case SCENE_VALUE_MOUSE_HOVER: {
        if (type != PROPERTY_POINTER || !buffer)
            return 1;
        // With a dragged object (value 70) the buffer asks which scene
        // objects take it; none of this scene's kinds takes one.
        OBJECT* dragged = nullptr;
        // This test must come before the buffer is read as a mouse record, because during a drag
        // it refers to a SceneDragOver.
        if (getValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &dragged) == 0 && dragged)
            return 0;
        SCENE_MOUSE_RECORD* record = nullptr;
        if (ReadPointer(&record, type, buffer) || !record)
            return 1;
        hoverPass(*record);
        return 0;
    }
    case SCENE_VALUE_FOREIGN_HANDLER: {
        SCENE_FOREIGN_HANDLER* h = nullptr;
        if (ReadPointer(&h, type, buffer) || !h)
            return 1;
        // Codes 768 to 774 become events 513 to 519, and ForeignHandler adds the 255 back on each
        // call. The function travels as a plain pointer in the handler's first slot. A record
        // without an object or with another code is passed over and still answers 0.
        if (h->object && h->code >= 768 && h->code <= 774)
            h->object->addHandler(h->code - 255, &ForeignHandler, reinterpret_cast<void*>(h->function), h->argument,
                                  h->release, h->argument);
        return 0;
    }
    case SCENE_VALUE_CLAIM:
        // Written by a scene object from inside its handler; type and buffer are not looked at.
        // mouseEvent and hoverPass read the bit after a dispatch to learn whether that object took
        // the point.
        flags |= CAMERA_SCENE_CLAIMED;
        return 0;
    case 20:
        if (ConvertPropertyValue(&on, PROPERTY_INT, buffer, type))
            return 1;
        flags = static_cast<uint32_t>(on);
        return 0;
    case SCENE_VALUE_PLACEMENT_CHANGE: {
        CONFORM* change = nullptr;
        if (ReadPointer(&change, type, buffer) || !change)
            return 1;
        const std::vector<SCENE_OBJECT*>& list = host->overlays();
        // With the Deactivate button pressed an empty list is passed, so the placement changes
        // without the scene objects taking part. The view repaints only if the change was
        // accepted.
        const bool ask = !Pressed(host->toolButton(kDeactivateButton));
        if (ChangeScenePlacement(this, *change, ask ? list.data() : nullptr, ask ? static_cast<int>(list.size()) : 0,
                                 (flags & CAMERA_SCENE_AS_MOTOR) != 0))
            view->invalidate();
        return 0;
    }
    case SCENE_VALUE_PLACEMENT_RESET:
        if (!Pressed(host->toolButton(kDeactivateButton)))
            EndScenePlacement(host->overlays().data(), static_cast<int>(host->overlays().size()));
        return 0;
    case 25:
        // Ends a drag in progress: these are the bits of CAMERA_SCENE_DRAG_BITS plus
        // CAMERA_SCENE_PRESS_TAKEN. Clearing the latter lets the next right press open a menu
        // again.
        flags &= ~((1u << 6) | (1u << 11) | (1u << 13) | (1u << 15));
        RefreshBusyCursor();
        return 0;
    case 30: {
        const char* path = Text(type, buffer);
        if (!path)
            return 1;
        // The answer is the write's: a picture that could not be saved is
        // refused.
        return SaveSceneImageAs(host, path, SCENE_FILE_BITMAP) == 0 ? 0 : 1;
    }
    case 31: {
        int rgb = 0;
        if (ConvertPropertyValue(&rgb, PROPERTY_INT, buffer, type))
            return 1;
        view->drawColor = static_cast<uint8_t>(NearestPaletteIndex(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
        return 0;
    }
    case 33: {
        if (Bool(type, buffer, &on))
            return 1;
        // An existing lens is merely hidden or shown and keeps its box and settings. A lens is
        // created on the first write of 1; writing 0 without a lens does nothing.
        if (SCENE_LENS* lens = findLens()) {
            lens->flags = on ? lens->flags & ~LENS_HIDDEN : lens->flags | LENS_HIDDEN;
            view->invalidate();
        } else if (on) {
            auto* sight = new SCENE_LENS(view, STANDARD_PHOTO_RESOLUTION);
            sight->flags = (sight->flags | LENS_COORDINATES | LENS_SIGHT | LENS_INTERPOLATE | LENS_MAIN) & ~1u;
            double scale = 1.0;
            GetPhotoResolutionScale(scale, STANDARD_PHOTO_RESOLUTION);
            sight->resolutionFactor = 1.0;
            // Centred on the picture: 64 pixels each way, from -32. As in createLens, factor and
            // box are set before the picture is built, and the layer is added last.
            sight->setBox(-32, -32, 64, 64);
            sight->rebuildPicture();
            view->addLayer(sight);
            view->flags |= 0x60;
            view->invalidate();
        }
        return 0;
    }
    case SCENE_VALUE_HOLDER_PLANE: {
        // The base class stores the value first. The button then follows what getValue reports,
        // not what was written, so it cannot show a state the base class did not take.
        if (SCENE_PANEL::setValue(id, type, buffer))
            return 1;
        if (BITMAP_CONTROL* holder = host->toolButton(kHolderButton)) {
            int shown = 0;
            if (getValue(id, PROPERTY_BOOL, &shown))
                shown = 0;
            holder->flags = shown ? holder->flags | WIDGET_PRESSED : holder->flags & ~WIDGET_PRESSED;
            holder->redraw();
        }
        return 0;
    }
    case SCENE_VALUE_PIXEL_X:
        return ConvertPropertyValue(&pixelWidth, PROPERTY_DOUBLE, buffer, type);
    case SCENE_VALUE_PIXEL_Y:
        return ConvertPropertyValue(&pixelHeight, PROPERTY_DOUBLE, buffer, type);
    case SCENE_VALUE_CAPTURE_SIZE: {
        int size = 0;
        if (ConvertPropertyValue(&size, PROPERTY_INT, buffer, type))
            return 1;
        const int width = static_cast<int16_t>(size & 0xFFFF);
        const int height = size >> 16;
        if (width != 0 && height > 0) {
            // Works on a copy, which takes effect only when it is handed back with
            // setViewTransform.
            VIEW_TRANSFORM t = view->viewTransform();
            t.setCaptureSize(width, height);
            view->setViewTransform(t);
            view->invalidate();
        }
        return 0;
    }
    case 55:
        // A null pointer is a valid value and puts the scene back on the default device.
        return ReadPointer(&photoSource, type, buffer);
    case SCENE_VALUE_STOP_DISPATCH:
        // Meant for a handler during mouseEvent: the loop over the ranked objects ends before the
        // next one, and the contributors' popup is not opened. mouseEvent clears the bit before it
        // dispatches.
        flags |= CAMERA_SCENE_STOP;
        return 0;
    case SCENE_VALUE_ADD_OBJECT: {
        OBJECT* object = nullptr;
        if (ReadPointer(&object, type, buffer))
            return 1;
        if (object)
            LinkObjects(&anchor, object);
        return 0;
    }
    case SCENE_VALUE_REFRESH_BUTTONS: {
        if (BITMAP_CONTROL* tool = host->toolButton(kToolButton)) {
            int mode = 0;
            // Only the answer counts here, not the mode: the tool button is enabled when the value
            // can be read at all.
            tool->enable(getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &mode) == 0);
            tool->redraw();
        }
        int automatic = 0;
        if (getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &automatic))
            automatic = 0;
        // At most one of the two is pressed: 1 presses the photo button, 2 the motor button, and
        // anything else, including an unreadable value, releases both.
        const struct {
            int id, value;
        } autos[] = {{kAutoPhotoButton, 1}, {kAutoMotorButton, 2}};
        for (const auto& a : autos)
            if (BITMAP_CONTROL* b = host->toolButton(a.id)) {
                b->flags = automatic == a.value ? b->flags | WIDGET_PRESSED : b->flags & ~WIDGET_PRESSED;
                b->redraw();
            }
        return 0;
    }
    case SCENE_VALUE_HOVER_SINK:
        if (Bool(type, buffer, &on))
            return 1;
        // Acting only on a change keeps the overlay from being added to the view twice. Since the
        // two states differ at this point, the exclusive or sets the bit to the written value.
        if ((on != 0) != ((flags & CAMERA_SCENE_OVERLAY_ON) != 0)) {
            flags ^= CAMERA_SCENE_OVERLAY_ON;
            if (on)
                view->addDrawer(&overlay, false);
            else
                view->removeDrawer(&overlay);
        }
        return 0;
    case SCENE_VALUE_CLIP:
        return ReadPointer(&clip, type, buffer);
    case SCENE_VALUE_MENU_CONTRIBUTOR: {
        SCENE_MENU_CONTRIBUTOR* c = nullptr;
        if (ReadPointer(&c, type, buffer))
            return 1;
        if (c) {
            // The scene keeps its own count for as long as the contributor is in the list;
            // releaseMenuContributors gives it back.
            c->retain();
            contributors.push_back(c);
        }
        return 0;
    }
    default:
        return SCENE_PANEL::setValue(id, type, buffer);
    }
}

void CAMERA_SCENE_PANEL::fillContextMenu(MENU* menu)
{
    menu->addSubmenu(&FillBasisMenu, this, "Basis", 0);
    // The plain tools (the rotation tool) show no object: no items of theirs.
    const std::vector<SCENE_OBJECT*>& list = host->overlays();
    if (std::any_of(list.begin(), list.end(), [](const SCENE_OBJECT* o) { return o->shown != nullptr; })) {
        menu->addSubmenu(&FillSelectMenu, this, "Select", 0);
        menu->addSubmenu(&FillVisualizationMenu, this, "Visualization", 0);
    }
    menu->addSubmenu(&FillScenePhotoMenu, this, "Photo", 0);
    menu->addSubmenu(&FillCreateLensMenu, this, "Create lens", 0);
    menu->addSubmenu(&FillMouseMenu, this, "Mouse", 0);
    // Sent after the scene's own submenus are in, so whoever answers it finds them there and can
    // add to them.
    setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &menu);
}

SCENE_LENS* CAMERA_SCENE_PANEL::createLens(int size, int resolutionId)
{
    int index = 0;
    double scale = 1.0;
    // Both lookups run before anything is created, so an unknown resolution leaves the view as it
    // was. The index itself is not needed.
    if (!FindPhotoResolution(index, resolutionId) || !GetPhotoResolutionScale(scale, resolutionId))
        return nullptr;
    SCENE_VIEW_WINDOW* view = host->view();
    auto* lens = new SCENE_LENS(view, resolutionId);
    lens->resolutionFactor = scale;
    // setBox takes the corner and the size, whereas box[2] and box[3] are compared as right and
    // bottom edges in lensAtMouse. For the mouse at (100, 50) and size 128 the corner is (36,
    // -14).
    lens->setBox(mouseX - size / 2, mouseY - size / 2, size, size);
    lens->rebuildPicture();
    view->addLayer(lens);
    view->invalidate();
    view->flags |= 0x60;
    return lens;
}

SCENE_LENS* CAMERA_SCENE_PANEL::lensAtMouse()
{
    // Where lenses overlap, the first one in layer order is returned. The edges belong to the
    // lens, and a hidden lens does not cover one behind it.
    for (SCENE_LENS* lens : host->view()->layers)
        if (!(lens->flags & LENS_HIDDEN) && mouseX >= lens->box[0] && mouseX <= lens->box[2] &&
            mouseY >= lens->box[1] && mouseY <= lens->box[3])
            return lens;
    return nullptr;
}

void CAMERA_SCENE_PANEL::releaseMenuContributors()
{
    std::vector<SCENE_MENU_CONTRIBUTOR*> held;
    // The list is emptied before the first release, so code that runs during a release finds no
    // half-released contributors in it.
    held.swap(contributors);
    for (SCENE_MENU_CONTRIBUTOR* c : held)
        c->release();
}

void CAMERA_SCENE_PANEL::showMenuContributors()
{
    // ContributorsMenu reads the member list to fill the popup, so the contributors must not be
    // released before this call.
    ShowPopupMenuAtMouse(&ContributorsMenu, this);
}

void CAMERA_SCENE_PANEL::mouseEvent(const SCENE_MOUSE_RECORD& r)
{
    // Found once for the whole event. Over a lens the frames, the scene objects and the automatic
    // selection are all skipped, and a right press opens the lens's menu.
    SCENE_LENS* lens = lensAtMouse();
    SCENE_MOUSE_POINT point;
    SceneModelPoint(this, host->view()->placement, mouseX, mouseY, &point);
    point.record = &r;
    int off = 0;
    // Cleared first so that the end of the method can tell whether a frame or an object set a
    // cursor during this very event.
    setValue(SCENE_VALUE_CURSOR_SET, PROPERTY_BOOL, &off);
    if (!lens) {
        // Frame 1 while the Frame button is pressed; frames 3 and 2 while
        // shown and no cursor was set by then.
        const bool shown[3] = {Pressed(host->toolButton(kFrameButton)), (flags & CAMERA_SCENE_FRAME3) != 0,
                               (flags & CAMERA_SCENE_FRAME2) != 0};
        // When a frame takes the event, nothing after this runs: the hint stays, no object is
        // reached and no menu opens.
        if (HandleSceneFrames(this, &flags, host->view()->viewTransform(), mouseX, mouseY, r.buttons, shown,
                              CAMERA_SCENE_CURSOR_SET, [](int edges, void*) { return GetResizeCursor(edges); },
                              nullptr))
            return;
    }

    flags &= ~(CAMERA_SCENE_CLAIMED | CAMERA_SCENE_STOP);
    host->setHintText("");
    const bool pressed = (r.flags & 3) != 0;
    // Bits 0x30 of the record turn the scene's selection setting over for this one event. Both
    // bits together count once.
    bool select = (flags & CAMERA_SCENE_SELECT) != 0;
    if (r.flags & 0x30)
        select = !select;
    const bool rightPress = (r.buttons & 0x101) == 0x101;

    struct Ranked {
        int rank;
        size_t order;
        SCENE_OBJECT* object;
    };
    std::vector<Ranked> ranked;
    const std::vector<SCENE_OBJECT*>& list = host->overlays();
    for (size_t i = 0; i < list.size(); ++i) {
        const int f = list[i]->stateFlags();
        // Objects without state bit 2 are not reached. Those without bit 8 fall back by 100: of
        // two objects of rank 40, the one with bit 8 stays at 40 and goes before the other at 140.
        if (f & 2)
            ranked.push_back({SceneObjectRank(list[i]) + ((f & 8) ? 0 : 100), i, list[i]});
    }
    // Objects of equal rank keep the order of the host's list, so the outcome does not vary from
    // event to event.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    // Objects may go while they handle an event: they are reached by
    // reference.
    std::vector<std::unique_ptr<OBJECT_REF>> refs;
    // refs[i] belongs to ranked[i], so the two lists must not be reordered from here on. Once
    // dispatching has begun, objects are reached through refs, because the bare pointer in ranked
    // may be stale.
    for (const Ranked& k : ranked)
        refs.push_back(std::make_unique<OBJECT_REF>(k.object));

    releaseMenuContributors();
    // While a button is held up to 30 contributors are gathered; otherwise the first one is
    // enough.
    const size_t limit = pressed ? 30 : 1;
    if (!lens)
        for (size_t i = 0; i < ranked.size() && !(flags & CAMERA_SCENE_STOP); ++i) {
            // Once there is a contributor, objects of rank 150 and up are no longer asked. The
            // list is sorted, so the loop can end here: with ranks 40, 140 and 160 and a
            // contributor from the first, the third is not reached.
            if (contributors.size() >= limit || (!contributors.empty() && ranked[i].rank >= 150))
                break;
            auto* o = static_cast<SCENE_OBJECT*>(refs[i]->get());
            if (!o)
                continue;
            DispatchSceneClick(o, &point, r.buttons, select);
        }
    if (!contributors.empty() && !(flags & CAMERA_SCENE_STOP)) {
        showMenuContributors();
        // Marks the press as used, so the right-press branch below does not open a second menu on
        // top of this one.
        flags |= CAMERA_SCENE_PRESS_TAKEN;
    }
    // Also runs when no popup was shown, for instance after a stop, so no contributor is carried
    // into the next event.
    releaseMenuContributors();

    if ((flags & CAMERA_SCENE_AUTO_SELECT) && !lens) {
        // The number of claiming objects after which the pass ends. Objects that do not claim are
        // not counted, so more than six may be asked.
        const int wanted = pressed ? 6 : 1;
        int claimed = 0;
        for (size_t i = 0; i < ranked.size() && claimed < wanted; ++i) {
            auto* o = static_cast<SCENE_OBJECT*>(refs[i]->get());
            // Asked again at this point, since handlers of the click above may have hidden or
            // removed the object.
            if (!o || (o->stateFlags() & 3) != 3)
                continue;
            o->dispatch(513, &point);
            if (flags & CAMERA_SCENE_CLAIMED) {
                ++claimed;
                // Cleared after counting, so that one claim is not counted again for the next
                // object.
                flags &= ~CAMERA_SCENE_CLAIMED;
            }
        }
    }

    if (rightPress && !(flags & CAMERA_SCENE_PRESS_TAKEN)) {
        if (lens) {
            ShowPopupMenuAtMouse(&LensMenu, lens);
            flags |= CAMERA_SCENE_PRESS_TAKEN;
        } else {
            ShowPopupMenuAtMouse(&SceneContextMenu, this);
            flags |= CAMERA_SCENE_PRESS_TAKEN;
        }
    }
    // The mark is lifted when bit 0x100 comes without bit 1. Buttons 0x001 leave it in place, so
    // further events of the same press cannot reopen the menu.
    if (!rightPress && (r.buttons & 0x101) == 0x100)
        flags &= ~CAMERA_SCENE_PRESS_TAKEN;
    int cursorSet = 0;
    // No handler chose a cursor during this event, so the general one is put back.
    if (getValue(SCENE_VALUE_CURSOR_SET, PROPERTY_BOOL, &cursorSet) == 0 && !cursorSet)
        RefreshBusyCursor();
}

void CAMERA_SCENE_PANEL::hoverPass(const SCENE_MOUSE_RECORD& r)
{
    LINE_LABEL_LIST pass;
    // From here until it is reset, objects reading value 60 draw into this local list and not into
    // the visible overlay.
    overlayPointer = &pass;
    SCENE_LENS* lens = lensAtMouse();
    SCENE_MOUSE_POINT point;
    SceneModelPoint(this, host->view()->placement, mouseX, mouseY, &point);
    point.record = &r;
    std::vector<SCENE_OBJECT*> order;
    for (SCENE_OBJECT* o : host->overlays())
        if (o->stateFlags() & 2)
            order.push_back(o);
    std::stable_sort(order.begin(), order.end(),
                     [](SCENE_OBJECT* a, SCENE_OBJECT* b) { return CompareSceneObjects(a, b) < 0; });
    // Up to four claiming objects may draw while a button is held, otherwise one.
    const int limit = (r.flags & 3) ? 4 : 1;
    // Over a lens no object is asked and the pass stays empty. The comparison below then clears
    // whatever the overlay still showed.
    if (!lens) {
        std::vector<std::unique_ptr<OBJECT_REF>> refs;
        for (SCENE_OBJECT* o : order)
            refs.push_back(std::make_unique<OBJECT_REF>(o));
        int claimed = 0;
        for (size_t i = 0; i < refs.size() && claimed < limit; ++i) {
            auto* o = static_cast<SCENE_OBJECT*>(refs[i]->get());
            if (!o || (o->stateFlags() & 3) != 3)
                continue;
            // Cleared before each dispatch, so that a claim found afterwards comes from this
            // object.
            flags &= ~CAMERA_SCENE_CLAIMED;
            o->dispatch(SCENE_POINTER_PICK, &point);
            if (flags & CAMERA_SCENE_CLAIMED) {
                ++claimed;
                flags &= ~CAMERA_SCENE_CLAIMED;
            }
        }
    }
    // The list lives on this method's stack, so the pointer must be reset before the method
    // returns; value 60 falls back to the embedded overlay.
    overlayPointer = nullptr;
    if (overlay.begin(1)) {
        // An unchanged result ends here, so moving the mouse over the same object does not repaint
        // the scene.
        if (!pass.sameAs(overlay)) {
            pass.copyTo(overlay);
            overlay.changed();
            int on = 0;
            // Value 60 acts only on a change, so it is written as 0 first. The following 1 then
            // really adds the overlay to the view again, and the overlay ends up switched on even
            // if it was off before.
            setValue(SCENE_VALUE_HOVER_SINK, PROPERTY_BOOL, &on);
            on = 1;
            setValue(SCENE_VALUE_HOVER_SINK, PROPERTY_BOOL, &on);
            refresh();
            PostCallEx(nullptr, nullptr, nullptr, 0);
        }
        // Pairs with the begin that succeeded, whether or not the list was copied.
        overlay.end();
    }
}
