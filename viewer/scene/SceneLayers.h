#pragma once
// What a scene window shows of the open model's layers (its weight
// sections): outlines and a button for each, while the work mode's state
// asks for them. The open model provides it through the scene manager.

#include "devoru/Devoru.h"

#include <string>

class POLYHEDRON;

struct SceneLayerInfo {
    bool shown = false;
    const POLYHEDRON* outline = nullptr;
    std::string name;
    DEVORU anchor{0, 0, 0};
};

class SceneLayerSource {
public:
    // True while the work mode's state shows layers.
    virtual bool LayersShown() const = 0;
    virtual int GetLayerCount() const = 0;
    virtual SceneLayerInfo GetLayer(int index) const = 0;
    // -1 when none is selected.
    virtual int GetSelectedLayer() const = 0;
    // The layer button was pressed: selects or deselects that layer.
    virtual void ToggleLayer(int index) = 0;

protected:
    ~SceneLayerSource() = default;
};
