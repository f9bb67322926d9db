/*
 * Creates environments, observer images and extension data through Radiel() and reads the results
 * back, partly from the interfaces and partly, after a dynamic_cast, from the classes behind them.
 * CreateEnvironment gives its result to the host data, while the other two creators fill an out
 * pointer that a SmartPtr then holds. Input files come from one scratch folder that the tests
 * share and leave behind. VT_PROGRAM_DIR and the working directory belong to the whole process, so
 * the tests that change them set them again before they go on.
 */
#include "platform/Paths.h"
#include "HostData.h"
#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"
#include "radiel/ObserverImage.h"
#include "radiel/core/Events.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Host scene data that only keeps the environment it is given.

// A 3 x 2 RGB photograph: the top row key-coloured blue with one red pixel
// that matches the key in two channels, the bottom row grey.
std::string writePhoto(const std::string& dir)
{
    const std::string path = dir + "/photo.png";
    // The last pixel of the bottom row is key blue too, so transparency can be checked in both
    // rows.
    const unsigned char rgb[] = {
        0, 0, 255,  255, 0, 255,  0, 0, 255,        // top row
        100, 100, 100,  200, 200, 200,  0, 0, 255,  // bottom row
    };
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    // The zero stride lets libpng work out packed rows, here 3 pixels * 3 samples = 9 bytes, with
    // the top row first.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr));
    return path;
}

// Creating a folder that exists is no error, so each test may call this, but files of earlier
// tests and runs stay in it. A name that has to be missing, such as missing.png, must therefore
// not be written by another test.
std::string scratchDir()
{
    const std::string dir = platform::tempDir() + "/radiel-facade-test";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(FacadeTest, EnvironmentWithoutAPanoramaUsesTheIlluminationPresets)
{
    HostData data;
    EXPECT_EQ(Radiel()->CreateEnvironment(nullptr, &data), 0);
    auto* env = dynamic_cast<EnvironmentImpl*>(data.GetEnvironment());
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->count, 1);  // the data's reference only
    EXPECT_EQ(env->GetKind(), 0);
    EXPECT_TRUE(env->IsInvalid());
    PanoramaOptionsImpl* o = env->Options();
    EXPECT_EQ(o->GetPanoramaPath(), nullptr);
    EXPECT_FALSE(o->GetExternalHDREnabled());
    EXPECT_TRUE(o->GetEnableIlluminationPresets());
    EXPECT_TRUE(o->GetLightSourcesEnabled());
    EXPECT_EQ(o->GetLightSourceColorMultiplier(), 80);
    EXPECT_TRUE(o->GetLightSourceIsLightsInUpperHemisphereOnly());

    // A bare name is looked for in the program folder; the panorama file
    // must exist there.
    const std::string programDir = platform::programDir();
    const std::string folder = scratchDir();
    std::ofstream(folder + "/sky.hdr") << "x";
    setenv("VT_PROGRAM_DIR", folder.c_str(), 1);
    EXPECT_EQ(Radiel()->CreateEnvironment("sky.hdr", &data), 0);
    setenv("VT_PROGRAM_DIR", programDir.c_str(), 1);
    auto* withPath = dynamic_cast<EnvironmentImpl*>(data.GetEnvironment());
    ASSERT_NE(withPath, nullptr);
    EXPECT_NE(withPath, env);
    // The expected path goes through the same slash conversion as the stored one: a folder /a/b
    // gives \a\b\sky.hdr.
    std::string expected = folder;
    qvl::NormalizeSlashes(expected);
    ASSERT_NE(withPath->Options()->GetPanoramaPath(), nullptr);
    EXPECT_EQ(std::string(withPath->Options()->GetPanoramaPath()), expected + "\\sky.hdr");
    EXPECT_TRUE(withPath->Options()->GetExternalHDREnabled());
    // A name with a folder part stays as it is, slashes turned; a file that
    // is not there leaves no path.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/sub/x.png") << "x";
    // The relative name is found from the working directory, so that has to change before the
    // call. It is put back before the asserts, because a failing ASSERT leaves the test at once.
    std::filesystem::current_path(folder);
    EXPECT_EQ(Radiel()->CreateEnvironment("sub/x.png", &data), 0);
    std::filesystem::current_path(cwd);
    ASSERT_NE(dynamic_cast<EnvironmentImpl*>(data.GetEnvironment())->Options()->GetPanoramaPath(), nullptr);
    EXPECT_EQ(std::string(dynamic_cast<EnvironmentImpl*>(data.GetEnvironment())->Options()->GetPanoramaPath()),
              "sub\\x.png");
    // A missing panorama is no failure of the call: it still returns 0 and replaces the
    // environment, and only the text on stderr and the null path tell of it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Radiel()->CreateEnvironment("sub/none.png", &data), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not access the panorama file."), std::string::npos);
    EXPECT_EQ(dynamic_cast<EnvironmentImpl*>(data.GetEnvironment())->Options()->GetPanoramaPath(), nullptr);
    // Without host data nothing is kept (and nothing leaks, under ASan).
    EXPECT_EQ(Radiel()->CreateEnvironment(nullptr, nullptr), 0);
}

