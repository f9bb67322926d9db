// The generic view's pictures under an X display: the supersampled CPU
// picture of a cube, the off-screen context that skips a frame when it had
// to be made anew, and the GPU frame's order of renderer calls, watched by
// a recording renderer from the pool.
#include "RegionFakes.h"

#include "gemrender/RenderBody.h"
#include "rendering/scene/HDRData.h"
#include "gemrender/scene/Scene1.h"
#include "rendering/InclusionsSerializer.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/GenericHDRRenderingView.h"
#include "rendering/view/RenderingDoc.h"
#include "rendering/view/RenderingManager.h"

#include "FakeRadiel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace rendering;

namespace rendering_pictures_test {

// There is no window behind this view, so a repaint request does nothing and the tests call the
// drawing methods themselves.
class View : public CGenericHDRRenderingView {
public:
    using CGenericHDRRenderingView::CGenericHDRRenderingView;
    void Invalidate(bool) override {}
};

// What the view asks of the GPU renderer, in order. The facet pass's own
// traffic (polygons, the reflection brackets 7 and 8) is left out.
class RecordingRenderer : public NullDiamondRenderer {
public:
    // Nonzero lets the view start a frame; a test sets idle to 0 to play a renderer that is
    // already in use.
    int32_t IsIdle() override { return idle; }
    int32_t SetHDRData(IHDRData* data) override
    {
        calls.push_back(data ? "attach" : "detach");
        return 0;
    }
    int32_t Prepare(int32_t width, int32_t height) override
    {
        calls.push_back("prepare " + std::to_string(width) + "x" + std::to_string(height));
        return prepareAnswer;
    }
    int32_t DrawEnvironment() override { return note("black"); }
    int32_t ReadImage(double halfSize, uint8_t* bits) override
    {
        // The half-size is cut to a whole number, so 5.0 is recorded as "read 5".
        calls.push_back("read " + std::to_string(int(halfSize)));
        // The marker lets a test see that the caller's own buffer reached the renderer.
        if (bits)
            bits[0] = 77;
        return 0;
    }
    int32_t Command(int32_t code, int32_t argument, int32_t) override
    {
        // Stage 5 alone is recorded with its argument, as in "stage 5 3", because that is where
        // the spectral resolution shows up.
        if (code != 7 && code != 8)
            calls.push_back("stage " + std::to_string(code) + (code == 5 ? " " + std::to_string(argument) : ""));
        // A failure can be injected at stage 0 and nowhere else among the commands.
        return code == 0 ? stageZeroAnswer : 0;
    }
    int32_t DrawSurface() override { return note("finish"); }
    int32_t DrawWireframe() override { return note("outline"); }
    int32_t CompositeBackground(const double c[3], float opacity) override
    {
        // Red alone is recorded, scaled to 0..255, and the opacity is cut to three characters: 0.8
        // prints as "0.800000" and becomes "0.8".
        return note("composite " + std::to_string(int(c[0] * 255)) + " " + std::to_string(opacity).substr(0, 3));
    }
    int32_t ClearWithColour(const double c[3]) override { return note("clear " + std::to_string(int(c[0] * 255))); }
    int32_t SetLightingOverride(int32_t enabled, const double c[3]) override
    {
        // Unlike the other colour calls, red is not scaled here, so a full 1.0 reads "switch 1 1".
        return note("switch " + std::to_string(enabled) + " " + std::to_string(int(c[0])));
    }

    int32_t note(const std::string& s)
    {
        calls.push_back(s);
        return 0;
    }
    int32_t idle = 1;
    // This and stageZeroAnswer are the statuses handed back to the view. Zero means success; a
    // test sets another value to see how the frame ends early.
    int32_t prepareAnswer = 0;
    int32_t stageZeroAnswer = 0;
    std::vector<std::string> calls;
};

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        doc = new CRenderingDoc(nullptr);
        doc->AddRef();
    }
    void TearDown() override
    {
        // The view goes before the pool and the document it was built on. The null checks matter
        // because TearDown also runs after a skipped SetUp, when neither was made.
        view.reset();
        if (pool)
            pool->Release();
        GetInclusionTextureRegionManager().SetAutomation(nullptr);
        if (doc)
            doc->Release();
    }
    // With gpu set, the pool is built first, over a fake that supplies the recording renderer, and
    // then given to the view. Otherwise pool stays null and the view draws on the CPU.
    View& makeView(bool gpu)
    {
        if (gpu) {
            radiel.supplied = &renderer;
            pool = new CRenderingManager(&radiel);
            pool->AddRef();
        }
        view = std::make_unique<View>(doc, pool, nullptr, false);
        return *view;
    }
    // Loads a cube of side 2, tilted by 0.6 radians about (1, 1, 0). A failed ASSERT here returns
    // from this helper alone, and the calling test goes on.
    void loadCube(View& v)
    {
        std::unique_ptr<POLYHEDRON> box(region_fakes::MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        gemrender::POLYHEDRON model;
        ASSERT_TRUE(CopyFromEngine(*box, model));
        const CONFORM turned(SPIN(DEVORU(1, 1, 0), 0.6), DEVORU(0, 0, 0), 1);
        ASSERT_TRUE(v.LoadModel(model, turned));
    }

    CRenderingDoc* doc = nullptr;
    FakeRadiel radiel;
    RecordingRenderer renderer;
    CRenderingManager* pool = nullptr;
    std::unique_ptr<View> view;
};

