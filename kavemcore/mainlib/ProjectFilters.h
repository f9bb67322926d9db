#pragma once
// The type filters of the project loaders and the holder through which a
// loader tells its caller about each object it made.
//
// A loader asks its filter once per directory entry of a "TITLE 02" file:
// an answer of 0 skips the entry (no object is made for it), any other
// answer keeps it.

#include "KavemApi.h"

class OBJECT;

enum : int {
    SYSTEM_REGISTRY_TYPE = 0x2004,  // 8196: the station's settings registry
    SCENE_PANEL_TYPE = 0x2401,      // 9217: the scene panel
};

// Keeps every entry: answers the code itself.
class KAVEM_API ProjectTypeFilter {
public:
    ProjectTypeFilter() = default;
    ProjectTypeFilter(const ProjectTypeFilter&) = delete;
    ProjectTypeFilter& operator=(const ProjectTypeFilter&) = delete;
    virtual int filter(int type);
    virtual ~ProjectTypeFilter();
};

// Skips the station's settings registry.
class KAVEM_API SkipRegistryFilter : public ProjectTypeFilter {
public:
    int filter(int type) override;
};

// Skips scene panels.
class KAVEM_API SkipSceneFilter : public ProjectTypeFilter {
public:
    int filter(int type) override;
};

// The accept-all filter and the registry-skipping filter of the loaders;
// both live as long as the library.
KAVEM_API extern ProjectTypeFilter AcceptAllTypesFilter;
KAVEM_API extern SkipRegistryFilter SkipRegistryTypesFilter;

// A routine told of one loaded object; its answer is not read by the
// loaders.
typedef int (*LOADED_OBJECT_ROUTINE)(OBJECT* object, void* context);

// Lives on a loader's stack for one load.
class KAVEM_API LoadedObjectCallback {
public:
    LoadedObjectCallback(LOADED_OBJECT_ROUTINE routine, void* context) : routine(routine), context(context) {}

    // routine (object, context), or 0 without a routine.
    virtual int notify(OBJECT* object);

    LOADED_OBJECT_ROUTINE routine;
    void* context;
};
