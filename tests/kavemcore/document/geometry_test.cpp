// The octahedron builder, point distances to a polyhedron, defect frames,
// ellipse points and defect distances.

#include "FigureTestSupport.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Stream.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>
#include <memory>
#include <set>

using namespace figtest;

namespace {

// ---- Octahedron ------------------------------------------------------------------------------

// Every vertex on the planes of the sides that list it and inside all
// half-spaces; every loop anticlockwise seen from outside.
void ExpectSoundOctahedron(const OCTAHEDRON& o)
{
    for (int k = 0; k < o.sideCount; ++k) {
        const PLANE& plane = o.sides[k].plane;
        const uint16_t* loop = o.sides[k].loop;
        // SideLoopLength counts the closing entry too, so n is the number of distinct corners: a
        // triangle stored as four entries gives n = 3.
        const int n = SideLoopLength(loop) - 1;
        // A failed ASSERT leaves this helper but not the test that called it, and here it also
        // keeps a degenerate side away from the checks below.
        ASSERT_GE(n, 3) << k;
        EXPECT_EQ(loop[n], loop[0]) << k;
        // & is the cross product and | the dot product. Summed round a closed loop, the cross
        // products give twice the area vector whatever the origin, so its sign against the outward
        // normal tells the winding.
        DEVORU area(0, 0, 0);
        for (int i = 0; i < n; ++i) {
            const DEVORU& v = o.vertices[loop[i]];
            EXPECT_NEAR((plane.normal | v) + plane.d, 0, 1e-12) << k;
            area = area + (v & o.vertices[loop[i + 1]]);
        }
        EXPECT_GT(area | plane.normal, 0) << "side " << k;
    }
    // Inside is the negative side of a plane, as the normals point outwards. Testing a vertex
    // against the other sides' planes too catches a corner that lies on its own planes but is cut
    // off by another.
    for (int i = 0; i < o.vertexCount; ++i)
        for (int k = 0; k < o.sideCount; ++k)
            EXPECT_LE((o.sides[k].plane.normal | o.vertices[i]) + o.sides[k].plane.d, 1e-12);
    EXPECT_GT(o.volume(), 0);
}

TEST(Octahedron, EqualDistancesGiveTheRegularOctahedron)
{
    const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    OCTAHEDRON o(d);
    EXPECT_EQ(o.vertexCount, 6);
    EXPECT_EQ(o.boneCount, 12);
    // The side normals are (±1, ±1, ±1) / sqrt(3) and the distances 1, so on the x axis x /
    // sqrt(3) = 1 puts the apex at sqrt(3). The order of the apexes is fixed, with vertex i
    // opposite vertex 5 - i.
    const double r = std::sqrt(3.0);
    const DEVORU expected[6] = {{r, 0, 0}, {0, r, 0}, {0, 0, r}, {0, 0, -r}, {0, -r, 0}, {-r, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(o.vertices[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(o.vertices[i].y, expected[i].y, 1e-12) << i;
        EXPECT_NEAR(o.vertices[i].z, expected[i].z, 1e-12) << i;
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(SideLoopLength(o.sides[k].loop), 4);
    ExpectSoundOctahedron(o);
}

// Four faces meet at an apex. When the distances of its two opposite pairs add up differently, the
// apex opens into two vertices joined by a bone. Raising face 0 to 1.2 upsets the three apexes it
// touches: 6 + 3 = 9 vertices and 12 + 3 = 15 bones. With all six split it is 12 and 18.
TEST(Octahedron, SplitApexesAddVerticesAndBones)
{
    struct Case {
        double d[8];
        int vertices, bones;
    };
    const Case cases[] = {
        {{1.2, 1, 1, 1, 1, 1, 1, 1}, 9, 15},
        {{1.1, 0.9, 1.3, 0.7, 1.05, 0.95, 1.2, 0.85}, 12, 18},
        {{0.6, 1.4, 0.8, 1.2, 1.0, 0.9, 1.1, 1.3}, 12, 18},
    };
    for (const Case& c : cases) {
        OCTAHEDRON o(c.d);
        EXPECT_EQ(o.vertexCount, c.vertices);
        EXPECT_EQ(o.boneCount, c.bones);
        ExpectSoundOctahedron(o);
    }
    const double one[8] = {1.2, 1, 1, 1, 1, 1, 1, 1};
    OCTAHEDRON o(one);
    // The raised face 0 stays a triangle. Its neighbours 1, 2 and 4 border two split apexes each
    // and gain a corner at both, so their loops hold five corners and the closing entry.
    EXPECT_EQ(SideLoopLength(o.sides[0].loop), 4);
    for (int k : {1, 2, 4})
        EXPECT_EQ(SideLoopLength(o.sides[k].loop), 6) << k;
}

TEST(Octahedron, SetFaceDistancesRestoresCapacities)
{
    const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    OCTAHEDRON o(d);
    // The first four arguments equal the distance sums of the face pairs 0 and 7, 1 and 6, 2 and
    // 5, 3 and 4: for the second pair 1.1 + 1.0 = 2.1.
    o.setFaceDistances(2.0, 2.1, 1.9, 2.2, 4.0);
    const double* f = o.faceDistances();
    for (int k : {0, 3, 5, 6})
        EXPECT_EQ(f[k], 1.0);
    EXPECT_EQ(f[7], 1.0);
    EXPECT_EQ(f[1], 1.1);
    // In doubles 1.9 - 1.0 and 2.2 - 1.0 miss 0.9 and 1.2 by rounding, so these two get a
    // tolerance of a few last places.
    EXPECT_DOUBLE_EQ(f[2], 0.9);
    EXPECT_DOUBLE_EQ(f[4], 1.2);
    ExpectSoundOctahedron(o);
    // A build of fewer vertices and bones, then a split one: the arrays
    // were given back their full size.
    o.setFaceDistances(2.0, 2.2, 1.9, 2.35, 4.0);
    // At the apex of faces 0 to 3 the pairs now add up to 1 + 1 = 2 and 1.2 + 0.9 = 2.1; the first
    // call had 1.1 + 0.9 = 2 there. With that apex open as well, all six are split.
    EXPECT_EQ(o.vertexCount, 12);
    EXPECT_EQ(o.boneCount, 18);
    ExpectSoundOctahedron(o);
    o.setFaceDistances(2, 2, 2, 2, 4);
    EXPECT_EQ(o.vertexCount, 6);
    ExpectSoundOctahedron(o);
}

TEST(Octahedron, ExactTieAtOneApexKeepsOneVertexThere)
{
    // Apex +x (faces 0, 2, 6, 4) ties; no other apex does.
    const double d[8] = {1, 0.875, 1.25, 0.75, 1.125, 0.9375, 1.375, 0.8};
    const double r3 = 1.7320508075688772;
    // The tie must survive rounding. 1 + 1.375 and 1.25 + 1.125 are both 2.375, but if the scaled
    // sums differed in the last bit, the test would no longer be about a tie.
    ASSERT_EQ(d[0] * r3 + d[6] * r3, d[2] * r3 + d[4] * r3);
    OCTAHEDRON o(d);
    // Five apexes split and the tied one does not: 6 + 5 = 11 vertices, 12 + 5 = 17 bones.
    EXPECT_EQ(o.vertexCount, 11);
    EXPECT_EQ(o.boneCount, 17);
    ExpectSoundOctahedron(o);
    EXPECT_TRUE(o.sound());
    // The four faces of +x share one vertex.
    std::set<uint16_t> common;
    for (int i = 0; i < o.vertexCount; ++i) {
        int on = 0;
        for (int k : {0, 2, 6, 4})
            on += std::fabs((o.sides[k].plane.normal | o.vertices[i]) + o.sides[k].plane.d) < 1e-12;
        // Indexes are collected, not positions, so two vertices at the same place would count as
        // two and fail the size check.
        if (on == 4)
            common.insert(static_cast<uint16_t>(i));
    }
    EXPECT_EQ(common.size(), 1u);
}

TEST(Octahedron, FacePlaneBeyondTheCrystalIsNotSound)
{
    const double near[8] = {1.2, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(OCTAHEDRON(near).sound());
    EXPECT_TRUE(OCTAHEDRON::DistancesSound(near));
    // With the other faces at 1, the planes of faces 1, 2 and 4 meet on the normal of face 0 at
    // distance 3. At 1.2 face 0 still cuts that corner off; at 5 its plane passes outside the
    // crystal.
    const double far[8] = {5, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(OCTAHEDRON(far).sound());
    EXPECT_FALSE(OCTAHEDRON::DistancesSound(far));
    double bad[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Ordered comparisons with NaN are false, so a check that merely looks for distances that are
    // too large would let it through.
    bad[3] = std::nan("");
    EXPECT_FALSE(OCTAHEDRON::DistancesSound(bad));
    bad[3] = HUGE_VAL;
    EXPECT_FALSE(OCTAHEDRON::DistancesSound(bad));
}

namespace octafile {

using Bytes = std::vector<unsigned char>;

void Put(Bytes& out, const void* p, size_t n)
{
    // The test machine is little-endian, as the file form is.
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}

// The polyhedron's raw file form, written field by field.
Bytes RawForm(const POLYHEDRON& p)
{
    // Writing the members singly keeps struct padding and pointers out of the bytes. With 12
    // vertices, 18 bones and 8 sides the parts are 6 + 288 + 144 + 288 bytes, then 120 for the
    // loops: 846 together.
    Bytes out;
    const uint16_t counts[3] = {p.vertexCount, p.boneCount, p.sideCount};
    Put(out, counts, sizeof counts);
    for (int i = 0; i < p.vertexCount; ++i) {
        const double v[3] = {p.vertices[i].x, p.vertices[i].y, p.vertices[i].z};
        Put(out, v, sizeof v);
    }
    for (int i = 0; i < p.boneCount; ++i) {
        const uint16_t b[4] = {p.bones[i].first, p.bones[i].second, p.bones[i].firstSide, p.bones[i].secondSide};
        Put(out, b, sizeof b);
    }
    for (int j = 0; j < p.sideCount; ++j) {
        const uint32_t slot = 0;
        const PLANE& pl = p.sides[j].plane;
        const double q[4] = {pl.normal.x, pl.normal.y, pl.normal.z, pl.d};
        Put(out, &slot, 4);
        Put(out, q, sizeof q);
    }
    for (int j = 0; j < p.sideCount; ++j) {
        // n includes the closing entry, and loop entries are 16 bits wide, hence 2 * n bytes after
        // the count.
        const uint32_t n = static_cast<uint32_t>(SideLoopLength(p.sides[j].loop));
        Put(out, &n, 4);
        Put(out, p.sides[j].loop, 2 * n);
    }
    return out;
}

// An unlinked file holding the bytes, read from the start.
struct File {
    explicit File(const Bytes& bytes) : f(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // The reader uses the descriptor and bypasses the FILE buffer. Flushing hands the bytes to
        // the system, and the seek takes back the file offset, which the writing left at the end.
        std::fflush(f);
        ::lseek(fileno(f), 0, SEEK_SET);
    }
    // Closing the stream closes its descriptor too, so the value from fd() must not be used after
    // the File is gone.
    ~File() { std::fclose(f); }
    int fd() const { return fileno(f); }
    FILE* f;
};

}  // namespace octafile

TEST(Octahedron, ReadFileRestoresTheDistances)
{
    using namespace octafile;
    const double saved[8] = {1.1, 0.9, 1.3, 0.7, 1.05, 0.95, 1.2, 0.85};
    OCTAHEDRON source(saved);
    Bytes bytes = RawForm(source);
    // The length of the polyhedron part alone. The eight distances follow it as 64 bytes, and the
    // damaged inputs below are cut relative to this point.
    const size_t record = bytes.size();
    Put(bytes, saved, sizeof saved);

    const double start[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    OCTAHEDRON o(start);
    {
        File file(bytes);
        o.readFile(file.fd());
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(o.faceDistances()[k], saved[k]) << k;
    EXPECT_EQ(o.vertexCount, 12);
    EXPECT_EQ(o.boneCount, 18);
    EXPECT_NEAR(o.volume(), source.volume(), 1e-12);
    o.rebuild();  // the loop buffers are the octahedron's again
    ExpectSoundOctahedron(o);

    // Cut inside the doubles, non-finite or unsound distances: the stream
    // error and nothing changed.
    double infinite[8] = {1.1, 0.9, 1.3, 0.7, 1.05, 0.95, 1.2, 0.85};
    infinite[5] = -HUGE_VAL;
    const double far[8] = {5, 1, 1, 1, 1, 1, 1, 1};
    std::vector<Bytes> bad;
    // In these three the polyhedron is whole, but 0, 1 or 63 of the 64 distance bytes are there.
    for (size_t cut : {record, record + 1, record + 63})
        bad.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    // The cast gives both list entries the type const double*; without it the list's element type
    // could not be deduced from one writable and one const array.
    for (const double* d : {static_cast<const double*>(infinite), far}) {
        bad.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(record));
        Put(bad.back(), d, 64);
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        OCTAHEDRON kept(start);
        File file(bad[i]);
        // Spelled out in place of EXPECT_THROW because the code carried by the exception is
        // checked as well.
        try {
            kept.readFile(file.fd());
            ADD_FAILURE() << "read " << i;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, static_cast<unsigned>(ERROR_STREAM)) << i;
        }
        // The polyhedron part of these files is valid and has 12 vertices, so still finding 6
        // shows that nothing is taken over before the distances have been accepted.
        EXPECT_EQ(kept.vertexCount, 6) << i;
        EXPECT_EQ(kept.boneCount, 12) << i;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(kept.faceDistances()[k], 1.0) << i;
        ExpectSoundOctahedron(kept);
    }
}

TEST(CrystalMass, CaratsFromVolume)
{
    EXPECT_NEAR(CaratsFromVolume(1000, 1), 17.5762, 1e-9);
    // The second argument is a length scale and enters cubed: 2 gives the factor 8.
    EXPECT_NEAR(CaratsFromVolume(1, 2), 8 * 3.51524 * 0.005, 1e-15);
}

// ---- Point distance --------------------------------------------------------------------------

TEST(PointDistance, CubeFeaturesAndSigns)
{
    std::unique_ptr<POLYHEDRON> cube(MakeCube(1.0));
    struct Case {
        DEVORU p;
        int kind;
        // A squared distance, negative inside: (0, 0, 0.5) is 0.5 under the top and gives -0.25,
        // and (1.5, 1.5, 0) is 0.5 off in x and y and gives 0.25 + 0.25 = 0.5.
        double distance;
    };
    const Case cases[] = {
        {{0, 0, 0.5}, FEATURE_SIDE, -0.25},   // inside, under the top
        {{0, 0, 1.5}, FEATURE_SIDE, 0.25},    // above the top
        {{0.2, 0.1, 1}, FEATURE_SIDE, 0},     // on the top
        {{1.5, 1.5, 0}, FEATURE_BONE, 0.5},   // beside an edge
        {{2, 2, 2}, FEATURE_VERTEX, 3},       // beyond a corner
        {{1, 1, 1}, FEATURE_VERTEX, 0},       // on a corner
        {{1, 1, 0}, FEATURE_BONE, 0},         // on an edge
    };
    for (const Case& c : cases) {
        double d = -99;
        int index = -1;
        EXPECT_EQ(NearestPolyhedronFeature(cube.get(), c.p, &d, &index), c.kind) << c.p.x << " " << c.p.z;
        EXPECT_NEAR(d, c.distance, 1e-12) << c.p.x << " " << c.p.z;
        EXPECT_NEAR(PointDistanceToPolyhedron(cube.get(), c.p), c.distance, 1e-12);
    }
    // Without a polyhedron, or with an empty one, the answer is 0, the same value as for a point
    // on the surface; a caller can't tell them apart by it.
    POLYHEDRON empty;
    EXPECT_EQ(PointDistanceToPolyhedron(&empty, DEVORU(0, 0, 0)), 0);
    EXPECT_EQ(PointDistanceToPolyhedron(nullptr, DEVORU(0, 0, 0)), 0);
}

// ---- Defects ---------------------------------------------------------------------------------

TEST(GroupDefectFrame, EqualPointsGiveTheStandardFrame)
{
    GROUP_DEFECT defect;
    defect.options = DEFECT_SIZE | DEFECT_COUNT_DIMENSIONS | 0x30;
    // Four equal points have no spread and so no preferred direction; the frame must fall back to
    // fixed axes instead of dividing by a zero length.
    for (int i = 0; i < 4; ++i)
        defect.addPoint(DEVORU(0.5, -1, 2));
    defect.computeFrame();
    EXPECT_EQ(defect.axis1.x, 1);
    EXPECT_EQ(defect.axis1.y, 0);
    EXPECT_EQ(defect.axis1.z, 0);
    for (double e : defect.extents)
        EXPECT_EQ(e, 0);
    EXPECT_EQ(defect.dimension(), 0);
    EXPECT_NEAR(std::fabs(defect.axis2 | defect.axis1) + std::fabs(defect.axis3 | defect.axis2), 0, 1e-15);
}

TEST(GroupDefectFrame, AxesFollowTheCloud)
{
    GROUP_DEFECT defect;
    defect.options = DEFECT_SIZE | DEFECT_COUNT_DIMENSIONS;
    for (const DEVORU& p : {DEVORU(-2, 0, 0), DEVORU(2, 0, 0), DEVORU(0, 0.5, 0), DEVORU(0, -0.5, 0)})
        defect.addPoint(p);
    defect.computeFrame();
    // The sign of an axis is free, so its absolute value is compared. Extents are full widths: x
    // runs from -2 to 2 and gives 4, y from -0.5 to 0.5 and gives 1.
    EXPECT_NEAR(std::fabs(defect.axis1.x), 1, 1e-15);
    EXPECT_NEAR(std::fabs(defect.axis2.y), 1, 1e-15);
    EXPECT_NEAR(defect.extents[0], 4, 1e-15);
    EXPECT_NEAR(defect.extents[1], 1, 1e-15);
    EXPECT_EQ(defect.extents[2], 0);
    EXPECT_EQ(defect.dimension(), 2);
}

TEST(GroupDefectRing, AddRemoveAndIterate)
{
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(1, 0, 0));
    defect.addPoint(DEVORU(2, 0, 0));
    defect.addPoint(DEVORU(3, 0, 0));
    // The newest is current; the ring runs on to the older ones.
    EXPECT_EQ(defect.point(0).x, 3);
    EXPECT_EQ(defect.point(1).x, 2);
    EXPECT_EQ(defect.point(2).x, 1);
    defect.nextPoint();
    EXPECT_EQ(defect.point(0).x, 2);
    // Removing the current point makes the next older one current. The result is a flag, not a
    // count: two points are left here and it is 1; it becomes 0 once the ring is empty.
    EXPECT_EQ(defect.removePoint(), 1);
    EXPECT_EQ(defect.point(0).x, 1);
    defect.previousPoint();
    EXPECT_EQ(defect.point(0).x, 3);
    EXPECT_EQ(defect.removePoint(), 1);
    EXPECT_EQ(defect.removePoint(), 0);
    EXPECT_EQ(defect.removePoint(), 0);
}

TEST(EllipseDefect, GridPointCounts)
{
    ELLIPSE_DEFECT defaults;
    EXPECT_EQ(defaults.pointCount(), 6);

    ELLIPSE_DEFECT flat;
    flat.rx = flat.ry = 1;
    flat.rz = 0.5;  // below the resolution: each column once
    flat.resolution = 1;
    flat.fillPoints();
    std::set<std::tuple<double, double, double>> unique;
    for (const DEVORU& p : flat.ringPoints())
        unique.insert({p.x, p.y, p.z});
    // The set drops repeated positions, so equal sizes mean that no grid point was added twice,
    // for instance as both +0 and -0 in z.
    EXPECT_EQ(unique.size(), static_cast<size_t>(flat.pointCount()));
    // The centre and the four points at distance 1 on the x and y axes; (1, 1) lies outside the
    // ellipse.
    EXPECT_EQ(flat.pointCount(), 5);

    ELLIPSE_DEFECT large;
    large.rx = large.ry = large.rz = 10;
    large.resolution = 0.1;
    large.fillPoints();
    // A full grid would have 100 steps per radius and about 4.2 million points, so the count has
    // to be held down to about 3000.
    EXPECT_TRUE(large.pointCount() == 3000 || large.pointCount() == 2999) << large.pointCount();
}

class DefectActions : public FigureFixture {};

TEST_F(DefectActions, EllipseCopyHas74PointsAtTheCurrentPoint)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(3, 0, 0), 2.0, 0);
    GROUP_DEFECT* defect = MakeGroupDefect(figure);
    ASSERT_NE(defect, nullptr);
    defect->placement.shift = DEVORU(0.1, 0.2, 0.3);
    ELLIPSE_DEFECT* copy = MakeEllipseCopy(defect);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pointCount(), 74);
    EXPECT_EQ(copy->rx, 0.05);
    EXPECT_EQ(copy->resolution, 0.015);
    EXPECT_EQ(FindOwnerFigure(copy), figure);
    // The copy keeps the defect's shift as it stands in the figure's frame; the figure's own shift
    // of 3 and scale of 2 do not enter.
    EXPECT_NEAR(copy->placement.shift.x, 0.1, 1e-12);
    EXPECT_NEAR(copy->placement.shift.z, 0.3, 1e-12);
    EXPECT_EQ(copy->pointFlags & 0xC, 4);
    // A defect can be made neither from an ellipse copy nor from another defect by these calls;
    // both answer null.
    EXPECT_EQ(MakeEllipseCopy(copy), nullptr);
    EXPECT_EQ(MakeGroupDefect(defect), nullptr);
}

TEST_F(DefectActions, DistancesToAPlacedCube)
{
    // Cube of half-size 1 placed with scale 2 at (10, 0, 0): half-size 2.
    auto* cube = new POLYHEDRON_ENTRY(MakeCube());
    cube->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(10, 0, 0), 2.0, 0);
    auto* holder = new POLYHEDRON_ENTRY(MakeCube());
    GROUP_DEFECT defect(holder);
    defect.placement.shift = DEVORU(10, 0, 0);
    defect.addPoint(DEVORU(0, 0, 0));     // centre: 2 inside
    defect.addPoint(DEVORU(0, 0, 1.5));   // 0.5 inside
    defect.addPoint(DEVORU(0, 0, 3));     // 1 outside
    double max = 0, min = 0;
    // Unlike the polyhedron functions above, these distances are plain lengths and positive
    // inside. max takes the outermost point, 2 - 3 = -1, and min the deepest, 2 - 0 = 2, so max is
    // the smaller number here.
    ASSERT_EQ(DefectFigureDistance(&max, &min, &defect, cube), 1);
    EXPECT_NEAR(max, -1.0, 1e-12);
    EXPECT_NEAR(min, 2.0, 1e-12);

    const DEVORU world[3] = {{10, 0, 0}, {10, 0, 1.5}, {10, 0, 3}};
    double values[3];
    PointsFigureDistance(values, world, 3, cube);
    EXPECT_NEAR(values[0], 2.0, 1e-12);
    EXPECT_NEAR(values[1], 0.5, 1e-12);
    EXPECT_NEAR(values[2], -1.0, 1e-12);

    // These points are in the cube's own frame, where the placement's scale plays no part and the
    // half-size is 1: 1 - 0.25 = 0.75 and 1 - 2 = -1.
    const DEVORU local[2] = {{0, 0, 0.25}, {0, 0, 2}};
    PointsPolyhedronDistance(values, local, 2, cube->placed->polyhedron);
    EXPECT_NEAR(values[0], 0.75, 1e-12);
    EXPECT_NEAR(values[1], -1.0, 1e-12);

    GROUP_DEFECT empty;
    EXPECT_EQ(DefectFigureDistance(&max, &min, &empty, cube), 0);
}

}  // namespace

// ---- Rays at figures ------------------------------------------------------------------

// A cube of half-size 1 turned a quarter about z, moved to (10, 0, 0) and
// scaled by 2. Sides: 0 z = -1, 1 z = +1, 2 y = -1, 3 y = +1, 4 x = -1,
// 5 x = +1 (in the cube's frame; frame x is world y).
TEST_F(FigureFixture, RaysMeetTheFarthestSideAlongTheReversedDirection)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(10, 0, 0), 2.0, 7);
    struct Case {
        const char* name;
        DEVORU point, direction;
        int side;
        double distance;
    };
    const Case cases[] = {
        {"down through both caps", DEVORU(10, 0, 50), DEVORU(0, 0, 1), 0, 52},
        {"up and away", DEVORU(10, 0, 50), DEVORU(0, 0, -1), -1, -7},
        {"beside the figure", DEVORU(20, 0, 50), DEVORU(0, 0, 1), -1, -7},
        {"along world x is across frame y", DEVORU(60, 0, 0), DEVORU(3, 0, 0), 3, 52},
        {"from inside", DEVORU(10, 0, 0), DEVORU(0, 0, 1), 0, 2},
    };
    for (const Case& c : cases) {
        // The start value shows that a miss leaves distance untouched: the cases with side -1
        // expect -7 back.
        double distance = -7;
        // The ray runs against the given direction. From z = 50 with direction +z it goes down and
        // leaves through z = -2, a distance of 52. The direction (3, 0, 0) also gives 52, from x =
        // 60 to x = 8, so its length doesn't scale the result.
        EXPECT_EQ(ShootToFigure(distance, *figure, c.point, c.direction), c.side) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-9) << c.name;
        EXPECT_EQ(FigureSideHit(*figure, c.point, c.direction), c.side) << c.name;
    }
    POLYHEDRON_ENTRY empty;
    double distance = -7;
    EXPECT_EQ(ShootToFigure(distance, empty, DEVORU(0, 0, 0), DEVORU(0, 0, 1)), -1);
}

