// Stand-alone placements handed to figures and layers, and rays shot at
// figures and polyhedra.

#include "FigureTestSupport.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"

#include <cmath>
#include <memory>

using namespace figtest;

namespace placement_test {

// Checks one coordinate at a time within 1e-12, so a failure shows which axis differs, and the
// text in what tells which check it was.
void ExpectNear(const DEVORU& a, const DEVORU& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

// The cube [-1, 1]^3 with the loop of side 5 (x = +1) repeated as side 6.
POLYHEDRON* CubeWithTwinSide()
{
    // Seven loops of five vertex numbers; a loop ends on the vertex it began with, as in 1, 2, 6,
    // 5, 1. That loop stands twice, as sides 5 and 6, and 0xFFFF closes the list.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 1, 2, 6, 5, 1, 0xFFFF};
    auto* cube = new POLYHEDRON(loops);
    std::unique_ptr<POLYHEDRON> plain(MakeCube(1.0));
    for (int i = 0; i < 8; ++i)
        cube->vertices[i] = plain->vertices[i];
    // The side planes depend on the vertices, so this has to come after the copy.
    cube->computeSidePlanes();
    return cube;
}

}  // namespace placement_test

using namespace placement_test;

// ---- Applying a placement object ----------------------------------------------------------

TEST_F(FigureFixture, AFullBasisMovesAFigureByItsPlacement)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    const BASIS turn(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(1, 2, 3), 1.0, 3);
    auto* basis = new FULL_BASIS(turn);
    LinkObjects(figure, basis);
    ApplyFullBasis(basis, figure, nullptr);
    // A new figure has scale 1 and no shift, so after one basis its placement must send a point
    // where the basis itself sends it.
    const DEVORU moved = figure->placed->placement(DEVORU(1, 0, 0));
    ExpectNear(moved, turn(DEVORU(1, 0, 0)), "placed like the basis");
}

TEST_F(FigureFixture, AFullBasisMovesALayerInItsFiguresFrame)
{
    // Figure turned a quarter about z (frame y is world -x) and scaled 2.
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(0, 0, 0), 2.0, 7);
    auto* layer = new OBJECT_LAYER(figure);
    // A plane holds the points where normal * p + d = 0, so d = -0.1 is y = 0.1 and d = 0.1 is y =
    // -0.1.
    layer->plane1 = PLANE(DEVORU(0, 1, 0), -0.1);
    layer->plane2 = PLANE(DEVORU(0, 1, 0), 0.1);
    FULL_BASIS shift(BASIS(SPIN(DEVORU(1, 0, 0), 0), DEVORU(1, 0, 0), 1.0, 2));
    ApplyFullBasis(&shift, layer, figure);
    // World x + 1 is frame y - 0.5: the plane y = 0.1 goes to y = -0.4.
    EXPECT_NEAR(layer->plane1.d, 0.4, 1e-12);
    // The second plane moves by the same 0.5, from y = -0.1 to y = -0.6, so the gap of 0.2 stays.
    EXPECT_NEAR(layer->plane2.d, 0.6, 1e-12);
    ExpectNear(layer->plane1.normal, DEVORU(0, 1, 0), "no turn");

    // The planes now lie 0.1 to either side of y = -0.5. Scale 3 makes that 0.3, which gives y =
    // -0.2 and y = -0.8; scaling about the frame's origin would give -1.2 and -1.8.
    FULL_BASIS widen(BASIS(SPIN(DEVORU(1, 0, 0), M_PI / 2), DEVORU(0, 0, 0), 3.0, 5));
    ApplyFullBasis(&widen, layer, figure);
    // A quarter about world x is a quarter about frame y: the normal keeps;
    // the distance between the planes triples about their middle.
    EXPECT_NEAR(layer->plane1.d, 0.2, 1e-12);
    EXPECT_NEAR(layer->plane2.d, 0.8, 1e-12);
    ExpectNear(layer->plane1.normal, DEVORU(0, 1, 0), "turn about the normal");
    EXPECT_NE(layer->section1, nullptr);
}

