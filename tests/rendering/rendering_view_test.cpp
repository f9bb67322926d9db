// The generic rendering view over faked host faces: connection and its
// messages, the stone's orientation and what goes back to the host,
// background settings, and loading the host's diamond with inclusions.
#include "HostFaces.h"

#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene1.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/inclusions/GUIDLibrary.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/GenericHDRRenderingView.h"
#include "rendering/view/RenderingDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace rendering_view_test {

class View : public CGenericHDRRenderingView {
public:
    using CGenericHDRRenderingView::CGenericHDRRenderingView;
    void Invalidate(bool) override { ++invalidated; }
    int invalidated = 0;
};

DEVORU turned(const SPIN& s, const DEVORU& v) { return s(v); }

// The tolerance absorbs the rounding of the rotations' sines and cosines, for which exact equality
// would be too strict.
void expectNear(const DEVORU& a, const DEVORU& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

class RenderingViewTest : public HostFacesTest {
protected:
    void SetUp() override
    {
        HostFacesTest::SetUp();
        inclusionAutomation.stone.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    }
    void TearDown() override
    {
        // The view uses the document and the faked faces, so it has to go before TearDownHost.
        view.reset();
        TearDownHost();
    }
    // The flag decides whether turning the stone also sets the placement of the host's diamond.
    // The fixture owns the view, and a second call replaces the first one.
    View& makeView(bool propagate = true)
    {
        view = std::make_unique<View>(doc, nullptr, &automation, propagate);
        return *view;
    }
    // The rotation as drawn. For a host diamond it includes the flip, which the placement sent to
    // the host does not.
    SPIN bodyRotation() { return doc->renderBody->placement.spin; }

    std::unique_ptr<View> view;
};

TEST_F(RenderingViewTest, ConnectionReportsEachMissingFaceOnlyWhenAsked)
{
    automation.solutions = nullptr;
    automation.inclusions = nullptr;
    View& v = makeView();
    // The constructor already connects, as the photo face shows, but says nothing about the two
    // that are missing. Only ConnectHost(true) reports them.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(v.Photos(), &photos);
    EXPECT_EQ(v.Solutions(), nullptr);
    EXPECT_FALSE(v.ConnectHost(true));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "HDR Generic Rendering View:\nQueryInterface for IVitrelSolutionAutomation failed",
                            "HDR Generic Rendering View:\nQueryInterface for IVitrelInclusionAutomation failed"}));
    automation.solutions = &solutions;
    automation.inclusions = &inclusionAutomation;
    messages.clear();
    EXPECT_TRUE(v.ConnectHost(true));
    EXPECT_TRUE(messages.empty());
    // Connecting for a second time must not pile up references: one view holds one.
    EXPECT_EQ(photos.refs, 1);
    // The view handed its automation to the region manager, which had none.
    EXPECT_TRUE(GetInclusionTextureRegionManager().HasAutomation());
}

TEST_F(RenderingViewTest, WithoutGpuTheViewHasNoRendererAndTheSceneDrawsOnTheCpu)
{
    View& v = makeView();
    EXPECT_FALSE(v.HasRenderer());
    EXPECT_EQ(v.Renderer(), nullptr);
    EXPECT_EQ(doc->GetScene1()->GetRenderMode(), 0);
    EXPECT_DOUBLE_EQ(v.HalfSize(), 5.0);
}

TEST_F(RenderingViewTest, ViewTypeFourWithoutADiamondUsesTheFlipAndSendsNothing)
{
    View& v = makeView();
    ASSERT_TRUE(v.LoadActiveDiamond(&diamond));
    ASSERT_TRUE(v.LoadActiveDiamond(nullptr) == false);
    // Still the host's source, now without a diamond.
    v.SetViewType(4);
    // With no diamond to take a rotation from, the flip alone remains and turns y into -y. Nothing
    // can be sent to the host either.
    expectNear(turned(bodyRotation(), DEVORU(0, 1, 0)), DEVORU(0, -1, 0));
    EXPECT_EQ(diamond.placementsSet, 0);
}

TEST_F(RenderingViewTest, ViewTypesTurnTheStoneAndSendTheTurnBackWithoutTheFlip)
{
    View& v = makeView();
    ASSERT_TRUE(v.LoadActiveDiamond(&diamond));
    EXPECT_EQ(v.PlacementSource(), CGenericHDRRenderingView::kSourceHostDiamond);
    struct Case {
        int type;
        DEVORU yTo;  // where the host's placement sends (0, 1, 0)
    };
    // Types 0 to 3 are no turn, a half turn and the two opposite quarter turns, judged by where y
    // ends up. The body applies the flip first: for type 2 the host's placement sends y to (0, 0,
    // -1), while the body sends it to (0, 0, 1).
    for (const Case& c : {Case{0, {0, 1, 0}}, Case{1, {0, -1, 0}}, Case{2, {0, 0, -1}}, Case{3, {0, 0, 1}}}) {
        SCOPED_TRACE(c.type);
        const int before = diamond.placementsSet;
        v.SetViewType(c.type);
        // One call sends one placement, even for type 0, which turns nothing.
        EXPECT_EQ(diamond.placementsSet, before + 1);
        expectNear(turned(diamond.placement.spin, DEVORU(0, 1, 0)), c.yTo);
        // The body carries the flip besides.
        expectNear(turned(bodyRotation(), DEVORU(0, 1, 0)), turned(diamond.placement.spin, DEVORU(0, -1, 0)));
    }
    const int sent = diamond.placementsSet;
    // An unknown type is ignored, and type 4 sends nothing back even while a diamond is loaded.
    v.SetViewType(9);
    v.SetViewType(4);
    EXPECT_EQ(diamond.placementsSet, sent);

    // A second view on the same document with propagation off: its turn must leave the host's
    // count where it was.
    View quiet(doc, nullptr, &automation, false);
    ASSERT_TRUE(quiet.LoadActiveDiamond(&diamond));
    quiet.SetViewType(1);
    EXPECT_EQ(diamond.placementsSet, sent);
}

