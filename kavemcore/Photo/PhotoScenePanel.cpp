/*
 * Connects a scene view, its host window and a column of strips, one for each shown object. Engine
 * events, drops and mouse input arrive here, and much of the control runs through numbered values:
 * setValue and getValue answer 0 for success and 1 for failure. Scene objects call back through
 * SceneObjectRequest, and during a mouse event they answer by setting flag bits that mouseEvent
 * reads afterwards. The host and the sinks are optional, so their uses are guarded by null tests.
 * Strip positions and columnHeight_ must change together.
 */
#include "Photo/PhotoScenePanel.h"

#include "Photo/MarkingHooks.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneBasis.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/SceneRotationTool.h"
#include "Photo/SceneView.h"
#include "document/Bag.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "report/Sounds.h"
#include "sysdeck/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// The destructor walks this table to remove the listeners, while the constructor adds them one by
// one. A code put in one place must be put in the other, or a listener would outlive the panel.
const int PHOTO_SCENE_PANEL::kEvents[6] = {EVENT_OBJECT_CREATED, EVENT_OBJECT_CHANGED, EVENT_OBJECT_DELETED,
                                           EVENT_TRANSFORM_START, EVENT_TRANSFORM_END, EVENT_PHOTO_COMMAND};

TextSink::~TextSink() = default;
StateSink::~StateSink() = default;
PHOTO_SCENE_HOST::~PHOTO_SCENE_HOST() = default;
void PHOTO_SCENE_HOST::addDrawer(SCENE_DRAWER*, bool) {}
void PHOTO_SCENE_HOST::removeDrawer(SCENE_DRAWER*) {}
int PHOTO_SCENE_HOST::drawColour()
{
    return 0;
}
void* PHOTO_SCENE_HOST::radioGroup()
{
    return nullptr;
}
void PHOTO_SCENE_HOST::runLensPhotoCommand(int) {}
void PHOTO_SCENE_HOST::sampleLensNoise() {}
void PHOTO_SCENE_HOST::redrawAll()
{
    invalidate();
}
// With this default answer photoCommand redraws the host but does not raise SCENE_EVENT_PHOTO.
bool PHOTO_SCENE_HOST::isCurrent()
{
    return false;
}

namespace {
constexpr uint32_t kPhotoSceneViewFlags = 0x518;

// Flag bits of the panel.
constexpr uint32_t kClaimed = 1u << 4;
constexpr uint32_t kFrame1Drag = 1u << 6;
constexpr uint32_t kPopupShown = 1u << 11;
constexpr uint32_t kFrame2Shown = 1u << 12;
constexpr uint32_t kFrame2Drag = 1u << 13;
constexpr uint32_t kFrame3Shown = 1u << 14;
constexpr uint32_t kFrame3Drag = 1u << 15;
constexpr uint32_t kCursorClaimed = 1u << 19;
constexpr uint32_t kHolderLine = 1u << 21;
constexpr uint32_t kConsumed = 1u << 22;

PHOTO_SCENE_CORRECTION gCorrection = nullptr;
const HookEntry kHookPhotoSceneCorrection("PhotoSceneCorrection", [] { return gCorrection != nullptr; });

// Inverts nothing: a nonzero result of the conversion means failure and is passed on as 1, the
// failure answer used by the value methods.
int ReadBool(int type, void* buffer, int* on)
{
    return ConvertPropertyValue(on, PROPERTY_BOOL, buffer, type) ? 1 : 0;
}

// The text of a text value; null for another type.
const char* ReadText(int type, void* buffer)
{
    const char* text = nullptr;
    if (type != PROPERTY_TEXT || !buffer || ConvertPropertyValue(&text, PROPERTY_TEXT, buffer, type))
        return nullptr;
    // A text value that holds a null pointer counts as empty text, so a null result is left to
    // mean that the value could not be read as text.
    return text ? text : "";
}

// The pointer of a pointer value: 1 for another type.
template <typename T>
int ReadPointer(T** out, int type, void* buffer)
{
    if (type != PROPERTY_POINTER || !buffer)
        return 1;
    // The buffer holds the pointer itself, so callers pass the address of a pointer variable, as
    // onEngineEvent does with &argument for value 21.
    std::memcpy(out, buffer, sizeof *out);
    return 0;
}

int PhotoSceneBool(void* buffer, int type, bool on)
{
    const int v = on ? 1 : 0;
    return ConvertPropertyValue(buffer, type, &v, PROPERTY_BOOL) ? 1 : 0;
}

int PhotoScenePointer(void* buffer, int type, const void* value)
{
    if (type != PROPERTY_POINTER || !buffer)
        return 1;
    std::memcpy(buffer, &value, sizeof value);
    return 0;
}
}  // namespace

