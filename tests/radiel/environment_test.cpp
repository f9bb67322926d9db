/*
 * Drives an environment from its options to the panorama, its dominant light, the preview and the
 * cube map. Nothing is computed at construction: an invalid environment generates its panorama
 * when a getter first needs it, and changed options take effect the same way. Building the cube
 * map gives up the panorama's pixels, but colour queries go on working. Where no data exists,
 * colour queries answer white, which is why so many checks expect a channel sum of 3.
 */
#include "../platform/TempDir.h"
#include "GlTestContext.h"
#include "Panorama.h"
#include "platform/System.h"
#include "radiel/Environment.h"
#include "radiel/data/Rgbe.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kEnvironmentPi = 3.14159265358979323846;

TEST(Environment, GeneratesOnDemandWithTheDefaultOptions)
{
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    EXPECT_TRUE(env->IsInvalid());
    // This getter does the generating, with a height of half the width; IsInvalid, asked before,
    // leaves the environment as it is.
    EXPECT_EQ(env->GetPanoramaWidth(), 1024);
    EXPECT_EQ(env->GetPanoramaHeight(), 512);
    EXPECT_FALSE(env->IsInvalid());
    EXPECT_NE(env->GetPanoramaPixels(), nullptr);
    EXPECT_FALSE(env->HasDominantLight());  // black
    EXPECT_EQ(env->UpdateCubeMap(), 2);     // nothing built yet
    EXPECT_EQ(env->GetCubeFaceTexture(0), -1);
    EXPECT_EQ(env->GetPanoramaFormatCount(), 1);
    EXPECT_STREQ(env->GetPanoramaFormatMask(0), "*.hdr");
    EXPECT_EQ(env->GetPanoramaFormatMask(1), nullptr);
    EXPECT_EQ(env->GetPanoramaFormatName(1), nullptr);
}

TEST(Environment, OverridesAndQueriesWithoutATable)
{
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    double c[3];
    env->GetHemisphereColor(DEVORU(1, 0, 0), c);
    EXPECT_EQ(c[0] + c[1] + c[2], 3.0);
    const double red[3] = {1, 0, 0};
    // The override replaces the answer for every direction, but only for direction queries; the
    // hemisphere has its own switch, and a null colour there means white.
    env->SetDirectionColorOverride(true, red);
    env->GetDirectionColor(DEVORU(0, 0, 1), c);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(c[1], 0.0);
    env->SetHemisphereColorOverride(true, nullptr);
    env->GetHemisphereColor(DEVORU(0, 1, 0), c);
    EXPECT_EQ(c[0] + c[1] + c[2], 3.0);
    env->GetSkyIrradiance(c);  // no cube map
    EXPECT_EQ(c[0] + c[1] + c[2], 3.0);

    auto* clone = static_cast<EnvironmentImpl*>(env->Clone());
    // Clone returns a bare pointer, so the test takes a reference and gives it back at the end.
    // Green was 1 after the white answer above, so the 0 shows that the red override was copied.
    // The panorama was not: the clone starts invalid, with an options object of its own.
    clone->AddRef();
    clone->GetDirectionColor(DEVORU(0, 0, 1), c);
    EXPECT_EQ(c[1], 0.0);
    EXPECT_TRUE(clone->IsInvalid());
    EXPECT_NE(clone->Options(), env->Options());
    clone->Release();
}

TEST(Environment, XmlNeedsAPanoramaElement)
{
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    env->Options()->SetPanoramaWidth(256);
    pug::xml_parser doc;
    doc.parse(std::string("<Environment><Other/></Environment>"));
    // The exception is caught by hand because its message matters: it names the missing element.
    // The width set before must survive the failed load.
    try {
        env->LoadFromXml(doc.document(), 10);
        ADD_FAILURE() << "no exception";
    } catch (const qvl::Exception& e) {
        EXPECT_EQ(e.GetMessage(), "Panorama");
    }
    EXPECT_EQ(env->Options()->GetPanoramaWidth(), 256);

    pug::xml_parser out;
    pug::xml_node root = out.document().append_child(pug::node_element);
    root.set_name("Environment");
    env->SaveToXml(root);
    qvl::SmartPtr<EnvironmentImpl> back(new EnvironmentImpl());
    testing::internal::CaptureStderr();
    back->LoadFromXml(out.document(), 10);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(back->Options()->GetPanoramaWidth(), 256);
}

TEST(Environment, SavedPanoramaComesBackThroughAnExternalFile)
{
    TempDir dir;
    auto first = environmentOn(panoramaFile(dir, "a.hdr", 64, 0.25f, 0.5f, 2.0f, 5, 9));
    ASSERT_EQ(first->GetPanoramaWidth(), 64);
    ASSERT_TRUE(first->SavePanoramaHdr((dir / "saved.hdr").c_str()));
    auto second = environmentOn(dir / "saved.hdr");
    ASSERT_EQ(second->GetPanoramaWidth(), 64);
    const float* a = first->GetPanoramaPixels();
    const float* b = second->GetPanoramaPixels();
    // RGBE keeps eight bits a channel under one exponent shared by the pixel, so equality can't be
    // asked for. The tolerance is a 64th of the value, plus a little for values near zero. The
    // loop covers all 64 x 32 pixels with alpha.
    for (int32_t i = 0; i < 64 * 32 * 4; ++i)
        ASSERT_NEAR(b[i], a[i], std::fabs(a[i]) / 64 + 1e-6) << i;
    EXPECT_NEAR(a[(5 * 64 + 9) * 4], 200, 1);
}

