/*
 * Tests the panorama drawing at two levels: the functions for hemisphere bands, light grid and
 * single light on a cleared image, and the generators that run them from a set of options. Two
 * doubles watch the generators: CountingOptions counts option reads as a sign that a part was
 * rendered, and DrawingSource records the lighting calls. Images are float RGBA with row 0 at the
 * zenith, so an angle from the zenith maps to row kH * angle / 180. The GUI set on Radiel() is
 * shared state and has to be put back after use.
 */
#include "HostData.h"
#include "gemrender/Lighting.h"
#include "radiel/IRadiel.h"
#include "radiel/core/Gui.h"
#include "radiel/environment/PanoramaGenerator.h"
#include "radiel/environment/PanoramaOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace panorama_generator_test {

using skydomelib::DrawLightDiscs;
using skydomelib::DrawSingleLight;
using skydomelib::GenerateLightGrid;
using skydomelib::LightCentre;
using skydomelib::LightDiscs;
using skydomelib::LightFluxRatio;
using skydomelib::PaintHemisphereBands;

// 360 degrees over 1024 columns and 180 degrees over 512 rows give the same 0.3516 degrees per
// pixel both ways.
constexpr int32_t kW = 1024;
constexpr int32_t kH = kW / 2;

// A cleared kW x kH float RGBA panorama.
qvl::SmartPtr<qvl::Image> blank(int32_t w = kW)
{
    qvl::SmartPtr<qvl::Image> image(new qvl::SimpleImage());
    image->Create(w, w / 2, qvl::RGBA, qvl::Float, qvl::TopDown, 1.0);
    // Cleared row by row through Row(), which assumes nothing about padding between the rows.
    for (int32_t y = 0; y < image->height; ++y)
        std::fill_n(reinterpret_cast<float*>(image->Row(y)), size_t(w) * 4, 0.0f);
    return image;
}

// x and y are not checked, so callers must stay inside the image. x counts pixels and is scaled by
// the four floats of RGBA.
const float* pixel(const qvl::Image& image, int32_t x, int32_t y)
{
    return reinterpret_cast<const float*>(image.Row(y)) + size_t(x) * 4;
}

// Starts from 0, so negative values are ignored. The tests use it to find pixels that got light
// more than once.
float maxRed(const qvl::Image& image)
{
    float m = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            m = std::max(m, pixel(image, x, y)[0]);
    return m;
}

// Goes by red alone: a pixel lit only in green or blue would not be counted.
int32_t litPixels(const qvl::Image& image)
{
    int32_t n = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            n += pixel(image, x, y)[0] != 0;
    return n;
}

qvl::SmartPtr<PanoramaOptionsImpl> newOptions()
{
    return qvl::SmartPtr<PanoramaOptionsImpl>(new PanoramaOptionsImpl());
}

// Options that report the single light on and count how often each part
// reads them while drawing.
class CountingOptions : public PanoramaOptionsImpl {
public:
    // The base class reports false whatever was set, so without this override the generators would
    // leave the single light out.
    bool GetSingleLightEnabled() override { return singleOn; }
    int32_t GetHemisphereBorderCount() override
    {
        // The counters sit on getters that a part reads once per render, so a count equals a
        // number of renders. If a part came to read its getter twice, the counts expected below
        // would have to change.
        ++reads["hemisphere"];
        return PanoramaOptionsImpl::GetHemisphereBorderCount();
    }
    double GetLightSourceIntervalParallel() override
    {
        ++reads["grid"];
        return PanoramaOptionsImpl::GetLightSourceIntervalParallel();
    }
    double GetSingleLightDiameter() override
    {
        ++reads["single"];
        return PanoramaOptionsImpl::GetSingleLightDiameter();
    }
    bool singleOn = true;
    std::map<std::string, int> reads;
};

