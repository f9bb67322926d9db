/*
 * Answers a type code unchanged, or 0 for the one code a skipping filter rejects; notify forwards
 * an object and the stored context to the routine.
 */
#include "mainlib/ProjectFilters.h"

ProjectTypeFilter AcceptAllTypesFilter;
SkipRegistryFilter SkipRegistryTypesFilter;

int ProjectTypeFilter::filter(int type)
{
    return type;
}

ProjectTypeFilter::~ProjectTypeFilter() = default;

int SkipRegistryFilter::filter(int type)
{
    return type == SYSTEM_REGISTRY_TYPE ? 0 : type;
}

int SkipSceneFilter::filter(int type)
{
    return type == SCENE_PANEL_TYPE ? 0 : ProjectTypeFilter::filter(type);
}

int LoadedObjectCallback::notify(OBJECT* object)
{
    return routine ? routine(object, context) : 0;
}
