#include "../platform/TempDir.h"
#include "GlTestContext.h"
#include "radiel/effects/Streak.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/renderer/Options.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace streak_test {

using radiel::StreakSpot;

// --- FFT -------------------------------------------------------------------

TEST(StreakFFT, ImpulseGivesAConstantSpectrum)
{
    // Samples are interleaved as real and imaginary parts, so n complex values take 2n floats.
    // Length 1 is the edge case: there is nothing to combine and the single value must come back
    // as it was.
    for (int n : {1, 2, 8, 64}) {
        std::vector<float> data(size_t(2 * n), 0.0f);
        data[0] = 1.0f;
        radiel::FFT(data.data(), n);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(data[size_t(2 * k)], 1.0f, 1e-6f) << n << " " << k;
            EXPECT_NEAR(data[size_t(2 * k + 1)], 0.0f, 1e-6f) << n << " " << k;
        }
    }
}

TEST(StreakFFT, ParsevalAndAKnownFrequency)
{
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int n : {512, 1024}) {
        std::vector<float> data(size_t(2 * n));
        double before = 0;
        for (float& v : data) {
            v = value(random);
            before += double(v) * v;
        }
        radiel::FFT(data.data(), n);
        double after = 0;
        for (float v : data)
            after += double(v) * v;
        // The transform is not normalised, so the summed squares grow by the factor n. Dividing by
        // n and by the sum before must give 1; a transform scaled by 1/n or 1/sqrt(n) would miss
        // it.
        EXPECT_NEAR(after / n / before, 1.0, 1e-4) << n;
    }
    // e^(2 pi i 3 x / 16) lands in bin 3 with the weight n: the sign of
    // the transform is negative.
    const int n = 16;
    // With n = 16 and three turns across the samples, all 16 terms line up in bin 3 and add up to
    // 16, while in the other bins they cancel. Had the transform the opposite sign, the peak would
    // sit in bin 13, which is 16 - 3. Only the magnitude is compared, so the phase is left open.
    std::vector<float> wave(2 * n);
    for (int x = 0; x < n; ++x) {
        wave[size_t(2 * x)] = float(std::cos(2 * M_PI * 3 * x / n));
        wave[size_t(2 * x + 1)] = float(std::sin(2 * M_PI * 3 * x / n));
    }
    radiel::FFT(wave.data(), n);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(std::hypot(wave[size_t(2 * k)], wave[size_t(2 * k + 1)]), k == 3 ? 16.0 : 0.0, 1e-4) << k;
}

TEST(StreakFFT, TwoDimensionalImpulse)
{
    const int w = 8, h = 4;
    // The sides differ so that a mix-up of width and height would show. An impulse of 2 at the
    // origin must spread as the constant 2 over all 32 bins, which also shows that neither pass
    // scales the data.
    std::vector<float> grid(size_t(2 * w * h), 0.0f);
    grid[0] = 2.0f;
    radiel::FFT2D(grid.data(), w, h);
    for (size_t i = 0; i < grid.size(); i += 2) {
        EXPECT_NEAR(grid[i], 2.0f, 1e-6f);
        EXPECT_NEAR(grid[i + 1], 0.0f, 1e-6f);
    }
}

// --- Apertures ---------------------------------------------------------------

int openPixels(const qvl::Image& mask)
{
    // Counts the pixels whose three bytes are all 255. It steps three bytes per pixel, so the mask
    // has to be 8-bit RGB; a grey or partly coloured pixel counts as closed.
    int open = 0;
    for (int i = 0; i < mask.height; ++i)
        for (int j = 0; j < mask.width; ++j)
            open += mask.Row(i)[3 * j] == 255 && mask.Row(i)[3 * j + 1] == 255 && mask.Row(i)[3 * j + 2] == 255;
    return open;
}

