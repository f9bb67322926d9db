#include "radiel/renderer/CausticsGeometry.h"
#include "radiel/renderer/Optics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace caustics_geometry_test {

using radiel::CausticBin;
using radiel::CausticBins;
using radiel::Defocus;
using radiel::PaperGeometry;

// Keeps what is drawn.
class RecordingSink : public radiel::CausticSink {
public:
    struct Colour {
        std::vector<DEVORU> points;
        double rgb[3];
    };
    struct Alpha {
        std::vector<DEVORU> points;
        std::vector<double> alphas;
    };
    struct Tri {
        DEVORU points[3];
        double rgba[3][4];
    };
    void ColourPolygon(const std::vector<DEVORU>& points, const double rgb[3]) override
    {
        colours.push_back({points, {rgb[0], rgb[1], rgb[2]}});
    }
    void AlphaPolygon(const std::vector<DEVORU>& points, const std::vector<double>& alphas) override
    {
        alphas_.push_back({points, alphas});
    }
    void Triangle(const DEVORU points[3], const double rgba[3][4]) override
    {
        Tri t;
        for (int k = 0; k < 3; ++k) {
            t.points[k] = points[k];
            for (int c = 0; c < 4; ++c)
                t.rgba[k][c] = rgba[k][c];
        }
        triangles.push_back(t);
    }
    std::vector<Colour> colours;
    std::vector<Alpha> alphas_;
    std::vector<Tri> triangles;
};

// The paper z = -1 of side 2, its normal up towards the stone at the
// origin, sheet height -1.
PaperGeometry paper()
{
    const DEVORU corners[4] = {DEVORU(-1, -1, -1), DEVORU(1, -1, -1), DEVORU(1, 1, -1), DEVORU(-1, 1, -1)};
    return radiel::PaperFromCorners(corners, 2, -1);
}

// One path of a small square at (x, y, z) with every ray along direction.
gemrender::TraceBuffers square(double x, double y, double z, const DEVORU& direction, double weight = 0.5)
{
    gemrender::TraceBuffers r;
    r.deliveredCount = 4;
    r.filled = 1;
    const double s = 0.1;
    r.nearCorners = {{DEVORU(x - s, y - s, z), DEVORU(x + s, y - s, z), DEVORU(x + s, y + s, z),
                      DEVORU(x - s, y + s, z)}};
    r.exitDirections = {std::vector<DEVORU>(4, direction)};
    r.exitFlags = {1};
    r.exitWeights = {weight};
    return r;
}

const double kLight[3] = {3, 5, 7};

TEST(CausticsGeometry, PaperPlaneAndNormal)
{
    const PaperGeometry p = paper();
    ASSERT_TRUE(p.valid);
    EXPECT_NEAR(p.plane[2], 1, 1e-12);
    EXPECT_NEAR(p.plane[3], 1, 1e-12);
    EXPECT_NEAR(p.normal.z, 1, 1e-12);
    // Through the frame's origin there is no such plane.
    const DEVORU through[4] = {DEVORU(-1, -1, 0), DEVORU(1, -1, 0), DEVORU(1, 1, 0), DEVORU(-1, 1, 0)};
    EXPECT_FALSE(radiel::PaperFromCorners(through, 2, 0).valid);
    // Tilted, the same plane is solved a rounding error away from the
    // origin: still through it. A plane close to the origin is kept.
    const double c = std::cos(0.4), s = std::sin(0.4), cb = std::cos(0.5), sb = std::sin(0.5);
    auto tilted = [&](double x, double y, double z) {
        const double y2 = c * y - s * z, z2 = s * y + c * z;
        return DEVORU(cb * x - sb * y2, sb * x + cb * y2, z2);
    };
    for (double offset : {0.0, 1e-3}) {
        const DEVORU corners[4] = {tilted(-1, -1, offset), tilted(1, -1, offset), tilted(1, 1, offset),
                                   tilted(-1, 1, offset)};
        const PaperGeometry near = radiel::PaperFromCorners(corners, 2, offset);
        EXPECT_EQ(near.valid, offset > 0) << offset;
        if (near.valid) {
            EXPECT_NEAR(near.plane[3], offset, 1e-12);
        }
    }
}

