// The pomarel context of crystal figures: a diamond figure grown inside a
// crystal figure, the restriction objects of a list carried into the
// crystal's frame, the bound, and the fixed-form diamond re-formed per run.

#include "../../common/CubePolyhedron.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "scan/FigureRestrictionCollector.h"
#include "InclusionLeaves.h"
#include "ShapeCuts.h"
#include "crystal/DiamondFixedFormUser.h"
#include "crystal/FigurePomarel.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "optimise/CrystalFitHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace figure_pomarel_test {

// A diamond of the cube model (side 2, so k = 10 in a crystal of half
// size 10 with its centre there).
DIAMOND_ENTRY* CubeDiamond(bool userClass = false)
{
    shape_cuts::ShapeCut* cut = shape_cuts::Box(false);
    cut->userClass = userClass;
    const double size = 2;
    cut->setValue(DIAMOND_PARAMETER_SIZE, &size);
    cut->recalculate();
    return new DIAMOND_ENTRY(cut);
}

// Restriction builders that hand one world point, carried by the frame
// they are given, for any set linked to an object; the frames are kept.
DEVORU gWorldPoint(0, 0, 0);
std::vector<BASIS> gFrames;
int gSetLinks = 0;

void CollectPoint(int* sphereCount, int* pointCount, DEVORU** centres, double** radii, DEVORU** points, OBJECT* set,
                  const BASIS& frame, int kind)
{
    EXPECT_EQ(2, kind);
    gFrames.push_back(frame);
    gSetLinks = 0;
    for (OBJECT_LINK* l = set->firstLink(); l; l = l->next())
        ++gSetLinks;
    *sphereCount = 0;
    *centres = nullptr;
    *radii = nullptr;
    *pointCount = 1;
    *points = new DEVORU[1]{frame(gWorldPoint)};
}

void FreePoints(DEVORU* centres, double* radii, DEVORU* points)
{
    delete[] centres;
    delete[] radii;
    delete[] points;
}

const FIGURE_RESTRICTION_BUILDERS kPointBuilders = {nullptr, &CollectPoint, &FreePoints, nullptr, nullptr};

class FigurePomarel : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFrames.clear();
        crystal = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(10));
    }
    void TearDown() override { InstallFigureRestrictionBuilders(nullptr); }
    std::unique_ptr<POLYHEDRON_ENTRY> crystal;
};

}  // namespace figure_pomarel_test

using figure_pomarel_test::CubeDiamond;
using figure_pomarel_test::FigurePomarel;

TEST_F(FigurePomarel, ADiamondInsideGrowsAndKeepsTheGrownPlacement)
{
    crystal->placed->placement.shift = DEVORU(100, 0, 0);
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    const CONFORM centre;  // the crystal's centre, unturned
    ASSERT_EQ(1, FitDiamondInCrystal(centre, diamond.get(), crystal.get(), nullptr));
    EXPECT_NEAR(20.0, diamond->model->size(), 1e-9);
    EXPECT_NEAR(10.0, diamond->model->vertices[6].x, 1e-9);
    EXPECT_NEAR(100.0, diamond->placed->placement.shift.x, 1e-9);
    EXPECT_NEAR(1.0, diamond->placed->placement.scale, 1e-12);

    // Lower areas reach the same fit through their hook.
    std::unique_ptr<DIAMOND_ENTRY> second(CubeDiamond());
    CONFORM quarter(getIdentitySpin(), DEVORU(5, 0, 0), 1);
    ASSERT_EQ(1, RunCrystalFit(quarter, second.get(), crystal.get(), nullptr));
    EXPECT_NEAR(10.0, second->model->size(), 1e-9);
    EXPECT_NEAR(105.0, second->placed->placement.shift.x, 1e-9);
}

TEST_F(FigurePomarel, NoGrowthAnswersZeroAndLeavesTheFigure)
{
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    const CONFORM outside(getIdentitySpin(), DEVORU(50, 0, 0), 1);
    EXPECT_EQ(0, FitDiamondInCrystal(outside, diamond.get(), crystal.get(), nullptr));
    EXPECT_EQ(2.0, diamond->model->size());
    EXPECT_EQ(0.0, diamond->placed->placement.shift.x);
    // Figures without a polyhedron make no context.
    POLYHEDRON_ENTRY empty;
    EXPECT_EQ(nullptr, MakePomarelContext(diamond.get(), &empty, nullptr));
    EXPECT_EQ(0, FitDiamondInCrystal(CONFORM(), diamond.get(), &empty, nullptr));
}

TEST_F(FigurePomarel, ABoundAtOrAboveTheReachableFactorLeavesThePlacement)
{
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    FigurePomarelContext* context = MakePomarelContext(diamond.get(), crystal.get(), nullptr);
    ASSERT_NE(nullptr, context);
    for (double bound : {10.0, 12.0}) {
        CONFORM placement;
        const double k = context->run(placement, bound);
        EXPECT_LE(k, bound);
        EXPECT_EQ(1.0, placement.scale);
    }
    CONFORM placement;
    EXPECT_NEAR(10.0, context->run(placement, 0), 1e-9);
    EXPECT_NEAR(10.0, placement.scale, 1e-9);
    DeletePomarelContext(context);
}