TEST(StreakApertures, RoundAndPolygonMasks)
{
    qvl::SimpleImage mask;
    radiel::RoundLensGenerator round;
    ASSERT_TRUE(round.Generate(mask, 100));
    EXPECT_EQ(mask.width, 512);
    EXPECT_EQ(mask.height, 512);
    EXPECT_EQ(mask.type, qvl::UInt8);
    EXPECT_EQ(mask.rowOrder, qvl::BottomUp);
    EXPECT_EQ(mask.GetGamma(), 1.0);
    // This is the number of whole-pixel offsets with dx^2 + dy^2 < 100^2. The area pi r^2 is about
    // 31416, and the 20 offsets that lie exactly on the circle are left out.
    EXPECT_EQ(openPixels(mask), 31397);
    EXPECT_EQ(mask.Row(256)[3 * 355], 255);  // 99 from the centre
    EXPECT_EQ(mask.Row(256)[3 * 356], 0);    // 100: on the circle is outside

    // With a vertex pointing along the rows, the hexagon reaches 100 pixels that way but only 100
    // cos(30) = 86.6 across the columns. So the offset 99 is open in the first direction and
    // closed in the second.
    radiel::PolygonLensGenerator hexagon;
    hexagon.SetBlades(6);
    ASSERT_TRUE(hexagon.Generate(mask, 100));
    EXPECT_EQ(mask.Row(355)[3 * 256], 255);  // a vertex towards increasing rows
    EXPECT_EQ(mask.Row(256)[3 * 355], 0);    // an edge across the columns
    EXPECT_EQ(mask.Row(256)[3 * 256], 255);
    // The hexagon's area 3 sqrt(3) / 2 r^2, within its outline's pixels.
    EXPECT_NEAR(openPixels(mask), 1.5 * std::sqrt(3.0) * 100 * 100, 600);

    // Below one side there is no polygon.
    for (int blades : {0, -3}) {
        radiel::PolygonLensGenerator none;
        none.SetBlades(blades);
        EXPECT_FALSE(none.Generate(mask, 100)) << blades;
    }
    // Many sides approach the circle and the sector search stays short.
    radiel::PolygonLensGenerator many;
    // About a thousand million sectors: a search that walked them one by one for each of the 512 x
    // 512 pixels would not finish in useful time. The area may differ from the round mask by some
    // edge pixels.
    many.SetBlades(1 << 30);
    ASSERT_TRUE(many.Generate(mask, 100));
    EXPECT_NEAR(openPixels(mask), 31397, 200);
}

// --- Streak image --------------------------------------------------------------

// Keeps the uploaded image instead of making textures.
class CapturingStreak : public radiel::SimpleStreak {
public:
    // Overriding this step is what lets Generate run to its end with no GL context. The image is
    // kept in captured for comparison and the count shows whether an upload took place.
    void UploadTextures(qvl::Image& image) override
    {
        captured.Assign(image);
        ++uploads;
    }
    qvl::SimpleImage captured;
    int uploads = 0;
};