// A listener gets its key and an argument but no event code, so each code has its own instance
// that supplies it. The key is the panel, which is also what RemoveEventListener is given.
template <int Code>
void PHOTO_SCENE_PANEL::eventHandler(void* key, void* argument)
{
    static_cast<PHOTO_SCENE_PANEL*>(key)->onEngineEvent(Code, argument);
}

PHOTO_SCENE_PANEL::PHOTO_SCENE_PANEL(SCENE_VIEW* view, int value, SCENE_VIEW* second, int word)
    : view_(view), words_{0, value}, second_(second), word_(word)
{
    objects.push_back(MakeSceneRotationTool(&SceneOnlyOwner, this, &holder_));
    if (view_) {
        VIEW_TRANSFORM t(view_->viewTransform());
        int w = 0, h = 0;
        t.getPictureSize(&w, &h);
        t.setSize(w, h);
        SetCaptureFromFrameSettings(t);
        view_->setViewTransform(t);
        view_->flags |= kPhotoSceneViewFlags;
    }
    AddEventListener(EVENT_OBJECT_CREATED, this, &eventHandler<EVENT_OBJECT_CREATED>);
    AddEventListener(EVENT_OBJECT_CHANGED, this, &eventHandler<EVENT_OBJECT_CHANGED>);
    AddEventListener(EVENT_OBJECT_DELETED, this, &eventHandler<EVENT_OBJECT_DELETED>);
    AddEventListener(EVENT_TRANSFORM_START, this, &eventHandler<EVENT_TRANSFORM_START>);
    AddEventListener(EVENT_TRANSFORM_END, this, &eventHandler<EVENT_TRANSFORM_END>);
    AddEventListener(EVENT_PHOTO_COMMAND, this, &eventHandler<EVENT_PHOTO_COMMAND>);
}

PHOTO_SCENE_PANEL::~PHOTO_SCENE_PANEL()
{
    // Listeners go first, so that events raised by the deletions below no longer reach a panel
    // that is being taken apart. The loop after this walks a copy because removeControl erases
    // from objects, and it leaves alone entries that carry another callback.
    for (int code : kEvents)
        RemoveEventListener(code, this);
    // The scene objects addObject made go with the panel.
    for (SCENE_OBJECT* o : std::vector<SCENE_OBJECT*>(objects))
        if (o->callback == &SceneObjectRequest && o->callbackValue == this) {
            o->release();
            removeControl(o);
            delete o;
        }
    // Objects handed over through SCENE_VALUE_ADD_OBJECT hang on holder_ and are deleted with the
    // panel. The loop asks for the first link again each time, so it relies on a deleted target
    // taking its link along; a link without a target ends it rather than repeating forever.
    while (OBJECT_LINK* link = holder_.firstLink()) {
        OBJECT* object = link->target();
        if (!object) {
            break;
        }
        delete object;
    }
}

int PHOTO_SCENE_PANEL::getType() const
{
    return PHOTO_SCENE_PANEL_TYPE;
}

const char* PHOTO_SCENE_PANEL::getTypeName() const
{
    return "PHOTO_SCENE_PANEL";
}

double PHOTO_SCENE_PANEL::getScale()
{
    return view_ ? view_->scale : 1.0;
}

double PHOTO_SCENE_PANEL::setScale(double scale)
{
    if (!view_)
        return 1.0;
    view_->scale = scale;
    return view_->scale;
}

void PHOTO_SCENE_PANEL::refresh()
{
    if (view_)
        view_->updateFlags |= 1;
    if (host_)
        host_->invalidate();
}

double PHOTO_SCENE_PANEL::viewValue() const
{
    return view_ ? view_->scale : 0.0;
}

void PHOTO_SCENE_PANEL::setViewValue(double value)
{
    if (view_)
        view_->scale = value;
}

void PHOTO_SCENE_PANEL::setCallback(PHOTO_SCENE_CALLBACK callback, void* data)
{
    callback_ = callback;
    callbackData_ = data;
}

void PHOTO_SCENE_PANEL::setOwnerWords(void* word55, void* word61)
{
    ownerWords_[0] = word55;
    ownerWords_[1] = word61;
}