TEST(CausticsGeometry, ProjectionKeepsPathsHeadingOntoThePaper)
{
    const PaperGeometry p = paper();
    const Defocus defocus;
    RecordingSink sink;
    const DEVORU down(0, 0, -2);  // not of unit length
    {
        CausticBins bins;
        radiel::GatherFacetPaths(4, square(0, 0, 0, down), 1, 2, p, kLight, defocus, bins, sink);
        const CausticBin& red = bins.channel[2];
        ASSERT_TRUE(red.filled);
        ASSERT_EQ(red.paper.size(), 4u);
        EXPECT_NEAR(red.paper[0].z, -1, 1e-12);
        EXPECT_NEAR(red.paper[0].x, -0.1, 1e-12);
        EXPECT_EQ(red.exit[0].z, 0.0);
        EXPECT_EQ(red.colour[0], 3.0);
        EXPECT_EQ(red.colour[1], 0.0);
        EXPECT_EQ(red.intensity, 0.5);
        EXPECT_TRUE(bins.channelFilled);
        EXPECT_EQ(bins.group, 4);
        // A point higher up lands on the same paper point.
        CausticBins high;
        radiel::GatherFacetPaths(4, square(0, 0, 0.5, down), 1, 0, p, kLight, defocus, high, sink);
        ASSERT_TRUE(high.channel[0].filled);
        EXPECT_NEAR(high.channel[0].paper[2].z, -1, 1e-12);
        EXPECT_EQ(high.channel[0].colour[2], 7.0);
    }
    struct Dropped {
        const char* why;
        gemrender::TraceBuffers record;
        int mode, index;
    };
    const Dropped cases[] = {
        {"parallel", square(0, 0, 0, DEVORU(1, 0, 0)), 1, 1},
        {"away", square(0, 0, 0, DEVORU(0, 0, 1)), 1, 1},
        {"too short", square(0, 0, 0, DEVORU(0, 0, -1e-8)), 1, 1},
        {"outside the circle", square(1.6, 0, 0, down), 1, 1},
        {"white light", square(0, 0, 0, down), 0, 0},
        {"channel 3", square(0, 0, 0, down), 1, 3},
        {"channel -1", square(0, 0, 0, down), 1, -1},
        {"sample 20 of 20", square(0, 0, 0, down), 2, 20},
        {"sample 80 of 80", square(0, 0, 0, down), 4, 80},
    };
    for (const Dropped& c : cases) {
        CausticBins bins;
        radiel::GatherFacetPaths(1, c.record, c.mode, c.index, p, kLight, defocus, bins, sink);
        bool any = false;
        for (const CausticBin& b : bins.channel)
            any = any || b.filled;
        for (const CausticBin& b : bins.spectral)
            any = any || b.filled;
        EXPECT_FALSE(any) << c.why;
        EXPECT_FALSE(bins.channelFilled) << c.why;
    }
    // The circle's edge is the paper's corner circle: a square just
    // inside it survives although it overhangs the paper.
    CausticBins corner;
    radiel::GatherFacetPaths(1, square(1.3, 0, 0, down), 1, 1, p, kLight, defocus, corner, sink);
    EXPECT_TRUE(corner.channel[1].filled);
    EXPECT_TRUE(sink.colours.empty());
}

