#pragma once
// A project holding a defect demo: a cube figure "Stone", a defect maker
// context on it and the demo pairing the two, saved by our own writer.
// Used by the demo's tests and the project reader's fuzz seeds.

#include "CubePolyhedron.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "document/DeleteObjects.h"
#include "scan/defects/DefectDemo.h"
#include "scan/defects/DefectFinderObjects.h"

#include <fstream>
#include <iterator>
#include <string>

namespace defect_demo_project {

// The figure types and the demo's, after the program's version table.
inline void RegisterTypes()
{
    ClearObjectTypes();
    CreateProgramVersions();
    RegisterModuleObjectTypes();
    RegisterFigureTypes();
    RegisterDefectDemoType();
}

// The figures and the process objects (the demos with their contexts) go.
inline void ClearDemoWorkspace()
{
    ClearProject();
    DeleteObject(&FiguresRoot);
    DeleteObject(&ProcessObjectsRoot);
}

// Builds the demo in the (cleared) workspace: the context goes with the
// demo's link.
inline DF_DEMO* BuildDemo(const char* contextName = "DFObject")
{
    auto* stone = new POLYHEDRON_ENTRY(vt_test::MakeCube(0.5));
    stone->setName("Stone");
    LinkObjects(&FiguresRoot, stone);
    auto* context = new DF_OBJECT;
    context->flags |= OBJECT_DELETE_UNLINKED;
    context->setName(contextName);
    context->model.set(stone);
    return MakeDefectDemo(context, stone);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves the demo's project to path and clears the process objects and
// figures; the file's bytes (empty when the save failed).
inline std::string WriteDemoProject(const std::string& path)
{
    BuildDemo();
    const bool saved = SaveProject(path.c_str(), 0, 0);
    ClearDemoWorkspace();
    return saved ? ReadBytes(path) : std::string();
}

}  // namespace defect_demo_project
