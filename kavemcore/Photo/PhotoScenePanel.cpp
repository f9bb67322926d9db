#include "Photo/PhotoScenePanel.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"

#include <cstring>

const int PHOTO_SCENE_PANEL::kEvents[6] = {EVENT_OBJECT_CREATED, EVENT_OBJECT_CHANGED, EVENT_OBJECT_DELETED,
                                           EVENT_TRANSFORM_START, EVENT_TRANSFORM_END, EVENT_PHOTO_COMMAND};

namespace {
constexpr uint32_t kPhotoSceneViewFlags = 0x518;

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

template <int Code>
void PHOTO_SCENE_PANEL::eventHandler(void* key, void* argument)
{
    static_cast<PHOTO_SCENE_PANEL*>(key)->onEngineEvent(Code, argument);
}

PHOTO_SCENE_PANEL::PHOTO_SCENE_PANEL(SCENE_VIEW* view, int value, SCENE_VIEW* second, int word)
    : view_(view), words_{0, value}, second_(second), word_(word)
{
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
    for (int code : kEvents)
        RemoveEventListener(code, this);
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

void PHOTO_SCENE_PANEL::onEngineEvent(int, void*)
{
}

int PHOTO_SCENE_PANEL::getValue(int id, int type, void* buffer)
{
    switch (id) {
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

int IsPhotoScenePanel(const OBJECT* object)
{
    return object && object->getType() == PHOTO_SCENE_PANEL_TYPE ? 1 : 0;
}
