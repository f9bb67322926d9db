// The console command `LoadCutting` ("name.dll"): binds one cut plug-in
// named relative to the script path on top of the stack (or the program's
// folder).

#include "Diamond/PluginCut.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"

int LoadCuttingCommand(int argc, char** argv)
{
    char path[1024];
    if (ReadModuleFileArgument(argc, argv, path, sizeof path)) {
        LoadCuttingPlugin(path);
    }
    return 0;
}

namespace {

CommandBinding gBinding{"LoadCutting", &LoadCuttingCommand};

}  // namespace
