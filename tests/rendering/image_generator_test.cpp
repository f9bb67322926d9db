// The photorealistic image generator tool over faked host faces: what it
// refuses before Initialize, the picture sizes it takes, its settings, and
// the shared document put back by Uninitialize.
#include "HostFaces.h"

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene1.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/scene/HDRData.h"
#include "rendering/shell/ImageGeneratorTool.h"
#include "rendering/view/RenderingDoc.h"
#include "rendering/view/RenderingManager.h"

#include "FakeRadiel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace {

// Remembers the crystal it handed out so that a test can compare pointers; it never deletes it.
struct CrystalSource : ICrystalSource {
    gemrender::CCrystal* NewCrystal() override
    {
        made = new gemrender::CIsotropicCrystal();
        return made;
    }
    gemrender::CCrystal* made = nullptr;
};

// A source that answers null, for the case where the host has no crystal to give.
struct NoCrystal : ICrystalSource {
    gemrender::CCrystal* NewCrystal() override { return nullptr; }
};

// Adds an image generator tool, and on request a rendering manager, to the faked host. Both are
// held through reference counts and given back in TearDown.
class ImageGeneratorTest : public HostFacesTest {
protected:
    // The tool goes first because it was built from the manager and the host's objects; the
    // manager and the host follow. The manager stays null in tests without a GPU.
    void TearDown() override
    {
        if (tool)
            tool->Release();
        if (pool)
            pool->Release();
        TearDownHost();
    }
    // To be called once in a test: a second call would overwrite the pointers and the first
    // objects would never be released. Anything the tool takes at construction, such as doc, must
    // be set before.
    CPhotorealisticImageGeneratorTool& makeTool(bool gpu = false)
    {
        if (gpu) {
            pool = new CRenderingManager(&radiel);
            pool->AddRef();
        }
        tool = new CPhotorealisticImageGeneratorTool(doc, pool, &automation);
        tool->AddRef();
        return *tool;
    }
    // Initialised with a cube loaded.
    CPhotorealisticImageGeneratorTool& readyTool(bool gpu = false)
    {
        // The checks here are EXPECT and not ASSERT, because a failing ASSERT returns without a
        // value and does not compile in a function that returns one.
        CPhotorealisticImageGeneratorTool& t = makeTool(gpu);
        EXPECT_EQ(t.Initialize(), kGeneratorOk);
        // The cube and its placement are gone when this function returns, while the tool keeps
        // being used by the tests.
        std::unique_ptr<POLYHEDRON> cube(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        const CONFORM placement = Identity();
        EXPECT_EQ(t.SetModel(cube.get(), &placement), kGeneratorOk);
        return t;
    }
    // Looks only at whether DISPLAY is set, not at whether the display can be opened.
    static bool display() { return std::getenv("DISPLAY") != nullptr; }

    // The manager holds its address. As a member it outlives TearDown, where the manager is
    // released.
    FakeRadiel radiel;
    CRenderingManager* pool = nullptr;
    CPhotorealisticImageGeneratorTool* tool = nullptr;
};

TEST_F(ImageGeneratorTest, ItsFaceAndWhatItRefusesBeforeInitialize)
{
    CPhotorealisticImageGeneratorTool& t = makeTool();
    EXPECT_EQ(t.GetVersion(), 6);
    EXPECT_EQ(t.GetKind(), 0);
    EXPECT_EQ(*t.GetGuid(), MakeGuid("{74509AA5-12E2-4893-BCF7-850942EB7BBC}"));
    EXPECT_STREQ(t.GetName(), "Vitexp Photorealistic Image Generator");
    EXPECT_EQ(t.GetCustomDraw(), nullptr);

    std::unique_ptr<POLYHEDRON> cube(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    const CONFORM placement = Identity();
    int first = 0, second = 0, mode = 0;
    bool option = false;
    double scale = 0;
    unsigned char buffer[64] = {};
    // Kept as callables so that one loop can check them all; the position in the list is the call
    // number shown on a failure.
    const std::vector<std::function<int32_t()>> calls = {
        [&] { return t.RenderImage(1, 8, 2, buffer, 64); },
        [&] { return t.SelectDiamond(&diamond); },
        [&] { return t.SetViewType(1); },
        [&] { return t.SetLighting(1); },
        [&] { return t.Zoom(0); },
        [&] { return t.SetBackgroundMode(1); },
        [&] { return t.SetBackgroundLight(1, 0); },
        [&] { return t.SetBackgroundColour(1, 0); },
        [&] { return t.ResetScale(); },
        [&] { return t.SetScale(2); },
        [&] { return t.GetScale(&scale); },
        [&] { return t.GetTraceSettings(&first, &second); },
        [&] { return t.SetTraceSettings(1, 2); },
        [&] { return t.GetSpectralSettings(&mode, &option); },
        [&] { return t.SetSpectralSettings(2, true); },
        [&] { return t.SetModel(cube.get(), &placement); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), kGeneratorAccessDenied) << "call " << i;
    // The refused calls must also have had no effect: scale 2, trace settings 1 and 2 and lighting
    // 1 were asked for, yet the starting values 5, 5 and 3 remain.
    EXPECT_DOUBLE_EQ(t.HalfSize(), 5.0);
    EXPECT_EQ(doc->TraceTable()[0], 5);
    EXPECT_EQ(doc->LightingNumber(), 3);

    // Starts at 7 to show that a refused query still writes a defined 0 to its output. The image
    // size below does the same from 9.
    float result = 7;
    EXPECT_EQ(t.GetCapability(0, &result), kGeneratorAccessDenied);
    EXPECT_EQ(result, 0);
    unsigned w = 9, h = 9;
    EXPECT_EQ(t.GetMaxImageSize(1, &w, &h), kGeneratorAccessDenied);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);

    // The crystal needs no Initialize.
    EXPECT_EQ(t.SetCrystal(nullptr), kGeneratorFail);
    NoCrystal none;
    EXPECT_EQ(t.SetCrystal(&none), kGeneratorFail);
    CrystalSource source;
    EXPECT_EQ(t.SetCrystal(&source), kGeneratorOk);
    // The new crystal must reach both the document and its render body, otherwise the two would
    // work with different materials.
    EXPECT_EQ(&doc->Crystal(), source.made);
    EXPECT_EQ(doc->renderBody->Crystal(), source.made);
}

TEST_F(ImageGeneratorTest, InitializeNeedsTheHostsFaces)
{
    // Without the photo collection Initialize has to fail, and it reports one message that names
    // the missing face.
    automation.photos = nullptr;
    CPhotorealisticImageGeneratorTool& t = makeTool();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(t.Initialize(), kGeneratorFail);
    EXPECT_FALSE(t.IsInitialized());
    EXPECT_EQ(messages,
              std::vector<std::string>{"HDR Generic Rendering View:\nQueryInterface for IVitrelPhotoCollection failed"});
    // The failure is not final: once the face is there, the same tool initialises.
    automation.photos = &photos;
    EXPECT_EQ(t.Initialize(), kGeneratorOk);
    EXPECT_TRUE(t.IsInitialized());
    EXPECT_EQ(t.Uninitialize(), kGeneratorOk);
    // Uninitialize has given back each reference taken on the photo collection, including any from
    // the failed first attempt.
    EXPECT_EQ(photos.refs, 0);
}

TEST_F(ImageGeneratorTest, SettingsAndUninitializePutsTheDocumentBack)
{
    const gemrender::TestLight* lightingBefore = doc->GetLighting();
    // Copied as a number because the lighting belongs to the shared document and the calls below
    // change its settings.
    const double observerBefore = lightingBefore->ObserverDistance();
    CPhotorealisticImageGeneratorTool& t = readyTool();
    EXPECT_EQ(t.PlacementSource(), CGenericHDRRenderingView::kSourceExplicit);

    double scale = 0;
    // The sign of a scale is dropped, so -2 reads back as 2.
    EXPECT_EQ(t.SetScale(-2), kGeneratorOk);
    EXPECT_EQ(t.GetScale(&scale), kGeneratorOk);
    EXPECT_DOUBLE_EQ(scale, 2);
    // Zoom 0 shrinks the half size by a factor of 0.8, from 2 to 1.6, and zoom 1 undoes it with
    // 1.6 * 1.25 = 2. Another number such as 3 changes nothing.
    t.Zoom(0);
    EXPECT_DOUBLE_EQ(t.HalfSize(), 1.6);
    t.Zoom(1);
    EXPECT_DOUBLE_EQ(t.HalfSize(), 2);
    t.Zoom(3);
    EXPECT_DOUBLE_EQ(t.HalfSize(), 2);
    t.ResetScale();
    EXPECT_DOUBLE_EQ(t.HalfSize(), 5);

    // Background presets 0-5; others fail.
    struct Preset {
        int preset;
        uint32_t colour;
        double intensity;  // of the background light: the red byte / 255
        bool on;
    };
    const gemrender::TestLight& lighting = *doc->GetLighting();
    // Preset 0 takes the caller's colour, whose red is the lowest byte: 0x000033 gives 51 / 255 =
    // 0.2. Presets 1 to 4 give fixed levels although the colour passed is 0, and preset 5 switches
    // the light off.
    for (const Preset& p : {Preset{0, 0x000033, 0x33 / 255.0, true}, Preset{1, 0, 1.0, true},
                            Preset{2, 0, 0xC0 / 255.0, true}, Preset{3, 0, 0x80 / 255.0, true},
                            Preset{4, 0, 0x40 / 255.0, true}, Preset{5, 0x123456, 0, false}}) {
        EXPECT_EQ(t.SetBackgroundLight(p.preset, p.colour), kGeneratorOk) << p.preset;
        // The background light is the last but one in the list, so its index is taken from the
        // count.
        const gemrender::Light& light = lighting.GetLight(lighting.LightCount() - 2);
        EXPECT_EQ((light.flags & gemrender::LIGHT_ON) != 0, p.on) << p.preset;
        if (p.on) {
            EXPECT_DOUBLE_EQ(light.intensity, p.intensity) << p.preset;
        }
    }
    EXPECT_EQ(t.SetBackgroundLight(6, 0), kGeneratorFail);
    EXPECT_EQ(t.SetBackgroundColour(-1, 0), kGeneratorFail);
    EXPECT_EQ(t.SetBackgroundColour(2, 0), kGeneratorOk);
    EXPECT_DOUBLE_EQ(t.BackgroundColour()[1], 0xC0 / 255.0);

    int mode = 0;
    bool option = false;
    EXPECT_EQ(t.SetSpectralSettings(3, true), kGeneratorOk);
    EXPECT_EQ(t.GetSpectralSettings(&mode, &option), kGeneratorOk);
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(option);
    // Same mode with only the option changed, so the setter must not stop early because the mode
    // is equal.
    EXPECT_EQ(t.SetSpectralSettings(3, false), kGeneratorOk);
    t.GetSpectralSettings(&mode, &option);
    EXPECT_FALSE(option);

    int first = 0, second = 0;
    EXPECT_EQ(t.SetTraceSettings(7, 9), kGeneratorOk);
    EXPECT_EQ(t.GetTraceSettings(&first, &second), kGeneratorOk);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(t.SetLighting(1), kGeneratorOk);
    EXPECT_EQ(doc->LightingNumber(), 1);
    // Starts at 5 so that the 0 must have been written by the call.
    float capability = 5;
    EXPECT_EQ(t.GetCapability(0, &capability), kGeneratorOk);
    EXPECT_EQ(capability, 0) << "no GPU renderer";

    // The document is shared with other views, so the trace settings 7 and 9 and the observer
    // distance must return to what they were. Afterwards the tool refuses calls as it did before
    // Initialize.
    EXPECT_EQ(t.Uninitialize(), kGeneratorOk);
    EXPECT_FALSE(t.IsInitialized());
    EXPECT_EQ(t.PlacementSource(), CGenericHDRRenderingView::kSourceDefault);
    EXPECT_EQ(doc->TraceTable()[0], 5);
    EXPECT_EQ(doc->TraceTable()[1], 30);
    EXPECT_NEAR(doc->GetLighting()->ObserverDistance(), observerBefore, 1e-6);
    EXPECT_EQ(t.SetScale(3), kGeneratorAccessDenied);
}

TEST_F(ImageGeneratorTest, SelectDiamondLoadsTheHostsStone)
{
    CPhotorealisticImageGeneratorTool& t = makeTool();
    ASSERT_EQ(t.Initialize(), kGeneratorOk);
    EXPECT_EQ(t.SelectDiamond(nullptr), kGeneratorFail);
    EXPECT_EQ(t.SelectDiamond(&diamond), kGeneratorOk);
    EXPECT_TRUE(t.IsReady());
    EXPECT_EQ(t.PlacementSource(), CGenericHDRRenderingView::kSourceHostDiamond);
    t.SetViewType(1);
    EXPECT_EQ(diamond.placementsSet, 0) << "the tool never turns the host's diamond";
    // An empty diamond fails and also drops the stone loaded before, so the tool is no longer
    // ready.
    FakeDiamond empty;
    EXPECT_EQ(t.SelectDiamond(&empty), kGeneratorFail);
    EXPECT_FALSE(t.IsReady());
    // Must run inside the test: empty is a local object and is gone by the time TearDown releases
    // the tool.
    t.Uninitialize();
    EXPECT_EQ(empty.refs, 0);
}

TEST_F(ImageGeneratorTest, PicturesOfTheSizesAsked)
{
    if (!display())
        GTEST_SKIP() << "no X display";
    CPhotorealisticImageGeneratorTool& t = readyTool();
    // The fill value 0xAB marks bytes that were not written. The first call offers 63 bytes, one
    // too few, and must leave all of them alone.
    std::vector<unsigned char> buffer(64, 0xAB);
    // 5 pixels need a 16-byte row: 64 bytes for 4 rows.
    EXPECT_EQ(t.RenderImage(1, 5, 4, buffer.data(), 63), kGeneratorFail);
    EXPECT_EQ(buffer, std::vector<unsigned char>(64, 0xAB));
    // 8 pixels of 3 bytes make a row of 24 that needs no padding, so two rows take 48 bytes and
    // the last 16 must keep their fill.
    EXPECT_EQ(t.RenderImage(1, 8, 2, buffer.data(), 48), kGeneratorOk);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 48, buffer.end()), std::vector<unsigned char>(16, 0xAB))
        << "nothing beyond the picture";
    int written = 0;
    for (int i = 0; i < 48; ++i)
        written += buffer[i] != 0xAB;
    // Not all 48, because a drawn byte may happen to be 0xAB itself.
    EXPECT_GT(written, 40);
    // Mode 0 is the CPU without a renderer; a padded width is copied row
    // by row.
    std::vector<unsigned char> padded(64, 0xAB);
    EXPECT_EQ(t.RenderImage(0, 5, 4, padded.data(), 64), kGeneratorOk);

    struct Bad {
        int mode, width, height;
        unsigned size;
    };
    // Covers negative and zero sides, a picture of 30 billion bytes that does not fit 32 bits, a
    // width of 20000 that is refused although the stated size would hold it, mode 2 without a GPU
    // renderer, and an unknown mode.
    for (const Bad& b : {Bad{1, -8, 2, 64}, Bad{1, 8, -2, 64}, Bad{1, 0, 2, 64}, Bad{1, 100000, 100000, UINT_MAX},
                         Bad{1, 20000, 2, UINT_MAX}, Bad{2, 8, 2, 64}, Bad{7, 8, 2, 64}}) {
        // Holds only 64 bytes even where the call claims UINT_MAX, so the refusal has to come
        // before the first write.
        std::vector<unsigned char> untouched(64, 0xCD);
        EXPECT_EQ(t.RenderImage(b.mode, b.width, b.height, untouched.data(), b.size), kGeneratorFail)
            << b.mode << " " << b.width << " x " << b.height;
        EXPECT_EQ(untouched, std::vector<unsigned char>(64, 0xCD));
    }
    EXPECT_EQ(t.RenderImage(1, 8, 2, nullptr, 48), kGeneratorFail);

    // Without a stone nothing is drawn.
    t.ResetInclusions();
    EXPECT_EQ(t.RenderImage(1, 8, 2, buffer.data(), 48), kGeneratorAccessDenied);
}