TEST(CausticsGeometry, CountsBeyondTheRecordReadOnlyWhatItHolds)
{
    const PaperGeometry p = paper();
    RecordingSink sink;
    const DEVORU down(0, 0, -1);
    // A path count far beyond the arrays: the one path there is gathered.
    CausticBins bins;
    gemrender::TraceBuffers many = square(0, 0, 0, down);
    many.filled = std::numeric_limits<int32_t>::max();
    radiel::GatherFacetPaths(1, many, 1, 1, p, kLight, Defocus{}, bins, sink);
    EXPECT_EQ(bins.channel[1].paper.size(), 4u);
    // A ray count that no path holds: nothing.
    CausticBins none;
    gemrender::TraceBuffers wide = square(0, 0, 0, down);
    wide.deliveredCount = std::numeric_limits<int32_t>::max();
    radiel::GatherFacetPaths(1, wide, 1, 1, p, kLight, Defocus{}, none, sink);
    EXPECT_FALSE(none.channel[1].filled);
    EXPECT_EQ(none.group, 1);
}

TEST(CausticsGeometry, GroupsAndFamilies)
{
    const PaperGeometry p = paper();
    const Defocus defocus;
    RecordingSink sink;
    CausticBins bins;
    const DEVORU down(0, 0, -1);
    // No paths: not even the group switch.
    gemrender::TraceBuffers empty;
    radiel::GatherFacetPaths(9, empty, 1, 0, p, kLight, defocus, bins, sink);
    EXPECT_EQ(bins.group, -1);

    radiel::GatherFacetPaths(1, square(0, 0, 0, down), 1, 0, p, kLight, defocus, bins, sink);
    radiel::GatherFacetPaths(1, square(0, 0, 0, down), 1, 1, p, kLight, defocus, bins, sink);
    radiel::GatherFacetPaths(1, square(0, 0, 0, down), 2, 5, p, kLight, defocus, bins, sink);
    EXPECT_TRUE(bins.spectral[5].filled);
    EXPECT_TRUE(bins.spectralSeen[0]);
    EXPECT_TRUE(sink.colours.empty());
    // A new group in spectral mode draws and clears the spectral bins
    // only; the channel bins wait for the end of the frame.
    radiel::GatherFacetPaths(2, square(0, 0, 0, DEVORU(0, 0, 1)), 2, 6, p, kLight, defocus, bins, sink);
    EXPECT_EQ(bins.group, 2);
    EXPECT_EQ(sink.colours.size(), 1u);
    EXPECT_FALSE(bins.spectral[5].filled);
    EXPECT_TRUE(bins.channel[0].filled);
    EXPECT_TRUE(bins.channel[1].filled);
    // A new group in channel mode draws the two channel bins as a band.
    radiel::GatherFacetPaths(3, square(0, 0, 0, down), 1, 2, p, kLight, defocus, bins, sink);
    EXPECT_EQ(sink.colours.size(), 2u);
    EXPECT_FALSE(bins.channel[0].filled);
    EXPECT_TRUE(bins.channel[2].filled);  // the new group's own
}

// A filled bin: the paper square of side 0.2 at (x, 0, -1), its exit
// square straight above at z = 0.
CausticBin bin(double x, const double colour[3], double intensity)
{
    CausticBin b;
    const double s = 0.1;
    b.paper = {DEVORU(x - s, -s, -1), DEVORU(x + s, -s, -1), DEVORU(x + s, s, -1), DEVORU(x - s, s, -1)};
    b.exit = b.paper;
    for (DEVORU& e : b.exit)
        e.z = 0;
    std::copy(colour, colour + 3, b.colour);
    b.intensity = intensity;
    b.filled = true;
    return b;
}