// Makes a small image without the transforms and counts the generations.
class CountingStreak : public CapturingStreak {
public:
    bool fail = false;
    int made = 0;

protected:
    bool makeStreakImage(const qvl::Image*, qvl::Image& result) override
    {
        // Counted before the result is known, so a failing generation is counted too.
        ++made;
        result.Create(4, 4, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
        return !fail;
    }
};

TEST(StreakImage, GeneratedImageAndItsCombinedSpectrum)
{
    qvl::SmartPtr<radiel::StreakGenerator> generator(new radiel::StreakGenerator);
    qvl::SimpleImage result, combined;
    ASSERT_TRUE(generator->Generate(nullptr, 100, true, 6, result, &combined));
    EXPECT_EQ(result.width, 512);
    EXPECT_EQ(result.height, 512);
    EXPECT_EQ(result.format, qvl::RGB);
    EXPECT_EQ(result.type, qvl::Float);
    EXPECT_EQ(result.GetGamma(), 1.0);
    // The red and blue pupils are 512 x 680 / 530 and x 460 / 530, cut to
    // whole pixels; the spectra are joined at the blue pupil's size.
    EXPECT_EQ(radiel::PupilSide(512, 680), 656);
    // The cut is downwards: 512 x 680 / 530 = 656.9 gives 656, and 512 x 460 / 530 = 444.4 gives
    // 444. At 530 the side is unchanged, which makes green the reference colour.
    EXPECT_EQ(radiel::PupilSide(512, 460), 444);
    EXPECT_EQ(radiel::PupilSide(512, 530), 512);
    ASSERT_EQ(combined.width, 444);
    ASSERT_EQ(combined.height, 444);
    // Counts samples strictly between 0 and 0.03. None may be left, so faint values must have been
    // dropped to zero and not merely dimmed.
    int inBand = 0;
    float peak[3] = {0, 0, 0};
    for (int y = 0; y < combined.height; ++y)
        for (int x = 0; x < combined.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const float v = reinterpret_cast<const float*>(combined.Row(y))[3 * x + c];
                inBand += v > 0 && v < 0.03f;
                peak[c] = std::max(peak[c], v);
            }
    EXPECT_EQ(inBand, 0);
    // The brightest value is the centre; the red pupil is the largest, so
    // its spectrum is the highest though divided by the largest lambda^2.
    const float* centre = reinterpret_cast<const float*>(result.Row(256)) + 3 * 256;
    // Channel 1 is green. The bound is loose on purpose of being a floor: it tells a strong
    // central peak from an image that was scaled down or left dark.
    EXPECT_GT(centre[1], 1000.0f);
    EXPECT_GT(peak[0], peak[1]);
    EXPECT_GT(peak[1], peak[2]);
    // The brightest pixel is frequency zero, at the centre.
    int best = 0;
    // Starts below any value a spectrum can hold, so the first pixel is taken even if it is 0. Row
    // and column are packed as y * 512 + x and taken apart again by division and remainder.
    float top = -1;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const float v = reinterpret_cast<const float*>(result.Row(y))[3 * x + 1];
            if (v > top) {
                top = v;
                best = y * 512 + x;
            }
        }
    EXPECT_NEAR(best / 512, 256, 2);
    EXPECT_NEAR(best % 512, 256, 2);

    // An occluder not of the aperture's size is refused.
    qvl::SimpleImage small;
    small.Create(64, 64, qvl::RGB, qvl::UInt8, qvl::TopDown, 1.0);
    EXPECT_FALSE(generator->Generate(&small, 100, true, 6, result));
}

TEST(StreakImage, OccluderPaths)
{
    TempDir dir;
    qvl::SimpleImage white;
    // White lets all light through, so it must act like no occluder at all. White is also the same
    // at any gamma, so the 2.2 here cannot change the result. At 40 x 30 it is not of the
    // aperture's size, which the generator refuses, so the streak has to fit it before use.
    white.Create(40, 30, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    for (int y = 0; y < white.height; ++y)
        std::fill(white.Row(y), white.Row(y) + 3 * white.width, uint8_t(255));
    const std::string whitePath = dir / "white.png";
    ASSERT_TRUE(qvl::SimpleImageLoader().Save(whitePath, white, qvl::FromName, 95, 0));

    qvl::SmartPtr<StreakOptionsImpl> options(new StreakOptionsImpl);
    options->SetRadius(60);
    // Each call uses a fresh streak on the shared options, so no path or image is carried over
    // from the call before. kept receives the occluder path as it stands after the generation,
    // which shows whether the streak cleared it.
    auto generate = [&](const std::string& path, qvl::SimpleImage& out, std::string& kept) {
        options->SetOccluderCameraPath(path.c_str(), false);
        qvl::SmartPtr<CapturingStreak> streak(new CapturingStreak);
        streak->Init(options.get(), false);
        EXPECT_EQ(streak->Generate(), 0);
        EXPECT_FALSE(streak->IsDirty());
        EXPECT_EQ(streak->uploads, 1);
        out.Assign(streak->captured);
        kept = streak->cameraOccluderPath;
    };
    qvl::SimpleImage empty, occluded, missing;
    std::string kept;
    generate("", empty, kept);
    generate(whitePath, occluded, kept);
    EXPECT_FALSE(kept.empty());
    generate(dir / "missing.png", missing, kept);
    EXPECT_EQ(kept, "");  // an unreadable occluder path is cleared
    ASSERT_EQ(empty.width, 512);
    ASSERT_EQ(occluded.width, 512);
    // Counts samples that are not exactly equal; no tolerance is needed because a white or absent
    // occluder must lead to the very same arithmetic.
    int differ = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512 * 3; ++x) {
            const float a = reinterpret_cast<const float*>(empty.Row(y))[x];
            differ += a != reinterpret_cast<const float*>(occluded.Row(y))[x];
            differ += a != reinterpret_cast<const float*>(missing.Row(y))[x];
        }
    EXPECT_EQ(differ, 0);
}

