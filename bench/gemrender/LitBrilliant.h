// The test brilliant of the benchmarks under eight soft-edged lamps of 20
// degrees, seen by a camera at distance 20 through the identity view.
#pragma once

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include "Brilliant.h"

#include <memory>
#include <string>

namespace gemrender::bench {

struct LitBrilliant {
    // Lamps of 20 degrees' radius at their distance of 1000: apart from each
    // other, so that the facets show them as patches, not as one white.
    static constexpr double kLampRadius = 364;

    LitBrilliant()
        : stone(test::BrilliantPolyhedron(error)), identity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1)
    {
        if (!stone)
            return;
        renderBody = std::make_unique<RenderBody>(identity, stone.get(), &diamond);
        for (int i = 0; i < 8; ++i) {
            lighting.SetLightFlags(i, LIGHT_ON | LIGHT_SOFT_EDGE);
            lighting.SetLightAngles(i, 45.0 * i, 40 + 5 * (i % 3));
            lighting.SetLightRadius(i, kLampRadius);
        }
        scene.SetLighting(&lighting);
        scene.SetRenderBody(renderBody.get());
        scene.SetCamera(&camera);
        ProjectStone(*stone, identity, projected);
    }

    std::string error;
    std::unique_ptr<POLYHEDRON> stone;  // null when the brilliant could not be built
    CONFORM identity;
    CIsotropicCrystal diamond;
    std::unique_ptr<RenderBody> renderBody;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    Scene1 scene;
    ProjectedStone projected;
};

}  // namespace gemrender::bench
