/*
 * Checks the search for one dominant light in a panorama and the table that answers colour queries
 * by direction. Small synthetic panoramas go in, and the expected angles, integrals and cell
 * numbers are worked out by hand beside them. Row 0 is the zenith, columns run through the azimuth
 * from -pi, and z points up; both halves of the tests rest on this layout. The light tests go
 * through a helper that starts with new buffers, except where leftovers of an earlier result
 * matter.
 */
#include "radiel/environment/ColourTable.h"
#include "radiel/environment/LightAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A W x W/2 float RGBA panorama of one grey level.
struct Panorama {
    // The size of pixels is computed from w and h, so those two must stay declared before it. The
    // fill also puts the level into alpha, which the loop then sets to 1.
    Panorama(int32_t width, float level) : w(width), h(width / 2), pixels(size_t(w) * h * 4, level)
    {
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 1.0f;
    }
    void set(int32_t row, int32_t col, float r, float g, float b)
    {
        float* p = &pixels[(size_t(row) * w + col) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    int32_t w, h;
    std::vector<float> pixels;
};

radiel::DominantLight analyse(const Panorama& p)
{
    radiel::LightAnalysisBuffers buffers;
    radiel::DominantLight light;
    radiel::AnalyseDominantLight(p.pixels.data(), p.w, p.h, buffers, light);
    return light;
}

TEST(DominantLight, OneSmallSpotGivesItsAngles)
{
    Panorama p(64, 0.1f);
    p.set(10, 40, 100, 80, 60);
    const radiel::DominantLight light = analyse(p);
    ASSERT_TRUE(light.found);
    // Column 40 of 64 gives 1.25 pi - pi = pi / 4, and row 10 of 32 gives pi / 2 - 10 pi / 32 = 3
    // pi / 16. The direction is the unit vector for these two angles.
    const double az = 2 * kPi * 40 / 64 - kPi;
    const double el = kPi / 2 - kPi * 10 / 32;
    EXPECT_NEAR(light.angles[0], az, 1e-9);
    EXPECT_NEAR(light.angles[1], el, 1e-9);
    EXPECT_EQ(light.angles[2], 1.0);
    EXPECT_NEAR(light.direction[0], std::cos(az) * std::cos(el), 1e-9);
    EXPECT_NEAR(light.direction[1], std::sin(az) * std::cos(el), 1e-9);
    EXPECT_NEAR(light.direction[2], std::sin(el), 1e-9);
    EXPECT_GT(light.color[0], light.color[2]);
    EXPECT_GT(light.color[2], 0.0);
}

TEST(DominantLight, NoneWithoutOneClearlyBrightestCompactRegion)
{
    // Three ways to fail: two equal spots where neither wins, a bright band of 16 rows that runs
    // all the way round, and a picture where nothing stands out.
    Panorama twoSpots(64, 0.1f);
    twoSpots.set(10, 10, 100, 100, 100);
    twoSpots.set(10, 40, 100, 100, 100);
    Panorama wide(64, 0.1f);
    for (int32_t r = 8; r < 24; ++r)
        for (int32_t c = 0; c < 64; ++c)
            wide.set(r, c, 100, 100, 100);
    Panorama uniform(64, 2.0f);
    for (const Panorama* p : {&twoSpots, &wide, &uniform})
        EXPECT_FALSE(analyse(*p).found);

    // Black: no markers; the earlier results other than the flag stay.
    const Panorama black(64, 0.0f);
    radiel::LightAnalysisBuffers buffers;
    radiel::DominantLight light;
    light.found = true;
    light.angles[0] = 0.5;
    // Only the flag is cleared, so a caller has to test found before it reads the angles: here 0.5
    // is still the stale value.
    radiel::AnalyseDominantLight(black.pixels.data(), black.w, black.h, buffers, light);
    EXPECT_FALSE(light.found);
    EXPECT_EQ(light.angles[0], 0.5);
}

TEST(DominantLight, MoreRegionsThanLabelsGiveNone)
{
    // 131072 separate spots, more than the 65000 labels.
    Panorama p(1024, 0.0f);
    // Lighting every second row and column leaves no two spots touching, not even at a corner or
    // across the seam: 256 x 512 = 131072 regions.
    for (int32_t r = 0; r < p.h; r += 2)
        for (int32_t c = 0; c < p.w; c += 2)
            p.set(r, c, 5, 5, 5);
    EXPECT_FALSE(analyse(p).found);
}

TEST(DominantLight, SpotAcrossTheEdgesIsOneRegion)
{
    Panorama p(64, 0.1f);
    p.set(10, 0, 100, 100, 100);
    p.set(10, 63, 100, 100, 100);
    const radiel::DominantLight light = analyse(p);
    ASSERT_TRUE(light.found);
    // Centred on the seam, behind the viewer (azimuth near +-pi).
    EXPECT_GT(std::fabs(light.angles[0]), kPi - 0.1);
    double leftOnly[3];
    radiel::IntegratePanoramaRegion(p.pixels.data(), 64, 10, 10, 0, 0, false, false, leftOnly);
    double both[3];
    // A first column greater than the last wraps over the seam: 63 to 0 takes in both spots, while
    // 0 to 0 above takes in one. The light's colour is this same integral over its region.
    radiel::IntegratePanoramaRegion(p.pixels.data(), 64, 10, 10, 63, 0, false, false, both);
    EXPECT_DOUBLE_EQ(light.color[0], both[0]);
    EXPECT_GT(both[0], leftOnly[0]);
}

TEST(DominantLight, RegionIntegralOfAUniformSphere)
{
    const Panorama p(360, 1.0f);
    double all[3];
    radiel::IntegratePanoramaRegion(p.pixels.data(), p.w, 0, p.h - 1, 0, p.w, false, false, all);
    EXPECT_NEAR(all[0], 4 * kPi, 0.1);
    double upper[3];
    // The last flag weights by the cosine to the zenith: rows 0 to 89 cover a solid angle of 2 pi,
    // but the weighted integral of the half sphere is pi.
    radiel::IntegratePanoramaRegion(p.pixels.data(), p.w, 0, p.w / 4 - 1, 0, p.w - 1, false, true, upper);
    EXPECT_NEAR(upper[1], kPi, 0.1);
    // Three floats a pixel come blue, green, red.
    std::vector<float> bgr(size_t(p.w) * p.h * 3);
    for (size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = 1;
        bgr[i + 2] = 3;
    }
    double rgb[3];
    radiel::IntegratePanoramaRegion(bgr.data(), p.w, 0, p.h - 1, 0, p.w, true, false, rgb);
    EXPECT_NEAR(rgb[0], 3 * rgb[2], 1e-9);
    EXPECT_EQ(rgb[1], 0.0);
}

TEST(ColourTable, ConstantPanoramaAnswersItsColourEverywhere)
{
    // The sizes are 64 x 32, 20 x 10 and 6 x 3, and the last two don't split into whole 4 x 4
    // blocks. Any weighting that isn't normalised would show up as a colour other than 1, 2, 3.
    for (int32_t width : {64, 20, 6}) {
        Panorama p(width, 0);
        for (int32_t r = 0; r < p.h; ++r)
            for (int32_t c = 0; c < p.w; ++c)
                p.set(r, c, 1, 2, 3);
        radiel::EnvironmentColourTable table;
        ASSERT_TRUE(table.Build(p.pixels.data(), p.w, p.h));
        const double dirs[][3] = {{1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-0.6, 0.8, 0}, {0, 0.6, -0.8}};
        for (const auto& d : dirs) {
            double a[3], b[3];
            table.DirectionColor(d, a);
            table.HemisphereColor(d, b);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(a[i], i + 1, 1e-9) << width;
                EXPECT_NEAR(b[i], i + 1, 1e-9) << width;
            }
        }
    }
}

TEST(ColourTable, ColumnsFollowTheAzimuth)
{
    Panorama p(1024, 1.0f);
    radiel::EnvironmentColourTable table;
    ASSERT_TRUE(table.Build(p.pixels.data(), p.w, p.h));
    ASSERT_EQ(table.Columns(), 256);
    auto column = [&](double x, double y, double z) {
        const double len = std::sqrt(x * x + y * y + z * z);
        const double d[3] = {x / len, y / len, z / len};
        int32_t r = 0, c = 0;
        table.CellOf(d, r, c);
        return c;
    };
    // The numbers fit the azimuth's share of the circle times 255, cut down to an integer. Azimuth
    // 0 gives 127.5 and so 127; just below pi gives 254.96 and so 254.
    EXPECT_EQ(column(1, 0, 0), 127);
    EXPECT_EQ(column(1, -0.001, 0), 127);
    EXPECT_EQ(column(-1, 0.001, 0), 254);
    const double up[3] = {0, 0, 1};
    int32_t r = -1, c = -1;
    // The azimuth has no meaning at the pole, and the answer is column 0, not the 127 that azimuth
    // 0 would give. Starting from -1 shows that both numbers are written.
    table.CellOf(up, r, c);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 0);
}