// Creation, change and deletion of objects are followed whether or not the panel is active, so its
// strips stay in step with the objects. Transforms and photo commands pass only while value 47 is
// on. The argument is an object for the first three events, the change for a transform start, and
// the address of an int command for a photo command.
void PHOTO_SCENE_PANEL::onEngineEvent(int code, void* argument)
{
    auto* object = static_cast<OBJECT*>(argument);
    switch (code) {
    case EVENT_OBJECT_CREATED:
        if (object && CanShowInScene(object) && addObject(object))
            updateLayout();
        return;
    case EVENT_OBJECT_DELETED:
        removeObject(object);
        updateLayout();
        return;
    case EVENT_OBJECT_CHANGED:
        if (object && CanShowInScene(object))
            for (SCENE_OBJECT* o : std::vector<SCENE_OBJECT*>(objects))
                if (o->shown == object)
                    o->notifyIfActive();
        return;
    default:
        break;
    }
    int on = 0;
    if (getValue(47, PROPERTY_BOOL, &on) || !on)
        return;
    if (code == EVENT_TRANSFORM_START)
        setValue(21, PROPERTY_POINTER, &argument);
    else if (code == EVENT_TRANSFORM_END)
        setValue(22, PROPERTY_NONE, nullptr);
    else if (code == EVENT_PHOTO_COMMAND && argument)
        photoCommand(getPicture(), *static_cast<int*>(argument));
}

void PHOTO_SCENE_PANEL::setStripHost(SCENE_STRIP_HOST* strips, OBJECT* panel)
{
    strips_ = strips;
    stripPanel_ = panel;
}

// Makes the scene object for an object and puts its strip at the foot of the column; null when no
// scene object can be made. It does not redraw the strips, so callers run updateLayout afterwards,
// once for a whole batch.
SCENE_OBJECT* PHOTO_SCENE_PANEL::addObject(OBJECT* object)
{
    SCENE_OBJECT* o = object ? createSceneObject(object) : nullptr;
    if (!o)
        return nullptr;
    int w = 0, h = 0;
    o->getRowSize(&w, &h);
    // Edges are inclusive and two units stay free below each strip. With a row 100 wide and 20
    // high at column height 44, the strip spans 2 to 101 and 44 to 63, and the column grows to 66.
    // The callback is set before the controls are made, so a request they raise finds this panel.
    o->stripLeft = 2;
    o->stripTop = columnHeight_;
    o->stripRight = w + 1;
    o->stripBottom = columnHeight_ + h - 1;
    o->shown = object;
    o->callback = &SceneObjectRequest;
    o->callbackValue = this;
    columnHeight_ += h + 2;
    o->createControls(stripPanel_);
    if (strips_)
        strips_->attach(o);
    o->syncState();
    objects.push_back(o);
    return o;
}

int PHOTO_SCENE_PANEL::removeObject(OBJECT* object)
{
    if (!object)
        return 0;
    // Matches are collected first because removeControl erases from objects, which would upset a
    // loop running over it. The result is the number of scene objects deleted; the layout is left
    // to the caller.
    std::vector<SCENE_OBJECT*> gone;
    for (SCENE_OBJECT* o : objects)
        if (o->shown == object)
            gone.push_back(o);
    for (SCENE_OBJECT* o : gone) {
        o->release();
        removeControl(o);
        delete o;
    }
    return static_cast<int>(gone.size());
}

// Takes a strip out of the column and closes the gap, without deleting the scene object. A strip
// that is not in the list changes nothing, so a second call for the same one has no effect.
void PHOTO_SCENE_PANEL::removeControl(OBJECT* strip)
{
    const auto it = std::find(objects.begin(), objects.end(), strip);
    if (it == objects.end())
        return;
    SCENE_OBJECT* o = *it;
    // Inclusive edges need + 1 and the free space + 2, which gives the same step that addObject
    // added. For strips 20 high at 0, 22 and 44, removing the middle one gives shift 22: the first
    // ends at 19, above top 22, and stays; the last moves from 44..63 to 22..41; the column
    // shrinks from 66 to 44.
    const int top = o->stripTop, shift = o->stripBottom - o->stripTop + 3;
    const int oldHeight = columnHeight_;
    if (strips_)
        strips_->detach(o);
    objects.erase(it);
    for (SCENE_OBJECT* other : objects)
        if (other->stripBottom >= top) {
            other->stripTop -= shift;
            other->stripBottom -= shift;
        }
    columnHeight_ -= shift;
    // The box reaches down to the old column height, so the area of the removed strip and all that
    // lay below it is moved in one go.
    if (strips_ && shift)
        strips_->offsetStrips(Gr_box{o->stripLeft, top, o->stripRight, oldHeight}, 0, -shift);
}

