#pragma once
// A scene for outline overlay tests: it answers the mouse-tool flag (value
// 58) and shows every figure it is asked for, recording the asks; cube
// figures of a colour to show in it.

#include "CubePolyhedron.h"

#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/PropertySet.h"

#include <cstdint>
#include <vector>

namespace outline_scene {

class Visible : public SCENE_HANDLE {
public:
    int isVisible() override { return 1; }
    void setVisible(int) override {}
    int isSelected() override { return 0; }
    void setSelected(int) override {}
    OBJECT* engineObject() override { return nullptr; }
    int getValue(int, int, void*) override { return 1; }
    int setValue(int, int, void*) override { return 1; }
};

class ToolScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (id == 58 && type == PROPERTY_INT) {
            *static_cast<int*>(buffer) = tool;
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    // Asked without creating: a visible handle.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override
    {
        creates += create != 0;
        asked.push_back(object);
        return new Visible;
    }
    int tool = 1;
    int creates = 0;
    std::vector<OBJECT*> asked;
};

// The owner callback of a scene object in a ToolScene (the callback value).
inline intptr_t AnswerScene(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 0;
}

inline POLYHEDRON_ENTRY* Cube(double h, int colour)
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube(h));
    figure->placed->defaultColour = colour;
    return figure;
}

}  // namespace outline_scene