TEST(ColourTable, BoxSumsAndHalves)
{
    // Bright where x > 0 (columns of the middle half), dark elsewhere.
    Panorama p(64, 0.0f);
    // Red differs in every pixel, so a box shifted by one cell gives another sum. Green is 1 for
    // azimuths from -pi / 2 up to pi / 2.
    for (int32_t r = 0; r < p.h; ++r)
        for (int32_t c = 0; c < p.w; ++c)
            p.set(r, c, float(r * 64 + c), c >= 16 && c < 48 ? 1.0f : 0.0f, 0);
    radiel::EnvironmentColourTable table;
    ASSERT_TRUE(table.Build(p.pixels.data(), p.w, p.h));
    // Rows 1..2, columns 3..5 of the 4 x 4 block means.
    double expected = 0;
    for (int32_t br = 1; br <= 2; ++br)
        for (int32_t bc = 3; bc <= 5; ++bc) {
            double s = 0;
            for (int32_t r = 4 * br; r < 4 * br + 4; ++r)
                for (int32_t c = 4 * bc; c < 4 * bc + 4; ++c)
                    s += r * 64 + c;
            expected += s / 16;
        }
    double sum[3];
    // Both ends of each range are included, and the six block means are added, not averaged: 3 x
    // (352 + 608) + 2 x 52.5 = 2985.
    table.BoxSum(1, 2, 3, 5, sum);
    EXPECT_NEAR(sum[0], expected, 1e-6);

    double facing[3], away[3];
    const double plusX[3] = {1, 0, 0};
    const double minusX[3] = {-1, 0, 0};
    table.HemisphereColor(plusX, facing);
    table.HemisphereColor(minusX, away);
    // Half the azimuths by the whole polar range around the direction's
    // cell, the rows beyond a pole read on the other side.
    EXPECT_GT(facing[1], 0.75);
    EXPECT_LT(away[1], 0.35);
    EXPECT_NEAR(facing[1] + away[1], 1.0, 0.1);

    const radiel::EnvironmentColourTable empty;
    double none[3];
    // A table that was never built answers white, 1 in each channel.
    empty.HemisphereColor(plusX, none);
    EXPECT_EQ(none[0] + none[1] + none[2], 3.0);
}

}  // namespace