// A host source whose lighting drawer records its calls and adds 0.25 to
// every red value.
class DrawingSource : public TestIlluminationSource {
public:
    // Null stands for a source without lighting; the generator must then not call DrawLighting.
    gemrender::TestLight* GetLighting() override { return hasLighting ? &lighting : nullptr; }
    gemrender::NonLinTrans3d* GetColourTransform() override { return transform; }
    void DrawLighting(gemrender::TestLight* l, float* const* rows, int32_t w, int32_t h,
                      gemrender::NonLinTrans3d* t) override
    {
        ++draws;
        drawnWith = l;
        width = w;
        height = h;
        // The row addresses let a test see that the drawer works on the image's own rows, in
        // order, and not on a copy.
        firstRow = rows[0];
        lastRow = rows[h - 1];
        passedTransform = t;
        // Adds instead of assigning, so a test can see that what earlier parts drew is still
        // there.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                rows[y][size_t(x) * 4] += 0.25f;
    }
    gemrender::TestLight lighting{8};
    bool hasLighting = true;
    // Not a real transform, just a distinct non-null address to compare. DrawLighting above only
    // stores it and must not read through it.
    gemrender::NonLinTrans3d* transform = reinterpret_cast<gemrender::NonLinTrans3d*>(&lighting);
    int draws = 0;
    gemrender::TestLight* drawnWith = nullptr;
    int32_t width = 0, height = 0;
    float* firstRow = nullptr;
    float* lastRow = nullptr;
    gemrender::NonLinTrans3d* passedTransform = nullptr;
};

// A GUI that records the progress texts.
class ProgressLog : public CDummyGUI {
public:
    // The three kinds of call go into one list so that their order can be checked. The number
    // given to SetProgress is dropped.
    void BeginProgress(int32_t kind) override { calls.push_back("begin " + std::to_string(kind)); }
    void SetProgress(double, const char* text) override { calls.push_back(text); }
    void EndProgress() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

TEST(PanoramaBands, DefaultBordersLightTheUpperHalfOnly)
{
    auto options = newOptions();
    auto image = blank();
    PaintHemisphereBands(*image.get(), *options.get());
    for (int32_t y = 0; y < kH; ++y) {
        // The two default borders lie at the nadir and at the horizon, so rows 0 to 255 get 1 and
        // rows 256 to 511 stay 0. The columns checked include both sides of the seam, and alpha
        // keeps its cleared 0.
        const float expected = y < kH / 2 ? 1.0f : 0.0f;
        for (int32_t x : {0, 511, kW - 1})
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixel(*image.get(), x, y)[c], expected) << "row " << y;
        ASSERT_EQ(pixel(*image.get(), 7, y)[3], 0.0f);
    }
}

TEST(PanoramaBands, OneBorderCoversEverySphereRow)
{
    auto options = newOptions();
    // Drops the border at the horizon; the one at the nadir is left and its colour covers the
    // whole sphere.
    options->RemoveHemisphereBorder(1);
    const double colour[3] = {0.5, 0.25, 1.0};
    options->SetHemisphereBorderColor(0, colour);
    auto image = blank();
    PaintHemisphereBands(*image.get(), *options.get());
    // Colours are raised to the power 2.2 on the way to the image: 0.5 becomes 0.2176, 0.25
    // becomes 0.0474 and 1 stays 1.
    for (int32_t y = 0; y < kH; ++y)
        for (int c = 0; c < 3; ++c)
            ASSERT_FLOAT_EQ(pixel(*image.get(), 3, y)[c], float(std::pow(colour[c], 2.2))) << "row " << y;

    // With cosine power 1 the weight falls from the zenith to the horizon.
    options->SetHemisphereBorderCosinePower(0, 1);
    const double white[3] = {1, 1, 1};
    options->SetHemisphereBorderColor(0, white);
    // A fresh image, so that nothing from the first pass can mix with the values checked next.
    image = blank();
    PaintHemisphereBands(*image.get(), *options.get());
    EXPECT_FLOAT_EQ(pixel(*image.get(), 0, 0)[0], 1.0f);
    // Rows 255 and 256 lie a fraction of a degree to either side of the horizon, so the weight is
    // small but need not be 0. Below the horizon it grows again and is back at 1 in the last row.
    EXPECT_LT(pixel(*image.get(), 0, kH / 2 - 1)[0], 0.01f);
    EXPECT_LT(pixel(*image.get(), 0, kH / 2)[0], 0.01f);
    EXPECT_FLOAT_EQ(pixel(*image.get(), 0, kH - 1)[0], 1.0f);
}

