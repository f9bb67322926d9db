// The project console commands: "load", "save", "clean" and "LoadObject".

#include "document/CurrentProject.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineServices.h"
#include "mainlib/ValueLists.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The name a project command works on: the word, or with "-p" the current
// value of the named list; null when there is none.
const char* ProjectCommandName(int argc, char** argv)
{
    const char* name = argv[1];
    if (std::strcmp(name, "-p") == 0)
        name = argc > 2 ? GetScriptValue(argv[2]) : nullptr;
    return name;
}

int ProjectLoadCommand(int argc, char** argv)
{
    const char* name = ProjectCommandName(argc, argv);
    if (!name)
        return 0;
    std::string tried;
    const std::string path = FindCommandInput(name, GetPushedPath(), &tried);
    if (path.empty()) {
        GetPrintFunction()("Cannot load project '%s': there is no such file%s%s\n",
                           platform::toNativePath(name).c_str(), tried.empty() ? "" : " in ", tried.c_str());
        return 0;
    }
    // The loader said why, or named the file and its damaged record; the
    // project and its file name stay.
    const bool now = argc > 2 && strncasecmp(argv[2], "/a", 2) == 0;
    if (!ReportingEngineError([&] { return now ? LoadProjectFileNow(path.c_str()) : OpenProjectByName(path.c_str()); }))
        return 0;
    SetCurrentProjectFile(nullptr, 0);
    return 0;
}

int ProjectSaveCommand(int argc, char** argv)
{
    const char* name = ProjectCommandName(argc, argv);
    const std::string path = CommandOutputPath(name, GetPushedPath());
    if (path.empty()) {
        if (name)
            GetPrintFunction()("Cannot save project '%s': %s\n", name,
                               *name ? "drive letters have no meaning here" : "no file is named");
        return 0;
    }
    // The folder made and the file written are the same resolved name.
    CreateFolderOfPath(path.c_str());
    SaveProjectFile(path.c_str());
    return 0;
}

int ProjectLoadObjectCommand(int argc, char** argv)
{
    if (argc < 3) {
        GetPrintFunction()("LoadObject: no object is named to load from %s\n", argv[1]);
        return 0;
    }
    std::string tried;
    const std::string path = FindCommandInput(argv[1], GetPushedPath(), &tried);
    if (path.empty()) {
        GetPrintFunction()("LoadObject: cannot read %s: there is no such file%s%s\n",
                           platform::toNativePath(argv[1]).c_str(), tried.empty() ? "" : " in ", tried.c_str());
        return 0;
    }
    const int loaded = LoadNamedObjects(path.c_str(), argv + 2, argc - 2);
    if (loaded < argc - 2) {
        std::string names;
        for (int i = 2; i < argc; ++i)
            names += (i > 2 ? ", " : "") + std::string(argv[i]);
        GetPrintFunction()("LoadObject: %i of %i objects loaded from %s (asked for %s)\n", loaded, argc - 2,
                           path.c_str(), names.c_str());
    }
    return 0;
}

int ProjectCleanCommand(int, char**)
{
    ClearProject();
    return 0;
}

CommandBinding gProjectCommandsBindings[] = {
    {"load", &ProjectLoadCommand},
    {"save", &ProjectSaveCommand},
    {"clean", &ProjectCleanCommand},
    {"LoadObject", &ProjectLoadObjectCommand},
};

}  // namespace