TEST(Environment, DominantLightAndItsFrame)
{
    TempDir dir;
    auto env = environmentOn(panoramaFile(dir, "spot.hdr", 64, 0.1f, 0.1f, 0.1f, 10, 40));
    ASSERT_TRUE(env->HasDominantLight());
    double angles[3];
    env->GetDominantLightAngles(angles);
    EXPECT_NEAR(angles[0], 2 * kEnvironmentPi * 40 / 64 - kEnvironmentPi, 1e-6);
    EXPECT_NEAR(angles[1], kEnvironmentPi / 2 - kEnvironmentPi * 10 / 32, 1e-6);
    DEVORU d;
    env->GetDominantLightDirection(d);
    CONFORM to(SPIN(), DEVORU(0, 0, 0), 1), from(SPIN(), DEVORU(0, 0, 0), 1);
    // The first placement turns the light's direction onto +z and the second is its inverse, so
    // carrying +z back must return the direction itself.
    env->GetDominantLightFrame(to, from);
    const DEVORU up = to(d);
    EXPECT_NEAR(up.z, 1, 1e-9);
    const DEVORU back = from(DEVORU(0, 0, 1));
    EXPECT_NEAR(back.x, d.x, 1e-9);
    EXPECT_NEAR(back.y, d.y, 1e-9);
    double color[3];
    env->GetDominantLightColor(color);
    EXPECT_GT(color[0], 0);

    auto uniform = environmentOn(panoramaFile(dir, "flat.hdr", 64, 1, 1, 1));
    EXPECT_FALSE(uniform->HasDominantLight());
}

TEST(Environment, PreviewFollowsTheOptions)
{
    TempDir dir;
    auto env = environmentOn(panoramaFile(dir, "p.hdr", 64, 1, 2, 3));
    const float* preview = env->GetPreviewPixels(32);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview[0], 3, 0.05);  // blue first
    EXPECT_NEAR(preview[2], 1, 0.05);
    env->Options()->SetMultiplyCoeff(2);  // drops the preview
    // The pointer is fetched again because the option change dropped the pixels it pointed to.
    // Blue is now 2 x 3 = 6.
    preview = env->GetPreviewPixels(32);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview[0], 6, 0.1);
}

TEST(Environment, APanoramaLargerThanMemoryIsRefused)
{
    // 50000 x 25000 pixels of 16 bytes make 20 GB, too much for 32 bits, hence the cast. The test
    // runs only where the physical memory is known and below twice that. The width itself is
    // accepted; the refusal comes when a getter generates.
    const int64_t bytes = int64_t(50000) * 25000 * 16;
    if (platform::physicalMemoryBytes() == 0 || platform::physicalMemoryBytes() >= 2 * bytes)
        GTEST_SKIP() << "this machine could hold it";
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    ASSERT_TRUE(env->Options()->SetPanoramaWidth(50000));
    testing::internal::CaptureStderr();
    EXPECT_EQ(env->GetPanoramaWidth(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not create image (out of memory?)"),
              std::string::npos);
    EXPECT_EQ(env->GetPanoramaPixels(), nullptr);
    EXPECT_FALSE(env->HasDominantLight());
}

// The cube map needs an OpenGL context.
using EnvironmentGL = FloatTextureGlTest;

TEST_F(EnvironmentGL, CubeMapStatesAndColourQueries)
{
    TempDir dir;
    auto env = environmentOn(panoramaFile(dir, "c.hdr", 64, 1, 2, 3));
    env->Options()->SetAutoCubeMapSize(false);
    env->Options()->SetCubeMapSize(16);
    EXPECT_EQ(env->CreateCubeMap(), 0);
    EXPECT_EQ(env->GetPanoramaPixels(), nullptr);
    EXPECT_FALSE(env->SavePanoramaHdr((dir / "none.hdr").c_str()));
    // With the pixels given up there is nothing to build from, so a second call returns 2. The
    // texture and the colour table of the first call stay in use.
    EXPECT_EQ(env->CreateCubeMap(), 2);
    EXPECT_GE(env->GetCubeMapTexture(), 0);
    double c[3];
    env->GetDirectionColor(DEVORU(1, 0, 0), c);
    EXPECT_NEAR(c[1], 2, 0.02);
    env->GetHemisphereColor(DEVORU(0, 0, 1), c);
    EXPECT_NEAR(c[2], 3, 0.03);
    env->GetSkyIrradiance(c);
    EXPECT_GT(c[0], 0.5);
    // Invalidating is the way back after the pixels are gone: the update generates the panorama
    // again and rebuilds the cube map.
    env->Invalidate();
    EXPECT_EQ(env->UpdateCubeMap(), 0);
    EXPECT_FALSE(env->IsInvalid());
    env->Options()->SetShowPanorama(false);
    // Hiding the panorama withdraws the texture, and the irradiance falls back to white although
    // the cube map was built.
    EXPECT_EQ(env->GetCubeMapTexture(), -1);
    env->GetSkyIrradiance(c);
    EXPECT_EQ(c[0] + c[1] + c[2], 3.0);
}

}  // namespace