// Ring rows and their centre counts.
std::map<double, int> rings(const LightDiscs& grid)
{
    // The exact double y is the key. That works because the centres of a ring share one value; a
    // rounding difference would show up as extra rings. The map also sorts the rings from the
    // zenith down.
    std::map<double, int> r;
    for (const LightCentre& c : grid.centres)
        ++r[c.y];
    return r;
}

TEST(PanoramaGrid, RingsAndCountsOfTheDefaults)
{
    auto options = newOptions();
    LightDiscs grid;
    ASSERT_TRUE(GenerateLightGrid(*options.get(), kW, grid));
    const std::map<double, int> r = rings(grid);
    ASSERT_EQ(r.size(), 7u);
    // The rings lie 24 degrees apart, from 12 to 156 degrees off the zenith. The counts match 15 *
    // sin(angle) rounded, where 15 is 360 / 24: at 36 degrees 8.8 gives 9, at 84 degrees 14.9
    // gives 15. Fewer centres near the poles keep the spacing along a ring about even.
    const int counts[7] = {3, 9, 13, 15, 14, 11, 6};
    int i = 0;
    for (const auto& [y, n] : r) {
        EXPECT_NEAR(y, kH * (12.0 + 24 * i) / 180, 1e-9) << "ring " << i;
        EXPECT_EQ(n, counts[i]) << "ring " << i;
        ++i;
    }
    EXPECT_NEAR(grid.intensity, 1 / LightFluxRatio(25, 5000.0 * 2 / 600), 1e-12);
    // A plain number as well, since the line above takes its expected value from LightFluxRatio
    // and could miss a change in that function. The second argument is 5000 * 2 / 600 = 16.67, and
    // the ratio comes out near 1.815.
    EXPECT_NEAR(grid.intensity, 0.5510, 5e-5);

    options->SetLightSourceIsLightsInUpperHemisphereOnly(true);
    ASSERT_TRUE(GenerateLightGrid(*options.get(), kW, grid));
    // 25 is 3 + 9 + 13, the rings at 12, 36 and 60 degrees. The 15 centres at 84 degrees are left
    // out although they lie above the horizon. The same grid object is filled again, so the
    // centres of the first call must be gone.
    EXPECT_EQ(grid.centres.size(), 25u);
    EXPECT_EQ(rings(grid).size(), 3u);
    for (const LightCentre& c : grid.centres)
        EXPECT_LT(c.y, kH / 2.0);
}

TEST(PanoramaGrid, DrawnCentresCarryTheIntensity)
{
    auto options = newOptions();
    options->SetLightSourceColorMultiplier(2);
    LightDiscs grid;
    ASSERT_TRUE(GenerateLightGrid(*options.get(), kW, grid));
    auto image = blank();
    const float white[3] = {1, 1, 1};
    DrawLightDiscs(*image.get(), grid, white);
    // The multiplier scales the intensity: 2 * 0.5510 is about 1.102.
    const float expected = float(2 / LightFluxRatio(25, 5000.0 * 2 / 600));
    for (const LightCentre& c : grid.centres)
        EXPECT_FLOAT_EQ(pixel(*image.get(), int32_t(c.x), int32_t(c.y))[1], expected);
    // Light adds up where discs meet, so a maximum equal to one disc's intensity shows that no
    // pixel gets more than that from its neighbours.
    EXPECT_FLOAT_EQ(maxRed(*image.get()), expected);
}