TEST(CausticsGeometry, SpectralBands)
{
    const double cx[3] = {1, 0, 0}, cy[3] = {0, 0, 1};
    const Defocus defocus{0.5, 0.4};
    {
        CausticBins bins;
        bins.spectral[3] = bin(0, cx, 2);
        RecordingSink sink;
        radiel::DrawSpectralBins(bins, 20, defocus, sink);
        ASSERT_EQ(sink.colours.size(), 1u);
        EXPECT_NEAR(sink.colours[0].rgb[0], 2, 1e-12);  // same area, straight down: unscaled
        ASSERT_EQ(sink.alphas_.size(), 1u);
        EXPECT_NEAR(sink.alphas_[0].alphas[0], 0.4 * 1 / 0.5, 1e-12);
    }
    {
        CausticBins bins;
        bins.spectral[3] = bin(0, cx, 2);
        bins.spectral[4] = bin(0.001, cy, 2);
        RecordingSink sink;
        radiel::DrawSpectralBins(bins, 20, defocus, sink);
        ASSERT_EQ(sink.colours.size(), 1u);
        EXPECT_EQ(sink.colours[0].rgb[2], 0.0);  // the first only
        EXPECT_EQ(sink.colours[0].points[0].x, -0.1);
    }
    {
        CausticBins bins;
        bins.spectral[3] = bin(0, cx, 2);
        bins.spectral[9] = bin(0.051, cy, 4);
        RecordingSink sink;
        radiel::DrawSpectralBins(bins, 20, defocus, sink);
        ASSERT_EQ(sink.colours.size(), 26u);
        EXPECT_EQ(sink.alphas_.size(), 26u);
        EXPECT_NEAR(sink.colours[0].rgb[0], 2.0 / 26, 1e-12);
        const double w = 0.05 / 0.051;
        EXPECT_NEAR(sink.colours[25].rgb[2], w * ((1 - w) * 2 + w * 4) / 26, 1e-12);
        EXPECT_NEAR(sink.colours[25].points[0].x, -0.1 + w * 0.051, 1e-12);
    }
}

TEST(CausticsGeometry, ChannelBandsAndCorrections)
{
    const double red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
    const Defocus defocus{2, 0.5};
    {
        // Coincident bins: one polygon at the midpoint with (C_X + C_Y) I.
        CausticBins bins;
        bins.channel[2] = bin(0, red, 3);
        bins.channel[1] = bin(0, green, 3);
        RecordingSink sink;
        radiel::DrawChannelBins(bins, defocus, sink);
        ASSERT_EQ(sink.colours.size(), 1u);
        EXPECT_NEAR(sink.colours[0].rgb[0], 3, 1e-12);
        EXPECT_NEAR(sink.colours[0].rgb[1], 3, 1e-12);
        EXPECT_EQ(sink.colours[0].rgb[2], 0.0);
    }
    {
        // All three: the colour passes of both bands, then both alpha passes.
        CausticBins bins;
        bins.channel[2] = bin(0, red, 1);
        bins.channel[1] = bin(0.02, green, 1);
        bins.channel[0] = bin(0.035, blue, 1);
        RecordingSink sink;
        radiel::DrawChannelBins(bins, defocus, sink);
        EXPECT_EQ(sink.colours.size(), 11u + 8u);
        EXPECT_EQ(sink.alphas_.size(), 11u + 8u);
        EXPECT_NEAR(sink.colours[0].rgb[0], 2.0 / 11, 1e-12);  // red end weighted 2
        EXPECT_NEAR(sink.colours[11].rgb[1], 1.0 / 8, 1e-12);  // green start weighted 1
        const double w = 0.014 / 0.015;
        EXPECT_NEAR(sink.colours[18].rgb[2], 2 * w / 8, 1e-9);  // blue end weighted 2
    }
    // Defocus: capped at 10 units, 0 where the light did not travel.
    EXPECT_NEAR(defocus.Alpha(DEVORU(0, 0, 0), DEVORU(25, 0, 0)), 10 * 0.5, 1e-12);
    EXPECT_EQ(defocus.Alpha(DEVORU(1, 2, 3), DEVORU(1, 2, 3)), 0.0);

    // The area change: a paper square twice the side quarters the light.
    CausticBin wide = bin(0, red, 8);
    for (DEVORU& point : wide.paper)
        point = DEVORU(point.x * 2, point.y * 2, point.z);
    radiel::CorrectIntensity(wide);
    EXPECT_NEAR(wide.intensity, 8 * 0.25 * (1 / std::sqrt(1 + 0.02)), 1e-9);
    // Zero paper area, or a collinear exit polygon: unscaled.
    CausticBin flat = bin(0, red, 8);
    for (DEVORU& point : flat.paper)
        point.y = 0;
    radiel::CorrectIntensity(flat);
    EXPECT_EQ(flat.intensity, 8.0);
    CausticBin line = bin(0, red, 8);
    for (DEVORU& point : line.exit)
        point.y = 0;
    radiel::CorrectIntensity(line);
    EXPECT_EQ(line.intensity, 8.0);
    // Fewer than three vertices: not drawn.
    CausticBins small;
    small.channel[1] = bin(0, green, 1);
    small.channel[1].paper.resize(2);
    small.channel[1].exit.resize(2);
    RecordingSink none;
    radiel::DrawChannelBins(small, defocus, none);
    EXPECT_TRUE(none.colours.empty());
}

