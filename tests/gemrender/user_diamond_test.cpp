/*
 * Cuts a synthetic brilliant out of a cube, turns it into a cut model and checks the geometry, the
 * stored records and the numbered parameters. Tests that change proportions, corrections or the
 * stretch call RebuildPolyhedron before they look at vertices, because the vertices do not follow
 * those fields by themselves. Record tests write a diamond and read it back, or assemble bytes by
 * hand to feed in older layouts and damaged input. In a built stone the table faces down, so the
 * lowest z belongs to the table and the highest to the culet.
 */
#include "Brilliant.h"

#include "gemrender/Archive.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/diamond/UserDiamond.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/support/ContainerFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

// Cuts a large cube by one plane after another. With tableDown the z of the normal is negated
// while the distance stays, which mirrors the stone in the plane z = 0.
std::unique_ptr<POLYHEDRON> brilliantPolyhedron(bool tableDown = false)
{
    Body body;
    Body::MakeCube(body, 1000);
    for (const test::FacetPlane& p : test::BrilliantPlanes()) {
        const DEVORU n = tableDown ? DEVORU(p.n.x, p.n.y, -p.n.z) : p.n;
        Body::CutByPlane(body, n, p.d, p.tag);
    }
    std::string error;
    return Body::ToPolyhedron(body, error);
}

// A closed L-shaped prism: not convex.
POLYHEDRON lPrism()
{
    // The outline runs counterclockwise seen from above; vertex 3 at (1, 1) is the reentrant
    // corner that makes the solid non-convex.
    const double xy[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    POLYHEDRON p(12, 18, 8);
    for (int i = 0; i < 6; ++i) {
        p.vertices[i] = DEVORU(xy[i][0], xy[i][1], 0);
        p.vertices[6 + i] = DEVORU(xy[i][0], xy[i][1], 1);
    }
    // A loop repeats its first index at the end. The bottom runs against the outline and the top
    // along it, so both normals point outwards by the right-hand rule.
    p.sides[0].loop = {0, 5, 4, 3, 2, 1, 0};
    p.sides[1].loop = {6, 7, 8, 9, 10, 11, 6};
    for (uint16_t i = 0; i < 6; ++i) {
        const uint16_t j = uint16_t((i + 1) % 6);
        // For i = 5, j wraps to 0 and the wall is 5, 0, 6, 11, 5.
        p.sides[2 + i].loop = {i, j, uint16_t(6 + j), uint16_t(6 + i), i};
    }
    p.computeSidePlanes();
    p.makeBones();
    return p;
}

// Lowest byte first: 0x00013256 becomes 56 32 01 00.
std::string u32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i) & 0xFF);
    return out;
}

std::string f64(double v)
{
    std::string out(8, '\0');
    std::memcpy(out.data(), &v, 8);
    return out;
}

// Sixteen bytes in all; the 8 equals the length of what follows it, four characters and a zero
// word.
std::string emptyExtension() { return u32(0x00013256) + u32(8) + "APD1" + u32(0); }

// The caller must leave four bytes from `at` on; memcpy makes any alignment acceptable.
uint32_t readU32(const std::string& bytes, size_t at)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string cutRecord(const USERDIAMOND& d)
{
    Archive a = Archive::Storing();
    d.WriteRecord(a);
    return a.Bytes();
}

std::string polyhedronRecordOf(const POLYHEDRON& p)
{
    Archive a = Archive::Storing();
    p.write(a);
    return a.Bytes();
}

// The strict comparison reports the first of several equally low vertices. Without vertices the
// result is 1e300 and `at` keeps its value.
double minZ(const POLYHEDRON& p, DEVORU* at = nullptr)
{
    double z = 1e300;
    for (const DEVORU& v : p.vertices)
        if (v.z < z) {
            z = v.z;
            if (at)
                *at = v;
        }
    return z;
}

double maxZ(const POLYHEDRON& p, DEVORU* at = nullptr)
{
    double z = -1e300;
    for (const DEVORU& v : p.vertices)
        if (v.z > z) {
            z = v.z;
            if (at)
                *at = v;
        }
    return z;
}