TEST(PanoramaGrid, DiscAtTheLeftEdgeLightsTheRightEdge)
{
    LightDiscs disc;
    disc.a = 1.63;
    disc.t = 1.09;
    disc.intensity = 0.5;
    // These are the middles of column 0 and row 256, so the columns checked are whole pixels away:
    // 1023 is 1 away across the seam, 1022 is 2 away, and 512 is half a turn away and must stay
    // dark.
    disc.centres.push_back({0.5, kH / 2 + 0.5});
    auto image = blank();
    const float white[3] = {1, 1, 1};
    DrawLightDiscs(*image.get(), disc, white);
    EXPECT_FLOAT_EQ(pixel(*image.get(), 0, kH / 2)[0], 0.5f);
    EXPECT_FLOAT_EQ(pixel(*image.get(), kW - 1, kH / 2)[0], 0.5f);  // one pixel away
    EXPECT_GT(pixel(*image.get(), kW - 2, kH / 2)[0], 0.0f);
    EXPECT_EQ(pixel(*image.get(), kW / 2, kH / 2)[0], 0.0f);

    // And the mirror case on the right edge.
    disc.centres = {{kW - 0.5, kH / 2 + 0.5}};
    auto right = blank();
    DrawLightDiscs(*right.get(), disc, white);
    EXPECT_FLOAT_EQ(pixel(*right.get(), kW - 1, kH / 2)[0], 0.5f);
    EXPECT_FLOAT_EQ(pixel(*right.get(), 0, kH / 2)[0], 0.5f);
}

// Near a pole the box spans every column; the wrapped pass must not add
// the same pixels again.
TEST(PanoramaGrid, PoleDiscsAddTheirLightOncePerPixel)
{
    for (const LightCentre& centre :
         {LightCentre{0.5, 0.5}, LightCentre{kW - 1.5, 1.5}, LightCentre{300.5, kH - 0.5}}) {
        LightDiscs disc;
        disc.a = 3;
        disc.t = 2;
        disc.intensity = 1;
        disc.centres.push_back(centre);
        auto image = blank();
        const float white[3] = {1, 1, 1};
        DrawLightDiscs(*image.get(), disc, white);
        // A pixel drawn by both passes would hold 2 instead of 1.
        EXPECT_FLOAT_EQ(maxRed(*image.get()), 1.0f) << centre.x << ", " << centre.y;
        // More than 1024 lit pixels cannot fit into one row, so the light must reach past a single
        // row.
        EXPECT_GT(litPixels(*image.get()), kW) << "the pole rows are lit all round";
    }
}

TEST(PanoramaGrid, PupilAndFocusEdges)
{
    auto options = newOptions();
    LightDiscs grid;
    options->SetLightSourcePupilSize(0);
    ASSERT_TRUE(GenerateLightGrid(*options.get(), kW, grid));
    EXPECT_TRUE(std::isfinite(grid.intensity));
    // The flux ratio goes towards 1 without a pupil but need not reach it, hence the tolerance.
    // The case of focus distance 0 is compared exactly.
    EXPECT_NEAR(grid.intensity, 1.0, 1e-3);
    EXPECT_GT(grid.t, 0.0);

    // Focus distance 0: no fall-off and the plain intensity.
    options->SetLightSourcePupilSize(4);
    options->SetFocusDistance(0);
    ASSERT_TRUE(GenerateLightGrid(*options.get(), kW, grid));
    EXPECT_EQ(grid.intensity, 1.0);
    EXPECT_EQ(grid.t, 0.0);
    EXPECT_EQ(LightFluxRatio(25, 0), 1.0);
    EXPECT_GT(grid.a, 0.0);
}

TEST(PanoramaGrid, OptionsWithoutADrawableGridDrawNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double parallel, meridian, radius;
    };
    // Zero, negative, NaN and infinite intervals give no grid. 1e-7 and 1e-9 are positive but fit
    // into 180 degrees more than a billion times, so they have to be refused before centres are
    // stored. The last two cases have usable intervals and a radius that is not positive.
    for (const Case& c : {Case{0, 12, 5000}, Case{12, 0, 5000}, Case{-3, 12, 5000}, Case{12, nan, 5000},
                          Case{inf, 12, 5000}, Case{1e-7, 12, 5000}, Case{12, 1e-9, 5000}, Case{12, 12, 0},
                          Case{12, 12, -1}}) {
        auto options = newOptions();
        options->SetLightSourceIntervalParallel(c.parallel);
        options->SetLightSourceIntervalMeridian(c.meridian);
        options->SetPanoramaRadius(c.radius);
        LightDiscs grid;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(GenerateLightGrid(*options.get(), kW, grid)) << c.parallel << " " << c.meridian;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("light"), std::string::npos);
        EXPECT_TRUE(grid.centres.empty());

        // The whole generation ends, without the grid.
        options->SetPanoramaWidth(64);
        // The other parts stay off, so a lit pixel could come only from the grid.
        options->SetLightSourcesEnabled(true);
        qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
        // Captured just to keep the messages out of the test output. gtest allows one stderr
        // capture at a time, so the first has to be ended before this one starts.
        testing::internal::CaptureStderr();
        qvl::SmartPtr<qvl::Image> image = generator->Generate();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(image);
        EXPECT_EQ(litPixels(*image.get()), 0);
    }
}