TEST(CausticsGeometry, BandStepsAreBounded)
{
    EXPECT_EQ(radiel::BandSteps(0).size(), 1u);
    EXPECT_EQ(radiel::BandSteps(0.051).size(), 26u);
    const std::vector<double> far = radiel::BandSteps(50);
    ASSERT_EQ(far.size(), 1000u);
    EXPECT_NEAR(far[999], 50 * 0.999, 1e-9);
    EXPECT_EQ(radiel::BandSteps(1e300).size(), 1000u);
    // A band keeps its total light whatever its length.
    CausticBins bins;
    const double c[3] = {1, 1, 1};
    bins.spectral[0] = bin(0, c, 1);
    bins.spectral[1] = bin(50, c, 1);
    RecordingSink sink;
    radiel::DrawSpectralBins(bins, 20, Defocus{}, sink);
    double total = 0;
    for (const auto& polygon : sink.colours)
        total += polygon.rgb[0];
    EXPECT_EQ(sink.colours.size(), 1000u);
    EXPECT_NEAR(total, 1.0, 1e-9);
}

TEST(CausticsGeometry, BlurDirections)
{
    double d1[2], d2[2];
    radiel::BlurDirections(DEVORU(0, 0, 1), d1, d2);
    EXPECT_EQ(d1[0], 0.0);
    EXPECT_EQ(d1[1], 1.0);
    EXPECT_EQ(d2[0], 1.0);
    EXPECT_EQ(d2[1], 0.0);
    radiel::BlurDirections(DEVORU(1, 0, 0), d1, d2);  // edge on
    EXPECT_NEAR(d1[1], -1, 1e-12);
    EXPECT_EQ(d2[0], 0.0);
    EXPECT_EQ(d2[1], 0.0);
    const double t = 0.6;
    radiel::BlurDirections(DEVORU(0, t, 0.8), d1, d2);
    EXPECT_NEAR(d1[0], 1, 1e-12);
    EXPECT_NEAR(d2[1], 0.8, 1e-12);
}

// One triangle facet at z = 0 with the given normal.
radiel::StoneInBeamFrame triangle(const DEVORU& normal)
{
    radiel::StoneInBeamFrame stone;
    stone.vertices = {DEVORU(-0.2, -0.2, 0), DEVORU(0.2, -0.2, 0), DEVORU(0, 0.2, 0)};
    stone.loops = {{0, 1, 2}};
    stone.normals = {normal};
    return stone;
}

