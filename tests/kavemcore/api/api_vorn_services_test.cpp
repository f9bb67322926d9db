// What the started engine gives a vorn placement: the cut of a rough by
// the planes of a layer linked to the placement's holder.

#include "../../common/VornSettings.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/VornPlacement.h"
#include "document/Figures.h"
#include "document/Layer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(EngineVornServices, ALinkedLayerCutsTheRoughOfAPlacement)
{
    POLYHEDRON_ENTRY rough(MakeOctahedronPolyhedron(3, 3, 3));
    rough.placed->placement = BASIS(SPIN(DEVORU(0, 1, 0), 0.4), DEVORU(2, -1, 1), 1.0, 0);
    BRILLIANT_CUT prototype;
    DIAMOND_PRICE* model = prototype.cloneSelf();
    model->scale(1.2 / model->size());
    DIAMOND_ENTRY figure(model);
    figure.placed->placement = BASIS(rough.placed->placement.spin, rough.placed->placement(DEVORU(0, 0, -0.5)), 1.0, 0);
    auto* layer = new OBJECT_LAYER(&rough);
    layer->plane1 = PLANE(DEVORU(0, 0, -1), 1.0);  // taken reversed: z <= 1 of the rough is kept
    OBJECT holder;
    LinkObjects(&holder, layer);
    const VornSettings settings = vt_test::DefaultVornSettings();
    {
        VornPlacementTask task(&rough, &figure, &holder, &settings, nullptr, 0, nullptr);
        const POLYHEDRON* container = task.container.get();
        ASSERT_NE(container, nullptr);
        ASSERT_NE(container, rough.placed->polyhedron);
        // The octahedron above z = 1 is a pyramid of height 2 over a square
        // of diagonal 4: 16 / 3 of the 36.
        EXPECT_NEAR(container->volume(), 36.0 - 16.0 / 3, 1e-9);
        EXPECT_EQ(task.state, 1) << "the search has a container to run in";
    }
    delete layer;
}
