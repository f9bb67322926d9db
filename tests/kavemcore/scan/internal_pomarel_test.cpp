// The engine's own pomarel through its interface, in the calling order of
// the interface: model, restrictions, diamond, apply, searches.

#include "../Geometry/PolyhedronTestSupport.h"
#include "scan/InternalPomarel.h"
#include "optimise/PomarelContext.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "optimise/SideGrid.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace polytest;

namespace internal_pomarel_test {

// Drives CInternalPomarel through its interface and checks the factor it finds: how far the
// diamond can grow about a given placement before it meets the model or a restriction. The
// fixture's build makes the calls in order: model, restrictions, diamond, then ApplyParameters,
// which has to come before a search. The diamond spans -1 to 1 and the model -4 to 4, so the free
// factor is 4, and a restriction at distance 1.5 lowers it to 1.5. This placement leaves the
// diamond unturned at the origin with scale 1, so expected factors can be read off as distances.
const CONFORM kAtOrigin(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// The object is given back through its own Free, so a unique_ptr needs this in place of delete.
struct FreePomarel {
    void operator()(IPomarel* p) const { p->Free(); }
};

class InternalPomarel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
    }

    // Model, restrictions, diamond and apply, as the interface orders them.
    void build(const std::vector<IInclusion*>& trees = {}, const std::vector<DEVORU>& points = {})
    {
        pomarel->SetModel(model.get());
        pomarel->ClearRestrictions();
        pomarel->AddPointInclusion(points.data(), static_cast<int>(points.size()));
        pomarel->AddInclusion(trees.data(), static_cast<int>(trees.size()));
        pomarel->Corvane(diamond.get());
        pomarel->ApplyParameters();
    }

    double k(double bound = 0)
    {
        // No factor is negative, so -7 marks a search that answered false.
        double result = -7;
        return pomarel->Pomarel(&result, &kAtOrigin, bound) ? result : -7;
    }

    std::unique_ptr<POLYHEDRON> model = Cube(-4, 4);
    std::unique_ptr<POLYHEDRON> diamond = Cube(-1, 1);
    std::unique_ptr<CInternalPomarel, FreePomarel> pomarel{MakeInternalPomarel()};
};

IInclusion* PointLeaf(const DEVORU& at, double radius)
{
    // The node belongs to the caller, who passes it to a group or to an InclusionHolder.
    IInclusion* node = MakePointInclusion();
    AsPointInclusion(node)->setPositionAndSize(at, radius);
    return node;
}

IInclusion* BodyLeaf(IInclusion* node, const POLYHEDRON& body)
{
    // Returning the node that came in lets a leaf be made and filled in one expression.
    AsPolyhedronInclusion(node)->setPolyhedron(&body);
    return node;
}

TEST_F(InternalPomarel, ABoundAtTheTrueFactorAnswersFalse)
{
    EXPECT_EQ(pomarel->GetInterfaceVersion(), 1);
    double result = -7;
    // No context yet: nothing is searched.
    EXPECT_FALSE(pomarel->Pomarel(&result, &kAtOrigin, 0));
    build();
    EXPECT_NEAR(k(), 4, 1e-12);
    EXPECT_NEAR(k(3.5), 4, 1e-12);
    // The bound is strict: a factor of 4 is reported for 3.5 but not for 4. When the answer is
    // false, the result keeps its old value.
    EXPECT_FALSE(pomarel->Pomarel(&result, &kAtOrigin, 4));
    EXPECT_FALSE(pomarel->Pomarel(&result, &kAtOrigin, 5));
    EXPECT_EQ(result, -7);
    // The copies are the object's: the caller may free its own.
    model.reset();
    diamond.reset();
    EXPECT_NEAR(k(), 4, 1e-12);
}

TEST_F(InternalPomarel, SpheresThreeDInclusionsAndBoundsChangeNothing)
{
    build();
    const DEVORU centre(1.5, 0, 0);
    const double radius = 0.25;
    const PLANE bound(DEVORU(1, 0, 0), -1.2);
    // As a leaf of a tree this same sphere would limit the factor to 1.5 - 0.25 = 1.25, and the
    // plane x = 1.2 would limit it to 1.2. The factor of 4 afterwards shows that neither takes
    // part in the search.
    pomarel->AddSphereInclusion(&centre, &radius, 1);
    pomarel->AddBound(&bound, 1);
    void* object = nullptr;
    pomarel->Add3DInclusion(&object, 1);
    pomarel->SetModel(model.get());
    pomarel->ApplyParameters();
    EXPECT_NEAR(k(), 4, 1e-12);
}