void PHOTO_SCENE_PANEL::layOutStrips()
{
    if (!strips_)
        return;
    int width = 2;
    for (SCENE_OBJECT* o : objects)
        width = std::max(width, o->stripRight + 2);
    strips_->setContentSize(width, columnHeight_);
    strips_->redraw();
}

void PHOTO_SCENE_PANEL::updateLayout()
{
    layOutStrips();
    refresh();
}

// Answers the requests of scene objects: 1 for a known kind, 0 for an unknown one or without a
// panel. What data means depends on the kind: for 2, 3 and 4 it is the drawer itself, for 7 and 9
// the address of a pointer to fill, for 8 and 10 the address of a single byte. A caller that
// passes a wider variable gets just one byte of it written.
intptr_t PHOTO_SCENE_PANEL::SceneObjectRequest(SCENE_OBJECT* object, void* panel, void* data, int kind)
{
    auto* p = static_cast<PHOTO_SCENE_PANEL*>(panel);
    if (!p)
        return 0;
    PHOTO_SCENE_HOST* host = p->host_;
    switch (kind) {
    case 1:
        p->removeControl(object);
        return 1;
    case 2:
    case 3:
        if (data && host)
            host->addDrawer(static_cast<SCENE_DRAWER*>(data), kind == 2);
        return 1;
    case 4:
        if (data && host)
            host->removeDrawer(static_cast<SCENE_DRAWER*>(data));
        return 1;
    case 5:
        p->refresh();
        return 1;
    case 6:
        p->layOutStrips();
        return 1;
    case 7:
        if (data)
            *static_cast<void**>(data) = host ? host->radioGroup() : nullptr;
        return 1;
    case 8:
        if (data)
            *static_cast<uint8_t*>(data) = 252;
        return 1;
    case 9:
        if (data)
            *static_cast<SCENE_PANEL**>(data) = p;
        return 1;
    case 10:
        if (data)
            *static_cast<uint8_t*>(data) = static_cast<uint8_t>(host ? host->drawColour() : 0);
        return 1;
    default:
        return 0;
    }
}

// Runs a command on an image, or on the host's picture for null. Another image is finished after
// RunPhotoCommandOnImage; the picture goes on to the lenses, except for a save, and then for the
// listed kinds to the placement of the scene. When bit 0 of the view flags (value 50) is set, the
// command is not run on the picture and its placement is left alone, though the lenses still get
// it.
void PHOTO_SCENE_PANEL::photoCommand(OBJECT* image, int kind)
{
    OBJECT* picture = getPicture();
    if (!image)
        image = picture;
    if (!image)
        return;
    const bool isPicture = image == picture;
    const bool ownPicture = view_ && (view_->flags & 1);
    if (!isPicture || !ownPicture)
        RunPhotoCommandOnImage(image, kind, this, 0, 0);
    if (!isPicture)
        return;
    if (kind != PHOTO_KIND_SAVE && host_)
        host_->runLensPhotoCommand(kind);
    static constexpr int kPlacing[] = {0, 1, 2, 5, 6, 7, 9};
    if (ownPicture || std::find(std::begin(kPlacing), std::end(kPlacing), kind) == std::end(kPlacing))
        return;
    if (host_)
        host_->sampleLensNoise();
    BASIS* basis = getBasis();
    const FULL_BASIS* camera = FindLinkedFullBasis(picture);
    // The scene basis is the inverse of the camera's placement. The first two kinds take the
    // placement as it stands. The other two, when the scene is set by the holder, use the camera's
    // transform instead, but only if getTransform answers 2; otherwise the error sound plays and
    // the plain placement is kept.
    if (basis && camera && (kind == PHOTO_KIND_SNAPSHOT || kind == PHOTO_KIND_LOAD)) {
        *basis = InversePlacement(camera->placement);
    } else if (basis && camera && (kind == PHOTO_KIND_SNAPSHOT_NO_SETTLE || kind == PHOTO_KIND_TAKE)) {
        BASIS placement = camera->placement;
        if (ReadSceneFlag(this, SCENE_VALUE_SET_BY_HOLDER)) {
            BASIS transform;
            if (camera->getTransform(&transform) == 2) {
                placement = transform;
            } else {
                delete MakeMarkingContourFromScene(this);
                PlaySoundSync("System\\MoveError.wav");
            }
        }
        *basis = InversePlacement(placement);
    }
    if (host_) {
        host_->redrawAll();
        if (host_->isCurrent() && kind != PHOTO_KIND_LOADED)
            RaiseEvent(SCENE_EVENT_PHOTO, image);
    } else {
        refresh();
    }
}

