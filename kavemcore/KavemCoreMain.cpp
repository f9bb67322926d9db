// The engine library's entry. Loading the library starts the engine on the
// loading thread, once the areas' static objects are made (the areas are
// linked ahead of this file); unloading it ends the engine's loop and
// worker threads while the static objects are still there.

#include "api/EngineStart.h"

namespace {

__attribute__((constructor)) void LoadEngine()
{
    StartEngine();
}

__attribute__((destructor)) void UnloadEngine()
{
    EndEngineWork();
}

}  // namespace