TEST_F(InternalPomarel, LeavesOfTheTreesAreRestrictions)
{
    auto box = Cube(-0.1, 0.1);
    // Moved along x, the box spans 1.5 to 1.7, so its near face stops the diamond at 1.5. Its side
    // planes still describe the old place until they are computed again.
    for (int i = 0; i < box->vertexCount; ++i)
        box->vertices[i] = box->vertices[i] + DEVORU(1.6, 0, 0);
    box->computeSidePlanes();
    // An L-shaped prism whose inner corner faces away from the diamond.
    auto ell = Prism({{1.5, -0.5}, {2.5, -0.5}, {2.5, 0.5}, {2.0, 0.5}, {2.0, 0}, {1.5, 0}}, -0.5, 0.5);
    struct Case {
        const char* name;
        std::function<IInclusion*()> tree;
        double expected;
        // How many testers the context must hold. A body that is not convex needs one; a convex
        // body gets none, even inside a non-convex node.
        int testers;
    };
    const std::vector<Case> cases = {
        {"a sphere leaf of radius 1e-7 is a point", [] { return PointLeaf(DEVORU(1.5, 0, 0), 1e-7); }, 1.5, 0},
        {"a sphere leaf", [] { return PointLeaf(DEVORU(1.5, 0, 0), 0.25); }, 1.25, 0},
        {"a convex body", [&] { return BodyLeaf(MakeConvexInclusion(), *box); }, 1.5, 0},
        {"a convex body in a non-convex node", [&] { return BodyLeaf(MakeNonConvexInclusion(), *box); }, 1.5, 0},
        {"a non-convex body", [&] { return BodyLeaf(MakeNonConvexInclusion(), *ell); }, 1.5, 1},
        {"a group of them",
         [&] {
             IInclusion* group = MakeInclusionGroup();
             // This point alone would allow a factor of 3; the nearer prism decides with 1.5.
             AsInclusionGroup(group)->insertChild(PointLeaf(DEVORU(0, 3, 0), 1e-7), -1);
             AsInclusionGroup(group)->insertChild(BodyLeaf(MakeNonConvexInclusion(), *ell), -1);
             AsInclusionGroup(group)->insertChild(MakeConvexInclusion(), -1);  // no body: skipped
             return group;
         },
         1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InclusionHolder tree(c.tree());
        // A new object for each case, so no restriction or context is left from the one before.
        pomarel.reset(MakeInternalPomarel());
        // The null entry in the list must be passed over.
        build({tree.get(), nullptr});
        EXPECT_NEAR(k(), c.expected, 1e-9);
        ASSERT_NE(pomarel->context(), nullptr);
        EXPECT_EQ(pomarel->context()->testers.getCount(), c.testers);
        EXPECT_EQ(static_cast<int>(pomarel->context()->testerOrder.size()), c.testers);
    }
}

TEST_F(InternalPomarel, PointsAddUpAndClearRestrictionsEmptiesThem)
{
    build({}, {DEVORU(0, 1.5, 0)});
    EXPECT_NEAR(k(), 1.5, 1e-12);
    // A null pointer with count 0 is a valid call and must not disturb the points already added.
    pomarel->AddPointInclusion(nullptr, 0);
    const DEVORU nearer(0, 0, 1.25);
    pomarel->AddPointInclusion(&nearer, 1);
    pomarel->SetModel(model.get());
    pomarel->ApplyParameters();
    // The nearest point decides: 1.25 against the earlier 1.5.
    EXPECT_NEAR(k(), 1.25, 1e-12);
    pomarel->ClearRestrictions();
    pomarel->Corvane(diamond.get());
    pomarel->ApplyParameters();
    EXPECT_NEAR(k(), 4, 1e-12);
}

TEST_F(InternalPomarel, ModifyDiamondVertexKeepsTheContextAndRefreshesThePlanes)
{
    build();
    PomarelContext* context = pomarel->context();
    std::vector<DEVORU> halved(diamond->vertices, diamond->vertices + diamond->vertexCount);
    for (DEVORU& v : halved)
        v = v * 0.5;
    // More points than vertices: only the vertices are written.
    halved.resize(64, DEVORU(9, 9, 9));
    pomarel->ModifyDiamondVertex(halved.data(), static_cast<int>(halved.size()));
    pomarel->ApplyParameters();
    // The same pointer proves that the context was kept, while the planes checked next, at 0.5
    // instead of 1, prove that the diamond itself was updated.
    EXPECT_EQ(pomarel->context(), context);
    for (int s = 0; s < pomarel->diamond().sideCount; ++s)
        EXPECT_NEAR(pomarel->diamond().sides[s].plane.d, -0.5, 1e-12) << s;
    // Half the diamond fits twice as large: 4 / 0.5 = 8.
    EXPECT_NEAR(k(), 8, 1e-12);
    // Nothing for a negative or zero count.
    pomarel->ModifyDiamondVertex(diamond->vertices, -3);
    pomarel->ModifyDiamondVertex(diamond->vertices, 0);
    pomarel->ApplyParameters();
    EXPECT_NEAR(k(), 8, 1e-12);
    // A new diamond builds a new context.
    pomarel->Corvane(diamond.get());
    pomarel->ApplyParameters();
    EXPECT_NEAR(k(), 4, 1e-12);
}

}  // namespace internal_pomarel_test