namespace {

void AddDroppedObjects(void* data)
{
    auto* bag = static_cast<BAG*>(data);
    OBJECT* panel = bag->object(0);
    if (!IsPhotoScenePanel(panel))
        return;
    auto* scene = static_cast<PHOTO_SCENE_PANEL*>(panel);
    bool added = false;
    for (int i = 1; i < bag->count(); ++i)
        if (OBJECT* object = bag->object(i))
            added = scene->addObject(object) != nullptr || added;
    if (added)
        scene->updateLayout();
}

// A high bit marks a change and the matching low bit the button being down. 0x101 is a press and
// gives false, 0x100 a release and gives true; 0x404 and 0x400 work the same way for another
// button.
bool Released(int state)
{
    return (state & 0x101) == 0x100 || (state & 0x404) == 0x400;
}

}  // namespace

int PHOTO_SCENE_PANEL::dropColour(int colour, int state)
{
    // While the colour is still being dragged the answer is 1 but nothing changes. On release
    // 0xFF8000 from the palette is turned into 0x0080FF, and value 32 takes it apart again to find
    // the nearest palette index.
    if (!Released(state))
        return 1;
    const int rgb = PaletteColor(colour);
    // The palette's 0xRRGGBB as the value's red-in-the-low-byte form.
    int value = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    setValue(32, PROPERTY_INT, &value);
    photoCommand(getPicture(), PHOTO_KIND_LOADED);
    refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return 1;
}

// Answers how many of the objects can be shown, both during the drag and on release. Only a
// release fills a bag, with the panel in slot 0 and the objects after it, as AddDroppedObjects
// expects. The adding is posted rather than done inside the drop; a bag without showable objects
// is deleted here.
int PHOTO_SCENE_PANEL::dropObjects(OBJECT* const* list, int count, int state)
{
    const bool released = Released(state);
    BAG* bag = released ? new BAG : nullptr;
    if (bag)
        bag->add(this, 0);
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (!list[i] || !CanShowInScene(list[i]))
            continue;
        ++shown;
        if (bag)
            bag->add(list[i], 0);
    }
    if (bag && shown > 0)
        PostCallEx(&AddDroppedObjects, nullptr, bag, 1);
    else
        delete bag;
    return shown;
}

int PHOTO_SCENE_PANEL::getValue(int id, int type, void* buffer)
{
    switch (id) {
    case SCENE_VALUE_MOUSE_X:
        return ConvertPropertyValue(buffer, type, &mouseX, PROPERTY_INT) ? 1 : 0;
    case SCENE_VALUE_MOUSE_Y:
        return ConvertPropertyValue(buffer, type, &mouseY, PROPERTY_INT) ? 1 : 0;
    case 10:
        return PhotoSceneBool(buffer, type, frameWord & 1);
    case 24:
        return PhotoSceneBool(buffer, type, flags & (1u << 11));
    case 26:
        return PhotoSceneBool(buffer, type, flags & (1u << 12));
    case 27:
        return PhotoSceneBool(buffer, type, flags & (1u << 14));
    case 41:
        return PhotoSceneBool(buffer, type, flags & (1u << 19));
    case 45:
        return PhotoSceneBool(buffer, type, flags & (1u << 21));
    case 32: {
        if (!view_)
            return 1;
        const int rgb = PaletteColor(view_->colour);
        const int bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        return ConvertPropertyValue(buffer, type, &bgr, PROPERTY_INT) ? 1 : 0;
    }
    // The buffer is input here: it holds the object handed to the callback, and the callback's own
    // result becomes the answer.
    case 43: {
        if (type != PROPERTY_POINTER || !buffer || !callback_)
            return 1;
        OBJECT* argument = nullptr;
        std::memcpy(&argument, buffer, sizeof argument);
        if (!argument)
            return 1;
        return callback_(argument, callbackData_);
    }
    case 47:
        return PhotoSceneBool(buffer, type, active != 0);
    case 55:
        return PhotoScenePointer(buffer, type, ownerWords_[0]);
    case 61:
        return PhotoScenePointer(buffer, type, ownerWords_[1]);
    case 62:
        if (!view_)
            return 1;
        return PhotoScenePointer(buffer, type, view_->settings);
    case 67:
        return PhotoScenePointer(buffer, type, reinterpret_cast<const void*>(lastWord));
    default:
        return SCENE_PANEL::getValue(id, type, buffer);
    }
}

