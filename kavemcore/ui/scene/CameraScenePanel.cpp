/*
 * Presents a host's camera view as a scene panel, with its overlay objects reached through
 * handles. A handle wraps one scene object and checks on each use that it is still there; a set
 * passes the same calls on to several handles. The panel itself keeps little state and forwards
 * picture, scale, placement and layout to the host and its view. A photo command runs on the image
 * first, then on the lenses, and for some kinds ends by placing the view from the camera again and
 * raising an event.
 */
#include "ui/scene/CameraScenePanel.h"

#include "Photo/MarkingHooks.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "report/Sounds.h"
#include "ui/toolkit/ObjectEvents.h"
#include "mainlib/Object.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Visible: state bits 0 and 1; selected: bits 2 and 3.
constexpr int kVisibleBits = 0x3;
constexpr int kSelectedBits = 0xC;
constexpr uint32_t kLensLayer = 0x2000;
constexpr uint32_t kLensHidden = 0x100;

// All the asked bits must be set, not just one: state 0x4 against 0xC gives 0x4 and answers false.
bool HasBits(SCENE_OBJECT* o, int bits)
{
    return (o->stateFlags() & bits) == bits;
}

}  // namespace

SCENE_OBJECT_HANDLE::SCENE_OBJECT_HANDLE(SCENE_OBJECT* object) : ref_(object) {}

SCENE_OBJECT* SCENE_OBJECT_HANDLE::object()
{
    return static_cast<SCENE_OBJECT*>(ref_.get());
}

int SCENE_OBJECT_HANDLE::isVisible()
{
    SCENE_OBJECT* o = object();
    return o && HasBits(o, kVisibleBits) ? 1 : 0;
}

void SCENE_OBJECT_HANDLE::setVisible(int on)
{
    // State bit 1 stands for the object's selected flag.
    if (SCENE_OBJECT* o = object())
        o->select(on != 0);
}

int SCENE_OBJECT_HANDLE::isSelected()
{
    SCENE_OBJECT* o = object();
    return o && HasBits(o, kSelectedBits) ? 1 : 0;
}

// Only the marked flag is changed here, while isSelected asks for bit 2 as well, so the two need
// not agree right after a call.
void SCENE_OBJECT_HANDLE::setSelected(int on)
{
    // State bit 3 stands for the marked flag.
    if (SCENE_OBJECT* o = object())
        o->objectFlags = on ? o->objectFlags | SCENE_OBJECT_MARKED : o->objectFlags & ~SCENE_OBJECT_MARKED;
}

OBJECT* SCENE_OBJECT_HANDLE::engineObject()
{
    SCENE_OBJECT* o = object();
    return o ? o->shown : nullptr;
}

int SCENE_OBJECT_HANDLE::getValue(int id, int type, void* buffer)
{
    if (!object())
        return 0;
    // Ids 1 and 2 are the readable ones; id 3, which setValue accepts, is refused here with 1 and
    // the buffer left alone.
    if (id != 1 && id != 2)
        return 1;
    const int on = id == 1 ? isVisible() : isSelected();
    return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
}

int SCENE_OBJECT_HANDLE::setValue(int id, int type, void* buffer)
{
    SCENE_OBJECT* o = object();
    if (!o)
        return 0;
    int on = 0;
    // The id is tested before the conversion, and both before the object is touched, so a refused
    // call changes nothing. A nonzero conversion result counts as failure.
    if (id < 1 || id > 3 || ConvertPropertyValue(&on, PROPERTY_BOOL, buffer, type))
        return 1;
    if (id == 1)
        setVisible(on);
    else if (id == 2)
        setSelected(on);
    else
        o->dispatch(SCENE_OBJECT_EVENT_HANDLE, &on);
    // The receiver of id 3 gets the address of a local, good only while dispatch runs.
    return 0;
}

SCENE_OBJECT_SET::~SCENE_OBJECT_SET()
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        delete h;
}

// The set takes ownership and deletes the handle in its destructor, so a handle must not be put in
// two sets or deleted by the caller.
void SCENE_OBJECT_SET::add(SCENE_OBJECT_HANDLE* handle)
{
    handles_.push_back(handle);
}

// One visible member is enough, whereas setVisible reaches every member; an empty set answers 0.
int SCENE_OBJECT_SET::isVisible()
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        if (h->isVisible())
            return 1;
    return 0;
}

void SCENE_OBJECT_SET::setVisible(int on)
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        h->setVisible(on);
}

int SCENE_OBJECT_SET::isSelected()
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        if (h->isSelected())
            return 1;
    return 0;
}

void SCENE_OBJECT_SET::setSelected(int on)
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        h->setSelected(on);
}

OBJECT* SCENE_OBJECT_SET::engineObject()
{
    return handles_.empty() ? nullptr : handles_.front()->engineObject();
}

