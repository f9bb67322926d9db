/*
 * Checks the colour found for a ray that enters a crystal and is reflected around inside it. Two
 * tests cover the polarised ray at a single surface: aligning its frame and splitting it into
 * reflected and transmitted parts. The fixture then prepares one reflection path through a cube,
 * and its tests compare the scalar, polarised and spectral evaluations of that same path with each
 * other.
 */
#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/shade/PathColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace path_colour_test {

using namespace gemrender;

TEST(PolarisationTest, NormalIncidenceKeepsTheFrame)
{
    // The ray runs along the normal, so no plane of incidence is defined and there is nothing to
    // turn the frame to; axes and amplitudes must come back unchanged.
    PolarizedRay ray(DEVORU(0, 0, -1), DEVORU(1, 0, 0), DEVORU(0, 1, 0), 0.6, 0.8);
    AlignPolarizationFrame(DEVORU(0, 0, 1), ray);
    EXPECT_EQ(ray.axis1.x, 1);
    EXPECT_EQ(ray.amplitude1, 0.6);
    EXPECT_EQ(ray.amplitude2, 0.8);
}

TEST(PolarisationTest, SplitConservesEnergyAndTotalReflectionKeepsAmplitudes)
{
    const DEVORU N(0, 0, 1);
    const double n = 2.4;
    // Entering at 30 degrees: reflected and transmitted shares sum to the
    // incoming intensity (the transmitted one in amplitude terms).
    PolarizedRay in(DEVORU(0.5, 0, -std::sqrt(0.75)), DEVORU(0, 1, 0), DEVORU(0, 0, 0), 1, 0);
    // The second axis is the cross product of direction and first axis, which makes the frame
    // orthogonal; the constructor was given a zero vector as a placeholder.
    in.axis2 = in.direction & in.axis1;
    PolarizedRay r, t;
    SplitPolarizedRay(in, n, N, r, t);
    EXPECT_NEAR(r.amplitude1 * r.amplitude1 + t.amplitude1 * t.amplitude1, 1, 1e-12);
    EXPECT_LT(t.direction.z, 0);

    // Leaving beyond the critical angle.
    PolarizedRay out(DEVORU(0.8, 0, 0.6), DEVORU(0, 1, 0), DEVORU(0, 0, 0), 0.6, 0.8);
    out.axis2 = out.direction & out.axis1;
    SplitPolarizedRay(out, n, N, r, t);
    // Signs may change on reflection, so only magnitudes are compared.
    EXPECT_NEAR(std::fabs(r.amplitude1), 0.6, 1e-12);
    EXPECT_NEAR(std::fabs(r.amplitude2), 0.8, 1e-12);
    // t still carries the amplitudes of the first split, so the zeros have to be written and not
    // just left alone.
    EXPECT_EQ(t.amplitude1, 0);
    EXPECT_EQ(t.amplitude2, 0);
    EXPECT_GE(r.phase1, 0);
    EXPECT_GE(r.phase2, 0);
    EXPECT_LT(r.direction.z, 0);
}

namespace {

class PathFixture : public ::testing::Test {
protected:
    // The order matters: the facet table is built from the polyhedron, and the path search needs
    // the table, the top side and a unit direction d. in and path keep plain pointers to fixture
    // members, so they are usable only as long as the fixture lives.
    void SetUp() override
    {
        Body body;
        Body::MakeCube(body, 1);
        std::string error;
        poly = Body::ToPolyhedron(body, error);
        table = std::make_unique<FacetPlaneTable>(*poly);
        sides.resize(poly->SideCount());
        for (int j = 0; j < poly->SideCount(); ++j)
            if (poly->sides[j].plane.normal.z > 0.5)
                top = j;
        in.facets = table->Facets();
        in.sides = sides.data();
        in.crystal = &diamond;
        in.lighting = &lighting;
        d = DEVORU(0.3, 0.1, -1);
        setLength(d, 1);
        steps = FindReflectionPath(dirs, top, table->Facets(), 6, lengths, facetsHit, P, refracted());
        path = Path{steps, dirs, lengths, facetsHit};
    }
    // Snell's law in vector form: the tangential part of d is divided by n, then the normal part
    // is chosen to restore length 1. It points against N, into the stone. d must already have unit
    // length.
    DEVORU refracted() const
    {
        const DEVORU N(0, 0, 1);
        const double c = d | N, n = diamond.GetRefractiveIndex(0, false);
        DEVORU J = (d - c * N) / n;
        return J - std::sqrt(1 - (J | J)) * N;
    }