TEST_F(RenderingViewTest, BackgroundSettings)
{
    View& v = makeView();
    v.SetBackgroundMode(2);
    // Values outside the known modes, above or below, are ignored and the 2 set before stays.
    v.SetBackgroundMode(7);
    v.SetBackgroundMode(-1);
    EXPECT_EQ(v.BackgroundMode(), 2);
    v.SetBackgroundColour(0x00FF80);
    // Red is the low byte: 0x00FF80 splits into red 0x80 = 128, green 255 and blue 0.
    EXPECT_DOUBLE_EQ(v.BackgroundColour()[0], 128 / 255.0);
    EXPECT_DOUBLE_EQ(v.BackgroundColour()[1], 1.0);
    EXPECT_DOUBLE_EQ(v.BackgroundColour()[2], 0.0);
    // GetBackgroundColour is not the colour just set: it stays 0 until a background light is given
    // and returns to 0 when that light is black.
    EXPECT_EQ(v.GetBackgroundColour(), 0u);
    v.SetBackgroundLight(0x808080);
    const uint32_t colour = v.GetBackgroundColour();
    EXPECT_NE(colour, 0u);
    EXPECT_EQ(colour >> 24, 0u);
    v.SetBackgroundLight(0);
    EXPECT_EQ(v.GetBackgroundColour(), 0u);
}

TEST_F(RenderingViewTest, TheHostsDiamondComesWithItsInclusions)
{
    // The inclusion, like the empty diamond below, is a local that dies before TearDown resets the
    // view. The view must therefore have dropped its references by the end of the test, which the
    // two counts of zero check.
    FakeInclusion inclusion(1);
    inclusion.typeId = GuidOf(GetGUIDLibrary().Kind(1));
    // A box of side 0.2 around the origin lies well inside the stone, which reaches from -1 to 1.
    inclusion.own.reset(MakeBox(DEVORU(-0.1, -0.1, -0.1), DEVORU(0.1, 0.1, 0.1)));
    inclusionAutomation.inclusions = {&inclusion};
    View& v = makeView();
    GetInclusionTextureRegionManager().OnHostEvent(0);
    ASSERT_TRUE(v.LoadActiveDiamond(&diamond));
    EXPECT_TRUE(v.IsReady());
    EXPECT_EQ(doc->Inclusions().Count(), 1);
    EXPECT_EQ(doc->InclusionsSerializer().GeometryItemCount(), 0);
    EXPECT_EQ(doc->InclusionsSerializer().TextureItemCount(), 0);
    // Resetting the inclusions empties the document's list and also makes the view not ready until
    // a stone is loaded again.
    v.ResetInclusions();
    EXPECT_FALSE(v.IsReady());
    EXPECT_EQ(doc->Inclusions().Count(), 0);

    // A diamond without a polyhedron loads nothing.
    FakeDiamond empty;
    EXPECT_FALSE(v.LoadActiveDiamond(&empty));
    EXPECT_FALSE(v.IsReady());
    v.LoadActiveDiamond(nullptr);
    EXPECT_EQ(empty.refs, 0);
    EXPECT_EQ(inclusion.refs, 0);
}

TEST_F(RenderingViewTest, ACallersModelTakesItsPlacement)
{
    View& v = makeView();
    std::unique_ptr<POLYHEDRON> box(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    gemrender::POLYHEDRON model;
    ASSERT_TRUE(CopyFromEngine(*box, model));
    const CONFORM placement(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(0, 0, 0), 1);
    ASSERT_TRUE(v.LoadModel(model, placement));
    EXPECT_EQ(v.PlacementSource(), CGenericHDRRenderingView::kSourceExplicit);
    // The caller's quarter turn about z takes x to y, with no flip added as there is for a host
    // diamond.
    expectNear(turned(bodyRotation(), DEVORU(1, 0, 0)), DEVORU(0, 1, 0));
    v.SetViewType(1);
    // View type 1 is applied after the caller's placement: x first goes to (0, 1, 0), then the
    // half turn takes it to (0, -1, 0).
    expectNear(turned(bodyRotation(), DEVORU(1, 0, 0)), DEVORU(0, -1, 0));
    // An empty model is refused, and the cube loaded before does not stay ready in its place.
    EXPECT_FALSE(v.LoadModel(gemrender::POLYHEDRON(), placement));
    EXPECT_FALSE(v.IsReady());
}

}  // namespace