// The first member to answer 0 supplies the value and the rest are not asked. An empty set answers
// 1.
int SCENE_OBJECT_SET::getValue(int id, int type, void* buffer)
{
    for (SCENE_OBJECT_HANDLE* h : handles_)
        if (h->getValue(id, type, buffer) == 0)
            return 0;
    return 1;
}

int SCENE_OBJECT_SET::setValue(int id, int type, void* buffer)
{
    int answer = 1;
    for (SCENE_OBJECT_HANDLE* h : handles_)
        answer = h->setValue(id, type, buffer);
    return answer;
}

CAMERA_SCENE_PANEL::CAMERA_SCENE_PANEL(SCENE_HOST_PANEL* host) : host(host), conversions_(new ViewChannelTable)
{
    double ratio = 1;
    GetCameraPixelSize(&pixelWidth, &ratio);
    // The ratio is height over width: a width of 2 and a ratio of 1.5 give a height of 3.
    pixelHeight = ratio * pixelWidth;
}

CAMERA_SCENE_PANEL::~CAMERA_SCENE_PANEL()
{
    releaseMenuContributors();
    // The overlay is a member of this panel, so the view has to drop its pointer before the
    // panel's memory goes.
    if (flags & CAMERA_SCENE_OVERLAY_ON)
        host->view()->removeDrawer(&overlay);
    // The first link is fetched anew each round because deleting a target is expected to take its
    // link off the anchor; a target that left it there would keep the loop from ending.
    while (OBJECT_LINK* l = anchor.firstLink())
        delete l->target();
    delete conversions_;
}

int CAMERA_SCENE_PANEL::getType() const
{
    return CAMERA_SCENE_PANEL_TYPE;
}

const char* CAMERA_SCENE_PANEL::getTypeName() const
{
    return "CAMERA_SCENE_PANEL";
}

OBJECT* CAMERA_SCENE_PANEL::getPanel()
{
    return host;
}

OBJECT* CAMERA_SCENE_PANEL::getPicture()
{
    return &host->view()->photo;
}

ViewChannelTable* CAMERA_SCENE_PANEL::getConversions()
{
    return conversions_;
}

double CAMERA_SCENE_PANEL::getScale()
{
    return host->view()->pixelScale;
}

// Only stores the scale; the repaint is left to the caller, through refresh.
double CAMERA_SCENE_PANEL::setScale(double scale)
{
    return host->view()->pixelScale = scale;
}

BASIS* CAMERA_SCENE_PANEL::getBasis()
{
    return &host->view()->placement;
}

void CAMERA_SCENE_PANEL::refresh()
{
    host->view()->invalidate();
}

SCENE_OBJECT* CAMERA_SCENE_PANEL::addObject(OBJECT* object)
{
    return host->addSceneObject(object, -1);
}

int CAMERA_SCENE_PANEL::removeObject(OBJECT* object)
{
    return host->removeSceneObjectsOf(object);
}

void CAMERA_SCENE_PANEL::removeControl(OBJECT*)
{
    message_printf("Remove SCENE_CONTROL not yet implemented\n");
}

void CAMERA_SCENE_PANEL::updateLayout()
{
    host->relayoutOverlays();
    host->view()->invalidate();
}

// No match gives null, one match a bare handle, more a set. The set is made at the second match
// and takes over the first handle, so with three matches it holds all three in overlay order. The
// result is newly allocated, and deleting a set deletes its handles too.
SCENE_HANDLE* CAMERA_SCENE_PANEL::collect(bool (*match)(SCENE_OBJECT*, OBJECT*), OBJECT* engineObject)
{
    SCENE_OBJECT_HANDLE* first = nullptr;
    SCENE_OBJECT_SET* set = nullptr;
    for (SCENE_OBJECT* o : host->overlays()) {
        if (!match(o, engineObject))
            continue;
        auto* h = new SCENE_OBJECT_HANDLE(o);
        if (!first) {
            first = h;
            continue;
        }
        if (!set) {
            set = new SCENE_OBJECT_SET;
            set->add(first);
        }
        set->add(h);
    }
    return set ? static_cast<SCENE_HANDLE*>(set) : first;
}

SCENE_HANDLE* CAMERA_SCENE_PANEL::findSceneObjects(OBJECT* object, int create)
{
    // The object goes in as an argument because collect takes a plain function pointer, which a
    // capturing lambda cannot become.
    if (SCENE_HANDLE* found = collect([](SCENE_OBJECT* o, OBJECT* e) { return o->shown == e; }, object))
        return found;
    if (!create)
        return nullptr;
    // Reached only when nothing shows the object yet, so asking twice adds no second overlay while
    // the first is still there.
    SCENE_OBJECT* made = host->addSceneObject(object, -1);
    updateLayout();
    return made ? new SCENE_OBJECT_HANDLE(made) : nullptr;
}

SCENE_HANDLE* CAMERA_SCENE_PANEL::getSelection()
{
    return collect([](SCENE_OBJECT* o, OBJECT*) { return HasBits(o, kSelectedBits); }, nullptr);
}

