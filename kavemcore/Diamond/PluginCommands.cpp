// The console command `LoadCutting` ("name.dll"): binds one cut plug-in
// in the working folder, else relative to the script path on top of the
// stack (or the program's folder).

#include "Diamond/PluginCut.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"

#include <string>

int LoadCuttingCommand(int argc, char** argv)
{
    char path[1024];
    std::string tried;
    if (!ReadModuleFileArgument(argc, argv, path, sizeof path, &tried)) {
        error_printf("Error: LoadCutting needs the name of a cut plug-in.\n");
        return 0;
    }
    const std::string why = BindCuttingPlugin(path);
    if (!why.empty()) {
        const std::string folders = tried.empty() ? std::string() : " (folders tried: " + tried + ")";
        error_printf("Error: cannot load cutting plug-in '%s': %s%s.\n", platform::toNativePath(path).c_str(),
                     why.c_str(), folders.c_str());
    }
    return 0;
}

namespace {

CommandBinding gPluginCommandsBindings{"LoadCutting", &LoadCuttingCommand};

}  // namespace
