#include "Photo/SceneObjects.h"

#include <vector>

namespace {

struct SCENE_OBJECT_FACTORY {
    SCENE_OBJECT_CREATOR create;
    int typeCode;
    SCENE_OBJECT_ACCEPTS accepts;
};

std::vector<SCENE_OBJECT_FACTORY>& Factories()
{
    static std::vector<SCENE_OBJECT_FACTORY> factories;
    return factories;
}

}  // namespace

int SCENE_DRAWER::query(int, void**)
{
    return 0;
}

int SCENE_DRAWER::queryMore(int, void**)
{
    return 0;
}

SCENE_DRAWER::~SCENE_DRAWER() = default;

void SCENE_DRAWER::reserved() {}

SCENE_DRAWER* SCENE_OBJECT::drawer(SCENE_DRAWER* existing)
{
    return existing;
}

SCENE_VIEW_PAINTER::~SCENE_VIEW_PAINTER() = default;

void SCENE_VIEW_PAINTER::polyline(const double* xy, int n)
{
    for (int i = 1; i < n; ++i)
        line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
}

void SCENE_VIEW_PAINTER::project(const CONFORM& placement, const DEVORU& p, double* x, double* y)
{
    const DEVORU q = placement(p);
    *x = c + a * q.y;
    *y = d - b * q.z;
}

SCENE_VIEW_HOST::~SCENE_VIEW_HOST() = default;

SCENE_INFO_BOX::~SCENE_INFO_BOX() = default;

SCENE_SELECTION_TOOL::~SCENE_SELECTION_TOOL() = default;

int SCENE_OBJECT::stateFlags() const
{
    int flags = 5;
    if (objectFlags & SCENE_OBJECT_SELECTED)
        flags += 2;
    if (objectFlags & SCENE_OBJECT_MARKED)
        flags += 8;
    return flags;
}

bool SCENE_OBJECT::getPlacement(BASIS& out)
{
    out = BASIS();
    return (objectFlags & SCENE_OBJECT_MARKED) != 0;
}

void SCENE_OBJECT::applyPlacement(const BASIS*) {}

void SCENE_OBJECT::drawInView(SCENE_VIEW_PAINTER&, const BASIS&, double) {}

int SCENE_OBJECT::drawState() const
{
    return 0;
}

void SCENE_OBJECT::select(bool on)
{
    objectFlags = on ? objectFlags | SCENE_OBJECT_SELECTED : objectFlags & ~SCENE_OBJECT_SELECTED;
}

void SCENE_OBJECT::attachRow(DesktopWindow*, int, int) {}

intptr_t SCENE_OBJECT::callBack(void* data, int kind)
{
    return callback ? callback(this, callbackValue, data, kind) : 0;
}

void SCENE_OBJECT::addPointerHandler(int message, SCENE_POINTER_HANDLER handler)
{
    for (int i = 0; i < handlerCount_; ++i)
        if (handlers_[i].message == message) {
            handlers_[i].handler = handler;
            return;
        }
    if (handlerCount_ < static_cast<int>(sizeof handlers_ / sizeof handlers_[0]))
        handlers_[handlerCount_++] = {message, handler};
}

int SCENE_OBJECT::handlePointer(int message, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags)
{
    for (int i = 0; i < handlerCount_; ++i)
        if (handlers_[i].message == message && handlers_[i].handler)
            return handlers_[i].handler(this, view, pick, flags);
    return 0;
}

void RegisterSceneObjectFactory(SCENE_OBJECT_CREATOR create, int typeCode, SCENE_OBJECT_ACCEPTS accepts)
{
    Factories().push_back({create, typeCode, accepts});
}

SCENE_OBJECT* CreateSceneObjectFor(OBJECT* object)
{
    const auto& factories = Factories();
    for (auto it = factories.rbegin(); it != factories.rend(); ++it)
        if (it->accepts && it->accepts(object)) {
            SCENE_OBJECT* made = it->create ? it->create() : nullptr;
            if (made)
                made->shown = object;
            return made;
        }
    return nullptr;
}

SCENE_OBJECT* CreateSceneObjectByType(int typeCode)
{
    const auto& factories = Factories();
    for (auto it = factories.rbegin(); it != factories.rend(); ++it)
        if (it->typeCode == typeCode)
            return it->create ? it->create() : nullptr;
    return nullptr;
}

bool CanShowInScene(const OBJECT* object)
{
    for (const auto& factory : Factories())
        if (factory.accepts && factory.accepts(object))
            return true;
    return false;
}