TEST_F(ImageGeneratorTest, TheCpuMaximumIsHalfTheLargestViewport)
{
    if (!display())
        GTEST_SKIP() << "no X display";
    CPhotorealisticImageGeneratorTool& t = makeTool();
    ASSERT_EQ(t.Initialize(), kGeneratorOk);
    unsigned width = 0, height = 0;
    ASSERT_EQ(t.GetMaxImageSize(1, &width, &height), kGeneratorOk);
    EXPECT_GT(width, 0u);
    // What glxinfo reports on the same display.
    FILE* pipe = popen("glxinfo -l 2>/dev/null | grep -m1 GL_MAX_VIEWPORT_DIMS", "r");
    char line[256] = {};
    const bool read = pipe && std::fgets(line, sizeof line, pipe);
    // Closed before the skip below, which leaves the test at once.
    if (pipe)
        pclose(pipe);
    if (!read)
        GTEST_SKIP() << "glxinfo (mesa-utils) is not installed";
    unsigned w = 0, h = 0;
    // The two numbers follow the equals sign, as in "GL_MAX_VIEWPORT_DIMS = 16384, 16384"; that
    // line would make the expected maximum 8192 x 8192.
    const char* numbers = std::strchr(line, '=');
    ASSERT_NE(numbers, nullptr) << line;
    ASSERT_EQ(std::sscanf(numbers + 1, "%u, %u", &w, &h), 2) << line;
    EXPECT_EQ(width, w / 2);
    EXPECT_EQ(height, h / 2);
    EXPECT_EQ(t.GetMaxImageSize(3, &width, &height), kGeneratorFail);
    EXPECT_EQ(t.GetMaxImageSize(2, &width, &height), kGeneratorFail) << "no GPU renderer";
}