    std::unique_ptr<POLYHEDRON> poly;
    std::unique_ptr<FacetPlaneTable> table;
    std::vector<SideRecord> sides;
    int top = 0;
    CIsotropicCrystal diamond;
    TestLight lighting{8};
    PathInputs in;
    DEVORU d{0, 0, -1};
    DEVORU P{0.1, 0.2, 1};
    DEVORU dirs[8];
    double lengths[8];
    int facetsHit[8];
    int steps = 0;
    Path path;
};

}  // namespace

TEST_F(PathFixture, ScalarFillsAllChannelsAndPolarisationsAverage)
{
    const double sums[3] = {1, 1, 1};
    double colour[3];
    TracePathSpectral(0, in, top, P, d, path, colour, nullptr, 0, sums, nullptr, nullptr, 0);
    // With flags 0 a single value is computed and spread over the channels; with sums of 1 it
    // equals the scalar trace exactly, hence no tolerance.
    EXPECT_EQ(colour[0], colour[1]);
    EXPECT_EQ(colour[1], colour[2]);
    TraceSpectrum sp;
    const double scalar = TracePathScalar(d, top, sp, table->Facets(), sides.data(), path.steps, dirs, lengths,
                                          facetsHit, diamond, lighting, nullptr, nullptr, P);
    EXPECT_EQ(colour[0], scalar);

    const double a = TracePathPolarized(in, 0, 0, top, d, path, P, 1, 0);
    const double b = TracePathPolarized(in, 0, 0, top, d, path, P, 0, 1);
    // Both flags together stand for unpolarised light, the mean of the two pure polarisations a
    // and b.
    TracePathSpectral(FIRST_POLARISATION | SECOND_POLARISATION, in, top, P, d, path, colour, nullptr, 0, sums,
                      nullptr, nullptr, 0);
    EXPECT_NEAR(colour[1], (a + b) / 2, 1e-15);
}

TEST_F(PathFixture, NoStepsGiveTheSurfaceTermOnly)
{
    // Without steps nothing is gathered inside the stone, so switching off the surface term must
    // leave exactly 0.
    const Path none{0, dirs, lengths, facetsHit};
    const double surfaceOnly = TracePathPolarized(in, 0, 0, top, d, none, P, 1, 0);
    in.skipSurface = true;
    EXPECT_EQ(TracePathPolarized(in, 0, 0, top, d, none, P, 1, 0), 0);
    in.skipSurface = false;
    EXPECT_GE(surfaceOnly, 0);
}

TEST_F(PathFixture, SeveralWavelengthsWithStatistics)
{
    const int wavelengths[3] = {435, 545, 700};
    // Three weights for each wavelength, one per channel: 435 feeds only the third channel, 545
    // the second and 700 the first. Each channel's weights add up to 1, matching sums.
    const double weights[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const double sums[3] = {1, 1, 1};
    double colour[3];
    PathStatistics stats(8, 0.5);
    TracePathSpectral(SEVERAL_WAVELENGTHS, in, top, P, d, path, colour, &stats, 2, sums, weights, wavelengths, 3);
    for (double c : colour)
        EXPECT_TRUE(std::isfinite(c));
    EXPECT_GE(stats.angleAtMaximum, 0);
    EXPECT_TRUE(std::isfinite(stats.largestWeightedAngle));
}

TEST_F(PathFixture, IsotropicCrystalHasNoRayTree)
{
    CRay ray(d, 1.0);
    // For an isotropic crystal the ray tree returns 0, even with a depth of 3.
    EXPECT_EQ(TraceCrystalRay(3, top, in, P, ray, 0, nullptr), 0);
}

}  // namespace path_colour_test