TEST(PanoramaSingleLight, OneDiscAtItsAzimuthAndElevation)
{
    qvl::SmartPtr<CountingOptions> options(new CountingOptions());
    options->SetSingleLightAzimuth(45);
    options->SetSingleLightElevation(30);
    options->SetPanoramaWidth(kW);
    qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
    qvl::SmartPtr<qvl::Image> image = generator->Generate();
    ASSERT_TRUE(image);
    // 45 degrees is column 1024 / 8 = 128. Elevation counts up from the horizon, so 30 is 60
    // degrees off the zenith: 512 * 60 / 180 = 170.67, which is row 170.
    const int32_t x = int32_t(kW * 45.0 / 360), y = int32_t(kH * (90 - 30.0) / 180);
    const float centre = float(100 / LightFluxRatio(100, 5000.0 * 2 / 600));
    EXPECT_FLOAT_EQ(pixel(*image.get(), x, y)[0], centre);
    EXPECT_FLOAT_EQ(maxRed(*image.get()), centre);
    // 20 columns are about 7 degrees, well outside the disc.
    EXPECT_EQ(pixel(*image.get(), x + 20, y)[0], 0.0f);

    // The options themselves always report it off.
    auto plain = newOptions();
    plain->SetSingleLightEnabled(true);
    qvl::SmartPtr<skydomelib::PanoramaGenerator> off(new skydomelib::PanoramaGenerator(plain.get()));
    image = off->Generate();
    ASSERT_TRUE(image);
    EXPECT_EQ(litPixels(*image.get()), 0);

    // No radius, no disc.
    options->SetPanoramaRadius(0);
    auto target = blank();
    testing::internal::CaptureStderr();
    // Called directly to see the return value: false, together with a message and an untouched
    // image.
    EXPECT_FALSE(DrawSingleLight(*target.get(), *options.get()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("radius"), std::string::npos);
    EXPECT_EQ(litPixels(*target.get()), 0);
}

TEST(PanoramaIllumination, DrawerGetsTheRowsAndTheTransform)
{
    // Declared first and so destroyed last, after the options and the generator that were given
    // its address.
    DrawingSource source;
    auto options = newOptions();
    options->SetIlluminationSource(&source);
    qvl::SmartPtr<skydomelib::IlluminationPanoramaGenerator> part(
        new skydomelib::IlluminationPanoramaGenerator(options.get()));
    auto image = blank(64);
    part->Render(image.get(), 64);
    EXPECT_EQ(source.draws, 1);
    EXPECT_EQ(source.drawnWith, &source.lighting);
    EXPECT_EQ(source.width, 64);
    EXPECT_EQ(source.height, 32);
    EXPECT_EQ(source.firstRow, reinterpret_cast<float*>(image->Row(0)));
    EXPECT_EQ(source.lastRow, reinterpret_cast<float*>(image->Row(31)));
    EXPECT_EQ(source.passedTransform, source.transform);
    // The image was cleared, so the drawer's 0.25 is all there is, and 0.25 is exact in a float.
    EXPECT_EQ(pixel(*image.get(), 5, 5)[0], 0.25f);

    // No drawer: nothing drawn.
    source.hasLighting = false;
    part->Render(image.get(), 64);
    // Still the 1 from the first Render.
    EXPECT_EQ(source.draws, 1);
    // No source: nothing drawn.
    auto none = newOptions();
    qvl::SmartPtr<skydomelib::IlluminationPanoramaGenerator> empty(
        new skydomelib::IlluminationPanoramaGenerator(none.get()));
    auto black = blank(64);
    empty->Render(black.get(), 64);
    EXPECT_EQ(litPixels(*black.get()), 0);
}

TEST(PanoramaGenerate, PartsAndProgressInOrder)
{
    DrawingSource source;
    qvl::SmartPtr<CountingOptions> options(new CountingOptions());
    options->SetPanoramaWidth(64);
    options->SetIlluminationSource(&source);
    options->SetHemisphereEnabled(true);
    options->SetLightSourcesEnabled(true);
    options->SetEnableIlluminationPresets(true);
    qvl::SmartPtr<ProgressLog> log(new ProgressLog());
    ASSERT_EQ(Radiel()->SetGUI(log.get()), 0);
    qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
    qvl::SmartPtr<qvl::Image> image = generator->Generate();
    // Put back before an ASSERT can leave the test; otherwise later tests would go on reporting to
    // this log.
    Radiel()->SetGUI(CDummyGUI::Instance());
    ASSERT_TRUE(image);
    EXPECT_EQ(source.draws, 1);
    // operator[] gives 0 for a part that was never read, so a skipped part fails the check instead
    // of throwing.
    EXPECT_EQ(options->reads["hemisphere"], 1);
    EXPECT_EQ(options->reads["grid"], 1);
    EXPECT_EQ(options->reads["single"], 1);
    // Upper half: the band's 1 plus the drawer's 0.25 at least.
    EXPECT_GE(pixel(*image.get(), 10, 5)[0], 1.25f);
    // The texts name the parts in a fixed order: bands, grid, host lighting, single light. A part
    // that is added or moved has to be entered here as well.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"begin 0", "Generating panorama image...",
                                                    "Generating hemisphere...", "Generating light sources...",
                                                    "Generating standard lights (this may take a while)...",
                                                    "Generating single light...", "Post-processing...", "Done",
                                                    "end"}));
}