// ---- Placement movers ----------------------------------------------------------------

TEST_F(FigureFixture, PlacementMoversMoveFiguresAndInclusionsAfterTheirPlacement)
{
    // The two turns are about different axes, so swapping the order of start and motion gives
    // another result: the shift would come out as (16, 2, 3).
    const BASIS start(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(1, 2, 3), 1.5, 2);
    const BASIS motion(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(10, 0, 0), 2.0, 4);

    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    figure->placed->placement = start;
    auto* inclusion = new INCLUSION_3D();
    inclusion->setPlacement(start);
    for (OBJECT* object : {static_cast<OBJECT*>(figure), static_cast<OBJECT*>(inclusion)}) {
        void* out = nullptr;
        // A neighbouring query code must be refused with 0 and must leave the output pointer
        // alone.
        EXPECT_EQ(object->query(QUERY_PLACEMENT_MOVER + 1, &out), 0);
        EXPECT_EQ(out, nullptr);
        ASSERT_EQ(object->query(QUERY_PLACEMENT_MOVER, &out), 1);
        auto* mover = static_cast<PLACEMENT_MOVER*>(out);
        mover->move(motion);
        // The query hands out a mover that the caller gives back with release once the move is
        // done.
        mover->release();
    }
    BASIS moved;
    figure->getBasis(moved);
    for (const BASIS& b : {moved, inclusion->placement()}) {
        // The quarter turn about z takes (1, 2, 3) to (-2, 1, 3): times 2, plus (10, 0, 0).
        EXPECT_NEAR(b.shift.x, 6, 1e-12);
        EXPECT_NEAR(b.shift.y, 2, 1e-12);
        EXPECT_NEAR(b.shift.z, 6, 1e-12);
        EXPECT_NEAR(b.scale, 3, 1e-12);
        EXPECT_EQ(b.flags, 2 | 4 | 1);
        // A point of the object's frame goes where the motion takes its old place.
        const DEVORU p(0.5, -1, 2);
        const DEVORU want = motion(start(p)), got = b(p);
        EXPECT_NEAR(got.x, want.x, 1e-12);
        EXPECT_NEAR(got.y, want.y, 1e-12);
        EXPECT_NEAR(got.z, want.z, 1e-12);
    }
}