// Neither a plain object, a layer nor null may act as a basis. The shift of 5 and the scale of 2
// would show in the checked values if one of the calls took effect.
TEST_F(FigureFixture, AnotherObjectOrNoTargetDoesNothing)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    auto* layer = new OBJECT_LAYER(figure);
    const PLANE before = layer->plane1;
    const BASIS shift(SPIN(DEVORU(1, 0, 0), 0), DEVORU(5, 5, 5), 2.0, 2);
    FULL_BASIS basis(shift);
    OBJECT plain;
    ApplyFullBasis(&plain, figure, nullptr);
    ApplyFullBasis(layer, figure, nullptr);
    // The figure is the third argument here and must not be taken for the missing target.
    ApplyFullBasis(&basis, nullptr, figure);
    ApplyFullBasis(nullptr, figure, nullptr);
    EXPECT_EQ(figure->placed->placement.shift.x, 0.0);
    EXPECT_EQ(figure->placed->placement.scale, 1.0);
    EXPECT_EQ(layer->plane1.d, before.d);
}

// ---- Rays ------------------------------------------------------------------------------------

TEST_F(FigureFixture, RaysAtAScaledFigureMissOrGiveTheFarthestSideScaled)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 2.0, 4);
    struct Case {
        const char* name;
        // The ray runs against direction: from z = 2 with direction +z it goes down to the bottom
        // at z = -2, which is 4 away.
        DEVORU point, direction;
        int side;
        double distance;
    };
    const Case cases[] = {
        {"down through the figure: the bottom, 1 + 1 in frame units", DEVORU(0, 0, 2), DEVORU(0, 0, 1), 0, 4},
        {"parallel above the figure", DEVORU(-50, 0, 5), DEVORU(-1, 0, 0), -1, -7},
        {"no direction", DEVORU(0, 0, 0), DEVORU(0, 0, 0), -1, -7},
        {"along x from far", DEVORU(-30, 0.5, 0.5), DEVORU(-1, 0, 0), 5, 32},
    };
    for (const Case& c : cases) {
        // A miss must leave the distance as it was, so -7 is expected back with side -1.
        double distance = -7;
        EXPECT_EQ(ShootToFigure(distance, *figure, c.point, c.direction), c.side) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-9) << c.name;
    }
}

TEST_F(FigureFixture, EqualFarthestSidesGiveTheSmallerIndex)
{
    auto* figure = new POLYHEDRON_ENTRY(CubeWithTwinSide());
    // The point (0, 0.4, 0.4) is (0, 0.2, 0.2) in the frame, 1 away from both twin sides; times
    // the scale that is 2.
    figure->placed->placement.scale = 2.0;
    double distance = 0;
    EXPECT_EQ(ShootToFigure(distance, *figure, DEVORU(0, 0.4, 0.4), DEVORU(-1, 0, 0)), 5);
    EXPECT_NEAR(distance, 2.0, 1e-9);
}

// Here the ray runs along direction itself, and t may be negative: from x = 5 along +x the side at
// x = 1 is answered with t = -4.
TEST(ShootToPolyhedron, AnswersTheFirstSideInIndexOrder)
{
    std::unique_ptr<POLYHEDRON> cube(MakeCube(1.0));
    struct Case {
        const char* name;
        DEVORU origin, direction;
        int side;
        double t;
    };
    const Case cases[] = {
        {"down from above: the bottom", DEVORU(0, 0, 5), DEVORU(0, 0, -1), 0, 6},
        {"from the centre along x", DEVORU(0, 0, 0), DEVORU(1, 0, 0), 5, 1},
        {"pointing away: behind the origin", DEVORU(5, 0, 0), DEVORU(1, 0, 0), 5, -4},
        {"beside the cube", DEVORU(0, 5, 0), DEVORU(1, 0, 0), -1, 99},
    };
    for (const Case& c : cases) {
        double t = 99;
        EXPECT_EQ(ShootToPolyhedron(t, cube.get(), c.origin, c.direction), c.side) << c.name;
        EXPECT_NEAR(t, c.t, 1e-9) << c.name;
    }
    // Sides 5 and 6 are both hit at t = 1, and the lower index wins.
    std::unique_ptr<POLYHEDRON> twin(CubeWithTwinSide());
    double t = 0;
    EXPECT_EQ(ShootToPolyhedron(t, twin.get(), DEVORU(0, 0, 0), DEVORU(1, 0, 0)), 5);
    EXPECT_EQ(ShootToPolyhedron(t, nullptr, DEVORU(0, 0, 0), DEVORU(1, 0, 0)), -1);
}
