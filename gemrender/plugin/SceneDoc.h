// The renderer document as the renderer's plug-in parts see it: the owner
// of the scene, and the illumination source of the HDR environment.
#pragma once

#include "radiel/IHDRData.h"

namespace gemrender {

class Scene;

class IDCSceneDoc : public IIlluminationSource {
public:
    virtual Scene* GetScene() = 0;
};

}  // namespace gemrender