TEST(CausticsGeometry, ShadowTriangles)
{
    const PaperGeometry p = paper();
    const Defocus defocus{1, 1};
    RecordingSink sink;
    // Light above a facet facing down: its shadow, larger than the facet.
    radiel::DrawShadow(triangle(DEVORU(0, 0, -1)), DEVORU(0, 0, 10), p, defocus, sink);
    ASSERT_EQ(sink.triangles.size(), 1u);
    const auto& t = sink.triangles[0];
    EXPECT_NEAR(t.points[0].z, -1, 1e-12);
    EXPECT_NEAR(t.points[0].x, -0.2 * 1.1, 1e-12);
    // The cosine of the last vertex stands.
    EXPECT_NEAR(t.rgba[0][0], (1 / 1.21) * 10 / std::sqrt(0.04 + 100), 1e-9);
    EXPECT_EQ(t.rgba[0][1], 1.0);
    EXPECT_NEAR(t.rgba[0][3], std::sqrt(0.04 * 0.01 * 2 + 1), 1e-9);
    // The facet facing the light casts nothing; nor does a facet whose
    // plane holds the light; nor any facet with the light beyond the paper.
    sink.triangles.clear();
    radiel::DrawShadow(triangle(DEVORU(0, 0, 1)), DEVORU(0, 0, 10), p, defocus, sink);
    radiel::DrawShadow(triangle(DEVORU(0, 0, -1)), DEVORU(5, 0, 0), p, defocus, sink);
    radiel::DrawShadow(triangle(DEVORU(0, 0, 1)), DEVORU(0, 0, -5), p, defocus, sink);
    radiel::DrawShadow(triangle(DEVORU(0, 0, -1)), DEVORU(0, 0, -5), p, defocus, sink);
    EXPECT_TRUE(sink.triangles.empty());
    // A plane through the origin: nothing at all.
    PaperGeometry invalid = p;
    invalid.valid = false;
    radiel::DrawShadow(triangle(DEVORU(0, 0, -1)), DEVORU(0, 0, 10), invalid, defocus, sink);
    EXPECT_TRUE(sink.triangles.empty());
}

TEST(CausticsGeometry, FacetReflections)
{
    const PaperGeometry p = paper();
    const Defocus defocus{1, 1};
    const double light[3] = {2, 4, 8};
    const double eta = 2.42;
    RecordingSink sink;
    // Face on from below the paper side: a facet facing down, light below
    // it, mirrored back down onto the paper with F at normal incidence.
    radiel::DrawFacetReflections(triangle(DEVORU(0, 0, -1)), DEVORU(0, 0, -1000), light, eta, p, defocus, sink);
    ASSERT_EQ(sink.triangles.size(), 1u);
    const double f0 = radiel::FresnelReflectance(-1, eta);
    EXPECT_NEAR(sink.triangles[0].rgba[0][0], 2 * f0, 1e-3);
    EXPECT_NEAR(sink.triangles[0].rgba[0][2], 8 * f0, 4e-3);

    // Grazing: the light nearly in the facet's plane.
    sink.triangles.clear();
    const DEVORU n = DEVORU(-0.03, 0, -1) / std::sqrt(1 + 0.0009);
    radiel::DrawFacetReflections(triangle(n), DEVORU(-1e6, 0, -1e4), light, eta, p, defocus, sink);
    ASSERT_EQ(sink.triangles.size(), 1u);
    const auto& t = sink.triangles[0];
    const DEVORU s = DEVORU(-1e6, 0, -1e4) / std::sqrt(1e12 + 1e8);
    const double cosine = std::fabs(n | s);
    ASSERT_LT(cosine, 0.05);
    double q[3][3];
    for (int k = 0; k < 3; ++k)
        q[k][0] = t.points[k].x, q[k][1] = t.points[k].y, q[k][2] = t.points[k].z;
    const double v[3][3] = {{-0.2, -0.2, 0}, {0.2, -0.2, 0}, {0, 0.2, 0}};
    const double ratio = radiel::TriangleArea(v[0], v[1], v[2]) / radiel::TriangleArea(q[0], q[1], q[2]);
    const double F = t.rgba[0][0] / (2 * ratio * cosine);
    EXPECT_GT(F, 0.75);
    EXPECT_LE(F, 1.0);
    // A facet turned from the light reflects nothing.
    sink.triangles.clear();
    radiel::DrawFacetReflections(triangle(DEVORU(0, 0, 1)), DEVORU(0, 0, -1000), light, eta, p, defocus, sink);
    EXPECT_TRUE(sink.triangles.empty());
}

}  // namespace caustics_geometry_test