// The restriction objects of the list reach the builders as a set, in the
// crystal's frame; without a list the model alone bounds the diamond.
TEST_F(FigurePomarel, TheListsRestrictionsComeInTheCrystalsFrameAndANullListHasNone)
{
    InstallFigureRestrictionBuilders(&figure_pomarel_test::kPointBuilders);
    crystal->placed->placement.shift = DEVORU(100, 0, 0);
    figure_pomarel_test::gWorldPoint = DEVORU(105, 0, 0);
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    diamond->placed->placement.shift = DEVORU(-40, 0, 0);  // not the frame used

    FigurePomarelContext* plain = MakePomarelContext(diamond.get(), crystal.get(), nullptr);
    CONFORM placement;
    EXPECT_NEAR(10.0, plain->run(placement, 0), 1e-9);
    EXPECT_TRUE(figure_pomarel_test::gFrames.empty());
    DeletePomarelContext(plain);

    std::unique_ptr<POLYHEDRON_ENTRY> marked(new POLYHEDRON_ENTRY(vt_test::MakeCube(1)));
    std::unique_ptr<POLYHEDRON_ENTRY> unmarked(new POLYHEDRON_ENTRY(vt_test::MakeCube(1)));
    BAG list;
    list.add(marked.get(), 1);
    list.add(unmarked.get(), 2);
    list.add(nullptr, 1);
    FigurePomarelContext* restricted = MakePomarelContext(diamond.get(), crystal.get(), &list);
    ASSERT_EQ(1u, figure_pomarel_test::gFrames.size());
    EXPECT_EQ(1, figure_pomarel_test::gSetLinks);
    EXPECT_NEAR(-100.0, figure_pomarel_test::gFrames[0].shift.x, 1e-12);
    CONFORM grown;
    EXPECT_NEAR(5.0, restricted->run(grown, 0), 1e-9);
    DeletePomarelContext(restricted);
}

TEST_F(FigurePomarel, AFixedFormDiamondIsReformedBeforeEveryRun)
{
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond(true));
    FigurePomarelContext* context = MakePomarelContext(diamond.get(), crystal.get(), nullptr);
    ASSERT_NE(nullptr, context->fixedFormDiamond);
    EXPECT_EQ(context->fixedFormDiamond.get(), context->diamond);
    CONFORM first;
    EXPECT_NEAR(10.0, context->run(first, 0), 1e-9);
    // The figure's diamond doubles: the next run sees the new form.
    const double size = 4;
    diamond->model->setValue(DIAMOND_PARAMETER_SIZE, &size);
    diamond->model->recalculate();
    CONFORM second;
    EXPECT_NEAR(5.0, context->run(second, 0), 1e-9);
    EXPECT_NEAR(2.0, context->fixedFormDiamond->vertices[6].x, 1e-12);
    DeletePomarelContext(context);

    // A plain diamond is searched as it is.
    std::unique_ptr<DIAMOND_ENTRY> plain(CubeDiamond(false));
    FigurePomarelContext* plainContext = MakePomarelContext(plain.get(), crystal.get(), nullptr);
    EXPECT_EQ(nullptr, plainContext->fixedFormDiamond);
    EXPECT_EQ(plain->model, plainContext->diamond);
    DeletePomarelContext(plainContext);
}