// --- Bright spots --------------------------------------------------------------

struct Picture {
    int w, h;
    // Rows follow one another without padding, three floats per pixel, as FindBrightSpots takes a
    // bare pointer with only the width and height.
    std::vector<float> pixels;
    Picture(int w, int h) : w(w), h(h), pixels(size_t(w) * size_t(h) * 3, 0.0f) {}
    void set(int row, int column, float v)
    {
        float* p = &pixels[(size_t(row) * size_t(w) + size_t(column)) * 3];
        p[0] = p[1] = p[2] = v;
    }
    std::vector<StreakSpot> spots(int n, float threshold = 5, float exposure = 1) const
    {
        std::vector<StreakSpot> found(3);  // cleared by the search
        radiel::FindBrightSpots(pixels.data(), w, h, n, threshold, exposure, found);
        return found;
    }
};

TEST(StreakSpots, SinglePixelsAndClusters)
{
    Picture single(8, 8);
    // A spot's colour is the pixel's value times its excess over the threshold, with the excess
    // held to 20. Here 10 exceeds 5 by 5 and gives 50, while 1000 gives 20 x 1000 = 20000.
    single.set(2, 3, 10);
    single.set(5, 1, 1000);  // far above: weighted 20, not 995
    single.set(1, 1, 4.9f);  // below
    for (int n : {1, 0, -5}) {  // below 1 acts as 1
        const auto spots = single.spots(n);
        ASSERT_EQ(spots.size(), 2u) << n;
        // Positions run from -1 at the first row or column towards 1. Row 2 of 8 gives 2 x 2 / 8 -
        // 1 = -0.5 and column 3 gives -0.25. Spots come in row order, so row 2 stands before row
        // 5.
        EXPECT_DOUBLE_EQ(spots[0].y, 2 * 2 / 8.0 - 1);
        EXPECT_DOUBLE_EQ(spots[0].x, 3 * 2 / 8.0 - 1);
        EXPECT_DOUBLE_EQ(spots[0].red, 5 * 10);
        EXPECT_EQ(spots[0].cluster, 0);
        EXPECT_DOUBLE_EQ(spots[1].y, 5 * 2 / 8.0 - 1);
        EXPECT_DOUBLE_EQ(spots[1].green, 20 * 1000);
    }
    // The exposure scales the test, not the colour.
    Picture dim(8, 8);
    // With exposure 2 the value 3 is tested as 6 and exceeds the threshold by 1, yet the colour
    // stays 3. Without the exposure it would not be found.
    dim.set(3, 3, 3);
    const auto exposed = dim.spots(1, 5, 2);
    ASSERT_EQ(exposed.size(), 1u);
    EXPECT_DOUBLE_EQ(exposed[0].blue, 1 * 3);

    // A bright 4 x 4 block: one cluster spot at its centre with the sum.
    Picture block(12, 12);
    // The block starts at row 4 and column 0, both multiples of n = 4, so it fills exactly one
    // search block. Each pixel exceeds the threshold by 2 and gives 14; sixteen of them sum to
    // 224.
    for (int r = 4; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            block.set(r, c, 7);
    auto spots = block.spots(4);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].cluster, 1);
    EXPECT_DOUBLE_EQ(spots[0].y, (4 + 2) * 2 / 12.0 - 1);
    EXPECT_DOUBLE_EQ(spots[0].x, (0 + 2) * 2 / 12.0 - 1);
    EXPECT_DOUBLE_EQ(spots[0].red, 16 * 2 * 7);
    // One dark pixel: a spot per bright pixel at the block's corner.
    block.set(6, 2, 0);
    // The block is no longer bright throughout, so it falls back to single spots. They share the
    // block's corner, row 4 and column 0, and carry 14 each, 210 together.
    spots = block.spots(4);
    ASSERT_EQ(spots.size(), 15u);
    for (const StreakSpot& s : spots) {
        EXPECT_EQ(s.cluster, 0);
        EXPECT_DOUBLE_EQ(s.y, 4 * 2 / 12.0 - 1);
        EXPECT_DOUBLE_EQ(s.x, -1.0);
        EXPECT_DOUBLE_EQ(s.red, 2 * 7);
    }

    // Pictures no larger than n + 1 on a side give none.
    struct Small {
        int w, h, n;
    };
    // Each case puts one side exactly at the limit n + 1, first the width and then the height,
    // while the other side is long enough. All pixels are bright, so only the size can explain an
    // empty answer.
    for (const Small& s : {Small{2, 10, 1}, Small{10, 2, 1}, Small{5, 12, 4}, Small{12, 5, 4}}) {
        Picture p(s.w, s.h);
        for (int r = 0; r < s.h; ++r)
            for (int c = 0; c < s.w; ++c)
                p.set(r, c, 100);
        EXPECT_TRUE(p.spots(s.n).empty()) << s.w << "x" << s.h << " n " << s.n;
    }
    // A block size beyond the picture ends at once.
    Picture p(6, 6);
    p.set(1, 1, 100);
    // For the largest int, n + 1 does not fit an int, so the size test has to hold without that
    // sum overflowing.
    EXPECT_TRUE(p.spots(std::numeric_limits<int>::max()).empty());
    // A pixel that is not a number is dark.
    p.set(1, 1, std::numeric_limits<float>::quiet_NaN());
    // Comparisons with NaN are false, so such a pixel must not pass as brighter than the
    // threshold, where it would spoil the sum of its block.
    EXPECT_TRUE(p.spots(1).empty());
}