TEST(FacadeTest, ObserverImageLoadsKeysAndGreysThePhotograph)
{
    const std::string path = writePhoto(scratchDir());
    IObserverImage* out = nullptr;
    ASSERT_EQ(Radiel()->CreateObserverImage(path.c_str(), &out), 0);
    ASSERT_NE(out, nullptr);
    // The image arrives without a reference for the caller: the count of 1 checked below is the
    // one this pointer takes. CreateHDRExData differs, see the Release in the last test.
    qvl::SmartPtr<IObserverImage> image(out);
    auto* impl = dynamic_cast<CObserverImage*>(out);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->count, 1);
    EXPECT_EQ(out->GetVersion(), 1);
    EXPECT_TRUE(out->IsChanged());
    std::string stored = path;
    qvl::NormalizeSlashes(stored);
    EXPECT_EQ(std::string(out->GetImagePath()), stored);
    ASSERT_EQ(impl->GetImageWidth(), 3);
    ASSERT_EQ(impl->GetImageHeight(), 2);
    // Four floats per pixel, so a row takes 3 * 4 = 12: p[3] and p[11] are the alphas of the first
    // and third bottom pixels, and p[16] starts the second pixel of the top row.
    const float* p = out->GetImagePixels();
    ASSERT_NE(p, nullptr);
    // Bottom row first: grey 100 opaque, then grey 200, then key blue.
    EXPECT_FLOAT_EQ(p[0], (0.299f + 0.587f + 0.114f) * (100 / 255.0f));
    EXPECT_EQ(p[3], 1.0f);
    EXPECT_EQ(p[11], 0.0f);
    // Top row: the key colour, and a pixel equal to it in two channels only.
    EXPECT_EQ(p[12 + 3], 0.0f);
    EXPECT_EQ(p[16 + 3], 1.0f);
    EXPECT_FLOAT_EQ(p[16], 0.299f + 0.114f);

    struct Listener {
        int32_t Heard(IEventsContainer*, int32_t events, void*)
        {
            heard.push_back(events);
            return 0;
        }
        std::vector<int32_t> heard;
    } listener;
    // Declared after the listener and the image, so it is destroyed before both and does not
    // outlive either end of the connection.
    EventSubscription<Listener> subscription;
    ASSERT_TRUE(subscription.Attach(out, &listener, &Listener::Heard));
    // Each real change sends one event value, 7 for the grey setting and 3 for the brightness, and
    // the repeated brightness sends none, which leaves two entries in the list.
    impl->SetGrayscale(false);
    out->SetBrightness(2.0);
    out->SetBrightness(2.0);  // unchanged: nothing
    EXPECT_EQ(listener.heard, (std::vector<int32_t>{7, 3}));
    // Fetched again because both settings alter the pixels. The red sample is now 255 / 255 * 2 =
    // 2, so brightness is not clamped to 1, and green stays 0 once the grey mix is off.
    p = out->GetImagePixels();
    EXPECT_FLOAT_EQ(p[16], 2.0f);
    EXPECT_FLOAT_EQ(p[17], 0.0f);
}

TEST(FacadeTest, AMissingPhotographStillGivesAnImage)
{
    IObserverImage* out = nullptr;
    ASSERT_EQ(Radiel()->CreateObserverImage("no-such-observer.png", &out), 0);
    ASSERT_NE(out, nullptr);
    qvl::SmartPtr<IObserverImage> image(out);
    // A null pixel pointer and an empty path, not the return value, show that no photograph was
    // loaded.
    EXPECT_EQ(out->GetImagePixels(), nullptr);
    EXPECT_EQ(std::string(out->GetImagePath()), "");
    EXPECT_FALSE(out->SetImagePath((scratchDir() + "/missing.png").c_str()));
    // A file that is not a photograph is refused too.
    const std::string junk = scratchDir() + "/junk.png";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    // Closing writes the buffered text to disk, so the loader meets a file with content and not an
    // empty one.
    std::fclose(f);
    EXPECT_FALSE(out->SetImagePath(junk.c_str()));
    EXPECT_EQ(out->GetImagePixels(), nullptr);
}

TEST(FacadeTest, BareNamesAreLookedUpBesideTheProgram)
{
    const std::string dir = scratchDir();
    writePhoto(dir);
    const char* old = std::getenv("VT_PROGRAM_DIR");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards the old
    // pointer serves only to tell a variable that was set from one that was not.
    const std::string saved = old ? old : "";
    setenv("VT_PROGRAM_DIR", dir.c_str(), 1);
    IObserverImage* out = nullptr;
    EXPECT_EQ(Radiel()->CreateObserverImage("photo.png", &out), 0);
    qvl::SmartPtr<IObserverImage> image(out);
    if (old)
        setenv("VT_PROGRAM_DIR", saved.c_str(), 1);
    else
        unsetenv("VT_PROGRAM_DIR");
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out->GetImagePixels(), nullptr);
}

TEST(ExDataTest, RendererHooksDoNothingWithoutARenderer)
{
    HostData data;
    IHDRExData* ex = nullptr;
    ASSERT_EQ(Radiel()->CreateHDRExData(&ex, &data), 0);
    qvl::SmartPtr<IHDRExData> hold(ex);
    // The data is created with a count of one and the smart pointer adds its own, so the creator's
    // reference has to be given up here or the object would leak.
    ex->Release();
    EXPECT_EQ(ex->GetVersion(), 7);
    EXPECT_EQ(ex->GetOwner(), &data);
    EXPECT_EQ(ex->Refresh(), 0);
    ex->SetLightingDistance(100);
    EXPECT_EQ(ex->ReapplyObserver(), 0);
}