namespace figure_pomarel_test {

using inclusion_leaves::KeepBody;
using inclusion_leaves::Leaf;

BASIS Shifted(const DEVORU& shift)
{
    return BASIS(getIdentitySpin(), shift, 1, 0);
}

enum Obstacle : unsigned { FIGURE = 1, CONVEX = 2, NON_CONVEX = 4, LAYER = 8 };

// The crystal (half size 10) at x = 100 with the obstacles of the mask
// linked to a holder, in world coordinates (the layer in the crystal's):
// a figure cube at x = 5 (k = 4), a convex inclusion at y = -6 (k = 5), a
// non-convex one from x = -7 (k = 7) and a layer between z = 2.5 and 3.
class CrystalObstacles : public FigurePomarel {
protected:
    void SetUp() override
    {
        FigurePomarel::SetUp();
        SetInclusionGeometryHooks(nullptr, &KeepBody);
        InstallFigureRestrictionCollector();
        crystal->placed->placement.shift = DEVORU(100, 0, 0);
    }
    void TearDown() override
    {
        holder.reset();
        SetInclusionGeometryHooks(nullptr, nullptr);
        FigurePomarel::TearDown();
    }
    void link(unsigned mask)
    {
        holder = std::make_unique<OBJECT>();
        if (mask & FIGURE) {
            figure.reset(new POLYHEDRON_ENTRY(vt_test::MakeCube(1)));
            figure->placed->placement = Shifted(DEVORU(105, 0, 0));
            LinkObjects(holder.get(), figure.get());
        }
        if (mask & CONVEX) {
            auto box = polytest::Cube(-1, 1);
            convex.reset(new INCLUSION_3D);
            convex->setGeometry(Leaf(MakeConvexInclusion(), *box));
            convex->setPlacement(Shifted(DEVORU(100, -6, 0)));
            LinkObjects(holder.get(), convex.get());
        }
        if (mask & NON_CONVEX) {
            auto ell = polytest::Prism({{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}, 0, 0.5);
            nonConvex.reset(new INCLUSION_3D);
            nonConvex->setGeometry(Leaf(MakeNonConvexInclusion(), *ell));
            nonConvex->setPlacement(Shifted(DEVORU(92, 0, 0)));
            LinkObjects(holder.get(), nonConvex.get());
        }
        if (mask & LAYER) {
            layer.reset(new OBJECT_LAYER(crystal.get()));
            layer->plane1 = PLANE(DEVORU(0, 0, 1), -3);
            layer->plane2 = PLANE(DEVORU(0, 0, -1), 2.5);
            LinkObjects(holder.get(), layer.get());
        }
    }
    // The factor FitDiamondInCrystal grew the cube diamond by (0: none).
    double fit(const CONFORM& placement = CONFORM())
    {
        std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
        if (!FitDiamondInCrystal(placement, diamond.get(), crystal.get(), holder.get()))
            return 0;
        return diamond->model->size() / 2;
    }

    std::unique_ptr<POLYHEDRON_ENTRY> figure;
    std::unique_ptr<INCLUSION_3D> convex, nonConvex;
    std::unique_ptr<OBJECT_LAYER> layer;
    std::unique_ptr<OBJECT> holder;  // unlinks first
};

}  // namespace figure_pomarel_test

using figure_pomarel_test::CrystalObstacles;

// Each kind of object bounds the growth where it meets the diamond.
TEST_F(CrystalObstacles, TheDiamondStopsAtTheNearestObstacle)
{
    using namespace figure_pomarel_test;
    const struct {
        unsigned mask;
        double k;
    } cases[] = {
        {0, 10}, {FIGURE, 4}, {CONVEX, 5}, {NON_CONVEX, 7}, {LAYER, 2.5}, {FIGURE | CONVEX | NON_CONVEX, 4},
        {FIGURE | CONVEX | NON_CONVEX | LAYER, 2.5},
    };
    for (const auto& c : cases) {
        link(c.mask);
        EXPECT_NEAR(c.k, fit(), 1e-9) << "obstacles " << c.mask;
    }
}

// Each kind reaches its part of the context: figures and convex pieces as
// convex inclusions, with their vertices as points; non-convex pieces as
// the obstacle body with their convex bones; layers as section walls.
TEST_F(CrystalObstacles, EachKindReachesItsPartOfTheContext)
{
    using namespace figure_pomarel_test;
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    const struct {
        unsigned mask;
        int inclusions;
        bool obstacle;
        bool bones;
        int points;  // vertices, then bone ends
    } cases[] = {{FIGURE | CONVEX, 2, false, false, 8 + 8}, {NON_CONVEX, 0, true, true, 12 + 12},
                 {LAYER, 0, true, false, 0}};
    for (const auto& c : cases) {
        link(c.mask);
        FigurePomarelContext* context = MakePomarelContextOfSet(diamond.get(), crystal.get(), holder.get());
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(c.inclusions, context->inclusionCount) << c.mask;
        EXPECT_EQ(c.obstacle, context->obstacle != nullptr) << c.mask;
        EXPECT_EQ(c.bones, !context->restrictions.bones.empty()) << c.mask;
        EXPECT_EQ(c.mask == LAYER, (context->flags & 1) != 0) << c.mask;
        EXPECT_EQ(c.points, static_cast<int>(context->restrictions.points.size())) << c.mask;
        DeletePomarelContext(context);
    }
}

// Without the builders the objects are not seen: the crystal alone bounds.
TEST_F(CrystalObstacles, WithoutTheBuildersOnlyTheCrystalBounds)
{
    using namespace figure_pomarel_test;
    link(FIGURE | CONVEX | NON_CONVEX | LAYER);
    InstallFigureRestrictionBuilders(nullptr);
    EXPECT_NEAR(10.0, fit(), 1e-9);
}

// A layer keeps the diamond on the side of its placement.
TEST_F(CrystalObstacles, ALayerKeepsThePlacementsSide)
{
    using namespace figure_pomarel_test;
    link(LAYER);
    const CONFORM above(getIdentitySpin(), DEVORU(0, 0, 6), 1);
    EXPECT_NEAR(3.0, fit(above), 1e-9);
    const CONFORM below(getIdentitySpin(), DEVORU(0, 0, -2), 1);
    EXPECT_NEAR(4.5, fit(below), 1e-9);
    // The context made from the figures takes the diamond figure's side.
    std::unique_ptr<DIAMOND_ENTRY> diamond(CubeDiamond());
    diamond->placed->placement = Shifted(DEVORU(100, 0, 7));
    FigurePomarelContext* context = MakePomarelContextOfSet(diamond.get(), crystal.get(), holder.get());
    CONFORM placement(getIdentitySpin(), DEVORU(0, 0, 6), 1);
    EXPECT_NEAR(3.0, context->run(placement, 0), 1e-9);
    DeletePomarelContext(context);
}
