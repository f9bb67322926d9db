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