TEST_F(PicturesTest, TheSupersampledPictureIsTheMeanOfTheDoubleSizeOne)
{
    View& v = makeView(false);
    loadCube(v);
    ASSERT_TRUE(v.IsReady());
    ASSERT_TRUE(v.CreateGLContext());
    Picture picture, large;
    // Asking for 101 by 60 gives 104 by 60, because the width is rounded up to a multiple of four.
    // The large picture is twice that, 208 by 120, and a row of the small one takes 104 * 3 = 312
    // bytes.
    ASSERT_TRUE(v.RenderSupersampled(101, 60, picture, &large));
    EXPECT_EQ(picture.width, 104);
    EXPECT_EQ(picture.height, 60);
    EXPECT_EQ(picture.Stride(), 312);
    ASSERT_EQ(picture.bits.size(), 312u * 60);
    ASSERT_EQ(large.width, 208);
    ASSERT_EQ(large.height, 120);
    ASSERT_EQ(large.bits.size(), size_t(large.Stride()) * 120);

    int lit = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 104; ++x)
            for (int c = 0; c < 3; ++c) {
                // Here a is the upper left pixel of the 2 by 2 block behind (x, y), a + 3 its
                // right neighbour and b the row below. For x = 52 and y = 30 the block starts in
                // row 60 at byte 312. The shift rounds down, so a sum of 7 gives 1.
                const uint8_t* a = large.bits.data() + size_t(2 * y) * large.Stride() + 6 * x + c;
                const uint8_t* b = a + large.Stride();
                const int mean = (a[0] + a[3] + b[0] + b[3]) >> 2;
                const int got = picture.bits[size_t(y) * 312 + 3 * x + c];
                ASSERT_EQ(got, mean) << x << "," << y << " channel " << c;
                lit += got != 0;
                // The cube (corners within 1.8 of its centre, half-size 5)
                // stands in the middle of the picture.
                outside += got != 0 && (std::abs(x - 52) > 16 || std::abs(y - 30) > 14);
            }
    EXPECT_GT(lit, 100) << "the stone is drawn";
    EXPECT_EQ(outside, 0);

    // Loading and drawing a bare cube must leave no inclusion items in the document's serializer.
    CInclusionsSerializer& record = doc->InclusionsSerializer();
    EXPECT_EQ(record.GeometryItemCount() + record.RegionItemCount() + record.TextureItemCount() +
                  record.TextureRegionLinkCount(),
              0);
}

TEST_F(PicturesTest, PicturesOfNoSizeOrBeyondTheLimitAreRefused)
{
    View& v = makeView(false);
    Picture picture;
    // Zero, negative and oversized values are tried in both directions. All the calls share one
    // picture, so the check after the loop shows that none of them filled it.
    for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {-4, 10}, {10, -1}, {9000, 10}, {10, 9000}})
        EXPECT_FALSE(v.RenderSupersampled(w, h, picture)) << w << " x " << h;
    EXPECT_TRUE(picture.bits.empty());
}

TEST_F(PicturesTest, AContextMadeAnewSkipsTheFrame)
{
    View& v = makeView(false);
    // Never made: making it current fails, the context is made, the frame
    // is skipped; the next frame draws.
    EXPECT_FALSE(v.MakeGLCurrent());
    EXPECT_TRUE(v.MakeGLCurrent());
    // A context made on request counts as ready: after CreateGLContext the first MakeGLCurrent
    // succeeds and no frame is skipped.
    v.SetViewSize(40, 30);
    EXPECT_TRUE(v.CreateGLContext());
    EXPECT_TRUE(v.MakeGLCurrent());
}

TEST_F(PicturesTest, ADragDrawsWithTheDragPairAndKeepsTheCurrentOne)
{
    View& v = makeView(false);
    loadCube(v);
    ASSERT_TRUE(v.CreateGLContext());
    ASSERT_TRUE(v.MakeGLCurrent());
    gemrender::Scene1* scene = doc->GetScene1();
    v.SetDragging(true);
    v.DrawScene();
    // The depths are read after the draw, with the drag still on, so they show what DrawScene
    // leaves behind: the document's current pair.
    EXPECT_EQ(scene->GetFirstDepth(), uint32_t(doc->TracePair()[0]));
    EXPECT_EQ(scene->GetLastDepth(), doc->TracePair()[1]);
    EXPECT_EQ(doc->TracePair()[0], 5) << "pair A stays the document's";
    v.SetDragging(false);
    EXPECT_FALSE(v.IsDragging());
}

// A background mode and the calls that mode adds late in the frame; the test builds the rest of
// the expected list itself.
struct GpuCase {
    int backgroundMode;
    std::vector<std::string> middle;  // between stage 4 and stage 11
};