// Mean x of the table's vertices (side 0).
double tableMeanX(const POLYHEDRON& p)
{
    double x = 0;
    const std::vector<uint16_t>& loop = p.sides[0].loop;
    // The last loop entry repeats the first, so it is left out of both sum and divisor; otherwise
    // one corner would count twice and pull the mean towards it.
    for (size_t j = 0; j + 1 < loop.size(); ++j)
        x += p.vertices[loop[j]].x;
    return x / double(loop.size() - 1);
}

// A fatal assertion in SetUp keeps the test body from running on a stone that was not built.
class BuiltBrilliant : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = brilliantPolyhedron();
        ASSERT_TRUE(source);
        ASSERT_TRUE(d.BuildFromPolyhedron(source.get(), true));
    }
    std::unique_ptr<POLYHEDRON> source;
    USERDIAMOND d;
};

}  // namespace

TEST_F(BuiltBrilliant, TableAtSideZeroFacingDownAndMassFromVolume)
{
    EXPECT_TRUE(USERDIAMOND::IsClosedConvex(source.get()));
    EXPECT_EQ(d.model.mode, 1);
    EXPECT_NEAR(d.sides[0].plane.normal.z, -1, 1e-9);
    EXPECT_EQ(d.sideKinds[0], kCrownFacet);
    EXPECT_EQ(d.SideCount(), source->SideCount());
    EXPECT_NEAR(d.mass, d.volume() / 200 * 3.522, 1e-12);
    // The mass is cut to hundredths, but a remainder above 0.85 of a hundredth goes up: 1.009
    // gives trunc(101.05) = 101, so 1.01, while 1.008 gives trunc(100.95) = 100, so 1.00.
    EXPECT_NEAR(d.roundedMass, std::trunc(d.mass * 100 + 0.15) / 100, 1e-12);
    // The table faced +z: the model was turned over.
    EXPECT_NEAR(std::abs(d.placement.spin.w), 0, 1e-9);
    EXPECT_GT(d.size, 2.0) << "mean width of a 16-sided girdle of apothem 1";
    // A regular 16-gon of apothem 1 measures 2 from flat to flat and 2 / cos(180 / 16 degrees),
    // about 2.039, from corner to corner; a mean width lies between.
    EXPECT_LT(d.size, 2.0 / std::cos(11.25 * M_PI / 180));
    EXPECT_EQ(d.model.crownFacets.size(), 33u);
    EXPECT_EQ(d.model.girdleFacets.size(), 16u);
    EXPECT_EQ(d.model.pavilionFacets.size(), 24u);
    EXPECT_GT(d.proportions[2], 0);
    EXPECT_LT(d.proportions[2], 0.03) << "at most the girdle band of 6 % of the radius";
    double total = 0;
    // Code 19 sums the first three proportions, which are fractions of the size, so the sum has to
    // equal the full height divided by the size.
    ASSERT_TRUE(d.GetParameter(19, total));
    EXPECT_NEAR(total, (maxZ(d) - minZ(d)) / d.size, 1e-9) << "crown, girdle and pavilion make the height";
    EXPECT_TRUE(d.IsValid());
}

// The mirrored stone already has its table facing down, so the spin stays at no turn, w = 1, where
// the upright stone needs a half turn, w = 0. An empty or null polyhedron is refused and leaves
// the model without faces.
TEST(UserDiamondBuildTest, ModelWithTableDownIsNotTurned)
{
    std::unique_ptr<POLYHEDRON> p = brilliantPolyhedron(true);
    USERDIAMOND d;
    ASSERT_TRUE(d.BuildFromPolyhedron(p.get(), true));
    EXPECT_NEAR(d.placement.spin.w, 1, 1e-9);
    EXPECT_NEAR(d.sides[0].plane.normal.z, -1, 1e-9);

    USERDIAMOND empty;
    POLYHEDRON none;
    EXPECT_FALSE(empty.BuildFromPolyhedron(&none, true));
    EXPECT_FALSE(empty.BuildFromPolyhedron(nullptr, true));
    EXPECT_TRUE(empty.model.faces.empty());
}

