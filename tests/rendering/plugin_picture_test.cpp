// The plug-in's photorealistic image generator as another plug-in drives
// it: the module loaded as the viewer loads it, its real renderers and the
// default render document, a built-in Brilliant from the host. The picture
// must show a lit stone in colour, and match its golden frame.
#include "RegionFakes.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "platform/Library.h"
#include "rendering/shell/IPhotorealisticImageGenerator.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plugin_picture_test {

using namespace region_fakes;

const std::string kModule = std::string(VT_BIN_DIR) + "/VitrelRendering.so";

using ToolFactoryEntry = IFVitrelCustomTool* (*)();

// A picture of width x height from the generator, as RGB rows from the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(size_t i) const { return rgb.data() + 3 * i; }
    size_t Pixels() const { return size_t(width) * size_t(height); }
};

class PluginPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        module_ = platform::loadLibrary(kModule);
        ASSERT_NE(module_, nullptr) << platform::lastLibraryError();
        auto tools = reinterpret_cast<ToolFactoryEntry>(platform::findSymbol(module_, "GetToolFactory"));
        ASSERT_NE(tools, nullptr);
        automation_.photos = &photos_;
        automation_.inclusions = &inclusions_;
        automation_.solutions = &solutions_;
        diamond_.model.reset(MakeDefaultBrilliantModel());
        inclusions_.stone.reset(Copy(*diamond_.model));
        solutions_.active = &diamond_;
        IVitrelCustomTool* tool = tools()->Create(&CLSID_PhotorealisticImageGenerator, &automation_);
        ASSERT_NE(tool, nullptr);
        generator_ = static_cast<IPhotorealisticImageGenerator6*>(tool);
        ASSERT_EQ(generator_->Initialize(), kGeneratorOk);
        ASSERT_EQ(generator_->SelectDiamond(&diamond_), kGeneratorOk);
    }
    void TearDown() override
    {
        if (generator_) {
            generator_->Uninitialize();
            generator_->Release();
        }
        // The module stays loaded: its renderers keep GL state to the end.
    }

    // The generator's bottom-up BGR rows with padding, turned into a frame.
    int32_t Render(int mode, int width, int height, Frame& frame)
    {
        const size_t stride = (3 * size_t(width) + 3) & ~size_t(3);
        std::vector<unsigned char> buffer(stride * size_t(height), 0);
        const int32_t status = generator_->RenderImage(mode, width, height, buffer.data(), unsigned(buffer.size()));
        frame.width = width;
        frame.height = height;
        frame.rgb.assign(size_t(width) * size_t(height) * 3, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* from = buffer.data() + size_t(height - 1 - y) * stride + size_t(x) * 3;
                unsigned char* to = frame.rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        return status;
    }

    void* module_ = nullptr;
    FakePhotoCollection photos_;
    FakeInclusionAutomation inclusions_;
    FakeSolutions solutions_;
    FakeAutomation automation_;
    FakeDiamond diamond_;
    IPhotorealisticImageGenerator6* generator_ = nullptr;
};


// Pixels far from the background colour (that of the top left corner).
size_t StonePixels(const Frame& frame)
{
    const unsigned char* corner = frame.At(0);
    size_t n = 0;
    for (size_t i = 0; i < frame.Pixels(); ++i) {
        const unsigned char* p = frame.At(i);
        n += std::abs(p[0] - corner[0]) > 24 || std::abs(p[1] - corner[1]) > 24 || std::abs(p[2] - corner[2]) > 24;
    }
    return n;
}

// Pixels that are neither black nor a grey: their channels differ.
size_t ColouredPixels(const Frame& frame)
{
    size_t n = 0;
    for (size_t i = 0; i < frame.Pixels(); ++i) {
        const unsigned char* p = frame.At(i);
        n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 24;
    }
    return n;
}

bool ReadPpm(const std::string& path, Frame& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int max = 0;
    const bool header = std::fscanf(file, "P6 %d %d %d", &frame.width, &frame.height, &max) == 3 && max == 255 &&
                        std::fgetc(file) != EOF && frame.width > 0 && frame.height > 0 && frame.width <= 4096 &&
                        frame.height <= 4096;
    if (header) {
        frame.rgb.resize(frame.Pixels() * 3);
        const bool read = std::fread(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
        std::fclose(file);
        return read;
    }
    std::fclose(file);
    return false;
}

void WritePpm(const std::string& path, const Frame& frame)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6 %d %d 255\n", frame.width, frame.height);
        std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), file);
        std::fclose(file);
    }
}

TEST_F(PluginPicture, TheDefaultDocumentShowsALitColouredStoneOnBothRoads)
{
    // Mode 0 is the GPU renderer here; mode 1 the CPU tracer.
    for (int mode : {0, 1}) {
        Frame frame;
        ASSERT_EQ(Render(mode, 640, 480, frame), kGeneratorOk) << "mode " << mode;
        const size_t stone = StonePixels(frame);
        const size_t coloured = ColouredPixels(frame);
        EXPECT_GE(stone * 5, frame.Pixels()) << "mode " << mode << ": the stone covers " << stone;
        EXPECT_GE(coloured * 20, frame.Pixels()) << "mode " << mode << ": coloured " << coloured;
    }
}

TEST_F(PluginPicture, TheGpuPictureMatchesItsGoldenFrame)
{
    const std::string golden = std::string(GOLDEN_DIR) + "/generator_default_256.ppm";
    Frame frame;
    ASSERT_EQ(Render(2, 256, 256, frame), kGeneratorOk);
    if (const char* out = std::getenv("VT_GOLDEN_OUT"))
        WritePpm(out, frame);
    Frame expected;
    ASSERT_TRUE(ReadPpm(golden, expected)) << golden;
    ASSERT_EQ(expected.width, 256);
    ASSERT_EQ(expected.height, 256);
    // Software rasterisers differ in a few edge pixels, not in the stone.
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < frame.rgb.size(); ++i) {
        const int d = std::abs(int(frame.rgb[i]) - int(expected.rgb[i]));
        total += d;
        far += d > 64;
    }
    EXPECT_LT(total / double(frame.rgb.size()), 4.0);
    EXPECT_LT(far * 100, frame.rgb.size()) << far << " channel values far from the golden frame";
}

}  // namespace plugin_picture_test