// Null is allowed and takes the correction away; the point readout then says "2D not available".
void SetPhotoSceneCorrection(PHOTO_SCENE_CORRECTION correction)
{
    gCorrection = correction;
}

PHOTO_SCENE_CORRECTION GetPhotoSceneCorrection()
{
    return gCorrection;
}

// The panel keeps these pointers without deleting them, so a sink that goes away earlier must be
// replaced by null first.
void PHOTO_SCENE_PANEL::setSinks(TextSink* title, TextSink* status, StateSink* basis)
{
    title_ = title;
    status_ = status;
    basis_ = basis;
}

OBJECT* PHOTO_SCENE_PANEL::getPicture()
{
    return host_ ? host_->photo() : nullptr;
}

BASIS* PHOTO_SCENE_PANEL::getBasis()
{
    return host_ ? host_->placement() : nullptr;
}

int PHOTO_SCENE_PANEL::setValue(int id, int type, void* buffer)
{
    // Values that are a single bit share this table. A value that cannot be read as a bool leaves
    // the word unchanged.
    const struct {
        int id;
        uint32_t* word;
        uint32_t bit;
    } bits[] = {{10, &frameWord, 1u},          {24, &flags, kPopupShown},       {26, &flags, kFrame2Shown},
                {27, &flags, kFrame3Shown},    {41, &flags, kCursorClaimed},    {45, &flags, kHolderLine}};
    for (const auto& b : bits)
        if (b.id == id) {
            int on = 0;
            if (ReadBool(type, buffer, &on))
                return 1;
            *b.word = on ? *b.word | b.bit : *b.word & ~b.bit;
            return 0;
        }
    int on = 0;
    switch (id) {
    case 4:
    case 48:
    case 5: {
        const char* text = ReadText(type, buffer);
        if (!text)
            return 1;
        if (TextSink* sink = id == 5 ? status_ : title_)
            sink->setText(text);
        return 0;
    }
    case 54: {
        const char* text = ReadText(type, buffer);
        if (!text)
            return 1;
        // Texts are joined: "A" followed by "B" shows "A; B". mouseEvent empties the title before
        // it dispatches, so the texts of several objects collect during one event.
        if (title_) {
            const char* old = title_->getText();
            title_->setText(old && *old ? (std::string(old) + "; " + text).c_str() : text);
        }
        return 0;
    }
    case SCENE_VALUE_MOUSE_X:
        return ConvertPropertyValue(&mouseX, PROPERTY_INT, buffer, type) ? 1 : 0;
    case SCENE_VALUE_MOUSE_Y:
        return ConvertPropertyValue(&mouseY, PROPERTY_INT, buffer, type) ? 1 : 0;
    case SCENE_VALUE_MOUSE_MOVED:
        showPointReadout();
        return 0;
    case 9:
        if (ReadBool(type, buffer, &on))
            return 1;
        if (on && basis_)
            basis_->setState(basisState());
        return 0;
    case SCENE_VALUE_MOUSE_RECORD: {
        SCENE_MOUSE_RECORD* record = nullptr;
        if (ReadPointer(&record, type, buffer) || !record)
            return 1;
        mouseEvent(*record);
        return 0;
    }
    // A scene object sets this while it handles a dispatched event, to say that it took it;
    // mouseEvent clears the bit before each dispatch of 513 and reads it after. Value 56 is the
    // counterpart for clicks and stops the round over the objects.
    case 19:
        flags |= kClaimed;
        return 0;
    case 21: {
        CONFORM* change = nullptr;
        if (ReadPointer(&change, type, buffer) || !change)
            return 1;
        ChangeScenePlacement(this, *change, objects.data(), static_cast<int>(objects.size()),
                             (flags & (1u << 16)) != 0);
        return 0;
    }
    case 22:
        EndScenePlacement(objects.data(), static_cast<int>(objects.size()));
        return 0;
    // Ends the frame drags and forgets the open popup, so that the next right press can show the
    // menu again.
    case 25:
        flags &= ~(kFrame1Drag | kPopupShown | kFrame2Drag | kFrame3Drag);
        RefreshBusyCursor();
        return 0;
    case 32: {
        int rgb = 0;
        if (ConvertPropertyValue(&rgb, PROPERTY_INT, buffer, type))
            return 1;
        if (view_)
            view_->colour = NearestPaletteIndex(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        return 0;
    }
    case SCENE_VALUE_CAPTURE_SIZE: {
        int size = 0;
        if (ConvertPropertyValue(&size, PROPERTY_INT, buffer, type))
            return 1;
        // Width is in the low 16 bits, height in the next 16: 512 x 480 arrives as 0x01E00200. A
        // zero side is ignored and still answers 0. With a host the transform is set through the
        // host, otherwise directly on the view.
        const int width = size & 0xFFFF, height = (size >> 16) & 0xFFFF;
        if (width && height && view_) {
            VIEW_TRANSFORM t(view_->viewTransform());
            t.setCaptureSize(width, height);
            if (host_) {
                host_->setViewTransform(t);
            } else {
                view_->setViewTransform(t);
                refresh();
            }
        }
        return 0;
    }
    case 47:
        if (ReadBool(type, buffer, &on))
            return 1;
        active = on ? 1 : 0;
        if (host_)
            host_->setActive(on != 0);
        return 0;
    case 49: {
        int state = 0;
        if (ConvertPropertyValue(&state, PROPERTY_INT, buffer, type))
            return 1;
        if (basis_)
            basis_->setState(state);
        return 0;
    }
    case 50:
        if (ReadBool(type, buffer, &on))
            return 1;
        if (view_)
            view_->flags = on ? view_->flags | 1u : view_->flags & ~1u;
        refresh();
        if (host_)
            host_->invalidate();
        return 0;
    case 55:
    case 61: {
        void* word = nullptr;
        if (ReadPointer(&word, type, buffer))
            return 1;
        ownerWords_[id == 55 ? 0 : 1] = word;
        return 0;
    }
    case 56:
        flags |= kConsumed;
        return 0;
    case SCENE_VALUE_ADD_OBJECT: {
        OBJECT* object = nullptr;
        if (ReadPointer(&object, type, buffer) || !object)
            return 1;
        // The link hands the object over: the destructor deletes whatever still hangs on holder_.
        LinkObjects(&holder_, object);
        return 0;
    }
    default:
        return SCENE_PANEL::setValue(id, type, buffer);
    }
}

// Builds the status text for the mouse position, from a lens if one lies there, else from the
// photo under the view. Heights are shown with y upwards, hence the minus sign. With one of the
// key flags in mask 3 set, the shift made by the photo correction is added.
void PHOTO_SCENE_PANEL::showPointReadout()
{
    char text[96];
    int value = 0;
    double x = 0, y = 0;
    SCENE_LENS* lens = host_ ? host_->lensAt(mouseX, mouseY) : nullptr;
    if (lens) {
        PHOTO_SCENE_LENS_READING r;
        host_->readLens(lens, mouseX, mouseY, &r);
        value = r.value;
        x = r.x;
        y = r.y;
        std::snprintf(text, sizeof text, "%i (%i,%i) x%.1f, noise %.1f", value, static_cast<int>(std::ceil(x)),
                      static_cast<int>(std::ceil(-y)), r.magnification, r.noise);
    } else if (view_) {
        const VIEW_TRANSFORM& t = view_->viewTransform();
        int px = 0, py = 0, pw = 0, ph = 0, cx = 0, cy = 0, cw = 0, ch = 0, mode = 0;
        t.getPictureRect(&px, &py, &pw, &ph);
        t.getCapture(&cx, &cy, &cw, &ch, &mode);
        x = mouseX + px;
        y = mouseY + py;
        // x and y are moved so that the capture point falls on the middle of the photo: with cx 0
        // and cw 512, x = -100 reads column 156. Outside the photo getPixel answers 0.
        if (PHOTO_IMAGE* photo = host_ ? host_->photo() : nullptr)
            value = photo->getPixel(TruncToZero(x - cx + cw / 2), TruncToZero(y - cy + ch / 2));
        std::snprintf(text, sizeof text, "%i (%i,%i)", value, static_cast<int>(std::ceil(x)),
                      static_cast<int>(std::ceil(-y)));
    } else {
        std::snprintf(text, sizeof text, "0 (%i,%i)", mouseX, -mouseY);
    }
    if (getkeyflags() & 3) {
        const int ix = static_cast<int>(std::ceil(x)), iy = static_cast<int>(std::ceil(-y));
        // The correction works in coordinates whose origin lies 256 away from that of x and y. For
        // x = -100 it gets u = 156; if it changes u to 156.25 the text shows 0.250.
        double u = x + 256, v = y + 256;
        if (gCorrection && gCorrection(u, v))
            std::snprintf(text, sizeof text, "%i (%i,%i) %.3f %.3f", value, ix, iy, u - (x + 256), v - (y + 256));
        else
            std::snprintf(text, sizeof text, "%i (%i,%i) 2D not available", value, ix, iy);
    }
    const char* shown = text;
    setValue(5, PROPERTY_TEXT, &shown);
}

int PHOTO_SCENE_PANEL::basisState()
{
    return SceneBasisState(this);
}

// Handles one mouse event in a fixed order: frames, clicks on scene objects, dispatch of 513,
// popup menu, cursor. Over a lens the frames and the objects are passed by, and just the menu and
// cursor steps remain. It uses mouseX and mouseY, not a position from the record, so those values
// must be set beforehand.
void PHOTO_SCENE_PANEL::mouseEvent(const SCENE_MOUSE_RECORD& r)
{
    SCENE_LENS* lens = host_ ? host_->lensAt(mouseX, mouseY) : nullptr;
    SCENE_MOUSE_POINT point;
    BASIS identity;
    const BASIS* placement = getBasis();
    SceneModelPoint(this, placement ? *placement : identity, mouseX, mouseY, &point);
    point.record = &r;
    int off = 0;
    setValue(SCENE_VALUE_CURSOR_SET, PROPERTY_BOOL, &off);
    if (!lens && view_) {
        // Frame 1, then 3, then 2; a running drag handles the event alone.
        const bool shown[3] = {(frameWord & 1) != 0, (flags & kFrame3Shown) != 0, (flags & kFrame2Shown) != 0};
        auto cursor = [](int edges, void* host) { return static_cast<PHOTO_SCENE_HOST*>(host)->edgeCursor(edges); };
        if (HandleSceneFrames(this, &flags, view_->viewTransform(), mouseX, mouseY, r.buttons, shown, 0,
                              host_ ? +cursor : nullptr, host_))
            return;
    }

    // Both answers are cleared so that one left from an earlier event cannot stop this round.
    flags &= ~(kClaimed | kConsumed);
    if (title_)
        title_->setText("");
    const bool modifier = (r.flags & 0x30) != 0;
    const bool rightPress = (r.buttons & 0x101) == 0x101;
    const bool rightRelease = (r.buttons & 0x101) == 0x100;
    // Objects may go while they handle an event: they are reached by
    // reference.
    std::vector<std::unique_ptr<OBJECT_REF>> refs;
    for (SCENE_OBJECT* o : objects)
        refs.push_back(std::make_unique<OBJECT_REF>(o));
    auto object = [&refs](size_t i) { return static_cast<SCENE_OBJECT*>(refs[i]->get()); };
    if (!lens) {
        // Objects with bits 2 and 8 both set get the click before those with bit 2 alone: state
        // 0xb matches the first pass, state 3 the second. Once one sets kConsumed, both passes
        // end. The object is fetched anew for each step, since an earlier handler may have deleted
        // it.
        for (int wanted : {0xa, 2})
            for (size_t i = 0; i < refs.size() && !(flags & kConsumed); ++i) {
                SCENE_OBJECT* o = object(i);
                if (!o || (o->stateFlags() & 0xa) != wanted)
                    continue;
                DispatchSceneClick(o, &point, r.buttons, modifier);
            }
        int claimed = 0;
        // Only objects with both low state bits set are asked, in list order, and the round stops
        // after four have claimed the event.
        for (size_t i = 0; i < refs.size() && claimed < 4; ++i) {
            SCENE_OBJECT* o = object(i);
            if (!o || (o->stateFlags() & 3) != 3)
                continue;
            flags &= ~kClaimed;
            o->dispatch(513, &point);
            if (flags & kClaimed) {
                ++claimed;
                flags &= ~kClaimed;
            }
        }
    }
    // The flag keeps a further right press from opening a second menu before the release or value
    // 25 clears it. Outside a lens the host gets null.
    if (rightPress && !(flags & kPopupShown)) {
        if (host_)
            host_->showMenu(lens);
        flags |= kPopupShown;
    }
    // The click ends with the right release: the next one may open a
    // popup again, and the view stops holding the mouse.
    if (rightRelease)
        flags &= ~kPopupShown;
    // An object that claimed the cursor through value 41 keeps its own shape; otherwise the cursor
    // is refreshed after the event.
    if (!(flags & kCursorClaimed))
        RefreshBusyCursor();
}

int IsPhotoScenePanel(const OBJECT* object)
{
    return object && object->getType() == PHOTO_SCENE_PANEL_TYPE ? 1 : 0;
}