TEST_F(PicturesTest, TheGpuFrameFollowsTheStageOrder)
{
    View& v = makeView(true);
    ASSERT_TRUE(v.HasRenderer());
    EXPECT_EQ(doc->GetScene1()->GetRenderMode(), 4);
    loadCube(v);
    ASSERT_TRUE(v.CreateGLContext());
    ASSERT_TRUE(v.MakeGLCurrent());
    // Red sits in the low byte, so this is full red, which appears below as "clear 255" and
    // "composite 255".
    v.SetBackgroundColour(0x0000FF);
    doc->GetScene1()->SetSpectralResolution(3);
    gemrender::CHDRData* data = doc->GetHDRData();
    // The probe is sent through both placements before and after the four frames, so a frame that
    // failed to restore one would show as a moved point.
    const DEVORU probe(0.3, 0.2, 0.9);
    const DEVORU dataBefore = (*data->GetViewA())(probe);
    const DEVORU bodyBefore = doc->renderBody->placement(probe);

    for (const GpuCase& c : {GpuCase{0, {}}, GpuCase{1, {"composite 0 0.8", "outline"}},
                             GpuCase{2, {"composite 255 1.0", "outline"}}, GpuCase{3, {"outline", "switch 0 0"}}}) {
        renderer.calls.clear();
        v.SetBackgroundMode(c.backgroundMode);
        // The change flag has to be set for each frame, because without it RenderHDR skips the
        // set-up and the stages and merely reads the picture.
        v.MarkChanged(CRenderingView::kSceneChanged);
        std::vector<uint8_t> bits(size_t(64) * 3 * 48);
        EXPECT_EQ(v.RenderHDR(64, 48, bits.data()), 0);
        EXPECT_EQ(bits[0], 77);
        std::vector<std::string> expected = {"attach", "prepare 64x48", "stage 0"};
        // Mode 3 turns the lighting override on and clears with the background colour in place of
        // the black environment. It leaves out "finish", and its middle calls turn the override
        // off again, so that it does not last beyond the frame.
        if (c.backgroundMode == 3)
            expected.insert(expected.end(), {"switch 1 1", "clear 255"});
        else
            expected.push_back("black");
        expected.insert(expected.end(), {"stage 3", "stage 5 3", "stage 9"});
        if (c.backgroundMode != 3)
            expected.push_back("finish");
        expected.push_back("stage 4");
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), {"stage 11", "read 5", "detach"});
        EXPECT_EQ(renderer.calls, expected) << "background mode " << c.backgroundMode;
    }
    // The placements the frame borrowed are back.
    const DEVORU dataAfter = (*data->GetViewA())(probe), bodyAfter = doc->renderBody->placement(probe);
    EXPECT_NEAR(dataAfter.x, dataBefore.x, 1e-12);
    EXPECT_NEAR(dataAfter.z, dataBefore.z, 1e-12);
    EXPECT_NEAR(bodyAfter.x, bodyBefore.x, 1e-12);
    EXPECT_NEAR(bodyAfter.z, bodyBefore.z, 1e-12);
}

TEST_F(PicturesTest, GpuStatusesAndTheFrameWithoutSetUp)
{
    View& v = makeView(true);
    loadCube(v);
    ASSERT_TRUE(v.CreateGLContext());
    ASSERT_TRUE(v.MakeGLCurrent());
    std::vector<uint8_t> bits(size_t(16) * 3 * 16);

    // Too little graphics memory: the status, no stages, no read.
    renderer.prepareAnswer = 3;
    // The call list has not been cleared before this frame, so the exact comparison also shows
    // that loading the cube and making the context sent nothing that is recorded.
    v.MarkChanged(CRenderingView::kSceneChanged);
    EXPECT_EQ(v.RenderHDR(16, 16, bits.data()), 3);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"attach", "prepare 16x16", "detach"}));

    // A failed stage 0 still ends the frame (stage 11), and nothing is read.
    renderer.prepareAnswer = 0;
    renderer.stageZeroAnswer = 5;
    renderer.calls.clear();
    // MarkChanged is not called again: the frame refused above left the flag set, so this one
    // still goes through the set-up and reaches stage 0.
    EXPECT_EQ(v.RenderHDR(16, 16, bits.data()), 5);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"attach", "prepare 16x16", "stage 0", "stage 11", "detach"}));

    // Without the set-up flag only the picture is read.
    v.ClearChanged();
    renderer.calls.clear();
    EXPECT_EQ(v.RenderHDR(16, 16, bits.data()), 0);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"attach", "read 5", "detach"}));

    // A renderer in the middle of another frame is not valid.
    renderer.idle = 0;
    renderer.calls.clear();
    // The idle check comes before the data is attached, so status 1 is returned with no call
    // recorded and nothing to detach.
    EXPECT_EQ(v.RenderHDR(16, 16, bits.data()), 1);
    EXPECT_TRUE(renderer.calls.empty());
}

}  // namespace