// The angle is taken between the normal and +z. Both limits, 80 and 100 degrees, belong to the
// girdle. Smaller angles are pavilion and larger ones crown, since the table faces down.
TEST(UserDiamondBuildTest, FacetClassesByAngleFromUp)
{
    USERDIAMOND d;
    d.model.vertices = {DEVORU(0, 0, 0)};
    const struct {
        double degrees;
        FacetKind kind;
    } cases[] = {{80, kGirdleFacet},    {100, kGirdleFacet}, {79.9, kPavilionFacet}, {100.1, kCrownFacet},
                 {0, kPavilionFacet},   {180, kCrownFacet},  {90, kGirdleFacet}};
    std::vector<PLANE> planes;
    for (const auto& c : cases) {
        // The angle as the classification measures it.
        const double a = c.degrees * 3.14159265359 / 180;
        planes.emplace_back(DEVORU(std::sin(a), 0, std::cos(a)), 0);
        // The faces are placeholders on the single vertex; they keep the face count equal to the
        // plane count, as plane i classifies face i.
        d.model.faces.push_back({0, 0, 0, 0});
    }
    planes.emplace_back(DEVORU(0, 0, 0), 0);  // a face without area joins no class
    d.model.faces.push_back({0, 0, 0, 0});
    // This has to come first: it receives the planes, while DeriveFacetKinds is given none.
    d.ClassifyFacets(planes);
    d.DeriveFacetKinds();
    for (size_t f = 0; f < std::size(cases); ++f)
        EXPECT_EQ(d.model.facetKinds[f], cases[f].kind) << cases[f].degrees;
    EXPECT_EQ(d.model.facetKinds.back(), kNoFacet);
}