// --- Sizing and blur -----------------------------------------------------------

qvl::SimpleImage floatImage(int w, int h, float v)
{
    qvl::SimpleImage image;
    image.Create(w, h, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<float*>(image.Row(y)), 3 * w, v);
    return image;
}

TEST(StreakSizing, HalvingStepsThenOneResize)
{
    struct Case {
        double coefficient;
        int side;
    };
    // At coefficient 1 the 512 image comes out at 256, so the final side is 256 times the
    // coefficient: 0.25 gives 64 by halving alone, and 3 gives 768, which is larger than the
    // source.
    for (const Case& c : {Case{1, 256}, Case{0.25, 64}, Case{2, 512}, Case{0.5, 128}, Case{3, 768}}) {
        qvl::SimpleImage image = floatImage(512, 512, 1);
        ASSERT_TRUE(radiel::ScaleStreakImage(image, c.coefficient, 4096)) << c.coefficient;
        EXPECT_EQ(image.width, c.side) << c.coefficient;
        EXPECT_EQ(image.height, c.side) << c.coefficient;
    }
    // Halving would never end at or below 0; a huge size fits no texture.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e9, 17.0}) {
        // 17 is just past the limit, as 17 x 256 = 4352 exceeds 4096. A refused coefficient must
        // leave the image at its old size.
        qvl::SimpleImage image = floatImage(512, 512, 1);
        EXPECT_FALSE(radiel::ScaleStreakImage(image, bad, 4096)) << bad;
        EXPECT_EQ(image.width, 512);
    }
}

