// The project console commands: "load", "save", "clean" and "LoadObject".

#include "document/CurrentProject.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineServices.h"
#include "mainlib/ValueLists.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

namespace {

// The name a project command works on: the word, or with "-p" the current
// value of the named list; resolved against the script path. False when
// there is none or it does not fit.
bool ProjectCommandPath(int argc, char** argv, char* path, int size)
{
    const char* name = argv[1];
    if (std::strcmp(name, "-p") == 0)
        name = argc > 2 ? GetScriptValue(argv[2]) : nullptr;
    return name && MakeModuleRelativePath(path, GetPushedPath(), name, size);
}

int ProjectLoadCommand(int argc, char** argv)
{
    char path[1024];
    if (!ProjectCommandPath(argc, argv, path, sizeof path))
        return 0;
    // The loader said why, or named the file and its damaged record; the
    // project and its file name stay.
    const bool now = argc > 2 && strncasecmp(argv[2], "/a", 2) == 0;
    if (!ReportingEngineError([&] { return now ? LoadProjectFileNow(path) : OpenProjectByName(path); }))
        return 0;
    SetCurrentProjectFile(nullptr, 0);
    return 0;
}

int ProjectSaveCommand(int argc, char** argv)
{
    char path[1024];
    if (!ProjectCommandPath(argc, argv, path, sizeof path))
        return 0;
    // The folder made and the file written are the same resolved name.
    CreateFolderOfPath(path);
    SaveProjectFile(path);
    return 0;
}

int ProjectLoadObjectCommand(int argc, char** argv)
{
    if (argc >= 3)
        LoadNamedObjects(argv[1], argv + 2, argc - 2);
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
