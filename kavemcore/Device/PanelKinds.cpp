#include "Device/PanelKinds.h"
#include "Device/MotorSystem.h"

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

// The installed engine device; it stays loaded, so the reference is not
// counted.
void* AcquireEngineSystem()
{
    return GetEngineSystem();
}

void ReleaseEngineSystem(void*) {}

void* EngineAsValueObject(void* system)
{
    return system;
}