TEST(StreakSizing, ClusterBlur)
{
    // An even picture: (2 floor(n/2) + 1)^2 neighbours / n^2 / 2.75.
    for (int n : {2, 3, 4}) {
        // For the value 1.1 the expected results are 0.9 for n = 2, 0.4 for n = 3 and 0.625 for n
        // = 4. Sizes 2 and 3 both take 3 x 3 neighbours but divide by 4 and by 9.
        const qvl::SimpleImage even = floatImage(9, 7, 1.1f);
        qvl::SimpleImage blurred;
        radiel::BlurStreakImage(even, blurred, n);
        const int side = 2 * (n / 2) + 1;
        const double expected = 1.1 * side * side / double(n * n) / 2.75;
        // Edges, corners and the middle must agree: neighbours outside the picture are clamped to
        // the border, so the blur does not darken there.
        for (int y : {0, 3, 6})
            for (int x : {0, 4, 8})
                EXPECT_NEAR(reinterpret_cast<const float*>(blurred.Row(y))[3 * x + 1], expected, 1e-5) << n;
    }
    // One bright corner pixel counts once for each clamped neighbour that
    // lands on it: 4 times for the corner itself with n = 2.
    qvl::SimpleImage corner = floatImage(5, 5, 0);
    reinterpret_cast<float*>(corner.Row(0))[0] = 11;
    qvl::SimpleImage blurred;
    radiel::BlurStreakImage(corner, blurred, 2);
    // The corner gets 4 x 11 / 4 / 2.75 = 4. Pixel (1, 1) reaches it once and gets 1, and pixel
    // (2, 2) is beyond the reach of one pixel and stays exactly 0.
    EXPECT_NEAR(reinterpret_cast<const float*>(blurred.Row(0))[0], 4 * 11 / 4.0 / 2.75, 1e-5);
    EXPECT_NEAR(reinterpret_cast<const float*>(blurred.Row(1))[3], 11 / 4.0 / 2.75, 1e-5);
    EXPECT_EQ(reinterpret_cast<const float*>(blurred.Row(2))[6], 0.0f);
}

// --- Options and events --------------------------------------------------------

TEST(StreakEvents, WhichChangesRegenerate)
{
    qvl::SmartPtr<StreakOptionsImpl> options(new StreakOptionsImpl);
    qvl::SmartPtr<CountingStreak> streak(new CountingStreak);
    streak->Init(options.get(), false);
    // A streak is dirty from Init on, so the first Generate makes an image without any option
    // change.
    EXPECT_TRUE(streak->IsDirty());
    EXPECT_EQ(streak->Threshold(), 5.0f);
    EXPECT_EQ(streak->ClusterSize(), 2);
    EXPECT_EQ(streak->radius, 128);
    EXPECT_FALSE(streak->eyeOn);
    EXPECT_EQ(streak->Generate(), 0);
    EXPECT_EQ(streak->made, 1);
    EXPECT_EQ(streak->Generate(), 0);  // nothing to do
    EXPECT_EQ(streak->made, 1);

    // Bit 1: re-read without dirtying.
    options->SetThreshold(7.5);
    options->SetBrightnessCoefficient(3);
    // One re-read for each setter. The new values are readable at once, with no Generate in
    // between.
    EXPECT_EQ(streak->rereadCount, 2);
    EXPECT_FALSE(streak->IsDirty());
    EXPECT_EQ(streak->Threshold(), 7.5f);
    EXPECT_EQ(streak->BrightnessCoefficient(), 3.0f);
    EXPECT_EQ(streak->Generate(), 0);
    EXPECT_EQ(streak->made, 1);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"radius (8)", [&] { options->SetRadius(90); }},
        {"size (32)", [&] { options->SetSizeCoefficient(0.5); }},
        {"eye path (4)", [&] { options->SetOccluderEyePath("eye.png", false); }},
        {"camera path (2)", [&] { options->SetOccluderCameraPath("camera.png", false); }},
        {"cluster (16)", [&] { options->SetClusterSize(3); }},
        {"eye (8)", [&] { options->SetEyeOn(true); }},
    };
    // One image was already made above. The changes pile up on the same options, and each must
    // cause exactly one more generation.
    int made = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_TRUE(streak->IsDirty());
        EXPECT_EQ(streak->Generate(), 0);
        EXPECT_EQ(streak->made, ++made);
        EXPECT_FALSE(streak->IsDirty());
    }
    EXPECT_EQ(streak->radius, 90);
    EXPECT_EQ(streak->SizeCoefficient(), 0.5f);
    EXPECT_EQ(streak->ClusterSize(), 3);
    EXPECT_TRUE(streak->eyeOn);
    // Each unreadable path was cleared by the generation that used it.
    EXPECT_EQ(streak->eyeOccluderPath, "");
    EXPECT_EQ(streak->cameraOccluderPath, "");

    // A failed generation stays dirty and answers the failure.
    options->SetRadius(70);
    streak->fail = true;
    // The dirty mark is dropped only on success, so the second Generate below tries again although
    // no option has changed since.
    EXPECT_EQ(streak->Generate(), radiel::kStreakFail);
    EXPECT_TRUE(streak->IsDirty());
    streak->fail = false;
    EXPECT_EQ(streak->Generate(), 0);
}

