// The GPU renderer pool over a fake HDR library: sharing while in use,
// reuse after release, refusal without GPU support, and the pool's end.
#include "radiel/IRadiel.h"
#include "rendering/view/RenderingManager.h"
#include "rendering/view/RenderingView.h"

#include "FakeRadiel.h"
#include "NullDiamondRenderer.h"

#include <gtest/gtest.h>


using namespace rendering;

namespace {

// Checks that the pool hands one renderer to several users, keeps it for reuse once they have
// given it back, and lets go of it when the pool ends. The fixture builds the pool over a fake
// library that holds the renderers, so their reference counts can be read even after the pool is
// gone. A view takes its renderer on construction and returns it on destruction, which is why the
// tests control view lifetimes closely.
class TestView : public CRenderingView {
public:
    explicit TestView(CRenderingManager* pool) : CRenderingView(nullptr, pool) {}
    void Invalidate(bool) override {}
};

// The pool is counted: one reference keeps it, the last Release ends it.
struct PoolFixture : ::testing::Test {
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
    // GPU support is probed while the pool is being built, so a test that changes radiel.probe has
    // to call Close() first and Open() again.
    void Open()
    {
        pool = new CRenderingManager(&radiel);
        pool->AddRef();
    }
    // Clearing the pointer lets a test end the pool itself; the Close() in TearDown then does
    // nothing.
    void Close()
    {
        if (pool)
            pool->Release();
        pool = nullptr;
    }
    FakeRadiel radiel;
    CRenderingManager* pool = nullptr;
};

TEST_F(PoolFixture, ViewsShareTheRendererInUseAndReuseItAfterRelease)
{
    EXPECT_EQ(radiel.probeArgs, std::vector<int32_t>{0});
    int prior = -1;
    IDiamondHDRRenderer* a = pool->AcquireRenderer(nullptr, &prior);
    ASSERT_NE(a, nullptr);
    // prior receives the number of users before the call: 0 for the first, 1 for the second.
    EXPECT_EQ(prior, 0);
    IDiamondHDRRenderer* b = pool->AcquireRenderer(nullptr, &prior);
    EXPECT_EQ(b, a);
    EXPECT_EQ(prior, 1);
    EXPECT_EQ(radiel.creations, 1);

    EXPECT_TRUE(pool->ReleaseRenderer(nullptr, a));
    EXPECT_TRUE(pool->ReleaseRenderer(nullptr, a));
    EXPECT_FALSE(pool->ReleaseRenderer(nullptr, a)) << "nobody uses it any more";

    EXPECT_EQ(pool->AcquireRenderer(nullptr, &prior), a);
    EXPECT_EQ(prior, 0);
    EXPECT_EQ(radiel.creations, 1);
    EXPECT_EQ(pool->RendererCount(), 1);
    // The pool holds one reference of its own.
    EXPECT_EQ(radiel.renderers.front().refs, 1);
}

TEST_F(PoolFixture, ViewsTakeAndGiveBackTheirRendererWithTheirOwnReference)
{
    auto* first = new TestView(pool);
    auto* second = new TestView(pool);
    ASSERT_TRUE(first->HasRenderer());
    EXPECT_EQ(second->Renderer(), first->Renderer());
    NullDiamondRenderer& r = radiel.renderers.front();
    EXPECT_EQ(r.refs, 3) << "the pool's and one per view";
    delete first;
    delete second;
    EXPECT_EQ(r.refs, 1);

    // The renderer outlived both views in the pool, so this view gets the same one and creations
    // stays at 1.
    TestView third(pool);
    EXPECT_EQ(third.Renderer(), &r);
    EXPECT_EQ(radiel.creations, 1);
}

TEST_F(PoolFixture, AnUnknownRendererIsRefusedAndChangesNothing)
{
    int prior = 0;
    IDiamondHDRRenderer* a = pool->AcquireRenderer(nullptr, &prior);
    NullDiamondRenderer stranger;
    EXPECT_FALSE(pool->ReleaseRenderer(nullptr, &stranger));
    EXPECT_FALSE(pool->ReleaseRenderer(nullptr, nullptr));
    pool->AcquireRenderer(nullptr, &prior);
    EXPECT_EQ(prior, 1) << "the user count was kept";
    pool->ReleaseRenderer(nullptr, a);
    pool->ReleaseRenderer(nullptr, a);
}

TEST_F(PoolFixture, WithoutGpuSupportNoRendererIsMade)
{
    Close();
    radiel.probe = 2;
    Open();
    int prior = -1;
    EXPECT_EQ(pool->AcquireRenderer(nullptr, &prior), nullptr);
    EXPECT_EQ(radiel.creations, 0);
    TestView view(pool);
    EXPECT_FALSE(view.HasRenderer());
}

TEST_F(PoolFixture, AFailedCreationGivesNullAndAddsNoEntry)
{
    radiel.failCreate = true;
    TestView view(pool);
    EXPECT_FALSE(view.HasRenderer());
    EXPECT_EQ(pool->RendererCount(), 0);
}

TEST_F(PoolFixture, ThePoolsEndTakesEveryViewsRendererAndDropsEveryReference)
{
    TestView a(pool), b(pool);
    ASSERT_TRUE(a.HasRenderer());
    // Fetched before Close(), because a.Renderer() is null afterwards.
    NullDiamondRenderer& r = radiel.renderers.front();
    Close();
    EXPECT_FALSE(a.HasRenderer());
    EXPECT_FALSE(b.HasRenderer());
    EXPECT_EQ(a.Renderer(), nullptr);
    EXPECT_EQ(r.refs, 0);
    // The views end afterwards without touching the pool.
}

}  // namespace