// Without pavilion vertices the pavilion boundary falls back to the crown's, here z = 0. Girdle
// and pavilion would then measure nothing, and each gets twice the tolerance instead. The crown
// measures 0 - (-0.3) = 0.3.
TEST(UserDiamondBuildTest, NoPavilionGivesTwiceTheToleranceAsGirdle)
{
    USERDIAMOND d;
    d.model.vertices = {DEVORU(0, 0, -0.3), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    d.model.crownVertices = {0, 1, 2};
    d.MeasureHeights();
    EXPECT_EQ(d.model.pavilionBoundary, d.model.crownBoundary);
    EXPECT_EQ(d.model.crownBoundary, 0);
    EXPECT_DOUBLE_EQ(d.proportions[2], 2 * d.tolerance);
    EXPECT_DOUBLE_EQ(d.proportions[1], 2 * d.tolerance);
    EXPECT_DOUBLE_EQ(d.proportions[0], 0.3);
}

TEST_F(BuiltBrilliant, CrownHeightDoublesAboutItsBoundary)
{
    // Converts model coordinates to those of the rebuilt stone, so that the boundary can be
    // compared with minZ.
    const double s = d.size / d.model.referenceDiameter;
    const double boundary = d.model.crownBoundary * s;
    const double table = minZ(d), culet = maxZ(d);
    d.proportions[0] *= 2;
    d.RebuildPolyhedron();
    // The crown boundary is the fixed point of the scaling: with a boundary at -0.1 and a table at
    // -0.4, doubling puts the table at -0.7. The culet lies beyond the boundary and must not move.
    EXPECT_NEAR(minZ(d), boundary + 2 * (table - boundary), 1e-9);
    EXPECT_NEAR(maxZ(d), culet, 1e-9);
}

// A thicker girdle is shared evenly: for a size of 2, a delta of 0.01 adds 0.02 in height, moving
// the table down by 0.01 and the culet up by 0.01.
TEST_F(BuiltBrilliant, GirdleThicknessMovesCrownAndPavilionApart)
{
    const double table = minZ(d), culet = maxZ(d), delta = 0.01;
    d.proportions[2] += delta;
    d.RebuildPolyhedron();
    EXPECT_NEAR(minZ(d), table - delta / 2 * d.size, 1e-9);
    EXPECT_NEAR(maxZ(d), culet + delta / 2 * d.size, 1e-9);
}

TEST_F(BuiltBrilliant, TableAndCuletOffsets)
{
    const double tableX = tableMeanX(d);
    DEVORU culet;
    maxZ(d, &culet);
    // Proportion 5 shifts the table towards -x and proportion 3 shifts the culet towards +x, both
    // as fractions of the size. Setting both for one rebuild also shows that they do not disturb
    // each other.
    d.proportions[5] = 0.01;
    d.proportions[3] = 0.01;
    d.RebuildPolyhedron();
    EXPECT_NEAR(tableMeanX(d), tableX - 0.01 * d.size, 1e-9);
    DEVORU moved;
    maxZ(d, &moved);
    EXPECT_NEAR(moved.x, culet.x + 0.01 * d.size, 1e-9);
}

// Parameter 2 holds the direction of the stretch. A factor of 1 must give back the same vertices
// in the same order whatever the direction is.
TEST_F(BuiltBrilliant, UnitStretchChangesNothingForAnyDirection)
{
    const std::vector<DEVORU> before = d.vertices;
    for (double theta : {0.0, 0.3, 1.2, 2.5}) {
        d.parameters.SetReal(2, theta);
        d.parameters.SetReal(4135, 0);
        d.stretch = 1.0;
        d.RebuildPolyhedron();
        ASSERT_EQ(d.vertices.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(abs(d.vertices[i] - before[i]), 0, 1e-9) << theta;
    }
    // Parameter 2 still holds 2.5 from the last pass of the loop, so the projection below uses
    // that angle.
    d.stretch = 1.5;
    d.RebuildPolyhedron();
    double width = 0;
    for (const DEVORU& v : d.vertices)
        width = std::max(width, std::abs(v.x * std::cos(2.5) + v.y * std::sin(2.5)));
    // The projection gives half a width, hence size / 2. The tolerance covers the 16-sided
    // outline, whose half width varies with direction between 1 and about 1.02.
    EXPECT_NEAR(width, 1.5 * d.size / 2, 0.02) << "stretched along theta";
}

// Reading succeeds although the solid cannot become a cut model: the mesh is kept as it is and the
// mode stays 0.
TEST(UserDiamondRecordTest, NonConvexMeshStaysInMeshMode)
{
    const POLYHEDRON prism = lPrism();
    EXPECT_FALSE(USERDIAMOND::IsClosedConvex(&prism));
    const std::string record = "CUT1" + u32(0) + polyhedronRecordOf(prism) + f64(0) + emptyExtension();
    USERDIAMOND d;
    Archive in = Archive::Loading(record);
    std::string error;
    ASSERT_EQ(d.ReadRecord(in, error), 1) << error;
    EXPECT_EQ(d.state, 0);
    EXPECT_EQ(d.model.mode, 0);
    EXPECT_EQ(d.VertexCount(), 12);
    EXPECT_EQ(d.SideCount(), 8);
    EXPECT_EQ(d.model.vertices.size(), 12u);

    // In mesh mode no proportion changes.
    const double before = d.proportions[0];
    double v = 0.5;
    d.SetParameter(5, v);
    EXPECT_EQ(d.proportions[0], before);
}

// Fields get values unlike their defaults, at different indices, so that a dropped or swapped
// field shows up.
TEST_F(BuiltBrilliant, Cut5RoundTrip)
{
    d.proportions[3] = 0.002;
    d.distanceCorrections[4] = 0.01;
    d.polarCorrections[5] = 0.02;
    d.azimuthCorrections[6] = -0.03;
    d.model.facetNames[1] = "bezel";
    d.model.reserved[2] = 4.5;
    // This slot is not stored: it reads back as 0, whereas slot 2 keeps its value.
    d.model.reserved[3] = 7.0;
    d.model.naming.azimuthCount = 96;
    d.AddAttachment(std::make_unique<OpaqueAttachment>(3, "data"));
    const std::string bytes = cutRecord(d);
    EXPECT_EQ(bytes.substr(0, 4), "CUT5");
    EXPECT_EQ(d.RecordSize(), bytes.size());
    const uint32_t P = readU32(bytes, 4);
    // P runs from the proportions to the end of the corrections: the size
    // double and the attached data follow.
    EXPECT_EQ(P, bytes.size() - 8 - 8 - d.AttachmentRecordSize());

    USERDIAMOND back;
    // A value that a successful read has to overwrite with 0.
    back.state = 5;
    Archive in = Archive::Loading(bytes);
    std::string error;
    ASSERT_EQ(back.ReadRecord(in, error), 1) << error;
    EXPECT_EQ(in.Position(), bytes.size());
    EXPECT_EQ(back.state, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(back.proportions[i], d.proportions[i]) << i;
    EXPECT_EQ(back.distanceCorrections, d.distanceCorrections);
    EXPECT_EQ(back.polarCorrections, d.polarCorrections);
    EXPECT_EQ(back.azimuthCorrections, d.azimuthCorrections);
    EXPECT_EQ(back.model.facetNames, d.model.facetNames);
    EXPECT_EQ(back.model.faces, d.model.faces);
    EXPECT_EQ(back.model.crownVertices, d.model.crownVertices);
    EXPECT_EQ(back.model.facetKinds, d.model.facetKinds);
    EXPECT_EQ(back.model.naming.azimuthCount, 96);
    EXPECT_EQ(back.model.reserved[2], 4.5);
    EXPECT_EQ(back.model.reserved[3], 0.0);
    EXPECT_EQ(back.size, d.size);
    EXPECT_EQ(back.AttachmentCount(), 1);
    // Both are rebuilt before comparing, because the vertices of d date from before its
    // proportions and corrections were changed.
    back.RebuildPolyhedron();
    d.RebuildPolyhedron();
    ASSERT_EQ(back.VertexCount(), d.VertexCount());
    for (int i = 0; i < d.VertexCount(); ++i)
        EXPECT_NEAR(abs(back.vertices[i] - d.vertices[i]), 0, 1e-12);
    EXPECT_EQ(cutRecord(back), bytes);
}

TEST_F(BuiltBrilliant, OlderRecords)
{
    const std::string cut5 = cutRecord(d);
    const size_t faces = d.model.faces.size();
    const uint32_t P = readU32(cut5, 4);
    // Three arrays, each a 4-byte count and one double per face; for 73 faces that is 3 * (4 +
    // 584) = 1764 bytes.
    const size_t corrections = 3 * (4 + 8 * faces);
    // The corrections end the part that P measures, so "CUT4" is made by shortening that part and
    // P by the same amount and keeping the tail. The reader then fills in a zero correction per
    // face.
    const std::string cut4 =
        "CUT4" + u32(P - uint32_t(corrections)) + cut5.substr(8, P - corrections) + cut5.substr(8 + P);
    USERDIAMOND four;
    Archive in4 = Archive::Loading(cut4);
    std::string error;
    ASSERT_EQ(four.ReadRecord(in4, error), 1) << error;
    EXPECT_EQ(four.distanceCorrections, std::vector<double>(faces, 0.0));
    EXPECT_EQ(four.azimuthCorrections.size(), faces);
    EXPECT_EQ(four.model.facetNames, d.model.facetNames);

    // "CUT3": the topology as in "CUT5", kinds derived and names empty.
    size_t topology = 4 + 24 * d.model.vertices.size() + 4;
    for (const auto& f : d.model.faces)
        topology += 4 + 4 * f.size();
    // Six index arrays follow the faces, each a 4-byte count and 4 bytes per entry.
    topology += 4 * 6 + 4 * (d.model.crownFacets.size() + d.model.pavilionFacets.size() +
                             d.model.girdleFacets.size() + d.model.crownVertices.size() +
                             d.model.pavilionVertices.size() + d.model.girdleVertices.size());
    // In "CUT5" seven proportions (56 bytes) and one byte follow the 8-byte head, then the 48
    // bytes reused here. The topology starts at 8 + 137, so the 32 bytes before it have no place
    // in "CUT3".
    const std::string cut3 = "CUT3" + u32(0) + f64(d.proportions[0]) + f64(d.proportions[1]) +
                             f64(d.proportions[2]) + std::string(1, '\1') + cut5.substr(8 + 56 + 1, 48) +
                             cut5.substr(8 + 137, topology) + f64(d.size) + emptyExtension();
    USERDIAMOND three;
    // The record holds three proportions; the preset shows that the others are reset and not left
    // over.
    three.proportions[5] = 0.2;
    Archive in3 = Archive::Loading(cut3);
    ASSERT_EQ(three.ReadRecord(in3, error), 1) << error;
    EXPECT_EQ(three.model.facetKinds, d.model.facetKinds);
    EXPECT_EQ(three.model.facetNames, std::vector<std::string>(faces));
    EXPECT_EQ(three.proportions[5], 0.0);
    EXPECT_EQ(three.model.crownRatio, d.model.crownRatio);
    EXPECT_EQ(three.polarCorrections, std::vector<double>(faces, 0.0));

    // "CUT1" and "CUT2" rebuild from the polyhedron.
    const std::string pol = polyhedronRecordOf(*source);
    // "CUT2" has 32 more bytes after the polyhedron. Filling them with 'x' shows that their
    // content does not affect the result.
    for (const std::string& record : {"CUT1" + u32(0) + pol + f64(0) + emptyExtension(),
                                      "CUT2" + u32(0) + pol + std::string(32, 'x') + f64(0) + emptyExtension()}) {
        USERDIAMOND rebuilt;
        rebuilt.state = -1;
        Archive in = Archive::Loading(record);
        ASSERT_EQ(rebuilt.ReadRecord(in, error), 1) << error;
        EXPECT_EQ(rebuilt.state, 0);
        EXPECT_EQ(rebuilt.SideCount(), d.SideCount());
        EXPECT_NEAR(rebuilt.mass, d.mass, 1e-12);
    }
    USERDIAMOND fromEmpty;
    // A polyhedron without vertices cannot be rebuilt, so the read fails with state -1.
    Archive inEmpty = Archive::Loading("CUT1" + u32(0) + polyhedronRecordOf(POLYHEDRON()) + f64(0) + emptyExtension());
    EXPECT_EQ(fromEmpty.ReadRecord(inEmpty, error), 0);
    EXPECT_EQ(fromEmpty.state, -1);
}

// An unknown tag differs from a damaged record of a known tag: the proportions go back to their
// defaults, while the model is kept in both cases.
TEST_F(BuiltBrilliant, UnknownTagResetsProportionsAndKeepsTheModel)
{
    d.proportions[0] = 0.2;
    const size_t faces = d.model.faces.size();
    Archive in = Archive::Loading("CUT6" + std::string(100, '\0'));
    std::string error;
    EXPECT_EQ(d.ReadRecord(in, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(d.state, -1);
    EXPECT_EQ(d.proportions[0], 1.0);
    EXPECT_EQ(d.proportions[5], 0.0);
    EXPECT_EQ(d.model.faces.size(), faces);
}

// A failed read must leave the target as it was, apart from state -1: proportions, faces and the
// attachment list are compared after each case.
TEST_F(BuiltBrilliant, HostileRecordsFailAndKeepTheModel)
{
    d.AddAttachment(std::make_unique<OpaqueAttachment>(3, "data"));
    const std::string good = cutRecord(d);
    const uint32_t P = readU32(good, 4);
    auto patched = [&](size_t at, uint32_t v) {
        std::string b = good;
        const std::string w = u32(v);
        b.replace(at, 4, w);
        return b;
    };
    const size_t verticesAt = 8 + 137;
    // Skips the vertex count, 24 bytes per vertex and the face count. At this offset lies the
    // first face's length, so 8 bytes further is its second index.
    const size_t firstFaceAt = verticesAt + 4 + 24 * d.model.vertices.size() + 4;
    std::vector<std::pair<std::string, std::string>> cases = {
        {"wrong P", patched(4, P + 1)},
        {"huge vertex count", patched(verticesAt, 0xFFFFFFF0u)},
        {"huge face count", patched(verticesAt + 4 + 24 * d.model.vertices.size(), 0x7FFFFFFFu)},
        {"face index beyond the vertices", patched(firstFaceAt + 8, uint32_t(d.model.vertices.size()))},
        {"negative face index", patched(firstFaceAt + 8, 0xFFFFFFFFu)},
        {"huge face length", patched(firstFaceAt, 0x40000000u)},
    };
    // Starting at 4 keeps the tag whole; a cut inside it would test the unknown tag, which resets
    // the proportions.
    for (size_t cut = 4; cut < good.size(); cut += 97)
        cases.emplace_back("truncated at " + std::to_string(cut), good.substr(0, cut));
    // The extension is required even when all fields before it are complete.
    cases.emplace_back("no extension", good.substr(0, good.size() - d.AttachmentRecordSize()));
    for (const auto& [what, bytes] : cases) {
        USERDIAMOND target;
        ASSERT_TRUE(target.BuildFromPolyhedron(source.get(), true));
        target.proportions[1] = 0.7;
        Archive in = Archive::Loading(bytes);
        std::string error;
        EXPECT_EQ(target.ReadRecord(in, error), 0) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(target.state, -1) << what;
        EXPECT_EQ(target.proportions[1], 0.7) << what;
        EXPECT_EQ(target.model.faces, d.model.faces) << what;
        EXPECT_EQ(target.AttachmentCount(), 0) << what;
    }
}

TEST(ContainerFieldsTest, CountsSetsAndBounds)
{
    Archive out = Archive::Storing();
    WriteIntArray(out, {});
    WriteDevoruArray(out, {});
    EXPECT_EQ(out.Bytes(), std::string(8, '\0'));

    // The reader accepts any order and replaces what the set held. Writing then goes by signed
    // value, so -2 comes first although its bytes are the largest unsigned number.
    const std::string unordered = u32(3) + u32(9) + u32(uint32_t(-2)) + u32(4);
    Archive in = Archive::Loading(unordered);
    std::set<int32_t> set = {100};
    ASSERT_TRUE(ReadIntSet(in, set));
    EXPECT_EQ(set, (std::set<int32_t>{-2, 4, 9}));
    Archive back = Archive::Storing();
    WriteIntSet(back, set);
    EXPECT_EQ(back.Bytes(), u32(3) + u32(uint32_t(-2)) + u32(4) + u32(9));

    std::vector<double> doubles = {1.5};
    // 0x20000000 doubles need 2^32 bytes, a product that wraps to 0 in 32 bits; the count must
    // still be refused, with the vector unchanged.
    Archive huge = Archive::Loading(u32(0x20000000) + f64(1));
    EXPECT_FALSE(ReadDoubleArray(huge, doubles));
    EXPECT_EQ(doubles, std::vector<double>{1.5}) << "unchanged";
    std::vector<DEVORU> points;
    // Two points need 48 bytes and 24 are there.
    Archive shortPoints = Archive::Loading(u32(2) + std::string(24, '\0'));
    EXPECT_FALSE(ReadDevoruArray(shortPoints, points));
    std::string text;
    Archive longText = Archive::Loading(u32(5) + "abc");
    EXPECT_FALSE(ReadString(longText, text));
}

// Some codes read a field directly, others are computed from stored parameters and fail while an
// input is absent.
TEST(UserDiamondParameterTest, CodesAndStoredValues)
{
    USERDIAMOND d;
    d.proportions[0] = 0.15;
    d.proportions[1] = 0.43;
    d.proportions[2] = 0.03;
    double v = 0;
    ASSERT_TRUE(d.GetParameter(19, v));
    EXPECT_NEAR(v, 0.61, 1e-15);
    ASSERT_TRUE(d.GetParameter(38, v));
    EXPECT_EQ(v, 0.15);

    EXPECT_FALSE(d.GetParameter(98, v)) << "absent";
    d.parameters.SetReal(9, 2);
    // Code 98 divides parameter 9 by parameter 11, so a zero divisor counts as no value; 2 / 4
    // then gives 0.5.
    d.parameters.SetReal(11, 0);
    EXPECT_FALSE(d.GetParameter(98, v));
    d.parameters.SetReal(11, 4);
    ASSERT_TRUE(d.GetParameter(98, v));
    EXPECT_EQ(v, 0.5);

    // Code 103 turns stored degrees into radians, and code 100 below divides by 100.
    d.parameters.SetReal(555, 90);
    ASSERT_TRUE(d.GetParameter(103, v));
    EXPECT_DOUBLE_EQ(v, 1.570796326795);
    d.parameters.SetReal(6, 57);
    ASSERT_TRUE(d.GetParameter(100, v));
    EXPECT_DOUBLE_EQ(v, 0.57);
    d.parameters.SetReal(209, 40);
    EXPECT_FALSE(d.GetParameter(69647, v)) << "second value absent";
    d.parameters.SetReal(210, 60);
    ASSERT_TRUE(d.GetParameter(69647, v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_TRUE(d.GetParameter(1, v)) << "the diamond's own codes";
    EXPECT_EQ(v, 1.0);
    EXPECT_FALSE(d.GetParameter(4242, v));

    double zero = 0.0;
    // A zero offset is replaced by 1e-10, and the replacement is also written back to the caller's
    // variable.
    ASSERT_TRUE(d.SetParameter(77, zero));
    EXPECT_EQ(d.proportions[5], 1e-10);
    EXPECT_EQ(zero, 1e-10);
    double stretch = 1.25;
    ASSERT_TRUE(d.SetParameter(151, stretch));
    ASSERT_TRUE(d.GetParameter(69646, v));
    EXPECT_EQ(v, 1.25);
    double size = 3.0;
    EXPECT_TRUE(d.SetValue(1, size)) << "through to the diamond";
    EXPECT_EQ(d.size, 3.0);
}

TEST_F(BuiltBrilliant, FacetCorrectionsTurnAndMoveTheirPlane)
{
    // Corrections are indexed by model face, not by polyhedron side; sideSources translates, and
    // its result is checked before it serves as an index.
    const int table = d.sideSources[0];
    ASSERT_GE(table, 0);
    const double tableZ = minZ(d);
    d.distanceCorrections[table] = 0.01;
    d.RebuildPolyhedron();
    // The correction is a plain distance, not a fraction of the size. Outwards for the table means
    // towards lower z.
    EXPECT_NEAR(minZ(d), tableZ - 0.01, 1e-9) << "pushed outwards";
    EXPECT_EQ(d.sideSources[0], table);

    // Cleared so that the tilt is measured alone.
    d.distanceCorrections[table] = 0;
    d.polarCorrections[table] = 0.05;
    d.RebuildPolyhedron();
    EXPECT_NEAR(std::acos(-d.sides[0].plane.normal.z), 0.05, 1e-9) << "tilted from the axis";
}

TEST_F(BuiltBrilliant, CopiesCarryTheCutModel)
{
    d.proportions[0] *= 1.2;
    d.parameters.SetReal(555, 41);
    d.stretch = 1.1;
    d.AddAttachment(std::make_unique<OpaqueAttachment>(3, "data"));

    std::unique_ptr<USERDIAMOND> clone = d.Clone();
    EXPECT_EQ(clone->model.faces, d.model.faces);
    EXPECT_EQ(clone->proportions[0], d.proportions[0]);
    // Clone copies the model and its inputs but no vertices, and the stretch starts at 1 again;
    // the copy needs a rebuild before its geometry is used.
    EXPECT_EQ(clone->VertexCount(), 0) << "no rebuild";
    EXPECT_EQ(clone->stretch, 1.0);
    EXPECT_EQ(clone->AttachmentCount(), 1);
    double v;
    EXPECT_TRUE(clone->GetParameter(103, v));

    std::unique_ptr<USERDIAMOND> rebuilt = d.CloneRebuilt();
    // Brings d up to its changed proportions and stretch, so that its volume can be compared with
    // the rebuilt copy.
    d.RebuildPolyhedron();
    d.computeSidePlanes();
    EXPECT_EQ(rebuilt->stretch, 1.1);
    ASSERT_EQ(rebuilt->VertexCount(), d.VertexCount());
    EXPECT_NEAR(rebuilt->mass, d.volume() / 200 * 3.522, 1e-12);

    DIAMOND plain;
    // Copying works into another cut diamond; a plain one is refused with 0.
    EXPECT_EQ(d.CopyInto(plain), 0);
    USERDIAMOND other;
    EXPECT_EQ(d.CopyInto(other), 1);
    EXPECT_EQ(other.model.vertices.size(), d.model.vertices.size());
    EXPECT_EQ(other.size, d.size);
}
