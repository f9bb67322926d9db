#include "Device/PanelKinds.h"

#include <map>

namespace {

struct PanelKind {
    const char* name;
    PANEL_KIND_FACTORY factory;
};

std::map<int, PanelKind>& Kinds()
{
    static std::map<int, PanelKind> kinds;
    return kinds;
}

}  // namespace

void RegisterPanelKind(int type, const char* name, PANEL_KIND_FACTORY factory)
{
    if (!factory) {
        Kinds().erase(type);
        return;
    }
    Kinds()[type] = PanelKind{name, factory};
}

void* OpenPanelKind(int type)
{
    auto found = Kinds().find(type);
    return found == Kinds().end() ? nullptr : found->second.factory();
}

const char* PanelKindName(int type)
{
    auto found = Kinds().find(type);
    return found == Kinds().end() ? nullptr : found->second.name;
}

void* AcquireEngineSystem()
{
    return nullptr;
}

void ReleaseEngineSystem(void*) {}

void* EngineAsValueObject(void*)
{
    return nullptr;
}
