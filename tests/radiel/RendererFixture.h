// A diamond renderer over a scene with the extension data and a
// constant-colour environment, with a helper that runs one frame.
#pragma once

#include "../platform/TempDir.h"
#include "GlTestContext.h"
#include "Panorama.h"
#include "RenderScene.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"
#include "radiel/core/ShaderStore.h"
#include "radiel/renderer/DiamondHDRRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace renderer_fixture {

using namespace radiel;

// A renderer over a scene with the extension data and a constant-colour
// environment (linear RGB 0.3, 0.5, 0.8 before the panorama's own
// processing).
class RendererTest : public FloatTextureGlTest {
protected:
    void SetUp() override
    {
        FloatTextureGlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the code would go on with no usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(ShaderStore::Instance().Open(), 0);
        // The scene holds the extension data by raw pointer; TearDown gives the reference back.
        ASSERT_EQ(Radiel()->CreateHDRExData(&scene.ex, &scene), 0);
        // Bloom and antialiasing mix neighbouring pixels, which would disturb checks on single
        // pixels.
        rendering()->SetIsBloomOn(false);
        rendering()->SetIsAntialiasingOn(false);
        renderer = new CDiamondHDRRenderer;
    }
    void TearDown() override
    {
        // The renderer goes first, while the scene, its options and the GL context still exist.
        // TearDown also runs after a skipped SetUp, when ex is still null.
        renderer = nullptr;
        scene.SetEnvironment(nullptr);
        if (scene.ex)
            scene.ex->Release();
    }

    IRenderingOptions5* rendering() { return scene.ex->GetRenderingOptions(); }

    void attachEnvironment(float r = 0.3f, float g = 0.5f, float b = 0.8f)
    {
        qvl::SmartPtr<EnvironmentImpl> env = environmentOn(panoramaFile(dir, "constant.hdr", 64, r, g, b));
        env->Options()->SetAutoCubeMapSize(false);
        env->Options()->SetCubeMapSize(16);
        scene.SetEnvironment(env.get());
        // The environment gets the address of a fixture member, so it must not be used beyond the
        // fixture's life.
        env->SetIlluminationSource(&source);
    }

    // One frame in the caller's order, the stone drawn by stone() between
    // commands 5 and 9; target 0 read into hdr before the read-back.
    int frame(int w, int h, const std::function<void()>& stone, std::vector<uint8_t>* image,
              std::vector<float>* hdr = nullptr, bool environment = true)
    {
        EXPECT_EQ(renderer->IsIdle(), 1);
        renderer->SetHDRData(&scene);
        const int prepared = renderer->Prepare(w, h);
        // A failed Prepare ends the frame before any command, and its code is the result the test
        // sees.
        if (prepared != 0)
            return prepared;
        EXPECT_EQ(renderer->Command(0, 0, 0), 0);
        if (environment) {
            EXPECT_EQ(renderer->DrawEnvironment(), 0);
        } else {
            // Without an environment the target starts black and DrawSurface is left out too, so
            // what shows up comes from the stone callback and the commands.
            const double black[3] = {0, 0, 0};
            EXPECT_EQ(renderer->ClearWithColour(black), 0);
        }
        EXPECT_EQ(renderer->Command(3, 0, 0), 0);
        EXPECT_EQ(renderer->Command(5, 0, 0), 0);
        if (stone)
            stone();
        EXPECT_EQ(renderer->Command(9, 0, 0), 0);
        if (environment) {
            EXPECT_EQ(renderer->DrawSurface(), 0);
        }
        EXPECT_EQ(renderer->Command(4, 0, 0), 0);
        EXPECT_EQ(renderer->Command(11, 0, 0), 0);
        if (hdr)
            *hdr = target0(w, h);
        int read = 0;
        if (image) {
            // The filler makes bytes that ReadImage leaves alone recognisable, such as row
            // padding.
            image->assign(rowBytes(w) * size_t(h), 0xEE);
            read = renderer->ReadImage(0, image->data());
        }
        renderer->SetHDRData(nullptr);
        return read;
    }

    // Three floats per pixel without row padding, the layout that at() indexes. The targets are
    // active just for the read.
    std::vector<float> target0(int w, int h)
    {
        std::vector<float> pixels(size_t(w) * size_t(h) * 3);
        renderer->targets.Activate();
        renderer->targets.ReadPixelsFloat(pixels.data(), 0);
        renderer->targets.Deactivate();
        return pixels;
    }

    // Rounds the row up to a multiple of four: 33 pixels are 99 bytes and become 100, while 32
    // pixels stay at 96.
    static size_t rowBytes(int w) { return (size_t(w) * 3 + 3) & ~size_t(3); }
    static const float* at(const std::vector<float>& hdr, int w, int x, int y)
    {
        return &hdr[(size_t(y) * size_t(w) + size_t(x)) * 3];
    }

    // The colour program's mapping of one channel, as bytes.
    double toneMapped(double v) const
    {
        // Clamping comes before the power, so anything brighter than 1 after exposure ends at 255.
        // With a multiplier of 1 and the default gamma, 0.5 gives about 186.
        return 255.0 * std::pow(std::clamp(v * rendering()->GetExposureMultiplier(), 0.0, 1.0), source.gamma);
    }
    IRenderingOptions5* rendering() const { return scene.ex->GetRenderingOptions(); }

    TempDir dir;
    RenderScene scene;
    TestIlluminationSource source;
    // Declared after scene and source, so it is destroyed before them even if TearDown has not
    // cleared it.
    qvl::SmartPtr<CDiamondHDRRenderer> renderer;
};

}  // namespace renderer_fixture