TEST(PanoramaPreview, CachedPartsAreAddedAgainWithoutRendering)
{
    DrawingSource source;
    qvl::SmartPtr<CountingOptions> options(new CountingOptions());
    options->SetIlluminationSource(&source);
    options->SetHemisphereEnabled(true);
    options->SetLightSourcesEnabled(true);
    options->SetEnableIlluminationPresets(true);
    qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new skydomelib::PanoramaGenerator(options.get()));
    qvl::SmartPtr<qvl::Image> first = generator->GeneratePreview(215);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 215);
    EXPECT_EQ(first->height, 107);
    // A copy and not a reference, so that reads made by the next preview do not change it.
    const std::map<std::string, int> once = options->reads;
    EXPECT_EQ(once.at("hemisphere"), 1);
    EXPECT_EQ(once.at("grid"), 1);
    EXPECT_EQ(once.at("single"), 1);
    EXPECT_EQ(source.draws, 1);

    qvl::SmartPtr<qvl::Image> second = generator->GeneratePreview(215);
    ASSERT_TRUE(second);
    EXPECT_EQ(options->reads, once);
    EXPECT_EQ(source.draws, 1);
    // An exact match also shows that adding up the parts did not write into a cached one; the
    // second image would then be brighter than the first.
    for (int32_t y = 0; y < 107; ++y)
        for (int32_t x = 0; x < 215; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(pixel(*second.get(), x, y)[c], pixel(*first.get(), x, y)[c]);

    qvl::SmartPtr<qvl::Image> other = generator->GeneratePreview(100);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width, 100);
    // Cached parts serve their own width only: at 100 each part is rendered once more, and the
    // counts go from 1 to 2.
    EXPECT_EQ(options->reads.at("hemisphere"), 2);
    EXPECT_EQ(options->reads.at("grid"), 2);
    EXPECT_EQ(options->reads.at("single"), 2);
    EXPECT_EQ(source.draws, 2);
}

}  // namespace panorama_generator_test