SCENE_LENS* CAMERA_SCENE_PANEL::findLens()
{
    for (SCENE_LENS* lens : host->view()->layers)
        if (lens->flags & kLensLayer)
            return lens;
    return nullptr;
}

void CAMERA_SCENE_PANEL::showPointReadout()
{
    SCENE_VIEW_WINDOW* view = host->view();
    // Box edges count as inside, and hidden lenses do not block the view's read-out.
    for (SCENE_LENS* lens : view->layers)
        if (!(lens->flags & kLensHidden) && mouseX >= lens->box[0] && mouseX <= lens->box[2] &&
            mouseY >= lens->box[1] && mouseY <= lens->box[3])
            return;  // the lens shows its own read-out
    // Centred picture coordinates to photo pixels: the photo's centre
    // stands at scene (capture x, y), the picture's at (picture x, y).
    int px = 0, py = 0, pw = 0, ph = 0, cx = 0, cy = 0, cw = 0, ch = 0, mode = 0;
    view->viewTransform().getPictureRect(&px, &py, &pw, &ph);
    view->viewTransform().getCapture(&cx, &cy, &cw, &ch, &mode);
    // With the mouse at 10, the picture at 0, the capture at 20 and 640 wide, x is 10 + 0 - 20 +
    // 320 = 310.
    const int x = mouseX + px - cx + cw / 2;
    const int y = mouseY + py - cy + ch / 2;
    char text[48];
    // The pixel is looked up with y as computed; the sign is turned for display only.
    std::snprintf(text, sizeof text, "%i (%i,%i)", view->photo.getPixel(x, y), x, -y);
    host->setStatusText(text);
}

SCENE_STRIP_HOST* GetSceneStripHost(SCENE_PANEL* scene, int partner)
{
    SCENE_STRIP_HOST* host = nullptr;
    // A nonzero answer from getValue means the value could not be had. A host without a partner is
    // returned itself even when the partner is asked for.
    if (!scene || scene->getValue(SCENE_VALUE_STRIP_HOST, PROPERTY_POINTER, &host) || !host)
        return nullptr;
    return partner && host->partner ? host->partner : host;
}

// A null image stands for the view's own photo. Other images get the command and nothing more: the
// lenses, the placement and the event belong to the view's photo.
void CAMERA_SCENE_PANEL::photoCommand(OBJECT* image, int kind)
{
    SCENE_VIEW_WINDOW* view = host->view();
    OBJECT* photo = getPicture();
    if (!image)
        image = photo;
    if (!image)
        return;
    const bool isPhoto = image == photo;
    const bool shown = !(view->flags & SCENE_VIEW_PHOTO_HIDDEN);
    if (!isPhoto || shown)
        RunPhotoCommandOnImage(image, kind, this, 0, 0);
    // A hidden photo skips the command above, yet its lenses still receive it. Saving stays with
    // the photo alone.
    if (isPhoto && kind != PHOTO_KIND_SAVE)
        RunPhotoCommandOnLenses(view, this, kind);
    static constexpr int kRebuilding[] = {0, 1, 2, 5, 6, 7, 9};
    // Past this point the image is the view's own photo, it is shown, and the kind is one of those
    // listed.
    if (!isPhoto || !shown || std::find(std::begin(kRebuilding), std::end(kRebuilding), kind) == std::end(kRebuilding))
        return;
    for (SCENE_LENS* lens : view->layers)
        lens->rebuildPicture();
    FULL_BASIS* camera = FindLinkedFullBasis(photo);
    if (camera && (kind == PHOTO_KIND_SNAPSHOT || kind == PHOTO_KIND_LOAD)) {
        view->placement = BASIS(~static_cast<const CONFORM&>(camera->placement), 0);
    } else if (camera && (kind == PHOTO_KIND_SNAPSHOT_NO_SETTLE || kind == PHOTO_KIND_TAKE)) {
        // Starts from the stored placement, which is what the view gets when the marking value is
        // off or cannot be read.
        BASIS d = camera->placement;
        int marking = 0;
        if (getValue(SCENE_VALUE_DRAW_BIT2, PROPERTY_BOOL, &marking) == 0 && marking) {
            // The contour is deleted at once, so it is made for its effect on the camera's
            // transform, which is asked again below. An answer of 2 the first time skips making
            // it; any other answer the second time plays the error sound.
            if (camera->getTransform(nullptr) != 2)
                delete MakeMarkingContourFromScene(this);
            if (camera->getTransform(&d) != 2)
                PlaySoundSync("System\\MoveError.wav");
        }
        view->placement = BASIS(~static_cast<const CONFORM&>(d), 0);
    }
    view->flags |= SCENE_VIEW_TELL_OWNER | SCENE_VIEW_CACHE_STALE;
    view->invalidate();
    // Raised last, so that a listener finds the view's new placement already set, and only while
    // this panel is the current object.
    if (GetCurrentObject() == this && kind != PHOTO_KIND_LOADED)
        RaiseEvent(SCENE_EVENT_PHOTO, image);
}