TEST_F(ImageGeneratorTest, WithAGpuRendererModeZeroIsTheGpu)
{
    // Set before makeTool builds the manager from radiel, so that the tool finds a renderer.
    radiel.probe = 0;
    CPhotorealisticImageGeneratorTool& t = makeTool(true);
    ASSERT_TRUE(t.HasRenderer());
    ASSERT_EQ(t.Initialize(), kGeneratorOk);
    // Starts at 0, the answer given without a GPU renderer, so the 1 shows that the renderer was
    // found.
    float capability = 0;
    EXPECT_EQ(t.GetCapability(0, &capability), kGeneratorOk);
    EXPECT_EQ(capability, 1);
    EXPECT_EQ(t.GetCapability(1, &capability), kGeneratorOk);
    EXPECT_EQ(capability, 1);
    unsigned width = 0, height = 0;
    // The renderer draws nothing and answers its maximum (0 x 0 here).
    EXPECT_EQ(t.GetMaxImageSize(0, &width, &height), kGeneratorOk);
}

}  // namespace

namespace {

// The document over the real HDR library, its environment as the default
// document has it, then with every light of the environment off.
TEST_F(ImageGeneratorTest, AGpuPictureOfAnEnvironmentWithoutLightIsRefused)
{
    // Replaces the fixture's document before readyTool, because the tool takes the document when
    // it is constructed.
    doc->Release();
    doc = new CRenderingDoc(Radiel());
    doc->AddRef();
    ASSERT_NE(doc->GetHDRData(), nullptr);
    IEnvironment* environment = doc->GetHDRData()->GetEnvironment();
    ASSERT_NE(environment, nullptr);
    IPanoramaOptionsSingleLight* options = environment->GetPanoramaOptions();
    ASSERT_NE(options, nullptr);
    options->SetPanoramaWidth(64);
    radiel.probe = 0;
    CPhotorealisticImageGeneratorTool& t = readyTool(true);
    // Exactly 8 rows of 8 pixels at 3 bytes each, so the refusal below cannot come from the buffer
    // size.
    std::vector<unsigned char> buffer(24 * 8, 0xAB);

    // All five sources have to be off; the second half of the test shows that a single one is
    // enough to pass the check.
    options->SetExternalHDREnabled(false);
    options->SetHemisphereEnabled(false);
    options->SetLightSourcesEnabled(false);
    options->SetEnableIlluminationPresets(false);
    options->SetSingleLightEnabled(false);
    environment->Invalidate();
    // Drops messages from the set-up, so that the count of one below belongs to RenderImage alone.
    messages.clear();
    EXPECT_EQ(t.RenderImage(2, 8, 8, buffer.data(), unsigned(buffer.size())), kGeneratorFail);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CPhotorealisticImageGeneratorTool::kEmptyEnvironment);
    EXPECT_EQ(buffer, std::vector<unsigned char>(24 * 8, 0xAB));

    // One light is enough to go on to the renderer.
    options->SetHemisphereEnabled(true);
    environment->Invalidate();
    messages.clear();
    // The result is not checked, since the faked renderer draws nothing; what matters is that the
    // message about the empty environment stays away.
    t.RenderImage(2, 8, 8, buffer.data(), unsigned(buffer.size()));
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    t.Uninitialize();
}

}  // namespace
