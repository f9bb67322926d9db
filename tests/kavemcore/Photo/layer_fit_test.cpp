// Which plane of a layer the mouse ray points at: the ray's distance to a
// section outline and the fit-test word, on a layer of a cube seen along
// the x axis (the viewer at +x), one picture pixel 0.01 model units.

#include "CubePolyhedron.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Photo/LayerFit.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace layer_fit_test {

constexpr double kPixel = 0.01;

// Horizontal planes: the first at height top, the second at bottom (the
// planes n | p + d = 0 with n = (0, 0, 1)).
class LayerFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        figure.reset(new POLYHEDRON_ENTRY(vt_test::MakeCube(1)));
        layer.reset(new OBJECT_LAYER(figure.get()));
    }
    void TearDown() override { layer.reset(); }

    void setPlanes(double top, double bottom)
    {
        layer->plane1 = PLANE(DEVORU(0, 0, 1), -top);
        layer->plane2 = PLANE(DEVORU(0, 0, 1), -bottom);
        layer->update();
    }
    // The ray through (0, y, z) towards the viewer.
    static SCENE_MOUSE_POINT Ray(double z, double y = 0)
    {
        SCENE_MOUSE_POINT m;
        m.x = 0;
        m.y = y;
        m.z = z;
        m.direction = DEVORU(1, 0, 0);
        m.pixel = kPixel;
        return m;
    }
    int part(double z) { return LayerFitPart(LayerFitTest(layer.get(), Ray(z))); }

    std::unique_ptr<POLYHEDRON_ENTRY> figure;
    std::unique_ptr<OBJECT_LAYER> layer;
};

TEST_F(LayerFit, TheDistanceIsTakenAcrossTheRayToTheNearestFacingSegmentWithThePlanesSign)
{
    setPlanes(0.5, -0.5);
    const POLYHEDRON& cube = *figure->placed->polyhedron;
    const PLANE up(DEVORU(0, 0, 1), -0.5);
    const struct {
        DEVORU point;
        double distance;
    } cases[] = {
        {DEVORU(0, 0, 0.8), -0.3},  // above: against the normal
        {DEVORU(0, 0, 0.1), 0.4},   // below
        {DEVORU(0, 3, 0.5), -2.0},  // beyond the segment's end, in the plane
        {DEVORU(5, 0, 0.7), -0.2},  // the point's depth does not count
    };
    for (const auto& c : cases) {
        double d = 0;
        ASSERT_TRUE(RayToOutlineDistance(&d, DEVORU(1, 0, 0), c.point, layer->section1, up, cube)) << c.point.z;
        EXPECT_NEAR(d, c.distance, 1e-12) << c.point.y << " " << c.point.z;
    }
    // Only the side facing the ray counts: seen from -x the x = -1 side.
    double d = 0;
    ASSERT_TRUE(RayToOutlineDistance(&d, DEVORU(-1, 0, 0), DEVORU(0, 0, 0.8), layer->section1, up, cube));
    EXPECT_NEAR(d, -0.3, 1e-12);
    // No outline, or no segment facing the ray (a ray along the plane's
    // normal faces only the top side, which the section does not touch).
    d = 7;
    EXPECT_FALSE(RayToOutlineDistance(&d, DEVORU(1, 0, 0), DEVORU(0, 0, 0), nullptr, up, cube));
    EXPECT_FALSE(RayToOutlineDistance(&d, DEVORU(0, 0, 1), DEVORU(0, 0, 0), layer->section1, up, cube));
    EXPECT_EQ(d, 7);
}

TEST_F(LayerFit, PicksTheWholeLayerThePlanesOrNothing)
{
    const struct {
        const char* what;
        double top, bottom, z;
        int part;
        int nearBits;
    } cases[] = {
        // Two pixels thick: the margin is four pixels; through the middle.
        {"thin, middle", 0.01, -0.01, 0, LAYER_PART_BOTH, 7},
        // 10 pixels from the first outline, 40 from the second, outside.
        {"near the first", 0, -0.30, 0.10, LAYER_PART_FIRST, 1},
        {"near the second", 0, -0.30, -0.40, LAYER_PART_SECOND, 2},
        // A thick layer: the middle is farther than 15 pixels from both.
        {"thick, middle", 0.5, -0.5, 0, LAYER_PART_BOTH, 4},
        // Inside a thick layer but within 15 pixels of the first plane.
        {"thick, near the first", 0.5, -0.5, 0.4, LAYER_PART_FIRST, 5},
        // Equally far from both outlines (no thickness), outside: the first.
        {"equidistant", 0, 0, 0.10, LAYER_PART_FIRST, 3},
        // Beyond the reach of both and outside.
        {"far", 0.01, -0.01, 0.6, LAYER_PART_NONE, 0},
    };
    for (const auto& c : cases) {
        setPlanes(c.top, c.bottom);
        const int fit = LayerFitTest(layer.get(), Ray(c.z));
        EXPECT_EQ(LayerFitPart(fit), c.part) << c.what;
        EXPECT_EQ(fit & 7, c.nearBits) << c.what;
    }
}

TEST_F(LayerFit, AScaledAndShiftedFigureMeasuresInPicturePixels)
{
    // The figure doubled and moved up by 3: the 2-pixel layer of the model
    // is 4 pixels on the picture, still thin; 10 picture pixels over it
    // the first plane is picked.
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 3), 2, 7);
    setPlanes(0.01, -0.01);
    EXPECT_EQ(LayerFitPart(LayerFitTest(layer.get(), Ray(3))), LAYER_PART_BOTH);
    EXPECT_EQ(LayerFitPart(LayerFitTest(layer.get(), Ray(3.02 + 0.10))), LAYER_PART_FIRST);
    EXPECT_EQ(LayerFitTest(layer.get(), Ray(0)), 0) << "far below";
}

TEST_F(LayerFit, ALayerWithoutFigureAnswersNothing)
{
    OBJECT_LAYER alone;
    EXPECT_EQ(LayerFitTest(&alone, Ray(0)), 0);
    EXPECT_EQ(LayerFitTest(nullptr, Ray(0)), 0);
}

TEST_F(LayerFit, TheTiltIsTheAngleOfTheFirstNormalToTheWorldsZAxis)
{
    for (double z : {1.0, -1.0}) {
        layer->plane1 = PLANE(DEVORU(0, 0, z), 0);
        EXPECT_EQ(LayerTiltDegrees(*layer), 0.0) << z;
    }
    layer->plane1 = PLANE(DEVORU(0, std::sqrt(0.5), -std::sqrt(0.5)), 0);
    EXPECT_NEAR(LayerTiltDegrees(*layer), 45, 1e-9);
    // The figure's turn counts: a quarter about x makes a y normal upright.
    figure->placed->placement = BASIS(SPIN(DEVORU(1, 0, 0), M_PI / 2), DEVORU(0, 0, 0), 1, 1);
    layer->plane1 = PLANE(DEVORU(0, 1, 0), 0);
    EXPECT_NEAR(LayerTiltDegrees(*layer), 0, 1e-6);
}

}  // namespace layer_fit_test
