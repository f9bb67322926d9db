// The model by which the size of the light sources softens what a traced
// polygon sees; the scene owns the one its trace driver chose.
#pragma once

namespace gemrender {

class LightSizeDependence {
public:
    virtual ~LightSizeDependence() = default;
};

}  // namespace gemrender
