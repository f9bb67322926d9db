// The rendering plug-in module's entry points, the only symbols it exports.
// The viewer's loader binds them by name.
#include "rendering/common/Guarded.h"
#include "rendering/shell/ExportActions.h"
#include "rendering/shell/Factories.h"

#include <cstdint>

// Hands out the address of the object that PanelFactory refers to, so that object must outlive the
// call; nothing is allocated here.
VITREL_PLUGIN_EXPORT IFVitrelCustomPanel* GetPanelFactory()
{
    return rendering::Guarded<IFVitrelCustomPanel*>("GetPanelFactory", nullptr,
                                                    [] { return &rendering::PanelFactory(); });
}

VITREL_PLUGIN_EXPORT IFVitrelCustomTool* GetToolFactory()
{
    return rendering::Guarded<IFVitrelCustomTool*>("GetToolFactory", nullptr,
                                                   [] { return &rendering::ToolFactory(); });
}

// Returns a constant and cannot throw, so it does without Guarded.
VITREL_PLUGIN_EXPORT int GetPluginType() { return 1; }

VITREL_PLUGIN_EXPORT int GetLibVersion() { return 2; }

// Points at the module's own constant rather than a copy, so the pointer is valid only while the
// module stays loaded.
VITREL_PLUGIN_EXPORT const GUID* GetLibID() { return &rendering::kLibraryId; }

VITREL_PLUGIN_EXPORT int32_t Action1(IVitrelAutomation* automation)
{
    return rendering::Guarded<int32_t>("Action1", rendering::kActionFail, [&] { return rendering::RunAction1(automation); });
}

// Passes both pointers on as received; nothing at this level closes or releases the stream.
VITREL_PLUGIN_EXPORT int32_t Action2(IVitrelAutomation* automation, CVitrelStream* stream)
{
    return rendering::Guarded<int32_t>("Action2", rendering::kActionFail,
                                       [&] { return rendering::RunAction2(automation, stream); });
}