TEST(StreakEvents, PolygonOfNoSidesDrawsNothing)
{
    qvl::SmartPtr<StreakOptionsImpl> options(new StreakOptionsImpl);
    // Set before Init, so the streak starts out with a polygon that cannot be drawn. Generate
    // still answers 0: having nothing to draw is not a failure.
    options->SetNumberOfAngles(0);
    qvl::SmartPtr<CountingStreak> streak(new CountingStreak);
    streak->Init(options.get(), false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(streak->Generate(), 0);
    options->SetNumberOfAngles(-2);
    EXPECT_EQ(streak->Generate(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(streak->made, 0);
    EXPECT_EQ(streak->uploads, 0);
    // The text is compared whole, so it must appear once although both 0 and -2 were tried.
    EXPECT_EQ(said, "Radiel: the streak's NumberOfAngles is below 1: no streaks are drawn\n");
    // A usable number brings the streak back without a new Init.
    options->SetNumberOfAngles(5);
    EXPECT_EQ(streak->Generate(), 0);
    EXPECT_EQ(streak->made, 1);
}

// --- Textures ------------------------------------------------------------------

class StreakTextureTest : public FloatTextureGlTest {
protected:
    static int side(unsigned texture, GLenum which)
    {
        // Asks OpenGL for the size really stored at level 0, independent of what the streak noted
        // in its own fields, and unbinds the texture again.
        GLint v = 0;
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, which, &v);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        return v;
    }
};

TEST_F(StreakTextureTest, UploadSizesAndTheClusterTexture)
{
    qvl::SmartPtr<radiel::SimpleStreak> streak(new radiel::SimpleStreak);
    struct Case {
        float coefficient;
        int cluster;
        int side;
    };
    for (const Case& c : {Case{1, 1, 256}, Case{0.25f, 2, 64}, Case{2, 4, 512}}) {
        SCOPED_TRACE(c.coefficient);
        streak->sizeCoefficient = c.coefficient;
        streak->SetClusterSize(c.cluster);
        // Made anew for each case because the upload takes the image by a reference it may change,
        // for instance by resizing it.
        qvl::SimpleImage image = floatImage(512, 512, 2);
        streak->UploadTextures(image);
        ASSERT_NE(streak->texture, 0u);
        EXPECT_EQ(side(streak->texture, GL_TEXTURE_WIDTH), c.side);
        EXPECT_EQ(side(streak->texture, GL_TEXTURE_HEIGHT), c.side);
        EXPECT_EQ(streak->textureWidth, c.side);
        EXPECT_EQ(streak->textureHeight, c.side);
        GLint format = 0;
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, streak->texture);
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RGB16F_ARB);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        // Blurring over a single pixel would change nothing useful, so cluster size 1 makes no
        // second texture.
        EXPECT_EQ(streak->blurredTexture != 0, c.cluster >= 2);
        if (streak->blurredTexture) {
            EXPECT_EQ(side(streak->blurredTexture, GL_TEXTURE_WIDTH), c.side);
        }
    }
    // Remembers the last good name so that its deletion can be checked once the streak has set its
    // own field to 0.
    const unsigned kept = streak->texture;
    EXPECT_EQ(glIsTexture(kept), GL_TRUE);

    // Sizes that fit no texture: none is made, and it is said once.
    testing::internal::CaptureStderr();
    for (float bad : {0.0f, -2.0f, 1e9f, std::nanf("")}) {
        streak->sizeCoefficient = bad;
        qvl::SimpleImage image = floatImage(512, 512, 2);
        streak->UploadTextures(image);
        EXPECT_EQ(streak->texture, 0u) << bad;
        EXPECT_EQ(streak->blurredTexture, 0u) << bad;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(glIsTexture(kept), GL_FALSE);
    EXPECT_NE(said.find("cannot be sized"), std::string::npos);
    // The first and the last place of the words are the same, so they were printed once for the
    // four bad sizes.
    EXPECT_EQ(said.find("cannot be sized"), said.rfind("cannot be sized")) << said;
    streak->ReleaseTextures();
}

}  // namespace streak_test
